#pragma once
#include <QDateTime>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "devices/common/smallunit.h"
#include "devices/gu02/gu02core.h"

class QTimer;
class TGoodTable;

namespace GU02_namespace {

// Request ids of the page.
enum : int32_t {
    idIdentification = 0,
    idArchivePointers = 1,
    idJournalPointers = 2,
    idCurrent = 3,
    idMainAdjust = 4,
    idStartTime = 5,
    idImpulse = 6,
    idPressure = 7,
    idInOut = 8,
    idSetup = 9,
    idService = 10,
    idCalibration = 11,
    idDozator = 12,
    idDozatorFast = 13,
    idWriteFirst = 14,
    idWriteLast = 28,
    idReadAllInput = 29,
    idReadAllHolding = 30,
};

// The VI-02 page: current values, settings, service values and the dozer of
// the unit over Modbus RTU.
class TGU02_Frame : public devcommon::TSmallUnitFrame {
    Q_OBJECT
public:
    explicit TGU02_Frame(QWidget* owner);
    ~TGU02_Frame() override;

    void ReadAll() override;
    std::string GetDefaultFileName() override;
    // The unit's data file and workbook are not built yet: say so instead of
    // writing an empty file or workbook.
    void SaveToStream(std::ostream& out) override;
    void LoadFromStream(std::istream& in) override;
    void ExportToExcel() override;

    void DozatorTimerTimer();
    void CalibrationKoefChange();

    void ShowReply(TRequestId id) override;
    // Column set-up of the two archive grids and the journal grid.
    void InitArchiveTable();

    bool ClearArchiveFlag = false;
    std::vector<ArchiveStruct> DayRecords, HourRecords;
    std::vector<JournalStruct> JournalRecords;
    float DayGridRatio = 0.3f;

    QTimer* DozatorTimer = nullptr;
    TGoodTable* DayArchive = nullptr;
    TGoodTable* HourArchive = nullptr;
    TGoodTable* JournalListView = nullptr;

protected:
    bool TakeWrite(const QString& button, devcommon::THoldingWriter& w) override;

private:
    void BuildPages(const std::vector<QWidget*>& page);
    void ShowClock();
    void ShowLineCapture();
    void Position(const char* upDown, int value);
};

}  // namespace GU02_namespace
