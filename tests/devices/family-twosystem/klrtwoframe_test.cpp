/*
 * Exercises the КЛР-Н90/Н60 and ЗНТ-9 frames against simulated instruments, through a pool host
 * that answers each request at once and logs its id and bytes. Klr90Frame builds either frame and
 * seeds the two heat systems. Klr90Writes stops automatic reads and adds helpers to identify,
 * type, click and read back the instrument's registers. TwinFrame and TwinWrites run each test on
 * both models through a bool parameter, and Znt9Writes runs on the ЗНТ-9 alone. Tests select tree
 * nodes, fetch parameters or archives, click write buttons, then check controls, request ids,
 * console lines and stored registers.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QMouseEvent>
#include <QDateEdit>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QImage>
#include <QPainter>
#include <QLabel>
#include <QTimeEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "widgets/biteditcombobox.h"
#include "widgets/goodtable.h"
#include "services/services.h"
#include "devices/family-twosystem/klrtworecords.h"
#include "devices/family-twosystem/klrtwoscheme.h"
#include "devices/klr90/klr90frame.h"
#include "devices/znt9/znt9frame.h"
#include "devices/family-twosystem/klrtwovocab.h"
#include "devices/kit/pages/pagebuilder.h"
#include "tests/devices/kit/treenode.h"
#include "tests/main/testsupport.h"
#include "tests/sim/fakepool.h"
#include "tests/sim/framehost.h"
#include "tests/sim/klrtwoinstrument.h"
#include "tests/sim/znt9instrument.h"

using namespace KLR90_namespace;
namespace klrtwo = devcommon::klrtwo;

namespace {

// The КЛР-Н90/Н60 frame, or with znt the ЗНТ-9's, against the family's
// instrument; the ЗНТ-9's identification is answered by its own.
class Klr90Frame : public ::testing::Test {
protected:
    // The responder logs every request before answering it, so tests can compare ids and bytes in
    // send order. Byte 1 of a request is the Modbus function code. On the ЗНТ-9, function 17
    // (report slave id) goes to zntDev so the frame identifies as that model; every other request
    // goes to the shared family instrument.
    void SetUp() override
    {
        SetServiceHost(&host);
        // Answers arrive synchronously, so a click's whole exchange is over when click() returns.
        // The checks right after a click therefore see its result.
        host.pool.answerSynchronously = true;
        host.pool.responder = [this](const sim::Bytes& request, TRequestId id) {
            ids.push_back(id);
            requests.push_back(request);
            return znt && request[1] == 17 ? zntDev.Answer(request) : dev.Answer(request);
        };
        if (znt)
            frame = std::make_unique<ZNT9_namespace::TZNT9_Frame>(nullptr);
        else
            frame = std::make_unique<TKLR90_Frame>(nullptr);
        frame->InitTables();
        host.Attach(frame);
        // With the poll timer stopped, only selections, clicks and explicit calls send requests,
        // which keeps the logged id lists exact.
        frame->PollTimer->stop();
        // Each heat system's t1 and Wo tell them apart.
        dev.Reg(30119 + 97) = 1234;
        dev.SetFloat(30119 + 60, 1.5f);
        dev.Reg(30243 + 97) = uint16_t(-567);
        dev.SetFloat(30243 + 60, 2.25f);
        dev.Reg(30243 + 106) = 12;  // ТС2 runs scheme 1.12
        dev.Reg(30119 + 106) = 51;  // past the scheme table
    }
    void TearDown() override
    {
        frame.reset();
        SetServiceHost(nullptr);
    }
    void Select(const char* caption, int n = 0) { treetest::SelectNode(frame->SelectTree, caption, n); }
    std::string Text(const char* name) { return frame->Control<QLineEdit>(name)->text().toStdString(); }

    sim::TPoolHost host{/*autoRequests=*/true};
    sim::TKlrTwoInstrument dev;
    sim::TZnt9Instrument zntDev;
    // SetUp reads this flag to pick the frame and the identification answer. Subclasses must
    // therefore set it before calling Klr90Frame::SetUp.
    bool znt = false;
    std::unique_ptr<TTwoModelFrame> frame;
    std::vector<TRequestId> ids;
    std::vector<sim::Bytes> requests;
};

// The write tests start identified, with the channels' values in range.
class Klr90Writes : public Klr90Frame {
protected:
    void SetUp() override
    {
        Klr90Frame::SetUp();
        // With automatic reads off, a selection sends nothing. The ids logged after a click are
        // then those of the write alone.
        host.autoRequest = false;
    }
    // The ЗНТ-9 answers as its instrument is set, whatever the tag.
    void Identify(const char* tag)
    {
        // The tag is set before the identification request so the frame takes that model. The logs
        // are cleared afterwards, leaving only the test's own traffic.
        dev.Tag = tag;
        frame->ModbusExchange().SendSlaveIdRequest(false);
        ids.clear(), requests.clear(), host.console.clear();
    }
    // Pulse weights are combo boxes on the ЗНТ-9, hence the editable-combo branch. A name that
    // matches neither kind of control fails the test instead of being skipped.
    void Type(const char* edit, const char* text)
    {
        if (auto* e = frame->Control<QLineEdit>(edit))
            e->setText(QString::fromUtf8(text));
        else if (auto* c = frame->Control<QComboBox>(edit))
            c->setEditText(QString::fromUtf8(text));
        else
            ADD_FAILURE() << edit;
    }
    void Click(const char* button) { frame->Control<QPushButton>(button)->click(); }
    // The register of the last write, as the instrument now holds it.
    uint16_t Stored(uint16_t reg) const { return dev.RegValue(reg); }
    // The instrument keeps the raw 32-bit value, and memcpy reinterprets its bits as a float.
    // After a write of 0.01, F(40103) therefore gives 0.01f.
    float F(uint16_t reg) const
    {
        const uint32_t u = dev.U32(reg);
        float f;
        std::memcpy(&f, &u, sizeof f);
        return f;
    }
    bool Console(const char* line) const
    {
        for (const auto& l : host.console)
            if (l.find(line) != std::string::npos) return true;
        return false;
    }
};


// The tests both models pass alike, their tables agreeing.
class TwinFrame : public Klr90Frame, public ::testing::WithParamInterface<bool> {
protected:
    // The parameter true builds the ЗНТ-9 and false the КЛР-Н90. It must be set before the base
    // SetUp builds the frame.
    void SetUp() override
    {
        znt = GetParam();
        Klr90Frame::SetUp();
    }
};
class TwinWrites : public Klr90Writes, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        znt = GetParam();
        Klr90Writes::SetUp();
    }
};
std::string ModelName(const ::testing::TestParamInfo<bool>& info) { return info.param ? "Znt9" : "Klr90"; }

}  // namespace

INSTANTIATE_TEST_SUITE_P(BothModels, TwinFrame, ::testing::Bool(), ModelName);
INSTANTIATE_TEST_SUITE_P(BothModels, TwinWrites, ::testing::Bool(), ModelName);

// The checks read entries at the table's edges and across its runs. 460 and -1 lie outside the
// table, and VocabularyText gives "" for both instead of reading past it.
TEST(Klr90Vocabulary, RunsOfTheTable)
{
    EXPECT_STREQ(Vocabulary[0], "Гкал");
    EXPECT_STREQ(Vocabulary[2], "Не использ.");
    EXPECT_STREQ(Vocabulary[52], "6.4");
    EXPECT_STREQ(Vocabulary[127], "Режим \"ПОВЕРКА\"");
    EXPECT_STREQ(Vocabulary[194], "");
    EXPECT_STREQ(Vocabulary[459], "Qo-Qгвс");
    EXPECT_STREQ(VocabularyText(460), "");
    EXPECT_STREQ(VocabularyText(-1), "");
}

TEST_P(TwinFrame, TreeChoosesPageAndHeatSystem)
{
    // n picks among nodes that share a caption; "ТС2" with n 2 is the settings node. ts is the
    // heat system the frame then shows, with -1 for the archives' general part. reads lists the
    // request ids the selection sends, in order.
    struct Case {
        const char* caption;
        int n, page, ts;
        std::vector<TRequestId> reads;
    } cases[] = {
        {"ТС2", 0, pgTsCurrent, 1, {0, 6}},
        {"ТС1", 0, pgTsCurrent, 0, {5}},
        {"Архивы", 0, pgArchive, -1, {}},
        {"ТС2", 2, pgTsSetup, 1, {18}},
        {"Контроль НС", 0, pgChanelReaction, 0, {17}},
        {"Батарея", 0, pgBattery, 0, {24, 23}},
    };
    // ids is cleared for each case, so each list holds only that selection's reads. For example,
    // "Батарея" must send 24 before 23.
    for (const auto& c : cases) {
        ids.clear();
        Select(c.caption, c.n);
        EXPECT_EQ(frame->CurrentPage, c.page) << c.caption;
        EXPECT_EQ(frame->CurrentTs, c.ts) << c.caption;
        EXPECT_EQ(frame->PageControl1->currentIndex(), c.page) << c.caption;
        EXPECT_EQ(ids, c.reads) << c.caption;
    }
}

TEST_P(TwinFrame, HeatSystemPageShowsTheChosenSystem)
{
    Select("ТС2");
    // Wo 2.25 shows with four decimals, and t1 -567 shows as hundredths with two decimals.
    EXPECT_EQ(Text("t1Current"), "-5.67");
    EXPECT_EQ(Text("WoCurrent"), "2.2500");
    EXPECT_EQ(Text("ShemeCurrent"), "1.12");
    EXPECT_EQ(frame->Control<QGroupBox>("ContureGroupBox")->title().toStdString(),
              "Текущие параметры тепловой ситемы 2");

    // Without a request the other node shows what the image holds: nothing yet.
    host.autoRequest = false;
    // The first heat system was never read, so its image still holds zero and t1 shows "0.00".
    // Only after GetParamsMessage reads it does 1234 show as "12.34".
    Select("ТС1");
    EXPECT_EQ(Text("t1Current"), "0.00");
    frame->GetParamsMessage();
    EXPECT_EQ(Text("t1Current"), "12.34");
    EXPECT_EQ(Text("ShemeCurrent"), "") << "a scheme past the table has no name";
}

TEST_P(TwinFrame, ReadAllShowsTheSelectedHeatSystem)
{
    host.autoRequest = false;
    Select("ТС1");
    // ReadAll reads both blocks, the second one last. The page still shows the selected first
    // system, and selecting ТС2 afterwards shows its kept values without sending a new read.
    frame->ReadAll();
    EXPECT_EQ(Text("t1Current"), "12.34") << "the second heat system came last but is not chosen";
    Select("ТС2");
    EXPECT_EQ(Text("t1Current"), "-5.67") << "its values were kept";
}

