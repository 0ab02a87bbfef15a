/*
 * Builds the ЗНТ-9 data-file description that the two-system family's SaveTwoFile and LoadTwoFile
 * work from: the family's links with this model's root, its setting groups, strict current rows
 * and one record list per section. The hour, day, month and both total sections are written with
 * one field table and read with another, so stored files with the third additional channel under
 * the "2" names still load while the middle channel has attributes of its own. Layout builds these
 * tables once, on its first call, from the family's layouts. DataFileLinks is built anew for each
 * save and each load, and its record lists hold references to the exchange's record vectors.
 */
#include "devices/znt9/znt9datafile.h"

#include <algorithm>

#include "devices/znt9/znt9frame.h"

namespace ZNT9_namespace {

using namespace devcommon;
using namespace devcommon::klrtwo;

namespace {

// GENERAL gives a field its member's own name; FIELD builds the entry by hand so the attribute
// name can differ from the member it fills, with offset and size still taken from
// ArchiveGeneralPart.
#define GENERAL(member, type) DEVCOMMON_FIELD(ArchiveGeneralPart, member, type)
#define FIELD(name, member, type) \
    TField { name, uint16_t(offsetof(ArchiveGeneralPart, member)), uint8_t(sizeof(ArchiveGeneralPart::member)), TFieldType::type }
// Written: the third channel under the "2" names, the middle one after them.
const TField ArchiveGeneralWritten[] = {
    GENERAL(Year, Unsigned), GENERAL(Month, Unsigned), GENERAL(Date, Unsigned), GENERAL(Hour, Unsigned),
    GENERAL(Qgen, Real), GENERAL(tcw, Hundredths), GENERAL(Pcw, TenThousandths), GENERAL(tair, Hundredths),
    GENERAL(Ton, Unsigned), GENERAL(Toff, Unsigned), GENERAL(SysNS, Unsigned), GENERAL(GenNS, Unsigned),
    GENERAL(Vadd1, Real), FIELD("Vadd2", Vadd3, Real), FIELD("VaddMiddle", Vadd2, Real),
    GENERAL(Tadd1, Unsigned), FIELD("Tadd2", Tadd3, Unsigned), FIELD("TaddMiddle", Tadd2, Unsigned),
    GENERAL(AddNS, Unsigned),
};
// Read: "Vadd2" into both the middle and the third channel, then the middle
// attribute, where the page has it, over the first.
const TField ArchiveGeneralRead[] = {
    GENERAL(Year, Unsigned), GENERAL(Month, Unsigned), GENERAL(Date, Unsigned), GENERAL(Hour, Unsigned),
    GENERAL(Qgen, Real), GENERAL(tcw, Hundredths), GENERAL(Pcw, TenThousandths), GENERAL(tair, Hundredths),
    GENERAL(Ton, Unsigned), GENERAL(Toff, Unsigned), GENERAL(SysNS, Unsigned), GENERAL(GenNS, Unsigned),
    GENERAL(Vadd1, Real), GENERAL(Vadd2, Real), FIELD("Vadd2", Vadd3, Real), FIELD("VaddMiddle", Vadd2, Real),
    GENERAL(Tadd1, Unsigned), GENERAL(Tadd2, Unsigned), FIELD("Tadd2", Tadd3, Unsigned),
    FIELD("TaddMiddle", Tadd2, Unsigned), GENERAL(AddNS, Unsigned),
};
#undef GENERAL
#undef FIELD

#define GENERAL(member, type) DEVCOMMON_FIELD(TotalGeneralPart, member, type)
#define FIELD(name, member, type) \
    TField { name, uint16_t(offsetof(TotalGeneralPart, member)), uint8_t(sizeof(TotalGeneralPart::member)), TFieldType::type }
// The same scheme as the archive tables, for the total records: the third channel under "Vadd2"
// and "Tadd2", the middle one under the "Middle" names, with the times and "Tadd" as Number
// fields.
const TField TotalGeneralWritten[] = {
    GENERAL(Year, Unsigned), GENERAL(Month, Unsigned), GENERAL(Date, Unsigned), GENERAL(Hour, Unsigned),
    GENERAL(Qgen, Real), GENERAL(Ton, Number), GENERAL(Toff, Number),
    GENERAL(Vadd1, Real), FIELD("Vadd2", Vadd3, Real), FIELD("VaddMiddle", Vadd2, Real),
    GENERAL(Tadd1, Number), FIELD("Tadd2", Tadd3, Number), FIELD("TaddMiddle", Tadd2, Number),
};
// As in ArchiveGeneralRead, order matters: the plain Vadd2 and Tadd2 entries fill the middle
// members first, and the later "Middle" entries come after them so that their value is the one
// kept.
const TField TotalGeneralRead[] = {
    GENERAL(Year, Unsigned), GENERAL(Month, Unsigned), GENERAL(Date, Unsigned), GENERAL(Hour, Unsigned),
    GENERAL(Qgen, Real), GENERAL(Ton, Number), GENERAL(Toff, Number),
    GENERAL(Vadd1, Real), GENERAL(Vadd2, Real), FIELD("Vadd2", Vadd3, Real), FIELD("VaddMiddle", Vadd2, Real),
    GENERAL(Tadd1, Number), GENERAL(Tadd2, Number), FIELD("Tadd2", Tadd3, Number), FIELD("TaddMiddle", Tadd2, Number),
};
#undef GENERAL
#undef FIELD

// The heat systems' parts are the family's; built on first use, after the
// family's tables exist.
template <size_t N>
std::array<TRecordPart, 3> Parts(const TField (&general)[N], const TRecordLayout& family)
{
    // Only the first part is this model's; parts 1 and 2, the two heat systems, are copied from
    // the family layout, which must therefore have at least three parts.
    return {TRecordPart{"General", general}, family.parts[1], family.parts[2]};
}

// Indexes both the family array and the result table in Layout; every index from lTotalDay on
// takes the total field tables.
enum TLayoutIndex { lHour, lDay, lMonth, lTotalDay, lTotalMonth, LayoutCount };

// The layout a section is written by (read false) or read by (read true).
const TRecordLayout& Layout(TLayoutIndex index, bool read)
{
    // These statics live for the whole run, so the spans stored in the layouts below stay valid.
    static const auto archiveWritten = Parts(ArchiveGeneralWritten, klrtwo::HourArchiveLayout);
    static const auto archiveRead = Parts(ArchiveGeneralRead, klrtwo::HourArchiveLayout);
    static const auto totalWritten = Parts(TotalGeneralWritten, klrtwo::TotalDayArchiveLayout);
    static const auto totalRead = Parts(TotalGeneralRead, klrtwo::TotalDayArchiveLayout);
    // The order must match TLayoutIndex, since the loop pairs entry i with index i.
    static const TRecordLayout* const family[LayoutCount] = {
        &klrtwo::HourArchiveLayout, &klrtwo::DayArchiveLayout, &klrtwo::MonthArchiveLayout,
        &klrtwo::TotalDayArchiveLayout, &klrtwo::TotalMonthArchiveLayout};
    static const auto layouts = [] {
        std::array<std::array<TRecordLayout, 2>, LayoutCount> all;
        for (int i = 0; i < LayoutCount; ++i) {
            const bool total = i >= lTotalDay;
            const TRecordLayout& f = *family[i];
            // Each pair keeps the family layout's section, page and size and changes only the
            // parts. Example: lDay (1) is not a total, so it gets the day layout's section, page
            // and size with the archiveWritten parts, whose heat-system parts come from the hour
            // layout; lTotalMonth likewise takes the total day layout's heat-system parts.
            all[size_t(i)][0] = {f.section, f.page, f.size, total ? std::span<const TRecordPart>(totalWritten)
                                                                  : std::span<const TRecordPart>(archiveWritten)};
            all[size_t(i)][1] = {f.section, f.page, f.size, total ? std::span<const TRecordPart>(totalRead)
                                                                  : std::span<const TRecordPart>(archiveRead)};
        }
        return all;
    }();
    // Slot 0 is the written layout, slot 1 the read one.
    return layouts[size_t(index)][read ? 1 : 0];
}

// A section written by one layout and read by the other.
template <class T>
TRecordList TwoWayList(TLayoutIndex index, std::vector<T>& list)
{
    // RecordList sets the section up from the written layout; only its read hook is replaced. The
    // hook keeps a reference to a static layout and to list, so list must outlive the returned
    // value, as the exchange's vectors do.
    TRecordList l = RecordList(Layout(index, false), list);
    const TRecordLayout& read = Layout(index, true);
    l.read = [&read, &list](pugi::xml_node p) { ReadRecordSection(p, read, list); };
    return l;
}

// A file written before the second discrete input had a name of its own
// keeps its row under "DIN1": both rows take that value. So that a file of
// ours is never taken for one of those, "DIN2" is always written, an empty
// row as no item ("-1") or as an empty text.
void OldDin2Rule(TGroupList& groups, QWidget* page, const char* element, TValueForm form, const char* control)
{
    // The group is found by element name; if the family has no such group, the rule is left out.
    auto g = std::find_if(groups.begin(), groups.end(), [&](const TElementGroup& e) { return e.element == element; });
    if (g == groups.end()) return;
    // When "DIN2" is missing, it is added right after "DIN1" or, without that, first. Example: for
    // InversionDin (Index form) the added value is "-1"; for DelayDin (Text form) it is an empty
    // text.
    g->written = [form](pugi::xml_node e) {
        if (e.attribute("DIN2")) return;
        const char* empty = form == TValueForm::Index ? "-1" : "";
        if (const pugi::xml_attribute din1 = e.attribute("DIN1"))
            e.insert_attribute_after("DIN2", din1) = empty;
        else
            e.prepend_attribute("DIN2") = empty;
    };
    // Only an element that is present and has no "DIN2" is read again: its "DIN1" goes into the
    // second input's control. A missing value clears an index control and leaves a text control as
    // it is.
    g->after = [page, element, form, control](pugi::xml_node e) {
        if (!e || e.attribute("DIN2")) return;
        ReadBindings(e.parent(), {{element, "DIN1", form, control, form == TValueForm::Index ? TMissing::Clear : TMissing::Keep}},
                     page);
    };
}

}  // namespace

TGroupList DeviceSettingGroups(TZNT9_Frame& f)
{
    TGroupList g = TwoDeviceSettingGroups(f);
    // The inversion is a list index and the delay a text, so each gets its own empty value when
    // written.
    OldDin2Rule(g, &f, "InversionDin", TValueForm::Index, "InversionDin2");
    OldDin2Rule(g, &f, "DelayDin", TValueForm::Text, "DelayDin2");
    // The efficiency parameters: the projected load with four decimals, the temperatures and the
    // price with two, and the Qfact selections as list indexes.
    g.push_back({"Efficiency",
                 {RealRow("WoProjTS1", "WoProjTS1", "%.4f"), RealRow("WoProjTS2", "WoProjTS2", "%.4f"),
                  RealRow("t_extProjTS1", "t_extProjTS1", "%.2f"), RealRow("t_extProjTS2", "t_extProjTS2", "%.2f"),
                  RealRow("t_intProjTS1", "t_intProjTS1", "%.2f"), RealRow("t_intProjTS2", "t_intProjTS2", "%.2f"),
                  ControlRow("QfactTS1", TValueForm::Index, "QfactTS1"),
                  ControlRow("QfactTS2", TValueForm::Index, "QfactTS2"),
                  RealRow("PriceEnergy", "PriceEnergy", "%.2f")}});
    return g;
}

TTwoFileLinks DataFileLinks(TZNT9_Frame& f)
{
    TTwoFileLinks l = TwoModelFileLinks(f);
    // Only a "ZNT9" root is accepted, and the same name is written as the root and used as the
    // model key.
    l.Roots = {DataFileRoot};
    l.SaveRoot = DataFileRoot;
    l.ModelKey = DataFileRoot;
    l.Settings = DeviceSettingGroups(f);
    // A temperature, pressure or current past its register is refused, not cut.
    for (TElementGroup& g : l.Current)
        for (TGroupRow& r : g.rows) r.strict = r.kind == TGroupRow::Image;
    // The record lists below refer to these vectors, so loading fills the exchange's records
    // directly.
    TZNT9Exchange& x = f.Exchange();
    // fills is indexed 0..6 in the same section order as the list below, so the two orders must
    // stay together.
    const auto fills = TwoModelSectionFills(f);
    // The not-staff archive and the operator journal have no layout change and use one layout both
    // ways.
    l.Records = {{SectionHourArchive, TwoWayList(lHour, x.HourRecords), fills[0]},
                 {SectionDayArchive, TwoWayList(lDay, x.DayRecords), fills[1]},
                 {SectionMonthArchive, TwoWayList(lMonth, x.MonthRecords), fills[2]},
                 {SectionTotalDayArchive, TwoWayList(lTotalDay, x.TotalDayRecords), fills[3]},
                 {SectionTotalMonthArchive, TwoWayList(lTotalMonth, x.TotalMonthRecords), fills[4]},
                 {SectionNotStaffArchive, RecordList(NotStaffArchiveLayout, x.NotStaffJournal), fills[5]},
                 {SectionJournal, RecordList(JournalLayout, x.OperatorJournal), fills[6]}};
    return l;
}

// Each save and load builds the links anew from the frame's current state.
void TZNT9_Frame::SaveToStream(std::ostream& out) { SaveTwoFile(DataFileLinks(*this), out); }

void TZNT9_Frame::LoadFromStream(std::istream& in) { LoadTwoFile(DataFileLinks(*this), in); }

}  // namespace ZNT9_namespace
