#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "devices/kit/klr/klrrecords.h"
#include "devices/kit/exchange/modbusexchange.h"
#include "devices/kit/exchange/recordexchange.h"

// What the exchanges of the КЛР heat computers share: the record vectors
// the archive and journal transfers fill, and the parts of the profile every
// model of the family has alike.
namespace devcommon::klr {

inline namespace family {
// Request ids every model of the family gives the same registers.
enum : TRequestId {
    idArchivePointers = 1,
    idNotStaffPointers = 2,
    idJournalPointers = 3,
    idCurrentParams = 4,
    idCalibrationStart = 21,
    idCalibrationPoll = 22,
    idInternalTemperature = 23,
    idWriteSerial = 27,
};
}  // namespace family

// A model's profile with what the family shares: the windows read only by
// the transfers, the calibration and the temperature button, the ring-pointer
// ids, the record sizes, the live pages and the confirmations of the first
// writes (27..34). The model puts its page windows before the family's and
// its own confirmations after them.
TExchangeProfile FamilyProfile(const char* identTag, const char* versionFormat, uint8_t maxMajor,
                               const TImageShape& input, const TImageShape& holding);

// The engine with the vectors its archive and journal transfers fill.
class TFamilyExchange : public TRecordExchange<HourArchiveStruct, DayArchiveStruct, JournalStruct> {
public:
    TFamilyExchange(const TExchangeProfile& profile, IExchangeSender& sender) : TRecordExchange(profile, sender) {}

    TArchiveRecords Archives() const { return {HourRecords, DayRecords, MonthRecords}; }
};

// The exchange of one frame of a model: the family's engine and record
// vectors with the model's profile.
template <const TExchangeProfile& (*ModelProfile)()>
class TModelExchange : public TFamilyExchange {
public:
    explicit TModelExchange(IExchangeSender& sender = ServiceSender()) : TFamilyExchange(ModelProfile(), sender) {}
};

}  // namespace devcommon::klr
