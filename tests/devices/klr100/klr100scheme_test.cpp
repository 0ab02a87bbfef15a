/*
 * Checks how a contour's scheme decides which values are in use: the masks from SettingsSchemeUse
 * and CurrentSchemeUse, and how the frame greys, enables and locks controls from them. Each test
 * writes the contour block into the exchange first and only then selects a page of the tree, so
 * the page is filled from that data. Choosing a fixed scheme on the settings page copies the
 * table's configuration and formulas and makes them read-only. With a free configuration, toggling
 * its bits must cause the scheme picture to be repainted.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QPalette>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <cstring>
#include <memory>

#include "widgets/biteditcombobox.h"
#include "util/klrutil.h"
#include "devices/klr100/klr100frame.h"

using namespace KLR_100_namespace;

namespace {

class Klr100Scheme : public ::testing::Test {
protected:
    void SetUp() override
    {
        frame = std::make_unique<TKLR100_Frame>(nullptr);
        frame->PollTimer->stop();
    }
    // Selects the item at zero-based position k in the tree's iteration order; if the tree has
    // fewer items, nothing is selected.
    void Select(int k)
    {
        for (QTreeWidgetItemIterator it(frame->SelectTree); *it; ++it)
            if (k-- == 0) {
                frame->SelectTree->setCurrentItem(*it);
                return;
            }
    }
    std::unique_ptr<TKLR100_Frame> frame;
};

}  // namespace

TEST_F(Klr100Scheme, MasksOfSchemesAndFreeConfigurations)
{
    struct Case {
        int scheme;
        uint16_t mask;
        int heating, hotWater;
    } cases[] = {{17, 0x295B, 1, 5}, {1, 0x2019, 1, 0}, {31, 0x1024, 0, 3}, {40, 0x247F, 13, 0}};
    for (const auto& c : cases) {
        std::array<uint16_t, ContourSettingsWords> block{};
        block[0] = uint16_t(c.scheme);
        const TSchemeUse use = SettingsSchemeUse(block);
        EXPECT_EQ(use.Mask, c.mask) << c.scheme;
        EXPECT_EQ(use.Heating, c.heating);
        EXPECT_EQ(use.HotWater, c.hotWater);
        // With bit 0x80 set on top of the scheme number, CurrentSchemeUse returns the same mask,
        // so that bit does not change the scheme.
        EXPECT_EQ(CurrentSchemeUse(uint16_t(0x80 | c.scheme)).Mask, c.mask);
    }
    // The free scheme: every value in use on the current page, the copy's own
    // configuration and formulas on the settings page.
    EXPECT_EQ(CurrentSchemeUse(0x80).Mask, 0xFFFF);
    std::array<uint16_t, ContourSettingsWords> free{};
    // With word 0 at zero, the mask comes from words 11–13 instead: 0x003 together with these
    // words gives 0x0803.
    free[11] = 0x003, free[12] = 0, free[13] = 2;
    EXPECT_EQ(SettingsSchemeUse(free).Mask, 0x0803);
}

TEST_F(Klr100Scheme, SettingsPageFollowsTheContoursScheme)
{
    // The block is written before the page is selected, so the settings page is filled from it.
    auto& b = frame->Exchange().ContureSettings[0];
    b[0] = 0, b[11] = 0x0003, b[12] = 0, b[13] = 2;  // free: hot water "Q=G3(h2-hх)", no heating
    Select(18);  // the settings of contour 1
    auto* heating = frame->Control<QComboBox>("QotoplComboBox");
    auto* configuration = dynamic_cast<TBitEditComboBox*>(frame->ControlWidget("Configuration"));
    EXPECT_TRUE(heating->isEnabled());
    EXPECT_EQ(frame->Control<QComboBox>("QgvsComboBox")->currentIndex(), 2);
    EXPECT_EQ(configuration->BitFlags(), 0x3);
    // Only equality of the Base colours is compared, never a particular colour, so the test holds
    // under any palette.
    const auto base = [this](const char* name) { return frame->ControlWidget(name)->palette().color(QPalette::Base); };
    EXPECT_EQ(base("Wgvs_Contract"), base("ContureReaction2"));  // both in use (bit 11)
    EXPECT_NE(base("Wo_Contract"), base("Wgvs_Contract"));
    EXPECT_EQ(base("Hi_g2"), base("Wgvs_Contract"));
    EXPECT_NE(base("Hi_g3"), base("Wgvs_Contract"));

    // Picking "1.5" takes the table's configuration and formulas and locks them.
    auto* scheme = frame->Control<QComboBox>("ShemeConture");
    // The change handler is called explicitly after the index is set; index 5 becomes scheme 5 in
    // word 0 of the block.
    scheme->setCurrentIndex(5);
    frame->ShemeContureChange();
    EXPECT_EQ(b[0], 5);
    EXPECT_FALSE(heating->isEnabled());
    EXPECT_EQ(heating->currentIndex(), 1);
    EXPECT_EQ(configuration->BitFlags(), 0x03D);
    EXPECT_TRUE(configuration->ReadOnly());
    EXPECT_EQ(base("Hi_g3"), base("Wgvs_Contract"));
    // grab paints the widget off-screen, so the drawing code runs without the frame being shown.
    frame->ShemePaintBox->grab();  // the picture draws without a fault
}

TEST_F(Klr100Scheme, CurrentValuesOfUnusedChannelsAreGrey)
{
    auto& block = frame->Exchange().ContureCurrent[1];
    // Word 73 of the current block holds the scheme number.
    block[73] = 1;  // scheme "1.1": G1, t1/P1, t2/P2, heating only
    Select(2);
    auto text = [this](const char* name) { return frame->ControlWidget(name)->palette().color(QPalette::Text); };
    const QColor black = text("QsummCurrent");
    EXPECT_NE(text("QgvsCurrent"), black);
    EXPECT_EQ(text("G1Current"), black);
    EXPECT_NE(text("G2Current"), black);
    EXPECT_EQ(text("t2Current"), black);
    EXPECT_NE(text("t3Current"), black);
    EXPECT_EQ(text("dt1Current"), black);
    EXPECT_NE(text("dt2Current"), black);
    EXPECT_EQ(frame->Control<QLineEdit>("ShemeCurrent")->text().toStdString(), "1.1  Гкал");
}

namespace {

// Counts paint events reaching the watched widget; returning false lets every event go on to the
// widget as usual.
struct TPaintCounter : QObject {
    int Paints = 0;
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint) ++Paints;
        return false;
    }
};

}  // namespace

TEST_F(Klr100Scheme, ToggledBitsOfAFreeConfigurationRedrawThePicture)
{
    frame->Exchange().ContureSettings[0][0] = 0;  // free configuration
    Select(18);
    // The frame is shown and events processed before the filter is installed, so paints from the
    // first show are not counted.
    frame->resize(1000, 700);
    frame->show();
    QApplication::processEvents();
    ASSERT_TRUE(frame->ShemePaintBox->isVisible());
    TPaintCounter counter;
    frame->ShemePaintBox->installEventFilter(&counter);
    auto* configuration = dynamic_cast<TBitEditComboBox*>(frame->ControlWidget("Configuration"));
    ASSERT_FALSE(configuration->ReadOnly());
    // Toggling bit 2 must schedule a repaint; processEvents delivers it before the count is
    // checked.
    configuration->ChangeBitFlag(2);
    QApplication::processEvents();
    EXPECT_GT(counter.Paints, 0) << "the picture still shows the bits before the toggle";
    frame->ShemePaintBox->removeEventFilter(&counter);
}
