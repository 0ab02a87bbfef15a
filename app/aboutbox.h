#pragma once
#include <QDialog>
#include <array>
#include <cstdint>
#include <optional>

#include "platform/appversion.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

// The modal "О программе" box: the program's picture, description, version
// and the version of every instrument model it knows. Created once at start-up.
class TAboutBox : public QDialog {
    Q_OBJECT
public:
    explicit TAboutBox(QWidget* owner = nullptr);

    // Fills the box from the program's version information.
    void FormCreate();
    // The same from given information; nullopt is a program without any.
    void FillFrom(const std::optional<platform::TVersionInfo>& info);

    // The four numbers of the program's file version; zeros until read.
    const std::array<uint8_t, 4>& ProgramVersion() const { return version_; }

    QLabel* ProgramIcon = nullptr;
    QLabel* FileDescription = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QPushButton* OKButton = nullptr;

protected:
    void showEvent(QShowEvent* e) override;

private:
    std::array<uint8_t, 4> version_{};
};

// The box made at start-up; the main window's "О программе" action shows it.
extern TAboutBox* AboutBox;
