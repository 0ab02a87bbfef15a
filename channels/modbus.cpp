/*
 * Builds Modbus RTU requests into the caller's buffers, tells from a request and the first bytes
 * of an answer when that answer is whole, and reorders register images between wire and host byte
 * order. The builders share Fits for the capacity contract and PutWord for big-endian fields, and
 * each ends by appending the CRC over the bytes before it. The standard functions have fixed
 * length rules. Other functions use rules registered per function, and requests that are not
 * Modbus use one command rule; all of these rules sit under one mutex, with tokens so that a clear
 * removes only the rule its own set installed.
 */
#include "channels/modbus.h"

#include <cstring>
#include <map>
#include <memory>
#include <mutex>

#include "channels/commandanswer.h"
#include "channels/crc16.h"

namespace {

// Checks the room, reports the size, and leaves the rest to the caller.
bool Fits(size_t& capacity, size_t needed) {
    // Capacity takes the needed size either way, so a false return tells the caller the buffer
    // size to bring: a 6-byte buffer for a read request returns false with capacity 8.
    const bool ok = capacity >= needed;
    capacity = needed;
    return ok;
}

// The high byte goes first, and the next free byte is returned so calls chain: PutWord(PutWord(p,
// a), b) fills four bytes.
uint8_t* PutWord(uint8_t* p, uint16_t v) {
    p[0] = uint8_t(v >> 8);
    p[1] = uint8_t(v & 0xFF);
    return p + 2;
}

}  // namespace

// 40001 gives 0 and 30010 gives 9; the leading digit is dropped, so 30010 and 40010 share an
// address.
uint16_t RegisterToAddress(uint16_t reg) { return uint16_t(reg % 10000 - 1); }

bool BuildReportSlaveIdRequest(uint8_t* buffer, size_t& capacity, uint8_t address) {
    return BuildFunctionRequest(buffer, capacity, address, MODBUS_FC_REPORT_SLAVE_ID, nullptr, 0);
}

bool BuildReadRegistersRequest(uint8_t* buffer, size_t& capacity, uint8_t address, uint16_t reg, uint16_t count) {
    if (!Fits(capacity, 8)) return false;
    buffer[0] = address;
    // reg / 10000 picks the function: 30010 gives 3 and input registers, and 40001 gives 4 and
    // holding registers.
    buffer[1] = reg / 10000 == 3 ? MODBUS_FC_READ_INPUT_REGISTERS : MODBUS_FC_READ_HOLDING_REGISTERS;
    PutWord(PutWord(buffer + 2, RegisterToAddress(reg)), count);
    AppendCrc16(buffer, 6);
    return true;
}

bool BuildPresetSingleRegisterRequest(uint8_t* buffer, size_t& capacity, uint8_t address, uint16_t reg,
                                      uint16_t value) {
    if (!Fits(capacity, 8)) return false;
    buffer[0] = address;
    buffer[1] = MODBUS_FC_WRITE_SINGLE_REGISTER;
    PutWord(PutWord(buffer + 2, RegisterToAddress(reg)), value);
    AppendCrc16(buffer, 6);
    return true;
}

bool BuildPresetMultipleRegistersRequest(uint8_t* buffer, size_t& capacity, uint8_t address, const void* data,
                                         uint16_t reg, uint16_t count) {
    // 10 registers need 9 + 20 = 29 bytes: address, function, start, count and byte count (7
    // bytes), then 20 data bytes and 2 CRC bytes.
    const size_t needed = 9 + 2 * size_t(count);
    // The byte count is one byte and the whole frame must stay within 255.
    if (count > MODBUS_MAX_WRITE_REGISTERS) {
        capacity = needed;
        return false;
    }
    if (!Fits(capacity, needed)) return false;
    buffer[0] = address;
    buffer[1] = MODBUS_FC_WRITE_MULTIPLE_REGISTERS;
    uint8_t* p = PutWord(PutWord(buffer + 2, RegisterToAddress(reg)), count);
    *p++ = uint8_t(2 * count);
    if (count) std::memcpy(p, data, 2 * size_t(count));
    AppendCrc16(buffer, needed - MODBUS_CRC_LENGTH);
    return true;
}

