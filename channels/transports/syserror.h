#pragma once
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/exception.h"

// A failed system call: the engineer sees the standard system-error text with
// the code and the system's description; callers may look at the code.
class win_error : public Exception {
public:
    explicit win_error(int code) : Exception(Text(code)), ErrorCode(code) {}
    int ErrorCode;

    // One console line: the code and the system's description.
    static std::string Text(int code) {
        char head[64];
        std::snprintf(head, sizeof head, "Системная ошибка. Код: %d. ", code);
        return head + std::string(std::strerror(code));
    }

protected:
    win_error(int code, const std::string& text) : Exception(text), ErrorCode(code) {}
};

// The device behind a serial port went away (a USB serial adapter unplugged,
// the far end of the line hung up): no later read or write can succeed, so
// its channel closes itself rather than fail every request.
class EPortGone : public win_error {
public:
    explicit EPortGone(int code) : win_error(code, "Устройство порта отключено. " + Text(code)) {}
    // Errors of a read or write that say the device itself is gone.
    static bool Means(int code) { return code == EIO || code == ENXIO || code == ENODEV; }
};

// Thrown by a transport whose wait was cut short because its owner is going
// away; nobody is left to see it.
class ECancelled : public Exception {
public:
    ECancelled() : Exception("") {}
};
