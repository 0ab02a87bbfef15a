#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <functional>

#include "widgets/drawthermosheme.h"

namespace {

// Draws on a white sheet with a blue pen 5 wide and a green brush, and checks
// that the colours come back.
struct TSheet {
    QImage image{200, 160, QImage::Format_RGB32};
    TSheet() { image.fill(Qt::white); }

    void Draw(const std::function<void(QPainter&)>& draw, int expectedPenWidth) {
        QPainter p(&image);
        QPen pen(Qt::blue);
        pen.setWidth(5);
        p.setPen(pen);
        p.setBrush(Qt::green);
        draw(p);
        EXPECT_EQ(p.pen().color(), QColor(Qt::blue));
        EXPECT_EQ(p.brush().color(), QColor(Qt::green));
        EXPECT_EQ(p.pen().width(), expectedPenWidth);
    }
    QColor At(int x, int y) const { return image.pixelColor(x, y); }
};

const QColor kWhite(Qt::white), kBlack(Qt::black);

}  // namespace

TEST(DrawThermoSheme, FlowArrowBothWays) {
    TSheet s;
    s.Draw([](QPainter& p) { DrawFlowArrow(p, 100, 50, Qt::red, true); }, 1);
    EXPECT_EQ(s.At(90, 50), kBlack);  // tip on the left
    EXPECT_EQ(s.At(89, 50), kWhite);
    EXPECT_EQ(s.At(100, 50), QColor(Qt::red));
    EXPECT_EQ(s.At(110, 43), kBlack);  // base corners
    EXPECT_EQ(s.At(110, 56), kBlack);
    EXPECT_EQ(s.At(111, 50), kWhite);

    s.Draw([](QPainter& p) { DrawFlowArrow(p, 100, 120, Qt::red, false); }, 1);
    EXPECT_EQ(s.At(110, 120), kBlack);  // tip on the right
    EXPECT_EQ(s.At(111, 120), kWhite);
    EXPECT_EQ(s.At(100, 120), QColor(Qt::red));
    EXPECT_EQ(s.At(90, 113), kBlack);
}

TEST(DrawThermoSheme, FlowMeterCircleChevronAndLabel) {
    TSheet s;
    s.Draw([](QPainter& p) { DrawFlowMeter(p, 100, 100, true, "G1"); }, 2);
    EXPECT_EQ(s.At(92, 100), BtnFaceColor());  // inside the circle
    EXPECT_EQ(s.At(100, 82), kBlack);           // circle's top
    EXPECT_EQ(s.At(100, 78), kWhite);
    EXPECT_EQ(s.At(117, 100), kBlack);          // chevron tip on the right edge
    EXPECT_EQ(s.At(113, 70), BtnFaceColor());   // label background from (113, 70)
    EXPECT_EQ(s.At(112, 70), kWhite);

    TSheet left;
    left.Draw([](QPainter& p) { DrawFlowMeter(p, 100, 100, false, ""); }, 2);
    EXPECT_EQ(left.At(83, 100), kBlack);  // tip on the left edge
    EXPECT_EQ(left.At(108, 100), BtnFaceColor());
    EXPECT_EQ(left.At(113, 70), kWhite);  // no label, no background
}

TEST(DrawThermoSheme, SensorFillsExcludeRightAndBottomEdge) {
    TSheet s;
    s.Draw([](QPainter& p) { DrawTempSensor(p, 50, 100, "T1"); }, 1);
    EXPECT_EQ(s.At(48, 99), kBlack);  // stem (48, 80)..(52, 100)
    EXPECT_EQ(s.At(51, 90), kBlack);
    EXPECT_EQ(s.At(52, 90), kWhite);
    EXPECT_EQ(s.At(50, 100), kWhite);
    EXPECT_EQ(s.At(50, 78), kBlack);  // bulb
    EXPECT_EQ(s.At(60, 70), BtnFaceColor());

    s.Draw([](QPainter& p) { DrawPressureSensor(p, 150, 100, ""); }, 1);
    EXPECT_EQ(s.At(140, 90), kBlack);  // bar (140, 90)..(160, 94)
    EXPECT_EQ(s.At(159, 93), kBlack);
    EXPECT_EQ(s.At(160, 91), kWhite);
    EXPECT_EQ(s.At(145, 94), kWhite);
    EXPECT_EQ(s.At(149, 75), kBlack);  // stem (148, 75)..(152, 94)
    EXPECT_EQ(s.At(149, 74), kWhite);
    EXPECT_EQ(s.At(152, 80), kWhite);
    EXPECT_EQ(s.At(157, 70), kWhite);  // empty label draws nothing
}
