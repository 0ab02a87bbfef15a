// The settings the engineer types, checked, stored into the holding image and
// written to the КЛР-Н130.
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QLineEdit>
#include <QTimeEdit>
#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>

#include <cstring>
#include <map>

#include "app/controls/custombitedit.h"
#include "app/services/services.h"
#include "app/util/klrutil.h"
#include "app/util/sysutil.h"
#include "devices/common/registerrows.h"
#include "devices/klr130/klr130frame.h"
#include "platform/exception.h"

namespace KLR_130_namespace {

namespace {

// Request id of each button of SetParam; 23 is the temperature read.
const std::map<QString, TRequestId>& ButtonIds()
{
    static const std::map<QString, TRequestId> ids = {
        {"SetSerialNumButton", 27},    {"SetNameObjectButton", 28},   {"SetPassword", 29},
        {"EnterPassword", 30},         {"SetDataTimeButton", 31},     {"SetCurrentDataTimeButton", 31},
        {"TimeCorrectionButton", 32},  {"ClearArchiveButton", 33},    {"SetImpulseChanelSetup", 34},
        {"SetTemperatureSetup", 35},   {"SetPressureSetup", 36},      {"SetMainMeasureParams", 37},
        {"SetContureSetup", 38},       {"SetChanelReaction", 39},     {"SetContureReaction", 40},
        {"SetNotStaff", 41},           {"SetOutputRegs", 42},         {"SetOutputSetup", 43},
        {"UartButton1", 44},           {"UartButton2", 45},           {"ModemSetupButton", 46},
        {"FilterSetupButton", 47},     {"ImpulseCounterButton", 48},  {"ResetSessionGPRS", 48},
        {"ResetTotalGPRS", 48},        {"SetSmsParamsButton", 49},    {"SetInternetParam", 50},
        {"SetUdpParam", 51},           {"SetPollModeButton", 52},     {"SetPollEventButton", 53},
        {"SetAutoResetMode", 54},      {"SetCalibrationButton", 57},  {"GetInternalTemperature", 23},
    };
    return ids;
}

const char* const kDigits = "0123456789ABCDEFGHIJKLMNOPQRSTUV";

using devcommon::Refuse;

// Resolves a dotted address or a host name to its first IPv4 address, a.b.c.d
// as a + 256 b + 65536 c + 16777216 d.
bool ResolveIPv4(const std::string& text, uint32_t& value)
{
    in_addr addr{};
    if (inet_pton(AF_INET, text.c_str(), &addr) != 1) {
        addrinfo hints{};
        hints.ai_family = AF_INET;
        addrinfo* found = nullptr;
        if (text.empty() || getaddrinfo(text.c_str(), nullptr, &hints, &found) != 0 || !found) return false;
        addr = reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr;
        freeaddrinfo(found);
    }
    uint8_t b[4];
    std::memcpy(b, &addr.s_addr, 4);
    value = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
    return true;
}

}  // namespace

void TKLR130_Frame::SetParam(QObject* sender)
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
        if (id == 31 && sender->objectName() == "SetCurrentDataTimeButton") {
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

void TKLR130_Frame::Write(TRequestId id)
{
    devcommon::THoldingWriter w([this](uint16_t reg) -> uint16_t& { return Reg(reg); },
                                [this](const QString& name) { return ControlWidget(name); });
    switch (id) {
    case 27: {
        const uint32_t serial = w.UInt("SerialNumber");
        w.U32(40001, serial);
        if (!InRange(serial, 0u, 99999999u)) Refuse("Некоректный заводской номер. Введите 8-ми значное число");
        break;
    }
    case 28:
        w.Text(40011, "ObjectName", 16, "Длинна имени превышает 16 символов");
        break;
    case 29:
    case 30: {
        // After a read the edit shows a placeholder, not the password: a write
        // made before the engineer types keeps the password bytes already held.
        const QLineEdit* p = w.Edit("Password");
        const bool placeholder = p && !p->isModified() && p->text() == PasswordPlaceholder;
        const uint16_t reg = id == 29 ? 40023 : 40019;
        if (!placeholder) w.Text(reg, "Password", 8, "Пароль превышает 8 символов");
        if (id == 29) w.U16(40027, w.Check("EnablePassword") | w.Check("ProtectSetup") << 1);
        break;
    }
    case 31: {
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
    case 32: {
        const int32_t v = GetEditInt(w.Edit("TimeCorrection"));
        if (!InRange(v, -31, 31)) Refuse("Величина корректировке должна быть в диапазоне -30...30");
        w.U16(40009, uint32_t(v < 0 ? -v : v) | (v > 0 ? 0x20u : 0u) | w.Check("FTOutBox") << 6 |
                         w.Check("AutoTranslationTime") << 8);
        break;
    }
    case 33:
        w.U16(40010, ClearArchivePending ? 0 : 1);
        break;
    case 34:
        for (int n = 1; n <= 5; ++n) {
            const uint16_t at = uint16_t(2 * (n - 1));
            const double weight = GetComboFloat(Control<QComboBox>(QString("ImpulseWeight%1").arg(n)));
            if (!InRange(weight, 0.000001, 1000.0)) Refuse("Цена импульса должна быть в диапазоне 0,000001...1000 м3/имп");
            w.Float(40028 + at, float(weight));
            const float gmin = w.Real(QString("Gmin%1").arg(n));
            if (!(gmin > 0)) Refuse("Минимальный расход должен быть больше 0");
            w.Float(40068 + at, gmin);
        }
        for (int n = 1; n <= 5; ++n) {
            const uint16_t at = uint16_t(2 * (n - 1));
            w.Float(40038 + at, w.Real(QString("Contract_g%1").arg(n)));
            w.Float(40048 + at, w.Real(QString("Hi_g%1").arg(n)));
            w.Float(40058 + at, w.Real(QString("Lo_g%1").arg(n)));
            w.U32(40078 + at, w.UInt(QString("Serial_V%1").arg(n)));
        }
        w.U16(40088, w.Bits("LineTestBits") & 0x1F);
        w.U16(40089, w.Bits("PowerControlBits") & 0x1F);
        w.U16(40090, w.Bits("InputPolarity") & 0x3F);
        break;
    case 35:
    case 36: {
        // All registers of the window are stored first; then every typed value
        // is checked as the scaled whole number it became.
        const bool temperature = id == 35;
        std::vector<int32_t> scaled;
        for (int n = 1; n <= 4; ++n) {
            if (temperature) {
                w.U16(uint16_t(40090 + n), w.Index(QString("ChanelT%1").arg(n)));
            } else {
                w.U16(uint16_t(40106 + n), w.Index(QString("TypePressureSensor%1").arg(n)));
                w.U16(uint16_t(40110 + n), w.Index(QString("CurrentPressureSensor%1").arg(n)));
            }
        }
        const char* const t[3] = {"Contract_t%1", "Hi_t%1", "Lo_t%1"};
        const char* const p[3] = {"Contract_P%1", "Hi_P%1", "Lo_P%1"};
        const uint16_t first = temperature ? 40095 : 40115;
        for (int block = 0; block < 3; ++block)
            for (int n = 1; n <= 4; ++n) {
                const double v = GetEditFloat(w.Edit(QString(temperature ? t[block] : p[block]).arg(n)));
                const int32_t s = temperature ? RoundHundredths(v) : RoundThousandths(v);
                scaled.push_back(s);
                w.U16(uint16_t(first + 4 * block + n - 1), uint32_t(s));
            }
        for (int32_t s : scaled) {
            if (temperature && !InRange(s, 0, 15000)) Refuse("Температура должна быть в диапазоне 0...150 °С");
            if (!temperature && !InRange(s, 0, 25000)) Refuse("Давление должно быть в диапазоне 0...25,0 (кгс/см2)");
        }
        break;
    }
    case 37: {
        w.U16(40140, w.Index("UnitOfMeasure"));
        w.U16(40141, uint32_t(RoundHundredths(GetEditFloat(w.Edit("ColdWaterTSummer")))));
        w.U16(40142, uint32_t(RoundHundredths(GetEditFloat(w.Edit("ColdWaterTWinter")))));
        w.U16(40143, uint32_t(RoundThousandths(GetEditFloat(w.Edit("ColdWaterPSummer")))));
        w.U16(40144, uint32_t(RoundThousandths(GetEditFloat(w.Edit("ColdWaterPWinter")))));
        const uint32_t day = w.UInt("DayMonthArchiveCreation");
        if (!InRange(day, 1u, 31u)) Refuse("Дата должна быть в диапазоне 1...31");
        w.U16(40145, day);
        w.U16(40146, w.Check("ReconstructionArchive"));
        w.U16(40147, w.Index("CurrentPeriod"));
        w.U16(40148, w.Check("AutoChangePeriod"));
        for (auto [name, reg] : {std::pair{"SummerPeriodStart", 40149}, std::pair{"WinterPeriodStart", 40151}}) {
            const QDateEdit* d = Control<QDateEdit>(name);
            w.U16(uint16_t(reg), d ? uint32_t(d->date().month()) : 0);
            w.U16(uint16_t(reg + 1), d ? uint32_t(d->date().day()) : 0);
        }
        break;
    }
    case 38: {
        w.U16(40153, w.Index("ShemeConture_1"));
        w.U16(40154, w.Index("ShemeConture_2"));
        w.U16(40155, w.Check("ChanelEnableV5"));
        w.Float(40156, w.Real("W1_Contract"));
        w.Float(40158, w.Real("W2_Contract"));
        const float kpr = w.Real("KprConture");
        w.Float(40161, kpr);
        if (!InRange(kpr, 1.0f, 1.04f)) Refuse("Величина Кпр должна быть в диапазоне 1,0...1,04");
        w.U16(40160, uint32_t(RoundHundredths(GetEditFloat(w.Edit("dt_Lo")))));
        w.U16(40163, w.Bits("SysFlagsMask_1"));
        w.U16(40164, w.Bits("SysFlagsMask_2"));
        w.U32(40165, w.Bits("AditionalContureParams"));
        break;
    }
    case 39:
        for (int k = 0; k < 32; ++k) w.U16(uint16_t(40167 + k), w.Index(QString("ChanelReaction") + kDigits[k]));
        break;
    case 40:
        for (int k = 0; k < 22; ++k) w.U16(uint16_t(40199 + k), w.Index(QString("ContureReaction") + kDigits[k]));
        break;
    case 41:
        for (int e = 1; e <= 4; ++e) {
            w.U32(uint16_t(40221 + 4 * (e - 1)), w.Bits(QString("NotStaffChanel%1").arg(e)));
            w.U32(uint16_t(40223 + 4 * (e - 1)), w.Bits(QString("NotStaffConture%1").arg(e)));
        }
        break;
    case 42:
        w.U16(40268, w.Bits("OutputRegister"));
        break;
    case 43: {
        w.U16(40269, w.Bits("OutputPolarity"));
        for (int n = 1; n <= 3; ++n) w.U16(uint16_t(40269 + n), w.Index(QString("ModeDOUT%1").arg(n)));
        w.U16(40273, w.Bits("OutSysNotStaffMask"));
        w.U16(40274, w.Bits("OutSystemFlagsMask"));
        w.U32(40275, w.Bits("OutNotStaffChanelMask"));
        w.U32(40277, w.Bits("OutNotStaffContureMask"));
        auto packed = [&](const char* a, const char* b, const char* c, uint32_t top) {
            return (w.Index(a) & 0xFF) | (w.Index(b) & 0xFF) << 8 | (w.Index(c) & 0xFF) << 16 | top;
        };
        w.U32(40279, packed("ComboCondition1", "Param1Condition1", "Param2Condition1", 0));
        w.Float(40281, w.Real("Koef1Condition1"));
        w.U32(40283, packed("ComboCondition2", "Param1Condition2", "Param2Condition2", 0));
        w.Float(40285, w.Real("Koef1Condition2"));
        // The top byte of a frequency output is the instrument's: it goes back as last read.
        w.U32(40287, packed("FreqFormula1", "Param1Freq1", "Param2Freq1", Reg32(40287) & 0xFF000000u));
        w.Float(40289, w.Real("Koef1Freq1"));
        w.Float(40291, w.Real("Koef2Freq1"));
        w.U32(40293, packed("FreqFormula2", "Param1Freq2", "Param2Freq2", Reg32(40293) & 0xFF000000u));
        w.Float(40295, w.Real("Koef1Freq2"));
        w.Float(40297, w.Real("Koef2Freq2"));
        break;
    }
    case 44:
    case 45: {
        const bool first = id == 44;
        const uint32_t address = w.UInt(first ? "NetAddress" : "NetAddress2");
        if (!InRange(address, 1u, 255u)) Refuse("Сетевой адрес должен быть в диапазоне 1...255");
        if (first) {
            w.U16(40237, address);
            w.U16(40238, w.Index("InterfaseMode"));
            w.U16(40239, w.UInt("PacketDelay") & 0xFF);
        } else {
            w.U16(40240, address);
            w.U16(40241, w.UInt("PacketDelay2") & 0xFF);
        }
        break;
    }
    case 46:
        w.Text(40242, "ModemInitString", 40, "Строка инициализации модема не должна превышать 40 символов");
        w.U16(40262, w.UInt("RingCount"));
        w.U16(40263, w.Minutes("StartLineCapture"));
        w.U16(40264, w.Minutes("StopLineCapture"));
        break;
    case 47: {
        const uint32_t depth = w.UInt("ExpenseFilter");
        if (!InRange(depth, 1u, 16u)) Refuse("Постоянная фильтра должна быть в диапазоне 1...16");
        const double koef = GetEditFloat(w.Edit("ResetFilterKoef"));
        if (!InRange(koef, 1.05, 100.0)) Refuse("Коэффициент сброса должен быть в диапазоне 1.05..100");
        w.U16(40265, depth);
        w.Float(40266, float(koef));
        break;
    }
    case 48:
        w.U16(40127, 1);
        break;
    case 49: {
        w.Text(40356, "DispatcherNumber", 16, "Длинна телефона диспечера превышает 16 символов");
        w.Text(40364, "AdditionalInfo", 16, "Длинна дополнительной информации превышает 16 символов");
        const auto* info = reinterpret_cast<const uint8_t*>(&Reg(40364));
        for (int i = 0; i < 16; ++i)
            if (info[i] >= 192) Refuse("Дополнительная информация должна содержать только латинские буквы");
        w.U16(40372, w.UInt("SmsSendInterval"));
        w.U16(40373, w.Bits("SmsSysNotStaffMask"));
        w.U16(40374, w.Bits("SmsSystemFlagsMask"));
        w.U32(40375, w.Bits("SmsNotStaffChanelMask"));
        w.U32(40377, w.Bits("SmsNotStaffContureMask"));
        break;
    }
    case 50:
        w.Text(40299, "ApnString", 20, "Длинна точки входа превышает 20 символов");
        w.Text(40309, "ProviderNumber", 16, "Длинна телефона провайдера превышает 16 символов");
        w.Text(40317, "Login", 16, "Длинна логина превышает 16 символов");
        w.Text(40325, "PPPPassword", 16, "Длинна пароля превышает 16 символов");
        break;
    case 51: {
        const QLineEdit* ip = w.Edit("IpServerAddr");
        uint32_t address = 0;
        if (!ResolveIPv4(ip ? ip->text().trimmed().toStdString() : std::string(), address))
            Refuse("Введен некоректный IP адрес");
        w.U32(40333, address);
        for (auto [name, reg] : {std::pair{"UdpServerPort", 40335}, std::pair{"UdpDevicePort", 40336}}) {
            const uint32_t port = w.UInt(name);
            if (!InRange(port, 1u, 65535u)) Refuse("Номер UDP порта должен быть в диапазоне 1...65535");
            w.U16(uint16_t(reg), port);
        }
        w.U16(40337, w.UInt("UdpChanelInterval"));
        w.U16(40338, w.UInt("UdpChanelAttempt"));
        w.U16(40339, w.Check("AnyIPCheckBox"));
        break;
    }
    case 52:
        w.U16(40340, w.Index("PollTimetableMode"));
        w.U16(40341, w.Bits("WeekPollComboBox"));
        w.U32(40342, w.Bits("MonthPollComboBox"));
        w.U16(40344, w.Minutes("StartPoll"));
        w.U16(40345, w.Minutes("StopPoll"));
        w.U16(40346, w.UInt("PollPause"));
        break;
    case 53:
        w.U16(40347, w.Bits("GprsSysNotStaffMask"));
        w.U16(40348, w.Bits("GprsSystemFlagsMask"));
        w.U32(40349, w.Bits("GprsNotStaffChanelMask"));
        w.U32(40351, w.Bits("GprsNotStaffContureMask"));
        w.U16(40353, w.Check("IncomingRingSense"));
        break;
    case 54:
        w.U16(40354, w.UInt("WatchDogModemTimer"));
        w.U16(40355, w.Index("AutoResetOut"));
        break;
    case 57:
        w.U32(40128, w.UInt("KT_100"));
        w.U32(40130, w.UInt("BT_100"));
        w.U32(40132, w.UInt("KT_500"));
        w.U32(40134, w.UInt("BT_500"));
        for (int n = 1; n <= 4; ++n) w.U16(uint16_t(40135 + n), w.UInt(QString("KP_%1").arg(n)));
        break;
    default:
        return;
    }
    Exchange.SendWrite(id);
}

}  // namespace KLR_130_namespace
