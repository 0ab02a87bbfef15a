/*
 * Drives the page frame of the two-heat-system models. It provides the page tree, page list and
 * read buttons, wires handlers to named controls, and puts register values on the pages when a
 * reply arrives. ShowWindow is the entry point for a reply: the shared row tables are applied
 * first, then a handler chosen by request id formats what the tables cannot, such as units, packed
 * bits and counters. Heat-system pages use CurrentTs to pick a block of registers.
 * ShowSchemeConfiguration stores ShemeIndex and ShemeFlags, which the scheme drawing reads when it
 * paints.
 */
#include "devices/family-twosystem/klrtwomodelframe.h"

#include <QApplication>
#include <QEvent>
#include <functional>
#include <QColor>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QPushButton>
#include <QTimeEdit>
#include <QGroupBox>
#include <QLabel>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTabBar>
#include <QLineEdit>

#include "widgets/biteditcombobox.h"
#include "widgets/goodtable.h"
#include "services/services.h"
#include "util/klrutil.h"
#include "util/sysutil.h"
#include "devices/kit/frame/clockpickers.h"
#include "devices/kit/klr/klrframe.h"
#include "devices/kit/frame/heatscheme.h"
#include "devices/family-twosystem/klrtwoscheme.h"
#include "devices/kit/pages/pagebuilder.h"
#include "devices/family-twosystem/klrtwodisplay.h"
#include "devices/family-twosystem/klrtwovocab.h"

