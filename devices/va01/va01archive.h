#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "util/klrutil.h"
#include "devices/va01/va01current.h"
#include "devices/va01/va01protocol.h"

// The records of the VA-01 archives, one set of types per layout.
struct rv2_layout {
    struct day_record {
        TDateTime TimeStamp = 0;
        double V1 = 0, V2 = 0;
        double V1_total = 0, V2_total = 0;
        uint16_t Tw1 = 0, Tw2 = 0;
        uint16_t Tns1 = 0, Tns2 = 0;
        uint8_t NS1 = 0, NS2 = 0;
        uint8_t FromHours = 0;
    };
    struct hour_record {
        TDateTime TimeStamp = 0;  // the start of the hour
        double V1 = 0, V2 = 0;
        uint8_t Tw1 = 0, Tw2 = 0;
        uint8_t Tns1 = 0, Tns2 = 0;
        uint8_t NS1 = 0, NS2 = 0;
    };
    struct journal_record {
        TDateTime TimeStamp = 0;
        uint8_t Index = 0;
        std::array<uint8_t, 8> NewValue{};  // six reply bytes, then two zero bytes
    };
};

// Everything the page reads from the unit's archives. The replies carry no
// year or month for an hour, so the hour records are dated by matching their
// day boundaries against the day records read before them, starting from the
// unit clock of the last time-and-version reply.
template <class Layout>
class archive_klr {
public:
    using day_record = typename Layout::day_record;
    using hour_record = typename Layout::hour_record;
    using journal_record = typename Layout::journal_record;

    archive_klr() = default;

    // 0, 1 wrong version, 2 a date or time that does not exist, 3 a nibble
    // that is not a digit.
    GU01_namespace::DCDResult CheckTimeVersion(const uint8_t* reply);
    // Replies as received, byte 0 included, after length, first byte and
    // check were accepted. 0 taken (stored, ended the read or dropped), 2
    // refused, 3 not a digit, 6 no day record for an hour boundary, 7 the
    // previous reply of its kind again.
    GU01_namespace::DCDResult AddDayReply(const uint8_t* reply);
    GU01_namespace::DCDResult AddHourReply(const uint8_t* reply);
    GU01_namespace::DCDResult AddJournalReply(const uint8_t* reply);
    // Adds the hour records into the record in front of Days.
    void AddHoursToLastDay();

    void ClearDays();
    void ClearHours();
    void ClearJournal();
    bool IsDaysFull() const { return DaysFull; }
    bool IsHoursFull() const { return HoursFull; }
    bool IsJournalFull() const { return JournalFull; }

    TDateTime DeviceClock = 0;
    // The lower limit of an archive read while one runs.
    TDateTime InitTime = 0;
    uint8_t Version = 0;
    GU01_namespace::CurrentValues Current;
    // Newest first, as the unit sends them.
    std::vector<day_record> Days;
    std::vector<hour_record> Hours;
    std::vector<journal_record> Journal;
    int32_t DayCount = 0, HourCount = 0, JournalCount = 0;
    bool DaysFull = false, HoursFull = false, JournalFull = false;
    std::array<uint8_t, GU01_namespace::DayReplyLength> LastDayReply{};
    std::array<uint8_t, GU01_namespace::HourReplyLength> LastHourReply{};
    std::array<uint8_t, GU01_namespace::JournalReplyLength> LastJournalReply{};
    bool HaveHourReply = false, HaveDayReply = false, HaveJournalReply = false;
    int32_t DayIndex = 0;
    bool PrevNoReset = false;
    bool InDay = false;
    bool FirstDay = true;
    uint16_t PrevDay = 0, PrevHour = 0;

    // Replies of each kind after which a read stops taking more.
    static constexpr int32_t MaxDays = 365, MaxHours = 1080, MaxJournal = 100;

private:
    GU01_namespace::DCDResult HourReply(const uint8_t* reply);
    bool OlderThanLimit(TDateTime stamp) const { return stamp + 1 < InitTime; }
};

extern template class archive_klr<rv2_layout>;
