#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <iosfwd>
#include <string>

#include <QTreeWidget>

#include <pugixml.hpp>

#include "devices/kit/datafile/controlbinding.h"
#include "devices/kit/datafile/recordtable.h"

class QWidget;

// The data files of the heat computers share one outline: a root element
// named after the model with the firmware text, the current values and the
// settings copied from the page's controls, then six record sections. A
// model gives its names, binding tables and record lists; the walk is here.
namespace devcommon {

// Section bits of the save dialog.
constexpr uint32_t SectionCurrentParams = 1u << 0;
constexpr uint32_t SectionDeviceSetting = 1u << 1;
constexpr uint32_t SectionHourArchive = 1u << 2;
constexpr uint32_t SectionDayArchive = 1u << 3;
constexpr uint32_t SectionMonthArchive = 1u << 4;
constexpr uint32_t SectionNotStaffArchive = 1u << 7;
constexpr uint32_t SectionJournal = 1u << 8;
constexpr uint32_t SectionCalibration = 1u << 9;

// The record sections in file order: hour, day, month, NS journal, operator
// journal, calibration.
constexpr std::array<uint32_t, 6> RecordSectionBits = {SectionHourArchive,     SectionDayArchive, SectionMonthArchive,
                                                       SectionNotStaffArchive, SectionJournal,    SectionCalibration};

// What the walk uses of the page beyond the controls the tables name.
struct TSectionFileLinks {
    QWidget* Page = nullptr;
    std::string* VersionText = nullptr;  // shown in the edit "VersionFirmware"
    // The record lists in section order, each with the refill of its grid.
    std::array<TRecordList, 6> Records;
    std::array<std::function<void()>, 6> FillTables;
    // Shows the selected page again (and requests it when auto requests are on).
    std::function<void()> ShowPage;
    // Root attributes of a model beyond the firmware text: written after it,
    // read after it and before the sections.
    std::function<void(pugi::xml_node root)> WriteRoot, ReadRoot;
};

// The links of a frame beside its record lists: its page, its firmware text,
// the refills of the archive and journal grids of `grids` (the frame itself
// or its archive pages) and of its calibration grid, and its page tree.
template <class Frame, class Grids>
void LinkSectionPage(TSectionFileLinks& l, Frame& f, Grids& grids)
{
    l.Page = &f;
    l.VersionText = &f.VersionText;
    auto& g = grids;
    l.FillTables = {[&g] { g.FillHourArchiveTable(); },  [&g] { g.FillDayArchiveTable(); },
                    [&g] { g.FillMonthArchiveTable(); }, [&g] { g.FillNotStaffTable(); },
                    [&g] { g.FillJournalTable(); },      [&f] { f.FillCalibrationTable(); }};
    l.ShowPage = [&f] { f.SelectTreeChange(nullptr, f.SelectTree ? f.SelectTree->currentItem() : nullptr); };
}

struct TSectionFileModel {
    const char* Root;      // "KLR30"
    const char* ModelKey;  // the last part of the registry key of the remembered choice
    TEmptyElement EmptyElement = TEmptyElement::Text;  // what a value element without text reads as
};

// Asks the sections, builds the document and writes it to out in one step.
void SaveSectionFile(const TSectionFileModel& model, const TSectionFileLinks& links, const TBindingTable& current,
                     const TBindingTable& settings, std::ostream& out);
// Reads the whole stream; refuses malformed text and other models' files
// before anything changes, then fills the page section by section.
void LoadSectionFile(const TSectionFileModel& model, const TSectionFileLinks& links, const TBindingTable& current,
                     const TBindingTable& settings, std::istream& in);

// ---- table builders ------------------------------------------------------------

// "FreqImpulse%d" with 3 -> "FreqImpulse3".
std::string Nth(const char* pattern, int n);
// Channel n of a family: attribute and control carry the number n (first ..
// first + count - 1). A list combo loses its choice when its attribute is absent.
void BindFamily(TBindingTable& t, const char* element, const char* attribute, const char* control, int first,
                int count, TValueForm form = TValueForm::Text);
// Attributes named after their controls.
void BindNamed(TBindingTable& t, const char* element, std::initializer_list<const char*> names,
               TValueForm form = TValueForm::Text);
// A value element: a missing text empties its edit, a missing index clears its choice.
void BindValue(TBindingTable& t, const char* element, TValueForm form, const char* control);
void BindAttr(TBindingTable& t, const char* element, const char* attribute, TValueForm form, const char* control);
// An attribute and the control it travels to and from: a row of BindAttrs.
struct TAttrRow {
    const char* attribute;
    TValueForm form;
    const char* control;
};
// BindAttr for each row, in order.
void BindAttrs(TBindingTable& t, const char* element, std::initializer_list<TAttrRow> rows);
void BindHook(TBindingTable& t, const char* element, std::function<void(pugi::xml_node)> fn);
// Once the file's element has been read, the next save proposes a file name
// afresh: the loaded file may be another unit's.
void BindSaveNameReset(TBindingTable& t, const char* element);
// The position of the up-down upDown (attribute empty: the element's text).
// A loaded position that differs from the shown one goes through the
// up-down's change notification, as a click on its arrows does.
void BindUpDown(TBindingTable& t, QWidget* page, const char* element, const char* attribute, const char* upDown);
// List combos named after base-32 digits ("ChanelReaction0" .. "ChanelReactionV"),
// attributes "Reaction_00" and on.
void BindReactions(TBindingTable& t, const char* element, const char* controlPrefix, int count);
// Once a diagnostic element has been read its combos show red unless they
// say "no errors" (item 0).
void BindDiagnosticColours(TBindingTable& t, QWidget* page, const char* element, const char* control, int count);

// ---- binding rows the heat computers' pages share -------------------------------

// Page "Основные настройки" up to the password flags. The next save proposes
// a name with the serial number the page now shows, whether the file had one
// or not.
void BindMainSettings(TBindingTable& t);
// The clock correction (the position of the up-down upDown), the automatic
// summer time and the frequency output box.
void BindClockSettings(TBindingTable& t, const char* upDown);
// The two serial ports of "Interface", their up-downs named upDownPrefix +
// "NetAddress" and so on; withInterfaceMode: port 1 has its mode list.
void BindPortSettings(TBindingTable& t, const char* upDownPrefix, bool withInterfaceMode);
// The modem: init string, rings, line capture times.
void BindModemSettings(TBindingTable& t);
// The flow filter (the position of the up-down upDown) and its reset factor.
void BindFilterSettings(TBindingTable& t, const char* upDown);
// Output condition n in element: its condition, two parameters and the
// factor, stored as attribute koef.
void BindOutputCondition(TBindingTable& t, const char* element, int n, const char* koef);
// Frequency output n in element: its formula, two parameters and two factors.
void BindFreqOutput(TBindingTable& t, const char* element, int n);
// The internet connection and the UDP channel. A PPP password in a file goes
// to the PPP password edit; the program never writes one.
void BindInternetConnection(TBindingTable& t);
// The connection timetable.
void BindInternetTimetable(TBindingTable& t);
// The modem's watchdog and its reset output.
void BindModemAutoReset(TBindingTable& t);
// Page "SMS": the dispatcher's number, the text and interval, then the event masks.
void BindSmsSettings(TBindingTable& t, std::initializer_list<const char*> masks);

}  // namespace devcommon
