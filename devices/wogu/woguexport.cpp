// The ВО-Г workbook: one sheet per chosen section, parameter sheets from the
// page's controls, record sheets from the decoded records.
#include "services/excelexport.h"
#include "services/sectionchoice.h"
#include "services/services.h"
#include "devices/kit/datafile/sheetexport.h"
#include "devices/wogu/woguframe.h"

namespace WOGU_namespace {

using namespace devcommon;

namespace {

// Passed to ExportWorkbook as the model key.
constexpr const char* kModelKey = "WOGU";
// The same mask that the frame gives the section choice.
constexpr int32_t kDefaultSections = 287;
constexpr double kParamWidth = 40;
constexpr double kColumnWidth = 20;
// Matches the twenty rows of WOGUCurrentRows.
constexpr int kCurrentRows = 20;
constexpr int kSettingRows = 8;  // seven parameters and an empty row

// One header row over `columns` columns, the records' block below it.
void WriteRecords(TExcelExport& x, const std::vector<std::string>& titles, size_t count,
                  const std::function<void(size_t i, TExcelBlock& block, int row)>& write, TExcelBlock& block)
{
    // Only the header goes to the sheet here. Record i goes into row i + 1 of the block, and the
    // caller writes the block out below the header.
    const int columns = int(titles.size());
    FormatHeader(x, 1, 1, 1, columns, kColumnWidth);
    WriteHeaderTexts(x, 1, 1, titles);
    for (size_t i = 0; i < count; ++i) write(i, block, int(i) + 1);
}

}  // namespace

// Each row pairs a caption with the control whose shown value fills it. The mask row writes the
// names of the set bits from the eight NotStaffNames.
TParamRows WOGUCurrentRows()
{
    return {
        TextRow("G (Текущий расход м3/ч)", "CurrentExpense"),
        TextRow("V+ (Объем в прямом направлении м3)", "Vd"),
        TextRow("V- (Объем в обратном направлении м3)", "Vr"),
        TextRow("Tраб. (Время работы)", "TotalWorkTime"),
        TextRow("Tнс (Время НС)", "TotalOffTime"),
        TextRow("P (Давление МПа)", "Pressure"),
        MaskListRow("Нештатные ситуации", "NotStaffCurrent", NotStaffNames, 8),
        DateRow("Текущая дата", "CurrentDatePicker"),
        TimeRow("Текущее время", "CurrentTimePicker"),
        DateRow("Дата начала работы", "InitDatePicker"),
        TimeRow("Время начала работы", "InitTimePicker"),
        TextRow("Заводской номер", "Serial"),
        TextRow("Ду", "Du"),
        TextRow("Вес импульса", "ImpulseWeight"),
        TextRow("Длительность импульса", "ImpulseLength"),
        TextRow("g_пор", "Gmin"),
        TextRow("g_макс", "Gmax"),
        TextRow("Код АЦП", "AdcCode"),
        TextRow("Ток входа (мА)", "PressureCurrent"),
        TextRow("Ток выхода (мА)", "CurrentValue"),
    };
}

// Seven rows; kSettingRows adds one empty row below them.
TParamRows WOGUSetupRows()
{
    return {
        NumberRow("Сетевой адрес", "NetAddrUpDown"),
        TextRow("Датчик давления", "PressureSensorType"),
        TextRow("KP_A", "KP_A"),
        TextRow("KP_B", "KP_B"),
        NumberRow("Код 20 мА", "CalibrationCodeUpDown"),
        NumberRow("Тестовый код", "TestCodeUpDown"),
        TextRow("Тестовый режим", "TestMode"),
    };
}

// Only six of the decoded texts go out: date, VD, VR, P, Twork and NS. The differences and Toff
// stay in the grid only, and P comes before Twork here, unlike the grid's order.
void TWOGU_Frame::ExportArchiveRecord(const ArchiveStruct& record, int kind, TExcelBlock& block, int row, int column)
{
    ArchiveDecodeStruct d;
    d.Decode(record, kind);
    const std::string* texts[6] = {&d.DateText, &d.VDText, &d.VRText, &d.PText, &d.TworkText, &d.NSText};
    for (int k = 0; k < 6; ++k) block(row, column + k) = TExcelValue(*texts[k]);
}

void TWOGU_Frame::ExportJournalRecord(const JournalStruct& record, TExcelBlock& block, int row, int column)
{
    JournalDecodeStruct d;
    d.Decode(record);
    const std::string* texts[4] = {&d.DateTimeText, &d.ParamText, &d.OldText, &d.NewText};
    for (int k = 0; k < 4; ++k) block(row, column + k) = TExcelValue(*texts[k]);
}

void TWOGU_Frame::ExportToExcel()
{
    // The bit is the section's number in the choice. Bits 0 and 1 are the parameter sheets, 2 to 4
    // the hour, day and month archives, and 8 the journal; any other bit writes nothing.
    ExportWorkbook(kModelKey, [this](TExcelExport& x, int bit) {
        if (bit == 0) {
            WriteParamSheet(x, WOGUCurrentRows(), this, kParamWidth, kCurrentRows);
        } else if (bit == 1) {
            WriteParamSheet(x, WOGUSetupRows(), this, kParamWidth, kSettingRows);
        } else if (bit >= 2 && bit <= 4) {
            const int kind = bit == 2 ? kindHour : bit == 3 ? kindDay : kindMonth;
            const std::vector<ArchiveStruct>& records = kind == kindHour ? HourRecords
                                                        : kind == kindDay ? DayRecords
                                                                          : MonthRecords;
            // For example, 24 records give a block of 25 rows.
            const int rows = int(records.size()) + 1;  // the last row stays empty
            TExcelBlock block(1, rows, 1, 6);
            // Only the hour sheet's first column holds a time as well as a date, so only it gets
            // the longer title.
            WriteRecords(x, {kind == kindHour ? "Дата/Время" : "Дата", "Vит+ (м3)", "Vит-(м3)", "P (МПа)", "Tраб_ит", "НС"},
                         records.size(),
                         [&](size_t i, TExcelBlock& b, int row) { ExportArchiveRecord(records[i], kind, b, row, 1); },
                         block);
            SetNumberFormat(x, 2, 5, rows, 2, TextFormat);
            // The block starts at row 2, just under the header.
            WriteBlock(x, 2, 1, block, xlalign::Center, xlalign::Justify);
        } else if (bit == 8) {
            const int rows = int(JournalRecords.size()) + 1;
            TExcelBlock block(1, rows, 1, 4);
            WriteRecords(x, {"Дата/Время", "Параметр", "Старое значение", "Новое значение"}, JournalRecords.size(),
                         [&](size_t i, TExcelBlock& b, int row) { ExportJournalRecord(JournalRecords[i], b, row, 1); },
                         block);
            // Widens the first column for the date and time texts.
            FormatHeader(x, 1, 2, 1, 1, kParamWidth);
            const int written = WriteBlock(x, 2, 1, block, xlalign::Center, xlalign::Justify);
            // Uses the row count WriteBlock returns, so only the written rows of the parameter
            // column are set to the left.
            SetAlignment(x, 2, 2, written, 1, xlalign::Left, xlalign::Justify);
        }
    }, kDefaultSections);
}

}  // namespace WOGU_namespace
