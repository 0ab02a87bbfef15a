/*
 * Fills the workbook's record sheets: hour, day and month archives, totals, the NS events and the
 * operator journal. Each archive or total sheet gets a group caption row, then `WriteRecordSheet`
 * writes one row per record through a row writer, then each heat system's column block is
 * coloured. The layouts, captions and widths list a general block followed by the same heat-system
 * block twice. Each row writer puts its values in exactly the caption order, so a column added to
 * a caption list needs a matching `put` in the writer.
 */
#include "devices/family-twosystem/klrtwoexport.h"

#include <string>

#include "util/sysutil.h"
#include "devices/kit/klr/klrexport.h"

namespace devcommon::klrtwo {

namespace {

// Column counts of the blocks, checked against the lists below: archive 16 general plus 36 per
// heat system (16 + 72 = 88), total 10 plus 25 (10 + 50 = 60).
constexpr int ArchiveGeneral = 16, ArchiveSystem = 36, TotalGeneral = 10, TotalSystem = 25;

// `general` is taken by value and grows: the heat-system captions are appended twice, first for
// ТС1 and then for ТС2.
std::vector<std::string> Captions(std::vector<std::string> general, const std::vector<std::string>& system)
{
    for (int ts = 0; ts < 2; ++ts) general.insert(general.end(), system.begin(), system.end());
    return general;
}

// Sixteen captions: the fifteen stored masses and volumes that `PutMasses` puts, then dV, which it
// computes.
const std::vector<std::string> SystemMasses = {"Qо", "Qгвс", "M1(т)", "M2(т)", "M3(т)", "M1R(т)", "M2R(т)", "M3R(т)",
                                               "dM(т)", "V1(м3)", "V2(м3)", "V3(м3)", "V1R(м3)", "V2R(м3)", "V3R(м3)",
                                               "dV(м3)"};

// 16 mass captions plus 20 more gives 36, the per-system count the archive writer puts: 16 masses,
// 6 temperatures, 3 pressures, the scheme, 8 times and 2 bit masks.
std::vector<std::string> ArchiveSystemCaptions()
{
    std::vector<std::string> c = SystemMasses;
    for (const char* s : {"t1(°C)", "t2(°C)", "t3(°C)", "dt1(°C)", "dt2(°C)", "dt3(°C)", "P1(МПа)", "P2(МПа)",
                          "P3(МПа)", "Схема", "Tраб.ТС", "Tост.ТС", "Tраб.шт", "Tmin", "Tmax", "Tdt", "Tф", "Tпуст.тр",
                          "Канальные НС", "НС ТС"})
        c.push_back(s);
    return c;
}

// 16 plus 9 gives 25: masses, scheme and 8 times, with no temperatures, pressures or masks.
std::vector<std::string> TotalSystemCaptions()
{
    std::vector<std::string> c = SystemMasses;
    for (const char* s : {"Схема", "Tраб.ТС", "Tост.ТС", "Tраб.шт", "Tmin", "Tmax", "Tdt", "Tф", "Tпуст.тр"}) c.push_back(s);
    return c;
}

// Widths column by column of a general part and of a heat system's part.
std::vector<TColumnSpan> Widths(const std::vector<double>& general, const std::vector<double>& system)
{
    // Columns are numbered from 1 and run on without a gap from the general block into ТС1 and
    // then ТС2, so the span count equals the sheet's column count.
    std::vector<TColumnSpan> spans;
    int column = 1;
    for (double w : general) spans.push_back({column++, 1, w});
    for (int ts = 0; ts < 2; ++ts)
        for (double w : system) spans.push_back({column++, 1, w});
    return spans;
}

// Expands (count, width) pairs; for example {{16, 15}, {9, 13}} gives sixteen 15s followed by nine
// 13s.
std::vector<double> Run(std::initializer_list<std::pair<int, double>> runs)
{
    std::vector<double> w;
    for (auto [count, width] : runs) w.insert(w.end(), size_t(count), width);
    return w;
}

// Raw words as signed hundredths and unsigned ten-thousandths, computed in double and narrowed:
// 2150 gives 21.5 and 6000 gives 0.6.
float Hundredths(int16_t v) { return float(v * 0.01); }
float TenThousandths(uint16_t v) { return float(v * 0.0001); }


// The masses and volumes, then dV, of a heat system's part.
template <class Part>
void PutMasses(const Part& p, const std::function<void(TExcelValue)>& put)
{
    for (float v : {p.Qo, p.Qgvs, p.M1, p.M2, p.M3, p.MR1, p.MR2, p.MR3, p.dM, p.V1, p.V2, p.V3, p.VR1, p.VR2, p.VR3})
        put(v);
    // The 16th value is recomputed from the scheme and the six volumes instead of being read from
    // the record.
    put(CalcSchemeDeltaM(p.Sheme, p.V1, p.V2, p.V3, p.VR1, p.VR2, p.VR3));
}

// Caption row, colours of the heat systems over the rows written.
void GroupCaptions(TExcelExport& x, int general, int system)
{
    // Row 1: "Общие" starts at column 1, and heat system ts starts at general + 1 + system * ts.
    // For the archive sheet that is column 17 for ТС1 and column 53 for ТС2.
    WriteGroupCaption(x, 1, 1, general, "Общие");
    for (int ts = 0; ts < 2; ++ts)
        WriteGroupCaption(x, 1, general + 1 + system * ts, system, "Тепловая система " + std::to_string(ts + 1));
}

void SystemColours(TExcelExport& x, int general, int system, size_t count)
{
    // Both blocks are coloured from row 2 over count + 1 rows. With no records, one row is still
    // coloured.
    FillColor(x, 2, general + 1, int(count) + 1, system, Ts1Color);
    FillColor(x, 2, general + 1 + system, int(count) + 1, system, Ts2Color);
}

}  // namespace

// 88 columns, 88 captions and 88 width spans must agree, and they must follow the put order of
// `ExportArchiveRecord`.
const TRecordSheetLayout ArchiveSheetLayout{
    ArchiveGeneral + 2 * ArchiveSystem,
    Captions({"Дата", "Qобщ", "tхв(°C)", "Pхв(МПа)", "tвозд", "Твкл", "Тэп", "Аппаратные НС", "Общие НС", "V7(E7)",
              "V8(E8)", "V9(E9)", "Tраб.7", "Tраб.8", "Tраб.9", "Дополнительные НС"},
             ArchiveSystemCaptions()),
    15,
    Widths({20, 15, 13, 15, 13, 15, 15, 26, 26, 15, 15, 15, 13, 13, 13, 28},
           Run({{16, 15}, {9, 13}, {1, 13}, {8, 14}, {1, 46}, {1, 26}})),
    {},
    2};

const TRecordSheetLayout TotalSheetLayout{
    TotalGeneral + 2 * TotalSystem,
    Captions({"Дата", "Qобщ", "Твкл", "Тэп", "V7(E7)", "V8(E8)", "V9(E9)", "Tраб.7", "Tраб.8", "Tраб.9"},
             TotalSystemCaptions()),
    15,
    Widths({20, 15, 15, 15, 15, 15, 15, 13, 13, 13}, Run({{16, 15}, {8, 13}, {1, 14}})),
    {},
    2};

void ExportArchiveRecord(const ArchiveStruct& r, int kind, TExcelBlock& block, int row, int column)
{
    TExcelValue& first = block(row, column);
    // Any kind outside tkHour..tkMonth gets an empty date cell, but its values are still written.
    // A known kind whose date cell fails stops after that cell.
    if (kind < tkHour || kind > tkMonth) {
        first = std::string();
    } else if (!klr::ArchiveDateCell(&r, kind == tkHour, first)) {
        return;
    }
    int k = column + 1;
    // Each `put` writes at k and then advances it, so values land in consecutive columns from
    // column + 1.
    std::function<void(TExcelValue)> put = [&](TExcelValue v) { block(row, k++) = std::move(v); };
    const ArchiveGeneralPart& g = r.General;
    put(g.Qgen);
    put(Hundredths(g.tcw));
    put(TenThousandths(g.Pcw));
    put(Hundredths(g.tair));
    put(MinutesToClock(g.Ton));
    put(MinutesToClock(g.Toff));
    put(BitsToText(g.SysNS, 15, '0'));
    put(BitsToText(g.GenNS, 15, '0'));
    for (float v : {g.Vadd1, g.Vadd2, g.Vadd3}) put(v);
    for (uint16_t v : {g.Tadd1, g.Tadd2, g.Tadd3}) put(MinutesToClock(v));
    put(BitsToText(g.AddNS, 15, '0'));
    // Each heat-system part writes the 36 values of one `ArchiveSystem` block.
    for (const ArchiveTsPart& p : r.Ts) {
        PutMasses(p, put);
        for (int16_t v : {p.t1, p.t2, p.t3, p.dt1, p.dt2, p.dt3}) put(Hundredths(v));
        for (uint16_t v : {p.P1, p.P2, p.P3}) put(TenThousandths(v));
        put(ShemeName(p.Sheme));
        for (uint16_t v : {p.Twork, p.Tstop, p.Tns1, p.Tns2, p.Tns3, p.Tns4, p.Tns5, p.Tns6}) put(MinutesToClock(v));
        // Channel NS use 30 bits and heat-system NS use 16, while the three general masks above
        // use 15.
        put(BitsToText(p.CHNS, 30, '0'));
        put(BitsToText(p.TSNS, 16, '0'));
    }
}

// No kind check is made here. The date is always built with the hour flag false.
void ExportTotalRecord(const ArchiveTotalStruct& r, TExcelBlock& block, int row, int column)
{
    if (!klr::ArchiveDateCell(&r, false, block(row, column))) return;
    int k = column + 1;
    std::function<void(TExcelValue)> put = [&](TExcelValue v) { block(row, k++) = std::move(v); };
    const TotalGeneralPart& g = r.General;
    put(g.Qgen);
    put(MinutesToClock(g.Ton));
    put(MinutesToClock(g.Toff));
    for (float v : {g.Vadd1, g.Vadd2, g.Vadd3}) put(v);
    // In totals these times are 32-bit, while in archives they are 16-bit.
    for (uint32_t v : {g.Tadd1, g.Tadd2, g.Tadd3}) put(MinutesToClock(v));
    // Each part writes 25 values: 16 masses, the scheme and 8 times.
    for (const TotalTsPart& p : r.Ts) {
        PutMasses(p, put);
        put(ShemeName(p.Sheme));
        for (uint32_t v : {p.Twork, p.Tstop, p.Tns1, p.Tns2, p.Tns3, p.Tns4, p.Tns5, p.Tns6}) put(MinutesToClock(v));
    }
}

void ExportNotStaffRecord(const NotStaffPreDecodedStruct& event, TExcelBlock& block, int row, int column)
{
    NotStaffDecodedStruct d;
    // Decoding fills a local struct, and its date, event and state texts become three cells.
    d.Decode(event);
    block(row, column) = d.DateTimeText;
    block(row, column + 1) = d.EventText;
    block(row, column + 2) = d.StateText;
}

void ExportJournalRecord(const TJournalUnits& units, const JournalStruct& record, TExcelBlock& block, int row,
                         int column)
{
    JournalDecodeStruct d(units);
    d.Decode(record);
    block(row, column) = d.DateTimeText;
    block(row, column + 1) = d.ParamText;
    block(row, column + 2) = d.OldValueText;
    block(row, column + 3) = d.NewValueText;
}

// The order is captions, then records, then colours. The colour call takes the same record count
// that `WriteRecordSheet` writes.
void WriteArchiveSheet(TExcelExport& x, const std::vector<ArchiveStruct>& records, int kind)
{
    GroupCaptions(x, ArchiveGeneral, ArchiveSystem);
    WriteRecordSheet(x, ArchiveSheetLayout, records.size(),
                     [&](size_t i, TExcelBlock& block, int row) { ExportArchiveRecord(records[i], kind, block, row, 1); });
    SystemColours(x, ArchiveGeneral, ArchiveSystem, records.size());
}

void WriteTotalSheet(TExcelExport& x, const std::vector<ArchiveTotalStruct>& records)
{
    GroupCaptions(x, TotalGeneral, TotalSystem);
    WriteRecordSheet(x, TotalSheetLayout, records.size(),
                     [&](size_t i, TExcelBlock& block, int row) { ExportTotalRecord(records[i], block, row, 1); });
    SystemColours(x, TotalGeneral, TotalSystem, records.size());
}

void WriteNotStaffSheet(TExcelExport& x, const std::vector<JournalStruct>& records,
                        std::vector<NotStaffPreDecodedStruct>& events)
{
    // The sheet's row count comes from the rebuilt events, not from `records`, because the two
    // counts can differ.
    PreDecodeNotStaff(records, events);
    WriteRecordSheet(x, klr::NotStaffSheetLayout, events.size(),
                     [&](size_t i, TExcelBlock& block, int row) { ExportNotStaffRecord(events[i], block, row, 1); });
}

void WriteJournalSheet(TExcelExport& x, const std::vector<JournalStruct>& records, const TJournalUnits& units)
{
    // Four cells per record: date, parameter, old value and new value, decoded with the caller's
    // units.
    WriteRecordSheet(x, klr::JournalSheetLayout, records.size(), [&](size_t i, TExcelBlock& block, int row) {
        ExportJournalRecord(units, records[i], block, row, 1);
    });
}

}  // namespace devcommon::klrtwo
