// The settings the engineer types, checked, stored into the holding image and
// written to the КЛР-Н130.
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QLineEdit>
#include <QTimeEdit>
#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>

#include <cstring>
#include <map>

#include "widgets/custombitedit.h"
#include "services/services.h"
#include "util/klrutil.h"
#include "util/sysutil.h"
#include "devices/kit/pages/ipv4.h"
#include "devices/kit/exchange/registerrows.h"
#include "devices/klr130/klr130frame.h"
#include "platform/exception.h"

namespace KLR_130_namespace {

namespace {


using devcommon::Refuse;

}  // namespace

// Stores the controls of one request id into the holding image through the writer and then sends
// them. An id the switch does not list returns at default, so nothing is stored or sent.
void TKLR130_Frame::Write(TRequestId id)
{
    devcommon::THoldingWriter w = Writer();
    switch (id) {
    case 27: StoreSerial(w); break;
    case 28: StoreObjectName(w); break;
    case 29:
    case 30: StorePassword(w, id == 29); break;
    case 31: StoreDateTime(w); break;
    case 32: {
        // Sign and magnitude in bits 0..5, the frequency output in bit 6.
        const int32_t v = GetEditInt(w.Edit("TimeCorrection"));
        if (!InRange(v, -31, 31)) Refuse("Величина корректировке должна быть в диапазоне -30...30");
        // The magnitude sits in the low five bits, and 0x20 is set only for a positive value: -5
        // gives 0x05 and +7 gives 0x27, while zero has no sign bit.
        w.U16(40009, (v < 0 ? -v : v) | (v > 0 ? 0x20 : 0) | w.Check("FTOutBox") << 6 |
                         w.Check("AutoTranslationTime") << 8);
        break;
    }
    case 33: w.U16(40010, int64_t(ClearArchivePending ? 0 : 1)); break;
    case 34: StoreImpulseChanels(w); break;
    case 35: StoreTemperatures(w); break;
    case 36: StorePressures(w); break;
    case 37: StoreMainMeasure(w, 40140); break;
    case 38: StoreContureSetup(w, 40153); break;
    case 39: StoreReactions(w, 40167, "ChanelReaction", 32); break;
    case 40: StoreReactions(w, 40199, "ContureReaction", 22); break;
    case 41: StoreNotStaffMasks(w, 40221); break;
    case 42: w.U16(40268, w.Bits("OutputRegister")); break;
    case 43:
        w.U16(40269, w.Bits("OutputPolarity"));
        // ModeDOUT1..3 go to 40270..40272, one register each, between the polarity and the event
        // masks.
        for (int n = 1; n <= 3; ++n) w.U16(uint16_t(40269 + n), w.Index(QString("ModeDOUT%1").arg(n)));
        StoreEventMasks(w, "Out", 40273);
        // The two conditions sit four registers apart: their packed combos are at 40279 and 40283,
        // and each is followed by its coefficient two registers later.
        StorePacked(w, 40279, {"ComboCondition1", "Param1Condition1", "Param2Condition1"});
        w.EditFloat(40281, "Koef1Condition1");
        StorePacked(w, 40283, {"ComboCondition2", "Param1Condition2", "Param2Condition2"});
        w.EditFloat(40285, "Koef1Condition2");
        // The top byte of a frequency output is the instrument's: it goes back as last read.
        StorePacked(w, 40287, {"FreqFormula1", "Param1Freq1", "Param2Freq1"}, true);
        // Each frequency output spans six registers: the packed word at 40287, coefficients at
        // 40289 and 40291, and the second output from 40293.
        w.EditFloat(40289, "Koef1Freq1");
        w.EditFloat(40291, "Koef2Freq1");
        StorePacked(w, 40293, {"FreqFormula2", "Param1Freq2", "Param2Freq2"}, true);
        w.EditFloat(40295, "Koef1Freq2");
        w.EditFloat(40297, "Koef2Freq2");
        break;
    case 44:
        StorePort(w, "NetAddress", 40237, "PacketDelay", 40239);
        // The interface mode sits at 40238, between port 1's address at 40237 and its delay at
        // 40239.
        w.U16(40238, w.Index("InterfaseMode"));
        break;
    case 45: StorePort(w, "NetAddress2", 40240, "PacketDelay2", 40241); break;
    case 46: StoreModem(w, 40242); break;
    case 47: StoreFilter(w, 40265); break;
    // Request 48 stores a single 1 at 40127 and reads no control.
    case 48: w.U16(40127, 1); break;
    case 49: StoreSms(w, 40356); break;
    case 50: StoreInternet(w, 40299); break;
    case 51: StoreUdp(w, 40333); break;
    case 52: StorePollMode(w, 40340); break;
    case 53:
        // The GPRS event masks start at 40347, and the incoming-ring flag follows at 40353.
        StoreEventMasks(w, "Gprs", 40347);
        w.U16(40353, w.Check("IncomingRingSense"));
        break;
    case 54: StoreAutoReset(w, 40354); break;
    case 57: StoreCalibration(w, 40128); break;
    default: return;
    }
    // Reached only by the ids listed above, once their registers are stored.
    SendWrite(w, id);
}

}  // namespace KLR_130_namespace
