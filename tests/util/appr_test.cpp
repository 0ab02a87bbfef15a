#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "util/appr.h"

namespace {

// The settings every calibration page uses.
const appr::Params kCalibration{0x12, 0, 0.05L, 0};

appr::Records Points(std::initializer_list<std::pair<long double, long double>> xy) {
    appr::Records r;
    for (auto [x, y] : xy) r.push_back({x, y, x, 0, false});
    return r;
}

std::string FitError(appr::Records pts, const appr::Params& p) {
    appr::Lines lines;
    try {
        appr::Approximate(pts, p, lines);
    } catch (const Exception& e) {
        return e.what();
    }
    return "";
}

}  // namespace

TEST(Appr, CalibrationFitsExactLineThroughSectionMeans) {
    // Out of key order on purpose; the pairs 10/10.004 fall into one section.
    auto pts = Points({{30, 63}, {10, 23}, {20, 43}, {10.004L, 23.008L}, {40, 83}});
    appr::Lines lines{{9, 9, 9}};
    appr::Approximate(pts, kCalibration, lines);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NEAR(static_cast<double>(lines[0].Slope), 2.0, 1e-12);
    EXPECT_NEAR(static_cast<double>(lines[0].Offset), 3.0, 1e-10);
    EXPECT_EQ(lines[0].EndArg, 40);
    // The caller's order is kept; section numbers follow the key order.
    const int expected[] = {3, 1, 2, 1, 4};
    for (size_t i = 0; i < pts.size(); ++i) {
        EXPECT_EQ(pts[i].Section, expected[i]) << i;
        EXPECT_FALSE(pts[i].Break) << i;
    }
    EXPECT_EQ(pts[0].X, 30);
}

TEST(Appr, SpreadDecidesWhetherTwoPointsMakeALine) {
    EXPECT_EQ(FitError(Points({{1000, 5}, {1000.4L, 6}}), kCalibration), "Ошибка аппроксимации");
    auto pts = Points({{1000, 5}, {1000.6L, 6}});
    appr::Lines lines;
    appr::Approximate(pts, kCalibration, lines);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NEAR(static_cast<double>(lines[0].Slope * 1000 + lines[0].Offset), 5.0, 1e-9);
    EXPECT_NEAR(static_cast<double>(lines[0].Slope * 1000.6L + lines[0].Offset), 6.0, 1e-9);
    EXPECT_EQ(pts[0].Section, 1);
    EXPECT_EQ(pts[1].Section, 2);
}

TEST(Appr, GroupingEdges) {
    // Equal keys join even with a spread of 0; a zero first key takes only zeros.
    auto pts = Points({{5, 1}, {5, 3}, {0, 7}, {0, 9}, {1e-30L, 4}});
    appr::Lines lines;
    appr::Approximate(pts, {0x10 | 0x08 | 2, 0, 0, 0}, lines);
    EXPECT_EQ(pts[0].Section, 3);
    EXPECT_EQ(pts[1].Section, 3);
    EXPECT_EQ(pts[2].Section, 1);
    EXPECT_EQ(pts[3].Section, 1);
    EXPECT_EQ(pts[4].Section, 2);
    // By count: Count 2 pairs up the points, Count 0 gives one point per section.
    auto byTwo = Points({{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}});
    appr::Approximate(byTwo, {0x0A, 2, 0, 0}, lines);
    EXPECT_EQ(byTwo[1].Section, 1);
    EXPECT_EQ(byTwo[2].Section, 2);
    EXPECT_EQ(byTwo[4].Section, 3);
    appr::Approximate(byTwo, {0x0A, 0, 0, 0}, lines);
    EXPECT_EQ(byTwo[4].Section, 5);
    // A negative first key does not swallow every later point.
    auto negative = Points({{-1000, 1}, {-500, 2}, {-1, 3}});
    appr::Approximate(negative, {0x1A, 0, 0.05L, 0}, lines);
    EXPECT_EQ(negative[2].Section, 3);
}

