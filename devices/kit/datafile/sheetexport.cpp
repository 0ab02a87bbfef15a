/*
 * Builds spreadsheet exports from a model's own tables: the section choice decides which sheets
 * exist, and each sheet is written through a section writer that uses the formatting helpers and
 * the parameter or record sheet writers. Each helper selects a range or cell on the export and
 * then acts on that selection, so every call starts with its own selection and leaves the cursor
 * where its last step put it. Parameter sheets find their controls on a page by object name and
 * turn each into one cell value; record sheets fill one value array and write it in one
 * assignment.
 */
#include "devices/kit/datafile/sheetexport.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QVariant>
#include <QWidget>
#include <cstdio>

#include "widgets/custombitedit.h"
#include "services/sectionchoice.h"
#include "services/services.h"
#include "util/klrutil.h"
#include "util/sysutil.h"
#include "devices/kit/pages/pagebuilder.h"

namespace devcommon {

// ---- the workbook -------------------------------------------------------------

void ExportWorkbook(const std::string& modelKey, const TSectionWriter& write, int32_t defaultMask) {
    // The question comes before the workbook is made, so a cancelled or empty choice raises before
    // any workbook exists.
    AskSections(TSectionUse::Export, modelKey, defaultMask);
    TExcelExport x;
    x.StartServer();
    x.SetVisible(false);
    const int count = SectionChoice()->GetSelectedCount();
    x.AddWorkbook(count);
    // Sheets are numbered from 1, the chosen sections from 0, hence k - 1.
    for (int k = 1; k <= count; ++k) x.SetSheetName(k, SectionChoice()->GetSectionName(k - 1));
    x.SetVisible(true);
    for (int k = 1; k <= count; ++k) {
        x.SelectSheet(k);
        // The writer gets the section's bit, not the sheet number, so it can tell which section it
        // is writing whatever else was chosen.
        write(x, SectionChoice()->GetSectionBit(k - 1));
    }
    x.SetVisible(true);
    // The file stands for the shown workbook: a file that cannot be written
    // is a refused export, so it is written before the export is reported.
    x.Finish();
    ConsoleMessage("Данные экспортированы");
    // Reached only when nothing above raised, so a failed export leaves the remembered choice as
    // it was.
    RememberSections(TSectionUse::Export, modelKey, SectionChoice()->GetSelectedMask());
}

// ---- formatting -----------------------------------------------------------------

void FormatHeader(TExcelExport& x, int row, int column, int rows, int columns, double width) {
    x.SelectRange(row, column, rows, columns);
    x.SetFont(true, false, xl::UnderlineStyleNone);
    x.SetAlignment(xlalign::Center, xlalign::Justify);
    if (width > 0) x.SetColumnWidth(width);
}

void WriteHeaderTexts(TExcelExport& x, int row, int column, const std::vector<std::string>& texts) {
    x.SelectCell(row, column);
    // Every text but the last moves right; the last moves to the next row. With no texts nothing
    // is written and the cursor stays on the selected cell.
    for (size_t i = 0; i < texts.size(); ++i) x.SetValue(texts[i], i + 1 < texts.size() ? kMoveRight : kMoveNextRow);
}

void WriteGroupCaption(TExcelExport& x, int row, int column, int columns, const std::string& text) {
    x.SelectRange(row, column, 1, columns);
    x.Merge();
    x.SetFont(true, false, xl::UnderlineStyleNone);
    x.SetAlignment(xlalign::Center, xlalign::Justify);
    // After the merge the cell at (row, column) is selected again so the text lands in the merged
    // block's first cell.
    x.SelectCell(row, column);
    x.SetValue(text, kMoveNone);
}

void FillColor(TExcelExport& x, int row, int column, int rows, int columns, int color) {
    x.SelectRange(row, column, rows, columns);
    x.SetColor(color);
}

void SetNumberFormat(TExcelExport& x, int row, int column, int rows, int columns, const std::string& format) {
    x.SelectRange(row, column, rows, columns);
    x.SetNumberFormat(format);
}

void SetAlignment(TExcelExport& x, int row, int column, int rows, int columns, int horizontal, int vertical) {
    x.SelectRange(row, column, rows, columns);
    x.SetAlignment(horizontal, vertical);
}

int WriteBlock(TExcelExport& x, int row, int column, const TExcelBlock& block, int horizontal, int vertical) {
    x.SelectCell(row, column);
    x.SetValue(block, kMoveNone);
    x.SetAlignment(horizontal, vertical);
    // The count is read from the export right after the assignment, before anything else changes
    // the selection.
    return x.GetRowsCount();
}

// ---- parameter sheets -----------------------------------------------------------

namespace {

TParamRow Row(std::string caption, TParamForm form, std::string control) {
    TParamRow r;
    r.caption = std::move(caption);
    r.form = form;
    r.control = std::move(control);
    return r;
}

std::string Printf(const char* format, int value) {
    char buf[256];
    // snprintf cuts a longer result to 255 characters; the format must take exactly one int, which
    // a char from BitSymbol becomes on the way in.
    std::snprintf(buf, sizeof buf, format, value);
    return buf;
}

const char* PositionProperty(const QWidget* w) {
    // "position" is preferred over "value"; a control with neither gives nullptr, which Suits
    // reads as false.
    if (w->property("position").isValid()) return "position";
    if (w->property("value").isValid()) return "value";
    return nullptr;
}

bool Suits(const QWidget* w, TParamForm form) {
    switch (form) {
        case TParamForm::Text: return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w);
        case TParamForm::Flag: return qobject_cast<const QAbstractButton*>(w);
        // An up-down, its bound edit, or a control with a position property.
        case TParamForm::Number:
            return qobject_cast<const TUpDown*>(w) || qobject_cast<const QLineEdit*>(w) || PositionProperty(w);
        case TParamForm::Date:
        case TParamForm::Time: return qobject_cast<const QDateTimeEdit*>(w);
        case TParamForm::MaskList:
        case TParamForm::BitText: return qobject_cast<const TCustomBitEdit*>(w);
        case TParamForm::Empty:
        case TParamForm::Value: return true;
    }
    // Reached only for a value outside the listed forms.
    return false;
}

bool NeedsControl(TParamForm form) { return form != TParamForm::Empty && form != TParamForm::Value; }

const QWidget* Find(const QWidget* page, const std::string& name) {
    if (!page) return nullptr;
    // The page itself may be the named control; otherwise findChild searches all descendants and
    // takes the first match.
    if (page->objectName().toStdString() == name) return page;
    return page->findChild<QWidget*>(QString::fromStdString(name));
}

}  // namespace

