/*
 * Checks the PEV02x collector page against the simulated collector of the fixture: its table and
 * control layout, identification from the version answer, the gating of every command by the
 * identification state, the decoding of settings and status registers into controls, the
 * seven-register settings write with its range checks, the confirmed memory clear and bad answers
 * outside the archive list. Each test drives the frame through ReadAll, WriteAll or a button
 * click. It then compares the requests in host.pool.sent, the console lines and the simulated
 * registers. Identify leaves IdentState at 2 with the identification requests forgotten, so
 * SentIds afterwards starts with the command under test.
 */
#include "tests/devices/pev02x/pev02x_fixture.h"

#include <QPushButton>
#include <algorithm>

#include "channels/crc16.h"

namespace pevtest {

using sim::Bytes;

TEST_F(PevTest, TableColumnsAndNames)
{
    const char* captions[] = {"Номер",          "Прибор",         "Занято памяти",  "Начальный сектор",
                              "Число секторов", "Часовой архив",  "Суточный архив", "Месячный архив",
                              "Журнал НС",      "Журнал оператора"};
    // Nominal widths only; a column whose caption measures wider takes the caption width instead,
    // as the loop checks with std::max.
    const int widths[] = {50, 70, 100, 120, 100, 100, 100, 100, 100, 120};
    ASSERT_EQ(frame->ArchiveInfoTable->ColCount(), 10);
    for (int c = 0; c < 10; ++c) {
        EXPECT_EQ(frame->ArchiveInfoTable->GetCaptions(c), captions[c]);
        // Wider only where the caption needs it.
        EXPECT_EQ(frame->ArchiveInfoTable->GetWidths(c),
                  std::max(widths[c], frame->ArchiveInfoTable->CaptionWidth(c)));
        EXPECT_TRUE(frame->ArchiveInfoTable->GetColReadOnly(c));
    }
    for (const char* name : {"VersionFirmware", "ArhiveCount", "ArchiveBusyProgress", "SectorCount",
                             "SectorBusyProgress", "BatteryVoltage", "SerialNumber", "ReadOrder", "HourDepth",
                             "DayDepth", "MonthDepth", "NotStaffArchiveRead", "JournalRead", "ArchiveInfoTable",
                             "ClearArchiveBitBtn", "ArchiveInfoBitBtn", "ArchiveInfoProgressBar"})
        EXPECT_NE(frame->findChild<QWidget*>(name), nullptr) << name;
    EXPECT_EQ(frame->property("HelpKeyword").toString().toStdString(), "pe_v2_work");
    // No read order is selected until a settings answer chooses one.
    EXPECT_EQ(frame->ReadOrder->currentIndex(), -1);
}

// The version byte decides the state; only the supported one goes on to the
// settings and then the status, without a console line.
TEST_F(PevTest, IdentificationByVersion)
{
    // tag, length and major shape the identification answer, with major going into version byte 2.
    // state, ids, line and version are the expected IdentState, request ids, last console line and
    // version text. For example, major 3 gives state 2 and ids 0, 2, 1, meaning identification,
    // then settings, then status.
    struct Case {
        std::string tag;
        size_t length;
        uint8_t major;
        int state;
        std::vector<TRequestId> ids;
        std::string line;
        std::string version;
    };
    const std::string old = "Данная версия прибора не поддерживается. Пожалуйста обновите внутреннее ПО";
    // Only PV02 with 13 bytes and major 3 is supported. Major 2 is the old unsupported state 3,
    // major 4 is unknown. A wrong tag or length leaves the version text at "before".
    const Case cases[] = {
        {"PV02", 13, 3, 2, {0, 2, 1}, "", "ПЕВ-02.2.1 версия 3.7"},
        {"PV02", 13, 2, 3, {0}, old, "ПЕВ-02.2.1 версия 2.7"},
        {"PV02", 13, 4, 1, {0}, "Неизвестная версия прибора", "ПЕВ-02.2.1 версия 4.7"},
        {"PV03", 13, 3, 1, {0}, "Неизвестная версия прибора", "before"},
        {"PV02", 14, 3, 1, {0}, "Неизвестная версия прибора", "before"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag + " " + std::to_string(c.length) + " " + std::to_string(c.major));
        // Resetting the state makes every ReadAll identify anew, and resetting the text shows
        // whether this case wrote it.
        frame->IdentState = 0;
        frame->VersionFirmware->setText("before");
        host.pool.sent.clear();
        host.console.clear();
        dev.IdentTag = c.tag;
        dev.IdentLength = c.length;
        dev.VersionBytes[2] = c.major;
        frame->ReadAll();
        EXPECT_EQ(frame->IdentState, c.state);
        EXPECT_EQ(SentIds(), c.ids);
        EXPECT_EQ(LastLine(), c.line);
        EXPECT_EQ(frame->VersionFirmware->text().toStdString(), c.version);
        // Whatever the answer, the first request is function 17, report slave id, to address 0.
        EXPECT_EQ(host.pool.sent[0].data, sim::TModbusInstrument::WithCrc({0, 17}));
        for (const auto& s : host.pool.sent) EXPECT_EQ(s.silent, 0);
    }
}

// Every command but the read-all is gated by the identification state.
TEST_F(PevTest, CommandsRefusedUntilSupportedVersion)
{
    // State 2 is absent because it is the one state that lets commands through; each other state
    // has its own refusal text.
    const std::pair<int, std::string> states[] = {
        {0, "Версия прибора не определена"},
        {1, "Неизвестная версия прибора"},
        {3, "Данная версия прибора не поддерживается. Пожалуйста обновите внутреннее ПО"},
    };
    // Three yes answers are queued so a clear would proceed if asked. The empty question list at
    // the end shows the gate comes before the confirmation.
    test::Prompts().yesNoAnswers = {true, true, true};
    for (const auto& [state, text] : states) {
        SCOPED_TRACE(state);
        frame->IdentState = state;
        host.console.clear();
        frame->WriteAll();
        frame->ClearArchiveBitBtn->click();
        frame->ArchiveInfoBitBtn->click();
        // WriteAll, clear and archive info each log the same refusal once.
        EXPECT_EQ(Lines(), std::vector<std::string>(3, text));
        EXPECT_TRUE(host.pool.sent.empty());
    }
    EXPECT_TRUE(test::Prompts().questions.empty());
}

// After a reconnection another unit may answer at address 0: the page forgets
// the identification once it sees the channel closed, and no write or clear
// reaches the unit before it is identified again.
TEST_F(PevTest, ClosedChannelForgetsTheIdentification)
{
    Identify();
    frame->ResetIdentification();  // as the main window does when the channel closes
    // Opening the channel again must not restore the forgotten state: IdentState stays 0 until a
    // new ReadAll.
    host.pool.SetState(csOpen);
    EXPECT_EQ(frame->IdentState, 0);
    test::Prompts().yesNoAnswers = {true};
    frame->WriteAll();
    frame->ClearArchiveBitBtn->click();
    frame->ArchiveInfoBitBtn->click();
    EXPECT_EQ(Lines(), std::vector<std::string>(3, "Версия прибора не определена"));
    EXPECT_TRUE(host.pool.sent.empty());
    EXPECT_TRUE(test::Prompts().questions.empty());

    frame->ReadAll();  // identifies again
    ASSERT_EQ(frame->IdentState, 2);
    host.pool.sent.clear();
    frame->ArchiveInfoBitBtn->click();
    // Once identified again, the archive list starts with its status request, id 5.
    EXPECT_EQ(SentIds().front(), 5);
}

TEST_F(PevTest, SettingsAndStatusShown)
{
    // Holding registers 40001 to 40007 are serial, read order, hour, day and month depth, the
    // not-staff flag and the journal flag. 0xFFFF stands for the whole archive.
    const uint16_t settings[] = {123, 1, 0xFFFF, 30, 0xFFFF, 1, 0};
    for (int i = 0; i < 7; ++i) dev.Reg(uint16_t(40001 + i)) = settings[i];
    // Input registers 30001 to 30005 are archive count, archive maximum, busy sectors, total
    // sectors and the raw battery value.
    dev.Reg(30001) = 5;
    dev.Reg(30002) = 100;
    dev.Reg(30003) = 50;
    dev.Reg(30004) = 200;
    dev.Reg(30005) = 65535;
    frame->ReadAll();
    EXPECT_EQ(host.saveNameClears, 1);
    // The serial number is zero-padded to five digits.
    EXPECT_EQ(frame->SerialNumber->text().toStdString(), "00123");
    EXPECT_EQ(frame->ReadOrder->currentIndex(), 1);
    EXPECT_EQ(frame->HourDepth->currentText().toStdString(), "Весь архив");
    EXPECT_EQ(frame->DayDepth->currentText().toStdString(), "30");
    EXPECT_EQ(frame->MonthDepth->currentText().toStdString(), "Весь архив");
    EXPECT_TRUE(frame->NotStaffArchiveRead->isChecked());
    EXPECT_FALSE(frame->JournalRead->isChecked());
    EXPECT_EQ(frame->ArhiveCount->text().toStdString(), "5");
    // Busy sectors are shown with their share of the total: 50 of 200 is 25.0 %.
    EXPECT_EQ(frame->SectorCount->text().toStdString(), "50   (25.0 %)");
    // The voltage scales with the raw value: 65535 reads 3.30 V and 32768 reads 1.65 V below.
    EXPECT_EQ(frame->BatteryVoltage->text().toStdString(), "3.30 В");
    EXPECT_EQ(frame->ArchiveBusyProgress->maximum(), 100);
    EXPECT_EQ(frame->ArchiveBusyProgress->value(), 5);
    EXPECT_EQ(frame->SectorBusyProgress->maximum(), 200);
    EXPECT_EQ(frame->SectorBusyProgress->value(), 50);
    // The images keep the raw register values alongside the formatted controls.
    EXPECT_EQ(frame->HoldingImage[0], 123);
    EXPECT_EQ(frame->InputImage[3], 200);
    EXPECT_TRUE(host.console.empty());

    // An order outside the list selects nothing; an empty memory shows no share.
    frame->IdentState = 0;
    // Order 7 lies beyond the list of orders.
    dev.Reg(40002) = 7;
    dev.Reg(30003) = 0;
    dev.Reg(30004) = 0;
    dev.Reg(30005) = 32768;
    frame->ReadAll();
    EXPECT_EQ(frame->ReadOrder->currentIndex(), -1);
    // With zero total sectors the share shows 0.0 % rather than failing on a division by zero.
    EXPECT_EQ(frame->SectorCount->text().toStdString(), "0   (0.0 %)");
    EXPECT_EQ(frame->BatteryVoltage->text().toStdString(), "1.65 В");
    EXPECT_EQ(frame->SectorBusyProgress->value(), 0);
}

// An answer whose byte count promises more than it carries fills only what it brought.
TEST_F(PevTest, ReadAnswerShorterThanItsCount)
{
    frame->IdentState = 2;
    frame->InputImage[4] = 0x1234;
    // Address 0, function 4, byte count 10 promising 5 registers, then only 6 data bytes: 9, 100
    // and 7.
    Bytes a = {0, 4, 10, 0, 9, 0, 100, 0, 7};  // says 5 registers, carries 3
    a = sim::TModbusInstrument::WithCrc(a);
    // Id 1 is the status read, so the answer lands in InputImage. Register 4 keeps its preset
    // 0x1234.
    frame->OnRecvPacket(a.data(), uint16_t(a.size()), 1);
    EXPECT_EQ(frame->InputImage[0], 9);
    EXPECT_EQ(frame->InputImage[1], 100);
    EXPECT_EQ(frame->InputImage[2], 7);
    EXPECT_EQ(frame->InputImage[4], 0x1234);
}

TEST_F(PevTest, WriteAllGathersSevenRegisters)
{
    Identify();
    frame->SerialNumber->setText("4464");
    frame->ReadOrder->setCurrentIndex(2);
    frame->HourDepth->setEditText("Весь архив");
    frame->DayDepth->setEditText("65535");
    frame->MonthDepth->setEditText("abc");
    frame->NotStaffArchiveRead->setChecked(true);
    frame->JournalRead->setChecked(false);
    frame->WriteAll();
    ASSERT_EQ(SentIds(), std::vector<TRequestId>{4});
    // Function 16 writes 7 registers from 0 with 14 bytes. The serial 4464 is 0x1170, order index
    // 2, the whole archive and typed 65535 both 0xFFFF, "abc" 0, and the flags 1 and 0.
    const Bytes body = {0, 16, 0, 0, 0, 7, 14, 0x11, 0x70, 0, 2, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 1, 0, 0};
    EXPECT_EQ(host.pool.sent[0].data, sim::TModbusInstrument::WithCrc(body));
    EXPECT_EQ(LastLine(), "Настройки установлены");
    EXPECT_EQ(dev.RegValue(40001), 4464);
    EXPECT_EQ(dev.RegValue(40004), 0xFFFF);

    // Nothing chosen and nothing typed: zeros, and the checked journal.
    frame->SerialNumber->clear();
    frame->ReadOrder->setCurrentIndex(-1);
    for (QComboBox* c : {frame->HourDepth, frame->DayDepth, frame->MonthDepth}) c->setEditText("");
    frame->NotStaffArchiveRead->setChecked(false);
    frame->JournalRead->setChecked(true);
    frame->WriteAll();
    // Empty fields and no selection all write 0, while the checked journal sets 40007 to 1.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(dev.RegValue(uint16_t(40001 + i)), 0) << i;
    EXPECT_EQ(dev.RegValue(40007), 1);
}

// A typed value that its register cannot hold refuses the whole write with a
// range message, instead of going out cut (70000 as 4464, 65536 as 0).
TEST_F(PevTest, WriteAllRefusesValuesTheirRegistersCannotHold)
{
    Identify();
    struct TCase {
        QWidget* control;
        const char* text;
        // With a message, the write is refused; nullptr means the value fits and request 4 goes
        // out.
        const char* message;  // nullptr: written
    };
    const TCase cases[] = {
        {frame->SerialNumber, "70000", "Значение Заводской номер должно быть в диапазоне 0...65535"},
        {frame->SerialNumber, "-1", "Значение Заводской номер должно быть в диапазоне 0...65535"},
        {frame->SerialNumber, "65535", nullptr},
        {frame->HourDepth, "65536", "Значение Глубина часового архива должно быть в диапазоне 0...65535"},
        {frame->DayDepth, "-5", "Значение Глубина суточного архива должно быть в диапазоне 0...65535"},
        {frame->MonthDepth, "99999999999999999999", "Значение Глубина месячного архива должно быть в диапазоне 0...65535"},
        {frame->MonthDepth, "65534", nullptr},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.text);
        host.pool.sent.clear();
        host.console.clear();
        // Sets the text on whichever kind of control the case names: a line edit or an editable
        // combo box.
        auto set = [&](const char* text) {
            if (auto* e = qobject_cast<QLineEdit*>(c.control)) e->setText(text);
            if (auto* b = qobject_cast<QComboBox*>(c.control)) b->setEditText(text);
        };
        set(c.text);
        frame->WriteAll();
        // A refused write sends nothing and logs exactly one line naming the field and the range.
        if (c.message) {
            EXPECT_TRUE(host.pool.sent.empty());
            EXPECT_EQ(Lines(), std::vector<std::string>{c.message});
        } else {
            EXPECT_EQ(SentIds(), std::vector<TRequestId>{4});
        }
        set("1");
    }
}

