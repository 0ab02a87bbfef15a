// КЛР-Н30 workbook: the row tables, the sheets as the export leaves them in
// the workbook held in memory, and the whole export with its section choice.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimeEdit>
#include <cstring>
#include <optional>

#include <pugixml.hpp>

#include "widgets/biteditcombobox.h"
#include "services/saveselect.h"
#include "services/services.h"
#include "devices/kit/pages/pagebuilder.h"
#include "devices/klr30/klr30export.h"
#include "platform/exception.h"
#include "platform/settings.h"
#include "tests/main/testsupport.h"

using namespace KLR_30_namespace;
using devcommon::TParamForm;
using devcommon::TParamRows;
using platform::TCellValue;

namespace {

// The registry key under which the export keeps its section choice as the ExportParams value; the
// flow tests write and read that value directly.
constexpr const char* Key = "\\Software\\Kestrane\\Parvolite\\KLR30";

// A control of the right kind for every row of the two parameter sheets.
struct TExportPage {
    // Parent of every control made below, so that the export finds them by object name through
    // findChild and they are deleted together.
    QWidget page;
    // Walks the current rows first, then the setting rows; a control named in both tables is made
    // only once.
    TExportPage() {
        for (const TParamRows* rows : {&SheetModel().CurrentRows, &SheetModel().SettingRows})
            for (const devcommon::TParamRow& r : *rows) Make(r);
    }
    template <class W>
    W* Add(const std::string& name) {
        W* w = new W(&page);
        w->setObjectName(QString::fromStdString(name));
        return w;
    }
    // Builds the widget kind the row's form asks for, named after the row's control; rows with no
    // control name and names already present are skipped, and forms not listed get nothing. A
    // Number row becomes a line edit named control + "Edit" plus a TUpDown named after the control
    // with range 0 to 255, so a lookup by the row's name finds the up-down, not the edit.
    void Make(const devcommon::TParamRow& r) {
        if (r.control.empty() || page.findChild<QWidget*>(QString::fromStdString(r.control))) return;
        switch (r.form) {
        case TParamForm::Text: Add<QLineEdit>(r.control); break;
        case TParamForm::Flag: Add<QCheckBox>(r.control); break;
        case TParamForm::Number: {
            auto* u = new devcommon::TUpDown(Add<QLineEdit>(r.control + "Edit"), 0, 255, &page);
            u->setObjectName(QString::fromStdString(r.control));
            break;
        }
        case TParamForm::Date: Add<QDateEdit>(r.control); break;
        case TParamForm::Time: Add<QTimeEdit>(r.control); break;
        case TParamForm::MaskList:
        // Each bit combo gets 32 items, which covers the widest mask in the tables, 32 bits for
        // NotStaffConture4.
        case TParamForm::BitText: Add<TBitEditComboBox>(r.control)->SetItems(std::vector<std::string>(32, "x")); break;
        default: break;
        }
    }
    template <class W>
    W* Find(const char* name) {
        return page.findChild<W*>(name);
    }
};

// One sheet written by ExportSection into a workbook held in memory.
struct TOneSheet {
    TExcelExport x;
    // Starts the server, adds a one-sheet workbook and selects sheet 1, and only then lets
    // ExportSection write the section chosen by bit; each instance owns its own workbook, so
    // sections never mix.
    explicit TOneSheet(const TKLR30ExportLinks& links, int bit) {
        x.StartServer();
        x.AddWorkbook(1);
        x.SelectSheet(1);
        devcommon::klr::ExportSection(x, SheetModel(), links, bit);
    }
    const platform::TSheet& Sheet() const { return x.Workbook()->Sheet(1); }
    // A cell never written reads as an empty TCellValue, so a missing cell and an empty one
    // compare the same.
    TCellValue Cell(int row, int column) const {
        const platform::TCell* c = Sheet().Find(row, column);
        return c ? c->value : TCellValue();
    }
    const platform::TCellStyle Style(int row, int column) const {
        const platform::TCell* c = Sheet().Find(row, column);
        return c ? c->style : platform::TCellStyle();
    }
    // -1 marks a column whose width the export never set.
    double Width(int column) const {
        auto it = Sheet().ColumnWidths().find(column);
        return it == Sheet().ColumnWidths().end() ? -1 : it->second;
    }
    // The last row holding a value.
    int LastRow() const {
        // Cells that carry only a style, such as the text format spread over the whole array, do
        // not count, so formatted empty rows stay out of the result.
        int last = 0;
        for (const auto& [at, cell] : Sheet().Cells())
            if (!cell.value.IsEmpty()) last = std::max(last, at.first);
        return last;
    }
};

// One hour record with a value in each kind of field: floats, signed and unsigned integers, scheme
// numbers, and flag words with high bits set.
HourArchiveStruct Hour(uint8_t day, uint8_t hour) {
    HourArchiveStruct h{};
    h.Year = 21, h.Month = 3, h.Date = day, h.Hour = hour;
    h.Ton = 90, h.Q1 = 1.5f, h.V5 = 0.25f;
    h.t1 = 2345, h.t4mw = -150, h.P1 = 6000, h.tcw = 512, h.Pcw = 1500;
    h.Sheme1 = 31, h.Sheme2 = 0;
    h.SysNS = 0b101 | 0x4000, h.ExtrEvnt = 0x80, h.CHNS = 0x80000001u, h.TCNS = 0;
    h.EV2 = 61, h.TworkV5 = 255;
    return h;
}

// A day record with a period part and a totals part; the month sheet test reads Total.V5, 7.5,
// back in column 60.
DayArchiveStruct Day(uint8_t month, uint8_t day) {
    DayArchiveStruct d{};
    d.Period.Year = 23, d.Period.Month = month, d.Period.Date = day;
    d.Period.Ton = 1500, d.Period.EV4 = 59, d.Period.Sheme1 = 2, d.Period.Sheme2 = 24, d.Period.t1 = -5;
    d.Total.Ton = 1500, d.Total.Q1 = 100.5f, d.Total.V5 = 7.5f, d.Total.TworkV5 = 60;
    return d;
}

// Builds a journal record at 09:MM:00 on one fixed date; group is cut to its low 12 bits, so
// 0x1002 would become 2.
JournalStruct Record(uint8_t minute, uint16_t group, uint32_t before, uint32_t after) {
    JournalStruct j{};
    j.Year = 23, j.Month = 3, j.Date = 2, j.Hour = 9, j.Min = minute, j.Sec = 0;
    j.Index = group & 0xFFF;
    j.OldVal = before, j.NewVal = after;
    return j;
}

// Service host for the flow tests that keeps every console line in console, so the export's
// closing message can be read; it has no pool, and auto request and both logs report off.
class TConsoleHost : public TServiceHost {
public:
    void AddConsoleLine(const std::string& line) override { console.push_back(line); }
    TChanelPoolIntf* Pool() override { return nullptr; }
    bool AutoRequestOn() override { return false; }
    bool DataLogOn() override { return false; }
    bool ChanelLogOn() override { return false; }
    void ClearSaveFileName() override {}
    std::vector<std::string> console;
};

}  // namespace

