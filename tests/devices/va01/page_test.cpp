// The VA-01 page: its controls, what it shows of the unit, the checks of a
// write, and the archive grids, against the simulated unit.
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QTimeEdit>
#include <QTreeWidget>
#include <QValidator>

#include "widgets/custombitedit.h"
#include "widgets/goodtable.h"
#include "devices/kit/pages/pagebuilder.h"
#include "tests/devices/va01/page_fixture.h"

namespace va01test {
namespace {

TEST_F(Va01Page, OffersFourPagesAndNamesEveryControl)
{
    std::vector<std::string> captions;
    // QTreeWidgetItemIterator walks the tree depth-first, so the captions come in the order the
    // tree shows them, nested items included.
    for (QTreeWidgetItemIterator it(frame->SelectTree); *it; ++it) captions.push_back((*it)->text(0).toStdString());
    EXPECT_EQ(captions, (std::vector<std::string>{"Текущие параметры", "Архивы", "Журнал оператора", "Настройка"}));
    EXPECT_EQ(frame->PageControl1->currentIndex(), 0);
    // Both channels' weight lists hold the same ten entries, from the smallest, 0.00005, up to 1.
    for (const char* weights : {"Weight1", "Weight2"}) {
        QComboBox* c = C<QComboBox>(weights);
        ASSERT_EQ(c->count(), 10);
        EXPECT_EQ(c->itemText(0), "0.00005");
        EXPECT_EQ(c->itemText(9), "1");
    }
    // A null from ControlWidget fails with the name streamed after it, so a renamed or dropped
    // control is named in the output; the other tests reach controls by these same names.
    for (const char* name :
         {"CurrentTotalTime", "CurrentVolume1", "CurrentVolume2", "CurrentExpense1", "CurrentExpense2", "CurrentWork1",
          "CurrentWork2", "CurrentError1", "CurrentError2", "NotStaff1", "NotStaff2", "GetMainParamButton",
          "CurrentDate", "CurrentTime", "InitDate", "InitTime", "ArchivePanel", "ArchiveTitlePanel", "GetArchive",
          "ArchiveProgressBar", "AllArchiveRead", "PeriodArchiveRead", "ArchiveTimeEnd", "DayCheckBox", "HourCheckBox",
          "DayArchive", "Splitter2", "HourArchive", "JournalPanel", "GetJournal", "JournalProgressBar",
          "JournalListView", "GetMainAdjustButton", "GroupBox1", "Serial", "NetAddr", "gMin1", "gMin2", "gMax1",
          "gMax2", "gLow1", "gLow2", "gHi1", "gHi2", "Weight1", "Weight2", "NotStaffEnable1", "NotStaffEnable2",
          "InPolarity", "TimeCorrection", "UpDownTimeCorrection", "GroupBox6", "NSReaction1_1", "NSReaction1_2",
          "NSReaction2_1", "NSReaction2_2", "NSReaction3_1", "NSReaction3_2", "NSReaction4_1", "NSReaction4_2",
          "NSReaction5_1", "NSReaction5_11", "NSReaction5_2", "GroupBox5", "AlarmStart", "AlarmStop", "SetIniParams",
          "Initialization", "GroupBox2", "IniTotalTime", "IniWork1", "IniWork2", "IniError1", "IniError2",
          "IniVolume1", "IniVolume2", "ZeroCountersOnInitialization", "SetCounters", "BitBtn1", "GroupBox3",
          "IniDate", "IniTime", "SelectTree", "Panel1", "Panel2", "Panel3", "KavButton", "KlrRsButton", "Ov01Button",
          "PageControl1", "Splitter1"})
        EXPECT_NE(frame->ControlWidget(name), nullptr) << name;
    // Channel 1's НС edit has six boxes, while NSReaction5_2 has a single one.
    EXPECT_EQ(C<TCustomBitEdit>("NotStaff1")->ItemCount(), 6);
    EXPECT_EQ(C<TCustomBitEdit>("NSReaction5_2")->ItemCount(), 1);
    EXPECT_TRUE(C<QRadioButton>("KavButton")->isChecked());
    EXPECT_FALSE(C<QWidget>("Panel3")->isEnabled());
    // SaveSelectForm points at the form the fixture created before building the page, so the mask
    // read here is whatever the page left on it; it is compared as a fixed value.
    EXPECT_EQ(SaveSelectForm->VisibleMask(), 271u);
}

TEST_F(Va01Page, CurrentValuesShowTheUnitsCountersFlowsAndSettings)
{
    // The block is copied, edited and put back with SetBlock, so the read sees these bytes along
    // with the rest of the unit's default block.
    auto block = unit.Block();
    // The time counter is BCD, minutes first and then the hour digits low first: 0x36 is the
    // minutes, and 0x57, 0x20, 0x00 give 2057 hours.
    block[6] = 0x36, block[7] = 0x57, block[8] = 0x20, block[9] = 0x00;  // 2057 h 36 min
    sim::TVa01Unit::PutBcd(&block[26], 123456789, 11);                     // 1234.56789 m3
    block[73] = 0x45;                                                      // -6 s a day
    unit.SetBlock(block);
    // Flows are given in thousandths: 1500 shows as 1.50000 and 250 as 0.25000 in the expense
    // edits.
    unit.SetNow(1500, 250, 0x81, 0x03);

    // The fixture answers synchronously, so the whole exchange, request, reply and closes, is over
    // when Click returns.
    Click("GetMainParamButton");
    EXPECT_EQ(LastLine(), "Текущие параметры считаны");
    // Two closes after the reply: one acknowledges it, one ends the read.
    EXPECT_EQ(SentIds(), (std::vector<TRequestId>{1, 2, 0, 3, 0, 0}));
    // The read wakes the channel once; host.pool records each flag passed to WakeUp.
    EXPECT_EQ(host.pool.wakeUps, (std::vector<uint8_t>{1}));
    // IniTotalTime shows the same 2057:36 as CurrentTotalTime, so one current-values read also
    // fills the settings page's total time.
    const std::pair<const char*, const char*> shown[] = {
        {"CurrentTotalTime", "2057:36"}, {"IniTotalTime", "2057:36"},   {"CurrentVolume1", "0001234.56789"},
        {"CurrentVolume2", "0000000.00000"}, {"CurrentExpense1", "1.50000"}, {"CurrentExpense2", "0.25000"},
        {"CurrentWork1", "00:00"},       {"Serial", "00001234"},        {"NetAddr", "5"},
        {"gMin1", "0.300"},              {"gMax2", "100.0"},            {"gHi1", "0.000"},
        {"Weight1", "0.01"},             {"TimeCorrection", "-6"},
    };
    for (const auto& [name, text] : shown) EXPECT_EQ(Text(name), text) << name;
    // Six НС of channel 1 are shown, five of channel 2.
    EXPECT_EQ(C<TCustomBitEdit>("NotStaff1")->BitFlags(), 0x01);
    EXPECT_EQ(C<TCustomBitEdit>("NotStaff2")->BitFlags(), 0x03);
    EXPECT_EQ(C<QDateEdit>("CurrentDate")->date(), QDate(2024, 6, 10));
    EXPECT_EQ(C<QTimeEdit>("CurrentTime")->time(), QTime(12, 30));
    // The initialisation date and time, and AlarmStop below, are not set by this test: they come
    // from the unit's default block.
    EXPECT_EQ(C<QDateEdit>("InitDate")->date(), QDate(2024, 6, 1));
    EXPECT_EQ(C<QTimeEdit>("InitTime")->time(), QTime(9, 15));
    EXPECT_EQ(C<QTimeEdit>("AlarmStop")->time(), QTime(20, 0));
}

TEST_F(Va01Page, SettingsReadThenWrittenBackWithTheChangedValues)
{
    // Select(3) opens the settings section; with auto-request off in the host, choosing it alone
    // sends nothing.
    Select(3);
    EXPECT_TRUE(host.pool.sent.empty()) << "no request without auto-request";
    Click("GetMainAdjustButton");
    ASSERT_EQ(LastLine(), "Параметры инициализации считаны");
    EXPECT_EQ(Text("Serial"), "00001234");
    EXPECT_EQ(C<TCustomBitEdit>("NSReaction1_1")->BitFlags(), 0x4) << "bit 0 of F2, always set, is reaction 2";
    EXPECT_EQ(C<TCustomBitEdit>("NSReaction1_2")->BitFlags(), 0x4);

    SetText("NetAddr", "7");
    SetText("Serial", "4321");
    C<TCustomBitEdit>("NSReaction5_1")->SetBitFlags(0x1);
    C<TCustomBitEdit>("InPolarity")->SetBitFlags(0x4);
    // Clear empties what was recorded, so LastLine and the block checks after it reflect only the
    // write.
    Clear();
    Click("SetIniParams");
    EXPECT_EQ(LastLine(), "Параметры инициализации установлены");
    // The write lands in the unit's block: byte 42 is the address, and bytes 43–44 hold the serial
    // low byte first, 4321 being 0x10E1.
    const auto block = unit.Block();
    EXPECT_EQ(block[42], 7);
    EXPECT_EQ(block[43] | block[44] << 8, 4321);
    EXPECT_TRUE(block[47] & 0x10) << "input 3 reacts on channel 1";
    EXPECT_TRUE(block[50] & 0x10) << "... and so on channel 2";
    EXPECT_TRUE(block[50] & 0x20) << "input 3 inverted";
    // Bytes 53–54 still hold 300, a field the test never touched, so values left alone go back to
    // the unit as they were read.
    EXPECT_EQ(block[53] | block[54] << 8, 300);
}

// Every refused value: its message, and nothing goes to the unit.
TEST_F(Va01Page, WriteRefusesValuesOutOfRange)
{
    // Each case names the button to press, the edit to spoil, the text typed into it and the
    // console line expected.
    struct Case {
        const char* button;
        const char* control;
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"SetIniParams", "NetAddr", "63", "Сетевой адрес должен быть <= 62"},
        // Cut to 8 bits it would be 44, a valid address of another unit.
        {"SetIniParams", "NetAddr", "300", "Сетевой адрес должен быть <= 62"},
        {"SetIniParams", "Serial", "70000", "Заводской номер должен быть <= 65535"},
        {"SetIniParams", "gMin1", "0", "Минимальный расход должен быть > 0 и < 10 м3/ч"},
        {"SetIniParams", "gMin2", "10", "Минимальный расход должен быть > 0 и < 10 м3/ч"},
        {"SetIniParams", "gMax2", "1000", "Максимальный расход должен быть > 0 и < 1000 м3/ч"},
        {"SetIniParams", "gMin1", "0.07", "Максимальное перекрытие диапазона (g_max/g_min) должно быть < 1333"},
        {"SetIniParams", "Weight1", "9", "Выбранная цена импульса 1 канала не допустима для заданных диапазонов расхода"},
        {"SetIniParams", "gLow1", "10", "Нижний порог расхода должен быть < 10 м3/ч"},
        {"SetIniParams", "gHi2", "1000", "Верхний порог расхода должен быть < 1000 м3/ч"},
        // Values that round up into a digit their field does not have.
        {"SetIniParams", "gHi1", "999.9996", "Верхний порог расхода должен быть < 1000 м3/ч"},
        {"SetIniParams", "gMax1", "999.6", "Максимальный расход должен быть > 0 и < 1000 м3/ч"},
        {"SetIniParams", "gMin2", "9.9996", "Минимальный расход должен быть > 0 и < 10 м3/ч"},
        {"SetIniParams", "gLow2", "9.9999", "Нижний порог расхода должен быть < 10 м3/ч"},
        {"SetCounters", "IniVolume2", "999999.999996", "Объем должен быть в пределах 0...999999.99999 м3"},
        {"SetIniParams", "TimeCorrection", "20", "Недопустимое значение величины коррекции RTC"},
        {"Initialization", "TimeCorrection", "-22", "Недопустимое значение величины коррекции RTC"},
        // Five digits of hours and six of whole cubic metres are all the block holds.
        {"SetCounters", "IniWork1", "100000:00", "Время должно быть не более 99999:59"},
        {"SetCounters", "IniVolume2", "1000000", "Объем должен быть в пределах 0...999999.99999 м3"},
        {"SetCounters", "IniVolume1", "-1", "Объем должен быть в пределах 0...999999.99999 м3"},
    };
    // Every case starts from a fresh settings read, so a bad value left by an earlier case cannot
    // be the one refused.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.control) + " " + c.text);
        Select(3);
        Click("GetMainAdjustButton");
        ASSERT_EQ(LastLine(), "Параметры инициализации считаны");
        // The counter edits get valid values first, so that only the case's own field can be the
        // one refused.
        for (const char* e : {"IniTotalTime", "IniWork1", "IniWork2", "IniError1", "IniError2"}) SetText(e, "1:00");
        for (const char* e : {"IniVolume1", "IniVolume2"}) SetText(e, "1.5");
        // For Weight1 the text is an index into the list: 9 chooses the tenth entry, 1, which the
        // flows read from the unit make invalid.
        if (std::string(c.control) == "Weight1")
            C<QComboBox>(c.control)->setCurrentIndex(std::atoi(c.text));
        else
            SetText(c.control, c.text);
        Clear();
        Click(c.button);
        EXPECT_EQ(LastLine(), c.message);
        // A refused write leaves host.pool.sent empty: the checks run before any request goes out.
        EXPECT_TRUE(host.pool.sent.empty());
    }
    // The largest counters pass.
    SetText("IniVolume1", "1.5");
    SetText("IniWork1", "99999:59");
    SetText("IniVolume2", "999999.99999");
    Click("SetCounters");
    EXPECT_EQ(LastLine(), "Счетчики установлены");
    const auto block = unit.Block();
    // 99999:59 in bytes 10–13, low byte first: 0x59 is the minutes, then the hour digits two to a
    // byte, 0x99, 0x99, and the fifth digit alone in 0x09.
    EXPECT_EQ(std::vector<uint8_t>(block.begin() + 10, block.begin() + 14), (std::vector<uint8_t>{0x59, 0x99, 0x99, 0x09}));
    EXPECT_EQ(block[37], 0x09) << "the eleventh digit of V2";
}

