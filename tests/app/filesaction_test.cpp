#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <algorithm>
#include <fstream>
#include <memory>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/devicetable.h"
#include "app/mainform.h"
#include "services/excelexport.h"
#include "services/saveselect.h"
#include "app/testframe.h"
#include "platform/settings.h"
#include "tests/app/recordingframe.h"
#include "tests/main/testsupport.h"
#include "tests/sim/fakepool.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PARVOLITE_CLANG_ASAN 1
#endif
#endif
#ifndef PARVOLITE_CLANG_ASAN
#define PARVOLITE_CLANG_ASAN 0
#endif

namespace {

const char* const kChoose = "Необходимо выбрать тип прибора";
const char* const kQuestion =
    "При включенном режиме автозапроса загруженные данные могут быть искажены.\r\nОтключить режим автозапроса ?";

struct Fixture {
    QTemporaryDir dir;
    std::unique_ptr<TSaveSelectForm> saveSelect;
    std::unique_ptr<TMainForm> form;
    test::TScriptedPrompts& prompts = test::Prompts();

    explicit Fixture(bool testChanel = true) {
        test::ResetSettings();
        platform::TRegistry r;
        r.OpenKey("\\Software\\Kestrane\\Parvolite", true);
        r.WriteInteger("TestChanel", testChanel ? 1 : 0);
        r.CloseKey();
        TExcelExport::SetExportFolder((dir.path() + "/export").toStdString());
        saveSelect = std::make_unique<TSaveSelectForm>();
        SaveSelectForm = saveSelect.get();
        form = std::make_unique<TMainForm>([](QWidget*, QWidget*, QWidget*) { return new sim::TFakeChanelPool; });
        form->AutoRequest->setChecked(false);
    }
    ~Fixture() {
        form.reset();
        SaveSelectForm = nullptr;
        TExcelExport::SetExportFolder("");
    }
    void Choose(int index) {
        form->SelectDevice(index);
        form->DeviceComboBoxChange();
    }
    std::string Path(const char* name) const { return (dir.path() + "/" + name).toStdString(); }
    std::string Write(const char* name, const std::string& text) const {
        std::ofstream(Path(name), std::ios::binary) << text;
        return Path(name);
    }
    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::vector<std::string> Console() {
        std::vector<std::string> lines;
        for (const QString& l : form->ConsoleMemo->toPlainText().split('\n'))
            if (!l.isEmpty()) lines.push_back(l.toStdString());
        return lines;
    }
    // The last console line without its time prefix.
    std::string Last() {
        auto lines = Console();
        if (lines.empty()) return "";
        std::string l = lines.back();
        size_t p = l.find(" - ");
        return p == std::string::npos ? l : l.substr(p + 3);
    }
    QStringList Exported() const { return QDir(dir.path() + "/export").entryList(QDir::Files); }
};

std::string Xml(const char* root) { return std::string("<?xml version=\"1.0\"?>\r\n<") + root + "/>\r\n"; }

// The main window's behaviour is the same whatever model answers it; these
// tests drive the КЛР-Н130: its data file, its section choice, its workbook.
constexpr int kModel = 12;
const char* const kModelKey = "KLR130";
const char* const kModelRoot = "KLR130";
const char* const kModelFilePrefix = "КЛР_Н130_";  // no serial number read yet

}  // namespace

