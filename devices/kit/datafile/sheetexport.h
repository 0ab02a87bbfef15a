#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "services/excelexport.h"

class QWidget;

// The workbook exports of every model share one shape: a section question,
// one sheet per chosen section, parameter sheets of caption/value rows taken
// from the page's controls, and record sheets of one row per stored record
// under a formatted header. A model gives its row tables, column layouts and
// row writers; the calls to the workbook are made here.
namespace devcommon {

// Alignment numbers the exports hand to the spreadsheet program unchanged (its
// older numbering, which it still takes beside the xl:: constants).
namespace xlalign {
constexpr int Left = 2;     // horizontal
constexpr int Center = 3;   // horizontal
constexpr int Justify = 4;  // vertical
}  // namespace xlalign

// The number format of text cells.
constexpr const char* TextFormat = "@";
// A date value shows as a date, as the spreadsheet program formats a cell it is given a date.
constexpr const char* DateFormat = "dd.mm.yyyy";

// ---- the workbook -------------------------------------------------------------

// One chosen section written on its sheet, which is selected with the cursor
// on A1. bit is the section's number 0..9.
using TSectionWriter = std::function<void(TExcelExport& x, int bit)>;

// The whole export: asks the sections (model key as the registry key's last
// part: "KLR130"), makes a workbook of one sheet per chosen section named
// after it, writes each through write in section order, reports
// "Данные экспортированы" and remembers the choice as "ExportParams". Cancel
// raises "Данные не экспортированы", no chosen section "Нет данных для
// экспорта"; a failing sheet leaves the choice unstored and no file behind.
// defaultMask: the choice when none is remembered (-1: every section).
void ExportWorkbook(const std::string& modelKey, const TSectionWriter& write, int32_t defaultMask = -1);

// ---- formatting -----------------------------------------------------------------

// The look of header cells on the given block: bold, not italic, not
// underlined, centred (3) and justified (4); with width > 0 also the width of
// its columns.
void FormatHeader(TExcelExport& x, int row, int column, int rows, int columns, double width = 0);
// Texts into row from column on, one cell at a time, moving right; the last
// moves the cursor to column 1 of the next row.
void WriteHeaderTexts(TExcelExport& x, int row, int column, const std::vector<std::string>& texts);
// A caption over several columns: the block is merged, given the header look
// and the text written into its first cell.
void WriteGroupCaption(TExcelExport& x, int row, int column, int columns, const std::string& text);
// Interior colour of a block (red in the low byte, as the program counts it).
void FillColor(TExcelExport& x, int row, int column, int rows, int columns, int color);
void SetNumberFormat(TExcelExport& x, int row, int column, int rows, int columns, const std::string& format);
void SetAlignment(TExcelExport& x, int row, int column, int rows, int columns, int horizontal, int vertical);
// Writes block with its top left cell at (row, column) in one assignment and
// aligns the written range; returns its number of rows.
int WriteBlock(TExcelExport& x, int row, int column, const TExcelBlock& block, int horizontal, int vertical);

// ---- parameter sheets -----------------------------------------------------------

enum class TParamForm {
    Text,      // edit or combo: the text it shows
    Flag,      // check box: its state as a truth value
    Number,    // up-down: its position
    Date,      // date picker: its date as a date value
    Time,      // time picker: "hh:mm:ss"
    MaskList,  // bit-mask editor: one "[S] - name" line per set bit, symbols from "0"
    BitText,   // bit-mask editor: one character per bit, "-" for a clear bit
    Empty,     // the caption only
    Value,     // whatever get returns
};

struct TParamRow {
    std::string caption;
    TParamForm form = TParamForm::Text;
    std::string control;                // objectName of the page's control
    const char* const* names = nullptr; // MaskList: one name per bit
    int bits = 0;                       // MaskList: names' count; BitText: bits shown
    char firstSymbol = '1';             // BitText: symbol of bit 0
    std::function<TExcelValue()> get = {};
};
using TParamRows = std::vector<TParamRow>;

// Row builders, so that a model's table reads as its rows.
TParamRow TextRow(std::string caption, std::string control);
TParamRow FlagRow(std::string caption, std::string control);
TParamRow NumberRow(std::string caption, std::string control);
TParamRow DateRow(std::string caption, std::string control);
TParamRow TimeRow(std::string caption, std::string control);
TParamRow MaskListRow(std::string caption, std::string control, const char* const* names, int count);
TParamRow BitTextRow(std::string caption, std::string control, int bits, char firstSymbol = '1');
TParamRow EmptyRow(std::string caption);
TParamRow ValueRow(std::string caption, std::function<TExcelValue()> get);

// Text rows whose caption and control carry one running number: the formats
// hold one "%d", filled with first..last.
void AddTextRun(TParamRows& rows, const char* captionFormat, const char* controlFormat, int first, int last);
// The same with the bit symbols "0".."9", "A".."V" of positions 0..count-1
// through one "%c".
void AddSymbolRun(TParamRows& rows, const char* captionFormat, const char* controlFormat, int count);
// Text rows of listed captions and controls, pairwise.
void AddTextRows(TParamRows& rows, const std::vector<const char*>& captions, const std::vector<const char*>& controls);

// The symbol of bit position i: '0'..'9', then 'A'...
char BitSymbol(int i);

// The value cell of a row; empty for a control the page lacks.
TExcelValue ParamValue(const TParamRow& row, const QWidget* page);
// The rows' controls that the page lacks or that are of the wrong kind (for
// tests of a model's tables against its page).
std::vector<std::string> MissingParamControls(const TParamRows& rows, const QWidget* page);

// The caption/value sheet: header "Параметр" / "Значение" over A1:B1 with the
// header look and width, text format over A1 to B<arrayRows>, then an array
// of arrayRows x 2 from A2 holding the rows in order (the rest empty),
// written at once and aligned left (2) and justified (4).
void WriteParamSheet(TExcelExport& x, const TParamRows& rows, const QWidget* page, double width, int arrayRows);

// ---- record sheets --------------------------------------------------------------

// count columns from column (from 1).
struct TColumnSpan {
    int column;
    int count;
    double width = 0;
};

struct TRecordSheetLayout {
    int columns;                       // of the header and of the value array
    std::vector<std::string> headers;  // written from column 1 of the header row
    double width;                      // of every column
    std::vector<TColumnSpan> widths;   // then these, in order, with the header look
    // Columns aligned left (2) and justified (4) after the body, over the rows written.
    std::vector<TColumnSpan> leftColumns;
    int headerRow = 1;                 // rows 1..headerRow get the header look
};

// Writes row i of the records into array row `row` (from 1), its first cell in
// array column 1.
using TRowWriter = std::function<void(size_t i, TExcelBlock& block, int row)>;

// One record per row under the header: the header rows formatted, the column
// texts written, rows headerRow+1 .. headerRow+count+1 formatted as text, an
// array of count + 1 rows (the last left empty) filled by write, written at
// once below the header and centred (3) and justified (4).
void WriteRecordSheet(TExcelExport& x, const TRecordSheetLayout& layout, size_t count, const TRowWriter& write);

template <class T, class W>
void WriteRecordSheet(TExcelExport& x, const TRecordSheetLayout& layout, const std::vector<T>& records, W writer) {
    WriteRecordSheet(x, layout, records.size(),
                     [&](size_t i, TExcelBlock& block, int row) { writer(records[i], block, row, 1); });
}

}  // namespace devcommon
