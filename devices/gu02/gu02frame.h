#pragma once
#include <QDateTime>
#include <QHash>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "devices/common/deviceframe.h"
#include "devices/gu02/gu02core.h"

class QStackedWidget;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;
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
class TGU02_Frame : public TDeviceFrame {
    Q_OBJECT
public:
    explicit TGU02_Frame(QWidget* owner);
    ~TGU02_Frame() override;

    void OnRecvPacket(const uint8_t* data, uint16_t length, TRequestId id) override;
    void OnLostPacket(TRequestId) override {}
    void ResetIdentification() override { IdentState = 0; }
    void ReadAll() override;
    void GetParamsMessage() override { GetParamsMessage(nullptr); }
    std::string GetDefaultFileName() override;
    // The unit's data file and workbook are not built yet: say so instead of
    // writing an empty file or workbook.
    void SaveToStream(std::ostream& out) override;
    void LoadFromStream(std::istream& in) override;
    void ExportToExcel() override;

    void SelectTreeChange(QTreeWidgetItem* node);
    void GetParamsMessage(QObject* sender);
    void PollTimerTimer();
    void DozatorTimerTimer();
    void SetParam(QObject* sender);
    void CalibrationKoefChange();
    void AllArchiveReadClick();
    void PeriodArchiveReadClick();

    void SendSlaveIdRequest(bool silent);
    void SendReadRequest(TRequestId id, uint16_t reg, uint16_t count, bool silent);
    void SendWriteRequest(TRequestId id, uint16_t reg, uint16_t count);
    void RequestPage(int page, bool silent);
    void ShowReply(TRequestId id);
    // Column set-up of the two archive grids and the journal grid.
    void InitArchiveTable();

    template <class T>
    T* Control(const QString& name) const
    {
        return qobject_cast<T*>(controls_.value(name));
    }
    QWidget* ControlWidget(const QString& name) const { return controls_.value(name); }

    uint16_t& Reg(uint16_t reg);
    uint32_t Reg32(uint16_t reg);
    float RegFloat(uint16_t reg);

    uint8_t RequestBuffer[510] = {};
    int32_t CurrentPage = 0;
    std::array<uint16_t, InputWords> InputImage{};
    std::array<uint16_t, HoldingWords> HoldingImage{};
    bool ClearArchiveFlag = false;
    int32_t IdentState = 0;  // 0 not identified, 1 unknown version, 2 identified
    std::string VersionText;
    uint8_t VersionMinor = 0;
    uint8_t VersionMajor = 0;
    int32_t TransferState = 0;
    std::vector<ArchiveStruct> DayRecords, HourRecords;
    std::vector<JournalStruct> JournalRecords;
    float DayGridRatio = 0.3f;

    QTreeWidget* SelectTree = nullptr;
    QWidget* Panel1 = nullptr;
    QStackedWidget* PageControl1 = nullptr;
    QTimer* PollTimer = nullptr;
    QTimer* DozatorTimer = nullptr;
    TGoodTable* DayArchive = nullptr;
    TGoodTable* HourArchive = nullptr;
    TGoodTable* JournalListView = nullptr;

    // The computer's clock for "Текущее время" and the period pickers; tests set their own.
    std::function<QDateTime()> Now;

private:
    void BuildTree();
    void BuildPages();
    void BindHandlers();
    void ShowClock();
    void ShowStartTime();
    void ShowLineCapture();
    void TakeClock(const QDate& date, const QTime& time);
    void Position(const char* upDown, int value);

    QHash<QString, QWidget*> controls_;
};

}  // namespace GU02_namespace
