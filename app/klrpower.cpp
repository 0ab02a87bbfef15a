/*
 * Estimates battery life for two logger models from the channels, measuring period, and display
 * and interface usage entered on one form. Every edit, click or list pick calls
 * CalculateButtonClick. That method first runs OnChangeFreq, OnChangeLCD and OnChangeUART, which
 * read the inputs, derive the paired value of each and write both back. It then sums an average
 * current in amperes and divides the battery capacity by a year's worth of that current. The
 * per-channel arrays and the two seconds-per-hour fields carry the values from those three steps
 * to the sum.
 */
#include "app/klrpower.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>

#include "util/sysutil.h"
#include "platform/uithread.h"

// Set by main after construction and cleared before the form is destroyed.
TKlrPowerForm* KlrPowerForm = nullptr;

namespace {
// Turns a UTF-8 literal into a QString; the Cyrillic captions need this.
QString U(const char* s) { return QString::fromUtf8(s); }

// Offered pulse weights in cubic metres per pulse, smallest first; FormActivate fills every weight
// list from this array.
const char* const kWeights[] = {"0.000001", "0.000005", "0.00001", "0.00005", "0.0001", "0.0005", "0.001",
                                "0.005",    "0.01",     "0.05",    "0.1",     "0.5",    "1",      "5",
                                "10",       "50",       "100",     "500",     "1000"};
constexpr int kDefaultWeight = 6;  // "0.001"
// Indices match kFilterMaxFreq and kFilterOhms; a filter list index is clamped to 0..1 before it
// picks from them.
const char* const kFilters[] = {"32 Гц/50 кОм", "5 Гц/600 кОм"};
// By filter: the highest pulse rate it passes and its input resistance.
constexpr float kFilterMaxFreq[] = {32, 5};
constexpr float kFilterOhms[] = {51000, 600000};
const char* const kPeriods[] = {"60 сек", "180 сек", "360 сек", "600 сек"};
// Same order as kPeriods, so a list index picks the seconds directly.
constexpr int kPeriodSeconds[] = {60, 180, 360, 600};
// The combo index of КЛР-Н30, on which the form opens with all channels shown.
constexpr int kKlr30 = 1;  // second model of the box

constexpr double kSecondsPerHour = 3600;
constexpr float kPulseLengthFreqLimit = 500;  // fmax = 500 / pulse length (ms)
// A month of 31 days for the display, of 30 days for the interface.
constexpr double kMinutesPerDayOfHoursPerMonth = 1.935483870967742;
// Traced: 3 hours a month becomes 3 × 1.9355 ≈ 5.81 minutes a day, and 5.81 × 0.5167 gives back 3.
constexpr double kHoursPerMonthOfMinutesPerDay = 0.5166666666666667;
// Hours a month to seconds an hour: 3 hours a month gives 3 × 4.8387 ≈ 14.5 seconds in each hour.
constexpr double kSecondsPerHourOfHoursPerMonth = 4.838709677419355;
// For the interface, 5 hours a month gives 5 × 0.0833 ≈ 0.417 seconds a minute, and × 12 gives
// back 5.
constexpr double kSecondsPerMinuteOfHoursPerMonth = 0.08333333333333333;
constexpr double kHoursPerMonthOfSecondsPerMinute = 12;
// Battery capacity and the currents of the parts (A·h and A).
constexpr double kBatteryCapacity = 8.566;
// Charge per pulse of a flow channel; multiplied by the pulse rate in Hz, it gives amperes.
constexpr double kFlowPulseCurrent = 0.000062 * 0.0027;
constexpr double kFlowInputVolts = 3;
// Seconds per measurement are a fixed part plus one more part per connected sensor, so four
// sensors give 0.05 + 4 × 0.14 = 0.61.
constexpr double kMeasureBase = 0.05;
constexpr double kMeasurePerSensor = 0.14;
constexpr double kMeasureCurrent = 0.0026;
constexpr double kDisplayCurrent = 0.00023;
constexpr double kInterfaceCurrent = 0.0021;
// Constant draws, added to every result whatever the inputs.
constexpr double kFixedCurrents[] = {0.00003, 0.0000011, 0.0000012, 0.000024};

// The write-backs of a calculation change fields whose change handlers
// calculate again; one calculation at a time, process-wide.
bool g_calculating = false;

// The field the engineer types into keeps the window colour; the computed one
// looks like a button face.
void MarkEntered(QLineEdit* e, bool entered) {
    // Starts each time from the application palette for this widget, so switching back to entered
    // restores the plain window colour.
    QPalette p = QApplication::palette(e);
    if (!entered) p.setColor(QPalette::Base, p.color(QPalette::Button));
    e->setPalette(p);
}
}  // namespace

