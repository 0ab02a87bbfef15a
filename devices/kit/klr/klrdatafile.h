#pragma once
#include <QTreeWidget>
#include <functional>

#include <pugixml.hpp>

#include "devices/kit/datafile/controlbinding.h"
#include "devices/kit/datafile/datafilesections.h"
#include "devices/kit/klr/klrrecords.h"
#include "devices/kit/datafile/recordtable.h"

class QWidget;

// What the data files of the КЛР heat computers share: the record layouts of
// the family's records, the page's links, and the binding rows of the pages
// every model has alike. A model adds the rows of its own pages between them.
namespace devcommon::klr {

inline namespace family {

// Record layouts, in the order of the record sections in a file.
extern const TRecordLayout HourArchiveLayout;
extern const TRecordLayout DayArchiveLayout;
extern const TRecordLayout MonthArchiveLayout;
extern const TRecordLayout NotStaffArchiveLayout;
extern const TRecordLayout JournalLayout;
extern const TRecordLayout CalibrationLayout;  // six doubles, 48 bytes

// One record and its page element ("HourPage"; "DayPage" / "MonthPage" with
// "Period" and "Total"; "NotStaffPage" / "JournalPage"). Loading fills only
// the fields whose attributes the page has; no element, nothing done.
void SaveHourRecord(const HourArchiveStruct& record, pugi::xml_node page);
void LoadHourRecord(HourArchiveStruct& record, pugi::xml_node page);
void SaveDayRecord(const DayArchiveStruct& record, pugi::xml_node page);
void LoadDayRecord(DayArchiveStruct& record, pugi::xml_node page);
void SaveJournalRecord(const JournalStruct& record, pugi::xml_node page);
void LoadJournalRecord(JournalStruct& record, pugi::xml_node page);

}  // namespace family

// What the data file uses of the page beyond the controls it finds by name.
struct TFamilyDataLinks : TSectionFileLinks {
    std::function<void()> ShowSchemeConfiguration;
    std::function<void()> EnableSchemeControls;
};

// The links of a frame beside its records: the refills of its grids, its
// scheme view and its page tree.
template <class Frame>
void LinkFramePage(TFamilyDataLinks& l, Frame& f)
{
    LinkSectionPage(l, f, f.ArchivePages);
    l.ShowSchemeConfiguration = [&f] { f.ShowSchemeConfiguration(); };
    l.EnableSchemeControls = [&f] { f.EnableSchemeControls(); };
}

// The links of a frame: its record vectors (CalibrationPoints last), the
// refills of its grids, its scheme view and its page tree.
template <class Frame>
void LinkFrame(TFamilyDataLinks& l, Frame& f)
{
    LinkFramePage(l, f);
    l.Records = {RecordList(HourArchiveLayout, f.HourRecords),     RecordList(DayArchiveLayout, f.DayRecords),
                 RecordList(MonthArchiveLayout, f.MonthRecords),   RecordList(NotStaffArchiveLayout, f.NotStaffRecords),
                 RecordList(JournalLayout, f.JournalRecords),      RecordList(CalibrationLayout, f.CalibrationPoints)};
}

// ---- binding rows of the pages the models share, in file order -----------------

// "CurrentParams": the current values, dates, channel diagnostics and the
// system error counters; a model appends its own values.
void BindCurrentValues(TBindingTable& t, QWidget* page);
// The flag masks of "MainParams": hardware NS, external events, outputs,
// channel and heat-system NS.
void BindCurrentMasks(TBindingTable& t);
// Its part after "MainParams": the clock and the start of operation, the
// channels' measurements and diagnostics, the system error counters.
void BindServiceValues(TBindingTable& t, QWidget* page, int flows, int temperatures, int pressures);

// "DeviceSetting", page "Основные настройки" up to the password flags.
using devcommon::BindMainSettings;
// Pages "Импульсный вход" and "Темпер / Давление".
void BindChanelSettings(TBindingTable& t);
// The same for a model with that many flow, temperature and pressure channels.
void BindChanelSettings(TBindingTable& t, int flows, int temperatures, int pressures);
// Page "Калибровка": the file uses the names of the labels. Coefficients
// fitted and not yet written show red; a load shows all eight black, as a
// read from the instrument does.
void BindCalibrationSettings(TBindingTable& t, QWidget* page);
// The same for a model with that many pressure coefficients.
void BindCalibrationSettings(TBindingTable& t, QWidget* page, int pressures);
// Page "Общие параметры".
void BindGeneralSettings(TBindingTable& t);
// Page "Настройки ТС". Once it is read, `schemes` runs (when set), then the
// formulas, the configuration mask, the scheme picture and the greyed fields
// follow, as when the engineer picks a scheme.
void BindThermoSettings(TBindingTable& t, const TFamilyDataLinks& links, std::function<void()> schemes = {});
// Pages "Канальные Реакции", "Реакции ТС" and "События".
void BindReactionSettings(TBindingTable& t);
// The same with that many channel and heat-system reactions and event groups.
void BindReactionSettings(TBindingTable& t, int chanelReactions, int contureReactions, int events);
// Page "Выходы" up to its conditions: outputs 1..modes, conditions 1..conditions.
void BindOutputSettings(TBindingTable& t, int modes, int conditions);
// Its registers, the modes of outputs 1..modes and the output masks.
void BindOutputModes(TBindingTable& t, int modes);
// Page "SMS".
void BindSmsSettings(TBindingTable& t);
// The timer schedule of the discrete output.
void BindDoutTimetable(TBindingTable& t);
// The modem of page "Установки": init string, rings, line capture times.
using devcommon::BindModemSettings;
// Pages "Установки 1" and "Установки 2": the internet connection, the UDP
// channel, the connection timetable and events, the modem's auto-reset. A
// PPP password in a file goes to the PPP password edit; the program never
// writes one.
void BindInternetSettings(TBindingTable& t);

}  // namespace devcommon::klr
