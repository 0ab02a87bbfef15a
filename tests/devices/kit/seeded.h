#pragma once
#include <cstddef>
#include <cstdint>

namespace devtest {

// A record whose bytes differ from place to place and from seed to seed, so
// a field read or written at the wrong offset shows.
template <class T>
T Seeded(int seed)
{
    T r{};
    auto* p = reinterpret_cast<uint8_t*>(&r);
    for (size_t i = 0; i < sizeof r; ++i) p[i] = uint8_t(seed + i * 7);
    return r;
}

}  // namespace devtest