TEST_F(Klr90Frame, FileNameFollowsTheIdentifiedModel)
{
    // Before any exchange the default name carries "KLR60". Selecting a node with automatic reads
    // identifies the simulated instrument, which answers as a КЛР-Н90; the file name and version
    // text then follow that model.
    frame->Control<QLineEdit>("SerialNumber")->setText("123");
    EXPECT_EQ(frame->GetDefaultFileName(), "KLR60_123");
    Select("ТС1");  // identifies as a КЛР-Н90
    EXPECT_EQ(frame->GetDefaultFileName(), "KLR90_123");
    EXPECT_EQ(frame->Control<QLineEdit>("VersionFirmware")->text().toStdString(), "КЛР-Н90 версия 1.5");
}

TEST_P(TwinFrame, PagesShowTheirWindows)
{
    // The first and last values of each window, where an offset slip would show.
    dev.SetFloat(30046, 3.5f);
    // The current windows trace as follows: -150 shows "-1.50", 2100 shows "21.00", -4025 shows
    // "-40.25", 20000 as a current shows "20.000", and 16000 as a pressure shows "1.6000". 0xBEEF
    // shows in hex.
    dev.Reg(30052) = uint16_t(-150);
    dev.Reg(30054) = 2100;
    dev.Reg(30510) = 0xBEEF;
    dev.Reg(30495) = 7;
    dev.Reg(30506) = 11;
    dev.SetU32(30401, 4000000000u);
    dev.SetFloat(30419, 0.125f);
    dev.Reg(30430) = 17;
    dev.Reg(30461) = uint16_t(-4025);
    dev.Reg(30481) = 20000;
    dev.Reg(30487) = 16000;
    // These are the settings windows' edge values. 99.5 shows with four decimals and 1.25 with
    // three. -5000 at 40263 shows as Lo_t8 "-50.00", and 25000 at 40293 shows as Lo_P6 "2.5000".
    dev.SetFloat(40155, 99.5f);
    dev.SetFloat(40191, 0.01f);
    dev.Reg(40211) = 6;
    dev.SetFloat(40212, 1.25f);
    dev.Reg(40219) = 7;
    dev.Reg(40263) = uint16_t(-5000);
    dev.Reg(40293) = 25000;
    dev.Reg(40294) = 3;
    struct Case {
        const char* node;
        std::vector<std::pair<const char*, const char*>> values;
    } cases[] = {
        {"Текушие", {{"WgenCurrent", "3.5000"}, {"t_ColdWaterCurrent", "-1.50"}, {"t_AirCurrent", "21.00"}}},
        {"Сервис", {{"CRC_Calibration", "BEEF"}, {"SysError0", "7"}, {"SysError11", "11"}}},
        {"Каналы V", {{"ImpulseCounter9", "4000000000"}, {"Expense9", "0.1250"}}},
        {"Каналы t, P", {{"TChanelADC0", "17"}, {"Temperature8", "-40.25"}, {"Current6", "20.000"},
                         {"Pressure6", "1.6000"}}},
        {"Каналы V", {{"Hi_G9", "99.5000"}, {"Gots9", "0.0100"}, {"ExpenseFilter", "6"},
                      {"ResetFilterKoef", "1.250"}}},
        {"Каналы t", {{"Lo_t8", "-50.00"}}},
        {"Каналы P", {{"Lo_P6", "2.5000"}}},
    };
    // "Каналы V" appears twice in the cases. The first occurrence selects n 1, the service node;
    // the second selects n 0, the settings node. settingsV counts which occurrence the loop has
    // reached.
    int settingsV = 0;
    for (const auto& c : cases) {
        // The second "Каналы V" is the settings node under "Датчики".
        Select(c.node, std::string(c.node) == "Каналы V" ? (settingsV++ == 0 ? 1 : 0) : 0);
        for (const auto& [control, text] : c.values) EXPECT_EQ(Text(control), text) << c.node << " " << control;
    }
    EXPECT_EQ(frame->Control<QComboBox>("EmptyPipeCtrlSygnal6")->currentText().toStdString(), "Импульс");
    EXPECT_EQ(frame->Control<QComboBox>("MeasurePeriodTP")->currentText().toStdString(), "600 сек");
}

TEST_P(TwinFrame, SettingsPagesShowTheChosenHeatSystem)
{
    // The two settings blocks start at 40364 and 40425, 61 registers apart. Each block gets its
    // own values, so a page showing the wrong block fails. Offset 2 holds dt_Lo in hundredths:
    // -125 shows "-1.25" and 300 shows "3.00".
    for (uint16_t first : {40364, 40425}) {
        const bool second = first == 40425;
        dev.Reg(first) = second ? 12 : 1;         // winter scheme
        dev.Reg(first + 2) = uint16_t(second ? -125 : 300);
        dev.Reg(first + 20) = second ? 2 : 0;      // ChanelReactionWinter9
        dev.Reg(first + 48) = second ? 1 : 2;      // ChanelReactionSummer11
    }
    auto combo = [this](const char* name) { return frame->Control<QComboBox>(name)->currentText().toStdString(); };
    // ТС2's winter scheme 12 shows as "1.12". Reaction value 2 shows "Останов ТС" and value 1
    // shows "Нет реакции".
    Select("ТС2", 2);
    EXPECT_EQ(combo("ShemeWinter"), "1.12");
    EXPECT_EQ(Text("dt_Lo"), "-1.25");
    EXPECT_EQ(frame->Control<QGroupBox>("TSSetupGroupBox")->title().toStdString(), "Настройки тепловой ситемы 2");
    Select("Контроль НС", 1);
    EXPECT_EQ(combo("ChanelReactionWinter9"), "Останов ТС");
    EXPECT_EQ(combo("ChanelReactionSummer11"), "Нет реакции");
    EXPECT_EQ(frame->Control<QGroupBox>("TSReactionSummerGroupBox")->title().toStdString(),
              "Контроль НС ТС тепловой ситемы 2");

    // A read-all brings both blocks; the page keeps to the chosen one.
    frame->ReadAll();
    // ReadAll refreshed both blocks, yet dt_Lo still shows ТС2's "-1.25". Selecting the first node
    // afterwards switches the page to ТС1's block.
    EXPECT_EQ(Text("dt_Lo"), "-1.25");
    Select("Контроль НС", 0);
    EXPECT_EQ(combo("ChanelReactionSummer11"), "Останов ТС");
    EXPECT_EQ(Text("dt_Lo"), "3.00");
}

TEST_P(TwinFrame, InterfaceDinAndBatteryPages)
{
    dev.Reg(40495) = 247;
    // Texts lie in runs of single registers, so each register's two
    // characters travel exchanged.
    dev.SetText(40498, "7+0910325476", 16);
    dev.SetU32(40516, 0x0100007F);
    dev.Reg(40310) = 500;
    dev.Reg(40298) = 9;
    // Battery counter 9 shows its whole 32-bit value, 123456.
    dev.SetU32(30533, 123456);
    Select("Интерфейсы");
    EXPECT_EQ(Text("NetAddress2"), "247");
    EXPECT_EQ(Text("DispatcherNumber"), "+79001234567");
    EXPECT_EQ(Text("IpServerAddr"), "127.0.0.1");
    Select("Дискретные входы");
    EXPECT_EQ(Text("DelayDinD"), "500");
    EXPECT_EQ(frame->Control<QComboBox>("ChanelDinD")->currentText().toStdString(), "Не использ.");
    Select("Батарея");
    EXPECT_EQ(Text("BatteryCounter9"), "123456");
}

TEST_P(TwinFrame, MainSettingsAndMeasurement)
{
    // Serial number 4321 shows padded to "04321".
    dev.SetU32(40001, 4321);
    for (auto [reg, v] : {std::pair<uint16_t, uint16_t>{40003, 23}, {40004, 2}, {40005, 30}, {40006, 10}})
        dev.Reg(reg) = v;  // 30 February
    dev.Reg(40009) = 0x12E2;  // -30 s a day in the low byte
    dev.Reg(40011) = 1;
    dev.SetText(40012, "ETBO1J", 16);  // "TEOBJ1" with each register's characters exchanged
    dev.Reg(40333) = 0x0096;           // two bits a term: 2, 1, 1, 2
    // Summer starts at month 4, day 15, and winter at month 10, day 1. The date edits show both in
    // the year 2000.
    dev.Reg(40336) = 4, dev.Reg(40337) = 15;
    dev.Reg(40338) = 10, dev.Reg(40339) = 1;
    // The start of work, then the clearing steps done.
    for (auto [reg, v] : {std::pair<uint16_t, uint16_t>{30001, 23}, {30002, 5}, {30003, 17}, {30004, 10}})
        dev.Reg(reg) = v;
    // The value 4 marks a clearing under way. The button therefore offers "Отменить" and the
    // progress bar stands at 4.
    dev.Reg(30007) = 4;
    Select("Настройки");
    // The 30 February date fails, and the page logs one "Некоректное время" line. It still fills
    // the other fields.
    EXPECT_EQ(Text("SerialNumber"), "04321");
    EXPECT_EQ(Text("Password"), "********");
    EXPECT_EQ(Text("TimeCorrection"), "-30");
    EXPECT_EQ(Text("ObjectIdent"), "TEOBJ1") << "a bad clock still shows the rest";
    EXPECT_EQ(frame->Control<QPushButton>("ClearArchiveButton")->text().toStdString(), "Отменить");
    EXPECT_TRUE(frame->ArchiveClearFlag);
    // The clearing's progress shows; the ЗНТ-9 counts it in eight steps.
    auto* clearing = frame->Control<QProgressBar>("ClaerArchiveProgressBar");
    EXPECT_EQ(clearing->value(), 4);
    EXPECT_EQ(clearing->maximum(), znt ? 8 : 100);
    ASSERT_EQ(host.console.size(), 1u);
    EXPECT_NE(host.console[0].find("Некоректное время"), std::string::npos);

    Select("Общие");
    auto combo = [this](const QString& name) { return frame->Control<QComboBox>(name)->currentText().toStdString(); };
    // 0x96 is 10 01 01 10 in binary. Read two bits at a time from bit 0 up, this gives 2, 1, 1, 2.
    // Value 2 shows the minus form of a term and value 1 the plus form.
    EXPECT_EQ(combo("QgenFormula0"), "- ТС1.Qо");
    EXPECT_EQ(combo("QgenFormula1"), "+ ТС1.Qгвс");
    EXPECT_EQ(combo("QgenFormula2"), "+ ТС2.Qо");
    EXPECT_EQ(combo("QgenFormula3"), "- ТС2.Qгвс");
    EXPECT_EQ(frame->Control<QDateEdit>("SummerPeriodStart")->date(), QDate(2000, 4, 15));
    EXPECT_EQ(frame->Control<QDateEdit>("WinterPeriodStart")->date(), QDate(2000, 10, 1));
}

