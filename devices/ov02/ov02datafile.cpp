// The adapter's settings file: the values of the page's controls, every
// section always, no section question.
#include <QLineEdit>
#include <istream>
#include <ostream>

#include "services/services.h"
#include "devices/kit/datafile/controlbinding.h"
#include "devices/kit/datafile/datafile.h"
#include "devices/kit/datafile/datafilesections.h"
#include "devices/ov02/ov02frame.h"
#include "platform/exception.h"

namespace OV_02_namespace {

using namespace devcommon;

namespace {

// LoadDocument is given the same root name that NewDocument writes.
constexpr const char* kRoot = "OV02";
// All values go under this one child; a load finds them only there.
constexpr const char* kSettings = "DeviceSetting";

// Stored files spell some day keys with a small letter l for the digit 1;
// writer and reader keep those keys.
std::string PollDayKey(int day)
{
    // Day 21 gives MonthPoll2l and day 31 gives MonthPoll3l. Day 11 stays MonthPoll11, unlike the
    // capture keys.
    if (day == 21) return "MonthPoll2l";
    if (day == 31) return "MonthPoll3l";
    return "MonthPoll" + std::to_string(day);
}
std::string CaptureDayKey(int day)
{
    // Days 11..19 map to MonthCapturel1..9: day 14 gives 14 − 10 = 4, key MonthCapturel4. Days 10
    // and 20 keep their digits.
    if (day >= 11 && day <= 19) return "MonthCapturel" + std::to_string(day - 10);
    if (day == 21) return "MonthCapture2l";
    if (day == 31) return "MonthCapture3l";
    return "MonthCapture" + std::to_string(day);
}

// Appends one timetable's bindings in a fixed order: the mode index, seven week flags, 31 month
// flags, four times and one closing text, 44 entries in all. This sequence becomes part of the
// file order.
void AddTimetable(TBindingTable& t, const char* element, const char* modeKey, const char* mode, const char* weekKey,
                  const char* week, std::string (*dayKey)(int), const char* month, const char* const* times,
                  const char* last)
{
    using F = TValueForm;
    // The mode, like the port speeds and index settings below, is bound with TMissing::Clear.
    t.push_back({element, modeKey, F::Index, mode, TMissing::Clear});
    // Monday to Saturday, then Sunday (box 1).
    const char* const days[7] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};
    for (int i = 0; i < 7; ++i)
        t.push_back({element, std::string(days[i]) + weekKey, F::Flag, week + std::to_string(i < 6 ? i + 2 : 1)});
    // The key comes from dayKey and the control from month plus the day. For capture day 21 that
    // is MonthCapture2l bound to CaptureMonth21.
    for (int d = 1; d <= 31; ++d) t.push_back({element, dayKey(d), F::Flag, month + std::to_string(d)});
    // Each time uses one name for both key and control and is kept in the minutes form.
    for (int i = 0; i < 4; ++i) t.push_back({element, times[i], F::Minutes, times[i]});
    t.push_back({element, last, F::Text, last});
}

// Every value of the file in the order it is written.
const TBindingTable& Bindings()
{
    static const TBindingTable table = [] {
        using F = TValueForm;
        TBindingTable t;
        auto texts = [&t](const char* element, std::initializer_list<const char*> names) {
            for (const char* n : names) t.push_back({element, n, F::Text, n});
        };
        t.push_back({"Identification", "CurrentDate", F::Date, "CurrentDatePicker"});
        t.push_back({"Identification", "CurrentTime", F::Time, "CurrentTimePicker"});
        texts("Identification",
              {"ObjectName", "DevicePassword", "PinCode", "SmsCenter", "DispatcherNumber", "SmsRecvInterval"});
        texts("Internet", {"ModemInitString", "ApnString", "ProviderNumber", "Login", "Password", "IpServerAddr",
                           "UdpServerPort", "UdpDevicePort", "UdpChanelInterval", "UdpChanelAttempt"});
        const char* const poll[4] = {"StartPoll1", "StopPoll1", "StartPoll2", "StopPoll2"};
        const char* const capture[4] = {"StartCapture1", "StopCapture1", "StartCapture2", "StopCapture2"};
        // Poll stores its mode under TimetableMode and its closing value PollPause. Capture uses
        // CaptureTimetableMode for both key and control and closes with IncomingRingCount.
        AddTimetable(t, "PollTimetable", "TimetableMode", "PollTimetableMode", "Poll", "PollWeek", PollDayKey,
                     "PollMonth", poll, "PollPause");
        AddTimetable(t, "CaptureTimetable", "CaptureTimetableMode", "CaptureTimetableMode", "Capture", "CaptureWeek",
                     CaptureDayKey, "CaptureMonth", capture, "IncomingRingCount");
        const char* port = "PortSetting";
        // The file key PortSpeed_N binds the control UartSpeed_N.
        t.push_back({port, "PortSpeed_0", F::Index, "UartSpeed_0", TMissing::Clear});
        t.push_back({port, "FlowControl_0", F::Flag, "FlowControl_0"});
        t.push_back({port, "PortSpeed_1", F::Index, "UartSpeed_1", TMissing::Clear});
        for (const char* n : {"AsyncMode_1", "HalfDuplex_1", "FlowControl_1", "DTR_1", "RTS_1"})
            t.push_back({port, n, F::Flag, n});
        texts(port, {"ByteTimeout_1", "RxTimeout_1", "TxTimeout_1"});
        t.push_back({port, "PortSpeed_2", F::Index, "UartSpeed_2", TMissing::Clear});
        t.push_back({port, "AsyncMode_2", F::Flag, "AsyncMode_2"});
        texts(port, {"ByteTimeout_2", "RxTimeout_2"});
        const char* add = "Addition";
        for (const char* n : {"DiscreteOut1", "DiscreteOut2", "AsyncDiscreteInputMode"}) t.push_back({add, n, F::Flag, n});
        t.push_back({add, "DiscreteInputSense1", F::Index, "DiscreteInputSense1", TMissing::Clear});
        t.push_back({add, "DiscreteInputSense2", F::Index, "DiscreteInputSense2", TMissing::Clear});
        t.push_back({add, "IncomingRingSense", F::Flag, "IncomingRingSense"});
        t.push_back({add, "WatchDogModemTimer", F::Text, "WatchDogModemTimer"});
        t.push_back({add, "AutoResetOut", F::Index, "AutoResetOut", TMissing::Clear});
        return t;
    }();
    return table;
}

// The reading table: the adapter's date and time are written for the reader
// of the file only and never read back; a present "Identification" makes the
// next save ask for a file name again (the object name may have changed).
TBindingTable ReadTable()
{
    // Copies every binding except the Date and Time forms, keeping the order.
    TBindingTable t;
    for (const TBinding& b : Bindings()) {
        if (b.form == TValueForm::Date || b.form == TValueForm::Time) continue;
        t.push_back(b);
        // SmsRecvInterval is the last Identification text, so the reset follows the whole
        // Identification run.
        if (b.attribute == "SmsRecvInterval")
            BindSaveNameReset(t, "Identification");
    }
    return t;
}

}  // namespace

// Gives other code the same table the save walks.
const TBindingTable& OV02Bindings() { return Bindings(); }

void TOV02_Frame::SaveToStream(std::ostream& out)
{
    // Writes the root and its DeviceSetting child from every binding, then the whole document to
    // the stream.
    TDocumentScope doc = NewDocument(kRoot);
    WriteBindings(doc.Root.append_child(kSettings), Bindings(), this);
    WriteDocument(out);
}

void TOV02_Frame::LoadFromStream(std::istream& in)
{
    TDocumentScope doc = LoadDocument(in, kRoot);
    // A file without DeviceSetting reads no values and raises nothing here.
    if (const pugi::xml_node settings = doc.Root.child(kSettings)) {
        // The read table is built on the first load that finds settings and reused afterwards.
        static const TBindingTable read = ReadTable();
        ReadBindings(settings, read, this);
    }
}

}  // namespace OV_02_namespace
