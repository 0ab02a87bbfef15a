// The pages of the КЛР-Н30 frame, built in code from rows of controls.
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimeEdit>
#include <QVBoxLayout>

#include "app/controls/biteditcombobox.h"
#include "app/controls/drawthermosheme.h"
#include "app/controls/goodtable.h"
#include "devices/common/pagebuilder.h"
#include "devices/klr30/klr30frame.h"
#include "devices/klr30/klr30vocab.h"

namespace KLR_30_namespace {

namespace {

using devcommon::TPageBuilder;

struct TPageInfo {
    const char* Name;
    const char* Caption;
    const char* HelpKeyword;
};
const TPageInfo kPages[PageCount] = {
    {"CurrentParam", "Текущие параметры", "klr_n30_current_params"},
    {"Archive", "Архив", "klr_n30_archive"},
    {"NotStaffArchive", "Журнал НС", "klr_n30_archive_not_staff"},
    {"Journal", "Журнал оператора", "klr_n30_journal"},
    {"MainAdjust", "Основные настройки", "klr_n30_main_adjust"},
    {"ImpulseAdjust", "Импульсный вход", "klr_n30_impulse_adjust"},
    {"TemperatureAdjust", "Темпер / Давление", "klr_n30_temp_pressure_adjust"},
    {"MainMeasurePage", "Общие параметры", "klr_n120_measure_params"},
    {"ThermoContureSetup", "Настройки ТС", "klr_n120_conture_setup"},
    {"ChanelReaction", "Канальные Реакции", "klr_n30_chanel_reaction"},
    {"ContureReaction", "Реакции ТС", "klr_n30_conture_reaction"},
    {"NotStaffConture", "События", "klr_n30_event"},
    {"Outputs", "Выходы", "klr_n30_out_adjust"},
    {"SetupPage", "Установки", "klr_n30_setup"},
    {nullptr, "", ""},
    {nullptr, "", ""},
    {"ServicePage", "Сервис", "klr_n30_impulse_service"},
    {"TabSheet1", "Каналы TP", "klr_n30_temperature_pressure_service"},
    {"Diagnostic", "Счетчики ошибок", "klr_n30_system_errors_counters"},
    {"CalibrationPage", "Калибровка", "klr_n30_adc_calibration"},
    {"SMS", "SMS", "klr_n30_sms"},
};

const QString kRead = "Считать";
const QString kSet = "Установить";

QStringList Headers(const char* pattern, int count)
{
    QStringList h;
    for (int i = 1; i <= count; ++i) h << TPageBuilder::NameOf(pattern, i);
    return h;
}

QLineEdit* NamedEdit(const char* name, bool readOnly = false)
{
    auto* e = new QLineEdit;
    e->setObjectName(name);
    e->setReadOnly(readOnly);
    return e;
}

QComboBox* NamedCombo(const QString& name)
{
    auto* c = new QComboBox;
    c->setObjectName(name);
    return c;
}

TGoodTable* Grid(const char* name)
{
    auto* g = new TGoodTable;
    g->setObjectName(name);
    return g;
}

// A page whose controls are fixed in a grid: the read and write buttons of a
// settings group stand at its foot.
void SetButtons(TPageBuilder& b, const char* setName, const char* getName)
{
    std::vector<std::pair<QString, const char*>> buttons;
    if (setName) buttons.push_back({kSet, setName});
    if (getName) buttons.push_back({kRead, getName});
    b.Buttons(buttons);
}

// A 32-bit bit editor takes two rows of 16 cells so the page stays narrow.
TBitEditComboBox* Mask(TPageBuilder& b, const QString& label, const char* name, int bits)
{
    TBitEditComboBox* m = b.Bits(label, name);
    if (bits > 16) m->SetColumnCount(16);
    return m;
}

// The transfer pages: what is read, its progress, and the grids.
QWidget* TransferBar(QWidget* parent, const char* button, const char* progress)
{
    auto* bar = new QWidget(parent);
    auto* h = new QHBoxLayout(bar);
    h->setContentsMargins(0, 0, 0, 0);
    auto* b = new QPushButton(kRead, bar);
    b->setObjectName(button);
    auto* p = new QProgressBar(bar);
    p->setObjectName(progress);
    p->setRange(0, 100);
    p->setValue(0);
    h->addWidget(b);
    h->addWidget(p, 1);
    return bar;
}

}  // namespace

void TKLR30_Frame::BuildPages()
{
    QWidget* inner[PageCount];
    for (int i = 0; i < PageCount; ++i) {
        auto* scroll = new QScrollArea(PageControl1);
        if (kPages[i].Name) scroll->setObjectName(kPages[i].Name);
        scroll->setWindowTitle(QString::fromUtf8(kPages[i].Caption));
        scroll->setProperty("HelpKeyword", kPages[i].HelpKeyword);
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        inner[i] = new QWidget;
        scroll->setWidget(inner[i]);
        PageControl1->addWidget(scroll);
    }

    // 0: current values.
    {
        TPageBuilder b(inner[pgCurrentParam]);
        // Read-only values wide enough for a counter or a scheme with its unit.
        auto Value = [&b](const char* label, const char* name) { b.Edit(label, name, 0, true)->setMinimumWidth(120); };
        b.Group("Текущие параметры", "ContureGroupBox");
        Value("Схема ТС1", "Sheme1Current");
        Value("Схема ТС2", "Sheme2Current");
        Value("Q1", "Q1Current");
        Value("Q2", "Q2Current");
        Value("W1", "W1Current");
        Value("W2", "W2Current");
        Value("Время работы ТС1", "TworkConture1");
        Value("Время работы ТС2", "TworkConture2");
        Value("Время работы V5", "TworkV5");
        Value("Общее время работы", "TotalWorkTime");
        Value("Время отключения питания", "TotalOffPowerTime");
        b.GroupBelow("Холодная вода");
        Value("tхв (°C)", "t_ColdWaterCurrent");
        Value("Pхв (кгс/см2)", "P_ColdWaterCurrent");
        Value("dt1 (°C)", "dt1Current");
        Value("dt2 (°C)", "dt2Current");
        b.Group("Каналы");
        b.Columns({"1", "2", "3", "4", "5"});
        b.EditRow("G (т)", "G%dCurrent", 1, 4, true);
        b.EditRow("V (м3)", "V%dCurrent", 1, 5, true);
        b.EditRow("g (т/ч)", "g%d_Current", 1, 4, true);
        b.EditRow("v (м3/ч)", "v%d_Current", 1, 5, true);
        b.EditRow("t (°C)", "t%dCurrent", 1, 4, true);
        b.EditRow("P (кгс/см2)", "P%dCurrent", 1, 4, true);
        b.EditRow("Время событий", "Tns%dCurrent", 1, 4, true);
        b.NewRow();
        b.Group("НС и флаги");
        Mask(b, "Аппаратные НС", "SystemErrors", 15);
        Mask(b, "Флаги внешних событий", "SystemFlags", 8);
        Mask(b, "Дискретный выход", "DiscretteOutput", 1);
        Mask(b, "Канальные НС", "NotStaffChanelCurrent", 32);
        Mask(b, "НС ТС", "notStaffContureCurrent", 32);
        b.Check("Повышенная разрядность значений счетчиков", "ExtendedPrecision");
        b.Button(kRead, "GetMainParamContureButton");
        b.Finish();
    }

    // 1: archives.
    {
        auto* panel = new QWidget(inner[pgArchive]);
        panel->setObjectName("ArchivePanel");
        (new QVBoxLayout(inner[pgArchive]))->addWidget(panel);
        auto* v = new QVBoxLayout(panel);
        v->setContentsMargins(4, 4, 4, 4);
        v->addWidget(TransferBar(panel, "GetArchive", "ArchiveProgressBar"));
        auto* choice = new QWidget(panel);
        auto* h = new QHBoxLayout(choice);
        h->setContentsMargins(0, 0, 0, 0);
        auto* all = new QRadioButton("Полный", choice);
        all->setObjectName("AllArchiveRead");
        all->setChecked(true);
        auto* period = new QRadioButton("За период", choice);
        period->setObjectName("PeriodArchiveRead");
        auto* begin = new QDateEdit(QDate::currentDate(), choice);
        begin->setObjectName("ArchiveTimeBegin");
        begin->setEnabled(false);
        auto* end = new QDateEdit(QDate::currentDate(), choice);
        end->setObjectName("ArchiveTimeEnd");
        end->setEnabled(false);
        h->addWidget(all);
        h->addWidget(period);
        h->addWidget(begin);
        h->addWidget(end);
        for (auto [name, caption] : {std::pair{"HourCheckBox", "Часовой"}, std::pair{"DayCheckBox", "Суточный"},
                                     std::pair{"MonthCheckBox", "Месячный"}}) {
            auto* c = new QCheckBox(caption, choice);
            c->setObjectName(name);
            h->addWidget(c);
        }
        h->addStretch(1);
        v->addWidget(choice);
        auto* tabs = new QTabWidget(panel);
        tabs->setObjectName("ArchivePageControl");
        tabs->addTab(Grid("HourArchive"), "Часовой");
        tabs->addTab(Grid("DayArchive"), "Суточный");
        tabs->addTab(Grid("DayTotalArchive"), "Итоговый суточный");
        tabs->addTab(Grid("MonthArchive"), "Месячный");
        tabs->addTab(Grid("MonthTotalArchive"), "Итоговый месячный");
        tabs->setCurrentIndex(0);
        v->addWidget(tabs, 1);
    }

    // 2, 3: journals.
    for (auto [page, panelName, button, progress, table] :
         {std::tuple{int(pgNotStaffArchive), "NotStaffPanel", "GetNotStaffArchive", "NotStaffProgressBar", "NotStaffTable"},
          std::tuple{int(pgJournal), "JournalPanel", "GetJournal", "JournalProgressBar", "JournalTable"}}) {
        auto* panel = new QWidget(inner[page]);
        panel->setObjectName(panelName);
        (new QVBoxLayout(inner[page]))->addWidget(panel);
        auto* v = new QVBoxLayout(panel);
        v->setContentsMargins(4, 4, 4, 4);
        v->addWidget(TransferBar(panel, button, progress));
        v->addWidget(Grid(table), 1);
    }

    // 4: main settings.
    {
        TPageBuilder b(inner[pgMainAdjust]);
        b.Group("Идентификация");
        b.Edit("Версия прибора", "VersionFirmware", 0, true);
        b.Edit("Заводской номер", "SerialNumber", 120);
        b.Edit("Имя объекта", "ObjectName", 200);
        b.Buttons({{"Заводской номер", "SetSerialNumButton"}, {"Имя объекта", "SetNameObjectButton"}});
        b.GroupBelow("Режим НАСТРОЙКА");
        b.Edit("Пароль", "Password", 120)->setEchoMode(QLineEdit::Password);
        b.Check("Разрешить использование пароля", "EnablePassword");
        b.Check("Защита установок", "ProtectSetup");
        b.Buttons({{kSet, "SetPassword"}, {"Ввести пароль", "EnterPassword"}});
        b.Group("Время и дата");
        b.Date("Дата", "CurrentDatePicker");
        b.Time("Время", "CurrentTimePicker");
        b.Buttons({{"Время и дата", "SetDataTimeButton"}, {"Текущее время", "SetCurrentDataTimeButton"}});
        b.UpDownEdit("Корректировка времени", "TimeCorrection", "UpDownTimeCorrection", -31, 31);
        b.Check("Автоперевод времени", "AutoTranslationTime");
        b.Button("Корректировка", "TimeCorrectionButton");
        b.GroupBelow("Очистка архива и текущих параметров");
        b.Date("Дата начала работы", "InitDatePicker");
        b.Time("Время начала работы", "InitTimePicker");
        b.Progress("Очистка", "ClaerArchiveProgressBar");
        b.Button(frame_text::ClearArchive, "ClearArchiveButton");
        b.NewRow();
        b.Group("");
        b.Button(kRead, "GetMainAdjustButton");
        b.Finish();
    }

    // 5: pulse inputs.
    {
        TPageBuilder b(inner[pgImpulseAdjust]);
        b.Group("Каналы расхода");
        b.Columns(Headers("Канал V%d", 5));
        b.ComboRow("Вес импульса (м3/имп)", "ImpulseWeight%d", 1, 5, true);
        b.EditRow("Договор. расход  (м3/ч)", "Contract_g%d", 1, 5);
        b.EditRow("Верхний порог (м3/ч)", "Hi_g%d", 1, 5);
        b.EditRow("Нижний порог (м3/ч)", "Lo_g%d", 1, 5);
        b.EditRow("Миним. расход (м3/ч)", "Gmin%d", 1, 5);
        b.EditRow("Заводской номер ПР", "Serial_V%d", 1, 5);
        b.NewRow();
        b.Group("Дискретные входы");
        Mask(b, "Тест линии", "LineTestBits", 5);
        Mask(b, "Контроль питания", "PowerControlBits", 5);
        Mask(b, "Инверсия дискретных входов", "InputPolarity", 6);
        SetButtons(b, "SetImpulseChanelSetup", "GetImpulseChanelSetup");
        b.Finish();
    }

    // 6: temperature and pressure channels, one write for both.
    {
        TPageBuilder b(inner[pgTemperatureAdjust]);
        b.Group("Каналы температуры");
        b.Columns(Headers("Канал t%d", 4));
        b.ComboRow("НСХ ТСП", "ChanelT%d", 1, 4);
        b.EditRow("Догов. температура (°C)", "Contract_t%d", 1, 4);
        b.EditRow("Верхний порог (°C)", "Hi_t%d", 1, 4);
        b.EditRow("Нижний порог (°C)", "Lo_t%d", 1, 4);
        b.NewRow();
        b.Group("Каналы давления");
        b.Columns(Headers("Канал P%d", 4));
        b.ComboRow("Pmax датчика", "TypePressureSensor%d", 1, 4);
        b.ComboRow("Ток датчика", "CurrentPressureSensor%d", 1, 4);
        b.EditRow("Догов.давление (кгс/см2)", "Contract_P%d", 1, 4);
        b.EditRow("Верхний порог (кгс/см2)", "Hi_P%d", 1, 4);
        b.EditRow("Нижний порог (кгс/см2)", "Lo_P%d", 1, 4);
        b.NewRow();
        b.Group("");
        b.Combo("Период измерения t, P", "MeasurePeriodTP", false, 100);
        SetButtons(b, "SetTemperatureSetup", "GetTemperatureSetup");
        b.Finish();
    }

    // 7: general measurement parameters.
    {
        TPageBuilder b(inner[pgMainMeasurePage]);
        b.Group("Общие параметры измерения");
        b.Combo("Единица измерения тепловой энергии", "UnitOfMeasure");
        b.Edit("tхв летнее дог.", "ColdWaterTSummer", 100);
        b.Edit("tхв зимнее дог.", "ColdWaterTWinter", 100);
        b.Edit("Pхв летнее дог.", "ColdWaterPSummer", 100);
        b.Edit("Pхв зимнее дог.", "ColdWaterPWinter", 100);
        b.Edit("День формирования месячного архива", "DayMonthArchiveCreation", 100);
        b.Check("Восстановление архива", "ReconstructionArchive");
        b.GroupBelow("Летний-зимний период");
        b.Combo("Текущий", "CurrentPeriod");
        b.Check("Автоматическая смена периода", "AutoChangePeriod");
        for (const char* name : {"SummerPeriodStart", "WinterPeriodStart"}) {
            QDateEdit* d = b.Date(QString(name) == "SummerPeriodStart" ? "Начало летнего периода"
                                                                        : "Начало зимнего периода",
                                  name, "dd MMMM");
            d->setLocale(QLocale(QLocale::Russian, QLocale::Russia));
            d->setDate(QDate(2000, 1, 1));
        }
        SetButtons(b, "SetMainMeasureParams", "GetMainMeasureParams");
        b.Finish();
    }

    // 8: heat systems and their scheme picture.
    {
        TPageBuilder b(inner[pgThermoContureSetup]);
        b.Group("Настройки тепловых систем");
        for (const char* name : {"ShemeConture_1", "ShemeConture_2"}) {
            QComboBox* c = b.Combo(QString(name).endsWith('1') ? "Схема Q1" : "Схема Q2", name, false, 90);
            devcommon::SetShemeItemPainter(c, [this](QComboBox* control, int index, QPainter& canvas,
                                                     const QRect& rect, bool selected) {
                ShemeConture_DrawItem(control, index, canvas, rect, selected);
            });
            b.Combo("", QString(name).endsWith('1') ? "Q1ComboBox" : "Q2ComboBox");
        }
        b.Check("Дополнительный  канал V5", "ChanelEnableV5");
        b.Edit("W1_дог", "W1_Contract", 100);
        b.Edit("W2_дог", "W2_Contract", 100);
        b.Edit("dt_нп", "dt_Lo", 100);
        b.Edit("Кпр", "KprConture", 100);
        b.Group("Маски и конфигурация");
        Mask(b, "Маска флагов внешних событий 1", "SysFlagsMask_1", 8);
        Mask(b, "Маска флагов внешних событий 2", "SysFlagsMask_2", 8);
        Mask(b, "Дополнительные настройки тепловых системы", "AditionalContureParams", 20);
        Mask(b, "Конфигурация", "Configuration", 14)->SetReadOnly(true);
        SetButtons(b, "SetContureSetup", "GetContureSetup");
        b.NewRow();
        b.Group("Схема");
        b.Add("", devcommon::NewShemePaintBox([this](QPainter& canvas) { ShemePaintBoxPaint(canvas); }), "ShemePaintBox");
        b.Finish();
    }

    // 9, 10: reactions, one combo per event, labelled with the event.
    {
        const char* digits = "0123456789ABCDEFGHIJKLMNOPQRSTUV";
        TPageBuilder b(inner[pgChanelReaction]);
        for (int k = 0; k < 32; ++k) {
            if (k % 16 == 0) b.Group(k == 0 ? "Канальные реакции" : "");
            b.Combo(QString("%1  %2").arg(QChar(digits[k])).arg(QString::fromUtf8(Vocabulary[vocab::ChanelNsFirst + k])),
                    qPrintable("ChanelReaction" + QString(QChar(digits[k]))));
        }
        b.NewRow();
        b.Group("");
        SetButtons(b, "SetChanelReaction", "GetChanelReaction");
        b.Finish();

        TPageBuilder c(inner[pgContureReaction]);
        for (int k = 0; k < 22; ++k) {
            if (k % 11 == 0) c.Group(k == 0 ? "Реакции ТС" : "");
            c.Combo(QString("%1  %2").arg(QChar(digits[k])).arg(QString::fromUtf8(Vocabulary[vocab::ContureNsFirst + k])),
                    qPrintable("ContureReaction" + QString(QChar(digits[k]))));
        }
        c.NewRow();
        c.Group("");
        SetButtons(c, "SetContureReaction", "GetContureReaction");
        c.Finish();
    }

    // 11: event masks.
    {
        TPageBuilder b(inner[pgNotStaffConture]);
        for (int e = 1; e <= 4; ++e) {
            if (e == 3) b.NewRow();
            b.Group(QString("Событие %1").arg(e));
            Mask(b, "Канальные НС", qPrintable(QString("NotStaffChanel%1").arg(e)), 32);
            Mask(b, "НС ТС", qPrintable(QString("NotStaffConture%1").arg(e)), 32);
        }
        b.NewRow();
        b.Group("");
        SetButtons(b, "SetNotStaff", "GetNotStaff");
        b.Finish();
    }

    // 12: the output.
    {
        TPageBuilder b(inner[pgOutputs]);
        b.Group("Регистр управления дискретным выходом");
        Mask(b, "", "OutputRegister", 1);
        b.Button(kSet, "SetOutputRegs");
        b.GroupBelow("Режим выхода");
        Mask(b, "Инверсия выходов", "OutputPolarity", 1);
        b.Combo("Режим выхода DOUT1", "ModeDOUT1");
        b.Group("Маски выхода");
        Mask(b, "Маска аппартных НС", "OutSysNotStaffMask", 15);
        Mask(b, "Маска фл.внеш.соб.", "OutSystemFlagsMask", 8);
        Mask(b, "Канальные НС", "OutNotStaffChanelMask", 32);
        Mask(b, "НС ТС", "OutNotStaffContureMask", 32);
        b.NewRow();
        b.Group("Условие выхода");
        b.Columns({"Условие", "Параметр 1 (П1)", "Параметр 2 (П2)", "Коэффициент (К)"});
        b.Row("Условие 1", {NamedCombo("ComboCondition1"), NamedCombo("Param1Condition1"),
                            NamedCombo("Param2Condition1"), NamedEdit("Koef1Condition1")});
        b.NewRow();
        b.Group("Таймер");
        b.Combo("Режим", "DoutTimetableMode");
        Mask(b, "Недельное расписание", "WeekDoutComboBox", 7);
        Mask(b, "Месячное расписание", "MonthDoutComboBox", 31);
        b.Time("Включение", "StartDoutTime", "HH:mm");
        b.Time("Выключение", "StopDoutTime", "HH:mm");
        b.NewRow();
        b.Group("");
        SetButtons(b, "SetOutputSetup", "GetOutputSetup");
        b.Finish();
    }

    // 13: ports and flow filter.
    {
        TPageBuilder b(inner[pgSetupPage]);
        b.Group("Порт 1");
        b.UpDownEdit("Сетевой адрес", "NetAddress", "UpDownNetAddress", 1, 255);
        b.UpDownEdit("Задержка таймаута (мс)", "PacketDelay", "UpDownPacketDelay", 0, 255);
        b.Button(kSet, "UartButton1");
        b.Group("Порт 2");
        b.UpDownEdit("Сетевой адрес", "NetAddress2", "UpDownNetAddress2", 1, 255);
        b.UpDownEdit("Задержка таймаута (мс)", "PacketDelay2", "UpDownPacketDelay2", 0, 255);
        b.Button(kSet, "UartButton2");
        b.Group("Фильтр расхода");
        b.UpDownEdit("Глубина фильтра", "ExpenseFilter", "UpDownExpenseFilter", 1, 4);
        b.Edit("Коэффициент сброса", "ResetFilterKoef", 100);
        b.Button(kSet, "FilterSetupButton");
        b.NewRow();
        b.Group("");
        b.Button(kRead, "GetSetupButton");
        b.Finish();
    }

    // 16: pulse channels, service.
    {
        TPageBuilder b(inner[pgServicePage]);
        b.Group("Каналы расхода");
        b.Columns(Headers("Канал V%d", 5));
        b.EditRow("Частота (Гц)", "FreqImpulse%d", 1, 5, true);
        b.EditRow("Счетчик импульсов", "ImpulseCounter%d", 1, 5, true);
        b.EditRow("Расход (м3/ч)", "Expense%d", 1, 5, true);
        b.ComboRow("Состояние", "V_Error%d", 1, 5);
        b.Buttons({{"Сброс счетчиков", "ImpulseCounterButton"}, {kRead, "GetServiceButton"}});
        b.Finish();
    }

    // 17: temperature and pressure channels, service.
    {
        TPageBuilder b(inner[pgTabSheet1]);
        b.Group("Каналы температуры");
        b.Columns(Headers("Канал t%d", 4));
        b.EditRow("Сопротивление (Ом)", "Resistance%d", 1, 4, true);
        b.EditRow("Температура (°C)", "Temperature%d", 1, 4, true);
        b.ComboRow("Состояние", "t_Error%d", 1, 4);
        b.NewRow();
        b.Group("Каналы давления");
        b.Columns(Headers("Канал P%d", 4));
        b.EditRow("Ток (мА)", "Current%d", 1, 4, true);
        b.EditRow("Давление (кгс/см2)", "Pressure%d", 1, 4, true);
        b.ComboRow("Состояние", "P_Error%d", 1, 4);
        b.NewRow();
        b.Group("");
        b.Buttons({{"Считать внутреннюю температуру", "GetInternalTemperature"}, {kRead, "GetServiceButton1"}});
        b.Finish();
    }

    // 18: error counters and battery.
    {
        static const char* const captions[12] = {
            "Сброс по питанию",          "Системный сброс (WATCHDOG)", "Отказ АЦП",
            "Отказ RTC",                 "Востановление данных в EEPROM", "Сбой данных в EEPROM",
            "Вост-е данных в DATAFLASH", "Сбой данных в DATAFLASH",    "Сбой данных во FLASH",
            "Вход в режим \"ПОВЕРКА\"",  "Вход в режим \"НАСТРОЙКА\"",  "Вход в режим \"КАЛИБРОВКА\"",
        };
        TPageBuilder b(inner[pgDiagnostic]);
        b.Group("Счетчики системных ошибок");
        for (int i = 0; i < 12; ++i) b.Edit(captions[i], qPrintable(QString("SysError%1").arg(i)), 90, true);
        b.Group("Напряжение батареи");
        b.Edit("Без нагрузки (В)", "BatteryNotLoad", 90, true);
        b.Edit("Под нагрузкой (В)", "BatteryOnLoad", 90, true);
        b.Edit("Минимальное (В)", "BatteryMin", 90, true);
        b.NewRow();
        b.Group("");
        b.Button(kRead, "GetDiagnosticButton");
        b.Finish();
    }

    // 19: ADC calibration.
    {
        TPageBuilder b(inner[pgCalibrationPage]);
        b.Group("Калибровка АЦП");
        Mask(b, "Каналы  калибровки t", "CalibrationChanel", 4);
        b.Combo("Сопротивление", "CalibrationResistence", true, 100);
        b.Group("Измерение");
        b.Columns({"Средний код", "Уход при измерении", "Шум"});
        // The mean codes may be typed over before a point is added.
        for (int n = 1; n <= 4; ++n)
            b.EditRow(QString("P%1").arg(n),
                      QStringList{QString("PCode%1").arg(n), QString("DriftCodeP%1").arg(n), QString("NoiseP%1").arg(n)},
                      true)[0]
                ->setReadOnly(false);
        b.EditRow("t", QStringList{"TMidleCode", "DriftCodeT", "NoiseT"}, true)[0]->setReadOnly(false);
        b.GroupBelow("");
        b.Edit("Циклы измерений АЦП", "MeasureCount", 100, true);
        b.Edit("Разброс между каналами T", "DeltaTChanels", 100, true);
        b.Group("Коэффициенты");
        b.Edit("AT_100", "KT_100", 110);
        b.Edit("BT_100", "BT_100", 110);
        b.Edit("AT_500", "KT_500", 110);
        b.Edit("BT_500", "BT_500", 110);
        for (int n = 1; n <= 4; ++n) b.Edit(QString("AP_%1").arg(n), qPrintable(QString("KP_%1").arg(n)), 110);
        SetButtons(b, "SetCalibrationButton", "GetCalibrationButton");
        b.NewRow();
        b.Group("Точки калибровки");
        b.Buttons({{"Старт", "StartCalibration"},
                   {"Добавить", "AddCalibration"},
                   {"Удалить", "RemoveCalibration"},
                   {"Очистить", "ClearCalibration"},
                   {"Аппроксимация", "AproxCalibration"}});
        TGoodTable* table = b.Add("", Grid("CalibrationResultTable"), "CalibrationResultTable");
        table->setMinimumSize(380, 160);
        b.Finish();
    }

    // 20: SMS.
    {
        TPageBuilder b(inner[pgSMS]);
        b.Group("SMS");
        b.Edit("Номер телефона диспетчера", "DispatcherNumber", 160);
        b.Edit("Дополнительная информация", "AdditionalInfo", 160);
        b.Edit("Интервал отправки SMS, мин", "SmsSendInterval", 80);
        Mask(b, "Маска аппартных НС", "SmsSysNotStaffMask", 15);
        Mask(b, "Маска фл.внеш.событий", "SmsSystemFlagsMask", 8);
        Mask(b, "Канальные НС", "SmsNotStaffChanelMask", 32);
        Mask(b, "НС ТС", "SmsNotStaffContureMask", 32);
        SetButtons(b, "SetSmsParamsButton", "BitBtn1");
        b.Finish();
    }
}

}  // namespace KLR_30_namespace
