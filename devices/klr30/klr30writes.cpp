// The settings the engineer types, checked, stored into the holding image and
// written to the КЛР-Н30.
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QLineEdit>
#include <QTimeEdit>
#include <map>

#include "app/services/services.h"
#include "app/util/klrutil.h"
#include "app/util/sysutil.h"
#include "devices/common/registerrows.h"
#include "devices/klr30/klr30frame.h"

namespace KLR_30_namespace {

namespace {

using devcommon::Refuse;

// Request id of each button of SetParam; 23 is the temperature read.
const std::map<QString, TRequestId>& ButtonIds()
{
    static const std::map<QString, TRequestId> ids = {
        {"SetSerialNumButton", 27},    {"SetNameObjectButton", 28},   {"SetPassword", 29},
        {"EnterPassword", 30},         {"SetDataTimeButton", 31},     {"SetCurrentDataTimeButton", 31},
        {"TimeCorrectionButton", 32},  {"ClearArchiveButton", 33},    {"SetImpulseChanelSetup", 34},
        {"SetTemperatureSetup", 35},   {"SetMainMeasureParams", 36},  {"SetContureSetup", 37},
        {"SetChanelReaction", 38},     {"SetContureReaction", 39},    {"SetNotStaff", 40},
        {"SetOutputRegs", 41},         {"SetOutputSetup", 42},        {"UartButton1", 43},
        {"UartButton2", 44},           {"FilterSetupButton", 46},     {"ImpulseCounterButton", 47},
        {"SetSmsParamsButton", 48},    {"SetCalibrationButton", 56},  {"GetInternalTemperature", 23},
    };
    return ids;
}

const char* const kDigits = "0123456789ABCDEFGHIJKLMNOPQRSTUV";

}  // namespace

void TKLR30_Frame::SetParam(QObject* sender)
{
    try {
        if (!sender) return;
        const auto it = ButtonIds().find(sender->objectName());
        if (it == ButtonIds().end()) return;
        const TRequestId id = it->second;
        if (id == idInternalTemperature) {
            Exchange.SendReadRequest(idInternalTemperature, 30213, 1, true);
            return;
        }
        if (id == idWriteDateTime && sender->objectName() == "SetCurrentDataTimeButton") {
            const QDateTime now = Now ? Now() : QDateTime::currentDateTime();
            const QDate d = now.date();
            const QTime t = now.time();
            for (auto [reg, v] : {std::pair{40003, d.year() % 100}, std::pair{40004, d.month()},
                                  std::pair{40005, d.day()}, std::pair{40006, t.hour()}, std::pair{40007, t.minute()},
                                  std::pair{40008, t.second()}})
                Reg(uint16_t(reg)) = uint16_t(v);
            Exchange.SendWrite(id);
            return;
        }
        Write(id);
    } catch (const std::exception& e) {
        ConsoleMessage(e.what());
    }
}

void TKLR30_Frame::Write(TRequestId id)
{
    devcommon::THoldingWriter w([this](uint16_t reg) -> uint16_t& { return Reg(reg); },
                                [this](const QString& name) { return ControlWidget(name); });
    switch (id) {
    case idWriteSerial: {
        const uint32_t serial = w.UInt("SerialNumber");
        w.U32(40001, serial);
        if (!InRange(serial, 0u, 99999999u)) Refuse("Некоректный заводской номер. Введите 8-ми значное число");
        break;
    }
    case idWriteObjectName:
        w.Text(40011, "ObjectName", 16, "Длинна имени превышает 16 символов");
        break;
    case idWritePassword:
    case idEnterPassword: {
        // After a read the edit shows a placeholder, not the password: a write
        // made before the engineer types keeps the password bytes already held.
        const QLineEdit* p = w.Edit("Password");
        const bool placeholder = p && !p->isModified() && p->text() == PasswordPlaceholder;
        if (!placeholder)
            w.Text(id == idWritePassword ? 40023 : 40019, "Password", 8, "Пароль превышает 8 символов");
        if (id == idWritePassword) w.U16(40027, w.Check("EnablePassword") | w.Check("ProtectSetup") << 1);
        break;
    }
    case idWriteDateTime: {
        const QDateEdit* dp = Control<QDateEdit>("CurrentDatePicker");
        const QTimeEdit* tp = Control<QTimeEdit>("CurrentTimePicker");
        const QDate d = dp ? dp->date() : QDate();
        const QTime t = tp ? tp->time() : QTime(0, 0);
        w.U16(40003, uint32_t(d.year() % 100));
        w.U16(40004, uint32_t(d.month()));
        w.U16(40005, uint32_t(d.day()));
        w.U16(40006, uint32_t(t.hour()));
        w.U16(40007, uint32_t(t.minute()));
        w.U16(40008, uint32_t(t.second()));
        break;
    }
    case idWriteTimeCorrection: {
        // The arrows and the check keep to -31..31; the message names the
        // instrument's documented -30..30.
        const int32_t v = GetEditInt(w.Edit("TimeCorrection"));
        if (!InRange(v, -31, 31)) Refuse("Величина корректировке должна быть в диапазоне -30...30");
        w.U16(40009, (uint32_t(v) & 0xFF) | w.Check("AutoTranslationTime") << 8);
        break;
    }
    case idWriteArchiveReset:
        w.U16(40010, ArchiveResetFlag ? 0 : 1);
        break;
    case idWriteImpulseChanels:
        for (int n = 1; n <= 5; ++n) {
            const uint16_t at = uint16_t(2 * (n - 1));
            const double weight = GetComboFloat(Control<QComboBox>(QString("ImpulseWeight%1").arg(n)));
            if (!InRange(weight, 0.000001, 1000.0))
                Refuse("Цена импульса должна быть в диапазоне 0,000001...1000 м3/имп");
            w.Float(uint16_t(40028 + at), float(weight));
            const float gmin = w.Real(QString("Gmin%1").arg(n));
            if (!(gmin > 0)) Refuse("Минимальный расход должен быть больше 0");
            w.Float(uint16_t(40068 + at), gmin);
        }
        for (int n = 1; n <= 5; ++n) {
            const uint16_t at = uint16_t(2 * (n - 1));
            w.Float(uint16_t(40038 + at), w.Real(QString("Contract_g%1").arg(n)));
            w.Float(uint16_t(40048 + at), w.Real(QString("Hi_g%1").arg(n)));
            w.Float(uint16_t(40058 + at), w.Real(QString("Lo_g%1").arg(n)));
            w.U32(uint16_t(40078 + at), w.UInt(QString("Serial_V%1").arg(n)));
        }
        w.U16(40088, w.Bits("LineTestBits") & 0x1F);
        w.U16(40089, w.Bits("PowerControlBits") & 0x1F);
        w.U16(40090, w.Bits("InputPolarity") & 0x3F);
        break;
    case idWriteTemperatureChanels: {
        for (int n = 1; n <= 4; ++n) {
            w.U16(uint16_t(40090 + n), w.Index(QString("ChanelT%1").arg(n)));
            w.U16(uint16_t(40106 + n), w.Index(QString("TypePressureSensor%1").arg(n)));
            w.U16(uint16_t(40110 + n), w.Index(QString("CurrentPressureSensor%1").arg(n)));
        }
        w.U16(40127, w.Index("MeasurePeriodTP"));
        // All twelve registers of a kind are stored, then checked as the
        // scaled whole numbers they became.
        const char* const t[3] = {"Contract_t%1", "Hi_t%1", "Lo_t%1"};
        const char* const p[3] = {"Contract_P%1", "Hi_P%1", "Lo_P%1"};
        for (int block = 0; block < 3; ++block)
            for (int n = 1; n <= 4; ++n)
                w.U16(uint16_t(40095 + 4 * block + n - 1),
                      uint32_t(RoundHundredths(GetEditFloat(w.Edit(QString(t[block]).arg(n))))));
        for (uint16_t r = 40095; r <= 40106; ++r)
            if (!InRange(int32_t(int16_t(Reg(r))), 0, 15000)) Refuse("Температура должна быть в диапазоне 0...150 °С");
        for (int block = 0; block < 3; ++block)
            for (int n = 1; n <= 4; ++n)
                w.U16(uint16_t(40115 + 4 * block + n - 1),
                      uint32_t(RoundThousandths(GetEditFloat(w.Edit(QString(p[block]).arg(n))))));
        for (uint16_t r = 40115; r <= 40126; ++r)
            if (!InRange(uint32_t(Reg(r)), 0u, 25000u)) Refuse("Давление должно быть в диапазоне 0...25,0 (кгс/см2)");
        break;
    }
    case idWriteMainMeasure: {
        w.U16(40141, w.Index("UnitOfMeasure"));
        w.U16(40142, uint32_t(RoundHundredths(GetEditFloat(w.Edit("ColdWaterTSummer")))));
        w.U16(40143, uint32_t(RoundHundredths(GetEditFloat(w.Edit("ColdWaterTWinter")))));
        w.U16(40144, uint32_t(RoundThousandths(GetEditFloat(w.Edit("ColdWaterPSummer")))));
        w.U16(40145, uint32_t(RoundThousandths(GetEditFloat(w.Edit("ColdWaterPWinter")))));
        const uint32_t day = w.UInt("DayMonthArchiveCreation");
        if (!InRange(day, 1u, 31u)) Refuse("Дата должна быть в диапазоне 1...31");
        w.U16(40146, day);
        w.U16(40147, w.Check("ReconstructionArchive"));
        w.U16(40148, w.Index("CurrentPeriod"));
        w.U16(40149, w.Check("AutoChangePeriod"));
        for (auto [name, reg] : {std::pair{"SummerPeriodStart", 40150}, std::pair{"WinterPeriodStart", 40152}}) {
            const QDateEdit* d = Control<QDateEdit>(name);
            w.U16(uint16_t(reg), d ? uint32_t(d->date().month()) : 0);
            w.U16(uint16_t(reg + 1), d ? uint32_t(d->date().day()) : 0);
        }
        break;
    }
    case idWriteContureSetup: {
        w.U16(40154, w.Index("ShemeConture_1"));
        w.U16(40155, w.Index("ShemeConture_2"));
        w.U16(40156, w.Check("ChanelEnableV5"));
        w.Float(40157, w.Real("W1_Contract"));
        w.Float(40159, w.Real("W2_Contract"));
        const float kpr = w.Real("KprConture");
        w.Float(40162, kpr);
        if (!InRange(kpr, 1.0f, 1.04f)) Refuse("Величина Кпр должна быть в диапазоне 1,0...1,04");
        w.U16(40161, uint32_t(RoundHundredths(GetEditFloat(w.Edit("dt_Lo")))));
        w.U16(40164, w.Bits("SysFlagsMask_1"));
        w.U16(40165, w.Bits("SysFlagsMask_2"));
        w.U32(40166, w.Bits("AditionalContureParams"));
        break;
    }
    case idWriteChanelReaction:
        for (int k = 0; k < 32; ++k) w.U16(uint16_t(40168 + k), w.Index(QString("ChanelReaction") + kDigits[k]));
        break;
    case idWriteContureReaction:
        for (int k = 0; k < 22; ++k) w.U16(uint16_t(40200 + k), w.Index(QString("ContureReaction") + kDigits[k]));
        break;
    case idWriteNotStaffMasks:
        for (int e = 1; e <= 4; ++e) {
            w.U32(uint16_t(40222 + 4 * (e - 1)), w.Bits(QString("NotStaffChanel%1").arg(e)));
            w.U32(uint16_t(40224 + 4 * (e - 1)), w.Bits(QString("NotStaffConture%1").arg(e)));
        }
        break;
    case idWriteOutputRegister:
        w.U16(40246, w.Bits("OutputRegister"));
        break;
    case idWriteOutputSetup:
        w.U16(40247, w.Bits("OutputPolarity"));
        w.U16(40248, w.Index("ModeDOUT1"));
        w.U16(40249, w.Bits("OutSysNotStaffMask"));
        w.U16(40250, w.Bits("OutSystemFlagsMask"));
        w.U32(40251, w.Bits("OutNotStaffChanelMask"));
        w.U32(40253, w.Bits("OutNotStaffContureMask"));
        w.U32(40255, (w.Index("ComboCondition1") & 0xFF) | (w.Index("Param1Condition1") & 0xFF) << 8 |
                         (w.Index("Param2Condition1") & 0xFF) << 16);
        w.Float(40257, w.Real("Koef1Condition1"));
        w.U16(40259, w.Index("DoutTimetableMode"));
        w.U16(40260, w.Bits("WeekDoutComboBox"));
        w.U32(40261, w.Bits("MonthDoutComboBox"));
        w.U16(40263, w.Minutes("StartDoutTime"));
        w.U16(40264, w.Minutes("StopDoutTime"));
        break;
    case idWritePort1:
    case idWritePort2: {
        const bool first = id == idWritePort1;
        const uint32_t address = w.UInt(first ? "NetAddress" : "NetAddress2");
        if (!InRange(address, 1u, 255u)) Refuse("Сетевой адрес должен быть в диапазоне 1...255");
        w.U16(first ? 40238 : 40240, address);
        w.U16(first ? 40239 : 40241, w.UInt(first ? "PacketDelay" : "PacketDelay2") & 0xFF);
        break;
    }
    case idWriteFilter: {
        const uint32_t depth = w.UInt("ExpenseFilter");
        if (!InRange(depth, 1u, 16u)) Refuse("Постоянная фильтра должна быть в диапазоне 1...16");
        w.U16(40243, depth);
        const double koef = GetEditFloat(w.Edit("ResetFilterKoef"));
        if (!InRange(koef, 1.05, 100.0)) Refuse("Коэффициент сброса должен быть в диапазоне 1.05..100");
        w.Float(40244, float(koef));
        break;
    }
    case idWriteCounterReset:
        w.U16(40128, 1);
        break;
    case idWriteSms: {
        w.Text(40265, "DispatcherNumber", 16, "Длинна телефона диспечера превышает 16 символов");
        w.Text(40273, "AdditionalInfo", 16, "Длинна дополнительной информации превышает 16 символов");
        const auto* info = reinterpret_cast<const uint8_t*>(&Reg(40273));
        for (int i = 0; i < 16; ++i)
            if (info[i] >= 192) Refuse("Дополнительная информация должна содержать только латинские буквы");
        w.U16(40281, w.UInt("SmsSendInterval"));
        w.U16(40282, w.Bits("SmsSysNotStaffMask"));
        w.U16(40283, w.Bits("SmsSystemFlagsMask"));
        w.U32(40284, w.Bits("SmsNotStaffChanelMask"));
        w.U32(40286, w.Bits("SmsNotStaffContureMask"));
        break;
    }
    case idWriteCalibration:
        w.U32(40129, w.UInt("KT_100"));
        w.U32(40131, w.UInt("BT_100"));
        w.U32(40133, w.UInt("KT_500"));
        w.U32(40135, w.UInt("BT_500"));
        for (int n = 1; n <= 4; ++n) w.U16(uint16_t(40136 + n), w.UInt(QString("KP_%1").arg(n)));
        break;
    default:
        return;
    }
    Exchange.SendWrite(id);
}

}  // namespace KLR_30_namespace