TEST_F(Klr90Writes, FlowChanelsFollowTheModel)
{
    // Weights sit two registers apart from 40103, so channel 4's float is at 40103 + 6 = 40109.
    dev.SetFloat(40109, 7.0f);  // channel 4's weight as the instrument has it, read before the write

    // A КЛР-Н60 leaves the second heat system's channels out: neither checked nor changed.
    Identify("KLR060");
    // Reads 117 registers from 40103 into the image. A write that skips unchecked channels then
    // sends the image's values for them.
    frame->ModbusExchange().SendReadRequest(12, 40103, 117, false);
    for (int n = 1; n <= 9; ++n) Type(QString("ImpulseWeight%1").arg(n).toLatin1().constData(), "0.01");
    // Channel 4's 1000 and Hi_G5's 1e9 are out of range. On a КЛР-Н60, however, channels 4 to 6
    // are neither checked nor written from the page.
    Type("ImpulseWeight4", "1000");
    Type("Hi_G5", "1e9");
    ids.clear();
    Click("SetImpulseChanelSetup");
    // 36, the empty-pipe write, goes before 35, the channels' write. 40103 takes the typed 0.01,
    // while 40109 keeps the image's 7.0.
    EXPECT_EQ(ids, (std::vector<TRequestId>{36, 35}));
    EXPECT_FLOAT_EQ(F(40103), 0.01f);
    EXPECT_FLOAT_EQ(F(40109), 7.0f);

    // A КЛР-Н90 checks them: the empty-pipe write has gone, the channels' has not.
    Identify("KLR090");
    Click("SetImpulseChanelSetup");
    EXPECT_EQ(ids, (std::vector<TRequestId>{36}));
    EXPECT_TRUE(Console("Вес импульса должен быть в диапазоне 0.00001...100 м3/имп"));
}

TEST_P(TwinWrites, ChecksAndEncodings)
{
    Identify("KLR090");
    // sent is the one id a click must send. line is a console text the refusal must log, or null
    // where no text is checked.
    struct Case {
        const char* button;
        std::vector<std::pair<const char*, const char*>> typed;
        TRequestId sent;  // 0: refused
        const char* line;
    } cases[] = {
        {"SetTemperatureSetup", {{"Contract_t1", "-50"}, {"Lo_t8", "180"}}, 38, nullptr},
        {"SetTemperatureSetup", {{"Hi_t3", "180.01"}}, 0, "Температура должна быть в диапазоне -50...180 °С"},
        {"SetPressureSetup", {{"Hi_P6", "2,5"}}, 39, nullptr},
        {"SetPressureSetup", {{"Hi_P6", "2.6"}}, 0, "Давление должно быть в диапазоне 0...2,5 (МПа)"},
        {"SetPort2", {{"NetAddress2", "0"}}, 0, "Сетевой адрес должен быть в диапазоне 1...247"},
        {"SetPort2", {{"NetAddress2", "247"}, {"PacketDelay2", "70000"}}, 0, nullptr},
        {"SetPort2", {{"PacketDelay2", "100"}}, 49, nullptr},
        {"FilterSetupButton", {{"ExpenseFilter", "9"}}, 0, "Глубина фильтра должна быть в диапазоне 1...8"},
        {"SetMainMeasureParams", {{"DayMonthArchiveCreation", "1"}, {"K_disbalanse", "1,1"}}, 41, nullptr},
        {"SetMainMeasureParams", {{"K_disbalanse", "1.2"}}, 0, "Коэффициент небаланса масс должен быть в диапазоне 1,0...1,1"},
        {"SetDataTimeButton", {{"TimeCorrection", "-30"}}, 29, nullptr},
        {"SetDataTimeButton", {{"TimeCorrection", "31"}}, 0, "Величина корректировке должна быть в диапазоне -30...30"},
        {"SetSerialNumButton", {{"SerialNumber", "100000000"}}, 0, "Некоректный заводской номер. Введите 8-ми значное число"},
        {"SetSerialNumButton", {{"SerialNumber", "99999999"}}, 28, nullptr},
        // Typed values wider than their register are refused, not cut.
        {"SetDinSetup", {{"DelayDinB", "65536"}}, 0, nullptr},
        {"SetDinSetup", {{"DelayDinB", "65535"}}, 40, nullptr},
        {"SetInterfaceSetup", {{"NetAddress1", "1"}, {"IpServerAddr", "10.0.0.1"}, {"SmsSendInterval", "70000"}}, 0, nullptr},
        {"SetInterfaceSetup", {{"SmsSendInterval", "60"}, {"ServerPort", "65536"}}, 0, nullptr},
        {"SetInterfaceSetup", {{"ServerPort", "65535"}}, 50, nullptr},
    };
    // Typed texts stay in their edits, so each case builds on the ones before. For example, the
    // SetPort2 refusal of a 70000 delay keeps address 247 for the next case, which only fixes the
    // delay. A comma works as the decimal sign, as "2,5" and "1,1" show.
    for (const auto& c : cases) {
        for (const auto& [edit, text] : c.typed) Type(edit, text);
        ids.clear(), host.console.clear();
        Click(c.button);
        // Only the click's ids count, because ids is cleared after typing.
        EXPECT_EQ(ids, c.sent ? std::vector<TRequestId>{c.sent} : std::vector<TRequestId>{}) << c.button;
        if (c.line) {
            EXPECT_TRUE(Console(c.line)) << c.line;
        }
    }
    // These are the registers left by the accepted cases: -50 as -5000, Lo_t8 180 as 18000, Hi_P6
    // 2,5 as 25000, the delay 100, 1.1 as a float, the time correction -30 as the low byte 0xE2
    // (two's complement), the serial number as 32 bits, and the 65535 edges of DelayDinB and
    // ServerPort.
    EXPECT_EQ(int16_t(Stored(40240)), -5000);
    EXPECT_EQ(Stored(40263), 18000);
    EXPECT_EQ(Stored(40287), 25000);
    EXPECT_EQ(Stored(40496), 100);
    EXPECT_FLOAT_EQ(F(40330), 1.1f);
    EXPECT_EQ(Stored(40009) & 0xFF, 0xE2);
    EXPECT_EQ(dev.U32(40001), 99999999u);
    EXPECT_EQ(Stored(40308), 65535);
    EXPECT_EQ(Stored(40506), 60);
    EXPECT_EQ(Stored(40518), 65535);
}

TEST_P(TwinWrites, PasswordPlaceholderKeepsTheStoredPassword)
{
    // The read below fills the image with this text, so the page shows the placeholder "********"
    // instead of the text.
    dev.SetText(40044, "ecrsteX", 8);
    Identify("KLR090");
    frame->ModbusExchange().SendReadRequest(10, 40001, 52, false);
    ASSERT_EQ(Text("Password"), "********");
    Click("EnterPassword");
    ASSERT_EQ(ids.back(), 32);
    EXPECT_EQ(dev.RegValue(40044), uint16_t('e' << 8 | 'c')) << "the password the image held went back";
    // Nine characters exceed the eight the password allows, so the click is refused with a console
    // line and sends nothing.
    Type("Password", "123456789");
    ids.clear();
    Click("EnterPassword");
    EXPECT_TRUE(ids.empty());
    EXPECT_TRUE(Console("Пароль превышает 8 символов"));
}

TEST_P(TwinWrites, BatteryCountersOnlyAfterYes)
{
    auto& prompts = test::Prompts();
    Identify("KLR090");
    Type("BatteryCapacity", "1900");
    // The first answer declines, so the first click sends nothing. The second answer accepts, and
    // 1900 is written to 40562. The write's id depends on the model: 56 on the ЗНТ-9, 57 on the
    // КЛР-Н90.
    prompts.yesNoAnswers = {false, true};
    Click("SetBatteryCapacity");
    EXPECT_TRUE(ids.empty());
    Click("SetBatteryCapacity");
    EXPECT_EQ(ids, std::vector<TRequestId>{TRequestId(GetParam() ? 56 : 57)});
    EXPECT_EQ(Stored(40562), 1900);
    EXPECT_EQ(prompts.questions.size(), 2u);
}

TEST_P(TwinWrites, HeatSystemSettingsGoToTheChosenBlock)
{
    Identify("KLR090");
    // Offset 30 of ТС2's block is read by the page on selection and must be sent back unchanged.
    dev.Reg(40425 + 30) = 2;  // ТС2's summer channel reaction 2
    // Automatic reads are on only for the selection, so the page is filled with ТС2's block. They
    // are off again before the writes, so ids holds only the two writes.
    host.autoRequest = true;
    Select("Контроль НС", 1);  // ТС2
    host.autoRequest = false;
    // 180,01 lies past 0...180, so nothing is sent.
    Type("dt_Lo", "180,01");
    ids.clear();
    Click("SetReaction");
    EXPECT_TRUE(ids.empty());
    EXPECT_TRUE(Console("Температура должна быть в диапазоне 0...180 °С"));
    Type("dt_Lo", "2.5");
    frame->Control<QComboBox>("ChanelReactionSummer0")->setCurrentIndex(3);
    Click("SetReaction");
    Click("SetTSSetup");
    // SetReaction sends 46 and SetTSSetup sends 44. Both write into the 40425 block: dt_Lo 2.5 as
    // 250 at offset 2, and summer reaction 0's item 3 at offset 28.
    EXPECT_EQ(ids, (std::vector<TRequestId>{46, 44}));
    EXPECT_EQ(Stored(40425 + 2), 250);
    EXPECT_EQ(Stored(40425 + 28), 3);
    EXPECT_EQ(Stored(40425 + 30), 2) << "what the page showed goes back";
    EXPECT_EQ(Stored(40364 + 28), 0) << "ТС1's block is left alone";
}

