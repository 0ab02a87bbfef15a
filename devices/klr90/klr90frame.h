#pragma once

#include "devices/common/klrtwomodelframe.h"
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
};

}  // namespace KLR90_namespace
