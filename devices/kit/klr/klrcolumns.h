#pragma once
#include <string>

#include "devices/kit/klr/klrrecords.h"

namespace devcommon::klr {

// One column of a КЛР archive grid or sheet: caption, width in pixels and the
// decoded text it shows (null for the date column). The family's records
// decode alike, so every model shows the same columns.
struct TArchiveColumn {
    const char* Caption;
    int Width;
    std::string TArchiveDecode::*Text;
};
constexpr int ArchiveColumnCount = 41;
constexpr int TotalColumnCount = 21;
extern const TArchiveColumn ArchiveColumns[ArchiveColumnCount];
extern const TArchiveColumn TotalColumns[TotalColumnCount];

}  // namespace devcommon::klr
