#pragma once
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <type_traits>
#include <vector>

#include <pugixml.hpp>

// Raw archive and journal records in a data file: one page element per record,
// one attribute per field, in the record's own units, so that a loaded record
// is the saved one byte for byte. A model describes its records as tables;
// one writer and one reader serve them all.
namespace devcommon {

enum class TFieldType : uint8_t {
    Unsigned,      // 1- or 2-byte unsigned integer, decimal
    Number,        // 4 bytes written signed; read modulo 2^32, so counters of 2^31 and more come back
    Real,          // 4-byte float or 8-byte double
    Hundredths,    // signed 16-bit fixed point, x 0.01, written as a Real
    Thousandths,   // unsigned 16-bit fixed point, x 0.001, written as a Real
    FitThousandths,  // as Thousandths; a value the 16 bits cannot hold does not convert
    Bits,          // `width` bits from bit `shift` of a 2-byte unsigned integer
    TenThousandths,  // unsigned 16-bit fixed point, x 0.0001, written as a Real
};

struct TField {
    const char* attribute;
    uint16_t offset;
    uint8_t size;
    TFieldType type;
    uint8_t shift = 0;
    uint8_t width = 0;
};

// The fields of one element: the page itself (child == nullptr) or its first
// child of that name, at `base` within the record.
struct TRecordPart {
    const char* child;
    std::span<const TField> fields;
    size_t base = 0;
};

struct TRecordLayout {
    const char* section;  // "HourArchive"
    const char* page;     // "HourPage"
    size_t size;          // sizeof the record struct
    std::span<const TRecordPart> parts;
};

// A field of struct S by member name; its size comes from the member.
#define DEVCOMMON_FIELD(S, member, type) \
    ::devcommon::TField { #member, uint16_t(offsetof(S, member)), uint8_t(sizeof(S::member)), ::devcommon::TFieldType::type }

// The journal record the heat computers share (16 bytes): the time stamp in
// six bytes, the changed parameter's index and the kind of change in one word
// (bits 0-11 and 12-15), then the old and the new value.
constexpr size_t kJournalRecordSize = 16;
extern const TRecordPart JournalRecordParts[1];

// Sets every attribute of the layout on the page (children appended in order).
void WriteRecord(const TRecordLayout& layout, const void* record, pugi::xml_node page);
// Fills the fields whose attributes the page has; the others keep their bytes.
// A value that does not convert raises EConvertError and leaves its field as it was.
void ReadRecord(const TRecordLayout& layout, void* record, pugi::xml_node page);

// One record to or from its own page element; no element, nothing done.
template <class T>
void SaveRecordPage(const TRecordLayout& layout, const T& record, pugi::xml_node page) {
    if (page) WriteRecord(layout, &record, page);
}
template <class T>
void LoadRecordPage(const TRecordLayout& layout, T& record, pugi::xml_node page) {
    if (page) ReadRecord(layout, &record, page);
}

// Appends the section element to parent and one page per record. Under the
// root of a save under way the pages are printed only when it finishes
// (TDataFileSave::DeferRecords).
void WriteRecordSection(pugi::xml_node parent, const TRecordLayout& layout, const void* records, size_t count);
// Prints the section and its pages at depth (four blanks a level, lines
// ended by newline) exactly as the XML library prints the elements
// WriteRecordSection would build.
void PrintRecordSection(pugi::xml_writer& out, const TRecordLayout& layout, const void* records, size_t count,
                        unsigned depth, const char* newline = "\n");
// Reads the pages of the first section element of parent, in document order,
// into one working record that is not cleared between pages (a page lacking
// an attribute inherits the previous page's field), handing a copy to append
// after each page. Other children are skipped. No section: nothing appended.
void ReadRecordSection(pugi::xml_node parent, const TRecordLayout& layout,
                       const std::function<void(const void* record)>& append);

template <class T>
void WriteRecordSection(pugi::xml_node parent, const TRecordLayout& layout, const std::vector<T>& records) {
    static_assert(std::is_trivially_copyable_v<T>);
    WriteRecordSection(parent, layout, records.data(), records.size());
}

// Empties list, then rebuilds it from the file. On a conversion error the
// records appended so far stay.
template <class T>
void ReadRecordSection(pugi::xml_node parent, const TRecordLayout& layout, std::vector<T>& list) {
    static_assert(std::is_trivially_copyable_v<T>);
    assert(sizeof(T) == layout.size);
    list.clear();
    ReadRecordSection(parent, layout, [&list](const void* record) { list.push_back(*static_cast<const T*>(record)); });
}

// One record list of a page seen through its layout, so that a model's data
// file can walk its sections in a table without knowing the record types.
struct TRecordList {
    const TRecordLayout* layout = nullptr;
    std::function<void(pugi::xml_node parent)> write;  // appends the section
    std::function<void(pugi::xml_node parent)> read;   // empties the list, then reads the section
    std::function<bool()> empty;
};

template <class T>
TRecordList RecordList(const TRecordLayout& layout, std::vector<T>& list) {
    assert(sizeof(T) == layout.size);
    return {&layout, [&layout, &list](pugi::xml_node p) { WriteRecordSection(p, layout, list); },
            [&layout, &list](pugi::xml_node p) { ReadRecordSection(p, layout, list); },
            [&list] { return list.empty(); }};
}

}  // namespace devcommon
