// What the КЛР-Н30 frame adds to the shared heat-scheme view and archive
// pages: the abnormal situations of an archive record on the console and the
// calibration page's buttons, measurements and points.
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <cstdio>

#include "app/controls/custombitedit.h"
#include "app/util/sysutil.h"
#include "devices/common/registerrows.h"

#include "app/controls/goodtable.h"
#include "app/services/services.h"
#include "devices/klr30/klr30frame.h"

namespace KLR_30_namespace {

// Prints the abnormal situations of the record under the current row of the hour, day or month
// grid, and only while the archive page is shown. The row goes through unsigned, so a row of -1
// becomes 4294967295, fails the size check and prints nothing.
void TKLR30_Frame::HourArchiveKeyPress(TGoodTable* sender, QChar&)
{
    if (CurrentPage != pgArchive || !sender) return;
    const size_t r = size_t(unsigned(sender->Row()));
    NotStaffArchiveDecodeStruct decoded;
    std::string kind;
    const QString name = sender->objectName();
    if (name == "HourArchive") {
        // A row past the records, or a record that does not decode, prints nothing at all.
        if (r >= HourRecords.size() || !decoded.DecodeHourRecord(HourRecords[r])) return;
        kind = "Часовой";
    } else if (name == "DayArchive" || name == "MonthArchive") {
        // The day and month archives share one record type and one decoder, so only the vector and
        // the title differ.
        const auto& records = name == "DayArchive" ? DayRecords : MonthRecords;
        if (r >= records.size() || !decoded.DecodeDayRecord(records[r])) return;
        kind = name == "DayArchive" ? "Суточный" : "Месячный";
    } else {
        return;
    }
    std::string text = kind + " архив " + decoded.DateText + "\r\n";
    const std::pair<const char*, const std::string*> lists[] = {
        {"Аппаратные НС\r\n", &decoded.SysNSText},
        {"Флаги внешних событий\r\n", &decoded.ExtrEvntText},
        {"Канальные НС\r\n", &decoded.CHNSText},
        {"НС ТС\r\n", &decoded.TCNSText},
    };
    // Prints only the lists that have entries, each under its title. The 41-dash rule then
    // separates one record's output from the next.
    for (const auto& [title, list] : lists)
        if (!list->empty()) text += title + *list + "\r\n";
    text += std::string(41, '-');
    ConsoleLine(text, false);
}

void TKLR30_Frame::FillCalibrationTable()
{
    // Rebuilds the whole table from CalibrationPoints. Each branch that changes the points calls
    // it afterwards.
    KLR_30_namespace::FillCalibrationTable(dynamic_cast<TGoodTable*>(ControlWidget("CalibrationResultTable")),
                                           CalibrationPoints);
}

namespace {
// The order matters: four pressure codes and the temperature code, then the same five for drift
// and again for noise. ShowCalibrationSample indexes this array at i, 5+i and 10+i, so reordering
// it mislabels the values. Starting a run clears all seventeen edits.
const char* const kSampleEdits[] = {"PCode1",      "PCode2",      "PCode3",      "PCode4",      "TMidleCode",
                                    "DriftCodeP1", "DriftCodeP2", "DriftCodeP3", "DriftCodeP4", "DriftCodeT",
                                    "NoiseP1",     "NoiseP2",     "NoiseP3",     "NoiseP4",     "NoiseT",
                                    "MeasureCount", "DeltaTChanels"};
// Output longer than 31 characters is cut off by snprintf instead of overflowing the buffer.
std::string Format(const char* format, int32_t value)
{
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return text;
}
}  // namespace

// Picks the action from the sender's object name. A null sender gives an empty name and matches no
// branch.
void TKLR30_Frame::CalibrationAction(QObject* sender)
{
    const QString name = sender ? sender->objectName() : QString();
    if (name == "StartCalibration") {
        // Start toggles the run and returns whether it is now on. Only when it turns on is the
        // calibration flag register requested and are the old readings cleared. The button then
        // offers the opposite action.
        const bool on = Calibration.Start();
        if (on) {
            Exchange.SendReadRequest(idCalibrationStart, devcommon::klr::CalibrationFlagRegister, 1, true);
            for (const char* edit : kSampleEdits)
                if (auto* e = Control<QLineEdit>(edit)) e->clear();
        }
        if (auto* b = Control<QPushButton>("StartCalibration")) {
            b->setText(QString::fromUtf8(on ? calib_text::Stop : calib_text::Start));
            b->setIcon(style()->standardIcon(on ? QStyle::SP_MediaStop : QStyle::SP_MediaPlay));
        }
    } else if (name == "AddCalibration") {
        // A point takes the current texts of the mean-code edits, which the engineer may have
        // typed over, together with the resistance chosen in the combo.
        CalibrationDataType p;
        p.P1 = GetEditFloat(Control<QLineEdit>("PCode1"));
        p.P2 = GetEditFloat(Control<QLineEdit>("PCode2"));
        p.P3 = GetEditFloat(Control<QLineEdit>("PCode3"));
        p.P4 = GetEditFloat(Control<QLineEdit>("PCode4"));
        p.T = GetEditFloat(Control<QLineEdit>("TMidleCode"));
        p.R = GetComboFloat(Control<QComboBox>("CalibrationResistence"));
        CalibrationPoints.push_back(p);
        FillCalibrationTable();
    } else if (name == "RemoveCalibration") {
        if (auto* g = dynamic_cast<TGoodTable*>(ControlWidget("CalibrationResultTable")))
            TKLR30Calibration::Remove(CalibrationPoints, g->Row());
        FillCalibrationTable();
    } else if (name == "ClearCalibration") {
        CalibrationPoints.clear();
        FillCalibrationTable();
    } else if (name == "AproxCalibration") {
        TCalibrationResult result;
        // The coefficients found before a fit that fails are shown all the same.
        auto show = [this, &result] {
            // Writes only the coefficients the fit produced, shown in red. An empty optional
            // leaves the edit as it was.
            auto put = [this](const char* edit, const std::optional<int32_t>& value, bool isSigned) {
                auto* e = Control<QLineEdit>(edit);
                if (!e || !value) return;
                // KP is printed with %u, so a code with the top bit set shows as 4294967291 rather
                // than -5. The KT and BT values print signed.
                e->setText(QString::fromStdString(Format(isSigned ? "%d" : "%u", *value)));
                devcommon::SetTextColor(e, Qt::red);
            };
            static const char* const factors[] = {"KP_1", "KP_2", "KP_3", "KP_4"};
            for (int i = 0; i < 4; ++i) put(factors[i], result.KP[size_t(i)], false);
            put("KT_100", result.KT[0], true);
            put("BT_100", result.BT[0], true);
            put("KT_500", result.KT[1], true);
            put("BT_500", result.BT[1], true);
        };
        try {
            TKLR30Calibration::Approximate(CalibrationPoints, result);
        } catch (...) {
            show();
            throw;
        }
        show();
        ConsoleMessage(result.Report);
    }
}

void TKLR30_Frame::ShowCalibrationSample()
{
    auto* channels = dynamic_cast<TCustomBitEdit*>(ControlWidget("CalibrationChanel"));
    TCalibrationSample s;
    // Sample returns false when there is nothing new, and the edits keep their values. A missing
    // channel editor gives an empty channel mask.
    if (!Calibration.Sample(&Reg(devcommon::klr::CalibrationFlagRegister),
                            channels ? uint32_t(channels->BitFlags()) : 0u, s))
        return;
    // The mean codes may be typed over before a point is added: an edit
    // being typed in keeps its text.
    auto show = [this](const char* edit, const TCalibrationField& f) {
        auto* e = Control<QLineEdit>(edit);
        if (!e) return;
        // Read-only edits are always updated. An editable one is updated only while it has no
        // focus.
        if (e->isReadOnly() || !devcommon::HasFocus(e)) e->setText(QString::fromStdString(f.Text));
        devcommon::SetTextColor(e, f.Red ? Qt::red : Qt::black);
    };
    show("MeasureCount", s.MeasureCount);
    show("DeltaTChanels", s.DeltaTChanels);
    show("TMidleCode", s.TMidleCode);
    show("DriftCodeT", s.DriftCodeT);
    show("NoiseT", s.NoiseT);
    for (int i = 0; i < 4; ++i) {
        show(kSampleEdits[i], s.PCode[size_t(i)]);
        show(kSampleEdits[5 + i], s.DriftCodeP[size_t(i)]);
        show(kSampleEdits[10 + i], s.NoiseP[size_t(i)]);
    }
}

}  // namespace KLR_30_namespace