TEST_P(TwinWrites, CalibrationAndOutputs)
{
    // -5, stored as 32 bits, shows "-5" as a signed value, while 65535 in 40083 shows whole as an
    // unsigned one. The value 1 in 40085 checks DemoMode.
    dev.SetU32(40054, uint32_t(-5));
    dev.Reg(40083) = 65535;
    dev.Reg(40085) = 1;
    Identify("KLR090");
    Select("Калибр.коэффициенты");
    frame->GetParamsMessage();
    EXPECT_EQ(Text("ADC0_AT_100"), "-5");
    EXPECT_EQ(Text("AP_2_3"), "65535");
    EXPECT_TRUE(frame->Control<QCheckBox>("DemoMode")->isChecked());
    frame->Control<QCheckBox>("FastMode")->setChecked(true);
    ids.clear();
    Click("SetServiceMode");
    EXPECT_EQ(ids, std::vector<TRequestId>{54});
    // Checking FastMode writes 1 into 40086 with id 54.
    EXPECT_EQ(Stored(40086), 1);

    Select("Выходы");
    // 7:30 is stored as minutes since midnight: 7 × 60 + 30 = 450, at 40560. Koef2 "0,5" is stored
    // as the float 0.5 at 40554.
    frame->Control<QTimeEdit>("StartDoutTime")->setTime(QTime(7, 30));
    Type("Koef2", "0,5");
    ids.clear();
    Click("SetOutputSetup");
    EXPECT_EQ(ids, std::vector<TRequestId>{51});
    EXPECT_EQ(Stored(40560), 450);
    EXPECT_FLOAT_EQ(F(40554), 0.5f);
}

TEST_P(TwinWrites, InterfacesAndCalibrationCoefficients)
{
    Identify("KLR090");
    Type("NetAddress1", "1");
    Type("NetAddress2", "2");
    Type("IpServerAddr", "");  // no address, and no name to look up
    Click("SetInterfaceSetup");
    EXPECT_TRUE(ids.empty());
    EXPECT_TRUE(Console("Введен некоректный IP адрес"));
    Type("IpServerAddr", "10.0.0.2");
    Type("ServerPort", "502");
    Click("SetInterfaceSetup");
    EXPECT_EQ(ids, std::vector<TRequestId>{50});
    EXPECT_EQ(dev.U32(40516), 0x0200000Au);
    EXPECT_EQ(Stored(40518), 502);

    // -123456 is stored as a signed 32-bit value at 40076. 65536 does not fit AP_2_3's 16-bit
    // register, so the whole calibration write is refused until 9 is typed.
    Type("ADC1_BT_1000", "-123456");
    Type("AP_2_3", "65536");
    ids.clear(), host.console.clear();
    Click("SetCalibrationButton");
    EXPECT_TRUE(ids.empty()) << "a coefficient that does not fit its register is refused";
    Type("AP_2_3", "9");
    Click("SetCalibrationButton");
    EXPECT_EQ(ids, std::vector<TRequestId>{53});
    EXPECT_EQ(int32_t(dev.U32(40076)), -123456);
    EXPECT_EQ(Stored(40083), 9);
}

TEST_P(TwinFrame, VolumeDifferenceAndColoursFollowTheScheme)
{
    // A scheme that counts V1 - V2, and one that counts no difference.
    int diff = -1, plain = -1;
    // Bits 0x300 of a scheme's flags choose the difference: 0x100 counts V1 - V2 and 0 counts
    // none. The loop takes the first scheme of each kind, and the asserts require both to exist.
    for (int s = 0; s < klrtwo::SchemeCount; ++s) {
        const uint32_t bits = klrtwo::SchemeFlags(unsigned(s)) & 0x300;
        if (bits == 0x100 && diff < 0) diff = s;
        if (bits == 0 && plain < 0) plain = s;
    }
    ASSERT_GE(diff, 0);
    ASSERT_GE(plain, 0);
    // A counter is a 32-bit whole part with a float fraction two registers on, so V1 reads 1000.5.
    auto counter = [this](uint16_t reg, int32_t whole, float fraction) {
        dev.SetU32(reg, uint32_t(whole));
        dev.SetFloat(uint16_t(reg + 2), fraction);
    };
    const uint16_t ts2 = 30243;
    counter(ts2 + 36, 1000, 0.5f);  // V1
    counter(ts2 + 40, 400, 0.25f);  // V2
    counter(ts2 + 48, 10, 0.0f);    // V1R
    counter(ts2 + 52, 4, 0.0f);     // V2R
    dev.SetFloat(ts2 + 72, 3.0f);   // Gv1
    dev.SetFloat(ts2 + 74, 1.0f);   // Gv2
    // dV = (1000.5 - 400.25) - (10 - 4) = 594.25, shown with nine integer digits and three
    // decimals. dGv = 3 - 1 = 2.
    dev.Reg(ts2 + 106) = uint16_t(diff);
    Select("ТС2");
    EXPECT_EQ(Text("dV_total"), "000000594.250");
    EXPECT_EQ(Text("dGv_Current"), "2.0000");
    const QColor black(Qt::black);
    EXPECT_EQ(frame->Control<QLineEdit>("dV_total")->palette().color(QPalette::Text), black);

    // With no difference counted, the dV cell shows zero and its text is no longer black.
    dev.Reg(ts2 + 106) = uint16_t(plain);
    frame->GetParamsMessage();
    EXPECT_EQ(Text("dV_total"), "000000000.000");
    EXPECT_NE(frame->Control<QLineEdit>("dV_total")->palette().color(QPalette::Text), black) << "greyed";

    dev.Reg(ts2 + 106) = 51;  // past the table: nothing used, nothing read outside it
    frame->GetParamsMessage();
    EXPECT_EQ(Text("dV_total"), "000000000.000");
    EXPECT_NE(frame->Control<QLineEdit>("Qo_total")->palette().color(QPalette::Text), black) << "greyed";
}

TEST_P(TwinFrame, ArchivesShowThePartOfTheChosenNode)
{
    // Three hour records and one total-month record, each part marked.
    auto record = [](uint8_t hour) {
        // Builds a zeroed record with year 24, month 3, day 5 and the given hour in its first four
        // bytes.
        sim::Bytes r(sim::TKlrTwoInstrument::RecordSize, 0);
        r[0] = 24, r[1] = 3, r[2] = 5, r[3] = hour;
        return r;
    };
    // Ring 0 holds the three hour records and ring 6 the one total-month record; together they
    // fill the hour and total-month grids below.
    dev.SetRing(0, {record(1), record(2), record(3)}, 0, 3);
    dev.SetRing(6, {record(0)}, 0, 1);
    host.autoRequest = false;
    auto grid = [this](const char* name) { return dynamic_cast<TGoodTable*>(frame->ControlWidget(name)); };
    // Before any selection the hour grid has 37 columns. The Архивы node shows only the general
    // part, with 16 and 10 columns. ТС2 under the archives shows its own part, with 37 and 26
    // columns.
    EXPECT_EQ(grid("HourArchive")->ColCount(), 37);

    Select("Архивы");
    EXPECT_EQ(frame->ArchiveTs, -1);
    EXPECT_EQ(grid("HourArchive")->ColCount(), 16);
    EXPECT_EQ(grid("TotalMonthArchive")->ColCount(), 10);
    frame->Control<QPushButton>("GetArchive")->click();
    EXPECT_EQ(grid("HourArchive")->RowCount(), 3);
    EXPECT_EQ(grid("TotalMonthArchive")->RowCount(), 1);
    EXPECT_EQ(grid("DayArchive")->RowCount(), 0);

    Select("ТС2", 1);
    EXPECT_EQ(frame->ArchiveTs, 1);
    EXPECT_EQ(grid("HourArchive")->ColCount(), 37);
    EXPECT_EQ(grid("TotalMonthArchive")->ColCount(), 26);
    EXPECT_EQ(grid("HourArchive")->RowCount(), 3) << "the records were kept";
    EXPECT_NE(grid("HourArchive")->GetCells(2, 1), "xxxx");
}

TEST_P(TwinFrame, ArchivePartsFollowTheHeatSystemBoxes)
{
    // Clearing TS1's box drops 0x10 from the requested parts, so 0x38 becomes 0x28. Clearing TS2's
    // box then drops 0x20, leaving 0x08.
    frame->Control<QCheckBox>("TS1ArchiveCheck")->setChecked(false);
    EXPECT_EQ(frame->ArchiveParts(0x38), 0x28);
    frame->Control<QCheckBox>("TS2ArchiveCheck")->setChecked(false);
    EXPECT_EQ(frame->ArchiveParts(0x38), 0x08);
}

TEST_P(TwinFrame, JournalsAndTheNsFilter)
{
    // A journal record holds six date and time bytes, then the 16-bit index low byte first, then
    // the old and new 32-bit values, each low byte first.
    auto journal = [](uint16_t index, uint32_t oldVal, uint32_t newVal) {
        sim::Bytes r{24, 3, 5, 10, 20, 30, uint8_t(index), uint8_t(index >> 8)};
        for (uint32_t v : {oldVal, newVal})
            for (int b = 0; b < 4; ++b) r.push_back(uint8_t(v >> (8 * b)));
        return r;
    };
    // Group 3 (ТС1 channel NS) with two flags changing, group 0 with one, group 40 never shown.
    dev.SetRing(4, {journal(3, 0, 0x5), journal(0, 1, 0), journal(40, 0, 1)}, 0, 3);
    dev.SetRing(5, {journal(16, 1, 2), journal(1, 0, 0)}, 0, 2);
    host.autoRequest = false;
    auto grid = [this](const char* name) { return dynamic_cast<TGoodTable*>(frame->ControlWidget(name)); };
    frame->Control<QPushButton>("GetNotStaffArchive")->click();
    // The table shows one row per changed flag. Group 3 changes from 0 to 5, flags 0 and 2, giving
    // two rows; group 0 gives one row and group 40 none, three in all.
    EXPECT_EQ(grid("NotStaffTable")->RowCount(), 3);
    auto* filter = dynamic_cast<TBitEditComboBox*>(frame->ControlWidget("NotStaffMaskBitEdit"));
    // Clearing filter bit 3 hides group 3's two rows and leaves group 0's one row. An empty filter
    // hides every row.
    filter->SetBitFlags(0x7F & ~0x08);
    EXPECT_EQ(grid("NotStaffTable")->RowCount(), 1);
    filter->SetBitFlags(0);
    EXPECT_EQ(grid("NotStaffTable")->RowCount(), 0);
    filter->SetBitFlags(0x7F);
    EXPECT_EQ(grid("NotStaffTable")->RowCount(), 3);

    frame->Control<QPushButton>("GetJournal")->click();
    // The journal ring's two records give two rows. Index 16 is named "Заводской номер".
    EXPECT_EQ(grid("JournalTable")->RowCount(), 2);
    EXPECT_EQ(grid("JournalTable")->GetCells(0, 1), "Заводской номер");
    EXPECT_EQ(grid("JournalTable")->ColCount(), 4);
}

