#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace platform {

// Limits of the spreadsheet program the workbooks are written for.
constexpr int kMaxSheetRows = 1048576;
constexpr int kMaxSheetColumns = 16384;
constexpr int kMaxSheetNameLength = 31;
constexpr int kMaxCellTextLength = 32767;
constexpr double kMaxColumnWidth = 255.0;

// One cell's value: empty, a truth value, a number or a text (UTF-8).
class TCellValue {
public:
    enum class Kind { Empty, Boolean, Number, Text };

    TCellValue() = default;
    TCellValue(bool b) : kind_(Kind::Boolean), number_(b ? 1 : 0) {}
    TCellValue(int v) : kind_(Kind::Number), number_(v) {}
    TCellValue(unsigned v) : kind_(Kind::Number), number_(v) {}
    TCellValue(long v) : kind_(Kind::Number), number_(double(v)) {}
    TCellValue(unsigned long v) : kind_(Kind::Number), number_(double(v)) {}
    TCellValue(long long v) : kind_(Kind::Number), number_(double(v)) {}
    TCellValue(float v) : kind_(Kind::Number), number_(v) {}
    TCellValue(double v) : kind_(Kind::Number), number_(v) {}
    TCellValue(const char* s) : kind_(Kind::Text), text_(s ? s : "") {}
    TCellValue(std::string s) : kind_(Kind::Text), text_(std::move(s)) {}

    Kind GetKind() const { return kind_; }
    bool IsEmpty() const { return kind_ == Kind::Empty; }
    bool AsBool() const { return number_ != 0; }
    double AsNumber() const { return number_; }
    const std::string& AsText() const { return text_; }
    bool operator==(const TCellValue& o) const {
        return kind_ == o.kind_ && number_ == o.number_ && text_ == o.text_;
    }

private:
    Kind kind_ = Kind::Empty;
    double number_ = 0;
    std::string text_;
};

enum class THorzAlign { General, Left, Center, Right, Fill, Justify, CenterAcross, Distributed };
enum class TVertAlign { Bottom, Top, Center, Justify, Distributed };
enum class TUnderline { None, Single, Double, SingleAccounting, DoubleAccounting };

// Formatting of one cell. Each formatting call changes only its own fields, so
// a cell keeps the bold set earlier when its colour is set later.
struct TCellStyle {
    std::string numberFormat;  // empty: general
    THorzAlign horz = THorzAlign::General;
    TVertAlign vert = TVertAlign::Bottom;
    bool filled = false;
    uint32_t fillRgb = 0;  // 0xRRGGBB, used when filled
    bool bold = false;
    bool italic = false;
    TUnderline underline = TUnderline::None;

    bool IsDefault() const { return *this == TCellStyle(); }
    bool operator==(const TCellStyle&) const = default;
    bool operator<(const TCellStyle& o) const;
};

struct TCell {
    TCellValue value;
    TCellStyle style;
};

// A block of cells, counted from 1 as the spreadsheet program does.
struct TCellRange {
    int row = 1, column = 1, rows = 1, columns = 1;
    int LastRow() const { return row + rows - 1; }
    int LastColumn() const { return column + columns - 1; }
    bool Overlaps(const TCellRange& o) const;
    bool InBounds() const;
    bool operator==(const TCellRange&) const = default;
};

class TSheet;

// The cells of a sheet in row, then column order, each seen as a
// ((row, column), cell) pair made when it is reached.
class TSheetCells {
public:
    using value_type = std::pair<std::pair<int, int>, TCell>;
    class iterator {
    public:
        value_type operator*() const;
        iterator& operator++();
        bool operator==(const iterator& o) const { return row_ == o.row_ && index_ == o.index_; }
        bool operator!=(const iterator& o) const { return !(*this == o); }

