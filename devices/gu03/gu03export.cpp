// The ГУ-03 workbook: one sheet per chosen section, parameter sheets from the
// page's controls, record sheets from the records.
#include "services/excelexport.h"
#include "util/sysutil.h"
#include "devices/kit/klr/klrexport.h"
#include "devices/kit/exchange/recorddate.h"
#include "devices/kit/datafile/sheetexport.h"
#include "devices/gu03/gu03frame.h"

namespace GU03_namespace {

using namespace devcommon;

namespace {

// The model key handed to ExportWorkbook for this workbook.
constexpr const char* kModelKey = "GU03";
// The eight bit texts of AditionalContureParams (register 40109), the same texts the frame lists
// for that control.
const char* const Additional[8] = {
    "Отключение канальных НС и НС ТС порогов расходов (4..F)", "Отключение канальных НС порогов давления (K..N)",
    "Использовать договорное значение расхода при отключении питания", "Договорное значение расхода g1 = g_дог1",
    "Договорное значение расхода g2 = g_дог2", "Договорное значение расхода g3 = g_дог3",
    "Договорное значение расхода g4 = g_дог4", "Дозатор"};
// Hardware points at entries 32..44 of NotStaffNames, so its SysNsCount names match the 13
// hardware flag bits.
const char* const* const Hardware = NotStaffNames + SysNsFirst;
// External points at entries 45..50, the six external-event flags.
const char* const* const External = NotStaffNames + ExtrEvntFirst;

// The 22 headers follow the order in which PeriodCells puts its cells: four V, four P, FuncAB,
// Ton, Toff, four Twork, four EV, then the three flag words.
const std::vector<std::string> PeriodHeaders = {
    "V1", "V2", "V3", "V4", "P1", "P2", "P3", "P4", "FuncAB", "Твкл", "Твыкл", "Траб.1", "Траб.2", "Траб.3",
    "Траб.4", "Тсоб.1", "Тсоб.2", "Тсоб.3", "Тсоб.4", "Аппаратные НС", "Флаги внеш.соб.", "НС"};

// Columns 2..23 of a record row: the period part.
template <class R>
void PeriodCells(const R& r, TExcelBlock& b, int row, int c)
{
    // Each put writes at column c and then advances it, so the cells land in the order of the
    // calls.
    auto put = [&](TExcelValue v) { b(row, c++) = std::move(v); };
    for (float v : {r.V1, r.V2, r.V3, r.V4}) put(v);
    // Pressures are stored as raw thousandths; 2500 becomes 2.5.
    for (uint16_t p : {r.P1, r.P2, r.P3, r.P4}) put(float(p * 0.001));
    put(FuncABText(r.FuncAB));
    put(MinutesToText(r.Ton));
    put(MinutesToText(r.Toff));
    // The four work times come before the four EV times, matching the Траб and Тсоб headers.
    for (uint32_t t : {r.T1work, r.T2work, r.T3work, r.T4work, r.EV1, r.EV2, r.EV3, r.EV4}) put(MinutesToText(t));
    // Each flag word is rendered at its own width: 13 hardware bits, 6 external bits and 32
    // channel bits.
    put(BitsToText(r.SysNS, 13, '0'));
    put(BitsToText(r.ExtrEvnt, 6, '0'));
    put(BitsToText(r.NS, 32, '0'));
}

}  // namespace

// Captions paired with the names of the current page's controls. WriteParamSheet takes the values
// from those controls, so the sheet holds whatever the page last showed.
TParamRows GU03CurrentRows()
{
    TParamRows rows;
    // Each run yields rows for channels 1..4, with the number filled into both the caption and the
    // control name.
    AddTextRun(rows, "V%d (м3)", "V%dCurrent", 1, 4);
    AddTextRun(rows, "g%d (м3/ч)", "v%d_Current", 1, 4);
    AddTextRun(rows, "P%d (кгс/см2)", "P%dCurrent", 1, 4);
    rows.push_back(TextRow("Fa / Fb", "VaVbFunc"));
    rows.push_back(TextRow("Твкл", "TotalWorkTime"));
    rows.push_back(TextRow("Твыкл", "TotalOffPowerTime"));
    AddTextRun(rows, "Траб.%d", "Twork%d", 1, 4);
    AddTextRun(rows, "Тсоб.%d", "Tns%dCurrent", 1, 4);
    // Each mask row gets the names of the flags it lists, so the sheet can show them as names
    // rather than bits.
    rows.push_back(MaskListRow("Аппаратные НС", "SystemErrors", Hardware, SysNsCount));
    rows.push_back(MaskListRow("Флаги внеш.событий", "SystemFlags", External, ExtrEvntCount));
    rows.push_back(BitTextRow("Флаги DOUT", "DiscretteOutput", 3));
    // Only the first 32 names are used here: the channel flags.
    rows.push_back(MaskListRow("НС", "NotStaffChanelCurrent", NotStaffNames, 32));
    rows.push_back(DateRow("Текущая дата", "CurrentDatePicker"));
    rows.push_back(TimeRow("Текущее время", "CurrentTimePicker"));
    rows.push_back(DateRow("Дата начала работы", "InitDatePicker"));
    rows.push_back(TimeRow("Время начала работы", "InitTimePicker"));
    AddTextRun(rows, "Частота V%d (Гц)", "FreqImpulse%d", 1, 4);
    AddTextRun(rows, "Импульсы V%d", "ImpulseCounter%d", 1, 4);
    AddTextRun(rows, "Расход V%d (м3/ч)", "Expense%d", 1, 4);
    AddTextRun(rows, "Диагностика V%d", "V_Error%d", 1, 4);
    AddTextRun(rows, "Ток P%d (мА)", "Current%d", 1, 4);
    AddTextRun(rows, "Давление P%d (кгс/см2)", "Pressure%d", 1, 4);
    AddTextRun(rows, "Диагностика P%d", "P_Error%d", 1, 4);
    // Twelve counters, SysError0..SysError11, matching the twelve registers 30131..30142 that the
    // frame shows.
    AddTextRows(rows,
                {"Сброс по питанию", "Системный сброс", "Отказ АЦП", "Отказ RTC", "Востановление данных в EEPROM",
                 "Сбой данных в EEPROM", "Востановление данных в DATAFLASH", "Сбой данных в DATAFLASH",
                 "Сбой данных во FLASH", "Вход в режим ПОВЕРКА", "Вход в режим НАСТРОЙКА",
                 "Вход в режим КАЛИБРОВКА"},
                {"SysError0", "SysError1", "SysError2", "SysError3", "SysError4", "SysError5", "SysError6",
                 "SysError7", "SysError8", "SysError9", "SysError10", "SysError11"});
    AddTextRows(rows, {"Частота DOUT1", "Частота DOUT2"}, {"FreqOut1", "FreqOut2"});
    AddTextRows(rows,
                {"Принято за сессию", "Передано за сессию", "Принято итого", "Передано итого", "IP адрес прибора",
                 "IP адрес клиента"},
                {"GPRSSessionRx", "GPRSSessionTx", "GPRSTotalRx", "GPRSTotalTx", "IPAddressDevice", "IPAddressClient"});
    return rows;
}

// Rows for every settings page in one sheet. As with the current rows, the values come from the
// page's controls, so unread pages export what their controls hold.
TParamRows GU03SettingRows()
{
    TParamRows rows = {
        TextRow("Заводской номер", "SerialNumber"),
        TextRow("Имя объекта", "ObjectName"),
        FlagRow("Разрешить использование пароля", "EnablePassword"),
        FlagRow("Защита установок", "ProtectSetup"),
        TextRow("Корректировка", "TimeCorrection"),
        FlagRow("Автоперевод времени", "AutoTranslationTime"),
        FlagRow("FOUT", "FTOutBox"),
    };
    // Five runs of four flow-channel rows, matching the five register families 40028..40067 of
    // idImpulse.
    AddTextRun(rows, "Вес импульса V%d (м3/имп)", "ImpulseWeight%d", 1, 4);
    AddTextRun(rows, "Договор.расход V%d (м3/ч)", "Contract_g%d", 1, 4);
    AddTextRun(rows, "Верхний порог V%d (м3/ч)", "Hi_g%d", 1, 4);
    AddTextRun(rows, "Нижний порог V%d (м3/ч)", "Lo_g%d", 1, 4);
    AddTextRun(rows, "Мин.расход V%d (м3/ч)", "Gmin%d", 1, 4);
    rows.push_back(BitTextRow("Тест линии", "LineTestBits", 4));
    rows.push_back(BitTextRow("Контроль питания", "PowerControlBits", 4));
    rows.push_back(BitTextRow("Инверсия входов", "InputPolarity", 6));
    AddTextRun(rows, "Зав.номер ПР V%d", "Serial_V%d", 1, 4);
    AddTextRun(rows, "Pmax P%d", "TypePressureSensor%d", 1, 4);
    AddTextRun(rows, "Ток P%d", "CurrentPressureSensor%d", 1, 4);
    AddTextRun(rows, "Верхний порог P%d (кгс/см2)", "Hi_P%d", 1, 4);
    AddTextRun(rows, "Нижний порог P%d (кгс/см2)", "Lo_P%d", 1, 4);
    // The captions say AP while the controls are KP_1..KP_4, the ADC coefficients at 40096..40099.
    AddTextRun(rows, "AP_%d", "KP_%d", 1, 4);
    rows.push_back(TextRow("AdcOffset", "AdcOffset"));
    rows.push_back(TextRow("День формирования архива", "DayMonthArchiveCreation"));
    rows.push_back(FlagRow("Восстановление архива", "ReconstructionArchive"));
    rows.push_back(TextRow("Функция Va", "FuncA"));
    rows.push_back(TextRow("Функция Vb", "FuncB"));
    // All four external-event masks list the same six External names.
    for (int n = 1; n <= 4; ++n)
        rows.push_back(MaskListRow(FormatValue("Маска флагов внешних событий %d", n), FormatValue("SysFlagsMask_%d", n),
                                   External, ExtrEvntCount));
    rows.push_back(MaskListRow("Дополнительные настройки", "AditionalContureParams", Additional, 8));
    // Twenty reaction rows, one per ChanelReaction control: ten digits and ten letters.
    AddSymbolRun(rows, "Реакция НС %c", "ChanelReaction%c", 20);
    for (int n = 1; n <= 4; ++n)
        rows.push_back(MaskListRow(FormatValue("Событие %d НС", n), FormatValue("NotStaffChanel%d", n), NotStaffNames, 32));
    rows.push_back(BitTextRow("Регистр DOUT", "OutputRegister", 3));
    rows.push_back(BitTextRow("Инверсия выходов", "OutputPolarity", 3));
    AddTextRun(rows, "Режим DOUT%d", "ModeDOUT%d", 1, 3);
    rows.push_back(MaskListRow("Маска выхода Аппаратных НС", "OutSysNotStaffMask", Hardware, SysNsCount));
    rows.push_back(MaskListRow("Маска выхода Флагов внешних событий", "OutSystemFlagsMask", External, ExtrEvntCount));
    rows.push_back(MaskListRow("Маска выхода НС", "OutNotStaffChanelMask", NotStaffNames, 32));
    // Each of the two output conditions gets its combo, two parameter rows and a coefficient row.
    for (int n = 1; n <= 2; ++n) {
        const std::string k = std::to_string(n);
        // Single-element lists go through AddTextRows, with the caption and name built from k.
        AddTextRows(rows,
                    {("Условие " + k).c_str()},
                    {("ComboCondition" + k).c_str()});
        rows.push_back(TextRow("Параметр 1 (Условие " + k + ")", "Param1Condition" + k));
        rows.push_back(TextRow("Параметр 2 (Условие " + k + ")", "Param2Condition" + k));
        rows.push_back(TextRow("Коэффициент (Условие " + k + ")", "Koef1Condition" + k));
    }
    // Each of the two frequency outputs gets a formula, two parameters and two coefficients.
    for (int n = 1; n <= 2; ++n) {
        const std::string k = std::to_string(n);
        rows.push_back(TextRow("Формула DOUT" + k, "FreqFormula" + k));
        rows.push_back(TextRow("Параметр 1 DOUT" + k, "Param1Freq" + k));
        rows.push_back(TextRow("Параметр 2 DOUT" + k, "Param2Freq" + k));
        rows.push_back(TextRow("Коэффициент 1 DOUT" + k, "Koef1Freq" + k));
        rows.push_back(TextRow("Коэффициент 2 DOUT" + k, "Koef2Freq" + k));
    }
    // Each row of the braced list is copied into rows in the listed order.
    for (TParamRow r : {NumberRow("Сетевой адрес 1", "UpDownNetAddress"), TextRow("Режим интерфейса 1", "InterfaseMode"),
                        NumberRow("Задержка пакета 1", "UpDownPacketDelay"),
                        NumberRow("Сетевой адрес 2", "UpDownNetAddress2"),
                        NumberRow("Задержка пакета 2", "UpDownPacketDelay2"),
                        TextRow("Строка инициализации", "ModemInitString"),
                        NumberRow("Число звонков", "UpDownRingCount"),
                        TimeRow("Время захвата линии", "StartLineCapture"),
                        TimeRow("Время освобождения линии", "StopLineCapture"),
                        NumberRow("Глубина фильтра", "UpDownExpenseFilter"),
                        TextRow("Коэффициент сброса фильтра", "ResetFilterKoef")})
        rows.push_back(r);
    // Five dozator volumes, matching DozatorVolume1..5 at 40201..40210.
    AddTextRun(rows, "Объем дозатора %d", "DozatorVolume%d", 1, 5);
    for (TParamRow r : {TextRow("Режим останова счета", "DozatorStopMode"),
                        TextRow("Сигнал на входе СТАРТ", "DozatorStartSignal"),
                        TextRow("Режим выхода", "DozatorOutMode"), TextRow("Режим счета", "DozatorCountMode"),
                        TextRow("Длительность сигнала СТОП", "StopOutputSignal"),
                        FlagRow("Автосброс дозатора", "DozatorAutoReset"), TextRow("APN (Точка входа)", "ApnString"),
                        TextRow("Телефон провайдера", "ProviderNumber"), TextRow("Логин", "Login"),
                        // Neither password travels into a workbook.
                        EmptyRow("Пароль"), TextRow("IP адрес сервера", "IpServerAddr"),
                        TextRow("UDP порт сервера", "UdpServerPort"), TextRow("UDP порт прибора", "UdpDevicePort"),
                        TextRow("Интервал удержания", "UdpChanelInterval"),
                        TextRow("Попытки удержания канала", "UdpChanelAttempt"),
                        FlagRow("Любой вход. IP", "AnyIPCheckBox"), TextRow("Режим подключения", "PollTimetableMode"),
                        MaskListRow("Недельное расписание", "WeekPollComboBox", klr::WeekDayNames, 7),
                        MaskListRow("Месячное расписание", "MonthPollComboBox", klr::MonthDayNames, 31),
                        TimeRow("Начало интервала подключения", "StartPoll"),
                        TimeRow("Конец интервала подключения", "StopPoll"),
                        MaskListRow("Маска интернет аппартных НС", "GprsSysNotStaffMask", Hardware, SysNsCount),
                        MaskListRow("Маска интернет Флагов внешних событий", "GprsSystemFlagsMask", External,
                                    ExtrEvntCount),
                        MaskListRow("Маска интернет Флагов НС", "GprsNotStaffChanelMask", NotStaffNames, 32),
                        FlagRow("Входящий звонок", "IncomingRingSense"),
                        TextRow("Интервал сторожевого таймера, мин", "WatchDogModemTimer"),
                        TextRow("Выход сброса", "AutoResetOut"),
                        TextRow("Номер телефона диспетчера", "DispatcherNumber"),
                        TextRow("Дополнительная информация", "AdditionalInfo"),
                        TextRow("Интервал отправки SMS, мин", "SmsSendInterval"),
                        MaskListRow("Маска SMS аппартных НС", "SmsSysNotStaffMask", Hardware, SysNsCount),
                        MaskListRow("Маска SMS Флагов внешних событий", "SmsSystemFlagsMask", External, ExtrEvntCount),
                        MaskListRow("Маска SMS Канальных НС", "SmsNotStaffChanelMask", NotStaffNames, 32)})
        rows.push_back(r);
    return rows;
}

// The period cells follow only when ArchiveDateCell returns true for the record's date cell;
// otherwise the row keeps only that date cell.
void TGU03_Frame::ExportHourRecord(const HourArchiveStruct& r, TExcelBlock& block, int row, int column)
{
    if (klr::ArchiveDateCell(&r, true, block(row, column))) PeriodCells(r, block, row, column + 1);
}

// Day and month rows share this layout: date, 22 period cells, then 14 totals.
void TGU03_Frame::ExportDayRecord(const DayArchiveStruct& r, TExcelBlock& block, int row, int column)
{
    if (!klr::ArchiveDateCell(&r, false, block(row, column))) return;
    PeriodCells(r, block, row, column + 1);
    // column + 23 is the first column after the date and the 22 period cells. The 4 volume totals
    // and 10 time totals that follow end at column + 36, giving the 37 columns the sheet layout
    // declares.
    int c = column + 23;
    auto put = [&](TExcelValue v) { block(row, c++) = std::move(v); };
    for (float v : {r.V1Total, r.V2Total, r.V3Total, r.V4Total}) put(v);
    for (uint32_t t : {r.TonTotal, r.ToffTotal, r.T1workTotal, r.T2workTotal, r.T3workTotal, r.T4workTotal,
                       r.EV1Total, r.EV2Total, r.EV3Total, r.EV4Total})
        put(MinutesToText(t));
}

// Writes the four decoded texts in the column order of the journal sheet.
void TGU03_Frame::ExportJournalRecord(const JournalStruct& r, TExcelBlock& block, int row, int column)
{
    JournalDecodeStruct d;
    d.Decode(r);
    for (const std::string* t : {&d.DateTimeText, &d.ParamName, &d.OldValue, &d.NewValue})
        block(row, column++) = TExcelValue(*t);
}

// One row per pre-decoded flag event: its time, the flag and its new state.
void TGU03_Frame::ExportNotStaffRecord(const NotStaffPreDecodedStruct& e, TExcelBlock& block, int row, int column)
{
    NotStaffDecodedStruct d;
    d.Decode(e);
    for (const std::string* t : {&d.DateTimeText, &d.FlagText, &d.StateText}) block(row, column++) = TExcelValue(*t);
}

// The section bits are those of the frame's VisibleMask 927 = 0b1110011111, namely 0, 1, 2, 3, 4,
// 7, 8 and 9. Bits 5 and 6 fall to the default case.
void TGU03_Frame::ExportToExcel()
{
    ExportWorkbook(kModelKey, [this](TExcelExport& x, int bit) {
        switch (bit) {
        case 0: WriteParamSheet(x, GU03CurrentRows(), this, 40, 130); break;
        case 1: WriteParamSheet(x, GU03SettingRows(), this, 60, 258); break;
        case 2: {
            std::vector<std::string> headers = {"Дата/Время"};
            headers.insert(headers.end(), PeriodHeaders.begin(), PeriodHeaders.end());
            // 23 columns: the date and time plus the 22 period headers.
            WriteRecordSheet(x, TRecordSheetLayout{23, headers, 15, {}, {}}, HourRecords,
                             [this](const HourArchiveStruct& r, TExcelBlock& b, int row, int column) {
                                 ExportHourRecord(r, b, row, column);
                             });
            break;
        }
        case 3:
        // Bit 3 is the day archive and bit 4 the month archive; both hold DayArchiveStruct
        // records.
        case 4: {
            std::vector<std::string> headers = {"Дата"};
            headers.insert(headers.end(), PeriodHeaders.begin(), PeriodHeaders.end());
            for (const char* h : {"V1_итог", "V2_итог", "V3_итог", "V4_итог", "Твкл_итог", "Твыкл_итог",
                                  "Траб.1_итог", "Траб.2_итог", "Траб.3_итог", "Траб.4_итог", "Тсоб.1_итог",
                                  "Тсоб.2_итог", "Тсоб.3_итог", "Тсоб.4_итог"})
                headers.push_back(h);
            // 37 columns: the date, 22 period headers and 14 total headers.
            WriteRecordSheet(x, TRecordSheetLayout{37, headers, 15, {}, {}}, bit == 3 ? DayRecords : MonthRecords,
                             [this](const DayArchiveStruct& r, TExcelBlock& b, int row, int column) {
                                 ExportDayRecord(r, b, row, column);
                             });
            break;
        }
        case 7:
            // The NS records are turned into per-bit change events right before the sheet is
            // written, and the sheet then lists those events.
            PreDecodeNotStaff(NotStaffRecords, NotStaffEvents);
            WriteRecordSheet(x, TRecordSheetLayout{3, {"Дата/Время", "Флаг / НС", "Снят / Установлен"}, 20,
                                                   {{2, 1, 50}}, {{2, 1}}},
                             NotStaffEvents,
                             [this](const NotStaffPreDecodedStruct& e, TExcelBlock& b, int row, int column) {
                                 ExportNotStaffRecord(e, b, row, column);
                             });
            break;
        case 8:
            WriteRecordSheet(x, TRecordSheetLayout{4, {"Дата/Время", "Параметр", "Старое значение", "Новое значение"},
                                                   20, {{2, 1, 40}}, {{2, 1}}},
                             JournalRecords, [this](const JournalStruct& r, TExcelBlock& b, int row, int column) {
                                 ExportJournalRecord(r, b, row, column);
                             });
            break;
        case 9:
            // One row per calibration entry, with the four pressures as numbers.
            WriteRecordSheet(x, TRecordSheetLayout{4, {"P1", "P2", "P3", "P4"}, 10, {}, {{1, 4}}}, CalibrationData,
                             [](const CalibrationDataType& p, TExcelBlock& b, int row, int column) {
                                 const double v[4] = {p.P1, p.P2, p.P3, p.P4};
                                 for (int i = 0; i < 4; ++i) b(row, column + i) = TExcelValue(v[i]);
                             });
            break;
        default: break;
        }
    });
}

}  // namespace GU03_namespace
