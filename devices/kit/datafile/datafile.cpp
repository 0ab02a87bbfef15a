#include "devices/kit/datafile/datafile.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cstring>
#include <cmath>
#include <cstdio>
#include <istream>
#include <iterator>
#include <limits>
#include <new>
#include <ostream>
#include <type_traits>

#include "services/sectionchoice.h"
#include "devices/kit/datafile/recordtable.h"
#include "util/cp1251.h"
#include "util/sysutil.h"
#include "platform/exception.h"

namespace devcommon {

const char* const kWrongFileStructure = "Структура файа не соответствует выбранному типу прибора";

namespace {

constexpr const char* kIndent = "    ";

// pugixml always ends lines with LF; the files have CR LF. Sink is a
// std::string or a std::ostream: a file is printed straight into its stream.
template <class Sink>
class TCrLfWriter : public pugi::xml_writer {
public:
    explicit TCrLfWriter(Sink& out) : out_(out) {}
    ~TCrLfWriter() override { Flush(); }
    void write(const void* data, size_t size) override {
        const char* p = static_cast<const char*>(data);
        const char* end = p + size;
        while (p < end) {
            const char* nl = static_cast<const char*>(std::memchr(p, '\n', size_t(end - p)));
            if (!nl) {
                Put(p, size_t(end - p));
                break;
            }
            Put(p, size_t(nl - p));
            Put("\r\n", 2);
            p = nl + 1;
        }
    }
    void Flush() {
        if constexpr (std::is_same_v<Sink, std::string>)
            out_.append(buf_, used_);
        else
            out_.write(buf_, std::streamsize(used_));
        used_ = 0;
    }

private:
    void Put(const char* p, size_t n) {
        if (used_ + n > sizeof buf_) Flush();
        std::memcpy(buf_ + used_, p, n);  // n never exceeds pugixml's own chunk, far below the buffer
        used_ += n;
    }

