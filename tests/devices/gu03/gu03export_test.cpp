// The ГУ-03 workbook read back from the written file.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QTimer>
#include <memory>

#include "widgets/custombitedit.h"
#include "services/saveselect.h"
#include "services/services.h"
#include "devices/gu03/gu03frame.h"
#include "tests/devices/kit/bookreader.h"
#include "tests/sim/fakepool.h"
#include "tests/sim/framehost.h"

using namespace GU03_namespace;
using namespace booktest;

namespace {

using Gu03Export = TExportTest<TPageHolder<TGU03_Frame>>;

}  // namespace

// MissingParamControls must return no names for either row table against the built frame, and the
// counts pin both tables, so a row added or dropped without its control fails here.
TEST_F(Gu03Export, RowTablesMatchThePage)
{
    EXPECT_EQ(devcommon::MissingParamControls(GU03CurrentRows(), frame.get()), std::vector<std::string>{});
    std::vector<std::string> missing = devcommon::MissingParamControls(GU03SettingRows(), frame.get());
    EXPECT_EQ(missing, std::vector<std::string>{});
    EXPECT_EQ(GU03CurrentRows().size(), 79u);
    EXPECT_EQ(GU03SettingRows().size(), 163u);
}

// Known values go into controls and record lists, Export writes the workbook, and ReadBook parses
// it back so that sheet names, empty sheets and chosen cells can be checked.
TEST_F(Gu03Export, EverySheetReadsBack)
{
    frame->Control<QLineEdit>("SysError10")->setText("3");
    frame->Control<QLineEdit>("Login")->setText("user");
    frame->Control<QLineEdit>("PPPPassword")->setText("gprs");
    frame->Control<QCheckBox>("AnyIPCheckBox")->setChecked(true);
    // Bits 0 and 28 are set, and the settings sheet expects them as the two lines in row 88,
    // column 2.
    dynamic_cast<TCustomBitEdit*>(frame->ControlWidget("NotStaffChanel3"))->SetBitFlags(1 | 1 << 28);
    // Flags 3 set bits 0 and 1, which are expected as the Sunday and Monday lines in row 149.
    dynamic_cast<TCustomBitEdit*>(frame->ControlWidget("WeekPollComboBox"))->SetBitFlags(3);
    HourArchiveStruct hour{};
    // Stored hour 23 of 05/03/12 is expected as "05/03/12  24 ч", Ton 45 as "0-сут 00:45" and P2
    // 1500 as "1.5".
    hour.Year = 12, hour.Month = 3, hour.Date = 5, hour.Hour = 23;
    hour.Ton = 45;
    hour.P2 = 1500;
    // With every byte 0xFF, the hour sheet expects "Стертая страница" in its row 3 and an empty
    // cell beside it.
    HourArchiveStruct erased;
    std::memset(&erased, 0xFF, sizeof erased);
    frame->HourRecords = {hour, erased};
    DayArchiveStruct day{};
    day.Year = 12, day.Month = 3, day.Date = 1;
    day.TonTotal = 1530;
    frame->DayRecords = {day};
    // The last field, 0x80000001, has two set bits, and the НС sheet expects two rows for it, rows
    // 2 and 3.
    JournalStruct ns{12, 3, 5, 14, 7, 9, 2, 0, 0x80000001u};
    frame->NotStaffRecords = {ns};
    frame->CalibrationData = {{1.5, 2, 0, -3.25}};

    // Export returns the written path, which is empty when nothing was written.
    const std::string path = Export();
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(host.console.back().substr(host.console.back().find("Данные")), "Данные экспортированы");
    auto book = ReadBook(path);
    // ReadBook gives nothing when unzip is absent; the test is then skipped rather than failed.
    if (!book) GTEST_SKIP() << "unzip is missing";
    // No stored choice ticks every box, the two hidden total archives too:
    // their sheets are made and named and stay empty.
    ASSERT_EQ(book->names, (std::vector<std::string>{"Текущие параметры", "Настройки прибора", "Часовой архив",
                                                     "Суточный архив", "Месячный архив", "Итоговый суточный архив",
                                                     "Итоговый месячный архив", "Архив НС", "Журнал оператора",
                                                     "Таблица калибровки"}));
    // The two hidden total sheets hold not even a header row.
    EXPECT_EQ(book->sheets[5].LastRow(), 0);
    EXPECT_EQ(book->sheets[6].LastRow(), 0);
    EXPECT_EQ(book->sheets[4].LastRow(), 1) << "no month records: the header alone";

    ExpectCells(book->sheets[0], {{69, 1, "Сбой данных во FLASH"},
                                  {70, 1, "Вход в режим ПОВЕРКА"},
                                  {71, 1, "Вход в режим НАСТРОЙКА"},
                                  {71, 2, "3"},
                                  {72, 1, "Вход в режим КАЛИБРОВКА"},
                                  {73, 1, "Частота DOUT1"}});
    // Login shows the typed text, while the password row is expected to be empty even though
    // "gprs" was typed.
    ExpectCells(book->sheets[1], {{88, 1, "Событие 3 НС"},
                                  {88, 2, "[0] - Отказ ПР1\n[S] - Останов V1"},
                                  {140, 2, "user"},
                                  {141, 1, "Пароль"},
                                  {141, 2, ""},
                                  {147, 2, "1"},
                                  {149, 2, "[0] - Воскресенье\n[1] - Понедельник"}});
    ExpectCells(book->sheets[2], {{2, 1, "05/03/12  24 ч"},
                                  {2, 7, "1.5"},
                                  {2, 11, "0-сут 00:45"},
                                  {3, 1, "Стертая страница"},
                                  {3, 2, ""}});
    ExpectCells(book->sheets[3], {{1, 1, "Дата"}, {2, 1, "01/03/12"}});
    ExpectCells(book->sheets[7], {{2, 2, "Отказ ПР1 (НС)"}, {3, 2, "Останов V4 (НС)"}});
    // Sheet 9 is the calibration table, and -3.25 must be stored there as a number, not only as
    // text.
    const TSheet& c = book->sheets[9];
    EXPECT_EQ(c.Cell(2, 4), "-3.25");
    EXPECT_TRUE(c.Number(2, 4));
}
