// The VA-01 data file: the current values and settings as the page's
// controls show them, and the day, hour and journal records of the archive
// container with their time stamps split into a date and a time.
#include <QDateTime>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <istream>
#include <limits>
#include <ostream>
#include <string>
#include <type_traits>

#include "services/sectionchoice.h"
#include "services/services.h"
#include "devices/kit/datafile/controlbinding.h"
#include "devices/kit/datafile/datafile.h"
#include "devices/kit/datafile/datafilesections.h"
#include "devices/va01/va01datafile.h"
#include "devices/va01/va01frame.h"
#include "platform/exception.h"

namespace GU01_namespace {

using namespace devcommon;

namespace {

// Names the document's root element for NewDataDocument and LoadDataDocument; the remembered
// section choice is keyed by kModelKey instead, so the two are not interchangeable.
const char* const kRoot = "GU01";
const char* const kModelKey = "GUO1";
constexpr int32_t kDefaultSections = 271;

// Built once, on the first call, by the lambda in the static initialiser; each entry ties an
// attribute of the "CurrentParams" element to a control and the form its value takes, and the
// entries are written in this order.
const TBindingTable& CurrentBindings()
{
    static const TBindingTable t = [] {
        TBindingTable t;
        const char* e = "CurrentParams";
        BindAttr(t, e, "Ton", TValueForm::Text, "CurrentTotalTime");
        BindAttr(t, e, "V1", TValueForm::Text, "CurrentVolume1");
        BindAttr(t, e, "V2", TValueForm::Text, "CurrentVolume2");
        BindAttr(t, e, "g1", TValueForm::Text, "CurrentExpense1");
        BindAttr(t, e, "g2", TValueForm::Text, "CurrentExpense2");
        BindAttr(t, e, "Twork1", TValueForm::Text, "CurrentWork1");
        BindAttr(t, e, "Twork2", TValueForm::Text, "CurrentWork2");
        BindAttr(t, e, "Tns1", TValueForm::Text, "CurrentError1");
        BindAttr(t, e, "Tns2", TValueForm::Text, "CurrentError2");
        BindAttr(t, e, "NS1", TValueForm::Mask, "NotStaff1");
        BindAttr(t, e, "NS2", TValueForm::Mask, "NotStaff2");
        BindAttr(t, e, "CurrentDate", TValueForm::Date, "CurrentDate");
        BindAttr(t, e, "CurrentTime", TValueForm::Time, "CurrentTime");
        BindAttr(t, e, "InitDate", TValueForm::Date, "InitDate");
        BindAttr(t, e, "InitTime", TValueForm::Time, "InitTime");
        return t;
    }();
    return t;
}

// Same scheme for "DeviceSetting": the serial comes first with the save-name reset right after it,
// then the settings, then the thirteen NS enable and reaction masks, which BindNamed binds by name
// alone.
const TBindingTable& SettingBindings()
{
    static const TBindingTable t = [] {
        TBindingTable t;
        BindAttr(t, "DeviceSetting", "Serial", TValueForm::Text, "Serial");
        // The next plain save asks for a name again: the unit may be another one.
        BindSaveNameReset(t, "DeviceSetting");
        BindAttrs(t, "DeviceSetting",
                  {{"NetAddress", TValueForm::Text, "NetAddr"},
                   {"PolarityInput", TValueForm::Mask, "InPolarity"},
                   {"TimeCorrection", TValueForm::Position, "UpDownTimeCorrection"},
                   {"AlarmStart", TValueForm::Time, "AlarmStart"},
                   {"AlarmStop", TValueForm::Time, "AlarmStop"},
                   {"g_min1", TValueForm::Text, "gMin1"},
                   {"g_min2", TValueForm::Text, "gMin2"},
                   {"g_max1", TValueForm::Text, "gMax1"},
                   {"g_max2", TValueForm::Text, "gMax2"},
                   {"ImpulseWeight1", TValueForm::Index, "Weight1"},
                   {"ImpulseWeight2", TValueForm::Index, "Weight2"},
                   {"g_low1", TValueForm::Text, "gLow1"},
                   {"g_low2", TValueForm::Text, "gLow2"},
                   {"g_hi1", TValueForm::Text, "gHi1"},
                   {"g_hi2", TValueForm::Text, "gHi2"}});
        BindNamed(t, "DeviceSetting",
                  {"NotStaffEnable1", "NotStaffEnable2", "NSReaction1_1", "NSReaction2_1", "NSReaction3_1",
                   "NSReaction4_1", "NSReaction5_1", "NSReaction5_11", "NSReaction1_2", "NSReaction2_2",
                   "NSReaction3_2", "NSReaction4_2", "NSReaction5_2"},
                  TValueForm::Mask);
        return t;
    }();
    return t;
}

// ---- record values -------------------------------------------------------------

void SetText(pugi::xml_node page, const char* name, const std::string& text)
{
    page.append_attribute(name) = text.c_str();
}

// ReadStamp rebuilds a stamp by adding the date and the time, so the whole part counts days and
// the fraction is the time of day; a stamp that is not finite, or is 3e6 days or more from zero,
// prints as zeros.
void SetStamp(pugi::xml_node page, TDateTime stamp, bool withTime)
{
    // Loaded files may carry any number of days: only a calendar date is printed as one.
    const QDateTime t = std::isfinite(stamp) && std::fabs(stamp) < 3.0e6 ? DateTimeToQDateTime(stamp) : QDateTime();
    SetText(page, "Date", t.isValid() ? FormatDate(t.date()) : std::string("00.00.0000"));
    if (withTime) SetText(page, "Time", t.isValid() ? FormatTime(t.time()) : std::string("00:00:00"));
}

// Date and time are parsed separately and summed; a missing Date leaves the date part zero, and a
// page read without time ignores any Time attribute.
TDateTime ReadStamp(pugi::xml_node page, bool withTime)
{
    TDateTime stamp = 0;
    if (const pugi::xml_attribute a = page.attribute("Date")) stamp = ParseDateTime(a.value());
    if (withTime)
        if (const pugi::xml_attribute a = page.attribute("Time")) stamp += ParseDateTime(a.value());
    return stamp;
}

void SetReal(pugi::xml_node page, const char* name, double v) { SetText(page, name, FormatRecordReal(v)); }
void SetWhole(pugi::xml_node page, const char* name, uint32_t v) { SetText(page, name, FormatUnsigned(v)); }

// A missing attribute reads zero: the record starts empty.
double ReadReal(pugi::xml_node page, const char* name)
{
    const pugi::xml_attribute a = page.attribute(name);
    return a ? ParseReal(a.value()) : 0.0;
}
template <class T>
T ReadWhole(pugi::xml_node page, const char* name)
{
    // The type's maximum goes to ParseUnsigned as the limit: 255 for an hour record's uint8_t
    // counts, 65535 for a day's uint16_t ones.
    const pugi::xml_attribute a = page.attribute(name);
    return a ? T(ParseUnsigned(a.value(), std::numeric_limits<T>::max())) : T(0);
}

// The value and time fields a day and an hour record share, in file order
// (an hour's counts are bytes, a day's words).
template <class R, class F>
void VisitVolumes(R& r, F f)
{
    // One visitor serves save and load: on save R is const and the lambda takes each field by
    // value, on load it takes a reference and fills the field in place.
    f("V1", r.V1), f("V2", r.V2);
    f("Tw1", r.Tw1), f("Tw2", r.Tw2), f("Tns1", r.Tns1), f("Tns2", r.Tns2);
    f("NS1", r.NS1), f("NS2", r.NS2);
}
template <class T>
void SetValue(pugi::xml_node page, const char* name, T v)
{
    // Reals go through FormatRecordReal; every integer field, uint8_t included, is widened to
    // uint32_t and printed as a number rather than as a character.
    if constexpr (std::is_floating_point_v<T>)
        SetReal(page, name, v);
    else
        SetWhole(page, name, v);
}
// For a double the non-template overload is the better match, so reals parse as reals and every
// other field type goes through ReadWhole of its own type.
void ReadValue(pugi::xml_node page, const char* name, double& v) { v = ReadReal(page, name); }
template <class T>
void ReadValue(pugi::xml_node page, const char* name, T& v)
{
    v = ReadWhole<T>(page, name);
}

int64_t ReadInt64(const std::string& text)
{
    // Decimal, an optional minus, every digit counted: nothing else is a value.
    size_t i = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (negative) ++i;
    // An empty text, a lone minus and more than 19 digits are refused; 19 digits cannot overflow
    // the uint64_t accumulator, since 9999999999999999999 is below 2^64.
    if (i == text.size() || text.size() - i > 19) throw EConvertError("\"" + text + "\" не является допустимым целым числом");
    uint64_t v = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') throw EConvertError("\"" + text + "\" не является допустимым целым числом");
        v = v * 10 + uint64_t(text[i] - '0');
    }
    // A minus allows one more than INT64_MAX, so "-9223372036854775808" is accepted while
    // "9223372036854775808" throws.
    const uint64_t limit = negative ? uint64_t(INT64_MAX) + 1 : uint64_t(INT64_MAX);
    if (v > limit) throw EConvertError("\"" + text + "\" не является допустимым целым числом");
    // The negation is done in unsigned arithmetic, so the largest negative magnitude never has to
    // exist as a positive int64_t.
    return negative ? int64_t(0 - v) : int64_t(v);
}

// Every page element of the first section, in document order.
template <class R, class Load>
void ReadSection(pugi::xml_node root, const char* section, const char* pageName, std::vector<R>& records, Load load)
{
    // child returns the first section of that name, or an empty node when there is none, so a
    // missing section adds nothing; records are appended, which is why LoadFromStream clears each
    // archive first.
    for (pugi::xml_node page : root.child(section).children(pageName)) {
        R r{};
        load(r, page);
        records.push_back(r);
    }
}

template <class R, class Save>
void WriteSection(pugi::xml_node root, const char* section, const char* pageName, const std::vector<R>& records,
                  Save save)
{
    // The section element is appended even for an empty vector; SaveToStream skips empty archives
    // before calling.
    pugi::xml_node s = root.append_child(section);
    for (const R& r : records) save(r, s.append_child(pageName));
}

}  // namespace

