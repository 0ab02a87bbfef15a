// The calibration page: its buttons, the measurement display with its red
// marks, the point grid and the coefficients an approximation writes into
// the edits, against the simulated instrument's measurement registers.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QHash>
#include <QLineEdit>
#include <QPushButton>

#include "widgets/biteditcombobox.h"
#include "widgets/goodtable.h"
#include "devices/klr130/klr130tables.h"
#include "tests/devices/klr130/arch_fixture.h"

using namespace archtest;

namespace {

// Builds the calibration page over named widgets kept in controls. The page looks each widget up
// by name through the first lambda and writes its console text through the second, so every name
// the page uses must be added in this constructor.
class CalibrationPage : public ArchiveTransfer {
protected:
    // The page is built before the constructor body adds any widget. This works because the
    // lambdas look controls up only when they are called. page is declared last, so controls and
    // console already exist by then.
    CalibrationPage()
        : page(calibration, ex, [this](const QString& n) { return controls.value(n); },
               [this](const std::string& t) { console.push_back(t); })
    {
        // These are the edits the page reads and writes: the codes and their middles, drifts,
        // noises, the measurement count and the coefficients.
        for (const char* name : {"PCode1", "PCode2", "PCode3", "PCode4", "TMidleCode", "DriftCodeP1", "DriftCodeP2",
                                 "DriftCodeP3", "DriftCodeP4", "DriftCodeT", "NoiseP1", "NoiseP2", "NoiseP3",
                                 "NoiseP4", "NoiseT", "MeasureCount", "DeltaTChanels", "KT_100", "BT_100", "KT_500",
                                 "BT_500", "KP_1", "KP_2", "KP_3", "KP_4"})
            Add<QLineEdit>(name);
        Add<QPushButton>("StartCalibration")->setText("Старт");
        auto* r = Add<QComboBox>("CalibrationResistence");
        r->setEditable(true);
        // The resistance is typed into an editable combo. Its text becomes column 5 of each added
        // point: setting 110.0 below gives "110.00" in row 1.
        r->setEditText("100.0");
        auto* bits = Add<TBitEditComboBox>("CalibrationChanel");
        bits->SetItems({"Канал t1", "Канал t2", "Канал t3", "Канал t4"});
        // Only the first bit is set, so only channel t1 is chosen.
        bits->SetBitFlags(0b0001);
        // Six columns. The test expects column 0 to hold PCode1, column 4 TMidleCode and column 5
        // the resistance.
        Add<TGoodTable>("CalibrationResultTable")->SetColCount(6);
    }
    template <class W>
    W* Add(const char* name)
    {
        // Each widget is parented to owner. owner is declared before page, so it is destroyed
        // after page and the widgets outlive every lookup the page makes.
        auto* w = new W(&owner);
        w->setObjectName(name);
        controls.insert(name, w);
        return w;
    }
    // Returns null for a name that was never added or is not a line edit; Red dereferences the
    // result without a check.
    QLineEdit* E(const char* name) { return qobject_cast<QLineEdit*>(controls.value(name)); }
    // The page marks a value by turning its text colour red, and this helper reads that colour
    // back.
    bool Red(const char* name) { return E(name)->palette().color(QPalette::Text) == QColor(Qt::red); }
    void Measure(uint16_t t1, uint16_t p1, uint16_t status = 1)
    {
        // Queues one measurement: its status word, then eight words with t1 at index 0 and P1 at
        // index 4. The test passes a status of 0 for "no new measurement".
        device.Measurements.push_back({status, {t1, 0, 0, 0, p1, 0, 0, 0}});
        // Reads the calibration window as the page's poll would. Pump delivers the answer, and
        // ShowMeasurement is then called directly.
        ex.SendReadRequest(idCalibrationPoll, CalibrationStatusRegister, CalibrationWindowWords, true);
        Pump();
        page.ShowMeasurement();  // what the display does with answer 22
    }
    // static_cast assumes that the widget registered under this name is the TGoodTable added in
    // the constructor.
    TGoodTable* Points() { return static_cast<TGoodTable*>(controls.value("CalibrationResultTable")); }

    QWidget owner;
    QHash<QString, QWidget*> controls;
    TKLR130Calibration calibration;
    std::vector<std::string> console;
    TKLR130CalibrationPage page;
};

}  // namespace

