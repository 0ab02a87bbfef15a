/*
 * Tests THoldingWriter, which stores values into an image of holding registers and refuses a value
 * outside a field's range with a message that names the field. Each test builds a WriterPage,
 * whose edits are found by object name and whose image starts at register 40001, and Writer()
 * connects a writer to both. Refusal runs a write and returns the text of any Exception it throws.
 * The tests cover range refusals, byte placement, scaled and real fields, and the password
 * placeholder, and compile-time checks confirm which argument types the stores accept.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QWidget>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "devices/kit/pages/pagebuilder.h"
#include "devices/kit/exchange/registerrows.h"
#include "platform/exception.h"

using namespace devcommon;

namespace {

// A page with labelled edits and a small holding image from 40001.
struct WriterPage {
    QWidget page;
    // Eight words, so register 40001 is index 0 and only 40001...40008 exist.
    std::vector<uint16_t> image = std::vector<uint16_t>(8, 0);
    QLineEdit* interval;
    QLineEdit* password;
    QLineEdit* name;

    WriterPage()
    {
        TPageBuilder b(&page);
        b.Group("Модем");
        interval = b.Edit("Интервал опроса входящих SMS, сек", "SmsRecvInterval");
        password = b.Edit("Пароль", "Password");
        name = b.Edit("Имя объекта", "ObjectName");
    }
    THoldingWriter Writer()
    {
        // vector::at throws std::out_of_range for any register outside 40001...40008, so a store
        // aimed past the image fails loudly and does not corrupt memory.
        return THoldingWriter([this](uint16_t reg) -> uint16_t& { return image.at(reg - 40001); },
                              [this](const QString& n) { return page.findChild<QWidget*>(n); });
    }
};

// Returns what() of a thrown Exception, or an empty string when the write completes; other
// exception types pass through to the test.
std::string Refusal(const std::function<void()>& write)
{
    try {
        write();
    } catch (const Exception& e) {
        return e.what();
    }
    return {};
}

}  // namespace

TEST(HoldingWriter, StoresWhatFitsAndRefusesWhatDoesNot)
{
    struct Case {
        int bits;
        int64_t value;
        bool fits;
        uint16_t low, high;  // registers 40001/40002 afterwards when it fits
    };
    // Byte and SignedByte with false write the low byte and keep the high one: 255 or -1 into
    // 0x5555 gives 0x55FF. The 32-bit case fills 40001 and 40002, and -32768 in I16 is stored as
    // 0x8000.
    const Case cases[] = {
        {16, 0, true, 0, 0xAAAA},          {16, 65535, true, 0xFFFF, 0xAAAA},
        {16, 65536, false, 0, 0},          {16, -1, false, 0, 0},
        {-16, -32768, true, 0x8000, 0xAAAA}, {-16, 32768, false, 0, 0},
        {32, 0xFFFFFFFFll, true, 0xFFFF, 0xFFFF}, {32, 0x100000000ll, false, 0, 0},
        {8, 255, true, 0x55FF, 0xAAAA},    {8, 256, false, 0, 0},
        {-8, -1, true, 0x55FF, 0xAAAA},    {-8, 128, false, 0, 0},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh page, so a store from an earlier case cannot change the words
        // checked here.
        WriterPage p;
        p.image[0] = 0x5555;
        p.image[1] = 0xAAAA;
        const std::string error = Refusal([&] {
            THoldingWriter w = p.Writer();
            if (c.bits == 16) w.U16(40001, c.value, "Глубина");
            if (c.bits == 32) w.U32(40001, c.value, "Глубина");
            if (c.bits == -16) w.I16(40001, c.value, "Глубина");
            if (c.bits == 8) w.Byte(40001, false, c.value, "Глубина");
            if (c.bits == -8) w.SignedByte(40001, false, c.value, "Глубина");
            // A refusal recorded during the stores is thrown here at the latest, so Refusal sees
            // it even if no store threw.
            w.Finish();
        });
        SCOPED_TRACE(std::to_string(c.bits) + " bits, " + std::to_string(c.value));
        if (c.fits) {
            EXPECT_EQ(error, "");
            EXPECT_EQ(p.image[0], c.low);
            EXPECT_EQ(p.image[1], c.high);
        } else {
            EXPECT_NE(error.find("Глубина"), std::string::npos) << error;
            EXPECT_NE(error.find("в диапазоне"), std::string::npos) << error;
        }
    }
}

TEST(HoldingWriter, TypedValueNamedByItsCaptionAndTheWritesOwnCheckFirst)
{
    WriterPage p;
    p.interval->setText("70000");
    // An exception thrown before Finish reaches Refusal first, so the pending refusal for 70000 is
    // never raised.
    const auto write = [&](bool ownCheckFails) {
        THoldingWriter w = p.Writer();
        w.EditU16(40002, "SmsRecvInterval");
        w.U16(40003, 7);
        // The write's own range check, made after its stores, keeps its message.
        if (ownCheckFails) throw Exception("Таймаут должен быть в диапазоне 0...9000");
        w.Finish();
    };
    EXPECT_EQ(Refusal([&] { write(true); }), "Таймаут должен быть в диапазоне 0...9000");
    // The message uses the edit's caption, not its object name, and the range of an unsigned
    // 16-bit word.
    EXPECT_EQ(Refusal([&] { write(false); }),
              "Значение Интервал опроса входящих SMS, сек должно быть в диапазоне 0...65535");

    // The same page is reused. "-1" is below the range and the 23-digit text overflows, so both
    // are refused, while "4464" leaves Refusal() empty.
    for (const char* typed : {"-1", "99999999999999999999999", "4464"}) {
        p.interval->setText(typed);
        THoldingWriter w = p.Writer();
        w.EditU16(40002, "SmsRecvInterval");
        EXPECT_EQ(w.Refusal().empty(), std::string(typed) == "4464") << typed;
    }
    // Register 40002 is image index 1.
    EXPECT_EQ(p.image[1], 4464);
}

TEST(HoldingWriter, PasswordPlaceholderKeepsTheStoredPassword)
{
    WriterPage p;
    p.image[4] = 0x3231;  // "12" as the instrument sent it
    p.password->setText(PasswordPlaceholder);
    // While the edit shows PasswordPlaceholder, Password returns false and the stored word stays
    // unchanged.
    EXPECT_FALSE(p.Writer().Password(40005, "Password", 2, "long"));
    EXPECT_EQ(p.image[4], 0x3231);

    p.password->setText("ab");
    // QLineEdit::setText clears the modified flag, so the edit is marked modified to look as if it
    // were typed.
    p.password->setModified(true);
    EXPECT_TRUE(p.Writer().Password(40005, "Password", 2, "long"));
    char bytes[2];
    std::memcpy(bytes, &p.image[4], 2);
    EXPECT_EQ(std::string(bytes, 2), "ab");
}

TEST(HoldingWriter, PasswordPlaceholderResendsOnlyWhatTheInstrumentAnswered)
{
    WriterPage p;
    p.image[4] = 0x3231;  // "12"
    p.password->setText(PasswordPlaceholder);
    // Answered: the instrument's own bytes stay and go out.
    {
        THoldingWriter w = p.Writer();
        // The predicate reports every register as answered by the instrument, so the placeholder
        // keeps the instrument's bytes and nothing is left out.
        w.SetAnswered([](uint16_t) { return true; });
        EXPECT_FALSE(w.Password(40005, "Password", 2, "long"));
        EXPECT_EQ(w.LeftOut().Count, 0);
        EXPECT_EQ(p.image[4], 0x3231);
    }
    // Never read (or only one of its registers): the password is left out,
    // and the reason names the field.
    for (bool partly : {false, true}) {
        THoldingWriter w = p.Writer();
        // A length of 4 spans 40005 and 40006. With none or only one of them answered, LeftOut
        // records register 40005, count 2 and a reason quoting the caption.
        if (partly) w.SetAnswered([](uint16_t reg) { return reg == 40005; });
        EXPECT_FALSE(w.Password(40005, "Password", 4, "long"));
        EXPECT_EQ(w.LeftOut().Register, 40005);
        EXPECT_EQ(w.LeftOut().Count, 2);
        EXPECT_NE(w.LeftOut().Reason.find("«Пароль»"), std::string::npos) << w.LeftOut().Reason;
    }

    p.password->setText("ab");
    p.password->setModified(true);
    THoldingWriter w = p.Writer();
    EXPECT_TRUE(w.Password(40005, "Password", 2, "long"));
    EXPECT_EQ(w.LeftOut().Count, 0);
    char bytes[2];
    std::memcpy(bytes, &p.image[4], 2);
    EXPECT_EQ(std::string(bytes, 2), "ab");
}

// The stores take full-width values only: a value cut on its way does not compile.
template <class T>
concept StoresWhole = requires(THoldingWriter& w, T v) {
    w.U16(40001, v);
    w.I16(40001, v);
    w.U32(40001, v);
    w.Byte(40001, false, v);
    w.SignedByte(40001, false, v);
    w.Ranged(40001, v, 0, 1, 16);
};
template <class T>
concept StoresReal = requires(THoldingWriter& w, T v) { w.Float(40001, v); };
// Only the 64-bit signed types satisfy every store. Each narrower integer, uint32_t, uint64_t,
// bool, char and real type fails at least one, and Float accepts double only.
static_assert(StoresWhole<int64_t> && StoresWhole<long long>);
static_assert(!StoresWhole<uint16_t> && !StoresWhole<int16_t> && !StoresWhole<uint8_t> && !StoresWhole<int8_t>);
static_assert(!StoresWhole<uint32_t> && !StoresWhole<uint64_t> && !StoresWhole<bool> && !StoresWhole<char>);
static_assert(!StoresWhole<double> && !StoresWhole<float>, "a real is never cut to a whole number by a store");
static_assert(StoresReal<double> && !StoresReal<float> && !StoresReal<int64_t>);

TEST(HoldingWriter, ScaledFieldRefusesPastItsRegisterAndStoresTheLastValueInside)
{
    // No case stores INT64_MIN, so it can safely mark the refused cases.
    constexpr int64_t Refused = INT64_MIN;
    struct Case {
        TFieldWord word;
        double scale;
        TRounding rounding;
        const char* typed;
        int64_t stored;  // Refused: not stored
        const char* range;
    };
    // With scale 100, "655.35" becomes 65535 and fits, while "655.355" becomes 65535.5, rounds to
    // 65536 and is refused. "-0.004" becomes -0.4, which rounds to 0. The number of decimals in
    // the range text follows the scale: 10 gives one, 10000 gives four.
    const Case cases[] = {
        {fwU16, 100, rdNearest, "655.35", 65535, ""},
        {fwU16, 100, rdNearest, "655.355", Refused, "0.00...655.35"},
        {fwU16, 100, rdNearest, "0", 0, ""},
        {fwU16, 100, rdNearest, "-0.01", Refused, "0.00...655.35"},
        {fwU16, 100, rdNearest, "-0.004", 0, ""},
        {fwI16, 100, rdNearest, "327.67", 32767, ""},
        {fwI16, 100, rdNearest, "327.68", Refused, "-327.68...327.67"},
        {fwI16, 100, rdNearest, "-327.68", -32768, ""},
        {fwI16, 100, rdNearest, "-327.69", Refused, "-327.68...327.67"},
        {fwI16, 100, rdNearest, "400", Refused, "-327.68...327.67"},
        {fwU16, 1000, rdHalfUpCut, "65.535", 65535, ""},
        {fwU16, 1000, rdHalfUpCut, "65.536", Refused, "0.000...65.535"},
        {fwU16, 1000, rdHalfUpCut, "-0.001", 0, ""},
        {fwU16, 1000, rdHalfUpCut, "-0.002", Refused, "0.000...65.535"},
        {fwU16, 1000, rdHalfUpCut, "1e300", Refused, "0.000...65.535"},
        {fwU16, 1000, rdHalfUpCut, "nan", Refused, "0.000...65.535"},
        {fwU8, 10, rdNearest, "25.5", 255, ""},
        {fwU8, 10, rdNearest, "25.6", Refused, "0.0...25.5"},
        {fwU32, 10000, rdHalfUpCut, "429496.7295", 4294967295ll, ""},
        {fwU32, 10000, rdHalfUpCut, "429496.7296", Refused, "0.0000...429496.7295"},
    };
    for (const Case& c : cases) {
        WriterPage p;
        // Filling with 0x5555 shows both an untouched register and the kept high byte in the fwU8
        // case.
        p.image.assign(8, 0x5555);
        p.interval->setText(c.typed);
        THoldingWriter w = p.Writer();
        w.Scaled(40001, "SmsRecvInterval", c.scale, c.word, c.rounding);
        SCOPED_TRACE(c.typed);
        if (c.stored == Refused) {
            EXPECT_EQ(w.Refusal(), "Значение Интервал опроса входящих SMS, сек должно быть в диапазоне " +
                                       std::string(c.range));
            EXPECT_EQ(p.image[0], 0x5555) << "a refused value is not stored";
            continue;
        }
        EXPECT_EQ(w.Refusal(), "");
        // Rebuilds the stored number: for fwU32 the low word is at 40001 and the high word at
        // 40002, fwU8 uses the low byte, and fwI16 is sign-extended.
        const int64_t raw = c.word == fwU32 ? int64_t(p.image[0] | uint32_t(p.image[1]) << 16)
                            : c.word == fwU8 ? int64_t(p.image[0] & 0xFF)
                                             : int64_t(c.word == fwI16 ? int16_t(p.image[0]) : p.image[0]);
        EXPECT_EQ(raw, c.stored);
        if (c.word == fwU8) {
            EXPECT_EQ(p.image[0] >> 8, 0x55) << "the other byte is kept";
        }
    }
}

TEST(HoldingWriter, RealFieldRefusesWhatNoSingleHolds)
{
    // Values beyond the float range, the infinities and NaN are all refused, and the range is
    // printed as ±3.40282e+38.
    for (const char* typed : {"1e40", "-3.5e38", "inf", "-inf", "nan"}) {
        WriterPage p;
        p.interval->setText(typed);
        THoldingWriter w = p.Writer();
        w.EditFloat(40001, "SmsRecvInterval");
        EXPECT_EQ(w.Refusal(), "Значение Интервал опроса входящих SMS, сек должно быть в диапазоне -3.40282e+38...3.40282e+38")
            << typed;
    }
    for (const char* typed : {"3.4e38", "-3.4e38", "1.5", "0"}) {
        WriterPage p;
        p.interval->setText(typed);
        THoldingWriter w = p.Writer();
        // EditFloat returns the float it stored, which must equal strtof of the text and the two
        // words read back as a float.
        const float stored = w.EditFloat(40001, "SmsRecvInterval");
        EXPECT_EQ(w.Refusal(), "") << typed;
        EXPECT_EQ(stored, std::strtof(typed, nullptr));
        float image;
        std::memcpy(&image, p.image.data(), sizeof image);
        EXPECT_EQ(image, stored);
    }
}