// Every action against every model: what the main window itself answers, and
// that it hands the rest to the model's frame.
TEST(FileActions, DispatchByDeviceIndex) {
    Fixture f;
    const std::string notSupported =
        "Для данного прибора Функция не поддерживается. Необходимо установить каждый параметр по отдельности";
    const std::string saved = "Файл " + f.Path("out.xml") + " сохранен";
    const std::string noExport = "Выбранная библиотека не поддерживает экспорт данных";
    // Texts of the main window itself; "*" leaves the answer to the model.
    struct Case {
        int index;
        std::string write, read, save, exportText;
    };
    const Case cases[] = {
        {0, kChoose, kChoose, kChoose, kChoose},
        {1, notSupported, "", saved, "Данные экспортированы"},
        {2, notSupported, "", "*", "*"},
        {7, notSupported, "", "*", "*"},
        {12, notSupported, "", "*", "*"},
        // The collector's own write-all answers first that it is not identified yet.
        {13, "Версия прибора не определена", "", "ПЕ-В2 не поддерживает сохранение данных", noExport},
        {14, notSupported, "", saved, noExport},
    };
    // Each model's own frame answers; then a recording frame shows which calls reach it.
    for (bool recording : {false, true})
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.index) + (recording ? " recording" : ""));
        if (recording) test::UseRecordingFrames(*f.form);
        f.Choose(c.index);
        test::TRecordingFrame* frame = test::RecordingFrame(*f.form);
        if (recording && c.index) {
            ASSERT_NE(frame, nullptr);
        }
        auto check = [&](const std::string& expected, const std::string& call, bool handedOn) {
            if (frame) {
                if (handedOn) {
                    EXPECT_EQ(frame->Calls.back(), call);
                } else {
                    EXPECT_EQ(std::count(frame->Calls.begin(), frame->Calls.end(), call), 0) << call;
                }
                return;
            }
            // A model that asks which sections to take: the dialog was cancelled.
            if (expected == "*") {
                EXPECT_EQ(f.Last(), call == "SaveToStream" ? "Данные не сохранены" : "Данные не экспортированы");
            } else {
                EXPECT_EQ(f.Last(), expected);
            }
        };
        f.form->ConsoleMemo->clear();
        f.form->WriteAllDataExecute();
        check(c.write, "WriteAll", c.index == 13);
        f.form->ConsoleMemo->clear();
        f.form->ReadAllDataExecute();
        check(c.read, "ReadAll", c.index != 0 && c.index != 14);
        f.form->FileSaveAsAccept(f.Path("out.xml"));
        check(c.save, "SaveToStream", c.index != 0 && c.index != 13);
        f.form->ExportExcelExecute();
        check(c.exportText, "ExportToExcel", c.index != 0 && c.index != 13 && c.index != 14);
        QFile::remove(QString::fromStdString(f.Path("out.xml")));
    }
}

TEST(FileActions, ExportWithSectionsWritesTheWorkbook) {
    Fixture f;
    f.Choose(kModel);
    f.prompts.dialogResults = {QDialog::Accepted};
    f.prompts.onDialog = [](QWidget*) { SaveSelectForm->SetSelectedMask((1u << 2) | (1u << 7)); };
    f.form->ExportExcelExecute();
    EXPECT_EQ(f.Last(), "Данные экспортированы");
    ASSERT_EQ(f.Exported().size(), 1);
    EXPECT_TRUE(f.Exported()[0].startsWith(QString::fromUtf8(kModelFilePrefix))) << f.Exported()[0].toStdString();
    ASSERT_EQ(f.prompts.opened.size(), 1u);
    auto book = test::ReadZipEntry(f.prompts.opened[0], "xl/workbook.xml");
    if (book) {
        EXPECT_NE(book->find("name=\"Часовой архив\""), std::string::npos);
        EXPECT_NE(book->find("name=\"Архив НС\""), std::string::npos);
    }
    platform::TRegistry r;
    ASSERT_TRUE(r.OpenKey(std::string("\\Software\\Kestrane\\Parvolite\\") + kModelKey, false));
    EXPECT_EQ(r.ReadInteger("ExportParams"), (1 << 2) | (1 << 7));
    EXPECT_FALSE(r.ValueExists("SaveParams"));

    // An export folder that cannot be made: the console names the file, no file.
    TExcelExport::SetExportFolder("/proc/none/Parvolite");
    f.prompts.dialogResults = {QDialog::Accepted};
    f.form->ExportExcelExecute();
    EXPECT_EQ(f.Last().rfind("Невозможно создать файл /proc/none/Parvolite/", 0), 0u) << f.Last();
    EXPECT_EQ(f.prompts.opened.size(), 1u);
}

