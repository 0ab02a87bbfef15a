/*
 * Fills the shared Modbus exchange engine's profile for the КЛР-Н130 once, and keeps the archive
 * records that transfers deliver. The profile lists read windows by request id and register range,
 * the chunked reads and the writes, and gives confirmation text for each write id. The constructor
 * hands the profile to TModbusExchange. ClearRecords and AppendRecords route each archive kind to
 * its own record vector, copying raw bytes straight into the record structures.
 */
#include "devices/klr130/klr130exchange.h"

#include <cstring>

namespace KLR_130_namespace {

using namespace devcommon;

const TExchangeProfile& KLR130Profile()
{
    static const TExchangeProfile profile = [] {
        TExchangeProfile p;
        p.IdentTag = "KLR130";
        p.VersionFormat = "KLR-Н130.%d.%d версия %d.%d";
        p.MaxMajor = 2;
        p.Input = InputImageSpec;
        p.Holding = HoldingImageSpec;
        // The second field is the request id that ShowWindow switches on, the third the first
        // register and the fourth the count. For example, id 14 reads 31 registers, 40268 to
        // 40298, which cover every window-14 row of ShowTable, the last being the float at
        // 40297–40298.
        p.Windows = {
            {0, 4, 30009, 105},  {4, 5, 40001, 27},   {4, 6, 30002, 7},    {5, 7, 40028, 63},
            {6, 8, 40091, 36},   {7, 9, 40140, 13},   {8, 10, 40153, 14},  {9, 11, 40167, 32},
            {10, 12, 40199, 22}, {11, 13, 40221, 16}, {12, 14, 40268, 31}, {13, 15, 40237, 31},
            {14, 16, 40299, 41}, {15, 17, 40340, 16}, {16, 18, 30129, 35}, {17, 19, 30164, 28},
            {18, 20, 30192, 12}, {18, 25, 30215, 16}, {19, 24, 40128, 12}, {20, 26, 40356, 23},
            // Read by the transfers, the calibration and the temperature button.
            {-1, idArchivePointers, 30114, 9},
            {-1, idNotStaffPointers, 30123, 3},
            {-1, idJournalPointers, 30126, 3},
            {-1, idCalibrationStart, 30204, 1},
            {-1, idCalibrationPoll, 30204, 11},
            {-1, idInternalTemperature, 30213, 1},
        };
        // The five chunks, ids 58 to 62, run back to back: 30001–30127 and 30128–30230, then
        // 40001–40127, 40128–40254 and 40255–40378.
        p.Chunks = {
            {-1, 58, 30001, 127}, {-1, 59, 30128, 103}, {-1, 60, 40001, 127},
            {-1, 61, 40128, 127}, {-1, 62, 40255, 124},
        };
        // The fields match the windows: for instance, write 32 sends the single register 40009
        // that ShowWindow decodes as the time correction, and writes 42 and 43 split 40268 into 1
        // and 30 registers.
        p.Writes = {
            {4, 27, 40001, 2},   {4, 28, 40011, 8},   {4, 29, 40023, 5},   {4, 30, 40019, 4},
            {4, 31, 40003, 6},   {4, 32, 40009, 1},   {4, 33, 40010, 1},   {5, 34, 40028, 63},
            {6, 35, 40091, 16},  {6, 36, 40107, 20},  {7, 37, 40140, 13},  {8, 38, 40153, 14},
            {9, 39, 40167, 32},  {10, 40, 40199, 22}, {11, 41, 40221, 16}, {12, 42, 40268, 1},
            {12, 43, 40269, 30}, {13, 44, 40237, 3},  {13, 45, 40240, 2},  {13, 46, 40242, 23},
            {13, 47, 40265, 3},  {16, 48, 40127, 1},  {20, 49, 40356, 23}, {14, 50, 40299, 34},
            {14, 51, 40333, 7},  {15, 52, 40340, 7},  {15, 53, 40347, 7},  {15, 54, 40354, 2},
            {19, 57, 40128, 12},
        };
        p.ArchivePointersId = idArchivePointers;
        p.NotStaffPointersId = idNotStaffPointers;
        p.JournalPointersId = idJournalPointers;
        p.FirstSearchId = idFirstSearch;
        p.LossThreshold = idFirstChunk;
        // There is one entry for each write id from 27 to 57. Ids 55 and 56 carry no text.
        p.Confirmations = {
            {27, "Заводской номер установлен", true},
            {28, "Имя объекта установлено", false},
            {29, "Пароль установлен", false},
            {30, "Пароль введен", false},
            {31, "Время и дата установлены", false},
            {32, "Величина корректировки времени установлена", false},
            {33, "Флаг сброса архива изменен", false},
            {34, "Параметры каналов расхода и дискретных входов установлены", false},
            {35, "Параметры каналов температуры установлены", false},
            {36, "Параметры каналов давления установлены", false},
            {37, "Общие параметры измерения установлены", false},
            {38, "Настройки тепловой системы установлены", false},
            {39, "Реакции на канальные НС установлены", false},
            {40, "Реакции на НС тепловой системы установлены", false},
            {41, "Маски событий ТС установлены", false},
            {42, "Значение выхода установлено", false},
            {43, "Параметры выходов установлены", false},
            {44, "Настройки порта 1 установлены", false},
            {45, "Настройки порта 2 установлены", false},
            {46, "Настройки модема установлены", false},
            {47, "Настройки фильтра установлены", false},
            {48, "Счетчики сброшены", false},
            {49, "SMS параметры установлены", false},
            {50, "Параметры подключения к интернету установлены", false},
            {51, "Параметры UDP канала установлены", false},
            {52, "Параметры расписания выхода в интернет установлены", false},
            {53, "Параметры событий выхода в интернет установлены", false},
            {54, "Параметры автосброса модема установлены", false},
            {55, nullptr, false},
            {56, nullptr, false},
            {57, "Калибровочные коэффициенты АЦП установлены", false},
        };
        // Month records share the day layout, and not-staff records share the journal layout. The
        // order is hour, day, month, not-staff, journal, as in the archive pages' record vectors.
        p.RecordSize = {sizeof(HourArchiveStruct), sizeof(DayArchiveStruct), sizeof(DayArchiveStruct),
                        sizeof(JournalStruct), sizeof(JournalStruct)};
        p.LivePages = {0, 4, 16, 17, 18};
        // Both setup-mode passwords and the dial-up password.
        p.SecretRegisters = {{40019, 8}, {40325, 8}};
        return p;
    }();
    return profile;
}

TKLR130Exchange::TKLR130Exchange(IExchangeSender& sender) : TModbusExchange(KLR130Profile(), sender) {}

namespace {
template <class Record>
void Append(std::vector<Record>& to, const uint8_t* data, size_t count)
{
    const size_t at = to.size();
    // The resize comes first so the target elements exist, and the pointer is taken after it
    // because the resize may reallocate.
    to.resize(at + count);
    std::memcpy(static_cast<void*>(to.data() + at), data, count * sizeof(Record));
}
}  // namespace

void TKLR130Exchange::ClearRecords(TArchiveKind kind)
{
    // Kinds outside the five listed are ignored.
    switch (kind) {
    case akHour: HourRecords.clear(); break;
    case akDay: DayRecords.clear(); break;
    case akMonth: MonthRecords.clear(); break;
    case akNotStaff: NotStaffRecords.clear(); break;
    case akJournal: JournalRecords.clear(); break;
    }
}

void TKLR130Exchange::AppendRecords(TArchiveKind kind, const uint8_t* data, size_t count)
{
    // Each kind goes to the vector whose record type matches its layout, so data must hold records
    // of that kind.
    switch (kind) {
    case akHour: Append(HourRecords, data, count); break;
    case akDay: Append(DayRecords, data, count); break;
    case akMonth: Append(MonthRecords, data, count); break;
    case akNotStaff: Append(NotStaffRecords, data, count); break;
    case akJournal: Append(JournalRecords, data, count); break;
    }
}

}  // namespace KLR_130_namespace
