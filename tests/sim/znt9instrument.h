#pragma once
#include <cstdint>

#include "tests/sim/klrtwoinstrument.h"

namespace sim {

// The ЗНТ-9: the two-heat-system instrument whose identification answer is
// 13 bytes: the tag "ZNT9", its modification (1: ЗНТ-9-01, 2: ЗНТ-9-02) at
// byte 7 and the firmware version at bytes 9 and 10. Everything else answers
// as the family does.
class TZnt9Instrument : public TKlrTwoInstrument {
public:
    TZnt9Instrument();

    // The identification answered here, every other request by the family;
    // the fault queue serves both alike.
    TReply Respond(const Bytes& request);
    std::optional<Bytes> Answer(const Bytes& request) { return Respond(request).Data; }

    uint8_t Modification = 2;
    uint8_t Major = 1, Minor = 2;
};

}  // namespace sim
