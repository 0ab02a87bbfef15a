// The archive and journal grids of the КЛР-Н100 page and the water
// properties its current values show.
#include <QCheckBox>
#include <QTabWidget>
#include <algorithm>
#include <cstring>
#include <string>

#include "widgets/goodtable.h"
#include "services/services.h"
#include "devices/klr100/klr100frame.h"

namespace KLR_100_namespace {

using namespace devcommon;
using namespace devcommon::klr;

namespace {

// One grid column: its caption, its default width and a pointer to the decoded text member it
// shows. A null member marks column 0, which FillRow fills with the row's date instead of going
// through the pointer.
struct TColumn {
    const char* Caption;
    int Width;
    std::string ArchiveDecodeStruct::*Text;  // null: the date
};
using D = ArchiveDecodeStruct;
// The general part's columns. The day and month grids use all eleven, while the hour grid uses
// only the first HourGeneralColumns of them.
const TColumn GeneralColumns[] = {
    {"Дата", 100, nullptr},         {"Твкл", 70, &D::Ton},           {"Твыкл", 70, &D::Toff},
    {"tхв", 65, &D::tcw},           {"Pхв", 65, &D::Pcw},            {"tвозд", 65, &D::tair},
    {"Аппаратные НС", 125, &D::SysNS}, {"Флаги внеш.соб.", 125, &D::ExtrEvnt},
    {"Флаги событий ТС", 125, &D::FlagsTC}, {"Твкл итог", 120, &D::Ton_tot}, {"Твыкл итог", 120, &D::Toff_tot},
};
// The hour grid stops before the last two general columns, "Твкл итог" and "Твыкл итог", so its
// general view has nine columns.
constexpr int HourGeneralColumns = 9;
// A contour's columns, shared by the hour, day and month grids when ArchiveConture is 0..3.
const TColumn ContourColumns[] = {
    {"Дата", 100, nullptr},      {"Qoтопл", 90, &D::Qo},     {"Qгвс", 90, &D::Qgvs},    {"G1 (т)", 90, &D::G1},
    {"G2 (т)", 90, &D::G2},      {"G3 (т)", 90, &D::G3},     {"V1 (м3)", 90, &D::V1},   {"V2 (м3)", 90, &D::V2},
    {"V3 (м3)", 90, &D::V3},     {"t1", 65, &D::t1},         {"t2", 65, &D::t2},        {"t3", 65, &D::t3},
    {"P1", 65, &D::P1},          {"P2", 65, &D::P2},         {"P3", 65, &D::P3},        {"Схема", 50, &D::Sheme},
    {"Tраб.ТС", 85, &D::TCwork}, {"Tсоб.1", 60, &D::EV1},    {"Tсоб.2", 60, &D::EV2},   {"Tсоб.3", 60, &D::EV3},
    {"Канальные НС", 240, &D::CHNS}, {"НС ТС", 125, &D::TCNS},
};
// A contour's totals, shown in the separate DayTotalArchive and MonthTotalArchive grids next to
// the day and month grids.
const TColumn TotalColumns[] = {
    {"Дата", 100, nullptr},
    {"Qoтопл итог", 100, &D::Qo_tot},     {"Qгвс итог", 100, &D::Qgvs_tot},   {"G1 итог (т)", 100, &D::G1_tot},
    {"G2 итог (т)", 100, &D::G2_tot},     {"G3 итог (т)", 100, &D::G3_tot},   {"V1 итог (м3)", 100, &D::V1_tot},
    {"V2 итог (м3)", 100, &D::V2_tot},    {"V3 итог (м3)", 100, &D::V3_tot},  {"Tраб.ТС итог", 120, &D::TCwork_tot},
    {"Tсоб.1 итог", 120, &D::EV1_tot},    {"Tсоб.2 итог", 120, &D::EV2_tot},  {"Tсоб.3 итог", 120, &D::EV3_tot},
};

// Sets the column count, then each column's caption and width, and makes every column read-only. A
// nonzero dateWidth replaces only column 0's width: the hour grid passes 120, so its date column
// is wider than the table's 100.
void SetColumns(TGoodTable* grid, const TColumn* columns, int count, int dateWidth = 0)
{
    // Controls are looked up by name and the cast may yield null, so a missing grid is simply
    // skipped.
    if (!grid) return;
    grid->SetColCount(count);
    for (int c = 0; c < count; ++c) {
        grid->SetCaptions(c, columns[c].Caption);
        grid->SetWidths(c, c == 0 && dateWidth ? dateWidth : columns[c].Width);
        grid->SetColReadOnly(c, true);
    }
}
// The same setup for plain caption and width pairs, used by the journal grid and the
// abnormal-situation (NS) grid, which have no decoded-member table.
void SetColumns(TGoodTable* grid, const std::vector<std::pair<const char*, int>>& columns)
{
    if (!grid) return;
    grid->SetColCount(int(columns.size()));
    for (size_t c = 0; c < columns.size(); ++c) {
        grid->SetCaptions(int(c), columns[c].first);
        grid->SetWidths(int(c), columns[c].second);
        grid->SetColReadOnly(int(c), true);
    }
}

// Column 0 always gets the date text. Every other column is read from its member pointer, so
// columns[c].Text must be non-null for c >= 1. When the record failed to decode, those cells show
// UnreadableText while the date cell still shows whatever DateText holds.
void FillRow(TGoodTable* grid, int r, const TColumn* columns, int count, const std::string& date, bool ok,
             const ArchiveDecodeStruct& d)
{
    if (!grid) return;
    grid->SetCells(r, 0, date);
    for (int c = 1; c < count; ++c) grid->SetCells(r, c, ok ? d.*columns[c].Text : UnreadableText);
}

// Day and month grids with their totals; month: the date cell "mm/yy (h|d)".
void FillPeriod(TGoodTable* grid, TGoodTable* total, const std::vector<DayArchiveVaultStruct>& records, int part,
                bool month)
{
    if (!grid) return;
    // The total grid gets the same row count as the main grid, so row r of each describes the same
    // record.
    grid->SetRowCount(int(records.size()));
    if (total) total->SetRowCount(int(records.size()));
    // One decode struct is reused for every record; each DecodeDayRecord call refills it before
    // its fields are read.
    ArchiveDecodeStruct d;
    for (size_t r = 0; r < records.size(); ++r) {
        const bool ok = d.DecodeDayRecord(records[r], part);
        // The row-date helpers read the record's own date from its general part, starting at the
        // Year field.
        const auto* date = &records[r].General.Year;
        std::string cell = d.DateText;
        // Only a record that decoded and has a valid time gets the day or month row format.
        // Otherwise the cell keeps DateText as the decoder left it, for example the bad-time text.
        if (ok && d.DateText != frame_text::BadTime)
            cell = month ? MonthRowDateText(date, d.DateText) : DayRowDateText(date, d.DateText);
        // For the general part the total grid is left untouched, since it has no general columns.
        if (part < 0) {
            FillRow(grid, int(r), GeneralColumns, std::size(GeneralColumns), cell, ok, d);
        } else {
            FillRow(grid, int(r), ContourColumns, std::size(ContourColumns), cell, ok, d);
            FillRow(total, int(r), TotalColumns, std::size(TotalColumns), cell, ok, d);
        }
    }
}

// The adjective for the console heading. Any grid name other than the hour or day grid counts as
// the month grid.
const char* KindName(const QString& grid)
{
    return grid == "HourArchive" ? "часовой" : grid == "DayArchive" ? "суточный" : "месячный";
}

}  // namespace

// The archive grids start out with the general part's columns. The journal gets four fixed columns
// and the NS grid three, matching the member lists that FillJournalTable and FillNotStaffTable
// pass.
void TKLR100_Frame::InitTables()
{
    InitHourArchiveTable(false);
    InitDayArchiveTable(false);
    SetColumns(dynamic_cast<TGoodTable*>(ControlWidget("JournalTable")),
               {{"Дата/Время", 130}, {"Параметр", 235}, {"Старое значение", 120}, {"Новое значение", 120}});
    SetColumns(dynamic_cast<TGoodTable*>(ControlWidget("NotStaffTable")),
               {{"Дата/Время", 135}, {"Флаг / НС", 310}, {"Снят / Установлен", 150}});
}

void TKLR100_Frame::InitHourArchiveTable(bool contour)
{
    auto* hour = dynamic_cast<TGoodTable*>(ControlWidget("HourArchive"));
    if (contour)
        SetColumns(hour, ContourColumns, std::size(ContourColumns), 120);
    else
        SetColumns(hour, GeneralColumns, HourGeneralColumns, 120);
}

// Tabs 2 and 4 of the archive page control are visible only while a contour is chosen.
void TKLR100_Frame::InitDayArchiveTable(bool contour)
{
    if (auto* tabs = Control<QTabWidget>("ArchivePageControl")) {
        tabs->setTabVisible(2, contour);
        tabs->setTabVisible(4, contour);
    }
    for (const char* name : {"DayArchive", "MonthArchive"}) {
        auto* grid = dynamic_cast<TGoodTable*>(ControlWidget(name));
        if (contour)
            SetColumns(grid, ContourColumns, std::size(ContourColumns));
        else
            SetColumns(grid, GeneralColumns, std::size(GeneralColumns));
    }
    // The total grids get their columns only for a contour. In the general view they keep their
    // last columns, but their tabs are hidden.
    if (contour)
        for (const char* name : {"DayTotalArchive", "MonthTotalArchive"})
            SetColumns(dynamic_cast<TGoodTable*>(ControlWidget(name)), TotalColumns, std::size(TotalColumns));
}

void TKLR100_Frame::FillHourArchiveTable()
{
    auto* grid = dynamic_cast<TGoodTable*>(ControlWidget("HourArchive"));
    if (!grid) return;
    const auto& records = Exchange().HourRecords;
    grid->SetRowCount(int(records.size()));
    ArchiveDecodeStruct d;
    for (size_t r = 0; r < records.size(); ++r) {
        // The hour record is decoded for the part the grids show: -1 decodes the general part,
        // 0..3 a contour. A false result makes FillRow print UnreadableText in every cell except
        // the date.
        const bool ok = d.DecodeHourRecord(records[r], ArchiveConture);
        // Hour rows use DateText directly, unlike the day and month rows, which FillPeriod
        // reformats.
        if (ArchiveConture < 0)
            FillRow(grid, int(r), GeneralColumns, HourGeneralColumns, d.DateText, ok, d);
        else
            FillRow(grid, int(r), ContourColumns, std::size(ContourColumns), d.DateText, ok, d);
    }
}

void TKLR100_Frame::FillDayArchiveTable()
{
    FillPeriod(dynamic_cast<TGoodTable*>(ControlWidget("DayArchive")),
               dynamic_cast<TGoodTable*>(ControlWidget("DayTotalArchive")), Exchange().DayRecords, ArchiveConture,
               false);
}

void TKLR100_Frame::FillMonthArchiveTable()
{
    FillPeriod(dynamic_cast<TGoodTable*>(ControlWidget("MonthArchive")),
               dynamic_cast<TGoodTable*>(ControlWidget("MonthTotalArchive")), Exchange().MonthRecords, ArchiveConture,
               true);
}

void TKLR100_Frame::FillNotStaffTable()
{
    // Each checked filter box adds its bit. For example, the general box and ТС2 give 0x08 | 0x20
    // = 0x28. Bits 0x01 to 0x04 are never set here.
    uint8_t mask = 0;
    const std::pair<const char*, uint8_t> boxes[] = {{"TotalNsFilter", 0x08},
                                                      {"ContureNs1Filter", 0x10},
                                                      {"ContureNs2Filter", 0x20},
                                                      {"ContureNs3Filter", 0x40},
                                                      {"ContureNs4Filter", 0x80}};
    for (auto [name, bit] : boxes)
        if (const auto* c = Control<QCheckBox>(name); c && c->isChecked()) mask |= bit;
    // NotStaffEvents is rebuilt from the raw records on every fill, so a change of filter only
    // needs another call.
    PreDecodeNotStaff(Exchange().NotStaffRecords, NotStaffEvents, mask);
    // The member order here matches the three columns InitTables gives NotStaffTable.
    static std::string NotStaffDecodedStruct::* const columns[] = {
        &NotStaffDecodedStruct::DateTimeText, &NotStaffDecodedStruct::FlagText, &NotStaffDecodedStruct::StateText};
    FillDecodedRows(dynamic_cast<TGoodTable*>(ControlWidget("NotStaffTable")), NotStaffEvents,
                    NotStaffDecodedStruct{}, columns);
}

void TKLR100_Frame::FillJournalTable()
{
    // The member order here matches the four journal columns set in InitTables.
    static std::string JournalDecodeStruct::* const columns[] = {
        &JournalDecodeStruct::DateTimeText, &JournalDecodeStruct::ParamText, &JournalDecodeStruct::OldValueText,
        &JournalDecodeStruct::NewValueText};
    FillDecodedRows(dynamic_cast<TGoodTable*>(ControlWidget("JournalTable")), Exchange().JournalRecords,
                    JournalDecodeStruct{}, columns);
}

// The three archive grids are always refilled together from the exchange's records. Any table set
// not listed falls through and does nothing.
void TKLR100_Frame::FillTables(TTableSet set)
{
    switch (set) {
    case tsArchiveTables:
        FillMonthArchiveTable();
        FillDayArchiveTable();
        FillHourArchiveTable();
        break;
    case tsNotStaffTable: FillNotStaffTable(); break;
    case tsJournalTable: FillJournalTable(); break;
    }
}

// Passes a key length of 4, 3 or 2 bytes for the hour, day and month records. An unknown kind
// returns false and leaves index untouched.
bool TKLR100_Frame::FindArchiveRecordByDate(int kind, const uint8_t* key, unsigned& index) const
{
    const auto& e = Exchange();
    if (kind == 0) return FindRecordByDate(e.HourRecords, key, 4, index);
    if (kind == 1) return FindRecordByDate(e.DayRecords, key, 3, index);
    if (kind == 2) return FindRecordByDate(e.MonthRecords, key, 2, index);
    return false;
}

// Moves another archive grid to the record found for the key. When there is no grid or no record,
// the selection stays as it was.
void TKLR100_Frame::SelectRow(const char* grid, int kind, const uint8_t* key)
{
    unsigned index = 0;
    auto* g = dynamic_cast<TGoodTable*>(ControlWidget(grid));
    if (!g || !FindArchiveRecordByDate(kind, key, index)) return;
    // SetRow can raise that grid's OnSelChange. SelectionBusy makes ArchiveSelChange ignore it, so
    // a programmatic move does not cascade back into the grid the user clicked.
    SelectionBusy = true;
    g->SetRow(int(index));
    g->update();
    SelectionBusy = false;
}

void TKLR100_Frame::ArchiveSelChange(TGoodTable* sender)
{
    // Selections are not followed while a transfer is running (TransferState is nonzero) or while
    // SelectRow itself is moving a grid.
    if (!sender || TransferState != 0 || SelectionBusy) return;
    const auto& e = Exchange();
    const int row = sender->Row();
    const QString name = sender->objectName();
    // The key starts zeroed, so any byte past the copied length is 0 in the search.
    uint8_t key[4] = {};
    if (name == "HourArchive" && row >= 0 && size_t(row) < e.HourRecords.size()) {
        // An hour row supplies four date bytes from its Year field; the day and month grids are
        // then searched with kinds 1 and 2.
        std::memcpy(key, &e.HourRecords[size_t(row)].General.Year, 4);
        SelectRow("DayArchive", 1, key);
        SelectRow("MonthArchive", 2, key);
    } else if (name == "DayArchive" && row >= 0 && size_t(row) < e.DayRecords.size()) {
        // A day row supplies three bytes, so key[3] stays 0 for the hour grid's four-byte search.
        std::memcpy(key, &e.DayRecords[size_t(row)].General.Year, 3);
        SelectRow("HourArchive", 0, key);
        SelectRow("MonthArchive", 2, key);
    } else if (name == "MonthArchive" && row >= 0 && size_t(row) < e.MonthRecords.size()) {
        std::memcpy(key, &e.MonthRecords[size_t(row)].General.Year, 2);
        // A month row supplies two bytes. The third byte is set to 1 rather than left 0 before the
        // hour and day grids are searched; the fourth stays 0.
        key[2] = 1;
        SelectRow("HourArchive", 0, key);
        SelectRow("DayArchive", 1, key);
    }
}

void TKLR100_Frame::HourArchiveKeyPress(TGoodTable* sender)
{
    // Only acts on the archive page. It decodes the selected row of whichever grid sent the key.
    // Month records go through DecodeDayRecord just like day records.
    if (!sender || CurrentPage != pgArchive) return;
    const auto& e = Exchange();
    const QString name = sender->objectName();
    const int row = sender->Row();
    NotStaffArchiveDecodeStruct d;
    bool ok = false;
    if (name == "HourArchive" && row >= 0 && size_t(row) < e.HourRecords.size())
        ok = d.DecodeHourRecord(e.HourRecords[size_t(row)], ArchiveConture);
    else if (name == "DayArchive" && row >= 0 && size_t(row) < e.DayRecords.size())
        ok = d.DecodeDayRecord(e.DayRecords[size_t(row)], ArchiveConture);
    else if (name == "MonthArchive" && row >= 0 && size_t(row) < e.MonthRecords.size())
        ok = d.DecodeDayRecord(e.MonthRecords[size_t(row)], ArchiveConture);
    // An undecodable record prints nothing.
    if (!ok) return;
    char heading[96];
    // For example, ArchiveConture 1 in the day grid gives the heading "суточный архив ТС2 ".
    if (ArchiveConture < 0)
        std::snprintf(heading, sizeof heading, "Общий %s архив ", KindName(name));
    else
        std::snprintf(heading, sizeof heading, "%s архив ТС%d ", KindName(name), ArchiveConture + 1);
    std::string text = std::string(heading) + d.DateText + "\r\n";
    // A section is added only when its decoded list is non-empty, so a record with no flags prints
    // just the heading, the date and the separator line.
    auto list = [&text](const char* title, const std::string& items) {
        if (!items.empty()) text += std::string(title) + "\r\n" + items + "\r\n";
    };
    // The general part lists the hardware NS, the external event flags and the contour event
    // flags. A contour lists its channel NS and its contour NS.
    if (ArchiveConture < 0) {
        list("Аппаратные НС", d.SysNS);
        list("Флаги внешних событий", d.ExtrEvnt);
        list("Флаги событий ТС", d.FlagsTC);
    } else {
        list("Канальные НС", d.CHNS);
        list("НС ТС", d.TCNS);
    }
    ConsoleLine(text + "-----------------------------------------", false);
}

// ---- water properties ----------------------------------------------------------------

namespace {
// Three pressure bands of ten temperature bands each. Each entry holds the coefficients
// WaterEnthalpy applies: one for t, one for p, and a constant.
const float EnthalpyTables[3][10][3] = {
    {{0.0100285f, 2.32286e-05f, 0.0250201f}, {0.009987f, 2.2e-05f, 0.084f},
     {0.00998021f, 2.10625e-05f, 0.104228f}, {0.00998771f, 2.0375e-05f, 0.0692941f},
     {0.0100023f, 1.89375e-05f, -0.0203603f}, {0.0100248f, 1.85e-05f, -0.188426f},
     {0.0100629f, 1.64082e-05f, -0.52939f}, {0.010102f, 1.78169e-05f, -0.944331f},
     {0.0101525f, 2.66488e-05f, -1.56953f}, {0.01022f, 3.14806e-05f, -2.49442f}},
    {{0.0100217f, 2.31171e-05f, 0.030004f}, {0.00998182f, 2.19034e-05f, 0.0955966f},
     {0.00997487f, 2.08182e-05f, 0.125183f}, {0.00998198f, 1.99489e-05f, 0.100868f},
     {0.0099985f, 1.95284e-05f, 0.00355582f}, {0.0100212f, 1.85625e-05f, -0.159155f},
     {0.0100565f, 1.77273e-05f, -0.47006f}, {0.0101028f, 1.68125e-05f, -0.950129f},
     {0.010163f, 1.59602e-05f, -1.66603f}, {0.0102395f, 1.5017e-05f, -2.6914f}},
    {{0.0100162f, 2.58512e-05f, -0.00428978f}, {0.00997619f, 2.12452e-05f, 0.117596f},
     {0.00997435f, 2.15376e-05f, 0.116857f}, {0.00998193f, 2.81258e-05f, -0.0159984f},
     {0.00999456f, 3.57343e-05f, -0.204661f}, {0.0100181f, 3.69483e-05f, -0.397636f},
     {0.0100493f, 3.11282e-05f, -0.593084f}, {0.0100931f, 1.8596e-05f, -0.866375f},
     {0.010153f, 2.92033e-06f, -1.35138f}, {0.0102312f, -1.0681e-05f, -2.20555f}},
};
// Fifteen temperature rows of three integer coefficients. WaterDensity uses them in 16-bit fixed
// point: the first scales temperature, the second pressure, and the third is the base.
const uint32_t DensityTable[15][3] = {
    {54812, 15817, 4999850},   {496356, 14997, 5006566},  {842243, 14486, 5017108},  {1126694, 14199, 5030116},
    {1370403, 14056, 5044976}, {1584745, 14056, 5061307}, {1777585, 14093, 5078937}, {1955233, 14316, 5097873},
    {2120528, 14492, 5118021}, {2276763, 14825, 5139429}, {2426795, 15279, 5162261}, {2572849, 15733, 5186713},
    {2717624, 16412, 5213138}, {2861032, 17080, 5241505}, {3006298, 17852, 5272452},
};
}  // namespace

long double WaterEnthalpy(int16_t t, uint16_t p)
{
    // The pressure band is chosen by p <= 4000, p <= 14000, or above.
    const int table = p <= 4000 ? 0 : p <= 14000 ? 1 : 2;
    // The temperature band is t / 1500, clamped to 0..9, so anything from 13500 up shares row 9
    // and a negative t uses row 0. For example, t = 6000 and p = 5000 select table 1, row 4,
    // giving 6000·0.0099985 + 5000·1.95284e-05 + 0.00355582 ≈ 60.092.
    const int row = t >= 15000 ? 9 : t < 0 ? 0 : std::min(t / 1500, 9);
    const float* k = EnthalpyTables[table][row];
    return (long double)t * k[0] + (long double)p * k[1] + k[2];
}

double WaterDensity(int16_t t, uint16_t p)
{
    // A negative temperature is treated as 0 for both the row choice and the product.
    const int temp = t < 0 ? 0 : t;
    const int row = temp >= 15000 ? 14 : std::min(temp / 1000, 14);
    const uint32_t* k = DensityTable[row];
    // x = k1·p / 65536 + k2 and y = k0·t / 65536, with both products done in 64 bits. For example,
    // t = 2000 and p = 0 use row 2: y = 842243·2000 >> 16 = 25703 and x = 5017108.
    const uint32_t x = uint32_t((uint64_t(k[1]) * p) >> 16) + k[2];
    const uint32_t y = uint32_t((uint64_t(k[0]) * uint64_t(temp)) >> 16);
    // The difference is taken in 32 bits and then scaled by 0.0002. In the example, (5017108 −
    // 25703)·0.0002 = 998.281.
    return double(uint32_t(x - y)) * 0.0002;
}

}  // namespace KLR_100_namespace
