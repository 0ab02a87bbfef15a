/*
 * Checks the conversions between Windows-1251 bytes, UTF-8 and QString. Every nonzero byte must
 * survive a round trip through each form, fixed pairs must map both ways, and any character the
 * code page lacks or any broken UTF-8 sequence becomes question marks.
 */
#include <gtest/gtest.h>

#include "util/cp1251.h"

TEST(Cp1251, EveryByteRoundTrips) {
    std::string all;
    // Starts at 1, so the string holds the 255 nonzero byte values.
    for (int b = 1; b < 256; ++b) all += char(b);
    const std::string utf8 = Cp1251ToUtf8(all);
    EXPECT_EQ(Utf8ToCp1251(utf8), all);
    EXPECT_EQ(QStringToCp1251(Cp1251ToQString(all)), all);
    // The UTF-8 result must match what Qt itself decodes from it.
    EXPECT_EQ(QString::fromStdString(utf8), Cp1251ToQString(all));
}

TEST(Cp1251, KnownCharacters) {
    struct {
        const char* utf8;
        const char* cp1251;
    } cases[] = {
        {"КЛР-Н130", "\xCA\xCB\xD0-\xCD" "130"},
        {"абвгдеёжзийклмнопрстуфхцчшщъыьэюя", "\xE0\xE1\xE2\xE3\xE4\xE5\xB8\xE6\xE7\xE8\xE9\xEA\xEB\xEC\xED\xEE\xEF"
                                            "\xF0\xF1\xF2\xF3\xF4\xF5\xF6\xF7\xF8\xF9\xFA\xFB\xFC\xFD\xFE\xFF"},
        {"Ё№€“”—Ґґ", "\xA8\xB9\x88\x93\x94\x97\xA5\xB4"},
        {"ЎўЇїЄєІі", "\xA1\xA2\xAF\xBF\xAA\xBA\xB2\xB3"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Utf8ToCp1251(c.utf8), c.cp1251);
        EXPECT_EQ(Cp1251ToUtf8(c.cp1251), c.utf8);
    }
}

TEST(Cp1251, MissingCharactersAndBadUtf8BecomeQuestionMarks) {
    EXPECT_EQ(Utf8ToCp1251("a€é中😀b"), "a\x88???b");
    EXPECT_EQ(Utf8ToCp1251("\xD0"), "?");               // cut short
    EXPECT_EQ(Utf8ToCp1251("\xC0\xAF"), "??");          // overlong
    EXPECT_EQ(Utf8ToCp1251("\xED\xA0\x80x"), "???x");   // surrogate
    EXPECT_EQ(QStringToCp1251(QString::fromUtf8("😀Я")), "?\xDF");
    // Counts code-page bytes, one per character, so eleven characters give 11 although their UTF-8
    // form is longer.
    EXPECT_EQ(Cp1251Length("Привет, мир"), 11u);
}