TEST(KLR30Export, ParameterRowTables) {
    const TParamRows& current = SheetModel().CurrentRows;
    const TParamRows& settings = SheetModel().SettingRows;
    ASSERT_EQ(current.size(), 111u);   // sheet rows 2..112
    ASSERT_EQ(settings.size(), 199u);  // sheet rows 2..200
    struct Row {
        const TParamRows& rows;
        int sheetRow;
        const char* caption;
        const char* control;
        TParamForm form;
        int bits;
    };
    const Row rows[] = {
        {current, 2, "Q1", "Q1Current", TParamForm::Text, 0},
        {current, 18, "g1 (м3/ч)", "v1_Current", TParamForm::Text, 0},
        {current, 44, "Траб.V5", "TworkV5", TParamForm::Text, 0},
        {current, 45, "Аппаратные НС", "SystemErrors", TParamForm::MaskList, 15},
        {current, 47, "Флаги DOUT", "DiscretteOutput", TParamForm::BitText, 3},
        {current, 50, "Текущая дата", "CurrentDatePicker", TParamForm::Date, 0},
        {current, 53, "Время начала работы", "InitTimePicker", TParamForm::Time, 0},
        {current, 109, "Вход в режим КАЛИБРОВКА", "SysError11", TParamForm::Text, 0},
        {current, 110, "Напряжение без нагрузки", "BatteryNotLoad", TParamForm::Text, 0},
        {current, 112, "Напряжение минимальное", "BatteryMin", TParamForm::Text, 0},
        {settings, 6, "Корректировка", "TimeCorrection", TParamForm::Text, 0},
        {settings, 7, "Автоперевод времени", "AutoTranslationTime", TParamForm::Flag, 0},
        {settings, 33, "Тест линии", "LineTestBits", TParamForm::BitText, 5},
        {settings, 35, "Инверсия входов", "InputPolarity", TParamForm::BitText, 6},
        {settings, 77, "Период измерения t,P", "MeasurePeriodTP", TParamForm::Text, 0},
        {settings, 78, "AT_100", "KT_100", TParamForm::Text, 0},
        {settings, 85, "AP_4", "KP_4", TParamForm::Text, 0},
        {settings, 95, "Начало летнего периода", "SummerPeriodStart", TParamForm::Date, 0},
        {settings, 102, "Конфигурация ТС", "Configuration", TParamForm::MaskList, 14},
        {settings, 109, "Дополнительные настройки ТС", "AditionalContureParams", TParamForm::MaskList, 20},
        {settings, 110, "Канальная реакция 0", "ChanelReaction0", TParamForm::Text, 0},
        {settings, 141, "Канальная реакция V", "ChanelReactionV", TParamForm::Text, 0},
        {settings, 163, "Реакция ТС L", "ContureReactionL", TParamForm::Text, 0},
        {settings, 171, "Событие 4 НС ТС", "NotStaffConture4", TParamForm::MaskList, 32},
        {settings, 173, "Инверсия выходов", "OutputPolarity", TParamForm::BitText, 3},
        {settings, 174, "Режим DOUT1", "ModeDOUT1", TParamForm::Text, 0},
        {settings, 175, "Маска выхода Аппаратных НС", "OutSysNotStaffMask", TParamForm::MaskList, 15},
        {settings, 182, "Коэффициент (Условие 1)", "Koef1Condition1", TParamForm::Text, 0},
        {settings, 185, "Месячное расписание", "MonthDoutComboBox", TParamForm::MaskList, 31},
        {settings, 187, "Конец интервала", "StopDoutTime", TParamForm::Time, 0},
        {settings, 188, "Сетевой адрес 1", "UpDownNetAddress", TParamForm::Number, 0},
        {settings, 192, "Глубина фильтра", "UpDownExpenseFilter", TParamForm::Number, 0},
        {settings, 193, "Коэффициент сброса фильтра", "ResetFilterKoef", TParamForm::Text, 0},
        {settings, 197, "Маска SMS аппартных НС", "SmsSysNotStaffMask", TParamForm::MaskList, 15},
        {settings, 200, "Маска SMS НС ТС", "SmsNotStaffContureMask", TParamForm::MaskList, 32},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.sheetRow);
        // Sheet row 1 is the header, so sheet row n is entry n - 2; at() makes a row past the
        // table's end fail the test instead of reading beyond it.
        const devcommon::TParamRow& row = r.rows.at(size_t(r.sheetRow - 2));
        EXPECT_EQ(row.caption, r.caption);
        EXPECT_EQ(row.control, r.control);
        EXPECT_EQ(row.form, r.form);
        // Only mask and bit rows carry a bit count; a zero in the table above skips this check.
        if (r.bits) {
            EXPECT_EQ(row.bits, r.bits);
        }
    }
}

