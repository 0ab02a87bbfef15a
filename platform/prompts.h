#pragma once
#include <memory>
#include <string>

class QMessageBox;
class QWidget;

namespace platform {

// Every modal question, file dialog, error box and hand-off to the desktop goes
// through here, so tests replace the whole set and never block on a dialog.
class Prompts {
public:
    virtual ~Prompts() = default;

    // Yes/No question; true for Yes.
    virtual bool AskYesNo(const std::string& caption, const std::string& text);
    // The class library's standard error box.
    virtual void ShowError(const std::string& text);
    // An information box with an OK button.
    virtual void ShowInfo(const std::string& caption, const std::string& text);
    // Open/save file dialogs; empty when cancelled. filter is in Qt's form.
    virtual std::string GetOpenFileName(const std::string& caption, const std::string& dir,
                                        const std::string& filter);
    virtual std::string GetSaveFileName(const std::string& caption, const std::string& proposed,
                                        const std::string& filter, const std::string& defaultSuffix);
    // Opens a local file with the desktop's default program (a help page, a workbook).
    virtual bool OpenWithDesktop(const std::string& path);
    // Shows a dialog modally; returns its result code.
    virtual int ExecDialog(QWidget* dialog);

    // The Yes/No question as AskYesNo shows it, with the program's own button texts.
    static std::unique_ptr<QMessageBox> QuestionBox(const std::string& caption, const std::string& text);

    static Prompts& Instance();
    // Installs p (or the interactive default for nullptr); returns the old one.
    static std::unique_ptr<Prompts> Install(std::unique_ptr<Prompts> p);
};

}  // namespace platform
