/*
 * Builds the КЛР-Н30's exchange profile once. It starts from the family profile with this model's
 * name and version format, then adds its page windows, read-all blocks, writes and confirmations.
 * It also marks the password registers as secret and sets how retries begin for searches and
 * read-all blocks.
 */
#include "devices/klr30/klr30exchange.h"

namespace KLR_30_namespace {

using namespace devcommon;

const TExchangeProfile& KLR30Profile()
{
    static const TExchangeProfile profile = [] {
        TExchangeProfile p = devcommon::klr::FamilyProfile("KLR030", "KLR-Н30.%d.%d версия %d.%d", 1, InputImageShape,
                                                            HoldingImageShape);
        // Placed in front of the family windows. Each entry is page, request id, first register
        // and count: for example, 40001 x 27 ends at 40027 and the impulse window starts at 40028.
        // Page 18 polls two windows, 30192..30203 and 30215..30217.
        p.Windows.insert(p.Windows.begin(), {
            {0, idCurrentParams, 30009, 105},
            {4, idMainAdjust, 40001, 27},
            {4, idMainAdjustInput, 30002, 7},
            {5, idImpulseAdjust, 40028, 63},
            {6, idTemperatureAdjust, 40091, 37},
            {7, idMainMeasure, 40141, 13},
            {8, idContureSetup, 40154, 14},
            {9, idChanelReaction, 40168, 32},
            {10, idContureReaction, 40200, 22},
            {11, idNotStaffConture, 40222, 16},
            {12, idOutputs, 40246, 19},
            {13, idSetup, 40238, 8},
            {16, idService, 30129, 35},
            {17, idServiceTP, 30164, 28},
            {18, idDiagnostic, 30192, 12},
            {18, idBattery, 30215, 3},
            {19, idCalibrationCoefficients, 40129, 12},
            {20, idSms, 40265, 23},
        });
        // The five read-all blocks, ids 57..61, tile both images without gaps: 127 + 90 covers the
        // 217 input words and 127 + 127 + 83 covers the 337 holding words.
        p.Chunks = {
            {-1, 57, 30001, 127}, {-1, 58, 30128, 90}, {-1, 59, 40001, 127},
            {-1, 60, 40128, 127}, {-1, 61, 40255, 83},
        };
        // Each write covers the same registers as the window it belongs to. For example, the
        // output register 40246 x 1 and the output setup 40247 x 18 together make up the 19-word
        // outputs window, and the filter write starts at 40243, past 40242.
        p.Writes = {
            {4, idWriteSerial, 40001, 2},
            {4, idWriteObjectName, 40011, 8},
            {4, idWritePassword, 40023, 5},
            {4, idEnterPassword, 40019, 4},
            {4, idWriteDateTime, 40003, 6},
            {4, idWriteTimeCorrection, 40009, 1},
            {4, idWriteArchiveReset, 40010, 1},
            {5, idWriteImpulseChanels, 40028, 63},
            {6, idWriteTemperatureChanels, 40091, 37},
            {7, idWriteMainMeasure, 40141, 13},
            {8, idWriteContureSetup, 40154, 14},
            {9, idWriteChanelReaction, 40168, 32},
            {10, idWriteContureReaction, 40200, 22},
            {11, idWriteNotStaffMasks, 40222, 16},
            {12, idWriteOutputRegister, 40246, 1},
            {12, idWriteOutputSetup, 40247, 18},
            {13, idWritePort1, 40238, 2},
            {13, idWritePort2, 40240, 2},
            {13, idWriteFilter, 40243, 3},
            {16, idWriteCounterReset, 40128, 1},
            {20, idWriteSms, 40265, 23},
            {19, idWriteCalibration, 40129, 12},
        };
        // Date searches use ids from 67 upward.
        p.FirstSearchId = idFirstSearch;
        p.LossThreshold = idFirstChunk;
        // Appended after the family's confirmations. Each text is keyed by the write id it
        // answers, so the numbers here match the write ids, and 45 has no entry because no write
        // uses it.
        p.Confirmations.insert(p.Confirmations.end(), {
            {35, "Параметры каналов температур и давления установлены", false},
            {36, "Общие параметры измерения установлены", false},
            {37, "Настройки тепловой системы установлены", false},
            {38, "Реакции на канальные НС установлены", false},
            {39, "Реакции на НС тепловой системы установлены", false},
            {40, "Маски событий ТС установлены", false},
            {41, "Значение выхода установлено", false},
            {42, "Параметры выходов установлены", false},
            {43, "Настройки порта 1 установлены", false},
            {44, "Настройки порта 2 установлены", false},
            {46, "Настройки фильтра установлены", false},
            {47, "Счетчики сброшены", false},
            {48, "SMS параметры установлены", false},
            {56, "Калибровочные коэффициенты АЦП установлены", false},
        });
        // The password to enter and the new password.
        p.SecretRegisters = {{40019, 8}};
        // A period read starts its first search with a full retry budget; the
        // read-all starts its first block with what the last transfer left.
        p.RetryFirstSearchStep = true;
        p.RetryFirstChunk = false;
        p.ConvertChunksOnArrival = true;
        return p;
    }();
    return profile;
}

}  // namespace KLR_30_namespace
