#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLabel>
#include <QLockFile>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <filesystem>
#include <memory>

#include "app/devicetable.h"
#include "app/mainform.h"
#include "app/testframe.h"
#include "services/saveselect.h"
#include "platform/settings.h"
#include "tests/app/recordingframe.h"
#include "tests/main/testsupport.h"
#include "tests/sim/fakepool.h"

namespace {

const char* const kKey = "\\Software\\Kestrane\\Parvolite";

struct Fixture {
    sim::TFakeChanelPool* pool = nullptr;
    std::unique_ptr<TMainForm> form;
    std::unique_ptr<TSaveSelectForm> saveSelect;

    Fixture() {
        saveSelect = std::make_unique<TSaveSelectForm>();
        SaveSelectForm = saveSelect.get();
        form = std::make_unique<TMainForm>([this](QWidget*, QWidget*, QWidget*) {
            pool = new sim::TFakeChanelPool;
            return pool;
        });
    }
    ~Fixture() {
        form.reset();
        SaveSelectForm = nullptr;
    }
    test::TRecordingFrame* Frame() { return test::RecordingFrame(*form); }
    std::vector<std::string> Console() {
        std::vector<std::string> lines;
        for (const QString& l : form->ConsoleMemo->toPlainText().split('\n'))
            if (!l.isEmpty()) lines.push_back(l.toStdString());
        return lines;
    }
    void Choose(int index) {
        form->SelectDevice(index);
        form->DeviceComboBoxChange();
    }
};

void Store(const char* name, int kind, const char* text = "") {
    platform::TRegistry r;
    r.OpenKey(kKey, true);
    if (kind == 1) r.WriteInteger(name, 1);
    if (kind == 0) r.WriteInteger(name, 0);
    if (kind == 2) r.WriteString(name, text);
}

// The test main's second screen, as small as a laptop's.
QScreen* LaptopScreen() {
    for (QScreen* s : QGuiApplication::screens())
        if (s->availableGeometry().size() == QSize(1280, 720)) return s;
    return nullptr;
}

}  // namespace

TEST(MainForm, RegistrySwitchesAtStartUp) {
    // kind: -1 missing, 0 integer 0, 1 integer 1, 2 text "1"
    struct Case {
        const char* name;
        int kind;
        bool autoReq, dataLog, chanLog;
        int items;
    };
    const Case cases[] = {
        {"AutoRequest", -1, true, false, false, 13},  {"AutoRequest", 0, false, false, false, 13},
        {"AutoRequest", 1, true, false, false, 13},   {"AutoRequest", 2, true, false, false, 13},
        {"DataProtocol", 1, true, true, false, 13},   {"DataProtocol", 2, true, false, false, 13},
        {"ChanelProtocol", 1, true, false, true, 13}, {"ChanelProtocol", 0, true, false, false, 13},
        {"TestChanel", 1, true, false, false, 14},    {"TestChanel", 2, true, false, false, 13},
        {"TestChanel", 0, true, false, false, 13},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " kind " + std::to_string(c.kind));
        test::ResetSettings();
        Store(c.name, c.kind, "1");
        Fixture f;
        EXPECT_EQ(f.form->AutoRequest->isChecked(), c.autoReq);
        EXPECT_EQ(f.form->AutoRequest->property("ImageIndex").toInt(), c.autoReq ? 1 : 2);
        EXPECT_EQ(f.form->DataProtocolAction->isChecked(), c.dataLog);
        EXPECT_EQ(f.form->ChanelProtocolAction->isChecked(), c.chanLog);
        EXPECT_EQ(f.form->DeviceComboBox->count(), c.items);
        EXPECT_EQ(f.form->DeviceComboBox->currentIndex(), -1);
        EXPECT_EQ(f.form->GetDeviceIndex(), 0);
        EXPECT_FALSE(f.form->ConnectButton->isEnabled());
        EXPECT_EQ(IsAutoRequest(), c.autoReq);
    }
}

