// The VA-01 workbook: one sheet per chosen section, the parameter sheets from
// the page's controls, the record sheets from the decoded records.
#include "services/excelexport.h"
#include "devices/kit/datafile/sheetexport.h"
#include "devices/va01/va01export.h"
#include "devices/va01/va01frame.h"
#include "devices/va01/va01texts.h"

namespace GU01_namespace {

using namespace devcommon;

namespace {

// The model key handed to ExportWorkbook as its first argument.
constexpr const char* kModelKey = "GUO1";
// 271 is 0x10F, bits 0 to 3 and 8: exactly the sections the switch in ExportToExcel writes, and
// the same mask the page gives its section choice.
constexpr int32_t kDefaultSections = 271;
// Width of the two parameter sheets, passed to WriteParamSheet.
constexpr double kParamWidth = 40;
constexpr double kColumnWidth = 20;
// Given only to the journal's second column, the parameter names.
constexpr double kParameterNameWidth = 60;

// One sheet of records under its header: columns textFirst..textLast of the
// data rows hold text (0: none), the rest keep the general format.
template <class R, class Write>
void RecordSheet(TExcelExport& x, const char* const* titles, int columns, int textFirst, int textLast,
                 const std::vector<R>& records, Write write)
{
    FormatHeader(x, 1, 1, 1, columns, kColumnWidth);
    // The journal sheet is recognised only by its column count, so any sheet with JournalColumns
    // columns would get the journal's widths and alignment too.
    const bool journal = columns == JournalColumns;
    if (journal) FormatHeader(x, 1, 2, 1, 1, kParameterNameWidth);
    WriteHeaderTexts(x, 1, 1, std::vector<std::string>(titles, titles + columns));
    const int count = int(records.size());
    // With no records the sheet keeps just its header: no text format, block or alignment is
    // applied.
    if (count == 0) return;
    // The text format covers the data rows from row 2 and textLast - textFirst + 1 columns: for
    // the hour sheet 8..9 that is two columns, for the day sheet 10..11 also two.
    if (textFirst > 0) SetNumberFormat(x, 2, textFirst, count, textLast - textFirst + 1, TextFormat);
    // The block is indexed from 1 in both directions, count rows by columns columns, and is
    // written at row 2, column 1 below.
    TExcelBlock block(1, count, 1, columns);
    // In the container's order, newest first (the grids show the oldest first).
    for (int k = 0; k < count; ++k) write(records[size_t(k)], block, k + 1, 1);
    // WriteBlock returns the number of rows it wrote, which bounds the journal's left alignment.
    const int written = WriteBlock(x, 2, 1, block, xlalign::Center, xlalign::Justify);
    if (journal) SetAlignment(x, 2, 2, written, 1, xlalign::Left, xlalign::Justify);
}

}  // namespace

// Each row pairs a sheet caption with the object name of the page control it reads; the mask rows
// list six names for НС1 and five for НС2.
TParamRows GU01CurrentRows()
{
    return {
        TextRow("Время работы tраб", "CurrentTotalTime"),
        TextRow("Объем V1 (м3)", "CurrentVolume1"),
        // A caption of our choosing: the counterpart of the row above.
        TextRow("Объем V2 (м3)", "CurrentVolume2"),
        TextRow("Расход g1 (м3/ч)", "CurrentExpense1"),
        TextRow("Расход g2 (м3/ч)", "CurrentExpense2"),
        TextRow("Время безаварийной работы t1р", "CurrentWork1"),
        TextRow("Время безаварийной работы t2р", "CurrentWork2"),
        TextRow("Время НС t1нс", "CurrentError1"),
        TextRow("Время НС t2нс", "CurrentError2"),
        MaskListRow("НС1", "NotStaff1", NsNames1.data(), 6),
        MaskListRow("НС2", "NotStaff2", NsNames2.data(), 5),
        DateRow("Текущая дата", "CurrentDate"),
        TimeRow("Текущее время", "CurrentTime"),
        DateRow("Дата инициализации", "InitDate"),
        TimeRow("Время инициализации", "InitTime"),
    };
}

TParamRows GU01SetupRows()
{
    TParamRows rows = {
        TextRow("Заводской номер", "Serial"),
        TextRow("Сетевой адрес", "NetAddr"),
        MaskListRow("Инверсия входов", "InPolarity", InputNames.data(), 3),
        NumberRow("Коррекция RTC (сек/сут)", "UpDownTimeCorrection"),
        TimeRow("Старт таймера", "AlarmStart"),
        TimeRow("Стоп таймера", "AlarmStop"),
        TextRow("Мин. расход 1 g_мин1 (м3/ч)", "gMin1"),
        TextRow("Мин. расход 2 g_мин2 (м3/ч)", "gMin2"),
        TextRow("Макс.расход 1 g_макс1 (м3/ч)", "gMax1"),
        TextRow("Макс.расход 2 g_макс2 (м3/ч)", "gMax2"),
        TextRow("Вес импульса 1 (м3/имп)", "Weight1"),
        TextRow("Вес импульса 2 (м3/имп)", "Weight2"),
        TextRow("Нижний порог 1 g_нп1 (м3/ч)", "gLow1"),
        TextRow("Нижний порог 2 g_нп2 (м3/ч)", "gLow2"),
        TextRow("Верхний порог 1 g_вп1 (м3/ч)", "gHi1"),
        // A caption of our choosing: the counterpart of the row above.
        TextRow("Верхний порог 2 g_вп2 (м3/ч)", "gHi2"),
        MaskListRow("Наличие тестов НС1", "NotStaffEnable1", NsNames1.data(), 5),
        MaskListRow("Наличие тестов НС2", "NotStaffEnable2", NsNames2.data(), 5),
    };
    // Builds the keys NSReaction1_1 to NSReaction5_1, the channel-1 reaction editors, each listing
    // three ReactionNames1 entries.
    for (const char* n : {"1_1", "2_1", "3_1", "4_1", "5_1"})
        rows.push_back(MaskListRow(std::string("Наличие реакций на пар.каналов 1 от НС") + n,
                                   std::string("NSReaction") + n, ReactionNames1.data(), 3));
    // NSReaction5_11 sits between the two channel sets, the place it holds in the page's mask
    // order.
    rows.push_back(MaskListRow("Наличие реакций на пар.каналов 2 от НС5_1", "NSReaction5_11", ReactionNames2.data(), 3));
    for (const char* n : {"1_2", "2_2", "3_2", "4_2", "5_2"})
        rows.push_back(MaskListRow(std::string("Наличие реакций на пар.каналов 2 от НС") + n,
                                   std::string("NSReaction") + n, ReactionNames2.data(), 3));
    return rows;
}

void TGU01_Frame::ExportDayRecord(const rv2_layout::day_record& record, TExcelBlock& block, int row, int column)
{
    // Each record is decoded afresh and its DayColumns decoded columns are copied into the block's
    // row, starting at the given column.
    ArchiveDecodeStruct d;
    d.DecodeDayRecord(record);
    for (int k = 0; k < DayColumns; ++k) block(row, column + k) = TExcelValue(d.Column(k));
}

void TGU01_Frame::ExportHourRecord(const rv2_layout::hour_record& record, TExcelBlock& block, int row, int column)
{
    ArchiveDecodeStruct d;
    d.DecodeHourRecord(record);
    for (int k = 0; k < HourColumns; ++k) block(row, column + k) = TExcelValue(d.Column(k));
}

void TGU01_Frame::ExportJournalRecord(const rv2_layout::journal_record& record, TExcelBlock& block, int row,
                                      int column)
{
    // A journal row takes three cells: date text, parameter and value.
    JournalDecodeStruct d;
    d.Decode(record);
    block(row, column) = TExcelValue(d.DateText);
    block(row, column + 1) = TExcelValue(d.Parameter);
    block(row, column + 2) = TExcelValue(d.Value);
}

void TGU01_Frame::ExportToExcel()
{
    // ExportWorkbook calls the lambda with each chosen section bit; the bit alone picks the sheet,
    // and bits other than 0, 1, 2, 3 and 8 write nothing.
    ExportWorkbook(
        kModelKey,
        [this](TExcelExport& x, int bit) {
            switch (bit) {
                case 0: WriteParamSheet(x, GU01CurrentRows(), this, kParamWidth, 20); break;
                case 1: WriteParamSheet(x, GU01SetupRows(), this, kParamWidth, 42); break;
                case 2:
                    // Hour columns 8 and 9 are written as text; the day sheet's text columns are
                    // 10 and 11, and the journal has none (0).
                    RecordSheet(x, HourColumnTitles, HourColumns, 8, 9, ArchiveStore.Hours,
                                [this](const auto& r, TExcelBlock& b, int row, int col) { ExportHourRecord(r, b, row, col); });
                    break;
                case 3:
                    RecordSheet(x, DayColumnTitles, DayColumns, 10, 11, ArchiveStore.Days,
                                [this](const auto& r, TExcelBlock& b, int row, int col) { ExportDayRecord(r, b, row, col); });
                    break;
                case 8:
                    RecordSheet(x, JournalColumnTitles, JournalColumns, 0, 0, ArchiveStore.Journal,
                                [this](const auto& r, TExcelBlock& b, int row, int col) {
                                    ExportJournalRecord(r, b, row, col);
                                });
                    break;
                default: break;
            }
        },
        kDefaultSections);
}

}  // namespace GU01_namespace
