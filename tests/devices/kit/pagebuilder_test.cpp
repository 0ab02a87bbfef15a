#include <gtest/gtest.h>

#include <QLineEdit>
#include <QWidget>

#include "widgets/biteditcombobox.h"
#include "devices/kit/pages/pagebuilder.h"
#include "tests/main/testsupport.h"

using devcommon::TPageBuilder;

// A mask editor, a button bar or a note owns its row: it stretches over the
// value columns of the rows around it instead of widening the first one, so
// the channel columns stay side by side within the page's width.
TEST(PageBuilder, AControlAloneInItsRowSpansTheValueColumns)
{
    QWidget page;
    TPageBuilder b(&page);
    b.Group("Текущие");
    QStringList bits;
    for (int i = 0; i < 32; ++i) bits << QString("Бит %1").arg(i);
    auto* before = b.Bits("НС каналов", "NotStaffChanelCurrent", bits);
    const std::vector<QLineEdit*> row = b.EditRow("M", "M%d_total", 1, 3, true);
    b.Button("Считать", "ReadButton");
    b.Finish();
    page.show();
    test::Pump();
    ASSERT_EQ(row.size(), 3u);
    EXPECT_NEAR(row[0]->width(), row[1]->width(), 1);
    EXPECT_NEAR(row[1]->width(), row[2]->width(), 1);
    EXPECT_GE(before->geometry().right(), row[2]->geometry().right());
    EXPECT_GE(before->width(), before->minimumSizeHint().width());
    // The page needs no more width than the mask and its label.
    EXPECT_LT(page.minimumSizeHint().width(), before->minimumSizeHint().width() + 3 * row[0]->minimumWidth());
}