// Example: 1234.5 prints as 1.23450000000000e+03, exponent 3, so %.11f gives 1234.50000000000,
// trimmed to "1234.5"; 0.00000015 has exponent -7, below -5, so its mantissa 1.50000000000000
// trims to "1.5" and yields "1.5E-7".
std::string FormatRecordReal(double v)
{
    if (std::isnan(v)) return "NAN";
    if (std::isinf(v)) return v > 0 ? "INF" : "-INF";
    if (v == 0) return "0";
    char buf[64];
    // Fifteen significant digits; which notation depends on the rounded value.
    std::snprintf(buf, sizeof buf, "%.14e", v);
    // The exponent comes from the rounded output: 999999999999999.9 rounds to
    // 1.00000000000000e+15, exponent 15, and so prints as "1E15" although the value is below 1e15.
    const int exponent = std::atoi(std::strchr(buf, 'e') + 1);
    std::string out;
    if (exponent >= -5 && exponent < 15) {
        // 14 - exponent decimals keep fifteen significant digits; at exponent 14 no point is
        // printed.
        std::snprintf(buf, sizeof buf, "%.*f", std::max(0, 14 - exponent), v);
        out = buf;
        // Zeros are trimmed only after a point, so "100" keeps its zeros.
        if (out.find('.') != std::string::npos) {
            out.erase(out.find_last_not_of('0') + 1);
            if (out.back() == '.') out.pop_back();
        }
        return out;
    }
    std::string mantissa(buf, std::strchr(buf, 'e'));
    if (mantissa.find('.') != std::string::npos) {
        mantissa.erase(mantissa.find_last_not_of('0') + 1);
        if (mantissa.back() == '.') mantissa.pop_back();
    }
    return mantissa + "E" + std::to_string(exponent);
}

