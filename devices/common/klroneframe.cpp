/*
 * Builds one family model's page tree and page table from its model description, and implements
 * its archive and journal pages over the exchange's record vectors. The page helpers look up grids
 * by control name and pass the matching record vector to the fill functions. FillTables chooses
 * which set to refill, and FindRecord searches the hour, day and month records by a date key.
 */
#include "devices/common/klroneframe.h"

#include <string>

#include "app/controls/goodtable.h"
#include "devices/common/klronegrids.h"

namespace devcommon::klrone {

namespace {
// Current values, settings, the three archives, both journals and the
// calibration: the totals travel inside the day and month records.
constexpr int OneVisibleSections = 927;
}  // namespace

TFrameTables OneFrameTables(const TOneFrameModel& m)
{
    // Page keywords come from the model, so for a model X the archive page gets klr_X_archive.
    auto keyword = [&m](const char* page) { return std::string("klr_") + m.Model + "_" + page; };
    TFrameTables t{m.ObjectName, keyword("main"), m.FileNamePattern, "SerialNumber"};
    // Each node gives its tree depth, caption, page and a last value, which is -1 only for the
    // Архивы node.
    t.Tree = {
        {0, "Текушие параметры", opCurrentParam, 0},
        {0, "Архивы", opArchive, -1},
        {1, "Журнал НС", opNotStaffArchive, 0},
        {1, "Журнал оператора", opJournal, 0},
        {0, "Настройки", opMainAdjust, 0},
        {1, "Датчики", opImpulseAdjust, 0},
        {2, "Каналы V, входы", opImpulseAdjust, 0},
        {2, "Каналы t, P", opTemperatureAdjust, 0},
        {1, "Измерение", opMainMeasurePage, 0},
        {2, "Настройки ТС", opThermoContureSetup, 0},
        {2, "Реакции", opReaction, 0},
        {2, "События ТС", opNotStaffConture, 0},
        {1, m.OutputsNode, opOutputs, 0},
        {0, "Установки", opSetupPage, 0},
    };
    // Models with internet pages get three extra nodes under Установки, ahead of SMS.
    if (m.InternetPages)
        t.Tree.insert(t.Tree.end(), {{1, "Порты, Модем, Фильтр", opSetupPage, 0},
                                     {1, "Интернет", opSetupPage1, 0},
                                     {1, "Расписание, События", opSetupPage2, 0}});
    t.Tree.insert(t.Tree.end(), {
        {1, "SMS", opSMS, 0},
        {0, "Сервис", opServicePage, 0},
        {1, "Каналы V, t ,P", opServicePage, 0},
        {1, "Служебные счетчики", opDiagnostic, 0},
        {1, "Калибровка АЦП", opCalibrationPage, 0},
    });
    t.Pages = {
        {"CurrentParam", "Текущие параметры", keyword("current_params")},
        {"Archive", "Архив", keyword("archive")},
        {"NotStaffArchive", "Журнал НС", keyword("archive_not_staff")},
        {"Journal", "Журнал оператора", keyword("journal")},
        {"MainAdjust", "Основные настройки", keyword("main_adjust")},
        {"ImpulseAdjust", "Импульсный вход", keyword("impulse_adjust")},
        {"TemperatureAdjust", "Темпер / Давление", keyword("temp_pressure_adjust")},
        {"MainMeasurePage", "Общие параметры", keyword("measure_params")},
        {"ThermoContureSetup", "Настройки ТС", keyword("conture_setup")},
        {"Reaction", "Реакции", keyword("reaction")},
        {"NotStaffConture", "События", keyword("event")},
        {"Outputs", "Выходы", keyword("out_adjust")},
        {"SetupPage", "Установки", keyword("setup")},
    };
    // Without internet pages, two empty entries take their place. This keeps ServicePage,
    // Diagnostic, CalibrationPage and SMS at positions 15 to 18 either way, and Archive stays at
    // position 1.
    if (m.InternetPages)
        t.Pages.insert(t.Pages.end(), {{"SetupPage1", "Установки 1", keyword("setup_1")},
                                       {"SetupPage2", "Установки 2", keyword("setup_2")}});
    else
        t.Pages.insert(t.Pages.end(), 2, TPageInfo{});
    t.Pages.insert(t.Pages.end(), {
        {"ServicePage", "Сервис", keyword("service")},
        {"Diagnostic", "Счетчики ошибок", keyword("system_errors_counters")},
        {"CalibrationPage", "Калибровка", keyword("adc_calibration")},
        {"SMS", "SMS", keyword("sms")},
    });
    t.ReadButtons = m.ReadButtons;
    t.UpDowns = m.UpDowns;
    t.VisibleMask = OneVisibleSections;
    return t;
}

// ---- the archive and journal pages -----------------------------------------

TOneArchivePages::TOneArchivePages(TOneSystemExchange& exchange, const TOneRecordTables& tables,
                                   TNotStaffFill notStaff, TControlLookup lookup)
    : TArchiveChoices(std::move(lookup)), Exchange(exchange), Tables(tables), NotStaff(std::move(notStaff))
{
}

// Returns null when the name is unknown or the control is not a TGoodTable.
TGoodTable* TOneArchivePages::Grid(const char* name) const { return dynamic_cast<TGoodTable*>(Lookup(name)); }

void TOneArchivePages::InitTables()
{
    InitOneArchiveTables(Grid("HourArchive"), Grid("DayArchive"), Grid("DayTotalArchive"), Grid("MonthArchive"),
                         Grid("MonthTotalArchive"));
    // CalibrationResultTable is set up here together with the two journal grids.
    InitOneJournalTables(Grid("NotStaffTable"), Grid("JournalTable"), Grid("CalibrationResultTable"));
}

void TOneArchivePages::FillHourArchiveTable() { FillOneHourTable(Grid("HourArchive"), Exchange.HourRecords, Tables); }
void TOneArchivePages::FillDayArchiveTable()
{
    // Day records fill both the day grid and the day totals grid; month records do the same below.
    FillOneDayTables(Grid("DayArchive"), Grid("DayTotalArchive"), Exchange.DayRecords, Tables);
}
void TOneArchivePages::FillMonthArchiveTable()
{
    FillOneMonthTables(Grid("MonthArchive"), Grid("MonthTotalArchive"), Exchange.MonthRecords, Tables);
}
// Not-staff records go through the fill function supplied at construction.
void TOneArchivePages::FillNotStaffTable() { NotStaff(Grid("NotStaffTable"), Exchange.NotStaffRecords); }
void TOneArchivePages::FillJournalTable() { FillOneJournalTable(Grid("JournalTable"), Exchange.JournalRecords, Tables); }

void TOneArchivePages::FillTables(TTableSet set)
{
    switch (set) {
    case tsArchiveTables:
        // The archive set refills the month, day and hour grids in that order. A set value not
        // listed refills nothing.
        FillMonthArchiveTable();
        FillDayArchiveTable();
        FillHourArchiveTable();
        break;
    case tsNotStaffTable: FillNotStaffTable(); break;
    case tsJournalTable: FillJournalTable(); break;
    }
}

bool TOneArchivePages::FindRecord(int kind, const uint8_t* key, unsigned& index) const
{
    // Searches the hour, day and month records for the date key of the given kind and reports the
    // match through index.
    return FindOneRecordByDate(Exchange.HourRecords, Exchange.DayRecords, Exchange.MonthRecords, kind, key, index);
}

}  // namespace devcommon::klrone