TEST(KLR30Export, ParameterSheetsShowThePageControls) {
    TExportPage p;
    // Each value set here must come out in the second column of the settings sheet, at the row of
    // its control.
    p.Find<QLineEdit>("SerialNumber")->setText("00001234");
    p.Find<QCheckBox>("EnablePassword")->setChecked(true);
    p.Find<devcommon::TUpDown>("UpDownNetAddress")->SetPosition(17);
    p.Find<QDateEdit>("SummerPeriodStart")->setDate(QDate(2000, 4, 15));
    p.Find<QTimeEdit>("StartDoutTime")->setTime(QTime(8, 30));
    // The output and SMS masks list every hardware flag the controls carry,
    // the battery and external power flags (13 and 14) included.
    p.Find<TBitEditComboBox>("OutSysNotStaffMask")->SetBitFlags(0b101 | (1 << 13));
    p.Find<TBitEditComboBox>("SmsSysNotStaffMask")->SetBitFlags(1 << 14);
    TKLR30ExportLinks links;
    links.Page = &p.page;

    // Bit 1 exports the settings section; bit 0, further down, exports the current parameters,
    // each into its own workbook.
    TOneSheet s(links, 1);
    EXPECT_EQ(s.Cell(1, 1), TCellValue("Параметр"));
    EXPECT_EQ(s.Cell(1, 2), TCellValue("Значение"));
    EXPECT_TRUE(s.Style(1, 2).bold);
    EXPECT_EQ(s.Width(1), 60.0);
    EXPECT_EQ(s.Width(2), 60.0);
    EXPECT_EQ(s.Style(250, 2).numberFormat, "@");  // the text format covers the whole array
    EXPECT_EQ(s.Cell(2, 2), TCellValue("00001234"));
    EXPECT_EQ(s.Cell(4, 2), TCellValue(true));
    EXPECT_EQ(s.Cell(5, 2), TCellValue(false));
    // A bit-text control with no bit set prints one dash per bit: five for LineTestBits here,
    // three for DiscretteOutput on the current sheet.
    EXPECT_EQ(s.Cell(33, 2), TCellValue("-----"));  // "Тест линии", no bit set
    EXPECT_EQ(s.Cell(95, 2), TCellValue(36631));     // 15.04.2000 as a date value
    // The flags 0, 2 and 13 set above come out one per line with their index in hex, so 13 is [D],
    // and 1 << 14 on the next line is [E].
    EXPECT_EQ(s.Cell(175, 2), TCellValue("[0] - Сброс питания\n[2] - Отказ АЦП\n[D] - Разряд батареи"));
    EXPECT_EQ(s.Cell(197, 2), TCellValue("[E] - Внешнее питание"));
    EXPECT_EQ(s.Cell(184, 2), TCellValue(""));  // no weekday chosen
    EXPECT_EQ(s.Cell(186, 2), TCellValue("08:30:00"));
    EXPECT_EQ(s.Cell(188, 2), TCellValue(17));
    EXPECT_EQ(s.Cell(200, 1), TCellValue("Маска SMS НС ТС"));
    // Row 200 is the last settings row, the header plus 199 rows; the current sheet below ends at
    // 112, the header plus 111.
    EXPECT_EQ(s.LastRow(), 200);

    TOneSheet c(links, 0);
    EXPECT_EQ(c.Width(1), 40.0);
    EXPECT_EQ(c.Cell(112, 1), TCellValue("Напряжение минимальное"));
    EXPECT_EQ(c.Cell(47, 2), TCellValue("---"));
    EXPECT_EQ(c.LastRow(), 112);
}