// Prompts that also keep the caption of each question.
class TCaptionPrompts : public test::TScriptedPrompts {
public:
    // Records the caption, then answers from the scripted list as the base class does.
    bool AskYesNo(const std::string& caption, const std::string& text) override
    {
        captions.push_back(caption);
        return TScriptedPrompts::AskYesNo(caption, text);
    }
    std::vector<std::string> captions;
};

TEST_F(PevTest, ClearMemoryAsksFirst)
{
    Identify();
    auto prompts = std::make_unique<TCaptionPrompts>();
    TCaptionPrompts* p = prompts.get();
    // Install swaps in the recording prompts and hands back the previous ones. They are restored
    // before any assertion so an early ASSERT cannot leave the test prompts in place.
    auto old = platform::Prompts::Install(std::move(prompts));
    // The first click is declined and sends nothing; the second is accepted.
    p->yesNoAnswers = {false, true};
    frame->ClearArchiveBitBtn->click();
    EXPECT_TRUE(host.pool.sent.empty());
    frame->ClearArchiveBitBtn->click();
    const std::vector<std::string> captions = p->captions, questions = p->questions;
    platform::Prompts::Install(std::move(old));

    EXPECT_EQ(captions, std::vector<std::string>(2, "Внимание"));
    EXPECT_EQ(questions, std::vector<std::string>(2, "Память ПЕ-В2 будет очищена. Продолжить ?"));
    // The clear is request 3, followed by a status reread, id 1.
    ASSERT_EQ(SentIds(), (std::vector<TRequestId>{3, 1}));
    const Bytes request = host.pool.sent[0].data;
    ASSERT_EQ(request.size(), 8u);
    // Function 6 writes one register at offset 8, which the collector keeps as 40009.
    EXPECT_EQ(Bytes(request.begin(), request.begin() + 4), (Bytes{0, 6, 0, 8}));
    EXPECT_EQ(dev.RegValue(40009), PEV02x_namespace::kMemoryClearCode);
    EXPECT_EQ(Lines(), std::vector<std::string>{"Память очищена"});
}

// Outside a list a spoiled or refused answer only leaves its line.
TEST_F(PevTest, BadAnswersOutsideTheList)
{
    Identify();
    // The spoiled CRC and the exception code 2 each add their own line. The lost request and the
    // 3-byte packet add none.
    dev.Faults = {sim::TModbusInstrument::fBadCrc};
    frame->WriteAll();
    dev.Faults = {sim::TModbusInstrument::fException};
    dev.ExceptionCode = 2;
    frame->WriteAll();
    host.pool.Lose(2);
    const uint8_t tiny[] = {0, 3, 0};
    frame->OnRecvPacket(tiny, 3, 1);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"Ошибка CRC", "Недопустимый(неверный) номер регистра"}));
    // Outside the list no answer is repeated: each WriteAll sends request 4 exactly once.
    EXPECT_EQ(SentIds(), (std::vector<TRequestId>{4, 4}));
}

}  // namespace pevtest
