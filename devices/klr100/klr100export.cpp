// The КЛР-Н100 workbook: the archives with a group of columns per contour,
// the journals decoded and the calibration measurements.
#include <cstdio>
#include <string>
#include <vector>

#include "app/util/klrutil.h"
#include "app/util/sysutil.h"
#include "devices/common/recorddate.h"
#include "devices/common/sheetexport.h"
#include "devices/klr100/klr100frame.h"

namespace KLR_100_namespace {

using namespace devcommon;

namespace {

// Interior colours of the contours' column groups.
constexpr int ContourColours[ContourCount] = {12695295, 9234160, 9498256, 15658671};
constexpr int HourGeneral = 9, HourGroup = 21, DayGeneral = 11, DayGroup = 33;

const std::vector<std::string> GroupCaptions = {
    "Qoтопл", "Qгвс", "G1", "G2", "G3", "V1", "V2", "V3", "t1", "t2", "t3", "P1", "P2", "P3",
    "Схема",  "Канальные НС", "НС ТС", "Траб.ТС", "Тсоб.1", "Тсоб.2", "Тсоб.3",
};
const std::vector<std::string> TotalCaptions = {
    "Qoтопл_итог", "Qгвс_итог", "G1_итог", "G2_итог", "G3_итог", "V1_итог", "V2_итог", "V3_итог",
    "Траб.ТС_итог", "Тсоб.1_итог", "Тсоб.2_итог", "Тсоб.3_итог",
};

std::vector<std::string> Headers(bool day)
{
    std::vector<std::string> h = {day ? "Дата" : "Дата/Время", "Твкл", "Твыкл", "tхв", "Pхв", "tвозд",
                                  "Аппаратные НС", "Фл.внеш.соб.", "Фл.событий ТС"};
    if (day) h.insert(h.end(), {"Твкл_итог", "Твыкл_итог"});
    for (int n = 0; n < ContourCount; ++n) {
        h.insert(h.end(), GroupCaptions.begin(), GroupCaptions.end());
        if (day) h.insert(h.end(), TotalCaptions.begin(), TotalCaptions.end());
    }
    return h;
}

std::string Format(const char* format, int n)
{
    char text[64];
    std::snprintf(text, sizeof text, format, n);
    return text;
}

// The first cell of a row; false when the rest of the row stays empty.
bool DateCell(const uint8_t* date, bool hour, TExcelBlock& b, int row)
{
    TDateTime value = 0;
    const TRecordDateState state = RecordDate(date, value);
    if (state == rdValid) {
        std::string text = FormatRecordDate(date);
        if (hour) text += Format("  %02d ч", date[3] + 1);
        b(row, 1) = text;
        return true;
    }
    b(row, 1) = RecordDateStateText(state);
    return RecordIsReadable(state);
}

std::string Scheme(uint8_t sheme) { return sheme < SchemeCount ? SchemeNames[sheme] : ""; }

template <class General>
void GeneralCells(const General& g, TExcelBlock& b, int row)
{
    b(row, 2) = MinutesToText(g.Ton);
    b(row, 3) = MinutesToText(g.Toff);
    b(row, 4) = float(g.tcw * 0.01);
    b(row, 5) = float(g.Pcw * 0.001);
    b(row, 6) = float(g.tair * 0.01);
    b(row, 7) = BitsToText(g.SysNS, 14, '0');
    b(row, 8) = BitsToText(g.ExtrEvnt, 16, '0');
    b(row, 9) = BitsToText(g.FlagsTC, 16, '0');
}

template <class Part>
void GroupCells(const Part& c, TExcelBlock& b, int row, int col)
{
    int k = col;
    for (float v : {c.Qo, c.Qgvs, c.G1, c.G2, c.G3, c.V1, c.V2, c.V3}) b(row, k++) = v;
    for (int16_t t : {c.t1, c.t2, c.t3}) b(row, k++) = float(t * 0.01);
    for (uint16_t p : {c.P1, c.P2, c.P3}) b(row, k++) = float(p * 0.001);
    b(row, k++) = Scheme(c.Sheme);
    b(row, k++) = BitsToText(c.CHNS, 30, '0');
    b(row, k++) = BitsToText(c.TCNS, 16, '0');
    for (uint32_t m : {uint32_t(c.TCwork), uint32_t(c.EV1), uint32_t(c.EV2), uint32_t(c.EV3)})
        b(row, k++) = MinutesToText(m);
}

void ExportHourRecord(const HourArchiveVaultStruct& r, TExcelBlock& b, int row)
{
    if (!DateCell(&r.General.Year, true, b, row)) return;
    GeneralCells(r.General, b, row);
    for (int n = 0; n < ContourCount; ++n) GroupCells(r.Conture[n], b, row, HourGeneral + 1 + HourGroup * n);
}

void ExportDayRecord(const DayArchiveVaultStruct& r, TExcelBlock& b, int row)
{
    if (!DateCell(&r.General.Year, false, b, row)) return;
    GeneralCells(r.General, b, row);
    b(row, 10) = MinutesToText(r.General.Ton_tot);
    b(row, 11) = MinutesToText(r.General.Toff_tot);
    for (int n = 0; n < ContourCount; ++n) {
        const DayContourPart& c = r.Conture[n];
        const int col = DayGeneral + 1 + DayGroup * n;
        GroupCells(c, b, row, col);
        int k = col + HourGroup;
        for (float v : {c.Qo_tot, c.Qgvs_tot, c.G1_tot, c.G2_tot, c.G3_tot, c.V1_tot, c.V2_tot, c.V3_tot})
            b(row, k++) = v;
        for (uint32_t m : {c.TCwork_tot, c.EV1_tot, c.EV2_tot, c.EV3_tot}) b(row, k++) = MinutesToText(m);
    }
}

// Two header rows: "Общие" and a caption per contour over row 1, the
// column captions in row 2; each contour's columns in its colour.
template <class Record, class Writer>
void ArchiveSheet(TExcelExport& x, const std::vector<Record>& records, bool day, Writer write)
{
    const int general = day ? DayGeneral : HourGeneral, group = day ? DayGroup : HourGroup;
    TRecordSheetLayout layout{general + ContourCount * group, Headers(day), 15, {}, {}, 2};
    for (int n = 0; n < ContourCount; ++n) layout.widths.push_back({general + 1 + group * n + 15, 1, 27});
    WriteRecordSheet(x, layout, records.size(),
                     [&](size_t i, TExcelBlock& b, int row) { write(records[i], b, row); });
    WriteGroupCaption(x, 1, 1, general, "Общие");
    for (int n = 0; n < ContourCount; ++n) {
        const int col = general + 1 + group * n;
        const std::string caption = Format("Тепловая система %d", n + 1);
        WriteGroupCaption(x, 1, col, HourGroup, caption);
        if (day) WriteGroupCaption(x, 1, col + HourGroup, group - HourGroup, caption + " (итоговые)");
        FillColor(x, 2, col, int(records.size()) + 1, group, ContourColours[n]);
    }
}

template <class Item, class Decoder, size_t N>
void JournalSheet(TExcelExport& x, const std::vector<Item>& items, std::string Decoder::* const (&texts)[N],
                  const std::vector<std::string>& headers, const std::vector<double>& widths)
{
    TRecordSheetLayout layout{int(N), headers, 20, {}, {{2, 1}}, 1};
    for (size_t c = 0; c < widths.size(); ++c)
        if (widths[c] != 20) layout.widths.push_back({int(c) + 1, 1, widths[c]});
    Decoder d;
    WriteRecordSheet(x, layout, items.size(), [&](size_t i, TExcelBlock& b, int row) {
        d.Decode(items[i]);
        for (size_t c = 0; c < N; ++c) b(row, int(c) + 1) = d.*texts[c];
    });
}

}  // namespace

void TKLR100_Frame::ExportToExcel()
{
    ExportWorkbook("KLR100", [this](TExcelExport& x, int bit) {
        const TKLR100Exchange& e = Exchange();
        switch (bit) {
        case 2: ArchiveSheet(x, e.HourRecords, false, ExportHourRecord); break;
        case 3: ArchiveSheet(x, e.DayRecords, true, ExportDayRecord); break;
        case 4: ArchiveSheet(x, e.MonthRecords, true, ExportDayRecord); break;
        case 7: {
            // Every category, whatever the page's filter shows.
            PreDecodeNotStaff(e.NotStaffRecords, NotStaffEvents, 0xFF);
            static std::string NotStaffDecodedStruct::* const texts[] = {&NotStaffDecodedStruct::DateTimeText,
                                                                         &NotStaffDecodedStruct::FlagText,
                                                                         &NotStaffDecodedStruct::StateText};
            JournalSheet(x, NotStaffEvents, texts, {"Дата/Время", "Флаг / НС", "Снят / Установлен"}, {20, 50, 20});
            break;
        }
        case 8: {
            static std::string JournalDecodeStruct::* const texts[] = {
                &JournalDecodeStruct::DateTimeText, &JournalDecodeStruct::ParamText, &JournalDecodeStruct::OldValueText,
                &JournalDecodeStruct::NewValueText};
            JournalSheet(x, e.JournalRecords, texts, {"Дата/Время", "Параметр", "Старое значение", "Новое значение"},
                         {20, 40, 20, 20});
            break;
        }
        case 9: {
            TRecordSheetLayout layout{8, {"P1", "P2", "P3", "P4", "P5", "P6", "T", "R"}, 10, {}, {{1, 8}}, 1};
            WriteRecordSheet(x, layout, CalibrationRecords.size(), [this](size_t i, TExcelBlock& b, int row) {
                const CalibrationDataType& m = CalibrationRecords[i];
                int c = 1;
                for (double v : {m.P1, m.P2, m.P3, m.P4, m.P5, m.P6, m.T, m.R}) b(row, c++) = v;
            });
            break;
        }
        default: break;  // the current values and settings sheets are not filled yet
        }
    });
}

}  // namespace KLR_100_namespace
