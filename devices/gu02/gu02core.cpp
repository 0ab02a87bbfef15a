#include "devices/gu02/gu02core.h"

namespace GU02_namespace {

namespace {
const TLayoutEntry kInputLayout[] = {{LAYOUT_WORD, 8}, {LAYOUT_DWORD, 7}, {LAYOUT_WORD, 16}, {LAYOUT_DWORD, 2}};
const TLayoutEntry kHoldingLayout[] = {{LAYOUT_DWORD, 1}, {LAYOUT_WORD, 8},  {LAYOUT_TEXT, 8},
                                       {LAYOUT_DWORD, 4}, {LAYOUT_WORD, 29}, {LAYOUT_TEXT, 20},
                                       {LAYOUT_WORD, 5},  {LAYOUT_DWORD, 6}, {LAYOUT_WORD, 5}};
}  // namespace

const devcommon::TImageSpec InputSpec{InputFirst, InputWords, kInputLayout, std::size(kInputLayout)};
const devcommon::TImageSpec HoldingSpec{HoldingFirst, HoldingWords, kHoldingLayout, std::size(kHoldingLayout)};

const char* const NotStaffNames[8] = {"К/з линии", "Обрыв линии", "g < g_нп", "g > g_вп",
                                      "P < P_нп",  "P > P_вп",    "Сигнал на входе 1", "Сигнал на входе 2"};
const char* const SysErrorNames[6] = {"Сброс питания",     "Системный сброс",   "Восстановление EEPROM",
                                      "Сбой данных EEPROM", "Сбой данных FLASH", "Отказ RTC"};
const char* const PressureRangeNames[9] = {"1 кгс/см2", "1.6 кгс/см2", "2.5 кгс/см2", "4 кгс/см2", "6 кгс/см2",
                                           "6.3 кгс/см2", "10 кгс/см2", "16 кгс/см2", "25 кгс/см2"};
const char* const SensorCurrentNames[3] = {"0..5 мА", "4..20 мА", "0..20 мА"};
const char* const ArchiveColumnTitles[7] = {"Дата", "V (м3)", "P (кгс/см2)", "Твкл", "Тнс", "НС", "СО"};
const int ArchiveColumnWidths[7] = {70, 70, 100, 100, 100, 70, 70};
const char* const JournalColumnTitles[4] = {"Дата/Время", "Параметр", "Старое значение", "Новое значение"};
const int JournalColumnWidths[4] = {130, 230, 120, 120};

}  // namespace GU02_namespace
