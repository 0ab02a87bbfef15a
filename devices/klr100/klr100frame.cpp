/*
 * Builds the pages of a Modbus device frame, fills them from device replies, and turns its button
 * presses into register writes. KLR100FrameTables supplies the tree, page, button and up-down
 * tables that the base TModbusFrame receives together with a TKLR100Exchange. BuildPages and its
 * helper builders create widgets by object name; BindHandlers, ShowReply and SetParam later find
 * those same widgets through Control and ControlWidget, so the names must stay in step. ShowReply
 * dispatches each arrived request id to a Show method that reads registers through Reg and Reg32
 * or a contour's raw current block. CurrentPage, CurrentConture, ArchiveConture and
 * ArchiveClearFlag carry state between page selection, display and writes.
 */
#include "devices/klr100/klr100frame.h"

#include <QCheckBox>
#include <QComboBox>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QDateEdit>
#include <QGroupBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTimeEdit>
#include <QVBoxLayout>
#include <cstring>

#include "widgets/biteditcombobox.h"
#include "widgets/goodtable.h"
#include "services/services.h"
#include "util/klrutil.h"
#include "util/sysutil.h"
#include "devices/kit/frame/heatscheme.h"
#include "devices/kit/pages/pagebuilder.h"
#include "platform/uithread.h"
#include "devices/kit/exchange/registerrows.h"

