#include "devices/common/interimframe.h"

#include <QLabel>
#include <QVBoxLayout>

#include "app/services/saveselect.h"

TInterimFrame::TInterimFrame(QWidget* owner, const std::string& modelName, int visibleMask)
    : TDeviceFrame(owner), modelName_(modelName) {
    setObjectName("InterimFrame");
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(QString::fromStdString(modelName_), this);
    label->setObjectName("ModelLabel");
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
    if (visibleMask >= 0 && SaveSelectForm) SaveSelectForm->SetVisibleMask(visibleMask);
}

void TInterimFrame::OnRecvPacket(const uint8_t*, uint16_t, TRequestId) { Calls.push_back("OnRecvPacket"); }
void TInterimFrame::OnLostPacket(TRequestId) { Calls.push_back("OnLostPacket"); }
void TInterimFrame::InitTables() {
    ParentedAtInit = parentWidget() != nullptr;
    Calls.push_back("InitTables");
}
void TInterimFrame::ResetIdentification() { Calls.push_back("ResetIdentification"); }
void TInterimFrame::ReadAll() { Calls.push_back("ReadAll"); }
void TInterimFrame::WriteAll() { Calls.push_back("WriteAll"); }
void TInterimFrame::GetParamsMessage() { Calls.push_back("GetParamsMessage"); }
std::string TInterimFrame::GetDefaultFileName() {
    Calls.push_back("GetDefaultFileName");
    return {};
}
void TInterimFrame::SaveToStream(std::ostream&) { Calls.push_back("SaveToStream"); }
void TInterimFrame::LoadFromStream(std::istream&) { Calls.push_back("LoadFromStream"); }
void TInterimFrame::ExportToExcel() { Calls.push_back("ExportToExcel"); }
