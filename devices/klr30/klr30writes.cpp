// The settings the engineer types, checked, stored into the holding image and
// written to the КЛР-Н30.
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QTimeEdit>
#include <map>

#include "services/services.h"
#include "util/klrutil.h"
#include "util/sysutil.h"
#include "devices/kit/exchange/registerrows.h"
#include "devices/klr30/klr30frame.h"

namespace KLR_30_namespace {

using devcommon::Refuse;

// Each id stores its settings into the holding image through the writer, and a single SendWrite
// then sends them. An id not listed returns without sending anything.
void TKLR30_Frame::Write(TRequestId id)
{
    devcommon::THoldingWriter w = Writer();
    switch (id) {
    case idWriteSerial: StoreSerial(w); break;
    case idWriteObjectName: StoreObjectName(w); break;
    case idWritePassword:
    case idEnterPassword: StorePassword(w, id == idWritePassword); break;
    case idWriteDateTime: StoreDateTime(w); break;
    case idWriteTimeCorrection: {
        // The arrows and the check keep to -31..31; the message names the
        // instrument's documented -30..30.
        const int32_t v = GetEditInt(w.Edit("TimeCorrection"));
        if (!InRange(v, -31, 31)) Refuse("Величина корректировке должна быть в диапазоне -30...30");
        // The correction and the auto-translation check go into register 40009, in the bytes
        // selected by the second argument.
        w.SignedByte(40009, false, int64_t(v));
        w.Byte(40009, true, w.Check("AutoTranslationTime"));
        break;
    }
    // Writes 0 when ArchiveResetFlag is set and 1 otherwise.
    case idWriteArchiveReset: w.U16(40010, int64_t(ArchiveResetFlag ? 0 : 1)); break;
    case idWriteImpulseChanels: StoreImpulseChanels(w); break;
    case idWriteTemperatureChanels:
        // One write for the temperature and the pressure channels.
        StoreTemperatures(w);
        StorePressures(w);
        w.U16(40127, w.Index("MeasurePeriodTP"));
        break;
    case idWriteMainMeasure: StoreMainMeasure(w, 40141); break;
    case idWriteContureSetup: StoreContureSetup(w, 40154); break;
    // The 32 channel reactions fill 40168..40199, and the 22 contour reactions follow at
    // 40200..40221. The abnormal-situation masks start right after, at 40222.
    case idWriteChanelReaction: StoreReactions(w, 40168, "ChanelReaction", 32); break;
    case idWriteContureReaction: StoreReactions(w, 40200, "ContureReaction", 22); break;
    case idWriteNotStaffMasks: StoreNotStaffMasks(w, 40222); break;
    case idWriteOutputRegister: w.U16(40246, w.Bits("OutputRegister")); break;
    case idWriteOutputSetup:
        w.U16(40247, w.Bits("OutputPolarity"));
        w.U16(40248, w.Index("ModeDOUT1"));
        StoreEventMasks(w, "Out", 40249);
        StorePacked(w, 40255, {"ComboCondition1", "Param1Condition1", "Param2Condition1"});
        // The float takes 40257 and 40258, so the timetable mode follows at 40259.
        w.EditFloat(40257, "Koef1Condition1");
        w.U16(40259, w.Index("DoutTimetableMode"));
        w.U16(40260, w.Bits("WeekDoutComboBox"));
        // The 32-bit month mask covers 40261 and 40262, which is why the start time is at 40263.
        w.U32(40261, w.Bits("MonthDoutComboBox"));
        w.U16(40263, w.Minutes("StartDoutTime"));
        w.U16(40264, w.Minutes("StopDoutTime"));
        break;
    case idWritePort1: StorePort(w, "NetAddress", 40238, "PacketDelay", 40239); break;
    case idWritePort2: StorePort(w, "NetAddress2", 40240, "PacketDelay2", 40241); break;
    case idWriteFilter: StoreFilter(w, 40243); break;
    case idWriteCounterReset: w.U16(40128, 1); break;
    case idWriteSms: StoreSms(w, 40265); break;
    case idWriteCalibration: StoreCalibration(w, 40129); break;
    default: return;
    }
    SendWrite(w, id);
}

}  // namespace KLR_30_namespace