TEST(MainForm, ListTextsAndCaption) {
    test::ResetSettings();
    Store("TestChanel", 1);
    Fixture f;
    EXPECT_EQ(f.form->windowTitle().toStdString(), "Конфигуратор приборов");
    const char* texts[] = {"RE-02",    "ВО-Г",     "VA-01.2.0",    "VI-02.1.Х", "ГУ-03.X.Х",
                           "ЗНТ-9",    "КЛР-Н20",  "КЛР-Н30",      "КЛР-Н60(Н90)", "КЛР-Н100",
                           "КЛР-Н120", "КЛР-Н130", "ПЕ-В2",        "Тест канала"};
    for (int i = 0; i < 14; ++i) {
        EXPECT_EQ(f.form->DeviceComboBox->itemText(i).toStdString(), texts[i]);
        f.form->SelectDevice(i + 1);
        EXPECT_EQ(f.form->GetDeviceIndex(), i + 1);
    }
    // The Latin and Cyrillic Х are not interchangeable.
    EXPECT_EQ(DeviceIndexOfText("VI-02.1.X"), 0);
    EXPECT_EQ(DeviceIndexOfText("ГУ-03.Х.Х"), 0);
    EXPECT_EQ(DeviceIndexOfText("ГУ-03.X.Х"), 5);
    for (const char* name : {"WorkPanel", "Splitter1", "ConsoleMemo", "MainToolBar", "DeviceComboBox", "TxPanel",
                             "RxPanel", "ConnectButton", "AutoRequestButton"})
        EXPECT_NE(f.form->findChild<QWidget*>(name), nullptr) << name;
    EXPECT_EQ(f.form->TxPanel->text().toStdString(), "TX");
    EXPECT_EQ(f.form->RxPanel->text().toStdString(), "RX");
    // The channel setup and the about box are told apart by their pictures.
    QImage setup = f.form->ConfigChanel->icon().pixmap(16).toImage();
    QImage about = f.form->AboutAction->icon().pixmap(16).toImage();
    EXPECT_FALSE(setup.isNull());
    EXPECT_FALSE(about.isNull());
    EXPECT_NE(setup, about);
}

TEST(MainForm, DeviceSelection) {
    test::ResetSettings();
    Store("TestChanel", 1);
    Fixture f;
    const int masks[15] = {0, -1, 287, 271, 271, 927, 511, 927, 927, 511, 927, 927, 927, -1, -1};
    for (int index = 1; index <= 14; ++index) {
        SCOPED_TRACE(index);
        SaveSelectForm->SetVisibleMask(-5);
        f.form->SaveFileName = "old.xml";
        QPointer<QWidget> old = f.form->DeviceFrame();
        f.Choose(index);
        EXPECT_TRUE(old.isNull());  // the previous frame is gone
        EXPECT_EQ(f.form->DeviceFrame()->parentWidget(), f.form->WorkPanel);
        EXPECT_TRUE(f.form->ConnectButton->isEnabled());
        EXPECT_TRUE(f.form->SaveFileName.empty());
        EXPECT_EQ(SaveSelectForm->VisibleMask(), uint32_t(masks[index] < 0 ? -5 : masks[index]));
        EXPECT_EQ(dynamic_cast<TEST_namespace::TTest_Frame*>(f.form->DeviceFrame()) != nullptr,
                  index == kDeviceTestChanel);
    }
    // What the window asks of the frame it places.
    test::UseRecordingFrames(*f.form);
    for (int index = 1; index <= 14; ++index) {
        SCOPED_TRACE(index);
        f.Choose(index);
        test::TRecordingFrame* frame = f.Frame();
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->ModelName, FindDevice(index)->text);
        EXPECT_EQ(frame->parentWidget(), f.form->WorkPanel);
        bool startup = index >= 5 && index <= 13;
        EXPECT_EQ(frame->Calls.size(), startup ? 1u : 0u);
        if (startup) {
            EXPECT_EQ(frame->Calls[0], "InitTables");
            // The collector sets up its tables before it is placed in the panel.
            EXPECT_EQ(frame->ParentedAtInit, index != 13);
        }
        // The pool's handlers reach the new frame.
        ASSERT_TRUE(f.pool->recv);
        ASSERT_TRUE(f.pool->lost);
        uint8_t b[2] = {1, 2};
        f.pool->recv(b, 2, 7);
        EXPECT_EQ(frame->Calls.back(), "OnRecvPacket");
        f.pool->lost(7);
        EXPECT_EQ(frame->Calls.back(), "OnLostPacket");
    }
    // Nothing chosen: no frame, handlers cleared, button off.
    f.Choose(0);
    EXPECT_EQ(f.form->DeviceFrame(), nullptr);
    EXPECT_FALSE(f.pool->recv);
    EXPECT_FALSE(f.pool->lost);
    EXPECT_FALSE(f.form->ConnectButton->isEnabled());
}