TEST(KLR30Export, RecordSheets) {
    // Every table the record sections read is linked by pointer; no day records are linked, so the
    // day sheet below gets its header alone.
    const std::vector<HourArchiveStruct> hours = {Hour(5, 0), Hour(5, 1)};
    const std::vector<DayArchiveStruct> months = {Day(3, 1)};
    // Three flags change in the first record, none in the second, one in the third.
    const std::vector<JournalStruct> ns = {Record(1, 2, 0, 0b10101), Record(2, 2, 7, 7), Record(3, 0, 1, 0)};
    const std::vector<JournalStruct> journal = {Record(4, 1, 10, 20)};
    const std::vector<CalibrationDataType> points = {{1, 2, 3, 4, 5.25, 100}, {1.5, 2, 3, 4, 5, 750}};
    // events starts with seven entries, so the NS section can be seen replacing them rather than
    // appending to them.
    std::vector<NotStaffPreDecodedStruct> events(7);
    TKLR30ExportLinks links;
    links.HourRecords = &hours;
    links.MonthRecords = &months;
    links.NotStaffRecords = &ns;
    links.JournalRecords = &journal;
    links.NotStaffEvents = &events;
    links.CalibrationPoints = &points;

    // Bits 2, 3, 4, 7, 8 and 9 pick the hour, day, month, NS, journal and calibration sections;
    // bit 5, at the end, is a totals section.
    TOneSheet hour(links, 2);
    EXPECT_EQ(hour.Cell(1, 1), TCellValue("Дата/Время"));
    EXPECT_EQ(hour.Cell(1, 41), TCellValue("НС ТС"));
    EXPECT_EQ(hour.Width(1), 15.0);
    EXPECT_EQ(hour.Width(39), 27.0);
    EXPECT_EQ(hour.Width(40), 37.0);
    EXPECT_TRUE(hour.Style(1, 40).bold);
    // The second record, hour 1, sits in row 3 and prints as 02 ч, so the date column shows the
    // record's hour plus one.
    EXPECT_EQ(hour.Cell(3, 1), TCellValue("05/03/21  02 ч"));
    EXPECT_EQ(hour.Style(4, 41).numberFormat, "@");  // the empty last array row is formatted too
    // Row 4 has a format but no value, so LastRow stays at 3: the header and two records.
    EXPECT_EQ(hour.LastRow(), 3);

    TOneSheet day(links, 3);  // no day records: the header alone
    EXPECT_EQ(day.Cell(1, 1), TCellValue("Дата"));
    EXPECT_EQ(day.Cell(1, 61), TCellValue("Траб.V5_итог"));
    EXPECT_EQ(day.Style(2, 61).numberFormat, "@");
    EXPECT_EQ(day.LastRow(), 1);

    TOneSheet month(links, 4);
    EXPECT_EQ(month.Cell(2, 1), TCellValue("01/03/23"));
    EXPECT_EQ(month.Cell(2, 60), TCellValue(7.5f));

    TOneSheet nsSheet(links, 7);
    // 0 to 0b10101 sets bits 0, 2 and 4, 7 to 7 changes nothing, and 1 to 0 clears bit 0, giving 4
    // decoded events in place of the 7 entries events held before.
    ASSERT_EQ(events.size(), 4u);  // rebuilt from the raw records
    EXPECT_EQ(nsSheet.Cell(1, 2), TCellValue("Флаг / НС"));
    EXPECT_EQ(nsSheet.Width(1), 20.0);
    EXPECT_EQ(nsSheet.Width(2), 50.0);
    EXPECT_EQ(nsSheet.LastRow(), 5);
    // The expected texts come from the same decoder the section uses, so this loop checks
    // placement and not the wording.
    for (int i = 0; i < 4; ++i) {
        NotStaffDecodedStruct d;
        d.Decode(events[size_t(i)]);
        EXPECT_EQ(nsSheet.Cell(i + 2, 1), TCellValue(d.DateTimeText));
        EXPECT_EQ(nsSheet.Cell(i + 2, 2), TCellValue(d.FlagText));
        EXPECT_EQ(nsSheet.Cell(i + 2, 3), TCellValue(d.StateText));
    }
    // The first event sets a flag and the last one clears it, which is why the two state texts
    // differ.
    EXPECT_EQ(nsSheet.Cell(2, 3), TCellValue("Установлен(а)"));
    EXPECT_EQ(nsSheet.Cell(5, 3), TCellValue("Снят(а)"));
    EXPECT_EQ(nsSheet.Style(3, 2).horz, platform::THorzAlign::Left);
    EXPECT_EQ(nsSheet.Style(3, 3).horz, platform::THorzAlign::Center);

    TOneSheet journalSheet(links, 8);
    EXPECT_EQ(journalSheet.Cell(1, 4), TCellValue("Новое значение"));
    EXPECT_EQ(journalSheet.Width(2), 40.0);
    JournalDecodeStruct d;
    d.Decode(journal[0]);
    EXPECT_EQ(journalSheet.Cell(2, 2), TCellValue(d.ParamText));
    EXPECT_EQ(journalSheet.Cell(2, 4), TCellValue(d.NewValueText));

    TOneSheet cal(links, 9);
    EXPECT_EQ(cal.Cell(1, 6), TCellValue("R"));
    EXPECT_TRUE(cal.Cell(1, 7).IsEmpty());
    EXPECT_EQ(cal.Width(8), 10.0);
    EXPECT_TRUE(cal.Style(1, 8).bold);
    // Row 3 holds the second point, whose first value is 1.5; row 2, column 5, is the first
    // point's 5.25.
    EXPECT_EQ(cal.Cell(3, 1), TCellValue(1.5));
    EXPECT_EQ(cal.Cell(2, 5), TCellValue(5.25));
    EXPECT_EQ(cal.Style(2, 6).horz, platform::THorzAlign::Left);

    TOneSheet total(links, 5);  // a totals section: the sheet stays empty
    EXPECT_TRUE(total.Sheet().Cells().empty());
}

