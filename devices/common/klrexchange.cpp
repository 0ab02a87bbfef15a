/*
 * Builds the exchange profile shared by the family's devices and keeps the raw archive records
 * they read. FamilyProfile puts the fixed parts around the caller's ident tag, version format,
 * major limit and register image shapes: read windows, confirmation messages and record sizes.
 * TFamilyExchange keeps one record vector per archive kind. ClearRecords and AppendRecords choose
 * the vector by kind and touch nothing for a kind not listed.
 */
#include "devices/common/klrexchange.h"

#include <cstring>

namespace devcommon::klr {

TExchangeProfile FamilyProfile(const char* identTag, const char* versionFormat, uint8_t maxMajor,
                               const TImageShape& input, const TImageShape& holding)
{
    TExchangeProfile p;
    p.IdentTag = identTag;
    p.VersionFormat = versionFormat;
    p.MaxMajor = maxMajor;
    p.Input = input;
    p.Holding = holding;
    // Each window pairs a request id with a start register and a word count. The calibration start
    // and poll windows share register 30204, reading 1 and 11 words.
    p.Windows = {
        {-1, idArchivePointers, 30114, 9},
        {-1, idNotStaffPointers, 30123, 3},
        {-1, idJournalPointers, 30126, 3},
        {-1, idCalibrationStart, 30204, 1},
        {-1, idCalibrationPoll, 30204, 11},
        {-1, idInternalTemperature, 30213, 1},
    };
    p.ArchivePointersId = idArchivePointers;
    p.NotStaffPointersId = idNotStaffPointers;
    p.JournalPointersId = idJournalPointers;
    p.Confirmations = {
        {idWriteSerial, "Заводской номер установлен", true},
        {28, "Имя объекта установлено", false},
        {29, "Пароль установлен", false},
        {30, "Пароль введен", false},
        {31, "Время и дата установлены", false},
        {32, "Величина корректировки времени установлена", false},
        {33, "Флаг сброса архива изменен", false},
        {34, "Параметры каналов расхода и дискретных входов установлены", false},
    };
    // Sizes are listed hour, day, month, not-staff, journal, as in the switches below. Month
    // records reuse the day layout, and not-staff records reuse the journal layout.
    p.RecordSize = {sizeof(HourArchiveStruct), sizeof(DayArchiveStruct), sizeof(DayArchiveStruct),
                    sizeof(JournalStruct), sizeof(JournalStruct)};
    p.LivePages = {0, 4, 16, 17, 18};
    return p;
}

namespace {
// Copies count records byte for byte after the existing ones. With 3 stored and count 2, the
// vector grows to 5 and slots 3 and 4 are overwritten. data must hold count * sizeof(Record)
// bytes, and Record must be copyable as raw bytes. A count of 0 changes nothing.
template <class Record>
void Append(std::vector<Record>& to, const uint8_t* data, size_t count)
{
    const size_t at = to.size();
    to.resize(at + count);
    std::memcpy(static_cast<void*>(to.data() + at), data, count * sizeof(Record));
}
}  // namespace

void TFamilyExchange::ClearRecords(TArchiveKind kind)
{
    switch (kind) {
    case akHour: HourRecords.clear(); break;
    case akDay: DayRecords.clear(); break;
    case akMonth: MonthRecords.clear(); break;
    case akNotStaff: NotStaffRecords.clear(); break;
    case akJournal: JournalRecords.clear(); break;
    }
}

void TFamilyExchange::AppendRecords(TArchiveKind kind, const uint8_t* data, size_t count)
{
    switch (kind) {
    case akHour: Append(HourRecords, data, count); break;
    case akDay: Append(DayRecords, data, count); break;
    case akMonth: Append(MonthRecords, data, count); break;
    case akNotStaff: Append(NotStaffRecords, data, count); break;
    case akJournal: Append(JournalRecords, data, count); break;
    }
}

}  // namespace devcommon::klr
