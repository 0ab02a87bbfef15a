/*
 * Offers a spreadsheet-automation style of interface on top of the in-memory workbook. A
 * process-wide server object stands for the running program, and each TExcelExport keeps a
 * workbook, a selected sheet and a cursor range that every write or formatting call applies to.
 * AddWorkbook must come first; it selects sheet 1. SelectCell or SelectRange then move the cursor,
 * and SetValue can move it on after writing. Refusals from the sheet are raised as TRefused and
 * turned by Checked into an Exception with the operation's fixed text. Finish, called directly or
 * from the destructor, saves the workbook under a timestamped name and opens it, but only once the
 * server has been made visible.
 */
#include "services/excelexport.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <algorithm>
#include <exception>
#include <optional>

#include "services/services.h"
#include "platform/exception.h"
#include "platform/prompts.h"

using platform::TCellRange;
using platform::TCellStyle;

namespace {
// The spreadsheet program's own limit on the sheets of a new workbook.
constexpr int kMaxNewWorkbookSheets = 255;
// SetColor refuses any colour outside 0..0xFFFFFF.
constexpr int kMaxColor = 0xFFFFFF;

// An operation that the spreadsheet program would refuse; the public
// operation turns it into its fixed text.
struct TRefused {};

// Every exception from f, whether a TRefused or any other, is replaced by an Exception carrying
// text. With nested calls the outermost text wins; e.g. SetValue moving past the last column
// reports the SetValue text, not the SelectCell one.
template <class F>
auto Checked(const char* text, F&& f) {
    try {
        return f();
    } catch (...) {
        throw Exception(text);
    }
}

void Require(bool ok) {
    if (!ok) throw TRefused{};
}

// Empty means the default Documents/Parvolite folder.
std::string g_exportFolder;

// Accepts the xl codes and also the plain numbers 2, 3, 4 and 6; any other code gives nullopt,
// which SetAlignment refuses.
std::optional<platform::THorzAlign> HorzOf(int code) {
    using platform::THorzAlign;
    switch (code) {
        case xl::General: return THorzAlign::General;
        case xl::Left: return THorzAlign::Left;
        case xl::Center: return THorzAlign::Center;
        case xl::Right: return THorzAlign::Right;
        case xl::Fill: return THorzAlign::Fill;
        case xl::Justify: return THorzAlign::Justify;
        case xl::CenterAcrossSelection: return THorzAlign::CenterAcross;
        case xl::Distributed: return THorzAlign::Distributed;
        // The program still takes its older numbering, which the exports use.
        case 2: return THorzAlign::Left;
        case 3: return THorzAlign::Center;
        case 4: return THorzAlign::Right;
        case 6: return THorzAlign::Justify;
    }
    return std::nullopt;
}

std::optional<platform::TVertAlign> VertOf(int code) {
    using platform::TVertAlign;
    switch (code) {
        case xl::Top: return TVertAlign::Top;
        case xl::Center: return TVertAlign::Center;
        case xl::Bottom: return TVertAlign::Bottom;
        case xl::Justify: return TVertAlign::Justify;
        case xl::Distributed: return TVertAlign::Distributed;
        // Besides the xl codes, 1 to 5 stand for top, center, bottom, justify and distributed in
        // that order.
        case 1: return TVertAlign::Top;
        case 2: return TVertAlign::Center;
        case 3: return TVertAlign::Bottom;
        case 4: return TVertAlign::Justify;
        case 5: return TVertAlign::Distributed;
    }
    return std::nullopt;
}

std::optional<platform::TUnderline> UnderlineOf(int code) {
    using platform::TUnderline;
    switch (code) {
        case xl::UnderlineStyleNone: return TUnderline::None;
        case xl::UnderlineStyleSingle: return TUnderline::Single;
        case xl::UnderlineStyleDouble: return TUnderline::Double;
        case xl::UnderlineStyleSingleAccounting: return TUnderline::SingleAccounting;
        case xl::UnderlineStyleDoubleAccounting: return TUnderline::DoubleAccounting;
    }
    return std::nullopt;
}
}  // namespace