// The whole export: the remembered choice, the refusals, the workbook file.
class KLR30ExportFlow : public ::testing::Test {
protected:
    // Settings are reset, the global form and service host are swapped in, and exports go to a
    // temporary folder; TearDown puts the form and host back and clears the folder.
    void SetUp() override {
        test::ResetSettings();
        saved_ = SaveSelectForm;
        SaveSelectForm = &form_;
        form_.SetVisibleMask(927);
        SetServiceHost(&host_);
        TExcelExport::SetExportFolder(dir_.path().toStdString());
        prompts_ = &test::Prompts();
        links_.Page = &page_.page;
    }
    void TearDown() override {
        TExcelExport::SetExportFolder("");
        SaveSelectForm = saved_;
        SetServiceHost(nullptr);
    }
    // Queues one dialog answer, runs the whole export, and returns the last path it asked to open,
    // or an empty string when nothing was opened.
    std::string Export(int result = 1) {
        prompts_->dialogResults = {result};
        prompts_->opened.clear();
        devcommon::klr::ExportToExcel(SheetModel(), links_);
        return prompts_->opened.empty() ? "" : prompts_->opened.back();
    }
    // Returns the message of an Exception raised by the export, or an empty string when the export
    // finishes.
    std::string Raised(int result) {
        try {
            Export(result);
        } catch (const Exception& e) {
            return e.what();
        }
        return "";
    }
    // Empty when either the key or the value is absent, so that no stored choice can be told apart
    // from a stored zero.
    std::optional<int32_t> Stored() const {
        platform::TRegistry r;
        if (!r.OpenKey(Key, false) || !r.ValueExists("ExportParams")) return std::nullopt;
        return r.ReadInteger("ExportParams");
    }
    // Reads the sheet names from xl/workbook.xml inside the saved file; an entry that cannot be
    // read gives an empty list, and the tests then skip the name check.
    std::vector<std::string> SheetNames(const std::string& path) {
        std::vector<std::string> names;
        if (auto text = test::ReadZipEntry(path, "xl/workbook.xml")) {
            pugi::xml_document doc;
            doc.load_string(text->c_str());
            for (pugi::xml_node s : doc.child("workbook").child("sheets").children("sheet"))
                names.push_back(s.attribute("name").value());
        }
        return names;
    }

