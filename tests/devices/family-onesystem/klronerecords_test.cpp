/*
 * Checks how the КЛР-Н120 and КЛР-Н20 tables turn raw instrument bytes into display texts. Both
 * models share one vocabulary and one parameter list, and differ only in flag counts and in how
 * blank pages are handled; each model's tables are built once as a static object. Records are
 * built byte by byte with Put at fixed offsets and then fed to TOneArchiveDecode,
 * TOneNotStaffArchiveDecode, PreDecodeNotStaff followed by TOneNotStaffDecode, and
 * TOneJournalDecode. The tests compare the decoders' string fields, and a final test ties the
 * decoded texts to the grid column tables.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "devices/family-onesystem/klronecolumns.h"
#include "devices/family-onesystem/klronerecords.h"

using namespace devcommon;
using namespace devcommon::klrone;

namespace {

// The name lists in the order both models keep them: the heat-system NS
// names follow the channel NS names, which the КЛР-Н20's NS events rely on.
const char* const kVocabulary[] = {
    // 0..19 channel NS
    "Отказ ПР1", "Отказ ПР2", "Отказ ПР3", "g1 > g_вп1", "g2 > g_вп2", "g3 > g_вп3", "g_мин1 < g1 < g_нп1",
    "g_мин2 < g2 < g_нп2", "g_мин3 < g3 < g_нп3", "g1 < g_мин1", "g2 < g_мин2", "g3 < g_мин3", "Отказ ПТ1",
    "Отказ ПТ2", "t1 > t_вп1, t1 < t_нп1", "t2 > t_вп2, t2 < t_нп2", "Отказ ПД1", "Отказ ПД2",
    "P1 > P_вп1, P1 < P_нп1", "P2 > P_вп2, P2 < P_нп2",
    // 20..35 heat-system NS
    "Внешнее событие", "t1 < tхв", "t2 < tхв", "dt < 0", "dt < dt_нп", "g1*Kпр >= g2 > g1", "g2 > g1*Kпр",
    "g2*Kпр >= g1 > g2", "g1 > g2*Kпр", "Событие 1", "Событие 2", "Событие 3", "", "Останов V3", "W = Wдог",
    "Останов ТС",
    // 36..50 hardware NS
    "Сброс питания", "Системный сброс", "Отказ АЦП", "Отказ RTC", "Востановление данных в EEPROM",
    "Сбой данных в EEPROM", "Востановление данных в DATAFLASH", "Сбой данных в DATAFLASH", "Сбой данных во FLASH",
    "Режим \"ПОВЕРКА\"", "Режим \"НАСТРОЙКА\"", "Режим \"КАЛИБРОВКА\"", "Отсутствие питания", "Разряд батареи",
    "Внешнее питание",
    // 51..56 external events
    "Сигнал на входе DIN1", "Сигнал на входе DIN2", "Сигнал на входе DIN3", "Сигнал на входе DIN4",
    "Летний период", "Зимний период",
    // 57..63 channel reactions
    "Нет реакции", "Останов ТС", "Останов со счетом", "W = Wдог", "Значение = договорное", "Значение = 0",
    "Значение = порог",
    // 64..65 periods
    "Летний", "Зимний",
};

// A few journal parameters of the КЛР-Н120 numbering, one per kind of rule.
std::vector<klr::TParamRow> Params()
{
    using V = std::vector<const char*>;
    // Each row maps a range of journal indexes to names and one value rule, and the
    // OperatorJournalValues cases trace them. The vrEntry row at 3 shows value 1 as vocabulary
    // entry 64 + 1, "Зимний", and shows 5, which lies outside its two entries, as the plain
    // number. The vrBits8 row at 31 draws 3 bits as characters from '1', so 5 (bits 0 and 2) reads
    // "1-3". Row 263-264 has no names, so it takes them from the vocabulary at offset 0 (264 is
    // "Отказ ПР2") and its values from the seven reactions at 57.
    return {
        {2, 2, V{"Сброс архива"}, -1, klr::vrNone},
        {3, 3, V{"Смена периода"}, -1, klr::vrEntry, nullptr, {64, 2}},
        {16, 18, V{"Вес импульса V1", "Вес импульса V2", "Вес импульса V3"}, -1, klr::vrAppend, " м3/имп"},
        {31, 31, V{"Тест линии"}, -1, klr::vrBits8, nullptr, {}, 3, '1'},
        {36, 36, V{"t_дог1"}, -1, klr::vrTemp},
        {46, 46, V{"P_дог1"}, -1, klr::vrPress},
        {67, 67, V{"Начало летнего периода"}, -1, klr::vrDayMonth},
        {160, 160, V{"Твкл"}, -1, klr::vrMinutes},
        {263, 264, V{}, 0, klr::vrEntry, nullptr, {57, 7}},
        {292, 292, V{"Канальные НС Соб.1"}, -1, klr::vrBits32, nullptr, {}, 20, '0'},
    };
}

// The КЛР-Н120 names 13 hardware flags and expands every NS record; the
// КЛР-Н20 names 15, tells channel events 20-23 by the heat-system names and
// shows a blank NS page as one event.
TOneRecordTables Tables(bool klr20)
{
    // FlagNames lists, per flag group, the vocabulary run that names its bits: hardware at 36,
    // external at 51, channel at 0 and heat-system at 20. The КЛР-Н20's channel run of 24 reaches
    // entries 20-23, so its channel bit 22 reads "t2 < tхв", while the КЛР-Н120's run of 20 leaves
    // that bit unnamed.
    TOneRecordTables t;
    t.Vocabulary = kVocabulary;
    t.FlagNames = {TEntryRun{36, klr20 ? 15 : 13}, TEntryRun{51, 6}, TEntryRun{0, klr20 ? 24 : 20},
                   TEntryRun{20, 16}};
    // MaskBits gives the width of each archive flag string, in the same group order. The channel
    // mask is 20 wide on both models, so an archive channel bit 20 is dropped even on the КЛР-Н20.
    t.MaskBits = {klr20 ? 15 : 13, 6, 20, 16};
    // Only the КЛР-Н20 turns erased and never-written NS pages into marker events.
    t.MarkBlankNsRecords = klr20;
    t.Params = Params();
    return t;
}

// Function-local statics build each model's tables once and hand the same object to every test.
const TOneRecordTables& Klr120() { static const TOneRecordTables t = Tables(false); return t; }
const TOneRecordTables& Klr20() { static const TOneRecordTables t = Tables(true); return t; }

// Writes the four date bytes in the order year, month, day, hour, with the year stored as an
// offset from 2000, so 2024 becomes 24.
void Date(uint8_t* bytes, int year, int month, int day, int hour)
{
    bytes[0] = uint8_t(year - 2000), bytes[1] = uint8_t(month), bytes[2] = uint8_t(day), bytes[3] = uint8_t(hour);
}

// Copies the value's bytes in host order to any offset, so fields of packed records can be written
// at unaligned positions without forming a misaligned pointer to T.
template <class T>
void Put(void* record, size_t offset, T value)
{
    std::memcpy(static_cast<uint8_t*>(record) + offset, &value, sizeof value);
}

// An hour record built byte by byte at the offsets the instrument sends.
HourArchiveStruct HourRecord()
{
    // Traced values: tcw −550 is in hundredths and reads "-5.50"; Pcw 1234 is in thousandths and
    // reads "1.234"; the minute counts 45, 59 and 60 read "00:45", "00:59" and "01:00". Each flag
    // field sets a first and a last bit, such as SysNS 0x0005 for bits 0 and 2.
    HourArchiveStruct r{};
    Date(&r.Year, 2024, 3, 5, 0);
    Put<uint8_t>(&r, 4, 45);          // Ton
    Put<uint8_t>(&r, 5, 15);          // Toff
    Put<int16_t>(&r, 6, -550);        // tcw
    Put<uint16_t>(&r, 8, 1234);       // Pcw
    Put<uint16_t>(&r, 10, 0x0005);    // SysNS
    Put<uint8_t>(&r, 12, 0x21);       // ExtrEvnt
    Put<float>(&r, 13, 12.5f);        // Q
    Put<float>(&r, 33, 7.25f);        // V3
    Put<int16_t>(&r, 37, 7012);       // t1
    Put<int16_t>(&r, 43, 4001);       // t2mw
    Put<uint16_t>(&r, 47, 600);       // P2
    Put<uint8_t>(&r, 49, 0x47);       // Sheme: "3.1", bits 6-7 ignored
    Put<uint32_t>(&r, 50, 0x80001);   // CHNS: bits 0 and 19
    Put<uint16_t>(&r, 54, 0x8001);    // TCNS
    Put<uint8_t>(&r, 56, 59);         // EV1
    Put<uint8_t>(&r, 60, 60);         // TworkV3
    return r;
}

// Day counters are wider, and totals split into days: Ton 1440 minutes reads "24:00", and the
// total 3000 minutes is 2 × 1440 + 120, "2-сут 02:00". SysNS 0x7FFF sets 15 bits, so the two
// models' flag counts show in the output.
DayArchiveStruct DayRecord()
{
    DayArchiveStruct r{};
    Date(&r.Period.Year, 2023, 3, 5, 0);
    Put<uint16_t>(&r, 4, 1440);       // Ton
    Put<uint16_t>(&r, 12, 0x7FFF);    // SysNS, every bit
    Put<float>(&r, 15, 100.5f);       // Q
    Put<uint8_t>(&r, 51, 10);         // Sheme "4.2"
    Put<uint16_t>(&r, 66, 90);        // TworkV3
    Put<uint32_t>(&r, 72, 3000);      // total Ton
    Put<float>(&r, 80, 1234.5f);      // total Q
    Put<float>(&r, 100, 0.125f);      // total V3
    Put<uint32_t>(&r, 104, 61);       // total EV1
    Put<uint32_t>(&r, 120, 1500);     // total TworkV3
    return r;
}

}  // namespace

TEST(OneHeatRecords, HourRecordFieldsAtTheirOffsets)
{
    TOneArchiveDecode d(Klr120());
    ASSERT_TRUE(d.DecodeHourRecord(HourRecord()));
    // The hour byte 0 is shown as "01 ч".
    EXPECT_EQ(d.DateText, "05/03/24  01 ч");
    EXPECT_EQ(d.Ton, "00:45");
    EXPECT_EQ(d.Toff, "00:15");
    EXPECT_EQ(d.tcw, "-5.50");
    EXPECT_EQ(d.Pcw, "1.234");
    // Each flag string has one character per named bit of its group: the bit's digit or letter
    // where the bit is set, '-' where it is clear. There are 13 characters here for the КЛР-Н120's
    // hardware flags.
    EXPECT_EQ(d.SysNS, "0-2----------");
    EXPECT_EQ(d.ExtrEvnt, "0----5");
    EXPECT_EQ(d.Q, "00012.500");
    EXPECT_EQ(d.G1, "00000.000");
    EXPECT_EQ(d.V3, "00007.250");
    EXPECT_EQ(d.t1, "70.12");
    EXPECT_EQ(d.t2mw, "40.01");
    EXPECT_EQ(d.P2, "0.600");
    EXPECT_EQ(d.Sheme, "3.1");
    // Bits 0 and 19 of 0x80001 are the first and last of the 20 channel characters, which run 0-9
    // then A-J.
    EXPECT_EQ(d.CHNS, "0------------------J");
    EXPECT_EQ(d.TCNS, "0--------------F");
    EXPECT_EQ(d.EV1, "00:59");
    EXPECT_EQ(d.TworkV3, "01:00");
    EXPECT_EQ(d.TotalQ, "") << "an hour record has no totals";
}

TEST(OneHeatRecords, DayRecordPeriodAndTotals)
{
    TOneArchiveDecode d(Klr20());
    ASSERT_TRUE(d.DecodeDayRecord(DayRecord()));
    EXPECT_EQ(d.DateText, "05/03/23") << "day records show no hour";
    EXPECT_EQ(d.Ton, "24:00");
    EXPECT_EQ(d.SysNS, "0123456789ABCDE") << "the КЛР-Н20 shows 15 hardware flags";
    EXPECT_EQ(d.Q, "00100.500");
    EXPECT_EQ(d.Sheme, "4.2");
    EXPECT_EQ(d.TworkV3, "01:30");
    // The EV1 total of 61 minutes reads "0-сут 01:01", and the TworkV3 total of 1500 minutes is
    // 1440 + 60, "1-сут 01:00".
    EXPECT_EQ(d.TotalTon, "2-сут 02:00");
    EXPECT_EQ(d.TotalQ, "01234.500");
    EXPECT_EQ(d.TotalV3, "00000.125");
    EXPECT_EQ(d.TotalEV1, "0-сут 01:01");
    EXPECT_EQ(d.TotalTworkV3, "1-сут 01:00");

    TOneArchiveDecode d120(Klr120());
    ASSERT_TRUE(d120.DecodeDayRecord(DayRecord()));
    EXPECT_EQ(d120.SysNS, "0123456789ABC") << "the КЛР-Н120 shows 13";
}

// Missed and erased pages stop the decoder and keep the other texts; a date
// that does not convert is named as such, never replaced by the previous
// record's, and the values are still decoded.
TEST(OneHeatRecords, PagesWithoutAValidDate)
{
    struct Case {
        uint8_t date[4];
        bool decoded;
        const char* text;
    };
    // An all-zero date marks a page never written, and all 0xFF marks an erased one. 31 February
    // and month 13 are well-formed bytes that name no real date.
    const Case cases[] = {
        {{0, 0, 0, 0}, false, "Пропущ.страница"},
        {{0xFF, 0xFF, 0xFF, 0xFF}, false, "Стертая страница"},
        {{24, 2, 31, 5}, true, "Некоректное время"},
        {{23, 13, 1, 0}, true, "Некоректное время"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        TOneArchiveDecode d(Klr120());
        ASSERT_TRUE(d.DecodeHourRecord(HourRecord()));
        // The time of the good record decoded just before; no case may change it.
        const TDateTime previous = d.DateTime;
        HourArchiveStruct hour = HourRecord();
        std::memcpy(&hour.Year, c.date, 4);
        // A new Q tells freshly decoded values apart from the ones kept from the previous record.
        Put<float>(&hour, 13, 3.0f);
        EXPECT_EQ(d.DecodeHourRecord(hour), c.decoded);
        EXPECT_EQ(d.DateText, c.text);
        EXPECT_EQ(d.DateTime, previous);
        EXPECT_EQ(d.Q, c.decoded ? "00003.000" : "00012.500");

        DayArchiveStruct day = DayRecord();
        std::memcpy(&day.Period.Year, c.date, 4);
        Put<float>(&day, 80, 2.0f);
        TOneArchiveDecode dd(Klr20());
        // A sentinel shows that a refused page leaves the totals untouched.
        dd.TotalQ = "before";
        EXPECT_EQ(dd.DecodeDayRecord(day), c.decoded);
        EXPECT_EQ(dd.DateText, c.text);
        EXPECT_EQ(dd.TotalQ, c.decoded ? "00002.000" : "before");

        // The NS list decoder follows the same date rules.
        TOneNotStaffArchiveDecode ns(Klr120());
        EXPECT_EQ(ns.DecodeHourRecord(hour), c.decoded);
        EXPECT_EQ(ns.DateText, c.text);
    }
}

// OneSchemeName uses the low six bits, so 0x47 is scheme 7 and 0x8A is scheme 10, and numbers past
// 10 have no name. OneSchemeMask takes the scheme number and whether V3 is present, and gives 0
// for a number past the table.
TEST(OneHeatRecords, SchemeNamesAndTable)
{
    EXPECT_EQ(OneSchemeName(0x47), "3.1");
    EXPECT_EQ(OneSchemeName(0x8A), "4.2");
    EXPECT_EQ(OneSchemeName(11), "");
    EXPECT_EQ(OneSchemeName(0x3F), "");
    EXPECT_EQ(OneSchemeMask(0, false), 0x0419);       // 1.1: formula 1 needs dt
    EXPECT_EQ(OneSchemeMask(4, true), 0x073F);        // 2.1 with V3
    EXPECT_EQ(OneSchemeMask(7, false), 0x0109);       // 3.1: t1 < tхв only
    EXPECT_EQ(OneSchemeMask(9, false), 0x0009);       // 4.1: no formula
    EXPECT_EQ(OneSchemeMask(11, true), 0);
}

TEST(OneHeatRecords, NotStaffListsOfAnArchiveRecord)
{
    TOneNotStaffArchiveDecode d(Klr120());
    HourArchiveStruct r = HourRecord();
    Put<uint16_t>(&r, 10, 0x2005);  // bit 13 is past the КЛР-Н120's names
    Put<uint8_t>(&r, 12, 0);
    ASSERT_TRUE(d.DecodeHourRecord(r));
    EXPECT_EQ(d.DateText, "05/03/24  01 ч");
    // Set bits are listed one per line as "  [char] - name" and joined by CRLF; each name comes
    // from the group's vocabulary run.
    EXPECT_EQ(d.SysNSText, "  [0] - Сброс питания\r\n  [2] - Отказ АЦП");
    EXPECT_EQ(d.ExtrEvntText, "");
    EXPECT_EQ(d.CHNSText, "  [0] - Отказ ПР1\r\n  [J] - P2 > P_вп2, P2 < P_нп2");
    EXPECT_EQ(d.TCNSText, "  [0] - Внешнее событие\r\n  [F] - Останов ТС");

    TOneNotStaffArchiveDecode d20(Klr20());
    DayArchiveStruct day = DayRecord();
    Put<uint16_t>(&day, 12, 0x2000);
    Put<uint32_t>(&day, 52, 0x100000);  // bit 20: the archive mask has 20 channel bits only
    ASSERT_TRUE(d20.DecodeDayRecord(day));
    EXPECT_EQ(d20.DateText, "05/03/23");
    // On the КЛР-Н20, hardware bit 13 is within its 15 names and reads vocabulary entry 36 + 13.
    EXPECT_EQ(d20.SysNSText, "  [D] - Разряд батареи");
    EXPECT_EQ(d20.CHNSText, "");
}

TEST(OneHeatRecords, NotStaffJournalEvents)
{
    std::vector<JournalStruct> records(4);
    Date(&records[0].Year, 2024, 3, 5, 10);
    records[0].Min = 7, records[0].Sec = 9;
    // Index 2 is the channel NS group: bit 0 goes off, and bits 1 and 8 come on.
    records[0].Index = 2, records[0].OldVal = 0x1, records[0].NewVal = 0x102;
    std::memset(&records[1], 0xFF, sizeof records[1]);  // erased page
    records[2] = records[0];
    // Bit 22 lies past the КЛР-Н120's 20 channel names.
    records[2].Index = 2, records[2].OldVal = 0, records[2].NewVal = 1u << 22;
    // records[3]: a page never written

    std::vector<klr::NotStaffPreDecodedStruct> events;
    // The member pointer names the field of each event that receives the bit code.
    PreDecodeNotStaff(Klr120(), records, events, &klr::NotStaffPreDecodedStruct::Bit);
    ASSERT_EQ(events.size(), 4u) << "blank pages give no event";
    // The codes carry the bit number, with 0x80 added when the bit came on: 0x00 is bit 0 cleared,
    // and 0x81 and 0x88 are bits 1 and 8 set.
    EXPECT_EQ(events[0].Bit, 0x00);
    EXPECT_EQ(events[1].Bit, 0x81);
    EXPECT_EQ(events[2].Bit, 0x88);
    TOneNotStaffDecode d(Klr120());
    ASSERT_TRUE(d.Decode(events[1], &klr::NotStaffPreDecodedStruct::Bit));
    EXPECT_EQ(d.DateTimeText, "05/03/24 10:07:09");
    EXPECT_EQ(d.Name, "Отказ ПР2 (Канальные НС)");
    EXPECT_EQ(d.State, "Установлен(а)");
    ASSERT_TRUE(d.Decode(events[0], &klr::NotStaffPreDecodedStruct::Bit));
    EXPECT_EQ(d.State, "Снят(а)");
    ASSERT_TRUE(d.Decode(events[3], &klr::NotStaffPreDecodedStruct::Bit));
    EXPECT_EQ(d.Name, "(Канальные НС)") << "bit 22 has no channel name on the КЛР-Н120";

    // On the КЛР-Н20 the same records give, in record order, the three bit events, the erased-page
    // marker, the bit 22 event and the never-written marker.
    PreDecodeNotStaff(Klr20(), records, events, &klr::NotStaffPreDecodedStruct::Bit);
    ASSERT_EQ(events.size(), 6u) << "each blank page gives one marker";
    // Copies: a reference to a field of a packed record is misaligned.
    const uint16_t group3 = events[3].Group, group5 = events[5].Group;
    EXPECT_EQ(group3, BlankNsGroup);
    EXPECT_EQ(group5, BlankNsGroup);
    TOneNotStaffDecode d20(Klr20());
    ASSERT_TRUE(d20.Decode(events[4], &klr::NotStaffPreDecodedStruct::Bit));
    EXPECT_EQ(d20.Name, "t2 < tхв (Канальные НС)") << "the КЛР-Н20 goes on into the heat-system names";
    // A marker decodes to false, with the page kind as its date text and "xxxx" for name and
    // state.
    EXPECT_FALSE(d20.Decode(events[3], &klr::NotStaffPreDecodedStruct::Bit));
    EXPECT_EQ(d20.DateTimeText, "Стертая страница");
    EXPECT_EQ(d20.Name, "xxxx");
    EXPECT_EQ(d20.State, "xxxx");
    EXPECT_FALSE(d20.Decode(events[5], &klr::NotStaffPreDecodedStruct::Bit));
    EXPECT_EQ(d20.DateTimeText, "Пропущ.страница");

    klr::NotStaffPreDecodedStruct other = events[0];
    // A group with no vocabulary run gives an empty name.
    other.Group = 5;
    ASSERT_TRUE(d20.Decode(other, &klr::NotStaffPreDecodedStruct::Bit));
    EXPECT_EQ(d20.Name, "");

    // Empty input clears the six events left from the previous call.
    PreDecodeNotStaff(Klr20(), {}, events, &klr::NotStaffPreDecodedStruct::Bit);
    EXPECT_TRUE(events.empty());
}

namespace {
// Every journal record is dated 05/03/24 13:07:09, the time each OperatorJournalValues case
// expects.
JournalStruct Journal(unsigned index, unsigned type, uint32_t oldVal, uint32_t newVal)
{
    JournalStruct r{};
    Date(&r.Year, 2024, 3, 5, 13);
    r.Min = 7, r.Sec = 9;
    r.Index = uint16_t(index), r.Type = uint16_t(type);
    r.OldVal = oldVal, r.NewVal = newVal;
    return r;
}
// Gives the bit pattern of a float, the form in which type-8 journal values are carried.
uint32_t Bits(float f)
{
    uint32_t v;
    std::memcpy(&v, &f, 4);
    return v;
}
}  // namespace

// Each value type, then the parameter rules, through one decode struct.
TEST(OneHeatRecords, OperatorJournalValues)
{
    // The type-9 case packs a date into the old value's four bytes and minutes and seconds into
    // the new value, and the decoder shows both in the old column.
    uint32_t moment = 0, minSec = 0;
    const uint8_t when[4] = {23, 12, 31, 23}, clock[2] = {59, 58};
    std::memcpy(&moment, when, 4);
    std::memcpy(&minSec, clock, 2);
    struct Case {
        unsigned Index, Type;
        uint32_t Old, New;
        const char *Name, *OldText, *NewText;
    };
    // Types 1-7 read the low 1, 2 or 4 bytes as unsigned or signed: 0x1FF is 255 as type 2, and
    // 0xFF is −1 as type 3. Type 10 joins the old integer 12345 with the new value's fraction 0.5.
    // vrTemp reads 60536 as the signed −5000, and vrPress keeps only 16 bits, so 0x10000 gives 0.
    // vrDayMonth shows the high byte, then the low byte: 0x0315 becomes "03/21". Indexes 263, 264,
    // 292 and 300 get the "[ТС]" prefix.
    const Case cases[] = {
        {5, 0, 1, 2, "Неизвестный параметр", "", ""},
        {5, 1, 0x100, 1, "Неизвестный параметр", "Нет", "Да"},
        {5, 2, 0x1FF, 7, "Неизвестный параметр", "255", "7"},
        {5, 3, 0xFF, 0x7F, "Неизвестный параметр", "-1", "127"},
        {5, 4, 0x1FFFF, 2, "Неизвестный параметр", "65535", "2"},
        {5, 5, 0xFFFF, 2, "Неизвестный параметр", "-1", "2"},
        {5, 6, 0xFFFFFFFF, 2, "Неизвестный параметр", "4294967295", "2"},
        {5, 7, 0xFFFFFFFF, 2, "Неизвестный параметр", "-1", "2"},
        {5, 8, Bits(0.5f), Bits(-2.0f), "Неизвестный параметр", "0.5", "-2"},
        {1, 9, moment, minSec, "Неизвестный параметр", "31/12/23 23:59:58", ""},
        {5, 9, 0x00010D17, 0, "Неизвестный параметр", "Некоректное время", ""},
        {5, 10, 12345, Bits(0.5f), "Неизвестный параметр", "000012345.500", "000000000.000"},
        {5, 11, 1, 2, "Неизвестный параметр", "", ""},
        {300, 2, 1, 2, "[ТС] Неизвестный параметр", "1", "2"},
        {2, 0, 1, 2, "Сброс архива", "", ""},
        {3, 2, 1, 5, "Смена периода", "Зимний", "5"},
        {16, 8, Bits(0.01f), Bits(0.1f), "Вес импульса V1", "0.01 м3/имп", "0.1 м3/имп"},
        {31, 2, 5, 0, "Тест линии", "1-3", "---"},
        {36, 2, 60536, 2500, "t_дог1", "-50.00 (°C)", "25.00 (°C)"},
        {46, 4, 1500, 0x10000, "P_дог1", "1.500 (кгс/см2)", "0.000 (кгс/см2)"},
        {67, 4, 0x0315, 0x0A01, "Начало летнего периода", "03/21", "10/01"},
        {160, 6, 1500, 0, "Твкл", "1-сут 01:00", "0-сут. 00:00"},
        {263, 2, 7, 1, "[ТС] Отказ ПР1", "7", "Останов ТС"},
        {264, 2, 6, 0, "[ТС] Отказ ПР2", "Значение = порог", "Нет реакции"},
        {292, 6, 524289, 0, "[ТС] Канальные НС Соб.1", "0------------------J", "--------------------"},
    };
    // One decoder serves every case, so each case also shows that no text lingers from the one
    // before.
    TOneJournalDecode d(Klr120());
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "index " << c.Index << " type " << c.Type);
        EXPECT_TRUE(d.Decode(Journal(c.Index, c.Type, c.Old, c.New)));
        EXPECT_EQ(d.DateTimeText, "05/03/24 13:07:09");
        EXPECT_EQ(d.Name, c.Name);
        EXPECT_EQ(d.OldValue, c.OldText);
        EXPECT_EQ(d.NewValue, c.NewText);
    }
}

TEST(OneHeatRecords, OperatorJournalPagesWithoutAValidDate)
{
    // A zero record is a missed page and an all-0xFF record an erased one; both return false and
    // set every text to "xxxx".
    TOneJournalDecode d(Klr20());
    JournalStruct r{};
    EXPECT_FALSE(d.Decode(r));
    EXPECT_EQ(d.DateTimeText, "Пропущ.страница");
    EXPECT_EQ(d.Name, "xxxx");
    EXPECT_EQ(d.OldValue, "xxxx");
    EXPECT_EQ(d.NewValue, "xxxx");
    std::memset(&r, 0xFF, sizeof r);
    EXPECT_FALSE(d.Decode(r));
    EXPECT_EQ(d.DateTimeText, "Стертая страница");
    EXPECT_EQ(d.NewValue, "xxxx");

    // Month 13 or minute 60 spoils only the date text: Decode still returns true and the value is
    // decoded.
    r = Journal(16, 2, 3, 4);
    r.Month = 13;
    EXPECT_TRUE(d.Decode(r));
    EXPECT_EQ(d.DateTimeText, "Некоректное время");
    EXPECT_EQ(d.Name, "Вес импульса V1");
    EXPECT_EQ(d.OldValue, "3 м3/имп");
    r = Journal(16, 2, 3, 4);
    r.Min = 60;
    EXPECT_TRUE(d.Decode(r));
    EXPECT_EQ(d.DateTimeText, "Некоректное время");
}

TEST(OneHeatRecords, GridColumnsShowTheirTexts)
{
    TOneArchiveDecode d(Klr120());
    ASSERT_TRUE(d.DecodeDayRecord(DayRecord()));
    // Column 0 has no text member, so the loops below skip it.
    EXPECT_EQ(OneArchiveColumns[0].Text, nullptr);
    EXPECT_EQ(OneTotalColumns[0].Text, nullptr);
    // Every decoded text is in exactly one column of the two tables.
    std::vector<const std::string*> shown;
    for (const auto& c : OneArchiveColumns)
        if (c.Text) shown.push_back(&(d.*c.Text));
    for (const auto& c : OneTotalColumns)
        if (c.Text) shown.push_back(&(d.*c.Text));
    // Texts() lists the decoded strings, and all but the first must appear exactly once among the
    // columns. A decoded field with no column, or with two, fails here.
    const auto texts = d.Texts();
    ASSERT_EQ(shown.size(), texts.size() - 1);
    for (size_t i = 1; i < texts.size(); ++i)
        EXPECT_EQ(std::count(shown.begin(), shown.end(), texts[i]), 1) << "text " << i;
    // The V3 column reads "00000.000" because the day record leaves V3 at zero, and column 1 shows
    // Q as 100.5.
    EXPECT_STREQ(OneArchiveColumns[21].Caption, "V3 (м3)");
    EXPECT_EQ(d.*OneArchiveColumns[21].Text, "00000.000");
    EXPECT_EQ(d.*OneArchiveColumns[1].Text, "00100.500");
    EXPECT_EQ(OneArchiveColumns[25].Width, 180);
    EXPECT_STREQ(OneTotalColumns[8].Caption, "Tраб.ТС итог");
    EXPECT_EQ(d.*OneTotalColumns[13].Text, "1-сут 01:00");
}
