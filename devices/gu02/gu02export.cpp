// The VI-02 workbook: one sheet per chosen section, parameter sheets from the
// page's controls, record sheets from the decoded records.
#include "services/excelexport.h"
#include "devices/kit/datafile/sheetexport.h"
#include "devices/gu02/gu02frame.h"

namespace GU02_namespace {

using namespace devcommon;

namespace {

// This key is passed to ExportWorkbook to select the workbook for this model.
constexpr const char* kModelKey = "GUO2";
// 271 is 256 + 15, that is bits 0 to 3 and bit 8, exactly the bits the sheet callback below
// handles.
constexpr int32_t kDefaultSections = 271;
// kParamWidth sizes the parameter sheets and the wide journal column. kColumnWidth sizes the
// record sheet columns.
constexpr double kParamWidth = 40;
constexpr double kColumnWidth = 20;

}  // namespace

// The rows name the same controls as CurrentBindings, so a sheet shows what the page shows. There
// are 16 rows, the count passed for bit 0 below.
TParamRows GU02CurrentRows()
{
    return {
        TextRow("V (Объем м3)", "TotalVolume"),
        TextRow("g (Текущий расход м3/ч)", "CurrentExpense"),
        TextRow("P (Давление кгс/cм2)", "CurrentPressure"),
        TextRow("Tвкл  (Время наличия питания)", "TotalWorkTime"),
        TextRow("Тнс (Время нештатной ситуации)", "TotalNotStuffTime"),
        MaskListRow("Нештатные ситуации", "NotStaffCurrent", NotStaffNames, 8),
        MaskListRow("Системные ошибки", "SysErrorCurrent", SysErrorNames, 6),
        DateRow("Текущая дата", "CurrentDatePicker"),
        TimeRow("Текущее время", "CurrentTimePicker"),
        DateRow("Дата начала работы", "InitDatePicker"),
        TimeRow("Время начала работы", "InitTimePicker"),
        TextRow("Частота", "FreqImpulse"),
        TextRow("Импульсы", "ImpulseCounter"),
        TextRow("Системный сброс", "SystemReset"),
        TextRow("Востановление данных в EEPROM", "RestoreEEPROM"),
        TextRow("Сбой данных в EEPROM", "FailEEPROM"),
    };
}

// The rows are 32 fixed entries, 5 volume rows and 5 dozer rows, 42 in all, the count passed for
// bit 1 below.
TParamRows GU02SetupRows()
{
    TParamRows rows = {
        TextRow("Заводской номер", "SerialNumber"),
        TextRow("Имя объекта", "ObjectName"),
        DateRow("Текущая дата", "CurrentDatePicker"),
        TimeRow("Текущее время", "CurrentTimePicker"),
        DateRow("Дата начала работы", "InitDatePicker"),
        TimeRow("Время начала работы", "InitTimePicker"),
        TextRow("Корректировка (сек/сут)", "TimeCorrection"),
        TextRow("Вес импульса (м3/имп)", "ImpulseWeight"),
        TextRow("Минимальный расход g_min (м3/ч)", "Gmin"),
        TextRow("Нижний порог расхода g_нп (м3/ч)", "Gkr1"),
        TextRow("Верхний порог расхода g_вп (м3/ч)", "Gkr2"),
        TextRow("Ду (мм)", "Du"),
        FlagRow("Тест линии", "TestLine"),
        TextRow("Pmax датчика", "TypePressureSensorCombo"),
        TextRow("Ток датчика", "CurrentPressureSensorCombo"),
        TextRow("Нижний порог давления P_нп (кгс/см2)", "Pkr1"),
        TextRow("Верхний порог давления P_вп (кгс/см2)", "Pkr2"),
        FlagRow("Инверсия входа 1", "InvertInput1"),
        FlagRow("Инверсия входа 2", "InvertInput2"),
        FlagRow("Инверсия выхода", "InvertOutput"),
        MaskListRow("Маска выхода 1", "OutputMask", NotStaffNames, 8),
        MaskListRow("Маска НС", "NotStaffMask", NotStaffNames, 8),
        FlagRow("Вкл режим дозатора", "DozatorEnable"),
        NumberRow("Сетевой адрес", "UpDownNetAddress"),
        TextRow("Режим интерфейса", "InterfaseMode"),
        NumberRow("Задержка пакета", "UpDownPacketDelay"),
        TextRow("Строка инициализации", "ModemInitString"),
        TextRow("Число звонков", "RingCount"),
        TimeRow("Время захвата линии", "StartLineCapture"),
        TimeRow("Время освобождения линии", "StopLineCapture"),
        NumberRow("Глубина фильтра", "UpDownExpenseFilter"),
        TextRow("Калибровочный коэф.", "CalibrationKoef"),
    };
    // This adds rows "Объем дозатора 1" to "Объем дозатора 5", read from DozatorVolume1 to
    // DozatorVolume5.
    AddTextRun(rows, "Объем дозатора %d", "DozatorVolume%d", 1, 5);
    for (TParamRow r : {TextRow("Режим останова счета", "DozatorStopMode"),
                        TextRow("Сигнал на входе СТАРТ", "DozatorStartSignal"),
                        TextRow("Режим выхода", "DozatorOutMode"),
                        TextRow("Длительность сигнала СТОП", "StopOutputSignal"),
                        FlagRow("Автосброс дозатора", "DozatorAutoReset")})
        rows.push_back(r);
    return rows;
}

// Decoding through ArchiveDecodeStruct gives each cell the same text as the grid. The seven cells
// run in ArchiveColumnTitles order from the given column.
void TGU02_Frame::ExportArchiveRecord(const ArchiveStruct& record, bool hour, TExcelBlock& block, int row, int column)
{
    ArchiveDecodeStruct d;
    d.Decode(record, hour ? kindHour : kindDay);
    const std::string* texts[7] = {&d.DateText, &d.VText, &d.PText, &d.TonText, &d.TnsText, &d.NSText, &d.SEText};
    for (int k = 0; k < 7; ++k) block(row, column + k) = TExcelValue(*texts[k]);
}

// Each of the four cells gets the decoded text, in JournalColumnTitles order.
void TGU02_Frame::ExportJournalRecord(const JournalStruct& record, TExcelBlock& block, int row, int column)
{
    JournalDecodeStruct d;
    d.Decode(record);
    const std::string* texts[4] = {&d.DateTimeText, &d.ParamText, &d.OldText, &d.NewText};
    for (int k = 0; k < 4; ++k) block(row, column + k) = TExcelValue(*texts[k]);
}

void TGU02_Frame::ExportToExcel()
{
    // ExportWorkbook calls the lambda once per chosen section bit. Bits 4 to 7 and any bit above 8
    // write nothing.
    ExportWorkbook(
        kModelKey,
        [this](TExcelExport& x, int bit) {
            if (bit == 0) {
                WriteParamSheet(x, GU02CurrentRows(), this, kParamWidth, 16);
            } else if (bit == 1) {
                WriteParamSheet(x, GU02SetupRows(), this, kParamWidth, 42);
            } else if (bit == 2 || bit == 3) {
                // Bit 2 writes the hour archive and bit 3 the day archive.
                const bool hour = bit == 2;
                std::vector<std::string> titles(std::begin(ArchiveColumnTitles), std::end(ArchiveColumnTitles));
                // The hour sheet uses the journal's "Дата/Время" caption for column 0, as the hour
                // grid does, because that column also carries the hour.
                if (hour) titles[0] = JournalColumnTitles[0];
                const TRecordSheetLayout layout{7, titles, kColumnWidth, {}, {}};
                WriteRecordSheet(x, layout, hour ? HourRecords : DayRecords,
                                 [this, hour](const ArchiveStruct& r, TExcelBlock& b, int row, int column) {
                                     ExportArchiveRecord(r, hour, b, row, column);
                                 });
            } else if (bit == 8) {
                const TRecordSheetLayout layout{
                    4, std::vector<std::string>(std::begin(JournalColumnTitles), std::end(JournalColumnTitles)),
                    kColumnWidth, {{2, 1, kParamWidth}}, {{2, 1}}};
                WriteRecordSheet(x, layout, JournalRecords,
                                 [this](const JournalStruct& r, TExcelBlock& b, int row, int column) {
                                     ExportJournalRecord(r, b, row, column);
                                 });
            }
        },
        kDefaultSections);
}

}  // namespace GU02_namespace
