#pragma once
#include <vector>

#include "devices/common/modbusexchange.h"
#include "devices/klr130/klr130core.h"

namespace KLR_130_namespace {

// Request ids of the КЛР-Н130 that other parts of the frame name.
enum : TRequestId {
    idArchivePointers = 1,
    idNotStaffPointers = 2,
    idJournalPointers = 3,
    idCurrentParams = 4,
    idCalibrationStart = 21,
    idCalibrationPoll = 22,
    idInternalTemperature = 23,
    idWriteSerial = 27,
    idWriteCalibration = 57,
    idFirstChunk = 58,
    idLastChunk = 62,
    idFirstSearch = 68,
};

// The КЛР-Н130's tables for the shared exchange engine.
const devcommon::TExchangeProfile& KLR130Profile();

// The exchange of one КЛР-Н130 frame: the shared engine with this model's
// profile and the vectors its archive and journal pages fill.
class TKLR130Exchange : public devcommon::TModbusExchange {
public:
    explicit TKLR130Exchange(devcommon::IExchangeSender& sender = devcommon::ServiceSender());

    std::vector<DayArchiveStruct> MonthRecords;
    std::vector<DayArchiveStruct> DayRecords;
    std::vector<HourArchiveStruct> HourRecords;
    std::vector<JournalStruct> NotStaffRecords;
    std::vector<JournalStruct> JournalRecords;

protected:
    void ClearRecords(devcommon::TArchiveKind kind) override;
    void AppendRecords(devcommon::TArchiveKind kind, const uint8_t* data, size_t count) override;
};

}  // namespace KLR_130_namespace
