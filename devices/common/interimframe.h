#pragma once
#include <string>
#include <vector>

#include "devices/common/deviceframe.h"

// Stands in for a model whose own frame is not built yet: it shows the model's
// name, offers its save sections and remembers what the main window asked.
class TInterimFrame : public TDeviceFrame {
    Q_OBJECT
public:
    // visibleMask < 0 leaves the save-selection dialog untouched.
    TInterimFrame(QWidget* owner, const std::string& modelName, int visibleMask);

    void OnRecvPacket(const uint8_t* data, uint16_t length, TRequestId id) override;
    void OnLostPacket(TRequestId id) override;
    void InitTables() override;
    void ResetIdentification() override;
    void ReadAll() override;
    void WriteAll() override;
    void GetParamsMessage() override;
    std::string GetDefaultFileName() override;
    void SaveToStream(std::ostream& out) override;
    void LoadFromStream(std::istream& in) override;
    void ExportToExcel() override;

    const std::string& ModelName() const { return modelName_; }
    // The calls made so far, by name, in order ("InitTables", "OnRecvPacket", ...).
    std::vector<std::string> Calls;
    // Whether the frame had a parent when InitTables ran.
    bool ParentedAtInit = false;

private:
    std::string modelName_;
};