TKlrPowerForm::TKlrPowerForm(QWidget* parent) : QDialog(parent) {
    setObjectName("KlrPowerForm");
    setWindowTitle(U("Расчет времени работы КЛР-Н20, КЛР-Н30"));
    BuildControls();
}

void TKlrPowerForm::BuildControls() {
    using platform::Guarded;
    // Every input's change handler ends in this full recalculation, wrapped in platform::Guarded.
    auto calc = [this] { Guarded([this] { CalculateButtonClick(); }); };
    auto edit = [&](QWidget* parent, const QString& name, const char* text) {
        auto* e = new QLineEdit(U(text), parent);
        e->setObjectName(name);
        // textEdited fires only on typing, not on setText, so the write-backs of a calculation
        // start no new one through this connection.
        connect(e, &QLineEdit::textEdited, this, calc);
        return e;
    };
    auto radio = [&](QWidget* parent, const char* name, const char* caption, void (TKlrPowerForm::*handler)()) {
        auto* r = new QRadioButton(U(caption), parent);
        r->setObjectName(name);
        // The handler switches the entered side first; the recalculation then reads and rewrites
        // both fields of the pair.
        connect(r, &QRadioButton::clicked, this, [this, handler] {
            Guarded([this, handler] {
                (this->*handler)();
                CalculateButtonClick();
            });
        });
        return r;
    };

    auto* top = new QHBoxLayout;
    KlrComboBox = new QComboBox(this);
    KlrComboBox->setObjectName("KlrComboBox");
    KlrComboBox->addItems({U("КЛР-Н20"), U("КЛР-Н30")});
    // The form opens on КЛР-Н30 with five flow and four temperature channels. OnChangeKlr is not
    // called here, so nothing is hidden until the model is changed.
    KlrComboBox->setCurrentIndex(kKlr30);
    connect(KlrComboBox, QOverload<int>::of(&QComboBox::activated), this,
            [this] { platform::Guarded([this] { OnChangeKlr(); }); });
    top->addWidget(KlrComboBox);
    top->addStretch();

    auto* flows = new QGroupBox(U("Каналы расхода"), this);
    flows->setObjectName("FlowGroup");
    auto* fg = new QGridLayout(flows);
    ExpenceRadioButton = radio(flows, "ExpenceRadioButton", "Расход (м3/ч)", &TKlrPowerForm::OnChangeFreq);
    ExpenceRadioButton->setChecked(true);
    FreqRadioButton = radio(flows, "FreqRadioButton", "Частота (Гц)", &TKlrPowerForm::OnChangeFreq);
    fg->addWidget(new QLabel(U("Вес имп. (м3/имп)"), flows), 0, 1);
    fg->addWidget(new QLabel(U("Длит. имп. (мс)"), flows), 0, 2);
    fg->addWidget(ExpenceRadioButton, 0, 3);
    fg->addWidget(FreqRadioButton, 0, 4);
    fg->addWidget(new QLabel(U("Фильтр канала"), flows), 0, 5);
    // One grid row per flow channel below header row 0: channel i goes to row i + 1, in the
    // header's column order.
    for (int i = 0; i < kFlowChannels; ++i) {
        QString n = QString::number(i + 1);
        ChanelV[i] = new QCheckBox(U("Канал V") + n, flows);
        ChanelV[i]->setObjectName("ChanelV" + n);
        ChanelV[i]->setChecked(true);
        connect(ChanelV[i], &QCheckBox::clicked, this, calc);
        ImpulseWeight[i] = new QComboBox(flows);
        ImpulseWeight[i]->setObjectName("ImpulseWeight" + n);
        // Editable so a weight can be typed; both a pick from the list and typing recalculate.
        ImpulseWeight[i]->setEditable(true);
        connect(ImpulseWeight[i], QOverload<int>::of(&QComboBox::activated), this, calc);
        connect(ImpulseWeight[i]->lineEdit(), &QLineEdit::textEdited, this, calc);
        // Start values are 1.6 ms pulse length, 50 m³/h flow and 30 Hz frequency; only the side
        // chosen by the radio buttons is read.
        ImpLength[i] = edit(flows, "ImpLength" + n, "1.6");
        Expence[i] = edit(flows, "Expence" + n, "50");
        Freq[i] = edit(flows, "Freq" + n, "30");
        Filter[i] = new QComboBox(flows);
        Filter[i]->setObjectName("Filter" + n);
        for (const char* f : kFilters) Filter[i]->addItem(U(f));
        Filter[i]->setCurrentIndex(0);
        connect(Filter[i], QOverload<int>::of(&QComboBox::activated), this, calc);
        QWidget* row[] = {ChanelV[i], ImpulseWeight[i], ImpLength[i], Expence[i], Freq[i], Filter[i]};
        for (int c = 0; c < 6; ++c) fg->addWidget(row[c], i + 1, c);
    }

    auto* temps = new QGroupBox(U("Каналы температуры и давления"), this);
    temps->setObjectName("TempGroup");
    auto* tg = new QGridLayout(temps);
    tg->addWidget(new QLabel(U("Подключенные датчики температуры"), temps), 0, 0, 1, kTempChannels);
    for (int i = 0; i < kTempChannels; ++i) {
        QString n = QString::number(i + 1);
        ChanelT[i] = new QCheckBox(U("Канал t") + n, temps);
        ChanelT[i]->setObjectName("ChanelT" + n);
        ChanelT[i]->setChecked(true);
        connect(ChanelT[i], &QCheckBox::clicked, this, calc);
        tg->addWidget(ChanelT[i], 1, i);
    }
    tg->addWidget(new QLabel(U("Период измерения"), temps), 2, 0, 1, 2);
    MeasurePeriod = new QComboBox(temps);
    MeasurePeriod->setObjectName("MeasurePeriod");
    connect(MeasurePeriod, QOverload<int>::of(&QComboBox::activated), this, calc);
    tg->addWidget(MeasurePeriod, 2, 2, 1, 2);

    // Builds one usage group of two radio buttons, each with its field. names holds the object
    // names of radio 1, field 1, radio 2 and field 2, in that order. The first radio starts
    // checked with value1 in its field; the second field starts at 0 and is computed by the first
    // calculation.
    auto usage = [&](const char* title, const char* groupName, QRadioButton*& r1, QLineEdit*& e1, QRadioButton*& r2,
                     QLineEdit*& e2, const char* names[4], const char* caption2, const char* value1,
                     void (TKlrPowerForm::*handler)()) {
        auto* g = new QGroupBox(U(title), this);
        g->setObjectName(groupName);
        auto* l = new QGridLayout(g);
        r1 = radio(g, names[0], "Часов  в месяц", handler);
        r1->setChecked(true);
        e1 = edit(g, names[1], value1);
        r2 = radio(g, names[2], caption2, handler);
        e2 = edit(g, names[3], "0");
        l->addWidget(r1, 0, 0);
        l->addWidget(e1, 0, 1);
        l->addWidget(r2, 1, 0);
        l->addWidget(e2, 1, 1);
        return g;
    };
    const char* lcdNames[4] = {"LCD1", "LCDTime1", "LCD2", "LCDTime2"};
    const char* uartNames[4] = {"UART1", "UARTTime1", "UART2", "UARTTime2"};
    QGroupBox* lcd = usage("Время работы через меню прибора", "LcdGroup", LCD1, LCDTime1, LCD2, LCDTime2, lcdNames,
                           "Минут в сутки", "3", &TKlrPowerForm::OnChangeLCD);
    QGroupBox* uart = usage("Считывание данных через интерфейс", "UartGroup", UART1, UARTTime1, UART2, UARTTime2,
                            uartNames, "Секунд в мин.", "5", &TKlrPowerForm::OnChangeUART);

    auto* result = new QHBoxLayout;
    result->addWidget(new QLabel(U("Расчетное время работы (лет)"), this));
    // Read-only: shows years with one decimal, or "---" when no estimate is possible.
    WorkTime = new QLineEdit("0.0", this);
    WorkTime->setObjectName("WorkTime");
    WorkTime->setReadOnly(true);
    result->addWidget(WorkTime);
    result->addStretch();

    auto* usages = new QHBoxLayout;
    usages->addWidget(temps);
    usages->addWidget(lcd);
    usages->addWidget(uart);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(flows);
    layout->addLayout(usages);
    layout->addLayout(result);
}

