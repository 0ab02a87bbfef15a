/*
 * Holds, for each model, the expected traffic of the parameterised exchange tests: its profile and
 * simulator model, the identification text, the read-all chunks as request id, function, first
 * register and count, the first search id, the retry flag, the page reads and the ids shown after
 * a read-all. Each model is one row, and every OneExchange test runs once for each.
 */
#include "devices/klr120/klr120exchange.h"
#include "devices/klr20/klr20exchange.h"
#include "tests/devices/family-onesystem/klrone_fixture.h"

namespace klronetest {

const std::vector<TModelRow>& Models()
{
    // The chunks tile each block without gaps. For the КЛР-Н120, 30001 + 127 = 30128 and 30128 +
    // 28 reach 30155; 40001 + 127 + 127 + 29 reach 40283. For the КЛР-Н20, the blocks reach 30144
    // and 40254. The chunk ids run on without a break.
    static const std::vector<TModelRow> rows = {
        {
            .Name = "KLR120",
            .Profile = KLR_120_namespace::KLR120Profile,
            .Instrument = sim::TKLROneInstrument::mKlr120,
            .Version = "KLR-Н120.1.2 версия 2.7",
            .Chunks = {{55, 4, 30001, 127}, {56, 4, 30128, 28}, {57, 3, 40001, 127}, {58, 3, 40128, 127},
                       {59, 3, 40255, 29}},
            .FirstSearchId = 65,
            .RetryFirstSteps = true,
            .Pages = {{0, {4, 4, 30009, 64}},    {4, {5, 3, 40001, 27}},   {4, {6, 4, 30002, 7}},
                      {5, {7, 3, 40028, 39}},    {6, {8, 3, 40067, 18}},   {7, {9, 3, 40096, 13}},
                      {8, {10, 3, 40109, 9}},    {9, {11, 3, 40118, 29}},  {10, {12, 3, 40147, 9}},
                      {11, {13, 3, 40187, 19}},  {12, {14, 3, 40156, 31}}, {13, {15, 3, 40206, 41}},
                      {14, {16, 3, 40247, 15}},  {15, {17, 4, 30088, 35}}, {16, {18, 4, 30123, 12}},
                      {16, {23, 4, 30142, 14}},  {17, {22, 3, 40086, 10}}, {18, {24, 3, 40262, 22}}},
            .ShownAfterReadAll = {4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 22, 23, 24},
        },
        {
            .Name = "KLR20",
            .Profile = KLR_20_namespace::KLR20Profile,
            .Instrument = sim::TKLROneInstrument::mKlr20,
            .Version = "KLR-Н20.1.2 версия 2.7",
            .Chunks = {{54, 4, 30001, 127}, {55, 4, 30128, 17}, {56, 3, 40001, 127}, {57, 3, 40128, 127}},
            .FirstSearchId = 64,
            .RetryFirstSteps = false,
            .Pages = {{0, {4, 4, 30009, 64}},    {4, {5, 3, 40001, 27}},   {4, {6, 4, 30002, 7}},
                      {5, {7, 3, 40028, 39}},    {6, {8, 3, 40067, 19}},   {7, {9, 3, 40097, 13}},
                      {8, {10, 3, 40110, 9}},    {9, {11, 3, 40119, 29}},  {10, {12, 3, 40148, 9}},
                      {11, {13, 3, 40165, 18}},  {12, {14, 3, 40157, 8}},  {15, {17, 4, 30088, 35}},
                      {16, {18, 4, 30123, 12}},  {16, {23, 4, 30142, 3}},  {17, {22, 3, 40087, 10}},
                      {18, {24, 3, 40183, 22}}},
            .ShownAfterReadAll = {4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 17, 18, 22, 23, 24},
        },
    };
    // Pages 4 and 16 take two reads each, and the КЛР-Н20 has no reads for pages 13 and 14. In
    // each row, ShownAfterReadAll holds the same ids as the page reads, in ascending order.
    return rows;
}

}  // namespace klronetest