TEST_F(Va01Page, CounterEditsTakeOnlyWhatTheBlockHolds)
{
    struct Case {
        const char* edit;
        const char* typed;
        bool taken;
    } cases[] = {
        {"IniTotalTime", "99999:59", true}, {"IniWork1", "12:3", true},         {"IniError2", "100000", false},
        {"IniWork2", "1:234", false},       {"IniError1", "-1:00", false},      {"IniTotalTime", "1h", false},
        {"IniVolume1", "9999999.99999", true}, {"IniVolume2", "1,5", true},     {"IniVolume1", "10000000", false},
        {"IniVolume2", "1.123456", false},  {"IniVolume1", "-1", false},        {"IniVolume2", "1e3", false},
    };
    for (const Case& c : cases) {
        // Each counter edit carries its own validator; a missing one stops the test at that edit.
        const QValidator* v = C<QLineEdit>(c.edit)->validator();
        ASSERT_NE(v, nullptr) << c.edit;
        QString text = c.typed;
        // The cursor stands at the end of the text, as after typing it.
        int pos = int(text.size());
        // Anything short of Invalid counts as taken, so partial input such as "12:3" passes while
        // typing, and only shapes the block cannot hold are refused.
        EXPECT_EQ(v->validate(text, pos) != QValidator::Invalid, c.taken) << c.edit << " " << c.typed;
    }
    // What the unit shows passes the same shapes.
    for (const char* shown : {"00:00", "12345:07"}) {
        QString text = shown;
        int pos = 0;
        EXPECT_EQ(C<QLineEdit>("IniWork1")->validator()->validate(text, pos), QValidator::Acceptable) << shown;
    }
    // The shown volume has seven whole digits, which is why the validator takes 9999999.99999
    // although the write refuses anything above 999999.99999.
    QString volume = "0000001.50000";
    int pos = 0;
    EXPECT_EQ(C<QLineEdit>("IniVolume1")->validator()->validate(volume, pos), QValidator::Acceptable);
}

