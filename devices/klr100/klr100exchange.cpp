/*
 * Describes how the device is read and written over Modbus and keeps each contour's register
 * copies in step with the input and holding images. KLR100Profile builds, once, the tables the
 * generic exchange works from: the windows each page reads, the bulk chunks, the writes with their
 * confirmation texts, and how archive records split into a general part and four contour parts.
 * TKLR100Exchange copies arriving contour windows into ContureCurrent and ContureSettings. It also
 * copies a settings section back into the holding image before sending it, and stores archive
 * records by kind.
 */
#include "devices/klr100/klr100exchange.h"

#include <algorithm>
#include <cstring>

namespace KLR_100_namespace {

using namespace devcommon;

// The four sections of a contour's settings cover its 118 registers without gaps: 0 + 14 = 14, 14
// + 51 = 65, 65 + 44 = 109 and 109 + 9 = 118. Each section has its own read and write request ids,
// which are offset by the contour number.
const TContourSection ContourSections[4] = {
    {0, 14, idContourSetup, idWriteContourSetup, 10},
    {14, 51, idContourChanels, idWriteContourChanels, 11},
    {65, 44, idContourReactions, idWriteContourReactions, 12},
    {109, 9, idContourNotStaff, idWriteContourNotStaff, 13},
};

namespace {
// Splits a record into the general part at byte 0 and one part per contour placed directly after
// it. With a general part of G bytes and contours of C bytes, contour 2 starts at G + 2C.
std::vector<TArchivePart> PartsOfRecord(uint16_t general, uint16_t contour)
{
    std::vector<TArchivePart> parts{{GeneralPartFlag, 0, general}};
    for (int n = 0; n < ContourCount; ++n)
        parts.push_back({ContourPartFlag(n), uint16_t(general + n * contour), contour});
    return parts;
}
// Returns the first register of contour n's settings; consecutive contours lie
// ContourSettingsWords apart.
uint16_t ContourSettingsRegister(int n) { return uint16_t(ContourSettingsFirst + ContourSettingsWords * n); }
}  // namespace

const TExchangeProfile& KLR100Profile()
{
    // The lambda runs only on the first call, and the function-local static returns that same
    // profile on every later call.
    static const TExchangeProfile profile = [] {
        TExchangeProfile p;
        p.IdentTag = "KLR100";
        p.VersionFormat = "KLR-Н100.%d.%d версия %d.%d";
        p.MaxMajor = 2;
        p.Input = InputImageShape;
        p.Holding = HoldingImageShape;
        p.ContourCount = ContourCount;
        // In request order within a page.
        p.Windows = {
            {-1, idArchivePointers, 30316, 9},
            {-1, idNotStaffPointers, 30325, 3},
            {-1, idJournalPointers, 30328, 3},
            {0, idGeneralCurrent, 30009, 11},
        };
        // There is one current-value window per contour on page 1, each tagged with its contour so
        // that WindowReady can route it.
        for (int n = 0; n < ContourCount; ++n)
            p.Windows.push_back({1, idContourCurrent + n, uint16_t(ContourCurrentFirst + ContourCurrentWords * n),
                                 ContourCurrentWords, n});
        p.Windows.insert(p.Windows.end(), {
            {4, idMainAdjust, 40001, 27},
            {4, idMainInput, 30002, 7},
            {5, 11, 40028, 50},
            {6, 12, 40066, 20},
            {8, 13, 40086, 3},
            {9, 19, 40104, 16},
        });
        // Builds sixteen windows, every section for every contour. Each id is the section's read
        // id plus the contour number.
        for (const auto& s : ContourSections)
            for (int n = 0; n < ContourCount; ++n)
                p.Windows.push_back({s.Page, s.ReadId + n, uint16_t(ContourSettingsRegister(n) + s.Offset), s.Count, n});
        p.Windows.insert(p.Windows.end(), {
            {14, 36, 40592, 31},
            {15, 37, 30331, 42},
            {16, 38, 30373, 50},
            {17, 40, 30423, 12},
            {17, 44, 30452, 16},
            {18, idCalibrationWindow, 40090, 14},
            {20, 14, 40623, 14},
            {21, 15, 40637, 28},
            {22, 16, 40665, 41},
            {23, 17, 40706, 13},
            {24, 18, 40719, 20},
            {-1, idCalibrationFlag, 30435, 1},
            {-1, idCalibrationMeasure, 30435, 17},
            {-1, idInternalTemperature, 30451, 1},
        });
        // The images in chunks of at most 127 registers, input first.
        const uint16_t chunks[10][2] = {{30001, 127}, {30128, 127}, {30255, 127}, {30382, 86},  {40001, 127},
                                        {40128, 127}, {40255, 127}, {40382, 127}, {40509, 127}, {40636, 103}};
        // The chunks tile the images exactly. Input runs from 30001 to 30467 (127 + 127 + 127 +
        // 86), and holding runs from 40001 to 40738 (five chunks of 127 and one of 103).
        for (int i = 0; i < 10; ++i) p.Chunks.push_back({-1, idFirstChunk + i, chunks[i][0], chunks[i][1]});
        p.ConvertChunksOnArrival = false;
        // The start of operation before the contours, the calibration
        // measurement and the internal temperature not at all.
        p.ReadAllShown = {idGeneralCurrent, idMainInput, 5, 6, 7, 8, idMainAdjust};
        // Adds ids 11 to 40 inclusive, followed by 44.
        for (TRequestId id = 11; id <= 40; ++id) p.ReadAllShown.push_back(id);
        p.ReadAllShown.push_back(44);
        p.FirstSearchId = idFirstSearch;
        p.RetryFirstSearchStep = true;
        // Only the bulk read, the searches and the pages are sent again.
        p.LossThreshold = idFirstChunk;
        p.Writes = {
            {4, idWriteSerial, 40001, 2}, {4, 46, 40011, 8},  {4, 47, 40023, 5},  {4, 48, 40019, 4},
            {4, 49, 40003, 6},            {4, 50, 40009, 1},  {4, 51, 40010, 1},  {5, 52, 40028, 26},
            {5, 53, 40054, 12},           {6, 54, 40066, 8},  {6, 55, 40074, 12}, {8, 56, 40086, 3},
            {9, 57, 40104, 16},
        };
        // Contour section writes mirror the reads: the write id plus the contour number, at the
        // same registers.
        for (const auto& s : ContourSections)
            for (int n = 0; n < ContourCount; ++n)
                p.Writes.push_back({s.Page, s.WriteId + n, uint16_t(ContourSettingsRegister(n) + s.Offset), s.Count, n});
        p.Writes.insert(p.Writes.end(), {
            {14, 74, 40592, 3},  {14, 75, 40595, 2},  {14, 76, 40597, 23}, {14, 77, 40620, 3},
            {15, idWriteCounterReset, 40089, 1},      {18, idWriteCalibration, 40090, 14},
            {20, 80, 40623, 1},  {20, 81, 40624, 13}, {21, 82, 40637, 28}, {24, 83, 40719, 20},
            {22, 84, 40665, 34}, {22, 85, 40699, 7},  {23, 86, 40706, 7},  {23, 87, 40713, 4},
            {23, 88, 40717, 2},
        });
        // Pairs each write id with the text shown once the write succeeds. Only the serial-number
        // entry carries true.
        p.Confirmations = {
            {idWriteSerial, "Заводской номер установлен", true},
            {46, "Имя объекта установлено", false},
            {47, "Пароль установлен", false},
            {48, "Пароль введен", false},
            {49, "Время и дата установлены", false},
            {50, "Величина корректировки времени установлена", false},
            {51, "Флаг сброса архива изменен", false},
            {52, "Параметры каналов расхода установлены", false},
            {53, "Заводские номера преобразователей расхода установлены", false},
            {54, "Параметры каналов температуры установлены", false},
            {55, "Параметры каналов давления установлены", false},
            {56, "Параметры входов установлены", false},
            {57, "Общие параметры измерения установлены", false},
            {58, "Настройки тепловой системы 1 установлены", false},
            {59, "Настройки тепловой системы 2 установлены", false},
            {60, "Настройки тепловой системы 3 установлены", false},
            {61, "Настройки тепловой системы 4 установлены", false},
            {62, "Настройки каналов тепловой системы 1 установлены", false},
            {63, "Настройки каналов тепловой системы 2 установлены", false},
            {64, "Настройки каналов тепловой системы 3 установлены", false},
            {65, "Настройки каналов тепловой системы 4 установлены", false},
            {66, "Реакции тепловой системы 1 установлены", false},
            {67, "Реакции тепловой системы 2 установлены", false},
            {68, "Реакции тепловой системы 3 установлены", false},
            {69, "Реакции тепловой системы 4 установлены", false},
            {70, "Маски событий тепловой ситемы 1 установлены", false},
            {71, "Маски событий тепловой ситемы 2 установлены", false},
            {72, "Маски событий тепловой ситемы 3 установлены", false},
            {73, "Маски событий тепловой ситемы 4 установлены", false},
            {74, "Настройки порта 1 установлены", false},
            {75, "Настройки порта 2 установлены", false},
            {76, "Настройки модема установлены", false},
            {77, "Настройки фильтра установлены", false},
            {idWriteCounterReset, "Счетчики сброшены", false},
            {idWriteCalibration, "Калибровочные коэффициенты АЦП установлены", false},
            {80, "Значения выходов установлены", false},
            {81, "Параметры выходов установлены", false},
            {82, "Параметры событий и частот выходов установлены", false},
            {83, "SMS параметры установлены", false},
            {84, "Параметры подключения к интернету установлены", false},
            {85, "Параметры UDP канала установлены", false},
            {86, "Параметры расписания выхода в интернет установлены", false},
            {87, "Параметры событий выхода в интернет установлены", false},
            {88, "Параметры автосброса модема установлены", false},
        };
        // The password entered and the new one; the internet password.
        p.SecretRegisters = {{40019, 8}, {40691, 8}};
        p.LivePages = {0, 1, 4, 15, 16, 17};
        // Month records share the day record's size, and the NotStaff archive shares the
        // journal's.
        p.RecordSize[akHour] = sizeof(HourArchiveVaultStruct);
        p.RecordSize[akDay] = p.RecordSize[akMonth] = sizeof(DayArchiveVaultStruct);
        p.RecordSize[akNotStaff] = p.RecordSize[akJournal] = sizeof(JournalStruct);
        // Day parts are the default split; the hour archive gets its own parts from the hour part
        // sizes.
        p.RecordParts = PartsOfRecord(sizeof(DayGeneralPart), sizeof(DayContourPart));
        p.KindRecordParts[akHour] = PartsOfRecord(sizeof(HourGeneralPart), sizeof(HourContourPart));
        p.AssembledRecordSize = sizeof(DayArchiveVaultStruct);
        p.AssembleAcrossPages = true;
        return p;
    }();
    return profile;
}

void TKLR100Exchange::ResetIdentification()
{
    // The base reset runs first, then every contour's current values are zeroed so that none from
    // before remain.
    TModbusExchange::ResetIdentification();
    for (auto& c : ContureCurrent) c.fill(0);
}

void TKLR100Exchange::WindowReady(TRequestId id)
{
    const TRegisterWindow* w = FindWindow(id);
    // Ids with no window, or windows not tied to a contour (HeatSystem outside 0 to ContourCount −
    // 1), are ignored here.
    if (!w || w->HeatSystem < 0 || w->HeatSystem >= ContourCount) return;
    const size_t n = size_t(w->HeatSystem);
    if (id >= idContourCurrent && id < idContourCurrent + ContourCount) {
        std::copy_n(&InputWord(w->Register), ContourCurrentWords, ContureCurrent[n].begin());
        return;
    }
    // A settings window's offset is its place in the contour's block. For example, contour 1's
    // reaction window at ContourSettingsRegister(1) + 65 gives offset 65, and with 44 words it
    // ends at 109 ≤ 118. A register below the contour's first wraps to a large unsigned offset and
    // fails the check, so nothing is copied.
    const uint16_t offset = uint16_t(w->Register - ContourSettingsRegister(int(n)));
    if (offset + w->Count <= ContourSettingsWords)
        std::copy_n(&HoldingWord(w->Register), w->Count, ContureSettings[n].begin() + offset);
}

void TKLR100Exchange::WriteContourSection(int section, int n)
{
    // An out-of-range section or contour number does nothing, and no write is sent.
    if (section < 0 || section >= 4 || n < 0 || n >= ContourCount) return;
    const TContourSection& s = ContourSections[section];
    const uint16_t reg = uint16_t(ContourSettingsRegister(n) + s.Offset);
    // The page's copy of the section is placed at its holding registers first; only then is the
    // write request for those registers sent.
    std::copy_n(ContureSettings[size_t(n)].begin() + s.Offset, s.Count, &HoldingWord(reg));
    SendWrite(s.WriteId + n);
}

void TKLR100Exchange::ClearRecords(TArchiveKind kind)
{
    // Any other kind leaves every list alone.
    switch (kind) {
    case akHour: HourRecords.clear(); break;
    case akDay: DayRecords.clear(); break;
    case akMonth: MonthRecords.clear(); break;
    case akNotStaff: NotStaffRecords.clear(); break;
    case akJournal: JournalRecords.clear(); break;
    }
}

void TKLR100Exchange::AppendRecords(TArchiveKind kind, const uint8_t* data, size_t count)
{
    // Uses the same dispatch as ClearRecords: data of any other kind is dropped.
    switch (kind) {
    case akHour: AppendRecordBytes(HourRecords, data, count); break;
    case akDay: AppendRecordBytes(DayRecords, data, count); break;
    case akMonth: AppendRecordBytes(MonthRecords, data, count); break;
    case akNotStaff: AppendRecordBytes(NotStaffRecords, data, count); break;
    case akJournal: AppendRecordBytes(JournalRecords, data, count); break;
    }
}

}  // namespace KLR_100_namespace
