#include "devices/klr130/klr130export.h"

#include "devices/klr130/klr130frame.h"
#include "devices/klr130/klr130vocab.h"

namespace KLR_130_namespace {

using namespace devcommon;
namespace klr = devcommon::klr;

namespace {

TParamRows MakeCurrentParamsRows() {
    TParamRows r;
    klr::AddCurrentValueRows(r, FamilyVocabulary());
    AddTextRows(r, {"Частота DOUT1", "Частота DOUT2"}, {"FreqOut1", "FreqOut2"});
    AddTextRows(r, {"Принято за сессию", "Передано за сессию", "Принято итого", "Передано итого"},
                {"GPRSSessionRx", "GPRSSessionTx", "GPRSTotalRx", "GPRSTotalTx"});
    AddTextRows(r, {"IP адрес прибора", "IP адрес клиента"}, {"IPAddressDevice", "IPAddressClient"});
    return r;
}

TParamRows MakeDeviceSettingRows() {
    const klr::TFamilyVocabulary& v = FamilyVocabulary();
    TParamRows r;
    klr::AddMainSettingRows(r);
    r.push_back(FlagRow("FOUT", "FTOutBox"));
    klr::AddChanelSettingRows(r);
    klr::AddFamilySettingRows(r, v, 3, 2);
    for (int n = 1; n <= 2; ++n) {
        const std::string d = " DOUT" + std::to_string(n), s = std::to_string(n);
        AddTextRows(r,
                    {("Формула" + d).c_str(), ("Параметр 1" + d).c_str(), ("Параметр 2" + d).c_str(),
                     ("Коэффициент 1" + d).c_str(), ("Коэффициент 2" + d).c_str()},
                    {("FreqFormula" + s).c_str(), ("Param1Freq" + s).c_str(), ("Param2Freq" + s).c_str(),
                     ("Koef1Freq" + s).c_str(), ("Koef2Freq" + s).c_str()});
    }
    r.push_back(NumberRow("Сетевой адрес 1", "UpDownNetAddress"));
    r.push_back(TextRow("Режим интерфейса 1", "InterfaseMode"));
    r.push_back(NumberRow("Задержка пакета 1", "UpDownPacketDelay"));
    r.push_back(NumberRow("Сетевой адрес 2", "UpDownNetAddress2"));
    r.push_back(NumberRow("Задержка пакета 2", "UpDownPacketDelay2"));
    r.push_back(TextRow("Строка инициализации", "ModemInitString"));
    r.push_back(NumberRow("Число звонков", "UpDownRingCount"));
    r.push_back(TimeRow("Время захвата линии", "StartLineCapture"));
    r.push_back(TimeRow("Время освобождения линии", "StopLineCapture"));
    r.push_back(NumberRow("Глубина фильтра", "UpDownExpenseFilter"));
    r.push_back(TextRow("Коэффициент сброса фильтра", "ResetFilterKoef"));
    AddTextRows(r, {"APN (Точка входа)", "Телефон провайдера", "Логин"}, {"ApnString", "ProviderNumber", "Login"});
    // The access password never leaves the page.
    r.push_back(EmptyRow("Пароль"));
    AddTextRows(r,
                {"IP адрес сервера", "UDP порт сервера", "UDP порт прибора", "Интервал удержания",
                 "Попытки удержания канала"},
                {"IpServerAddr", "UdpServerPort", "UdpDevicePort", "UdpChanelInterval", "UdpChanelAttempt"});
    r.push_back(FlagRow("Любой вход. IP", "AnyIPCheckBox"));
    r.push_back(TextRow("Режим подключения", "PollTimetableMode"));
    r.push_back(MaskListRow("Недельное расписание", "WeekPollComboBox", klr::WeekDayNames, 7));
    r.push_back(MaskListRow("Месячное расписание", "MonthPollComboBox", klr::MonthDayNames, 31));
    r.push_back(TimeRow("Начало интервала подключения", "StartPoll"));
    r.push_back(TimeRow("Конец интервала подключения", "StopPoll"));
    klr::AddMaskGroup(r, v,
                      {"Маска интернет аппартных НС", "Маска интернет Флагов внешних событий",
                       "Маска интернет Канальных НС", "Маска интернет НС ТС"},
                      {"GprsSysNotStaffMask", "GprsSystemFlagsMask", "GprsNotStaffChanelMask",
                       "GprsNotStaffContureMask"});
    r.push_back(FlagRow("Входящий звонок", "IncomingRingSense"));
    AddTextRows(r, {"Интервал сторожевого таймера, мин", "Выход сброса"}, {"WatchDogModemTimer", "AutoResetOut"});
    klr::AddSmsRows(r, v);
    return r;
}

}  // namespace

const klr::TSheetModel& SheetModel() {
    static const klr::TSheetModel model{ExportModelKey, RecordTables(), MakeCurrentParamsRows(),
                                        MakeDeviceSettingRows()};
    return model;
}

void TKLR130_Frame::ExportToExcel() { klr::ExportFrame(SheetModel(), *this); }

}  // namespace KLR_130_namespace