TParamRow TextRow(std::string caption, std::string control) {
    return Row(std::move(caption), TParamForm::Text, std::move(control));
}
TParamRow FlagRow(std::string caption, std::string control) {
    return Row(std::move(caption), TParamForm::Flag, std::move(control));
}
TParamRow NumberRow(std::string caption, std::string control) {
    return Row(std::move(caption), TParamForm::Number, std::move(control));
}
TParamRow DateRow(std::string caption, std::string control) {
    return Row(std::move(caption), TParamForm::Date, std::move(control));
}
TParamRow TimeRow(std::string caption, std::string control) {
    return Row(std::move(caption), TParamForm::Time, std::move(control));
}
TParamRow MaskListRow(std::string caption, std::string control, const char* const* names, int count) {
    TParamRow r = Row(std::move(caption), TParamForm::MaskList, std::move(control));
    r.names = names;
    r.bits = count;
    return r;
}
TParamRow BitTextRow(std::string caption, std::string control, int bits, char firstSymbol) {
    TParamRow r = Row(std::move(caption), TParamForm::BitText, std::move(control));
    r.bits = bits;
    r.firstSymbol = firstSymbol;
    return r;
}
TParamRow EmptyRow(std::string caption) { return Row(std::move(caption), TParamForm::Empty, {}); }
TParamRow ValueRow(std::string caption, std::function<TExcelValue()> get) {
    TParamRow r = Row(std::move(caption), TParamForm::Value, {});
    r.get = std::move(get);
    return r;
}

// Example: 9 gives '9', 10 gives 'A', 31 gives 'V'.
char BitSymbol(int i) { return char(i < 10 ? '0' + i : 'A' + (i - 10)); }

void AddTextRun(TParamRows& rows, const char* captionFormat, const char* controlFormat, int first, int last) {
    // Example: "Канал %d" with first 1 and last 3 adds three rows; first > last adds none.
    for (int n = first; n <= last; ++n) rows.push_back(TextRow(Printf(captionFormat, n), Printf(controlFormat, n)));
}

void AddSymbolRun(TParamRows& rows, const char* captionFormat, const char* controlFormat, int count) {
    for (int i = 0; i < count; ++i)
        rows.push_back(TextRow(Printf(captionFormat, BitSymbol(i)), Printf(controlFormat, BitSymbol(i))));
}

void AddTextRows(TParamRows& rows, const std::vector<const char*>& captions, const std::vector<const char*>& controls) {
    // Pairs stop at the shorter list, so surplus captions or controls are dropped.
    for (size_t i = 0; i < captions.size() && i < controls.size(); ++i) rows.push_back(TextRow(captions[i], controls[i]));
}

