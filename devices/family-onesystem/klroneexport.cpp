/*
 * Turns a one-heat-system model's page into workbook content. Parameter rows pair the captions of
 * the current values and settings with the controls that hold them. Row writers put the cells of
 * one hour, day, month, journal or calibration record into a sheet row. ExportOneSection picks the
 * sheet from the section bit and adapts each writer to the sheet writer's callback by binding the
 * record tables. Hour and day records share the period columns through one template, and day
 * records put their totals after those columns.
 */
#include "devices/family-onesystem/klroneexport.h"

#include "util/sysutil.h"
#include "devices/kit/datafile/datafile.h"

namespace devcommon::klrone {

namespace {

// The bit names of the mask are Count texts of the vocabulary, starting at index First of its
// Texts.
devcommon::TParamRow MaskRow(std::string caption, std::string control, const klr::TFamilyVocabulary& v, const klr::TEntryRun& run)
{
    return MaskListRow(std::move(caption), std::move(control), v.Texts + run.First, run.Count);
}

}  // namespace

// ---- parameter rows ---------------------------------------------------------------

void AddOneCurrentValueRows(TParamRows& r, const klr::TFamilyVocabulary& v)
{
    // Captions and control names pair up by position, so both lists must keep the same length and
    // order.
    AddTextRows(r, {"Q", "W", "G1 (т)", "G2 (т)", "V1 (м3)", "V2 (м3)", "g1 (т/ч)", "g2 (т/ч)", "g1 (м3/ч)", "g2 (м3/ч)"},
                {"QCurrent", "WCurrent", "G1Current", "G2Current", "V1Current", "V2Current", "g1_Current", "g2_Current",
                 "v1_Current", "v2_Current"});
    // One row per index, here t1 and t2.
    AddTextRun(r, "t%d (°C)", "t%dCurrent", 1, 2);
    r.push_back(TextRow("dt (°C)", "dtCurrent"));
    AddTextRun(r, "P%d (кгс/см2)", "P%dCurrent", 1, 2);
    AddTextRows(r, {"tхв (°С)", "Pхв (кгс/см2)", "Твкл", "Твыкл", "Траб.ТС"},
                {"t_ColdWaterCurrent", "P_ColdWaterCurrent", "TotalWorkTime", "TotalOffPowerTime", "TworkConture"});
    AddTextRun(r, "Тсоб.%d", "Tns%dCurrent", 1, 3);
    AddTextRows(r, {"V3 (м3)", "g3 (м3/ч)", "Траб.V3"}, {"V3Current", "v3_Current", "TworkV3"});
    // Each NS or flag mask takes its bit names from its own run of the model's vocabulary.
    r.push_back(MaskRow("Аппаратные НС", "SystemErrors", v, v.SystemNs));
    r.push_back(MaskRow("Флаги внеш.событий", "SystemFlags", v, v.SystemFlags));
    r.push_back(BitTextRow("Флаги DOUT", "DiscretteOutput", 2));
    r.push_back(MaskRow("Канальные НС", "NotStaffChanelCurrent", v, v.ChanelNs));
    r.push_back(MaskRow("НС ТС", "notStaffContureCurrent", v, v.ContureNs));
    klr::AddServiceRows(r, 3, 2, 2);
}

void AddOneClockAndChanelRows(TParamRows& r, bool withFout)
{
    klr::AddMainSettingRows(r);
    // The FOUT row comes right after the main settings, where the frame shows the box, so the
    // sheet keeps the page's order.
    if (withFout) r.push_back(FlagRow("FOUT", "FTOutBox"));
    klr::AddChanelSettingRows(r, 3, 2, 2, 4);
}

void AddOneSettingRows(TParamRows& r, const klr::TFamilyVocabulary& v, int modes)
{
    // The captions say AT_ and AP_ while the controls are named KT_ and KP_; only BT_ matches in
    // both lists.
    AddTextRows(r, {"AT_100", "BT_100", "AT_500", "BT_500", "AP_1", "AP_2"},
                {"KT_100", "BT_100", "KT_500", "BT_500", "KP_1", "KP_2"});
    klr::AddGeneralRows(r);
    r.push_back(TextRow("Схема", "ShemeConture"));
    r.push_back(FlagRow("Доп.канал V3", "ChanelEnableV3"));
    r.push_back(TextRow("Формула Q", "QComboBox"));
    r.push_back(MaskRow("Конфигурация ТС", "Configuration", v, v.Configuration));
    AddTextRows(r, {"Wдог.", "dtнп", "Kпр"}, {"W_Contract", "dt_Lo", "KprConture"});
    r.push_back(MaskRow("Маска флагов внешних событий", "SysFlagsMask", v, v.SystemFlags));
    r.push_back(MaskRow("Дополнительные настройки ТС", "AditionalContureParams", v, v.Aditional));
    // Twenty channel reactions and nine heat-system reactions, the same counts the frame writes.
    AddSymbolRun(r, "Канальная реакция %c", "ChanelReaction%c", 20);
    AddSymbolRun(r, "Реакция ТС %c", "ContureReaction%c", 9);
    klr::AddEventRows(r, v, 3);
    r.push_back(BitTextRow("Регистр DOUT", "OutputRegister", 2));
    r.push_back(BitTextRow("Инверсия выходов", "OutputPolarity", 2));
    // As many output modes as the model passes in modes.
    AddTextRun(r, "Режим DOUT%d", "ModeDOUT%d", 1, modes);
    klr::AddMaskGroup(r, v,
                      {"Маска выхода Аппаратных НС", "Маска выхода Флагов внешних событий", "Маска выхода Канальных НС",
                       "Маска выхода НС ТС"},
                      {"OutSysNotStaffMask", "OutSystemFlagsMask", "OutNotStaffChanelMask", "OutNotStaffContureMask"});
    AddTextRows(r, {"Условие", "Параметр 1 (Условие)", "Параметр 2 (Условие)", "Коэффициент (Условие)"},
                {"ComboCondition1", "Param1Condition1", "Param2Condition1", "Koef1Condition1"});
}

// ---- record sheets --------------------------------------------------------------

namespace {

// Twenty-seven captions, one per cell ExportHourRecord writes: the date cell plus the 26 period
// cells.
const std::vector<std::string> ArchiveHeaders = {
    "Дата/Время", "Q",       "G1",     "G2",      "V1",     "V2",     "t1",     "t2",           "tсв1",
    "tсв2",       "P1",      "P2",     "tхв",     "Pхв",    "Схема",  "Твкл",   "Твыкл",        "Траб.ТС",
    "Тсоб.1",     "Тсоб.2",  "Тсоб.3", "V3",      "Траб.V3", "Аппаратные НС", "Флаги внеш.соб.", "Канальные НС",
    "НС ТС"};

std::vector<std::string> DayHeaders()
{
    // Day records carry a date without a time, so only the first caption changes. The thirteen
    // totals then follow, giving the 40 columns of DaySheetLayout.
    std::vector<std::string> h = ArchiveHeaders;
    h[0] = "Дата";
    for (const char* t : {"Q_итог", "G1_итог", "G2_итог", "V1_итог", "V2_итог", "Твкл_итог", "Твыкл_итог",
                          "Траб.ТС_итог", "Тсоб.1_итог", "Тсоб.2_итог", "Тсоб.3_итог", "V3_итог", "Траб.V3_итог"})
        h.push_back(t);
    return h;
}

// The four NS flag columns are wider.
const std::vector<TColumnSpan> ArchiveWidths = {{24, 4, 27}};

// Columns 2..27 of an hour record or of the period part of a day record:
// both lay out their fields alike, only the minute counters differ in width.
template <class P>
void ExportPeriod(const TOneRecordTables& t, const P& p, TExcelBlock& block, int row, int column)
{
    // k starts one past the date cell. The 26 period cells fill column+1 to column+26.
    int k = column + 1;
    auto put = [&](TExcelValue v) { block(row, k++) = std::move(v); };
    for (float v : {p.Q, p.G1, p.G2, p.V1, p.V2}) put(v);
    // Temperatures are written as hundredths and pressures as thousandths, and the same holds for
    // the cold water.
    for (int16_t v : {p.t1, p.t2, p.t1mw, p.t2mw}) put(HundredthsValue(v));
    for (uint16_t v : {p.P1, p.P2}) put(ThousandthsValue(v));
    put(HundredthsValue(p.tcw));
    put(ThousandthsValue(p.Pcw));
    // The whole byte: one with the upper bits set names no scheme here.
    put(std::string(p.Sheme < OneSchemeCount ? OneSchemes[p.Sheme].Name : ""));
    // Widening every counter to uint32_t lets the narrower hour counters and the day counters
    // share one loop.
    for (uint32_t v : {uint32_t(p.Ton), uint32_t(p.Toff), uint32_t(p.TCwork), uint32_t(p.EV1), uint32_t(p.EV2),
                       uint32_t(p.EV3)})
        put(MinutesToText(v));
    put(p.V3);
    put(MinutesToText(p.TworkV3));
    // The four masks take their bit counts from MaskBits in this order: hardware, external events,
    // channel, heat system.
    put(BitsToText(p.SysNS, t.MaskBits[0], '0'));
    put(BitsToText(p.ExtrEvnt, t.MaskBits[1], '0'));
    put(BitsToText(p.CHNS, t.MaskBits[2], '0'));
    put(BitsToText(p.TCNS, t.MaskBits[3], '0'));
}

}  // namespace

const TRecordSheetLayout HourSheetLayout{27, ArchiveHeaders, 15, ArchiveWidths, {}};
// Day and month sheets share this 40-column layout.
const TRecordSheetLayout DaySheetLayout{40, DayHeaders(), 15, ArchiveWidths, {}};
const TRecordSheetLayout& NotStaffSheetLayout = klr::NotStaffSheetLayout;
const TRecordSheetLayout& JournalSheetLayout = klr::JournalSheetLayout;
// Columns E to H carry the header look and width but no caption.
const TRecordSheetLayout CalibrationSheetLayout{8, {"P1", "P2", "T", "R"}, 10, {}, {{1, 4}}};

void ExportHourRecord(const TOneRecordTables& t, const HourArchiveStruct& record, TExcelBlock& block, int row,
                      int column)
{
    // When ArchiveDateCell rejects the record, only the date cell has been written and the row
    // stops there. Hour records pass true and day records pass false.
    if (!klr::ArchiveDateCell(&record, true, block(row, column))) return;
    ExportPeriod(t, record, block, row, column);
}

void ExportDayRecord(const TOneRecordTables& tables, const DayArchiveStruct& record, TExcelBlock& block, int row,
                     int column)
{
    if (!klr::ArchiveDateCell(&record, false, block(row, column))) return;
    ExportPeriod(tables, record.Period, block, row, column);
    const DayArchiveTotal& t = record.Total;
    // The totals start right after the 27 period columns. The 13 total cells end at column+39.
    int k = column + 27;
    auto put = [&](TExcelValue v) { block(row, k++) = std::move(v); };
    for (float v : {t.Q, t.G1, t.G2, t.V1, t.V2}) put(v);
    for (uint32_t v : {t.Ton, t.Toff, t.TCwork, t.EV1, t.EV2, t.EV3}) put(MinutesToText(v));
    put(t.V3);
    put(MinutesToText(t.TworkV3));
}

void ExportJournalRecord(const TOneRecordTables& tables, const JournalStruct& record, TExcelBlock& block, int row,
                         int column)
{
    // NS journal and event journal records use the whole КЛР family's cell layout.
    klr::ExportJournalRecord(tables, record, block, row, column);
}

// ---- the workbook -----------------------------------------------------------------

void ExportOneSection(TExcelExport& x, const TOneSheetModel& model, const TOneExportLists& lists, int bit)
{
    const TOneRecordTables& t = model.Tables;
    // with binds the tables as the first argument, so each row writer fits the four-argument
    // callback WriteRecordSheet calls.
    auto with = [&t](auto writer) {
        return [&t, writer](const auto& record, TExcelBlock& block, int row, int column) {
            writer(t, record, block, row, column);
        };
    };
    switch (bit) {
        // Bits 0 and 1 are the parameter sheets, written as arrays of CurrentRowsArray and
        // SettingRowsArray rows.
        case 0: WriteParamSheet(x, model.CurrentRows, lists.Page, 40, CurrentRowsArray); break;
        case 1: WriteParamSheet(x, model.SettingRows, lists.Page, 60, SettingRowsArray); break;
        case 2: WriteRecordSheet(x, HourSheetLayout, klr::ListOrNone(lists.HourRecords), with(ExportHourRecord)); break;
        case 3: WriteRecordSheet(x, DaySheetLayout, klr::ListOrNone(lists.DayRecords), with(ExportDayRecord)); break;
        // The month archive reuses the day layout and writer, since its records are
        // DayArchiveStruct too.
        case 4: WriteRecordSheet(x, DaySheetLayout, klr::ListOrNone(lists.MonthRecords), with(ExportDayRecord)); break;
        case 8: WriteRecordSheet(x, JournalSheetLayout, klr::ListOrNone(lists.JournalRecords), with(ExportJournalRecord)); break;
        case 9:
            // Calibration points fill four cells from column in the order P1, P2, T, R. The
            // layout's other four columns stay empty.
            WriteRecordSheet(x, CalibrationSheetLayout, klr::ListOrNone(lists.CalibrationPoints),
                             [](const CalibrationDataType& p, TExcelBlock& block, int row, int column) {
                                 int k = column;
                                 for (double v : {p.P1, p.P2, p.T, p.R}) block(row, k++) = v;
                             });
            break;
        // Bits 5 and 6 land here. So does bit 7 when this overload is called directly; the
        // template overload handles bit 7 itself.
        default: break;  // the total archives: a named, empty sheet
    }
}

}  // namespace devcommon::klrone
