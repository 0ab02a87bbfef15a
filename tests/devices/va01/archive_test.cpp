// The archive container: which replies are stored, refused, repeated or end
// the read, and how hour replies that carry only an hour and a day of the
// month are dated against the day records.
#include <gtest/gtest.h>

#include <vector>

#include "devices/va01/va01archive.h"
#include "tests/sim/va01unit.h"

using namespace GU01_namespace;
using Bytes = std::vector<uint8_t>;
using sim::TVa01Unit;

namespace {

// Builds a 36-byte day reply. Day, month and two-digit year go in as BCD after the command byte,
// v1 as 10 BCD digits at 4 and total1 as 12 at 24, then the check is appended. The defaults read
// back as V1 1.0 and V1_total 100.0, so both counts are in hundred-thousandths. The minute count
// is written low byte first: 0x05A0 = 1440.
Bytes DayReply(QDate d, uint64_t v1 = 100000, uint64_t total1 = 10000000) {
    Bytes r(36, 0);
    r[0] = CmdDayArchive;
    r[1] = TVa01Unit::Bcd(d.day()), r[2] = TVa01Unit::Bcd(d.month()), r[3] = TVa01Unit::Bcd(d.year() % 100);
    TVa01Unit::PutBcd(&r[4], v1, 10);
    TVa01Unit::PutBcd(&r[24], total1, 12);
    r[14] = 0xA0, r[15] = 0x05;  // 1440 minutes
    TVa01Unit::AppendCheck(r);
    return r;
}

// v1 in 0.00001 m3; reset sets bit 7 ("Сброс питания") of the channel 1 flags.
Bytes HourReply(int stampHour, int day, uint64_t v1 = 100000, uint8_t ns1 = 0) {
    // Builds a 17-byte hour reply. Unlike the day reply, the stamp hour and day go in as plain
    // bytes, not BCD, followed by v1 in 8 BCD digits and 60 minutes at 11 and 12.
    Bytes r(17, 0);
    r[0] = CmdHourArchive;
    r[1] = uint8_t(stampHour), r[2] = uint8_t(day);
    TVa01Unit::PutBcd(&r[3], v1, 8);
    r[11] = 60, r[12] = 60;
    r[15] = ns1;
    TVa01Unit::AppendCheck(r);
    return r;
}

// The six value bytes 1..6 come back in an 8-byte NewValue whose last two bytes stay zero.
Bytes JournalReply(QDateTime t, uint8_t index) {
    Bytes r{CmdJournal, TVa01Unit::Bcd(t.time().minute()), TVa01Unit::Bcd(t.time().hour()),
            TVa01Unit::Bcd(t.date().day()), TVa01Unit::Bcd(t.date().month()),
            TVa01Unit::Bcd(t.date().year() % 100), index, 1, 2, 3, 4, 5, 6};
    TVa01Unit::AppendCheck(r);
    return r;
}

// Hour and minute are taken as UTC, so that Stamp turns a stored TDateTime back into the same
// wall-clock QDateTime the expectations are written in.
TDateTime At(QDate d, int hour = 0, int minute = 0) {
    return QDateTimeToDateTime(QDateTime(d, QTime(hour, minute), Qt::UTC));
}
QDateTime Stamp(TDateTime t) { return DateTimeToQDateTime(t); }

const QDate June10(2024, 6, 10);

}  // namespace

TEST(Va01Archive, DayRepliesRepeatsOrderAndFullness) {
    archive_klr<rv2_layout> a;
    // An identical reply is reported as a repeat and not counted. A different reply for the same
    // day, or one for a newer day, is refused, because day records must go strictly backward.
    EXPECT_EQ(a.AddDayReply(DayReply(June10).data()), DcdOk);
    EXPECT_EQ(a.AddDayReply(DayReply(June10).data()), DcdRepeated);
    EXPECT_EQ(a.DayCount, 1) << "a repeat is not counted";
    EXPECT_EQ(a.AddDayReply(DayReply(June10, 5).data()), DcdRefused) << "same day as the last one stored";
    EXPECT_EQ(a.AddDayReply(DayReply(June10.addDays(1)).data()), DcdRefused) << "newer than the last one";
    ASSERT_EQ(a.Days.size(), 1u);
    EXPECT_DOUBLE_EQ(a.Days[0].V1, 1.0);
    EXPECT_DOUBLE_EQ(a.Days[0].V1_total, 100.0);
    EXPECT_EQ(a.Days[0].Tw1, 1440);

    a.ClearDays();
    int stored = 0;
    // 2024 is a leap year, so 366 steps back from 31 December reach 1 January. Each reply still
    // answers DcdOk, but only 365 are kept and the archive then reports itself full.
    for (int i = 0; i < 366; ++i) {
        EXPECT_EQ(a.AddDayReply(DayReply(QDate(2024, 12, 31).addDays(-i)).data()), DcdOk) << i;
        stored = int(a.Days.size());
    }
    EXPECT_EQ(stored, 365);
    EXPECT_TRUE(a.IsDaysFull());

    Bytes bad = DayReply(June10);
    // 0xB0 puts a nibble above 9 among the BCD v1 digits. The reply is counted and remembered
    // before the digit check fails, so the same bytes come back as a repeat.
    bad[5] = 0xB0;
    a.ClearDays();
    EXPECT_EQ(a.AddDayReply(bad.data()), DcdNotDigit);
    EXPECT_EQ(a.DayCount, 1) << "counted and remembered before it failed";
    EXPECT_EQ(a.AddDayReply(bad.data()), DcdRepeated);
}

