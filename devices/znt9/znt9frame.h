#pragma once
#include <iosfwd>

#include "devices/family-twosystem/klrtwomodelframe.h"
#include "devices/znt9/znt9exchange.h"

namespace ZNT9_namespace {

using namespace devcommon::klrtwo;

// The page after the family's pages.
constexpr int pgEfficiency = PageCount;

const devcommon::TFrameTables& ZNT9FrameTables();
const TTwoModelTables& ZNT9ModelTables();
// The controls firmware 1.0 has no registers for: the empty-pipe signals and
// the reactions to an empty pipe and to reverse flow.
extern const char* const Firmware10Hidden[15];

// The frame of the ЗНТ-9-01 and ЗНТ-9-02.
class TZNT9_Frame : public TTwoModelFrame {
    Q_OBJECT
public:
    explicit TZNT9_Frame(QWidget* owner);

    TZNT9Exchange& Exchange() const { return static_cast<TZNT9Exchange&>(ModbusExchange()); }
    bool Firmware10() const { return Exchange().Firmware10; }
    // The firmware-1.0 flag from the version just identified; the controls
    // such firmware lacks hidden or shown.
    void ApplyVersion();

    void Identified() override { ApplyVersion(); }

    // The data file of the frame.
    void SaveToStream(std::ostream& out) override;
    void LoadFromStream(std::istream& in) override;
    // The workbook of the frame.
    void ExportToExcel() override;
    // The family's pages, then the efficiency indicators the file brought.
    void ShowLoadedCurrentValues() override;

protected:
    void BuildPages(const std::vector<QWidget*>& pages) override;
    std::vector<devcommon::TListItems> Lists() const override;
    void ShowWindow(TRequestId id) override;
    bool ModelWrite(const QString& button, devcommon::THoldingWriter& w) override;
    bool SendsEmptyPipe() const override { return !Firmware10(); }
};

}  // namespace ZNT9_namespace
