/*
 * Rebuilds an initialisation block around the current-values reply so the block decoder reads the
 * fields both share, then adds the two flow rates and the NS1 and NS2 bytes that only this reply
 * carries.
 */
#include "devices/va01/va01current.h"

#include <algorithm>

#include "devices/va01/va01initblock.h"
#include "devices/va01/va01protocol.h"

namespace GU01_namespace {

void DecodeCurrentValues(CurrentValues& record, const uint8_t* reply) {
    // The block decoder reads the shared fields; its initialisation date,
    // absent from this reply, is a valid placeholder.
    uint8_t block[InitBlockLength] = {0, 0x00, 0x00, 0x01, 0x01, 0x00};
    // Reply byte n lands at block byte n + 5, so reply byte 1 becomes block byte 6 and the
    // placeholder bytes in front of it stay.
    std::copy(reply + 1, reply + 1 + (InitBlockLength - 1 - CurrentBlockShift), block + 1 + CurrentBlockShift);
    InitParams p;
    DecodeInitBlock(p, block);
    // Built in a local and assigned last, so a throw from either decoder leaves record as it was.
    CurrentValues c;
    c.g1 = double(BcdToReal(reply + CurrentG1, 6) * 0.001L);
    c.g2 = double(BcdToReal(reply + CurrentG2, 6) * 0.001L);
    c.V1 = p.V1;
    c.V2 = p.V2;
    c.g_min1 = p.g_min1;
    c.g_min2 = p.g_min2;
    c.g_max1 = p.g_max1;
    c.g_max2 = p.g_max2;
    c.g_low1 = p.g_low1;
    c.g_low2 = p.g_low2;
    c.g_hi1 = p.g_hi1;
    c.g_hi2 = p.g_hi2;
    c.Ton = p.Ton;
    c.Twork1 = p.Twork1;
    c.Twork2 = p.Twork2;
    c.Tns1 = p.Tns1;
    c.Tns2 = p.Tns2;
    c.AlarmStart = p.AlarmStart;
    c.AlarmStop = p.AlarmStop;
    c.Serial = p.Serial;
    c.NetAddress = p.NetAddress;
    c.ImpulseWeight1 = p.ImpulseWeight1;
    c.ImpulseWeight2 = p.ImpulseWeight2;
    c.TimeCorrection = p.TimeCorrection;
    c.NS1 = reply[CurrentNS1];
    c.NS2 = reply[CurrentNS2];
    c.Flags = p.Flags;
    record = c;
}

}  // namespace GU01_namespace
