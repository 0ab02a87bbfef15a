#pragma once
#include <string>
#include <vector>

#include "app/devicetable.h"
#include "app/mainform.h"
#include "devices/kit/frame/deviceframe.h"

namespace test {

// A device frame that only records what the main window asks of it, so the
// window's dispatch is seen apart from what any model does with the call.
// It keeps no data: its reader and writer accept anything and write nothing.
class TRecordingFrame : public TDeviceFrame {
public:
    explicit TRecordingFrame(const TDeviceEntry& entry) : TDeviceFrame(nullptr), ModelName(entry.text) {
        setObjectName("RecordingFrame");
    }

    void OnRecvPacket(const uint8_t*, uint16_t, TRequestId) override { Calls.push_back("OnRecvPacket"); }
    void OnLostPacket(TRequestId) override { Calls.push_back("OnLostPacket"); }
    void InitTables() override {
        ParentedAtInit = parentWidget() != nullptr;
        Calls.push_back("InitTables");
    }
    void ResetIdentification() override { Calls.push_back("ResetIdentification"); }
    void ForgetAnswers() override { Calls.push_back("ForgetAnswers"); }
    void ReadAll() override { Calls.push_back("ReadAll"); }
    void WriteAll() override { Calls.push_back("WriteAll"); }
    void GetParamsMessage() override { Calls.push_back("GetParamsMessage"); }
    std::string GetDefaultFileName() override {
        Calls.push_back("GetDefaultFileName");
        return {};
    }
    void SaveToStream(std::ostream&) override { Calls.push_back("SaveToStream"); }
    void LoadFromStream(std::istream&) override { Calls.push_back("LoadFromStream"); }
    void ExportToExcel() override { Calls.push_back("ExportToExcel"); }

    const std::string ModelName;
    // The calls so far, by name, in order ("InitTables", "OnRecvPacket", ...).
    std::vector<std::string> Calls;
    // Whether the frame had a parent when InitTables ran.
    bool ParentedAtInit = false;
};

// From now on every model chosen in form gets a recording frame.
inline void UseRecordingFrames(TMainForm& form) {
    form.SetFrameFactory([](const TDeviceEntry& entry) -> TDeviceFrame* { return new TRecordingFrame(entry); });
}

inline TRecordingFrame* RecordingFrame(const TMainForm& form) {
    return dynamic_cast<TRecordingFrame*>(form.DeviceFrame());
}

}  // namespace test
