#pragma once
#include <vector>

#include "devices/common/klrtworecords.h"

class TGoodTable;

// The archive grids of the two-heat-system heat computers: one layout for a
// heat system and one for the general part, the same for both models.
namespace devcommon::klrtwo {

// The five archive grids; any may be null.
struct TTwoArchiveGrids {
    TGoodTable *Hour, *Day, *Month, *TotalDay, *TotalMonth;
};

// Columns of the heat-system layout (true) or the general part's.
void InitTwoArchiveTables(const TTwoArchiveGrids& grids, bool heatSystem);
// One row per record: part -1 the general part, 0 and 1 a heat system; any
// other part shows the dates with empty values.
void FillTwoArchiveTable(TGoodTable* grid, const std::vector<ArchiveStruct>& records, int kind, int part);
void FillTwoTotalTable(TGoodTable* grid, const std::vector<ArchiveTotalStruct>& records, int part);

}  // namespace devcommon::klrtwo
