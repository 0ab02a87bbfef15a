/*
 * Decodes the replies of a unit's day archive, hour archive and journal into Days, Hours and
 * Journal. CheckTimeVersion runs first: it sets DeviceClock and Version, which HourReply uses.
 * Each Add*Reply does nothing once its archive is full, and returns DcdRepeated for a reply equal
 * to the last one. Otherwise it counts the reply toward its maximum and decodes it under Guarded,
 * which turns any failure into a result. Days arrive newest first, and HourReply walks DayIndex
 * back through them to date each hour, so the day records must already be in Days. The Clear
 * methods reset one archive each.
 */
#include "devices/va01/va01archive.h"

#include <algorithm>
#include <cmath>
#include <exception>

using namespace GU01_namespace;

namespace {

// Day of month of a stored date-time, and of the calendar day after it.
int DayOfMonth(TDateTime t) { return DateTimeToQDateTime(t).date().day(); }
// For example, a stamp on 31 January gives 1.
int NextDayOfMonth(TDateTime t) { return DateTimeToQDateTime(t).date().addDays(1).day(); }
// Drops the time of day and keeps the whole days.
TDateTime DateOf(TDateTime t) { return std::floor(t); }

// Reads one byte as a two-digit BCD number: 0x25 gives 25.
int Bcd2(uint8_t b) { return BcdToInt(&b, 2); }

// Runs a conversion: a raised DCDResult is the result, any other failure (a
// date or time that does not exist) is a refusal.
template <class F>
DCDResult Guarded(F&& f) {
    try {
        return f();
    } catch (DCDResult r) {
        return r;
    } catch (const std::exception&) {
        return DcdRefused;
    }
}

}  // namespace

// Only versions 0..12, 0xF0 and 0xF1 are accepted. Version is stored only when both the clock and
// the init time decode, though DeviceClock may already have changed when the init time fails.
template <class L>
DCDResult archive_klr<L>::CheckTimeVersion(const uint8_t* r) {
    const uint8_t version = r[11];
    if (!(version <= 12 || version == 0xF0 || version == 0xF1)) return DcdWrongVersion;
    // The month byte's bit 7 and, for version 0xF0, the minute byte's bit 7
    // are flags of the unit, not digits.
    DCDResult result = Guarded([&] {
        DeviceClock = BcdDateTime(r + 1, 0xFF, 0x7F);
        return DcdOk;
    });
    if (result != DcdOk) return result;
    result = Guarded([&] {
        InitTime = BcdDateTime(r + 6, version == 0xF0 ? 0x7F : 0xFF, 0xFF);
        return DcdOk;
    });
    if (result != DcdOk) return result;
    Version = version;
    return DcdOk;
}

// The counter grows before decoding, so refused and too-old replies also count toward MaxDays. The
// date is BCD in bytes 3, 2 and 1 (year from 2000, month, day).
template <class L>
DCDResult archive_klr<L>::AddDayReply(const uint8_t* r) {
    if (DaysFull) return DcdOk;
    if (HaveDayReply && std::equal(LastDayReply.begin(), LastDayReply.end(), r)) return DcdRepeated;
    std::copy_n(r, LastDayReply.size(), LastDayReply.begin());
    HaveDayReply = true;
    if (++DayCount >= MaxDays) DaysFull = true;
    return Guarded([&] {
        day_record d;
        d.TimeStamp = EncodeDate(2000 + Bcd2(r[3]), Bcd2(r[2]), Bcd2(r[1]));
        // A day older than the limit ends the day archive and is not kept.
        if (OlderThanLimit(d.TimeStamp)) {
            DaysFull = true;
            return DcdOk;
        }
        // Each stamp must be strictly older than the last one kept; an equal or newer date is
        // refused.
        if (!Days.empty() && !(d.TimeStamp < Days.back().TimeStamp)) return DcdRefused;
        // The BCD volumes are scaled by 0.00001 in long double before narrowing to double.
        d.V1 = double(BcdToReal(r + 4, 10) * 0.00001L);
        d.V1_total = double(BcdToReal(r + 24, 12) * 0.00001L);
        // The 16-bit times are stored low byte first.
        d.Tw1 = uint16_t(r[14] | r[15] << 8);
        d.Tns1 = uint16_t(r[18] | r[19] << 8);
        d.NS1 = r[22];
        d.V2 = double(BcdToReal(r + 9, 10) * 0.00001L);
        d.V2_total = double(BcdToReal(r + 30, 12) * 0.00001L);
        d.Tw2 = uint16_t(r[16] | r[17] << 8);
        d.Tns2 = uint16_t(r[20] | r[21] << 8);
        d.NS2 = r[23];
        d.FromHours = 0;
        Days.push_back(d);
        return DcdOk;
    });
}

