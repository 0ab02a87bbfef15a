/*
 * Implements the prompts with Qt's modal dialogs and keeps the one process-wide Prompts object
 * that Instance hands out and Install swaps. That object lives in a function-local static, made as
 * the interactive default on first use. Texts pass between std::string and QString as UTF-8 in
 * both directions.
 */
#include "platform/prompts.h"

#include <QDesktopServices>
#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>

namespace platform {

namespace {
std::unique_ptr<Prompts>& Current() {
    static std::unique_ptr<Prompts> current = std::make_unique<Prompts>();
    return current;
}
QString Q(const std::string& s) { return QString::fromStdString(s); }
}  // namespace

std::unique_ptr<QMessageBox> Prompts::QuestionBox(const std::string& caption, const std::string& text) {
    // Every question the program asks is a warning before something is lost.
    auto box = std::make_unique<QMessageBox>(QMessageBox::Warning, Q(caption), Q(text),
                                             QMessageBox::Yes | QMessageBox::No);
    // The button texts are set on the box itself, so the question reads in Russian even when Qt's
    // translation is not loaded.
    box->button(QMessageBox::Yes)->setText(QString::fromUtf8("Да"));
    box->button(QMessageBox::No)->setText(QString::fromUtf8("Нет"));
    return box;
}

bool Prompts::AskYesNo(const std::string& caption, const std::string& text) {
    return QuestionBox(caption, text)->exec() == QMessageBox::Yes;
}

void Prompts::ShowError(const std::string& text) {
    QMessageBox::critical(nullptr, QString(), Q(text));
}

void Prompts::ShowInfo(const std::string& caption, const std::string& text) {
    QMessageBox::information(nullptr, Q(caption), Q(text));
}

std::string Prompts::GetOpenFileName(const std::string& caption, const std::string& dir,
                                     const std::string& filter) {
    return QFileDialog::getOpenFileName(nullptr, Q(caption), Q(dir), Q(filter)).toStdString();
}

std::string Prompts::GetSaveFileName(const std::string& caption, const std::string& proposed,
                                     const std::string& filter, const std::string& defaultSuffix) {
    QFileDialog dlg(nullptr, Q(caption), QString(), Q(filter));
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setDefaultSuffix(Q(defaultSuffix));
    // Overwrite confirmation stays on: the dialog asks before an existing file is accepted.
    dlg.setOption(QFileDialog::DontConfirmOverwrite, false);
    if (!proposed.empty()) dlg.selectFile(Q(proposed));
    // A cancelled dialog, or one accepted with nothing selected, gives the empty string callers
    // take as cancelled.
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return {};
    return dlg.selectedFiles().first().toStdString();
}

bool Prompts::OpenWithDesktop(const std::string& path) {
    return QDesktopServices::openUrl(QUrl::fromLocalFile(Q(path)));
}

int Prompts::ExecDialog(QWidget* dialog) {
    auto* d = qobject_cast<QDialog*>(dialog);
    // A widget that is not a QDialog is not shown, and 0 comes back, the value of
    // QDialog::Rejected.
    return d ? d->exec() : 0;
}

Prompts& Prompts::Instance() { return *Current(); }

std::unique_ptr<Prompts> Prompts::Install(std::unique_ptr<Prompts> p) {
    std::unique_ptr<Prompts> old = std::move(Current());
    // The old object is moved out first so it can be returned intact; a null p puts a fresh
    // default in place, so Instance never finds null.
    Current() = p ? std::move(p) : std::make_unique<Prompts>();
    return old;
}

}  // namespace platform