TEST(FileActions, OpenPicksTheModelFromTheRootElement) {
    struct Case {
        const char* root;
        int index;  // chosen afterwards
        bool loaded;
        const char* text;  // when not loaded
    };
    const Case cases[] = {
        {"KLR60", 9, true, nullptr},
        {"KLR90", 9, true, nullptr},
        {"WOGU", 2, true, nullptr},
        {"OV02", 1, true, nullptr},
        {"PEV02", 13, false, "ПЕ-В2 не поддерживает загрузку данных"},
        {"Other", 0, false, kChoose},
        {"TestChanel", 14, true, nullptr},
    };
    // Each model's own reader, then a recording frame that shows the file reached it.
    for (bool recording : {false, true})
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.root) + (recording ? " recording" : ""));
        Fixture f;
        if (recording) test::UseRecordingFrames(*f.form);
        std::string path = f.Write("in.xml", Xml(c.root));
        f.form->FileOpenAccept(path);
        EXPECT_EQ(f.form->GetDeviceIndex(), c.index);
        if (c.index != 0) {
            EXPECT_NE(f.form->DeviceFrame(), nullptr);
        }
        EXPECT_EQ(f.Last(), c.loaded ? "Файл " + path + " загружен" : std::string(c.text));
        if (recording && c.index != 0) {
            test::TRecordingFrame* frame = test::RecordingFrame(*f.form);
            ASSERT_NE(frame, nullptr);
            EXPECT_EQ(std::count(frame->Calls.begin(), frame->Calls.end(), "LoadFromStream"), c.loaded ? 1 : 0);
        }
    }
    // The channel test is not offered: its file cannot choose it, and the load stops there.
    Fixture f(false);
    std::string path = f.Write("t.xml", Xml("TestChanel"));
    f.form->FileOpenAccept(path);
    EXPECT_EQ(f.form->GetDeviceIndex(), 0);
    EXPECT_EQ(f.Last(), kChoose);
    // A broken file and a missing one.
    f.form->FileOpenAccept(f.Write("bad.xml", "<KLR130><a></KLR130>"));
    EXPECT_EQ(f.Last(), "Ошибка в структуре XML-документа");
    f.form->FileOpenAccept(f.Path("none.xml"));
    EXPECT_EQ(f.Last(), "Невозможно открыть файл " + f.Path("none.xml"));
    EXPECT_EQ(f.form->DeviceFrame(), nullptr);
}

// What the file system can hand the open besides a data file: each ends in
// one console line at once, the page is not handed the stream, and nothing
// blocks (a FIFO with no writer would wait for ever).
TEST(FileActions, OpenRefusesWhatIsNotARegularFile) {
    Fixture f;
    test::UseRecordingFrames(*f.form);
    f.Choose(kModel);
    auto* frame = test::RecordingFrame(*f.form);
    ASSERT_NE(frame, nullptr);
    const std::string fifo = f.Path("fifo.xml"), loop = f.Path("loop.xml"), dangling = f.Path("dangling.xml");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    ASSERT_EQ(::symlink("loop.xml", loop.c_str()), 0);
    ASSERT_EQ(::symlink("none.xml", dangling.c_str()), 0);
    ASSERT_TRUE(QDir(f.dir.path()).mkdir("folder.xml"));
    for (const std::string& path : {f.Path("folder.xml"), fifo, loop, dangling, std::string("/dev/zero")}) {
        SCOPED_TRACE(path);
        frame->Calls.clear();
        f.form->FileOpenAccept(path);
        EXPECT_EQ(f.Last(), "Невозможно открыть файл " + path);
        EXPECT_TRUE(frame->Calls.empty());
        EXPECT_EQ(f.form->GetDeviceIndex(), kModel);
    }
    // A link to a data file opens the file.
    const std::string link = f.Path("link.xml");
    ASSERT_EQ(::symlink(f.Write("real.xml", Xml(kModelRoot)).c_str(), link.c_str()), 0);
    f.form->FileOpenAccept(link);
    EXPECT_EQ(f.Last(), "Файл " + link + " загружен");
}

