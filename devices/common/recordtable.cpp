/*
 * Converts fixed-size binary records to and from XML attributes, driven by a TRecordLayout. A
 * layout lists parts; each part sits either on the record's page element or on a named child of
 * it. Each part lists fields by type and attribute name, and a field's bytes start at the part's
 * base plus the field's offset. WriteRecordSection writes one page element per record under a
 * section element. ReadRecordSection reads the pages back through one working buffer and passes
 * each record to a callback.
 */
#include "devices/common/recordtable.h"

#include <cstring>
#include <string>
#include <vector>

#include "devices/common/datafile.h"

namespace devcommon {

namespace {

// memcpy reads and writes at any byte offset regardless of alignment, in host byte order.
template <class T>
T Get(const uint8_t* p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

template <class T>
void Put(uint8_t* p, T v) {
    std::memcpy(p, &v, sizeof v);
}

// Any size other than 1 or 2 is read as four bytes.
uint32_t GetUnsigned(const uint8_t* p, uint8_t size) {
    switch (size) {
    case 1: return *p;
    case 2: return Get<uint16_t>(p);
    default: return Get<uint32_t>(p);
    }
}

void PutUnsigned(uint8_t* p, uint8_t size, uint32_t v) {
    switch (size) {
    case 1: *p = uint8_t(v); break;
    case 2: Put(p, uint16_t(v)); break;
    default: Put(p, v); break;
    }
}

// The largest value a field of this many bytes can hold, e.g. 2 gives 65535. It is passed to
// ParseUnsigned as the limit for the field's width.
uint32_t MaxOf(uint8_t size) { return size >= 4 ? UINT32_MAX : (1u << (8 * size)) - 1; }

// Real fields of size 4 are float and any other size is double. Bits fields take width bits from
// bit shift of a 16-bit word: shift 4, width 3 on 0x0075 gives (0x75 >> 4) & 7 = 7.
std::string FieldText(const TField& f, const uint8_t* p) {
    switch (f.type) {
    case TFieldType::Unsigned: return FormatUnsigned(GetUnsigned(p, f.size));
    case TFieldType::Number: return FormatInt(Get<int32_t>(p));
    case TFieldType::Real: return f.size == 4 ? FormatReal(Get<float>(p)) : FormatReal(Get<double>(p));
    case TFieldType::Hundredths: return FormatHundredths(Get<int16_t>(p));
    case TFieldType::Thousandths: return FormatThousandths(Get<uint16_t>(p));
    case TFieldType::Bits: return FormatUnsigned((Get<uint16_t>(p) >> f.shift) & ((1u << f.width) - 1));
    }
    return {};
}

void SetField(const TField& f, uint8_t* p, const char* text) {
    switch (f.type) {
    case TFieldType::Unsigned: PutUnsigned(p, f.size, ParseUnsigned(text, MaxOf(f.size))); break;
    case TFieldType::Number: Put(p, ParseInt32(text)); break;
    case TFieldType::Real:
        if (f.size == 4)
            Put(p, static_cast<float>(ParseReal(text)));
        else
            Put(p, ParseReal(text));
        break;
    case TFieldType::Hundredths: Put(p, static_cast<uint16_t>(ParseHundredths(text))); break;
    case TFieldType::Thousandths: Put(p, static_cast<uint16_t>(ParseThousandths(text))); break;
    // Only the field's own bits change and the rest of the word is kept. With shift 4 and width 3
    // the mask is 0x0070; text 5 becomes 0x0050 and is merged into the old word after bits 4..6
    // are cleared.
    case TFieldType::Bits: {
        const uint16_t mask = uint16_t(((1u << f.width) - 1) << f.shift);
        const uint16_t bits = uint16_t(uint32_t(ParseInt32(text)) << f.shift) & mask;
        Put(p, uint16_t((Get<uint16_t>(p) & ~mask) | bits));
        break;
    }
    }
}

}  // namespace

void WriteRecord(const TRecordLayout& layout, const void* record, pugi::xml_node page) {
    const uint8_t* bytes = static_cast<const uint8_t*>(record);
    for (const TRecordPart& part : layout.parts) {
        // A part without a child name writes its attributes on the page element itself.
        pugi::xml_node e = part.child ? page.append_child(part.child) : page;
        for (const TField& f : part.fields)
            e.append_attribute(f.attribute).set_value(FieldText(f, bytes + part.base + f.offset).c_str());
    }
}

void ReadRecord(const TRecordLayout& layout, void* record, pugi::xml_node page) {
    uint8_t* bytes = static_cast<uint8_t*>(record);
    for (const TRecordPart& part : layout.parts) {
        // A missing child element leaves that part's bytes as they were.
        const pugi::xml_node e = part.child ? page.child(part.child) : page;
        if (!e) continue;
        // Files keep the attributes in table order; the hint makes each lookup
        // start where the previous one ended.
        pugi::xml_attribute hint = e.first_attribute();
        // An attribute absent from the file leaves its field unchanged.
        for (const TField& f : part.fields)
            if (const pugi::xml_attribute a = e.attribute(f.attribute, hint))
                SetField(f, bytes + part.base + f.offset, a.value());
    }
}

// Records are read as a packed array with a stride of layout.size bytes.
void WriteRecordSection(pugi::xml_node parent, const TRecordLayout& layout, const void* records, size_t count) {
    pugi::xml_node section = parent.append_child(layout.section);
    const uint8_t* p = static_cast<const uint8_t*>(records);
    for (size_t i = 0; i < count; ++i, p += layout.size) WriteRecord(layout, p, section.append_child(layout.page));
}

void ReadRecordSection(pugi::xml_node parent, const TRecordLayout& layout,
                       const std::function<void(const void* record)>& append) {
    const pugi::xml_node section = parent.child(layout.section);
    if (!section) return;
    // One zeroed buffer is reused for every page, so a field absent from a page keeps the previous
    // page's value. The callback must copy the record before the next page overwrites it.
    std::vector<uint8_t> working(layout.size, 0);
    for (pugi::xml_node page = section.child(layout.page); page; page = page.next_sibling(layout.page)) {
        ReadRecord(layout, working.data(), page);
        append(working.data());
    }
}

}  // namespace devcommon
