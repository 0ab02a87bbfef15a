/*
 * Checks how the frame's two heating-scheme drop-downs behave. Picking in one adjusts the other
 * and writes both chosen indexes to the frame's register image. Reading schemes from the simulator
 * sets the Q formulas, the Configuration bits and which dependent controls look enabled, and
 * decides what the scheme picture draws. FrameScheme's helpers pick items the way the user does,
 * read the configuration bit flags, judge the enabled look from the palette and render the picture
 * into an image.
 */
#include <QCheckBox>
#include <QImage>
#include <QPainter>

#include "widgets/custombitedit.h"
#include "widgets/drawthermosheme.h"
#include "frame_fixture.h"

using namespace KLR_30_namespace;
using klr30frametest::FrameTest;

namespace {

class FrameScheme : public FrameTest {
protected:
    QComboBox* S1() { return C<QComboBox>("ShemeConture_1"); }
    QComboBox* S2() { return C<QComboBox>("ShemeConture_2"); }
    // findText gives -1 for unknown text, which Pick would then set as the index.
    int Item(QComboBox* c, const char* text) { return c->findText(QString::fromUtf8(text)); }
    // The engineer picks an item of a scheme drop-down.
    void Pick(QComboBox* c, const char* text)
    {
        c->setCurrentIndex(Item(c, text));
        // setCurrentIndex does not emit activated, since Qt emits it only for user choices, so it
        // is emitted by hand to run the frame's pick handling.
        emit c->activated(c->currentIndex());
    }
    uint32_t Configuration()
    {
        return uint32_t(dynamic_cast<TCustomBitEdit*>(frame->ControlWidget("Configuration"))->BitFlags());
    }
    bool LooksEnabled(const char* name)
    {
        // The enabled look is judged by a white Base colour in the palette, not by isEnabled.
        return C<QWidget>(name)->palette().color(QPalette::Base) == QColor(Qt::white);
    }
    QImage Picture()
    {
        // The size and fill match the empty picture that the read test compares against.
        QImage image(580, 169, QImage::Format_RGB32);
        image.fill(BtnFaceColor());
        QPainter p(&image);
        frame->ShemePaintBoxPaint(p);
        return image;
    }
};

TEST_F(FrameScheme, PickingASchemePairsTheOtherAndStoresBothInTheImage)
{
    // Picking "5.3" in the first list sets the second to "5.3"; picking "6.1" resets it to "Не
    // исп.".
    Pick(S1(), "5.3");
    EXPECT_EQ(S2()->currentText().toStdString(), "5.3");
    Pick(S1(), "6.1");
    EXPECT_EQ(S2()->currentText().toStdString(), "Не исп.");
    Pick(S1(), "1.1");
    // With "1.1" in the first list, "5.3" is refused in the second, and both registers hold 0, the
    // index of each list's first item.
    Pick(S2(), "5.3");
    EXPECT_EQ(S2()->currentText().toStdString(), "Не исп.");
    EXPECT_EQ(frame->Reg(40154), 0);
    EXPECT_EQ(frame->Reg(40155), 0);
    Pick(S2(), "2.1");
    // The register holds the combo index of the picked item.
    EXPECT_EQ(frame->Reg(40155), uint16_t(Item(S2(), "2.1")));
    EXPECT_EQ(frame->Reg(40153), 0) << "the register before the schemes is not theirs";
}

TEST_F(FrameScheme, ReadSchemesGiveFormulasConfigurationAndLooks)
{
    // Scheme registers hold list indexes: 0 is "1.1" in the first list and "Не исп." in the
    // second.
    dev.Reg(40154) = 0;  // "1.1"
    dev.Reg(40155) = 0;  // "Не исп."
    Read(pgThermoContureSetup);
    EXPECT_EQ(S1()->currentText().toStdString(), "1.1");
    EXPECT_EQ(C<QComboBox>("Q1ComboBox")->currentText().toStdString(), "Q1=G1(h1-h2)");
    EXPECT_EQ(C<QComboBox>("Q2ComboBox")->currentText().toStdString(), "Q2=0");
    EXPECT_EQ(Configuration(), 0x61u) << "bits 0, 5, 6; the formula's bit 20 has no item";
    EXPECT_TRUE(LooksEnabled("W1_Contract"));
    EXPECT_FALSE(LooksEnabled("W2_Contract"));
    EXPECT_TRUE(LooksEnabled("dt_Lo"));
    EXPECT_TRUE(LooksEnabled("ContureReaction6"));
    EXPECT_TRUE(LooksEnabled("ContureReaction7"));
    EXPECT_FALSE(LooksEnabled("ContureReactionI"));
    EXPECT_FALSE(LooksEnabled("KprConture"));

    // V5 comes with the check box of the same read.
    dev.Reg(40156) = 1;
    Read(pgThermoContureSetup);
    EXPECT_EQ(Configuration(), 0x71u);
    EXPECT_TRUE(LooksEnabled("ContureReactionL"));

    // "4.2": no formula, so W1 is not in use.
    dev.Reg(40154) = 10;
    Read(pgThermoContureSetup);
    EXPECT_EQ(C<QComboBox>("Q1ComboBox")->currentText().toStdString(), "Q1=0");
    EXPECT_FALSE(LooksEnabled("W1_Contract"));

    // A scheme number past the list leaves the formulas, the configuration
    // and the looks as they were, and the picture empty.
    const uint32_t before = Configuration();
    // The first list has 31 items, indexes 0 to 30, so 31 leaves the combo without a current item.
    dev.Reg(40154) = 31;
    Read(pgThermoContureSetup);
    EXPECT_EQ(S1()->currentIndex(), -1);
    EXPECT_EQ(C<QComboBox>("Q1ComboBox")->currentText().toStdString(), "Q1=0");
    EXPECT_EQ(Configuration(), before);
    QImage empty(580, 169, QImage::Format_RGB32);
    empty.fill(BtnFaceColor());
    EXPECT_EQ(Picture(), empty);
}

TEST_F(FrameScheme, PictureFollowsTheSchemes)
{
    // Index 23 of the first list is "6.1".
    dev.Reg(40154) = 23;  // "6.1": the source box and pipe 2 at the left, blue
    dev.Reg(40155) = 0;
    Read(pgThermoContureSetup);
    QImage source = Picture();
    // The checks sample fixed pixels: one inside the box, one on its outline and one on the arrow.
    EXPECT_EQ(QColor(source.pixel(240, 20)), BtnFaceColor()) << "inside the box";
    EXPECT_EQ(QColor(source.pixel(200 + 1, 40)), QColor(Qt::black)) << "its outline";
    EXPECT_EQ(QColor(source.pixel(30, 40)), QColor(Qt::blue)) << "the arrow of pipe 2";

    dev.Reg(40154) = 0;  // "1.1": pipe 0 with a red arrow
    Read(pgThermoContureSetup);
    QImage simple = Picture();
    EXPECT_EQ(QColor(simple.pixel(30, 40)), QColor(Qt::red));
    // The two schemes must give different pictures.
    EXPECT_NE(simple, source);
}

}  // namespace
