/*
 * Describes how the ГУ-03's registers reach the generic record exchange. The layouts split the
 * input image from 30001 and the holding image from 40001 into runs of 16-bit registers, 32-bit
 * values and text, which ConvertImage walks. GU03Profile ties it together. It sets the
 * identification offsets, the windows each page reads, five chunks that cover both whole images,
 * and the writes with their confirmation texts. It also sets the record sizes of every archive and
 * the registers that hold passwords. The first field of each window and write is a position in the
 * frame's Pages table (0 current values, 4 main settings, 18 dozator); the windows not tied to a
 * page carry -1.
 */
#include "devices/gu03/gu03exchange.h"

namespace GU03_namespace {

using namespace devcommon;

namespace {
// Kind 0: a 16-bit register, 1: a 32-bit value over two registers, 2: text.
const TLayoutEntry InputLayout[10] = {
    {0, 8}, {1, 2}, {0, 3}, {1, 19}, {0, 4}, {1, 8}, {0, 17}, {1, 12}, {0, 33}, {1, 8},
};
// Text runs count registers, not characters. {2, 16} covers 40011..40026, which holds the object
// name and both passwords, and {2, 20} covers 40143..40162, the 40-character modem string. The
// holding entries add up to 292 registers, HoldingWords.
const TLayoutEntry HoldingLayout[26] = {
    {1, 1}, {0, 8},  {2, 16}, {0, 1}, {1, 24}, {0, 54}, {1, 4}, {0, 5}, {2, 20}, {0, 4}, {1, 1}, {0, 7},  {1, 11},
    {0, 1}, {1, 6},  {0, 6},  {2, 34}, {1, 1}, {0, 7},  {1, 1}, {0, 5}, {1, 1},  {0, 3}, {2, 16}, {0, 3}, {1, 1},
};
// A count means values, so a kind-1 entry takes two registers per count and kinds 0 and 2 take one
// each. The input entries add up to 8+4+3+38+4+16+17+24+33+16 = 163 registers, InputWords, laid
// out from 30001.
const TImageShape InputShape{InputFirst, InputWords, InputLayout, 10};
const TImageShape HoldingShape{HoldingFirst, HoldingWords, HoldingLayout, 26};
}  // namespace

// The image must start at the shape's first register and span its full word count, the same extent
// the chunk reads fill.
void ConvertInputImage(uint16_t* image) { ConvertImage(image, InputShape); }
void ConvertHoldingImage(uint16_t* image) { ConvertImage(image, HoldingShape); }

// Bit 0 is set only for hiModVer 2 and bit 1 only for hiModVer 4, so at most one of them is set;
// bit 2 follows the low bit of loModVer. For example, hi 4 and lo 1 give 2|4 = 6, and hi 2 and lo
// 0 give 1.
uint8_t ConfigFlagsOf(uint8_t hiModVer, uint8_t loModVer)
{
    return uint8_t((hiModVer == 2 ? 1 : 0) | (hiModVer == 4 ? 2 : 0) | (loModVer & 1 ? 4 : 0));
}

const TExchangeProfile& GU03Profile()
{
    // The lambda runs once, on the first call, so every TGU03Exchange shares this one profile
    // object.
    static const TExchangeProfile profile = [] {
        TExchangeProfile p;
        // The frame's ShowVersion reads the same answer: model bytes at offsets 7 and 8, and the
        // version at 9 and 10.
        p.Identification = TIdentification{.Length = 13,
                                           .FamilyTag = "GU03",
                                           .MajorOffset = 9,
                                           .MinorOffset = 10,
                                           .Models = {{"GU03", -1, 0, "ГУ-03.%d.%d версия %d.%d"}},
                                           .FormatOffset = 7};
        p.MaxMajor = 1;
        p.Input = InputShape;
        p.Holding = HoldingShape;
        // Pages with two reads send them in this order.
        p.Windows = {
            {-1, idArchivePointers, 30076, 9},  {-1, idNotStaffPointers, 30085, 3},
            {-1, idJournalPointers, 30088, 3},  {0, idCurrent, 30009, 105},
            {4, idMainSettings, 40001, 27},     {4, idWorkStart, 30002, 7},
            {5, idImpulse, 40028, 51},          {6, idPressure, 40079, 16},
            {7, idMeasure, 40101, 9},           {8, idReactions, 40110, 20},
            {9, idEvents, 40130, 8},            {10, idOutputs, 40169, 29},
            {11, idPorts, 40138, 31},           {12, idInternet, 40217, 41},
            {13, idSchedule, 40258, 14},        {14, idService, 30091, 40},
            {15, idErrorCounters, 30131, 12},   {15, idNetCounters, 30148, 16},
            {16, idCoefficients, 40096, 5},     {17, idSms, 40272, 21},
            {18, idDozator, 40198, 19},         {-1, idCalibrationStart, 30143, 1},
            {-1, idCalibrationPoll, 30143, 5},  {-1, idDozatorPoll, 40198, 5},
        };
        // Each pair is {first register, count}. 30001+127 = 30128 and 30128+36 = 30164 cover the
        // 163 input registers. 40001+127 = 40128, 40128+127 = 40255 and 40255+38 = 40293 cover the
        // 292 holding registers.
        const uint16_t chunks[5][2] = {{30001, 127}, {30128, 36}, {40001, 127}, {40128, 127}, {40255, 38}};
        // The five chunks take ids idFirstChunk+0..4, that is 55..59, which ends at idLastChunk.
        for (int i = 0; i < 5; ++i) p.Chunks.push_back({-1, idFirstChunk + TRequestId(i), chunks[i][0], chunks[i][1]});
        p.ConvertChunksOnArrival = false;
        // Several writes cover parts of one read window. For example, Port1 40138+3, Port2
        // 40141+2, Modem 40143+23 and Filter 40166+3 split the idPorts window 40138..40168.
        p.Writes = {
            {4, idWriteSerial, 40001, 2},          {4, idWriteObjectName, 40011, 8},
            {4, idWritePassword, 40023, 5},        {4, idEnterPassword, 40019, 4},
            {4, idWriteDateTime, 40003, 6},        {4, idWriteTimeCorrection, 40009, 1},
            {4, idWriteClearArchive, 40010, 1},    {5, idWriteImpulse, 40028, 51},
            {6, idWritePressure, 40079, 16},       {7, idWriteMeasure, 40101, 9},
            {8, idWriteReactions, 40110, 20},      {9, idWriteEvents, 40130, 8},
            {10, idWriteOutputRegister, 40169, 1}, {10, idWriteOutputs, 40170, 28},
            {11, idWritePort1, 40138, 3},          {11, idWritePort2, 40141, 2},
            {11, idWriteModem, 40143, 23},         {11, idWriteFilter, 40166, 3},
            {14, idWriteResetCounters, 40095, 1},  {17, idWriteSms, 40272, 21},
            {12, idWriteInternet, 40217, 34},      {12, idWriteUdp, 40251, 7},
            {13, idWritePollMode, 40258, 7},       {13, idWritePollEvents, 40265, 5},
            {13, idWriteAutoReset, 40270, 2},      {16, idWriteCoefficients, 40096, 5},
            {18, idWriteDozatorCommand, 40198, 1}, {18, idWriteDozator, 40201, 16},
        };
        // One text per write id; the serial entry is the only one whose third field is true.
        p.Confirmations = {
            {idWriteSerial, "Заводской номер установлен", true},
            {idWriteObjectName, "Имя объекта установлено", false},
            {idWritePassword, "Пароль установлен", false},
            {idEnterPassword, "Пароль введен", false},
            {idWriteDateTime, "Время и дата установлены", false},
            {idWriteTimeCorrection, "Величина корректировки времени установлена", false},
            {idWriteClearArchive, "Флаг сброса архива изменен", false},
            {idWriteImpulse, "Параметры каналов расхода и дискретных входов установлены", false},
            {idWritePressure, "Параметры каналов давления установлены", false},
            {idWriteMeasure, "Общие параметры измерения установлены", false},
            {idWriteReactions, "Реакции на НС установлены", false},
            {idWriteEvents, "Маски событий установлены", false},
            {idWriteOutputRegister, "Значение выхода установлено", false},
            {idWriteOutputs, "Параметры выходов установлены", false},
            {idWritePort1, "Настройки порта 1 установлены", false},
            {idWritePort2, "Настройки порта 2 установлены", false},
            {idWriteModem, "Настройки модема установлены", false},
            {idWriteFilter, "Настройки фильтра установлены", false},
            {idWriteResetCounters, "Счетчики сброшены", false},
            {idWriteSms, "SMS параметры установлены", false},
            {idWriteInternet, "Параметры подключения к интернету установлены", false},
            {idWriteUdp, "Параметры UDP канала установлены", false},
            {idWritePollMode, "Параметры расписания выхода в интернет установлены", false},
            {idWritePollEvents, "Параметры событий выхода в интернет установлены", false},
            {idWriteAutoReset, "Параметры автосброса модема установлены", false},
            {idWriteCoefficients, "Калибровочные коэффициенты АЦП установлены", false},
            {idWriteDozator, "Параметры дозатора установлены", false},
        };
        p.FirstSearchId = idFirstSearch;
        // Page reads, polls and writes are never repeated; the first search
        // and the first chunk go out with the retries the last transfer left.
        p.LossThreshold = idFirstChunk;
        // Month records reuse the day record layout. The NS journal reuses the journal record
        // layout, and PreDecodeNotStaff later turns those records into per-flag events.
        p.RecordSize[akHour] = sizeof(HourArchiveStruct);
        p.RecordSize[akDay] = sizeof(DayArchiveStruct);
        p.RecordSize[akMonth] = sizeof(DayArchiveStruct);
        p.RecordSize[akNotStaff] = sizeof(JournalStruct);
        p.RecordSize[akJournal] = sizeof(JournalStruct);
        // By position in the frame's Pages table these are the current values, main settings,
        // service, diagnostic counters and dozator pages.
        p.LivePages = {0, 4, 14, 15, 18};
        // The passwords entered and set (40019..40026) and the PPP password.
        p.SecretRegisters = {{40019, 8}, {40243, 8}};
        return p;
    }();
    return profile;
}

}  // namespace GU03_namespace