void TKlrPowerForm::showEvent(QShowEvent* e) {
    // The base class runs first, so the window is already shown when the defaults and the
    // calculation run.
    QDialog::showEvent(e);
    platform::Guarded([this] { FormActivate(); });
}

void TKlrPowerForm::FormActivate() {
    // Refilling every weight list drops any typed weight and selects "0.001" again.
    for (QComboBox* box : ImpulseWeight) {
        box->clear();
        for (const char* w : kWeights) box->addItem(w);
        box->setCurrentIndex(kDefaultWeight);
    }
    MeasurePeriod->clear();
    for (const char* p : kPeriods) MeasurePeriod->addItem(U(p));
    // Back to the first period, 60 seconds.
    MeasurePeriod->setCurrentIndex(0);
    CalculateButtonClick();
}

void TKlrPowerForm::OnChangeKlr() {
    // Index 0 is КЛР-Н20, which shows flow channels 1 to 3 and temperature channels 1 and 2. The
    // hidden ones drop out of the sum, because it tests isVisibleTo.
    bool all = KlrComboBox->currentIndex() == kKlr30;
    for (int i = 3; i < kFlowChannels; ++i)
        for (QWidget* w : std::initializer_list<QWidget*>{ChanelV[i], ImpulseWeight[i], ImpLength[i], Expence[i],
                                                          Freq[i], Filter[i]})
            w->setVisible(all);
    for (int i = 2; i < kTempChannels; ++i) ChanelT[i]->setVisible(all);
    CalculateButtonClick();
}

