#include "devices/klr20/klr20export.h"

#include "devices/klr20/klr20frame.h"
#include "devices/klr20/klr20vocab.h"

namespace KLR_20_namespace {

using namespace devcommon;
using namespace devcommon::klrone;

const TOneSheetModel& SheetModel()
{
    static const TOneSheetModel model = [] {
        const klr::TFamilyVocabulary& v = OneSheetVocabulary<vocab>(Vocabulary, VocabularySize);
        TOneSheetModel m{ExportModelKey, RecordTables(), {}, {}};
        AddOneCurrentValueRows(m.CurrentRows, v);
        AddTextRows(m.CurrentRows, {"Напряжение без нагрузки", "Напряжение с нагрузкой", "Напряжение минимальное"},
                    {"BatteryNotLoad", "BatteryOnLoad", "BatteryMin"});
        TParamRows& r = m.SettingRows;
        AddOneClockAndChanelRows(r, /*withFout=*/false);
        r.push_back(TextRow("Период измерения t,P", "MeasurePeriodTP"));
        // The output's and the SMS's hardware masks list all fifteen flags the
        // page offers, the battery's two among them, so none set there is lost.
        AddOneSettingRows(r, v, 1);
        klr::AddDoutTimetableRows(r);
        klr::AddLinkRows(r, v, /*modem=*/false);
        return m;
    }();
    return model;
}

const TOneSheetModel& TKLR20_Frame::WorkbookModel() const { return SheetModel(); }

}  // namespace KLR_20_namespace
