#pragma once
#include <iosfwd>

#include "devices/family-twosystem/klrtwomodelframe.h"
#include "devices/klr90/klr90exchange.h"

namespace KLR90_namespace {

using namespace devcommon::klrtwo;

const devcommon::TFrameTables& KLR90FrameTables();
const TTwoModelTables& KLR90ModelTables();

// The frame of the КЛР-Н90 and КЛР-Н60.
class TKLR90_Frame : public TTwoModelFrame {
    Q_OBJECT
public:
    explicit TKLR90_Frame(QWidget* owner);

    // The data file of the frame.
    void SaveToStream(std::ostream& out) override;
    void LoadFromStream(std::istream& in) override;
    // The workbook of the frame.
    void ExportToExcel() override;
};

}  // namespace KLR90_namespace
