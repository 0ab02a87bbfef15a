#pragma once
#include <string>

#include "devices/kit/datafile/controlbinding.h"

namespace GU01_namespace {

// A real of a record page: at most fifteen significant digits, fixed
// notation from 0.00001 up to fifteen integer digits, otherwise a mantissa
// and an exponent after "E" ("1.5E-7", "2E15"); "NAN", "INF", "-INF".
std::string FormatRecordReal(double value);

// The values of "CurrentParams" and "DeviceSetting" in the order they are written.
const devcommon::TBindingTable& GU01CurrentBindings();
const devcommon::TBindingTable& GU01SettingBindings();

}  // namespace GU01_namespace
