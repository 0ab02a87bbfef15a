/*
 * Reads and writes the XML data files of instruments and converts the values in them to and from
 * text. New documents get a UTF-8 declaration. Saving first replaces characters XML 1.0 cannot
 * hold, then writes four-space indented text with CR LF line ends. Loading parses the whole
 * stream, converts files that declare the Cyrillic code page to UTF-8 first, reports parse errors
 * by line and column, and checks the root element. TDataFileSave asks which sections to save when
 * it is built and remembers the chosen mask in Finish, so Finish must come after all sections are
 * filled in.
 */
#include "devices/common/datafile.h"

#include <cctype>
#include <charconv>
#include <cstring>
#include <cmath>
#include <cstdio>
#include <istream>
#include <iterator>
#include <limits>
#include <ostream>

#include "app/services/saveselect.h"
#include "app/util/cp1251.h"
#include "app/util/sysutil.h"
#include "platform/exception.h"

namespace devcommon {

const char* const kWrongFileStructure = "Структура файа не соответствует выбранному типу прибора";

namespace {

constexpr const char* kIndent = "    ";

// pugixml always ends lines with LF; the files have CR LF.
class TCrLfWriter : public pugi::xml_writer {
public:
    // Appends to the caller's string, which must outlive the writer.
    explicit TCrLfWriter(std::string& out) : out_(out) {}
    // pugixml may split its output into any number of calls; each LF is replaced where it falls,
    // so "a\nb" becomes "a\r\nb".
    void write(const void* data, size_t size) override {
        const char* p = static_cast<const char*>(data);
        const char* end = p + size;
        while (p < end) {
            const char* nl = static_cast<const char*>(std::memchr(p, '\n', size_t(end - p)));
            if (!nl) {
                out_.append(p, end);
                break;
            }
            out_.append(p, nl);
            out_ += "\r\n";
            p = nl + 1;
        }
    }

private:
    std::string& out_;
};

// Any status not listed, including a failed read, gets the general text.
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

// Reads from the current position to the end of the stream, byte for byte with no newline
// translation.
std::string ReadAll(std::istream& in) {
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Compares ASCII letters without regard to case; strings of different lengths never match.
bool EqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// The encoding named by the declaration of an 8-bit text; "" when none.
std::string DeclaredEncoding(std::string_view text) {
    // A UTF-8 byte order mark is skipped, so a marked file still shows its declaration.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    if (text.substr(0, 5) != "<?xml") return {};
    // Without "?>" the rest of the whole text is searched, since substr with npos takes
    // everything.
    const size_t end = text.find("?>");
    std::string_view decl = text.substr(0, end);
    const size_t at = decl.find("encoding");
    if (at == std::string_view::npos) return {};
    // Either quote may open the value, and the same quote must close it, so encoding='cp1251' and
    // encoding="cp1251" both give cp1251.
    size_t q = decl.find_first_of("\"'", at);
    if (q == std::string_view::npos) return {};
    const size_t q2 = decl.find(decl[q], q + 1);
    if (q2 == std::string_view::npos) return {};
    return std::string(decl.substr(q + 1, q2 - q - 1));
}

// Parses text into doc; pugixml knows the Unicode forms and Latin-1 by
// itself, the Cyrillic code page of older files is converted first.
pugi::xml_parse_result Parse(pugi::xml_document& doc, const std::string& text) {
    // Only the two names of the Cyrillic code page are converted here. Every other declaration, or
    // none, is left to pugixml's own detection.
    const std::string enc = DeclaredEncoding(text);
    if (EqualNoCase(enc, "windows-1251") || EqualNoCase(enc, "cp1251")) {
        const std::string utf8 = Cp1251ToUtf8(text);
        return doc.load_buffer(utf8.data(), utf8.size(), pugi::parse_default, pugi::encoding_utf8);
    }
    return doc.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_auto);
}

[[noreturn]] void ThrowParseError(const pugi::xml_parse_result& result, const std::string& text) {
    // pugixml reports a byte offset; the engineer looks for a line.
    int line = 1, column = 1;
    // A negative offset counts as 0, and one past the end is clipped to the text length.
    const size_t at = std::min(size_t(std::max<ptrdiff_t>(result.offset, 0)), text.size());
    for (size_t i = 0; i < at; ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            // Only bytes that do not continue a UTF-8 sequence move the column, so a two-byte
            // Cyrillic letter counts as one position.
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

// The message quotes the text as given, before trimming.
[[noreturn]] void ThrowNotA(std::string_view text, const char* what) {
    throw EConvertError("\"" + std::string(text) + "\" не является " + what);
}

// A whole decimal integer with an optional sign; false when it is not one or
// does not fit 64 bits.
bool ParseInt64(std::string_view text, int64_t& value) {
    // The text is trimmed first, so " 42 " reads as 42.
    std::string_view s = Trim(text);
    // from_chars accepts no '+', so one leading plus is removed here. "+-5" is refused, so that
    // the removal does not let a second sign through.
    if (!s.empty() && s.front() == '+') {
        s.remove_prefix(1);
        if (!s.empty() && s.front() == '-') return false;
    }
    if (s.empty()) return false;
    // Values outside 64 bits fail through ec, and trailing text fails through end, so "12a" is not
    // a number.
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
    // Apart from the optional plus, from_chars takes the text as it is: no thousands separators,
    // and only '.' as the decimal point.
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value, std::chars_format::general);
    return ec == std::errc() && end == s.data() + s.size();
}

// Up to `count` unsigned numbers separated by sep; returns how many were read
// and where reading stopped.
int ReadFields(std::string_view s, char sep, int count, int* out, size_t& pos) {
    // Each field is at most five digits. A sixth digit ends the field, and the next character is
    // then not sep, so reading stops there.
    int n = 0;
    pos = 0;
    while (n < count) {
        size_t start = pos;
        int v = 0;
        while (pos < s.size() && std::isdigit(static_cast<unsigned char>(s[pos])) && pos - start < 5)
            v = v * 10 + (s[pos++] - '0');
        // A field with no digits, including one right after a separator, makes the whole result
        // -1.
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
    // n < 2 also covers -1. Text left after the last field, such as "10:00x", fails through pos.
    if (n < 2 || pos != s.size()) return -1;
    if (f[0] > 23 || f[1] > 59 || f[2] > 59) return -1;
    // The result is a fraction of a day: "12:30" gives (12*60+30)*60/86400 = 0.5208.
    return ((f[0] * 60.0 + f[1]) * 60.0 + f[2]) / 86400.0;
}

}  // namespace

// ---- document ------------------------------------------------------------------

pugi::xml_node NewDataDocument(pugi::xml_document& doc, const char* rootName) {
    // Clears doc first, so a reused document holds only the declaration and the new root.
    doc.reset();
    pugi::xml_node decl = doc.append_child(pugi::node_declaration);
    decl.append_attribute("version") = "1.0";
    decl.append_attribute("encoding") = "UTF-8";
    return doc.append_child(rootName);
}

// XML 1.0 has no place for most control characters (an instrument's name
// field padded with them, a pasted APN), not even as character references, and
// a conforming reader rejects the whole file for one. Each such character, and
// the non-characters U+FFFE and U+FFFF, is written as "?" instead.
void ReplaceCharsXmlCannotHold(pugi::xml_node node) {
    const auto clean = [](const char* value, std::string& out) {
        bool changed = false;
        out.clear();
        for (const char* p = value; *p; ++p) {
            const auto c = static_cast<unsigned char>(*p);
            // Tab, LF and CR are the only control characters below 0x20 that XML 1.0 allows.
            if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') {
                out += '?';
                changed = true;
            } else if (c == 0xEF && static_cast<unsigned char>(p[1]) == 0xBF &&
                       (static_cast<unsigned char>(p[2]) & 0xFE) == 0xBE) {
                // The three UTF-8 bytes EF BF BE or EF BF BF become one "?", and p skips the two
                // continuation bytes. When p[1] is the terminator, the && chain ends before p[2]
                // is read.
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
        if (clean(a.value(), fixed)) a.set_value(fixed.c_str());
    // Element and document nodes carry no text of their own; text, CDATA, comment and similar
    // nodes are checked and rewritten.
    if (node.type() != pugi::node_element && node.type() != pugi::node_document && clean(node.value(), fixed))
        node.set_value(fixed.c_str());
    for (pugi::xml_node child : node.children()) ReplaceCharsXmlCannotHold(child);
}

// Cleans doc in place before writing. format_no_declaration stops pugixml from adding its own
// declaration, so only the document's own declaration node is written, such as the one
// NewDataDocument adds.
std::string DataDocumentText(const pugi::xml_document& doc) {
    ReplaceCharsXmlCannotHold(doc);
    std::string text;
    TCrLfWriter writer(text);
    doc.save(writer, kIndent, pugi::format_indent | pugi::format_no_declaration, pugi::encoding_utf8);
    return text;
}

// The whole stream is read into memory before parsing, so the error position can be computed from
// the same text.
pugi::xml_node LoadDataDocument(pugi::xml_document& doc, std::istream& in, const char* rootName) {
    const std::string text = ReadAll(in);
    const pugi::xml_parse_result result = Parse(doc, text);
    if (!result) ThrowParseError(result, text);
    // Only a root with exactly the expected name is accepted. Any other well-formed file throws
    // the wrong-structure message instead of an XML error.
    pugi::xml_node root = doc.child(rootName);
    if (!root) throw Exception(kWrongFileStructure);
    return root;
}

// Returns the name of the first element, or "" when the text does not parse. The stream is put
// back to where it started, so the same stream can then be loaded.
std::string PeekRootName(std::istream& in) {
    const std::streampos start = in.tellg();
    const std::string text = ReadAll(in);
    // The error state is cleared before seeking back, so the seek is not refused because of a flag
    // left by the read.
    in.clear();
    in.seekg(start);
    pugi::xml_document doc;
    if (!Parse(doc, text)) return {};
    const pugi::xml_node root = doc.document_element();
    return root ? root.name() : std::string();
}

// ---- sections --------------------------------------------------------------------

TDataFileSave::TDataFileSave(std::string modelKey, const char* rootName) : modelKey_(std::move(modelKey)) {
    // The sections are asked for before the document exists. The -1 is passed on to AskSections
    // unchanged.
    AskSections(TSectionUse::Save, modelKey_, -1);
    root_ = NewDataDocument(doc_, rootName);
}

// Without a selection form nothing counts as selected.
bool TDataFileSave::Selected(uint32_t sectionMask) const {
    return SaveSelectForm && SaveSelectForm->IsSelected(sectionMask);
}

void TDataFileSave::Finish(std::ostream& out) {
    const std::string text = DataDocumentText(doc_);
    out.write(text.data(), std::streamsize(text.size()));
    out.flush();
    if (!out) throw Exception("Ошибка записи файла");
    // The mask is remembered only after the write succeeded, so a failed write throws before it.
    // Without a form the mask is 0.
    RememberSections(TSectionUse::Save, modelKey_, SaveSelectForm ? SaveSelectForm->GetSelectedMask() : 0);
}

// ---- value codecs ------------------------------------------------------------------

std::string FormatInt(int32_t value) { return std::to_string(value); }

int32_t ParseInt32(std::string_view text) {
    int64_t v;
    if (!ParseInt64(text, v) || v < std::numeric_limits<int32_t>::min() || v > int64_t(UINT32_MAX))
        ThrowNotA(text, "допустимым целым числом");
    // Accepts the whole range from INT32_MIN to UINT32_MAX, and values above INT32_MAX keep their
    // bit pattern: "4294967295" reads as -1.
    return static_cast<int32_t>(static_cast<uint32_t>(v));
}

std::string FormatUnsigned(uint32_t value) { return std::to_string(value); }

// Accepts 0 through maxValue inclusive; the error message states that range.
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

// Only the words true and false are accepted, in any case and with surrounding spaces. "1" and "0"
// are refused.
bool ParseFlag(std::string_view text) {
    const std::string_view s = Trim(text);
    if (EqualNoCase(s, "true")) return true;
    if (EqualNoCase(s, "false")) return false;
    ThrowNotA(text, "допустимым логическим значением");
}

// NaN and the infinities are written as words that ParseReal reads back through from_chars. Finite
// values use 15 significant digits, so 0.1 becomes "0.1" and 1e20 becomes "1e+20".
std::string FormatReal(double value) {
    if (std::isnan(value)) return "NAN";
    if (std::isinf(value)) return value > 0 ? "INF" : "-INF";
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.15g", value);
    return buf;
}

double ParseReal(std::string_view text) {
    double v;
    if (!ParseDouble(text, v)) ThrowNotA(text, "допустимым вещественным числом");
    return v;
}

// The value passes through float before printing, so the printed digits are those of the float
// nearest raw / 100.
std::string FormatHundredths(int32_t raw) {
    return FormatReal(static_cast<float>(static_cast<long double>(raw) * 0.01L));
}

std::string FormatThousandths(int32_t raw) {
    return FormatReal(static_cast<float>(static_cast<long double>(raw) * 0.001L));
}

int32_t ParseHundredths(std::string_view text) { return RoundHundredths(TextToFloat(std::string(text))); }
int32_t ParseThousandths(std::string_view text) { return RoundThousandths(TextToFloat(std::string(text))); }

// Always two-digit day and month with a four-digit year, separated by dots, as ParseDateTime reads
// it back.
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

// Accepts a date "d.m.y", a date followed by a space and a clock, a bare clock, or a plain number
// of days. Each form gives days counted from the base date in the code, with the time as the
// fraction of a day.
TDateTime ParseDateTime(std::string_view text) {
    const std::string_view s = Trim(text);
    int f[3];
    size_t pos;
    if (ReadFields(s, '.', 3, f, pos) == 3) {
        const QDate date(f[2], f[1], f[0]);
        // Year 0 and dates QDate rejects fall through to the plain number parse below rather than
        // to the clock.
        if (f[2] >= 1 && date.isValid()) {
            // The base date itself gives 0 and the day after it 1.
            const double day = double(QDate(1899, 12, 30).daysTo(date));
            if (pos == s.size()) return day;
            // Anything after the date other than a space and a valid clock falls through to the
            // number parse, which refuses text like that.
            if (s[pos] == ' ') {
                const double clock = ParseClock(Trim(s.substr(pos)));
                if (clock >= 0) return day + clock;
            }
        }
    } else if (const double clock = ParseClock(s); clock >= 0) {
        return clock;
    }
    double days;
    // The last form is a plain day count, finite and below 3e6 in size, such as "45000.5".
    // Anything else throws.
    if (ParseDouble(s, days) && std::isfinite(days) && std::fabs(days) < 3e6) return days;
    ThrowNotA(text, "допустимой датой или временем");
}

}  // namespace devcommon
