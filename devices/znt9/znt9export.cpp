/*
 * Builds the ЗНТ-9 workbook rows by appending efficiency rows to the family's current-value and
 * settings rows. ExportToExcel passes both builders as callbacks, so the rows read the page's
 * controls when the workbook is made.
 */
#include "devices/znt9/znt9export.h"

#include "devices/znt9/znt9frame.h"

namespace ZNT9_namespace {

using namespace devcommon;

TParamRows CurrentParamsSheetRows(TZNT9_Frame& f)
{
    TParamRows rows = TwoCurrentParamsSheetRows(f);
    // Per heat system, the energy saving then the economic effect: four rows, ТС1 before ТС2.
    for (const char* ts : {"1", "2"}) {
        rows.push_back(ShownNumberRow(f, std::string("Экономия энергии Qэ ТС") + ts + " (ГКал)",
                                      std::string("EnergyEffectTS") + ts));
        rows.push_back(ShownNumberRow(f, std::string("Экономический эффект ТС") + ts + " (руб)",
                                      std::string("EconomicEffectTS") + ts));
    }
    return rows;
}

TParamRows DeviceSettingSheetRows(TZNT9_Frame& f)
{
    TParamRows rows = TwoDeviceSettingSheetRows(f);
    // Three shown numbers per heat system, in system order, before the Qfact and price rows.
    for (const char* ts : {"1", "2"}) {
        const std::string n(ts);
        rows.push_back(ShownNumberRow(f, "Wо.пр ТС" + n + " (ГКал/ч)", "WoProjTS" + n));
        rows.push_back(ShownNumberRow(f, "tнв.пр ТС" + n + " (°C)", "t_extProjTS" + n));
        rows.push_back(ShownNumberRow(f, "tвнутр ТС" + n + " (°C)", "t_intProjTS" + n));
    }
    // Qfact is a list, so its row takes the shown text rather than a number.
    rows.push_back(TextRow("Qфакт ТС1", "QfactTS1"));
    rows.push_back(TextRow("Qфакт ТС2", "QfactTS2"));
    // The caption as the workbooks in the field have it.
    rows.push_back(ShownNumberRow(f, "Стоимомть энеогии (руб/ГКал)", "PriceEnergy"));
    return rows;
}

void TZNT9_Frame::ExportToExcel()
{
    // The rows are built by the callbacks at export time, not here.
    ExportTwoModelWorkbook(
        *this, ExportModelKey, [this] { return CurrentParamsSheetRows(*this); },
        [this] { return DeviceSettingSheetRows(*this); });
}

}  // namespace ZNT9_namespace
