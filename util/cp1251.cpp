/*
 * Converts between Windows-1251 bytes and UTF-8 or QString through one 128-entry table for bytes
 * from 0x80 up; lower bytes pass through as ASCII. Decoding is a lookup per byte. Encoding
 * searches the table for each code point and writes '?' for anything missing, so UTF-8 input is
 * first decoded one character at a time with malformed bytes rejected singly.
 */
#include "util/cp1251.h"

#include <array>

namespace {

// Unicode of bytes 0x80..0xFF. 0x98 has no character in the code page; it
// maps to U+0098 so that every byte survives a round trip.
constexpr std::array<char16_t, 128> kHigh = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,  // 88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,  // 98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,  // A0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,  // A8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,  // B0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,  // B8
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,  // C0
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,  // C8
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,  // D0
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,  // D8
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,  // E0
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,  // E8
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,  // F0
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,  // F8
};

// The byte written for any character the code page lacks and for each malformed UTF-8 byte.
constexpr char kMissing = '?';

char16_t ByteToUnicode(unsigned char b) { return b < 0x80 ? char16_t(b) : kHigh[b - 0x80]; }

// Linear search where the first match wins; a code point above 0xFFFF can never equal a char16_t
// entry, so it becomes '?'.
char UnicodeToByte(char32_t cp) {
    if (cp < 0x80) return char(cp);
    for (size_t i = 0; i < kHigh.size(); ++i)
        if (kHigh[i] == cp) return char(0x80 + i);
    return kMissing;
}

// At most three bytes, enough for any char16_t value: 0x410 becomes 0xD0 0x90.
void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

// Decodes one UTF-8 character at s[i]; returns its length, or 0 for a byte
// that starts no well-formed character (overlong, surrogate, beyond U+10FFFF).
size_t DecodeUtf8(std::string_view s, size_t i, char32_t& cp) {
    const unsigned char b = s[i];
    size_t len;
    char32_t min;
    if (b < 0x80) { cp = b; return 1; }
    // min is the smallest code point that needs this length, so an overlong form such as C0 80 is
    // rejected.
    if ((b & 0xE0) == 0xC0) { len = 2; cp = b & 0x1F; min = 0x80; }
    else if ((b & 0xF0) == 0xE0) { len = 3; cp = b & 0x0F; min = 0x800; }
    else if ((b & 0xF8) == 0xF0) { len = 4; cp = b & 0x07; min = 0x10000; }
    else return 0;
    // A sequence cut off by the end of the text is malformed.
    if (i + len > s.size()) return 0;
    for (size_t k = 1; k < len; ++k) {
        const unsigned char c = s[i + k];
        if ((c & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (c & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return len;
}

}  // namespace

std::string Cp1251ToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() * 2);
    for (unsigned char b : bytes) AppendUtf8(out, ByteToUnicode(b));
    return out;
}

std::string Utf8ToCp1251(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        char32_t cp;
        const size_t len = DecodeUtf8(utf8, i, cp);
        // A malformed byte gives one '?' and the scan moves on by one byte, trying the next byte
        // as a fresh start.
        out += len ? UnicodeToByte(cp) : kMissing;
        i += len ? len : 1;
    }
    return out;
}

// Counts by doing the whole conversion, so it always matches what Utf8ToCp1251 writes.
size_t Cp1251Length(std::string_view utf8) { return Utf8ToCp1251(utf8).size(); }

QString Cp1251ToQString(std::string_view bytes) {
    QString out;
    out.reserve(qsizetype(bytes.size()));
    // Each table entry is one UTF-16 unit, so every byte gives exactly one QChar.
    for (unsigned char b : bytes) out += QChar(ByteToUnicode(b));
    return out;
}

std::string QStringToCp1251(const QString& text) {
    std::string out;
    out.reserve(size_t(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A character outside the basic plane is one '?', not two.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) ++i;
        // A lone surrogate, and the high half of a skipped pair, becomes '?'.
        out += c.isSurrogate() ? kMissing : UnicodeToByte(c.unicode());
    }
    return out;
}
