#include "platform/spreadsheet.h"

#include <sys/stat.h>
#include <xlsxwriter.h>

#include <QDir>
#include <QFileInfo>
#include <QString>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <tuple>

#include "platform/exception.h"
#include "platform/replacefile.h"

namespace platform {

namespace {
// A bound on one formatting call, so a runaway range cannot exhaust memory;
// it leaves room for a 100,000-record archive of some eighty columns.
constexpr long long kMaxFormattedCells = 8'000'000;

bool SizeAllowed(const TCellRange& r) { return (long long)r.rows * r.columns <= kMaxFormattedCells; }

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

[[noreturn]] void WriteFailed(const std::string& path) {
    throw Exception("Невозможно записать файл " + path);
}
}  // namespace

bool TCellStyle::operator<(const TCellStyle& o) const {
    auto key = [](const TCellStyle& s) {
        return std::tie(s.numberFormat, s.horz, s.vert, s.filled, s.fillRgb, s.bold, s.italic, s.underline);
    };
    return key(*this) < key(o);
}

bool TCellRange::Overlaps(const TCellRange& o) const {
    return row <= o.LastRow() && o.row <= LastRow() && column <= o.LastColumn() && o.column <= LastColumn();
}

bool TCellRange::InBounds() const {
    return row >= 1 && column >= 1 && rows >= 1 && columns >= 1 && (long long)row + rows - 1 <= kMaxSheetRows &&
           (long long)column + columns - 1 <= kMaxSheetColumns;
}

const TCell* TSheet::Find(int row, int column) const {
    auto it = cells_.find({row, column});
    return it == cells_.end() ? nullptr : &it->second;
}

bool TSheet::SetValue(const TCellRange& range, const TCellValue& value) {
    if (!range.InBounds() || !SizeAllowed(range)) return false;
    // A workbook has no number for NaN or infinity (an erased float in a record,
    // a calibration value never measured): such a cell stays empty rather than
    // costing the whole export.
    if (value.GetKind() == TCellValue::Kind::Number && !std::isfinite(value.AsNumber()))
        return SetValue(range, TCellValue());
    if (value.GetKind() == TCellValue::Kind::Text &&
        QString::fromStdString(value.AsText()).size() > kMaxCellTextLength)
        return false;
    for (int r = range.row; r <= range.LastRow(); ++r)
        for (int c = range.column; c <= range.LastColumn(); ++c) cells_[{r, c}].value = value;
    return true;
}

bool TSheet::Format(const TCellRange& range, const std::function<void(TCellStyle&)>& edit) {
    if (!range.InBounds() || !SizeAllowed(range)) return false;
    for (int r = range.row; r <= range.LastRow(); ++r)
        for (int c = range.column; c <= range.LastColumn(); ++c) edit(cells_[{r, c}].style);
    return true;
}

bool TSheet::SetColumnWidth(const TCellRange& range, double width) {
    if (!range.InBounds() || !(width >= 0 && width <= kMaxColumnWidth)) return false;
    for (int c = range.column; c <= range.LastColumn(); ++c) widths_[c] = width;
    return true;
}

bool TSheet::Merge(const TCellRange& range) {
    if (!range.InBounds() || !SizeAllowed(range)) return false;
    if (range.rows == 1 && range.columns == 1) return true;
    for (const TCellRange& m : merges_)
        if (m.Overlaps(range)) return false;
    merges_.push_back(range);
    for (auto& [pos, cell] : cells_) {
        auto [r, c] = pos;
        if (r >= range.row && r <= range.LastRow() && c >= range.column && c <= range.LastColumn() &&
            !(r == range.row && c == range.column))
            cell.value = TCellValue();
    }
    return true;
}

TWorkbook::TWorkbook(int sheets) {
    for (int i = 1; i <= sheets; ++i)
        sheets_.push_back(std::make_unique<TSheet>("Лист" + std::to_string(i)));
}

bool TWorkbook::IsValidSheetName(const std::string& name) {
    QString q = QString::fromStdString(name);
    if (q.isEmpty() || q.size() > kMaxSheetNameLength) return false;
    if (q.startsWith('\'') || q.endsWith('\'')) return false;
    for (QChar ch : q)
        if (QStringLiteral("[]:*?/\\").contains(ch)) return false;
    return true;
}

bool TWorkbook::SetSheetName(int n, const std::string& name) {
    if (n < 1 || n > SheetCount() || !IsValidSheetName(name)) return false;
    QString q = QString::fromStdString(name);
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

    lxw_workbook* wb = workbook_new(tempPath.c_str());
    if (!wb) WriteFailed(path);
    std::map<TCellStyle, lxw_format*> formats;
    auto formatOf = [&](const TCellStyle& s) -> lxw_format* {
        if (s.IsDefault()) return nullptr;
        auto it = formats.find(s);
        if (it != formats.end()) return it->second;
        lxw_format* f = workbook_add_format(wb);
        if (!s.numberFormat.empty()) format_set_num_format(f, s.numberFormat.c_str());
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

    bool ok = true;
    for (const auto& sheet : sheets_) {
        lxw_worksheet* ws = workbook_add_worksheet(wb, sheet->Name().c_str());
        if (!ws) {
            ok = false;
            break;
        }
        for (const auto& [col, width] : sheet->ColumnWidths())
            ok &= worksheet_set_column(ws, lxw_col_t(col - 1), lxw_col_t(col - 1), width, nullptr) == LXW_NO_ERROR;
        // Merges first: the library fills a merged block with blanks, which the
        // cells written afterwards replace.
        for (const TCellRange& m : sheet->Merges()) {
            const TCell* first = sheet->Find(m.row, m.column);
            ok &= worksheet_merge_range(ws, lxw_row_t(m.row - 1), lxw_col_t(m.column - 1), lxw_row_t(m.LastRow() - 1),
                                        lxw_col_t(m.LastColumn() - 1), "",
                                        first ? formatOf(first->style) : nullptr) == LXW_NO_ERROR;
        }
        for (const auto& [pos, cell] : sheet->Cells()) {
            lxw_row_t r = lxw_row_t(pos.first - 1);
            lxw_col_t c = lxw_col_t(pos.second - 1);
            lxw_format* f = formatOf(cell.style);
            lxw_error e = LXW_NO_ERROR;
            switch (cell.value.GetKind()) {
                case TCellValue::Kind::Empty:
                    if (f) e = worksheet_write_blank(ws, r, c, f);
                    break;
                case TCellValue::Kind::Boolean: e = worksheet_write_boolean(ws, r, c, cell.value.AsBool(), f); break;
                case TCellValue::Kind::Number: e = worksheet_write_number(ws, r, c, cell.value.AsNumber(), f); break;
                case TCellValue::Kind::Text:
                    if (cell.value.AsText().empty())
                        e = f ? worksheet_write_blank(ws, r, c, f) : LXW_NO_ERROR;
                    else
                        e = worksheet_write_string(ws, r, c, cell.value.AsText().c_str(), f);
                    break;
            }
            ok &= e == LXW_NO_ERROR;
        }
    }
    ok &= workbook_close(wb) == LXW_NO_ERROR;
    if (!ok || !temp.Commit()) WriteFailed(path);
}

}  // namespace platform