    Sink& out_;
    size_t used_ = 0;
    char buf_[64 * 1024];
};

const char* ParseStatusText(pugi::xml_parse_status status) {
    switch (status) {
    case pugi::status_out_of_memory: return "недостаточно памяти";
    case pugi::status_unrecognized_tag: return "нераспознанный тег";
    case pugi::status_bad_pi: return "ошибка в объявлении или инструкции обработки";
    case pugi::status_bad_comment: return "ошибка в комментарии";
    case pugi::status_bad_cdata: return "ошибка в разделе CDATA";
    case pugi::status_bad_doctype: return "ошибка в объявлении типа документа";
    case pugi::status_bad_pcdata: return "ошибка в тексте элемента";
    case pugi::status_bad_start_element: return "ошибка в открывающем теге";
    case pugi::status_bad_attribute: return "ошибка в атрибуте";
    case pugi::status_bad_end_element: return "ошибка в закрывающем теге";
    case pugi::status_end_element_mismatch: return "закрывающий тег не соответствует открывающему";
    case pugi::status_no_document_element: return "в документе нет ни одного элемента";
    default: return "документ не разобран";
    }
}

std::string ReadAll(std::istream& in) {
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The rest of a stream in memory from pugixml's own allocator, so that a
// document can take it over and be parsed where it lies. A stream that can
// tell its size is read in one read.
class TStreamText {
public:
    explicit TStreamText(std::istream& in) {
        const std::streampos start = in.tellg();
        std::streamoff size = -1;
        if (start != std::streampos(-1) && in.seekg(0, std::ios::end)) {
            size = std::streamoff(in.tellg() - start);
            in.seekg(start);
        }
        in.clear();
        std::string unsized;
        if (size < 0) {
            unsized = ReadAll(in);
            size = std::streamoff(unsized.size());
        }
        data_ = static_cast<char*>(pugi::get_memory_allocation_function()(size_t(size) + 1));
        if (!data_) throw std::bad_alloc();
        if (unsized.empty()) {
            in.read(data_, size);
            size_ = size_t(in.gcount());
        } else {
            std::memcpy(data_, unsized.data(), unsized.size());
            size_ = unsized.size();
        }
    }
    ~TStreamText() {
        if (owned_) pugi::get_memory_deallocation_function()(data_);
    }
    TStreamText(const TStreamText&) = delete;
    TStreamText& operator=(const TStreamText&) = delete;

    std::string_view View() const { return {data_, size_}; }
    // The document takes the memory over; View stays valid while it lives.
    char* Release() {
        owned_ = false;
        return data_;
    }

private:
    char* data_ = nullptr;
    size_t size_ = 0;
    bool owned_ = true;
};

bool EqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// The encoding named by the declaration of an 8-bit text; "" when none.
std::string DeclaredEncoding(std::string_view text) {
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    if (text.substr(0, 5) != "<?xml") return {};
    const size_t end = text.find("?>");
    std::string_view decl = text.substr(0, end);
    const size_t at = decl.find("encoding");
    if (at == std::string_view::npos) return {};
    size_t q = decl.find_first_of("\"'", at);
    if (q == std::string_view::npos) return {};
    const size_t q2 = decl.find(decl[q], q + 1);
    if (q2 == std::string_view::npos) return {};
    return std::string(decl.substr(q + 1, q2 - q - 1));
}

// Parses text into doc; pugixml knows the Unicode forms and Latin-1 by
// itself, the Cyrillic code page of older files is converted first.
pugi::xml_parse_result Parse(pugi::xml_document& doc, std::string_view text) {
    const std::string enc = DeclaredEncoding(text);
    if (EqualNoCase(enc, "windows-1251") || EqualNoCase(enc, "cp1251")) {
        const std::string utf8 = Cp1251ToUtf8(text);
        return doc.load_buffer(utf8.data(), utf8.size(), pugi::parse_default, pugi::encoding_utf8);
    }
    return doc.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_auto);
}

// UTF-8 text (the files this program writes) is parsed where it lies, with
// no copy; other encodings are converted as Parse does.
pugi::xml_parse_result Parse(pugi::xml_document& doc, TStreamText& text) {
    const std::string_view t = text.View();
    const std::string enc = DeclaredEncoding(t);
    const bool utf8Bytes = t.substr(0, 3) == "\xEF\xBB\xBF" || (!t.empty() && t[0] == '<');
    if (!utf8Bytes || !(enc.empty() || EqualNoCase(enc, "utf-8"))) return Parse(doc, t);
    return doc.load_buffer_inplace_own(text.Release(), t.size(), pugi::parse_default, pugi::encoding_utf8);
}

[[noreturn]] void ThrowParseError(const pugi::xml_parse_result& result, std::string_view text) {
    // pugixml reports a byte offset; the engineer looks for a line.
    int line = 1, column = 1;
    const size_t at = std::min(size_t(std::max<ptrdiff_t>(result.offset, 0)), text.size());
    for (size_t i = 0; i < at; ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            ++column;
        }
    }
    char buf[64];
    std::snprintf(buf, sizeof buf, " (строка %d, позиция %d)", line, column);
    throw Exception(std::string("Ошибка XML: ") + ParseStatusText(result.status) + buf);
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

[[noreturn]] void ThrowNotA(std::string_view text, const char* what) {
    throw EConvertError("\"" + std::string(text) + "\" не является " + what);
}

// A whole decimal integer with an optional sign; false when it is not one or
// does not fit 64 bits.
bool ParseInt64(std::string_view text, int64_t& value) {
    std::string_view s = Trim(text);
    if (!s.empty() && s.front() == '+') {
        s.remove_prefix(1);
        if (!s.empty() && s.front() == '-') return false;
    }
    if (s.empty()) return false;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    return ec == std::errc() && end == s.data() + s.size();
}

bool ParseDouble(std::string_view text, double& value) {
    std::string_view s = Trim(text);
    if (!s.empty() && s.front() == '+') {
        s.remove_prefix(1);
        if (!s.empty() && s.front() == '-') return false;
    }
    if (s.empty()) return false;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value, std::chars_format::general);
    return ec == std::errc() && end == s.data() + s.size();
}

// Up to `count` unsigned numbers separated by sep; returns how many were read
// and where reading stopped.
int ReadFields(std::string_view s, char sep, int count, int* out, size_t& pos) {
    int n = 0;
    pos = 0;
    while (n < count) {
        size_t start = pos;
        int v = 0;
        while (pos < s.size() && std::isdigit(static_cast<unsigned char>(s[pos])) && pos - start < 5)
            v = v * 10 + (s[pos++] - '0');
        if (pos == start) return -1;
        out[n++] = v;
        if (n == count || pos >= s.size() || s[pos] != sep) break;
        ++pos;
    }
    return n;
}

// "h:m" or "h:m:s" filling the whole text; -1 when it is not a valid time.
double ParseClock(std::string_view s) {
    int f[3] = {0, 0, 0};
    size_t pos;
    const int n = ReadFields(s, ':', 3, f, pos);
    if (n < 2 || pos != s.size()) return -1;
    if (f[0] > 23 || f[1] > 59 || f[2] > 59) return -1;
    return ((f[0] * 60.0 + f[1]) * 60.0 + f[2]) / 86400.0;
}

}  // namespace

