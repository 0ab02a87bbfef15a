#pragma once
#include <string>
#include <string_view>

namespace platform {

// A file written beside its target and renamed over it only once every byte is
// known to be on disk. A full disk or a size limit makes a buffered write look
// complete and fail later, unseen; here each write and the final flush are
// checked, so a failure leaves the old file byte for byte and says so.
class TReplacingFile {
public:
    // Creates the temporary file in the target's folder; Ok() tells whether it
    // could. A path that is a symbolic link names its target: the link stays.
    // Only the permission bits of a file replaced are kept. A target that is
    // not a regular file (a FIFO, a device node, a folder) is refused before
    // anything is made beside it.
    explicit TReplacingFile(std::string path);
    ~TReplacingFile();  // removes the temporary file unless committed
    TReplacingFile(const TReplacingFile&) = delete;
    TReplacingFile& operator=(const TReplacingFile&) = delete;

    bool Ok() const { return fd_ >= 0 && !failed_; }
    // Where a writer that opens files by name (the workbook library) puts its bytes.
    const std::string& TempPath() const { return temp_; }
    bool Write(std::string_view bytes);
    // Flushes to disk, closes and renames over the target; false leaves the target as it was.
    bool Commit();

private:
    std::string path_;
    std::string temp_;
    int fd_ = -1;
    bool failed_ = false;
    bool committed_ = false;
};

// The whole of bytes in place of path, or path untouched and false.
bool ReplaceFile(const std::string& path, std::string_view bytes);

}  // namespace platform