TEST(Va01Archive, LowerLimitEndsTheRead) {
    // With the limit at 14 h on 10 May, days 12 to 10 are stored and the reply for the 9th ends
    // the read. With the limit at 0 h, the 9th is still stored and the 8th ends it. The ending
    // reply itself answers DcdOk.
    struct Case {
        int limitHour;
        QDate lastStored, ending;
    } cases[] = {{14, QDate(2024, 5, 10), QDate(2024, 5, 9)}, {0, QDate(2024, 5, 9), QDate(2024, 5, 8)}};
    for (const Case& c : cases) {
        archive_klr<rv2_layout> a;
        a.InitTime = At(QDate(2024, 5, 10), c.limitHour);
        for (QDate d = QDate(2024, 5, 12); d > c.ending; d = d.addDays(-1))
            ASSERT_EQ(a.AddDayReply(DayReply(d).data()), DcdOk);
        EXPECT_FALSE(a.IsDaysFull());
        EXPECT_EQ(a.AddDayReply(DayReply(c.ending).data()), DcdOk);
        EXPECT_TRUE(a.IsDaysFull());
        EXPECT_EQ(Stamp(a.Days.back().TimeStamp).date(), c.lastStored) << c.limitHour;
    }
}

TEST(Va01Archive, HoursOfTheCurrentDayAndTheirContinuity) {
    archive_klr<rv2_layout> a;
    a.DeviceClock = At(June10, 14, 30);
    // Each hour reply is stamped one hour before its stamp hour, so 14, 13 and 12 of the 10th
    // become 13:00, 12:00 and 11:00. The next hour that continues the run would be 11 of the 10th.
    for (int h : {14, 13, 12}) ASSERT_EQ(a.AddHourReply(HourReply(h, 10).data()), DcdOk);
    ASSERT_EQ(a.Hours.size(), 3u);
    EXPECT_EQ(Stamp(a.Hours[0].TimeStamp), QDateTime(June10, QTime(13, 0), Qt::UTC));
    EXPECT_EQ(Stamp(a.Hours[2].TimeStamp), QDateTime(June10, QTime(11, 0), Qt::UTC));
    EXPECT_EQ(a.AddHourReply(HourReply(11, 9).data()), DcdRefused) << "11 h of another day";
    EXPECT_EQ(a.AddHourReply(HourReply(24, 10).data()), DcdRefused);
    // A refused reply is still remembered, so sending the same bytes again is reported as a repeat
    // rather than refused.
    EXPECT_EQ(a.AddHourReply(HourReply(24, 10).data()), DcdRepeated);

    // Across the start of a month: 0 h of the 1st ends the last day of the
    // month before, so only a day of 28 or more can follow it.
    struct Case {
        int day;
        DCDResult result;
    } cases[] = {{27, DcdRefused}, {30, DcdOk}};
    for (const Case& c : cases) {
        archive_klr<rv2_layout> m;
        m.Version = 10;
        m.DeviceClock = At(QDate(2024, 7, 1), 1, 30);
        m.AddDayReply(DayReply(QDate(2024, 6, 30)).data());
        m.AddDayReply(DayReply(QDate(2024, 6, 29)).data());
        ASSERT_EQ(m.AddHourReply(HourReply(1, 1).data()), DcdOk);
        ASSERT_EQ(m.AddHourReply(HourReply(0, 1).data()), DcdOk) << "0 h of the 1st continues 1 h of the 1st";
        EXPECT_EQ(Stamp(m.Hours.back().TimeStamp), QDateTime(QDate(2024, 6, 30), QTime(23, 0), Qt::UTC));
        EXPECT_EQ(m.AddHourReply(HourReply(23, c.day).data()), c.result) << c.day;
        if (c.result == DcdOk) {
            // 23 h of the 30th is stamped 22:00 on 30 June, one hour before the 0 h of the 1st.
            EXPECT_EQ(Stamp(m.Hours.back().TimeStamp), QDateTime(QDate(2024, 6, 30), QTime(22, 0), Qt::UTC));
        }
    }
}