TEST_P(TwinFrame, BatteryMeanCurrent)
{
    struct Case {
        uint32_t operating, onBattery;
        const char* shown;
    } cases[] = {
        {3600, 0, "0.00"},      // no time on battery
        {3600, 3600, "22.67"},  // 0.005 + 0.011 + 1/150 mA
        {0, 3600, "---"},       // no operating time to divide by
    };
    // Each case sets both counters, reselects the node and reads again. With equal times, the
    // summed currents come to 0.022667 mA, which the field shows in microamps as "22.67".
    for (const auto& c : cases) {
        dev.SetU32(30515, c.operating);
        dev.SetU32(30517, c.onBattery);
        Select("Батарея");
        frame->GetParamsMessage();
        EXPECT_EQ(Text("MiddleCurrent"), c.shown) << c.operating << " " << c.onBattery;
    }
}

TEST_P(TwinFrame, MicrocontrollerIdentification)
{
    dev.MicroId = {0x12, 0x34, 0x78, 0x56, 0x34, 0x12, 0x02, 0x01, 0x04, 0x03, 0x06, 0x05};
    Select("Сервис");
    auto* box = frame->Control<QGroupBox>("GroupBoxIdent");
    // The identification box stays hidden until CRC_Calibration is double-clicked.
    EXPECT_TRUE(box->isHidden());
    QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
    QApplication::sendEvent(frame->ControlWidget("CRC_Calibration"), &dbl);
    EXPECT_FALSE(box->isHidden());
    frame->Control<QPushButton>("IdentButton")->click();
    EXPECT_EQ(Text("HardRev"), "12");
    EXPECT_EQ(Text("LotID"), "12345678");
    EXPECT_EQ(Text("Test"), "0506");
    // IDHex lists each of the twelve bytes in order as two hex digits followed by a blank.
    EXPECT_EQ(Text("IDHex"), "12 34 78 56 34 12 02 01 04 03 06 05 ");
}

// What the engineer reads beside a control: the title of its group, the
// caption of its row (a check box's own text) and the header of its column.
struct TShownCaptions {
    // The three texts compared as one; an empty string marks a caption the control does not have.
    std::string Group, Row, Column;
    bool operator==(const TShownCaptions& o) const { return Group == o.Group && Row == o.Row && Column == o.Column; }
};
std::ostream& operator<<(std::ostream& out, const TShownCaptions& c)
{
    return out << "{" << c.Group << " | " << c.Row << " | " << c.Column << "}";
}

// Climbs past wrappers: while the parent is not a group box but the grandparent is, the parent
// takes the control's place. An edit inside its own box is thus placed as that box.
TShownCaptions ShownCaptions(QWidget* control)
{
    TShownCaptions c;
    // An edit with arrows stands in the group inside a box of its own.
    while (control->parentWidget() && !qobject_cast<QGroupBox*>(control->parentWidget()) &&
           qobject_cast<QGroupBox*>(control->parentWidget()->parentWidget()))
        control = control->parentWidget();
    auto* group = qobject_cast<QGroupBox*>(control->parentWidget());
    // A control outside any group box leaves Group empty.
    if (group) c.Group = group->title().toStdString();
    // The table the control stands in, which may be one of several in its group.
    std::function<QGridLayout*(QLayout*)> holder = [&](QLayout* layout) -> QGridLayout* {
        if (!layout) return nullptr;
        if (layout->indexOf(control) >= 0) return qobject_cast<QGridLayout*>(layout);
        for (int i = 0; i < layout->count(); ++i)
            if (QGridLayout* g = holder(layout->itemAt(i)->layout())) return g;
        return nullptr;
    };
    QGridLayout* grid = holder(control->parentWidget()->layout());
    if (!grid) return c;
    int row, column, rows, columns;
    grid->getItemPosition(grid->indexOf(control), &row, &column, &rows, &columns);
    auto label = [grid](int r, int col) {
        QLayoutItem* item = grid->itemAtPosition(r, col);
        auto* l = item ? qobject_cast<QLabel*>(item->widget()) : nullptr;
        return l ? l->text().toStdString() : std::string();
    };
    auto* check = qobject_cast<QCheckBox*>(control);
    // A check box's row caption is its own text. Another control in column 0 gets no row caption;
    // otherwise the row caption is the label in column 0 of its row.
    c.Row = check ? check->text().toStdString() : column > 0 ? label(row, 0) : std::string();
    // The header is the nearest row above without a row caption: a group may
    // head its later rows anew. A control across the columns has none.
    for (int r = row - 1; column > 0 && columns == 1 && r >= 0; --r) {
        QLayoutItem* first = grid->itemAtPosition(r, 0);
        if (first && qobject_cast<QLabel*>(first->widget())) continue;
        c.Column = label(r, column);
        if (!c.Column.empty()) break;
    }
    return c;
}

