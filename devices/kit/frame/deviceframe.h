#pragma once
#include <QFrame>
#include <iosfwd>
#include <string>

#include "services/chaneltypes.h"

// What the main window asks of the one device frame it holds. The models share
// no behaviour through it: each overrides what its model has.
class TDeviceFrame : public QFrame {
    Q_OBJECT
public:
    explicit TDeviceFrame(QWidget* owner) : QFrame(owner) {}

    virtual void OnRecvPacket(const uint8_t* data, uint16_t length, TRequestId id) {}
    virtual void OnLostPacket(TRequestId id) {}
    virtual void InitTables() {}
    // Forget the identification so the next exchange identifies the device again.
    virtual void ResetIdentification() {}
    // A data file is about to fill the page: no value on it is the
    // instrument's own answer any more (a password to resend as it came).
    virtual void ForgetAnswers() {}
    virtual void ReadAll() {}
    virtual void WriteAll() {}
    // The RE-02 page: read the registers of its active page.
    virtual void GetParamsMessage() {}
    virtual std::string GetDefaultFileName() { return {}; }
    virtual void SaveToStream(std::ostream& out) {}
    virtual void LoadFromStream(std::istream& in) {}
    virtual void ExportToExcel() {}
};