// ---- document ------------------------------------------------------------------

pugi::xml_node NewDataDocument(pugi::xml_document& doc, const char* rootName) {
    doc.reset();
    pugi::xml_node decl = doc.append_child(pugi::node_declaration);
    decl.append_attribute("version") = "1.0";
    decl.append_attribute("encoding") = "UTF-8";
    return doc.append_child(rootName);
}

namespace {
// The names gathered by the TXmlReplacedFields living on this thread.
thread_local std::vector<std::string>* replacedFields = nullptr;

void NoteReplaced(const char* field) {
    if (!replacedFields || !*field) return;
    if (std::find(replacedFields->begin(), replacedFields->end(), field) == replacedFields->end())
        replacedFields->push_back(field);
}
}  // namespace

TXmlReplacedFields::TXmlReplacedFields() : outer_(replacedFields) { replacedFields = &names_; }

TXmlReplacedFields::~TXmlReplacedFields() { replacedFields = outer_; }

std::string TXmlReplacedFields::Message() const {
    if (names_.empty()) return {};
    std::string text = "Символы, которые XML 1.0 не допускает, заменены на \"?\" в полях: ";
    for (size_t i = 0; i < names_.size(); ++i) text += (i ? ", " : "") + names_[i];
    return text;
}

// XML 1.0 has no place for most control characters (an instrument's name
// field padded with them, a pasted APN), not even as character references, and
// a conforming reader rejects the whole file for one. Each such character, and
// the non-characters U+FFFE and U+FFFF, is written as "?" instead, and the
// field is named to the save that asked (TXmlReplacedFields).
void ReplaceCharsXmlCannotHold(pugi::xml_node node) {
    const auto clean = [](const char* value, std::string& out) {
        bool changed = false;
        out.clear();
        for (const char* p = value; *p; ++p) {
            const auto c = static_cast<unsigned char>(*p);
            if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') {
                out += '?';
                changed = true;
            } else if (c == 0xEF && static_cast<unsigned char>(p[1]) == 0xBF &&
                       (static_cast<unsigned char>(p[2]) & 0xFE) == 0xBE) {
                out += '?';
                p += 2;
                changed = true;
            } else {
                out += char(c);
            }
        }
        return changed;
    };
    std::string fixed;
    for (pugi::xml_attribute a : node.attributes())
        if (clean(a.value(), fixed)) {
            a.set_value(fixed.c_str());
            NoteReplaced(a.name());
        }
    if (node.type() != pugi::node_element && node.type() != pugi::node_document && clean(node.value(), fixed)) {
        node.set_value(fixed.c_str());
        NoteReplaced(node.parent().name());
    }
    for (pugi::xml_node child : node.children()) ReplaceCharsXmlCannotHold(child);
}

namespace {
template <class Sink>
void PrintDocument(const pugi::xml_document& doc, Sink& out) {
    TCrLfWriter<Sink> writer(out);
    doc.save(writer, kIndent, pugi::format_indent | pugi::format_no_declaration, pugi::encoding_utf8);
}
}  // namespace

std::string DataDocumentText(const pugi::xml_document& doc) {
    ReplaceCharsXmlCannotHold(doc);
    std::string text;
    PrintDocument(doc, text);
    return text;
}

