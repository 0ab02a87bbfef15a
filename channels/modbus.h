#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

// Modbus RTU requests, the byte order of register images and exception texts.
// No state: callable from any thread.

constexpr uint8_t MODBUS_FC_READ_HOLDING_REGISTERS = 0x03;
constexpr uint8_t MODBUS_FC_READ_INPUT_REGISTERS = 0x04;
constexpr uint8_t MODBUS_FC_WRITE_SINGLE_REGISTER = 0x06;
constexpr uint8_t MODBUS_FC_WRITE_MULTIPLE_REGISTERS = 0x10;
constexpr uint8_t MODBUS_FC_REPORT_SLAVE_ID = 0x11;
// Set in the function byte of an exception answer; its third byte is the code.
constexpr uint8_t MODBUS_EXCEPTION_FLAG = 0x80;
constexpr size_t MODBUS_MAX_REQUEST_LENGTH = 255;
constexpr uint16_t MODBUS_MAX_WRITE_REGISTERS = 123;  // (255 - 9) / 2
constexpr size_t MODBUS_CRC_LENGTH = 2;
// The longest answer an instrument's page of records can bring: address,
// function, kind, parts, next index (2), count, then up to 255 records of up
// to 256 bytes, and the CRC. Every receive buffer holds it whole.
constexpr size_t MODBUS_MAX_ANSWER_LENGTH = 7 + 255 * 256 + MODBUS_CRC_LENGTH;

// Register numbers in the data-model numbering: 3xxxx input, 4xxxx holding.
// On the wire: number % 10000 - 1 (so 40000 becomes 0xFFFF).
uint16_t RegisterToAddress(uint16_t reg);

// Builders: capacity is the buffer size on entry and the size of the request
// built (true) or needed (false) on return. Multi-byte fields big-endian, CRC
// low byte first.
bool BuildReportSlaveIdRequest(uint8_t* buffer, size_t& capacity, uint8_t address);
// Function 4 for 3xxxx registers, 3 otherwise.
bool BuildReadRegistersRequest(uint8_t* buffer, size_t& capacity, uint8_t address, uint16_t reg,
                               uint16_t count);
bool BuildPresetSingleRegisterRequest(uint8_t* buffer, size_t& capacity, uint8_t address, uint16_t reg,
                                      uint16_t value);
// data: 2 * count bytes already in wire order. More than 123 registers are refused.
bool BuildPresetMultipleRegistersRequest(uint8_t* buffer, size_t& capacity, uint8_t address, const void* data,
                                         uint16_t reg, uint16_t count);
// address, function, the data as given, CRC (the instruments' own functions).
bool BuildFunctionRequest(uint8_t* buffer, size_t& capacity, uint8_t address, uint8_t function, const void* data,
                          size_t length);

// The whole length of the answer to `request` that the first `got` bytes of
// `answer` announce: exception answers, reads (3, 4) and the identification
// (17) by their byte count, writes (6, 16) by their fixed size. 0 while the
// bytes cannot tell yet, and for good when the request is no Modbus frame,
// the answer comes from another address or function, or the function is one
// of the instruments' own (their answers' sizes depend on the model).
size_t ModbusAnswerLength(const uint8_t* request, size_t requestLength, const uint8_t* answer, size_t got);
// The length of an answer to one of the instruments' own functions, told by
// the answer's first `got` bytes given the model's record sizes; 0 while it
// cannot tell yet, or when the answer is none it knows.
using TAnswerLengthRule = std::function<size_t(const uint8_t* answer, size_t got)>;
// The exchange of the model in use says how long its own functions' answers
// are, so a read may end with the answer instead of waiting out the byte
// time-out. Thread-safe: the channels read the rule on their own threads.
// Returns a token; ClearFunctionAnswerLength removes the rule only while it is
// still the one that token set.
uint64_t SetFunctionAnswerLength(uint8_t function, TAnswerLengthRule rule);
void ClearFunctionAnswerLength(uint8_t function, uint64_t token);

// True when `answer` is exactly one whole answer to `request` with a right
// CRC: a read may stop there instead of waiting out the byte time-out.
bool ModbusAnswerComplete(const uint8_t* request, size_t requestLength, const uint8_t* answer, size_t got);

uint16_t SwapBytes16(uint16_t value);
// In place; the pointers need no alignment (fields of packed records).
void SwapWord(void* word);
void SwapDWord(void* twoWords);

// Layout of a register image: `Count` consecutive items of one kind. Packed,
// little-endian, 6 bytes, as the models' tables are written.
constexpr uint32_t LAYOUT_WORD = 0;   // 16-bit value: its two bytes exchange places
constexpr uint32_t LAYOUT_DWORD = 1;  // 32-bit value over two registers: four bytes reverse
constexpr uint32_t LAYOUT_TEXT = 2;   // text or bytes: unchanged
// Any other kind ends the walk.
#pragma pack(push, 1)
struct TLayoutEntry {
    uint32_t Kind;
    uint16_t Count;
};
#pragma pack(pop)
static_assert(sizeof(TLayoutEntry) == 6);

// Converts the image between wire and host order in place (its own inverse).
// The table is not changed. The walk stops at the end of the image, at an
// unknown kind, or at a 32-bit item with fewer than two words left.
void SwapAnswerByLayout(void* image, size_t wordCount, const TLayoutEntry* layout, size_t entryCount);

// Russian text of a Modbus exception code.
std::string ModbusExceptionText(uint8_t code);
