#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "devices/kit/frame/smallunit.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class TGoodTable;

namespace PEV02x_namespace {

// One archive the collector holds, as listed on the page.
struct ArchiveFullInfo {
    uint8_t Number = 0;      // index in the collector's list, from 0
    uint8_t DeviceType = 0;  // 0: the collector marks the data as incorrect
    uint16_t FirstSector = 0;
    uint16_t SectorCount = 0;
    uint16_t HourCount = 0;
    uint16_t DayCount = 0;
    uint16_t MonthCount = 0;
    uint16_t NotStaffCount = 0;
    uint16_t JournalCount = 0;
};

// Text of an instrument type code in the column "Прибор".
std::string DeviceTypeText(uint8_t code);

// Reads the type and the five record counts of an archive header answer
// (address byte at 0, CRC at the end). False when the answer does not carry
// the header tag; then info is left as it was. Counts that would lie beyond the
// answer's data read as 0.
bool DecodeArchiveHeader(const uint8_t* data, size_t length, ArchiveFullInfo& info);

// "%d   (%.1f %)": a count and its share of total in percent (0 of nothing).
std::string ShareText(unsigned count, unsigned total);

// Request ids of the collector's exchange.
enum : TRequestId {
    idIdentify = 0,
    idStatus = 1,
    idReadSettings = 2,
    idClearMemory = 3,
    idWriteSettings = 4,
    idListStatus = 5,
    idSectorsLow = 6,
    idSectorsHigh = 7,
    idFirstHeader = 8,  // 8 + archive index, up to 107
};

constexpr uint8_t kCollectorAddress = 0;
constexpr uint8_t kFunctionArchiveHeader = 67;
constexpr int kMaxArchives = 100;
constexpr int kSectorBytes = 256;
constexpr int kHeaderRetries = 3;
constexpr int kSupportedMajor = 3;
// The collector clears its memory only when this value reaches 40009, so a
// stray write to the register cannot wipe it.
constexpr uint16_t kMemoryClearCode = 0xC1EA;
constexpr const char* kWholeArchive = "Весь архив";

// The page of the ПЕ-В2 archive collector at address 0: identification,
// status, settings, the list of the archives it stores and the memory clear.
class TPev02x_Frame : public devcommon::TSmallUnitFrame {
    Q_OBJECT
public:
    explicit TPev02x_Frame(QWidget* owner);
    ~TPev02x_Frame() override;

    void OnLostPacket(TRequestId id) override;
    void InitTables() override;
    void ReadAll() override;
    void WriteAll() override;

    void ClearArchiveBitBtnClick();
    void ArchiveInfoBitBtnClick();

    bool CheckVersion();
    // Every read goes out on its own: the commands check the identification first.
    void SendReadRequest(TRequestId id, uint16_t reg, uint16_t count);
    void SendArchiveHeaderRequest();
    void EndTransfer() override;
    void FillArchiveInfoTable();
    void ShowReply(TRequestId id) override;

    // How often the page looks whether the channel has closed.

    int32_t Retries = 0;
    int32_t ExpectedId = 0;
    uint16_t ArchiveIndex = 0;
    uint16_t ArchiveTotal = 0;
    uint16_t TotalSectors = 0;
    std::array<uint16_t, 2 * kMaxArchives> ArchiveSectorTable{};
    std::vector<ArchiveFullInfo> Archives;

    // "Параметры"
    QLabel* VersionFirmware = nullptr;
    QLineEdit* ArhiveCount = nullptr;
    QProgressBar* ArchiveBusyProgress = nullptr;
    QLineEdit* SectorCount = nullptr;
    QProgressBar* SectorBusyProgress = nullptr;
    QLineEdit* BatteryVoltage = nullptr;
    // "Настройки"
    QLineEdit* SerialNumber = nullptr;
    QComboBox* ReadOrder = nullptr;
    QComboBox* HourDepth = nullptr;
    QComboBox* DayDepth = nullptr;
    QComboBox* MonthDepth = nullptr;
    QCheckBox* NotStaffArchiveRead = nullptr;
    QCheckBox* JournalRead = nullptr;
    // "Информация об архивах"
    TGoodTable* ArchiveInfoTable = nullptr;
    QPushButton* ClearArchiveBitBtn = nullptr;
    QPushButton* ArchiveInfoBitBtn = nullptr;
    QProgressBar* ArchiveInfoProgressBar = nullptr;

protected:
    // 3 is the only major version the page speaks; an older one is refused as such.
    int VersionState(uint8_t major) const override;
    const char* RefusalText(int state) const override;
    void Identified() override;
    void CrcError(TRequestId id) override;
    void WriteConfirmed(TRequestId id) override;
    void OtherAnswer(const uint8_t* data, uint16_t length, TRequestId id) override;

private:
    void ShowStatus(TRequestId id);
    void ShowSettings();
    void TakeArchiveHeader(const uint8_t* data, uint16_t length);
};

}  // namespace PEV02x_namespace
