#pragma once
#include <vector>

#include "devices/common/registerrows.h"

namespace KLR90_namespace {

// The values of the answered windows that go straight into one control each.
const std::vector<devcommon::TShowRow>& KLR90ShowRows();

}  // namespace KLR90_namespace
