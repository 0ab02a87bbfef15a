#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "devices/family-onesystem/klronerecords.h"
#include "devices/kit/exchange/modbusexchange.h"
#include "devices/kit/exchange/recordexchange.h"

// What the exchanges of the one-heat-system КЛР heat computers share: the
// ring pointers, the calibration and internal-temperature windows, the record
// sizes, the bulk read over both images converted once after its last chunk,
// and the record vectors the transfers fill. A model adds its identification,
// images, page windows, writes and confirmations.
namespace devcommon::klrone {

enum : TRequestId {
    idArchivePointers = 1,
    idNotStaffPointers = 2,
    idJournalPointers = 3,
    idCurrentParams = 4,
    idCalibrationStart = 19,
    idCalibrationPoll = 20,
    idInternalTemperature = 21,
    idWriteSerial = 25,
};
// Register of the calibration status; the mean codes follow it.
constexpr uint16_t CalibrationRegister = 30135;

// What a model of the family sets itself.
struct TOneModel {
    const char* IdentTag;       // "KLR120"
    const char* VersionFormat;  // of the four version bytes
    uint8_t MaxMajor;
    TImageShape Input, Holding;
    TRequestId FirstChunkId;   // the bulk read's chunks follow on, input first
    TRequestId FirstSearchId;  // the six date searches follow on
    // Whether the first date search and the first chunk go out with fresh retries.
    bool RetryFirstSteps;
};

// The family's profile for a model: the model puts its page windows before
// the family's and adds its writes, confirmations and live pages. Losses below
// the first chunk's id are never retried. The writes 25..32 and their
// confirmations are the family's.
TExchangeProfile OneSystemProfile(const TOneModel& model);

// The engine with the vectors its archive and journal transfers fill.
class TOneSystemExchange : public TRecordExchange<HourArchiveStruct, DayArchiveStruct, JournalStruct> {
public:
    TOneSystemExchange(const TExchangeProfile& profile, IExchangeSender& sender) : TRecordExchange(profile, sender)
    {
    }
};

// The exchange of one frame of a model: the family's engine with the model's profile.
template <const TExchangeProfile& (*ModelProfile)()>
class TOneModelExchange : public TOneSystemExchange {
public:
    explicit TOneModelExchange(IExchangeSender& sender = ServiceSender()) : TOneSystemExchange(ModelProfile(), sender)
    {
    }
};

}  // namespace devcommon::klrone
