/*
 * Turns the four pressure channels' ADC codes into calibration coefficients. The page starts a
 * measuring run, and each poll shows, per channel, the mean code, its drift from the first sample
 * and the noise, in red past Limit. The operator adds the shown means as points to
 * CalibrationData, and the table mirrors it row for row. Fitting averages each channel's points
 * into a low and a high reference, derives one common ADC offset and one coefficient per channel,
 * writes them into the settings edits in red and prints a report to the console.
 */
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <cmath>

#include "widgets/goodtable.h"
#include "services/services.h"
#include "util/sysutil.h"
#include "devices/kit/exchange/registerrows.h"
#include "devices/gu03/gu03frame.h"

namespace GU03_namespace {

using namespace devcommon;

namespace {

// Drift and noise above this many codes mean the input has not settled; so
// does an offset that one channel alone would move further.
constexpr double Limit = 6.0;
// A coefficient maps the low reference's code, offset removed, onto this.
constexpr double PressureScale = 1310752768.0;  // 40001 x 32768
// Codes of 1000 and less: no current on the input; from 10000 on: the high reference.
constexpr double NoSignal = 1000.0, HighFrom = 10000.0;

// Two decimals; the poll uses it for every mean code, drift and noise it shows.
QString Fixed2(double v) { return QString::fromStdString(FormatValue("%.2f", v)); }

}  // namespace

// Each point holds one code per channel in P1..P4, read as four consecutive doubles. Per channel,
// codes of NoSignal and below are dropped, and the rest split at HighFrom into a low and a high
// mean. With both present, d is the channel's offset estimate: for codes L+o and 5L+o,
// (high-low)/4 - low gives -o. Example: low 2010 and high 10010 give d = 2000-2010 = -10. If that
// is the only such channel, offset is -10, AdcOffset is -10, KP = llround(1310752768/2000) =
// 655376 and its delta is 0, so the report says OK.
TCalibrationFit ApproximateCalibration(const std::vector<CalibrationDataType>& points)
{
    TCalibrationFit fit;
    std::array<double, 4> low{}, high{}, d{};
    std::array<bool, 4> counts{};
    double sum = 0;
    int counting = 0;
    for (int j = 0; j < 4; ++j) {
        double lows = 0, highs = 0;
        int nl = 0, nh = 0;
        for (const auto& p : points) {
            const double c = (&p.P1)[j];
            if (c <= NoSignal) continue;
            if (c < HighFrom)
                lows += c, ++nl;
            else
                highs += c, ++nh;
        }
        low[j] = nl ? lows / nl : 0;
        high[j] = nh ? highs / nh : 0;
        if (nl && nh) {
            // Exactly five times low means no offset, which is also what the formula gives.
            d[j] = high[j] == 5 * low[j] ? 0 : (high[j] - low[j]) * 0.25 - low[j];
            counts[j] = true;
            sum += d[j];
            ++counting;
        }
    }
    // The common offset is the mean estimate over the channels that had both references. trunc
    // rounds toward zero, so -10.7 becomes -10. AdcOffset stays unset when no channel qualified.
    const double offset = counting ? sum / counting : 0;
    if (counting) fit.AdcOffset = int32_t(std::trunc(offset));
    fit.Report = "Апроксимация...\r\n";
    for (int j = 0; j < 4; ++j) {
        fit.Report += FormatValue("Канал P%u - ", unsigned(j + 1));
        // A channel with no low-reference points gets no coefficient. A channel with only low
        // points still gets one, computed with the common offset.
        if (low[j] == 0) {
            fit.Report += "Нет данных\r\n";
            continue;
        }
        fit.KP[size_t(j)] = std::llround(PressureScale / (low[j] + offset));
        // The delta is how far this channel's own estimate lies from the common offset. A channel
        // without both references counts as estimate 0, so its delta is minus the offset.
        const double e = (counts[j] ? d[j] : 0) - offset;
        if (e >= -Limit && e <= Limit)
            fit.Report += FormatValue("OK  (Дельта смещения %.2f)\r\n", e);
        else
            fit.Report += "Дельта смещения |" + FormatValue("%.2f", e) + "| > " + FormatValue("%.2f", Limit) + "\r\n";
    }
    return fit;
}

// The button says and shows what a click will do: start or stop the measuring.
void TGU03_Frame::ShowCalibrationButton()
{
    auto* b = Control<QPushButton>("StartCalibration");
    if (!b) return;
    b->setText(CalibrationRunning ? "Стоп" : "Старт");
    b->setIcon(b->style()->standardIcon(CalibrationRunning ? QStyle::SP_MediaStop : QStyle::SP_MediaPlay));
}

// Dispatches on the sender's object name; a null sender or an unknown name does nothing.
void TGU03_Frame::CalibrationAction(QObject* sender)
{
    const QString name = sender ? sender->objectName() : QString();
    if (name == "StartCalibration") {
        // The read request and the cleared edits follow only when Start returns true; the button
        // is refreshed either way.
        if (Calibration.Start()) {
            ModbusExchange().SendReadRequest(idCalibrationStart, 30143, 1, true);
            for (int n = 1; n <= 4; ++n)
                for (const char* p : {"PCode%1", "DriftCodeP%1", "NoiseP%1"})
                    if (auto* e = Control<QLineEdit>(QString(p).arg(n))) e->clear();
            if (auto* e = Control<QLineEdit>("MeasureCount")) e->clear();
        }
        ShowCalibrationButton();
    } else if (name == "AddCalibration") {
        CalibrationDataType point;
        double* values = &point.P1;
        // Takes the means currently shown in PCode1..PCode4 as a new point, then redraws the table
        // so its rows stay in step with CalibrationData.
        for (int n = 0; n < 4; ++n) values[n] = GetEditFloat(Control<QLineEdit>(QString("PCode%1").arg(n + 1)));
        CalibrationData.push_back(point);
        FillCalibrationTable();
    } else if (name == "RemoveCalibration") {
        const TGoodTable* grid = Grid("CalibrationResultTable");
        const int row = grid ? grid->Row() : -1;
        // A missing grid, no selection or a row past the end removes nothing, though the table is
        // still redrawn.
        if (row >= 0 && size_t(row) < CalibrationData.size()) CalibrationData.erase(CalibrationData.begin() + row);
        FillCalibrationTable();
    } else if (name == "ClearCalibration") {
        CalibrationData.clear();
        FillCalibrationTable();
    } else if (name == "AproxCalibration") {
        const TCalibrationFit fit = ApproximateCalibration(CalibrationData);
        // Fitted values are written in red. Channels without a coefficient keep their edits
        // untouched.
        if (fit.AdcOffset) {
            SetControlText(Control<QLineEdit>("AdcOffset"), *fit.AdcOffset, "%d");
            SetTextColor(ControlWidget("AdcOffset"), Qt::red);
        }
        for (int n = 0; n < 4; ++n) {
            if (!fit.KP[size_t(n)]) continue;
            const QString edit = QString("KP_%1").arg(n + 1);
            SetControlText(Control<QLineEdit>(edit), static_cast<long long>(*fit.KP[size_t(n)]), "%lld");
            SetTextColor(ControlWidget(edit), Qt::red);
        }
        ConsoleMessage(fit.Report);
    }
}

void TGU03_Frame::ShowCalibrationPoll()
{
    klr::TCalibrationSample unused;
    // Nothing is shown unless sampling register 30143 yields a measurement; the live codes of the
    // four channels follow in 30144..30147.
    if (!Calibration.Sample(&Reg(30143), 0, unused)) return;
    const uint16_t* codes = &Reg(30144);
    const double n = Calibration.CalibrationCount;
    SetControlText(Control<QLineEdit>("MeasureCount"), unsigned(Calibration.CalibrationCount), "%u");
    for (int i = 0; i < 4; ++i) {
        const QString k = QString::number(i + 1);
        // The shown code is the running mean of the summed samples.
        if (auto* e = Control<QLineEdit>("PCode" + k)) e->setText(Fixed2(Calibration.CalibrationSums[i] / n));
        // Drift needs two samples: it is the current code minus the first one.
        const double drift = n < 2 ? 0 : codes[i] - Calibration.CalibrationFirst[i];
        if (auto* e = Control<QLineEdit>("DriftCodeP" + k)) {
            e->setText(Fixed2(drift));
            SetTextColor(e, std::fabs(drift) > Limit ? Qt::red : Qt::black);
        }
        const double noise = Calibration.CalibrationNoise[i] / n;
        if (auto* e = Control<QLineEdit>("NoiseP" + k)) {
            e->setText(Fixed2(noise));
            SetTextColor(e, std::fabs(noise) > Limit ? Qt::red : Qt::black);
        }
    }
}

void TGU03_Frame::FillCalibrationTable()
{
    TGoodTable* grid = Grid("CalibrationResultTable");
    if (!grid) return;
    // One row per point and one column per channel, so a selected row index is also the point's
    // index in CalibrationData.
    grid->SetRowCount(int(CalibrationData.size()));
    for (size_t r = 0; r < CalibrationData.size(); ++r) {
        const double* values = &CalibrationData[r].P1;
        for (int c = 0; c < 4; ++c) grid->SetCells(int(r), c, FormatValue("%.2f", values[c]));
    }
}

}  // namespace GU03_namespace
