#pragma once
#include <string>
#include <vector>

#include "devices/common/deviceframe.h"

// Stands in for a model whose own frame is not built yet: it shows the model's
// name, offers its save sections, remembers what the main window asked, and
// answers the file actions as the model does (section question, root element,
// default file name), with no data of its own.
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
    // The model's file traits; null for a model the table does not know.
    struct TFileTraits {
        const char* listText;
        const char* key;          // settings subkey; null: no section question
        const char* root;         // root element written
        const char* otherRoot;    // a second root the reader accepts, or null
        const char* filePrefix;   // default file name before the serial number
        int32_t defaultSections;  // mask preselected when none is stored
        bool resetsSaveName;      // the reader ends with ResetSaveFileName
        const char* fixedSheet;   // export without the question: its one sheet
    };
    static const TFileTraits* TraitsOf(const std::string& modelName);
    // The calls made so far, by name, in order ("InitTables", "OnRecvPacket", ...).
    std::vector<std::string> Calls;
    // Whether the frame had a parent when InitTables ran.
    bool ParentedAtInit = false;

private:
    std::string modelName_;
    const TFileTraits* traits_;
};