// Follows the same skip, repeat and count rules as the days. The stamp is the date-time from byte
// 1, the parameter index is byte 6 and the new value is the six bytes from byte 7.
template <class L>
DCDResult archive_klr<L>::AddJournalReply(const uint8_t* r) {
    if (JournalFull) return DcdOk;
    if (HaveJournalReply && std::equal(LastJournalReply.begin(), LastJournalReply.end(), r)) return DcdRepeated;
    std::copy_n(r, LastJournalReply.size(), LastJournalReply.begin());
    HaveJournalReply = true;
    if (++JournalCount >= MaxJournal) JournalFull = true;
    return Guarded([&] {
        journal_record j;
        j.TimeStamp = BcdDateTime(r + 1);
        if (OlderThanLimit(j.TimeStamp)) {
            JournalFull = true;
            return DcdOk;
        }
        j.Index = r[6];
        std::copy_n(r + 7, 6, j.NewValue.begin());
        Journal.push_back(j);
        return DcdOk;
    });
}

// The full and repeat rules are shared with days and journal; HourReply does the decoding.
template <class L>
DCDResult archive_klr<L>::AddHourReply(const uint8_t* r) {
    if (HoursFull) return DcdOk;
    if (HaveHourReply && std::equal(LastHourReply.begin(), LastHourReply.end(), r)) return DcdRepeated;
    std::copy_n(r, LastHourReply.size(), LastHourReply.begin());
    HaveHourReply = true;
    if (++HourCount >= MaxHours) HoursFull = true;
    return Guarded([&] { return HourReply(r); });
}

