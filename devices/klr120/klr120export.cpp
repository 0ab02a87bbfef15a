#include "devices/klr120/klr120export.h"

#include "devices/klr120/klr120frame.h"
#include "devices/klr120/klr120vocab.h"

namespace KLR_120_namespace {

using namespace devcommon;
using namespace devcommon::klrone;

namespace {

TParamRows MakeCurrentParamsRows()
{
    TParamRows r;
    AddOneCurrentValueRows(r, OneSheetVocabulary<vocab>(Vocabulary, VocabularySize));
    r.push_back(TextRow("Частота DOUT1", "FreqOut1"));
    AddTextRows(r, {"Принято за сессию", "Передано за сессию", "Принято итого", "Передано итого"},
                {"GPRSSessionRx", "GPRSSessionTx", "GPRSTotalRx", "GPRSTotalTx"});
    AddTextRows(r, {"IP адрес прибора", "IP адрес клиента"}, {"IPAddressDevice", "IPAddressClient"});
    return r;
}

TParamRows MakeDeviceSettingRows()
{
    const klr::TFamilyVocabulary& v = OneSheetVocabulary<vocab>(Vocabulary, VocabularySize);
    TParamRows r;
    AddOneClockAndChanelRows(r, /*withFout=*/true);
    AddOneSettingRows(r, v, 2);
    AddTextRows(r, {"Формула DOUT1", "Параметр 1 DOUT1", "Параметр 2 DOUT1", "Коэффициент 1 DOUT1", "Коэффициент 2 DOUT1"},
                {"FreqFormula", "Param1Freq", "Param2Freq", "Koef1Freq", "Koef2Freq"});
    klr::AddPortRows(r, true);
    klr::AddModemRows(r);
    klr::AddFilterRows(r);
    klr::AddInternetRows(r, v);
    klr::AddSmsRows(r, v);
    return r;
}

}  // namespace

const TOneSheetModel& SheetModel()
{
    static const TOneSheetModel model{ExportModelKey, RecordTables(), MakeCurrentParamsRows(), MakeDeviceSettingRows()};
    return model;
}

const TOneSheetModel& TKLR120_Frame::WorkbookModel() const { return SheetModel(); }

}  // namespace KLR_120_namespace