TEST_F(Va01Page, WeightsThatTheFlowsForbidArePaintedRed)
{
    // With channel 1's flows at 0.3 and 100, the tenth weight is forbidden and the sixth allowed.
    SetText("gMin1", "0.3");
    SetText("gMax1", "100");
    QComboBox* w = C<QComboBox>("Weight1");
    EXPECT_EQ(w->itemData(9, Qt::BackgroundRole).value<QColor>(), QColor(Qt::red));
    // An allowed entry has no background set at all, rather than a different colour.
    EXPECT_FALSE(w->itemData(5, Qt::BackgroundRole).isValid());
    EXPECT_TRUE(frame->WeightValid[5]);
    EXPECT_FALSE(frame->WeightValid[9]);
    // WeightValid holds channel 1's entries first and channel 2's from WeightCount onwards.
    EXPECT_FALSE(frame->WeightValid[WeightCount + 5]) << "channel 2 has no flows typed";
    // The closed list shows a forbidden choice red too, and an allowed one not.
    w->setCurrentIndex(9);
    EXPECT_EQ(w->palette().color(QPalette::Button), QColor(Qt::red));
    w->setCurrentIndex(5);
    EXPECT_NE(w->palette().color(QPalette::Button), QColor(Qt::red));
    SetText("gMin1", "0");  // no flows, no weight: the chosen one turns red
    ASSERT_FALSE(frame->WeightValid[5]);
    EXPECT_EQ(w->palette().color(QPalette::Button), QColor(Qt::red));
}

