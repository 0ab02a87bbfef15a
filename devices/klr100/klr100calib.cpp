// The ADC calibration page of the КЛР-Н100: eight temperature and six
// pressure codes polled and averaged, the measurement table and the fitted
// coefficients, on the family's calibration arithmetic.
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <cstdio>

#include "widgets/biteditcombobox.h"
#include "widgets/goodtable.h"
#include "services/services.h"
#include "util/sysutil.h"
#include "devices/kit/pages/pagebuilder.h"
#include "devices/kit/exchange/registerrows.h"
#include "devices/klr100/klr100frame.h"
#include "devices/klr100/klr100pageutil.h"

namespace KLR_100_namespace {

using namespace devcommon;
using namespace devcommon::klr;

namespace {
// PollMore reads 17 words from here while a run is on; starting a run reads only the flag word.
constexpr uint16_t MeasureRegister = 30435;  // the flag, then t1..t8 and P1..P6
}  // namespace

// Lays out the calibration page: measurement readouts, the coefficient edits, the action buttons
// and the table of stored points. The control names are what CalibrationAction,
// ShowCalibrationSample and the coefficient read and write look up.
void TKLR100_Frame::BuildCalibrationPage(QWidget* page)
{
    TPageBuilder b(page);
    b.Group("Измерение");
    Mask(b, "Каналы калибровки t", "CalibrationChanel", 8);
    b.Combo("Сопротивление (Ом)", "CalibrationResistence", true);
    b.Columns({"Средний код", "Уход при измерении", "Шум"});
    for (int n = 1; n <= 6; ++n)
        b.EditRow(QString("P%1").arg(n), QStringList{Nth("PCode", n), Nth("DriftCodeP", n), Nth("NoiseP", n)}, true)[0]
            ->setReadOnly(false);
    b.EditRow("t", QStringList{"TMidleCode", "DriftCodeT", "NoiseT"}, true)[0]->setReadOnly(false);
    b.GroupBelow("");
    b.Edit("Циклы измерений АЦП", "MeasureCount", 0, true);
    b.Edit("Разброс между каналами t", "DeltaTChanels", 0, true);
    b.Group("Калибровка АЦП");
    // Captions say AT_ but the object names are KT_, the names the register read, write and colour
    // reset use.
    b.Edit("AT_100", "KT_100");
    b.Edit("BT_100", "BT_100");
    b.Edit("AT_500", "KT_500");
    b.Edit("BT_500", "BT_500");
    for (int n = 1; n <= 6; ++n) b.Edit(QString("AP_%1").arg(n), qPrintable(Nth("KP_", n)));
    SetButtons(b, "SetCalibrationButton", nullptr);
    b.NewRow();
    b.Group("Точки калибровки");
    b.Buttons({{calib_text::Start, "StartCalibration"},
               {"Добавить", "AddCalibration"},
               {"Удалить", "RemoveCalibration"},
               {"Очистить", "ClearCalibration"},
               {"Аппроксимация", "AproxCalibration"}});
    TGoodTable* table = b.Add("", NamedGrid("CalibrationResultTable"), "CalibrationResultTable");
    table->setMinimumSize(440, 160);
    ReadFooter(b, "GetCalibrationButton");
}

// Prepares the page: all eight temperature channels selected (0xFF), resistance 100.0, the start
// button matching the current run state, and an eight-column read-only table P1..P6, t, R, with
// the R column narrower.
void TKLR100_Frame::InitCalibration()
{
    if (auto* c = dynamic_cast<TBitEditComboBox*>(ControlWidget("CalibrationChanel"))) c->SetBitFlags(0xFF);
    if (auto* c = Control<QComboBox>("CalibrationResistence")) c->setEditText("100.0");
    ShowCalibrationStart(Control<QPushButton>("StartCalibration"), Calibration.CalibrationRunning);
    auto* grid = dynamic_cast<TGoodTable*>(ControlWidget("CalibrationResultTable"));
    if (!grid) return;
    const char* const captions[] = {"P1", "P2", "P3", "P4", "P5", "P6", "t", "R"};
    grid->SetColCount(8);
    for (int c = 0; c < 8; ++c) {
        grid->SetCaptions(c, captions[c]);
        grid->SetWidths(c, c == 7 ? 50 : 53);
        grid->SetColReadOnly(c, true);
    }
}

// Handles the page's buttons by sender name. Add, Remove and Clear change CalibrationRecords and
// then refill the table; Аппроксимация fits the records and reports to the console without
// touching the table; any other name does nothing.
void TKLR100_Frame::CalibrationAction(const QString& sender)
{
    if (sender == "StartCalibration") {
        const bool on = Calibration.Start();
        if (on) {
            // When a run starts, the flag word is requested and the old readouts are cleared, so
            // values from the previous run are not mixed with the new ones.
            Exchange().SendReadRequest(idCalibrationFlag, MeasureRegister, 1, true);
            for (const char* p : {"PCode%1", "DriftCodeP%1", "NoiseP%1"})
                for (int n = 1; n <= 6; ++n)
                    if (auto* e = Control<QLineEdit>(QString(p).arg(n))) e->clear();
            for (const char* name : {"TMidleCode", "DriftCodeT", "NoiseT", "MeasureCount", "DeltaTChanels"})
                if (auto* e = Control<QLineEdit>(name)) e->clear();
        }
        ShowCalibrationStart(Control<QPushButton>("StartCalibration"), on);
        return;
    }
    if (sender == "AddCalibration") {
        CalibrationDataType m;
        double* p[] = {&m.P1, &m.P2, &m.P3, &m.P4, &m.P5, &m.P6};
        // A record takes the current average code of each pressure channel, the average
        // temperature code and the resistance typed or chosen in the combo.
        for (int n = 0; n < 6; ++n) *p[n] = GetEditFloat(Control<QLineEdit>(Nth("PCode", n + 1)));
        m.T = GetEditFloat(Control<QLineEdit>("TMidleCode"));
        m.R = GetComboFloat(Control<QComboBox>("CalibrationResistence"));
        CalibrationRecords.push_back(m);
    } else if (sender == "RemoveCalibration") {
        // With no row chosen nothing is removed.
        const auto* grid = dynamic_cast<TGoodTable*>(ControlWidget("CalibrationResultTable"));
        // Without the table the row passed is -1.
        TAdcCalibration::Remove(CalibrationRecords, grid ? grid->Row() : -1);
    } else if (sender == "ClearCalibration") {
        CalibrationRecords.clear();
    } else if (sender == "AproxCalibration") {
        const TCalibrationResult result =
            FitAndShow(CalibrationRecords, true, 6, [this](const QString& name) { return Control<QLineEdit>(name); });
        ConsoleMessage(result.Report);
        return;
    } else {
        return;
    }
    FillCalibrationTable();
}

void TKLR100_Frame::ShowCalibrationSample()
{
    TCalibrationSample s;
    const auto* channels = dynamic_cast<TBitEditComboBox*>(ControlWidget("CalibrationChanel"));
    // Hands the input words from MeasureRegister and the chosen channel bits (0 without the combo)
    // to Calibration.Sample; when it yields no sample the readouts stay as they are.
    if (!Calibration.Sample(&Exchange().InputWord(MeasureRegister), channels ? uint32_t(channels->BitFlags()) : 0u, s))
        return;
    auto show = [this](const QString& name, const TCalibrationField& f) {
        auto* e = Control<QLineEdit>(name);
        if (!e) return;
        // Read-only edits are always refreshed; an editable one only when it lacks focus, so
        // typing is not overwritten. The colour is set either way, red for a flagged value.
        if (e->isReadOnly() || !e->hasFocus()) e->setText(QString::fromStdString(f.Text));
        SetTextColor(e, f.Red ? Qt::red : Qt::black);
    };
    show("MeasureCount", s.MeasureCount);
    show("DeltaTChanels", s.DeltaTChanels);
    show("TMidleCode", s.TMidleCode);
    show("DriftCodeT", s.DriftCodeT);
    show("NoiseT", s.NoiseT);
    for (int n = 0; n < 6; ++n) {
        show(Nth("PCode", n + 1), s.PCode[size_t(n)]);
        show(Nth("DriftCodeP", n + 1), s.DriftCodeP[size_t(n)]);
        show(Nth("NoiseP", n + 1), s.NoiseP[size_t(n)]);
    }
}

// Rebuilds the table from CalibrationRecords, one row per record, with eight cells at two decimals
// in the same P1..P6, t, R order as the captions set in InitCalibration.
void TKLR100_Frame::FillCalibrationTable()
{
    auto* grid = dynamic_cast<TGoodTable*>(ControlWidget("CalibrationResultTable"));
    if (!grid) return;
    grid->SetRowCount(int(CalibrationRecords.size()));
    for (size_t r = 0; r < CalibrationRecords.size(); ++r) {
        const CalibrationDataType& m = CalibrationRecords[r];
        int c = 0;
        for (double v : {m.P1, m.P2, m.P3, m.P4, m.P5, m.P6, m.T, m.R}) {
            char text[32];
            std::snprintf(text, sizeof text, "%.2f", v);
            grid->SetCells(int(r), c++, text);
        }
    }
}

// Called on each poll; it adds the measurement read only while a calibration run is on.
void TKLR100_Frame::PollMore()
{
    if (Calibration.CalibrationRunning)
        Exchange().SendReadRequest(idCalibrationMeasure, MeasureRegister, 17, true);
}

}  // namespace KLR_100_namespace
