#pragma once
#include <stdexcept>
#include <string>

// The program's own error: its message is UTF-8 text meant for the engineer
// (a console line or the error box), never a diagnostic for developers.
class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message) : std::runtime_error(message) {}
};

// A value that could not be converted (typed text, a record field).
class EConvertError : public Exception {
public:
    using Exception::Exception;
};
