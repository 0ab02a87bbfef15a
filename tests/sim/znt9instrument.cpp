/*
 * Answers a bare four-byte function 17 request, with a correct CRC, by a short ZNT9
 * identification; every other request goes to the family instrument.
 */
#include "tests/sim/znt9instrument.h"

namespace sim {

TZnt9Instrument::TZnt9Instrument()
{
    Tag = "ZNT9";
}

TModbusInstrument::TReply TZnt9Instrument::Respond(const Bytes& request)
{
    if (request.size() != 4 || request[1] != 17 || WithCrc({request[0], request[1]}) != request)
        return TKlrTwoInstrument::Respond(request);
    return ShortIdentification(request, "ZNT9", "ZNT8", {Modification, 0, Major, Minor});
}

}  // namespace sim