namespace devcommon::klrtwo {

// Runs fn on a double click in the watched widget.
class TDoubleClickFilter : public QObject {
public:
    // The filter is a child of parent, so Qt deletes it together with the parent.
    TDoubleClickFilter(QObject* parent, std::function<void()> fn) : QObject(parent), Fn(std::move(fn)) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The event is not consumed; the base filter lets the widget handle the double click as
        // usual.
        if (event->type() == QEvent::MouseButtonDblClick) Fn();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> Fn;
};

using namespace devcommon;

namespace {

// The current values of a heat system start here in the input image.
constexpr uint16_t TsCurrentFirst[2] = {30119, 30243};

}  // namespace

// Built once and returned by reference. The first number of each node is its depth. Nodes for
// either heat system carry 0 or 1 in the last place, and the archive heading carries -1.
const std::vector<TTreeNode>& TwoSystemTree()
{
    static const std::vector<TTreeNode> tree = {
        {0, "Текушие", pgGeneral, 0},
        {1, "ТС1", pgTsCurrent, 0},
        {1, "ТС2", pgTsCurrent, 1},
        {0, "Архивы", pgArchive, -1},
        {1, "ТС1", pgArchive, 0},
        {1, "ТС2", pgArchive, 1},
        {1, "Журнал НС", pgNotStaffArchive, 0},
        {1, "Журнал оператора", pgJournal, 0},
        {0, "Настройки", pgMainAdjust, 0},
        {1, "Датчики", pgImpulseAdjust, 0},
        {2, "Каналы V", pgImpulseAdjust, 0},
        {2, "Каналы t", pgTemperatureAdjust, 0},
        {2, "Каналы P", pgPressureAdjust, 0},
        {2, "Дискретные входы", pgDin, 0},
        {1, "Общие", pgMainMeasure, 0},
        {1, "ТС1", pgTsSetup, 0},
        {2, "Контроль НС", pgChanelReaction, 0},
        {1, "ТС2", pgTsSetup, 1},
        {2, "Контроль НС", pgChanelReaction, 1},
        {1, "Дополнительные", pgAdditionalReaction, 0},
        {1, "Интерфейсы", pgInterface, 0},
        {1, "Выходы", pgOutputs, 0},
        {0, "Сервис", pgDiagnostic, 0},
        {1, "Каналы V", pgService, 0},
        {1, "Каналы t, P", pgServiceTP, 0},
        {1, "Калибр.коэффициенты", pgCalibration, 0},
        {1, "Батарея", pgBattery, 0},
    };
    return tree;
}

// Built anew on each call. The help topic of each page is the model's prefix followed by the
// page's own topic.
std::vector<TPageInfo> TwoSystemPages(const std::string& helpPrefix)
{
    // Sheet, caption and the help topic after the model's prefix.
    static const char* const pages[][3] = {
        {"GeneralParamPage", "Общие", "general_params"},
        {"CurrentParam", "ТС", "ts_params"},
        {"Archive", "Архив", "archive"},
        {"NotStaffArchive", "Журнал НС", "archive_not_staff"},
        {"Journal", "Журнал оператора", "journal"},
        {"MainAdjust", "Основные настройки", "main_adjust"},
        {"ImpulseAdjust", "Импульсный вход", "impulse_adjust"},
        {"TemperatureAdjust", "Темп-ра", "temperature_adjust"},
        {"PressureAdjust", "Давление", "pressure_adjust"},
        {"DINPage", "DIN", "din_setup"},
        {"MainMeasurePage", "Общие параметры", "measure_params"},
        {"ThermoContureSetup", "Настройки ТС", "ts_setup"},
        {"ChanelReaction", "Контроль НС", "reaction"},
        {"AdditionalReaction", "Доп.реакции", "add_reaction"},
        {"InterfacePage", "Интерфейсы", "interface_setup"},
        {"Outputs", "Выходы", "out_adjust"},
        {"Diagnostic", "Диагностика", "diagnostic"},
        {"ServicePage", "Каналы V", "impulse_service"},
        {"TabSheet1", "Каналы TP", "temperature_pressure_service"},
        {"CalibrationPage", "Калибровка", "calibration"},
        {"BatteryPage", "Батарея", "battery"},
    };
    std::vector<TPageInfo> out;
    for (const auto& p : pages) out.push_back({p[0], p[1], helpPrefix + p[2]});
    return out;
}

const std::vector<const char*>& TwoSystemReadButtons()
{
    static const std::vector<const char*> buttons = {"BitBtn2", "GetMainParamContureButton", "GetMainAdjustButton", "GetImpulseChanelSetup",
                        "GetTemperatureSetup", "GetPressureSetup", "GetDinSetup", "GetMainMeasureParams",
                        "GetTSSetup", "GetReaction", "GetAdditionalReaction", "GetInterfaceSetup",
                        "GetOutputSetup", "GetDiagnosticButton", "GetServiceButton", "GetServiceButton1",
                        "GetCalibrationButton", "GeBatteryButton"};
    return buttons;
}

const std::vector<const char*>& TwoSystemUpDowns()
{
    static const std::vector<const char*> upDowns = {"UpDownTimeCorrection", "UpDownExpenseFilter", "UpDownNetAddress1", "UpDownPacketDelay1",
                    "UpDownNetAddress2", "UpDownPacketDelay2", "ContrastUpDown"};
    return upDowns;
}

// tables.Frame is dereferenced here, so it must not be null.
TTwoModelFrame::TTwoModelFrame(QWidget* owner, std::unique_ptr<TTwoSystemExchange> exchange,
                               const TTwoModelTables& tables)
    : TTwoSystemFrame(owner, std::move(exchange), *tables.Frame, tables.FilePrefixes), ModelTables(tables)
{
}

// The option lists come from the family, given this model's pulse weights.
std::vector<TListItems> TTwoModelFrame::Lists() const { return TwoSystemLists(ModelTables.PulseWeights); }

// Connects handlers to controls found by name. The guarded lookups that find nothing leave their
// handler out.
void TTwoModelFrame::BindHandlers()
{
    if (QWidget* crc = ControlWidget("CRC_Calibration"))
        crc->installEventFilter(new TDoubleClickFilter(this, [this] { CRC_CalibrationDblClick(); }));
    OnClick("GetArchive", [this] { ModbusExchange().MultiRequest(TModbusExchange::mrArchive); });
    OnClick("AllArchiveRead", [this] { klr::TArchiveChoices(Lookup()).AllArchiveReadClick(); });
    OnClick("PeriodArchiveRead", [this] { klr::TArchiveChoices(Lookup()).PeriodArchiveReadClick(); });
    // The grids are fetched once to attach the handlers; each handler asks ArchiveGrids again when
    // it runs.
    const klrtwo::TTwoArchiveGrids grids = ArchiveGrids();
    for (TGoodTable* g : {grids.Hour, grids.Day, grids.Month, grids.TotalDay, grids.TotalMonth}) {
        if (!g) continue;
        g->SetOnSelChange([this, g](QObject*) { klrtwo::FollowArchiveSelection(ArchiveGrids(), Exchange(), g); });
    }
    // Only the hour, day and month grids answer keys; the total grids only follow the selection.
    for (TGoodTable* g : {grids.Hour, grids.Day, grids.Month}) {
        if (!g) continue;
        g->SetOnKeyPress([this, g](QObject*, QChar&) { HourArchiveKeyPress(g); });
    }
    // Scheme items on the colour of their drawing group.
    for (const char* name : {"ShemeWinter", "ShemeSummer"})
        SetShemeItemPainter(Control<QComboBox>(name),
                            [](QComboBox* combo, int index, QPainter& canvas, const QRect& rect, bool selected) {
                                // Guards against the combo's -1 index and out-of-range indices. An
                                // index past the scheme table draws as group 0, and the last
                                // argument tells odd groups from even ones.
                                if (!combo || index < 0 || index >= combo->count()) return;
                                const int group = index < klrtwo::SchemeCount ? klrtwo::ShemeTable[index].Group : 0;
                                schemedraw::DrawItem(canvas, rect, combo->itemText(index), selected, group % 2 == 1);
                            });
    // Choosing a winter scheme sets the summer one too and shows the winter tab.
    auto* tabs = Control<QTabBar>("ShemeTabControl");
    if (auto* winter = Control<QComboBox>("ShemeWinter"))
        connect(winter, &QComboBox::activated, this, [this, tabs](int index) {
            // setCurrentIndex does not emit activated, so the summer handler does not run here.
            if (auto* summer = Control<QComboBox>("ShemeSummer")) summer->setCurrentIndex(index);
            if (tabs) {
                // Blocking the tab's signals keeps currentChanged from calling
                // ShowSchemeConfiguration early; it runs once, after both combos and the tab
                // agree.
                const QSignalBlocker quiet(tabs);
                tabs->setCurrentIndex(0);
            }
            ShowSchemeConfiguration();
        });
    if (auto* summer = Control<QComboBox>("ShemeSummer"))
        connect(summer, &QComboBox::activated, this, [this, tabs](int) {
            if (tabs) {
                const QSignalBlocker quiet(tabs);
                tabs->setCurrentIndex(1);
            }
            ShowSchemeConfiguration();
        });
    // A tab change made by the user redraws from the combo of the chosen tab.
    if (tabs) connect(tabs, &QTabBar::currentChanged, this, [this](int) { ShowSchemeConfiguration(); });
    OnClick("GetNotStaffArchive", [this] { ModbusExchange().MultiRequest(TModbusExchange::mrNotStaff); });
    OnClick("GetJournal", [this] { ModbusExchange().MultiRequest(TModbusExchange::mrJournal); });
    if (auto* filter = dynamic_cast<TBitEditComboBox*>(ControlWidget("NotStaffMaskBitEdit")))
        filter->SetOnChange([this](QObject*) { FillNotStaffTable(); });
    // Each box's handler receives the box itself, fetched at binding time. This lets
    // ExtendedPrecisionClick tell the general page's boxes from the heat-system page's.
    for (const char* box : {"ExtendedPrecisionGeneral", "ShowDayInTimesGeneral", "ExtendedPrecision", "ShowDayInTimes"}) {
        QObject* sender = Control<QCheckBox>(box);
        OnClick(box, [this, sender] { ExtendedPrecisionClick(sender); });
    }
}

// The general boxes redraw the general page. The others redraw the current heat system, or nothing
// while CurrentTs is negative.
void TTwoModelFrame::ExtendedPrecisionClick(QObject* sender)
{
    const QString name = sender ? sender->objectName() : QString();
    if (name == "ExtendedPrecisionGeneral" || name == "ShowDayInTimesGeneral")
        ShowGeneral();
    else if (CurrentTs >= 0)
        ShowTsCurrentParams(CurrentTs);
}

// Shows the 32-bit minute count at reg as days and time or as a clock, by the state of the box
// daysBox; a missing box means the clock.
void TTwoModelFrame::ShowMinutes(const char* edit, uint16_t reg, const char* daysBox)
{
    const auto* days = Control<QCheckBox>(daysBox);
    if (days && days->isChecked())
        SetMinutesText(Control<QLineEdit>(edit), Reg32(reg));
    else
        SetClockText(Control<QLineEdit>(edit), Reg32(reg));
}

std::string TTwoModelFrame::CounterFormat(const char* precisionBox) const
{
    const auto* precision = Control<QCheckBox>(precisionBox);
    return precision && precision->isChecked() ? "%014.6f" : "%013.3f";
}

// Sets the unit and channel captions first; the export reads its captions from these same labels.
// Then come the shared rows of request 4, and the counters and times those rows do not cover.
void TTwoModelFrame::ShowGeneral()
{
    auto label = [this](const QString& name, const char* text) {
        if (auto* l = Control<QLabel>(name)) l->setText(QString::fromUtf8(text));
    };
    // Any unit but 0 is the gigajoule.
    const bool gj = Reg(30058) != 0;
    label("QgenLabel", gj ? "Qoбщ (ГДж)" : "Qoбщ (Гкал)");
    label("WgenLabel", gj ? "Woбщ (ГДж/ч)" : "Woбщ (Гкал/ч)");
    label("QoLabel", gj ? "Qo (ГДж)" : "Qo (Гкал)");
    label("WoLabel", gj ? "Wo (ГДж/ч)" : "Wo (Гкал/ч)");
    label("QgvsLabel", gj ? "Qгвс (ГДж)" : "Qгвс (Гкал)");
    label("WgvsLabel", gj ? "Wгвс (ГДж/ч)" : "Wгвс (Гкал/ч)");
    for (int n = 7; n <= 9; ++n) {
        // Type 2 counts electrical energy.
        const bool energy = Reg(uint16_t(30099 + n - 7)) == 2;
        const QByteArray k = QByteArray::number(n);
        label("VE" + k + "Label", (energy ? "E" + k + " (кВтч)" : "V" + k + " (м3)").constData());
        label("GP" + k + "Label", (energy ? "Ge" + k + " (кВт)" : "Gv" + k + " (м3/ч)").constData());
    }
    ShowRows(TwoSystemShowRows(), 4, Lookup(), Registers());
    const std::string counter = CounterFormat("ExtendedPrecisionGeneral");
    SetCounterText(Control<QLineEdit>("QgenCurrent"), &Reg(30042), counter);
    ShowMinutes("TotalWorkTime", 30048, "ShowDayInTimesGeneral");
    ShowMinutes("TotalOffPowerTime", 30050, "ShowDayInTimesGeneral");
    // The counters of channels 7 to 9 are four words apart from 30075, and their working times two
    // words apart from 30093.
    for (int n = 0; n < 3; ++n) {
        SetCounterText(Control<QLineEdit>(QString("V%1_Current").arg(7 + n)), &Reg(uint16_t(30075 + 4 * n)), counter);
        const QByteArray edit = QString("TWork%1_Current").arg(7 + n).toLatin1();
        ShowMinutes(edit.constData(), uint16_t(30093 + 2 * n), "ShowDayInTimesGeneral");
    }
}

// Titles name the heat system as CurrentTs + 1, so CurrentTs must already be set for the new page.
// The base handling runs after the titles.
void TTwoModelFrame::PageSelected()
{
    auto caption = [this](const char* box, const char* text) {
        if (auto* g = Control<QGroupBox>(box)) g->setTitle(QString(text).arg(CurrentTs + 1));
    };
    if (CurrentPage == pgArchive) ShowArchivePart();
    if (CurrentPage == pgTsCurrent) caption("ContureGroupBox", "Текущие параметры тепловой ситемы %1");
    if (CurrentPage == pgTsSetup) caption("TSSetupGroupBox", "Настройки тепловой ситемы %1");
    if (CurrentPage == pgChanelReaction) {
        for (const char* box : {"ChanelReactionWinterGroupBox", "ChanelReactionSummerGroupBox"})
            caption(box, "Контроль канальных НС тепловой ситемы %1");
        for (const char* box : {"TSReactionWinterGroupBox", "TSReactionSummerGroupBox"})
            caption(box, "Контроль НС ТС тепловой ситемы %1");
    }
    TTwoSystemFrame::PageSelected();
}

void TTwoModelFrame::ShowLoadedCurrentValues()
{
    // The archive start (id 11) is left out: the file's pickers hold it.
    for (TRequestId id : {4, 5, 6, 7, 23, 8, 9, 24}) ShowReply(id);
}

// Shows the reply to request id. It applies the shared rows, the scheme drawing for either
// settings request, and the character fields of requests 10 and 20, then the handler that request
// needs. Request 22 also turns the calibration values back to black.
void TTwoModelFrame::ShowWindow(TRequestId id)
{
    // A combo of the pages that has the focus would keep its old item. Only
    // such a combo lets go: the page tree keeps the keyboard, so the arrow
    // keys walk on past the settings pages.
    if (id == klrtwo::idTs1Settings || id == klrtwo::idTs2Settings) {
        QWidget* focus = QApplication::focusWidget();
        if (qobject_cast<QComboBox*>(focus) && PageControl1->isAncestorOf(focus)) focus->clearFocus();
    }
    ShowRows(TwoSystemShowRows(), id, Lookup(), Registers());
    if (id == klrtwo::idTs1Settings || id == klrtwo::idTs2Settings) ShowSchemeConfiguration();
    // Each entry holds a request id, a first register, a length and the edit it fills.
    static const std::vector<TCharsRow> chars = {{10, 40012, 16, "ObjectIdent"}, {10, 40020, 16, "OrgCode"},
                                                 {10, 40028, 16, "Agreement"},   {10, 40036, 16, "Address"},
                                                 {20, 40498, 16, "DispatcherNumber"}};
    ShowChars(chars, id, Lookup(), Registers());
    switch (id) {
        case klrtwo::idGeneral: ShowGeneral(); break;
        case klrtwo::idTs1Current: ShowTsCurrentParams(0); break;
        case klrtwo::idTs2Current: ShowTsCurrentParams(1); break;
        case 10: ShowMainSettings(); break;
        case 11: ShowWorkStart(); break;
        case 16: ShowMainMeasure(); break;
        case 21: ShowMinuteTimes(); break;
        case 22:
            CoefficientsConfirmed();
            ShowLcdCalibration();
            break;
        case 24: ShowMiddleCurrent(); break;
        default: break;
    }
}

void TTwoModelFrame::ShowMainSettings()
{
    // The 32-bit serial number, zero-padded to five digits, so 42 shows as 00042.
    SetControlText(Control<QLineEdit>("SerialNumber"), static_cast<unsigned long>(Reg32(40001)), "%05lu");
    ResetSaveFileName();
    // The instrument's password is never shown.
    if (auto* p = Control<QLineEdit>("Password"); p && !p->hasFocus()) p->setText(PasswordPlaceholder);
    // Only bit 0 of the word enables the password.
    if (auto* c = Control<QCheckBox>("EnablePassword")) c->setChecked(Reg(40052) & 0x01);
    // A false result from ShowClockPickers prints the bad-time message.
    if (!ShowClockPickers(*this, 40003)) ConsoleMessage(klr::frame_text::BadTime);
    // The correction is the signed low byte of its register.
    if (auto* u = Control<TUpDown>("UpDownTimeCorrection"); u && !HasFocus(u->Associate()))
        u->SetPosition(int8_t(Reg(40009) & 0xFF));
    // Any non-zero word sets the flag, and the button then shows the cancel text.
    ArchiveClearFlag = Reg(40011) != 0;
    if (auto* b = Control<QPushButton>("ClearArchiveButton"))
        b->setText(ArchiveClearFlag ? klr::frame_text::CancelClear : klr::frame_text::ClearArchive);
}

void TTwoModelFrame::ShowLcdCalibration()
{
    // Models without LCD settings skip the whole register.
    if (!ModelTables.LcdWrite) return;
    // The word packs bits 0-4 contrast, 5-6 range, 7-9 multiplier and 10-12 temperature
    // correction, so 0x04A5 gives 5, 1, 1 and 1.
    const uint16_t v = Reg(40087);
    if (auto* u = Control<TUpDown>("ContrastUpDown"); u && !HasFocus(u->Associate())) u->SetPosition(v & 0x1F);
    SetComboIndex(Control<QComboBox>(ModelTables.ContrastRange), (v >> 5) & 0x3);
    SetComboIndex(Control<QComboBox>("MultCoeff"), (v >> 7) & 0x7);
    SetComboIndex(Control<QComboBox>("TempCoeff"), (v >> 10) & 0x7);
}

void TTwoModelFrame::ShowMiddleCurrent()
{
    // mA·h a second of each counter: operating time, time on battery (twice:
    // two loads), LCD, backlight, redraws, receive, transmit, pulses, ADC.
    static const double factors[11] = {
        0.005 / 3600, 0.011 / 3600, (1.0 / 150) / 3600, 0.22 / 3600, 6.0 / 3600, 0.02 / 3600,
        0.7 / 3600,   7.0 / 3600,   0.2 / 3600,         1.25 / 3600, 1.0 / 3600,
    };
    static const int counters[11] = {0, 1, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    uint32_t c[10];
    for (int i = 0; i < 10; ++i) c[i] = Reg32(uint16_t(30515 + 2 * i));
    float charge = 0;
    for (int i = 0; i < 11; ++i) charge = float(charge + c[counters[i]] * factors[i]);
    auto* edit = Control<QLineEdit>("MiddleCurrent");
    // A zero in counter 1 shows 0.00 before counter 0 is looked at.
    if (c[1] == 0) {
        SetControlText(edit, 0.0, "%.2f");
    } else if (c[0] == 0) {
        // No operating time to divide by.
        if (edit && !IsBeingEdited(edit)) edit->setText("---");
    } else {
        const float perSecond = float(float(charge * 3600) / float(c[0]));
        SetControlText(edit, double(float(perSecond * 1000)), "%.2f");
    }
}

// Revisions are shown as two hex digits, the lot as eight, and the positions and test as four. The
// raw bytes follow as two hex digits and a space each.
void TTwoModelFrame::ShowMicroId(const TMicroId& id)
{
    SetControlText(Control<QLineEdit>("HardRev"), unsigned(id.HardRev), "%02X");
    SetControlText(Control<QLineEdit>("FirmRev"), unsigned(id.FirmRev), "%02X");
    SetControlText(Control<QLineEdit>("LotID"), id.LotId, "%08X");
    SetControlText(Control<QLineEdit>("XPos"), unsigned(id.XPos), "%04X");
    SetControlText(Control<QLineEdit>("YPos"), unsigned(id.YPos), "%04X");
    SetControlText(Control<QLineEdit>("Test"), unsigned(id.Test), "%04X");
    QString hex;
    for (uint8_t b : id.Bytes) hex += QString::asprintf("%02X ", b);
    if (auto* e = Control<QLineEdit>("IDHex")) e->setText(hex);
}

// Bound in BindHandlers to a double click on the calibration checksum. It only shows the group;
// nothing here hides it again.
void TTwoModelFrame::CRC_CalibrationDblClick()
{
    if (auto* g = Control<QGroupBox>("GroupBoxIdent")) g->setVisible(true);
}

// Takes the scheme from the combo of the shown tab: summer for tab 1, winter otherwise. No combo,
// or an index of 0 or less, gives scheme 0. It stores the index and its flags for
// ShemePaintBoxPaint, fills the formula edits, and asks the paint box to repaint.
void TTwoModelFrame::ShowSchemeConfiguration()
{
    const auto* tabs = Control<QTabBar>("ShemeTabControl");
    const auto* combo = Control<QComboBox>(tabs && tabs->currentIndex() == 1 ? "ShemeSummer" : "ShemeWinter");
    ShemeIndex = combo && combo->currentIndex() > 0 ? combo->currentIndex() : 0;
    ShemeFlags = klrtwo::SchemeFlags(unsigned(ShemeIndex));
    const klrtwo::TSchemeFormulas f = klrtwo::SchemeFormulas(unsigned(ShemeIndex));
    const std::pair<const char*, const std::string*> edits[] = {
        {"QoFormula", &f.Qo}, {"QgvsFormula", &f.Qgvs}, {"M1Formula", &f.M1},
        {"M2Formula", &f.M2}, {"M3Formula", &f.M3},     {"dMFormula", &f.dM},
    };
    for (const auto& [name, text] : edits)
        if (auto* e = Control<QLineEdit>(name)) e->setText(QString::fromStdString(*text));
    if (QWidget* box = ControlWidget("ShemePaintBox")) box->update();
}

// Draws from the values ShowSchemeConfiguration stored, so it shows the last scheme set there.
void TTwoModelFrame::ShemePaintBoxPaint(QPainter& canvas)
{
    klrtwo::PaintTwoScheme(canvas, unsigned(ShemeIndex), ShemeFlags);
}

// Acts only on the archive page; an empty text prints nothing.
void TTwoModelFrame::HourArchiveKeyPress(TGoodTable* sender)
{
    if (CurrentPage != pgArchive) return;
    const std::string text = klrtwo::ArchiveNotesText(ArchiveGrids(), Exchange(), sender, CurrentTs);
    if (!text.empty()) ConsoleLine(text, false);
}

// Only the calibration write has anything to confirm here.
void TTwoModelFrame::WriteConfirmed(TRequestId id)
{
    if (id == klrtwo::idWriteCalibration) CoefficientsConfirmed();
}

// Turns the twelve ADC coefficients and the six pressure ones, AP_1_1 to AP_2_3, black again; i =
// 4 gives AP_2_2.
void TTwoModelFrame::CoefficientsConfirmed()
{
    for (const char* adc : {"ADC0_", "ADC1_"})
        for (const char* n : {"AT_100", "BT_100", "AT_500", "BT_500", "AT_1000", "BT_1000"})
            SetTextColor(Control<QLineEdit>(QString(adc) + n), Qt::black);
    for (int i = 0; i < 6; ++i)
        SetTextColor(Control<QLineEdit>(QString("AP_%1_%2").arg(1 + i / 3).arg(1 + i % 3)), Qt::black);
}

void TTwoModelFrame::ShowMinuteTimes()
{
    // A time that is none is skipped without a word.
    for (const auto& [picker, reg] : {std::pair<const char*, uint16_t>{"StartDoutTime", 40560}, {"StopDoutTime", 40561}}) {
        // Each register holds minutes of the day, so 510 gives 08:30. A value of 1440 or more
        // gives an hour of 24 or more, which is an invalid time. A focused picker is not
        // overwritten.
        const QTime t(Reg(reg) / 60, Reg(reg) % 60);
        if (auto* p = Control<QTimeEdit>(picker); p && t.isValid() && !HasFocus(p)) p->setTime(t);
    }
}

void TTwoModelFrame::ShowWorkStart()
{
    // The year register counts from 2000. If either the time or the date is invalid, neither
    // picker changes.
    const QTime t(Reg(30004), Reg(30005), Reg(30006));
    const QDate d(Reg(30001) + 2000, Reg(30002), Reg(30003));
    if (!t.isValid() || !d.isValid()) return;
    if (auto* p = Control<QTimeEdit>("InitTimePicker")) p->setTime(t);
    if (auto* p = Control<QDateEdit>("InitDatePicker")) p->setDate(d);
}

void TTwoModelFrame::ShowMainMeasure()
{
    // Four 2-bit fields of 40333, lowest first, so 0x1B gives indices 3, 2, 1 and 0.
    for (int i = 0; i < 4; ++i)
        SetComboIndex(Control<QComboBox>(QString("QgenFormula%1").arg(i)), (Reg(40333) >> (2 * i)) & 0x3);
    bool valid = true;
    // Month and day sit in two consecutive words. The year 2000 is a leap year, so day 29 of month
    // 2 passes. A focused picker is skipped. The first invalid pair stops the loop, leaves the
    // later picker as it was, and prints the bad-time message.
    for (const auto& [picker, reg] : {std::pair<const char*, uint16_t>{"SummerPeriodStart", 40336},
                                      {"WinterPeriodStart", 40338}}) {
        auto* p = Control<QDateEdit>(picker);
        if (HasFocus(p)) continue;
        const QDate d(2000, Reg(reg), Reg(reg + 1));
        if (!d.isValid()) {
            valid = false;
            break;
        }
        if (p) p->setDate(d);
    }
    if (!valid) ConsoleMessage(klr::frame_text::BadTime);
}

// Any heatSystem other than 0 picks the second block. reg turns a byte offset into a register:
// offset 120 is word 60, which is 30179 in the first block.
void TTwoModelFrame::ShowTsCurrentParams(int heatSystem)
{
    const uint16_t first = TsCurrentFirst[heatSystem == 0 ? 0 : 1];
    auto reg = [&](int offset) { return uint16_t(first + offset / 2); };
    auto edit = [this](const QString& name) { return Control<QLineEdit>(name); };
    const std::string counter_format = CounterFormat("ExtendedPrecision");
    const char* const counters[] = {"Qo_total",  "Qgvs_total", "M1_total", "M2_total",  "M3_total",
                                    "M1R_total", "M2R_total",  "M3R_total", "dM_total", "V1_total",
                                    "V2_total",  "V3_total",   "V1R_total", "V2R_total", "V3R_total"};
    // Fifteen counters, four words apart, starting with Qo.
    for (int i = 0; i < 15; ++i) SetCounterText(edit(counters[i]), &Reg(reg(8 * i)), counter_format);
    const char* const reals[] = {"WoCurrent",   "WgvsCurrent", "Gm1_Current", "Gm2_Current", "Gm3_Current",
                                 "dGm_Current", "Gv1_Current", "Gv2_Current", "Gv3_Current"};
    for (int i = 0; i < 9; ++i) SetControlText(edit(reals[i]), double(RegFloat(reg(120 + 4 * i))), "%.4f");
    ShowMinutes("TworkTS", reg(156), "ShowDayInTimes");
    ShowMinutes("TstopTS", reg(160), "ShowDayInTimes");
    for (int n = 1; n <= 6; ++n) {
        const QByteArray name = QString("Tns%1").arg(n).toLatin1();
        ShowMinutes(name.constData(), reg(164 + 4 * (n - 1)), "ShowDayInTimes");
    }
    if (auto* bits = Control<TBitEditComboBox>("NotStaffChanelCurrent")) bits->SetBitFlags(Reg32(reg(188)));
    if (auto* bits = Control<TBitEditComboBox>("NotStaffTSCurrent")) bits->SetBitFlags(Reg(reg(192)));
    for (int n = 0; n < 3; ++n) {
        // t and dt are signed hundredths; P is unsigned ten-thousandths.
        SetControlText(edit(QString("t%1Current").arg(n + 1)), int16_t(Reg(reg(194 + 2 * n))) * 0.01, "%.2f");
        SetControlText(edit(QString("dt%1Current").arg(n + 1)), int16_t(Reg(reg(200 + 2 * n))) * 0.01, "%.2f");
        SetControlText(edit(QString("P%1Current").arg(n + 1)), Reg(reg(206 + 2 * n)) * 0.0001, "%.4f");
    }
    // A scheme number past the table shows no name and uses no value.
    const unsigned scheme = Reg(reg(212));
    if (QLineEdit* e = edit("ShemeCurrent"); e && !IsBeingEdited(e))
        e->setText(QString::fromUtf8(scheme < klrtwo::SchemeCount ? VocabularyText(int(2 + scheme)) : ""));
    const uint32_t mask = klrtwo::SchemeFlags(scheme);
    const klrtwo::TTwoScheme none{};
    const klrtwo::TTwoScheme& formulas = scheme < klrtwo::SchemeCount ? klrtwo::ShemeTable[scheme] : none;

    // The volume difference the scheme counts, in extended precision.
    auto counter = [&](int offset) { return CounterToFloat(&Reg(reg(offset))); };
    auto real = [&](int offset) { return double(RegFloat(reg(offset))); };
    const long double v1 = counter(72), v2 = counter(80), v3 = counter(88);
    const long double r1 = counter(96), r2 = counter(104), r3 = counter(112);
    long double dV = 0;
    double dGv = 0;
    // Bits 8 and 9 of the flags choose the difference: V1 - V2 less V1R - V2R, V3 - V3R alone, or
    // both combined. For example, mask 0x100 with V1 = 100, V2 = 90 and zero R volumes gives dV =
    // 10. With neither bit set, both values stay 0.
    switch (mask & 0x300) {
        case 0x100: dV = (v1 - v2) - (r1 - r2), dGv = real(144) - real(148); break;
        case 0x200: dV = v3 - r3, dGv = real(152); break;
        case 0x300: dV = (v1 - r1) - (v2 - r2) + (v3 - r3), dGv = real(144) - real(148) + real(152); break;
        default: break;
    }
    SetControlText(edit("dV_total"), double(dV), counter_format);
    SetControlText(edit("dGv_Current"), dGv, "%.4f");

    // Black for what the scheme uses, grey for the rest.
    auto used = [&](std::initializer_list<const char*> names, bool on) {
        for (const char* n : names) schemedraw::SetValueColour(edit(n), on);
    };
    used({"Qo_total", "WoCurrent"}, formulas.HeatFormula != 0);
    used({"Qgvs_total", "WgvsCurrent"}, formulas.WaterFormula != 0);
    // A mass needs both its volume bit and its t, P bit, such as 0x9 for M1; M3 also counts when
    // bit 7 is set. Bits 16 to 21 cover the temperature differences.
    used({"M1_total", "M1R_total", "Gm1_Current"}, (mask & 0x9) == 0x9);
    used({"M2_total", "M2R_total", "Gm2_Current"}, (mask & 0x12) == 0x12);
    used({"M3_total", "M3R_total", "Gm3_Current"}, (mask & 0x24) == 0x24 || (mask & 0x80));
    used({"dM_total", "dGm_Current", "dV_total", "dGv_Current"}, mask & 0x300);
    used({"V1_total", "V1R_total", "Gv1_Current"}, mask & 0x1);
    used({"V2_total", "V2R_total", "Gv2_Current"}, mask & 0x2);
    used({"V3_total", "V3R_total", "Gv3_Current"}, mask & 0x4);
    used({"t1Current", "P1Current"}, mask & 0x8);
    used({"t2Current", "P2Current"}, mask & 0x10);
    used({"t3Current", "P3Current"}, mask & 0x20);
    used({"dt1Current"}, mask & 0x30000);
    used({"dt2Current"}, mask & 0x1C0000);
    used({"dt3Current"}, mask & 0x200000);
}

}  // namespace devcommon::klrtwo
