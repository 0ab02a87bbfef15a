// The pages both one-heat-system models build alike.
#include <QComboBox>
#include <QLineEdit>
#include <QPainter>
#include <QProgressBar>

#include "widgets/biteditcombobox.h"
#include "devices/kit/frame/heatscheme.h"
#include "devices/family-onesystem/klroneframe.h"
#include "devices/kit/pages/pagebuilder.h"

namespace devcommon::klrone {

using namespace klr;

namespace {

// The reaction combos with their short labels, in rows of three as the
// engineer reads the events: flow, threshold, minimum, then t and P.
struct TLabelled {
    // Label is the text shown beside a reaction combo and Name the control name handed to the page
    // builder; OneListRuns later fills the combos from these names.
    const char* Label;
    const char* Name;
};
const TLabelled ChanelReactions[] = {
    {"Отказ ПР1", "ChanelReaction0"},      {"Отказ ПР2", "ChanelReaction1"},     {"Отказ ПР3", "ChanelReaction2"},
    {"g1>g_вп1", "ChanelReaction3"},       {"g2>g_вп2", "ChanelReaction4"},      {"g3>g_вп3", "ChanelReaction5"},
    {"gмин1<g1<gнп1", "ChanelReaction6"},  {"gмин<g2<gнп2", "ChanelReaction7"},  {"gмин3<g3<gнп3", "ChanelReaction8"},
    {"g1<g_мин1", "ChanelReaction9"},      {"g2<g_мин2", "ChanelReactionA"},     {"g3<g_мин3", "ChanelReactionB"},
    {"Отказ ПТ1", "ChanelReactionC"},      {"Отказ ПТ2", "ChanelReactionD"},     {"t1>tвп1,<tнп1", "ChanelReactionE"},
    {"t2>tвп2,<tнп2", "ChanelReactionF"},  {"Отказ ПД1", "ChanelReactionG"},     {"Отказ ПД2", "ChanelReactionH"},
    {"P1>Pвп1,<Pнп1", "ChanelReactionI"},  {"P2>Pвп2,<Pнп2", "ChanelReactionJ"},
};
// Nine entries, one for each of the first nine heat-system NS names in OneHead, from the external
// event to g1 > g2*Kпр; the later heat-system NS get no reaction combo.
const TLabelled ContureReactions[] = {
    {"Внеш.событие", "ContureReaction0"}, {"t1 < tх", "ContureReaction1"},     {"t2 < tх", "ContureReaction2"},
    {"dt < 0", "ContureReaction3"},       {"dt < dt_нп", "ContureReaction4"},  {"g1*K>=g2>g1", "ContureReaction5"},
    {"g2 > g1*K", "ContureReaction6"},    {"g2*K>=g1>g2", "ContureReaction7"}, {"g1 > g2*K", "ContureReaction8"},
};

}  // namespace

// Each inner[op...] widget gets its page. inner is indexed without a bounds check, so it must hold
// an entry for every op constant used here. Pages built inline use a scoped TPageBuilder closed by
// Finish; the rest go to shared builders, with the model's differences taken from o.
void TOneSystemFrame::BuildOnePages(const std::vector<QWidget*>& inner, const TOnePageOptions& o)
{
    // 0: current values.
    {
        TPageBuilder b(inner[opCurrentParam]);
        // Read-only values wide enough for a counter or a scheme with its unit.
        auto Value = [&b](const char* label, const char* name) { b.Edit(label, name, 0, true)->setMinimumWidth(120); };
        // The shorter columns' unused slots are value-initialised to null pairs: the third column
        // has five entries and six null ones, which the label test below skips.
        const std::pair<const char*, const char*> columns[3][11] = {
            {{"Q", "QCurrent"}, {"G1 (т)", "G1Current"}, {"g1 (т/ч)", "g1_Current"}, {"V1 (м3)", "V1Current"},
             {"g1 (м3/ч)", "v1_Current"}, {"t1 (°C)", "t1Current"}, {"P1 (кгс/см2)", "P1Current"},
             {"tхв (°C)", "t_ColdWaterCurrent"}, {"Tвкл", "TotalWorkTime"}, {"Tсоб.1", "Tns1Current"},
             {"V3 (м3)", "V3Current"}},
            {{"W", "WCurrent"}, {"G2 (т)", "G2Current"}, {"g2 (т/ч)", "g2_Current"}, {"V2 (м3)", "V2Current"},
             {"g2 (м3/ч)", "v2_Current"}, {"t2 (°C)", "t2Current"}, {"P2 (кгс/см2)", "P2Current"},
             {"Pхв (кгс/см2)", "P_ColdWaterCurrent"}, {"Tвыкл", "TotalOffPowerTime"}, {"Tсоб.2", "Tns2Current"},
             {"g3 (м3/ч)", "v3_Current"}},
            {{"dt (°С)", "dtCurrent"}, {"Схема", "ShemeCurrent"}, {"Tраб.ТС", "TworkConture"},
             {"Tсоб.3", "Tns3Current"}, {"Tраб.V3", "TworkV3"}},
        };
        for (int c = 0; c < 3; ++c) {
            // Only the first column gives the group its caption; the other two open groups with an
            // empty caption.
            b.Group(c == 0 ? "Текущие параметры" : "");
            for (const auto& [label, name] : columns[c])
                if (label) Value(label, name);
        }
        b.NewRow();
        b.Group("НС и флаги");
        // The width of the hardware NS mask differs by model and comes from o. The other widths
        // are fixed here; the 20 channel NS and 16 heat-system NS match OneChanelNsCount and
        // OneContureNsCount.
        Mask(b, "Аппаратные НС", "SystemErrors", o.SystemErrorBits);
        Mask(b, "Флаги внешних событий", "SystemFlags", 6);
        Mask(b, "Флаг дискретного выхода", "DiscretteOutput", 2);
        Mask(b, "Канальные НС", "NotStaffChanelCurrent", 20);
        Mask(b, "НС тепловой системы", "notStaffContureCurrent", 16);
        b.Check("Повышенная разрядность значений счетчиков", "ExtendedPrecision");
        b.Button(ReadCaption, "GetMainParamContureButton");
        b.Finish();
    }

    // Designated initialisers have to keep the member order of the options struct; only the
    // frequency output and the clear maximum vary by model.
    BuildMainSettingsPage(inner[opMainAdjust], {.Version = false,
                                                .FrequencyOutput = o.FrequencyOutput,
                                                .DateFormat = "dd/MM/yyyy",
                                                .ClearMaximum = o.ClearProgressMaximum,
                                                .ClearCaption = "Очистка"});
    BuildFlowChanelsPage(inner[opImpulseAdjust], 3, 4, o.RowNames);
    BuildChanelsTPPage(inner[opTemperatureAdjust], 2, o.MeasurePeriod, o.RowNames);
    BuildMeasurePage(inner[opMainMeasurePage], o.SeasonFormat);

    // 8: the heat system and its scheme.
    {
        TPageBuilder b(inner[opThermoContureSetup]);
        b.Group("Настройки тепловой системы");
        QComboBox* sheme = b.Combo("Схема", "ShemeConture", false, 90);
        // Each scheme entry is drawn by Scheme.DrawItem. The lambda captures this, so the frame
        // has to outlive the combo.
        SetShemeItemPainter(sheme, [this](QComboBox* control, int index, QPainter& canvas, const QRect& rect,
                                          bool selected) { Scheme.DrawItem(control, index, canvas, rect, selected); });
        b.Check("Дополнительный  канал V3", "ChanelEnableV3");
        // The formula combo is named QComboBox to match its OneListRuns entry of eight formulas;
        // it is shown but disabled.
        b.Combo("Формула", "QComboBox", false, 260)->setEnabled(false);
        // Seven bits, one per OneConfiguration text, shown read-only.
        Mask(b, "Конфигурация", "Configuration", 7)->SetReadOnly(true);
        b.Edit("W_дог", "W_Contract", 100);
        b.Edit("dt_нп", "dt_Lo", 100);
        b.Edit("Кпр", "KprConture", 100);
        // Six bits, the same width as the SystemFlags mask on the current-values page; the 13
        // additional settings below match the OneAditional texts.
        Mask(b, "Маска флагов внешних событий", "SysFlagsMask", 6);
        Mask(b, "Дополнительные настройки тепловой системы", "AditionalContureParams", 13);
        SetButtons(b, "SetContureSetup", "GetContureSetup");
        b.NewRow();
        b.Group("Схема");
        // The box is sized from the scheme view's picture constants and paints through
        // Scheme.Paint, again capturing this.
        b.Add("",
              NewShemePaintBox([this](QPainter& canvas) { Scheme.Paint(canvas); },
                               QSize(TOneHeatSchemeView::PictureWidth, TOneHeatSchemeView::PictureHeight)),
              "ShemePaintBox");
        b.Finish();
    }

    // 9: reactions.
    {
        TPageBuilder b(inner[opReaction]);
        b.Group("Канальные реакции тепловой системы");
        // One combo per table entry, in table order, so the rows follow the NS order.
        for (const TLabelled& r : ChanelReactions) b.Combo(r.Label, r.Name);
        b.Group("Реакции тепловой системы");
        for (const TLabelled& r : ContureReactions) b.Combo(r.Label, r.Name);
        b.NewRow();
        b.Group("");
        SetButtons(b, "SetReaction", "GetlReaction");
        b.Finish();
    }

    // 10: event masks.
    EventMasksPage(inner[opNotStaffConture], 3, 20, "НС тепловой системы", 16, 0);

    // 15: flow, temperature and pressure channels, service.
    {
        TPageBuilder b(inner[opServicePage]);
        b.Group("Версия ПО");
        b.Edit("", "VersionFirmware", 260, true);
        b.NewRow();
        b.Group("Каналы расхода");
        b.Columns({"Частота, Гц", "Счетчик импульсов", "Расход, м3/ч", "Диагностика"});
        // Rows V1..V3; each control name is its base name followed by the channel number, e.g.
        // FreqImpulse2 for V2.
        for (int n = 1; n <= 3; ++n)
            b.Row(QString("Канал V%1").arg(n),
                  {NamedEdit(QString("FreqImpulse%1").arg(n), true), NamedEdit(QString("ImpulseCounter%1").arg(n), true),
                   NamedEdit(QString("Expense%1").arg(n), true), NamedCombo(QString("V_Error%1").arg(n))});
        b.Button("Сброс счетчиков", "ImpulseCounterButton");
        b.NewRow();
        b.Group("Каналы температуры");
        b.Columns({"Сопротивление, Ом", "Температура, °С", "Диагностика"});
        for (int n = 1; n <= 2; ++n)
            b.Row(QString("Канал t%1").arg(n),
                  {NamedEdit(QString("Resistance%1").arg(n), true), NamedEdit(QString("Temperature%1").arg(n), true),
                   NamedCombo(QString("t_Error%1").arg(n))});
        // No NewRow comes before this group, so the pressure channels continue the row the
        // temperature channels opened.
        b.Group("Каналы давления");
        b.Columns({"Ток, мА", "Давление, кгс/cм2", "Диагностика"});
        for (int n = 1; n <= 2; ++n)
            b.Row(QString("Канал P%1").arg(n),
                  {NamedEdit(QString("Current%1").arg(n), true), NamedEdit(QString("Pressure%1").arg(n), true),
                   NamedCombo(QString("P_Error%1").arg(n))});
        b.NewRow();
        b.Group("");
        b.Buttons({{"Считать внутреннюю температуру", "GetInternalTemperature"}, {ReadCaption, "GetServiceButton"}});
        b.Finish();
    }

    // 18: SMS.
    BuildSmsPage(inner[opSMS], o.SystemErrorBits, OneMaskBits);

    // 1: archives; 2, 3: journals; 17: ADC calibration.
    BuildArchivePage(inner[opArchive], true);
    // Both journal pages come from the same builder and differ only in the names of their panel,
    // read button, progress bar and table.
    BuildJournalPage(inner[opNotStaffArchive], "NotStaffPanel", "GetNotStaffArchive", "NotStaffProgressBar",
                     "NotStaffTable");
    BuildJournalPage(inner[opJournal], "JournalPanel", "GetJournal", "JournalProgressBar", "JournalTable");
    BuildCalibrationPage(inner[opCalibrationPage], true, 2);
}

// The discrete-output, output-register and output-polarity lists all take the caller's dout texts.
// Input polarity, the calibration channel and the reference resistances are fixed, and the
// ChanelLists(3, 2) lists follow them.
std::vector<TListItems> OneFixedLists(const QStringList& dout)
{
    std::vector<TListItems> lists = {
        {"DiscretteOutput", dout},
        {"OutputRegister", dout},
        {"OutputPolarity", dout},
        {"InputPolarity", {"DIN1", "DIN2", "DIN3", "DIN4"}},
        {"CalibrationChanel", {"Канал t1", "Канал t2"}},
        {"CalibrationResistence", {"100.0", "130.0", "160.0", "500.0", "600.0", "750.0"}},
    };
    // Moves the elements out of the temporary vector that ChanelLists returns instead of copying
    // them.
    for (auto& l : ChanelLists(3, 2)) lists.push_back(std::move(l));
    return lists;
}

// Sunday comes first, so index 0 is Sunday and index 6 Saturday.
QStringList WeekDays() { return {"Воскресенье", "Понедельник", "Вторник", "Среда", "Четверг", "Пятница", "Суббота"}; }

// The texts "1".."31"; the text for day d sits at index d - 1.
QStringList MonthDays()
{
    QStringList days;
    for (int d = 1; d <= 31; ++d) days << QString::number(d);
    return days;
}


void OneEventMasks(TPageBuilder& b, const char* prefix, int systemErrorBits, const char* flagsCaption,
                   const char* contureCaption, const char* systemCaption)
{
    // Works on a local copy of the shared OneMaskBits, so the two captions set here affect only
    // this call and never the shared table.
    klr::TEventMaskBits bits = OneMaskBits;
    bits.ContureCaption = contureCaption;
    bits.SystemCaption = systemCaption;
    EventMasks(b, prefix, systemErrorBits, flagsCaption, bits);
}

// Builds only the first condition row; its control names all end in Condition1, matching the
// OneListRuns entries that fill its combos.
void OneOutputCondition(TPageBuilder& b, const QString& caption)
{
    b.Group(caption);
    b.Columns({"Условие", "Параметр 1 (П1)", "Параметр 2 (П2)", "Коэффициент (К)"});
    b.Row("", {klr::NamedCombo("ComboCondition1"), klr::NamedCombo("Param1Condition1"),
               klr::NamedCombo("Param2Condition1"), klr::NamedEdit("Koef1Condition1")});
}

}  // namespace devcommon::klrone
