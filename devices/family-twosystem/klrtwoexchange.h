#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "devices/family-twosystem/klrtworecords.h"
#include "devices/kit/exchange/modbusexchange.h"

// What the exchanges of the two-heat-system heat computers share: the
// register images and their layout, the page windows (one per heat system
// where a page shows one), the archive kinds and record parts, the bulk read
// and the record vectors the transfers fill. A model adds its identification,
// the ids of its bulk read and searches, its writes and confirmations.
namespace devcommon::klrtwo {

constexpr uint16_t InputFirst = 30001, InputWords = 542;
constexpr uint16_t HoldingFirst = 40001, HoldingWords = 574;
// The input table describes four registers more than the image holds; the
// walk ends with the image.
extern const TLayoutEntry InputLayout[15];
extern const TLayoutEntry HoldingLayout[38];
extern const TImageShape InputImageShape, HoldingImageShape;

enum : TRequestId {
    idArchivePointers = 1,
    idNotStaffPointers = 2,
    idJournalPointers = 3,
    idGeneral = 4,
    idTs1Current = 5,
    idTs2Current = 6,
    idTs1Settings = 17,
    idTs2Settings = 18,
    idMicroId = 27,
    idWriteSerial = 28,
    idWriteDateTime = 29,
    idWriteFlowChanels = 35,
    idWriteEmptyPipe = 36,
    idWriteTs1Settings = 43,
    idWriteTs2Settings = 44,
    idWriteTs1Reactions = 45,
    idWriteTs2Reactions = 46,
    idWriteCalibration = 53,
};
constexpr int BulkChunkCount = 10;

// What a model of the family sets itself.
struct TTwoModel {
    TIdentification Identification;
    TRequestId FirstChunkId;   // the bulk read's ten chunks follow on
    TRequestId FirstSearchId;  // the ten date searches follow on
};

// The family's profile for a model: the model appends its own page windows,
// writes and confirmations (56 on).
TExchangeProfile TwoSystemProfile(const TTwoModel& model);

// The engine with the vectors its archive and journal transfers fill.
class TTwoSystemExchange : public TModbusExchange {
public:
    TTwoSystemExchange(const TExchangeProfile& profile, IExchangeSender& sender) : TModbusExchange(profile, sender) {}

    std::vector<ArchiveStruct> MonthRecords, DayRecords, HourRecords;
    std::vector<ArchiveTotalStruct> TotalDayRecords, TotalMonthRecords;
    std::vector<JournalStruct> NotStaffJournal, OperatorJournal;

protected:
    // Every received archive record passes here, assembled, before it is kept
    // (a model converts the records of an older firmware in place).
    virtual void AcceptArchiveRecord(TArchiveKind kind, ArchiveStruct* record, ArchiveTotalStruct* total) {}

    void ClearRecords(TArchiveKind kind) override;
    void AppendRecords(TArchiveKind kind, const uint8_t* data, size_t count) override;
};

}  // namespace devcommon::klrtwo
