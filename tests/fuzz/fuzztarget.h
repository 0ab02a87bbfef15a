#pragma once
// A fuzz target is a plain function over bytes. The normal build links every
// target into one test that replays the committed seeds (seeds/<name>/); the
// fuzz build (scripts/fuzz.sh) links each target alone with clang's fuzzer.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fuzz {

using TTarget = void (*)(const uint8_t* data, size_t size);

struct TTargetEntry {
    std::string name;
    TTarget run;
};

// Every target linked into this executable, in registration order.
std::vector<TTargetEntry>& Targets();

struct TRegister {
    TRegister(const char* name, TTarget run) { Targets().push_back({name, run}); }
};

// What every target may rely on: the application object on the offscreen
// platform, settings in a temporary folder, prompts that never block.
void EnsureApplication();

// Reads input from the front: plain helpers so targets need no fuzzing library.
class TBytes {
public:
    TBytes(const uint8_t* data, size_t size) : p_(data), end_(data + size) {}
    bool Empty() const { return p_ == end_; }
    size_t Left() const { return size_t(end_ - p_); }
    uint8_t U8() { return Empty() ? 0 : *p_++; }
    uint16_t U16() { return uint16_t(U8() | (U8() << 8)); }
    // Up to n bytes.
    std::vector<uint8_t> Take(size_t n)
    {
        n = n < Left() ? n : Left();
        std::vector<uint8_t> out(p_, p_ + n);
        p_ += n;
        return out;
    }
    std::vector<uint8_t> Rest() { return Take(Left()); }

private:
    const uint8_t* p_;
    const uint8_t* end_;
};

}  // namespace fuzz

#define PARVOLITE_FUZZ_TARGET(name)                                                  \
    static void FuzzTarget_##name(const uint8_t* data, size_t size);                 \
    static const ::fuzz::TRegister fuzzRegister_##name(#name, &FuzzTarget_##name);  \
    static void FuzzTarget_##name(const uint8_t* data, size_t size)