namespace KLR_100_namespace {

using namespace devcommon;
using namespace devcommon::klr;

namespace {

// Converts the first count UTF-8 strings into a list in the same order; a count of zero gives an
// empty list.
QStringList Items(const char* const* names, int count)
{
    QStringList l;
    for (int i = 0; i < count; ++i) l << QString::fromUtf8(names[i]);
    return l;
}
// Deduces the array length so that callers pass a whole name array without counting it by hand.
template <size_t N>
QStringList Items(const char* const (&names)[N])
{
    return Items(names, int(N));
}

// The contour current values: the offset of each value in the copy.
struct TCounterField {
    // Object name of the line edit that shows the value.
    const char* Control;
    // Byte offset of the value from the start of the contour current block.
    int Offset;
};
// Nine counters spaced 8 bytes apart at offsets 0 to 64; ShowTsCurrentParams hands SetCounterText
// a raw pointer to each one rather than a decoded number.
constexpr TCounterField CounterFields[] = {
    {"QsummCurrent", 0}, {"QotoplCurrent", 8}, {"QgvsCurrent", 16}, {"G1Current", 24}, {"G2Current", 32},
    {"G3Current", 40},   {"V1Current", 48},    {"V2Current", 56},   {"V3Current", 64},
};
// Nine 4-byte floats at offsets 72 to 104, read with Field<float>.
constexpr TCounterField FloatFields[] = {
    {"WotoplCurrent", 72}, {"WgvsCurrent", 76},  {"WsummCurrent", 80}, {"g1_Current", 84}, {"g2_Current", 88},
    {"g3_Current", 92},    {"v1_Current", 96},   {"v2_Current", 100},  {"v3_Current", 104},
};
// Four 32-bit minute counts at offsets 108 to 120; together the three tables cover bytes 0 to 123,
// and the channel flags begin at byte 124.
constexpr TCounterField MinuteFields[] = {
    {"TostCurrent", 108}, {"Tns1Current", 112}, {"Tns2Current", 116}, {"Tns3Current", 120},
};

// The read button of every page and the one of the main settings.
const char* const ReadButtonNames[] = {
    "GetCurrentParams", "GetContureCurrentParams", "GetMainAdjustButton", "GetImpulseAdjust",
    "GetTemperaturePressureAdjust", "GetInputOutputAdjust", "GetMainMeasureParams", "GetContureSetup",
    "GetContureChanelSetup", "GetChanelReaction", "GetNotStaff", "GetSetupPage", "GetServiceButton",
    "GetServiceButton1", "GetDiagnosticButton", "GetCalibrationButton", "GetOutputs", "GetOutputs1",
    "GetSetupPage1", "GetSetupPage2", "GetSmsParams",
};

// Copies sizeof(T) bytes from the given byte offset into a T, using the host's byte order; memcpy
// avoids an unaligned or type-punned read through a cast pointer. The precondition is offset +
// sizeof(T) <= the block's size in bytes; for example, Field<uint16_t>(block, 146) reads bytes 146
// and 147.
template <class T>
T Field(const std::array<uint16_t, ContourCurrentWords>& block, int offset)
{
    T v;
    std::memcpy(&v, reinterpret_cast<const uint8_t*>(block.data()) + offset, sizeof v);
    return v;
}

}  // namespace

// A function-local static is built once, on the first call, and every frame then shares the same
// tables by reference.
const TFrameTables& KLR100FrameTables()
{
    // Each tree row pairs a nesting level, a caption, a page and a contour number, so one page can
    // appear under several rows: pgContureCurrentParam appears four times with contours 0 to 3.
    // The archive root row carries -1.
    static const TFrameTables tables{
        .ObjectName = "KLR100_Frame",
        .HelpKeyword = "klr_n100_main",
        .FileNamePattern = "КЛР_Н100_%1",
        .SerialEdit = "SerialNumber",
        .Tree = {
            {0, "Текушие параметры", pgCurrentParam, 0},
            {1, "Тепловая система 1", pgContureCurrentParam, 0},
            {1, "Тепловая система 2", pgContureCurrentParam, 1},
            {1, "Тепловая система 3", pgContureCurrentParam, 2},
            {1, "Тепловая система 4", pgContureCurrentParam, 3},
            {0, "Архивы", pgArchive, -1},
            {1, "Тепловая система 1", pgArchive, 0},
            {1, "Тепловая система 2", pgArchive, 1},
            {1, "Тепловая система 3", pgArchive, 2},
            {1, "Тепловая система 4", pgArchive, 3},
            {1, "Журнал НС", pgNotStaffArchive, 0},
            {1, "Журнал оператора", pgJournal, 0},
            {0, "Настройки", pgMainAdjust, 0},
            {1, "Датчики", pgImpulseAdjust, 0},
            {2, "Каналы V", pgImpulseAdjust, 0},
            {2, "Каналы t, P", pgTemperaturePressureAdjust, 0},
            {2, "Входы", pgInputOutputAdjust, 0},
            {1, "Измерение", pgMainMeasure, 0},
            {2, "Тепловая система 1", pgContureParamAdjust, 0},
            {3, "Каналы ТС", pgChanelThermoconture, 0},
            {3, "Реакции", pgReactionChanel, 0},
            {3, "События ТС", pgNotStaffConture, 0},
            {2, "Тепловая система 2", pgContureParamAdjust, 1},
            {3, "Каналы ТС", pgChanelThermoconture, 1},
            {3, "Реакции", pgReactionChanel, 1},
            {3, "События ТС", pgNotStaffConture, 1},
            {2, "Тепловая система 3", pgContureParamAdjust, 2},
            {3, "Каналы ТС", pgChanelThermoconture, 2},
            {3, "Реакции", pgReactionChanel, 2},
            {3, "События ТС", pgNotStaffConture, 2},
            {2, "Тепловая система 4", pgContureParamAdjust, 3},
            {3, "Каналы ТС", pgChanelThermoconture, 3},
            {3, "Реакции", pgReactionChanel, 3},
            {3, "События ТС", pgNotStaffConture, 3},
            {1, "Выходы", pgOutputs, 0},
            {2, "Режимы, Маски", pgOutputs, 0},
            {2, "Условия, Частоты", pgOutputs1, 0},
            {0, "Установки", pgSetupPage, 0},
            {1, "Порты, Модем, Фильтр", pgSetupPage, 0},
            {1, "Интернет", pgSetupPage1, 0},
            {1, "Расписание, События", pgSetupPage2, 0},
            {1, "SMS", pgSMSTabSheet, 0},
            {0, "Сервис", pgServicePage, 0},
            {1, "Каналы расхода", pgServicePage, 0},
            {1, "Каналы температуры, давления", pgServicePage1, 0},
            {1, "Служебные счетчики", pgDiagnostic, 0},
            {1, "Калибровка АЦП", pgCalibrationPage, 0},
        },
        .Pages = {
            {"CurrentParam", "Текущие параметры", "klr_n100_current_params"},
            {"ContureCurrentParam", "Текущие параметры ТС", "klr_n100_conture_params"},
            {"Archive", "Архив", "klr_n100_archive"},
            {"Journal", "Журнал оператора", "klr_n100_journal"},
            {"MainAdjust", "Основные настройки", "klr_n100_main_adjust"},
            {"ImpulseAdjust", "Импульсный вход", "klr_n100_impulse_adjust"},
            {"TemperaturePressureAdjust", "Темп / Давление", "klr_n100_temperature_pressure_adjust"},
            {"", "Давление", "klr_n100_pressure_adjust"},
            {"InputOutputAdjust", "Входы", "klr_n100_in_adjust"},
            {"MainMeasurePage", "Общие параметры", "klr_n100_measure_params"},
            {"ContureParamAdjust", "Настройки ТС", "klr_n100_conture_setup"},
            {"ChanelThermoconture", "Каналы ТС", "klr_n100_conture_chanels_setup"},
            {"ReactionChanel", "Реакции", "klr_n100_conture_reaction"},
            {"NotStaffConture", "НС", "klr_n100_not_staff_conture"},
            {"SetupPage", "Установки", "klr_n100_setup"},
            {"ServicePage", "Каналы V", "klr_n100_impulse_service"},
            {"ServicePage1", "Каналы TP", "klr_n100_temperature_pressure_service"},
            {"Diagnostic", "Счетчики ошибок", "klr_n100_system_errors_counters"},
            {"CalibrationPage", "Калибровка", "klr_n100_adc_calibration"},
            {"NotStaffArchive", "Журнал НС", "klr_n100_archive_not_staff"},
            {"Outputs", "Выходы", "klr_n100_out_adjust"},
            {"Outputs1", "Выходы1", "klr_n100_out_condition_freq"},
            {"SetupPage1", "Установки 1", "klr_n100_setup_1"},
            {"SetupPage2", "Установки 2", "klr_n100_setup_2"},
            {"SMSTabSheet", "SMS", "klr_n100_sms"},
        },
        .ReadButtons = std::vector<const char*>(std::begin(ReadButtonNames), std::end(ReadButtonNames)),
        .WriteButtons = {"SetSerialNumButton", "SetNameObjectButton", "SetPassword", "EnterPassword",
                         "SetDataTimeButton", "SetCurrentDataTimeButton", "TimeCorrectionButton",
                         "ClearArchiveButton", "SetContureSetup", "SetContureChanelSetup", "SetChanelReaction",
                         "SetNotStaff", "SetImpulseChanelSetup", "SetSerialChanelSetup", "SetTemperatureSetup",
                         "SetPressureSetup", "SetInputSetup", "SetMainMeasureParams", "UartButton1", "UartButton2",
                         "ModemSetupButton", "FilterSetupButton", "SetCalibrationButton", "SetOutputRegs",
                         "SetOutputSetup", "SetOutputCondFreq", "SetSmsParamsButton", "SetInternetParam",
                         "SetUdpParam", "SetPollModeButton", "SetPollEventButton", "SetAutoResetMode",
                         "ImpulseCounterButton", "ResetSessionGPRS", "ResetTotalGPRS", "GetInternalTemperature"},
        .UpDowns = {"UpDownTimeCorrection", "UpDownNetAddress", "UpDownPacketDelay", "UpDownRingCount",
                    "UpDownExpenseFilter", "UpDownNetAddress2", "UpDownPacketDelay2"},
        // Current values, settings, the three archives, both journals, calibration.
        .VisibleMask = 927,
        // The output parameter lists run to 105 items; more of them show at once here.
        .DropDownRows = 40,
    };
    // The reference stays valid for the life of the program because the object is static.
    return tables;
}

// The exchange and the shared tables go to the base first; Choices is then built from Lookup() and
// serves as the archive view.
TKLR100_Frame::TKLR100_Frame(QWidget* owner)
    : TModbusFrame(owner, std::make_unique<TKLR100Exchange>(ServiceSender()), KLR100FrameTables()),
      Choices(Lookup())
{
    // ArchiveView points at the Choices member, so it lives exactly as long as this frame.
    ArchiveView = &Choices;
    BuildFrame();
    InitTables();
    InitCalibration();
    // The page opens with its main groups unfolded, the rest folded.
    for (QTreeWidgetItemIterator it(SelectTree); *it; ++it) {
        const QString text = (*it)->text(0);
        const bool open = (*it)->parent() ? text == "Измерение" && !(*it)->parent()->parent()
                                          : text != "Сервис";
        (*it)->setExpanded(open);
    }
}

// ---- pages -------------------------------------------------------------------------

void TKLR100_Frame::BuildPages(const std::vector<QWidget*>& pages)
{
    {
        // The last argument of each Mask is its bit count, which should match the item list that
        // Lists gives the same name, as with the six DOUT names for DiscretteOutput.
        TPageBuilder b(pages[pgCurrentParam]);
        b.Group("Общие текущие параметры");
        b.Edit("Tвкл (Время наличия питания)", "TotalWorkTime", 0, true);
        b.Edit("Tвыкл (Время отсутствия питания)", "TotalOffPowerTime", 0, true);
        b.Edit("tхв (°C) Темпратура холодной воды", "t_ColdWaterCurrent", 0, true);
        b.Edit("Pхв (кгс/см2) Давление холодной воды", "P_ColdWaterCurrent", 0, true);
        b.Edit("hхв  (ккал/кг) Энтальпия холодной воды", "h_ColdWaterCurrent", 0, true);
        b.Edit("tвозд (°C) Темпратура воздуха", "t_AirCurrent", 0, true);
        Mask(b, "Аппаратные НС", "SystemErrors", 14);
        Mask(b, "Флаги внеш.событий", "SystemFlags", 16);
        Mask(b, "Флаги событий ТС", "TotalNotStaff", 16);
        Mask(b, "Флаги дискретных выходов", "DiscretteOutput", 6);
        // The read button's name must also appear in ReadButtonNames for the base to treat it as a
        // read.
        ReadFooter(b, "GetCurrentParams");
    }
    {
        TPageBuilder b(pages[pgContureCurrentParam]);
        // The group gets an object name so that PageSelected can retitle it with the chosen
        // contour's number.
        b.Group("Текущие параметры тепловой ситемы 1", "ContureGroupBox");
        // Every value of a channel carries its own caption, the channels side by side.
        b.CaptionedRow({{"Qотопл", "QotoplCurrent"}, {"Qгвс", "QgvsCurrent"}, {"Qсумм", "QsummCurrent"}});
        // Each pair is a caption template and a name template; %d becomes the channel number 1 to
        // 3. For example, "G%dCurrent" yields G1Current, G2Current and G3Current, the names that
        // CounterFields and ShowTsCurrentParams use.
        const std::pair<const char*, const char*> perChannel[] = {
            {"G%d (т)", "G%dCurrent"},          {"V%d (м3)", "V%dCurrent"},
            {"g%d (т/ч)", "g%d_Current"},       {"g%d (м3/ч)", "v%d_Current"},
            {"t%d (°C)", "t%dCurrent"},         {"P%d (кгс/см2)", "P%dCurrent"},
            {"ρ%d (кг/м3)", "ro%dCurrent"},     {"h%d (ккал/кг)", "h%dCurrent"},
        };
        for (auto [caption, name] : perChannel) {
            std::vector<TCaptionedValue> cells;
            // QString::asprintf fills the same j into both the caption and the object name, so
            // captions and names stay paired.
            for (int j = 1; j <= 3; ++j) cells.push_back({QString::asprintf(caption, j), QString::asprintf(name, j)});
            b.CaptionedRow(cells);
        }
        b.CaptionedRow({{"dt1 (°С)", "dt1Current"}, {"dt2 (°С)", "dt2Current"}});
        b.GroupBelow("Мощность и время");
        b.CaptionedRow({{"Wотопл", "WotoplCurrent"}, {"Wгвс", "WgvsCurrent"}, {"Wсумм", "WsummCurrent"}});
        b.CaptionedRow({{"Tсоб.1", "Tns1Current"}, {"Tсоб.2", "Tns2Current"}, {"Tсоб.3", "Tns3Current"}});
        b.CaptionedRow({{"Tраб.ТС", "TostCurrent"}, {"Схема", "ShemeCurrent"}});
        // Toggling this box only reformats the counters that are already stored (see
        // ExtendedPrecisionClick); it sends no request.
        b.Check("Повышенная разрядность значений счетчиков", "ExtendedPrecision");
        b.NewRow();
        b.Group("НС");
        Mask(b, "Канальные НС", "NotStaffChanelCurrent", 30);
        Mask(b, "НС тепловой системы", "notStaffContureCurrent", 16);
        ReadFooter(b, "GetContureCurrentParams");
    }
    {
        // This relies on BuildArchivePage having created a child named ArchivePanel with a
        // vertical layout; the cast at the insert assumes that layout type.
        BuildArchivePage(pages[pgArchive], true);
        // The contours whose parts the archive read asks for.
        auto* panel = pages[pgArchive]->findChild<QWidget*>("ArchivePanel");
        auto* row = new QWidget(panel);
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        for (int n = 1; n <= ContourCount; ++n) {
            auto* c = new QCheckBox(QString("ТС %1").arg(n), row);
            // The names Conture1Check and onward are how ArchiveParts finds these boxes, so a
            // rename must be made in both places.
            c->setObjectName(QString("Conture%1Check").arg(n));
            c->setChecked(true);
            h->addWidget(c);
        }
        h->addStretch(1);
        // The row is inserted at index 2 of the panel's layout, placing it among the widgets that
        // BuildArchivePage already added rather than at the end.
        static_cast<QVBoxLayout*>(panel->layout())->insertWidget(2, row);
    }
    BuildJournalPage(pages[pgJournal], "JournalPanel", "GetJournal", "JournalProgressBar", "JournalTable");
    {
        // The five filter boxes created below are each bound in BindHandlers to refill the event
        // table when clicked.
        BuildJournalPage(pages[pgNotStaffArchive], "NotStaffPanel", "GetNotStaffArchive", "NotStaffProgressBar",
                         "NotStaffTable");
        auto* panel = pages[pgNotStaffArchive]->findChild<QWidget*>("NotStaffPanel");
        auto* row = new QWidget(panel);
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        const std::pair<const char*, const char*> boxes[] = {{"TotalNsFilter", "Общие"},
                                                              {"ContureNs1Filter", "ТС 1"},
                                                              {"ContureNs2Filter", "ТС 2"},
                                                              {"ContureNs3Filter", "ТС 3"},
                                                              {"ContureNs4Filter", "ТС 4"}};
        for (auto [name, caption] : boxes) {
            auto* c = new QCheckBox(caption, row);
            c->setObjectName(name);
            c->setChecked(true);
            h->addWidget(c);
        }
        h->addStretch(1);
        // The filter row goes in at index 1 of the journal panel's vertical layout.
        static_cast<QVBoxLayout*>(panel->layout())->insertWidget(1, row);
    }
    {
        // The object names used here are the ones that ShowMainAdjust fills and SetParam reads
        // back.
        TPageBuilder b(pages[pgMainAdjust]);
        b.Group("Идентификация");
        b.Edit("Версия", "VersionFirmware", 0, true);
        b.Edit("Заводской номер", "SerialNumber");
        b.Button("Заводской номер", "SetSerialNumButton");
        b.Edit("Имя объекта", "ObjectName");
        b.Button("Имя объекта", "SetNameObjectButton");
        b.Group("Режим НАСТРОЙКА");
        b.Edit("Пароль", "Password");
        b.Check("Разрешить использование пароля", "EnablePassword");
        b.Check("Защита установок", "ProtectSetup");
        b.Buttons({{"Установить", "SetPassword"}, {"Ввести пароль", "EnterPassword"}});
        b.NewRow();
        b.Group("Время и дата");
        b.Date("Дата", "CurrentDatePicker");
        b.Time("Время", "CurrentTimePicker");
        b.Buttons({{"Время и дата", "SetDataTimeButton"}, {"Текущее время", "SetCurrentDataTimeButton"}});
        // The up-down's name is listed in the tables' UpDowns, and ShowMainAdjust sets its
        // position from register 40009.
        b.UpDownEdit("Корректировка (с/сут)", "TimeCorrection", "UpDownTimeCorrection", -31, 31);
        b.Check("Выход FOUT", "FTOutBox");
        b.Check("Автоперевод времени", "AutoTranslationTime");
        b.Button("Корректировка", "TimeCorrectionButton");
        b.Group("Очистка архива и текущих параметров");
        b.DateTimeRow("Время начала работы", "InitDatePicker", "InitTimePicker", "dd.MM.yyyy");
        // Its plain caption until a read tells whether a clearing is pending.
        b.Button("Очистка", "ClearArchiveButton");
        // The name is spelt exactly as ShowWorkStart looks it up, so the two must change together.
        b.Progress("Очистка", "ClaerArchiveProgressBar");
        ReadFooter(b, "GetMainAdjustButton");
    }
    // The remaining pages are laid out by the contour, adjust, link and service builders, which
    // run after the general pages.
    BuildContourPages(pages);
    BuildAdjustPages(pages);
    BuildLinkPages(pages);
    BuildServicePages(pages);
}

// Starts from the contour lists, appends the adjust, link and service lists in that order, and
// ends with the general-page masks; each entry pairs a control name with its item texts.
std::vector<TListItems> TKLR100_Frame::Lists() const
{
    std::vector<TListItems> lists = ContourLists();
    for (auto& l : AdjustLists()) lists.push_back(std::move(l));
    for (auto& l : LinkLists()) lists.push_back(std::move(l));
    for (auto& l : ServiceLists()) lists.push_back(std::move(l));
    lists.insert(lists.end(), {
        {"SystemErrors", Items(SysNsNames)},
        {"SystemFlags", Items(ExtrEventNames)},
        {"TotalNotStaff", Items(TcFlagNames)},
        {"DiscretteOutput", {"DOUT1", "DOUT2", "DOUT3", "DOUT4", "DOUT5", "DOUT6"}},
        {"NotStaffChanelCurrent", Items(ChannelNsNames)},
        {"notStaffContureCurrent", Items(TcNsNames)},
    });
    return lists;
}

// Each hookup looks its control up by name and skips it if the control is absent, so a page that
// lacks a control simply has no handler for it.
void TKLR100_Frame::BindHandlers()
{
    OnClick("ExtendedPrecision", [this] { ExtendedPrecisionClick(); });
    if (auto* c = Control<QComboBox>("ProviderNames"))
        connect(c, &QComboBox::activated, this, [this] { platform::Guarded([this] { ProviderNamesChange(); }); });
    if (auto* c = Control<QComboBox>("ShemeConture")) {
        connect(c, &QComboBox::activated, this, [this] { platform::Guarded([this] { ShemeContureChange(); }); });
        // The scheme combo draws its own items through ShemeContureDrawItem.
        SetShemeItemPainter(c, [this](QComboBox* combo, int index, QPainter& canvas, const QRect& rect, bool selected) {
            ShemeContureDrawItem(combo, index, canvas, rect, selected);
        });
    }
    if (auto* c = dynamic_cast<TCustomBitEdit*>(ControlWidget("Configuration")))
        c->SetOnChange([this](QObject*) { ConfigurationChange(); });
    // The two archive-range buttons are handled by the archive view, while GetArchive, GetJournal
    // and GetNotStaffArchive each start a multi-part request of their own kind.
    OnClick("AllArchiveRead", [this] { Choices.AllArchiveReadClick(); });
    OnClick("PeriodArchiveRead", [this] { Choices.PeriodArchiveReadClick(); });
    OnClick("GetArchive", [this] { Exchange().MultiRequest(TModbusExchange::mrArchive); });
    OnClick("GetJournal", [this] { Exchange().MultiRequest(TModbusExchange::mrJournal); });
    OnClick("GetNotStaffArchive", [this] { Exchange().MultiRequest(TModbusExchange::mrNotStaff); });
    // All five filter boxes share one handler, which rebuilds the event table from the current set
    // of checked filters.
    for (const char* box : {"TotalNsFilter", "ContureNs1Filter", "ContureNs2Filter", "ContureNs3Filter",
                            "ContureNs4Filter"})
        OnClick(box, [this] { FillNotStaffTable(); });
    // The button name is captured by value, so each calibration button passes its own name to
    // CalibrationAction.
    for (const char* name :
         {"StartCalibration", "AddCalibration", "RemoveCalibration", "ClearCalibration", "AproxCalibration"})
        OnClick(name, [this, name] { CalibrationAction(name); });
    // All three archive grids share the same selection and key handlers, which receive the grid
    // that fired as sender.
    for (const char* grid : {"HourArchive", "DayArchive", "MonthArchive"}) {
        if (auto* g = dynamic_cast<TGoodTable*>(ControlWidget(grid))) {
            g->SetOnSelChange([this](TGoodTable* sender) { ArchiveSelChange(sender); });
            g->SetOnKeyPress([this](TGoodTable* sender, QChar&) { HourArchiveKeyPress(sender); });
        }
    }
}

// n is the 1-based contour number used in the group titles.
void TKLR100_Frame::PageSelected()
{
    const QString n = QString::number(CurrentConture + 1);
    if (CurrentPage == pgContureCurrentParam) {
        if (auto* g = Control<QGroupBox>("ContureGroupBox")) g->setTitle("Текущие параметры тепловой ситемы " + n);
        ShowTsCurrentParams(CurrentConture);
    } else if (CurrentPage >= pgContureParamAdjust && CurrentPage <= pgNotStaffConture) {
        const std::pair<const char*, const char*> captions[] = {
            {"ContureParamGroupBox", "Настройки тепловой сиcтемы "},
            {"ChanelContureGroupBox", "Каналы тепловой сиcтемы "},
            {"ContureReactionGroupBox", "Реакции тепловой системы "},
            {"NotStaffGroupBox", "Маски событий тепловой сиcтемы "}};
        const int section = CurrentPage - pgContureParamAdjust;
        if (auto* g = Control<QGroupBox>(captions[section].first)) g->setTitle(captions[section].second + n);
        if (section == 2)
            if (auto* g = Control<QGroupBox>("ChanelReactionGroupBox"))
                g->setTitle("Канальные реакции тепловой системы " + n);
        ShowTsSettings(CurrentConture, 1 << section);
    } else if (CurrentPage == pgArchive && CurrentConture != ArchiveConture) {
        if (CurrentConture == -1 || ArchiveConture == -1) {
            InitHourArchiveTable(CurrentConture != -1);
            InitDayArchiveTable(CurrentConture != -1);
        }
        ArchiveConture = CurrentConture;
        FillMonthArchiveTable();
        FillDayArchiveTable();
        FillHourArchiveTable();
    }
}

// The argument is ignored; the general part is always requested, and the flag of each checked
// contour box is ORed in. With boxes 1 and 3 checked, the result is GeneralPartFlag |
// ContourPartFlag(0) | ContourPartFlag(2); a box that cannot be found counts as unchecked.
uint8_t TKLR100_Frame::ArchiveParts(uint8_t)
{
    uint8_t parts = GeneralPartFlag;
    for (int n = 0; n < ContourCount; ++n) {
        const auto* c = Control<QCheckBox>(QString("Conture%1Check").arg(n + 1));
        if (c && c->isChecked()) parts |= ContourPartFlag(n);
    }
    return parts;
}

// Does nothing if the named widget is absent or is not a bit-edit combo; the mask is passed on as
// int32_t.
void TKLR100_Frame::SetBits(const QString& name, uint32_t mask)
{
    if (auto* m = dynamic_cast<TBitEditComboBox*>(ControlWidget(name))) m->SetBitFlags(int32_t(mask));
}

void TKLR100_Frame::SetChecked(const QString& name, bool on)
{
    if (auto* c = Control<QCheckBox>(name)) c->setChecked(on);
}

// ---- display ----------------------------------------------------------------------

void TKLR100_Frame::WriteConfirmed(TRequestId id)
{
    // Of all confirmed writes, only the calibration write changes the display.
    if (id == idWriteCalibration) CoefficientsBlack();
}

void TKLR100_Frame::ShowReply(TRequestId id)
{
    // The adjust, link and service handlers get the first chance, in that order; the first one
    // that claims the id ends the dispatch.
    if (ShowAdjustWindow(id) || ShowLinkWindow(id) || ShowServiceWindow(id)) return;
    if (id == idCalibrationMeasure) {
        ShowCalibrationSample();
        return;
    }
    if (id == idGeneralCurrent) {
        ShowGeneral();
    } else if (id >= idContourCurrent && id < idContourCurrent + ContourCount) {
        if (CurrentPage == pgContureCurrentParam && CurrentConture == id - idContourCurrent)
            ShowTsCurrentParams(CurrentConture);
    } else if (id >= idContourSetup && id < idContourNotStaff + ContourCount) {
        // The copy was taken as the window came; the page shows its contour.
        const int section = (id - idContourSetup) / ContourCount, contour = (id - idContourSetup) % ContourCount;
        if (CurrentPage == pgContureParamAdjust + section && CurrentConture == contour)
            ShowTsSettings(contour, 1 << section);
    } else if (id == idMainAdjust) {
        ShowMainAdjust();
    } else if (id == idMainInput) {
        ShowWorkStart();
    }
}

void TKLR100_Frame::ShowGeneral()
{
    // Working and power-off times come as 32-bit minute counts at 30009 and 30011.
    SetMinutesText(Control<QLineEdit>("TotalWorkTime"), Reg32(30009));
    SetMinutesText(Control<QLineEdit>("TotalOffPowerTime"), Reg32(30011));
    // Temperature is signed in hundredths and pressure unsigned in thousandths: a raw 1250 shows
    // as 12.50 and a raw 3500 as 3.500. The enthalpy is computed from the same raw pair.
    const auto t = int16_t(Reg(30013));
    const uint16_t p = Reg(30014);
    SetControlText(Control<QLineEdit>("t_ColdWaterCurrent"), t * 0.01, "%.2f");
    SetControlText(Control<QLineEdit>("P_ColdWaterCurrent"), p * 0.001, "%.3f");
    SetControlText(Control<QLineEdit>("h_ColdWaterCurrent"), double(WaterEnthalpy(t, p)), "%.3f");
    SetControlText(Control<QLineEdit>("t_AirCurrent"), int16_t(Reg(30015)) * 0.01, "%.2f");
    const std::pair<const char*, uint16_t> masks[] = {
        {"SystemErrors", 30016}, {"SystemFlags", 30017}, {"TotalNotStaff", 30018}, {"DiscretteOutput", 30019}};
    for (auto [name, reg] : masks)
        if (auto* m = dynamic_cast<TBitEditComboBox*>(ControlWidget(name))) m->SetBitFlags(Reg(reg));
}

void TKLR100_Frame::ShowTsCurrentParams(int contour)
{
    // Any index outside 0..ContourCount-1, including -1, leaves the page unchanged.
    if (contour < 0 || contour >= ContourCount) return;
    const auto& block = Exchange().ContureCurrent[size_t(contour)];
    const auto* precision = Control<QCheckBox>("ExtendedPrecision");
    // Both formats pad with zeros to a fixed width: %013.3f leaves nine digits before the point,
    // and %014.6f leaves seven.
    const std::string counter = precision && precision->isChecked() ? "%014.6f" : "%013.3f";
    for (const auto& f : CounterFields)
        SetCounterText(Control<QLineEdit>(f.Control),
                       reinterpret_cast<const uint8_t*>(block.data()) + f.Offset, counter);
    for (const auto& f : FloatFields)
        SetControlText(Control<QLineEdit>(f.Control), Field<float>(block, f.Offset), "%.4f");
    for (const auto& f : MinuteFields) SetMinutesText(Control<QLineEdit>(f.Control), Field<uint32_t>(block, f.Offset));
    // The 32-bit channel flag word at byte 124 feeds both the failure test below and the channel
    // event mask.
    const uint32_t chns = Field<uint32_t>(block, 124);
    for (int j = 0; j < 3; ++j) {
        // The three temperatures sit at bytes 130 to 134 and the three pressures at bytes 136 to
        // 140, and they use the same scales as in ShowGeneral.
        const auto t = Field<int16_t>(block, 130 + 2 * j);
        const auto p = Field<uint16_t>(block, 136 + 2 * j);
        SetControlText(Control<QLineEdit>(QString("t%1Current").arg(j + 1)), t * 0.01, "%.2f");
        SetControlText(Control<QLineEdit>(QString("P%1Current").arg(j + 1)), p * 0.001, "%.3f");
        // A failed temperature or pressure transducer gives no water properties.
        const bool failed = (chns >> (12 + j) & 1) || (chns >> (21 + j) & 1) ||
                            !(CurrentSchemeUse(Field<uint16_t>(block, 146)).Mask >> (3 + j) & 1);
        SetControlText(Control<QLineEdit>(QString("ro%1Current").arg(j + 1)), failed ? 0.0 : WaterDensity(t, p), "%.2f");
        SetControlText(Control<QLineEdit>(QString("h%1Current").arg(j + 1)),
                       failed ? 0.0 : double(WaterEnthalpy(t, p)), "%.2f");
    }
    // The two temperature differences sit at bytes 142 and 144, in hundredths of a degree.
    for (int j = 0; j < 2; ++j)
        SetControlText(Control<QLineEdit>(QString("dt%1Current").arg(j + 1)), Field<int16_t>(block, 142 + 2 * j) * 0.01,
                       "%.2f");
    if (auto* m = dynamic_cast<TBitEditComboBox*>(ControlWidget("NotStaffChanelCurrent"))) m->SetBitFlags(int32_t(chns));
    if (auto* m = dynamic_cast<TBitEditComboBox*>(ControlWidget("notStaffContureCurrent")))
        m->SetBitFlags(Field<uint16_t>(block, 128));
    // The scheme word at byte 146 holds the scheme index in its low 7 bits and the unit choice in
    // bit 7. For example, 0x85 gives scheme 5 in the first unit; an index of SchemeCount or above
    // falls back to name 0.
    const auto sheme = Field<uint16_t>(block, 146);
    const int n = sheme & 0x7F;
    // Values the contour's scheme does not use are shown grey.
    const TSchemeUse use = CurrentSchemeUse(sheme);
    const uint16_t m = use.Mask;
    auto colour = [this](const QString& name, bool inUse) {
        if (QWidget* w = ControlWidget(name)) schemedraw::SetValueColour(w, inUse);
    };
    colour("QotoplCurrent", use.Heating != 0);
    colour("WotoplCurrent", use.Heating != 0);
    colour("QgvsCurrent", use.HotWater != 0);
    colour("WgvsCurrent", use.HotWater != 0);
    colour("QsummCurrent", use.Heating != 0 || use.HotWater != 0);
    colour("WsummCurrent", use.Heating != 0 || use.HotWater != 0);
    for (int j = 0; j < 3; ++j) {
        const QString k = QString::number(j + 1);
        // The third channel's mass flow counts as in use if mask bit 2 or bit 8 is set (0x104),
        // while the other channels and every volume use bit j alone. A mask of 0x100 therefore
        // leaves G3 and g3 normal but greys V3 and v3.
        const bool flow = j == 2 ? (m & 0x104) != 0 : (m >> j & 1) != 0;
        const bool volume = (m >> j & 1) != 0;
        colour("G" + k + "Current", flow);
        colour("g" + k + "_Current", flow);
        colour("V" + k + "Current", volume);
        colour("v" + k + "_Current", volume);
        for (const char* p : {"t%1Current", "P%1Current", "ro%1Current", "h%1Current"})
            colour(QString(p).arg(j + 1), m >> (3 + j) & 1);
    }
    // dt1 follows mask bit 13, and dt2 follows bit 14 or bit 15.
    colour("dt1Current", m & 0x2000);
    colour("dt2Current", m & 0xC000);
    if (auto* e = Control<QLineEdit>("ShemeCurrent"))
        e->setText(QString::fromUtf8(SchemeNames[n < SchemeCount ? n : 0]) + "  " + ((sheme & 0x80) ? "ГДж" : "Гкал"));
}

void TKLR100_Frame::ExtendedPrecisionClick()
{
    // Redraws from the block already stored, so the new counter format shows without reading the
    // device again.
    if (CurrentPage == pgContureCurrentParam) ShowTsCurrentParams(CurrentConture);
}

void TKLR100_Frame::ShowMainAdjust()
{
    // The serial number is a 32-bit value from 40001, shown as eight zero-padded digits.
    if (auto* e = Control<QLineEdit>("SerialNumber")) SetControlText(e, Reg32(40001), "%08lu");
    ResetSaveFileName();
    // The placeholder is written only while the field lacks focus, so a password being typed is
    // not overwritten.
    if (auto* e = Control<QLineEdit>("Password"); e && !e->hasFocus()) e->setText(PasswordPlaceholder);
    if (auto* c = Control<QCheckBox>("EnablePassword")) c->setChecked(Reg(40027) & 1);
    if (auto* c = Control<QCheckBox>("ProtectSetup")) c->setChecked(Reg(40027) & 2);
    auto* time = Control<QTimeEdit>("CurrentTimePicker");
    auto* date = Control<QDateEdit>("CurrentDatePicker");
    // Either picker having focus skips the clock update, leaving a user's edit in place. The year
    // register holds two digits, to which 2000 is added.
    if (!(time && time->hasFocus()) && !(date && date->hasFocus())) {
        const QTime t(Reg(40006), Reg(40007), Reg(40008));
        const QDate d(Reg(40003) + 2000, Reg(40004), Reg(40005));
        // An invalid time or date logs a message and returns before the correction, the object
        // name and the clear flag are shown.
        if (!t.isValid() || !d.isValid()) {
            ConsoleMessage(frame_text::BadTime);
            return;
        }
        if (time) time->setTime(t);
        if (date) date->setDate(d);
    }
    // Register 40009 holds the magnitude in bits 0 to 4, the positive sign in bit 5, FOUT in bit 6
    // and auto-translation in the high byte: 0x25 reads as +5, and 0x05 as -5. SetParam packs the
    // word the same way.
    const uint16_t correction = Reg(40009);
    if (auto* u = Control<TUpDown>("UpDownTimeCorrection"))
        u->SetPosition((correction & 0x20) ? (correction & 0x1F) : -int(correction & 0x1F));
    if (auto* c = Control<QCheckBox>("FTOutBox")) c->setChecked(correction & 0x40);
    if (auto* c = Control<QCheckBox>("AutoTranslationTime")) c->setChecked(correction >> 8);
    if (auto* e = Control<QLineEdit>("ObjectName")) SetEditChars(e, &Reg(40011), 16);
    // The flag stored here decides what the next press of the clear button writes, and which
    // caption that button shows.
    ArchiveClearFlag = Reg(40010) != 0;
    if (auto* b = Control<QPushButton>("ClearArchiveButton"))
        b->setText(ArchiveClearFlag ? frame_text::CancelClear : frame_text::ClearArchive);
}

void TKLR100_Frame::ShowWorkStart()
{
    // The start date is applied only if the start time is valid; the progress bar is updated in
    // either case.
    const QTime t(Reg(30005), Reg(30006), Reg(30007));
    if (t.isValid()) {
        if (auto* p = Control<QTimeEdit>("InitTimePicker")) p->setTime(t);
        const QDate d(Reg(30002) + 2000, Reg(30003), Reg(30004));
        if (auto* p = Control<QDateEdit>("InitDatePicker"); p && d.isValid()) p->setDate(d);
    }
    if (auto* p = Control<QProgressBar>("ClaerArchiveProgressBar")) p->setValue(Reg(30008));
}

// Saving and loading delegate the whole frame to the shared data-file routines.
void TKLR100_Frame::SaveToStream(std::ostream& out) { SaveDataFile(*this, out); }
void TKLR100_Frame::LoadFromStream(std::istream& in) { LoadDataFile(*this, in); }

// ---- writes ----------------------------------------------------------------------

void TKLR100_Frame::SetParam(QObject* sender)
{
    // A null sender is ignored; everything else is chosen by the sender's object name.
    if (!sender) return;
    const QString button = sender->objectName();
    try {
        // The writer gathers the branch's register values; SendWrite sends them only after the
        // whole branch has completed.
        THoldingWriter w = Writer();
        TRequestId id = 0;
        if (button == "SetSerialNumButton") {
            const int64_t serial = w.UInt("SerialNumber");
            // The accepted range, 0 to 99,999,999, allows at most eight digits, the width that
            // ShowMainAdjust displays.
            if (serial < 0 || serial > 99999999) Refuse("Некоректный заводской номер. Введите 8-ми значное число");
            w.U32(40001, serial);
            id = idWriteSerial;
        } else if (button == "SetNameObjectButton") {
            w.Text(40011, "ObjectName", 16, "Длинна имени превышает 16 символов");
            id = 46;
        } else if (button == "SetPassword") {
            w.Password(40023, "Password", 8, "Пароль превышает 8 символов");
            // Bit 0 enables the password and bit 1 protects the settings, the same bits that
            // ShowMainAdjust reads from 40027.
            w.U16(40027, w.Check("EnablePassword") | w.Check("ProtectSetup") << 1);
            id = 47;
        } else if (button == "EnterPassword") {
            w.Password(40019, "Password", 8, "Пароль превышает 8 символов");
            id = 48;
        } else if (button == "SetDataTimeButton" || button == "SetCurrentDataTimeButton") {
            // SetCurrentDataTimeButton writes CurrentTime() as it is. SetDataTimeButton takes the
            // date and time from the pickers, falling back to the current value for any picker
            // that is missing.
            QDateTime t = CurrentTime();
            if (button == "SetDataTimeButton") {
                const auto* d = Control<QDateEdit>("CurrentDatePicker");
                const auto* tm = Control<QTimeEdit>("CurrentTimePicker");
                t = QDateTime(d ? d->date() : t.date(), tm ? tm->time() : t.time());
            }
            // Year, month, day, hour, minute and second go to 40003 through 40008. The year keeps
            // two digits, so 2031 is sent as 31, the reverse of the +2000 on reading.
            const int64_t words[6] = {t.date().year() % 100, t.date().month(), t.date().day(),
                                  t.time().hour(),       t.time().minute(), t.time().second()};
            for (int i = 0; i < 6; ++i) w.U16(uint16_t(40003 + i), words[i]);
            id = 49;
        } else if (button == "TimeCorrectionButton") {
            const auto* e = w.Edit("TimeCorrection");
            const int correction = e ? e->text().trimmed().toInt() : 0;
            // The encoding below gives -7 as 0x07 and +12 as 12 | 0x20 = 0x2C; 0 is sent with bit
            // 5 clear.
            if (correction < -30 || correction > 30) Refuse("Величина корректировке должна быть в диапазоне -30...30");
            const int64_t word = std::abs(correction) | (correction > 0 ? 0x20 : 0) |
                                  w.Check("FTOutBox") << 6 | w.Check("AutoTranslationTime") << 8;
            w.U16(40009, word);
            id = 50;
        } else if (button == "SetContureSetup" || button == "SetContureChanelSetup" ||
                   button == "SetChanelReaction" || button == "SetNotStaff") {
            // Only the contour of the chosen node, and only its one section.
            const int section = button == "SetContureSetup"         ? 0
                                : button == "SetContureChanelSetup" ? 1
                                : button == "SetChanelReaction"     ? 2
                                                                    : 3;
            // The section index follows the order of the settings pages in PageSelected. The
            // page's values are copied into that contour's settings and then sent by the exchange
            // itself, which bypasses SendWrite and its id.
            if (CurrentConture < 0 || CurrentConture >= ContourCount) return;
            GetTsSettings(CurrentConture, 1 << section);
            Exchange().WriteContourSection(section, CurrentConture);
            return;
        } else if (button == "ImpulseCounterButton" || button == "ResetSessionGPRS" || button == "ResetTotalGPRS") {
            // All three reset buttons write 1 to the same register under the same id.
            w.U16(40089, 1);
            id = idWriteCounterReset;
        } else if (button == "GetInternalTemperature") {
            // This button sends a read of one input register rather than a write.
            Exchange().SendReadRequest(idInternalTemperature, 30451, 1, true);
            return;
        } else if (button == "ClearArchiveButton") {
            // The value written toggles the pending state: 0 cancels a clearing that is pending,
            // and 1 requests a new one.
            w.U16(40010, int64_t(ArchiveClearFlag ? 0 : 1));
            id = 51;
        } else if (const TRequestId adjust = WriteAdjust(button, w)) {
            id = adjust;
        } else if (const TRequestId link = WriteLink(button, w)) {
            if (link < 0) return;
            id = link;
        } else {
            return;
        }
        SendWrite(w, id);
    } catch (const std::exception& e) {
        // A value that does not fit ends the write with its message.
        ConsoleMessage(e.what());
    }
}

}  // namespace KLR_100_namespace
