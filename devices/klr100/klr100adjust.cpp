// The instrument-wide settings pages of the КЛР-Н100: flow inputs, sensor
// types, discrete inputs, the general measurement parameters, the ports,
// modem and filter, and the stored calibration coefficients.
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTimeEdit>
#include <cstring>

#include "widgets/biteditcombobox.h"
#include "services/services.h"
#include "util/klrutil.h"
#include "util/sysutil.h"
#include "devices/kit/pages/pagebuilder.h"
#include "devices/kit/exchange/registerrows.h"
#include "devices/klr100/klr100frame.h"
#include "devices/klr100/klr100pageutil.h"

namespace KLR_100_namespace {

using namespace devcommon;
using namespace devcommon::klr;

namespace {

// The delays stand in the ports' rows under this heading: their range
// message names the heading, not the port.
constexpr char PacketDelayCaption[] = "Задержка таймаута (мс)";

// WriteAdjust tells the port write buttons apart only by the object name given here, so the name
// must stay in step with the strings it compares.
QPushButton* SetButton(const char* name)
{
    auto* b = new QPushButton(SetCaption);
    b->setObjectName(name);
    return b;
}

}  // namespace

// Builds each settings page into the widget that pages holds at its pg* index, so pages must have
// an entry at every index used here. The object names given to controls are the keys that
// ShowAdjustWindow, WriteAdjust and AdjustLists look controls up by: renaming one means renaming
// it in all of them. Each page ends with a read footer naming its read request.
void TKLR100_Frame::BuildAdjustPages(const std::vector<QWidget*>& pages)
{
    {
        TPageBuilder b(pages[pgImpulseAdjust]);
        // A row per channel: six channels side by side do not fit the page.
        b.Group("Каналы расхода");
        b.Columns({"Вес импульса", "Минимальный расход"});
        // Nth appends the channel number to the name, giving ImpulseWeight1..ImpulseWeight6 and
        // Gmin1..Gmin6, the names the read and write code build the same way.
        for (int n = 1; n <= 6; ++n) {
            auto* weight = new QComboBox;
            weight->setObjectName(Nth("ImpulseWeight", n));
            // Editable so a weight outside the list from AdjustLists can be typed; WriteAdjust
            // reads the text and only accepts 0.000001..1000.
            weight->setEditable(true);
            auto* gmin = new QLineEdit;
            gmin->setObjectName(Nth("Gmin", n));
            KeepValueWhole(gmin);
            b.Row(QString("V%1").arg(n), {weight, gmin});
        }
        // Six bits, one per flow channel; WriteAdjust keeps only the low six bits (0x3F) of the
        // mask when it writes 40052 and 40053.
        Mask(b, "Тест линии", "LineTestBits", 6);
        Mask(b, "Контроль питания", "PowerControlBits", 6);
        SetButtons(b, "SetImpulseChanelSetup", nullptr);
        b.Group("Заводские номера преобразователей расхода");
        b.Columns({"V1", "V2", "V3", "V4", "V5", "V6"});
        // Each edit as wide as the longest serial number, so the six fit side by side.
        for (QLineEdit* e : b.EditRow("Заводской номер", "Serial_V%d", 1, 6)) {
            e->setMinimumWidth(0);
            // 4294967295 is the largest 32-bit value, and the serial is read from a 32-bit
            // register pair, so this text is the widest a serial can get.
            SetWidestValue(e, "4294967295");
        }
        SetButtons(b, "SetSerialChanelSetup", nullptr);
        ReadFooter(b, "GetImpulseAdjust");
    }
    {
        TPageBuilder b(pages[pgTemperaturePressureAdjust]);
        b.Group("Каналы температуры");
        // Eight temperature channels ChanelT1..ChanelT8; their sensor lists come from AdjustLists,
        // and the chosen index is the register value.
        for (int n = 1; n <= 8; ++n) b.Combo(QString("t%1").arg(n), qPrintable(Nth("ChanelT", n)));
        SetButtons(b, "SetTemperatureSetup", nullptr);
        b.Group("Каналы давления");
        b.Columns({"Pmax датчика", "Ток датчика"});
        // Each pressure row holds two combos, the sensor's range and its current loop, read from
        // 40074.. and 40080.. respectively.
        for (int n = 1; n <= 6; ++n)
            b.ComboRow(QString("P%1").arg(n), QStringList{Nth("TypePressureSensor", n), Nth("CurrentPressureSensor", n)});
        SetButtons(b, "SetPressureSetup", nullptr);
        ReadFooter(b, "GetTemperaturePressureAdjust");
    }
    {
        TPageBuilder b(pages[pgInputOutputAdjust]);
        b.Group("Входы");
        Mask(b, "Инверсия входов", "InputPolarity", 8);
        b.Combo("Датчик реверсивного направления 1", "ReverseChanel1");
        b.Combo("Датчик реверсивного направления 2", "ReverseChanel2");
        SetButtons(b, "SetInputSetup", nullptr);
        ReadFooter(b, "GetInputOutputAdjust");
    }
    {
        TPageBuilder b(pages[pgMainMeasure]);
        b.Group("Общие параметры измерения");
        b.Combo("Единица измерения тепловой энергии", "UnitOfMeasure");
        b.Combo("Канал tхв", "ColdWaterTChanel");
        b.Combo("Канал Pхв", "ColdWaterPChanel");
        b.Edit("tхв летнее дог.", "ColdWaterTSummer");
        b.Edit("tхв зимнее дог.", "ColdWaterTWinter");
        b.Edit("Pхв летнее дог.", "ColdWaterPSummer");
        b.Edit("Pхв зимнее дог.", "ColdWaterPWinter");
        b.Combo("Канал tвозд", "AirTemperatureChanel");
        b.Edit("День формирования месячного архива", "DayMonthArchiveCreation");
        b.Check("Восстановление архива", "ReconstructionArchive");
        b.GroupBelow("Летний-зимний период");
        b.Combo("Текущий", "CurrentPeriod");
        b.Check("Автоматическая смена периода", "AutoChangePeriod");
        // Day and month only: no year is stored, since ShowAdjustWindow builds these dates in year
        // 2000 and WriteAdjust writes only month and day.
        b.Date("Начало летнего периода", "SummerPeriodStart", "ddMMMM");
        b.Date("Начало зимнего периода", "WinterPeriodStart", "ddMMMM");
        SetButtons(b, "SetMainMeasureParams", nullptr);
        ReadFooter(b, "GetMainMeasureParams");
    }
    {
        TPageBuilder b(pages[pgSetupPage]);
        // A row per port, each with its own write.
        b.Group("Порты");
        // PacketDelayCaption is both this column heading and the name in the range message of the
        // delay writes, so the two stay alike.
        b.Columns({"Сетевой адрес", "Режим интерфейса", PacketDelayCaption});
        auto* mode = new QComboBox;
        mode->setObjectName("InterfaseMode");
        // Port 1 row: network address 1..255, interface mode, packet delay 0..255 and its own
        // write button; the ranges match the checks in WriteAdjust.
        b.Row("Порт 1", {UpDownBox("NetAddress", "UpDownNetAddress", 1, 255), mode,
                         UpDownBox("PacketDelay", "UpDownPacketDelay", 0, 255), SetButton("UartButton1")});
        // Port 2 passes nullptr in the mode column: only port 1 has an interface mode (40593), and
        // the port 2 write sends none.
        b.Row("Порт 2", {UpDownBox("NetAddress2", "UpDownNetAddress2", 1, 255), nullptr,
                         UpDownBox("PacketDelay2", "UpDownPacketDelay2", 0, 255), SetButton("UartButton2")});
        b.NewRow();
        b.Group("Модем");
        b.Edit("Строка инициализации", "ModemInitString");
        b.UpDownEdit("Число звонков", "RingCount", "UpDownRingCount", 0, 255);
        b.Time("Время захвата", "StartLineCapture", "HH:mm");
        b.Time("Время освобождения", "StopLineCapture", "HH:mm");
        SetButtons(b, "ModemSetupButton", nullptr);
        b.GroupBelow("Фильтр расхода");
        // The up-down range 1..16 matches the filter depth WriteAdjust accepts.
        b.UpDownEdit("Глубина фильтра", "ExpenseFilter", "UpDownExpenseFilter", 1, 16);
        b.Edit("Коэффициент сброса", "ResetFilterKoef");
        SetButtons(b, "FilterSetupButton", nullptr);
        ReadFooter(b, "GetSetupPage");
    }
    // The calibration page is built separately by BuildCalibrationPage.
    BuildCalibrationPage(pages[pgCalibrationPage]);
}

// Returns the option lists keyed by control name. The position of an item in its list is the value
// ShowAdjustWindow reads from the register and WriteAdjust writes back, so reordering a list
// changes what the instrument receives; for example UnitOfMeasure index 0 is Гкал and 1 is ГДж.
std::vector<TListItems> TKLR100_Frame::AdjustLists() const
{
    // Nineteen impulse weights from 0.000001 to 1000, the same bounds WriteAdjust checks a typed
    // weight against.
    const QStringList weights = {"0.000001", "0.000005", "0.00001", "0.00005", "0.0001", "0.0005", "0.001",
                                 "0.005",    "0.01",     "0.05",    "0.1",     "0.5",    "1",      "5",
                                 "10",       "50",       "100",     "500",     "1000"};
    std::vector<TListItems> l = {
        {"LineTestBits", Run("Канал V%d", 6)},
        {"PowerControlBits", Run("Канал V%d", 6)},
        {"InputPolarity", Run("DIN%d", 8)},
        {"ReverseChanel1", Run("DIN%d", 8, "Не используется")},
        {"ReverseChanel2", Run("DIN%d", 8, "Не используется")},
        {"UnitOfMeasure", {"Гкал", "ГДж"}},
        {"ColdWaterTChanel", Run("Канал t%d", 8, "Договорное")},
        {"ColdWaterPChanel", Run("Канал P%d", 6, "Договорное")},
        {"AirTemperatureChanel", Run("Канал t%d", 8, "Не используется")},
        {"CurrentPeriod", {"Летний", "Зимний"}},
        {"InterfaseMode", {"RS-232", "RS-232 + RS485", "RS-232 (модем)"}},
        {"CalibrationChanel", Run("Канал t%d", 8)},
        {"CalibrationResistence", {"100.0", "130.0", "160.0", "500.0", "600.0", "750.0"}},
    };
    // The per-channel lists are added in loops, one entry per numbered control name, six flow and
    // pressure channels and eight temperature channels.
    for (int n = 1; n <= 6; ++n) {
        l.push_back({Nth("ImpulseWeight", n), weights});
        l.push_back({Nth("TypePressureSensor", n),
                     {"1 кгс/см2", "1.6 кгс/см2", "2.5 кгс/см2", "4 кгс/см2", "6 кгс/см2", "6.3 кгс/см2", "10 кгс/см2",
                      "16 кгс/см2", "25 кгс/см2"}});
        l.push_back({Nth("CurrentPressureSensor", n), {"0..5 мА", "4..20 мА", "0..20 мА"}});
    }
    for (int n = 1; n <= 8; ++n)
        l.push_back({Nth("ChanelT", n), {"Pt100 (0.00385)", "100П (0.00391)", "Pt500 (0.00385)", "500П (0.00391)"}});
    return l;
}

// Fills a page's controls from the holding image once the read with this id has arrived. It
// returns true for the ids it handles and false for any other, so the caller can pass those on.
// Controls missing by name are skipped by the helper lambdas.
bool TKLR100_Frame::ShowAdjustWindow(TRequestId id)
{
    auto edit = [this](const QString& name) { return Control<QLineEdit>(name); };
    auto combo = [this](const QString& name) { return Control<QComboBox>(name); };
    auto bits = [this](const QString& name, uint32_t v) { SetBits(name, v); };
    auto check = [this](const QString& name, bool on) { SetChecked(name, on); };
    auto position = [this](const QString& name, int v) {
        if (auto* u = Control<TUpDown>(name)) u->SetPosition(v);
    };
    switch (id) {
    // Impulse page: for j = 1 the weight float is at 40028, the period at 40040 and the serial at
    // 40054, each channel two registers further on, the same addresses WriteAdjust writes.
    case 11:
        for (int j = 1; j <= 6; ++j) {
            const float weight = RegFloat(uint16_t(40026 + 2 * j));
            // A weight the user is typing is not overwritten by a poll.
            if (auto* c = combo(Nth("ImpulseWeight", j)); c && !IsBeingEdited(c))
                c->setEditText(QString::asprintf("%g", double(weight)));
            const uint32_t period = Reg32(uint16_t(40038 + 2 * j));
            // The register holds a period, not Gmin: all ones shows 0, zero shows 10, else Gmin =
            // weight × 12960000 / period; weight 0.01 and period 1296 give 129600 / 1296 = 100.
            const double gmin = period == 0xFFFFFFFFu ? 0 : period == 0 ? 10 : double(weight) * 12960000.0 / period;
            SetControlText(edit(Nth("Gmin", j)), gmin, "%g");
            SetControlText(edit(Nth("Serial_V", j)), Reg32(uint16_t(40052 + 2 * j)), "%09lu");
        }
        // The masks sit at 40052 and 40053, just before the first serial at 40054.
        bits("LineTestBits", Reg(40052));
        bits("PowerControlBits", Reg(40053));
        return true;
    case 12:
        // Temperature sensor types at 40066..40073, pressure ranges at 40074..40079 and currents
        // at 40080..40085, each register an index into the control's list.
        for (int n = 1; n <= 8; ++n) SetComboIndex(combo(Nth("ChanelT", n)), Reg(uint16_t(40065 + n)));
        for (int n = 1; n <= 6; ++n) {
            SetComboIndex(combo(Nth("TypePressureSensor", n)), Reg(uint16_t(40073 + n)));
            SetComboIndex(combo(Nth("CurrentPressureSensor", n)), Reg(uint16_t(40079 + n)));
        }
        return true;
    case 13:
        bits("InputPolarity", Reg(40086));
        SetComboIndex(combo("ReverseChanel1"), Reg(40087));
        SetComboIndex(combo("ReverseChanel2"), Reg(40088));
        return true;
    case 19: {
        SetComboIndex(combo("UnitOfMeasure"), Reg(40104));
        SetComboIndex(combo("ColdWaterTChanel"), Reg(40105));
        SetComboIndex(combo("ColdWaterPChanel"), Reg(40106));
        // Registers hold scaled whole numbers: 2150 at 40107 shows 21.50, and 1234 at 40109 shows
        // 1.234; WriteAdjust scales back by 100 and 1000.
        SetControlText(edit("ColdWaterTSummer"), Reg(40107) * 0.01, "%.2f");
        SetControlText(edit("ColdWaterTWinter"), Reg(40108) * 0.01, "%.2f");
        SetControlText(edit("ColdWaterPSummer"), Reg(40109) * 0.001, "%.3f");
        SetControlText(edit("ColdWaterPWinter"), Reg(40110) * 0.001, "%.3f");
        SetComboIndex(combo("AirTemperatureChanel"), Reg(40111));
        SetControlText(edit("DayMonthArchiveCreation"), Reg(40112), "%u");
        check("ReconstructionArchive", Reg(40113) != 0);
        SetComboIndex(combo("CurrentPeriod"), Reg(40114));
        check("AutoChangePeriod", Reg(40115) != 0);
        for (auto [name, reg] : {std::pair{"SummerPeriodStart", uint16_t(40116)}, std::pair{"WinterPeriodStart", uint16_t(40118)}}) {
            // Month register first, day in the next; year 2000 is a leap year, so 29 February is a
            // valid date here.
            const QDate d(2000, Reg(reg), Reg(uint16_t(reg + 1)));
            if (!d.isValid()) {
                ConsoleMessage(frame_text::BadTime);
                // A bad month or day stops the update: when the summer date is bad the winter date
                // is left as it was.
                return true;
            }
            // A date edit the user has focused is left alone.
            if (auto* p = Control<QDateEdit>(name); p && !p->hasFocus()) p->setDate(d);
        }
        return true;
    }
    case 36: {
        position("UpDownNetAddress", Reg(40592));
        SetComboIndex(combo("InterfaseMode"), Reg(40593));
        position("UpDownPacketDelay", Reg(40594));
        position("UpDownNetAddress2", Reg(40595));
        position("UpDownPacketDelay2", Reg(40596));
        // Forty characters in the twenty registers 40597..40616; the ring count follows at 40617.
        SetEditChars(edit("ModemInitString"), &Reg(40597), 40);
        position("UpDownRingCount", Reg(40617));
        auto* start = Control<QTimeEdit>("StartLineCapture");
        auto* stop = Control<QTimeEdit>("StopLineCapture");
        // Both times are refreshed together and only when neither edit has focus, so a pair being
        // typed is not half overwritten.
        if (!(start && start->hasFocus()) && !(stop && stop->hasFocus())) {
            SetMinutesOfDay(start, Reg(40618));
            SetMinutesOfDay(stop, Reg(40619));
        }
        position("UpDownExpenseFilter", Reg(40620));
        SetControlText(edit("ResetFilterKoef"), RegFloat(40621), "%.3f");
        return true;
    }
    // Calibration coefficients: four 32-bit values at 40090, 40092, 40094, 40096 and six 16-bit
    // values at 40098..40103, the registers SetCalibrationButton writes.
    case idCalibrationWindow: {
        const std::pair<const char*, uint16_t> lines[] = {
            {"KT_100", 40090}, {"BT_100", 40092}, {"KT_500", 40094}, {"BT_500", 40096}};
        for (auto [name, reg] : lines) SetControlText(edit(name), Reg32(reg), "%u");
        for (int n = 1; n <= 6; ++n) SetControlText(edit(Nth("KP_", n)), Reg(uint16_t(40097 + n)), "%u");
        CoefficientsBlack();
        return true;
    }
    default: return false;
    }
}

// Puts the ten coefficient edits back to black text after the calibration read, so a colour set
// earlier no longer marks them.
void TKLR100_Frame::CoefficientsBlack()
{
    for (const char* name : {"KT_100", "BT_100", "KT_500", "BT_500", "KP_1", "KP_2", "KP_3", "KP_4", "KP_5", "KP_6"})
        if (QWidget* w = ControlWidget(name)) SetTextColor(w, Qt::black);
}

// Puts the registers of the pressed button's block into w and returns the request id of that
// write, or 0 for a button this page does not own. Range failures are reported through Refuse with
// the message shown.
TRequestId TKLR100_Frame::WriteAdjust(const QString& button, THoldingWriter& w)
{
    // Inclusive at both ends.
    auto in = [](double v, double lo, double hi) { return v >= lo && v <= hi; };
    if (button == "SetImpulseChanelSetup") {
        // Weights are kept so the second loop turns each Gmin into a period with the same weight
        // the first loop wrote.
        float prices[6];
        for (int j = 0; j < 6; ++j) {
            const auto* c = Control<QComboBox>(Nth("ImpulseWeight", j + 1));
            prices[j] = float(TextToFloat(c ? c->currentText().toStdString() : std::string()));
            if (!in(prices[j], 0.000001, 1000)) Refuse("Цена импульса должна быть в диапазоне 0,000001...1000 м3/имп");
            w.Float(uint16_t(40028 + 2 * j), double(prices[j]));
        }
        for (int j = 0; j < 6; ++j) {
            const double gmin = GetEditFloat(Control<QLineEdit>(Nth("Gmin", j + 1)));
            if (!(gmin > 0)) Refuse("Минимальный расход должен быть больше 0");
            // Inverse of the read: period = weight × 12960000 / Gmin, made whole; weight 0.01 and
            // Gmin 100 write 1296.
            w.U32(uint16_t(40040 + 2 * j), WholeOf(double(prices[j]) * 12960000.0 / gmin));
        }
        // Only the low six bits, one per channel, are sent.
        w.U16(40052, w.Bits("LineTestBits") & 0x3F);
        w.U16(40053, w.Bits("PowerControlBits") & 0x3F);
        return 52;
    }
    if (button == "SetSerialChanelSetup") {
        // Serials at 40054, 40056 … 40064, two registers each.
        for (int j = 0; j < 6; ++j) w.EditU32(uint16_t(40054 + 2 * j), Nth("Serial_V", j + 1));
        return 53;
    }
    if (button == "SetTemperatureSetup") {
        // The combo's index is written as the register value.
        for (int n = 0; n < 8; ++n) w.U16(uint16_t(40066 + n), w.Index(Nth("ChanelT", n + 1)));
        return 54;
    }
    if (button == "SetPressureSetup") {
        for (int n = 0; n < 6; ++n) w.U16(uint16_t(40074 + n), w.Index(Nth("TypePressureSensor", n + 1)));
        for (int n = 0; n < 6; ++n) w.U16(uint16_t(40080 + n), w.Index(Nth("CurrentPressureSensor", n + 1)));
        return 55;
    }
    if (button == "SetInputSetup") {
        w.U16(40086, w.Bits("InputPolarity"));
        w.U16(40087, w.Index("ReverseChanel1"));
        w.U16(40088, w.Index("ReverseChanel2"));
        return 56;
    }
    if (button == "SetMainMeasureParams") {
        w.U16(40104, w.Index("UnitOfMeasure"));
        w.U16(40105, w.Index("ColdWaterTChanel"));
        w.U16(40106, w.Index("ColdWaterPChanel"));
        // Scaled to whole numbers: 21.50 becomes 2150; pressures are multiplied by 1000 with their
        // own rounding mode.
        w.Scaled(40107, "ColdWaterTSummer", 100, fwU16);
        w.Scaled(40108, "ColdWaterTWinter", 100, fwU16);
        w.Scaled(40109, "ColdWaterPSummer", 1000, fwU16, rdHalfUpCut);
        w.Scaled(40110, "ColdWaterPWinter", 1000, fwU16, rdHalfUpCut);
        w.U16(40111, w.Index("AirTemperatureChanel"));
        const int64_t day = w.UInt("DayMonthArchiveCreation");
        // The archive day must be 1..31 before it is written to 40112.
        if (day < 1 || day > 31) Refuse("Дата должна быть в диапазоне 1...31");
        w.U16(40112, day);
        w.U16(40113, w.Check("ReconstructionArchive"));
        w.U16(40114, w.Index("CurrentPeriod"));
        w.U16(40115, w.Check("AutoChangePeriod"));
        // Only month and day go out, the year of the date edit is dropped; a missing date control
        // writes 0 to both.
        for (auto [name, reg] : {std::pair{"SummerPeriodStart", uint16_t(40116)}, std::pair{"WinterPeriodStart", uint16_t(40118)}}) {
            const auto* p = Control<QDateEdit>(name);
            w.U16(reg, p ? int64_t(p->date().month()) : 0);
            w.U16(uint16_t(reg + 1), p ? int64_t(p->date().day()) : 0);
        }
        return 57;
    }
    // Both port buttons share the address check; only port 1 also writes the interface mode, and
    // each port writes its own delay register.
    if (button == "UartButton1" || button == "UartButton2") {
        const bool first = button == "UartButton1";
        const int64_t address = w.UInt(first ? "NetAddress" : "NetAddress2");
        if (address < 1 || address > 255) Refuse("Сетевой адрес должен быть в диапазоне 1...255");
        if (first) {
            w.U16(40592, address);
            w.U16(40593, w.Index("InterfaseMode"));
            w.Ranged(40594, w.UInt("PacketDelay"), 0, 255, 16, PacketDelayCaption);
            return 74;
        }
        w.U16(40595, address);
        w.Ranged(40596, w.UInt("PacketDelay2"), 0, 255, 16, PacketDelayCaption);
        return 75;
    }
    if (button == "ModemSetupButton") {
        // The init string is limited to 40 characters, the size of the 40597..40616 block.
        w.Text(40597, "ModemInitString", 40, "Строка инициализации модема не должна превышать 40 символов");
        w.EditU16(40617, "RingCount");
        w.U16(40618, w.Minutes("StartLineCapture"));
        w.U16(40619, w.Minutes("StopLineCapture"));
        return 76;
    }
    if (button == "FilterSetupButton") {
        const int64_t filter = w.UInt("ExpenseFilter");
        if (filter < 1 || filter > 16) Refuse("Постоянная фильтра должна быть в диапазоне 1...16");
        const double reset = w.Real("ResetFilterKoef");
        // The reset coefficient must be 1.05..100 and the filter depth 1..16 before either
        // register is written.
        if (!in(reset, 1.05f, 100)) Refuse("Коэффициент сброса должен быть в диапазоне 1.05..100");
        w.U16(40620, filter);
        w.Float(40621, reset, "ResetFilterKoef");
        return 77;
    }
    if (button == "SetCalibrationButton") {
        const std::pair<const char*, uint16_t> lines[] = {
            {"KT_100", 40090}, {"BT_100", 40092}, {"KT_500", 40094}, {"BT_500", 40096}};
        for (auto [name, reg] : lines) w.EditU32(reg, name);
        for (int n = 1; n <= 6; ++n) w.EditU16(uint16_t(40097 + n), Nth("KP_", n));
        // Writes the same registers the idCalibrationWindow read shows.
        return idWriteCalibration;
    }
    return 0;
}

}  // namespace KLR_100_namespace
