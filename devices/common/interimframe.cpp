/*
 * Gives a device model that has no frame of its own a placeholder frame, which shows the model
 * name and answers the file actions from a static table of per-model file traits. The constructor
 * looks up the traits once by list text. Every action appends its name to Calls, and the file
 * actions return early for a model not in the table. Saving writes only the XML declaration and an
 * empty root element, and loading checks that root. Export builds one sheet per chosen section, or
 * the model's single fixed sheet.
 */
#include "devices/common/interimframe.h"

#include <QLabel>
#include <QVBoxLayout>
#include <QXmlStreamReader>
#include <iterator>
#include <ostream>

#include "app/services/excelexport.h"
#include "app/services/saveselect.h"
#include "app/services/services.h"
#include "platform/exception.h"

namespace {
using Traits = TInterimFrame::TFileTraits;
// Rows are matched by their first column, the text shown in the model list, and the lookup stops
// at the first match, so a repeated list text would hide the later row.
const Traits kTraits[] = {
    {"RE-02", nullptr, "OV02", nullptr, "ОВ_02_", -1, true, "Настройки ОВ-02"},
    {"ВО-Г", "WOGU", "WOGU", nullptr, "ВО_Г_", 287, false, nullptr},
    {"VA-01.2.0", "GUO1", "GU01", nullptr, "ГУ_01_", 271, true, nullptr},
    {"VI-02.1.Х", "GUO2", "GU02", nullptr, "ГУ_02_", 271, true, nullptr},
    {"ГУ-03.X.Х", "GU03", "GU03", nullptr, "ГУ_03_", -1, true, nullptr},
    {"ЗНТ-9", "ZNT9", "ZNT9", nullptr, "ZNT9_", -1, true, nullptr},
    {"КЛР-Н20", "KLR20", "KLR20", nullptr, "КЛР_Н20_", -1, true, nullptr},
    {"КЛР-Н30", "KLR30", "KLR30", nullptr, "КЛР_Н30_", -1, true, nullptr},
    {"КЛР-Н60(Н90)", "KLR90", "KLR90", "KLR60", "KLR90_", -1, true, nullptr},
    {"КЛР-Н100", "KLR100", "KLR100", nullptr, "КЛР_Н100_", -1, true, nullptr},
    {"КЛР-Н120", "KLR120", "KLR120", nullptr, "КЛР_Н120_", -1, true, nullptr},
    {"КЛР-Н130", "KLR130", "KLR130", nullptr, "КЛР_Н130_", -1, true, nullptr},
};

// Reads the whole remaining stream into memory and returns the local name of the first start
// element. An empty stream, a stream with no element, or XML that breaks before the first element
// yields an empty string.
std::string RootElementOf(std::istream& in) {
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    QXmlStreamReader xml(QByteArray::fromStdString(text));
    while (!xml.atEnd())
        if (xml.readNext() == QXmlStreamReader::StartElement) return xml.name().toString().toStdString();
    return {};
}
}  // namespace

// Linear scan by exact string match. An unknown model gives null, which makes the file actions
// below do nothing.
const TInterimFrame::TFileTraits* TInterimFrame::TraitsOf(const std::string& modelName) {
    for (const Traits& t : kTraits)
        if (modelName == t.listText) return &t;
    return nullptr;
}

TInterimFrame::TInterimFrame(QWidget* owner, const std::string& modelName, int visibleMask)
    : TDeviceFrame(owner), modelName_(modelName), traits_(TraitsOf(modelName)) {
    setObjectName("InterimFrame");
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(QString::fromStdString(modelName_), this);
    label->setObjectName("ModelLabel");
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
    // A negative mask or a missing form leaves the save-selection form as it is.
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
// No serial-number field yet: the prefix alone.
std::string TInterimFrame::GetDefaultFileName() {
    Calls.push_back("GetDefaultFileName");
    return traits_ ? traits_->filePrefix : "";
}

void TInterimFrame::SaveToStream(std::ostream& out) {
    Calls.push_back("SaveToStream");
    if (!traits_) return;
    // The mask is asked before anything is written and stored only after the root is written. A
    // model without a key writes the same file with no question.
    uint32_t mask = traits_->key ? AskSections(TSectionUse::Save, traits_->key, traits_->defaultSections) : 0;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<" << traits_->root << "/>\r\n";
    if (traits_->key) RememberSections(TSectionUse::Save, traits_->key, mask);
}

void TInterimFrame::LoadFromStream(std::istream& in) {
    Calls.push_back("LoadFromStream");
    if (!traits_) return;
    std::string root = RootElementOf(in);
    // Accepts the main root or, for the row that has one, the alternate root: the КЛР-Н60(Н90) row
    // accepts both KLR90 and KLR60.
    if (root != traits_->root && !(traits_->otherRoot && root == traits_->otherRoot))
        throw Exception("Структура файа не соответствует выбранному типу прибора");
    if (traits_->resetsSaveName) ResetSaveFileName();
}

void TInterimFrame::ExportToExcel() {
    Calls.push_back("ExportToExcel");
    if (!traits_) return;
    std::vector<std::string> sheets;
    uint32_t mask = 0;
    // A model with a fixed sheet exports that one sheet without asking, and its mask stays 0.
    if (traits_->fixedSheet) {
        sheets.push_back(traits_->fixedSheet);
    } else {
        mask = AskSections(TSectionUse::Export, traits_->key, traits_->defaultSections);
        for (int k = 0; k < SaveSelectForm->GetSelectedCount(); ++k)
            sheets.push_back(SaveSelectForm->GetSectionName(k));
    }
    TExcelExport excel;
    excel.StartServer();
    excel.SetVisible(false);
    excel.AddWorkbook(int(sheets.size()));
    // Sheets are numbered from 1, so the k-th name goes to sheet k+1.
    for (size_t k = 0; k < sheets.size(); ++k) excel.SetSheetName(int(k) + 1, sheets[k]);
    excel.SetVisible(true);
    // Each sheet receives only the model name, written with kMoveDown.
    for (size_t k = 0; k < sheets.size(); ++k) {
        excel.SelectSheet(int(k) + 1);
        excel.SetValue(modelName_, kMoveDown);
    }
    excel.Finish();
    if (traits_->key) RememberSections(TSectionUse::Export, traits_->key, mask);
    ConsoleMessage("Данные экспортированы");
}
