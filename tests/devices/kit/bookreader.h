/*
 * Reads a written .xlsx back through its XML parts so tests can check it. ReadBook takes the sheet
 * names from the workbook part, the shared strings when that part exists, and then each sheetN
 * part by position, filling TBook and TSheet maps keyed by cell reference. TSheet answers by row
 * and column through Ref. The two fixtures host one model's page for export tests: TPageHolder
 * installs the fixture's host and section form around the frame's life, and TExportTest adds fresh
 * settings, a temporary export folder and scripted prompts, with Export returning the workbook
 * that was opened.
 */
#pragma once
// A written .xlsx workbook read back: sheet names, cell texts, which cells
// hold numbers, column widths.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QDialog>
#include <QTimer>
#include <QTemporaryDir>

#include <pugixml.hpp>

#include "services/excelexport.h"
#include "services/saveselect.h"
#include "services/services.h"

#include "tests/main/testsupport.h"
#include "tests/sim/framehost.h"

namespace booktest {

// Turns a 1-based column into letters, base 26 with no zero digit. Column 28 gives 27 % 26 = 1,
// which is 'B'; then c = 1 gives 'A', so the result is "AB". Column 26 gives 'Z' alone, and a
// column of 0 or less gives no letters.
inline std::string Ref(int row, int column)
{
    std::string letters;
    for (int c = column; c > 0; c = (c - 1) / 26) letters.insert(letters.begin(), char('A' + (c - 1) % 26));
    return letters + std::to_string(row);
}

struct TSheet {
    std::map<std::string, std::string> cells;
    // Holds only true entries. Number tests for presence, so a text cell is simply absent from
    // this map.
    std::map<std::string, bool> numbers;
    std::map<int, double> widths;
    std::string Cell(int row, int column) const
    {
        auto it = cells.find(Ref(row, column));
        return it == cells.end() ? "" : it->second;
    }
    bool Number(int row, int column) const { return numbers.count(Ref(row, column)) != 0; }
    // The cell's text as a number (0 for none).
    double Value(int row, int column) const { return std::strtod(Cell(row, column).c_str(), nullptr); }
    // The highest row number among the filled cells, parsed from the digits of each reference; 0
    // for an empty sheet.
    int LastRow() const
    {
        int last = 0;
        for (const auto& [ref, text] : cells)
            last = std::max(last, std::atoi(ref.c_str() + ref.find_first_of("0123456789")));
        return last;
    }
};
// A cell's expected text, for checking a sheet against a table.
struct TCellText {
    int row, column;
    std::string text;
};
inline void ExpectCells(const TSheet& sheet, const std::vector<TCellText>& cells)
{
    for (const auto& c : cells) EXPECT_EQ(sheet.Cell(c.row, c.column), c.text) << Ref(c.row, c.column);
}

struct TBook {
    std::vector<std::string> names;
    std::vector<TSheet> sheets;
};

// A missing entry gives nullopt. A parse failure is reported as a test failure, but the document
// is still returned.
inline std::optional<pugi::xml_document> Part(const std::string& path, const std::string& entry)
{
    auto text = test::ReadZipEntry(path, entry);
    if (!text) return std::nullopt;
    std::optional<pugi::xml_document> doc(std::in_place);
    EXPECT_TRUE(doc->load_string(text->c_str())) << entry;
    return doc;
}

// Sheets are read by position: the n-th name in workbook.xml is read from sheetN.xml. A missing
// sheet part makes the whole result nullopt, while the shared-strings part is optional.
inline std::optional<TBook> ReadBook(const std::string& path)
{
    auto book = Part(path, "xl/workbook.xml");
    if (!book) return std::nullopt;
    TBook r;
    for (pugi::xml_node s : book->child("workbook").child("sheets").children("sheet"))
        r.names.push_back(s.attribute("name").value());
    std::vector<std::string> strings;
    if (auto sst = Part(path, "xl/sharedStrings.xml"))
        for (pugi::xml_node si : sst->child("sst").children("si")) strings.push_back(si.child("t").text().get());
    for (size_t n = 1; n <= r.names.size(); ++n) {
        auto sheet = Part(path, "xl/worksheets/sheet" + std::to_string(n) + ".xml");
        if (!sheet) return std::nullopt;
        TSheet s;
        pugi::xml_node ws = sheet->child("worksheet");
        // Each col element applies its width to every column from min to max, so one element can
        // set many columns.
        for (pugi::xml_node col : ws.child("cols").children("col"))
            for (int c = col.attribute("min").as_int(); c <= col.attribute("max").as_int(); ++c)
                s.widths[c] = col.attribute("width").as_double();
        for (pugi::xml_node row : ws.child("sheetData").children("row"))
            for (pugi::xml_node c : row.children("c")) {
                const std::string ref = c.attribute("r").value(), t = c.attribute("t").value();
                // Shared-string cells are looked up by index, and at() throws on an index past the
                // list. Inline strings take their own text. Any other cell with a v element counts
                // as a number whatever its t, and cells with neither are skipped.
                if (t == "s")
                    s.cells[ref] = strings.at(size_t(c.child("v").text().as_int()));
                else if (t == "inlineStr")
                    s.cells[ref] = c.child("is").child("t").text().get();
                else if (c.child("v")) {
                    s.cells[ref] = c.child("v").text().get();
                    s.numbers[ref] = true;
                }
            }
        r.sheets.push_back(std::move(s));
    }
    return r;
}

// A model's page on its own, with the section choice the export asks put in
// place of the program's.
template <class Frame>
class TPageHolder : public ::testing::Test {
protected:
    // The host and the section form are installed before the frame is built. The poll timer is
    // stopped so that no polling runs during a test.
    void SetUp() override
    {
        SetServiceHost(&host);
        saved = SaveSelectForm;
        SaveSelectForm = &form;
        frame = std::make_unique<Frame>(nullptr);
        frame->InitTables();
        frame->PollTimer->stop();
    }
    void TearDown() override
    {
        // The frame is destroyed first, while the host and form it was built with are still
        // installed. Then the saved form and a null host are put back.
        frame.reset();
        SaveSelectForm = saved;
        SetServiceHost(nullptr);
    }
    sim::TPoolHost host;
    TSaveSelectForm form;
    TSaveSelectForm* saved = nullptr;
    std::unique_ptr<Frame> frame;
};

// A page's test fixture whose exports land in a temporary folder, with fresh
// settings and prompts for every test.
template <class Base>
class TExportTest : public Base {
protected:
    // Settings are reset before Base::SetUp, so the frame is built on fresh settings.
    void SetUp() override
    {
        test::ResetSettings();
        Base::SetUp();
        TExcelExport::SetExportFolder(dir_.path().toStdString());
        prompts_ = &test::Prompts();  // cleared once, here
    }
    void TearDown() override
    {
        TExcelExport::SetExportFolder("");
        Base::TearDown();
    }
    // The page's export with the section dialog answered `result`: the
    // workbook opened on the desktop, "" when none was.
    std::string Export(int result = QDialog::Accepted)
    {
        // One scripted answer is queued for the section dialog, and opened is emptied so that a
        // workbook from an earlier export in the same test cannot be returned.
        prompts_->dialogResults = {result};
        prompts_->opened.clear();
        this->frame->ExportToExcel();
        return prompts_->opened.empty() ? "" : prompts_->opened.back();
    }
    QTemporaryDir dir_;
    test::TScriptedPrompts* prompts_ = nullptr;
};

}  // namespace booktest
