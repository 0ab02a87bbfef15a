#pragma once
#include <cstdint>
#include <vector>

#include "devices/kit/exchange/recordexchange.h"
#include "devices/gu03/gu03records.h"

namespace GU03_namespace {

constexpr uint16_t InputFirst = 30001, InputWords = 163;
constexpr uint16_t HoldingFirst = 40001, HoldingWords = 292;

// Request ids the rest of the frame names.
enum : TRequestId {
    idArchivePointers = 1,
    idNotStaffPointers = 2,
    idJournalPointers = 3,
    idCurrent = 4,
    idMainSettings = 5,
    idWorkStart = 6,
    idImpulse = 7,
    idPressure = 8,
    idMeasure = 9,
    idReactions = 10,
    idEvents = 11,
    idOutputs = 12,
    idPorts = 13,
    idInternet = 14,
    idSchedule = 15,
    idService = 16,
    idErrorCounters = 17,
    idCalibrationStart = 18,
    idCalibrationPoll = 19,
    idCoefficients = 20,
    idNetCounters = 21,
    idSms = 22,
    idDozator = 23,
    idDozatorPoll = 24,
    // Writes.
    idWriteSerial = 25,
    idWriteObjectName = 26,
    idWritePassword = 27,
    idEnterPassword = 28,
    idWriteDateTime = 29,
    idWriteTimeCorrection = 30,
    idWriteClearArchive = 31,
    idWriteImpulse = 32,
    idWritePressure = 33,
    idWriteMeasure = 34,
    idWriteReactions = 35,
    idWriteEvents = 36,
    idWriteOutputRegister = 37,
    idWriteOutputs = 38,
    idWritePort1 = 39,
    idWritePort2 = 40,
    idWriteModem = 41,
    idWriteFilter = 42,
    idWriteResetCounters = 43,
    idWriteSms = 44,
    idWriteInternet = 45,
    idWriteUdp = 46,
    idWritePollMode = 47,
    idWritePollEvents = 48,
    idWriteAutoReset = 49,
    idWriteCoefficients = 52,
    idWriteDozatorCommand = 53,
    idWriteDozator = 54,
    idFirstChunk = 55,
    idLastChunk = 59,
    idFirstSearch = 65,
};

// Configuration flags of the identification's model bytes: bit 0 a
// two-channel model, bit 1 a four-channel model, bit 2 the pressure
// channels and the extra outputs.
uint8_t ConfigFlagsOf(uint8_t hiModVer, uint8_t loModVer);

const devcommon::TExchangeProfile& GU03Profile();

// The exchange of one ГУ-03 frame; it keeps the records the pages bring.
class TGU03Exchange : public devcommon::TRecordExchange<HourArchiveStruct, DayArchiveStruct, JournalStruct> {
public:
    explicit TGU03Exchange(devcommon::IExchangeSender& sender) : TRecordExchange(GU03Profile(), sender) {}
};

}  // namespace GU03_namespace

namespace GU03_namespace {
// Whole images, wire order <-> host order (each its own inverse).
void ConvertInputImage(uint16_t* image);
void ConvertHoldingImage(uint16_t* image);
}  // namespace GU03_namespace
