/*
 * Checks THoldingWriter, which stores typed or given values into a holding-register image numbered
 * from 40001 and finds page edits by object name, refusing any value that does not fit its field.
 * Each case builds a fresh WriterPage, so the image and the edits never carry over between cases.
 * Refusal turns a thrown Exception into its message, so an accepted write and a refused one
 * compare as strings. The tests cover the range limits of each field width, the caption used in
 * the message for a typed value, the order of refusals, and the password placeholder.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QWidget>
#include <cstring>
#include <vector>

#include "devices/common/pagebuilder.h"
#include "devices/common/registerrows.h"
#include "platform/exception.h"

using namespace devcommon;

namespace {

// A page with labelled edits and a small holding image from 40001.
struct WriterPage {
    QWidget page;
    // Eight registers, 40001 to 40008; the accessor's at() throws std::out_of_range for any
    // register outside them.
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
        // The first accessor maps a register to its slot, for example 40005 to image[4]; the
        // second finds the edit an Edit call names by its object name.
        return THoldingWriter([this](uint16_t reg) -> uint16_t& { return image.at(reg - 40001); },
                              [this](const QString& n) { return page.findChild<QWidget*>(n); });
    }
};

// Returns an empty string when the write ends without an Exception; any other exception type
// passes through.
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
    // Only the 32-bit case may touch 40002, so every other fitting case expects it to stay 0xAAAA.
    // The 8-bit cases replace just the low byte, keeping 0x55 from 0x5555, so 255 and -1 both give
    // 0x55FF. A signed 16-bit -32768 is stored in two's complement as 0x8000.
    const Case cases[] = {
        {16, 0, true, 0, 0xAAAA},          {16, 65535, true, 0xFFFF, 0xAAAA},
        {16, 65536, false, 0, 0},          {16, -1, false, 0, 0},
        {-16, -32768, true, 0x8000, 0xAAAA}, {-16, 32768, false, 0, 0},
        {32, 0xFFFFFFFFll, true, 0xFFFF, 0xFFFF}, {32, 0x100000000ll, false, 0, 0},
        {8, 255, true, 0x55FF, 0xAAAA},    {8, 256, false, 0, 0},
        {-8, -1, true, 0x55FF, 0xAAAA},    {-8, 128, false, 0, 0},
    };
    for (const Case& c : cases) {
        WriterPage p;
        // Opposite bit patterns in both registers make any half that is wrongly overwritten or
        // wrongly kept show up.
        p.image[0] = 0x5555;
        p.image[1] = 0xAAAA;
        const std::string error = Refusal([&] {
            THoldingWriter w = p.Writer();
            if (c.bits == 16) w.U16(40001, c.value, "Глубина");
            if (c.bits == 32) w.U32(40001, c.value, "Глубина");
            if (c.bits == -16) w.I16(40001, c.value, "Глубина");
            // With false the byte lands in the low half of the register, as the 0x55FF results
            // show.
            if (c.bits == 8) w.Byte(40001, false, c.value, "Глубина");
            if (c.bits == -8) w.SignedByte(40001, false, c.value, "Глубина");
            w.Finish();
        });
        SCOPED_TRACE(std::to_string(c.bits) + " bits, " + std::to_string(c.value));
        if (c.fits) {
            EXPECT_EQ(error, "");
            EXPECT_EQ(p.image[0], c.low);
            EXPECT_EQ(p.image[1], c.high);
        } else {
            // A refusal must name the field's caption and carry the range phrase.
            EXPECT_NE(error.find("Глубина"), std::string::npos) << error;
            EXPECT_NE(error.find("в диапазоне"), std::string::npos) << error;
        }
    }
}

TEST(HoldingWriter, TypedValueNamedByItsCaptionAndTheWritesOwnCheckFirst)
{
    WriterPage p;
    p.interval->setText("70000");
    const auto write = [&](bool ownCheckFails) {
        THoldingWriter w = p.Writer();
        // The edit holds 70000, which is above the 0...65535 range of a U16.
        w.EditU16(40002, "SmsRecvInterval");
        w.U16(40003, 7);
        // The write's own range check, made after its stores, keeps its message.
        if (ownCheckFails) throw Exception("Таймаут должен быть в диапазоне 0...9000");
        w.Finish();
    };
    // The write's own exception, thrown before Finish, is the one that reaches the caller, even
    // though the refusal of 70000 is already pending.
    EXPECT_EQ(Refusal([&] { write(true); }), "Таймаут должен быть в диапазоне 0...9000");
    // Without that exception, Finish reports the pending refusal, naming the edit by its label
    // caption and not by its object name.
    EXPECT_EQ(Refusal([&] { write(false); }),
              "Значение Интервал опроса входящих SMS, сек должно быть в диапазоне 0...65535");

    // A negative value and one too large for any integer are both refused; only 4464 is accepted.
    for (const char* typed : {"-1", "99999999999999999999999", "4464"}) {
        p.interval->setText(typed);
        THoldingWriter w = p.Writer();
        w.EditU16(40002, "SmsRecvInterval");
        EXPECT_EQ(w.Refusal().empty(), std::string(typed) == "4464") << typed;
    }
    // image[1] is register 40002, so the accepted 4464 was stored there.
    EXPECT_EQ(p.image[1], 4464);
}

TEST(HoldingWriter, PasswordPlaceholderKeepsTheStoredPassword)
{
    WriterPage p;
    p.image[4] = 0x3231;  // "12" as the instrument sent it
    p.password->setText(PasswordPlaceholder);
    // While the edit shows the placeholder, Password returns false and leaves the stored register
    // as it was.
    EXPECT_FALSE(p.Writer().Password(40005, "Password", 2, "long"));
    EXPECT_EQ(p.image[4], 0x3231);

    p.password->setText("ab");
    // Marking the edit as modified stands in for the user typing a new password; Password then
    // returns true and stores the text.
    p.password->setModified(true);
    EXPECT_TRUE(p.Writer().Password(40005, "Password", 2, "long"));
    char bytes[2];
    // The register's bytes in memory order must spell the typed text.
    std::memcpy(bytes, &p.image[4], 2);
    EXPECT_EQ(std::string(bytes, 2), "ab");
}
