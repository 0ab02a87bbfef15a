/*
 * Describes to the common exchange how these heat computers are read and written. It covers the
 * word layout of both register images and the windows each page requests, each given as page,
 * request id, first register, count and an optional heat system. It also sets the bulk read in
 * chunks, the archive rings and record parts, the fixed write windows and their confirmations.
 * TwoSystemProfile combines these tables with the model's identification and id bases.
 * TTwoSystemExchange holds the seven record vectors, which ClearRecords empties and AppendRecords
 * fills as records arrive.
 */
#include "devices/family-twosystem/klrtwoexchange.h"

namespace devcommon::klrtwo {

const TLayoutEntry InputLayout[15] = {
    {0, 41}, {1, 5},  {0, 23}, {1, 12}, {0, 20}, {1, 48}, {0, 28}, {1, 48},  // 30001..30338
    {0, 28}, {1, 27}, {0, 17}, {1, 8},  {0, 61}, {1, 12}, {1, 4},            // 30339..30542
};

// A {0, n} entry is n one-word values and a {1, n} entry is n two-word values. From 40054, {1, 12}
// spans the twelve 32-bit calibration coefficients through 40077. From 40103, {1, 45} spans the
// five nine-channel float runs through 40192.
const TLayoutEntry HoldingLayout[38] = {
    {1, 1},  {0, 9},  {0, 40}, {0, 2},  {1, 12}, {0, 10}, {1, 1},  {0, 13}, {1, 45}, {0, 19},  // 40001..40211
    {1, 1},  {0, 18}, {0, 32}, {0, 30}, {0, 33}, {0, 3},  {1, 1},  {0, 32}, {0, 61}, {0, 61},  // 40212..40485
    {0, 12}, {0, 8},  {0, 4},  {1, 2},  {0, 2},  {1, 1},  {0, 18}, {0, 7},  {1, 2},  {0, 5},   // 40486..40551
    {1, 2},  {0, 2},  {1, 1},  {0, 2},  {0, 1},  {1, 2},  {0, 6},  {1, 1},                     // 40552..40574
};

// The last argument must equal the length of its array, 15 and 38, because only the pointer is
// passed.
const TImageShape InputImageShape{InputFirst, InputWords, InputLayout, 15};
const TImageShape HoldingImageShape{HoldingFirst, HoldingWords, HoldingLayout, 38};

// The pages 11 and 12 in the windows request the same two heat-system windows; only the page
// differs.
TExchangeProfile TwoSystemProfile(const TTwoModel& model)
{
    TExchangeProfile p;
    p.Identification = model.Identification;
    p.MaxMajor = 1;
    p.Input = InputImageShape;
    p.Holding = HoldingImageShape;
    // Page order within a page is request order.
    p.Windows = {
        {-1, idArchivePointers, 30008, 21},
        {-1, idNotStaffPointers, 30020, 3},
        {-1, idJournalPointers, 30023, 3},
        {0, idGeneral, 30042, 77},
        {1, idTs1Current, 30119, 121, 0},
        {1, idTs2Current, 30243, 121, 1},
        {5, 10, 40001, 52},
        {5, 11, 30001, 7},
        {6, 12, 40103, 117},
        {7, 13, 40232, 32},
        {8, 14, 40264, 31},
        {9, 15, 40295, 16},
        {10, 16, 40327, 36},
        {11, idTs1Settings, 40364, 61, 0},
        {11, idTs2Settings, 40425, 61, 1},
        {12, idTs1Settings, 40364, 61, 0},
        {12, idTs2Settings, 40425, 61, 1},
        {13, 19, 40486, 4},
        {14, 20, 40490, 30},
        {15, 21, 40536, 26},
        {16, 7, 30494, 17},
        {17, 8, 30367, 63},
        {18, 9, 30430, 64},
        {19, 22, 40054, 34},
        {20, 24, 30511, 24},
        {20, 23, 40562, 1},
    };
    // The images in chunks of at most 127 registers, input first.
    const uint16_t chunks[BulkChunkCount][2] = {{30001, 127}, {30128, 127}, {30255, 127}, {30382, 127},
                                                {30509, 34},  {40001, 127}, {40128, 127}, {40255, 127},
                                                {40382, 127}, {40509, 66}};
    // Chunk ids run consecutively from FirstChunkId. 30001 + 4 × 127 = 30509, and the fifth chunk
    // of 34 registers ends at 30542. The holding half likewise ends at 40509 + 66 − 1 = 40574.
    for (int i = 0; i < BulkChunkCount; ++i)
        p.Chunks.push_back({-1, model.FirstChunkId + TRequestId(i), chunks[i][0], chunks[i][1]});
    p.ConvertChunksOnArrival = false;
    p.SkipKnownIdentification = true;
    p.RefuseDuringReadAll = true;
    p.RetryFirstSearchStep = true;
    p.RetryFirstChunk = false;
    // The search and chunk ids come from the model, so each model keeps its own id range.
    p.FirstSearchId = model.FirstSearchId;
    // Losses below the bulk read's ids are never retried.
    p.LossThreshold = model.FirstChunkId;
    p.ArchivePointersId = idArchivePointers;
    p.NotStaffPointersId = idNotStaffPointers;
    p.JournalPointersId = idJournalPointers;
    // All seven rings in kind order at 30008: hour, day, month, total day,
    // NS journal, operator journal, total month.
    p.ArchiveKinds = {
        {akMonth, 2, 6, true}, {akTotalMonth, 6, 18, true}, {akDay, 1, 3, false},
        {akTotalDay, 3, 9, false}, {akHour, 0, 0, false},
    };
    // The values 4 and 5 are the places of the NS journal and the operator journal in the ring
    // order given for 30008.
    p.NotStaffWire = 4;
    p.JournalWire = 5;
    // Both journals use the JournalStruct record size.
    p.RecordSize[akNotStaff] = p.RecordSize[akJournal] = sizeof(JournalStruct);
    // A record arrives in three parts laid end to end, each marked by its own flag. The general
    // part starts at 0, TS1 at GeneralPartSize and TS2 at GeneralPartSize + TsPartSize.
    p.RecordParts = {
        {GeneralPartFlag, 0, GeneralPartSize},
        {Ts1PartFlag, GeneralPartSize, TsPartSize},
        {Ts2PartFlag, GeneralPartSize + TsPartSize, TsPartSize},
    };
    // The parts assemble into one record of RecordSize bytes.
    p.AssembledRecordSize = RecordSize;
    p.MicroIdId = idMicroId;
    // Windows of the writes whose window is fixed; the date-and-time button
    // writes the first six registers of id 29 only.
    p.Writes = {
        {5, idWriteSerial, 40001, 2}, {5, idWriteDateTime, 40003, 8}, {5, 30, 40012, 32}, {5, 31, 40048, 5},
        {5, 32, 40044, 4},   {5, 34, 40011, 1},   {6, idWriteEmptyPipe, 40214, 6},
        {6, idWriteFlowChanels, 40103, 108},       {6, 37, 40211, 3},   {7, 38, 40232, 32},
        {8, 39, 40264, 31},  {9, 40, 40295, 16},  {10, 41, 40327, 20}, {10, 42, 40347, 1},
        {11, idWriteTs1Settings, 40364, 9},        {11, idWriteTs2Settings, 40425, 9},
        {12, idWriteTs1Reactions, 40375, 38},      {12, idWriteTs2Reactions, 40436, 38},
        {13, 47, 40486, 4},  {14, 48, 40490, 4},  {14, 49, 40494, 4},  {14, 50, 40490, 30},
        {15, 51, 40537, 25}, {15, 52, 40536, 1},  {19, idWriteCalibration, 40054, 30},
        {17, 54, 40084, 3},  {17, 55, 40053, 1},
    };
    // The password entered (40044..40047) and the new one (40048..40051).
    p.SecretRegisters = {{40044, 8}};
    p.LivePages = {0, 1, 5, 16, 17, 18, 20};
    // The writes both models confirm alike; each adds its own from 56 on.
    p.Confirmations = {
        {idWriteSerial, "Заводской номер установлен", true},
        {29, "Время и дата установлены", false},
        {30, "Параметры идентификации установлены", false},
        {31, "Пароль установлен", false},
        {32, "Пароль введен", false},
        {33, nullptr, false},
        {34, "Флаг сброса архива изменен", false},
        {35, "Параметры каналов расхода установлены", false},
        {36, nullptr, false},  // the empty-pipe signals, confirmed with the flow channels
        {37, "Настройки фильтра установлены", false},
        {38, "Параметры каналов температур установлены", false},
        {39, "Параметры каналов давления установлены", false},
        {40, "Параметры дискретных входов установлены", false},
        {41, "Общие параметры измерения установлены", false},
        {42, "Дистанционная tхв установлена", false},
        {43, "Настройки тепловой системы 1 установлены", false},
        {44, "Настройки тепловой системы 2 установлены", false},
        {45, "Контроль НС тепловой системы 1 установлены", false},
        {46, "Контроль НС тепловой системы 2 установлены", false},
        {47, "Контроль дополнительных НС установлены", false},
        {48, "Параметры порта 1 установлены", false},
        {49, "Параметры порта 2 установлены", false},
        {50, "Параметры интерфейсов установлены", false},
        {51, "Параметры дискретных выходов установлены", false},
        {52, "Значение регистра выхода установлено", false},
        {idWriteCalibration, "Калибровочные коэффициенты АЦП установлены", false},
        {54, "Сервисные режимы установлены", false},
        {55, "Счетчики сброшены", false},
    };
    return p;
}

// Each kind clears only its own vector; a kind outside the seven leaves every vector as it was.
void TTwoSystemExchange::ClearRecords(TArchiveKind kind)
{
    if (kind == akHour) HourRecords.clear();
    if (kind == akDay) DayRecords.clear();
    if (kind == akMonth) MonthRecords.clear();
    if (kind == akTotalDay) TotalDayRecords.clear();
    if (kind == akTotalMonth) TotalMonthRecords.clear();
    if (kind == akNotStaff) NotStaffJournal.clear();
    if (kind == akJournal) OperatorJournal.clear();
}

// Hour, day and month records share ArchiveStruct, and the two totals share ArchiveTotalStruct.
// The two pointers select the target vector, and at most one of them is non-null.
void TTwoSystemExchange::AppendRecords(TArchiveKind kind, const uint8_t* data, size_t count)
{
    std::vector<ArchiveStruct>* archive = kind == akHour    ? &HourRecords
                                          : kind == akDay   ? &DayRecords
                                          : kind == akMonth ? &MonthRecords
                                                            : nullptr;
    std::vector<ArchiveTotalStruct>* total = kind == akTotalDay     ? &TotalDayRecords
                                             : kind == akTotalMonth ? &TotalMonthRecords
                                                                    : nullptr;
    // Here r points at the first of the count records just appended. Each new record goes through
    // AcceptArchiveRecord, with the pointer of the other struct passed as null.
    if (archive) {
        ArchiveStruct* r = AppendRecordBytes(*archive, data, count);
        for (size_t i = 0; i < count; ++i) AcceptArchiveRecord(kind, r + i, nullptr);
    } else if (total) {
        ArchiveTotalStruct* r = AppendRecordBytes(*total, data, count);
        for (size_t i = 0; i < count; ++i) AcceptArchiveRecord(kind, nullptr, r + i);
    } else if (kind == akNotStaff) {
        AppendRecordBytes(NotStaffJournal, data, count);
    } else if (kind == akJournal) {
        AppendRecordBytes(OperatorJournal, data, count);
    }
}

}  // namespace devcommon::klrtwo