const TBindingTable& GU01CurrentBindings() { return CurrentBindings(); }
const TBindingTable& GU01SettingBindings() { return SettingBindings(); }

// A null page is skipped; a day carries a date only, then the shared fields in VisitVolumes order,
// then the two totals; FromHours is not written.
void TGU01_Frame::SaveDayRecord(const rv2_layout::day_record& r, pugi::xml_node page)
{
    if (!page) return;
    SetStamp(page, r.TimeStamp, false);
    VisitVolumes(r, [&](const char* name, auto v) { SetValue(page, name, v); });
    SetReal(page, "V1_total", r.V1_total);
    SetReal(page, "V2_total", r.V2_total);
}

void TGU01_Frame::SaveHourRecord(const rv2_layout::hour_record& r, pugi::xml_node page)
{
    if (!page) return;
    SetStamp(page, r.TimeStamp, true);
    VisitVolumes(r, [&](const char* name, auto v) { SetValue(page, name, v); });
}

// The eight NewValue bytes are copied into one int64_t and written in decimal; LoadJournalRecord
// copies the parsed value back the same way, so a save followed by a load gives back the same
// bytes.
void TGU01_Frame::SaveJournalRecord(const rv2_layout::journal_record& r, pugi::xml_node page)
{
    if (!page) return;
    SetStamp(page, r.TimeStamp, true);
    SetWhole(page, "Index", r.Index);
    int64_t value;
    std::memcpy(&value, r.NewValue.data(), sizeof value);  // little-endian, as the unit's bytes come
    SetText(page, "NewValue", std::to_string(value));
}