// A file larger than the program can hold says so at once and the program
// goes on, with a model chosen (its reader) and without (the root element is
// sought). ЗНТ-9 and КЛР-Н60(Н90) look for their root name before their
// reader runs. The address space is limited for the open, so the machine's
// overcommit policy makes no difference.
TEST(FileActions, OpenOfAFileTooLargeSaysSo) {
#if defined(__SANITIZE_ADDRESS__) || PARVOLITE_CLANG_ASAN
    GTEST_SKIP() << "the address sanitizer aborts on an allocation this size";
#else
    Fixture f;
    const std::string path = f.Path("huge.xml");
    {
        std::ofstream(path, std::ios::binary) << Xml(kModelRoot);
    }
    ASSERT_EQ(::truncate(path.c_str(), off_t(64) << 30), 0) << "no sparse file here";
    constexpr int kZnt9 = 6, kKlr90 = 9;
    for (int model : {0, kModel, kZnt9, kKlr90}) {
        SCOPED_TRACE(model);
        if (model) f.Choose(model);
        rlimit old {};
        ASSERT_EQ(::getrlimit(RLIMIT_AS, &old), 0);
        rlimit low = old;
        low.rlim_cur = rlim_t(32) << 30;
        if (old.rlim_cur != RLIM_INFINITY && old.rlim_cur < low.rlim_cur) low.rlim_cur = old.rlim_cur;
        ASSERT_EQ(::setrlimit(RLIMIT_AS, &low), 0);
        f.form->FileOpenAccept(path);
        ::setrlimit(RLIMIT_AS, &old);
        EXPECT_EQ(f.Last(), "Файл " + path + " слишком велик для загрузки");
        EXPECT_EQ(f.form->GetDeviceIndex(), model);
    }
#endif
}

TEST(FileActions, OpenWithAModelChosenUsesItsReader) {
    Fixture f;
    f.Choose(kModel);
    f.form->SaveFileName = "first.xml";
    f.form->FileOpenAccept(f.Write("a.xml", Xml("KLR120")));
    EXPECT_EQ(f.Last(), "Структура файа не соответствует выбранному типу прибора");
    EXPECT_EQ(f.form->GetDeviceIndex(), kModel);
    EXPECT_EQ(f.form->SaveFileName, "first.xml");  // nothing loaded, nothing forgotten
    // The ВО-Г's reader leaves the remembered name alone; opening clears it anyway.
    f.Choose(2);
    f.form->SaveFileName = "first.xml";
    std::string path = f.Write("w.xml", Xml("WOGU"));
    f.form->FileOpenAccept(path);
    EXPECT_EQ(f.Last(), "Файл " + path + " загружен");
    EXPECT_EQ(f.form->SaveFileName, "");
    f.Choose(13);
    f.form->FileOpenAccept(path);
    EXPECT_EQ(f.Last(), "ПЕ-В2 не поддерживает загрузку данных");
}

TEST(FileActions, AutoRequestQuestion) {
    for (bool yes : {true, false}) {
        SCOPED_TRACE(yes);
        Fixture f;
        // A recording frame counts the reader's runs.
        test::UseRecordingFrames(*f.form);
        f.Choose(kModel);
        f.form->AutoRequest->setChecked(true);
        f.prompts.yesNoAnswers = {yes};
        std::string path = f.Write("a.xml", Xml(kModelRoot));
        auto* frame = test::RecordingFrame(*f.form);
        ASSERT_NE(frame, nullptr);
        size_t callsBefore = frame->Calls.size();
        f.form->FileOpenAccept(path);
        ASSERT_EQ(f.prompts.questions, std::vector<std::string>{kQuestion});
        EXPECT_EQ(f.form->AutoRequest->isChecked(), !yes);
        EXPECT_EQ(f.form->AutoRequest->property("ImageIndex").toInt(), yes ? 2 : 1);
        EXPECT_EQ(frame->Calls.size(), callsBefore + 2) << "the answers forgotten, then the file read";
        EXPECT_EQ(f.Last(), "Файл " + path + " загружен");
    }
    Fixture f;
    f.Choose(14);
    f.form->FileOpenAccept(f.Write("a.xml", Xml("TestChanel")));
    EXPECT_TRUE(f.prompts.questions.empty());  // auto-request off: no question
}

