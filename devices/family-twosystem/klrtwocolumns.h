#pragma once
#include <string>

#include "devices/family-twosystem/klrtworecords.h"

namespace devcommon::klrtwo {

// One column of an archive grid or sheet of the two-heat-system models:
// caption, width in pixels and the decoded text it shows (null for the date
// column, which the hour grid makes wider). The period archives and the
// totals each have a layout for one heat system and one for the general part.
struct TTwoArchiveColumn {
    const char* Caption;
    int Width;
    std::string ArchiveDecodeStruct::*Text;
};
constexpr int ArchiveTsColumnCount = 37, ArchiveGeneralColumnCount = 16;
constexpr int TotalTsColumnCount = 26, TotalGeneralColumnCount = 10;
constexpr int HourDateColumnWidth = 120;
extern const TTwoArchiveColumn ArchiveTsColumns[ArchiveTsColumnCount];
extern const TTwoArchiveColumn ArchiveGeneralColumns[ArchiveGeneralColumnCount];
extern const TTwoArchiveColumn TotalTsColumns[TotalTsColumnCount];
extern const TTwoArchiveColumn TotalGeneralColumns[TotalGeneralColumnCount];

}  // namespace devcommon::klrtwo
