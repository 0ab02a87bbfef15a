#pragma once
#include <QDateTime>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include <pugixml.hpp>

#include "devices/kit/datafile/controlbinding.h"
#include "devices/kit/frame/smallunit.h"
#include "devices/kit/exchange/registerimage.h"
#include "devices/kit/datafile/sheetexport.h"

class QCheckBox;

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

extern const devcommon::TImageShape InputShape, HoldingShape;

// The RE-02 GPRS adapter's own settings page: the adapter answers as a Modbus
// device at address 0 on whatever channel is open. Every request stands on its
// own; a request without an answer is simply lost.
class TOV02_Frame : public devcommon::TSmallUnitFrame {
    Q_OBJECT
public:
    explicit TOV02_Frame(QWidget* owner);
    ~TOV02_Frame() override;

    void ReadAll() override;
    std::string GetDefaultFileName() override;
    // The settings file (ov02datafile.cpp).
    void SaveToStream(std::ostream& out) override;
    void LoadFromStream(std::istream& in) override;
    // The workbook export (ov02export.cpp).
    void ExportToExcel() override;

    // Handlers of the page.
    void ProviderNamesChange();
    // Re-reads the clock of a live page; the main window forgets the
    // identification when the channel closes.
    void PollTimerTimer() override;

    void ShowReply(TRequestId id) override;

    uint8_t GetPollWeekMask() const;
    uint32_t GetPollMonthMask() const;
    uint8_t GetCaptureWeekMask() const;
    uint32_t GetCaptureMonthMask() const;

    // Host-name lookup of the server address: the IPv4 address in network
    // order as the adapter stores it (first part in the lowest byte), nothing
    // when the name does not resolve. Tests set their own.
    std::function<std::optional<uint32_t>(const std::string& host)> ResolveHost;

    static constexpr int PollInterval = 1000;

protected:
    bool TakeWrite(const QString& button, devcommon::THoldingWriter& w) override;

private:
    void BuildPages(const std::vector<QWidget*>& page);
    void ShowClock();
    void ShowTimetable(uint16_t first, const char* mode, const char* week, const char* month, const char* const* times,
                       const char* last);
    void TakeTimetable(devcommon::THoldingWriter& w, uint16_t first, const char* mode, const char* const* times,
                       const char* last);
    void TakeClock(const QDate& date, const QTime& time);
    QCheckBox* Box(const char* pattern, int n) const;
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