TEST_F(Va01Page, ArchiveFillsTheGridsThatFollowEachOther)
{
    // ArchiveOnUnit ticks HourCheckBox, so both the day and the hour records are read.
    ArchiveOnUnit();
    Click("GetArchive");
    ASSERT_EQ(LastLine(), "Архив считан");
    EXPECT_EQ(frame->TransferState, 0);
    // The day in progress is made of its hours, in front of the unit's days.
    ASSERT_EQ(frame->DayArchive->RowCount(), 3);
    EXPECT_EQ(frame->DayArchive->GetCells(0, 0), "08/06/24");
    EXPECT_EQ(frame->DayArchive->GetCells(1, 1), "2.500");
    // The console print below shows НC1 faults 1 and 3 for the 9th, the same two flags this column
    // marks in places 1 and 3 of eight.
    EXPECT_EQ(frame->DayArchive->GetCells(1, 7), "1-3-----");
    EXPECT_EQ(frame->DayArchive->GetCells(2, 0), "10/06/24");
    // Of the 52 hours put on the unit, the four stamped 00 to 03 on the 8th are not shown, leaving
    // 48, from the 8th's 04 to the 10th's 03.
    ASSERT_EQ(frame->HourArchive->RowCount(), 48);
    EXPECT_EQ(frame->HourArchive->GetCells(0, 0), "08/06/24 04 ч");
    EXPECT_EQ(frame->HourArchive->GetCells(47, 0), "10/06/24 03 ч");

    frame->DayArchive->SetRow(1);
    // Rows 0–19 are the 8th's 04 to 23 and row 20 is labelled 00 of the 9th, so the hour grid
    // jumps to row 21.
    EXPECT_EQ(frame->HourArchive->Row(), 21) << "the first hour of the 9th";
    frame->HourArchive->SetRow(46);
    // Row 46 is labelled 02 of the 10th, so the day grid follows to the 10th's row.
    EXPECT_EQ(frame->DayArchive->Row(), 2);
    // A day without hours moves nothing.
    rv2_layout::day_record lonely;
    lonely.TimeStamp = QDateTimeToDateTime(QDateTime(QDate(2024, 6, 1), QTime(0, 0), Qt::UTC));
    frame->ArchiveStore.Days.push_back(lonely);
    // After the refill the 1st of June stands in row 0, pushing the other days down by one.
    frame->FillDayArchiveTable();
    frame->DayArchive->SetRow(0);
    // With no hours for that day, the hour grid stays on row 46 from above.
    EXPECT_EQ(frame->HourArchive->Row(), 46);

    Clear();
    int key = Qt::Key_Return;
    frame->DayArchive->SetRow(2);
    // Return on a day row prints that day's block to the console; with the 1st now in row 0, row 2
    // is the 9th, as the printed date shows.
    frame->ArchiveKeyDown(frame->DayArchive, key);
    ASSERT_EQ(host.console.size(), 1u);
    EXPECT_EQ(host.console[0], std::string(58, '-') +
                                   "\r\nДата архива - 09/06/24\r\n\r\nНC1:\r\n  [1] - Неисправность линии ПР1\r\n"
                                   "  [3] - g1 < g_нп1")
        << "no time in front of the block";
    Clear();
    // The hours are emptied and the grid refilled, so Return now lands on an empty hour grid.
    frame->ArchiveStore.Hours.clear();
    frame->FillHourArchiveTable();
    frame->ArchiveKeyDown(frame->HourArchive, key);
    EXPECT_TRUE(host.console.empty()) << "an empty grid prints nothing";
}

