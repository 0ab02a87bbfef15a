#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "devices/kit/datafile/controlbinding.h"
#include "devices/kit/klr/klrdatafile.h"
#include "devices/family-twosystem/klrtworecords.h"
#include "devices/kit/datafile/recordtable.h"

class QWidget;

// The data files of the two-heat-system heat computers: one document with
// the current values and settings, five archives and two journals. Many
// values travel straight between the file and the register images rather
// than through the controls, and a group may mix both; a model lists its
// groups, the walk and the record pages are here.
namespace devcommon::klrtwo {

// Section bits of the save dialog: the shared ones, plus the two totals.
constexpr uint32_t SectionTotalDayArchive = 1u << 5;
constexpr uint32_t SectionTotalMonthArchive = 1u << 6;

// Record pages: "General", "TS1" and "TS2" children of an archive or total
// page; the journals' pages as in the one-system family.
extern const TRecordLayout HourArchiveLayout;
extern const TRecordLayout DayArchiveLayout;
extern const TRecordLayout MonthArchiveLayout;
extern const TRecordLayout TotalDayArchiveLayout;
extern const TRecordLayout TotalMonthArchiveLayout;
using klr::JournalLayout;
using klr::NotStaffArchiveLayout;

// How a value of a register image is written.
enum class TImageKind : uint8_t {
    Counter,         // four words: 32-bit integer part and float fraction, as a double
    Single,          // two words holding a float
    Integer,         // two words, written signed, read modulo 2^32
    Word,            // one unsigned word
    Hundredths,      // one signed word x 0.01, written as a float, read back forgivingly
    Thousandths,     // one unsigned word x 0.001, likewise
    TenThousandths,  // one unsigned word x 0.0001, likewise
};

// A register of either image by its number (3xxxx or 4xxxx); null when the
// images do not hold it.
using TRegisterWord = std::function<uint16_t*(uint16_t reg)>;

// One attribute of a group element.
struct TGroupRow {
    enum TKind : uint8_t { Control, Real, Image } kind = Control;
    TBinding binding;      // Control: attribute, form, control, missing policy (its element is the group's)
    std::string format;    // Real: the edit's (or editable combo's) number is written as a double and shown back with this format
    uint16_t reg = 0;      // Image: the first register
    TImageKind image = TImageKind::Word;
    // Image: a scaled value that does not fit its word raises EConvertError
    // instead of keeping its low 16 bits.
    bool strict = false;
};

// One group element. A model may write a second element of a name it used
// before (occurrence 2); each reads from its own occurrence.
struct TElementGroup {
    std::string element;
    std::vector<TGroupRow> rows;
    int occurrence = 1;  // 0: written for the files in the field, never read back
    // Runs after the element was read (also when it is absent: null).
    std::function<void(pugi::xml_node element)> after = {};
    // Runs after the element was written, with the element.
    std::function<void(pugi::xml_node element)> written = {};
    // When set: runs before the element is written or read, and its image
    // rows use `word` instead of the file's (a copy the group works on).
    std::function<void(bool reading)> before = {};
    TRegisterWord word = {};
};
using TGroupList = std::vector<TElementGroup>;

// Row builders.
TGroupRow ControlRow(const char* attribute, TValueForm form, const std::string& control);
TGroupRow RealRow(const char* attribute, const std::string& control, const char* format);
TGroupRow ImageRow(const char* attribute, uint16_t reg, TImageKind kind);


// Appends the groups' elements to parent, attributes in row order.
void WriteGroups(pugi::xml_node parent, const TGroupList& groups, const QWidget* page, const TRegisterWord& word);
// Reads each group from its occurrence under parent; an absent element
// changes nothing. A value that does not convert raises EConvertError there.
void ReadGroups(pugi::xml_node parent, const TGroupList& groups, QWidget* page, const TRegisterWord& word);

// One record section with its dialog bit and the refill of its grid.
struct TRecordSection {
    uint32_t bit;
    TRecordList list;
    std::function<void()> fill;
};

struct TTwoFileLinks {
    QWidget* Page = nullptr;
    std::string* VersionText = nullptr;
    // The root names a file of this model may have; a save writes `SaveRoot`.
    std::vector<std::string> Roots;
    std::string SaveRoot;
    std::string ModelKey;  // last part of the registry key of the remembered choice
    TRegisterWord Word;
    TGroupList Current, Settings;
    // After "CurrentParams" was read: the current-value pages from the images.
    std::function<void()> CurrentShown;
    std::vector<TRecordSection> Records;
    // Before the sections are read (the grids' heat system goes back to ТС1),
    // and the chosen page again at the end.
    std::function<void()> BeforeLoad;
    std::function<void()> ShowPage;
};

// Asks the sections, builds the document and writes it to out in one step.
void SaveTwoFile(const TTwoFileLinks& links, std::ostream& out);
// Refuses malformed text and other models' files before anything changes,
// then fills the page section by section.
void LoadTwoFile(const TTwoFileLinks& links, std::istream& in);

// The record sections of the family in file order, for a frame's exchange
// vectors.
template <class Exchange>
std::vector<TRecordSection> FamilySections(Exchange& x, std::array<std::function<void()>, 7> fills)
{
    return {{SectionHourArchive, RecordList(HourArchiveLayout, x.HourRecords), fills[0]},
            {SectionDayArchive, RecordList(DayArchiveLayout, x.DayRecords), fills[1]},
            {SectionMonthArchive, RecordList(MonthArchiveLayout, x.MonthRecords), fills[2]},
            {SectionTotalDayArchive, RecordList(TotalDayArchiveLayout, x.TotalDayRecords), fills[3]},
            {SectionTotalMonthArchive, RecordList(TotalMonthArchiveLayout, x.TotalMonthRecords), fills[4]},
            {SectionNotStaffArchive, RecordList(NotStaffArchiveLayout, x.NotStaffJournal), fills[5]},
            {SectionJournal, RecordList(JournalLayout, x.OperatorJournal), fills[6]}};
}

}  // namespace devcommon::klrtwo