pugi::xml_node LoadDataDocument(pugi::xml_document& doc, std::istream& in, const char* rootName) {
    TStreamText text(in);
    const pugi::xml_parse_result result = Parse(doc, text);
    // The position is counted in the text the parser left, which differs from
    // the file only inside references it had already replaced.
    if (!result) ThrowParseError(result, text.View());
    pugi::xml_node root = doc.child(rootName);
    if (!root) throw Exception(kWrongFileStructure);
    return root;
}

std::string PeekRootName(std::istream& in) {
    const std::streampos start = in.tellg();
    // Sized and taken in one read, as the readers take a file: one too large
    // to hold is refused at once instead of being read a character at a time.
    TStreamText text(in);
    in.clear();
    in.seekg(start);
    pugi::xml_document doc;
    if (!Parse(doc, text)) return {};
    const pugi::xml_node root = doc.document_element();
    return root ? root.name() : std::string();
}

// ---- sections --------------------------------------------------------------------

namespace {
// The save under way on this thread, whose record sections wait for Finish.
thread_local TDataFileSave* activeSave = nullptr;

class TStringWriter : public pugi::xml_writer {
public:
    void write(const void* data, size_t size) override { text.append(static_cast<const char*>(data), size); }
    std::string text;
};

class TStreamWriter : public pugi::xml_writer {
public:
    explicit TStreamWriter(std::ostream& out) : out_(out) {}
    void write(const void* data, size_t size) override { out_.write(static_cast<const char*>(data), std::streamsize(size)); }

private:
    std::ostream& out_;
};

constexpr unsigned kPrintFlags = pugi::format_indent | pugi::format_no_declaration;
}  // namespace

TDataFileSave::TDataFileSave(std::string modelKey, const char* rootName) : modelKey_(std::move(modelKey)) {
    AskSections(TSectionUse::Save, modelKey_, -1);
    root_ = NewDataDocument(doc_, rootName);
    outer_ = activeSave;
    activeSave = this;
}

TDataFileSave::~TDataFileSave() {
    if (activeSave == this) activeSave = outer_;
}

bool TDataFileSave::DeferRecords(pugi::xml_node section, const TRecordLayout& layout, const void* records,
                                 size_t count) {
    TDataFileSave* save = activeSave;
    if (!save || section.parent() != save->root_) return false;
    save->deferred_.push_back(
        {section, &layout, std::string(static_cast<const char*>(records), count * layout.size), count});
    return true;
}

// The document printed node by node, each deferred section's pages straight
// from its records: the same text as printing the whole document.
void TDataFileSave::PrintWithRecords(std::ostream& out) const {
    TCrLfWriter<std::ostream> writer(out);
    for (pugi::xml_node n = doc_.first_child(); n; n = n.next_sibling()) {
        if (n != root_) {
            n.print(writer, kIndent, kPrintFlags, pugi::encoding_utf8, 0);
            continue;
        }
        // The root's opening tag, attributes escaped, as the library prints it.
        pugi::xml_document shell;
        pugi::xml_node copy = shell.append_child(root_.name());
        for (pugi::xml_attribute a = root_.first_attribute(); a; a = a.next_attribute()) copy.append_copy(a);
        copy.append_child("x");
        TStringWriter head;
        copy.print(head, kIndent, kPrintFlags, pugi::encoding_utf8, 0);
        writer.write(head.text.data(), head.text.find('\n') + 1);
        for (pugi::xml_node c = root_.first_child(); c; c = c.next_sibling()) {
            const auto d = std::find_if(deferred_.begin(), deferred_.end(), [&](const TDeferred& x) { return x.section == c; });
            if (d == deferred_.end())
                c.print(writer, kIndent, kPrintFlags, pugi::encoding_utf8, 1);
            else {
                // The pages bring their own CR LF: no need to look for line ends in them.
                writer.Flush();
                TStreamWriter direct(out);
                PrintRecordSection(direct, *d->layout, d->bytes.data(), d->count, 1, "\r\n");
            }
        }
        const std::string close = std::string("</") + root_.name() + ">\n";
        writer.write(close.data(), close.size());
    }
}

