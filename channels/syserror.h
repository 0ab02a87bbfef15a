#pragma once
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

    static std::string Text(int code) {
        char head[64];
        std::snprintf(head, sizeof head, "Системная ошибка. Код: %d.\n", code);
        return head + std::string(std::strerror(code));
    }
};

// Thrown by a transport whose wait was cut short because its owner is going
// away; nobody is left to see it.
class ECancelled : public Exception {
public:
    ECancelled() : Exception("") {}
};
