#pragma once
#include <QDialog>
#include <array>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;

// Estimates in years how long the battery of the КЛР-Н20 / КЛР-Н30 lasts for a
// given use of its channels, display and interface. Recalculates whenever an
// input changes; reaches no device.
class TKlrPowerForm : public QDialog {
    Q_OBJECT
public:
    static constexpr int kFlowChannels = 5;
    static constexpr int kTempChannels = 4;

    explicit TKlrPowerForm(QWidget* parent = nullptr);

    // Each time the window is shown: weights and the measuring period back to
    // their defaults, then a calculation.
    void FormActivate();
    void OnChangeFreq();
    void OnChangeLCD();
    void OnChangeUART();
    void OnChangeKlr();
    void CalculateButtonClick();

    QComboBox* KlrComboBox = nullptr;
    std::array<QCheckBox*, kFlowChannels> ChanelV{};
    std::array<QComboBox*, kFlowChannels> ImpulseWeight{};
    std::array<QLineEdit*, kFlowChannels> ImpLength{};
    std::array<QLineEdit*, kFlowChannels> Expence{};
    std::array<QLineEdit*, kFlowChannels> Freq{};
    std::array<QComboBox*, kFlowChannels> Filter{};
    QRadioButton* ExpenceRadioButton = nullptr;
    QRadioButton* FreqRadioButton = nullptr;
    std::array<QCheckBox*, kTempChannels> ChanelT{};
    QComboBox* MeasurePeriod = nullptr;
    QRadioButton* LCD1 = nullptr;
    QRadioButton* LCD2 = nullptr;
    QLineEdit* LCDTime1 = nullptr;
    QLineEdit* LCDTime2 = nullptr;
    QRadioButton* UART1 = nullptr;
    QRadioButton* UART2 = nullptr;
    QLineEdit* UARTTime1 = nullptr;
    QLineEdit* UARTTime2 = nullptr;
    QLineEdit* WorkTime = nullptr;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void BuildControls();

    // Per flow channel: weight, pulse length, flow, frequency.
    std::array<float, kFlowChannels> w_{}, l_{}, q_{}, f_{};
    float displaySecondsPerHour_ = 0;    // D
    float interfaceSecondsPerHour_ = 0;  // U
};

// The one calculator of the process; null until start-up creates it.
extern TKlrPowerForm* KlrPowerForm;