// The process-wide stand-in for the spreadsheet program: its visibility, its
// setting for new workbooks and the workbooks added since it started.
struct TExcelServer {
    // Read only by Finish: an export whose server was never made visible saves nothing.
    bool visible = false;
    int sheetsInNewWorkbook = 1;
    // Keeps every workbook added alive as long as the server, beyond the export that made it.
    std::vector<std::shared_ptr<platform::TWorkbook>> workbooks;
};

namespace {
// Empty until StartServer runs; shared by every export in the process.
std::shared_ptr<TExcelServer>& CurrentServer() {
    static std::shared_ptr<TExcelServer> server;
    return server;
}
}  // namespace

// Each upper bound is raised to at least lower - 1, so a reversed range comes out empty rather
// than negative; e.g. lo1 3 with hi1 1 becomes hi1 2.
TExcelBlock::TExcelBlock(int lo1, int hi1, int lo2, int hi2)
    : lo1_(lo1), hi1_(std::max(hi1, lo1 - 1)), lo2_(lo2), hi2_(std::max(hi2, lo2 - 1)) {
    values_.resize(size_t(Rows()) * size_t(Columns()));
}

TExcelValue& TExcelBlock::operator()(int i, int j) {
    // The storage is row-major; at() raises std::out_of_range rather than reading past the
    // storage.
    return values_.at(size_t(i - lo1_) * size_t(Columns()) + size_t(j - lo2_));
}

const TExcelValue& TExcelBlock::operator()(int i, int j) const {
    return values_.at(size_t(i - lo1_) * size_t(Columns()) + size_t(j - lo2_));
}

// Records how many exceptions were in flight at construction so the destructor can tell a normal
// exit from unwinding; the document name is fixed now, not at saving.
TExcelExport::TExcelExport() : uncaught_(std::uncaught_exceptions()), documentName_(ExportDocumentName()) {}

TExcelExport::~TExcelExport() {
    // An export that ends with an exception leaves no file behind.
    if (finished_ || std::uncaught_exceptions() > uncaught_) return;
    // Saving may throw, and a destructor must not, so the message goes to the console and anything
    // else is dropped.
    try {
        Finish();
    } catch (const std::exception& e) {
        ConsoleMessage(e.what());
    } catch (...) {
    }
}

void TExcelExport::SetExportFolder(const std::string& dir) { g_exportFolder = dir; }

std::string TExcelExport::ExportFolder() {
    if (!g_exportFolder.empty()) return g_exportFolder;
    return (QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + "/Parvolite").toStdString();
}

namespace {
// The workbook's file: "<base>_<yyyyMMdd_HHmmss>.xlsx" in the export folder,
// numbered when a file of that name is there already.
std::string WorkbookPath(const std::string& documentName) {
    // The fallback base covers a name that SafeFileName leaves empty. Files are named
    // <base>_<date>_<time>.xlsx; when that exists, _2, _3 and so on are appended until a free name
    // is found.
    QString base = QString::fromStdString(SafeFileName(documentName));
    if (base.isEmpty()) base = QString::fromUtf8("Книга");
    if (!base.endsWith('_')) base += '_';
    QDir dir(QString::fromStdString(TExcelExport::ExportFolder()));
    QString stem = base + QDateTime::currentDateTime().toString("yyyyMMdd_HHmmss");
    QString path = dir.filePath(stem + ".xlsx");
    for (int n = 2; QFileInfo::exists(path); ++n) path = dir.filePath(stem + "_" + QString::number(n) + ".xlsx");
    return path.toStdString();
}

// An export folder that cannot be made or written to: said with the file
// that could not be written, before any work is done.
void RequireExportFolder(const std::string& path) {
    const QString dir = QString::fromStdString(TExcelExport::ExportFolder());
    // mkpath also succeeds for an existing folder, so only a folder that cannot be made or written
    // to raises.
    if (!QDir().mkpath(dir) || !QFileInfo(dir).isWritable()) throw Exception("Невозможно создать файл " + path);
}
}  // namespace

void TExcelExport::StartServer() {
    // The path serves only the message; Finish later builds its own name.
    RequireExportFolder(WorkbookPath(ExportDocumentName()));
    Checked("Ошибка запуска сервера Excel", [] { CurrentServer() = std::make_shared<TExcelServer>(); });
}

void TExcelExport::EnsureServer() {
    // StartServer either sets the server or throws, so the second test only guards that outcome.
    if (!CurrentServer()) StartServer();
    if (!CurrentServer()) throw Exception("Невозможно открыть Excell");
}