TEST(MainForm, ChannelStates) {
    test::ResetSettings();
    Store("TestChanel", 1);
    // Each model's own frame, then a recording one that shows what the window asks of it.
    for (bool recording : {false, true})
    for (int index = 0; index <= 14; ++index) {
        SCOPED_TRACE(std::to_string(index) + (recording ? " recording" : ""));
        Fixture f;
        if (recording) test::UseRecordingFrames(*f.form);
        if (index) f.Choose(index);
        test::TRecordingFrame* frame = f.Frame();
        if (recording && index) {
            ASSERT_NE(frame, nullptr);
        }
        size_t before = frame ? frame->Calls.size() : 0;
        EXPECT_EQ(f.form->ConnectButton->text().toStdString(), "Подключить");

        f.form->ChanelStateChanged(csConnecting);
        EXPECT_FALSE(f.form->DeviceComboBox->isEnabled());
        EXPECT_FALSE(f.form->ConnectButton->isChecked());
        EXPECT_EQ(f.form->ConnectButton->text().toStdString(), "Подключиться");
        EXPECT_TRUE(f.Console().empty());

        f.form->ChanelStateChanged(csOpen);
        EXPECT_FALSE(f.form->DeviceComboBox->isEnabled());
        EXPECT_TRUE(f.form->ConnectButton->isChecked());
        EXPECT_EQ(f.form->ConnectButton->text().toStdString(), "Отключиться");
        ASSERT_EQ(f.Console().size(), 1u);
        EXPECT_NE(f.Console()[0].find(" - Канал открыт"), std::string::npos);
        if (frame) {
            bool asked = index == 1;
            EXPECT_EQ(frame->Calls.size(), before + (asked ? 1 : 0));
            if (asked) {
                EXPECT_EQ(frame->Calls.back(), "GetParamsMessage");
            }
            before = frame->Calls.size();
        }

        f.form->ChanelStateChanged(csClosed);
        EXPECT_TRUE(f.form->DeviceComboBox->isEnabled());
        EXPECT_FALSE(f.form->ConnectButton->isChecked());
        EXPECT_EQ(f.form->ConnectButton->text().toStdString(), "Подключиться");
        ASSERT_EQ(f.Console().size(), 2u);
        EXPECT_NE(f.Console()[1].find(" - Канал закрыт"), std::string::npos);
        if (frame) {
            bool reset = index != 3 && index != 14;
            EXPECT_EQ(frame->Calls.size(), before + (reset ? 1 : 0));
            if (reset) {
                EXPECT_EQ(frame->Calls.back(), "ResetIdentification");
            }
        }
    }
}