TEST(FileActions, RefusedSaveLeavesTheFileUntouched) {
    Fixture f;
    const std::string original = "original \r\n bytes";
    std::string path = f.Write("keep.xml", original);
    struct Case {
        int index;
        int dialogResult;
        uint32_t checked;
        const char* text;
    };
    const Case cases[] = {
        {13, QDialog::Accepted, 0, "ПЕ-В2 не поддерживает сохранение данных"},
        {kModel, QDialog::Rejected, 0, "Данные не сохранены"},
        {kModel, QDialog::Accepted, 1u << 6, "Нет данных для сохранения"},  // only a hidden section
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        f.Choose(c.index);
        f.prompts.dialogResults = {c.dialogResult};
        f.prompts.onDialog = [&](QWidget*) { SaveSelectForm->SetSelectedMask(c.checked); };
        f.form->FileSaveAsAccept(path);
        EXPECT_EQ(f.Last(), c.text);
        EXPECT_EQ(Fixture::Read(path), original);
    }
    EXPECT_EQ(QDir(f.dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);

    // A save that succeeds replaces the file whole.
    f.Choose(14);
    auto* frame = dynamic_cast<TEST_namespace::TTest_Frame*>(f.form->DeviceFrame());
    frame->AddPacketItem("01 ", "n");
    f.form->FileSaveAsAccept(path);
    EXPECT_EQ(f.Last(), "Файл " + path + " сохранен");
    std::ostringstream expected;
    frame->SaveToStream(expected);
    EXPECT_EQ(Fixture::Read(path), expected.str());
    // A folder that does not exist.
    f.prompts.dialogResults = {QDialog::Accepted};
    f.form->FileSaveAsAccept(f.Path("no/such.xml"));
    EXPECT_EQ(f.Last(), "Невозможно создать файл " + f.Path("no/such.xml"));
}

TEST(FileActions, RememberedFileName) {
    Fixture f;
    f.Choose(kModel);
    const std::string defaultName = kModelFilePrefix;
    // First save: the model's default name is proposed; a cancelled dialog remembers nothing.
    f.form->FileSaveExecute();
    EXPECT_EQ(f.prompts.proposedNames, std::vector<std::string>{defaultName});
    EXPECT_EQ(f.form->SaveFileName, "");
    EXPECT_TRUE(f.Console().empty());
    // Confirmed: saved and remembered; the next save goes there without a dialog.
    std::string path = f.Path("a.xml");
    f.prompts.fileNames = {path};
    f.prompts.dialogResults = {QDialog::Accepted, QDialog::Accepted};
    f.form->FileSaveExecute();
    EXPECT_EQ(f.form->SaveFileName, path);
    EXPECT_EQ(f.Last(), "Файл " + path + " сохранен");
    QFile::remove(QString::fromStdString(path));
    size_t asked = f.prompts.proposedNames.size();
    f.form->FileSaveExecute();
    EXPECT_EQ(f.prompts.proposedNames.size(), asked);
    EXPECT_TRUE(QFile::exists(QString::fromStdString(path)));
    // Save as proposes the remembered name.
    f.form->FileSaveAs->trigger();
    EXPECT_EQ(f.prompts.proposedNames.back(), path);
    // Opening another file forgets it, so Ctrl+S cannot overwrite the first file.
    f.form->FileOpenAccept(f.Write("b.xml", Xml(kModelRoot)));
    EXPECT_EQ(f.form->SaveFileName, "");
    f.form->FileSaveExecute();
    EXPECT_EQ(f.prompts.proposedNames.back(), defaultName);
    // Choosing a model forgets it too; models without a default name propose none.
    f.form->SaveFileName = path;
    f.Choose(14);
    EXPECT_EQ(f.form->SaveFileName, "");
    f.form->FileSaveExecute();
    EXPECT_EQ(f.prompts.proposedNames.back(), "");
}

TEST(FileActions, ChannelTestPacketFileRoundTrip) {
    Fixture f;
    f.Choose(14);
    auto* frame = dynamic_cast<TEST_namespace::TTest_Frame*>(f.form->DeviceFrame());
    ASSERT_NE(frame, nullptr);
    frame->AddPacketItem("01 02 ", "первый\x03");
    frame->AddPacketItem("03 04 ", "второй\x1f");
    std::string path = f.Path("t.xml");
    f.form->FileSaveAsAccept(path);
    // A control character in a note is written as "?", so the file stays XML
    // 1.0, and the console names the field it changed, once.
    const std::vector<std::string> lines = f.Console();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_NE(lines[lines.size() - 2].find("Файл " + path + " сохранен"), std::string::npos);
    EXPECT_EQ(f.Last(), "Символы, которые XML 1.0 не допускает, заменены на \"?\" в полях: Note");
    EXPECT_EQ(test::StrictXmlError(Fixture::Read(path)), "");
    frame->ListView->clear();
    f.form->FileOpenAccept(path);
    EXPECT_EQ(f.Last(), "Файл " + path + " загружен");
    ASSERT_EQ(frame->ListView->topLevelItemCount(), 2);
    EXPECT_EQ(frame->ListView->topLevelItem(0)->text(1).toStdString(), "первый?");
    // A save with nothing to change says only that it saved.
    frame->ListView->clear();
    frame->AddPacketItem("01 02 ", "первый");
    f.form->FileSaveAsAccept(path);
    EXPECT_EQ(f.Last(), "Файл " + path + " сохранен");
    // Another model's file is reported, not announced as loaded.
    f.form->FileOpenAccept(f.Write("k.xml", Xml("KLR130")));
    EXPECT_EQ(f.Last(), "Структура файа не соответствует выбранному типу прибора");
    EXPECT_EQ(frame->ListView->topLevelItemCount(), 1);
}

// A write that fails part way (a full disk) keeps the old file and the last
// section choice, for every model; the same save that succeeds stores the
// choice. The engineer ticks only the first section, so the choice is not
// the default, which would stay unstored.
TEST(FileActions, FailedWriteKeepsTheFileAndTheSectionChoice) {
    Fixture f;
    f.prompts.onDialog = [](QWidget* dialog) {
        if (auto* choice = dynamic_cast<TSaveSelectForm*>(dialog)) {
            const uint32_t offered = choice->VisibleMask();
            choice->SetSelectedMask(offered & (~offered + 1));
        }
    };
    const std::string path = f.Path("keep.xml");
    auto storedChoices = [] {
        test::Pump();  // the settings a save writes reach the file at the next turn of the loop
        const std::string text = Fixture::Read(platform::SettingsFilePath());
        size_t n = 0;
        for (size_t p = text.find("\"SaveParams\""); p != std::string::npos; p = text.find("\"SaveParams\"", p + 1)) ++n;
        return n;
    };
    std::vector<int> models;
    for (const TDeviceEntry& d : DeviceTable())
        if (d.index != kDevicePev02x) models.push_back(d.index);
    for (int index : models) {
        SCOPED_TRACE(index);
        f.Choose(index);
        f.prompts.dialogResults = {QDialog::Accepted};
        test::ExpectFailedWriteKeepsOldFile(path, [&] { f.form->FileSaveAsAccept(path); }, 16);
        f.prompts.dialogResults.clear();
        const std::string last = f.Last();
        // A model that refuses to save says so in its own words; nothing is written either way.
        EXPECT_NE(last, "Файл " + path + " сохранен");
        if (last.rfind("Невозможно", 0) != 0) continue;
        EXPECT_EQ(last, "Невозможно создать файл " + path);
    }
    EXPECT_EQ(storedChoices(), 0u);
    size_t saved = 0;
    for (int index : models) {
        SCOPED_TRACE(index);
        f.Choose(index);
        f.prompts.dialogResults = {QDialog::Accepted};
        f.form->FileSaveAsAccept(path);
        const bool asked = f.prompts.dialogResults.empty();
        f.prompts.dialogResults.clear();
        if (f.Last() != "Файл " + path + " сохранен") continue;
        // Models without a section choice store none.
        if (asked) ++saved;
        EXPECT_EQ(storedChoices(), saved);
    }
    EXPECT_GE(saved, 5u);
}