// FromHours is not in the file, so every loaded day has it zero.
void TGU01_Frame::LoadDayRecord(rv2_layout::day_record& r, pugi::xml_node page)
{
    if (!page) return;
    r.TimeStamp = ReadStamp(page, false);
    VisitVolumes(r, [&](const char* name, auto& v) { ReadValue(page, name, v); });
    r.V1_total = ReadReal(page, "V1_total");
    r.V2_total = ReadReal(page, "V2_total");
    r.FromHours = 0;
}

void TGU01_Frame::LoadHourRecord(rv2_layout::hour_record& r, pugi::xml_node page)
{
    if (!page) return;
    r.TimeStamp = ReadStamp(page, true);
    VisitVolumes(r, [&](const char* name, auto& v) { ReadValue(page, name, v); });
}

// A missing NewValue gives eight zero bytes; a value ReadInt64 refuses throws EConvertError out of
// LoadFromStream, after the journal was cleared and with the pages before it already stored.
void TGU01_Frame::LoadJournalRecord(rv2_layout::journal_record& r, pugi::xml_node page)
{
    if (!page) return;
    r.TimeStamp = ReadStamp(page, true);
    r.Index = ReadWhole<uint8_t>(page, "Index");
    const pugi::xml_attribute a = page.attribute("NewValue");
    const int64_t value = a ? ReadInt64(a.value()) : 0;
    std::memcpy(r.NewValue.data(), &value, sizeof value);
}

// Asks which sections to save, builds a fresh document under kRoot, writes each selected part that
// has data, then remembers the selection under kModelKey.
void TGU01_Frame::SaveToStream(std::ostream& out)
{
    AskSections(TSectionUse::Save, kModelKey, kDefaultSections);
    // Without a section chooser nothing counts as selected, so only the root element is written
    // and a mask of 0 is remembered.
    const auto selected = [](uint32_t bit) { return SectionChoice() && SectionChoice()->IsSelected(bit); };
    // The previous document is dropped before the new one is made.
    XMLDocument.reset();
    TDocumentScope doc(XMLDocument, NewDataDocument(XMLDocument, kRoot));
    if (selected(SectionCurrentParams)) WriteBindings(doc.Root, CurrentBindings(), this);
    if (selected(SectionDeviceSetting)) WriteBindings(doc.Root, SettingBindings(), this);
    // Days before hours, whatever their bits say.
    if (selected(SectionDayArchive) && !ArchiveStore.Days.empty())
        WriteSection(doc.Root, "DayArchive", "DayPage", ArchiveStore.Days,
                     [this](const auto& r, pugi::xml_node p) { SaveDayRecord(r, p); });
    if (selected(SectionHourArchive) && !ArchiveStore.Hours.empty())
        WriteSection(doc.Root, "HourArchive", "HourPage", ArchiveStore.Hours,
                     [this](const auto& r, pugi::xml_node p) { SaveHourRecord(r, p); });
    if (selected(SectionJournal) && !ArchiveStore.Journal.empty())
        WriteSection(doc.Root, "Journal", "JournalPage", ArchiveStore.Journal,
                     [this](const auto& r, pugi::xml_node p) { SaveJournalRecord(r, p); });
    WriteDocument(out);
    RememberSections(TSectionUse::Save, kModelKey, SectionChoice() ? SectionChoice()->GetSelectedMask() : 0);
}

// Reads every section the file holds, whatever the section choice: the bindings first, then each
// archive in turn is cleared, filled from its pages and shown in its table before the next one.
void TGU01_Frame::LoadFromStream(std::istream& in)
{
    XMLDocument.reset();
    pugi::xml_node root;
    try {
        root = LoadDataDocument(XMLDocument, in, kRoot);
    } catch (...) {
        XMLDocument.reset();
        throw;
    }
    TDocumentScope doc(XMLDocument, root);
    ReadBindings(root, CurrentBindings(), this);
    ReadBindings(root, SettingBindings(), this);
    ArchiveStore.ClearDays();
    ReadSection(root, "DayArchive", "DayPage", ArchiveStore.Days,
                [this](auto& r, pugi::xml_node p) { LoadDayRecord(r, p); });
    FillDayArchiveTable();
    ArchiveStore.ClearHours();
    ReadSection(root, "HourArchive", "HourPage", ArchiveStore.Hours,
                [this](auto& r, pugi::xml_node p) { LoadHourRecord(r, p); });
    FillHourArchiveTable();
    ArchiveStore.ClearJournal();
    ReadSection(root, "Journal", "JournalPage", ArchiveStore.Journal,
                [this](auto& r, pugi::xml_node p) { LoadJournalRecord(r, p); });
    FillJournalTable();
}

}  // namespace GU01_namespace