TEST(MainForm, ConnectButtonOpensAndClosesThroughThePool) {
    test::ResetSettings();
    Fixture f;
    f.form->ConnectButtonClick();  // no frame: nothing
    EXPECT_EQ(f.pool->opens, 0);
    f.Choose(12);
    f.form->ConnectButtonClick();
    EXPECT_EQ(f.pool->opens, 1);
    EXPECT_TRUE(f.form->ConnectButton->isChecked());
    EXPECT_FALSE(f.form->DeviceComboBox->isEnabled());
    f.form->ConnectButtonClick();
    EXPECT_EQ(f.pool->closes, 1);
    EXPECT_FALSE(f.form->ConnectButton->isChecked());
    // A failed open leaves the button up.
    f.pool->openResult = -1;
    f.form->ConnectButton->click();
    EXPECT_EQ(f.pool->opens, 2);
    EXPECT_FALSE(f.form->ConnectButton->isChecked());
}

TEST(MainForm, ActionsAndCloseWritesSwitches) {
    test::ResetSettings();
    Store("TestChanel", 1);
    Store("AutoRequest", 1);
    Fixture f;
    f.form->AutoRequestExecute();
    EXPECT_FALSE(f.form->AutoRequest->isChecked());
    EXPECT_EQ(f.form->AutoRequest->property("ImageIndex").toInt(), 2);
    f.form->AutoRequest->trigger();  // the tool button path flips it once
    EXPECT_TRUE(f.form->AutoRequest->isChecked());
    EXPECT_EQ(f.form->AutoRequest->property("ImageIndex").toInt(), 1);
    f.form->LogActionExecute(f.form->ChanelProtocolAction);
    EXPECT_TRUE(f.form->ChanelProtocolAction->isChecked());
    f.form->LogActionExecute(f.form->ChanelProtocolAction);
    f.form->LogActionExecute(f.form->DataProtocolAction);

    ConsoleMessage("x");
    f.form->ConsoleMemoDblClick();
    EXPECT_TRUE(f.Console().empty());

    // Delete a switch so we see that unchanged ones are written too; one
    // never stored and switched back to its default stays unstored.
    platform::TRegistry r;
    r.OpenKey(kKey, false);
    r.DeleteValue("AutoRequest");
    f.form->close();
    EXPECT_EQ(r.GetDataType("AutoRequest"), platform::TValueKind::Integer);
    EXPECT_EQ(r.ReadInteger("AutoRequest"), 1);
    EXPECT_EQ(r.ReadInteger("DataProtocol"), 1);
    EXPECT_FALSE(r.ValueExists("ChanelProtocol"));
    EXPECT_EQ(r.ReadInteger("TestChanel"), 1);  // untouched

    // A first run shows the defaults; writing them back stores nothing, so
    // another program's values are never undone by them.
    test::ResetSettings();
    Fixture g;
    g.form->FormClose();
    platform::TRegistry r2;
    ASSERT_TRUE(r2.OpenKey(kKey, false));
    EXPECT_FALSE(r2.ValueExists("TestChanel"));
    EXPECT_FALSE(r2.ValueExists("AutoRequest"));
    EXPECT_FALSE(r2.ValueExists("DataProtocol"));
}

