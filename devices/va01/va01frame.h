#pragma once
#include <array>
#include <cstdint>
#include <string>

#include <pugixml.hpp>

#include "devices/kit/datafile/sheetexport.h"
#include "devices/kit/frame/smallunit.h"
#include "devices/va01/va01exchange.h"

class QProgressBar;
class QSplitter;
class TGoodTable;

namespace GU01_namespace {

// The VA-01 page: current values, day and hour archives, the operator
// journal and the initialisation block of a unit that speaks single command
// bytes instead of Modbus. The skeleton of the small units gives it its tree
// of pages and its control registry; TGU01Exchange does the talking, and the
// page is the exchange's view.
class TGU01_Frame : public devcommon::TSmallUnitFrame, public IGU01View {
    Q_OBJECT
public:
    explicit TGU01_Frame(QWidget* owner);
    ~TGU01_Frame() override;

    // ---- channel pool and main window ----
    void OnRecvPacket(const uint8_t* data, uint16_t length, TRequestId id) override;
    void OnLostPacket(TRequestId id) override;
    void ReadAll() override;
    std::string GetDefaultFileName() override;
    void RequestPage(int page, bool silent) override;
    // The read and write buttons of the archive, journal and settings pages.
    void MultiRequest(QObject* sender);
    void SetParam(QObject* sender);
    void EndTransfer() override;

    // ---- the exchange's view ----
    void ShowCurrentValues() override;
    void ShowInitParams(uint8_t mode) override;
    bool CheckInitParams(uint8_t mode) override;
    bool ZeroCountersOnInitialization() override;
    void FillDayArchiveTable() override;
    void FillHourArchiveTable() override;
    void FillJournalTable() override;
    void ShowProgress(TGU01Bar bar, int position, int maximum) override;
    bool PeriodRead() override;
    TDateTime PeriodEnd() override;
    bool HoursWanted() override;
    int InterfaceKind() override;
    int GetInterfaceKind() { return InterfaceKind(); }

    // ---- the page ----
    void ShowNsMasks(const NsMasks& masks);
    void InitArchiveTable();
    void OnChangeGminGmax();
    // The closed weight list shows its chosen item red when the flows forbid it.
    void MarkChosenWeight(int channel);
    void AllArchiveReadClick();
    void PeriodArchiveReadClick();
    // The grids follow each other's day; Enter prints the record's block.
    void ArchiveSelChange(TGoodTable* sender);
    void ArchiveKeyDown(TGoodTable* sender, int key);
    void ArchiveInfo(TGoodTable* sender);
    void Splitter2Moved();
    void ArchivePanelResize();

    // ---- data file (va01datafile.cpp) ----
    void SaveToStream(std::ostream& out) override;
    void LoadFromStream(std::istream& in) override;
    // One record and its page element; nothing without an element.
    void SaveDayRecord(const rv2_layout::day_record& record, pugi::xml_node page);
    void SaveHourRecord(const rv2_layout::hour_record& record, pugi::xml_node page);
    void SaveJournalRecord(const rv2_layout::journal_record& record, pugi::xml_node page);
    void LoadDayRecord(rv2_layout::day_record& record, pugi::xml_node page);
    void LoadHourRecord(rv2_layout::hour_record& record, pugi::xml_node page);
    void LoadJournalRecord(rv2_layout::journal_record& record, pugi::xml_node page);

    // ---- workbook (va01export.cpp) ----
    void ExportToExcel() override;
    // The texts of one record into a sheet's block at (row, column + k).
    void ExportDayRecord(const rv2_layout::day_record& record, TExcelBlock& block, int row, int column);
    void ExportHourRecord(const rv2_layout::hour_record& record, TExcelBlock& block, int row, int column);
    void ExportJournalRecord(const rv2_layout::journal_record& record, TExcelBlock& block, int row, int column);

    // The exchange owns what it reads and writes; the page names it as its own.
    TGU01Exchange Exchange;
    int32_t& TransferState = Exchange.TransferState;
    archive_klr<rv2_layout>& ArchiveStore = Exchange.ArchiveStore;
    std::array<uint8_t, InitBlockLength>& InitBlock = Exchange.InitBlock;
    InitParams& Settings = Exchange.Settings;

    // Allowed pulse weights for the flows now typed: ten per channel.
    std::array<bool, 2 * WeightCount> WeightValid{};
    float DayGridRatio = 0.3f;
    static bool SyncFlag;

    TGoodTable* DayArchive = nullptr;
    TGoodTable* HourArchive = nullptr;
    TGoodTable* JournalListView = nullptr;
    QSplitter* Splitter2 = nullptr;
    QProgressBar* ArchiveProgressBar = nullptr;
    QProgressBar* JournalProgressBar = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildPages(const std::vector<QWidget*>& page);
    void BuildArchivePage(QWidget* page);
    void AddInterfacePanel();
    void ShowTimeCounters(const char* const* edits, const uint32_t* minutes, int n);
    // Selects in `to` the first row whose record falls on the day of `from`'s selected row.
    void FollowDay(TGoodTable* from, TGoodTable* to);
    double Typed(const char* edit) const;
};

}  // namespace GU01_namespace
