#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDateEdit>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>
#include <clocale>
#include <cstdio>
#include <cstdlib>

#include "platform/application.h"
#include "platform/exception.h"
#include "platform/prompts.h"
#include "platform/uithread.h"
#include "tests/main/testsupport.h"

TEST(Application, NumbersUseAPointUnderARussianLocale) {
    // The locale may be missing on the machine; whatever setlocale does, the
    // application pins numbers back to "C" right after it starts.
    std::setlocale(LC_ALL, "ru_RU.UTF-8");
    platform::PinNumericLocale();
    char buf[16];
    std::snprintf(buf, sizeof buf, "%.1f", 1.5);
    EXPECT_STREQ(buf, "1.5");
    EXPECT_DOUBLE_EQ(std::strtod("2.25", nullptr), 2.25);
}

TEST(Application, ExceptionsInSlotsReachTheErrorBox) {
    auto& prompts = test::Prompts();
    // A guarded call and an unguarded timer slot: both end in the error box,
    // neither unwinds through the event loop.
    platform::Guarded([] { throw Exception("Ошибка один"); });
    QTimer::singleShot(0, [] { throw std::runtime_error("two"); });
    platform::RunOnUiThread([] { throw 42; });
    test::WaitFor([&] { return prompts.errors.size() >= 3; }, 2000);
    ASSERT_EQ(prompts.errors.size(), 3u);
    EXPECT_EQ(prompts.errors[0], "Ошибка один");
    EXPECT_EQ(prompts.errors[1], "two");
    EXPECT_EQ(prompts.errors[2], "");
}

namespace {
// Every text a dialog shows on its buttons and labels, without accelerator marks.
QStringList TextsOf(QWidget* dialog) {
    QStringList texts;
    for (auto* b : dialog->findChildren<QAbstractButton*>()) texts << b->text().remove('&');
    for (auto* l : dialog->findChildren<QLabel*>()) texts << l->text().remove('&');
    return texts;
}
}  // namespace

// The program speaks Russian, and so do Qt's own dialogs and buttons.
TEST(Application, DialogsSpeakRussian) {
    auto box = platform::Prompts::QuestionBox("Внимание", "Отключить режим автозапроса ?");
    EXPECT_EQ(box->icon(), QMessageBox::Warning);
    EXPECT_EQ(box->button(QMessageBox::Yes)->text().toStdString(), "Да");
    EXPECT_EQ(box->button(QMessageBox::No)->text().toStdString(), "Нет");

    ASSERT_TRUE(platform::LoadQtTranslation()) << "the qt6-translations-l10n package is missing";
    for (auto mode : {QFileDialog::AcceptOpen, QFileDialog::AcceptSave}) {
        QFileDialog dialog(nullptr, "Сохранить как...", QString(), "XML (*.xml)");
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setAcceptMode(mode);
        const QStringList texts = TextsOf(&dialog);
        SCOPED_TRACE(texts.join(" | ").toStdString());
        EXPECT_TRUE(texts.contains("Отмена"));
        EXPECT_TRUE(texts.contains(mode == QFileDialog::AcceptSave ? "Сохранить" : "Открыть"));
        for (const char* english : {"Cancel", "Save", "Open", "Look in:", "File name:", "Files of type:"})
            EXPECT_FALSE(texts.contains(english)) << english;
    }
    // A date picker without a format of its own names the month in Russian.
    QDateEdit picker(QDate(2026, 12, 16));
    picker.setDisplayFormat("d MMM yyyy");
    EXPECT_EQ(picker.text().toStdString(), "16 дек. 2026");
    // The type column of the file list, which the packaged translation misses.
    EXPECT_EQ(QCoreApplication::translate("QAbstractFileIconProvider", "Folder").toStdString(), "Папка");
    EXPECT_EQ(QCoreApplication::translate("QAbstractFileIconProvider", "%1 File").arg("xml").toStdString(), "Файл xml");
}
