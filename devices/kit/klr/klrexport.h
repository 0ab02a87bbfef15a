#pragma once
#include <cstring>
#include <string>
#include <vector>

#include "services/excelexport.h"
#include "devices/kit/klr/klrfamily.h"
#include "devices/kit/klr/klrrecords.h"
#include "devices/kit/datafile/sheetexport.h"

class QWidget;

// What the workbooks of the КЛР heat computers share: the record sheets of
// the family's records, the parameter rows of the pages every model has
// alike, and the walk over the chosen sections. A model gives its vocabulary,
// its own parameter rows and its model key.
namespace devcommon::klr {

// ---- parameter rows, in sheet order -------------------------------------------

// The current values, dates, channel diagnostics and system error counters;
// a model appends its own values.
void AddCurrentValueRows(TParamRows& rows, const TFamilyVocabulary& vocabulary);
// Their part after the flag lists: the clock and the start of operation, the
// channels' measurements and diagnostics, the system error counters.
void AddServiceRows(TParamRows& rows, int flows, int temperatures, int pressures);
void AddSysErrorRows(TParamRows& rows);
// "Заводской номер" to "Автоперевод времени".
void AddMainSettingRows(TParamRows& rows);
// The impulse, temperature and pressure channels.
void AddChanelSettingRows(TParamRows& rows);
// The same for a model with that many channels; its line test and power
// control show one character per flow channel, the input inversion `inputs`.
void AddChanelSettingRows(TParamRows& rows, int flows, int temperatures, int pressures, int inputs);
// The calibration coefficients to the output conditions: outputs 1..modes,
// conditions 1..conditions.
void AddFamilySettingRows(TParamRows& rows, const TFamilyVocabulary& vocabulary, int modes, int conditions);
// "Ед.измерения тепл.энергии" to the start of the winter period.
void AddGeneralRows(TParamRows& rows);
// Its part from "Восстановление архива" to the start of the winter period.
void AddPeriodRows(TParamRows& rows);
// The channel and heat-system NS masks of events 1..events.
void AddEventRows(TParamRows& rows, const TFamilyVocabulary& vocabulary, int events);
// The four masks of one event group (hardware, external, channel, heat
// system), each listing every flag of its group.
void AddMaskGroup(TParamRows& rows, const TFamilyVocabulary& vocabulary, const std::vector<const char*>& captions,
                  const std::vector<const char*>& controls);
// Page "SMS".
void AddSmsRows(TParamRows& rows, const TFamilyVocabulary& vocabulary);
// The timer schedule of the discrete output.
void AddDoutTimetableRows(TParamRows& rows);
// The two serial ports; withInterfaceMode: port 1 has its mode list.
void AddPortRows(TParamRows& rows, bool withInterfaceMode);
// The modem: init string, rings, line capture times.
void AddModemRows(TParamRows& rows);
// The flow filter.
void AddFilterRows(TParamRows& rows);
// The internet connection, the UDP channel, the connection timetable and
// events, the modem's auto-reset. The access password never leaves the page.
void AddInternetRows(TParamRows& rows, const TFamilyVocabulary& vocabulary);
// The communication pages every КЛР sheet ends its settings with: the ports,
// the filter and the SMS; a model with a modem adds the modem before the
// filter and the internet after it.
void AddLinkRows(TParamRows& rows, const TFamilyVocabulary& vocabulary, bool modem);

// The bit names of the week and month timetables.
extern const char* const WeekDayNames[7];  // bit 0 Sunday
extern const char* const MonthDayNames[31];

// ---- record sheets --------------------------------------------------------------

extern const TRecordSheetLayout HourSheetLayout;
extern const TRecordSheetLayout DaySheetLayout;  // day and month archives
extern const TRecordSheetLayout NotStaffSheetLayout;
extern const TRecordSheetLayout JournalSheetLayout;
extern const TRecordSheetLayout CalibrationSheetLayout;

// The first cell of an archive row: the date the grids show ("dd/mm/yy",
// with "  NN ч" of hour + 1 when withHour) or the text of a bad date; false
// when the rest of the row stays empty (a missed or erased page).
bool ArchiveDateCell(const void* record, bool withHour, TExcelValue& cell);

// Row writers: the cells of one record into array row `row` from `column`
// (41, 61, 4 and 3 cells). The date cell of an archive row is the one the
// grids show ("dd/mm/yy", an hour row with "  NN ч" of hour + 1); a missed or
// erased archive page writes its first cell only.
void ExportHourRecord(const TRecordTables& tables, const HourArchiveStruct& record, TExcelBlock& block, int row,
                      int column);
void ExportDayRecord(const TRecordTables& tables, const DayArchiveStruct& record, TExcelBlock& block, int row,
                     int column);
void ExportJournalRecord(const TRecordTables& tables, const JournalStruct& record, TExcelBlock& block, int row,
                         int column);
void ExportNotStaffRecord(const TRecordTables& tables, const NotStaffPreDecodedStruct& event, TExcelBlock& block,
                          int row, int column);

// ---- the workbook -----------------------------------------------------------------

// What a model gives the walk.
struct TSheetModel {
    const char* ModelKey;  // "KLR30"
    const TRecordTables& Tables;
    TParamRows CurrentRows;  // "CurrentParams", an array of CurrentParamsArrayRows
    TParamRows SettingRows;  // "DeviceSetting", an array of DeviceSettingArrayRows
};
constexpr int CurrentParamsArrayRows = 130;
constexpr int DeviceSettingArrayRows = 250;

// What the export reads of the page, for a model's record types; a null
// list counts as empty.
template <class Hour, class Day, class Point>
struct TExportListsOf {
    const QWidget* Page = nullptr;
    const std::vector<Hour>* HourRecords = nullptr;
    const std::vector<Day>* DayRecords = nullptr;
    const std::vector<Day>* MonthRecords = nullptr;
    const std::vector<JournalStruct>* NotStaffRecords = nullptr;
    const std::vector<JournalStruct>* JournalRecords = nullptr;
    const std::vector<Point>* CalibrationPoints = nullptr;
};
using TExportLists = TExportListsOf<HourArchiveStruct, DayArchiveStruct, CalibrationDataType>;
// A list of the export lists, or an empty one for a null list.
template <class T>
const std::vector<T>& ListOrNone(const std::vector<T>* list)
{
    static const std::vector<T> none;
    return list ? *list : none;
}

// The lists of a frame: its page and its record vectors.
template <class Lists, class Frame>
void LinkExportLists(Lists& l, Frame& f)
{
    l.Page = &f;
    l.HourRecords = &f.HourRecords;
    l.DayRecords = &f.DayRecords;
    l.MonthRecords = &f.MonthRecords;
    l.NotStaffRecords = &f.NotStaffRecords;
    l.JournalRecords = &f.JournalRecords;
    l.CalibrationPoints = &f.CalibrationPoints;
}

// The same with the page's NS event list, which the NS sheet rebuilds from
// NotStaffRecords (the list the NS grid shows). Event: the model's 9-byte
// event, laid out as the family's.
template <class Event>
struct TExportLinks : TExportLists {
    std::vector<Event>* NotStaffEvents = nullptr;
};

// The content of section bit on the selected sheet; the NS sheet (7) shows
// events, every other list its records (5, 6 and others: nothing).
void ExportSection(TExcelExport& x, const TSheetModel& model, const TExportLists& lists, int bit,
                   const std::vector<NotStaffPreDecodedStruct>& events);

template <class Event>
void ExportSection(TExcelExport& x, const TSheetModel& model, const TExportLinks<Event>& links, int bit)
{
    static_assert(sizeof(Event) == sizeof(NotStaffPreDecodedStruct) && std::is_trivially_copyable_v<Event>);
    std::vector<NotStaffPreDecodedStruct> events;
    if (bit == 7) {
        PreDecodeNotStaff(links.NotStaffRecords ? *links.NotStaffRecords : std::vector<JournalStruct>{}, events);
        if (links.NotStaffEvents) {
            links.NotStaffEvents->resize(events.size());
            if (!events.empty())
                std::memcpy(links.NotStaffEvents->data(), events.data(), events.size() * sizeof(Event));
        }
    }
    ExportSection(x, model, links, bit, events);
}

// The whole export (section question, workbook, "ExportParams").
template <class Event>
void ExportToExcel(const TSheetModel& model, const TExportLinks<Event>& links)
{
    ExportWorkbook(model.ModelKey, [&](TExcelExport& x, int bit) { ExportSection(x, model, links, bit); });
}

// The export of a frame: its page, its record vectors, its NS events and
// its CalibrationPoints.
template <class Frame>
void ExportFrame(const TSheetModel& model, Frame& f)
{
    TExportLinks<typename decltype(f.NotStaffEvents)::value_type> l;
    LinkExportLists(l, f);
    l.NotStaffEvents = &f.NotStaffEvents;
    ExportToExcel(model, l);
}

}  // namespace devcommon::klr
