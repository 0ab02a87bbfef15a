// The family's operator-journal parameters: one table for every model, the
// parameters after the measuring period of temperature and pressure
// numbered one higher in the model that has it.
#include <gtest/gtest.h>

#include "devices/klr130/klr130core.h"
#include "devices/klr30/klr30core.h"

using namespace devcommon::klr;

namespace {

// The name of parameter n in tables, "" when no row holds it.
std::string ParamName(const TRecordTables& t, uint16_t n) {
    for (const TParamRow& row : t.Params)
        if (n >= row.First && n <= row.Last)
            return row.Names.empty() ? t.Vocabulary[row.NameEntry + (n - row.First)] : row.Names[n - row.First];
    return "";
}

}  // namespace

TEST(KlrJournalParameters, NumbersAroundTheMeasuringPeriod) {
    struct Case {
        uint16_t number;
        const char* klr30;
        const char* klr130;
    };
    const Case cases[] = {
        {43, "Инверсия входов", "Инверсия входов"},
        {44, "Период измерения t,P", "НСХ ТСП t1"},
        {45, "НСХ ТСП t1", "НСХ ТСП t2"},
        {88, "BT500", "Единица изм.тепл.энергии"},
        {98, "Начало летнего периода", "Начало зимнего периода"},
        {99, "Начало зимнего периода", ""},
        {100, "", ""},
        {160, "Твкл", "Твкл"},
        {266, "Отказ ПР1", "Отказ ПР1"},
        {433, "Траб.V5", "Траб.V5"},
    };
    const TRecordTables& t30 = KLR_30_namespace::RecordTables();
    const TRecordTables& t130 = KLR_130_namespace::RecordTables();
    for (const Case& c : cases) {
        EXPECT_EQ(ParamName(t30, c.number), c.klr30) << c.number;
        EXPECT_EQ(ParamName(t130, c.number), c.klr130) << c.number;
    }
    // The value lists of the shifted parameters follow them.
    auto valuesOf = [](const TRecordTables& t, uint16_t n) {
        for (const TParamRow& row : t.Params)
            if (n >= row.First && n <= row.Last) return std::string(t.Vocabulary[row.Values.First]);
        return std::string();
    };
    EXPECT_EQ(valuesOf(t30, 45), "Pt100 (0.00385)");
    EXPECT_EQ(valuesOf(t130, 44), "Pt100 (0.00385)");
    EXPECT_EQ(valuesOf(t30, 44), "60 сек");
    EXPECT_EQ(valuesOf(t30, 89), "Гкал");
    EXPECT_EQ(valuesOf(t130, 88), "Гкал");
}