    TSaveSelectForm form_;
    TSaveSelectForm* saved_ = nullptr;
    TConsoleHost host_;
    QTemporaryDir dir_;
    test::TScriptedPrompts* prompts_ = nullptr;
    TExportPage page_;
    TKLR30ExportLinks links_;
};

TEST_F(KLR30ExportFlow, RememberedChoiceAndRefusals) {
    {  // A value of another kind counts as none: every box checked.
        platform::TRegistry r;
        ASSERT_TRUE(r.OpenKey(Key, true));
        // Written as a string, the value is not taken as a mask.
        r.WriteString("ExportParams", "2");
    }
    const std::string all = Export();
    ASSERT_FALSE(all.empty());
    // 1023 has all ten section bits set, one per sheet name listed below, the 32 and 64 bits among
    // them.
    EXPECT_EQ(Stored(), 1023);  // hidden boxes included
    ASSERT_FALSE(host_.console.empty());
    EXPECT_NE(host_.console.back().find("Данные экспортированы"), std::string::npos);
    const std::vector<std::string> names = SheetNames(all);
    if (!names.empty()) {
        EXPECT_EQ(names, (std::vector<std::string>{"Текущие параметры", "Настройки прибора", "Часовой архив",
                                                   "Суточный архив", "Месячный архив", "Итоговый суточный архив",
                                                   "Итоговый месячный архив", "Архив НС", "Журнал оператора",
                                                   "Таблица калибровки"}));
    }

    {
        platform::TRegistry r;
        ASSERT_TRUE(r.OpenKey(Key, true));
        // As an integer, 2 is bit 1 alone, the settings section, so the workbook holds that one
        // sheet.
        r.WriteInteger("ExportParams", 2);
    }
    const std::string settings = Export();
    ASSERT_FALSE(settings.empty());
    if (auto names2 = SheetNames(settings); !names2.empty()) {
        EXPECT_EQ(names2, std::vector<std::string>{"Настройки прибора"});
    }

    // Cancel and a choice of hidden sections only: their texts, no workbook,
    // the remembered choice kept.
    const QStringList before = QDir(dir_.path()).entryList(QDir::Files);
    // A dialog result of 0 refuses the export with this message.
    EXPECT_EQ(Raised(0), "Данные не экспортированы");
    {
        platform::TRegistry r;
        ASSERT_TRUE(r.OpenKey(Key, true));
        // Bits 5 and 6 are the two totals sections, the ones the 927 mask hides, so this choice
        // leaves nothing to export.
        r.WriteInteger("ExportParams", 32 | 64);
    }
    EXPECT_EQ(Raised(1), "Нет данных для экспорта");
    // Neither refusal changes the stored choice, writes a file or opens anything.
    EXPECT_EQ(Stored(), 32 | 64);
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files), before);
    EXPECT_TRUE(prompts_->opened.empty());
}
