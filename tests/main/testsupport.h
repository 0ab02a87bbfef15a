#pragma once
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/prompts.h"

class QWidget;

namespace test {

// Answers every prompt from a script and records what was asked.
class TScriptedPrompts : public platform::Prompts {
public:
    bool AskYesNo(const std::string& caption, const std::string& text) override;
    void ShowError(const std::string& text) override;
    void ShowInfo(const std::string& caption, const std::string& text) override;
    std::string GetOpenFileName(const std::string& caption, const std::string& dir,
                                const std::string& filter) override;
    std::string GetSaveFileName(const std::string& caption, const std::string& proposed,
                                const std::string& filter, const std::string& defaultSuffix) override;
    bool OpenWithDesktop(const std::string& path) override;
    int ExecDialog(QWidget* dialog) override;

    std::deque<bool> yesNoAnswers;       // default: No
    std::deque<std::string> fileNames;   // default: cancelled
    std::deque<int> dialogResults;       // default: 0 (cancel)
    bool desktopOpens = true;            // false: the desktop has no program for the file
    // Runs with the dialog before its result is returned (fill in fields, ...).
    std::function<void(QWidget*)> onDialog;

    std::vector<std::string> questions, errors, infos, opened, proposedNames;
};

// The installed scripted prompts, cleared.
TScriptedPrompts& Prompts();

// Runs the event loop until pred holds or ms pass; returns pred().
bool WaitFor(const std::function<bool()>& pred, int ms = 3000);
// The same, asleep until an event comes instead of looking every
// millisecond: pred is asked whenever the loop has handled what came, so it
// must turn true while an event of this thread is handled (a queued answer,
// a timer), not on another thread alone. A timed read waits with it, as the
// polling wait would add its sleeps to every request.
bool WaitWoken(const std::function<bool()>& pred, int ms);
// Processes pending events once (queued calls included).
void Pump();

// Paints w and its children, as a screen scaled by scale would, into an image
// that first holds a marker colour standing for the page shown before, and
// counts the device pixels that still hold it.
int PixelsLeftUnpainted(QWidget* w, double scale);

// A fresh, empty settings store for one test.
void ResetSettings();

// One member of a zip file (an .xlsx part) read with the system's unzip;
// nothing when unzip is missing or the member is not there.
std::optional<std::string> ReadZipEntry(const std::string& zipPath, const std::string& entry);

// Limits the size of every file this process writes, as a full disk would:
// a write past the limit fails with EFBIG instead of raising SIGXFSZ. The old
// limit and signal disposition come back when it goes out of scope.
class TFileSizeLimit {
public:
    explicit TFileSizeLimit(unsigned long bytes);
    ~TFileSizeLimit();
    TFileSizeLimit(const TFileSizeLimit&) = delete;
    TFileSizeLimit& operator=(const TFileSizeLimit&) = delete;

private:
    unsigned long oldSoft_;
    void (*oldHandler_)(int);
};

// Runs body in a forked child, as another program of the user would run, and
// returns what body returned. Nothing when the child was ended by a signal or
// had not ended when a generous guard ran out (it is killed then: a child
// that blocks or reads without end must not hang the test). asNobody: when
// the test runs as root, the child first becomes the user nobody, for a case
// root's rights would hide. body runs in the child: no gtest assertions there.
std::optional<std::string> RunInChild(const std::function<std::string()>& body, bool asNobody = false);

// What a strict XML 1.0 reader (Qt's stream reader, which refuses characters
// XML cannot hold) says of text: "" when it reads to the end without error.
std::string StrictXmlError(const std::string& text);

// Puts a 10,000-byte file at path, runs save with every file this process
// writes limited to limit bytes, and checks that path still holds those bytes
// and that nothing was left beside it.
void ExpectFailedWriteKeepsOldFile(const std::string& path, const std::function<void()>& save,
                                   unsigned long limit = 1024);

}  // namespace test
