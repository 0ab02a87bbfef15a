/*
 * Converts fixed-layout binary records to and from XML attributes. A layout is a list of parts,
 * each with an optional child element and a table of fields giving each field's attribute, byte
 * offset, size, type and, for bit fields, shift and width. WriteRecord and ReadRecord go through
 * pugixml nodes. PrintRecordSection produces the same markup as text, straight into a
 * pugi::xml_writer through a chunk buffer, without building nodes. ReadRecordSection decodes each
 * page element into one reused working record and passes it to a callback.
 */
#include "devices/kit/datafile/recordtable.h"

#include <charconv>
#include <cstring>
#include <string>
#include <vector>

#include "devices/kit/datafile/datafile.h"

namespace devcommon {

namespace {

// The journal record: six one-byte date and time fields at bytes 0 to 5, one 16-bit word at byte 6
// split into a 12-bit Index (low bits) and a 4-bit Type (high bits), then two 4-byte signed values
// at 8 and 12. ReadRecord's fast path expects this order in files.
const TField JournalRecordFields[] = {
    {"Year", 0, 1, TFieldType::Unsigned},     {"Month", 1, 1, TFieldType::Unsigned},
    {"Date", 2, 1, TFieldType::Unsigned},     {"Hour", 3, 1, TFieldType::Unsigned},
    {"Min", 4, 1, TFieldType::Unsigned},      {"Sec", 5, 1, TFieldType::Unsigned},
    {"Index", 6, 2, TFieldType::Bits, 0, 12}, {"Type", 6, 2, TFieldType::Bits, 12, 4},
    {"OldVal", 8, 4, TFieldType::Number},     {"NewVal", 12, 4, TFieldType::Number},
};

template <class T>
T Get(const uint8_t* p) {
    T v;
    // memcpy lets records sit at any alignment; the bytes are taken in the host's byte order.
    std::memcpy(&v, p, sizeof v);
    return v;
}

template <class T>
void Put(uint8_t* p, T v) {
    std::memcpy(p, &v, sizeof v);
}

uint32_t GetUnsigned(const uint8_t* p, uint8_t size) {
    switch (size) {
    case 1: return *p;
    case 2: return Get<uint16_t>(p);
    // Any size other than 1 or 2 is read as 4 bytes.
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

// Size 4 or more returns UINT32_MAX directly, because shifting 1u by 32 is undefined. For example,
// size 2 gives 65535.
uint32_t MaxOf(uint8_t size) { return size >= 4 ? UINT32_MAX : (1u << (8 * size)) - 1; }

// The field's text into buf (kRealTextSize characters); returns its length.
// Millions of fields per file, so no string of their own.
size_t FieldTextTo(const TField& f, const uint8_t* p, char* buf) {
    char* end = buf;
    // Each case sets end, so the length returned covers exactly the characters written.
    auto integer = [&](auto v) { end = std::to_chars(buf, buf + kRealTextSize, v).ptr; };
    switch (f.type) {
    case TFieldType::Unsigned: integer(GetUnsigned(p, f.size)); break;
    case TFieldType::Number: integer(Get<int32_t>(p)); break;
    // A 4-byte real is a float; any other size is read as a double.
    case TFieldType::Real: end = buf + FormatRealTo(f.size == 4 ? Get<float>(p) : Get<double>(p), buf); break;
    case TFieldType::Hundredths: end = buf + FormatRealTo(HundredthsValue(Get<int16_t>(p)), buf); break;
    case TFieldType::Thousandths:
    case TFieldType::FitThousandths: end = buf + FormatRealTo(ThousandthsValue(Get<uint16_t>(p)), buf); break;
    // For example, the word 0x3005 with shift 12 and width 4 gives Type 3, and with shift 0 and
    // width 12 gives Index 5.
    case TFieldType::Bits: integer((Get<uint16_t>(p) >> f.shift) & ((1u << f.width) - 1)); break;
    case TFieldType::TenThousandths: end = buf + FormatRealTo(TenThousandthsValue(Get<uint16_t>(p)), buf); break;
    }
    return size_t(end - buf);
}

// The same text zero-terminated in buf (kRealTextSize + 1 characters).
const char* FieldText(const TField& f, const uint8_t* p, char* buf) {
    // buf needs kRealTextSize + 1 characters, one more than FieldTextTo fills, for the terminator.
    buf[FieldTextTo(f, p, buf)] = '\0';
    return buf;
}

void SetField(const TField& f, uint8_t* p, const char* text) {
    switch (f.type) {
    // The parse is given the largest value the field's size can hold.
    case TFieldType::Unsigned: PutUnsigned(p, f.size, ParseUnsigned(text, MaxOf(f.size))); break;
    case TFieldType::Number: Put(p, ParseInt32(text)); break;
    case TFieldType::Real:
        if (f.size == 4)
            Put(p, ParseSingle(text));
        else
            Put(p, ParseReal(text));
        break;
    case TFieldType::Hundredths: Put(p, ParseHundredths16(text)); break;
    case TFieldType::Thousandths:
    case TFieldType::FitThousandths: Put(p, ParseThousandths16(text)); break;
    case TFieldType::TenThousandths: Put(p, ParseTenThousandths16(text)); break;
    case TFieldType::Bits: {
        const uint32_t bits = ParseUnsigned(text, (1u << f.width) - 1);
        const uint16_t mask = uint16_t(((1u << f.width) - 1) << f.shift);
        // Only the field's own bits are replaced and the rest of the word is kept. This is what
        // lets Index and Type, which share byte 6, be set one after the other.
        Put(p, uint16_t((Get<uint16_t>(p) & ~mask) | (bits << f.shift)));
        break;
    }
    }
}

}  // namespace

// One part with no child: all journal fields are attributes of the page element itself.
const TRecordPart JournalRecordParts[1] = {{nullptr, JournalRecordFields}};

void WriteRecord(const TRecordLayout& layout, const void* record, pugi::xml_node page) {
    const uint8_t* bytes = static_cast<const uint8_t*>(record);
    char buf[kRealTextSize + 1];
    for (const TRecordPart& part : layout.parts) {
        // A part without a child name writes onto the page element itself.
        pugi::xml_node e = part.child ? page.append_child(part.child) : page;
        for (const TField& f : part.fields)
            e.append_attribute(f.attribute).set_value(FieldText(f, bytes + part.base + f.offset, buf));
    }
}

void ReadRecord(const TRecordLayout& layout, void* record, pugi::xml_node page) {
    uint8_t* bytes = static_cast<uint8_t*>(record);
    for (const TRecordPart& part : layout.parts) {
        const pugi::xml_node e = part.child ? page.child(part.child) : page;
        // A missing child leaves that part's bytes as they were.
        if (!e) continue;
        // Files keep the attributes in table order: the next one is tried
        // first, and only a file written some other way is searched by name.
        pugi::xml_attribute next = e.first_attribute();
        for (const TField& f : part.fields) {
            pugi::xml_attribute a = next && std::strcmp(next.name(), f.attribute) == 0 ? next : e.attribute(f.attribute);
            // An absent attribute leaves its field's bytes unchanged. The next expected attribute
            // follows the one just found, so one gap costs only that field's search.
            if (!a) continue;
            SetField(f, bytes + part.base + f.offset, a.value());
            next = a.next_attribute();
        }
    }
}

void WriteRecordSection(pugi::xml_node parent, const TRecordLayout& layout, const void* records, size_t count) {
    pugi::xml_node section = parent.append_child(layout.section);
    // When DeferRecords returns true, only the empty section element is added here and its records
    // are left to it.
    if (TDataFileSave::DeferRecords(section, layout, records, count)) return;
    const uint8_t* p = static_cast<const uint8_t*>(records);
    for (size_t i = 0; i < count; ++i, p += layout.size) WriteRecord(layout, p, section.append_child(layout.page));
}

namespace {

// Text gathered in large chunks before it goes to the writer; values are
// formatted straight into it.
class TPrintBuffer {
public:
    TPrintBuffer(pugi::xml_writer& out, const char* newline)
        : out_(out), newline_(newline), newlineSize_(std::strlen(newline)), buf_(kChunk) {}
    // The rest of the text reaches the writer only when the buffer is destroyed, at the end of
    // PrintRecordSection.
    ~TPrintBuffer() { Flush(); }
    void Put(const char* p, size_t n) {
        // Text longer than a whole chunk is passed to the writer directly, after the earlier text
        // has been flushed, so the order stays the same.
        if (used_ + n > buf_.size()) {
            Flush();
            if (n > buf_.size()) return out_.write(p, n);
        }
        std::memcpy(buf_.data() + used_, p, n);
        used_ += n;
    }
    void Put(const char* s) { Put(s, std::strlen(s)); }
    void Put(const std::string& s) { Put(s.data(), s.size()); }
    // Room for n characters at the end; Commit says how many were used.
    char* Reserve(size_t n) {
        // Expects n to be no larger than the chunk; the caller must Commit no more than it
        // reserved.
        if (used_ + n > buf_.size()) Flush();
        return buf_.data() + used_;
    }
    void Commit(size_t n) { used_ += n; }
    void Indent(unsigned depth) {
        for (unsigned i = 0; i < depth; ++i) Put("    ", 4);
    }
    void EndLine() { Put(newline_, newlineSize_); }
    void Flush() {
        if (used_) out_.write(buf_.data(), used_);
        used_ = 0;
    }

private:
    static constexpr size_t kChunk = 256 * 1024;
    pugi::xml_writer& out_;
    const char* newline_;
    size_t newlineSize_;
    std::vector<char> buf_;
    size_t used_ = 0;
};

// ' name="' of every field of every part, made once for a section.
using TAttributeHeads = std::vector<std::vector<std::string>>;

// Indexed like parts and their fields, so heads[i][j] belongs to field j of part i.
TAttributeHeads AttributeHeads(const TRecordLayout& layout) {
    TAttributeHeads heads;
    for (const TRecordPart& part : layout.parts) {
        heads.emplace_back();
        for (const TField& f : part.fields) heads.back().push_back(std::string(" ") + f.attribute + "=\"");
    }
    return heads;
}

// The attributes of a part; the values are numbers, which need no escaping.
void PrintAttributes(TPrintBuffer& b, const TRecordPart& part, const std::vector<std::string>& heads,
                     const uint8_t* record) {
    for (size_t i = 0; i < part.fields.size(); ++i) {
        const TField& f = part.fields[i];
        b.Put(heads[i]);
        // Room for the value's longest text plus the closing quote, which is written right after
        // the value.
        char* at = b.Reserve(kRealTextSize + 1);
        const size_t n = FieldTextTo(f, record + part.base + f.offset, at);
        at[n] = '"';
        b.Commit(n + 1);
    }
}

// As the library prints them: "<name a=\"1\" />" without children, else the
// opening tag, the children one level deeper and the closing tag.
void PrintPage(TPrintBuffer& b, const TRecordLayout& layout, const TAttributeHeads& heads, const uint8_t* record,
               unsigned depth) {
    bool children = false;
    b.Indent(depth);
    b.Put("<", 1);
    b.Put(layout.page);
    // Attributes of parts without a child go on the page tag, whatever their place among the
    // parts. A single child part turns the tag into an opening and a closing tag.
    for (size_t i = 0; i < layout.parts.size(); ++i) {
        if (layout.parts[i].child)
            children = true;
        else
            PrintAttributes(b, layout.parts[i], heads[i], record);
    }
    if (!children) {
        b.Put(" />", 3);
        b.EndLine();
        return;
    }
    b.Put(">", 1);
    b.EndLine();
    for (size_t i = 0; i < layout.parts.size(); ++i) {
        const TRecordPart& part = layout.parts[i];
        if (!part.child) continue;
        b.Indent(depth + 1);
        b.Put("<", 1);
        b.Put(part.child);
        PrintAttributes(b, part, heads[i], record);
        b.Put(" />", 3);
        b.EndLine();
    }
    b.Indent(depth);
    b.Put("</", 2);
    b.Put(layout.page);
    b.Put(">", 1);
    b.EndLine();
}

}  // namespace

void PrintRecordSection(pugi::xml_writer& out, const TRecordLayout& layout, const void* records, size_t count,
                        unsigned depth, const char* newline) {
    TPrintBuffer b(out, newline);
    b.Indent(depth);
    b.Put("<", 1);
    b.Put(layout.section);
    // An empty section prints as a self-closing tag, and no heads are built.
    if (count == 0) {
        b.Put(" />", 3);
        b.EndLine();
        return;
    }
    b.Put(">", 1);
    b.EndLine();
    // Built once per section, not once per record.
    const TAttributeHeads heads = AttributeHeads(layout);
    const uint8_t* p = static_cast<const uint8_t*>(records);
    for (size_t i = 0; i < count; ++i, p += layout.size) PrintPage(b, layout, heads, p, depth + 1);
    b.Indent(depth);
    b.Put("</", 2);
    b.Put(layout.section);
    b.Put(">", 1);
    b.EndLine();
}

void ReadRecordSection(pugi::xml_node parent, const TRecordLayout& layout,
                       const std::function<void(const void* record)>& append) {
    const pugi::xml_node section = parent.child(layout.section);
    if (!section) return;
    // Zeroed once and reused for every page, so a field a page lacks keeps the previous page's
    // value. append must copy the record before returning, since the next page overwrites it.
    std::vector<uint8_t> working(layout.size, 0);
    // Only children named layout.page are read; any other children are skipped.
    for (pugi::xml_node page = section.child(layout.page); page; page = page.next_sibling(layout.page)) {
        ReadRecord(layout, working.data(), page);
        append(working.data());
    }
}

}  // namespace devcommon