// The three hours of the 10th carry 1, 2 and 3 m3. For version 10 they make a day record for 10
// June: V1 6.0 = 1+2+3, V1_total 106 = 100 from the 9th's total + 6, Tw1 180 = 3 × 60, and NS1
// 0x05 = 0x01 | 0x04. The 0 h reply falls on the 9th and is not included.
TEST(Va01Archive, DayBoundaryBuildsTodayOnlyForNewerUnits) {
    for (uint8_t version : {uint8_t(10), uint8_t(5)}) {
        archive_klr<rv2_layout> a;
        a.Version = version;
        a.DeviceClock = At(June10, 3, 30);
        a.AddDayReply(DayReply(QDate(2024, 6, 9), 500000, 10000000).data());
        a.AddDayReply(DayReply(QDate(2024, 6, 8)).data());
        ASSERT_EQ(a.AddHourReply(HourReply(3, 10, 100000, 0x01).data()), DcdOk);
        ASSERT_EQ(a.AddHourReply(HourReply(2, 10, 200000).data()), DcdOk);
        ASSERT_EQ(a.AddHourReply(HourReply(1, 10, 300000, 0x04).data()), DcdOk);
        ASSERT_EQ(a.AddHourReply(HourReply(0, 10).data()), DcdOk);
        ASSERT_EQ(a.Hours.size(), 4u);
        EXPECT_EQ(Stamp(a.Hours[3].TimeStamp), QDateTime(QDate(2024, 6, 9), QTime(23, 0), Qt::UTC)) << int(version);
        if (version == 5) {
            EXPECT_EQ(a.Days.size(), 2u) << "no record for today";
            continue;
        }
        ASSERT_EQ(a.Days.size(), 3u);
        const auto& today = a.Days.front();
        EXPECT_EQ(Stamp(today.TimeStamp), QDateTime(June10, QTime(0, 0), Qt::UTC));
        EXPECT_DOUBLE_EQ(today.V1, 6.0);
        EXPECT_DOUBLE_EQ(today.V1_total, 106.0) << "continues the newest day read";
        EXPECT_EQ(today.Tw1, 180);
        EXPECT_EQ(today.NS1, 0x05);
        EXPECT_EQ(today.FromHours, 1);
    }
}

TEST(Va01Archive, UnmatchedBoundaryDropsHoursUntilOneMatches) {
    archive_klr<rv2_layout> a;
    a.Version = 5;
    a.DeviceClock = At(June10, 0, 30);
    for (int d : {7, 6, 5}) a.AddDayReply(DayReply(QDate(2024, 6, d)).data());
    // 0 h of the 10th closes the 9th, for which no day record was read.
    EXPECT_EQ(a.AddHourReply(HourReply(0, 10).data()), DcdNoMatchingDay);
    // 23 h of the 9th is accepted but not stored. 5 h of the 8th does not continue it and is
    // refused. 0 h of the 8th lands on 7 June at 23:00, the first hour that has a read day, and is
    // kept.
    EXPECT_EQ(a.AddHourReply(HourReply(23, 9).data()), DcdOk);
    EXPECT_TRUE(a.Hours.empty()) << "no day to place it in";
    EXPECT_EQ(a.AddHourReply(HourReply(5, 8).data()), DcdRefused);
    EXPECT_EQ(a.AddHourReply(HourReply(0, 8).data()), DcdOk);
    ASSERT_EQ(a.Hours.size(), 1u);
    EXPECT_EQ(Stamp(a.Hours[0].TimeStamp), QDateTime(QDate(2024, 6, 7), QTime(23, 0), Qt::UTC));
}

TEST(Va01Archive, JournalTakesAHundred) {
    archive_klr<rv2_layout> a;
    const QDateTime start(June10, QTime(12, 0), Qt::UTC);
    // All 101 replies, a minute apart, answer DcdOk, but the journal keeps only 100 entries.
    for (int i = 0; i < 101; ++i) EXPECT_EQ(a.AddJournalReply(JournalReply(start.addSecs(-60 * i), 4).data()), DcdOk);
    EXPECT_EQ(a.Journal.size(), 100u);
    EXPECT_EQ(a.Journal[0].Index, 4);
    EXPECT_EQ(a.Journal[0].NewValue, (std::array<uint8_t, 8>{1, 2, 3, 4, 5, 6, 0, 0}));
}