bool BuildFunctionRequest(uint8_t* buffer, size_t& capacity, uint8_t address, uint8_t function, const void* data,
                          size_t length) {
    // With no data, as for the slave identification, the frame is just address, function and CRC,
    // 4 bytes.
    if (!Fits(capacity, length + 4)) return false;
    buffer[0] = address;
    buffer[1] = function;
    if (length) std::memcpy(buffer + 2, data, length);
    AppendCrc16(buffer, length + 2);
    return true;
}

namespace {
// The shared pointer lets a reader call the rule after the lock is released, even while another
// thread replaces or clears it.
struct TFunctionRule {
    uint64_t Token = 0;
    std::shared_ptr<const TAnswerLengthRule> Rule;
};
std::mutex RulesLock;
std::map<uint8_t, TFunctionRule> Rules;
// One counter feeds both function and command tokens, so no two sets share a token.
uint64_t LastToken = 0;
uint64_t CommandToken = 0;
std::shared_ptr<const TCommandAnswerLengthRule> CommandRule;

std::shared_ptr<const TAnswerLengthRule> FunctionRule(uint8_t function) {
    std::lock_guard<std::mutex> lock(RulesLock);
    const auto it = Rules.find(function);
    return it == Rules.end() ? nullptr : it->second.Rule;
}
}  // namespace

uint64_t SetFunctionAnswerLength(uint8_t function, TAnswerLengthRule rule) {
    std::lock_guard<std::mutex> lock(RulesLock);
    // A replaced rule gets a new token, so a later clear that carries the old token leaves the new
    // rule in place.
    Rules[function] = {++LastToken, std::make_shared<const TAnswerLengthRule>(std::move(rule))};
    return LastToken;
}

void ClearFunctionAnswerLength(uint8_t function, uint64_t token) {
    std::lock_guard<std::mutex> lock(RulesLock);
    const auto it = Rules.find(function);
    if (it != Rules.end() && it->second.Token == token) Rules.erase(it);
}

uint64_t SetCommandAnswerLength(TCommandAnswerLengthRule rule) {
    std::lock_guard<std::mutex> lock(RulesLock);
    CommandRule = std::make_shared<const TCommandAnswerLengthRule>(std::move(rule));
    CommandToken = ++LastToken;
    return CommandToken;
}

void ClearCommandAnswerLength(uint64_t token) {
    std::lock_guard<std::mutex> lock(RulesLock);
    if (CommandToken == token) CommandRule.reset();
}

size_t ModbusAnswerLength(const uint8_t* request, size_t requestLength, const uint8_t* answer, size_t got) {
    // Address, function and CRC at least; a request without a right CRC
    // belongs to another protocol, whose answers end some other way.
    if (requestLength < 4 || !IsCrc16Valid(request, requestLength)) return 0;
    if (got < 2 || answer[0] != request[0]) return 0;
    const uint8_t function = request[1];
    // The exception flag is masked off first, so an answer function of 0x83 matches a request for
    // function 3.
    if ((answer[1] & ~MODBUS_EXCEPTION_FLAG) != function) return 0;
    constexpr size_t kExceptionLength = 5;   // address, function | 0x80, code, CRC
    constexpr size_t kWriteEchoLength = 8;   // address, function, register, value or count, CRC
    constexpr size_t kCountedHead = 3;       // address, function, byte count
    if (answer[1] & MODBUS_EXCEPTION_FLAG) return kExceptionLength;
    switch (function) {
        case MODBUS_FC_READ_HOLDING_REGISTERS:
        case MODBUS_FC_READ_INPUT_REGISTERS:
        case MODBUS_FC_REPORT_SLAVE_ID:
            // A read of 2 registers announces byte count 4, giving 3 + 4 + 2 = 9 bytes; with fewer
            // than 3 bytes the count is not known yet.
            return got < kCountedHead ? 0 : kCountedHead + answer[2] + MODBUS_CRC_LENGTH;
        case MODBUS_FC_WRITE_SINGLE_REGISTER:
        case MODBUS_FC_WRITE_MULTIPLE_REGISTERS:
            return kWriteEchoLength;
        default: {
            // The rule is copied under the lock and called outside it.
            const std::shared_ptr<const TAnswerLengthRule> rule = FunctionRule(function);
            return rule ? (*rule)(answer, got) : 0;
        }
    }
}