TExcelValue ParamValue(const TParamRow& row, const QWidget* page) {
    // Empty and Value rows are settled before the lookup, since they name no control.
    if (row.form == TParamForm::Empty) return {};
    if (row.form == TParamForm::Value) return row.get ? row.get() : TExcelValue();
    const QWidget* w = Find(page, row.control);
    // A control that is missing or of the wrong kind gives an empty cell rather than an error.
    if (!w || !Suits(w, row.form)) return {};
    switch (row.form) {
        case TParamForm::Text:
            if (auto e = qobject_cast<const QLineEdit*>(w)) return e->text().toStdString();
            // Suits has admitted only an edit or a combo here, so a widget that is not an edit is
            // a combo.
            return static_cast<const QComboBox*>(w)->currentText().toStdString();
        case TParamForm::Flag: return static_cast<const QAbstractButton*>(w)->isChecked();
        case TParamForm::Number:
            if (auto u = qobject_cast<const TUpDown*>(w)) return u->Position();
            if (auto e = qobject_cast<const QLineEdit*>(w)) return int(GetEditInt(e));
            // Neither up-down nor edit, so Suits passed only because PositionProperty found a
            // property, and the name it returns is not null here.
            return w->property(PositionProperty(w)).toInt();
        case TParamForm::Date: {
            const QDate d = static_cast<const QDateTimeEdit*>(w)->date();
            // An invalid date gives an empty cell, which WriteParamSheet uses to skip the date
            // format for that row.
            return d.isValid() ? TExcelValue(EncodeDate(d.year(), d.month(), d.day())) : TExcelValue();
        }
        case TParamForm::Time:
            return static_cast<const QDateTimeEdit*>(w)->time().toString("hh:mm:ss").toStdString();
        case TParamForm::MaskList:
            return MaskToList(uint32_t(static_cast<const TCustomBitEdit*>(w)->BitFlags()), row.names, row.bits, 0,
                              false, 0);
        case TParamForm::BitText:
            return BitsToText(uint32_t(static_cast<const TCustomBitEdit*>(w)->BitFlags()), row.bits, row.firstSymbol);
        case TParamForm::Empty:
        case TParamForm::Value: break;
    }
    return {};
}

std::vector<std::string> MissingParamControls(const TParamRows& rows, const QWidget* page) {
    std::vector<std::string> missing;
    for (const TParamRow& r : rows) {
        // Empty and Value rows need no control and are never reported; a control named by several
        // rows is reported once per row.
        if (!NeedsControl(r.form)) continue;
        const QWidget* w = Find(page, r.control);
        if (!w || !Suits(w, r.form)) missing.push_back(r.control);
    }
    return missing;
}

void WriteParamSheet(TExcelExport& x, const TParamRows& rows, const QWidget* page, double width, int arrayRows) {
    FormatHeader(x, 1, 1, 1, 2, width);
    WriteHeaderTexts(x, 1, 1, {"Параметр", "Значение"});
    // Text format goes on first, so the date cells reformatted at the end are the only exceptions.
    SetNumberFormat(x, 1, 1, arrayRows, 2, TextFormat);
    TExcelBlock block(1, arrayRows, 1, 2);
    std::vector<int> dateRows;
    // Rows beyond arrayRows are dropped; fewer rows leave the rest of the array empty.
    for (size_t i = 0; i < rows.size() && int(i) < arrayRows; ++i) {
        const int n = int(i) + 1;
        block(n, 1) = rows[i].caption;
        block(n, 2) = ParamValue(rows[i], page);
        if (rows[i].form == TParamForm::Date && !block(n, 2).IsEmpty()) dateRows.push_back(n);
    }
    WriteBlock(x, 2, 1, block, xlalign::Left, xlalign::Justify);
    // Array row n lands on sheet row n + 1 because the block starts at row 2: a date in rows[0]
    // gives n = 1 and formats B2.
    for (int n : dateRows) SetNumberFormat(x, n + 1, 2, 1, 1, DateFormat);
}

// ---- record sheets --------------------------------------------------------------

void WriteRecordSheet(TExcelExport& x, const TRecordSheetLayout& layout, size_t count, const TRowWriter& write) {
    FormatHeader(x, 1, 1, layout.headerRow, layout.columns, layout.width);
    // These spans are formatted after the whole header, so their width replaces the common width
    // on those columns.
    for (const TColumnSpan& s : layout.widths) FormatHeader(x, layout.headerRow, s.column, 1, s.count, s.width);
    WriteHeaderTexts(x, layout.headerRow, 1, layout.headers);
    const int first = layout.headerRow + 1;
    // Example: headerRow 2 and count 3 give body rows 3 to 6, a four-row array whose last row
    // stays empty.
    const int rows = int(count) + 1;
    SetNumberFormat(x, first, 1, rows, layout.columns, TextFormat);
    TExcelBlock block(1, rows, 1, layout.columns);
    // Array rows are numbered from 1, so record i goes to row i + 1.
    for (size_t i = 0; i < count; ++i) write(i, block, int(i) + 1);
    const int written = WriteBlock(x, first, 1, block, xlalign::Center, xlalign::Justify);
    // Left alignment covers only the rows the block reported, starting at the first body row.
    for (const TColumnSpan& s : layout.leftColumns)
        SetAlignment(x, first, s.column, written, s.count, xlalign::Left, xlalign::Justify);
}

}  // namespace devcommon
