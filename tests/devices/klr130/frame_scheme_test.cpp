/*
 * Checks the heat-scheme part of the frame: how a choice in one scheme drop-down pairs the other
 * and the holding registers, the flag and group formulas, and which dependent fields look enabled.
 * It also covers the scheme picture and coloured list items, archive lookup by date, the
 * hour-archive key handler and the operator presets. The FrameScheme fixture adds helpers on top
 * of FrameTest. Pick sets an index and emits activated, as a user choice would. Show sets both
 * lists and the V5 box directly, then calls ShowSchemeConfiguration and EnableSchemeControls.
 * Picture paints the scheme onto a button-face background so single pixels can be probed.
 */
#include <QCheckBox>
#include <QImage>
#include <QPainter>

#include "widgets/custombitedit.h"
#include "widgets/drawthermosheme.h"
#include "widgets/goodtable.h"
#include "frame_fixture.h"

using namespace KLR_130_namespace;
using frametest::FrameTest;

namespace {

// Builds a mask with each listed bit set, so Bits({0, 5, 6}) is 1 + 32 + 64 = 97; a bit listed
// twice changes nothing because the bits are ORed.
uint32_t Bits(std::initializer_list<int> bits)
{
    uint32_t v = 0;
    for (int b : bits) v |= 1u << b;
    return v;
}

class FrameScheme : public FrameTest {
protected:
    QComboBox* S1() { return C<QComboBox>("ShemeConture_1"); }
    QComboBox* S2() { return C<QComboBox>("ShemeConture_2"); }
    int Item(QComboBox* c, const char* text) { return c->findText(QString::fromUtf8(text)); }
    // The engineer picks an item of a scheme drop-down.
    void Pick(QComboBox* c, const char* text)
    {
        c->setCurrentIndex(Item(c, text));
        // In Qt, setCurrentIndex alone does not emit activated, so the signal is emitted by hand
        // to run the handler a user choice runs; ProgramSetSelectionsRunNoPairing depends on this
        // difference.
        emit c->activated(c->currentIndex());
    }
    void Show(const char* s1, const char* s2, bool v5 = false)
    {
        S1()->setCurrentIndex(Item(S1(), s1));
        S2()->setCurrentIndex(Item(S2(), s2));
        C<QCheckBox>("ChanelEnableV5")->setChecked(v5);
        frame->ShowSchemeConfiguration();
        frame->EnableSchemeControls();
    }
    bool LooksEnabled(const char* name)
    {
        // Enabled here means the look, a white Base palette colour, not QWidget::isEnabled.
        return C<QWidget>(name)->palette().color(QPalette::Base) == QColor(Qt::white);
    }
    QImage Picture()
    {
        // The pixel probes below address this 580 by 169 canvas; filling it with BtnFaceColor
        // first lets unpainted pixels compare equal to that colour.
        QImage image(580, 169, QImage::Format_RGB32);
        image.fill(BtnFaceColor());
        QPainter p(&image);
        frame->ShemePaintBoxPaint(p);
        return image;
    }
};

TEST_F(FrameScheme, PickingASchemePairsTheOther)
{
    struct Case {
        const char* s1Before;
        const char* s2Before;
        int pickIn;  // 1 or 2
        const char* pick;
        const char* s1After;
        const char* s2After;
    };
    // Each row sets both lists, picks in one and expects both lists after. Picking 5.3 in list 1
    // next to an unused list 2 pairs list 2 to 5.3. Picking 6.2 while both held 5.3 sets list 2
    // back to "Не исп.". A null before-value means index -1, and picking 1.3 in list 2 from there
    // sets list 1 to 1.1.
    const Case cases[] = {
        {"1.1", "Не исп.", 1, "5.3", "5.3", "5.3"},
        {"5.3", "5.3", 1, "6.2", "6.2", "Не исп."},
        {"5.4", "5.4", 1, "1.1", "1.1", "Не исп."},
        {"1.1", "3.1", 1, "2.1", "2.1", "3.1"},
        {"1.1", "Не исп.", 2, "5.2", "1.1", "Не исп."},
        {"5.7", "5.7", 2, "1.1", "5.7", "5.7"},
        {"6.1", "Не исп.", 2, "1.2", "6.1", "Не исп."},
        {"2.2", "Не исп.", 2, "4.1", "2.2", "4.1"},
        {nullptr, nullptr, 1, "3.2", "3.2", "Не исп."},
        {nullptr, nullptr, 2, "1.3", "1.1", "1.3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pick) + " in heat system " + std::to_string(c.pickIn));
        S1()->setCurrentIndex(c.s1Before ? Item(S1(), c.s1Before) : -1);
        S2()->setCurrentIndex(c.s2Before ? Item(S2(), c.s2Before) : -1);
        Pick(c.pickIn == 1 ? S1() : S2(), c.pick);
        EXPECT_EQ(S1()->currentText().toStdString(), c.s1After);
        EXPECT_EQ(S2()->currentText().toStdString(), c.s2After);
        // After every pick, holding registers 40153 and 40154 mirror the two combo indexes.
        EXPECT_EQ(frame->Reg(40153), S1()->currentIndex());
        EXPECT_EQ(frame->Reg(40154), S2()->currentIndex());
    }
}

TEST_F(FrameScheme, ProgramSetSelectionsRunNoPairing)
{
    S1()->setCurrentIndex(Item(S1(), "5.3"));
    // No activated is emitted, so list 2 stays at -1, the state the fixture starts in.
    EXPECT_EQ(S2()->currentIndex(), -1);
}

TEST_F(FrameScheme, FlagsFormulasAndLooks)
{
    // With both schemes zero the flags are bits 0, 5, 6 and 20, and the V5 argument adds bit 4;
    // other scheme pairs set more bits, as the next rows show.
    EXPECT_EQ(SchemeFlags(0, 0, false), Bits({0, 5, 6, 20}));
    EXPECT_EQ(SchemeFlags(0, 0, true), Bits({0, 4, 5, 6, 20}));
    EXPECT_EQ(SchemeFlags(4, 5, false), Bits({0, 1, 2, 3, 5, 6, 7, 8, 9, 11, 16, 17, 18, 19, 20, 21, 22}));
    EXPECT_EQ(SchemeFlags(30, 23, false), Bits({0, 1, 2, 5, 6, 7, 9, 13, 16, 18, 20}));
    EXPECT_EQ(SchemeGroup(1, 30), 6);
    EXPECT_EQ(SchemeGroup(2, 0), 0);
    EXPECT_EQ(SchemeGroup(2, 23), 5);

    // Show sets the lists directly, so no pairing runs and list 2 stays unused; the checks below
    // read the formulas and field looks for that pair.
    Show("1.1", "Не исп.");
    EXPECT_EQ(Text("Q1ComboBox"), "Q1=G1(h1-h2)");
    EXPECT_EQ(Text("Q2ComboBox"), "Q2=0");
    auto* cfg = dynamic_cast<TCustomBitEdit*>(frame->ControlWidget("Configuration"));
    EXPECT_EQ(uint32_t(cfg->BitFlags()), Bits({0, 5, 6})) << "the editor keeps its 14 bits";
    EXPECT_TRUE(LooksEnabled("W1_Contract"));
    EXPECT_FALSE(LooksEnabled("W2_Contract"));
    EXPECT_FALSE(LooksEnabled("KprConture"));
    EXPECT_TRUE(LooksEnabled("dt_Lo"));
    EXPECT_TRUE(LooksEnabled("ContureReaction6"));
    EXPECT_TRUE(LooksEnabled("ContureReaction7"));
    EXPECT_FALSE(LooksEnabled("ContureReactionI"));
    EXPECT_TRUE(LooksEnabled("ChanelReaction0"));
    EXPECT_FALSE(LooksEnabled("ChanelReaction1"));
    EXPECT_TRUE(LooksEnabled("ChanelReactionH"));
    EXPECT_FALSE(LooksEnabled("ChanelReactionI"));
    // A field drawn as disabled also gets dim grey text, RGB 105, 105, 105.
    EXPECT_EQ(C<QWidget>("W2_Contract")->palette().color(QPalette::Text), QColor(105, 105, 105));

    // Ticking V5 (the engineer's or the program's) adds bit 4.
    C<QCheckBox>("ChanelEnableV5")->setChecked(true);
    // No Show call is needed, because toggling the box itself refreshes the editor and the looks.
    EXPECT_EQ(uint32_t(cfg->BitFlags()), Bits({0, 4, 5, 6}));
    EXPECT_TRUE(LooksEnabled("ContureReactionI"));
    EXPECT_TRUE(LooksEnabled("ContureReactionL"));
}

TEST_F(FrameScheme, PictureDrawsTheConfiguredPipes)
{
    const QColor face = BtnFaceColor();
    Show("1.1", "Не исп.");
    QImage img = Picture();
    EXPECT_EQ(img.pixelColor(180, 40), QColor(Qt::black)) << "pipe of line 1";
    EXPECT_EQ(img.pixelColor(180, 90), QColor(Qt::black)) << "pipe of line 2 (t2, P2)";
    EXPECT_EQ(img.pixelColor(470, 40), face) << "no line 3";
    EXPECT_EQ(img.pixelColor(470, 140), face) << "no line 5";
    EXPECT_EQ(img.pixelColor(25, 40), QColor(Qt::red)) << "red arrow of line 1";
    // At y 85 the pixel at x 37 is coloured and the one at x 23 is face, so this arrow narrows
    // leftward; the water-meter case below is its mirror image.
    EXPECT_EQ(img.pixelColor(37, 85), QColor(Qt::red)) << "line 2 flows to the left";
    EXPECT_EQ(img.pixelColor(23, 85), face);

    Show("1.1", "Не исп.", true);
    img = Picture();
    EXPECT_EQ(img.pixelColor(470, 140), QColor(Qt::black)) << "line 5 with V5";
    EXPECT_EQ(img.pixelColor(325, 140), QColor(Qt::blue)) << "its blue arrow";

    // Water meters: blue arrows, both pointing right (tip at x + 10).
    Show("4.2", "Не исп.");
    img = Picture();
    EXPECT_EQ(img.pixelColor(25, 40), QColor(Qt::blue));
    EXPECT_EQ(img.pixelColor(23, 85), QColor(Qt::blue)) << "the wide end of line 2's arrow is on the left";
    EXPECT_EQ(img.pixelColor(37, 85), face);
}

TEST_F(FrameScheme, SchemeItemsArePaintedInTheirGroupColours)
{
    // The 60 by 13 image matches the item rectangle; the pixel at 58, 11 near its lower right
    // corner takes the background painted for the item's group.
    QImage image(60, 13, QImage::Format_RGB32);
    QPainter p(&image);
    p.setPen(Qt::black);
    frame->ShemeConture_DrawItem(S1(), Item(S1(), "2.1"), p, QRect(0, 0, 60, 13), false);
    // Scheme 2.1 draws a cyan background and 3.1 a white one.
    EXPECT_EQ(image.pixelColor(58, 11), QColor(0, 255, 255));
    frame->ShemeConture_DrawItem(S2(), Item(S2(), "3.1"), p, QRect(0, 0, 60, 13), false);
    EXPECT_EQ(image.pixelColor(58, 11), QColor(Qt::white));
    frame->ShemeConture_DrawItem(S2(), 0, p, QRect(0, 0, 60, 13), false);
    EXPECT_EQ(image.pixelColor(58, 11), QColor(0, 255, 255)) << "\"Не исп.\" is group 0";
}

TEST_F(FrameScheme, ArchiveRecordsAreFoundByDate)
{
    // Day records for 1, 2 and 5 March of year 24, kept in that order.
    for (int day : {1, 2, 5}) {
        DayArchiveStruct r{};
        r.Period.Year = 24;
        r.Period.Month = 3;
        r.Period.Date = uint8_t(day);
        frame->DayRecords.push_back(r);
    }
    int index = -1;
    const uint8_t march3[4] = {24, 3, 3, 0};
    // Kind 1 searches day records. 3 March has no record, so the match is index 2, the first
    // record not earlier than it (5 March). 6 March lies after every record, so that search fails,
    // and kind 3 finds nothing here.
    EXPECT_TRUE(frame->FindArchiveRecordByDate(1, march3, index));
    EXPECT_EQ(index, 2);
    const uint8_t march6[4] = {24, 3, 6, 0};
    EXPECT_FALSE(frame->FindArchiveRecordByDate(1, march6, index));
    EXPECT_FALSE(frame->FindArchiveRecordByDate(3, march3, index));
    EXPECT_FALSE(frame->FindArchiveRecordByDate(2, march3, index)) << "no month records";
    DayArchiveStruct month{};
    month.Period.Year = 24;
    month.Period.Month = 3;
    month.Period.Date = 31;
    frame->MonthRecords.push_back(month);
    // With one month record dated 31 March, 3 March matches it because the day is ignored.
    EXPECT_TRUE(frame->FindArchiveRecordByDate(2, march3, index)) << "months compare year and month only";
    EXPECT_EQ(index, 0);
}

TEST_F(FrameScheme, KeyInTheHourGridWritesTheFlagsOfItsRecord)
{
    HourArchiveStruct r{};
    r.Year = 24;
    r.Month = 3;
    r.Date = 5;
    r.Hour = 10;
    // SysNS 0x5 sets bits 0 and 2, which brings the hardware section into the text; the channel
    // flags stay zero, so that section is absent.
    r.SysNS = 0x5;
    frame->HourRecords.push_back(r);
    auto* grid = dynamic_cast<TGoodTable*>(frame->ControlWidget("HourArchive"));
    ASSERT_NE(grid, nullptr);
    grid->SetRowCount(1);
    grid->SetRow(0);
    QChar key('a');

    // Before Select(pgArchive) the key writes nothing.
    frame->HourArchiveKeyPress(grid, key);
    EXPECT_TRUE(host.console.empty()) << "only on the archive page";

    Select(pgArchive);
    frame->HourArchiveKeyPress(grid, key);
    ASSERT_EQ(host.console.size(), 1u);
    const std::string& text = host.console[0];
    EXPECT_EQ(text.rfind("Часовой архив ", 0), 0u) << "no time in front";
    EXPECT_NE(text.find("Аппаратные НС\r\n"), std::string::npos);
    EXPECT_EQ(text.find("Канальные НС"), std::string::npos);
    // The printed record ends with a rule of 41 dashes.
    EXPECT_EQ(text.substr(text.size() - 41), std::string(41, '-'));
    EXPECT_EQ(key, QChar('a')) << "the key is not consumed";

    grid->SetRowCount(2);
    grid->SetRow(1);
    host.console.clear();
    // The grid has two rows but there is one record, so row 1 has no record and nothing is
    // printed.
    frame->HourArchiveKeyPress(grid, key);
    EXPECT_TRUE(host.console.empty()) << "a row beyond the records";
}

TEST_F(FrameScheme, OperatorChoiceFillsTheInternetFields)
{
    QComboBox* op = C<QComboBox>("ProviderNames");
    op->setCurrentIndex(1);
    emit op->activated(1);
    // Operator 1 fills APN, login and password from columns 0, 2 and 3 of its preset row; the
    // choice only fills fields and sends no request.
    EXPECT_EQ(Text("ApnString"), GetGprsPreset(1, 0));
    EXPECT_EQ(Text("Login"), GetGprsPreset(1, 2));
    EXPECT_EQ(Text("PPPPassword"), GetGprsPreset(1, 3));
    EXPECT_TRUE(host.pool.sent.empty());
}

}  // namespace