TEST_P(TwinFrame, ValuesCarryTheCaptionsTheInstrumentGivesThem)
{
    const struct {
        const char* control;
        TShownCaptions shown;
    } cases[] = {
        {"DiscretteOutput", {"Общие параметры", "Флаги дискретного выхода", ""}},
        {"SysError0", {"Диагностика", "Сброс по питанию", ""}},
        {"SysError6", {"Диагностика", "Вост-е данных в DATAFLASH", ""}},
        {"SysError11", {"Диагностика", "Вход в режим \"КАЛИБРОВКА\"", ""}},
        {"CRC_Calibration", {"Контрольные суммы", "КС калибровочных параметров", ""}},
        {"HardRev", {"Идентификация микроконтроллера", "Hardware Revision", ""}},
        {"LotID", {"Идентификация микроконтроллера", "Lot/Wafer ID", ""}},
        {"YPos", {"Идентификация микроконтроллера", "Die Y position", ""}},
        {"Test", {"Идентификация микроконтроллера", "Test results", ""}},
        {"ImpulseCounter4", {"Каналы V", "ТС2.V1", "Счетчик импульсов"}},
        {"V_Error9", {"Каналы V", "V9", "Диагностика"}},
        {"TChanelADC0", {"Каналы t", "ТС1.t1", "Код АЦП"}},
        {"Temperature8", {"Каналы t", "t8", "Температура, °С"}},
        {"Current1", {"Каналы P", "ТС1.P1", "Ток, мА"}},
        {"Pressure6", {"Каналы P", "ТС2.P3", "Давление, МПа"}},
        {"BatteryCapacity", {"Замена батареи", "Емкость (мА*ч)", ""}},
        {"BatteryMinVoltage", {"Батарея", "Минимальное (В)", ""}},
        {"BatteryPercent", {"Батарея", "Оставшаяся емкость %", ""}},
        {"BatteryCounter0", {"Батарея", "Полное время работы (c)", ""}},
        {"BatteryCounter9", {"Батарея", "Потребление АЦП (мА*с)", ""}},
        {"MiddleCurrent", {"Батарея", "Средний ток (мкА)", ""}},
        {"ADC0_AT_100", {"Калибровочные коэффициенты АЦП 1", "", "AT_100"}},
        {"ADC1_BT_1000", {"Калибровочные коэффициенты АЦП 2", "", "BT_1000"}},
        {"AP_2_3", {"Калибровочные коэффициенты каналов P", "", "AP_2_3"}},
        {"AclkOut", {"Сервисные режимы", "Сигнал 32 кГц", ""}},
        {"DemoMode", {"Сервисные режимы", "Демо режим", ""}},
        {"FastMode", {"Сервисные режимы", "Ускоренный режим", ""}},
        {"ChanelReactionWinter0", {"Контроль канальных НС тепловой ситемы 1", "Отказ V1", ""}},
        {"ChanelReactionSummer11", {"Контроль канальных НС тепловой ситемы 1", "Реверс", ""}},
        {"TSReactionSummer3", {"Контроль НС ТС тепловой ситемы 1", "Небал.<=Kнеб", ""}},
        {"AdditionalSetup0", {"Настройки тепловой ситемы 1", "Режим останова ТС", ""}},
        {"AdditionalReaction0", {"Контроль дополнительных НС", "Отказ V", ""}},
        {"AdditionalReaction3", {"Контроль дополнительных НС", "G<Gотс", ""}},
        {"InterfaceType1", {"Порт 1", "Внешнее устройство", ""}},
        {"PacketDelay1", {"Порт 1", "Задержка таймаута (мс)", ""}},
        {"PacketDelay2", {"Порт 2", "Задержка таймаута (мс)", ""}},
        {"DispatcherNumber", {"SMS", "Номер телефона диспетчера", ""}},
        {"SmsSendInterval", {"SMS", "Интервал отправки SMS  (мин)", ""}},
        {"SmsSystemNotStaff", {"SMS", "Аппаратные НС", ""}},
        {"SmsAdditionallNotStaff", {"SMS", "Дополнительные НС", ""}},
        {"SmsNotStaffTSCurrent2", {"SMS", "ТС2.НС_ТС", ""}},
        {"IpServerAddr", {"Интернет", "IP адрес сервера", ""}},
        {"UseMPDConfiguration", {"Интернет", "Использовать настройки", ""}},
        {"ModeDOUT2", {"Режимы дискретного выхода", "Режим выхода DOUT2", ""}},
        {"OutputPolarity", {"Режимы дискретного выхода", "Инверсия выходов", ""}},
        {"OutputRegister", {"Регистр управления дискретным выходом", "", ""}},
        {"DoutAdditionallNotStaff", {"Маски выхода", "Дополнит. НС", ""}},
        {"DoutNotStaffChanelCurrent1", {"Маски выхода", "ТС1.Кан.НС", ""}},
        {"TelemetricMode", {"Телеметрия", "Режим", ""}},
        {"Param2", {"Телеметрия", "Параметр П2", ""}},
        {"Koef1", {"Телеметрия", "Коэффициент К1", ""}},
        {"WeekDoutComboBox", {"Расписание таймера", "Недельное  расписание", ""}},
        {"StopDoutTime", {"Расписание таймера", "Окончание", ""}},
        {"UnitOfMeasure", {"Общие параметры измерения", "Единица измерения тепловой энергии", ""}},
        {"K_disbalanse", {"Общие параметры измерения", "Коэффициент небаланса", ""}},
        {"ChanelTAir", {"Общие параметры измерения", "Канал tвозд", ""}},
        {"QgenFormula3", {"Формула Qобщ", "", ""}},
        {"EventChangePeriod", {"Летний-зимний период", "Смена периода", ""}},
        {"WinterPeriodStart", {"Летний-зимний период", "Начало зимнего периода", ""}},
        {"ColdWaterPSummer", {"Температура холодной воды", "Pхв_дог летнее (МПа)", ""}},
        {"ColdWaterTRemote", {"Дистанционный ввод tхв", "tхв дистанционная", ""}},
        {"SerialNumber", {"Заводской номер", "Заводской номер", ""}},
        {"TimeCorrection", {"Время и дата", "Корректировка (с/сут)", ""}},
        {"AutoTranslationTime", {"Время и дата", "Автоперевод", ""}},
        {"EnablePassword", {"Пароль", "Разрешить использование пароля", ""}},
        {"ObjectIdent", {"Идентификация", "Идентификатор объекта", ""}},
        {"Contract_G1", {"Каналы расхода", "ТС1.V1", "G_дог(м3/ч)"}},
        {"ReverseCtrlSygnal4", {"Каналы расхода", "ТС2.V1", "Сигнал реверс"}},
        {"EmptyPipeCtrlSygnal6", {"Каналы расхода", "ТС2.V3", "Пустая труба"}},
        {"AddChanelType1", {"Каналы расхода", "V7", "Тип канала"}},
        {"Lo_G9", {"Каналы расхода", "V9", "G_нп(м3/ч)"}},
        {"PowCtrlSygnal8", {"Каналы расхода", "V8", "Контр.питания"}},
        {"ExpenseFilter", {"Фильтр расхода", "Глубина фильтра", ""}},
        {"NSHTSP_t1", {"Каналы температуры", "ТС1.t1", "НСХ ТСП"}},
        {"Lo_t8", {"Каналы температуры", "t8", "t_нп (°C)"}},
        {"CurrentPressureSensor2", {"Каналы давления", "ТС1.P2", "Ток датчика"}},
        {"Hi_P6", {"Каналы давления", "ТС2.P3", "P_вп (МПа)"}},
        {"MeasurePeriodTP", {"Каналы давления", "Период измерения t, P", ""}},
        {"ChanelDinA", {"Дискретные входы", "DINA", "Канал"}},
        {"InversionDin2", {"Дискретные входы", "DIN2", "Инверсия"}},
        {"DelayDinD", {"Дискретные входы", "DIND", "Задержка (с)"}},
    };
    // ASSERT stops at the first missing control, because ShownCaptions dereferences the control it
    // is given.
    for (const auto& c : cases) {
        QWidget* control = frame->ControlWidget(c.control);
        ASSERT_TRUE(control) << c.control;
        EXPECT_EQ(ShownCaptions(control), c.shown) << c.control;
    }
    // Lists the pages bring with them, the same on both models.
    const struct {
        const char* control;
        QStringList items;
    } lists[] = {
        {"InterfaceType1", {"ПК", "GSM модем"}},
        {"InversionDin1", {"Нет", "Да"}},
        {"InversionDinD", {"Нет", "Да"}},
        {"UserAccesLevel", {"РАБОТА", "НАСТРОЙКА", "ПОВЕРКА", "КАЛИБРОВКА"}},
        {"V_Error9", {"Нет ошибок", "", "", "Контроль питания", "Аппаратная ошибка"}},
        {"t_Error1", {"Нет ошибок", "Меньше НП", "Больше ВП", "Нет тока в цепи", "Отключен", "Аппаратная ошибка"}},
        {"P_Error6", {"Нет ошибок", "Меньше НП", "Больше ВП", "", "Отключен", "Аппаратная ошибка"}},
        {"DoutTimetableMode", {"Ежедневно по интервалу", "Недельное расписание", "Месячное расписание"}},
    };
    // The items must match exactly, empty items included, because codes read from the instrument
    // select items by position.
    for (const auto& l : lists) {
        auto* combo = frame->Control<QComboBox>(l.control);
        ASSERT_TRUE(combo) << l.control;
        QStringList items;
        for (int i = 0; i < combo->count(); ++i) items << combo->itemText(i);
        EXPECT_EQ(items, l.items) << l.control;
    }

    // The pulse weights are given in the model's own unit.
    // The pulse weights are given in the model's own unit, the additional
    // channels' as the others', and the cut-off flows as the model names them.
    for (const char* weight : {"ImpulseWeight1", "ImpulseWeight9"})
        EXPECT_EQ(ShownCaptions(frame->ControlWidget(weight)).Column, GetParam() ? "Вес (л/имп)" : "Вес (м3/имп)");
    // Gots6's header also follows the model: "G_отс(м3/ч)" on the ЗНТ-9 and "G_отс" on the КЛР.
    EXPECT_EQ(ShownCaptions(frame->ControlWidget("Gots6")),
              (TShownCaptions{"Каналы расхода", "ТС2.V3", GetParam() ? "G_отс(м3/ч)" : "G_отс"}));

    // Winter and summer reactions are two sheets of one page control, the
    // winter sheet first.
    auto* sheets = frame->Control<QTabWidget>("ReactionPageControl");
    ASSERT_TRUE(sheets);
    ASSERT_EQ(sheets->count(), 2);
    EXPECT_EQ(sheets->tabText(0).toStdString(), "Схема зимняя");
    EXPECT_EQ(sheets->tabText(1).toStdString(), "Схема летняя");
    EXPECT_TRUE(sheets->widget(0)->isAncestorOf(frame->ControlWidget("TSReactionWinter6")));
    EXPECT_TRUE(sheets->widget(1)->isAncestorOf(frame->ControlWidget("ChanelReactionSummer0")));
    // InitTables puts the reaction control back on the winter sheet, even after the summer sheet
    // was chosen.
    sheets->setCurrentIndex(1);
    frame->InitTables();
    EXPECT_EQ(sheets->currentIndex(), 0);

    // The port spins step within what the interface page gives them.
    for (const char* name : {"UpDownNetAddress1", "UpDownPacketDelay1", "UpDownNetAddress2", "UpDownPacketDelay2"}) {
        // Address spins run from 1 to 247, and delay spins from 0 to 255.
        const auto* spin = frame->Control<devcommon::TUpDown>(name);
        ASSERT_TRUE(spin) << name;
        const bool address = std::string(name).find("Address") != std::string::npos;
        EXPECT_EQ(spin->Min(), address ? 1 : 0) << name;
        EXPECT_EQ(spin->Max(), address ? 247 : 255) << name;
    }
}

TEST_P(TwinFrame, ArchiveGridsFollowTheSelectedDate)
{
    // Builds a zeroed record whose first four bytes are year 24 and the given month, day and hour.
    auto record = [](uint8_t month, uint8_t day, uint8_t hour) {
        sim::Bytes r(sim::TKlrTwoInstrument::RecordSize, 0);
        r[0] = 24, r[1] = month, r[2] = day, r[3] = hour;
        return r;
    };
    // The hour ring holds 13 March at 23h and 14 March at 5h and 6h. The day ring has no 14 March
    // record. The month ring holds 1 February and 1 March, and the total-day ring holds only 1
    // March.
    dev.SetRing(0, {record(3, 13, 23), record(3, 14, 5), record(3, 14, 6)}, 0, 3);
    dev.SetRing(1, {record(3, 12, 0), record(3, 15, 0)}, 0, 2);  // 14 March missing: the next later
    dev.SetRing(2, {record(2, 1, 0), record(3, 1, 0)}, 0, 2);
    dev.SetRing(3, {record(3, 1, 0)}, 0, 1);                     // all earlier: keeps its row
    dev.SetRing(6, {}, 0, 0);
    host.autoRequest = false;
    Select("ТС1", 1);
    frame->Control<QPushButton>("GetArchive")->click();
    auto grid = [this](const char* name) { return dynamic_cast<TGoodTable*>(frame->ControlWidget(name)); };
    ASSERT_EQ(grid("HourArchive")->RowCount(), 3);
    // Choosing hour row 1 (14 March, 5h) moves the day grid to row 1, 15 March, the next later
    // record. The month grid moves to row 1, 1 March. The total-day grid, whose only record is
    // earlier, keeps row 0.
    grid("TotalDayArchive")->SetRow(0);
    grid("HourArchive")->SetRow(1);
    EXPECT_EQ(grid("DayArchive")->Row(), 1);
    EXPECT_EQ(grid("MonthArchive")->Row(), 1);
    EXPECT_EQ(grid("TotalDayArchive")->Row(), 0);

    // Month row 0 is 1 February. The hour grid goes to the first record on or after it, 13 March
    // at row 0, and the day grid goes to 12 March at row 0.
    grid("MonthArchive")->SetRow(0);
    EXPECT_EQ(grid("HourArchive")->Row(), 0) << "1 February or later";
    EXPECT_EQ(grid("DayArchive")->Row(), 0);
    grid("HourArchive")->SetRow(1);

    host.console.clear();
    // The key press prints the chosen hour record to the console as one line. The line begins
    // "Часовой архив " and closes with 41 dashes.
    frame->HourArchiveKeyPress(grid("HourArchive"));
    ASSERT_EQ(host.console.size(), 1u);
    EXPECT_EQ(host.console[0].rfind("Часовой архив ", 0), 0u) << host.console[0];
    EXPECT_EQ(host.console[0].substr(host.console[0].size() - 41), std::string(41, '-'));
}

TEST_P(TwinFrame, GeneralLabelsFollowUnitAndChannelTypes)
{
    auto label = [this](const char* name) { return frame->Control<QLabel>(name)->text().toStdString(); };
    struct Case {
        uint16_t unit, type7;
        const char* qgen;
        const char* wo;
        const char* ve7;
        const char* gp7;
    } cases[] = {
        {0, 1, "Qoбщ (Гкал)", "Wo (Гкал/ч)", "V7 (м3)", "Gv7 (м3/ч)"},
        {1, 2, "Qoбщ (ГДж)", "Wo (ГДж/ч)", "E7 (кВтч)", "Ge7 (кВт)"},
        {5, 3, "Qoбщ (ГДж)", "Wo (ГДж/ч)", "V7 (м3)", "Gv7 (м3/ч)"},
    };
    for (const auto& c : cases) {
        // With register 30058 at 0 the units are Гкал, and at 1 or 5 they are ГДж. With 30099 at
        // 2, channel 7's labels turn to energy (E7, Ge7), while 1 and 3 keep volume. Channel 8's
        // label stays a volume throughout.
        dev.Reg(30058) = c.unit;
        dev.Reg(30099) = c.type7;
        Select("Текушие");
        frame->GetParamsMessage();
        EXPECT_EQ(label("QgenLabel"), c.qgen);
        EXPECT_EQ(label("WoLabel"), c.wo);
        EXPECT_EQ(label("VE7Label"), c.ve7);
        EXPECT_EQ(label("GP7Label"), c.gp7);
        EXPECT_EQ(label("VE8Label"), "V8 (м3)");
    }
}

