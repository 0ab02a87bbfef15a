/*
 * Builds the КЛР-Н20's exchange profile once. It starts from the family's one-system profile with
 * this model's identity and images, puts its read windows before the family's, and adds its write
 * windows, a confirmation text per write and the password registers. After a leading field, each
 * window gives a request id, a first register and a word count.
 */
#include "devices/klr20/klr20exchange.h"

namespace KLR_20_namespace {

using namespace devcommon;

const TExchangeProfile& KLR20Profile()
{
    static const TExchangeProfile profile = [] {
        TExchangeProfile p = klrone::OneSystemProfile({
            .IdentTag = "KLR020",
            .VersionFormat = "KLR-Н20.%d.%d версия %d.%d",
            .MaxMajor = 2,
            .Input = InputImageShape,
            .Holding = HoldingImageShape,
            .FirstChunkId = idFirstChunk,
            .FirstSearchId = idFirstSearch,
            // The first date search and the first chunk go out with the
            // retries the last transfer left: their loss ends the transfer.
            .RetryFirstSteps = false,
        });
        // Holding reads run from 40001 to 40204, where the layout ends. The one register not read
        // is 40086, which id 44 writes.
        p.Windows.insert(p.Windows.begin(), {
            {0, 4, 30009, 64},   {4, 5, 40001, 27},   {4, 6, 30002, 7},    {5, 7, 40028, 39},
            {6, 8, 40067, 19},   {7, 9, 40097, 13},   {8, 10, 40110, 9},   {9, 11, 40119, 29},
            {10, 12, 40148, 9},  {11, 13, 40165, 18}, {12, 14, 40157, 8},  {15, 17, 30088, 35},
            {16, 18, 30123, 12}, {16, 23, 30142, 3},  {17, 22, 40087, 10}, {18, 24, 40183, 22},
        });
        // Write 39 covers 40166..40182, the output's settings without OutputRegister at 40165,
        // which id 38 writes alone. Write 43's three words are the filter depth and its float
        // coefficient.
        p.Writes.insert(p.Writes.end(), {
            {6, 33, 40067, 19},  {7, 34, 40097, 13},  {8, 35, 40110, 9},   {9, 36, 40119, 29},
            {10, 37, 40148, 9},  {11, 38, 40165, 1},  {11, 39, 40166, 17}, {12, 40, 40157, 2},
            {12, 41, 40159, 2},  {12, 43, 40162, 3},  {15, 44, 40086, 1},  {18, 45, 40183, 22},
            {17, idWriteCalibration, 40087, 10},
        });
        // Every write window's id has one text here, thirteen in all.
        p.Confirmations.insert(p.Confirmations.end(), {
            {33, "Параметры каналов температур и давления установлены", false},
            {34, "Общие параметры измерения установлены", false},
            {35, "Настройки тепловой системы установлены", false},
            {36, "Реакции на канальные НС и НС тепловой системы установлены", false},
            {37, "Маски событий ТС установлены", false},
            {38, "Значение выхода установлено", false},
            {39, "Параметры выходов установлены", false},
            {40, "Настройки порта 1 установлены", false},
            {41, "Настройки порта 2 установлены", false},
            {43, "Настройки фильтра установлены", false},
            {44, "Счетчики сброшены", false},
            {45, "SMS параметры установлены", false},
            {idWriteCalibration, "Калибровочные коэффициенты АЦП установлены", false},
        });
        // Both setup-mode passwords.
        p.SecretRegisters = {{40019, 8}};
        return p;
    }();
    return profile;
}

}  // namespace KLR_20_namespace
