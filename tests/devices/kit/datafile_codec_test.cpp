/*
 * Checks how instrument data files turn values into text and back, and the XML document that holds
 * them. Each value kind has a pair of Format and Parse functions. Their texts are pinned by a
 * table that is run in both directions. Round trips over random floats and whole 16-bit ranges
 * show that reading undoes writing, and the real printer is compared with printf's "%.15g".
 * Malformed texts must raise EConvertError, and loading must accept other writers' forms, check
 * the root name and report XML errors with their line. TDataFileSave is driven through a queued
 * dialog result and the settings store.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <sstream>

#include "services/saveselect.h"
#include "devices/kit/datafile/datafile.h"
#include "platform/exception.h"
#include "platform/settings.h"
#include "tests/main/testsupport.h"

using namespace devcommon;

namespace {

// One codec check: write renders a value as text, and read parses text to a number widened to
// int64_t so every kind compares against value. A null write or read leaves that direction
// unchecked.
struct TCodecCase {
    const char* name;
    std::function<std::string()> write;  // null: reading only
    const char* text;
    std::function<int64_t(const char*)> read;  // null: writing only
    int64_t value;
};

// Widens through uint32_t so a mask keeps its bit pattern: Bits(-1) is 4294967295, which equals
// 0xFFFFFFFF, where int64_t(-1) would not.
int64_t Bits(int32_t v) { return int64_t(uint32_t(v)); }

}  // namespace

TEST(DataFileCodec, TextsBothWays)
{
    // Scaled values print as the nearest float in fifteen digits, so 2345 hundredths becomes
    // 23.4500007629395 rather than 23.45, and ParseHundredths reads junk as 0 instead of throwing.
    // ParseInt32 takes texts up to 4294967295 and wraps them into int32_t. ParseFlag reads any
    // nonzero number as true. A date and its day count parse to the same number, and a time adds a
    // fraction of a day.
    const TCodecCase cases[] = {
        {"hundredths", [] { return FormatHundredths(2345); }, "23.4500007629395",
         [](const char* t) { return int64_t(ParseHundredths(t)); }, 2345},
        {"negative hundredths", [] { return FormatHundredths(-5); }, "-0.0500000007450581",
         [](const char* t) { return int64_t(ParseHundredths(t)); }, -5},
        {"hundredths with a comma", nullptr, "-0,05", [](const char* t) { return int64_t(ParseHundredths(t)); }, -5},
        {"scaled garbage reads 0", nullptr, "abc", [](const char* t) { return int64_t(ParseHundredths(t)); }, 0},
        {"thousandths max", [] { return FormatThousandths(65535); }, "65.5350036621094",
         [](const char* t) { return int64_t(uint16_t(ParseThousandths(t))); }, 65535},
        {"thousandths", [] { return FormatThousandths(1234); }, "1.23399996757507",
         [](const char* t) { return int64_t(ParseThousandths(t)); }, 1234},
        {"thousandths rounded up", nullptr, "1.2345", [](const char* t) { return int64_t(ParseThousandths(t)); }, 1235},
        {"thousandths rounded down", nullptr, "1.2344", [](const char* t) { return int64_t(ParseThousandths(t)); }, 1234},
        {"unsigned 16", [] { return FormatUnsigned(65535); }, "65535",
         [](const char* t) { return int64_t(ParseUnsigned(t, 0xFFFF)); }, 65535},
        {"mask all bits", [] { return FormatInt(int32_t(0xFFFFFFFFu)); }, "-1",
         [](const char* t) { return Bits(ParseInt32(t)); }, 0xFFFFFFFF},
        {"mask bits 0 and 31", [] { return FormatInt(int32_t(0x80000001u)); }, "-2147483647",
         [](const char* t) { return Bits(ParseInt32(t)); }, 0x80000001},
        {"counter read unsigned", nullptr, "4294967295", [](const char* t) { return Bits(ParseInt32(t)); }, 0xFFFFFFFF},
        {"counter 2^31", nullptr, "2147483648", [](const char* t) { return Bits(ParseInt32(t)); }, 0x80000000},
        {"index with blanks and sign", nullptr, " +7 ", [](const char* t) { return int64_t(ParseInt32(t)); }, 7},
        {"flag true", [] { return std::string(FormatFlag(true)); }, "true",
         [](const char* t) { return int64_t(ParseFlag(t)); }, 1},
        {"flag false", [] { return std::string(FormatFlag(false)); }, "false",
         [](const char* t) { return int64_t(ParseFlag(t)); }, 0},
        {"flag any case", nullptr, "True", [](const char* t) { return int64_t(ParseFlag(t)); }, 1},
        {"flag as a number", nullptr, "1", [](const char* t) { return int64_t(ParseFlag(t)); }, 1},
        {"flag as zero", nullptr, "0", [](const char* t) { return int64_t(ParseFlag(t)); }, 0},
        {"flag as another number", nullptr, "-2", [](const char* t) { return int64_t(ParseFlag(t)); }, 1},
        {"date", [] { return FormatDate(QDate(2024, 3, 5)); }, "05.03.2024",
         [](const char* t) { return int64_t(ParseDateTime(t)); }, 45356},
        {"date with short fields", nullptr, "5.3.2024", [](const char* t) { return int64_t(ParseDateTime(t)); }, 45356},
        {"date as a day count", nullptr, "45356", [](const char* t) { return int64_t(ParseDateTime(t)); }, 45356},
        {"year 2000 picker", [] { return FormatDate(QDate(2000, 1, 1)); }, "01.01.2000",
         [](const char* t) { return int64_t(ParseDateTime(t)); }, 36526},
        {"time", [] { return FormatTime(QTime(8, 5, 3)); }, "08:05:03",
         [](const char* t) { return int64_t(std::llround(ParseDateTime(t) * 86400)); }, 8 * 3600 + 5 * 60 + 3},
        {"date and time", nullptr, "05.03.2024 08:05:03",
         [](const char* t) { return int64_t(std::llround(ParseDateTime(t) * 86400)); },
         45356LL * 86400 + 8 * 3600 + 5 * 60 + 3},
        {"real whole", [] { return FormatReal(1.0f); }, "1", nullptr, 0},
        {"real float widened", [] { return FormatReal(0.1f); }, "0.100000001490116", nullptr, 0},
        {"real small", [] { return FormatReal(1e-5f); }, "9.99999974737875e-06", nullptr, 0},
        {"real nan", [] { return FormatReal(std::nan("")); }, "NAN", nullptr, 0},
        {"real inf", [] { return FormatReal(HUGE_VAL); }, "INF", nullptr, 0},
        {"real -inf", [] { return FormatReal(-HUGE_VAL); }, "-INF", nullptr, 0},
    };
    for (const TCodecCase& c : cases) {
        // All cases share one test, so the name tags each failure.
        SCOPED_TRACE(c.name);
        if (c.write) { EXPECT_EQ(c.write(), c.text); }
        if (c.read) { EXPECT_EQ(c.read(c.text), c.value); }
    }
}

TEST(DataFileCodec, SpecialRealsReadBack)
{
    // Special values are read in either case, matching the upper-case texts FormatReal writes.
    EXPECT_TRUE(std::isnan(ParseReal("NAN")));
    EXPECT_TRUE(std::isnan(ParseReal("nan")));
    EXPECT_EQ(ParseReal("INF"), HUGE_VAL);
    EXPECT_EQ(ParseReal("-INF"), -HUGE_VAL);
    // An upper-case exponent marker is accepted, and narrowing to float gives back exactly 1e-5f.
    EXPECT_EQ(float(ParseReal("9.99999974737875E-6")), 1e-5f);
    // Every float comes back exactly from its 15 digits, so a record survives.
    std::mt19937 rng(7);
    // Random 32-bit patterns reach denormals, both zeros and infinities as well as ordinary
    // floats.
    for (int i = 0; i < 20000; ++i) {
        uint32_t bits = rng();
        float f;
        std::memcpy(&f, &bits, 4);
        // The text of a NaN carries no payload, so its bits cannot come back.
        if (std::isnan(f)) continue;
        const float back = static_cast<float>(ParseReal(FormatReal(f)));
        // Bits are compared rather than values, so -0.0f must come back as -0.0f.
        ASSERT_EQ(0, std::memcmp(&back, &f, 4)) << FormatReal(f);
    }
    // Scaled values come back for the whole 16-bit range.
    for (int v = -32768; v <= 32767; ++v) ASSERT_EQ(ParseHundredths(FormatHundredths(v)), v);
    // Thousandths are checked over the unsigned 16-bit range, as the 65535 case above reads them
    // through uint16_t.
    for (int v = 0; v <= 65535; ++v) ASSERT_EQ(ParseThousandths(FormatThousandths(v)), v);
}

TEST(DataFileCodec, MalformedValuesRaiseConversionErrors)
{
    // Trailing junk, empty text, one past either end of what ParseInt32 takes, a value over the
    // given maximum, a comma in a real (ParseHundredths accepts one), an impossible date or hour,
    // each must throw.
    const std::function<void()> bad[] = {
        [] { ParseInt32("12a"); },
        [] { ParseInt32(""); },
        [] { ParseInt32("4294967296"); },
        [] { ParseInt32("-2147483649"); },
        [] { ParseInt32("1.5"); },
        [] { ParseUnsigned("-1", 255); },
        [] { ParseUnsigned("256", 255); },
        [] { ParseUnsigned("65536", 0xFFFF); },
        [] { ParseFlag("yes"); },
        [] { ParseFlag(""); },
        [] { ParseReal("abc"); },
        [] { ParseReal("1,5"); },
        [] { ParseReal(""); },
        [] { ParseDateTime("31.02.2024"); },
        [] { ParseDateTime("25:00:00"); },
        [] { ParseDateTime(""); },
        [] { ParseDateTime("05.03.2024x"); },
    };
    for (size_t i = 0; i < std::size(bad); ++i) {
        SCOPED_TRACE(i);
        EXPECT_THROW(bad[i](), EConvertError);
    }
    try {
        ParseInt32("abc");
    } catch (const EConvertError& e) {
        // The message quotes the offending text.
        EXPECT_NE(std::string(e.what()).find("\"abc\""), std::string::npos);
    }
}

TEST(DataFileDocument, WrittenForm)
{
    pugi::xml_document doc;
    pugi::xml_node root = NewDataDocument(doc, "KLR130");
    // Non-ASCII text is written as raw UTF-8, not as character references.
    root.append_attribute("VersionFirmware") = "KLR-Н130.1.0 версия 2.5";
    pugi::xml_node group = root.append_child("Group");
    group.append_attribute("A") = "1";
    group.append_child("Value").text() = "x";
    root.append_child("Empty");
    // UTF-8 declaration, CRLF after every line, a four-space indent and a space before the slash
    // of an empty element.
    EXPECT_EQ(DataDocumentText(doc),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
              "<KLR130 VersionFirmware=\"KLR-Н130.1.0 версия 2.5\">\r\n"
              "    <Group A=\"1\">\r\n"
              "        <Value>x</Value>\r\n"
              "    </Group>\r\n"
              "    <Empty />\r\n"
              "</KLR130>\r\n");
}

TEST(DataFileDocument, LoadChecksTextAndRoot)
{
    pugi::xml_document doc;
    {  // our own text, and one from another writer: BOM, LF, single quotes
        // Loading tolerates a UTF-8 byte order mark, bare LF line ends and single-quoted
        // attributes.
        std::istringstream in("\xEF\xBB\xBF<?xml version='1.0' encoding='UTF-8'?>\n<KLR130 A='ж'><B/></KLR130>");
        pugi::xml_node root = LoadDataDocument(doc, in, "KLR130");
        EXPECT_STREQ(root.attribute("A").value(), "ж");
    }
    {  // an older file in the Cyrillic code page
        // A file declared windows-1251 is converted, so the attribute compares equal to the UTF-8
        // text.
        std::istringstream in("<?xml version=\"1.0\" encoding=\"windows-1251\"?><KLR130 A=\"\xE6\"/>");
        EXPECT_STREQ(LoadDataDocument(doc, in, "KLR130").attribute("A").value(), "ж");
    }
    {
        // A well-formed file with another root name is refused with kWrongFileStructure, not with
        // an XML error.
        std::istringstream in("<?xml version=\"1.0\"?><KLR30/>");
        try {
            LoadDataDocument(doc, in, "KLR130");
            FAIL();
        } catch (const Exception& e) {
            EXPECT_STREQ(e.what(), kWrongFileStructure);
        }
    }
    // Empty input, an unclosed element, an unterminated attribute value and plain text each end in
    // an Exception whose message starts with the XML error prefix. rfind at position 0 tests only
    // that prefix.
    for (const char* text : {"", "<KLR130><A></KLR130>", "<KLR130 A=\"1></KLR130>", "not xml"}) {
        std::istringstream in(text);
        try {
            LoadDataDocument(doc, in, "KLR130");
            ADD_FAILURE() << text;
        } catch (const Exception& e) {
            EXPECT_EQ(std::string(e.what()).rfind("Ошибка XML: ", 0), 0u) << e.what();
        }
    }
    // The mismatch is found at the closing tag on the third line, counting lines from 1.
    std::istringstream in("<KLR130>\n  <A>\n</KLR130>");
    try {
        LoadDataDocument(doc, in, "KLR130");
    } catch (const Exception& e) {
        EXPECT_NE(std::string(e.what()).find("строка 3"), std::string::npos) << e.what();
    }
}

TEST(DataFileDocument, PeekRootNameKeepsTheStreamPosition)
{
    std::istringstream in("<?xml version=\"1.0\"?>\r\n<KLR130 VersionFirmware=\"\"/>");
    // Peeking must leave the stream where it was, or the load that follows would start past the
    // root.
    EXPECT_EQ(PeekRootName(in), "KLR130");
    pugi::xml_document doc;
    EXPECT_TRUE(LoadDataDocument(doc, in, "KLR130"));
    std::istringstream bad("<KLR130>");
    // An unclosed root gives an empty name, not an exception.
    EXPECT_EQ(PeekRootName(bad), "");
}

TEST(DataFileSave, SectionChoiceAndRememberedMask)
{
    // Settings are reset so that the SaveParams checks below see only what this test writes.
    test::ResetSettings();
    TSaveSelectForm form;
    TSaveSelectForm* const saved = SaveSelectForm;
    // The global form is swapped for a local one with a known visible mask, and put back at the
    // end.
    SaveSelectForm = &form;
    form.SetVisibleMask(927);
    auto& prompts = test::Prompts();
    const std::string key = "\\Software\\Kestrane\\Parvolite\\KLRTEST";

    // Dialog results are queued, and 0 plays a cancelled dialog.
    prompts.dialogResults = {0};  // cancelled: nothing written, nothing kept
    try {
        // A cancelled choice makes the constructor throw, so no save object is left to write
        // anything.
        TDataFileSave save("KLRTEST", "KLRTEST");
        FAIL();
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "Данные не сохранены");
    }
    platform::TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(key, true));
    EXPECT_FALSE(reg.ValueExists("SaveParams"));
    reg.CloseKey();

    prompts.dialogResults = {QDialog::Accepted};
    TDataFileSave save("KLRTEST", "KLRTEST");
    EXPECT_TRUE(save.Selected(1));
    // A bit outside the visible mask still reads as selected.
    EXPECT_TRUE(save.Selected(1 << 5));  // hidden boxes count
    save.Root().append_child("CurrentParams");
    std::ostringstream out;
    // Finish prints in the same form as DataDocumentText. Afterwards the settings hold SaveParams
    // 1023.
    save.Finish(out);
    EXPECT_EQ(out.str(),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<KLRTEST>\r\n    <CurrentParams />\r\n</KLRTEST>\r\n");
    ASSERT_TRUE(reg.OpenKey(key, false));
    EXPECT_EQ(reg.ReadInteger("SaveParams"), 1023);
    SaveSelectForm = saved;
}

// Reals are printed without printf, to the very text of "%.15g".
TEST(DataFileCodec, RealTextIsThatOfFifteenDigitPrintf)
{
    // A fixed seed keeps every run the same.
    std::mt19937_64 random(27);
    auto check = [](double v) {
        if (!std::isfinite(v)) return;  // "NAN" and "INF" are tested above
        char expected[64];
        std::snprintf(expected, sizeof expected, "%.15g", v);
        ASSERT_EQ(FormatReal(v), expected);
    };
    // Each 64-bit draw is checked as a double, its low half as a widened float, and its low half
    // as an int32 divided by 100, the form that hundredths take.
    for (int i = 0; i < 200000; ++i) {
        const uint64_t bits = random();
        float f;
        const uint32_t low = uint32_t(bits);
        std::memcpy(&f, &low, 4);
        double d;
        std::memcpy(&d, &bits, 8);
        if (std::isfinite(f)) check(f);
        if (std::isfinite(d)) check(d);
        check(double(int32_t(low)) / 100.0);
    }
    // Around every power of ten: where the digit count and the form change.
    for (int e = -12; e <= 40; ++e) {
        // At each power of ten from 1e-12 to 1e40 the exponent changes, and with it the digit
        // count and the choice between fixed and exponent form.
        const double p = std::pow(10.0, e);
        double v = p;
        // Starting four steps below the power and walking eight steps up puts the power mid-walk,
        // and the float neighbours cover widened values near it.
        for (int i = 0; i < 4; ++i) v = std::nextafter(v, 0.0);
        for (int i = 0; i < 8; ++i, v = std::nextafter(v, HUGE_VAL)) {
            check(v);
            check(-v);
            check(double(float(v)));
            check(double(std::nextafter(float(v), 0.0f)));
        }
        // Products close to p and 10p, where fifteen-digit rounding may carry into one more digit.
        check(p * 0.99999999999999949);
        check(p * 9.9999999999999995);
    }
    // %.15g switches to exponent form once the decimal exponent reaches 15 or falls below -4. So
    // 123456789012345 stays fixed while 1e15 does not, and 1e-4 stays fixed while 1e-5 does not.
    // Signed zero, the smallest denormal and the largest double close the list.
    for (double v : {0.0, -0.0, 1e15, 1e16, 123456789012345.0, 1234567890123456.0, 9.999999999999995e14, 1e-5, 1e-4,
                     0.0001, 5e-324, 1.7976931348623157e308})
        check(v);
}