TEST_F(CalibrationPage, StartMeasureAddAndApproximate)
{
    Identify();
    E("MeasureCount")->setText("17");
    // Start must set polling, turn the button to Стоп, empty the count and send exactly one start
    // request.
    page.CalibrationAction("StartCalibration");
    EXPECT_TRUE(calibration.CalibrationPolling);
    EXPECT_EQ(qobject_cast<QPushButton*>(controls.value("StartCalibration"))->text(), "Стоп");
    EXPECT_EQ(E("MeasureCount")->text(), "");
    ASSERT_EQ(sender.sent.size(), 1u);
    EXPECT_EQ(sender.sent[0].Id, idCalibrationStart);
    Pump();

    Measure(40000, 65300);  // begun before Start: discarded
    EXPECT_EQ(E("MeasureCount")->text(), "");
    Measure(40000, 65300);
    EXPECT_EQ(E("MeasureCount")->text(), "1");
    Measure(40000, 65300, 0);  // no new measurement
    EXPECT_EQ(E("MeasureCount")->text(), "1");
    // With two counted t1 readings of 40000 and 40008, the page shows a middle of 40004.00, a
    // drift of 8.00 and a noise of 4.00, and marks both red. P1 stays at 65300, so NoiseP1 stays
    // unmarked.
    Measure(40008, 65300);
    EXPECT_EQ(E("MeasureCount")->text(), "2");
    EXPECT_EQ(E("DriftCodeT")->text(), "8.00");
    EXPECT_TRUE(Red("DriftCodeT"));
    EXPECT_EQ(E("NoiseT")->text(), "4.00");
    EXPECT_TRUE(Red("NoiseT"));
    EXPECT_EQ(E("TMidleCode")->text(), "40004.00");
    EXPECT_FALSE(Red("NoiseP1"));

    // Two points of the 100 Ом range, then a third that the engineer removes.
    E("TMidleCode")->setText("40000");
    // The first point is taken from the edits: P 65300, T 40000 and R 100. The second is P 65400,
    // T 60000 and R 110, and it is added twice.
    page.CalibrationAction("AddCalibration");
    E("TMidleCode")->setText("60000");
    E("PCode1")->setText("65400");
    qobject_cast<QComboBox*>(controls.value("CalibrationResistence"))->setEditText("110.0");
    page.CalibrationAction("AddCalibration");
    page.CalibrationAction("AddCalibration");
    ASSERT_EQ(Points()->RowCount(), 3);
    EXPECT_EQ(Points()->GetCells(0, 0), "65300.00");
    EXPECT_EQ(Points()->GetCells(0, 4), "40000.00");
    EXPECT_EQ(Points()->GetCells(1, 5), "110.00");
    // Selects the third row, the duplicate, which RemoveCalibration then deletes.
    Points()->SetRow(2);
    page.CalibrationAction("RemoveCalibration");
    EXPECT_EQ(Points()->RowCount(), 2);

    // KT_500 is preset to check that a coefficient the approximation does not compute keeps its
    // text and stays unmarked.
    E("KT_500")->setText("123");
    page.CalibrationAction("AproxCalibration");
    EXPECT_EQ(E("KP_1")->text(), "20057");
    EXPECT_TRUE(Red("KP_1"));
    EXPECT_EQ(E("KP_2")->text(), "") << "no data: left alone";
    EXPECT_EQ(E("KT_100")->text(), "32768");
    EXPECT_EQ(E("BT_100")->text(), "80000");
    EXPECT_TRUE(Red("BT_100"));
    EXPECT_EQ(E("KT_500")->text(), "123");
    EXPECT_FALSE(Red("KT_500"));
    ASSERT_EQ(console.size(), 1u);
    // rfind with position 0 matches only at the start, so this checks that the console text begins
    // with this prefix.
    EXPECT_EQ(console[0].rfind("Апроксимация...\r\nКанал P1 - OK\r\n", 0), 0u);

    page.CalibrationAction("ClearCalibration");
    EXPECT_EQ(Points()->RowCount(), 0);
    // A second press of the button stops polling and restores the Старт caption.
    page.CalibrationAction("StartCalibration");
    EXPECT_FALSE(calibration.CalibrationPolling);
    EXPECT_EQ(qobject_cast<QPushButton*>(controls.value("StartCalibration"))->text(), "Старт");
}
