#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "devices/kit/exchange/modbusexchange.h"
#include "devices/klr100/klr100core.h"

namespace KLR_100_namespace {

// Request ids of the КЛР-Н100 that other parts of the frame name. The ids
// of one contour's windows and writes run on with the contour n (0..3).
enum : TRequestId {
    idArchivePointers = 1,
    idNotStaffPointers = 2,
    idJournalPointers = 3,
    idGeneralCurrent = 4,
    idContourCurrent = 5,   // + n
    idMainAdjust = 9,
    idMainInput = 10,
    idContourSetup = 20,    // + n, and the three windows below
    idContourChanels = 24,
    idContourReactions = 28,
    idContourNotStaff = 32,
    idCalibrationWindow = 39,
    idCalibrationFlag = 41,
    idCalibrationMeasure = 42,
    idInternalTemperature = 43,
    idWriteSerial = 45,
    idWriteContourSetup = 58,  // + n, and the three writes below
    idWriteContourChanels = 62,
    idWriteContourReactions = 66,
    idWriteContourNotStaff = 70,
    idWriteCounterReset = 78,
    idWriteCalibration = 79,
    idLastWrite = 88,
    idFirstChunk = 91,
    idLastChunk = 100,
    idFirstSearch = 101,
};

// The four windows a contour's settings are read and written in, as
// sections of its settings copy: section s covers registers
// 40120 + 118n + Offset .. + Count - 1 and bytes 2 * Offset on of the copy.
struct TContourSection {
    uint16_t Offset, Count;
    TRequestId ReadId, WriteId;  // of contour 0
    int Page;
};
extern const TContourSection ContourSections[4];

// The КЛР-Н100's tables for the shared exchange engine.
const devcommon::TExchangeProfile& KLR100Profile();

// The exchange of one КЛР-Н100 frame: the images, a copy of each contour's
// current values and settings taken as their windows are shown, and the
// records of the archives and journals.
class TKLR100Exchange : public devcommon::TModbusExchange {
public:
    explicit TKLR100Exchange(devcommon::IExchangeSender& sender) : TModbusExchange(KLR100Profile(), sender) {}

    std::array<std::array<uint16_t, ContourCurrentWords>, ContourCount> ContureCurrent{};
    std::array<std::array<uint16_t, ContourSettingsWords>, ContourCount> ContureSettings{};
    std::vector<DayArchiveVaultStruct> MonthRecords, DayRecords;
    std::vector<HourArchiveVaultStruct> HourRecords;
    std::vector<JournalStruct> NotStaffRecords, JournalRecords;

    // Forgets the identification and the contours' current values.
    void ResetIdentification() override;
    // Copies one section of contour n's settings copy into the holding image
    // and writes it; a contour or section out of range writes nothing.
    void WriteContourSection(int section, int n);

protected:
    void WindowReady(TRequestId id) override;
    void ClearRecords(devcommon::TArchiveKind kind) override;
    void AppendRecords(devcommon::TArchiveKind kind, const uint8_t* data, size_t count) override;
};

}  // namespace KLR_100_namespace
