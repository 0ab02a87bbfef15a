#pragma once
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "services/excelexport.h"
#include "devices/kit/klr/klrexport.h"
#include "devices/kit/klr/klrfamily.h"
#include "devices/family-onesystem/klronerecords.h"
#include "devices/kit/datafile/sheetexport.h"

class QWidget;

// The workbooks of the one-heat-system КЛР models: the record sheets of
// their records and the parameter rows their pages share. A model gives its
// vocabulary, its own rows and its frame.
namespace devcommon::klrone {

// ---- parameter rows, in sheet order -------------------------------------------

// The bit names of a model's masks from its vocabulary runs V: the hardware
// NS, the external events, the channel and heat-system NS, the configuration
// and the additional heat-system settings (made once per model).
template <class V>
const klr::TFamilyVocabulary& OneSheetVocabulary(const char* const* texts, int size)
{
    static const klr::TFamilyVocabulary v = [texts, size] {
        klr::TFamilyVocabulary r;
        r.Texts = texts;
        r.Size = size;
        r.SystemNs = {V::SystemNsFirst, V::SystemNsCount};
        r.SystemFlags = {V::SystemFlagsFirst, V::SystemFlagsCount};
        r.ChanelNs = {V::ChanelNsFirst, V::ChanelNsCount};
        r.ContureNs = {V::ContureNsFirst, V::ContureNsCount};
        r.Configuration = {V::ConfigurationFirst, V::ConfigurationCount};
        r.Aditional = {V::AditionalFirst, V::AditionalCount};
        return r;
    }();
    return v;
}

// The current values, dates, channel diagnostics and system error counters.
void AddOneCurrentValueRows(TParamRows& rows, const klr::TFamilyVocabulary& vocabulary);
// "Заводской номер" to the pressure thresholds; withFout: the frequency
// output box follows the clock settings.
void AddOneClockAndChanelRows(TParamRows& rows, bool withFout);
// The calibration coefficients to the output condition; the output's masks
// list every flag the vocabulary names.
void AddOneSettingRows(TParamRows& rows, const klr::TFamilyVocabulary& vocabulary, int modes);

// ---- record sheets --------------------------------------------------------------

extern const TRecordSheetLayout HourSheetLayout;
extern const TRecordSheetLayout DaySheetLayout;  // day and month archives
extern const TRecordSheetLayout& NotStaffSheetLayout;
extern const TRecordSheetLayout& JournalSheetLayout;
extern const TRecordSheetLayout CalibrationSheetLayout;

// Row writers: the cells of one record into array row `row` from `column`
// (27, 40, 4 cells; an NS event, below, 3). The measured values are numbers;
// a scheme byte past the eleven schemes gives an empty cell; a missed or
// erased archive page writes its first cell only.
void ExportHourRecord(const TOneRecordTables& tables, const HourArchiveStruct& record, TExcelBlock& block, int row,
                      int column);
void ExportDayRecord(const TOneRecordTables& tables, const DayArchiveStruct& record, TExcelBlock& block, int row,
                     int column);
void ExportJournalRecord(const TOneRecordTables& tables, const JournalStruct& record, TExcelBlock& block, int row,
                         int column);

// The three cells of one NS event (flag: the event's flag byte).
template <class Event>
void ExportNotStaffRecord(const TOneRecordTables& tables, const Event& event, uint8_t Event::*flag, TExcelBlock& block,
                          int row, int column)
{
    TOneNotStaffDecode d(tables);
    d.Decode(event, flag);
    block(row, column) = d.DateTimeText;
    block(row, column + 1) = d.Name;
    block(row, column + 2) = d.State;
}

// ---- the workbook -----------------------------------------------------------------

struct TOneSheetModel {
    const char* ModelKey;  // "KLR120"
    const TOneRecordTables& Tables;
    TParamRows CurrentRows;  // "CurrentParams", an array of CurrentRowsArray rows
    TParamRows SettingRows;  // "DeviceSetting", an array of SettingRowsArray rows
};
constexpr int CurrentRowsArray = 80;
constexpr int SettingRowsArray = 200;

// What the export reads of the page; a null list counts as empty.
using TOneExportLists = klr::TExportListsOf<HourArchiveStruct, DayArchiveStruct, CalibrationDataType>;

// The same with the page's NS event list, which the NS sheet rebuilds from
// NotStaffRecords (the list the NS grid shows). Event: the model's 9-byte
// event (year..second, Group, then the flag byte Flag).
template <class Event>
struct TOneExportLinks : TOneExportLists {
    std::vector<Event>* NotStaffEvents = nullptr;
    uint8_t Event::*Flag = nullptr;
};

// The sheets of every section but the NS journal's (5, 6 and 7: nothing).
void ExportOneSection(TExcelExport& x, const TOneSheetModel& model, const TOneExportLists& lists, int bit);

// The content of section bit on the selected sheet; the NS sheet (7) shows
// one row per changed flag.
template <class Event>
void ExportOneSection(TExcelExport& x, const TOneSheetModel& model, const TOneExportLinks<Event>& links, int bit)
{
    static_assert(sizeof(Event) == 9 && std::is_trivially_copyable_v<Event>);
    if (bit != 7) {
        ExportOneSection(x, model, static_cast<const TOneExportLists&>(links), bit);
        return;
    }
    std::vector<Event> own;
    std::vector<Event>& events = links.NotStaffEvents ? *links.NotStaffEvents : own;
    PreDecodeNotStaff(model.Tables, links.NotStaffRecords ? *links.NotStaffRecords : std::vector<JournalStruct>{},
                      events, links.Flag);
    WriteRecordSheet(x, NotStaffSheetLayout, events, [&](const Event& e, TExcelBlock& block, int row, int column) {
        ExportNotStaffRecord(model.Tables, e, links.Flag, block, row, column);
    });
}

// The export of a frame: its page, its record vectors, its NS events (flag:
// the events' flag byte) and its CalibrationPoints (section question,
// workbook, "ExportParams").
template <class Frame, class Event>
void ExportOneFrame(const TOneSheetModel& model, Frame& f, uint8_t Event::*flag)
{
    TOneExportLinks<Event> l;
    klr::LinkExportLists(l, f);
    l.NotStaffEvents = &f.NotStaffEvents;
    l.Flag = flag;
    ExportWorkbook(model.ModelKey, [&](TExcelExport& x, int bit) { ExportOneSection(x, model, l, bit); });
}

}  // namespace devcommon::klrone
