/*
 * Drives TOneHeatSchemeView against a page of named Qt widgets and two register images: input
 * words from 30001 and holding words from 40001. The view finds controls by object name and
 * reaches any register through a lambda that returns a reference, so its writes land directly in
 * the fixture's arrays. Each test sets the scheme combo or some registers, calls Change,
 * ShowConfiguration or ShowCurrentParams, and then checks the scheme register, the formula index,
 * the configuration bit flags, the control colours, the current-value texts, and pixels from Paint
 * and DrawItem.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <array>
#include <cstring>
#include <memory>

#include "widgets/biteditcombobox.h"
#include "widgets/drawthermosheme.h"
#include "devices/family-onesystem/heatschemeone.h"

using namespace devcommon;

namespace {

// The holding register that carries the scheme index; it is word 109 of Holding.
constexpr uint16_t kSchemeRegister = 40110;

// The controls of the heat-system and current-values pages, the two register
// images and the view over them.
class OneHeatScheme : public testing::Test {
protected:
    OneHeatScheme()
    {
        Scheme = Add<QComboBox>("ShemeConture");
        // Eleven schemes in a fixed order. The item index is what goes into the scheme register,
        // so "2.2" is stored as 5.
        Scheme->addItems({"1.1", "1.2", "1.3", "1.4", "2.1", "2.2", "2.3", "3.1", "3.2", "4.1", "4.2"});
        V3 = Add<QCheckBox>("ChanelEnableV3");
        // The formula combo is found under the object name "QComboBox". Its eight items are Q0 to
        // Q7.
        Formula = Add<QComboBox>("QComboBox");
        for (int i = 0; i < 8; ++i) Formula->addItem(QString("Q%1").arg(i));
        Configuration = Add<TBitEditComboBox>("Configuration");
        // One configuration bit per item in this order: bit 0 for V1(G1) up to bit 6.
        Configuration->SetItems({"V1(G1)", "V2(G2)", "V3", "t1, P1", "t2, P2", "Контроль G2>G1", "Контроль G1>G2"});
        for (const char* name : {"W_Contract", "KprConture", "dt_Lo"}) Add<QLineEdit>(name);
        // Nine contour reaction combos, suffixes 0 to 8.
        for (char c : std::string("012345678")) Add<QComboBox>(QString("ContureReaction") + c);
        // Twenty channel reaction combos, suffixes 0 to 9 and then A to J.
        for (char c : std::string("0123456789ABCDEFGHIJ")) Add<QComboBox>(QString("ChanelReaction") + c);
        for (const char* name : {"TotalWorkTime", "t_ColdWaterCurrent", "P_ColdWaterCurrent", "QCurrent", "G1Current",
                                 "V1Current", "g1_Current", "v1_Current", "G2Current", "V2Current", "g2_Current",
                                 "v2_Current", "V3Current", "v3_Current", "WCurrent", "t1Current", "P1Current",
                                 "t2Current", "P2Current", "dtCurrent", "Tns3Current", "ShemeCurrent"})
            Add<QLineEdit>(name);
        Add<QCheckBox>("ExtendedPrecision");
        ChanelNs = Add<TBitEditComboBox>("NotStaffChanelCurrent");
        // Twenty placeholder items so that the non-staff channel combo can show 20 bits.
        std::vector<std::string> names(20, "x");
        ChanelNs->SetItems(names);
        Input.fill(0);
        Holding.fill(0);
        // Holding's 254 words cover 40001 to 40254 and Input's 144 cover 30001 to 30144. Any
        // register from 40001 up maps to Holding and anything below maps to Input.
        View = std::make_unique<TOneHeatSchemeView>(
            [this](const QString& name) { return Page.findChild<QWidget*>(name); },
            [this](uint16_t reg) -> uint16_t& { return reg >= 40001 ? Holding[reg - 40001] : Input[reg - 30001]; },
            kSchemeRegister);
    }

    template <class T>
    T* Add(const QString& name)
    {
        // Parenting to Page lets Page delete the widget and lets findChild reach it by name.
        auto* w = new T(&Page);
        w->setObjectName(name);
        return w;
    }
    // Returns null when no child has that name and type.
    template <class T = QWidget>
    T* C(const char* name)
    {
        return Page.findChild<T*>(name);
    }
    // The engineer picks a scheme: the change handler runs.
    void Pick(const char* name)
    {
        // findText returns −1 for a text not in the list, which clears the selection. Change is
        // then called by hand.
        Scheme->setCurrentIndex(Scheme->findText(name));
        View->Change();
    }
    // A control counts as in use when its base colour is white, and as greyed when its text is not
    // black.
    bool LooksInUse(const char* name) { return C(name)->palette().color(QPalette::Base) == QColor(Qt::white); }
    bool GreyText(const char* name) { return C(name)->palette().color(QPalette::Text) != QColor(Qt::black); }
    QString Text(const char* name) { return C<QLineEdit>(name)->text(); }
    uint32_t Flags() { return uint32_t(Configuration->BitFlags()); }
    // The image is filled with the button-face colour first, so any pixel Paint leaves untouched
    // compares equal to that colour.
    QImage Picture()
    {
        QImage image(TOneHeatSchemeView::PictureWidth, TOneHeatSchemeView::PictureHeight, QImage::Format_RGB32);
        image.fill(BtnFaceColor());
        QPainter p(&image);
        View->Paint(p);
        return image;
    }
    // Copies the value's bytes in host order into consecutive input words starting at reg; a
    // 32-bit value or float takes two words.
    template <class T>
    void Put(uint16_t reg, T value)
    {
        std::memcpy(&Input[reg - 30001], &value, sizeof value);
    }

    QWidget Page;
    QComboBox *Scheme, *Formula;
    QCheckBox* V3;
    TBitEditComboBox *Configuration, *ChanelNs;
    std::array<uint16_t, 144> Input;
    std::array<uint16_t, 254> Holding;
    std::unique_ptr<TOneHeatSchemeView> View;
};

QColor At(const QImage& image, int x, int y) { return QColor(image.pixel(x, y)); }

}  // namespace

TEST_F(OneHeatScheme, PickedSchemeGivesRegisterFormulaConfigurationAndLooks)
{
    // "2.2" is the sixth item, so the register gets 5 and the formula combo moves to index 4.
    Pick("2.2");
    EXPECT_EQ(Holding[kSchemeRegister - 40001], 5);
    EXPECT_EQ(Formula->currentIndex(), 4);
    EXPECT_EQ(Flags(), 0x3Bu) << "the channels only; the formula's checks have no items";
    for (const char* name : {"ContureReaction1", "ContureReaction2", "ContureReaction3", "ContureReaction4",
                             "ContureReaction5", "ContureReaction6", "W_Contract", "KprConture", "dt_Lo"})
        EXPECT_TRUE(LooksInUse(name)) << name;
    EXPECT_FALSE(LooksInUse("ContureReaction7"));
    EXPECT_FALSE(LooksInUse("ChanelReaction2")) << "no V3 without the additional channel";
    // Writing the scheme touches its own word only.
    EXPECT_EQ(Holding[kSchemeRegister - 40001 - 1], 0) << "the register before the scheme is not its";

    // "4.1": no formula, only V1 with t1 and P1.
    Pick("4.1");
    EXPECT_EQ(Formula->currentIndex(), 0);
    // 0x09 is bit 0 (V1(G1)) plus bit 3 (t1, P1).
    EXPECT_EQ(Flags(), 0x09u);
    const std::pair<const char*, bool> looks[] = {
        {"W_Contract", false},      {"dt_Lo", false},           {"KprConture", false},
        {"ContureReaction0", true}, {"ContureReaction1", false}, {"ContureReaction3", false},
        {"ChanelReaction0", true},  {"ChanelReaction9", true},  {"ChanelReaction1", false},
        {"ChanelReactionA", false}, {"ChanelReactionB", false}, {"ChanelReactionC", true},
        {"ChanelReactionI", true},  {"ChanelReactionD", false}, {"ChanelReactionJ", false},
    };
    for (const auto& [name, inUse] : looks) EXPECT_EQ(LooksInUse(name), inUse) << name;
    EXPECT_EQ(C<QComboBox>("ContureReaction0")->palette().color(QPalette::Base), QColor(Qt::white))
        << "the external event always applies";

    // The additional channel adds V3 to any scheme.
    V3->setChecked(true);
    View->Change();
    // Ticking V3 adds bit 2: 0x09 | 0x04 = 0x0D.
    EXPECT_EQ(Flags(), 0x0Du);
    EXPECT_TRUE(LooksInUse("ChanelReaction2"));
    EXPECT_TRUE(LooksInUse("ChanelReactionB"));

    // "3.1": t1 < tхв is checked, dt is not.
    Pick("3.1");
    EXPECT_TRUE(LooksInUse("ContureReaction1"));
    EXPECT_FALSE(LooksInUse("ContureReaction2"));
    EXPECT_TRUE(LooksInUse("W_Contract"));
}

TEST_F(OneHeatScheme, SchemeNumbersPastTheListChangeNothing)
{
    Pick("1.3");
    const QImage before = Picture();
    // 0x7B sets bits 0, 1, 3, 4, 5 and 6, leaving out only V3.
    ASSERT_EQ(Flags(), 0x7Bu);

    // 11 is one past the last item index, 10.
    Holding[kSchemeRegister - 40001] = 11;  // from the instrument or a file
    View->ShowConfiguration();
    EXPECT_EQ(Formula->currentIndex(), 1);
    EXPECT_EQ(Flags(), 0x7Bu);

    // No item chosen: the register says so, the rest stays.
    Scheme->setCurrentIndex(-1);
    View->Change();
    EXPECT_EQ(Holding[kSchemeRegister - 40001], 65535);
    EXPECT_EQ(Flags(), 0x7Bu);
    EXPECT_TRUE(LooksInUse("KprConture"));
    // Same size and format as a real picture, holding nothing but the face colour.
    QImage empty(before.size(), before.format());
    empty.fill(BtnFaceColor());
    EXPECT_EQ(Picture(), empty) << "nothing is drawn without a scheme";

    // A scheme read from the instrument shows once its number is in the register.
    Scheme->setCurrentIndex(9);
    Holding[kSchemeRegister - 40001] = 9;
    View->ShowConfiguration();
    EXPECT_EQ(Flags(), 0x09u);
}

TEST_F(OneHeatScheme, PictureFollowsSchemeAndConfiguration)
{
    const QColor face = BtnFaceColor();
    // "1.1": consumer, red supply and return arrows, the return pointing left,
    // no V3 line.
    Pick("1.1");
    QImage p = Picture();
    EXPECT_EQ(At(p, 30, 40), QColor(Qt::red));
    EXPECT_EQ(At(p, 30, 90), QColor(Qt::red));
    EXPECT_EQ(At(p, 38, 85), QColor(Qt::red)) << "the return arrow's base is at the right";
    EXPECT_EQ(At(p, 169, 65), QColor(Qt::black)) << "the consumer's outline";
    EXPECT_EQ(At(p, 200, 45), QColor(Qt::black)) << "the pipe down to the consumer";
    EXPECT_EQ(At(p, 100, 140), face);
    EXPECT_EQ(At(p, 260, 65), face) << "no hot-water branch";

    // "2.1" with V3: the hot-water branch and the V3 line up to x 246.
    V3->setChecked(true);
    Pick("2.1");
    p = Picture();
    EXPECT_EQ(At(p, 266, 65), QColor(Qt::red)) << "the branch's arrow";
    EXPECT_EQ(At(p, 243, 60), QColor(Qt::black)) << "the branch's riser";
    EXPECT_EQ(At(p, 30, 140), QColor(Qt::blue));
    EXPECT_EQ(At(p, 240, 140), QColor(Qt::black));
    EXPECT_EQ(At(p, 250, 140), face);

    // "4.1": V1 only, blue, no consumer; V3 stays while ticked but only to x 200.
    Pick("4.1");
    p = Picture();
    EXPECT_EQ(At(p, 30, 40), QColor(Qt::blue));
    EXPECT_EQ(At(p, 169, 65), face);
    EXPECT_EQ(At(p, 150, 90), face) << "no return line";
    // With V3 still ticked, its line in "4.1" stops between x 195 and x 205, while in "2.1" it
    // reached x 240.
    EXPECT_EQ(At(p, 195, 140), QColor(Qt::black));
    EXPECT_EQ(At(p, 205, 140), face);

    // "3.2": the return arrow points right.
    V3->setChecked(false);
    Pick("3.2");
    p = Picture();
    EXPECT_EQ(At(p, 30, 90), QColor(Qt::red));
    EXPECT_EQ(At(p, 38, 85), face);
    EXPECT_EQ(At(p, 22, 85), QColor(Qt::red));
}

TEST_F(OneHeatScheme, ListItemsTakeTheirGroupColour)
{
    // Eleven rows of 13 pixels each, one per scheme item.
    QImage image(40, 13 * 11, QImage::Format_RGB32);
    QPainter p(&image);
    // The brush is set beforehand so the test can check that DrawItem restores it.
    p.setBrush(QColor(Qt::darkBlue));
    // Only item 5 is drawn as selected.
    for (int i = 0; i < 11; ++i) View->DrawItem(Scheme, i, p, QRect(0, 13 * i, 40, 13), i == 5);
    EXPECT_EQ(p.brush().color(), QColor(Qt::darkBlue)) << "the brush is put back";
    p.end();
    // Right edge, clear of the text.
    const QColor aqua(0, 255, 255), window(Qt::white);
    const QColor expected[11] = {window, window, window, window, aqua, Qt::darkBlue, aqua, window, window, aqua, aqua};
    // Samples the middle row of each item at its rightmost column.
    for (int i = 0; i < 11; ++i) EXPECT_EQ(At(image, 39, 13 * i + 6), expected[i]) << "item " << i;
}

TEST_F(OneHeatScheme, CurrentValuesAndTheirColours)
{
    Input[30072 - 30001] = 0x0044;  // "2.1", V3 on, Гкал
    // −550 is shown scaled by 1/100 with two decimals, giving "-5.50".
    Put<int16_t>(30057, -550);
    Put<uint16_t>(30060, 1234);
    // The integer part 42 and the fraction 0.5 sit in separate registers and combine into 42.5.
    // The plain form pads the integer to nine digits with three decimals.
    Put<int32_t>(30018, 42);
    Put<float>(30020, 0.5f);
    Put<float>(30042, 1.25f);
    Put<float>(30052, 3.5f);
    // Non-staff channel bits 0 and 19.
    Put<uint32_t>(30054, 0x80001);
    // 1500 minutes is one day (1440) and 60 minutes, hence "1-сут 01:00".
    Put<uint32_t>(30070, 1500);
    // 61 minutes is "0-сут 01:01".
    Put<uint32_t>(30009, 61);
    View->ShowCurrentParams();
    EXPECT_EQ(Text("ShemeCurrent"), "2.1  Гкал");
    EXPECT_EQ(Text("t1Current"), "-5.50");
    EXPECT_EQ(Text("P2Current"), "1.234");
    EXPECT_EQ(Text("QCurrent"), "000000042.500");
    EXPECT_EQ(Text("WCurrent"), "1.2500");
    EXPECT_EQ(Text("v3_Current"), "3.5000");
    EXPECT_EQ(Text("Tns3Current"), "1-сут 01:00");
    EXPECT_EQ(Text("TotalWorkTime"), "0-сут 01:01");
    EXPECT_EQ(ChanelNs->BitFlags(), 0x80001);
    for (const char* name : {"V3Current", "v3_Current", "QCurrent", "G2Current", "dtCurrent", "t2Current"})
        EXPECT_FALSE(GreyText(name)) << name;

    C<QCheckBox>("ExtendedPrecision")->setChecked(true);
    Input[30072 - 30001] = 0x0089;  // "4.1", ГДж
    View->ShowCurrentParams();
    EXPECT_EQ(Text("ShemeCurrent"), "4.1  ГДж");
    // Extended precision pads the integer to seven digits with six decimals, keeping the same
    // total width.
    EXPECT_EQ(Text("QCurrent"), "0000042.500000");
    for (const char* name : {"QCurrent", "WCurrent", "G2Current", "v2_Current", "V3Current", "dtCurrent", "t2Current"})
        EXPECT_TRUE(GreyText(name)) << name;
    for (const char* name : {"G1Current", "v1_Current", "t1Current", "P1Current"}) EXPECT_FALSE(GreyText(name)) << name;

    Input[30072 - 30001] = 0x003F;  // past the list: taken as "1.1"
    View->ShowCurrentParams();
    EXPECT_EQ(Text("ShemeCurrent"), "1.1  Гкал");
    EXPECT_FALSE(GreyText("dtCurrent"));
    EXPECT_TRUE(GreyText("V3Current"));
}
