/*
 * Fills a TExchangeProfile with what every model of the КЛР family carries alike. The caller's
 * identity tag, version format, highest major number and image shapes are copied in. The windows,
 * ring-pointer ids, confirmations, record sizes and live pages are fixed here, and the whole
 * profile is returned by value.
 */
#include "devices/family-klr30/klrexchange.h"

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
    // Calibration start and calibration poll name the same register, 30204, and differ only in
    // their last field: 1 against 11.
    p.Windows = {
        {-1, idArchivePointers, 30114, 9},
        {-1, idNotStaffPointers, 30123, 3},
        {-1, idJournalPointers, 30126, 3},
        {-1, idCalibrationStart, 30204, 1},
        {-1, idCalibrationPoll, 30204, 11},
        {-1, idInternalTemperature, 30213, 1},
    };
    // The three ring-pointer ids repeat the ids of the first three windows.
    p.ArchivePointersId = idArchivePointers;
    p.NotStaffPointersId = idNotStaffPointers;
    p.JournalPointersId = idJournalPointers;
    // Only the serial-number write has its third field true; 28..34 continue numerically from
    // idWriteSerial = 27.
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
    // Month records reuse the day struct and not-staff records reuse the journal struct, so each
    // of these two sizes appears twice.
    p.RecordSize = {sizeof(HourArchiveStruct), sizeof(DayArchiveStruct), sizeof(DayArchiveStruct),
                    sizeof(JournalStruct), sizeof(JournalStruct)};
    p.LivePages = {0, 4, 16, 17, 18};
    return p;
}

}  // namespace devcommon::klr
