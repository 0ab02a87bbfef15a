#pragma once
#include <string>

#include "devices/family-onesystem/klronerecords.h"

namespace devcommon::klrone {

// One column of an archive grid or sheet of the one-heat-system models:
// caption, width in pixels and the decoded text it shows (null for the date
// column, whose caption and width the hour grid changes).
struct TOneArchiveColumn {
    const char* Caption;
    int Width;
    std::string TOneArchiveDecode::*Text;
};
constexpr int OneArchiveColumnCount = 27;
constexpr int OneTotalColumnCount = 14;
extern const TOneArchiveColumn OneArchiveColumns[OneArchiveColumnCount];
extern const TOneArchiveColumn OneTotalColumns[OneTotalColumnCount];

}  // namespace devcommon::klrone
