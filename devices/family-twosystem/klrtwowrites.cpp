/*
 * Turns the settings on a two-heat-system model's pages into holding-register writes. SetParam
 * takes the clicked button, gives up while a full read runs, and passes the button's object name
 * to Write. Write first lets the model's ModelWrite claim the button. Otherwise it fills a
 * THoldingWriter from the page controls, one register address per field, and ends with SendWrite
 * and a request number. Range checks call Refuse, which ends the write, and SetParam shows the
 * message on the console. GetTsSettings, StorePort, WriteFlowChanels, WriteOutputs and
 * WriteMainMeasure fill the larger blocks.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QDateEdit>
#include <QTimeEdit>
#include <climits>
#include <cmath>
#include <initializer_list>

#include "services/services.h"
#include "devices/kit/pages/ipv4.h"
#include "devices/family-twosystem/klrtwomodelframe.h"
#include "platform/prompts.h"

namespace devcommon::klrtwo {

using namespace devcommon;

namespace {

const char* const BadTemperature = "Температура должна быть в диапазоне -50...180 °С";
const char* const BadPressure = "Давление должно быть в диапазоне 0...2,5 (МПа)";
const char* const BadAddress = "Сетевой адрес должен быть в диапазоне 1...247";

// Hundredths rounded half away from zero, ten-thousandths rounded half up,
// both of the value read as a single.
int64_t Hundredths(THoldingWriter& w, uint16_t reg, const QString& edit, TFieldWord word = fwI16)
{
    // For example, "-12.5" becomes -1250, and the 180 °C limit gives 18000, which fits a signed
    // 16-bit register.
    return w.Scaled(reg, edit, 100, word, rdNearest, taSingle);
}
int64_t TenThousandths(THoldingWriter& w, uint16_t reg, const QString& edit)
{
    // For example, the 2.5 MPa limit gives 25000, which fits an unsigned 16-bit register.
    return w.Scaled(reg, edit, 10000, fwU16, rdHalfUpCut, taSingle);
}

void CheckRange(double v, double lo, double hi, const char* message)
{
    // The test is written as a negation so that a NaN fails it too and is refused.
    if (!(v >= lo && v <= hi)) Refuse(message);
}

// For example, Name("Hi_t%d", 3) gives "Hi_t3".
QString Name(const char* pattern, int n) { return QString::asprintf(pattern, n); }

}  // namespace

const std::vector<const char*>& TwoSystemWriteButtons()
{
    // These are the common write buttons, built once on the first call. Write also handles
    // SetLcdCalibration and the model's zero-counters button, which are not listed here.
    static const std::vector<const char*> buttons = {
        "SetSerialNumButton", "SetDataTimeButton", "SetDataTimeCorrectionButton", "SetIdentButton", "SetPassword",
        "EnterPassword", "ClearArchiveButton", "SetImpulseChanelSetup", "FilterSetupButton", "SetTemperatureSetup",
        "SetPressureSetup", "SetDinSetup", "SetMainMeasureParams", "SetTColdWaterRemote", "SetAdditionalReaction",
        "SetPort1", "SetPort2", "SetTSSetup", "SetReaction", "SetOutputSetup", "SetOutputRegs", "SetServiceMode",
        "SetInterfaceSetup", "SetCalibrationButton", "ImpulseCounterButton", "SetBatteryCapacity", "IdentButton",
    };
    return buttons;
}

void TTwoModelFrame::SetParam(QObject* sender)
{
    // A null sender or a running read-all leaves the registers untouched.
    if (!sender || ModbusExchange().RefuseWhileReadAll()) return;
    try {
        Write(sender->objectName());
    } catch (const std::exception& e) {
        // A value out of range ends the write with its message on the console.
        ConsoleMessage(e.what());
    }
}

void TTwoModelFrame::StoreDateTime(THoldingWriter& w)
{
    QDateTime t = CurrentTime();
    const auto* pc = Control<QCheckBox>("SetCurrentTime");
    // With SetCurrentTime unchecked, the pickers give the time. A missing picker falls back to the
    // current date or current time for that part alone.
    if (!(pc && pc->isChecked())) {
        const auto* d = Control<QDateEdit>("CurrentDatePicker");
        const auto* tm = Control<QTimeEdit>("CurrentTimePicker");
        t = QDateTime(d ? d->date() : t.date(), tm ? tm->time() : t.time());
    }
    w.Clock(40003, t.date(), t.time());
}

void TTwoModelFrame::Write(const QString& button)
{
    THoldingWriter w = Writer();
    // The model handles any button it claims, including the shared ones below.
    if (ModelWrite(button, w)) return;
    if (button == "IdentButton") {
        ModbusExchange().SendMicroIdRequest();
    } else if (button == "SetSerialNumButton") {
        const uint64_t serial = w.UInt("SerialNumber");
        // The limit is the largest eight-digit number. The value goes out as two registers,
        // 40001-40002.
        if (serial > 99999999) Refuse("Некоректный заводской номер. Введите 8-ми значное число");
        w.U32(40001, int64_t(serial));
        SendWrite(w, 28);
    } else if (button == "SetDataTimeCorrectionButton") {
        StoreDateTime(w);
        // Finish commits only the clock, and the request covers the six registers from 40003. So
        // neither the correction nor the auto-translation flag is sent here.
        w.Finish();
        ModbusExchange().SendWriteRequest(idWriteDateTime, 40003, 6);
    } else if (button == "SetDataTimeButton") {
        StoreDateTime(w);
        const auto* e = w.Edit("TimeCorrection");
        // Text that is not a number reads as 0 under toInt and so passes the check.
        const int correction = e ? e->text().trimmed().toInt() : 0;
        if (correction < -30 || correction > 30) Refuse("Величина корректировке должна быть в диапазоне -30...30");
        w.SignedByte(40009, false, int64_t(correction));
        w.U16(40010, w.Check("AutoTranslationTime"));
        SendWrite(w, idWriteDateTime);
    } else if (button == "SetIdentButton") {
        // Each text takes eight registers of two characters each, which is why the fields start at
        // 40012, 40020, 40028 and 40036.
        w.Text(40012, "ObjectIdent", 16, "Длинна идентификатора превышает 16 символов");
        w.Text(40020, "OrgCode", 16, "Длинна кода организации превышает 16 символов");
        w.Text(40028, "Agreement", 16, "Длинна договора превышает 16 символов");
        w.Text(40036, "Address", 16, "Длинна адреса превышает 16 символов");
        SendWrite(w, 30);
    } else if (button == "SetPassword") {
        // Eight characters fill 40048-40051. EnterPassword puts the same field at 40044.
        w.Password(40048, "Password", 8, "Пароль превышает 8 символов");
        w.U16(40052, w.Check("EnablePassword"));
        SendWrite(w, 31);
    } else if (button == "EnterPassword") {
        w.Password(40044, "Password", 8, "Пароль превышает 8 символов");
        SendWrite(w, 32);
    } else if (button == "ClearArchiveButton") {
        // The register gets the inverse of ArchiveClearFlag.
        w.U16(40011, int64_t(ArchiveClearFlag ? 0 : 1));
        SendWrite(w, 34);
    } else if (button == "SetImpulseChanelSetup") {
        WriteFlowChanels(w);
    } else if (button == "FilterSetupButton") {
        const uint64_t depth = w.UInt("ExpenseFilter");
        if (depth < 1 || depth > 8) Refuse("Глубина фильтра должна быть в диапазоне 1...8");
        w.U16(40211, int64_t(depth));
        const double factor = w.Real("ResetFilterKoef");
        CheckRange(factor, 1.05, 100, "Коэффициент сброса должен быть в диапазоне 1.05..100");
        w.Float(40212, factor);
        SendWrite(w, 37);
    } else if (button == "SetTemperatureSetup") {
        // Sensor types go to 40232-40239.
        for (int n = 1; n <= 8; ++n) w.U16(uint16_t(40231 + n), w.Index(Name("NSHTSP_t%d", n)));
        const char* const kinds[] = {"Contract_t%d", "Hi_t%d", "Lo_t%d"};
        // All 24 limits are checked before any is scaled, so one bad value refuses the whole
        // block.
        for (const char* k : kinds)
            for (int n = 1; n <= 8; ++n) CheckRange(w.Real(Name(k, n)), -50, 180, BadTemperature);
        for (int k = 0; k < 3; ++k)
            for (int n = 1; n <= 8; ++n) Hundredths(w, uint16_t(40240 + 8 * k + n - 1), Name(kinds[k], n));
        SendWrite(w, 38);
    } else if (button == "SetPressureSetup") {
        for (int n = 1; n <= 6; ++n) {
            // Types go to 40264-40269 and currents to 40270-40275.
            w.U16(uint16_t(40263 + n), w.Index(Name("TypePressureSensor%d", n)));
            w.U16(uint16_t(40269 + n), w.Index(Name("CurrentPressureSensor%d", n)));
        }
        const char* const kinds[] = {"Contract_P%d", "Hi_P%d", "Lo_P%d"};
        for (const char* k : kinds)
            for (int n = 1; n <= 6; ++n) CheckRange(w.Real(Name(k, n)), 0, 2.5, BadPressure);
        for (int k = 0; k < 3; ++k)
            for (int n = 1; n <= 6; ++n)
                TenThousandths(w, uint16_t(40276 + 6 * k + n - 1), Name(kinds[k], n));
        w.U16(40294, w.Index("MeasurePeriodTP"));
        SendWrite(w, 39);
    } else if (button == "SetDinSetup") {
        const char* const inputs[] = {"1", "2", "A", "B", "C", "D"};
        // Only inputs A-D take a channel (40295-40298). All six inputs take an inversion
        // (40299-40304) and a delay (40305-40310).
        for (int i = 0; i < 4; ++i) w.U16(uint16_t(40295 + i), w.Index(QString("ChanelDin") + inputs[i + 2]));
        for (int i = 0; i < 6; ++i) {
            w.U16(uint16_t(40299 + i), w.Index(QString("InversionDin") + inputs[i]));
            w.EditU16(uint16_t(40305 + i), QString("DelayDin") + inputs[i]);
        }
        SendWrite(w, 40);
    } else if (button == "SetMainMeasureParams") {
        WriteMainMeasure(w);
    } else if (button == "SetTColdWaterRemote") {
        CheckRange(w.Real("ColdWaterTRemote"), 0, 180, "Температура должна быть в диапазоне 0...180 °С");
        // Stored unsigned, since the range starts at 0.
        Hundredths(w, 40347, "ColdWaterTRemote", fwU16);
        SendWrite(w, 42);
    } else if (button == "SetAdditionalReaction") {
        for (int n = 0; n < 4; ++n) w.U16(uint16_t(40486 + n), w.Index(Name("AdditionalReaction%d", n)));
        SendWrite(w, 47);
    } else if (button == "SetPort1" || button == "SetPort2") {
        StorePort(w, button == "SetPort1" ? 1 : 2);
        SendWrite(w, button == "SetPort1" ? 48 : 49);
    } else if (button == "ImpulseCounterButton") {
        w.U16(40053, 1);
        SendWrite(w, 55);
    } else if (ModelTables.ZeroCountersButton && button == ModelTables.ZeroCountersButton) {
        w.U16(40053, 128);
        SendWrite(w, ModelTables.ZeroCountersWrite);
    } else if (button == "SetTSSetup" || button == "SetReaction") {
        // Both buttons write the whole block of the heat system shown: 40364 for the first, 40425
        // for the second. Only the request number differs.
        const bool first = CurrentTs == 0;
        GetTsSettings(w, first ? 40364 : 40425);
        if (button == "SetTSSetup")
            SendWrite(w, first ? idWriteTs1Settings : idWriteTs2Settings);
        else
            SendWrite(w, first ? idWriteTs1Reactions : idWriteTs2Reactions);
    } else if (button == "SetOutputRegs") {
        w.U16(40536, w.Bits("OutputRegister"));
        SendWrite(w, 52);
    } else if (button == "SetOutputSetup") {
        WriteOutputs(w);
    } else if (button == "SetInterfaceSetup") {
        StorePort(w, 1);
        StorePort(w, 2);
        w.Text(40498, "DispatcherNumber", 16, "Длинна телефонного номера превышает 16 символов");
        w.EditU16(40506, "SmsSendInterval");
        w.U16(40507, w.Bits("SmsSystemNotStaff"));
        w.U16(40508, w.Bits("SmsGeneralNotStaff"));
        w.U16(40509, w.Bits("SmsAdditionallNotStaff"));
        // Channel masks take two registers each because the channel group has 30 flags. The other
        // masks fit in 16 bits.
        w.U32(40510, w.Bits("SmsNotStaffChanelCurrent1"));
        w.U32(40512, w.Bits("SmsNotStaffChanelCurrent2"));
        w.U16(40514, w.Bits("SmsNotStaffTSCurrent1"));
        w.U16(40515, w.Bits("SmsNotStaffTSCurrent2"));
        uint32_t address = 0;
        const auto* ip = w.Edit("IpServerAddr");
        // An address that does not parse refuses the whole interface write, including both ports.
        if (!ResolveIPv4(ip ? ip->text().trimmed().toStdString() : std::string(), address))
            Refuse("Введен некоректный IP адрес");
        w.U32(40516, int64_t(address));
        w.EditU16(40518, "ServerPort");
        w.U16(40519, w.Check("UseMPDConfiguration"));
        SendWrite(w, 50);
    } else if (button == "SetCalibrationButton") {
        const char* const names[] = {"AT_100", "BT_100", "AT_500", "BT_500", "AT_1000", "BT_1000"};
        for (int adc = 0; adc < 2; ++adc)
            for (int i = 0; i < 6; ++i) {
                const auto* e = w.Edit(QString("ADC%1_%2").arg(adc).arg(names[i]));
                bool ok = false;
                const qlonglong v = e ? e->text().trimmed().toLongLong(&ok) : 0;
                // A coefficient that does not parse is written as 0. ADC0 fills 40054-40065 and
                // ADC1 fills 40066-40077, at two registers per value.
                w.Ranged(uint16_t(40054 + 12 * adc + 2 * i), ok ? int64_t(v) : 0, INT32_MIN, INT32_MAX, 32);
            }
        // i / 3 and i % 3 number the fields AP_1_1 to AP_2_3. For example, i = 4 writes AP_2_2 at
        // 40082.
        for (int i = 0; i < 6; ++i) w.EditU16(uint16_t(40078 + i), QString("AP_%1_%2").arg(1 + i / 3).arg(1 + i % 3));
        SendWrite(w, klrtwo::idWriteCalibration);
    } else if (button == "SetServiceMode") {
        w.U16(40084, w.Check("AclkOut"));
        w.U16(40085, w.Check("DemoMode"));
        w.U16(40086, w.Check("FastMode"));
        SendWrite(w, 54);
    } else if (button == "SetLcdCalibration" && ModelTables.LcdWrite) {
        // Contrast, range, multiplier and temperature coefficient; bits 13..15 stay.
        const int64_t fields = (w.UInt("ContrastEdit") & 0x1F) | (w.Index(ModelTables.ContrastRange) & 0x3) << 5 |
                               (w.Index("MultCoeff") & 0x7) << 7 | (w.Index("TempCoeff") & 0x7) << 10;
        // For example, contrast 20, range 1, multiplier 2 and coefficient 3 give 20 | 32 | 256 |
        // 3072 = 3380, combined with the register's current top three bits.
        w.U16(40087, (Reg(40087) & 0xE000) | fields);
        SendWrite(w, ModelTables.LcdWrite);
    } else if (button == "SetBatteryCapacity") {
        // Declining leaves the registers as they were.
        if (!platform::Prompts::Instance().AskYesNo("Внимание", "Счетчики потребления энергии от батареи будут обнулены"))
            return;
        w.EditU16(40562, "BatteryCapacity");
        SendWrite(w, ModelTables.BatteryWrite);
    }
}

void TTwoModelFrame::TsSettingsFromPage(uint16_t* block)
{
    // The writer's registers map into block, offset from 40364, instead of into the frame's image.
    // Offsets 0-48 are written, so block needs 49 entries.
    THoldingWriter w([block](uint16_t reg) -> uint16_t& { return block[reg - 40364]; }, Lookup());
    // Passing check as false skips the dt_Lo range test.
    GetTsSettings(w, 40364, false);
    // What the page shows goes whole into the block, or not at all.
    w.Finish();
}

void TTwoModelFrame::GetTsSettings(THoldingWriter& w, uint16_t first, bool check)
{
    w.U16(first, w.Index("ShemeWinter"));
    w.U16(uint16_t(first + 1), w.Index("ShemeSummer"));
    if (check) CheckRange(w.Real("dt_Lo"), 0, 180, "Температура должна быть в диапазоне 0...180 °С");
    Hundredths(w, uint16_t(first + 2), "dt_Lo");
    w.U16(uint16_t(first + 3), w.Bits("GeneralFlagsMask"));
    w.U16(uint16_t(first + 4), w.Index("EventChangeSheme"));
    w.U16(uint16_t(first + 5), w.Index("SygnalChangeSheme"));
    w.U16(uint16_t(first + 6), w.Index("AdditionalSetup0"));
    w.U16(uint16_t(first + 7), w.Index("AdditionalSetup1"));
    // Offsets 8-10 always go out as 0.
    for (int i = 8; i <= 10; ++i) w.U16(uint16_t(first + i), 0);
    // Winter channel reactions 0-9 take offsets 11-20 and summer ones 28-37. TS reactions take
    // 21-27 for winter and 38-44 for summer.
    for (int n = 0; n < 10; ++n) {
        w.U16(uint16_t(first + 11 + n), w.Index(Name("ChanelReactionWinter%d", n)));
        w.U16(uint16_t(first + 28 + n), w.Index(Name("ChanelReactionSummer%d", n)));
    }
    for (int n = 0; n < 7; ++n) {
        w.U16(uint16_t(first + 21 + n), w.Index(Name("TSReactionWinter%d", n)));
        w.U16(uint16_t(first + 38 + n), w.Index(Name("TSReactionSummer%d", n)));
    }
    // Channel reactions 10 and 11 sit past the TS reactions: winter at offsets 45-46, summer at
    // 47-48.
    for (int n = 10; n < 12; ++n) {
        w.U16(uint16_t(first + 35 + n), w.Index(Name("ChanelReactionWinter%d", n)));
        w.U16(uint16_t(first + 37 + n), w.Index(Name("ChanelReactionSummer%d", n)));
    }
}

void TTwoModelFrame::WriteOutputs(THoldingWriter& w)
{
    w.U16(40537, w.Bits("OutputPolarity"));
    w.U16(40538, w.Index("ModeDOUT1"));
    w.U16(40539, w.Index("ModeDOUT2"));
    w.U16(40540, w.Bits("DoutSystemNotStaff"));
    w.U16(40541, w.Bits("DoutGeneralNotStaff"));
    w.U16(40542, w.Bits("DoutAdditionallNotStaff"));
    w.U32(40543, w.Bits("DoutNotStaffChanelCurrent1"));
    w.U32(40545, w.Bits("DoutNotStaffChanelCurrent2"));
    w.U16(40547, w.Bits("DoutNotStaffTSCurrent1"));
    w.U16(40548, w.Bits("DoutNotStaffTSCurrent2"));
    w.U16(40549, w.Index("TelemetricMode"));
    w.U16(40550, w.Index("Param1"));
    w.U16(40551, w.Index("Param2"));
    // Each coefficient is a float spread over two registers.
    w.EditFloat(40552, "Koef1");
    w.EditFloat(40554, "Koef2");
    w.U16(40556, w.Index("DoutTimetableMode"));
    w.U16(40557, w.Bits("WeekDoutComboBox"));
    // The month mask takes two registers (40558-40559); the week mask takes one.
    w.U32(40558, w.Bits("MonthDoutComboBox"));
    w.U16(40560, w.Minutes("StartDoutTime"));
    w.U16(40561, w.Minutes("StopDoutTime"));
    SendWrite(w, 51);
}

void TTwoModelFrame::StorePort(THoldingWriter& w, int port)
{
    // Each port keeps its speed, address and delay in its first three registers. Register 40493,
    // after port 1's three, holds port 1's interface type.
    const uint16_t first = port == 1 ? 40490 : 40494;
    const QString n = QString::number(port);
    w.U16(first, w.Index("PortSpeed" + n));
    if (port == 1) w.U16(40493, w.Index("InterfaceType1"));
    const uint64_t address = w.UInt("NetAddress" + n);
    // The address is checked as the register holds it.
    if ((address & 0xFFFF) < 1 || (address & 0xFFFF) > 247) Refuse(BadAddress);
    w.U16(uint16_t(first + 1), int64_t(address));
    w.EditU16(uint16_t(first + 2), "PacketDelay" + n);
}

void TTwoModelFrame::WriteFlowChanels(THoldingWriter& w)
{
    // The empty-pipe signals go out at once, before the channels are checked.
    if (SendsEmptyPipe()) {
        for (int n = 1; n <= 6; ++n) w.U16(uint16_t(40213 + n), w.Index(Name("EmptyPipeCtrlSygnal%d", n)));
        SendWrite(w, idWriteEmptyPipe);
    }
    for (int n = 1; n <= 9; ++n) {
        // One modification has no flow channels in its second heat system:
        // their registers go out as the image holds them.
        if (ModelFlag == ModelTables.NoTs2FlowFlag && n >= 4 && n <= 6) continue;
        // Channel values are floats, each taking two registers. Weights sit at 40103-40120,
        // followed by the contract, upper, lower and cut-off blocks of 18 registers each, starting
        // at 40121, 40139, 40157 and 40175.
        const uint16_t at = uint16_t(2 * (n - 1));
        const auto* weight = Control<QComboBox>(Name("ImpulseWeight%d", n));
        // A comma decimal reads like a dot. Unparsable text gives 0, which the model's weight
        // range then judges.
        const double wv = weight ? weight->currentText().replace(',', '.').toDouble() : 0.0;
        CheckRange(wv, ModelTables.PulseWeightLo, ModelTables.PulseWeightHi, ModelTables.PulseWeightMessage);
        w.Float(uint16_t(40103 + at), wv);
        const struct {
            const char* Pattern;
            uint16_t First;
            const char* Message;
        } limits[] = {
            {"Contract_G%d", 40121, "Величина G_дог должна быть быть в диапазоне 0...999999 м3/ч"},
            {"Hi_G%d", 40139, "Величина G_вп должна быть быть в диапазоне 0...999999 м3/ч"},
            {"Lo_G%d", 40157, "Величина G_нп должна быть быть в диапазоне 0...999999 м3/ч"},
            {"Gots%d", 40175, "Величина G_отс должна быть быть в диапазоне 0...999999 м3/ч"},
        };
        for (const auto& l : limits) {
            const double v = w.Real(Name(l.Pattern, n));
            CheckRange(v, 0, 999999, l.Message);
            w.Float(uint16_t(l.First + at), v);
        }
    }
    // Power signals go to 40193-40201, reverse signals to 40202-40207, and extra channel types to
    // 40208-40210.
    for (int n = 1; n <= 9; ++n) w.U16(uint16_t(40192 + n), w.Index(Name("PowCtrlSygnal%d", n)));
    for (int n = 1; n <= 6; ++n) w.U16(uint16_t(40201 + n), w.Index(Name("ReverseCtrlSygnal%d", n)));
    for (int n = 1; n <= 3; ++n) w.U16(uint16_t(40207 + n), w.Index(Name("AddChanelType%d", n)));
    SendWrite(w, idWriteFlowChanels);
}

void TTwoModelFrame::WriteMainMeasure(THoldingWriter& w)
{
    w.U16(40327, w.Index("UnitOfMeasure"));
    const uint64_t day = w.UInt("DayMonthArchiveCreation");
    if (day < 1 || day > 31) Refuse("Дата отчета должна быть в диапазоне 1...31");
    w.U16(40328, int64_t(day));
    w.U16(40329, w.Check("ReconstructionArchive"));
    w.EditFloat(40330, "K_disbalanse");
    // The value is read back from 40330 after EditFloat stores it. 1.1 stored as a single is about
    // 1.1000000238, which the 1.10001 bound lets through.
    CheckRange(RegFloat(40330), 1.0, 1.10001, "Коэффициент небаланса масс должен быть в диапазоне 1,0...1,1");
    w.U16(40332, w.Index("ChanelTAir"));
    int64_t terms = 0;
    // Packs four two-bit formula choices, lowest first. For example, choices 1, 0, 2, 3 give 1 +
    // 32 + 192 = 225.
    for (int i = 0; i < 4; ++i) terms |= (w.Index(Name("QgenFormula%d", i)) & 0x3) << (2 * i);
    w.Byte(40333, false, terms);
    w.U16(40334, w.Index("CurrentPeriod"));
    w.U16(40335, w.Index("EventChangePeriod"));
    for (const auto& [picker, reg] : {std::pair<const char*, uint16_t>{"SummerPeriodStart", 40336},
                                      {"WinterPeriodStart", 40338}}) {
        const auto* p = Control<QDateEdit>(picker);
        // A missing picker sends 1 January. The month goes to the first register and the day to
        // the next.
        const QDate d = p ? p->date() : QDate(2000, 1, 1);
        w.U16(reg, int64_t(d.month()));
        w.U16(uint16_t(reg + 1), int64_t(d.day()));
    }
    w.U16(40340, w.Index("SygnalChangePeriod"));
    w.U16(40341, w.Index("ChanelTColdWater"));
    w.U16(40342, w.Index("ChanelPColdWater"));
    for (const auto& [edit, reg] : {std::pair<const char*, uint16_t>{"ColdWaterTWinter", 40343}, {"ColdWaterTSummer", 40344}}) {
        CheckRange(w.Real(edit), 0, 180, "Температура должна быть в диапазоне 0...180 °С");
        // Winter and summer cold-water temperatures go to 40343 and 40344 as unsigned hundredths.
        Hundredths(w, reg, edit, fwU16);
    }
    for (const auto& [edit, reg] : {std::pair<const char*, uint16_t>{"ColdWaterPWinter", 40345}, {"ColdWaterPSummer", 40346}}) {
        CheckRange(w.Real(edit), 0, 2.5, BadPressure);
        TenThousandths(w, reg, edit);
    }
    SendWrite(w, 41);
}

}  // namespace devcommon::klrtwo
