#include "devices/klr20/klr20export.h"

#include "devices/klr20/klr20frame.h"
#include "devices/klr20/klr20vocab.h"

namespace KLR_20_namespace {

using namespace devcommon;
using namespace devcommon::klrone;

namespace {

TParamRows MakeCurrentParamsRows()
{
    TParamRows r;
    AddOneCurrentValueRows(r, OneSheetVocabulary<vocab>(Vocabulary, VocabularySize));
    AddTextRows(r, {"Напряжение без нагрузки", "Напряжение с нагрузкой", "Напряжение минимальное"},
                {"BatteryNotLoad", "BatteryOnLoad", "BatteryMin"});
    return r;
}

TParamRows MakeDeviceSettingRows()
{
    const klr::TFamilyVocabulary& v = OneSheetVocabulary<vocab>(Vocabulary, VocabularySize);
    TParamRows r;
    AddOneClockAndChanelRows(r, /*withFout=*/false);
    r.push_back(TextRow("Период измерения t,P", "MeasurePeriodTP"));
    // The output's and the SMS's hardware masks list all fifteen flags the
    // page offers, the battery's two among them, so none set there is lost.
    AddOneSettingRows(r, v, 1);
    klr::AddDoutTimetableRows(r);
    klr::AddPortRows(r, false);
    klr::AddFilterRows(r);
    klr::AddSmsRows(r, v);
    return r;
}

}  // namespace

const TOneSheetModel& SheetModel()
{
    static const TOneSheetModel model{ExportModelKey, RecordTables(), MakeCurrentParamsRows(), MakeDeviceSettingRows()};
    return model;
}

const TOneSheetModel& TKLR20_Frame::WorkbookModel() const { return SheetModel(); }

}  // namespace KLR_20_namespace