TEST(Appr, ModeZeroBreaksAtFlaggedPoints) {
    const appr::Params p{0x08 | 0x10 | 0, 0, 0.05L, 0};
    // No flag: one piece over all sections.
    auto pts = Points({{1, 1}, {2, 4}, {3, 9}, {4, 16}, {5, 25}});
    appr::Lines lines;
    appr::Approximate(pts, p, lines);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].EndArg, 5);

    // Section 2 (0-based) holds two points, the second one flagged.
    pts = Points({{1, 1}, {2, 4}, {3, 9}, {3, 9}, {4, 16}, {5, 25}});
    pts[3].Break = true;
    pts[5].Break = false;
    appr::Approximate(pts, p, lines);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].EndArg, 3);
    EXPECT_EQ(lines[1].EndArg, 5);
    // Pieces 1..3 and 3..5 of y = x^2 through the section means.
    EXPECT_NEAR(static_cast<double>(lines[0].Slope), 4.0, 1e-12);
    EXPECT_NEAR(static_cast<double>(lines[1].Slope), 8.0, 1e-12);
    // Only the first point of section 2 keeps a flag (which of the two equal keys
    // comes first is not fixed).
    int flagged = 0;
    for (const auto& r : pts) flagged += r.Break;
    EXPECT_EQ(flagged, 1);
    EXPECT_TRUE(pts[2].Break || pts[3].Break);
}

TEST(Appr, ModeOneGrowsPiecesWithinDeviation) {
    // No three of the four lie on one line: every piece spans two sections.
    auto pts = Points({{1, 1}, {2, 4}, {3, 9}, {4, 16}});
    appr::Lines lines;
    appr::Approximate(pts, {0x08 | 1, 1, 0, 0}, lines);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].EndArg, 2);
    EXPECT_EQ(lines[1].EndArg, 3);
    EXPECT_EQ(lines[2].EndArg, 4);
    EXPECT_FALSE(pts[0].Break);
    EXPECT_TRUE(pts[1].Break);
    EXPECT_TRUE(pts[2].Break);
    EXPECT_FALSE(pts[3].Break);

    // A generous limit takes the whole range in one piece.
    appr::Approximate(pts, {0x08 | 1, 1, 0, 100}, lines);
    ASSERT_EQ(lines.size(), 1u);
    for (const auto& r : pts) EXPECT_FALSE(r.Break);
}

TEST(Appr, OriginAndPointModes) {
    auto pts = Points({{1, 2}, {2, 4}});
    appr::Lines lines;
    appr::Approximate(pts, {0x13, 0, 0.05L, 0}, lines);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NEAR(static_cast<double>(lines[0].Slope), 2.0, 1e-15);
    EXPECT_EQ(lines[0].Offset, 0);

    // Through the points instead of the means: the two close points weigh
    // twice in the first case and once (as their mean) in the second.
    auto close = Points({{100, 10}, {100.01L, 30}, {200, 40}, {300, 40}});
    appr::Approximate(close, {0x0A | 0x10 | 0x100, 0, 0.05L, 0}, lines);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NEAR(static_cast<double>(lines[0].Slope), 3000.0 / 27498.5, 1e-4);
    EXPECT_EQ(lines[0].EndArg, 300);
    appr::Approximate(close, {0x0A | 0x10, 0, 0.05L, 0}, lines);
    EXPECT_NEAR(static_cast<double>(lines[0].Slope), 0.1, 1e-4);
}

TEST(Appr, DegenerateFitsRaiseInsteadOfReturningNaN) {
    // A reference value of 0 under relative fitting; every fit mode that divides by y.
    for (int flags : {0x12, 0x13}) {
        auto pts = Points({{1, 0}, {2, 5}});
        appr::Lines lines;
        EXPECT_THROW(appr::Approximate(pts, {flags, 0, 0.05L, 0}, lines), EInvalidOp) << flags;
        for (const auto& l : lines) {
            EXPECT_TRUE(std::isfinite(l.Slope));
            EXPECT_TRUE(std::isfinite(l.Offset));
        }
        EXPECT_EQ(pts[1].Section, 2);  // section numbers already written stay
    }
    // Two sections at the same argument (by count) under ordinary least squares.
    auto sameX = Points({{3, 1}, {3, 2}});
    appr::Lines lines;
    EXPECT_THROW(appr::Approximate(sameX, {0x0A, 1, 0, 0}, lines), EInvalidOp);
    // An infinite point makes an infinite mean.
    const long double inf = std::numeric_limits<long double>::infinity();
    auto infinite = Points({{1, 1}, {inf, 2}});
    EXPECT_THROW(appr::Approximate(infinite, {0x0A, 1, 0, 0}, lines), EInvalidOp);
    try {
        CheckFloatResult(std::numeric_limits<long double>::quiet_NaN());
        FAIL();
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "Недопустимая операция с плавающей точкой");
    }
    EXPECT_NO_THROW(CheckFloatResult(std::numeric_limits<long double>::max()));
}

TEST(Appr, NoLineForASingleSectionInAnyMode) {
    for (int mode = 0; mode < 4; ++mode)
        EXPECT_EQ(FitError(Points({{7, 1}}), {0x18 | mode, 0, 0.05L, 0}), "Ошибка аппроксимации") << mode;
}
