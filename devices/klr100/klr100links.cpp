// The outputs and communication pages of the КЛР-Н100: output modes and
// masks, conditions and frequencies, internet, UDP channel, connection
// schedule and events, modem watchdog and SMS.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTimeEdit>
#include <arpa/inet.h>
#include <netdb.h>

#include <algorithm>

#include "widgets/biteditcombobox.h"
#include "services/services.h"
#include "util/cp1251.h"
#include "util/sysutil.h"
#include "devices/kit/pages/pagebuilder.h"
#include "devices/kit/exchange/registerrows.h"
#include "devices/klr100/klr100frame.h"
#include "devices/klr100/klr100pageutil.h"

namespace KLR_100_namespace {

using namespace devcommon;
using namespace devcommon::klr;

namespace {
// The parameters the conditions and frequencies compare and combine.
QStringList OutputParams()
{
    // ShowLinkWindow puts a stored byte straight into a combo as its index, so this order must
    // match the instrument's numbering. The list has 2 + 12 + 16 + 12 + 3 + 60 = 105 entries,
    // which fits in the byte WriteLink packs.
    QStringList l = {"0", "1"};
    for (const char* f : {"Частота V%1", "Расход V%1"})
        for (int n = 1; n <= 6; ++n) l << QString(f).arg(n);
    for (const char* f : {"Сопротивление t%1", "Температура t%1"})
        for (int n = 1; n <= 8; ++n) l << QString(f).arg(n);
    for (const char* f : {"Ток P%1", "Давление P%1"})
        for (int n = 1; n <= 6; ++n) l << QString(f).arg(n);
    l << "tхв" << "Pхв" << "tвозд";
    // Each of the four contours adds the same 15 values, named "TCn value".
    for (int c = 1; c <= 4; ++c)
        for (const char* v : {"Wо", "Wгвс", "Wсумм", "g1(т/ч)", "g2(т/ч)", "g3(т/ч)", "g1(м3/ч)", "g2(м3/ч)",
                              "g3(м3/ч)", "t1", "t2", "t3", "P1", "P2", "P3"})
            l << QString("TC%1 %2").arg(c).arg(v);
    return l;
}
}  // namespace

// Builds five pages, each picked by its TPage position. The object names given here are the ones
// ShowLinkWindow, WriteLink and LinkLists look up, so a rename must be made in all of them.
void TKLR100_Frame::BuildLinkPages(const std::vector<QWidget*>& pages)
{
    {
        TPageBuilder b(pages[pgOutputs]);
        b.Group("Регистр управления дискретными выходами");
        // A six-bit editor, one bit per discrete output. Its item names come from LinkLists.
        Mask(b, "", "OutputRegister", 6);
        SetButtons(b, "SetOutputRegs", nullptr);
        b.GroupBelow("Режимы дискретных выходов");
        Mask(b, "Инверсия выходов", "OutputPolarity", 6);
        for (int n = 1; n <= 6; ++n) b.Combo(QString("Режим DOUT%1").arg(n), qPrintable(Nth("ModeDOUT", n)));
        b.Group("Маски дискретных выходов");
        Mask(b, "Маска 1 аппартных НС", "OutSysNotStaffMask1", 14);
        Mask(b, "Маска 2 аппартных НС", "OutSysNotStaffMask2", 14);
        Mask(b, "Маска 1 фл.внеш.событий", "OutSystemFlagsMask1", 16);
        Mask(b, "Маска 2 фл.внеш.событий", "OutSystemFlagsMask2", 16);
        Mask(b, "Маска 1 фл. событий ТС", "OutTotalMask1", 16);
        Mask(b, "Маска 2 фл. событий ТС", "OutTotalMask2", 16);
        SetButtons(b, "SetOutputSetup", nullptr);
        ReadFooter(b, "GetOutputs");
    }
    {
        TPageBuilder b(pages[pgOutputs1]);
        b.Group("Условия дискретных выходов");
        b.Columns({"Условие", "П1", "П2", "К"});
        // Each of the four condition rows holds a condition combo, two parameter combos and a
        // coefficient edit, with names numbered 1..4.
        for (int c = 1; c <= 4; ++c) {
            auto* cond = new QComboBox;
            cond->setObjectName(Nth("ComboCondition", c));
            auto* p1 = new QComboBox;
            p1->setObjectName(Nth("Param1Condition", c));
            auto* p2 = new QComboBox;
            p2->setObjectName(Nth("Param2Condition", c));
            auto* k = new QLineEdit;
            k->setObjectName(Nth("Koef1Condition", c));
            b.Row(QString("Условие %1").arg(c), {cond, p1, p2, k});
        }
        // The values of an output one under another: five side by side make
        // the page wider than the default window leaves beside the page tree.
        b.NewRow();
        // Only DOUT3 and DOUT6 get frequency settings. This matches LinkLists, which offers the
        // "Частотный" mode to those two outputs alone.
        for (int out : {3, 6}) {
            b.Group(QString("Частота дискретного выхода DOUT%1").arg(out));
            b.Combo("Формула", qPrintable(Nth("FreqFormula", out)));
            b.Combo("П1", qPrintable(Nth("Param1Freq", out)));
            b.Combo("П2", qPrintable(Nth("Param2Freq", out)));
            b.Edit("K1", qPrintable(Nth("Koef1Freq", out)));
            b.Edit("K2", qPrintable(Nth("Koef2Freq", out)));
        }
        // One write sets the conditions and both outputs' frequencies.
        b.NewRow();
        b.Group("");
        SetButtons(b, "SetOutputCondFreq", "GetOutputs1");
        b.Finish();
    }
    {
        TPageBuilder b(pages[pgSetupPage1]);
        b.Group("Подключение к интернету");
        // The operator's index picks the presets that ProviderNamesChange copies into the four
        // fields below.
        b.Combo("Оператор", "ProviderNames", QStringList{"МТС", "Билайн", "Мегафон"});
        b.Edit("APN (точка входа)", "ApnString");
        b.Edit("Телефон провайдера", "ProviderNumber");
        b.Edit("Логин", "Login");
        // The password edit hides what is typed; the text itself is read and written like the
        // other fields.
        b.Edit("Пароль", "PPPPassword")->setEchoMode(QLineEdit::Password);
        SetButtons(b, "SetInternetParam", nullptr);
        b.Group("UDP канал");
        b.Edit("IP адрес сервера", "IpServerAddr");
        b.Edit("UDP порт сервера", "UdpServerPort");
        b.Edit("UDP порт прибора", "UdpDevicePort");
        b.Edit("Интервал удержания, cек", "UdpChanelInterval");
        b.Edit("Попытки удержания канала", "UdpChanelAttempt");
        b.Check("Любой вход. IP", "AnyIPCheckBox");
        SetButtons(b, "SetUdpParam", nullptr);
        ReadFooter(b, "GetSetupPage1");
    }
    {
        TPageBuilder b(pages[pgSetupPage2]);
        b.Group("Расписание выхода в интернет");
        b.Combo("Режим", "PollTimetableMode");
        // The weekday mask has 7 bits and the month-day mask 31. That is why the month mask is
        // read and written as a 32-bit register pair at 40708.
        Mask(b, "Дни недели", "WeekPollComboBox", 7);
        Mask(b, "Дни месяца", "MonthPollComboBox", 31);
        b.Time("Начало", "StartPoll", "HH:mm");
        b.Time("Окончание", "StopPoll", "HH:mm");
        b.Edit("Пауза, с", "PollPause");
        SetButtons(b, "SetPollModeButton", nullptr);
        b.Group("События выхода в интернет");
        Mask(b, "Маска аппартных НС", "GprsSysNotStaffMask", 14);
        Mask(b, "Маска фл.внеш.событий", "GprsSystemFlagsMask", 16);
        Mask(b, "Маска фл. событий ТС", "GprsTotalMask", 16);
        b.Check("Входящий звонок", "IncomingRingSense");
        SetButtons(b, "SetPollEventButton", nullptr);
        b.GroupBelow("Автосброс модема");
        b.Edit("Интервал, мин", "WatchDogModemTimer");
        b.Combo("Выход сброса", "AutoResetOut");
        SetButtons(b, "SetAutoResetMode", nullptr);
        ReadFooter(b, "GetSetupPage2");
    }
    {
        TPageBuilder b(pages[pgSMSTabSheet]);
        b.Group("SMS");
        b.Edit("Телефон диспетчера", "DispatcherNumber");
        b.Edit("Дополнительная информация", "AdditionalInfo");
        b.Edit("Интервал отправки, мин", "SmsSendInterval");
        Mask(b, "Маска аппартных НС", "SmsSysNotStaffMask", 14);
        Mask(b, "Маска фл.внеш.событий", "SmsSystemFlagsMask", 16);
        Mask(b, "Маска фл. событий ТС", "SmsTotalMask", 16);
        SetButtons(b, "SetSmsParamsButton", nullptr);
        ReadFooter(b, "GetSmsParams");
    }
}

// Items for the combo boxes and bit editors, keyed by object name. In a bit editor, an item's
// position is its bit number.
std::vector<TListItems> TKLR100_Frame::LinkLists() const
{
    const QStringList modes = {"Регистр управления", "Маска 1 аппартных НС", "Маска 2 аппартных НС",
                               "Маска 1 фл.внеш.событий", "Маска 2 фл.внеш.событий", "Маска 1 фл. событий ТС",
                               "Маска 2 фл. событий ТС", "Условие 1", "Условие 2", "Условие 3", "Условие 4",
                               "Частотный"};
    const QStringList douts = {"DOUT1", "DOUT2", "DOUT3", "DOUT4", "DOUT5", "DOUT6"};
    const QStringList params = OutputParams();
    // In AutoResetOut, index 0 means no output and indexes 1..6 stand for DOUT1..DOUT6.
    std::vector<TListItems> l = {
        {"OutputRegister", douts},
        {"OutputPolarity", douts},
        {"PollTimetableMode",
         {"Постоянно", "Ежедневно по интервалу", "Недельное расписание", "Месячное расписание", "Никогда"}},
        {"WeekPollComboBox", {"Воскресенье", "Понедельник", "Вторник", "Среда", "Четверг", "Пятница", "Суббота"}},
        {"AutoResetOut", QStringList{"Не используется"} + douts},
    };
    QStringList days;
    for (int d = 1; d <= 31; ++d) days << QString::number(d);
    l.push_back({"MonthPollComboBox", days});
    for (const char* name : {"OutSysNotStaffMask1", "OutSysNotStaffMask2", "GprsSysNotStaffMask", "SmsSysNotStaffMask"})
        l.push_back({name, Names(SysNsNames, 14)});
    for (const char* name : {"OutSystemFlagsMask1", "OutSystemFlagsMask2", "GprsSystemFlagsMask", "SmsSystemFlagsMask"})
        l.push_back({name, Names(ExtrEventNames, 16)});
    for (const char* name : {"OutTotalMask1", "OutTotalMask2", "GprsTotalMask", "SmsTotalMask"})
        l.push_back({name, Names(TcFlagNames, 16)});
    // Every output gets the first eleven modes. Only DOUT3 and DOUT6 also get the twelfth,
    // "Частотный", since only they have frequency settings.
    for (int n = 1; n <= 6; ++n) l.push_back({Nth("ModeDOUT", n), n == 3 || n == 6 ? modes : modes.mid(0, 11)});
    for (int c = 1; c <= 4; ++c) {
        l.push_back({Nth("ComboCondition", c), {"П1>П2+К", "П1>П2*К", "П1<П2+К", "П1<П2*К"}});
        l.push_back({Nth("Param1Condition", c), params});
        l.push_back({Nth("Param2Condition", c), params});
    }
    for (int f : {3, 6}) {
        l.push_back({Nth("FreqFormula", f), {"K1*(П1+K2*П2)", "K1*(П1+K2+П2)", "K1+П1+K2*П2", "K1*П1+K2*П2"}});
        l.push_back({Nth("Param1Freq", f), params});
        l.push_back({Nth("Param2Freq", f), params});
    }
    return l;
}

void TKLR100_Frame::ProviderNamesChange()
{
    const auto* c = Control<QComboBox>("ProviderNames");
    // With no operator combo the index is -1. Fields 0..3 of the chosen preset fill the APN, the
    // number, the login and the password, in that order.
    const int i = c ? c->currentIndex() : -1;
    const char* const fields[] = {"ApnString", "ProviderNumber", "Login", "PPPPassword"};
    for (int f = 0; f < 4; ++f)
        if (auto* e = Control<QLineEdit>(fields[f])) e->setText(QString::fromStdString(GetGprsPreset(i, f)));
}

// Fills a page from the register image for replies 14..18. Any other id returns false and leaves
// the controls alone.
bool TKLR100_Frame::ShowLinkWindow(TRequestId id)
{
    auto edit = [this](const QString& name) { return Control<QLineEdit>(name); };
    auto combo = [this](const QString& name) { return Control<QComboBox>(name); };
    auto bits = [this](const QString& name, uint32_t v) { SetBits(name, v); };
    auto check = [this](const QString& name, bool on) { SetChecked(name, on); };
    switch (id) {
    case 14: {
        // The outputs block: 40623 is the control register, 40624 the inversion mask, 40625..40630
        // the modes of DOUT1..6, and 40631..40636 the six masks.
        bits("OutputRegister", Reg(40623));
        bits("OutputPolarity", Reg(40624));
        for (int n = 1; n <= 6; ++n) SetComboIndex(combo(Nth("ModeDOUT", n)), Reg(uint16_t(40624 + n)));
        const std::pair<const char*, uint16_t> masks[] = {
            {"OutSysNotStaffMask1", 40631}, {"OutSysNotStaffMask2", 40632}, {"OutSystemFlagsMask1", 40633},
            {"OutSystemFlagsMask2", 40634}, {"OutTotalMask1", 40635},       {"OutTotalMask2", 40636}};
        for (auto [name, reg] : masks) bits(name, Reg(reg));
        return true;
    }
    // A condition takes four registers. The first is a 32-bit word with the condition or formula
    // index in byte 0, P1 in byte 1 and P2 in byte 2, followed by a float K at reg+2. Conditions
    // 1..4 therefore start at 40637, 40641, 40645 and 40649.
    case 15: {
        auto entry = [&](uint16_t reg, const QString& first, const QString& p1, const QString& p2) {
            const uint32_t word = Reg32(reg);
            SetComboIndex(combo(first), int(word & 0xFF));
            SetComboIndex(combo(p1), int(word >> 8 & 0xFF));
            SetComboIndex(combo(p2), int(word >> 16 & 0xFF));
        };
        for (int c = 0; c < 4; ++c) {
            const uint16_t reg = uint16_t(40637 + 4 * c);
            entry(reg, Nth("ComboCondition", c + 1), Nth("Param1Condition", c + 1), Nth("Param2Condition", c + 1));
            SetControlText(edit(Nth("Koef1Condition", c + 1)), RegFloat(uint16_t(reg + 2)), "%f");
        }
        // A frequency entry takes six registers: the packed word, K1 at +2 and K2 at +4. DOUT3
        // uses 40653..40658 and DOUT6 uses 40659..40664.
        for (auto [f, reg] : {std::pair{3, uint16_t(40653)}, std::pair{6, uint16_t(40659)}}) {
            entry(reg, Nth("FreqFormula", f), Nth("Param1Freq", f), Nth("Param2Freq", f));
            SetControlText(edit(Nth("Koef1Freq", f)), RegFloat(uint16_t(reg + 2)), "%f");
            SetControlText(edit(Nth("Koef2Freq", f)), RegFloat(uint16_t(reg + 4)), "%f");
        }
        return true;
    }
    case 16: {
        // The strings are byte fields: the APN's 20 bytes fill 10 registers from 40665, and each
        // 16-byte field fills 8 registers. The server address follows as a pair at 40699.
        SetEditChars(edit("ApnString"), &Reg(40665), 20);
        SetEditChars(edit("ProviderNumber"), &Reg(40675), 16);
        SetEditChars(edit("Login"), &Reg(40683), 16);
        SetEditChars(edit("PPPPassword"), &Reg(40691), 16);
        const uint32_t ip = Reg32(40699);
        if (auto* e = edit("IpServerAddr"))
            e->setText(QString("%1.%2.%3.%4").arg(ip & 0xFF).arg(ip >> 8 & 0xFF).arg(ip >> 16 & 0xFF).arg(ip >> 24));
        SetControlText(edit("UdpServerPort"), Reg(40701), "%u");
        SetControlText(edit("UdpDevicePort"), Reg(40702), "%u");
        SetControlText(edit("UdpChanelInterval"), Reg(40703), "%u");
        SetControlText(edit("UdpChanelAttempt"), Reg(40704), "%u");
        check("AnyIPCheckBox", Reg(40705) != 0);
        return true;
    }
    case 17:
        // The schedule, events and watchdog settings occupy 40706..40718, read in register order.
        SetComboIndex(combo("PollTimetableMode"), Reg(40706));
        bits("WeekPollComboBox", Reg(40707));
        bits("MonthPollComboBox", Reg32(40708));
        // The start and stop times are stored as minutes since midnight.
        SetMinutesOfDay(Control<QTimeEdit>("StartPoll"), Reg(40710));
        SetMinutesOfDay(Control<QTimeEdit>("StopPoll"), Reg(40711));
        SetControlText(edit("PollPause"), Reg(40712), "%u");
        bits("GprsSysNotStaffMask", Reg(40713));
        bits("GprsSystemFlagsMask", Reg(40714));
        bits("GprsTotalMask", Reg(40715));
        check("IncomingRingSense", Reg(40716) != 0);
        SetControlText(edit("WatchDogModemTimer"), Reg(40717), "%u");
        SetComboIndex(combo("AutoResetOut"), Reg(40718));
        return true;
    case 18:
        // SMS settings: the dispatcher number at 40719 (8 registers), the extra text at 40727 (8
        // registers), the interval at 40735 and the three masks at 40736..40738.
        SetEditChars(edit("DispatcherNumber"), &Reg(40719), 16);
        SetEditChars(edit("AdditionalInfo"), &Reg(40727), 16);
        SetControlText(edit("SmsSendInterval"), Reg(40735), "%u");
        bits("SmsSysNotStaffMask", Reg(40736));
        bits("SmsSystemFlagsMask", Reg(40737));
        bits("SmsTotalMask", Reg(40738));
        return true;
    default: return false;
    }
}

// Fills the writer from the page controls and returns the request id 80..88 for that button. It
// returns -1 when an input is refused and 0 for a button this page does not own, so the caller can
// try the other pages.
TRequestId TKLR100_Frame::WriteLink(const QString& button, THoldingWriter& w)
{
    // The SMS, internet and UDP writes say what is wrong on the console and
    // send nothing.
    auto fail = [](const char* text) {
        ConsoleMessage(text);
        return TRequestId(-1);
    };
    // Copies an edit's text into the register image at reg, up to the given byte count. A false
    // result is reported as text that is too long.
    auto chars = [&](uint16_t reg, const char* edit, int bytes) {
        return GetEditChars(Control<QLineEdit>(edit), &Reg(reg), bytes);
    };
    if (button == "SetOutputRegs") {
        // Request 80 writes only the six-bit control register.
        w.U16(40623, w.Bits("OutputRegister"));
        return 80;
    }
    if (button == "SetOutputSetup") {
        w.U16(40624, w.Bits("OutputPolarity"));
        for (int n = 1; n <= 6; ++n) w.U16(uint16_t(40624 + n), w.Index(Nth("ModeDOUT", n)));
        const std::pair<const char*, uint16_t> masks[] = {
            {"OutSysNotStaffMask1", 40631}, {"OutSysNotStaffMask2", 40632}, {"OutSystemFlagsMask1", 40633},
            {"OutSystemFlagsMask2", 40634}, {"OutTotalMask1", 40635},       {"OutTotalMask2", 40636}};
        for (auto [name, reg] : masks) w.U16(reg, w.Bits(name));
        return 81;
    }
    if (button == "SetOutputCondFreq") {
        // Each index is cut to one byte, because three of them share a 32-bit word.
        auto index = [&w](const QString& name) { return w.Index(name) & 0xFF; };
        for (int c = 0; c < 4; ++c) {
            const uint16_t reg = uint16_t(40637 + 4 * c);
            // For example, condition "П1<П2+К" (index 2), P1 index 5 and P2 index 40 pack to 2 |
            // 5<<8 | 40<<16 = 0x280502.
            w.U32(reg, index(Nth("ComboCondition", c + 1)) | index(Nth("Param1Condition", c + 1)) << 8 |
                           index(Nth("Param2Condition", c + 1)) << 16);
            w.EditFloat(uint16_t(reg + 2), Nth("Koef1Condition", c + 1));
        }
        for (auto [f, reg] : {std::pair{3, uint16_t(40653)}, std::pair{6, uint16_t(40659)}}) {
            // The fourth byte of a frequency entry stays as the instrument gave it.
            const int64_t kept = Reg32(reg) & 0xFF000000u;
            w.U32(reg, kept | index(Nth("FreqFormula", f)) | index(Nth("Param1Freq", f)) << 8 |
                           index(Nth("Param2Freq", f)) << 16);
            w.EditFloat(uint16_t(reg + 2), Nth("Koef1Freq", f));
            w.EditFloat(uint16_t(reg + 4), Nth("Koef2Freq", f));
        }
        return 82;
    }
    if (button == "SetSmsParamsButton") {
        const auto* info = Control<QLineEdit>("AdditionalInfo");
        // Both strings go into the image first, and either one being too long stops the write with
        // -1.
        if (!chars(40719, "DispatcherNumber", 16)) return fail("Длинна телефона диспечера превышает 16 символов");
        if (!chars(40727, "AdditionalInfo", 16)) return fail("Длинна дополнительной информации превышает 16 символов");
        // The text is converted to cp1251, where bytes 192..255 hold the Cyrillic letters А..я.
        // Any such byte refuses the write.
        for (unsigned char ch : QStringToCp1251(info ? info->text() : QString()))
            if (ch > 191) return fail("Дополнительная информация должна содержать только латинские буквы");
        w.EditU16(40735, "SmsSendInterval");
        w.U16(40736, w.Bits("SmsSysNotStaffMask"));
        w.U16(40737, w.Bits("SmsSystemFlagsMask"));
        w.U16(40738, w.Bits("SmsTotalMask"));
        return 83;
    }
    // Request 84 passes only the four length checks here. Each string has already been copied into
    // the image by chars.
    if (button == "SetInternetParam") {
        if (!chars(40665, "ApnString", 20)) return fail("Длинна точки входа превышает 20 символов");
        if (!chars(40675, "ProviderNumber", 16)) return fail("Длинна телефона провайдера превышает 16 символов");
        if (!chars(40683, "Login", 16)) return fail("Длинна логина превышает 16 символов");
        if (!chars(40691, "PPPPassword", 16)) return fail("Длинна пароля превышает 16 символов");
        return 84;
    }
    if (button == "SetUdpParam") {
        const auto* server = Control<QLineEdit>("IpServerAddr");
        // With AF_INET, getaddrinfo accepts a dotted address and also resolves a host name. Only
        // the first result is used.
        addrinfo hints{};
        hints.ai_family = AF_INET;
        addrinfo* found = nullptr;
        const std::string host = server ? server->text().trimmed().toStdString() : std::string();
        if (host.empty() || getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || !found)
            return fail("Введен некоректный IP адрес");
        // The address is copied out before freeaddrinfo, so the list is never used after it is
        // freed.
        const uint32_t network = reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr.s_addr;
        freeaddrinfo(found);
        // The first byte of the address in the lowest byte of the register pair.
        w.U32(40699, int64_t(network));
        for (auto [name, reg] : {std::pair{"UdpServerPort", uint16_t(40701)}, std::pair{"UdpDevicePort", uint16_t(40702)}}) {
            // Each port must be within 1..65535. An empty, zero or larger value refuses the write
            // with -1.
            const uint64_t port = w.UInt(name);
            if (port < 1 || port > 65535) return fail("Номер UDP порта должен быть в диапазоне 1...65535");
            w.U16(reg, int64_t(port));
        }
        w.EditU16(40703, "UdpChanelInterval");
        w.EditU16(40704, "UdpChanelAttempt");
        // The check box is written as 0 or 1.
        w.U16(40705, w.Check("AnyIPCheckBox"));
        return 85;
    }
    if (button == "SetPollModeButton") {
        // The schedule's start and stop are written as minutes of the day, the same form
        // ShowLinkWindow reads back.
        w.U16(40706, w.Index("PollTimetableMode"));
        w.U16(40707, w.Bits("WeekPollComboBox"));
        w.U32(40708, w.Bits("MonthPollComboBox"));
        w.U16(40710, w.Minutes("StartPoll"));
        w.U16(40711, w.Minutes("StopPoll"));
        w.EditU16(40712, "PollPause");
        return 86;
    }
    if (button == "SetPollEventButton") {
        w.U16(40713, w.Bits("GprsSysNotStaffMask"));
        w.U16(40714, w.Bits("GprsSystemFlagsMask"));
        w.U16(40715, w.Bits("GprsTotalMask"));
        w.U16(40716, w.Check("IncomingRingSense"));
        return 87;
    }
    if (button == "SetAutoResetMode") {
        w.EditU16(40717, "WatchDogModemTimer");
        w.U16(40718, w.Index("AutoResetOut"));
        return 88;
    }
    // A button outside this page gives 0, not -1, so no console message appears.
    return 0;
}

}  // namespace KLR_100_namespace