TEST_P(TwinFrame, SchemeFormulasOfTheChosenSeason)
{
    dev.Reg(40364) = 40;  // winter "4.4"
    dev.Reg(40365) = 9;   // summer "1.9"
    Select("ТС1", 2);
    struct Formulas {
        const char *m1, *m2, *m3, *dm;
    };
    auto expect = [this](const Formulas& f, const char* where) {
        EXPECT_EQ(Text("M1Formula"), f.m1) << where;
        EXPECT_EQ(Text("M2Formula"), f.m2) << where;
        EXPECT_EQ(Text("M3Formula"), f.m3) << where;
        EXPECT_EQ(Text("dMFormula"), f.dm) << where;
    };
    // Winter scheme 4.4 counts only V1, V2 and their difference, so M3 shows "---".
    expect({"V1", "V2", "---", "dV=V1-V2"}, "winter 4.4");
    auto* tabs = frame->Control<QTabBar>("ShemeTabControl");
    // Switching the tab to summer shows scheme 1.9's formulas and sets ShemeIndex to 9.
    tabs->setCurrentIndex(1);
    expect({"M1=M2+M3", "M2=V2*ro2", "M3=V3*ro3", "dM=M3"}, "summer 1.9");
    EXPECT_EQ(frame->ShemeIndex, 9);

    // A winter choice sets the summer scheme too and shows the winter tab.
    auto* winter = frame->Control<QComboBox>("ShemeWinter");
    // Activating winter item 0 also sets the summer combo to 0 and returns to the winter tab.
    // Scheme 0 has no formulas, so each field shows "---".
    winter->setCurrentIndex(0);
    emit winter->activated(0);
    EXPECT_EQ(tabs->currentIndex(), 0);
    EXPECT_EQ(frame->Control<QComboBox>("ShemeSummer")->currentIndex(), 0);
    expect({"---", "---", "---", "---"}, "scheme 0");
    EXPECT_EQ(Text("QoFormula"), "---");
}

