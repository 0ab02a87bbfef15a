// The settings the engineer types, checked, stored into the holding image and
// written to the КЛР-Н120.
#include <QLineEdit>

#include "util/sysutil.h"
#include "devices/kit/exchange/registerrows.h"
#include "devices/klr120/klr120frame.h"

namespace KLR_120_namespace {

using devcommon::Refuse;
using devcommon::THoldingWriter;

bool TKLR120_Frame::StoreModelWrite(THoldingWriter& w, TRequestId id)
{
    switch (id) {
    case 30: {
        // Magnitude in bits 0..4, the sign in bit 5, FOUT in bit 6, daylight saving in bit 8.
        const int32_t v = GetEditInt(w.Edit("TimeCorrection"));
        if (!InRange(v, -30, 30)) Refuse("Величина корректировке должна быть в диапазоне -30...30");
        w.U16(40009, (v < 0 ? -v : v) | (v > 0 ? 0x20 : 0) | w.Check("FTOutBox") << 6 |
                         w.Check("AutoTranslationTime") << 8);
        break;
    }
    case 33: StoreTemperatures(w, 40067, 2); break;
    case 34: StorePressures(w, 40075, 2); break;
    case 35: StoreMainMeasure(w, 40096); break;
    case 36: StoreConture(w); break;
    case 37: StoreOneReactions(w); break;
    case 38: StoreNotStaffMasks(w); break;
    case 39: w.U16(40187, w.Bits("OutputRegister")); break;
    case 40:
        w.U16(40188, w.Bits("OutputPolarity"));
        w.U16(40189, w.Index("ModeDOUT1"));
        w.U16(40190, w.Index("ModeDOUT2"));
        StoreEventMasks(w, "Out", 40191, false);
        StorePacked(w, 40196, {"ComboCondition1", "Param1Condition1", "Param2Condition1"});
        w.EditFloat(40198, "Koef1Condition1");
        // The top byte of the frequency output is the instrument's: it goes back as last read.
        StorePacked(w, 40200, {"FreqFormula", "Param1Freq", "Param2Freq"}, true);
        w.EditFloat(40202, "Koef1Freq");
        w.EditFloat(40204, "Koef2Freq");
        break;
    case 41:
        StorePort(w, "NetAddress", 40156, "PacketDelay", 40158);
        w.U16(40157, w.Index("InterfaseMode"));
        break;
    case 42: StorePort(w, "NetAddress2", 40159, "PacketDelay2", 40160); break;
    case 43: StoreModem(w, 40161); break;
    case 44: StoreFilter(w, 40184); break;
    case 45: w.U16(40085, 1); break;
    case 46: StoreSms(w, 40262, false); break;
    case 47: StoreInternet(w, 40206); break;
    case 48: StoreUdp(w, 40240); break;
    case 49: StorePollMode(w, 40247); break;
    case 50:
        StoreEventMasks(w, "Gprs", 40254, false);
        w.U16(40259, w.Check("IncomingRingSense"));
        break;
    case 51: StoreAutoReset(w, 40260); break;
    case idWriteCalibration: StoreCalibration(w, 40086, 2); break;
    default: return false;
    }
    return true;
}

}  // namespace KLR_120_namespace
