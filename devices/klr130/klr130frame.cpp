/*
 * Assembles the КЛР-Н130 frame from the family frame. A static table set names its pages, set-up
 * nodes, read buttons and button request ids. The constructor passes that table set with a new
 * exchange, the archive hooks and the calibration. The file also adds the operator combo handler,
 * an index-type adapter for the archive date search, and the combo item lists.
 */
#include "devices/klr130/klr130frame.h"

#include <QComboBox>
#include <QLineEdit>

#include "widgets/goodtable.h"
#include "devices/klr130/klr130vocab.h"
#include "platform/uithread.h"

namespace KLR_130_namespace {

namespace {

using devcommon::klr::TFamilyTables;

const TFamilyTables& Tables()
{
    // Built once and shared by every frame. WriteIds maps each button to a request id: three reset
    // buttons share write 48, and GetInternalTemperature's 23 is a read.
    static const TFamilyTables tables = {
        .Frame = devcommon::klr::FamilyFrameTables({
            .ObjectName = "KLR130_Frame",
            .Model = "n130",
            .FileNamePattern = "КЛР_Н130_%1",
            .OutputsNode = "Выходы",
            .SetupNodes = {{1, "Порты, Модем, Фильтр", pgSetupPage, 0},
                           {1, "Интернет", pgSetupPage1, 0},
                           {1, "Расписание, События", pgSetupPage2, 0}},
            .SetupPages = {{"SetupPage1", "Установки 1", "klr_n130_setup_1"},
                           {"SetupPage2", "Установки 2", "klr_n130_setup_2"}},
            .ReadButtons = {"GetSetupButton1", "GetSetupButton2"},
            .UpDowns = {"UpDownRingCount"},
        }),
        .Scheme = {40153, false},
        .Vocabulary = VocabularyText,
        .CalibrationWriteId = idWriteCalibration,
        // 23 is the temperature read.
        .WriteIds = devcommon::klr::FamilyWriteIds({
            {"SetTemperatureSetup", 35},   {"SetPressureSetup", 36},      {"SetMainMeasureParams", 37},
            {"SetContureSetup", 38},       {"SetChanelReaction", 39},     {"SetContureReaction", 40},
            {"SetNotStaff", 41},           {"SetOutputRegs", 42},         {"SetOutputSetup", 43},
            {"UartButton1", 44},           {"UartButton2", 45},           {"ModemSetupButton", 46},
            {"FilterSetupButton", 47},     {"ImpulseCounterButton", 48},  {"ResetSessionGPRS", 48},
            {"ResetTotalGPRS", 48},        {"SetSmsParamsButton", 49},    {"SetInternetParam", 50},
            {"SetUdpParam", 51},           {"SetPollModeButton", 52},     {"SetPollEventButton", 53},
            {"SetAutoResetMode", 54},      {"SetCalibrationButton", 57},  {"GetInternalTemperature", 23},
        }),
        // The fit names the channel in front of an out-of-range pressure line.
        .NameChanelInFit = true,
    };
    return tables;
}

}  // namespace

TKLR130_Frame::TKLR130_Frame(QWidget* owner)
    : TFamilyFrame(owner, devcommon::klr::MakeExchange<TKLR130Exchange>(), Tables(), FamilyHooks(NotStaffEvents),
                   Calibration, Calibration.CalibrationPoints),
      Exchange(static_cast<TKLR130Exchange&>(ModbusExchange()))
{
    // It is called from this constructor's body, so any virtual call it makes reaches this class's
    // overrides.
    BuildFrame();
}

void TKLR130_Frame::BindHandlers()
{
    // The family's handlers stay bound. One is added: picking an operator runs ProviderNamesChange
    // under platform::Guarded, and a missing combo means no handler is added.
    TFamilyFrame::BindHandlers();
    if (auto* p = Control<QComboBox>("ProviderNames"))
        connect(p, &QComboBox::activated, this, [this] { platform::Guarded([this] { ProviderNamesChange(); }); });
}

bool TKLR130_Frame::FindArchiveRecordByDate(int kind, const uint8_t* date, int& index) const
{
    // Adapts the family search, which reports an unsigned index, to an int. index is left
    // untouched when nothing is found.
    unsigned found = 0;
    if (!TFamilyFrame::FindArchiveRecordByDate(kind, date, found)) return false;
    index = int(found);
    return true;
}

std::vector<devcommon::TListItems> TKLR130_Frame::Lists() const
{
    std::vector<devcommon::TListItems> lists = devcommon::klr::VocabularyItems(VocabularyLists(), VocabularyRun);
    // The family lists for the three DOUT outputs follow the vocabulary lists.
    for (auto& l : devcommon::klr::FamilyLists({"DOUT1", "DOUT2", "DOUT3"})) lists.push_back(std::move(l));
    QStringList days;
    // Days 1 to 31 for the month schedule combo, so item k holds day k + 1.
    for (int d = 1; d <= 31; ++d) days << QString::number(d);
    lists.insert(lists.end(), {
        {"InterfaseMode", {"RS-232", "RS-232 (модем)"}},
        {"ProviderNames", {"МТС", "Билайн", "Мегафон"}},
        {"AutoResetOut", {"Не используется", "DOUT1", "DOUT2", "DOUT3"}},
        {"PollTimetableMode",
         {"Постоянно", "Ежедневно по интервалу", "Недельное расписание", "Месячное расписание", "Никогда"}},
        {"WeekPollComboBox", {"Воскресенье", "Понедельник", "Вторник", "Среда", "Четверг", "Пятница", "Суббота"}},
        {"MonthPollComboBox", days},
    });
    return lists;
}

}  // namespace KLR_130_namespace
