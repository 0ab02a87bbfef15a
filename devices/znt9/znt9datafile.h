#pragma once
#include "devices/family-twosystem/klrtwomodeldatafile.h"

// The ЗНТ-9 data file: root "ZNT9", the family's groups with the ЗНТ-9's
// display-range name and efficiency parameters, and archive pages that keep
// the additional channels as the files in the field have them.
namespace ZNT9_namespace {

class TZNT9_Frame;

inline constexpr const char* DataFileRoot = "ZNT9";

// Archive and total pages: "Vadd2" and "Tadd2" carry the third additional
// channel, as stored files have them, and "VaddMiddle" and "TaddMiddle" the
// middle one. A page without the middle attributes (a file written before
// they were kept) gives the middle channel the third one's value.
// Settings: "DIN2" has its own attribute; a file that has none keeps the
// second input under "DIN1", and both inputs take that value.
devcommon::klrtwo::TGroupList DeviceSettingGroups(TZNT9_Frame& frame);
devcommon::klrtwo::TTwoFileLinks DataFileLinks(TZNT9_Frame& frame);

}  // namespace ZNT9_namespace
