/*
 * Builds the ЗНТ-9 page on the two-model frame: the family pages plus an efficiency page, the
 * model's tables and lists, and the efficiency values shown from replies. ApplyVersion hides the
 * controls that firmware 1.0 lacks and sets the exchange's Firmware10 flag, which decides whether
 * archive records are converted. ModelWrite turns the efficiency buttons into register writes; the
 * rows, the profile's windows and the writes all use the same register map from 40563 and 30535.
 */
#include "devices/znt9/znt9frame.h"

#include <cmath>

#include "devices/kit/pages/pagebuilder.h"

namespace ZNT9_namespace {

using namespace devcommon;

namespace {

const char* const BadTemperature = "Температура должна быть в диапазоне -50...180 °С";

void CheckTemperature(double t)
{
    // NaN fails both comparisons, so it is refused as well.
    if (!(t >= -50 && t <= 180)) Refuse(BadTemperature);
}

const std::vector<TShowRow>& EfficiencyRows()
{
    // Each temperature is a signed register in hundredths: a raw 2150 is shown as 21.50, the
    // inverse of the ×100 in ModelWrite. The Qfact registers hold the index into the list built in
    // Lists.
    static const std::vector<TShowRow> rows = {
        {idEfficiencyValues, 30535, vkFloat, "EnergyEffectTS1", saText, 1, "%.3f"},
        {idEfficiencyValues, 30537, vkFloat, "EnergyEffectTS2", saText, 1, "%.3f"},
        {idEfficiencyValues, 30539, vkFloat, "EconomicEffectTS1", saText, 1, "%.2f"},
        {idEfficiencyValues, 30541, vkFloat, "EconomicEffectTS2", saText, 1, "%.2f"},
        {idEfficiencyParams, 40563, vkFloat, "WoProjTS1", saText, 1, "%.4f"},
        {idEfficiencyParams, 40565, vkFloat, "WoProjTS2", saText, 1, "%.4f"},
        {idEfficiencyParams, 40567, vkI16, "t_extProjTS1", saText, 0.01, "%.2f"},
        {idEfficiencyParams, 40568, vkI16, "t_extProjTS2", saText, 0.01, "%.2f"},
        {idEfficiencyParams, 40569, vkI16, "t_intProjTS1", saText, 0.01, "%.2f"},
        {idEfficiencyParams, 40570, vkI16, "t_intProjTS2", saText, 0.01, "%.2f"},
        {idEfficiencyParams, 40571, vkU16, "QfactTS1", saIndex, 1, ""},
        {idEfficiencyParams, 40572, vkU16, "QfactTS2", saIndex, 1, ""},
        {idEfficiencyParams, 40573, vkFloat, "PriceEnergy", saText, 1, "%.2f"},
    };
    return rows;
}

// The control names here are the ones EfficiencyRows shows and the frame tables' buttons refer to.
void EfficiencyPage(QWidget* page)
{
    TPageBuilder b(page);
    b.Group("Показатели эффективности");
    b.Columns({"ТС1", "ТС2"});
    b.EditRow("Экономия энергии Qэ (ГКал)", {"EnergyEffectTS1", "EnergyEffectTS2"}, true);
    b.EditRow("Экономический эффект (руб)", {"EconomicEffectTS1", "EconomicEffectTS2"}, true);
    b.Button("Обнулить показатели", "ClearEffectButton");
    b.Group("Параметры эффективности");
    b.Columns({"ТС1", "ТС2"});
    b.EditRow("Wо.пр (ГКал/ч)", {"WoProjTS1", "WoProjTS2"});
    b.EditRow("tнв.пр (°C)", {"t_extProjTS1", "t_extProjTS2"});
    b.EditRow("tвнутр (°C)", {"t_intProjTS1", "t_intProjTS2"});
    b.ComboRow("Qфакт", {"QfactTS1", "QfactTS2"});
    b.Edit("Стоимомть энергии (руб/ГКал)", "PriceEnergy");
    b.Button("Считать внутреннюю температуру", "GetInternalTemperature");
    b.Buttons({{"Установить", "SetEffectParams"}, {"Считать", "GetEffectParams"}});
    b.Finish();
}

}  // namespace

// Hidden while the version is 1.0 and shown otherwise; a name with no control on the page is
// skipped.
const char* const Firmware10Hidden[15] = {
    "EmptyPipeLabel",
    "EmptyPipeCtrlSygnal1",
    "EmptyPipeCtrlSygnal2",
    "EmptyPipeCtrlSygnal3",
    "EmptyPipeCtrlSygnal4",
    "EmptyPipeCtrlSygnal5",
    "EmptyPipeCtrlSygnal6",
    "ChanelReactionWinter10",
    "ChanelReactionWinter11",
    "ChanelReactionWinter10Label",
    "ChanelReactionWinter11Label",
    "ChanelReactionSummer10",
    "ChanelReactionSummer11",
    "ChanelReactionSummer10Label",
    "ChanelReactionSummer11Label",
};

const TFrameTables& ZNT9FrameTables()
{
    static const TFrameTables tables{
        .ObjectName = "ZNT9_Frame",
        .HelpKeyword = "znt9_main",
        .FileNamePattern = "ZNT9_%1",
        .SerialEdit = "SerialNumber",
        .Tree = [] {
            std::vector<TTreeNode> tree = TwoSystemTree();
            tree.push_back({1, "Эффективность", pgEfficiency, 0});
            return tree;
        }(),
        .Pages = [] {
            // BuildPages fills pages[pgEfficiency] with this page, so it must land at that index
            // after the family's pages.
            std::vector<TPageInfo> pages = TwoSystemPages("znt9_");
            pages.push_back({"EfficiencyPage", "Эффективность", "znt9_efficiency"});
            return pages;
        }(),
        .ReadButtons = [] {
            std::vector<const char*> buttons = TwoSystemReadButtons();
            buttons.push_back("GetEffectParams");
            return buttons;
        }(),
        .WriteButtons = [] {
            std::vector<const char*> buttons = TwoSystemWriteButtons();
            // GetInternalTemperature is a write button, and ModelWrite accepts it without sending
            // anything.
            buttons.insert(buttons.end(),
                           {"SetLcdCalibration", "SetEffectParams", "ClearEffectButton", "GetInternalTemperature"});
            return buttons;
        }(),
        .UpDowns = TwoSystemUpDowns(),
        // Sections 0..8: no calibration table.
        .VisibleMask = 511,
    };
    return tables;
}

const TTwoModelTables& ZNT9ModelTables()
{
    static const TTwoModelTables tables{
        .Frame = &ZNT9FrameTables(),
        // Indexed by the model flag, which is the modification.
        .FilePrefixes = {"ZNT9_", "ZNT9_", "ZNT9_"},
        .NoTs2FlowFlag = Modification01,
        .PulseWeights = {"0.001", "0.005", "0.01", "0.05", "0.1", "0.5", "1", "5", "10", "50", "100", "500", "1000",
                         "5000", "10000"},
        .PulseWeightLo = 0.001,
        .PulseWeightHi = 10000,
        .PulseWeightMessage = "Вес импульса должен быть в диапазоне 0,001...10000 л/имп",
        .PulseWeightCaption = "Вес (л/имп)",
        .CutOffCaption = "G_отс(м3/ч)",
        .ClearSteps = 8,
        .JournalUnits = {" л/имп", " л(Вт*ч)/имп"},
        .BatteryWrite = idWriteBatteryCapacity,
        .ZeroCountersWrite = 0,
        .ZeroCountersButton = nullptr,
        .LcdWrite = idWriteLcdCalibration,
        // Its first letter is the Cyrillic С.
        .ContrastRange = "\xD0\xA1ontrastRange",
    };
    return tables;
}

TZNT9_Frame::TZNT9_Frame(QWidget* owner)
    : TTwoModelFrame(owner, std::make_unique<TZNT9Exchange>(ServiceSender()), ZNT9ModelTables())
{
    BuildFrame();
    InitArchiveTable(true);
}

void TZNT9_Frame::BuildPages(const std::vector<QWidget*>& pages)
{
    // The family pages are built first; this page then uses its slot.
    TTwoModelFrame::BuildPages(pages);
    EfficiencyPage(pages[pgEfficiency]);
}

std::vector<TListItems> TZNT9_Frame::Lists() const
{
    std::vector<TListItems> lists = TTwoModelFrame::Lists();
    // The position in this list is the value written to and read from the Qfact registers.
    const QStringList qfact{"Не использ.", "Qo", "Qгвс", "Qo+Qгвс", "Qo-Qгвс"};
    lists.push_back({"QfactTS1", qfact});
    lists.push_back({"QfactTS2", qfact});
    return lists;
}

void TZNT9_Frame::ShowWindow(TRequestId id)
{
    // The family's windows are handled first; EfficiencyRows then shows only the rows whose id
    // matches.
    TTwoModelFrame::ShowWindow(id);
    ShowRows(EfficiencyRows(), id, Lookup(), Registers());
}

void TZNT9_Frame::ShowLoadedCurrentValues()
{
    TTwoModelFrame::ShowLoadedCurrentValues();
    // The efficiency values are shown again, as if their reply had arrived.
    ShowReply(idEfficiencyValues);
}

void TZNT9_Frame::ApplyVersion()
{
    TZNT9Exchange& e = Exchange();
    // Only exactly 1.0 counts; the flag is recomputed on each call, so another version shows the
    // controls again.
    e.Firmware10 = e.VersionMajor == 1 && e.VersionMinor == 0;
    for (const char* name : Firmware10Hidden)
        if (QWidget* w = ControlWidget(name)) w->setVisible(!e.Firmware10);
}

bool TZNT9_Frame::ModelWrite(const QString& button, THoldingWriter& w)
{
    // The registers are written in order from 40563 to 40573; each temperature is checked before
    // being scaled by 100 and rounded to nearest into a signed register, e.g. 21.5 becomes 2150.
    if (button == "SetEffectParams") {
        w.EditFloat(40563, "WoProjTS1");
        w.EditFloat(40565, "WoProjTS2");
        const char* const temperatures[] = {"t_extProjTS1", "t_extProjTS2", "t_intProjTS1", "t_intProjTS2"};
        for (int i = 0; i < 4; ++i) {
            CheckTemperature(w.Real(temperatures[i]));
            w.Scaled(uint16_t(40567 + i), temperatures[i], 100, fwI16, rdNearest, taSingle);
        }
        w.U16(40571, w.Index("QfactTS1"));
        w.U16(40572, w.Index("QfactTS2"));
        w.EditFloat(40573, "PriceEnergy");
        SendWrite(w, idWriteEfficiency);
        return true;
    }
    if (button == "ClearEffectButton") {
        // A single register, 40053, takes the value 64.
        w.U16(40053, 64);
        SendWrite(w, idWriteClearEfficiency);
        return true;
    }
    // The internal-temperature button has no write behind it.
    return button == "GetInternalTemperature";
}

}  // namespace ZNT9_namespace
