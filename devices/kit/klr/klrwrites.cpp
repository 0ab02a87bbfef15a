// The writes the КЛР models make alike: typed values checked by their own
// rules, stored through the holding-image writer, which refuses what does not
// fit its register or field.
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QTimeEdit>
#include <cerrno>
#include <climits>
#include <cstdlib>

#include "util/klrutil.h"
#include "util/sysutil.h"
#include "devices/kit/pages/ipv4.h"
#include "devices/kit/klr/klrframe.h"

namespace devcommon::klr {

namespace {

// Suffix characters for StoreReactions: index k gives the k-th character, so 0 to 9 give digits,
// 10 gives A and 31 gives V.
const char* const kDigits = "0123456789ABCDEFGHIJKLMNOPQRSTUV";

// The caption a range message gives a control.
std::string Field(const THoldingWriter& w, const QString& control) { return w.FieldName(control).toStdString(); }

// A whole number typed in an edit, sign allowed; text after the digits is
// ignored and no digits read as 0; an overflow gives a value no field holds.
int64_t TypedInt(const QLineEdit* e)
{
    const std::string text = e ? e->text().toStdString() : std::string();
    // strtoll sets errno only on failure, so a stale ERANGE from an earlier call would otherwise
    // turn a good value into INT64_MAX.
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(text.c_str(), &end, 10);
    // If end is still at the start, no digits were read; this is how empty text and a missing edit
    // both come out as 0.
    if (end == text.c_str()) return 0;
    return errno == ERANGE ? INT64_MAX : v;
}

}  // namespace

// The number is checked before it is written: 99999999 is the largest eight-digit value. It goes
// into the register pair 40001 and 40002, just below the clock at 40003.
void TKlrFrame::StoreSerial(THoldingWriter& w)
{
    const uint64_t serial = w.UInt("SerialNumber");
    if (serial > 99999999u) Refuse("Некоректный заводской номер. Введите 8-ми значное число");
    w.U32(40001, int64_t(serial));
}

// Sixteen characters fill the eight registers 40011 to 40018, two to a register, ending just below
// the password at 40019.
void TKlrFrame::StoreObjectName(THoldingWriter& w)
{
    w.Text(40011, "ObjectName", 16, "Длинна имени превышает 16 символов");
}

// With setPassword, the text goes to 40023 to 40026 and a flags word to 40027. EnablePassword is
// bit 0 and ProtectSetup is bit 1, since << binds tighter than |. Without setPassword, only 40019
// to 40022 are written.
void TKlrFrame::StorePassword(THoldingWriter& w, bool setPassword)
{
    w.Password(setPassword ? 40023 : 40019, "Password", 8, "Пароль превышает 8 символов");
    if (setPassword) w.U16(40027, w.Check("EnablePassword") | w.Check("ProtectSetup") << 1);
}

// A missing date picker gives a null QDate and a missing time picker gives midnight; Clock
// receives these values as they are.
void TKlrFrame::StoreDateTime(THoldingWriter& w)
{
    const QDateEdit* dp = Control<QDateEdit>("CurrentDatePicker");
    const QTimeEdit* tp = Control<QTimeEdit>("CurrentTimePicker");
    const QDate d = dp ? dp->date() : QDate();
    const QTime t = tp ? tp->time() : QTime(0, 0);
    w.Clock(40003, d, t);
}

// With four channels: weights take 40028 to 40035, Contract starts at 40036, Hi at 40044, Lo at
// 40052, Gmin at 40060 and Serial_V at 40068, and the three masks sit at 40076 to 40078. Each
// block is 2 * channels registers long.
void TKlrFrame::StoreImpulseChanels(THoldingWriter& w, int channels, int inputs)
{
    // Six blocks of channels floats (two registers each) from 40028 on.
    const auto block = [channels](int b, int n) { return uint16_t(40028 + 2 * channels * b + 2 * (n - 1)); };
    // Weights are checked before they are written, and Gmin values after theirs. The second pass
    // writes the limits and serials with no checks of its own here.
    for (int n = 1; n <= channels; ++n) {
        const double weight = GetComboFloat(Control<QComboBox>(QString("ImpulseWeight%1").arg(n)));
        if (!InRange(weight, 0.000001, 1000.0)) Refuse("Цена импульса должна быть в диапазоне 0,000001...1000 м3/имп");
        w.Float(block(0, n), weight);
        const float gmin = w.EditFloat(block(4, n), QString("Gmin%1").arg(n));
        if (!(gmin > 0)) Refuse("Минимальный расход должен быть больше 0");
    }
    for (int n = 1; n <= channels; ++n) {
        w.EditFloat(block(1, n), QString("Contract_g%1").arg(n));
        w.EditFloat(block(2, n), QString("Hi_g%1").arg(n));
        w.EditFloat(block(3, n), QString("Lo_g%1").arg(n));
        w.EditU32(block(5, n), QString("Serial_V%1").arg(n));
    }
    // The bit editors hold no more bits than their registers keep.
    const uint16_t masks = block(6, 1);
    // (1u << channels) - 1 keeps the low channels bits; with four channels the mask is 15, so bits
    // for channels that do not exist are dropped.
    w.U16(masks, w.Bits("LineTestBits") & ((1u << channels) - 1));
    w.U16(uint16_t(masks + 1), w.Bits("PowerControlBits") & ((1u << channels) - 1));
    w.U16(uint16_t(masks + 2), w.Bits("InputPolarity") & ((1u << inputs) - 1));
}

// Sensor choices take first to first + channels - 1, and Contract, Hi and Lo follow in blocks of
// channels registers. With two channels, Contract_t1 is at first + 2 and Lo_t2 at first + 7.
void TKlrFrame::StoreTemperatures(THoldingWriter& w, uint16_t first, int channels)
{
    for (int n = 1; n <= channels; ++n) w.U16(uint16_t(first + n - 1), w.Index(QString("ChanelT%1").arg(n)));
    // All values are stored, then checked as the scaled whole numbers they became.
    const char* const names[3] = {"Contract_t%1", "Hi_t%1", "Lo_t%1"};
    std::vector<int64_t> scaled;
    for (int block = 0; block < 3; ++block)
        for (int n = 1; n <= channels; ++n)
            scaled.push_back(w.Scaled(uint16_t(first + channels * (block + 1) + n - 1), QString(names[block]).arg(n),
                                      100, fwI16));
    // At the scale of 100, the bounds 0 and 15000 are the 0 and 150 degrees of the message.
    for (int64_t s : scaled)
        if (!InRange(s, 0, 15000)) Refuse("Температура должна быть в диапазоне 0...150 °С");
}

// Types, then current sensors, take the first 2 * channels registers, and the limit blocks follow.
// With two channels, Contract_P1 is at first + 4 and Lo_P2 at first + 9.
void TKlrFrame::StorePressures(THoldingWriter& w, uint16_t first, int channels)
{
    for (int n = 1; n <= channels; ++n) {
        w.U16(uint16_t(first + n - 1), w.Index(QString("TypePressureSensor%1").arg(n)));
        w.U16(uint16_t(first + channels + n - 1), w.Index(QString("CurrentPressureSensor%1").arg(n)));
    }
    const char* const names[3] = {"Contract_P%1", "Hi_P%1", "Lo_P%1"};
    std::vector<int64_t> scaled;
    for (int block = 0; block < 3; ++block)
        for (int n = 1; n <= channels; ++n)
            scaled.push_back(w.Scaled(uint16_t(first + channels * (block + 2) + n - 1), QString(names[block]).arg(n),
                                      1000, fwU16, rdHalfUpCut));
    for (int64_t s : scaled)
        if (!InRange(s, 0, 25000)) Refuse("Давление должно быть в диапазоне 0...25,0 (кгс/см2)");
}

// Offsets from first: 0 is the unit, 1 and 2 the water temperatures at scale 100, 3 and 4 the
// pressures at scale 1000, 5 the archive day and 6 to 8 the archive and period choices. 9 and 10
// hold the summer start month and day, 11 and 12 the winter start.
void TKlrFrame::StoreMainMeasure(THoldingWriter& w, uint16_t first)
{
    w.U16(first, w.Index("UnitOfMeasure"));
    for (auto [name, at] : {std::pair{"ColdWaterTSummer", 1}, std::pair{"ColdWaterTWinter", 2}})
        w.Scaled(uint16_t(first + at), name, 100, fwU16);
    for (auto [name, at] : {std::pair{"ColdWaterPSummer", 3}, std::pair{"ColdWaterPWinter", 4}})
        w.Scaled(uint16_t(first + at), name, 1000, fwU16, rdHalfUpCut);
    const uint64_t day = w.UInt("DayMonthArchiveCreation");
    if (day < 1 || day > 31) Refuse("Дата должна быть в диапазоне 1...31");
    w.U16(uint16_t(first + 5), int64_t(day));
    w.U16(uint16_t(first + 6), w.Check("ReconstructionArchive"));
    w.U16(uint16_t(first + 7), w.Index("CurrentPeriod"));
    w.U16(uint16_t(first + 8), w.Check("AutoChangePeriod"));
    for (auto [name, at] : {std::pair{"SummerPeriodStart", 9}, std::pair{"WinterPeriodStart", 11}}) {
        const QDateEdit* d = Control<QDateEdit>(name);
        // A missing date control writes 0 for both month and day.
        w.U16(uint16_t(first + at), d ? int64_t(d->date().month()) : 0);
        w.U16(uint16_t(first + at + 1), d ? int64_t(d->date().day()) : 0);
    }
}

// Offsets: 0 to 2 are the schemes and flag, W1 takes 3 and 4, W2 takes 5 and 6, dt_Lo 7, Kpr 8 and
// 9, the masks 10 and 11, and the 32-bit params 12 and 13.
void TFamilyFrame::StoreContureSetup(THoldingWriter& w, uint16_t first)
{
    w.U16(first, w.Index("ShemeConture_1"));
    w.U16(uint16_t(first + 1), w.Index("ShemeConture_2"));
    w.U16(uint16_t(first + 2), w.Check("ChanelEnableV5"));
    w.EditFloat(uint16_t(first + 3), "W1_Contract");
    w.EditFloat(uint16_t(first + 5), "W2_Contract");
    const float kpr = w.EditFloat(uint16_t(first + 8), "KprConture");
    // Kpr is written first and then checked against 1.0 to 1.04 as floats; dt_Lo is written after
    // it although its register lies below.
    if (!InRange(kpr, 1.0f, 1.04f)) Refuse("Величина Кпр должна быть в диапазоне 1,0...1,04");
    w.Scaled(uint16_t(first + 7), "dt_Lo", 100, fwI16);
    w.U16(uint16_t(first + 10), w.Bits("SysFlagsMask_1"));
    w.U16(uint16_t(first + 11), w.Bits("SysFlagsMask_2"));
    w.U32(uint16_t(first + 12), w.Bits("AditionalContureParams"));
}

// Control k is named prefix followed by kDigits[k], so with prefix R the names run R0 to R9, then
// RA.
void TKlrFrame::StoreReactions(THoldingWriter& w, uint16_t first, const char* prefix, int count)
{
    for (int k = 0; k < count; ++k) w.U16(uint16_t(first + k), w.Index(QString(prefix) + kDigits[k]));
}

// Each of the four entries takes four registers, a 32-bit channel mask then a 32-bit conture mask.
// Entry 3 starts at first + 8, and all four span first to first + 15.
void TFamilyFrame::StoreNotStaffMasks(THoldingWriter& w, uint16_t first)
{
    for (int e = 1; e <= 4; ++e) {
        w.U32(uint16_t(first + 4 * (e - 1)), w.Bits(QString("NotStaffChanel%1").arg(e)));
        w.U32(uint16_t(first + 2 + 4 * (e - 1)), w.Bits(QString("NotStaffConture%1").arg(e)));
    }
}

// Two 16-bit masks come first, then a 32-bit channel mask at first + 2. The conture mask at first
// + 4 takes two registers when wideConture and one otherwise.
void TKlrFrame::StoreEventMasks(THoldingWriter& w, const char* prefix, uint16_t first, bool wideConture)
{
    const QString p = QString::fromUtf8(prefix);
    w.U16(first, w.Bits(p + "SysNotStaffMask"));
    w.U16(uint16_t(first + 1), w.Bits(p + "SystemFlagsMask"));
    w.U32(uint16_t(first + 2), w.Bits(p + "NotStaffChanelMask"));
    if (wideConture)
        w.U32(uint16_t(first + 4), w.Bits(p + "NotStaffContureMask"));
    else
        w.U16(uint16_t(first + 4), w.Bits(p + "NotStaffContureMask"));
}

void TKlrFrame::StorePacked(THoldingWriter& w, uint16_t reg, const char* const (&combos)[3], bool keepTop)
{
    // Bytes 0 and 1 are the low and high byte of reg, bytes 2 and 3 those of reg + 1.
    w.Byte(reg, false, w.Index(combos[0]), Field(w, combos[0]).c_str());
    w.Byte(reg, true, w.Index(combos[1]), Field(w, combos[1]).c_str());
    w.Byte(uint16_t(reg + 1), false, w.Index(combos[2]), Field(w, combos[2]).c_str());
    // Without keepTop, the high byte of reg + 1 is written as 0; with it, that byte is not written
    // here.
    if (!keepTop) w.Byte(uint16_t(reg + 1), true, 0);
}

void TKlrFrame::StorePort(THoldingWriter& w, const char* address, uint16_t addressReg, const char* delay,
                             uint16_t delayReg)
{
    const uint64_t a = w.UInt(address);
    if (a < 1 || a > 255) Refuse("Сетевой адрес должен быть в диапазоне 1...255");
    w.U16(addressReg, int64_t(a));
    StorePacketDelay(w, delayReg, delay);
}

void StorePacketDelay(THoldingWriter& w, uint16_t reg, const char* edit)
{
    // The typed delay goes to Ranged with bounds 0 and 255 and width 16, and the edit's caption
    // names the field in any range message.
    w.Ranged(reg, int64_t(w.UInt(edit)), 0, 255, 16, Field(w, edit).c_str());
}

// The depth (1 to 16) and the reset factor (1.05 to 100) are both checked before either is
// written. Depth goes to reg, and the factor is written as a float to reg + 1 and reg + 2.
void TKlrFrame::StoreFilter(THoldingWriter& w, uint16_t reg)
{
    const uint64_t depth = w.UInt("ExpenseFilter");
    if (depth < 1 || depth > 16) Refuse("Постоянная фильтра должна быть в диапазоне 1...16");
    const double koef = GetEditFloat(w.Edit("ResetFilterKoef"));
    if (!InRange(koef, 1.05, 100.0)) Refuse("Коэффициент сброса должен быть в диапазоне 1.05..100");
    w.U16(reg, int64_t(depth));
    w.Float(uint16_t(reg + 1), koef);
}

// Offsets: the dispatcher number takes first to first + 7, the extra info first + 8 to first + 15
// and the interval first + 16, with the event masks from first + 17.
void TKlrFrame::StoreSms(THoldingWriter& w, uint16_t first, bool wideConture)
{
    w.Text(first, "DispatcherNumber", 16, "Длинна телефона диспечера превышает 16 символов");
    w.Text(uint16_t(first + 8), "AdditionalInfo", 16, "Длинна дополнительной информации превышает 16 символов");
    // The check reads the sixteen bytes just written to the info's eight registers, not the typed
    // text; any byte of 192 or more is refused.
    const auto* info = reinterpret_cast<const uint8_t*>(&Reg(uint16_t(first + 8)));
    for (int i = 0; i < 16; ++i)
        if (info[i] >= 192) Refuse("Дополнительная информация должна содержать только латинские буквы");
    w.EditU16(uint16_t(first + 16), "SmsSendInterval");
    StoreEventMasks(w, "Sms", uint16_t(first + 17), wideConture);
}

void TKlrFrame::StoreCalibration(THoldingWriter& w, uint16_t first, int pressures)
{
    // The fit shows the temperature lines signed; a coefficient as read back
    // shows unsigned. Either way it is one 32-bit register pair.
    const char* const lines[4] = {"KT_100", "BT_100", "KT_500", "BT_500"};
    // The bounds INT32_MIN to UINT32_MAX accept a value typed either signed or unsigned, while an
    // overflowing TypedInt gives INT64_MAX, which falls outside. The four pairs take first to
    // first + 7, so KP_1 lands on first + 8.
    for (int i = 0; i < 4; ++i)
        w.Ranged(uint16_t(first + 2 * i), TypedInt(w.Edit(lines[i])), INT32_MIN, UINT32_MAX, 32,
                 Field(w, lines[i]).c_str());
    for (int n = 1; n <= pressures; ++n) w.EditU16(uint16_t(first + 7 + n), QString("KP_%1").arg(n));
}

void TKlrFrame::StoreModem(THoldingWriter& w, uint16_t first)
{
    // The 40-character string takes twenty registers, first to first + 19; the ring count and the
    // two Minutes values follow.
    w.Text(first, "ModemInitString", 40, "Строка инициализации модема не должна превышать 40 символов");
    w.EditU16(uint16_t(first + 20), "RingCount");
    w.U16(uint16_t(first + 21), w.Minutes("StartLineCapture"));
    w.U16(uint16_t(first + 22), w.Minutes("StopLineCapture"));
}

void TKlrFrame::StoreInternet(THoldingWriter& w, uint16_t first)
{
    // APN takes first to first + 9, the provider number + 10 to + 17, the login + 18 to + 25 and
    // the PPP password + 26 to + 33.
    w.Text(first, "ApnString", 20, "Длинна точки входа превышает 20 символов");
    w.Text(uint16_t(first + 10), "ProviderNumber", 16, "Длинна телефона провайдера превышает 16 символов");
    w.Text(uint16_t(first + 18), "Login", 16, "Длинна логина превышает 16 символов");
    w.Text(uint16_t(first + 26), "PPPPassword", 16, "Длинна пароля превышает 16 символов");
}

void TKlrFrame::StoreUdp(THoldingWriter& w, uint16_t first)
{
    // Either a dotted address or a host name is accepted. Each port is checked just before its own
    // write, so the server port is already stored when the device port is checked.
    const QLineEdit* ip = w.Edit("IpServerAddr");
    uint32_t address = 0;
    if (!ResolveIPv4(ip ? ip->text().trimmed().toStdString() : std::string(), address))
        Refuse("Введен некоректный IP адрес");
    w.U32(first, int64_t(address));
    for (auto [name, at] : {std::pair{"UdpServerPort", 2}, std::pair{"UdpDevicePort", 3}}) {
        const uint64_t port = w.UInt(name);
        if (port < 1 || port > 65535) Refuse("Номер UDP порта должен быть в диапазоне 1...65535");
        w.U16(uint16_t(first + at), int64_t(port));
    }
    w.EditU16(uint16_t(first + 4), "UdpChanelInterval");
    w.EditU16(uint16_t(first + 5), "UdpChanelAttempt");
    w.U16(uint16_t(first + 6), w.Check("AnyIPCheckBox"));
}

void TKlrFrame::StorePollMode(THoldingWriter& w, uint16_t first)
{
    // Offsets: 0 is the mode, 1 the weekday bits, 2 and 3 the 32-bit month bits, 4 and 5 the start
    // and stop minutes, and 6 the pause.
    w.U16(first, w.Index("PollTimetableMode"));
    w.U16(uint16_t(first + 1), w.Bits("WeekPollComboBox"));
    w.U32(uint16_t(first + 2), w.Bits("MonthPollComboBox"));
    w.U16(uint16_t(first + 4), w.Minutes("StartPoll"));
    w.U16(uint16_t(first + 5), w.Minutes("StopPoll"));
    w.EditU16(uint16_t(first + 6), "PollPause");
}

void TKlrFrame::StoreAutoReset(THoldingWriter& w, uint16_t first)
{
    w.EditU16(first, "WatchDogModemTimer");
    w.U16(uint16_t(first + 1), w.Index("AutoResetOut"));
}

}  // namespace devcommon::klr