// Beside another program that holds the settings lock, the window never
// stalls: not at its start, not on a change, not on its close. The busy lock
// is said once, when it has stayed busy for the lock wait, and what waited is
// saved as soon as the holder lets go, while the program runs.
TEST(MainForm, ABusySettingsLockNeverStallsTheWindow) {
    test::ResetSettings();
    auto& prompts = test::Prompts();
    const std::string root = platform::SettingsRoot();
    std::filesystem::create_directories(root);
    QLockFile holder(QString::fromStdString(root + "/settings.reg.lock"));
    ASSERT_TRUE(holder.tryLock(0));
    constexpr int kLockWait = 1500;
    platform::SetSettingsLockWait(kLockWait);

    QElapsedTimer clock;
    clock.start();
    qint64 last = 0, longest = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        longest = std::max(longest, clock.elapsed() - last);
        last = clock.elapsed();
    });
    tick.start(10);
    // Only the loop's turns count, where the saves run; not the calls that
    // build, change and close the window, which the test makes itself.
    const auto run = [&](int ms) {
        last = clock.elapsed();
        test::WaitFor([] { return false; }, ms);
    };
    {
        Fixture f;
        f.form->show();
        run(300);
        f.form->AutoRequest->trigger();
        platform::TRegistry r;  // a settings frame's change
        ASSERT_TRUE(r.OpenKey(kKey, true));
        r.WriteInteger("TestChanel", 1);
        run(300);
        f.form->close();
        run(kLockWait + 300 - int(clock.elapsed()));
    }
    run(100);
    EXPECT_LT(longest, 500);
    EXPECT_EQ(prompts.errors, std::vector<std::string>{"Невозможно записать файл настроек " +
                                                       platform::SettingsFilePath() + ": файл занят другой программой"});
    EXPECT_FALSE(std::filesystem::exists(platform::SettingsFilePath()));

    holder.unlock();
    const auto saved = [] {
        QFile f(QString::fromStdString(platform::SettingsFilePath()));
        const QByteArray text = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        return text.contains("\"AutoRequest\"=dword:00000000") && text.contains("\"TestChanel\"=dword:00000001");
    };
    last = clock.elapsed();
    EXPECT_TRUE(test::WaitFor(saved, 3000));
    EXPECT_LT(longest, 500);
    EXPECT_EQ(prompts.errors.size(), 1u);
    platform::SetSettingsLockWait(10000);
}

// The window opens at 1000 x 720 where that fits; on a small laptop's screen
// the whole window shows, its frame included, so the console's last lines
// are not below the screen's edge.
TEST(MainForm, TheFirstSizeFitsTheScreen) {
    test::ResetSettings();
    QScreen* laptop = LaptopScreen();
    ASSERT_TRUE(laptop);
    for (QScreen* screen : {QGuiApplication::primaryScreen(), laptop}) {
        SCOPED_TRACE(screen->name().toStdString());
        Fixture f;
        f.form->setScreen(screen);
        f.form->move(screen->availableGeometry().topLeft() + QPoint(100, 50));
        f.form->show();
        ASSERT_TRUE(test::WaitFor([&] { return f.form->isVisible(); }));
        test::WaitFor([] { return false; }, 100);  // the frame's own events
        const QRect free = screen->availableGeometry(), frame = f.form->frameGeometry();
        EXPECT_TRUE(free.contains(frame)) << frame.x() << "," << frame.y() << " " << frame.width() << "x"
                                          << frame.height();
        if (screen == laptop) {
            EXPECT_EQ(frame.height(), 720);
        } else {
            EXPECT_EQ(f.form->size(), QSize(1000, 720));
        }
    }
}

// The fit happens once, as the window first appears on a small screen; after
// that a move that leaves the window partly off the screen, or a size larger
// than the screen, stays as the user made it. A window without a frame (no
// window manager, an undecorated or tiling one) is never told its frame, so
// the fit must end without one.
TEST(MainForm, AMoveOrResizeAfterTheFirstPlacementIsKept) {
    test::ResetSettings();
    QScreen* laptop = LaptopScreen();
    ASSERT_TRUE(laptop);
    const QRect free = laptop->availableGeometry();
    for (const bool framed : {true, false}) {
        SCOPED_TRACE(framed ? "with a frame" : "without a frame");
        Fixture f;
        if (!framed) f.form->setWindowFlag(Qt::FramelessWindowHint);
        f.form->setScreen(laptop);
        f.form->move(free.topLeft() + QPoint(100, 50));
        f.form->show();
        ASSERT_TRUE(test::WaitFor([&] { return f.form->isVisible(); }));
        ASSERT_TRUE(test::WaitFor([&] { return f.form->Placed(); }));
        EXPECT_TRUE(free.contains(f.form->frameGeometry()));
        EXPECT_EQ(f.form->frameGeometry().height(), 720);
        EXPECT_EQ(f.form->frameGeometry().width() > f.form->width(), framed);

        const QPoint offScreen = free.topLeft() + QPoint(-150, 250);
        f.form->move(offScreen);
        test::WaitFor([] { return false; }, 200);
        EXPECT_EQ(f.form->pos(), offScreen);

        f.form->resize(1200, 900);
        f.form->move(free.topLeft() + QPoint(200, 100));
        test::WaitFor([] { return false; }, 200);
        EXPECT_EQ(f.form->size(), QSize(1200, 900));
        EXPECT_EQ(f.form->pos(), free.topLeft() + QPoint(200, 100));
    }
}