void TExcelExport::SetVisible(bool visible) {
    EnsureServer();
    CurrentServer()->visible = visible;
}

bool TExcelExport::AddWorkbook(int sheets) {
    // A count below 1 is refused quietly, and more than 255 raises the operation's Exception. The
    // new workbook replaces any earlier one of this export, and sheet 1 is selected with the
    // cursor on cell (1, 1).
    if (sheets < 1) return false;
    EnsureServer();
    Checked("Ошибка добавления документа", [&] {
        Require(sheets <= kMaxNewWorkbookSheets);
        server_ = CurrentServer();
        server_->sheetsInNewWorkbook = sheets;
        workbook_ = std::make_shared<platform::TWorkbook>(server_->sheetsInNewWorkbook);
        server_->workbooks.push_back(workbook_);
    });
    SelectSheet(1);
    return true;
}

int TExcelExport::GetSheetCount() {
    EnsureServer();
    return workbook_ ? workbook_->SheetCount() : 0;
}

bool TExcelExport::SetSheetName(int n, const std::string& name) {
    // workbook_ is tested first so that GetSheetCount, which starts the server, is not reached
    // without a workbook.
    if (!workbook_ || n < 1 || GetSheetCount() < n) return false;
    Checked("Ошибка установки имени страницы", [&] { Require(workbook_->SetSheetName(n, name)); });
    return true;
}

bool TExcelExport::SelectSheet(int n) {
    if (n < 1 || GetSheetCount() < n) return false;
    // Selecting a sheet always puts the cursor back on its first cell.
    sheet_ = n;
    cursor_ = TCellRange{1, 1, 1, 1};
    cursorSet_ = true;
    return true;
}

platform::TSheet& TExcelExport::Sheet() { return workbook_->Sheet(sheet_); }

bool TExcelExport::SelectCell(int row, int column) {
    // A sheet must be selected; a position outside the sheet limits raises instead of returning
    // false.
    if (!sheet_) return false;
    Checked("Ошибка выбора ячейки", [&] {
        TCellRange cell{row, column, 1, 1};
        Require(cell.InBounds());
        cursor_ = cell;
        cursorSet_ = true;
    });
    return true;
}

bool TExcelExport::ResizeRange(int rows, int columns) {
    if (!sheet_ || !cursorSet_) return false;
    Checked("Ошибка выбора диапазона ячеек", [&] {
        // The cursor's top-left corner is kept, and counts below 1 are taken as 1.
        TCellRange r{cursor_.row, cursor_.column, std::max(rows, 1), std::max(columns, 1)};
        Require(r.InBounds());
        cursor_ = r;
    });
    return true;
}

bool TExcelExport::SelectRange(int row, int column, int rows, int columns) {
    // When the resize is refused, the cursor is left on the single cell.
    return SelectCell(row, column) && ResizeRange(rows, columns);
}

bool TExcelExport::Merge() {
    if (!cursorSet_) return false;
    // The whole cursor is merged; an overlap with an earlier merge raises.
    Checked("Ошибка объединения ячеек", [&] { Require(Sheet().Merge(cursor_)); });
    return true;
}

// Each of these getters returns 0 before any cursor is set.
int TExcelExport::GetRow() { return cursorSet_ ? cursor_.row : 0; }
int TExcelExport::GetColumn() { return cursorSet_ ? cursor_.column : 0; }
int TExcelExport::GetRowsCount() { return cursorSet_ ? cursor_.rows : 0; }

// The cursor moves on by one from its top-left cell, whatever its size, and shrinks to that one
// cell: kMoveRight goes to the next column, kMoveDown to the next row, kMoveNextRow to column 1 of
// the next row, and any other value leaves it.
bool TExcelExport::SetValue(const TExcelValue& value, int move) {
    if (!cursorSet_) return false;
    return Checked("Ошибка установки значения ячейки", [&] {
        int r = cursor_.row, c = cursor_.column;
        // A scalar fills the whole cursor, as the program does, but counts as one cell.
        Require(Sheet().SetValue(cursor_, value));
        int nextRow = r + 1, nextColumn = c + 1;
        switch (move) {
            case kMoveRight: Require(SelectCell(r, nextColumn)); break;
            case kMoveDown: Require(SelectCell(nextRow, c)); break;
            case kMoveNextRow: Require(SelectCell(nextRow, 1)); break;
            default: break;
        }
        return true;
    });
}