TEST(Klr90Scheme, PictureOfTheScheme)
{
    // The table is indexed by scheme number: 9 ("1.9") is in group 2, 40 ("4.4") in group 6 and 41
    // ("5.1") in group 7.
    EXPECT_EQ(klrtwo::ShemeTable[9].Group, 2);
    EXPECT_EQ(klrtwo::ShemeTable[40].Group, 6);
    EXPECT_EQ(klrtwo::ShemeTable[41].Group, 7);
    auto paint = [](unsigned scheme) {
        // Paints a scheme on a white 580 × 169 image with the flags SchemeFlags gives it, so the
        // pixel probes below can find pipes and boxes.
        QImage image(580, 169, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter canvas(&image);
        klrtwo::PaintTwoScheme(canvas, scheme, klrtwo::SchemeFlags(scheme));
        return image;
    };
    const QRgb white = QColor(Qt::white).rgb(), black = QColor(Qt::black).rgb();

    const QImage none = paint(0);
    bool empty = true;
    // For scheme 0, every pixel must stay white.
    for (int y = 0; y < none.height(); ++y)
        for (int x = 0; x < none.width(); ++x) empty = empty && none.pixel(x, y) == white;
    EXPECT_TRUE(empty) << "scheme 0 draws nothing";

    // 4.4: pipes 1 and 2, no consumer box, the outflow bars behind x 200.
    const QImage s40 = paint(40);
    EXPECT_EQ(s40.pixel(180, 40), black);
    EXPECT_EQ(s40.pixel(180, 90), black);
    EXPECT_EQ(s40.pixel(180, 140), white) << "no third pipe";
    EXPECT_EQ(s40.pixel(220, 40), black) << "outflow at the supply level";
    EXPECT_EQ(s40.pixel(200, 65), white) << "no consumer box";

    // 5.1: the source box between x 200 and 280 and the cold-water line.
    const QImage s41 = paint(41);
    EXPECT_EQ(s41.pixel(150, 140), black) << "cold-water line";
    EXPECT_NE(s41.pixel(240, 20), white) << "source box";
}

// ---- the ЗНТ-9's own -----------------------------------------------------------------

namespace {

class Znt9Writes : public Klr90Writes {
protected:
    void SetUp() override
    {
        // Set before the base SetUp so the ЗНТ-9 frame is built and identifies through zntDev.
        znt = true;
        Klr90Writes::SetUp();
    }
    // The cast holds because znt is true, so SetUp built a TZNT9_Frame.
    ZNT9_namespace::TZNT9_Frame& Znt() { return static_cast<ZNT9_namespace::TZNT9_Frame&>(*frame); }
    // Identifies the instrument as this modification and firmware version.
    void IdentifyAs(uint8_t modification, uint8_t major, uint8_t minor)
    {
        zntDev.Modification = modification, zntDev.Major = major, zntDev.Minor = minor;
        // The tag is left empty because the ЗНТ-9 answers identification from zntDev's fields, not
        // from the tag.
        Identify("");
    }
};

}  // namespace

TEST_F(Znt9Writes, FirmwareAndModificationShapeTheFlowChanelWrite)
{
    dev.SetFloat(40109, 7.0f);  // channel 4's weight as the instrument has it
    // Fills the image so that channel 4's 7.0 can go back when channel 4 is left unchecked.
    frame->ModbusExchange().SendReadRequest(12, 40103, 117, false);
    for (int n = 1; n <= 9; ++n) Type(QString("ImpulseWeight%1").arg(n).toLatin1().constData(), "0.5");
    // 20000 lies past the -02's range of 0,001...10000 l/imp.
    Type("ImpulseWeight4", "20000");
    struct Case {
        uint8_t modification, major, minor;
        bool hidden;
        std::vector<TRequestId> sent;
        const char* line;
    } cases[] = {
        // Firmware 1.0 has no empty-pipe signals; -01 has no channels 4..6 to check.
        {1, 1, 0, true, {35}, nullptr},
        {1, 1, 5, false, {36, 35}, nullptr},
        // -02 checks channel 4: the empty-pipe write has gone, the channels' has not.
        {2, 1, 0, true, {}, "Вес импульса должен быть в диапазоне 0,001...10000 л/имп"},
        {2, 1, 2, false, {36}, "Вес импульса должен быть в диапазоне 0,001...10000 л/имп"},
    };
    for (const auto& c : cases) {
        // The trace reads modification, major and minor as digits, so a -02 with firmware 1.2
        // shows as 212.
        SCOPED_TRACE(int(c.modification) * 100 + c.major * 10 + c.minor);
        IdentifyAs(c.modification, c.major, c.minor);
        // Firmware 1.0 reports true and hides each control listed in Firmware10Hidden; later
        // versions show them.
        EXPECT_EQ(Znt().Firmware10(), c.hidden);
        for (const char* name : ZNT9_namespace::Firmware10Hidden) {
            QWidget* w = frame->ControlWidget(name);
            ASSERT_TRUE(w) << name;
            EXPECT_EQ(w->isHidden(), c.hidden) << name;
        }
        Click("SetImpulseChanelSetup");
        EXPECT_EQ(ids, c.sent);
        if (c.line) {
            EXPECT_TRUE(Console(c.line));
        }
        // A -01 has no channels 4 to 6 to check, so 20000 passes, and channel 4 is written back as
        // the image held it.
        if (c.modification == 1) {
            EXPECT_FLOAT_EQ(F(40103), 0.5f);
            EXPECT_FLOAT_EQ(F(40109), 7.0f) << "channel 4 goes back as the image held it";
        }
    }
}

TEST_F(Znt9Writes, EfficiencyPage)
{
    // The readings trace as follows: 12.3456 shows "12.346" with three decimals, -1.5 shows
    // "-1.50", 0.25 "0.2500", -2550 hundredths "-25.50", 4 shows as "Qo-Qгвс", and 1999.5 shows
    // "1999.50".
    dev.SetFloat(30535, 12.3456f);
    dev.SetFloat(30541, -1.5f);
    dev.SetFloat(40565, 0.25f);
    dev.Reg(40568) = uint16_t(-2550);
    dev.Reg(40572) = 4;
    dev.SetFloat(40573, 1999.5f);
    IdentifyAs(2, 1, 2);
    Select("Эффективность");
    EXPECT_EQ(frame->CurrentPage, ZNT9_namespace::pgEfficiency);
    frame->GetParamsMessage();
    // The efficiency page reads with two requests, 25 then 26.
    EXPECT_EQ(ids, (std::vector<TRequestId>{25, 26}));
    EXPECT_EQ(Text("EnergyEffectTS1"), "12.346");
    EXPECT_EQ(Text("EconomicEffectTS2"), "-1.50");
    EXPECT_EQ(Text("WoProjTS2"), "0.2500");
    EXPECT_EQ(Text("t_extProjTS2"), "-25.50");
    EXPECT_EQ(frame->Control<QComboBox>("QfactTS2")->currentText().toStdString(), "Qo-Qгвс");
    EXPECT_EQ(Text("PriceEnergy"), "1999.50");

    // The temperatures are checked in turn; the ones before a failure are stored.
    Type("t_extProjTS1", "-50");
    // t_extProjTS1 passes and is stored in the image, 40567 holding -5000, before t_intProjTS1's
    // 180.5 fails. The image therefore changes even though nothing is sent.
    Type("t_intProjTS1", "180.5");
    ids.clear();
    Click("SetEffectParams");
    EXPECT_TRUE(ids.empty());
    EXPECT_TRUE(Console("Температура должна быть в диапазоне -50...180 °С"));
    EXPECT_EQ(int16_t(frame->Reg(40567)), -5000);
    Type("t_intProjTS1", "21,5");
    Click("SetEffectParams");
    EXPECT_EQ(ids, std::vector<TRequestId>{58});
    // 21,5 is stored as 2150. The unchanged QfactTS2 and price go back as they were read.
    EXPECT_EQ(Stored(40569), 2150);
    EXPECT_EQ(Stored(40572), 4);
    EXPECT_FLOAT_EQ(F(40573), 1999.5f);
    EXPECT_TRUE(Console("Параметры эффективности установлены"));

    ids.clear();
    Click("GetInternalTemperature");
    EXPECT_TRUE(ids.empty()) << "the button has nothing behind it";
    Click("ClearEffectButton");
    // ClearEffectButton writes 64 into 40053 with id 59.
    EXPECT_EQ(ids, std::vector<TRequestId>{59});
    EXPECT_EQ(Stored(40053), 64);
}

TEST_F(Znt9Writes, DisplayCalibration)
{
    const QString range = QString::fromUtf8("Сontrast") + "Range";  // a Cyrillic С first
    // The combo's name starts with the Cyrillic С, U+0421, so the lookup must use that character.
    ASSERT_EQ(range.at(0).unicode(), 0x0421);
    // The word packs the contrast in bits 0-4, the range in 5-6, the multiplier in 7-9 and the
    // temperature coefficient in 10-12. 0x1234 gives 20, 1, 4 and 4, shown as "20", "средний",
    // "MULT2_HIGH" and "TC4".
    dev.Reg(40087) = 0xE000 | 0x1234;
    IdentifyAs(2, 1, 2);
    Select("Калибр.коэффициенты");
    frame->GetParamsMessage();
    EXPECT_EQ(Text("ContrastEdit"), "20");
    EXPECT_EQ(frame->Control<QComboBox>(range)->currentText().toStdString(), "средний");
    EXPECT_EQ(frame->Control<QComboBox>("MultCoeff")->currentText().toStdString(), "MULT2_HIGH");
    EXPECT_EQ(frame->Control<QComboBox>("TempCoeff")->currentText().toStdString(), "TC4");

    Type("ContrastEdit", "31");
    frame->Control<QComboBox>(range)->setCurrentIndex(3);
    frame->Control<QComboBox>("MultCoeff")->setCurrentIndex(7);
    frame->Control<QComboBox>("TempCoeff")->setCurrentIndex(0);
    ids.clear();
    Click("SetLcdCalibration");
    EXPECT_EQ(ids, std::vector<TRequestId>{57});
    // The written word is 31 | 3 << 5 | 7 << 7; coefficient index 0 adds no bits.
    EXPECT_EQ(Stored(40087), 0xE000 | 31 | 3 << 5 | 7 << 7) << "bits 13..15 stay";
    EXPECT_TRUE(Console("Калибровка ЖКИ установлена"));
}

TEST_F(Znt9Writes, FileNameVersionAndTree)
{
    frame->Control<QLineEdit>("SerialNumber")->setText("777");
    IdentifyAs(1, 1, 2);
    EXPECT_EQ(frame->GetDefaultFileName(), "ZNT9_777");
    EXPECT_EQ(Text("VersionFirmware"), "ЗНТ-9-01 версия 1.2");
    EXPECT_EQ(frame->objectName().toStdString(), "ZNT9_Frame");
    // The frame has 22 pages. ImpulseWeight1 is a combo whose item 14 is "10000", the top of the
    // -02's range.
    EXPECT_EQ(frame->PageControl1->count(), 22);
    EXPECT_EQ(frame->Control<QComboBox>("ImpulseWeight1")->itemText(14).toStdString(), "10000");
    EXPECT_EQ(frame->ControlWidget("ZeroCountersBitBtn"), nullptr) << "the ЗНТ-9 has no zeroing button";
}

TEST_F(Znt9Writes, ServicePagesTakeTheirItemsAndColours)
{
    // The value 2 selects "ПОВЕРКА". A non-zero error code turns its combo red, even code 1, whose
    // item is empty, and code 9, which lies past the list and selects nothing.
    dev.Reg(30494) = 2;
    dev.Reg(30421) = 3;  // V_Error1: power control
    dev.Reg(30422) = 1;  // V_Error2: the empty second item, an error all the same
    dev.Reg(30469) = 4;  // t_Error8
    dev.Reg(30491) = 9;  // P_Error4: past the list
    IdentifyAs(2, 1, 2);
    auto combo = [this](const char* name) { return frame->Control<QComboBox>(name); };
    auto red = [](QComboBox* c) { return c->palette().color(QPalette::Text) == QColor(Qt::red); };
    Select("Сервис");
    frame->GetParamsMessage();
    EXPECT_EQ(combo("UserAccesLevel")->currentText().toStdString(), "ПОВЕРКА");
    Select("Каналы V", 1);  // the service node
    frame->GetParamsMessage();
    EXPECT_EQ(combo("V_Error1")->currentText().toStdString(), "Контроль питания");
    EXPECT_TRUE(red(combo("V_Error1")));
    EXPECT_EQ(combo("V_Error2")->currentIndex(), 1);
    EXPECT_TRUE(red(combo("V_Error2")));
    EXPECT_FALSE(red(combo("V_Error3")));
    Select("Каналы t, P");
    frame->GetParamsMessage();
    EXPECT_EQ(combo("t_Error8")->currentText().toStdString(), "Отключен");
    EXPECT_EQ(combo("P_Error4")->currentIndex(), -1) << "a code past the list selects nothing";
    EXPECT_TRUE(red(combo("P_Error4")));
    EXPECT_EQ(combo("InversionDinD")->count(), 2);
}

TEST_P(TwinWrites, JournalPulseWeightsInTheModelsUnits)
{
    auto journal = [](uint16_t index, float oldVal, float newVal) {
        // The top four bits of the index word give the value's type. Type 8 makes the old and new
        // values floats, each written low byte first.
        const uint16_t word = uint16_t(index | 8 << 12);  // type 8: a real
        sim::Bytes r{24, 3, 5, 10, 20, 30, uint8_t(word), uint8_t(word >> 8)};
        for (float v : {oldVal, newVal}) {
            uint8_t b[4];
            std::memcpy(b, &v, 4);
            r.insert(r.end(), b, b + 4);
        }
        return r;
    };
    // A heat system's channel, then an additional channel, which may count energy.
    dev.SetRing(5, {journal(39, 1, 10), journal(45, 0.5f, 5)}, 0, 2);
    Identify("KLR090");
    frame->Control<QPushButton>("GetJournal")->click();
    auto* grid = dynamic_cast<TGoodTable*>(frame->ControlWidget("JournalTable"));
    ASSERT_EQ(grid->RowCount(), 2);
    // Index 39 names ТС1.V1's weight and index 45 names V7's. The additional channel's unit adds
    // energy.
    EXPECT_EQ(grid->GetCells(0, 1), "Вес импульса ТС1.V1");
    EXPECT_EQ(grid->GetCells(1, 1), "Вес импульса V7");
    const std::vector<std::string> shown{grid->GetCells(0, 2), grid->GetCells(0, 3), grid->GetCells(1, 2),
                                         grid->GetCells(1, 3)};
    if (GetParam())
        EXPECT_EQ(shown, (std::vector<std::string>{"1 л/имп", "10 л/имп", "0.5 л(Вт*ч)/имп", "5 л(Вт*ч)/имп"}));
    else
        EXPECT_EQ(shown, (std::vector<std::string>{"1 м3/имп", "10 м3/имп", "0.5 м3(кВт*ч)/имп", "5 м3(кВт*ч)/имп"}));
}

TEST_F(Klr90Writes, LcdCalibrationShowsAndWritesItsWord)
{
    // Contrast 5, range "полный", multiplier "MULT2_HIGH", coefficient "TC2";
    // bits 13-15 belong to the instrument.
    dev.Reg(40087) = 0xE000 | 0x0A65;
    Identify("KLR090");
    Select("Калибр.коэффициенты");
    frame->GetParamsMessage();
    // 0x0A65 gives contrast 5, range 3, multiplier 4 and coefficient 2 by the same bit fields as
    // on the ЗНТ-9.
    EXPECT_EQ(Text("ContrastEdit"), "5");
    EXPECT_EQ(frame->Control<QComboBox>("ContrastRange")->currentText(), "полный");
    EXPECT_EQ(frame->Control<QComboBox>("MultCoeff")->currentText(), "MULT2_HIGH");
    EXPECT_EQ(frame->Control<QComboBox>("TempCoeff")->currentText(), "TC2");

    Type("ContrastEdit", "31");
    frame->Control<QComboBox>("ContrastRange")->setCurrentIndex(0);
    frame->Control<QComboBox>("MultCoeff")->setCurrentIndex(7);
    frame->Control<QComboBox>("TempCoeff")->setCurrentIndex(7);
    ids.clear(), host.console.clear();
    Click("SetLcdCalibration");
    EXPECT_EQ(ids, std::vector<TRequestId>{idWriteLcdCalibration});
    // Range index 0 adds no bits, so the word is 31 | 7 << 7 | 7 << 10, with 0xE000 kept.
    EXPECT_EQ(Stored(40087), 0xE000 | 31 | (7 << 7) | (7 << 10));
    EXPECT_TRUE(Console("Калибровка ЖКИ установлена"));
}

TEST_F(Klr90Frame, PeriodChoiceEnablesTheDatesAndAReadEndsWithEmptyBars)
{
    auto* begin = frame->Control<QDateEdit>("ArchiveTimeBegin");
    auto* end = frame->Control<QDateEdit>("ArchiveTimeEnd");
    // The dates are disabled while the whole archive is chosen. Choosing a period enables them and
    // resets the start to today, dropping the 1 January 2020 set before.
    EXPECT_FALSE(begin->isEnabled());
    begin->setDate(QDate(2020, 1, 1));
    frame->Control<QRadioButton>("PeriodArchiveRead")->click();
    EXPECT_TRUE(begin->isEnabled() && end->isEnabled());
    EXPECT_EQ(begin->date(), QDate::currentDate());
    frame->Control<QRadioButton>("AllArchiveRead")->click();
    EXPECT_FALSE(begin->isEnabled() || end->isEnabled());

    sim::Bytes record(sim::TKlrTwoInstrument::RecordSize, 0);
    record[0] = 24, record[1] = 3, record[2] = 5;
    // Ring 2 fills MonthRecords. After the read, the transfer state returns to 0 and the progress
    // bar is emptied.
    dev.SetRing(2, {record, record, record}, 0, 3);
    host.autoRequest = false;
    Select("Архивы");
    frame->Control<QPushButton>("GetArchive")->click();
    EXPECT_EQ(frame->TransferState, 0);
    EXPECT_EQ(frame->Exchange().MonthRecords.size(), 3u);
    EXPECT_EQ(frame->Control<QProgressBar>("ArchiveProgressBar")->value(), 0);
}
