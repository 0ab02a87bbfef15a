#pragma once
#include "devices/kit/datafile/sheetexport.h"

namespace GU01_namespace {

// The rows of the current-values and settings sheets, in sheet order from row 2.
devcommon::TParamRows GU01CurrentRows();
devcommon::TParamRows GU01SetupRows();

}  // namespace GU01_namespace
