#pragma once
#include <vector>

#include "devices/kit/exchange/registerrows.h"

namespace devcommon::klrtwo {

// The values of the answered windows that go straight into one control each.
const std::vector<devcommon::TShowRow>& TwoSystemShowRows();

}  // namespace devcommon::klrtwo