bool ModbusAnswerComplete(const uint8_t* request, size_t requestLength, const uint8_t* answer, size_t got) {
    // A wrong CRC or bytes beyond the frame are left to the byte time-out, so
    // whatever else the line brings still reaches the exchange as before.
    if (requestLength < 4 || !IsCrc16Valid(request, requestLength)) {
        // Another protocol: its answers carry their own checks, which the
        // exchange tests; the length is all the read needs.
        std::shared_ptr<const TCommandAnswerLengthRule> rule;
        {
            std::lock_guard<std::mutex> lock(RulesLock);
            rule = CommandRule;
        }
        if (!rule) return false;
        const size_t length = (*rule)(request, requestLength, answer, got);
        return length != 0 && got == length;
    }
    const size_t length = ModbusAnswerLength(request, requestLength, answer, got);
    // The answer's CRC is checked only once its length matches exactly.
    return length != 0 && got == length && IsCrc16Valid(answer, got);
}

// 0x1234 becomes 0x3412; the cast drops the bits shifted above 16.
uint16_t SwapBytes16(uint16_t value) { return uint16_t((value >> 8) | (value << 8)); }

void SwapWord(void* word) {
    uint8_t* p = static_cast<uint8_t*>(word);
    const uint8_t t = p[0];
    p[0] = p[1];
    p[1] = t;
}

// 01 02 03 04 becomes 04 03 02 01, which reverses both the bytes within each register and the
// order of the two registers.
void SwapDWord(void* twoWords) {
    uint8_t* p = static_cast<uint8_t*>(twoWords);
    uint8_t t = p[0];
    p[0] = p[3];
    p[3] = t;
    t = p[1];
    p[1] = p[2];
    p[2] = t;
}

void SwapAnswerByLayout(void* image, size_t wordCount, const TLayoutEntry* layout, size_t entryCount) {
    if (!image || !layout) return;
    uint8_t* word = static_cast<uint8_t*>(image);
    size_t left = wordCount;
    // left counts the image's unvisited words. For a 5-word image with entries WORD×1 and DWORD×3,
    // one word is swapped, then two DWORDs take 4 words, and the third DWORD returns with one word
    // left.
    for (size_t e = 0; e < entryCount && left > 0; ++e) {
        const uint32_t kind = layout[e].Kind;
        // Counted down on a copy: the models' tables serve every call.
        for (uint16_t n = layout[e].Count; n > 0 && left > 0; --n) {
            if (kind == LAYOUT_WORD) {
                SwapWord(word);
                word += 2;
                left -= 1;
            } else if (kind == LAYOUT_DWORD && left >= 2) {
                SwapDWord(word);
                word += 4;
                left -= 2;
            } else if (kind == LAYOUT_TEXT) {
                word += 2;
                left -= 1;
            } else {
                // Unknown kind, or a 32-bit value the image has no room for.
                return;
            }
        }
    }
}

// Code 5 and codes above 7 fall to the default text.
std::string ModbusExceptionText(uint8_t code) {
    switch (code) {
    case 0: return "Общая ошибка(без конкретизации причины)";
    case 1: return "Недопустимый(неподдерживаемый) номер функции";
    case 2: return "Недопустимый(неверный) номер регистра";
    case 3: return "Недопустимое значение в поле данных";
    case 4: return "Внутренняя ошибка прибора";
    case 6: return "Устройство занято";
    case 7: return "Доступ к регистру закрыт";
    default: return "Неизвестная ошибка";
    }
}
