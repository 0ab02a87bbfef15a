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
    Log.push_back(request);
    TFault fault = fNone;
    if (!Faults.empty()) {
        fault = Faults.front();
        Faults.pop_front();
    }
    TReply reply;
    if (fault == fNoAnswer) return reply;
    if (fault == fException) {
        reply.Data = Exception(Address, 17, ExceptionCode);
        return reply;
    }
    Bytes a{Address, 17, 8};
    const char* tag = fault == fWrongTag ? "ZNT8" : "ZNT9";
    a.insert(a.end(), tag, tag + 4);
    a.insert(a.end(), {Modification, 0, uint8_t(fault == fUnsupported ? Major + 1 : Major), Minor});
    a = WithCrc(a);
    if (fault == fBadCrc) a.back() ^= 0x5A;
    if (fault == fDelay) reply.DelayMs = DelayMs;
    reply.Data = a;
    return reply;
}

}  // namespace sim
