/*
 * Defines the КЛР-Н120 workbook sheet: the family's current-value and setting rows, plus the rows
 * only this model has (the DOUT1 frequency, the GPRS counters and IP addresses, and the frequency
 * formula). The frame hands this model to the family export.
 */
#include "devices/klr120/klr120export.h"

#include "devices/klr120/klr120frame.h"
#include "devices/klr120/klr120vocab.h"

namespace KLR_120_namespace {

using namespace devcommon;
using namespace devcommon::klrone;

const TOneSheetModel& SheetModel()
{
    // This is a function-local static, built on the first call. Every export then shares one
    // model, and the vocabulary lookup runs once.
    static const TOneSheetModel model = [] {
        const klr::TFamilyVocabulary& v = OneSheetVocabulary<vocab>(Vocabulary, VocabularySize);
        TOneSheetModel m{ExportModelKey, RecordTables(), {}, {}};
        AddOneCurrentValueRows(m.CurrentRows, v);
        m.CurrentRows.push_back(TextRow("Частота DOUT1", "FreqOut1"));
        // Titles and element names are given in the same order, one title per name.
        AddTextRows(m.CurrentRows, {"Принято за сессию", "Передано за сессию", "Принято итого", "Передано итого"},
                    {"GPRSSessionRx", "GPRSSessionTx", "GPRSTotalRx", "GPRSTotalTx"});
        AddTextRows(m.CurrentRows, {"IP адрес прибора", "IP адрес клиента"}, {"IPAddressDevice", "IPAddressClient"});
        TParamRows& r = m.SettingRows;
        AddOneClockAndChanelRows(r, /*withFout=*/true);
        AddOneSettingRows(r, v, 2);
        AddTextRows(r, {"Формула DOUT1", "Параметр 1 DOUT1", "Параметр 2 DOUT1", "Коэффициент 1 DOUT1", "Коэффициент 2 DOUT1"},
                    {"FreqFormula", "Param1Freq", "Param2Freq", "Koef1Freq", "Koef2Freq"});
        klr::AddLinkRows(r, v, /*modem=*/true);
        return m;
    }();
    return model;
}

const TOneSheetModel& TKLR120_Frame::WorkbookModel() const { return SheetModel(); }

}  // namespace KLR_120_namespace