bool TDataFileSave::Selected(uint32_t sectionMask) const {
    return SectionChoice() && SectionChoice()->IsSelected(sectionMask);
}

void TDataFileSave::Finish(std::ostream& out) {
    ReplaceCharsXmlCannotHold(doc_);
    if (deferred_.empty())
        PrintDocument(doc_, out);
    else
        PrintWithRecords(out);
    out.flush();
    if (!out) throw Exception("Ошибка записи файла");
    RememberSections(TSectionUse::Save, modelKey_, SectionChoice() ? SectionChoice()->GetSelectedMask() : 0);
}

// ---- value codecs ------------------------------------------------------------------

std::string FormatInt(int32_t value) { return std::to_string(value); }

int32_t ParseInt32(std::string_view text) {
    int64_t v;
    if (!ParseInt64(text, v) || v < std::numeric_limits<int32_t>::min() || v > int64_t(UINT32_MAX))
        ThrowNotA(text, "допустимым целым числом");
    return static_cast<int32_t>(static_cast<uint32_t>(v));
}

std::string FormatUnsigned(uint32_t value) { return std::to_string(value); }

uint32_t ParseUnsigned(std::string_view text, uint32_t maxValue) {
    int64_t v;
    if (!ParseInt64(text, v) || v < 0 || v > int64_t(maxValue)) {
        char what[80];
        std::snprintf(what, sizeof what, "допустимым целым числом от 0 до %u", maxValue);
        ThrowNotA(text, what);
    }
    return static_cast<uint32_t>(v);
}

const char* FormatFlag(bool value) { return value ? "true" : "false"; }

bool ParseFlag(std::string_view text) {
    const std::string_view s = Trim(text);
    if (EqualNoCase(s, "true")) return true;
    if (EqualNoCase(s, "false")) return false;
    // A number counts as a check state too, as older files may carry it: 0 is clear.
    if (!s.empty() && s.find_first_not_of("+-0123456789") == std::string_view::npos) {
        try {
            return ParseInt32(s) != 0;
        } catch (const EConvertError&) {
        }
    }
    ThrowNotA(text, "допустимым логическим значением");
}