// The largest values the records can carry, and the texts of a damaged
// record, stand whole in their columns.
TEST_F(Va01Page, GridColumnsHoldTheirWidestValues)
{
    // 1e300 is no real date, so the day grid shows the text it gives a damaged record, which must
    // fit like any other.
    rv2_layout::day_record day;
    day.TimeStamp = 1e300;
    day.V1 = 99999.99999, day.V1_total = 9999999.99999, day.Tw1 = day.Tns2 = 65535, day.NS1 = 0xFF;
    rv2_layout::hour_record hour;
    hour.TimeStamp = QDateTimeToDateTime(QDateTime(QDate(2024, 12, 28), QTime(23, 0), Qt::UTC));
    hour.V2 = 999.99999, hour.Tw1 = 255, hour.NS2 = 0xFF;
    rv2_layout::journal_record entry;
    entry.Index = 13;
    rv2_layout::journal_record unknown;
    // Journal index 3 is one the page has no name for, exercising the text shown for an unknown
    // entry.
    unknown.Index = 3;
    frame->ArchiveStore.Days = {day};
    frame->ArchiveStore.Hours = {hour};
    frame->ArchiveStore.Journal = {entry, unknown};
    frame->FillDayArchiveTable();
    frame->FillHourArchiveTable();
    frame->FillJournalTable();
    for (TGoodTable* g : {frame->DayArchive, frame->HourArchive, frame->JournalListView})
        for (int r = 0; r < g->RowCount(); ++r)
            for (int c = 0; c < g->ColCount(); ++c) {
                const QString text = QString::fromStdString(g->GetCells(r, c));
                // The column must be strictly wider than the text's advance, so nothing is clipped
                // or touches its edge.
                EXPECT_GT(g->GetWidths(c), g->fontMetrics().horizontalAdvance(text))
                    << g->objectName().toStdString() << " cuts " << text.toStdString();
            }
}

