#pragma once
#include <cstdint>

#include "devices/family-twosystem/klrtwoexchange.h"

// The ЗНТ-9 in its modifications -01 and -02: the two-heat-system exchange
// with its own identification, bulk-read and search ids, the efficiency page
// and the archive records of firmware 1.0 brought into the current layout.
namespace ZNT9_namespace {

enum : TRequestId {
    idEfficiencyValues = 25,
    idEfficiencyParams = 26,
    idWriteBatteryCapacity = 56,
    idWriteLcdCalibration = 57,
    idWriteEfficiency = 58,
    idWriteClearEfficiency = 59,
    idFirstChunk = 60,
    idFirstSearch = 70,
};

// The model flag is the modification byte of the identification.
enum : uint8_t { Modification01 = 1, Modification02 = 2 };

const devcommon::klrtwo::TTwoModel& ZNT9Model();
const devcommon::TExchangeProfile& ZNT9Profile();

// Firmware 1.0 kept the temperatures, differences, pressures and times of a
// heat-system part one field further on and counted only two NS times; these
// bring its records into the current layout in place.
void FixOldArchiveRecord(devcommon::klrtwo::ArchiveStruct& record);
void FixOldTotalRecord(devcommon::klrtwo::ArchiveTotalStruct& record);

class TZNT9Exchange : public devcommon::klrtwo::TTwoSystemExchange {
public:
    explicit TZNT9Exchange(devcommon::IExchangeSender& sender) : TTwoSystemExchange(ZNT9Profile(), sender) {}

    // Set at each accepted identification from its version: 1.0.
    bool Firmware10 = false;

protected:
    void AcceptArchiveRecord(devcommon::TArchiveKind kind, devcommon::klrtwo::ArchiveStruct* record,
                             devcommon::klrtwo::ArchiveTotalStruct* total) override;
};

}  // namespace ZNT9_namespace