void TKlrPowerForm::OnChangeFreq() {
    // With flow chosen, the frequency is f = q / (w × 3600); with frequency chosen, q = f × 3600 ×
    // w. For example, 50 m³/h at 0.001 m³ per pulse gives 50 / 3.6 ≈ 13.9 Hz.
    bool byFlow = ExpenceRadioButton->isChecked();
    for (int i = 0; i < kFlowChannels; ++i) {
        float w = float(GetComboFloat(ImpulseWeight[i]));
        float len = float(GetEditFloat(ImpLength[i]));
        float q, f;
        if (byFlow) {
            q = float(GetEditFloat(Expence[i]));
            // A zero weight gives zero frequency instead of a division by zero.
            f = w == 0 ? 0.0f : float(q / (w * kSecondsPerHour));
        } else {
            f = float(GetEditFloat(Freq[i]));
            q = float(f * kSecondsPerHour * w);
        }
        int filter = std::clamp(Filter[i]->currentIndex(), 0, 1);
        // The highest rate is the lower of 500 / pulse length and the filter's limit. A 1.6 ms
        // pulse gives 312.5 Hz, so the 32 Hz filter decides. A zero length uses the first filter's
        // 32 Hz.
        float fmax = len == 0 ? kFilterMaxFreq[0] : kPulseLengthFreqLimit / len;
        fmax = std::min(fmax, kFilterMaxFreq[filter]);
        // A rate above the limit is cut to it and the flow is recomputed: 200 m³/h at 0.001 gives
        // 55.6 Hz, which is cut to 32 Hz and 115.2 m³/h.
        if (f > fmax) {
            f = fmax;
            q = float(fmax * kSecondsPerHour * w);
        }
        MarkEntered(Expence[i], byFlow);
        MarkEntered(Freq[i], !byFlow);
        // Stored for CalculateButtonClick, which reads f_ and l_ when it sums the flow currents.
        w_[i] = w;
        l_[i] = len;
        q_[i] = q;
        f_[i] = f;
        // Written back with %g, which keeps six significant digits; this text is what the next
        // read sees.
        SetControlText(ImpulseWeight[i], w, "%g");
        SetControlText(Expence[i], q, "%g");
        SetControlText(Freq[i], f, "%g");
    }
}

void TKlrPowerForm::OnChangeLCD() {
    float hours, minutes;
    // The checked radio decides which field is read; the other field is derived from it and
    // rewritten, as in the flow channels.
    if (LCD1->isChecked()) {
        hours = float(GetEditFloat(LCDTime1));
        minutes = float(hours * kMinutesPerDayOfHoursPerMonth);
    } else {
        minutes = float(GetEditFloat(LCDTime2));
        hours = float(minutes * kHoursPerMonthOfMinutesPerDay);
    }
    // D is the seconds per hour the display is on, derived from hours a month.
    displaySecondsPerHour_ = float(hours * kSecondsPerHourOfHoursPerMonth);
    MarkEntered(LCDTime1, LCD1->isChecked());
    MarkEntered(LCDTime2, !LCD1->isChecked());
    SetControlText(LCDTime1, hours, "%g");
    SetControlText(LCDTime2, minutes, "%g");
}

