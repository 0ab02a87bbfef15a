/*
 * Checks the two-heat-system record decoders against records built byte by byte. It covers archive
 * and total records decoded part by part into texts, the scheme table with its volume differences
 * and masks, and the not-staff journal split into events. It also covers the grid column tables
 * and the operator journal texts by parameter index and value type. The helpers write each field
 * at the instrument's byte offset with memcpy, so the expected texts depend on those offsets and
 * not on how the structs declare their members. One decode struct is often reused across calls,
 * because a decode of one part keeps the texts of the others.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "devices/family-twosystem/klrtwocolumns.h"
#include "devices/family-twosystem/klrtwojournal.h"
#include "devices/family-twosystem/klrtworecords.h"

using namespace devcommon::klrtwo;

namespace {

// Copies the raw bytes of value into the record at offset with no alignment needed, so packed or
// misaligned fields can be set directly.
template <class T>
void Put(void* record, size_t offset, T value)
{
    std::memcpy(static_cast<uint8_t*>(record) + offset, &value, sizeof value);
}

// Writes the four leading date bytes as year minus 2000, month, day and hour; for example
// 2024-03-05 hour 0 becomes 24, 3, 5, 0.
void Date(void* record, int year, int month, int day, int hour)
{
    const uint8_t bytes[4] = {uint8_t(year - 2000), uint8_t(month), uint8_t(day), uint8_t(hour)};
    std::memcpy(record, bytes, 4);
}

// An archive record written byte by byte at the offsets of the instrument:
// the general part at 0, heat system 1 at 44, heat system 2 at 150.
ArchiveStruct Archive()
{
    // Zero-initialised, so every field not written below decodes as zero.
    ArchiveStruct r{};
    Date(&r, 2024, 3, 5, 0);
    Put<float>(&r, 4, 12.5f);          // Qgen
    Put<int16_t>(&r, 8, -550);         // tcw
    Put<uint16_t>(&r, 10, 16000);      // Pcw
    Put<uint16_t>(&r, 14, 1500);       // Ton
    Put<uint16_t>(&r, 18, 0x0005);     // SysNS
    Put<float>(&r, 30, 7.25f);         // Vadd3
    Put<uint16_t>(&r, 40, 0x4000);     // AddNS
    // Heat system 1: scheme 11 ("1.11", difference of bits 8 and 9).
    Put<float>(&r, 44 + 0, 1.5f);      // Qo
    Put<float>(&r, 44 + 36, 10.0f);    // V1
    Put<float>(&r, 44 + 40, 4.0f);     // V2
    Put<float>(&r, 44 + 44, 1.0f);     // V3
    Put<float>(&r, 44 + 48, 1.0f);     // VR1
    Put<float>(&r, 44 + 52, 1.0f);     // VR2
    Put<float>(&r, 44 + 56, 0.5f);     // VR3
    Put<int16_t>(&r, 44 + 60, -1234);  // t1
    Put<uint16_t>(&r, 44 + 72, 16000); // P1
    Put<uint16_t>(&r, 44 + 78, 1500);  // Twork
    Put<uint16_t>(&r, 44 + 92, 61);    // Tns6
    Put<uint32_t>(&r, 44 + 94, 0x20000001);  // CHNS: bits 0 and 29
    Put<uint16_t>(&r, 44 + 98, 0x8000);      // TSNS: "Останов ТС"
    Put<uint8_t>(&r, 44 + 100, 11);          // Sheme
    // Heat system 2: a scheme past the table.
    Put<float>(&r, 150 + 36, 3.0f);
    // The last scheme row is 50, so 51 gets neither a scheme name nor a volume difference.
    Put<uint8_t>(&r, 150 + 100, 51);
    return r;
}

ArchiveTotalStruct Total()
{
    // The layout matches the archive record, but the time counters here are 32-bit, so Ton, Twork,
    // Tns6 and Tadd3 are written as uint32_t.
    ArchiveTotalStruct r{};
    // Hour 7 is set so the test can show that a total's date text leaves the hour out.
    Date(&r, 2024, 3, 5, 7);
    Put<float>(&r, 4, 99.0f);           // Qgen
    Put<uint32_t>(&r, 8, 100000);       // Ton
    Put<uint32_t>(&r, 40 - 4, 61);      // Tadd3
    Put<float>(&r, 44 + 36, 10.0f);     // V1
    Put<float>(&r, 44 + 40, 4.0f);      // V2
    Put<uint32_t>(&r, 44 + 60, 100000); // Twork
    Put<uint32_t>(&r, 44 + 88, 59);     // Tns6
    Put<uint8_t>(&r, 44 + 92, 19);      // Sheme "2.1": no difference
    return r;
}

}  // namespace

TEST(TwoHeatRecords, ArchiveFieldsOfEachPart)
{
    ArchiveDecodeStruct d;
    const ArchiveStruct r = Archive();
    // A GeneralPart decode fills only the texts of the general part.
    ASSERT_TRUE(d.DecodeArchiveRecord(r, tkHour, GeneralPart));
    // The shown hour is the stored hour plus one, so hour byte 0 reads "01 ч" and 23 reads "24 ч".
    EXPECT_EQ(d.DateText, "05/03/24  01 ч");
    EXPECT_EQ(d.Qgen, "00012.500");
    EXPECT_EQ(d.tcw, "-5.50");
    // Pressure is stored in ten-thousandths (16000 gives 1.6000) and tcw in hundredths (-550 gives
    // -5.50).
    EXPECT_EQ(d.Pcw, "1.6000");
    // Ton counts minutes: 1500 is 25 h 0 min, shown past 24 hours without wrapping.
    EXPECT_EQ(d.Ton, "25:00");
    // Each of the 15 positions stands for one bit: a set bit shows its index and a clear bit a
    // dash, so 0x0005 sets positions 0 and 2.
    EXPECT_EQ(d.SysNS, "0-2------------");
    EXPECT_EQ(d.Vadd3, "00007.250");
    // 0x4000 is bit 14, and indices past 9 are written as letters, so it shows as E in the last
    // position.
    EXPECT_EQ(d.AddNS, "--------------E");
    EXPECT_EQ(d.Qo, "") << "a general decode leaves the heat-system texts alone";

    ASSERT_TRUE(d.DecodeArchiveRecord(r, tkHour, 0));
    EXPECT_EQ(d.Qgen, "00012.500") << "and a heat-system decode the general ones";
    EXPECT_EQ(d.Qo, "00001.500");
    EXPECT_EQ(d.dV, "00006.500");  // (10 - 4 + 1) - (1 - 1 + 0.5)
    EXPECT_EQ(d.t1, "-12.34");
    EXPECT_EQ(d.P1, "1.6000");
    EXPECT_EQ(d.Twork, "25:00");
    // 61 minutes shows as 01:01.
    EXPECT_EQ(d.Tns6, "01:01");
    // The 30 positions run 0-9 and then letters, so bit 29 becomes T.
    EXPECT_EQ(d.CHNS, "0----------------------------T");
    // 0x8000 is bit 15, shown as F.
    EXPECT_EQ(d.TSNS, "---------------F");
    EXPECT_EQ(d.Sheme, "1.11");

    ASSERT_TRUE(d.DecodeArchiveRecord(r, tkHour, 1));
    EXPECT_EQ(d.V1, "00003.000");
    EXPECT_EQ(d.Sheme, "") << "a scheme past the table has no name";
    EXPECT_EQ(d.dV, "00000.000") << "nor a difference";
}

TEST(TwoHeatRecords, DateTextsByKindAndBadDates)
{
    struct Case {
        uint8_t bytes[4];
        int kind;
        bool decoded;
        const char* text;
    } cases[] = {
        {{24, 3, 5, 0}, tkHour, true, "05/03/24  01 ч"},
        {{24, 3, 5, 23}, tkHour, true, "05/03/24  24 ч"},
        {{24, 3, 5, 0}, tkDay, true, "05/03/24"},
        {{24, 3, 5, 0}, tkMonth, true, "05/03/24 (0)"},
        {{0, 0, 0, 0}, tkHour, false, "Пропущ.страница"},
        {{0xFF, 0xFF, 0xFF, 0xFF}, tkDay, false, "Стертая страница"},
        {{24, 4, 31, 0}, tkMonth, true, "Некоректное время"},
        {{24, 13, 1, 0}, tkHour, true, "Некоректное время"},
    };
    for (const auto& c : cases) {
        ArchiveStruct r = Archive();
        // Only the four date bytes are replaced; the rest of the record stays, so a date that
        // decodes still gives the Qgen text.
        std::memcpy(&r, c.bytes, 4);
        ArchiveDecodeStruct d;
        // Seeded so a refused decode can be seen leaving the text untouched.
        d.Qgen = "before";
        EXPECT_EQ(d.DecodeArchiveRecord(r, c.kind, GeneralPart), c.decoded) << c.text;
        EXPECT_EQ(d.DateText, c.text);
        // A page with no date carries nothing else; a wrong date still shows its values.
        EXPECT_EQ(d.Qgen, c.decoded ? "00012.500" : "before") << c.text;
    }
}

TEST(TwoHeatRecords, PartsNotReadAreZeroAndNoPartShowsNothing)
{
    ArchiveStruct r{};
    Date(&r, 2024, 3, 5, 0);
    ArchiveDecodeStruct d;
    // An all-zero part with a valid date still decodes: its values read as zeros and scheme 0 is
    // named "Не использ.".
    ASSERT_TRUE(d.DecodeArchiveRecord(r, tkHour, 1));
    EXPECT_EQ(d.Qo, "00000.000");
    EXPECT_EQ(d.Sheme, "Не использ.");

    // Grids filled before a part is chosen decode nothing of the record.
    ASSERT_TRUE(d.DecodeArchiveRecord(Archive(), tkDay, -2));
    EXPECT_EQ(d.DateText, "05/03/24");
    EXPECT_EQ(d.Qo, "");
    EXPECT_EQ(d.Qgen, "");
    ArchiveDecodeStruct t;
    // Part 2 is neither GeneralPart, 0 nor 1, so a total decode leaves the heat-system texts
    // empty.
    ASSERT_TRUE(t.DecodeTotalRecord(Total(), 2));
    EXPECT_EQ(t.Qo, "");
}

TEST(TwoHeatRecords, TotalsLeaveTheTextsTheyLackEmpty)
{
    ArchiveDecodeStruct d;
    // Seeded with stale texts to show that a total decode clears the texts a total does not carry.
    d.tcw = d.SysNS = d.t1 = d.CHNS = "stale";
    const ArchiveTotalStruct r = Total();
    ASSERT_TRUE(d.DecodeTotalRecord(r, GeneralPart));
    EXPECT_EQ(d.DateText, "05/03/24") << "a total shows its date alone";
    EXPECT_EQ(d.Qgen, "00099.000");
    // 100000 minutes is 1666 h 40 min (1666 × 60 = 99960, plus 40).
    EXPECT_EQ(d.Ton, "1666:40");
    EXPECT_EQ(d.Tadd3, "01:01");
    EXPECT_EQ(d.tcw, "");
    EXPECT_EQ(d.SysNS, "");
    ASSERT_TRUE(d.DecodeTotalRecord(r, 0));
    EXPECT_EQ(d.Twork, "1666:40");
    EXPECT_EQ(d.Tns6, "00:59");
    // Scheme 19 has neither difference bit, so dV is zero even though V1 and V2 differ.
    EXPECT_EQ(d.dV, "00000.000");
    EXPECT_EQ(d.Sheme, "2.1");
    EXPECT_EQ(d.t1, "");
    EXPECT_EQ(d.CHNS, "");
}

TEST(TwoHeatRecords, SchemeDifferences)
{
    struct Case {
        unsigned scheme;
        float expected;
    } cases[] = {
        {11, 6.5f},   // bits 8 and 9: (V1 - V2 + V3) - (VR1 - VR2 + VR3)
        {1, 6.0f},    // bit 8: (V1 - V2) - (VR1 - VR2)
        {7, 0.5f},    // bit 9: V3 - VR3
        {31, 0.0f},   // neither
        {50, 6.0f},   // the last row, bit 16 aside
        {51, 0.0f},   // past the table
        {255, 0.0f},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CalcSchemeDeltaM(c.scheme, 10, 4, 1, 1, 1, 0.5f), c.expected) << c.scheme;
    // The scheme's mask with the terms of its formulas.
    EXPECT_EQ(SchemeFlags(3), 0x053Fu | 1u << 16 | 1u << 19 | 1u << 20 | 1u << 21);  // heating 3, hot water 1
    EXPECT_EQ(SchemeFlags(33), 0x0012u | 1u << 16 | 1u << 17);                       // heating 9
    EXPECT_EQ(SchemeFlags(50), 0x1011Bu);
    EXPECT_EQ(SchemeFlags(51), 0u);
    // The formula name is found by indexing the name list with the scheme row's HeatFormula or
    // WaterFormula field.
    EXPECT_STREQ(HeatFormulaNames.Items[ShemeTable[3].HeatFormula], "Qo=M1(h1-h2)+dM(h2-hх)");
    EXPECT_STREQ(WaterFormulaNames.Items[ShemeTable[5].WaterFormula], "Qгвс=dM(h3-hх)");
    // Scheme 0 has a name of its own, 50 is the last named row, and 51 has no name.
    EXPECT_EQ(ShemeName(0), "Не использ.");
    EXPECT_EQ(ShemeName(50), "6.4");
    EXPECT_EQ(ShemeName(51), "");
}

TEST(TwoHeatRecords, NotStaffEvents)
{
    // PreDecodeNotStaff emits one event for each bit that differs between OldVal and NewVal, so
    // record 0 (0x2 to 0x1) gives two events and each other record gives one, four in all.
    std::vector<JournalStruct> records(3);
    Date(&records[0], 2024, 3, 5, 13);
    records[0].Min = 45, records[0].Sec = 10;
    records[0].Index = 0;
    records[0].Type = 3;  // carries no meaning in the NS journal
    records[0].OldVal = 0x2, records[0].NewVal = 0x1;
    records[1] = records[0];
    records[1].Index = 5, records[1].OldVal = 0, records[1].NewVal = 1u << 11;
    records[2] = records[0];
    records[2].Index = 40, records[2].OldVal = 0, records[2].NewVal = 1;
    std::vector<NotStaffPreDecodedStruct> events;
    PreDecodeNotStaff(records, events);
    ASSERT_EQ(events.size(), 4u);

    struct Expected {
        const char *event, *state;
    } expected[] = {
        {"[Апп.НС] Сброс питания ", "Установлен(а)"},
        {"[Апп.НС] Системный сброс (WATCHDOG) ", "Снят(а)"},
        {"[ТС1.НС_ТС]  ", "Установлен(а)"},  // an unnamed flag
        {" ", "Установлен(а)"},              // a group the instrument does not have
    };
    NotStaffDecodedStruct d;
    for (size_t i = 0; i < events.size(); ++i) {
        // One decoder is reused, and each Decode overwrites all three texts; a set bit reads as
        // installed and a cleared bit as removed.
        ASSERT_TRUE(d.Decode(events[i]));
        EXPECT_EQ(d.DateTimeText, "05/03/24 13:45:10");
        EXPECT_EQ(d.EventText, expected[i].event) << i;
        EXPECT_EQ(d.StateText, expected[i].state) << i;
    }

    NotStaffPreDecodedStruct erased = events[0];
    // Filling the date bytes with 0xFF marks an erased page: Decode returns false and the event
    // and state texts become "xxxx".
    std::memset(&erased, 0xFF, 4);
    EXPECT_FALSE(d.Decode(erased));
    EXPECT_EQ(d.DateTimeText, "Стертая страница");
    EXPECT_EQ(d.EventText, "xxxx");
    EXPECT_EQ(d.StateText, "xxxx");
}

TEST(TwoHeatRecords, NotStaffListsOfAnArchiveRecord)
{
    NotStaffArchiveDecodeStruct d;
    const ArchiveStruct r = Archive();
    ASSERT_TRUE(d.DecodeArchiveRecord(r, tkMonth, GeneralPart));
    // In this list decoder a month record shows only month and year.
    EXPECT_EQ(d.DateText, "03/24");
    EXPECT_EQ(d.SysNSText, "  [0] - Сброс питания\r\n  [2] - Отказ АЦП");
    EXPECT_EQ(d.GenNSText, "");
    EXPECT_EQ(d.AddNSText, "  [E] - Останов V9");
    EXPECT_EQ(d.Ts1CHNSText, "");
    ASSERT_TRUE(d.DecodeArchiveRecord(r, tkHour, 0));
    EXPECT_EQ(d.DateText, "05/03/24  01 ч");
    EXPECT_EQ(d.Ts1CHNSText, "  [0] - Отказ V1\r\n  [T] - Реверс V3");
    EXPECT_EQ(d.Ts1TSNSText, "  [F] - Останов ТС");
    // A heat-system decode leaves the general lists as they were.
    EXPECT_EQ(d.SysNSText, "  [0] - Сброс питания\r\n  [2] - Отказ АЦП") << "other lists stay";

    ArchiveStruct missed{};
    // An all-zero date is a missed page, and the decode is refused.
    EXPECT_FALSE(d.DecodeArchiveRecord(missed, tkDay, 1));
    EXPECT_EQ(d.DateText, "Пропущ.страница");
}

TEST(TwoHeatRecords, GridColumnsShowTheirTexts)
{
    struct Layout {
        const TTwoArchiveColumn* columns;
        int count;
        bool total;
        int part;
    } layouts[] = {
        {ArchiveTsColumns, ArchiveTsColumnCount, false, 0},
        {ArchiveGeneralColumns, ArchiveGeneralColumnCount, false, GeneralPart},
        {TotalTsColumns, TotalTsColumnCount, true, 0},
        {TotalGeneralColumns, TotalGeneralColumnCount, true, GeneralPart},
    };
    for (const auto& l : layouts) {
        ArchiveDecodeStruct d;
        // Each layout is checked against a decode of the part it belongs to, totals from Total()
        // and archives from a day record.
        ASSERT_TRUE(l.total ? d.DecodeTotalRecord(Total(), l.part) : d.DecodeArchiveRecord(Archive(), tkDay, l.part));
        EXPECT_STREQ(l.columns[0].Caption, "Дата");
        // The date column has no text member, so the loop starts at column 1.
        EXPECT_EQ(l.columns[0].Text, nullptr);
        for (int c = 1; c < l.count; ++c) {
            ASSERT_NE(l.columns[c].Text, nullptr) << l.columns[c].Caption;
            // Text is a pointer to a std::string member of ArchiveDecodeStruct; each column must
            // point to a text that decoding its own part fills.
            EXPECT_FALSE((d.*l.columns[c].Text).empty()) << l.columns[c].Caption << " shows a text the part has";
        }
    }
    EXPECT_STREQ(ArchiveTsColumns[16].Caption, "dV(м3)");
    EXPECT_EQ(ArchiveTsColumns[16].Text, &ArchiveDecodeStruct::dV);
    EXPECT_STREQ(TotalTsColumns[17].Caption, "Схема");
    EXPECT_EQ(ArchiveTsColumns[35].Width, 230);
}

// ---- operator journal ------------------------------------------------------------------

namespace {
// The first unit follows the V3 weights and the second the V8 weight, as cases 41 and 46 show.
const TJournalUnits kLitres{" л/имп", " л(Вт*ч)/имп"};

// Builds a journal entry dated 05/03/24 13:45:10 with the given index, type and old and new
// values.
JournalStruct Journal(unsigned index, unsigned type, uint32_t oldVal, uint32_t newVal)
{
    JournalStruct r{};
    Date(&r, 2024, 3, 5, 13);
    r.Min = 45, r.Sec = 10;
    r.Index = uint16_t(index);
    r.Type = uint16_t(type);
    r.OldVal = oldVal, r.NewVal = newVal;
    return r;
}

// Returns the bit pattern of f, so float-valued entries (types 8 and 10) can be passed in the
// integer OldVal and NewVal fields.
uint32_t FloatBits(float f)
{
    uint32_t v;
    std::memcpy(&v, &f, 4);
    return v;
}
}  // namespace

TEST(TwoHeatJournal, ParametersAndTheirValues)
{
    struct Case {
        unsigned index, type;
        uint32_t oldVal, newVal;
        const char *param, *oldText, *newText;
    } cases[] = {
        {211, 2, 0, 1, "[ТС1] [Зимняя] Отказ V1", "Нет реакции", "Останов ТС"},
        {291, 2, 0, 2, "[ТС2] [Зимняя] Отказ V1", "Нет реакции", "Значение = договорное"},
        {308, 2, 0, 2, "[ТС2] [Летняя] Отказ V1", "Нет реакции", "Значение = договорное"},
        {216, 2, 5, 3, "[ТС1] [Зимняя] G<Gотс", "5", "Значение = договорное"},  // past its four items
        {214, 2, 5, 0, "[ТС1] [Зимняя] G>Gвп", "Значение = порог", "Не контролируется"},
        {562, 8, FloatBits(1.5f), FloatBits(0), "ТС2.M1", "1.5 т", "0 т"},
        {553, 6, 7, 8, "ТС1.Параметр 553", "7", "8"},
        {577, 6, 7, 8, "Параметр 577", "7", "8"},
        {0, 6, 7, 8, "Параметр 0", "7", "8"},
        {250, 0, 7, 8, "[ТС1] Параметр 250", "", ""},
        {364, 6, 1234, 4321, "Пароль", "", ""},
        {41, 8, FloatBits(0.5f), FloatBits(1), "Вес импульса ТС1.V3", "0.5 л/имп", "1 л/имп"},
        {46, 8, FloatBits(2), FloatBits(1), "Вес импульса V8", "2 л(Вт*ч)/имп", "1 л(Вт*ч)/имп"},
        {167, 12, uint32_t(-150) & 0xFFFF, 500, "tхв_дог летн.", "-1.50 °C", "5.00 °C"},
        {130, 13, 16000, 0, "ТС1.P_вп3", "1.6000 МПа", "0.0000 МПа"},
        {10, 10, 1234, FloatBits(0.5f), "Параметр 10", "000001234.500", "000000000.000"},
        {1, 9, 0x0D050318, 0x0A2D, "Текущее время", "05/03/24 13:45:10", ""},
        {1, 9, 0x0D1F0418, 0x0A2D, "Текущее время", "Некоректное время", ""},
        {401, 6, 0x0100000A, 0xFF00A8C0, "IP адрес", "10.0.0.1", "192.168.0.255"},
        {179, 4, 0x0F0A, 0x0C01, "Начало зимнего периода", "15/10", "12/01"},
        {516, 6, 1500, 0, "Траб.7", "1-сут 01:00", "0-сут 00:00"},
        {181, 2, 0x19, 0x26, "Формула Qобщ", "+ТС1.Qо-ТС1.Qгвс+ТС2.Qо", "-ТС1.Qо+ТС1.Qгвс-ТС2.Qо"},
        {200, 2, 11, 51, "[ТС1] Схема зимняя", "1.11", "51"},
        {202, 5, uint32_t(-275) & 0xFFFF, 0, "[ТС1] dt_нп", "-2.75 (°C)", "0.00 (°C)"},
        {394, 4, 0x0005, 0, "Аппаратные НС (SMS маска)", "0-2------------", "---------------"},
        {422, 4, 90, 1439, "Начало интервала таймера DOUT", "01:30", "23:59"},
        {1, 1, 0x100, 1, "Текущее время", "Нет", "Да"},
        {1, 3, 0xFF, 0x7F, "Текущее время", "-1", "127"},
    };
    // Some traced cases. Type 9 takes year, month, day and hour from the OldVal bytes, low byte
    // first (0x18=24, 3, 5, 0x0D=13), and minutes and seconds from NewVal (0x2D=45, 0x0A=10).
    // Index 401 prints the OldVal bytes low first, so 0x0100000A becomes 10.0.0.1. Index 516 shows
    // 1500 minutes as 1 day 01:00. Type 12 reads the low 16 bits as signed hundredths, so -150
    // becomes -1.50 °C. Type 3 reads a signed byte, so 0xFF becomes -1.
    JournalDecodeStruct d(kLitres);
    for (const auto& c : cases) {
        // One decoder serves every case; each Decode overwrites all four texts, including the
        // empty ones for type 0 and for the password.
        ASSERT_TRUE(d.Decode(Journal(c.index, c.type, c.oldVal, c.newVal))) << c.index;
        EXPECT_EQ(d.DateTimeText, "05/03/24 13:45:10");
        EXPECT_EQ(d.ParamText, c.param) << c.index;
        EXPECT_EQ(d.OldValueText, c.oldText) << c.index;
        EXPECT_EQ(d.NewValueText, c.newText) << c.index;
    }

    const TJournalUnits cubic{" м3/имп", " м3(кВт*ч)/имп"};
    // The unit strings come from the constructor argument, so the same weight entry shows m3 here.
    JournalDecodeStruct k(cubic);
    ASSERT_TRUE(k.Decode(Journal(44, 8, FloatBits(0.5f), FloatBits(1))));
    EXPECT_EQ(k.ParamText, "Вес импульса ТС2.V3");
    EXPECT_EQ(k.OldValueText, "0.5 м3/имп");

    JournalStruct erased = Journal(211, 2, 0, 1);
    std::memset(&erased, 0xFF, 4);
    // Erased date bytes make Decode return false and set every value text to "xxxx".
    EXPECT_FALSE(d.Decode(erased));
    EXPECT_EQ(d.DateTimeText, "Стертая страница");
    EXPECT_EQ(d.ParamText, "xxxx");
    EXPECT_EQ(d.OldValueText, "xxxx");
    EXPECT_EQ(d.NewValueText, "xxxx");
}