namespace {

using u128 = unsigned __int128;

// 10^0 .. 10^38, all that 128 bits hold.
const std::array<u128, 39>& Powers10() {
    static const std::array<u128, 39> table = [] {
        std::array<u128, 39> t;
        t[0] = 1;
        for (size_t i = 1; i < t.size(); ++i) t[i] = t[i - 1] * 10;
        return t;
    }();
    return table;
}
u128 Pow10(int n) { return Powers10()[size_t(n)]; }

// "%.15g" by exact integer arithmetic for the magnitudes measured values have
// (about 1e-8 to 1e38); 0 when the value is outside them and the library must
// do it. The 15 digits are value x 10^k rounded half to even, as printf does.
size_t FifteenDigits(double value, char* buf) {
    uint64_t bits;
    std::memcpy(&bits, &value, 8);
    const int biased = int((bits >> 52) & 0x7FF);
    if (biased == 0 || biased == 0x7FF) return 0;  // zero, subnormal, not finite
    const uint64_t mantissa = (bits & ((uint64_t(1) << 52) - 1)) | (uint64_t(1) << 52);
    const int shift = biased - 1075;  // value = mantissa x 2^shift
    // The decimal exponent is floor(log10(2) x binary exponent) or one more.
    int exponent = ((biased - 1023) * 78913) >> 18;
    static const u128 kLow = Pow10(14), kHigh = Pow10(15);
    for (int attempt = 0; attempt < 2; ++attempt) {
        const int k = 14 - exponent;
        // value x 10^k = num / den, den a power of two or of ten (both even).
        u128 num, den = 1;
        int denShift = 0;
        if (k >= 0) {
            if (k > 22) return 0;  // num would not fit
            num = u128(mantissa) * Pow10(k);
            if (shift >= 0) {
                if (shift > 0 && (num >> (127 - shift)) != 0) return 0;
                num <<= shift;
            } else {
                if (-shift > 126) return 0;
                denShift = -shift;
                den = u128(1) << denShift;
            }
        } else {
            if (shift < 0 || shift > 127 - 53 || -k > 38) return 0;
            num = u128(mantissa) << shift;
            den = Pow10(-k);
        }
        // A power of two divides by a shift: 128-bit division is slow.
        u128 q = denShift ? num >> denShift : num / den;
        const u128 rem = denShift ? num & (den - 1) : num % den;
        if (q >= kHigh) {  // the estimate was one too low
            ++exponent;
            continue;
        }
        if (q < kLow) return 0;  // cannot happen; leave it to the library
        if (den > 1 && (rem > den / 2 || (rem == den / 2 && (q & 1)))) ++q;
        if (q == kHigh) {  // 999...9.5 rounded up to a new digit
            q = kLow;
            ++exponent;
        }
        char digits[16];
        uint64_t d = uint64_t(q);
        for (int i = 14; i >= 0; --i, d /= 10) digits[i] = char('0' + d % 10);
        int used = 15;
        while (used > 1 && digits[used - 1] == '0') --used;
        char* p = buf;
        if (bits >> 63) *p++ = '-';
        if (exponent < -4 || exponent >= 15) {
            *p++ = digits[0];
            if (used > 1) {
                *p++ = '.';
                std::memcpy(p, digits + 1, size_t(used - 1));
                p += used - 1;
            }
            *p++ = 'e';
            *p++ = exponent < 0 ? '-' : '+';
            const int x = exponent < 0 ? -exponent : exponent;
            if (x >= 100) *p++ = char('0' + x / 100);
            *p++ = char('0' + x / 10 % 10);
            *p++ = char('0' + x % 10);
        } else if (exponent >= 0) {
            const int whole = exponent + 1;
            std::memcpy(p, digits, size_t(whole));
            p += whole;
            if (used > whole) {
                *p++ = '.';
                std::memcpy(p, digits + whole, size_t(used - whole));
                p += used - whole;
            }
        } else {
            *p++ = '0';
            *p++ = '.';
            for (int i = -1; i > exponent; --i) *p++ = '0';
            std::memcpy(p, digits, size_t(used));
            p += used;
        }
        return size_t(p - buf);
    }
    return 0;
}

}  // namespace

size_t FormatRealTo(double value, char* buf) {
    if (std::isnan(value)) return std::memcpy(buf, "NAN", 3), 3;
    if (std::isinf(value)) return value > 0 ? (std::memcpy(buf, "INF", 3), 3) : (std::memcpy(buf, "-INF", 4), 4);
    // The text of "%.15g" in the "C" locale, without the printf machinery or
    // its locale: this runs for every real of every archive record.
    if (const size_t n = FifteenDigits(value, buf)) return n;
    const auto r = std::to_chars(buf, buf + kRealTextSize, value, std::chars_format::general, 15);
    return size_t(r.ptr - buf);
}

std::string FormatReal(double value) {
    char buf[kRealTextSize];
    return std::string(buf, FormatRealTo(value, buf));
}

double ParseReal(std::string_view text) {
    double v;
    if (!ParseDouble(text, v)) ThrowNotA(text, "допустимым вещественным числом");
    return v;
}

namespace {
// Below this magnitude a double rounds to a finite float; from here on it
// rounds to an infinity.
constexpr double kFloatOverflow = 0x1.ffffffp127;
}  // namespace

float ParseSingle(std::string_view text) {
    const double v = ParseReal(text);
    if (std::isfinite(v) && std::fabs(v) >= kFloatOverflow) ThrowNotA(text, "допустимым вещественным числом");
    return static_cast<float>(v);
}

double ParseCounter(std::string_view text) {
    const double v = ParseReal(text);
    if (std::isfinite(v) && (v < -2147483648.0 || v >= 2147483648.0)) ThrowNotA(text, "допустимым вещественным числом");
    return v;
}

float ParseFiniteSingle(std::string_view text) {
    const float v = ParseSingle(text);
    if (!std::isfinite(v)) ThrowNotA(text, "допустимым вещественным числом");
    return v;
}

