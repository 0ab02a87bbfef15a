#pragma once
#include <cstdint>

#include "devices/kit/frame/modbusframe.h"

namespace devcommon {

// The instrument's clock, six registers from first (year - 2000, month, day,
// hour, minute, second), into CurrentTimePicker and CurrentDatePicker unless
// the engineer is in one of them. False when the registers are no valid time
// or date: the picker keeps its value and the caller tells the console.
bool ShowClockPickers(TModbusFrame& frame, uint16_t first);

}  // namespace devcommon
