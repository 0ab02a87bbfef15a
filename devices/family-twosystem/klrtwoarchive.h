#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "devices/family-twosystem/klrtwoexchange.h"
#include "devices/family-twosystem/klrtwojournal.h"
#include "devices/family-twosystem/klrtworecords.h"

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

// The first record of an archive (0 hour, 1 day, 2 month, 3 total day, 6
// total month) whose date is not before key (year, month, day, hour; as many
// bytes as the archive dates by); false for another kind or when none is.
bool FindTwoArchiveRecord(const TTwoSystemExchange& records, int kind, const uint8_t* key, unsigned& index);
// The other four grids select the record of the sender's selected date, or
// the next later one; nothing while a transfer runs.
void FollowArchiveSelection(const TTwoArchiveGrids& grids, const TTwoSystemExchange& records, TGoodTable* sender);
// The console text of the abnormal situations of the record selected in the
// hour, day or month grid (sender), for the part shown; empty when there is
// none or it does not decode.
std::string ArchiveNotesText(const TTwoArchiveGrids& grids, const TTwoSystemExchange& records, TGoodTable* sender,
                             int part);

// The NS groups the filter's bits name, bit g for group g.
extern const char* const NotStaffFilterNames[NsGroupCount];
// The NS events of the journal records whose group the filter lets through
// (groups from 32 on never), one row each: date and time, event, state.
void FillTwoNotStaffTable(TGoodTable* grid, const std::vector<JournalStruct>& journal, uint32_t filter,
                          std::vector<NotStaffPreDecodedStruct>& events);
// One row per operator-journal record: date and time, parameter, old and new value.
void FillTwoJournalTable(TGoodTable* grid, const std::vector<JournalStruct>& journal, const TJournalUnits& units);

}  // namespace devcommon::klrtwo
