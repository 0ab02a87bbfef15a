// A page answer of the instruments' own function ends where its head and the
// model's record sizes say, so the channel's read need not wait out the byte
// time-out; whatever the rule cannot size is left to the time-out as before.
#include <gtest/gtest.h>

#include "channels/crc16.h"
#include "channels/modbus.h"
#include "devices/klr130/klr130exchange.h"
#include "devices/klr30/klr30exchange.h"
#include "tests/devices/kit/klr/klrexchange_fixture.h"

using namespace devcommon;

namespace {


sim::Bytes WithCrc(sim::Bytes b)
{
    const uint16_t crc = CalcCrc16(b.data(), b.size());
    b.push_back(uint8_t(crc & 0xFF));
    b.push_back(uint8_t(crc >> 8));
    return b;
}

sim::Bytes Page(uint8_t wire, uint8_t parts, uint8_t n, size_t recordBytes)
{
    sim::Bytes b = {1, FunctionArchivePage, wire, parts, 0x10, 0x00, n};
    b.resize(b.size() + n * recordBytes, 0x5A);
    return WithCrc(b);
}

uint8_t* Request()
{
    static sim::Bytes r = WithCrc({1, FunctionArchivePage, 0, 0, 0, 0, 5});
    return r.data();
}
constexpr size_t RequestLength = 9;

}  // namespace

TEST(PageAnswerLength, FollowsTheModelsRecordSizesWhileItsExchangeLives)
{
    struct Model {
        const char* name;
        const TExchangeProfile& profile;
    };
    for (const Model& m : {Model{"КЛР-Н30", KLR_30_namespace::KLR30Profile()},
                           Model{"КЛР-Н130", KLR_130_namespace::KLR130Profile()}}) {
        SCOPED_TRACE(m.name);
        const size_t hour = m.profile.RecordSize[akHour], journal = m.profile.RecordSize[akJournal];
        ASSERT_GT(hour, 0u);
        const sim::Bytes hours = Page(0, 0, 3, hour), journals = Page(m.profile.JournalWire, 0, 2, journal);
        {
            klrtest::TQueueSender sender;
            TModbusExchange exchange(m.profile, sender);
            for (const sim::Bytes* page : {&hours, &journals}) {
                EXPECT_EQ(ModbusAnswerLength(Request(), RequestLength, page->data(), 6), 0u) << "the head is not in yet";
                EXPECT_EQ(ModbusAnswerLength(Request(), RequestLength, page->data(), 7), page->size());
                EXPECT_FALSE(ModbusAnswerComplete(Request(), RequestLength, page->data(), page->size() - 1));
                EXPECT_TRUE(ModbusAnswerComplete(Request(), RequestLength, page->data(), page->size()));
            }
            // A damaged page still waits for the time-out, and a kind the model has not is not sized.
            sim::Bytes damaged = hours;
            damaged.back() ^= 1;
            EXPECT_FALSE(ModbusAnswerComplete(Request(), RequestLength, damaged.data(), damaged.size()));
            const sim::Bytes unknown = Page(0x77, 0, 1, 4);
            EXPECT_EQ(ModbusAnswerLength(Request(), RequestLength, unknown.data(), unknown.size()), 0u);
        }
        EXPECT_EQ(ModbusAnswerLength(Request(), RequestLength, hours.data(), hours.size()), 0u)
            << "the rule goes with its exchange";
    }
}

TEST(PageAnswerLength, RecordsInPartsAreSizedByThePartsTheAnswerNames)
{
    TExchangeProfile p = KLR_30_namespace::KLR30Profile();
    p.RecordParts = {{0x08, 0, 44}, {0x10, 44, 106}, {0x20, 150, 106}};
    p.AssembledRecordSize = 256;
    klrtest::TQueueSender sender;
    TModbusExchange exchange(p, sender);
    struct Case {
        uint8_t parts;
        size_t recordBytes;
    };
    for (const Case c : {Case{0x08, 44}, Case{0x18, 150}, Case{0x38, 256}, Case{0x30, 212}}) {
        const sim::Bytes page = Page(0, c.parts, 2, c.recordBytes);
        EXPECT_TRUE(ModbusAnswerComplete(Request(), RequestLength, page.data(), page.size())) << int(c.parts);
    }
    // A page that names no part cannot be sized: the time-out ends it, as before.
    const sim::Bytes none = Page(0, 0, 2, 10);
    EXPECT_EQ(ModbusAnswerLength(Request(), RequestLength, none.data(), none.size()), 0u);
}
