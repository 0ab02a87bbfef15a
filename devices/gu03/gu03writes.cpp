/*
 * Turns one settings button of the GU03 page into one write of holding registers. SetParam takes
 * the sender's objectName and passes it to Write. Write fills a THoldingWriter with the registers
 * of that button's group, read from the page's controls, and sends the batch with SendWrite under
 * the group's id. Each branch runs its range checks before its SendWrite call, and SetParam's
 * catch puts any std::exception raised on the way on the console. A button name that matches no
 * branch sends nothing.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QTimeEdit>
#include <QTimer>
#include <cstring>

#include "services/services.h"
#include "util/sysutil.h"
#include "devices/kit/pages/ipv4.h"
#include "devices/gu03/gu03frame.h"

namespace GU03_namespace {

using namespace devcommon;

namespace {

// Shared by both serial ports, which check their network address against the same range.
const char* const BadAddress = "Сетевой адрес должен быть в диапазоне 1...255";

// A delay over 255 ms is refused: cut to its low byte it would reach the unit
// as another, valid delay.
void PacketDelay(THoldingWriter& w, uint16_t reg, const char* edit)
{
    w.Ranged(reg, int64_t(w.UInt(edit)), 0, 255, 16, w.FieldName(edit).toStdString().c_str());
}
const char* const BadPort = "Номер UDP порта должен быть в диапазоне 1...65535";

// Builds a control name from a printf pattern, for example ("Gmin%d", 2) gives "Gmin2".
QString Name(const char* pattern, int n) { return QString::asprintf(pattern, n); }

// A value typed as a signed number; text that is no number gives 0.
int64_t Int(const THoldingWriter& w, const char* edit)
{
    // A control missing from the page reads as 0, the same as text that is not a number.
    const QLineEdit* e = w.Edit(edit);
    bool ok = false;
    const qlonglong v = e ? e->text().trimmed().toLongLong(&ok) : 0;
    return ok ? v : 0;
}

}  // namespace

void TGU03_Frame::SetParam(QObject* sender)
{
    // A call with no sender is ignored, since the button name comes from the sender.
    if (!sender) return;
    try {
        Write(sender->objectName());
    } catch (const std::exception& e) {
        // A value out of range ends the write with its message on the console.
        ConsoleMessage(e.what());
    }
}

void TGU03_Frame::Write(const QString& button)
{
    // The registers of one branch are collected in w and leave the program only at that branch's
    // SendWrite.
    THoldingWriter w = Writer();
    if (button == "SetSerialNumButton") {
        const uint64_t serial = w.UInt("SerialNumber");
        // The serial number is kept to eight decimal digits before it is stored as a 32-bit value
        // at 40001..40002.
        if (serial > 99999999) Refuse("Некоректный заводской номер. Введите 8-ми значное число");
        w.U32(40001, int64_t(serial));
        SendWrite(w, idWriteSerial);
    } else if (button == "SetNameObjectButton") {
        // Text blocks are laid out two characters per register: the 16-character name fills
        // 40011..40018, and the entered password starts at 40019.
        w.Text(40011, "ObjectName", 16, "Длинна имени превышает 16 символов");
        SendWrite(w, idWriteObjectName);
    } else if (button == "SetPassword") {
        w.Password(40023, "Password", 8, "Пароль превышает 8 символов");
        // << binds tighter than |, so EnablePassword is bit 0 and ProtectSetup is bit 1 of 40027.
        w.U16(40027, w.Check("EnablePassword") | w.Check("ProtectSetup") << 1);
        SendWrite(w, idWritePassword);
    } else if (button == "EnterPassword") {
        w.Password(40019, "Password", 8, "Пароль превышает 8 символов");
        SendWrite(w, idEnterPassword);
    } else if (button == "SetDataTimeButton" || button == "SetCurrentDataTimeButton") {
        // SetCurrentDataTimeButton sends the program's current time. SetDataTimeButton takes date
        // and time from the pickers, and a missing picker falls back to the current date or time.
        QDateTime t = CurrentTime();
        if (button == "SetDataTimeButton") {
            const auto* d = Control<QDateEdit>("CurrentDatePicker");
            const auto* tm = Control<QTimeEdit>("CurrentTimePicker");
            t = QDateTime(d ? d->date() : t.date(), tm ? tm->time() : t.time());
        }
        w.Clock(40003, t.date(), t.time());
        SendWrite(w, idWriteDateTime);
    } else if (button == "TimeCorrectionButton") {
        const int64_t c = Int(w, "TimeCorrection");
        if (c < -30 || c > 30) Refuse("Величина корректировке должна быть в диапазоне -30...30");
        // The correction is packed as sign and magnitude. The magnitude of at most 30 uses bits
        // 0..4, and bit 5 is set only for a positive value. For example, -5 gives 0x0005 and +7
        // gives 0x0027. FTOutBox adds 0x40 and AutoTranslationTime adds 0x100.
        w.U16(40009, (c < 0 ? -c : c) | (c > 0 ? 0x20 : 0) | (w.Check("FTOutBox") ? 0x40 : 0) |
                         (w.Check("AutoTranslationTime") ? 0x100 : 0));
        SendWrite(w, idWriteTimeCorrection);
    } else if (button == "ClearArchiveButton") {
        // Writes 1 to ask for a clear, or 0 while ArchiveClearPending is set.
        w.U16(40010, int64_t(ArchiveClearPending ? 0 : 1));
        SendWrite(w, idWriteClearArchive);
    } else if (button == "SetImpulseChanelSetup") {
        for (int n = 1; n <= 4; ++n) {
            const auto* combo = Control<QComboBox>(Name("ImpulseWeight%d", n));
            // The pulse weights of channels 1..4 occupy 40028, 40030, 40032 and 40034, two
            // registers per float.
            const float weight = w.Float(uint16_t(40028 + 2 * (n - 1)), GetComboFloat(combo));
            if (!(weight >= 0.000001f && weight <= 1000))
                Refuse("Цена импульса должна быть в диапазоне 0,000001...1000 м3/имп");
            const float gmin = w.EditFloat(uint16_t(40060 + 2 * (n - 1)), Name("Gmin%d", n));
            if (!(gmin > 0)) Refuse("Минимальный расход должен быть больше 0");
        }
        const char* const floats[] = {"Contract_g%d", "Hi_g%d", "Lo_g%d", "Gmin%d"};
        // Four blocks of four floats, each block 8 registers apart: Contract_g at 40036..40043,
        // Hi_g at 40044..40051, Lo_g at 40052..40059 and Gmin at 40060..40067. The Gmin block
        // covers the same registers checked in the loop above.
        for (int k = 0; k < 4; ++k)
            for (int n = 1; n <= 4; ++n) w.Float(uint16_t(40036 + 8 * k + 2 * (n - 1)), w.Real(Name(floats[k], n)));
        for (int n = 1; n <= 4; ++n) w.EditU32(uint16_t(40068 + 2 * (n - 1)), Name("Serial_V%d", n));
        // The masks keep 5, 5 and 6 low bits respectively.
        w.U16(40076, w.Bits("LineTestBits") & 0x1F);
        w.U16(40077, w.Bits("PowerControlBits") & 0x1F);
        w.U16(40078, w.Bits("InputPolarity") & 0x3F);
        SendWrite(w, idWriteImpulse);
    } else if (button == "SetPressureSetup") {
        for (int n = 1; n <= 4; ++n) {
            // Sensor types go to 40079..40082 and current ranges to 40083..40086, one register per
            // channel.
            w.U16(uint16_t(40078 + n), w.Index(Name("TypePressureSensor%d", n)));
            w.U16(uint16_t(40082 + n), w.Index(Name("CurrentPressureSensor%d", n)));
        }
        const char* const limits[] = {"Hi_P%d", "Lo_P%d"};
        for (int k = 0; k < 2; ++k)
            for (int n = 1; n <= 4; ++n) {
                // Thousandths, rounded; a negative value or one above 25 is refused.
                const int64_t v =
                    w.Scaled(uint16_t(40087 + 4 * k + n - 1), Name(limits[k], n), 1000, fwU16, rdHalfUpCut, taSingle);
                // The upper bound 25001 admits 25000, which is 25.000 in the unit's thousandths.
                if (!(v >= 0 && v < 25001)) Refuse("Давление должно быть в диапазоне 0...25,0 (кгс/см2)");
            }
        SendWrite(w, idWritePressure);
    } else if (button == "SetMainMeasureParams") {
        const uint64_t day = w.UInt("DayMonthArchiveCreation");
        if (day < 1 || day > 31) Refuse("Дата должна быть в диапазоне 1...31");
        w.U16(40101, int64_t(day));
        w.U16(40102, w.Check("ReconstructionArchive"));
        w.U16(40103, w.Index("FuncA"));
        w.U16(40104, w.Index("FuncB"));
        // The four system flag masks fill 40105..40108.
        for (int n = 1; n <= 4; ++n) w.U16(uint16_t(40104 + n), w.Bits(Name("SysFlagsMask_%d", n)));
        w.U16(40109, w.Bits("AditionalContureParams"));
        SendWrite(w, idWriteMeasure);
    } else if (button == "SetChanelReaction") {
        const char* const keys = "0123456789ABCDEFGHIJ";
        // Twenty combos named ChanelReaction0..ChanelReactionJ go to 40110..40129. For example, k
        // = 10 picks 'A', so ChanelReactionA is written to 40120.
        for (int k = 0; k < 20; ++k) w.U16(uint16_t(40110 + k), w.Index(QString("ChanelReaction") + QChar(keys[k])));
        SendWrite(w, idWriteReactions);
    } else if (button == "SetNotStaff") {
        // Four 32-bit masks at 40130, 40132, 40134 and 40136 end just below the port 1 registers
        // at 40138.
        for (int n = 1; n <= 4; ++n) w.U32(uint16_t(40130 + 2 * (n - 1)), w.Bits(Name("NotStaffChanel%d", n)));
        SendWrite(w, idWriteEvents);
    } else if (button == "SetOutputRegs") {
        w.U16(40169, w.Bits("OutputRegister"));
        SendWrite(w, idWriteOutputRegister);
    } else if (button == "SetOutputSetup") {
        w.U16(40170, w.Bits("OutputPolarity"));
        for (int n = 1; n <= 3; ++n) w.U16(uint16_t(40170 + n), w.Index(Name("ModeDOUT%d", n)));
        w.U16(40174, w.Bits("OutSysNotStaffMask"));
        w.U16(40175, w.Bits("OutSystemFlagsMask"));
        w.U32(40176, w.Bits("OutNotStaffChanelMask"));
        // Bytes 0..2 from the combo boxes; byte 3 is 0 for a condition and
        // kept as last read for a frequency formula.
        auto bytes = [&](uint16_t reg, const char* a, const char* b, const char* c, bool keepTop) {
            // For a frequency formula, the top byte comes from Reg32, the register's last-read
            // value, so it is sent back unchanged.
            const uint32_t top = keepTop ? Reg32(reg) & 0xFF000000u : 0;
            // Each index is cut to one byte. For example, indexes 2, 5 and 1 give 0x00010502 below
            // the top byte.
            w.U32(reg, int64_t(top | (w.Index(a) & 0xFF) | (w.Index(b) & 0xFF) << 8 | (w.Index(c) & 0xFF) << 16));
        };
        bytes(40178, "ComboCondition1", "Param1Condition1", "Param2Condition1", false);
        w.EditFloat(40180, "Koef1Condition1");
        bytes(40182, "ComboCondition2", "Param1Condition2", "Param2Condition2", false);
        w.EditFloat(40184, "Koef1Condition2");
        bytes(40186, "FreqFormula1", "Param1Freq1", "Param2Freq1", true);
        w.EditFloat(40188, "Koef1Freq1");
        w.EditFloat(40190, "Koef2Freq1");
        bytes(40192, "FreqFormula2", "Param1Freq2", "Param2Freq2", true);
        w.EditFloat(40194, "Koef1Freq2");
        w.EditFloat(40196, "Koef2Freq2");
        SendWrite(w, idWriteOutputs);
    } else if (button == "UartButton1") {
        const uint64_t address = w.UInt("NetAddress");
        if (address < 1 || address > 255) Refuse(BadAddress);
        // The address has already been checked to 1..255, so masking it to its low byte leaves it
        // as typed.
        w.U16(40138, int64_t(address & 0xFF));
        w.U16(40139, w.Index("InterfaseMode"));
        PacketDelay(w, 40140, "PacketDelay");
        SendWrite(w, idWritePort1);
    } else if (button == "UartButton2") {
        const uint64_t address = w.UInt("NetAddress2");
        if (address < 1 || address > 255) Refuse(BadAddress);
        w.U16(40141, int64_t(address));
        PacketDelay(w, 40142, "PacketDelay2");
        SendWrite(w, idWritePort2);
    } else if (button == "ModemSetupButton") {
        // The 40-character string takes 40143..40162, and the ring count follows at 40163.
        w.Text(40143, "ModemInitString", 40, "Строка инициализации модема не должна превышать 40 символов");
        w.EditU16(40163, "RingCount");
        // StartLineCapture and StopLineCapture are sent as minutes of the day.
        w.U16(40164, w.Minutes("StartLineCapture"));
        w.U16(40165, w.Minutes("StopLineCapture"));
        SendWrite(w, idWriteModem);
    } else if (button == "FilterSetupButton") {
        const uint64_t filter = w.UInt("ExpenseFilter");
        if (filter < 1 || filter > 16) Refuse("Постоянная фильтра должна быть в диапазоне 1...16");
        w.U16(40166, int64_t(filter));
        const float k = w.EditFloat(40167, "ResetFilterKoef");
        if (!(k >= 1.05f && k <= 100)) Refuse("Коэффициент сброса должен быть в диапазоне 1.05..100");
        SendWrite(w, idWriteFilter);
    } else if (button == "ImpulseCounterButton" || button == "ResetSessionGPRS" || button == "ResetTotalGPRS") {
        // The counter reset and both GPRS resets send the same command: 1 in 40095.
        w.U16(40095, 1);
        SendWrite(w, idWriteResetCounters);
    } else if (button == "SetCalibrationButton") {
        // A fitted coefficient can exceed its register: refused by its caption, never cut.
        for (int n = 1; n <= 4; ++n) w.EditU16(uint16_t(40095 + n), Name("KP_%d", n));
        // The offset is signed. Text that is not a number is sent as 0 by Int.
        w.I16(40100, Int(w, "AdcOffset"), w.FieldName("AdcOffset").toStdString().c_str());
        SendWrite(w, idWriteCoefficients);
    } else if (button == "SetInternetParam") {
        // The APN takes 40217..40226, and the three 16-character strings follow in blocks of eight
        // registers, ending at 40250.
        w.Text(40217, "ApnString", 20, "Длинна точки входа превышает 20 символов");
        w.Text(40227, "ProviderNumber", 16, "Длинна телефона провайдера превышает 16 символов");
        w.Text(40235, "Login", 16, "Длинна логина превышает 16 символов");
        w.Text(40243, "PPPPassword", 16, "Длинна пароля превышает 16 символов");
        SendWrite(w, idWriteInternet);
    } else if (button == "SetUdpParam") {
        const QLineEdit* address = w.Edit("IpServerAddr");
        uint32_t ip = 0;
        // A missing address edit is passed to ResolveIPv4 as an empty string.
        if (!ResolveIPv4(address ? address->text().trimmed().toStdString() : std::string(), ip))
            Refuse("Введен некоректный IP адрес");
        w.U32(40251, int64_t(ip));
        // Both ports are checked before either is stored, so one bad port stops the whole group.
        for (const char* port : {"UdpServerPort", "UdpDevicePort"}) {
            const uint64_t p = w.UInt(port);
            if (p < 1 || p > 65535) Refuse(BadPort);
        }
        w.U16(40253, int64_t(w.UInt("UdpServerPort")));
        w.U16(40254, int64_t(w.UInt("UdpDevicePort")));
        w.EditU16(40255, "UdpChanelInterval");
        w.EditU16(40256, "UdpChanelAttempt");
        w.U16(40257, w.Check("AnyIPCheckBox"));
        SendWrite(w, idWriteUdp);
    } else if (button == "SetPollModeButton") {
        w.U16(40258, w.Index("PollTimetableMode"));
        w.U16(40259, w.Bits("WeekPollComboBox"));
        w.U32(40260, w.Bits("MonthPollComboBox"));
        w.U16(40262, w.Minutes("StartPoll"));
        w.U16(40263, w.Minutes("StopPoll"));
        w.EditU16(40264, "PollPause");
        SendWrite(w, idWritePollMode);
    } else if (button == "SetPollEventButton") {
        w.U16(40265, w.Bits("GprsSysNotStaffMask"));
        w.U16(40266, w.Bits("GprsSystemFlagsMask"));
        w.U32(40267, w.Bits("GprsNotStaffChanelMask"));
        w.U16(40269, w.Check("IncomingRingSense"));
        SendWrite(w, idWritePollEvents);
    } else if (button == "SetAutoResetMode") {
        w.EditU16(40270, "WatchDogModemTimer");
        w.U16(40271, w.Index("AutoResetOut"));
        SendWrite(w, idWriteAutoReset);
    } else if (button == "SetSmsParamsButton") {
        w.Text(40272, "DispatcherNumber", 16, "Длинна телефона диспечера превышает 16 символов");
        w.Text(40280, "AdditionalInfo", 16, "Длинна дополнительной информации превышает 16 символов");
        uint8_t info[16];
        // Inspects the 16 bytes held from register 40280 on, which are the eight registers of the
        // additional information text.
        std::memcpy(info, &Reg(40280), sizeof info);
        for (uint8_t c : info)
            if (c > 191) Refuse("Дополнительная информация должна содержать только латинские буквы");
        w.EditU16(40288, "SmsSendInterval");
        w.U16(40289, w.Bits("SmsSysNotStaffMask"));
        w.U16(40290, w.Bits("SmsSystemFlagsMask"));
        w.U32(40291, w.Bits("SmsNotStaffChanelMask"));
        SendWrite(w, idWriteSms);
    } else if (button == "SetDozatorAdjustButton") {
        const char* const combos[] = {"DozatorStopMode", "DozatorStartSignal", "DozatorOutMode", "DozatorCountMode"};
        // The four dozator modes go to 40211..40214.
        for (int k = 0; k < 4; ++k) w.U16(uint16_t(40211 + k), w.Index(combos[k]));
        w.EditU16(40215, "StopOutputSignal");
        w.U16(40216, w.Check("DozatorAutoReset"));
        // The five volumes are floats at 40201, 40203, 40205, 40207 and 40209.
        for (int n = 1; n <= 5; ++n) w.Float(uint16_t(40201 + 2 * (n - 1)), w.Real(Name("DozatorVolume%d", n)));
        SendWrite(w, idWriteDozator);
    } else if (button == "DozatorStart" || button == "DozatorStop" || button == "DozatorReset") {
        const auto* fast = Control<QCheckBox>("FastDozatorRequest");
        if (button == "DozatorStart") {
            // The fast request timer is started only when starting with the check box ticked. Stop
            // and reset always halt it.
            if (fast && fast->isChecked()) DozatorTimer->start();
            w.U16(40198, 1);
        } else {
            DozatorTimer->stop();
            // The command word in 40198 is 1 to start, 0 to stop and 0xFFFF to reset.
            w.U16(40198, int64_t(button == "DozatorStop" ? 0 : 0xFFFF));
        }
        SendWrite(w, idWriteDozatorCommand);
    }
}

}  // namespace GU03_namespace
