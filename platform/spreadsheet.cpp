/*
 * Keeps the cells, styles, column widths and merges of each sheet in memory and writes them out as
 * an .xlsx file through libxlsxwriter. A sheet stores each row as a dense run of slots that starts
 * at its leftmost touched column. Texts and styles are held once in per-sheet pools and referred
 * to by index. SetValue, Format and Merge check a range against the sheet limits before touching
 * any slot, while Find and the cell iterator rebuild full TCell copies from slots on demand.
 * TWorkbook::SaveAs maps each distinct style to one library format, writes merges before cells,
 * and puts the file under the target name only when every write succeeded.
 */
#include "platform/spreadsheet.h"

#include <sys/stat.h>
#include <xlsxwriter.h>

#include <QDir>
#include <QFileInfo>
#include <QString>
#include <cmath>
#include <cstdio>
#include <optional>
#include <tuple>

#include "platform/exception.h"
#include "platform/replacefile.h"

namespace platform {

namespace {
// A bound on one formatting call, so a runaway range cannot exhaust memory;
// it leaves room for a 100,000-record archive of some eighty columns.
constexpr long long kMaxFormattedCells = 8'000'000;

// The product is taken in long long because a full sheet of 1,048,576 by 16,384 cells is about 17
// billion and would overflow int. Example: 100,000 rows of 80 columns is exactly 8,000,000 cells
// and is accepted.
bool SizeAllowed(const TCellRange& r) { return (long long)r.rows * r.columns <= kMaxFormattedCells; }

// The length the spreadsheet program counts (UTF-16 units) is never more than
// the UTF-8 bytes: only a text longer than the limit in bytes needs counting.
bool TextFits(const std::string& text) {
    // The first test spares the conversion for most texts. Example: 40,000 bytes of Cyrillic are
    // 20,000 UTF-16 units, so they are counted and fit; 40,000 bytes of ASCII are 40,000 units and
    // are refused.
    return text.size() <= size_t(kMaxCellTextLength) || QString::fromStdString(text).size() <= kMaxCellTextLength;
}

// A value outside the enumeration falls through to no alignment, as in the two mappings below.
uint8_t HorzOf(THorzAlign a) {
    switch (a) {
        case THorzAlign::General: return LXW_ALIGN_NONE;
        case THorzAlign::Left: return LXW_ALIGN_LEFT;
        case THorzAlign::Center: return LXW_ALIGN_CENTER;
        case THorzAlign::Right: return LXW_ALIGN_RIGHT;
        case THorzAlign::Fill: return LXW_ALIGN_FILL;
        case THorzAlign::Justify: return LXW_ALIGN_JUSTIFY;
        case THorzAlign::CenterAcross: return LXW_ALIGN_CENTER_ACROSS;
        case THorzAlign::Distributed: return LXW_ALIGN_DISTRIBUTED;
    }
    return LXW_ALIGN_NONE;
}

uint8_t VertOf(TVertAlign a) {
    switch (a) {
        case TVertAlign::Bottom: return LXW_ALIGN_NONE;  // the program's default
        case TVertAlign::Top: return LXW_ALIGN_VERTICAL_TOP;
        case TVertAlign::Center: return LXW_ALIGN_VERTICAL_CENTER;
        case TVertAlign::Justify: return LXW_ALIGN_VERTICAL_JUSTIFY;
        case TVertAlign::Distributed: return LXW_ALIGN_VERTICAL_DISTRIBUTED;
    }
    return LXW_ALIGN_NONE;
}

uint8_t UnderlineOf(TUnderline u) {
    switch (u) {
        case TUnderline::None: return LXW_UNDERLINE_NONE;
        case TUnderline::Single: return LXW_UNDERLINE_SINGLE;
        case TUnderline::Double: return LXW_UNDERLINE_DOUBLE;
        case TUnderline::SingleAccounting: return LXW_UNDERLINE_SINGLE_ACCOUNTING;
        case TUnderline::DoubleAccounting: return LXW_UNDERLINE_DOUBLE_ACCOUNTING;
    }
    return LXW_UNDERLINE_NONE;
}

// Every write failure of SaveAs ends here, so the message names the target path and never the
// temporary one.
[[noreturn]] void WriteFailed(const std::string& path) {
    throw Exception("Невозможно записать файл " + path);
}
}  // namespace

// Orders styles field by field so they can key the sheet's style pool and the format cache of
// SaveAs; the tie covers all eight fields compared by the defaulted ==, so styles equal under ==
// are never ordered apart.
bool TCellStyle::operator<(const TCellStyle& o) const {
    auto key = [](const TCellStyle& s) {
        return std::tie(s.numberFormat, s.horz, s.vert, s.filled, s.fillRgb, s.bold, s.italic, s.underline);
    };
    return key(*this) < key(o);
}

bool TCellRange::Overlaps(const TCellRange& o) const {
    // Both axes are closed intervals, so ranges that share only an edge overlap; e.g. rows 1..3
    // and rows 3..5 over the same columns do.
    return row <= o.LastRow() && o.row <= LastRow() && column <= o.LastColumn() && o.column <= LastColumn();
}

// The sums are taken in long long so that a huge rows or columns count cannot wrap around below
// the limit; all four fields must be at least 1.
bool TCellRange::InBounds() const {
    return row >= 1 && column >= 1 && rows >= 1 && columns >= 1 && (long long)row + rows - 1 <= kMaxSheetRows &&
           (long long)column + columns - 1 <= kMaxSheetColumns;
}

// Text 0 is the empty string and style 0 is the default style, so a fresh slot (text 0, style 0)
// reads as an unformatted empty cell with no lookup.
TSheet::TSheet(std::string name) : name_(std::move(name)), texts_{std::string()}, styles_{TCellStyle()} {
    styleIds_.emplace(TCellStyle(), 0);
}

// Returns the slot at a 1-based position, making the row and the slot when missing, and counts a
// cell the first time its slot becomes present. Callers pass only positions already checked by
// InBounds. The row grows to the right by resize and to the left by inserting blank slots at the
// front; e.g. a row holding columns 5..7 that is asked for column 2 gets three slots inserted, and
// first becomes 2. Either growth can move the vector, so references from earlier calls are lost.
TSheet::TSlot& TSheet::Slot(int row, int column) {
    if (size_t(row) > rows_.size()) rows_.resize(size_t(row));
    TRow& r = rows_[size_t(row - 1)];
    // An empty row has no anchor yet, so the first column asked for becomes it.
    if (r.items.empty()) r.first = column;
    if (column < r.first) {
        r.items.insert(r.items.begin(), size_t(r.first - column), TSlot());
        r.first = column;
    }
    const size_t at = size_t(column - r.first);
    if (at >= r.items.size()) r.items.resize(at + 1);
    TSlot& s = r.items[at];
    if (!s.present) {
        s.present = true;
        ++count_;
    }
    return s;
}

// Read-only lookup that never creates anything; a slot inside the row's run that was never written
// or formatted is reported absent, not empty.
const TSheet::TSlot* TSheet::FindSlot(int row, int column) const {
    if (row < 1 || size_t(row) > rows_.size()) return nullptr;
    const TRow& r = rows_[size_t(row - 1)];
    // The column < first test runs before the subtraction, so a column left of the run never
    // becomes a huge unsigned index.
    if (column < r.first || size_t(column - r.first) >= r.items.size()) return nullptr;
    const TSlot& s = r.items[size_t(column - r.first)];
    return s.present ? &s : nullptr;
}

// Only a non-empty text takes a pool entry; an empty one keeps index 0. The pool is only ever
// appended to, so an overwritten text keeps its entry.
void TSheet::Store(TSlot& slot, const TCellValue& value) {
    slot.kind = value.GetKind();
    slot.number = value.AsNumber();
    slot.text = 0;
    if (slot.kind == TCellValue::Kind::Text && !value.AsText().empty()) {
        slot.text = uint32_t(texts_.size());
        texts_.push_back(value.AsText());
    }
}

// A boolean is kept as number 1 or 0 and read back as number != 0.
TCellValue TSheet::ValueOf(const TSlot& slot) const {
    switch (slot.kind) {
        case TCellValue::Kind::Empty: return TCellValue();
        case TCellValue::Kind::Boolean: return TCellValue(slot.number != 0);
        case TCellValue::Kind::Number: return TCellValue(slot.number);
        case TCellValue::Kind::Text: return TCellValue(texts_[slot.text]);
    }
    return TCellValue();
}

// Equal styles share one id and new ones are appended, so an id stays a valid index into styles_
// for the life of the sheet.
uint32_t TSheet::StyleId(const TCellStyle& style) {
    auto it = styleIds_.find(style);
    if (it != styleIds_.end()) return it->second;
    const uint32_t id = uint32_t(styles_.size());
    styles_.push_back(style);
    styleIds_.emplace(style, id);
    return id;
}

template <class Fn>
void TSheet::ForEachSlot(const TCellRange& range, Fn&& fn) {
    // Dropping the cached copies makes every pointer returned by Find invalid once cells are set
    // or formatted, as the header warns.
    found_.clear();
    for (int r = range.row; r <= range.LastRow(); ++r) {
        // The rightmost cell first, so that the row grows once.
        Slot(r, range.LastColumn());
        // Every cell of the range becomes present, so even a formatting-only pass makes Find and
        // the iterator report these cells.
        for (int c = range.column; c <= range.LastColumn(); ++c) fn(Slot(r, c));
    }
}

// The copy lives in found_, a std::map whose nodes do not move, so the pointer survives later Find
// calls until ForEachSlot or Merge clears the map.
const TCell* TSheet::Find(int row, int column) const {
    const TSlot* s = FindSlot(row, column);
    if (!s) return nullptr;
    TCell& cell = found_[{row, column}];
    cell.value = ValueOf(*s);
    cell.style = styles_[s->style];
    return &cell;
}

// Settle moves from the first slot to the first present one; a sheet with no present cell lands on
// end().
TSheetCells::iterator TSheetCells::begin() const {
    iterator it(&sheet_, 0, 0);
    it.Settle();
    return it;
}

// One past the last row with index 0 is the exact state Settle leaves when it runs out of rows, so
// the two compare equal.
TSheetCells::iterator TSheetCells::end() const { return iterator(&sheet_, sheet_.rows_.size(), 0); }

// count_ rises once per slot made present, and present is never cleared in this code, so it equals
// the number of cells the iterator visits.
size_t TSheetCells::size() const { return sheet_.count_; }

// Skips absent slots, then moves to following rows when a row is used up; index_ is reset to 0 at
// the end so the iterator equals end().
void TSheetCells::iterator::Settle() {
    while (row_ < sheet_->rows_.size()) {
        const auto& items = sheet_->rows_[row_].items;
        while (index_ < items.size() && !items[index_].present) ++index_;
        if (index_ < items.size()) return;
        ++row_;
        index_ = 0;
    }
    index_ = 0;
}

TSheetCells::iterator& TSheetCells::iterator::operator++() {
    ++index_;
    Settle();
    return *this;
}

// Converts the 0-based row and slot indices back to sheet coordinates; e.g. row_ 0 and index_ 2 in
// a row whose first is 4 give (1, 6).
TSheetCells::value_type TSheetCells::iterator::operator*() const {
    const TSheet::TRow& r = sheet_->rows_[row_];
    const TSheet::TSlot& s = r.items[index_];
    return {{int(row_) + 1, r.first + int(index_)}, TCell{sheet_->ValueOf(s), sheet_->styles_[s.style]}};
}

// All checks come before any slot is touched, so a refused call changes nothing.
bool TSheet::SetValue(const TCellRange& range, const TCellValue& value) {
    if (!range.InBounds() || !SizeAllowed(range)) return false;
    // A workbook has no number for NaN or infinity (an erased float in a record,
    // a calibration value never measured): such a cell stays empty rather than
    // costing the whole export.
    if (value.GetKind() == TCellValue::Kind::Number && !std::isfinite(value.AsNumber()))
        return SetValue(range, TCellValue());
    if (value.GetKind() == TCellValue::Kind::Text && !TextFits(value.AsText())) return false;
    // A text goes into the pool once, however many cells show it.
    bool done = false;
    // Only the first cell stores the value and so adds at most one pool entry; the rest copy its
    // kind, number and text index. A 1,000-cell range of one text adds one entry, and the cells'
    // styles are untouched.
    TSlot model;
    ForEachSlot(range, [&](TSlot& slot) {
        if (!done) {
            Store(slot, value);
            model = slot;
            done = true;
            return;
        }
        slot.kind = model.kind;
        slot.number = model.number;
        slot.text = model.text;
    });
    return true;
}

// Slots of unwritten cells are created here, so a formatted empty cell is present and SaveAs
// writes it as a formatted blank.
bool TSheet::Format(const TCellRange& range, const std::function<void(TCellStyle&)>& edit) {
    if (!range.InBounds() || !SizeAllowed(range)) return false;
    // The edit is the same for every cell: each old style becomes its new one once.
    std::map<uint32_t, uint32_t> edited;
    // Example: a range whose cells use styles 0 and 3 calls edit twice and adds at most two
    // styles, however many cells it covers.
    ForEachSlot(range, [&](TSlot& slot) {
        auto it = edited.find(slot.style);
        if (it == edited.end()) {
            TCellStyle s = styles_[slot.style];
            edit(s);
            it = edited.emplace(slot.style, StyleId(s)).first;
        }
        slot.style = it->second;
    });
    return true;
}

bool TSheet::SetColumnWidth(const TCellRange& range, double width) {
    // Only the range's columns matter; its rows are ignored. The negated test also refuses NaN,
    // for which both comparisons are false.
    if (!range.InBounds() || !(width >= 0 && width <= kMaxColumnWidth)) return false;
    for (int c = range.column; c <= range.LastColumn(); ++c) widths_[c] = width;
    return true;
}

bool TSheet::Merge(const TCellRange& range) {
    if (!range.InBounds() || !SizeAllowed(range)) return false;
    // A 1×1 range is accepted but never recorded, so it cannot block a later merge.
    if (range.rows == 1 && range.columns == 1) return true;
    // A range identical to an earlier merge overlaps it too and is refused.
    for (const TCellRange& m : merges_)
        if (m.Overlaps(range)) return false;
    merges_.push_back(range);
    found_.clear();
    // Cleared cells keep their style and stay present; cells that were never made are not created.
    for (int r = range.row; r <= range.LastRow(); ++r)
        for (int c = range.column; c <= range.LastColumn(); ++c)
            if (!(r == range.row && c == range.column) && FindSlot(r, c)) {
                // The slot already exists, so Slot only hands out a writable reference here,
                // without growing the row or changing count_.
                TSlot& slot = Slot(r, c);
                slot.kind = TCellValue::Kind::Empty;
                slot.number = 0;
                slot.text = 0;
            }
    return true;
}

// A count below 1 gives a workbook with no sheets.
TWorkbook::TWorkbook(int sheets) {
    for (int i = 1; i <= sheets; ++i)
        sheets_.push_back(std::make_unique<TSheet>("Лист" + std::to_string(i)));
}

bool TWorkbook::IsValidSheetName(const std::string& name) {
    QString q = QString::fromStdString(name);
    // The length is counted in UTF-16 units, so a 31-letter Cyrillic name of 62 bytes passes.
    if (q.isEmpty() || q.size() > kMaxSheetNameLength) return false;
    if (q.startsWith('\'') || q.endsWith('\'')) return false;
    for (QChar ch : q)
        if (QStringLiteral("[]:*?/\\").contains(ch)) return false;
    return true;
}

bool TWorkbook::SetSheetName(int n, const std::string& name) {
    if (n < 1 || n > SheetCount() || !IsValidSheetName(name)) return false;
    QString q = QString::fromStdString(name);
    // The comparison ignores case against every other sheet, so a sheet may take another case of
    // its own name but never another sheet's name in any case.
    for (int i = 1; i <= SheetCount(); ++i)
        if (i != n && QString::fromStdString(Sheet(i).Name()).compare(q, Qt::CaseInsensitive) == 0) return false;
    Sheet(n).name_ = name;
    return true;
}

void TWorkbook::SaveAs(const std::string& path) const {
    QFileInfo target(QString::fromStdString(path));
    // Written beside the target, then renamed over it: a failure half way
    // leaves no half file under the real name.
    TReplacingFile temp(QFile::encodeName(target.absoluteFilePath()).toStdString());
    if (!temp.Ok()) WriteFailed(path);
    const std::string& tempPath = temp.TempPath();

    // The library writes only to the temporary path; the target path appears only in messages.
    lxw_workbook* wb = workbook_new(tempPath.c_str());
    if (!wb) WriteFailed(path);
    // Shared by all sheets, so each distinct style in the whole workbook gets one library format;
    // the default style is passed as null.
    std::map<TCellStyle, lxw_format*> formats;
    auto formatOf = [&](const TCellStyle& s) -> lxw_format* {
        if (s.IsDefault()) return nullptr;
        auto it = formats.find(s);
        if (it != formats.end()) return it->second;
        lxw_format* f = workbook_add_format(wb);
        if (!s.numberFormat.empty()) format_set_num_format(f, s.numberFormat.c_str());
        // Horizontal and vertical alignment are set by separate calls, each only when it differs
        // from the default.
        if (s.horz != THorzAlign::General) format_set_align(f, HorzOf(s.horz));
        if (s.vert != TVertAlign::Bottom) format_set_align(f, VertOf(s.vert));
        if (s.filled) {
            format_set_pattern(f, LXW_PATTERN_SOLID);
            // 0 is black, which the library reads as "no colour" unless flagged.
            format_set_bg_color(f, s.fillRgb == 0 ? lxw_color_t(LXW_COLOR_BLACK) : lxw_color_t(s.fillRgb));
        }
        if (s.bold) format_set_bold(f);
        if (s.italic) format_set_italic(f);
        if (s.underline != TUnderline::None) format_set_underline(f, UnderlineOf(s.underline));
        formats.emplace(s, f);
        return f;
    };

    // ok collects every failure, so the workbook is still closed before the error is raised.
    bool ok = true;
    for (const auto& sheet : sheets_) {
        // One library format per style number, made when a cell first uses it
        // (a style that formatting passed through on its way may have none).
        std::vector<std::optional<lxw_format*>> formatById(sheet->styles_.size());
        auto formatOfId = [&](uint32_t id) {
            // An empty optional means "not looked up yet", which is distinct from a looked-up
            // default style whose format is null.
            std::optional<lxw_format*>& f = formatById[id];
            if (!f) f = formatOf(sheet->styles_[id]);
            return *f;
        };
        lxw_worksheet* ws = workbook_add_worksheet(wb, sheet->Name().c_str());
        // Without a worksheet the remaining sheets are skipped, but the workbook is still closed
        // below.
        if (!ws) {
            ok = false;
            break;
        }
        // Columns are 1-based in the sheet and 0-based in the library.
        for (const auto& [col, width] : sheet->ColumnWidths())
            ok &= worksheet_set_column(ws, lxw_col_t(col - 1), lxw_col_t(col - 1), width, nullptr) == LXW_NO_ERROR;
        // Merges first: the library fills a merged block with blanks, which the
        // cells written afterwards replace.
        for (const TCellRange& m : sheet->Merges()) {
            // The merged block takes the format of its top-left cell, or none when that cell was
            // never written or formatted.
            const TCell* first = sheet->Find(m.row, m.column);
            ok &= worksheet_merge_range(ws, lxw_row_t(m.row - 1), lxw_col_t(m.column - 1), lxw_row_t(m.LastRow() - 1),
                                        lxw_col_t(m.LastColumn() - 1), "",
                                        first ? formatOf(first->style) : nullptr) == LXW_NO_ERROR;
        }
        for (size_t row = 0; row < sheet->rows_.size(); ++row) {
            const TSheet::TRow& cells = sheet->rows_[row];
            for (size_t i = 0; i < cells.items.size(); ++i) {
                const TSheet::TSlot& slot = cells.items[i];
                if (!slot.present) continue;
                // Rows are stored by row - 1, so the vector index is already the library's 0-based
                // row.
                const lxw_row_t r = lxw_row_t(row);
                const lxw_col_t c = lxw_col_t(cells.first - 1 + int(i));
                lxw_format* f = formatOfId(slot.style);
                lxw_error e = LXW_NO_ERROR;
                switch (slot.kind) {
                    case TCellValue::Kind::Empty:
                        // An empty cell is written only when it has a format, as a formatted
                        // blank; an unformatted one is skipped.
                        if (f) e = worksheet_write_blank(ws, r, c, f);
                        break;
                    case TCellValue::Kind::Boolean: e = worksheet_write_boolean(ws, r, c, slot.number != 0, f); break;
                    case TCellValue::Kind::Number: e = worksheet_write_number(ws, r, c, slot.number, f); break;
                    case TCellValue::Kind::Text:
                        // Text index 0 is the empty string, which is written like an empty cell.
                        if (slot.text == 0)
                            e = f ? worksheet_write_blank(ws, r, c, f) : LXW_NO_ERROR;
                        else
                            e = worksheet_write_string(ws, r, c, sheet->texts_[slot.text].c_str(), f);
                        break;
                }
                ok &= e == LXW_NO_ERROR;
            }
        }
    }
    ok &= workbook_close(wb) == LXW_NO_ERROR;
    // The temporary file is committed only when every write and the close succeeded; otherwise the
    // write error is raised.
    if (!ok || !temp.Commit()) WriteFailed(path);
}

}  // namespace platform