template <class L>
DCDResult archive_klr<L>::HourReply(const uint8_t* r) {
    // Only the low five bits of the hour and day bytes are used.
    const int H = r[1] & 0x1F, D = r[2] & 0x1F;
    const bool noReset = (r[15] & 0xC0) == 0;
    // Continuity is checked only when the previous reply had no reset flag. For example, day 11 at
    // 0 h followed by day 10 at 23 h gives (11 − 10) × 24 + 0 − 23 = 1 and passes.
    bool refuse = H > 23 || D == 0;
    if (!refuse && PrevNoReset) {
        // Each reply must be the hour just before the previous one; the stamp
        // 0 h of the 1st follows the end of the previous month.
        if ((PrevHour + 24 - H) % 24 != 1)
            refuse = true;
        else if (PrevDay == 1 && PrevHour == 0)
            refuse = D < 28;
        else
            refuse = (int(PrevDay) - D) * 24 + int(PrevHour) - H != 1;
    }
    if (refuse) {
        // After a refusal, the next reply is not checked against this one.
        PrevNoReset = false;
        return DcdRefused;
    }
    // A reply stamped H is stored as hour H − 1: stamp 0 gives 23, and stamp 1 gives 0.
    const int h = (H + 23) % 24, p = (PrevHour + 23) % 24;
    const int clockDay = DayOfMonth(DeviceClock);
    // On the first day, hours belong to the clock's day. After a break in continuity, they stay in
    // it only while the hours keep falling and the day still matches.
    if (FirstDay) {
        if (Hours.empty())
            InDay = D == clockDay;
        else if (InDay && !PrevNoReset)
            InDay = h < p && D == clockDay;
    } else if (InDay && !PrevNoReset) {
        // After a break on a later day, the hours stay only while they keep falling and the
        // stamp's day matches the day record being filled. That record must also be in the same
        // month as the record after it or one month later.
        bool keep = DayIndex >= 1 && DayIndex < int32_t(Days.size()) && h < p;
        if (keep) {
            const QDate a = DateTimeToQDateTime(Days[DayIndex - 1].TimeStamp).date();
            const QDate b = DateTimeToQDateTime(Days[DayIndex].TimeStamp).date();
            const bool sameMonth = a.year() == b.year() && a.month() == b.month();
            const bool nextMonth = a.addMonths(-1).year() == b.year() && a.addMonths(-1).month() == b.month() &&
                                   b.day() > a.day();
            keep = D == a.day() && (sameMonth || nextMonth);
        }
        InDay = keep;
    }
    PrevDay = uint16_t(D);
    PrevHour = uint16_t(H);
    PrevNoReset = noReset;

    // Reading backward, hour 23 is the first hour met of an earlier day.
    if (h == 23) {
        InDay = false;
        if (FirstDay) {
            FirstDay = false;
            // Newer units keep no day record for the day in progress: its
            // hours make one.
            if (((Version >= 8 && Version <= 12) || Version == 0xF1) && !Hours.empty()) {
                day_record today;
                today.TimeStamp = DateOf(DeviceClock);
                Days.insert(Days.begin(), today);
                ++DayIndex;
                AddHoursToLastDay();
            }
        }
        if (int32_t(Days.size()) <= DayIndex) {
            HoursFull = true;
            return DcdOk;
        }
        // For example, if Days[DayIndex] is the 14th, a reply stamped 0 h on the 15th belongs to
        // it and DayIndex advances by one.
        if (NextDayOfMonth(Days[DayIndex].TimeStamp) == D) {
            DayIndex += 1;
        } else {
            // One day record may be passed over.
            if (int32_t(Days.size()) <= DayIndex + 1) return DcdNoMatchingDay;
            if (NextDayOfMonth(Days[DayIndex + 1].TimeStamp) != D) return DcdNoMatchingDay;
            DayIndex += 2;
        }
        InDay = true;
    }
    if (!InDay) {
        if (int32_t(Days.size()) <= DayIndex) HoursFull = true;
        return DcdOk;
    }
    hour_record rec;
    // The first day is dated by the device clock, later days by the matched day record.
    const TDateTime day = FirstDay ? DateOf(DeviceClock) : Days[DayIndex - 1].TimeStamp;
    rec.TimeStamp = day + EncodeTime(h, 0, 0, 0);
    rec.V1 = double(BcdToReal(r + 3, 8) * 0.00001L);
    rec.Tw1 = r[11];
    rec.Tns1 = r[13];
    rec.NS1 = r[15];
    rec.V2 = double(BcdToReal(r + 7, 8) * 0.00001L);
    rec.Tw2 = r[12];
    rec.Tns2 = r[14];
    rec.NS2 = r[16];
    Hours.push_back(rec);
    return DcdOk;
}

// Adds every gathered hour into the front record, ORs the flags and adds the next record's totals
// to its own. It is called only while Hours holds the current day alone.
template <class L>
void archive_klr<L>::AddHoursToLastDay() {
    if (Days.empty()) return;
    day_record& front = Days.front();
    for (const hour_record& h : Hours) {
        front.V1 += h.V1;
        front.V1_total += h.V1;
        front.Tw1 = uint16_t(front.Tw1 + h.Tw1);
        front.Tns1 = uint16_t(front.Tns1 + h.Tns1);
        front.NS1 |= h.NS1;
        front.V2 += h.V2;
        front.V2_total += h.V2;
        front.Tw2 = uint16_t(front.Tw2 + h.Tw2);
        front.Tns2 = uint16_t(front.Tns2 + h.Tns2);
        front.NS2 |= h.NS2;
    }
    if (Days.size() > 1) {
        front.V1_total += Days[1].V1_total;
        front.V2_total += Days[1].V2_total;
    }
    front.FromHours = 1;
}

template <class L>
void archive_klr<L>::ClearDays() {
    Days.clear();
    DayCount = 0;
    DaysFull = false;
    HaveDayReply = false;
}

template <class L>
void archive_klr<L>::ClearHours() {
    Hours.clear();
    DayIndex = 0;
    HourCount = 0;
    PrevNoReset = false;
    HoursFull = false;
    InDay = false;
    HaveHourReply = false;
    // FirstDay is restored so the next hour read starts again from the clock's day.
    FirstDay = true;
}

template <class L>
void archive_klr<L>::ClearJournal() {
    Journal.clear();
    JournalCount = 0;
    JournalFull = false;
    HaveJournalReply = false;
}

// Member definitions are emitted only for rv2_layout; another layout needs its own line here.
template class archive_klr<rv2_layout>;