TEST_F(Va01Page, AnArchiveUpToADayAfterTheUnitsClockIsNotRead)
{
    ArchiveOnUnit();
    C<QRadioButton>("PeriodArchiveRead")->click();
    // Choosing a period enables the end date, and choosing the whole archive disables it again.
    EXPECT_TRUE(C<QDateEdit>("ArchiveTimeEnd")->isEnabled());
    // ArchiveOnUnit put the unit's clock at 03:30 on the 10th, so an end on the 11th is refused.
    C<QDateEdit>("ArchiveTimeEnd")->setDate(QDate(2024, 6, 11));
    Click("GetArchive");
    EXPECT_EQ(LastLine(), "Неправильный интервал архива");
    // The interval is refused before any transfer starts, so TransferState stays 0.
    EXPECT_EQ(frame->TransferState, 0);
    C<QRadioButton>("AllArchiveRead")->click();
    EXPECT_FALSE(C<QDateEdit>("ArchiveTimeEnd")->isEnabled());
}

TEST_F(Va01Page, JournalFillsItsGridOldestFirst)
{
    // The rows come out in the reverse of the order the records are added in here.
    unit.AddJournal({24, 6, 9, 10, 20}, 4, {17, 0, 0, 0, 0, 0});
    unit.AddJournal({24, 6, 8, 11, 5}, 5, {3, 0, 0, 0, 0, 0});
    unit.AddJournal({24, 5, 1, 0, 0}, 4, {1, 0, 0, 0, 0, 0});  // before the initialisation: the end
    Click("GetJournal");
    ASSERT_EQ(LastLine(), "Журнал считан");
    ASSERT_EQ(frame->JournalListView->RowCount(), 2);
    // The date column puts two spaces between the date and the time.
    EXPECT_EQ(frame->JournalListView->GetCells(0, 0), "08/06/24  11:05:00");
    EXPECT_EQ(frame->JournalListView->GetCells(0, 1), "Цена импульса 1 канала");
    // The index-5 entry's value 3 is shown as a weight text, while the index-4 entry shows its raw
    // 17.
    EXPECT_EQ(frame->JournalListView->GetCells(0, 2), "0.001");
    EXPECT_EQ(frame->JournalListView->GetCells(1, 2), "17");
}

