#pragma once
#include "devices/family-twosystem/klrtwomodeldatafile.h"
#include "devices/klr90/klr90exchange.h"

// The КЛР-Н90/Н60 data file: root "KLR90" or "KLR60" by the model the
// identification named, the family's groups and records.
namespace KLR90_namespace {

class TKLR90_Frame;

inline constexpr const char* DataFileRoots[] = {"KLR90", "KLR60"};  // by model flag
inline constexpr const char* DataFileModelKey = "KLR90";

inline devcommon::klrtwo::TGroupList CurrentParamsGroups() { return devcommon::klrtwo::TwoCurrentParamsGroups(); }
devcommon::klrtwo::TGroupList DeviceSettingGroups(TKLR90_Frame& frame);
devcommon::klrtwo::TTwoFileLinks DataFileLinks(TKLR90_Frame& frame);

}  // namespace KLR90_namespace
