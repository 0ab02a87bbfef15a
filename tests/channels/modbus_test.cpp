/*
 * Pins the Modbus helpers byte for byte. It covers the request builders with their CRC, and the
 * mapping of register numbers to function and address. It also covers the capacity check that
 * reports the needed length, the byte swaps and the layout walk that swaps an answer image.
 * Finally it checks the exception texts, and how an answer's length and completeness are read from
 * the request that caused it. Every test feeds fixed inputs and compares with fixed bytes or
 * values, so any change of wire format shows up here.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "channels/crc16.h"
#include "channels/modbus.h"

namespace {

using TBytes = std::vector<uint8_t>;
using TBuilder = std::function<bool(uint8_t*, size_t&)>;

// Runs a builder on a 300-byte buffer, with size as capacity going in and frame length coming out.
// A refused build yields an empty vector, so the comparison fails visibly.
TBytes Build(const TBuilder& build) {
    uint8_t buf[300];
    size_t size = sizeof buf;
    if (!build(buf, size)) return {};
    return TBytes(buf, buf + size);
}

// Data for two registers, high byte first: values 1 and 2.
const uint8_t kTwoRegs[] = {0x00, 0x01, 0x00, 0x02};
// Five data bytes passed to the calls of functions 65 and 66.
const uint8_t kPage[] = {0x00, 0x00, 0x10, 0x00, 0x05};

}  // namespace

// Register 40001 becomes address 0 with function 3, and 30009 becomes address 8 with function 4.
// The count 105 shows as 0x69, and the last two bytes of each frame are its CRC.
TEST(Modbus, RequestsOnTheWire) {
    struct {
        const char* name;
        TBuilder build;
        TBytes want;
    } cases[] = {
        {"report slave id", [](uint8_t* b, size_t& n) { return BuildReportSlaveIdRequest(b, n, 1); },
         {0x01, 0x11, 0xC0, 0x2C}},
        {"read holding", [](uint8_t* b, size_t& n) { return BuildReadRegistersRequest(b, n, 1, 40001, 2); },
         {0x01, 0x03, 0x00, 0x00, 0x00, 0x02, 0xC4, 0x0B}},
        {"read input", [](uint8_t* b, size_t& n) { return BuildReadRegistersRequest(b, n, 1, 30009, 105); },
         {0x01, 0x04, 0x00, 0x08, 0x00, 0x69, 0xB1, 0xE6}},
        {"preset single", [](uint8_t* b, size_t& n) { return BuildPresetSingleRegisterRequest(b, n, 5, 40010, 0x1234); },
         {0x05, 0x06, 0x00, 0x09, 0x12, 0x34, 0x55, 0x3B}},
        {"preset multiple",
         [](uint8_t* b, size_t& n) { return BuildPresetMultipleRegistersRequest(b, n, 1, kTwoRegs, 40001, 2); },
         {0x01, 0x10, 0x00, 0x00, 0x00, 0x02, 0x04, 0x00, 0x01, 0x00, 0x02, 0x23, 0xAE}},
        {"user function", [](uint8_t* b, size_t& n) { return BuildFunctionRequest(b, n, 1, 65, kPage, 5); },
         {0x01, 0x41, 0x00, 0x00, 0x10, 0x00, 0x05, 0xC5, 0x17}},
    };
    for (const auto& c : cases) EXPECT_EQ(Build(c.build), c.want) << c.name;
}

TEST(Modbus, FunctionAndAddressFromRegisterNumber) {
    struct {
        uint16_t reg;
        uint8_t function;
        uint16_t address;
    } cases[] = {
        {30001, 4, 0x0000}, {39999, 4, 9998},   {29999, 3, 9998},  {40000, 3, 0xFFFF},
        {40001, 3, 0x0000}, {50001, 3, 0x0000}, {65535, 3, 5534},  {1, 3, 0x0000},
    };
    // From the table, numbers 30001 to 39999 give function 4 and address reg minus 30001, so 39999
    // gives 9998. Every other number listed gives function 3, and 40000 wraps to 0xFFFF. Each
    // check covers the function byte, the address bytes and the CRC.
    for (const auto& c : cases) {
        const TBytes r = Build([&](uint8_t* b, size_t& n) { return BuildReadRegistersRequest(b, n, 7, c.reg, 1); });
        ASSERT_EQ(r.size(), 8u);
        EXPECT_EQ(r[1], c.function) << c.reg;
        EXPECT_EQ(uint16_t(r[2] << 8 | r[3]), c.address) << c.reg;
        EXPECT_TRUE(IsCrc16Valid(r.data(), r.size()));
    }
}

// On a short buffer each builder returns false, writes nothing and sets size to the length it
// needs. That is 4 for report slave id, 8 for a read or single preset, and 9 for a function with
// five data bytes.
TEST(Modbus, CapacityIsCheckedAndReported) {
    uint8_t buf[300];
    std::memset(buf, 0xEE, sizeof buf);
    size_t size = 3;
    EXPECT_FALSE(BuildReportSlaveIdRequest(buf, size, 1));
    EXPECT_EQ(size, 4u);
    EXPECT_EQ(buf[0], 0xEE);  // nothing built
    size = 7;
    EXPECT_FALSE(BuildReadRegistersRequest(buf, size, 1, 40001, 1));
    EXPECT_EQ(size, 8u);
    size = 7;
    EXPECT_FALSE(BuildPresetSingleRegisterRequest(buf, size, 1, 40001, 1));
    EXPECT_EQ(size, 8u);
    size = 8;
    EXPECT_FALSE(BuildFunctionRequest(buf, size, 1, 66, kPage, 5));
    EXPECT_EQ(size, 9u);
    EXPECT_EQ(buf[0], 0xEE);

    // Zeroed data for up to 124 registers; only its size matters.
    uint8_t data[2 * 124] = {};
    size = 12;
    // Two registers need 7 head bytes, 4 data bytes and 2 CRC bytes, which makes 13.
    EXPECT_FALSE(BuildPresetMultipleRegistersRequest(buf, size, 1, data, 40001, 2));
    EXPECT_EQ(size, 13u);
    size = sizeof buf;  // 123 registers is the most a frame of 255 bytes holds
    // 7 head bytes, 246 data bytes and 2 CRC bytes make 255, and the byte count 246 sits at offset
    // 6.
    EXPECT_TRUE(BuildPresetMultipleRegistersRequest(buf, size, 1, data, 40001, 123));
    EXPECT_EQ(size, 255u);
    EXPECT_EQ(buf[6], 246);
    EXPECT_TRUE(IsCrc16Valid(buf, size));
    size = sizeof buf;  // refused even though the buffer has room
    // 124 registers would need 7 + 248 + 2 = 257 bytes, over 255. The builder returns false but
    // still reports 257.
    EXPECT_FALSE(BuildPresetMultipleRegistersRequest(buf, size, 1, data, 40001, 124));
    EXPECT_EQ(size, 257u);
}

// SwapWord exchanges the two bytes at any address. SwapDWord then reverses the four bytes from
// b+1, turning 2,1,3,4 into 4,3,1,2.
TEST(Modbus, ByteSwaps) {
    EXPECT_EQ(SwapBytes16(0x1234), 0x3412);
    uint8_t b[5] = {0, 1, 2, 3, 4};
    SwapWord(b + 1);  // unaligned on purpose
    EXPECT_EQ(TBytes(b, b + 5), (TBytes{0, 2, 1, 3, 4}));
    SwapDWord(b + 1);
    EXPECT_EQ(TBytes(b, b + 5), (TBytes{0, 4, 3, 1, 2}));
}

// Each table is walked over a 14-byte image cut to the given word count. Bytes past words times 2
// stay as they were, and so do all entries from one of unknown kind on. In the first case the two
// dwords reverse bytes 0 to 3 and 4 to 7, and the word swaps 0x99 and 0xAA. Bytes from 10 on stay
// because words is 5.
TEST(Modbus, LayoutWalk) {
    const TBytes wire = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE};
    struct {
        const char* name;
        std::vector<TLayoutEntry> layout;
        size_t words;
        TBytes want;
    } cases[] = {
        {"two dwords then a word, then stop",
         {{LAYOUT_DWORD, 2}, {LAYOUT_WORD, 1}},
         5,
         {0x44, 0x33, 0x22, 0x11, 0x88, 0x77, 0x66, 0x55, 0xAA, 0x99, 0xBB, 0xCC, 0xDD, 0xEE}},
        {"text unchanged, empty entry skipped, unknown kind ends the walk",
         {{LAYOUT_TEXT, 2}, {LAYOUT_WORD, 0}, {LAYOUT_WORD, 1}, {3, 5}, {LAYOUT_WORD, 10}},
         7,
         {0x11, 0x22, 0x33, 0x44, 0x66, 0x55, 0x77, 0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE}},
        {"the image ends before the table",
         {{LAYOUT_WORD, 100}},
         2,
         {0x22, 0x11, 0x44, 0x33, 0x55, 0x66, 0x77, 0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE}},
        {"a 32-bit value with one word left is not touched",
         {{LAYOUT_WORD, 2}, {LAYOUT_DWORD, 1}},
         3,
         {0x22, 0x11, 0x44, 0x33, 0x55, 0x66, 0x77, 0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<TLayoutEntry> table = c.layout;
        TBytes image = wire;
        SwapAnswerByLayout(image.data(), c.words, table.data(), table.size());
        EXPECT_EQ(image, c.want);
        // Every swap is its own inverse, so a second walk must give back the wire bytes. The
        // memcmp shows that the walk leaves the table unchanged.
        SwapAnswerByLayout(image.data(), c.words, table.data(), table.size());
        EXPECT_EQ(image, wire);  // applied twice restores the image
        EXPECT_EQ(std::memcmp(table.data(), c.layout.data(), table.size() * sizeof(TLayoutEntry)), 0);
    }
}

TEST(Modbus, LayoutTableAsStoredBytes) {
    // Six packed little-endian bytes per entry, as the models write them.
    const uint8_t raw[] = {1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0};
    // Stored entries are copied in as raw bytes, so TLayoutEntry must occupy six bytes. The result
    // shows the first entry making words 0 and 1 one 32-bit value (0x1122 0x3344 becomes 0x4433
    // 0x2211), while the second swaps word 2 alone.
    TLayoutEntry table[2];
    std::memcpy(table, raw, sizeof raw);
    uint16_t image[3] = {0x1122, 0x3344, 0x5566};
    SwapAnswerByLayout(image, 3, table, 2);
    EXPECT_EQ(image[0], 0x4433);
    EXPECT_EQ(image[1], 0x2211);
    EXPECT_EQ(image[2], 0x6655);
}

TEST(Modbus, ExceptionTexts) {
    struct {
        uint8_t code;
        const char* text;
    } cases[] = {
        {0, "Общая ошибка(без конкретизации причины)"},
        {1, "Недопустимый(неподдерживаемый) номер функции"},
        {2, "Недопустимый(неверный) номер регистра"},
        {3, "Недопустимое значение в поле данных"},
        {4, "Внутренняя ошибка прибора"},
        {5, "Неизвестная ошибка"},
        {6, "Устройство занято"},
        {7, "Доступ к регистру закрыт"},
        {8, "Неизвестная ошибка"},
        {255, "Неизвестная ошибка"},
    };
    // Codes 0 to 4, 6 and 7 each have their own text; 5 and every code from 8 up share one text.
    for (const auto& c : cases) EXPECT_EQ(ModbusExceptionText(c.code), c.text) << int(c.code);
}

// How long an answer is, told from its first bytes, and when it is whole.
TEST(Modbus, AnswerEndFromItsFirstBytes) {
    // Grows the frame by two bytes and lets AppendCrc16 fill them with the CRC of the bytes
    // before.
    auto withCrc = [](TBytes f) {
        f.resize(f.size() + 2);
        AppendCrc16(f.data(), f.size() - 2);
        return f;
    };
    const TBytes read = withCrc({1, 3, 0, 0, 0, 2});
    const TBytes write = withCrc({1, 6, 0, 1, 0, 5});
    const TBytes writeMany = withCrc({1, 0x10, 0, 1, 0, 1, 2, 0, 5});
    const TBytes ident = withCrc({1, 0x11});
    // Function 65 with five data bytes; the size of its normal answer cannot be told from the
    // answer's head.
    const TBytes page = withCrc({1, 65, 0, 0, 0x10, 0, 5});
    const TBytes foreign = {0x10, 0x20, 0x30, 0x40};  // no Modbus CRC
    struct Case {
        const char* name;
        const TBytes& request;
        TBytes answer;
        size_t length;
    } cases[] = {
        {"one byte tells nothing", read, {1}, 0},
        {"the count is still missing", read, {1, 3}, 0},
        {"read: head, count, CRC", read, {1, 3, 4}, 9},
        {"read of input registers", withCrc({1, 4, 0, 0, 0, 1}), {1, 4, 2}, 7},
        {"exception", read, {1, 0x83}, 5},
        {"another address", read, {2, 3, 4}, 0},
        {"another function", read, {1, 4, 4}, 0},
        {"write echo", write, {1, 6}, 8},
        {"write many echo", writeMany, {1, 0x10}, 8},
        {"identification", ident, {1, 0x11, 20}, 25},
        {"an instrument's own function", page, {1, 65, 0, 0, 0x11, 0, 5}, 0},
        {"its exception is known", page, {1, 65 | 0x80}, 5},
        {"no Modbus request", foreign, {0x10, 3, 4}, 0},
        {"a request too short", TBytes{1, 3, 0}, {1, 3, 4}, 0},
    };
    // The length stays 0 while it cannot be known. That happens with too few bytes, another
    // address or function, or a request without a valid CRC or too short to be a frame. It also
    // happens for an instrument's own function. Otherwise a read is 3 + count + 2 (count 4 gives
    // 9), identification 20 gives 25, an exception is 5 and a write echo is 8.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ModbusAnswerLength(c.request.data(), c.request.size(), c.answer.data(), c.answer.size()), c.length);
    }

    const TBytes whole = withCrc({1, 3, 4, 0, 1, 0, 2});
    auto complete = [&](const TBytes& request, const TBytes& a) {
        return ModbusAnswerComplete(request.data(), request.size(), a.data(), a.size());
    };
    // Complete means exactly the computed length with a valid CRC. One byte short, one byte over
    // or a flipped bit all stay incomplete, and so does any answer to a request that is not
    // Modbus.
    EXPECT_TRUE(complete(read, whole));
    EXPECT_FALSE(complete(read, TBytes(whole.begin(), whole.end() - 1))) << "short";
    TBytes longer = whole;
    longer.push_back(0);
    EXPECT_FALSE(complete(read, longer)) << "bytes beyond the frame wait for the time-out";
    TBytes spoiled = whole;
    spoiled[4] ^= 1;
    EXPECT_FALSE(complete(read, spoiled)) << "a wrong CRC waits for the time-out";
    EXPECT_TRUE(complete(read, withCrc({1, 0x83, 2})));
    EXPECT_TRUE(complete(write, write)) << "the echo of a write";
    EXPECT_FALSE(complete(foreign, whole));
}