TEST_F(Va01Page, OtherInterfacesReachNothing)
{
    // With an interface other than КАВ chosen, the current-values and archive buttons neither send
    // nor print anything.
    C<QRadioButton>("KlrRsButton")->setChecked(true);
    Click("GetMainParamButton");
    Click("GetArchive");
    EXPECT_TRUE(host.pool.sent.empty());
    EXPECT_TRUE(host.console.empty()) << "the current values and record reads say nothing";
    Select(3);
    Click("GetMainAdjustButton");
    // The settings read and write do refuse with their own messages, and still send nothing.
    EXPECT_EQ(LastLine(), "Данные доступны только через адаптер КАВ в режиме инициализации");
    Click("SetIniParams");
    EXPECT_EQ(LastLine(), "Команда доступна только через адаптер КАВ в режиме инициализации");
    EXPECT_TRUE(host.pool.sent.empty());
}

TEST_F(Va01Page, DefaultFileNameIsTheSerialAsTyped)
{
    // With an empty serial, the name is the prefix alone.
    EXPECT_EQ(frame->GetDefaultFileName(), "ГУ_01_");
    // The serial text is taken as typed, the space and letter included, with no check or trim.
    SetText("Serial", "00001234 x");
    EXPECT_EQ(frame->GetDefaultFileName(), "ГУ_01_00001234 x");
}

TEST_F(Va01Page, TheDayGridKeepsItsShareWhenThePanelResizes)
{
    // The page must be sized and shown for the splitter to report real sizes.
    frame->resize(1000, 700);
    frame->show();
    Select(1);
    test::Pump();
    QSplitter* s = frame->Splitter2;
    const int total = s->sizes()[0] + s->sizes()[1];
    // The day grid starts with about 30% of the splitter's height.
    EXPECT_NEAR(double(s->sizes()[0]) / total, 0.3, 0.02);
    s->setSizes({total / 2, total - total / 2});
    // Splitter2Moved is called directly, since setSizes from code does not emit splitterMoved, and
    // the page takes the new share from it.
    frame->Splitter2Moved();
    frame->resize(1000, 500);
    // Several pumps let the resize and the page's relayout run to the end.
    for (int i = 0; i < 3; ++i) test::Pump();
    const int shrunk = s->sizes()[0] + s->sizes()[1];
    EXPECT_LT(shrunk, total);
    // After shrinking, the day grid keeps the half it was given, not its first 30%.
    EXPECT_NEAR(double(s->sizes()[0]) / shrunk, 0.5, 0.02);
}

}  // namespace
}  // namespace va01test
