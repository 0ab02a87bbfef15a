// The adapter's settings as one caption/value sheet: no section question and
// no remembered choice; the passwords' rows keep their value cells empty.
#include <cstdio>
#include <string>

#include "services/excelexport.h"
#include "services/services.h"
#include "devices/kit/datafile/sheetexport.h"
#include "devices/ov02/ov02frame.h"

namespace OV_02_namespace {

using namespace devcommon;

namespace {

// Index i names bit i of a week mask: bit 0 is Sunday, bit 6 Saturday.
const char* const kWeekDayNames[7] = {"Воскресенье", "Понедельник", "Вторник", "Среда",
                                      "Четверг",     "Пятница",     "Суббота"};

constexpr int kArrayRows = 60;
// Both constants are only passed on to WriteParamSheet.
constexpr double kColumnWidth = 40;

}  // namespace

// Joins the names of the set bits in bit order with ", ". Mask 3 gives "Воскресенье, Понедельник",
// bits above 6 are ignored, and 0 gives an empty string.
std::string WeekList(uint32_t mask)
{
    std::string out;
    for (int i = 0; i < 7; ++i)
        if (mask >> i & 1) out += (out.empty() ? "" : ", ") + std::string(kWeekDayNames[i]);
    return out;
}

// Bit i stands for day i + 1: mask 5 gives "1, 3". Only bits 0..30 are read, and 0 gives an empty
// string.
std::string DayList(uint32_t mask)
{
    std::string out;
    for (int i = 0; i < 31; ++i)
        if (mask >> i & 1) out += (out.empty() ? "" : ", ") + std::to_string(i + 1);
    return out;
}

// Rows in sheet order. Caption/value pairs read the named controls, except the password rows,
// which are empty rows.
TParamRows OV02ExportRows(const TOV02_Frame& f)
{
    // Turns a text callback into a value row whose text is produced only when the row's value is
    // asked for.
    auto list = [](std::string caption, std::function<std::string()> text) {
        // text is captured by value, so it outlives the call to list.
        return ValueRow(std::move(caption), [text] { return TExcelValue(text()); });
    };
    // The schedule rows capture f by reference, so the rows must be used while the frame lives;
    // ExportToExcel writes them at once.
    TParamRows r = {
        DateRow("Текущая дата", "CurrentDatePicker"),
        TimeRow("Текущее время", "CurrentTimePicker"),
        TextRow("Имя объекта", "ObjectName"),
        EmptyRow("Пароль настройки"),
        EmptyRow("PIN код SIM карты"),
        TextRow("Номер телефона SMS центра", "SmsCenter"),
        TextRow("Номер телефон диспечера", "DispatcherNumber"),
        TextRow("Интервал опроса входящих SMS, сек", "SmsRecvInterval"),
        TextRow("Строка инициализации", "ModemInitString"),
        TextRow("APN (точка входа)", "ApnString"),
        TextRow("Номер телефона провайдера", "ProviderNumber"),
        TextRow("Имя ", "Login"),
        EmptyRow("Пароль"),
        TextRow("IP адрес сервера", "IpServerAddr"),
        TextRow("UDP порт сервера", "UdpServerPort"),
        TextRow("UDP порт прибора", "UdpDevicePort"),
        TextRow("Интервал удержания канала, cек", "UdpChanelInterval"),
        TextRow("Попытки удержания канала", "UdpChanelAttempt"),
        TextRow("Режим подключения к Интернету", "PollTimetableMode"),
        list("Недельное расписание подключения", [&f] { return WeekList(f.GetPollWeekMask()); }),
        list("Месячное расписание подключения", [&f] { return DayList(f.GetPollMonthMask()); }),
        TimeRow("Начало 1-го интервала подключения", "StartPoll1"),
        TimeRow("Окончание 1-го интервала подключения", "StopPoll1"),
        TimeRow("Начало 2-го интервала подключения", "StartPoll2"),
        TimeRow("Окончание 2-го интервала подключения", "StopPoll2"),
        TextRow("Пауза между подключениями, сек", "PollPause"),
        TextRow("Режим захвата", "CaptureTimetableMode"),
        list("Недельное расписание захвата", [&f] { return WeekList(f.GetCaptureWeekMask()); }),
        list("Месячное расписание захвата", [&f] { return DayList(f.GetCaptureMonthMask()); }),
        TimeRow("Начало 1-го интервала захвата", "StartCapture1"),
        TimeRow("Окончание 1-го интервала захвата", "StopCapture1"),
        TimeRow("Начало 2-го интервала захвата", "StartCapture2"),
        TimeRow("Окончание 2-го интервала захвата", "StopCapture2"),
        TextRow("Количество входящих звонков", "IncomingRingCount"),
        TextRow("Скорость  порта 0", "UartSpeed_0"),
        FlagRow("Управление потоком 0", "FlowControl_0"),
        TextRow("Скорость  порта 1", "UartSpeed_1"),
        FlagRow("Асинхронный режим 1", "AsyncMode_1"),
        FlagRow("Управление потоком 1", "FlowControl_1"),
        FlagRow("Полудуплекс 1", "HalfDuplex_1"),
        FlagRow("DTR 1", "DTR_1"),
        FlagRow("RTS 1", "RTS_1"),
        TextRow("Межбайтовый таймаут приема 1, мс", "ByteTimeout_1"),
        TextRow("Общий таймаут приема 1, мс", "RxTimeout_1"),
        TextRow("Общий таймаут передачи 1, мс", "TxTimeout_1"),
        TextRow("Скорость  порта 2", "UartSpeed_2"),
        FlagRow("Асинхронный режим 2", "AsyncMode_2"),
        TextRow("Межбайтовый таймаут приема 2, мс", "ByteTimeout_2"),
        TextRow("Общий таймаут приема 2, мс", "RxTimeout_2"),
        FlagRow("Сигнал на выходе 1", "DiscreteOut1"),
        FlagRow("Сигнал на выходе 2", "DiscreteOut2"),
        FlagRow("Асинхронный режим входов 1 и 2", "AsyncDiscreteInputMode"),
        TextRow("Реакция входа 1", "DiscreteInputSense1"),
        TextRow("Реакция входа 2", "DiscreteInputSense2"),
        FlagRow("Входящий звонок", "IncomingRingSense"),
        TextRow("Интервал сторожевого таймера, мин", "WatchDogModemTimer"),
        TextRow("Выход сброса", "AutoResetOut"),
    };
    return r;
}

void TOV02_Frame::ExportToExcel()
{
    // Sheet numbers start at 1 here.
    TExcelExport x;
    x.StartServer();
    // Hidden while the workbook is added and named, then shown before the rows are written.
    x.SetVisible(false);
    x.AddWorkbook(1);
    x.SetSheetName(1, "Настройки ОВ-02");
    x.SetVisible(true);
    x.SelectSheet(1);
    // The rows are built from the frame now and written into the selected sheet.
    WriteParamSheet(x, OV02ExportRows(*this), this, kColumnWidth, kArrayRows);
    x.SetVisible(true);
    // The file stands for the shown workbook, so it is written before the
    // export is reported.
    x.Finish();
    ConsoleMessage("Данные экспортированы");
}

}  // namespace OV_02_namespace