namespace {
float Scaled(int32_t raw, long double scale) { return static_cast<float>(static_cast<long double>(raw) * scale); }

// Every 16-bit field's value worked out once: the long double product is
// slow, and archive records carry these fields by the million.
template <class Raw, int Tag = 0>  // one table per scale: Tag tells the unsigned ones apart
const std::array<float, 65536>& ScaledTable(long double scale) {
    static const std::array<float, 65536> table = [scale] {
        std::array<float, 65536> t;
        for (int i = 0; i < 65536; ++i) t[size_t(i)] = Scaled(int32_t(Raw(uint16_t(i))), scale);
        return t;
    }();
    return table;
}
}  // namespace

float HundredthsValue(int32_t raw) {
    if (raw >= INT16_MIN && raw <= INT16_MAX) return ScaledTable<int16_t>(0.01L)[uint16_t(raw)];
    return Scaled(raw, 0.01L);
}

float ThousandthsValue(int32_t raw) {
    if (raw >= 0 && raw <= UINT16_MAX) return ScaledTable<uint16_t>(0.001L)[size_t(raw)];
    return Scaled(raw, 0.001L);
}
float TenThousandthsValue(int32_t raw) {
    if (raw >= 0 && raw <= UINT16_MAX) return ScaledTable<uint16_t, 4>(0.0001L)[size_t(raw)];
    return Scaled(raw, 0.0001L);
}
std::string FormatTenThousandths(int32_t raw) { return FormatReal(TenThousandthsValue(raw)); }
std::string FormatHundredths(int32_t raw) { return FormatReal(HundredthsValue(raw)); }
std::string FormatThousandths(int32_t raw) { return FormatReal(ThousandthsValue(raw)); }

namespace {
// TextToFloat without its copy and locale switch for the plain decimal text
// the program writes; anything else (a comma, blanks, a sign, garbage) goes
// the forgiving way.
double ForgivingReal(std::string_view text) {
    double v;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v, std::chars_format::general);
    if (!text.empty() && ec == std::errc() && end == text.data() + text.size() && std::isfinite(v)) return v;
    return TextToFloat(std::string(text));
}
}  // namespace

int32_t ParseHundredths(std::string_view text) { return RoundHundredths(ForgivingReal(text)); }
int32_t ParseThousandths(std::string_view text) { return RoundThousandths(ForgivingReal(text)); }
int32_t ParseTenThousandths(std::string_view text) { return RoundTenThousandths(ForgivingReal(text)); }

namespace {
int32_t Fits(std::string_view text, int32_t v, int32_t lo, int32_t hi) {
    if (v < lo || v > hi) ThrowNotA(text, "допустимым значением");
    return v;
}
}  // namespace

int16_t ParseHundredths16(std::string_view text) {
    return static_cast<int16_t>(Fits(text, ParseHundredths(text), INT16_MIN, INT16_MAX));
}
uint16_t ParseThousandths16(std::string_view text) {
    return static_cast<uint16_t>(Fits(text, ParseThousandths(text), 0, UINT16_MAX));
}
uint16_t ParseTenThousandths16(std::string_view text) {
    return static_cast<uint16_t>(Fits(text, ParseTenThousandths(text), 0, UINT16_MAX));
}

std::string FormatDate(const QDate& date) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d.%02d.%04d", date.day(), date.month(), date.year());
    return buf;
}

std::string FormatTime(const QTime& time) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", time.hour(), time.minute(), time.second());
    return buf;
}

TDateTime ParseDateTime(std::string_view text) {
    const std::string_view s = Trim(text);
    int f[3];
    size_t pos;
    if (ReadFields(s, '.', 3, f, pos) == 3) {
        const QDate date(f[2], f[1], f[0]);
        if (f[2] >= 1 && date.isValid()) {
            const double day = double(QDate(1899, 12, 30).daysTo(date));
            if (pos == s.size()) return day;
            if (s[pos] == ' ') {
                const double clock = ParseClock(Trim(s.substr(pos)));
                if (clock >= 0) return day + clock;
            }
        }
    } else if (const double clock = ParseClock(s); clock >= 0) {
        return clock;
    }
    double days;
    if (ParseDouble(s, days) && std::isfinite(days) && std::fabs(days) < 3e6) return days;
    ThrowNotA(text, "допустимой датой или временем");
}

}  // namespace devcommon