bool TExcelExport::SetValue(const TExcelBlock& block, int move) {
    if (!cursorSet_) return false;
    return Checked("Ошибка установки значения ячейки", [&] {
        int r = cursor_.row, c = cursor_.column;
        // An empty block returns false without writing. Otherwise the cursor first takes the
        // block's size.
        if (block.Rows() < 1 || block.Columns() < 1 || !ResizeRange(block.Rows(), block.Columns())) return false;
        platform::TSheet& sheet = Sheet();
        for (int i = 0; i < block.Rows(); ++i)
            for (int j = 0; j < block.Columns(); ++j)
                Require(sheet.SetValue(TCellRange{r + i, c + j, 1, 1}, block(block.Lo1() + i, block.Lo2() + j)));
        // The move steps over the whole block; e.g. a 3×4 block written at (2, 5) leaves the
        // cursor on (5, 1) with kMoveNextRow and on (2, 9) with kMoveRight.
        int nextRow = r + block.Rows(), nextColumn = c + block.Columns();
        switch (move) {
            case kMoveRight: Require(SelectCell(r, nextColumn)); break;
            case kMoveDown: Require(SelectCell(nextRow, c)); break;
            case kMoveNextRow: Require(SelectCell(nextRow, 1)); break;
            default: break;
        }
        return true;
    });
}

bool TExcelExport::SetNumberFormat(const std::string& format) {
    if (!cursorSet_) return false;
    Checked("Ошибка установки формата ячеек",
            [&] { Require(Sheet().Format(cursor_, [&](TCellStyle& s) { s.numberFormat = format; })); });
    return true;
}

bool TExcelExport::SetColumnWidth(double width) {
    if (!cursorSet_) return false;
    Checked("Ошибка установки ширины столбцов", [&] { Require(Sheet().SetColumnWidth(cursor_, width)); });
    return true;
}

bool TExcelExport::SetAlignment(int horizontal, int vertical) {
    if (!cursorSet_) return false;
    Checked("Ошибка установки выравнивания текста в ячейках", [&] {
        auto h = HorzOf(horizontal);
        auto v = VertOf(vertical);
        // Both codes are checked before any cell changes; either one unknown raises.
        Require(h && v);
        Require(Sheet().Format(cursor_, [&](TCellStyle& s) {
            s.horz = *h;
            s.vert = *v;
        }));
    });
    return true;
}

uint32_t ExcelColorToRgb(int color) {
    uint32_t c = uint32_t(color);
    // Swaps the low and high bytes, so the low byte becomes the top one of 0xRRGGBB; e.g. 0x123456
    // becomes 0x563412.
    return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

bool TExcelExport::SetColor(int color) {
    if (!cursorSet_) return false;
    Checked("Ошибка установки цвета ячеек", [&] {
        // Negative values are refused as well, so the uint32_t conversion never sees a sign bit.
        Require(color >= 0 && color <= kMaxColor);
        Require(Sheet().Format(cursor_, [&](TCellStyle& s) {
            s.filled = true;
            s.fillRgb = ExcelColorToRgb(color);
        }));
    });
    return true;
}

bool TExcelExport::SetFont(bool bold, bool italic, int underline) {
    if (!cursorSet_) return false;
    Checked("Ошибка установки аттрибутов шрифта ячеек", [&] {
        auto u = UnderlineOf(underline);
        Require(u.has_value());
        // Bold, italic and underline are set together; the other style fields stay.
        Require(Sheet().Format(cursor_, [&](TCellStyle& s) {
            s.bold = bold;
            s.italic = italic;
            s.underline = *u;
        }));
    });
    return true;
}

std::string TExcelExport::Finish() {
    // Returns the saved path, or an empty string when there is nothing to save or the server was
    // never made visible.
    if (finished_ || !workbook_ || !server_ || !server_->visible) return {};
    // finished_ is set before saving, so the destructor does not retry a save that failed.
    finished_ = true;
    const std::string p = WorkbookPath(documentName_);
    workbook_->SaveAs(p);
    ConsoleMessage("Файл " + p + " сохранен");
    OpenWithDesktop(p);
    return p;
}
