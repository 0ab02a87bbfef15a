/*
 * Maps the two-system models' archive records and page controls onto an XML data file. Field
 * tables describe each record part: the members, their value forms and where the part starts. The
 * record layouts tie them to archive and page names. Element groups bind XML attributes to page
 * controls, to real-valued edits or to register images. WriteGroups and ReadGroups walk them in
 * row order, calling the group's callbacks around each element. SaveTwoFile writes the selected
 * sections. LoadTwoFile picks the root name, parses the file and then runs BeforeLoad, the
 * version, current parameters, settings, the record sections and ShowPage, in that order.
 */
#include "devices/family-twosystem/klrtwodatafile.h"

#include <QComboBox>
#include <QLineEdit>
#include <QWidget>
#include <climits>
#include <cstdint>
#include <cstring>
#include <istream>
#include <iterator>
#include <sstream>

#include "util/sysutil.h"
#include "devices/kit/datafile/datafile.h"
#include "devices/kit/datafile/datafilesections.h"
#include "platform/exception.h"

namespace devcommon::klrtwo {

namespace {

// The macros bind a member of the part struct to its value form. They are undefined after the
// tables, so the same names serve the total parts.
#define GENERAL(member, type) DEVCOMMON_FIELD(ArchiveGeneralPart, member, type)
#define SYSTEM(member, type) DEVCOMMON_FIELD(ArchiveTsPart, member, type)
// The general part starts with the date fields, year, month, date and hour. Temperatures are
// stored in hundredths and pressures in ten-thousandths.
const TField ArchiveGeneralFields[] = {
    GENERAL(Year, Unsigned),  GENERAL(Month, Unsigned), GENERAL(Date, Unsigned),  GENERAL(Hour, Unsigned),
    GENERAL(Qgen, Real),      GENERAL(tcw, Hundredths), GENERAL(Pcw, TenThousandths), GENERAL(tair, Hundredths),
    GENERAL(Ton, Unsigned),   GENERAL(Toff, Unsigned),  GENERAL(SysNS, Unsigned), GENERAL(GenNS, Unsigned),
    GENERAL(Vadd1, Real),     GENERAL(Vadd2, Real),     GENERAL(Vadd3, Real),     GENERAL(Tadd1, Unsigned),
    GENERAL(Tadd2, Unsigned), GENERAL(Tadd3, Unsigned), GENERAL(AddNS, Unsigned),
};
// One table serves both heat systems; TS1 and TS2 differ only in the offset their part is given.
const TField ArchiveSystemFields[] = {
    SYSTEM(Qo, Real),         SYSTEM(Qgvs, Real),       SYSTEM(M1, Real),         SYSTEM(M2, Real),
    SYSTEM(M3, Real),         SYSTEM(MR1, Real),        SYSTEM(MR2, Real),        SYSTEM(MR3, Real),
    SYSTEM(dM, Real),         SYSTEM(V1, Real),         SYSTEM(V2, Real),         SYSTEM(V3, Real),
    SYSTEM(VR1, Real),        SYSTEM(VR2, Real),        SYSTEM(VR3, Real),        SYSTEM(t1, Hundredths),
    SYSTEM(t2, Hundredths),   SYSTEM(t3, Hundredths),   SYSTEM(dt1, Hundredths),  SYSTEM(dt2, Hundredths),
    SYSTEM(dt3, Hundredths),  SYSTEM(P1, TenThousandths), SYSTEM(P2, TenThousandths), SYSTEM(P3, TenThousandths),
    SYSTEM(Twork, Unsigned),  SYSTEM(Tstop, Unsigned),  SYSTEM(Tns1, Unsigned),   SYSTEM(Tns2, Unsigned),
    SYSTEM(Tns3, Unsigned),   SYSTEM(Tns4, Unsigned),   SYSTEM(Tns5, Unsigned),   SYSTEM(Tns6, Unsigned),
    SYSTEM(CHNS, Number),     SYSTEM(TSNS, Unsigned),   SYSTEM(Sheme, Unsigned),
};
#undef GENERAL
#undef SYSTEM

#define GENERAL(member, type) DEVCOMMON_FIELD(TotalGeneralPart, member, type)
#define SYSTEM(member, type) DEVCOMMON_FIELD(TotalTsPart, member, type)
// In the totals the time counters are Number fields, where the period archives use Unsigned.
const TField TotalGeneralFields[] = {
    GENERAL(Year, Unsigned), GENERAL(Month, Unsigned), GENERAL(Date, Unsigned), GENERAL(Hour, Unsigned),
    GENERAL(Qgen, Real),     GENERAL(Ton, Number),     GENERAL(Toff, Number),   GENERAL(Vadd1, Real),
    GENERAL(Vadd2, Real),    GENERAL(Vadd3, Real),     GENERAL(Tadd1, Number),  GENERAL(Tadd2, Number),
    GENERAL(Tadd3, Number),
};
// The scheme byte has no attribute: the grids show it, the file does not keep it.
const TField TotalSystemFields[] = {
    SYSTEM(Qo, Real),     SYSTEM(Qgvs, Real),    SYSTEM(M1, Real),     SYSTEM(M2, Real),     SYSTEM(M3, Real),
    SYSTEM(MR1, Real),    SYSTEM(MR2, Real),     SYSTEM(MR3, Real),    SYSTEM(dM, Real),     SYSTEM(V1, Real),
    SYSTEM(V2, Real),     SYSTEM(V3, Real),      SYSTEM(VR1, Real),    SYSTEM(VR2, Real),    SYSTEM(VR3, Real),
    SYSTEM(Twork, Number), SYSTEM(Tstop, Number), SYSTEM(Tns1, Number), SYSTEM(Tns2, Number), SYSTEM(Tns3, Number),
    SYSTEM(Tns4, Number), SYSTEM(Tns5, Number),  SYSTEM(Tns6, Number),
};
#undef GENERAL
#undef SYSTEM

// TS1 starts right after the general part and TS2 right after TS1. The general part is listed with
// no offset.
constexpr size_t Ts1At = GeneralPartSize, Ts2At = GeneralPartSize + TsPartSize;
const TRecordPart ArchiveParts[] = {
    {"General", ArchiveGeneralFields}, {"TS1", ArchiveSystemFields, Ts1At}, {"TS2", ArchiveSystemFields, Ts2At}};
const TRecordPart TotalParts[] = {
    {"General", TotalGeneralFields}, {"TS1", TotalSystemFields, Ts1At}, {"TS2", TotalSystemFields, Ts2At}};

}  // namespace

// The hour, day and month archives share the record size and parts. Both total layouts name the
// same page.
const TRecordLayout HourArchiveLayout{"HourArchive", "HourPage", sizeof(ArchiveStruct), ArchiveParts};
const TRecordLayout DayArchiveLayout{"DayArchive", "DayPage", sizeof(ArchiveStruct), ArchiveParts};
const TRecordLayout MonthArchiveLayout{"MonthArchive", "MonthPage", sizeof(ArchiveStruct), ArchiveParts};
const TRecordLayout TotalDayArchiveLayout{"TotalDayArchive", "TotalPage", sizeof(ArchiveTotalStruct), TotalParts};
const TRecordLayout TotalMonthArchiveLayout{"TotalMonthArchive", "TotalPage", sizeof(ArchiveTotalStruct), TotalParts};

// ---- groups --------------------------------------------------------------------------

TGroupRow ControlRow(const char* attribute, TValueForm form, const std::string& control)
{
    TGroupRow r;
    r.kind = TGroupRow::Control;
    // The element is left empty; OneRow fills it from the group. An Index control is cleared when
    // its attribute is missing, while any other control keeps its value.
    r.binding = {"", attribute, form, control, form == TValueForm::Index ? TMissing::Clear : TMissing::Keep};
    return r;
}

TGroupRow RealRow(const char* attribute, const std::string& control, const char* format)
{
    TGroupRow r;
    r.kind = TGroupRow::Real;
    // Written as text from the control's number. On reading, format decides how ShowNumber
    // displays the value.
    r.binding = {"", attribute, TValueForm::Text, control};
    r.format = format;
    return r;
}

TGroupRow ImageRow(const char* attribute, uint16_t reg, TImageKind kind)
{
    TGroupRow r;
    r.kind = TGroupRow::Image;
    r.binding.attribute = attribute;
    // reg is the first register word; kind decides how many words the value spans and how it
    // converts.
    r.reg = reg;
    r.image = kind;
    return r;
}

namespace {

uint32_t Pair(const uint16_t* w)
{
    uint32_t v;
    // Reads two consecutive words as one 32-bit value in memory order. memcpy avoids reading
    // through a mistyped pointer.
    std::memcpy(&v, w, sizeof v);
    return v;
}

void SetPair(uint16_t* w, uint32_t v) { std::memcpy(w, &v, sizeof v); }

// The words a kind spans.
int WordsOf(TImageKind kind)
{
    // A counter spans 4 words, a single or an integer 2, and every scaled or plain word 1.
    switch (kind) {
    case TImageKind::Counter: return 4;
    case TImageKind::Single:
    case TImageKind::Integer: return 2;
    default: return 1;
    }
}

// The first word of a value whose words the images hold whole; null otherwise.
uint16_t* WordsAt(const TRegisterWord& word, const TGroupRow& row)
{
    if (!word) return nullptr;
    uint16_t* first = word(row.reg);
    // Only the first and the last word are tested. A counter at register 10 needs word(10) and
    // word(13), and a missing one gives null, so the row is skipped.
    return first && word(uint16_t(row.reg + WordsOf(row.image) - 1)) ? first : nullptr;
}

std::string ImageText(const uint16_t* w, TImageKind kind)
{
    switch (kind) {
    // Hundredths are read as signed 16-bit values, thousandths and ten-thousandths as unsigned. A
    // kind not listed gives an empty text.
    case TImageKind::Counter: return FormatReal(double(CounterToFloat(w)));
    case TImageKind::Single: {
        float f;
        std::memcpy(&f, w, sizeof f);
        return FormatReal(f);
    }
    case TImageKind::Integer: return FormatInt(int32_t(Pair(w)));
    case TImageKind::Word: return FormatUnsigned(*w);
    case TImageKind::Hundredths: return FormatHundredths(int16_t(*w));
    case TImageKind::Thousandths: return FormatThousandths(*w);
    case TImageKind::TenThousandths: return FormatTenThousandths(*w);
    }
    return {};
}

void SetImage(uint16_t* w, TImageKind kind, const char* text)
{
    switch (kind) {
    case TImageKind::Counter: FloatToCounter(w, ParseCounter(text)); break;
    case TImageKind::Single: {
        const float f = ParseSingle(text);
        std::memcpy(w, &f, sizeof f);
        break;
    }
    case TImageKind::Integer: SetPair(w, uint32_t(ParseInt32(text))); break;
    // Each case mirrors ImageText; a plain word is parsed with an upper bound of UINT16_MAX.
    case TImageKind::Word: *w = uint16_t(ParseUnsigned(text, UINT16_MAX)); break;
    case TImageKind::Hundredths: *w = uint16_t(ParseHundredths(text)); break;
    case TImageKind::Thousandths: *w = uint16_t(ParseThousandths(text)); break;
    case TImageKind::TenThousandths: *w = uint16_t(ParseTenThousandths(text)); break;
    }
}

// A scaled value's raw number must fit its word: signed for temperatures,
// unsigned for the rest.
void CheckScaledFits(TImageKind kind, const char* text)
{
    switch (kind) {
    case TImageKind::Hundredths: ParseHundredths16(text); break;
    case TImageKind::Thousandths: ParseThousandths16(text); break;
    case TImageKind::TenThousandths: ParseTenThousandths16(text); break;
    default: break;
    }
}

QLineEdit* EditOf(const QWidget* page, const std::string& name)
{
    // A null page finds nothing. findChild searches all descendants by object name.
    return page ? page->findChild<QLineEdit*>(QString::fromStdString(name)) : nullptr;
}

QComboBox* ComboOf(const QWidget* page, const std::string& name)
{
    return page ? page->findChild<QComboBox*>(QString::fromStdString(name)) : nullptr;
}

// The number an edit or editable combo shows; 0 for none.
double NumberOf(const QWidget* page, const std::string& name)
{
    // A line edit takes precedence over a combo of the same name, and neither gives 0.
    if (const QLineEdit* e = EditOf(page, name)) return TextToFloat(e->text().toStdString());
    if (const QComboBox* c = ComboOf(page, name)) return TextToFloat(c->currentText().toStdString());
    return 0.0;
}

void ShowNumber(QWidget* page, const std::string& name, double v, const std::string& format)
{
    if (QLineEdit* e = EditOf(page, name))
        SetControlText(e, v, format);
    else if (QComboBox* c = ComboOf(page, name))
        SetControlText(c, v, format);
}

TBindingTable OneRow(const std::string& element, const TGroupRow& row)
{
    // The binding is copied with the group's element, so the shared writer and reader see a
    // one-row table.
    TBinding b = row.binding;
    b.element = element;
    return {b};
}

// The n-th child element of that name (1 = the first).
pugi::xml_node Occurrence(pugi::xml_node parent, const std::string& name, int n)
{
    pugi::xml_node e = parent.child(name.c_str());
    // n of 1 or less gives the first child. An n past the last one gives a null node, and
    // ReadGroups then skips the rows.
    for (int i = 1; e && i < n; ++i) e = e.next_sibling(name.c_str());
    return e;
}

}  // namespace

void WriteGroups(pugi::xml_node parent, const TGroupList& groups, const QWidget* page, const TRegisterWord& word)
{
    for (const TElementGroup& g : groups) {
        // before(false) marks a write, and ReadGroups passes true.
        if (g.before) g.before(false);
        // The element is appended even when none of its rows writes an attribute.
        pugi::xml_node e = parent.append_child(g.element.c_str());
        for (const TGroupRow& row : g.rows) {
            const char* name = row.binding.attribute.c_str();
            switch (row.kind) {
            case TGroupRow::Control: {
                // The shared writer decides whether and how the control's value
                // is written; its attribute joins this element in row order.
                pugi::xml_document scratch;
                // WriteBindings fills a throwaway document, and the attributes of its single
                // element are copied onto e.
                WriteBindings(scratch, OneRow(g.element, row), page);
                for (pugi::xml_attribute a : scratch.first_child().attributes()) e.append_attribute(a.name()) = a.value();
                break;
            }
            case TGroupRow::Real:
                // A real row is always written, as 0 when the control is missing.
                e.append_attribute(name) = FormatReal(NumberOf(page, row.binding.control)).c_str();
                break;
            case TGroupRow::Image:
                // A group's own word function takes precedence over the shared one. A value whose
                // words are not all held is left out of the file.
                if (const uint16_t* w = WordsAt(g.word ? g.word : word, row))
                    e.append_attribute(name) = ImageText(w, row.image).c_str();
                break;
            }
        }
        // written receives the finished element after all its rows.
        if (g.written) g.written(e);
    }
}

void ReadGroups(pugi::xml_node parent, const TGroupList& groups, QWidget* page, const TRegisterWord& word)
{
    for (const TElementGroup& g : groups) {
        // Occurrence 0 skips the group entirely, including before and after.
        if (g.occurrence == 0) continue;
        if (g.before) g.before(true);
        const pugi::xml_node e = Occurrence(parent, g.element, g.occurrence);
        if (e) {
            // The shared reader takes the first element of a name: it gets a
            // copy of this occurrence alone.
            pugi::xml_document scratch;
            scratch.append_copy(e);
            for (const TGroupRow& row : g.rows) {
                const pugi::xml_attribute a = e.attribute(row.binding.attribute.c_str());
                switch (row.kind) {
                // ReadBindings gets the scratch copy, so it reads this occurrence rather than the
                // first element of that name.
                case TGroupRow::Control: ReadBindings(scratch, OneRow(g.element, row), page); break;
                case TGroupRow::Real:
                    if (a) {
                        // Any refusal here comes before ShowNumber, so the control is not changed.
                        ParseFiniteSingle(a.value());  // a value no float holds is refused, not shown
                        ShowNumber(page, row.binding.control, ParseReal(a.value()), row.format);
                    }
                    break;
                case TGroupRow::Image:
                    // A strict row checks that the raw number fits its word before any register is
                    // written.
                    if (a && row.strict) CheckScaledFits(row.image, a.value());
                    // A missing attribute or missing words leave the register as it was.
                    if (uint16_t* w = WordsAt(g.word ? g.word : word, row); a && w) SetImage(w, row.image, a.value());
                    break;
                }
            }
        }
        // after runs even when the occurrence is absent, and then receives a null node.
        if (g.after) g.after(e);
    }
}

// ---- the file ------------------------------------------------------------------------

void SaveTwoFile(const TTwoFileLinks& links, std::ostream& out)
{
    TDataFileSave save(links.ModelKey, links.SaveRoot.c_str());
    pugi::xml_node root = save.Root();
    // The version attribute is always written, empty when there is no version text.
    root.append_attribute("VersionFirmware") = links.VersionText ? links.VersionText->c_str() : "";
    if (save.Selected(SectionCurrentParams))
        WriteGroups(root.append_child("CurrentParams"), links.Current, links.Page, links.Word);
    if (save.Selected(SectionDeviceSetting))
        WriteGroups(root.append_child("DeviceSetting"), links.Settings, links.Page, links.Word);
    for (const TRecordSection& s : links.Records)
        if (s.list.write && save.Selected(s.bit) && !s.list.empty()) s.list.write(root);
    save.Finish(out);
}

void LoadTwoFile(const TTwoFileLinks& links, std::istream& in)
{
    // The file may carry any of the model's root names; the first one known
    // decides, and a file with none is refused as another model's.
    std::string rootName = links.Roots.empty() ? std::string() : links.Roots.front();
    const std::string found = PeekRootName(in);
    for (const std::string& r : links.Roots)
        if (r == found) rootName = r;
    pugi::xml_document doc;
    const pugi::xml_node root = LoadDataDocument(doc, in, rootName.c_str());
    // BeforeLoad runs after the document is parsed and before any control or register is touched.
    if (links.BeforeLoad) links.BeforeLoad();
    if (links.VersionText) {
        // A file without the attribute keeps the current version text, and the edit shows it
        // either way.
        if (const pugi::xml_attribute a = root.attribute("VersionFirmware")) *links.VersionText = a.value();
        if (QLineEdit* edit = EditOf(links.Page, "VersionFirmware"))
            edit->setText(QString::fromStdString(*links.VersionText));
    }
    if (const pugi::xml_node e = root.child("CurrentParams")) {
        ReadGroups(e, links.Current, links.Page, links.Word);
        // CurrentShown runs only when the file has a CurrentParams section.
        if (links.CurrentShown) links.CurrentShown();
    }
    if (const pugi::xml_node e = root.child("DeviceSetting")) ReadGroups(e, links.Settings, links.Page, links.Word);
    // Every record section is offered the root and refilled, whether or not the file holds it.
    for (const TRecordSection& s : links.Records) {
        if (s.list.read) s.list.read(root);
        if (s.fill) s.fill();
    }
    if (links.ShowPage) links.ShowPage();
}

}  // namespace devcommon::klrtwo