void TKlrPowerForm::OnChangeUART() {
    float hours, seconds;
    if (UART1->isChecked()) {
        hours = float(GetEditFloat(UARTTime1));
        seconds = float(hours * kSecondsPerMinuteOfHoursPerMonth);
    } else {
        seconds = float(GetEditFloat(UARTTime2));
        hours = float(seconds * kHoursPerMonthOfSecondsPerMinute);
    }
    // U is the same for the interface, through the same seconds-per-hour factor as the display.
    interfaceSecondsPerHour_ = float(hours * kSecondsPerHourOfHoursPerMonth);
    MarkEntered(UARTTime1, UART1->isChecked());
    MarkEntered(UARTTime2, !UART1->isChecked());
    SetControlText(UARTTime1, hours, "%g");
    SetControlText(UARTTime2, seconds, "%g");
}

void TKlrPowerForm::CalculateButtonClick() {
    if (g_calculating) return;
    g_calculating = true;
    // The reset object clears the flag on every exit, including an exit by exception, so one
    // failed calculation cannot block all later ones.
    struct Reset {
        ~Reset() { g_calculating = false; }
    } reset;
    // Normalises and stores the inputs first; the sum below reads only what these three stored.
    OnChangeFreq();
    OnChangeLCD();
    OnChangeUART();

    float current = 0;
    for (int i = 0; i < kFlowChannels; ++i) {
        // Hidden channels (on КЛР-Н20) and unchecked ones add nothing.
        if (!ChanelV[i]->isVisibleTo(this) || !ChanelV[i]->isChecked()) continue;
        current = float(current + kFlowPulseCurrent * f_[i]);
        int filter = std::clamp(Filter[i]->currentIndex(), 0, 1);
        // Input draw during the pulse: the length in ms × 0.001 gives seconds, times the rate
        // gives the on fraction, and times 3 V over the filter resistance gives the current. A 1.6
        // ms pulse at 13.9 Hz through 51 kΩ adds about 1.3 µA.
        current = float(current + l_[i] * 0.001 * f_[i] * (kFlowInputVolts / kFilterOhms[filter]));
    }
    int index = MeasurePeriod->currentIndex();
    // Any index outside 0..3, such as −1 for an empty list, uses 600 seconds.
    int period = index >= 0 && index < 4 ? kPeriodSeconds[index] : kPeriodSeconds[3];
    // Measurements per hour: 3600 / 60 = 60 with the shortest period.
    int perHour = int(kSecondsPerHour) / period;
    float busy = float(kMeasureBase);
    for (QCheckBox* t : ChanelT)
        if (t->isVisibleTo(this) && t->isChecked()) busy = float(busy + kMeasurePerSensor);
    // a is the seconds per hour spent measuring: 60 × 0.61 = 36.6 with four sensors.
    float a = float(perHour * busy);
    const float d = displaySecondsPerHour_, u = interfaceSecondsPerHour_;
    // Usage of a whole hour or more per hour would divide by zero or less: no
    // result rather than a wrong one.
    bool possible = a < kSecondsPerHour && d < kSecondsPerHour && u < kSecondsPerHour;
    if (possible) {
        // Each usage term is its current scaled by busy time over idle time, a / (3600 − a); 36.6
        // s gives 0.0026 × 36.6 / 3563.4 ≈ 26.7 µA.
        current = float(current + kMeasureCurrent * a / (kSecondsPerHour - a));
        current = float(current + kDisplayCurrent * d / (kSecondsPerHour - d));
        current = float(current + kInterfaceCurrent * u / (kSecondsPerHour - u));
        for (double c : kFixedCurrents) current = float(current + c);
        // A total of zero or less also gives no result, instead of a division by it.
        possible = current > 0;
    }
    // Years equal capacity in A·h / (amperes × hours in a year); 100 µA gives 8.566 / 0.876 ≈ 9.8
    // years.
    if (possible)
        SetControlText(WorkTime, kBatteryCapacity / (current * 24.0 * 365.0), "%.1f");
    else
        WorkTime->setText("---");

    // Runs the three steps again on the text the first pass wrote back, so every field ends in its
    // rewritten form.
    OnChangeFreq();
    OnChangeLCD();
    OnChangeUART();
}
