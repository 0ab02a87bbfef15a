#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/spreadsheet.h"

using TExcelValue = platform::TCellValue;
struct TExcelServer;

// A two-dimensional block of values with its index bounds; the first index
// runs over rows, the second over columns.
class TExcelBlock {
public:
    TExcelBlock(int lo1, int hi1, int lo2, int hi2);
    // rows x columns, indices from 0.
    TExcelBlock(int rows, int columns) : TExcelBlock(0, rows - 1, 0, columns - 1) {}

    int Lo1() const { return lo1_; }
    int Hi1() const { return hi1_; }
    int Lo2() const { return lo2_; }
    int Hi2() const { return hi2_; }
    int Rows() const { return hi1_ - lo1_ + 1; }
    int Columns() const { return hi2_ - lo2_ + 1; }
    TExcelValue& operator()(int i, int j);
    const TExcelValue& operator()(int i, int j) const;

private:
    int lo1_, hi1_, lo2_, hi2_;
    std::vector<TExcelValue> values_;
};

// Spreadsheet program codes the exporters pass.
namespace xl {
constexpr int General = 1;
constexpr int Left = -4131;
constexpr int Center = -4108;
constexpr int Right = -4152;
constexpr int Fill = 5;
constexpr int Justify = -4130;
constexpr int CenterAcrossSelection = 7;
constexpr int Distributed = -4117;
constexpr int Top = -4160;
constexpr int Bottom = -4107;
constexpr int UnderlineStyleNone = -4142;
constexpr int UnderlineStyleSingle = 2;
constexpr int UnderlineStyleDouble = -4119;
constexpr int UnderlineStyleSingleAccounting = 4;
constexpr int UnderlineStyleDoubleAccounting = 5;
}  // namespace xl

// Cursor moves after SetValue.
constexpr int kMoveRight = 1;    // right of the block, on its first row
constexpr int kMoveDown = 2;     // under the block, in its first column
constexpr int kMoveNextRow = 3;  // column 1 of the row under the block
constexpr int kMoveNone = 0;     // stays on the written block

// Every model's export writes its workbook through this class: one instance
// per export, on the exporter's stack. The workbook is kept in memory; when
// the export has made it visible and ends without an exception (the
// instance is destroyed, or Finish is called), it is written as .xlsx into
// the export folder and opened with the desktop's program. Failures raise
// Exception with the operation's fixed text.
class TExcelExport {
public:
    TExcelExport();
    ~TExcelExport();
    TExcelExport(const TExcelExport&) = delete;
    TExcelExport& operator=(const TExcelExport&) = delete;

    // A new process-wide workbook holder, replacing the previous one.
    static void StartServer();
    static void EnsureServer();
    static void SetVisible(bool visible);
    bool AddWorkbook(int sheets);
    int GetSheetCount();
    bool SetSheetName(int n, const std::string& name);
    bool SelectSheet(int n);
    bool SelectCell(int row, int column);
    bool SelectRange(int row, int column, int rows, int columns);
    bool ResizeRange(int rows, int columns);
    bool Merge();
    int GetRow();
    int GetColumn();
    int GetRowsCount();
    bool SetValue(const TExcelValue& value, int move);
    bool SetValue(const TExcelBlock& block, int move);
    bool SetNumberFormat(const std::string& format);
    bool SetColumnWidth(double width);
    bool SetAlignment(int horizontal, int vertical);
    // colour as the spreadsheet program counts it: red + green * 256 + blue * 65536.
    bool SetColor(int color);
    bool SetFont(bool bold, bool italic, int underline);

    // Writes the workbook now when it was made visible and is not written
    // yet; names the file on the console and opens it. Returns the path, ""
    // when nothing was written. Raises Exception when the file cannot be written.
    std::string Finish();

    // The workbook this export added (null before AddWorkbook); for tests.
    const platform::TWorkbook* Workbook() const { return workbook_.get(); }

    // Where workbooks go: the documents folder + "/Parvolite" unless set.
    static void SetExportFolder(const std::string& dir);
    static std::string ExportFolder();

private:
    std::shared_ptr<TExcelServer> server_;
    std::shared_ptr<platform::TWorkbook> workbook_;
    int sheet_ = 0;     // selected sheet, 0 none
    bool cursorSet_ = false;
    platform::TCellRange cursor_;
    bool finished_ = false;
    int uncaught_ = 0;
    std::string documentName_;

    platform::TSheet& Sheet();
};

// The spreadsheet colour (red in the low byte) as 0xRRGGBB.
uint32_t ExcelColorToRgb(int color);