TEST(MainForm, ReadAndWriteAllDispatch) {
    test::ResetSettings();
    Fixture f;
    test::UseRecordingFrames(*f.form);
    f.form->ReadAllDataExecute();
    f.form->WriteAllDataExecute();
    ASSERT_EQ(f.Console().size(), 2u);
    EXPECT_NE(f.Console()[0].find("Необходимо выбрать тип прибора"), std::string::npos);
    f.Choose(12);
    f.form->ReadAllDataExecute();
    f.form->WriteAllDataExecute();
    ASSERT_NE(f.Frame(), nullptr);
    EXPECT_EQ(f.Frame()->Calls.back(), "ReadAll");  // write-all is not handed on
    EXPECT_NE(f.Console().back().find("Для данного прибора Функция не поддерживается. Необходимо установить каждый "
                                      "параметр по отдельности"),
              std::string::npos);
    f.Choose(13);
    f.form->WriteAllDataExecute();
    ASSERT_NE(f.Frame(), nullptr);
    EXPECT_EQ(f.Frame()->Calls.back(), "WriteAll");
}

TEST(MainForm, HelpOpensTopicPages) {
    test::ResetSettings();
    auto& prompts = test::Prompts();
    Fixture f;
    QTemporaryDir dir;
    for (const char* page : {"introduction.htm", "overview.htm"}) QFile(dir.filePath(page)).open(QIODevice::WriteOnly);
    const std::string help = dir.path().toStdString();
    f.form->SetHelpDir(help);
    f.form->HelpActionExecute();
    bool callHelp = true;
    EXPECT_TRUE(f.form->FormHelp(258, "overview", callHelp));
    EXPECT_FALSE(callHelp);
    EXPECT_FALSE(f.form->FormHelp(1, "overview", callHelp));
    EXPECT_FALSE(f.form->FormHelp(258, "../../etc/passwd", callHelp));
    ASSERT_EQ(prompts.opened.size(), 2u);
    EXPECT_EQ(prompts.opened[0], help + "/introduction.htm");
    EXPECT_EQ(prompts.opened[1], help + "/overview.htm");
    // A page that does not ship: the index instead of a missing file.
    EXPECT_TRUE(f.form->FormHelp(258, "klr_n130_main", callHelp));
    ASSERT_EQ(prompts.opened.size(), 3u);
    EXPECT_EQ(prompts.opened[2], help + "/introduction.htm");
    EXPECT_TRUE(f.Console().empty());
    // No program on the desktop for it: the console says so.
    prompts.desktopOpens = false;
    f.form->FormHelp(258, "overview", callHelp);
    ASSERT_EQ(f.Console().size(), 1u);
    EXPECT_NE(f.Console()[0].find(" - Не найдена программа для открытия файла " + help + "/overview.htm"),
              std::string::npos)
        << f.Console()[0];
    const size_t opened = prompts.opened.size();
    EXPECT_EQ(TMainForm::HelpKeywordOf(f.form->DeviceComboBox), "overview");
    EXPECT_EQ(TMainForm::HelpKeywordOf(f.form->ConsoleMemo), "introduction");
    // No help folder: help is silently off.
    f.form->SetHelpDir("");
    EXPECT_FALSE(f.form->FormHelp(258, "overview", callHelp));
    EXPECT_EQ(prompts.opened.size(), opened);
}