    private:
        friend class TSheetCells;
        iterator(const TSheet* sheet, size_t row, size_t index) : sheet_(sheet), row_(row), index_(index) {}
        void Settle();
        const TSheet* sheet_;
        size_t row_, index_;
    };
    explicit TSheetCells(const TSheet& sheet) : sheet_(sheet) {}
    iterator begin() const;
    iterator end() const;
    size_t size() const;
    bool empty() const { return size() == 0; }

private:
    const TSheet& sheet_;
};

class TSheet {
public:
    explicit TSheet(std::string name);

    const std::string& Name() const { return name_; }
    // Null for a cell never written nor formatted. The cell is a copy that
    // stays valid until the sheet changes.
    const TCell* Find(int row, int column) const;
    // Every cell of range gets value; false (nothing changed) for a range out
    // of bounds or a text too long for a cell, or a number that is not finite.
    bool SetValue(const TCellRange& range, const TCellValue& value);
    // Applies edit to the style of every cell of range; false when out of bounds.
    bool Format(const TCellRange& range, const std::function<void(TCellStyle&)>& edit);
    // Width of every column of range; false for a width outside 0..255.
    bool SetColumnWidth(const TCellRange& range, double width);
    // Joins range into one cell; false when it overlaps an earlier merge. A
    // single cell is left alone. The values of all but the top left cell go,
    // as the spreadsheet program drops them.
    bool Merge(const TCellRange& range);

    TSheetCells Cells() const { return TSheetCells(*this); }
    const std::map<int, double>& ColumnWidths() const { return widths_; }
    const std::vector<TCellRange>& Merges() const { return merges_; }

private:
    friend class TWorkbook;
    friend class TSheetCells;

    // Cells are kept densely by row with a small style number: an export of
    // some four million cells would otherwise spend a tree node and a whole
    // style on each.
    struct TSlot {
        double number = 0;
        uint32_t text = 0;   // into texts_
        uint32_t style = 0;  // into styles_; 0 is the default style
        TCellValue::Kind kind = TCellValue::Kind::Empty;
        bool present = false;
    };
    struct TRow {
        int first = 1;  // column of items[0]
        std::vector<TSlot> items;
    };

    TSlot& Slot(int row, int column);
    const TSlot* FindSlot(int row, int column) const;
    void Store(TSlot& slot, const TCellValue& value);
    TCellValue ValueOf(const TSlot& slot) const;
    uint32_t StyleId(const TCellStyle& style);
    // Calls fn with the slot of every cell of range, made when missing.
    template <class Fn>
    void ForEachSlot(const TCellRange& range, Fn&& fn);

    std::string name_;
    std::vector<TRow> rows_;  // by row - 1
    size_t count_ = 0;
    std::vector<std::string> texts_;
    std::vector<TCellStyle> styles_;
    std::map<TCellStyle, uint32_t> styleIds_;
    mutable std::map<std::pair<int, int>, TCell> found_;
    std::map<int, double> widths_;
    std::vector<TCellRange> merges_;
};

// A workbook kept in memory while an export fills it, written as one .xlsx
// file at the end.
class TWorkbook {
public:
    // A workbook with sheets "Лист1".."Лист<n>".
    explicit TWorkbook(int sheets);

    int SheetCount() const { return int(sheets_.size()); }
    // n from 1.
    TSheet& Sheet(int n) { return *sheets_.at(size_t(n - 1)); }
    const TSheet& Sheet(int n) const { return *sheets_.at(size_t(n - 1)); }
    // False when the name is not allowed or another sheet has it already.
    bool SetSheetName(int n, const std::string& name);

    // At most 31 characters, none of []:*?/\ , not empty, no apostrophe at
    // either end.
    static bool IsValidSheetName(const std::string& name);

    // Writes the workbook to path, replacing a file there only once the whole
    // workbook is written. Raises Exception with a text for the engineer.
    void SaveAs(const std::string& path) const;

private:
    std::vector<std::unique_ptr<TSheet>> sheets_;
};

}  // namespace platform
