#pragma once
#include <QDateTime>
#include <QHash>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include <pugixml.hpp>

#include "devices/common/controlbinding.h"
#include "devices/common/deviceframe.h"
#include "devices/common/registerimage.h"
#include "devices/common/sheetexport.h"

class QCheckBox;
class QStackedWidget;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

namespace OV_02_namespace {

constexpr uint8_t AdapterAddress = 0;  // the adapter answers for itself at address 0
constexpr uint16_t InputFirst = 30001, InputWords = 16;
constexpr uint16_t HoldingFirst = 40001, HoldingWords = 142;

// Request ids of the adapter's settings page.
enum : int32_t {
    idIdentification = 0,
    idIdentParams = 1,
    idClock = 2,
    idInternet = 3,
    idPollTimetable = 4,
    idCaptureTimetable = 5,
    idUart = 6,
    idAddition = 7,
    idStatistic = 8,
    idWriteClock = 9,
    idWriteIdentification = 10,
    idWriteSms = 11,
    idWriteConnection = 12,
    idWriteUdp = 13,
    idWritePollTimetable = 14,
    idWriteCaptureTimetable = 15,
    idWriteUart0 = 16,
    idWriteUart1 = 17,
    idWriteUart2 = 18,
    idWriteDiscrete = 19,
    idWriteReaction = 20,
    idWriteAutoReset = 21,
    idWriteReset = 22,
    idReadAllSettings = 23,
};

extern const devcommon::TImageSpec InputSpec, HoldingSpec;

// The RE-02 GPRS adapter's own settings page: the adapter answers as a Modbus
// device at address 0 on whatever channel is open. Every request stands on its
// own; a request without an answer is simply lost.
class TOV02_Frame : public TDeviceFrame {
    Q_OBJECT
public:
    explicit TOV02_Frame(QWidget* owner);
    ~TOV02_Frame() override;

    // What the main window calls. The page has no loss handling.
    void OnRecvPacket(const uint8_t* data, uint16_t length, TRequestId id) override;
    void ResetIdentification() override { IdentState = 0; }
    void ReadAll() override;
    void GetParamsMessage() override { GetParamsMessage(nullptr); }
    std::string GetDefaultFileName() override;
    // The settings file (ov02datafile.cpp).
    void SaveToStream(std::ostream& out) override;
    void LoadFromStream(std::istream& in) override;
    // The workbook export (ov02export.cpp).
    void ExportToExcel() override;

    // Handlers of the page.
    void GetParamsMessage(QObject* sender);
    void SelectTreeChange(QTreeWidgetItem* node);
    void ProviderNamesChange();
    void SetParam(QObject* sender);
    void PollTimerTimer();

    void SendSlaveIdRequest(bool silent);
    void SendReadRequest(TRequestId id, uint16_t reg, uint16_t count, bool silent);
    void SendWriteRequest(TRequestId id, uint16_t reg, uint16_t count);
    void RequestPage(int page, bool silent);
    void ShowReply(TRequestId id);

    uint8_t GetPollWeekMask() const;
    uint32_t GetPollMonthMask() const;
    uint8_t GetCaptureWeekMask() const;
    uint32_t GetCaptureMonthMask() const;

    template <class T>
    T* Control(const QString& name) const
    {
        return qobject_cast<T*>(controls_.value(name));
    }
    QWidget* ControlWidget(const QString& name) const { return controls_.value(name); }

    uint16_t& Reg(uint16_t reg);
    uint32_t Reg32(uint16_t reg);

    uint8_t RequestBuffer[255] = {};
    int CurrentPage = 0;
    std::array<uint16_t, InputWords> InputImage{};
    std::array<uint16_t, HoldingWords> HoldingImage{};
    int32_t IdentState = 0;  // 0 not identified, 1 unknown version, 2 identified
    std::string VersionText;
    uint8_t VersionMinor = 0;
    uint8_t VersionMajor = 0;
    // Active only during one save or load.
    pugi::xml_document XMLDocument;

    QTreeWidget* SelectTree = nullptr;
    QWidget* Panel1 = nullptr;
    QStackedWidget* PageControl1 = nullptr;
    QTimer* PollTimer = nullptr;

    // The computer's clock for "Текущее время"; tests set their own.
    std::function<QDateTime()> Now;
    // Host-name lookup of the server address: the IPv4 address in network
    // order as the adapter stores it (first part in the lowest byte), nothing
    // when the name does not resolve. Tests set their own.
    std::function<std::optional<uint32_t>(const std::string& host)> ResolveHost;

    static constexpr int PollInterval = 1000;

private:
    void BuildTree();
    void BuildPages();
    void BindHandlers();
    void ShowClock();
    void ShowTimetable(uint16_t first, const char* mode, const char* week, const char* month, const char* const* times,
                       const char* last);
    void TakeTimetable(uint16_t first, const char* mode, const char* week, const char* month,
                       const char* const* times, const char* last);
    void TakeClock(const QDate& date, const QTime& time);
    void Send(size_t length, TRequestId id, bool silent, uint16_t reg, uint16_t count, size_t head, bool request);
    QCheckBox* Box(const char* pattern, int n) const;

    QHash<QString, QWidget*> controls_;
};

// Every value of the settings file, in the order it is written (for tests of
// the table against the page).
const devcommon::TBindingTable& OV02Bindings();

// The rows of the settings sheet, in sheet order from row 2.
devcommon::TParamRows OV02ExportRows(const TOV02_Frame& frame);
// Day names of the set week bits 0..6 (Sunday first) and numbers of the set
// day bits 0..30, joined by ", ".
std::string WeekList(uint32_t mask);
std::string DayList(uint32_t mask);

// The working-time text of s seconds: "%d-сут %02d:%02d" and ":%02u".
std::string WorkTimeText(uint32_t seconds);
// The dotted form of an address stored with its first part in the lowest byte.
std::string DottedAddress(uint32_t value);

// Messages of the page that tests and other parts name.
namespace ov02_text {
extern const char* const BadTime;         // "Считано некоректное значение времени"
extern const char* const BadAddress;      // "Введен некоректный IP адрес"
extern const char* const UnknownVersion;  // "Неизвестная версия прибора"
}  // namespace ov02_text

}  // namespace OV_02_namespace
