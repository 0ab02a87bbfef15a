/*
 * Tests sysutil, the layer between Qt controls and numbers. It covers parsers that read only the
 * leading number under the C and a Russian locale, and a printf-style FormatValue that returns ""
 * for conversions not matching the value. It also covers minute and bit-mask formatters, and
 * setters that leave a control alone while the user has focus in it.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QWidget>
#include <clocale>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "util/klrutil.h"
#include "util/sysutil.h"
#include "tests/main/testsupport.h"

namespace {

// Runs the body under a Russian locale (decimal comma) when the system has one.
class TRussianLocale {
public:
    // The old name is copied into a string because later setlocale calls may overwrite the buffer
    // it points to; several spellings are tried since systems name the locale differently.
    TRussianLocale() : old_(std::setlocale(LC_ALL, nullptr)) {
        for (const char* name : {"ru_RU.UTF-8", "ru_RU.utf8", "ru_RU"})
            if (std::setlocale(LC_ALL, name)) {
                active_ = true;
                break;
            }
    }
    // Restores the saved locale so later tests keep their decimal point.
    ~TRussianLocale() { std::setlocale(LC_ALL, old_.c_str()); }
    bool active() const { return active_; }

private:
    std::string old_;
    bool active_ = false;
};

struct TParseCase {
    const char* text;
    double real;
    int32_t sint;
    uint32_t uint;
};

// Each text with its double, int32 and uint32 results. A comma and a dot both act as decimal
// point, text without a leading number gives 0, and trailing text is ignored.
const TParseCase kParseCases[] = {
    {"1,5", 1.5, 1, 1},
    {"", 0, 0, 0},
    {"abc", 0, 0, 0},
    {"12abc", 12, 12, 12},
    {" 3.25", 3.25, 3, 3},
    {"4.7", 4.7, 4, 4},
    {"-12", -12, -12, 4294967284u},  // %u negates in unsigned arithmetic
    {"x", 0, 0, 0},
    {"7", 7, 7, 7},
    {"-", 0, 0, 0},
    {"1,234,5", 1.234, 1, 1},  // only the leading number counts
    {"4294967296", 4294967296.0, 0, 0},  // wraps to 32 bits as sscanf stores it
};

// Shared by both locale tests, so the table must hold whatever decimal point the C library uses.
void CheckParsers() {
    for (const TParseCase& c : kParseCases) {
        SCOPED_TRACE(c.text);
        EXPECT_DOUBLE_EQ(TextToFloat(c.text), c.real);
        EXPECT_EQ(TextToInt(c.text), c.sint);
        EXPECT_EQ(TextToUInt(c.text), c.uint);
    }
    // Expected "1.50" under the Russian locale too, so FormatValue prints a dot whatever the C
    // locale.
    EXPECT_EQ(FormatValue("%.2f", 1.5), "1.50");
}

}  // namespace

TEST(SysUtilParse, ForgivingParsersInCLocale) { CheckParsers(); }

TEST(SysUtilParse, ForgivingParsersUnderRussianLocale) {
    TRussianLocale ru;
    if (!ru.active()) GTEST_SKIP() << "no Russian locale installed";
    // Makes sure the locale really switched, or this run would only repeat the C-locale one.
    ASSERT_STREQ(std::localeconv()->decimal_point, ",");
    CheckParsers();
}

TEST(SysUtilParse, ReadersTakeControlText) {
    // Controls are read through their text with the same parsers; "-3x" read as unsigned wraps to
    // 4294967293.
    QLineEdit edit("2,75");
    QComboBox combo;
    combo.setEditable(true);
    combo.setEditText("-3x");
    EXPECT_DOUBLE_EQ(GetEditFloat(&edit), 2.75);
    EXPECT_EQ(GetEditInt(&edit), 2);
    EXPECT_EQ(GetEditUInt(&edit), 2u);
    EXPECT_DOUBLE_EQ(GetComboFloat(&combo), -3);
    EXPECT_EQ(GetComboInt(&combo), -3);
    EXPECT_EQ(GetComboUInt(&combo), 4294967293u);
    // A null control reads as 0.
    EXPECT_EQ(GetEditFloat(nullptr), 0);
    EXPECT_EQ(GetComboInt(nullptr), 0);
}

TEST(SysUtilFormat, ValueTravelsAsPrintfArgument) {
    struct TCase {
        // Small integers are promoted like printf arguments, and %ld and %lu also take 32-bit
        // values, while a 64-bit value needs %lld.
        std::string got, want;
    } cases[] = {
        {FormatValue("%d", int16_t(-5)), "-5"},
        {FormatValue("%d", uint8_t(200)), "200"},
        {FormatValue("%u", uint16_t(65535)), "65535"},
        {FormatValue("%x", int16_t(-1)), "ffffffff"},  // sign-extended like a printf argument
        {FormatValue("%u", 4294967295u), "4294967295"},
        {FormatValue("%d", 4294967295u), "-1"},
        {FormatValue("%u", 7ul), "7"},
        {FormatValue("%ld", -1), "-1"},
        {FormatValue("%lu", 3000000000u), "3000000000"},
        {FormatValue("%lld", int64_t(1) << 40), "1099511627776"},
        {FormatValue("%.4f", 1.25f), "1.2500"},
        {FormatValue("%014.6f", 12.25), "0000012.250000"},
        {FormatValue("%5.1f кВт", 2.5), "  2.5 кВт"},
        {FormatValue("100%% %d", 5), "100% 5"},
        {FormatValue("нет", 5), "нет"},  // no conversion: the text itself
        // Conversions that do not suit the value give "" instead of undefined behaviour.
        {FormatValue("%d", 1.5), ""},
        {FormatValue("%f", 3), ""},
        {FormatValue("%s", 3), ""},
        {FormatValue("%n", 3), ""},
        {FormatValue("%d %d", 3), ""},
        {FormatValue("%*d", 3), ""},
        {FormatValue("%1$d", 3), ""},
        {FormatValue("%d", int64_t(1) << 40), ""},
        {FormatValue("%hd", 1.0), ""},
        {FormatValue("%lc", 65), ""},
        {FormatValue("50%", 1), ""},
    };
    for (const TCase& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(SysUtilFormat, MinutesAndClock) {
    struct {
        // MinutesToText gives days (wrapping at 65536) plus hh:mm, MinutesToClock total hours:
        // 1500 minutes is 1 day 01:00 and 25:00.
        uint32_t m;
        const char* text;
        const char* clock;
    } cases[] = {
        {0, "0-сут 00:00", "00:00"},
        {59, "0-сут 00:59", "00:59"},
        {1500, "1-сут 01:00", "25:00"},
        {6000, "4-сут 04:00", "100:00"},
        {94371840, "0-сут 00:00", "1572864:00"},  // 65536 days wrap to 0
        {94371840 + 1441, "1-сут 00:01", "1572888:01"},
        {4294967295u, "33496-сут 04:15", "71582788:15"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MinutesToText(c.m), c.text) << c.m;
        EXPECT_EQ(MinutesToClock(c.m), c.clock) << c.m;
    }
}

TEST(SysUtilFormat, BitsToText) {
    struct {
        // One character per bit from bit 0: its symbol when set, '-' when clear. count is capped
        // at 32, and with first '1' bit 9 jumps past '9' to 'A'.
        uint32_t mask;
        int count;
        char first;
        const char* text;
        const char* reversed;
    } cases[] = {
        {5, 3, '0', "0-2", "2-0"},
        {0x400, 11, '0', "----------A", "A----------"},
        {0x200, 10, '1', "---------A", "A---------"},
        {0xFFFF, 0, '0', "", ""},
        {0xFFFFFFFF, 32, '0', "0123456789ABCDEFGHIJKLMNOPQRSTUV", "VUTSRQPONMLKJIHGFEDCBA9876543210"},
        {0x80000001, 40, '0', "0------------------------------V", "V------------------------------0"},
        {3, 2, 'A', "AB", "BA"},  // letters as first symbol: no jump
    };
    for (const auto& c : cases) {
        EXPECT_EQ(BitsToText(c.mask, c.count, c.first), c.text);
        EXPECT_EQ(BitsToTextReversed(c.mask, c.count, c.first), c.reversed);
    }
}

TEST(SysUtilChars, FieldOfSixteenBytesCountsWindows1251Bytes) {
    QLineEdit edit;
    uint8_t field[16];
    // The 0x55 fill shows which bytes a call wrote.
    auto fill = [&] { std::memset(field, 0x55, sizeof field); };
    struct {
        QString text;
        bool ok;
    } cases[] = {
        {"ABCDEFGHIJKLMNOP", true},
        {"ABCDEFGHIJKLMNOPQ", false},
        {QString::fromUtf8("АБВГДЕЖЗИЙКЛМНОП"), true},  // 32 bytes of UTF-8, 16 in the field
        {QString::fromUtf8("АБВГДЕЖЗИЙКЛМНОПР"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        fill();
        edit.setText(c.text);
        // A text too long for the field is rejected whole and nothing is written.
        EXPECT_EQ(GetEditChars(&edit, field, 16), c.ok);
        if (c.ok) {
            EXPECT_NE(field[15], 0);  // exactly 16 bytes: no terminating zero
            QLineEdit shown;
            SetEditChars(&shown, field, 16);
            EXPECT_EQ(shown.text(), c.text);
        } else {
            EXPECT_TRUE(AllBytesEqual(field, 0x55, sizeof field));
        }
    }
    fill();
    edit.setText(QString::fromUtf8("Ёж"));
    // A shorter text is padded with zeros up to the field end.
    ASSERT_TRUE(GetEditChars(&edit, field, 16));
    EXPECT_EQ(field[0], 0xA8);
    EXPECT_EQ(field[1], 0xE6);
    EXPECT_TRUE(AllBytesEqual(field + 2, 0, 14));
    EXPECT_FALSE(GetEditChars(nullptr, field, 16));

    // Reading stops at the first zero byte or after the given length, whichever comes first.
    const char raw[6] = {'a', 'b', 0, 'c', 'd', 'e'};
    SetEditChars(&edit, raw, 6);
    EXPECT_EQ(edit.text(), "ab");
    SetEditChars(&edit, raw + 3, 2);
    EXPECT_EQ(edit.text(), "cd");
}

TEST(SysUtilControls, FocusedEditableControlsAreNotOverwritten) {
    // Focus needs a shown, active window; WaitFor holds until the focus has really arrived.
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* edit = new QLineEdit("typing");
    auto* combo = new QComboBox;
    combo->addItems({"a", "b"});
    combo->setCurrentIndex(1);
    auto* box0 = new QCheckBox;
    auto* box1 = new QCheckBox;
    for (QWidget* w : std::initializer_list<QWidget*>{edit, combo, box0, box1}) layout->addWidget(w);
    window.show();
    window.activateWindow();

    edit->setFocus();
    ASSERT_TRUE(test::WaitFor([&] { return edit->hasFocus(); }));
    // While the edit has focus, none of the three setters replaces the user's text.
    SetControlText(edit, 5, "%d");
    SetMinutesText(edit, 61);
    SetEditChars(edit, "xy", 2);
    EXPECT_EQ(edit->text(), "typing");
    edit->setReadOnly(true);  // a read-only edit is always written
    SetControlText(edit, 5, "%d");
    EXPECT_EQ(edit->text(), "5");
    edit->setReadOnly(false);

    combo->setFocus();
    ASSERT_TRUE(test::WaitFor([&] { return combo->hasFocus(); }));
    // A focused combo ignores both text and index writes.
    SetControlText(combo, 1.0f, "%.0f");
    SetComboIndex(combo, 0);
    EXPECT_EQ(combo->currentIndex(), 1);
    SetControlText(edit, 6, "%d");  // the edit lost the focus: written again
    EXPECT_EQ(edit->text(), "6");

    box1->setFocus();
    ASSERT_TRUE(test::WaitFor([&] { return box1->hasFocus(); }));
    // With true, the write is skipped while a box has focus, even for box0; with false both boxes
    // are set.
    BitsToCheckBoxes(3, true, box0, box1);
    EXPECT_FALSE(box0->isChecked());
    BitsToCheckBoxes(3, false, box0, box1);
    EXPECT_TRUE(box0->isChecked() && box1->isChecked());
}

TEST(SysUtilControls, ComboIndexTextAndCheckBoxes) {
    QComboBox combo;
    combo.addItems({"0.50", "1.50", "2.50"});
    SetComboIndex(&combo, 2);
    EXPECT_EQ(combo.currentIndex(), 2);
    SetComboIndex(&combo, 3);  // n equal to the item count clears the selection
    EXPECT_EQ(combo.currentIndex(), -1);
    // No selection reads as 0, not -1.
    EXPECT_EQ(GetComboIndex(&combo), 0);
    SetControlText(&combo, 1.5, "%.2f");  // a list-only combo selects the item with the text
    EXPECT_EQ(combo.currentIndex(), 1);
    // No item reads 9.00, so the list-only combo ends with no selection; an editable one takes the
    // text as is.
    SetControlText(&combo, 9.0, "%.2f");
    EXPECT_EQ(combo.currentIndex(), -1);
    combo.setEditable(true);
    SetControlText(&combo, 9.0, "%.2f");
    EXPECT_EQ(combo.currentText(), "9.00");

    QCheckBox b0, b2, b7;
    // Boxes stand for bits 0 to 7 in order; a null entry skips its bit when writing and reads as
    // 0.
    BitsToCheckBoxes(0x85, false, &b0, nullptr, &b2, nullptr, nullptr, nullptr, nullptr, &b7);
    EXPECT_TRUE(b0.isChecked() && b2.isChecked() && b7.isChecked());
    EXPECT_EQ(CheckBoxesToBits(&b0, nullptr, &b2, nullptr, nullptr, nullptr, nullptr, &b7), 0x85);
    b2.setChecked(false);
    EXPECT_EQ(CheckBoxesToBits(&b0, nullptr, &b2, nullptr, nullptr, nullptr, nullptr, &b7), 0x81);
    EXPECT_EQ(CheckBoxesToBits(), 0);
}

TEST(SysUtilControls, CounterTextAndNullControls) {
    QLineEdit edit("old");
    const TCounterValue c{12, 0.25f};
    // The counter is formatted as one value, 12 plus 0.25.
    SetCounterText(&edit, &c, "%013.3f");
    EXPECT_EQ(edit.text(), "000000012.250");
    SetCounterText(&edit, &c, "%d");  // mismatched format: empty, not garbage
    EXPECT_EQ(edit.text(), "");
    SetClockText(&edit, 125);
    EXPECT_EQ(edit.text(), "02:05");

    // Each setter takes a null control and does nothing.
    SetControlText(static_cast<QLineEdit*>(nullptr), 1, "%d");
    SetControlText(static_cast<QComboBox*>(nullptr), 1.0, "%f");
    SetCounterText(nullptr, &c, "%f");
    SetMinutesText(nullptr, 1);
    SetEditChars(nullptr, "a", 1);
    SetComboIndex(nullptr, 0);
    EXPECT_EQ(GetComboIndex(nullptr), 0);
    BitsToCheckBoxes(0xFF, true);
}

TEST(SysUtilValues, RangeRoundingAndBytes) {
    // Both bounds are inclusive; a NaN counts as in range because it compares neither below nor
    // above.
    EXPECT_TRUE(InRange(5, 5, 5));
    EXPECT_FALSE(InRange(6, 5, 5));
    EXPECT_FALSE(InRange(0u, 1u, 255u));
    EXPECT_TRUE(InRange(255u, 1u, 255u));
    EXPECT_FALSE(InRange(-0.01, 0.0, 1.0));
    EXPECT_TRUE(InRange(std::nan(""), 0.0, 1.0));
    EXPECT_TRUE(InRange(std::nanf(""), 0.0f, 1.0f));

    struct {
        double x;
        int32_t r;
    } rounds[] = {{2.5, 3}, {-2.5, -3}, {-0.4, 0}, {0, 0}, {0.49, 0}, {1e12, INT32_MAX}, {-1e12, INT32_MIN},
                  {std::nan(""), 0}};
    // Halves round away from zero, results clamp to int32, and NaN gives 0.
    for (const auto& c : rounds) EXPECT_EQ(RoundToInt(c.x), c.r) << c.x;

    const uint8_t ff[3] = {0xFF, 0xFF, 0xFF};
    EXPECT_TRUE(AllBytesEqual(ff, 0xFF, 3));
    EXPECT_FALSE(AllBytesEqual(ff, 0x00, 3));
    // A zero length holds even for a null pointer.
    EXPECT_TRUE(AllBytesEqual(nullptr, 0x00, 0));
    EXPECT_EQ(GetItemText(QStringList{"один", "два"}, 1), "два");
}
