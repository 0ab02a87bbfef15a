#pragma once
#include "channels/settings/adapterframe.h"

// Settings of the GPRS channel, kept under ChanelSetup\GPRSChanel: loaded when
// the setup dialog creates the frame, saved when it is destroyed.
class TFrameGPRS : public TAdapterFrame {
    Q_OBJECT
public:
    static constexpr const char* kKey = "\\Software\\Kestrane\\Parvolite\\ChanelSetup\\GPRSChanel";

    explicit TFrameGPRS(QWidget* owner = nullptr);
    ~TFrameGPRS() override;

    void LoadSettings();
    void SaveSettings();
    void GPRSChanelChange();
    void DeviceIDDropDown();

    // 3 relay server, 4 Real IP; 0 before a choice.
    int Mode() const { return mode_; }

    QComboBox* GPRSChanel = nullptr;

private:
    int mode_ = 0;
};
