/*
 * Builds the exchange profile the one-heat-system models share from one model's settings. The
 * identification, version format and image shapes are copied from the model. The family's pointer,
 * calibration and internal-temperature windows are fixed here. The bulk read is split into chunks
 * over the input image and then the holding image, with request ids counting on from the model's
 * first chunk id. Record sizes, live pages, the family's writes 25..32 and their confirmation
 * texts complete the profile.
 */
#include "devices/family-onesystem/klroneexchange.h"

#include <algorithm>

namespace devcommon::klrone {

namespace {
// A Modbus read carries at most this many registers in one answer the
// instrument accepts.
constexpr uint16_t ChunkRegisters = 127;

// Cuts an image into windows of at most ChunkRegisters registers, each with the next request id.
// id is advanced in place, so a second call continues the numbering. Example: 300 words from
// register 30001 give windows 30001/127, 30128/127 and 30255/46. An image of zero words adds no
// window.
void AddChunks(std::vector<TRegisterWindow>& chunks, const TImageShape& image, TRequestId& id)
{
    for (size_t at = 0; at < image.Words; at += ChunkRegisters) {
        const auto count = uint16_t(std::min<size_t>(ChunkRegisters, image.Words - at));
        chunks.push_back({-1, id++, uint16_t(image.FirstRegister + at), count});
    }
}
}  // namespace

TExchangeProfile OneSystemProfile(const TOneModel& model)
{
    TExchangeProfile p;
    p.IdentTag = model.IdentTag;
    p.VersionFormat = model.VersionFormat;
    p.MaxMajor = model.MaxMajor;
    p.Input = model.Input;
    p.Holding = model.Holding;
    p.Windows = {
        {-1, idArchivePointers, 30073, 9},
        {-1, idNotStaffPointers, 30082, 3},
        {-1, idJournalPointers, 30085, 3},
        {-1, idCalibrationStart, CalibrationRegister, 1},
        {-1, idCalibrationPoll, CalibrationRegister, 7},
        {-1, idInternalTemperature, 30140, 1},
    };
    // Input chunks are added first, so their ids come before every holding chunk id.
    TRequestId id = model.FirstChunkId;
    AddChunks(p.Chunks, model.Input, id);
    AddChunks(p.Chunks, model.Holding, id);
    // The chunks are not converted one by one as their answers arrive.
    p.ConvertChunksOnArrival = false;
    p.RetryFirstSearchStep = model.RetryFirstSteps;
    p.RetryFirstChunk = model.RetryFirstSteps;
    p.FirstSearchId = model.FirstSearchId;
    // Lost requests whose ids fall below the first chunk's id are not retried.
    p.LossThreshold = model.FirstChunkId;
    p.ArchivePointersId = idArchivePointers;
    p.NotStaffPointersId = idNotStaffPointers;
    p.JournalPointersId = idJournalPointers;
    // The order is hour, day, month, NS journal, journal; day and month both use DayArchiveStruct.
    p.RecordSize = {sizeof(HourArchiveStruct), sizeof(DayArchiveStruct), sizeof(DayArchiveStruct),
                    sizeof(JournalStruct), sizeof(JournalStruct)};
    p.LivePages = {0, 4, 15, 16};
    // The identity, clock, archive-clear and flow-channel writes both models
    // make alike; each adds its own from 33 on.
    p.Writes = {
        {4, idWriteSerial, 40001, 2}, {4, 26, 40011, 8}, {4, 27, 40023, 5}, {4, 28, 40019, 4},
        {4, 29, 40003, 6},            {4, 30, 40009, 1}, {4, 31, 40010, 1}, {5, 32, 40028, 39},
    };
    p.Confirmations = {
        {idWriteSerial, "Заводской номер установлен", true},
        {26, "Имя объекта установлено", false},
        {27, "Пароль установлен", false},
        {28, "Пароль введен", false},
        {29, "Время и дата установлены", false},
        {30, "Величина корректировки времени установлена", false},
        {31, "Флаг сброса архива изменен", false},
        {32, "Параметры каналов расхода и дискретных входов установлены", false},
    };
    return p;
}

}  // namespace devcommon::klrone
