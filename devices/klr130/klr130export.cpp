/*
 * Builds, once, the sheet model that the workbook export uses: the family's record tables, then
 * current-value rows and setting rows, each pairing a caption with the control it reads.
 * ExportToExcel hands this model and the frame to the family's ExportFrame.
 */
#include "devices/klr130/klr130export.h"

#include "devices/klr130/klr130frame.h"
#include "devices/klr130/klr130vocab.h"

namespace KLR_130_namespace {

using namespace devcommon;
namespace klr = devcommon::klr;

const klr::TSheetModel& SheetModel() {
    static const klr::TSheetModel model = [] {
        const klr::TFamilyVocabulary& v = FamilyVocabulary();
        klr::TSheetModel m{ExportModelKey, RecordTables(), {}, {}};
        klr::AddCurrentValueRows(m.CurrentRows, v);
        // The frequency outputs, the GPRS counters and the IP addresses follow the family's
        // current values, matching the extra bindings of the data file.
        AddTextRows(m.CurrentRows, {"Частота DOUT1", "Частота DOUT2"}, {"FreqOut1", "FreqOut2"});
        AddTextRows(m.CurrentRows, {"Принято за сессию", "Передано за сессию", "Принято итого", "Передано итого"},
                    {"GPRSSessionRx", "GPRSSessionTx", "GPRSTotalRx", "GPRSTotalTx"});
        AddTextRows(m.CurrentRows, {"IP адрес прибора", "IP адрес клиента"}, {"IPAddressDevice", "IPAddressClient"});
        TParamRows& r = m.SettingRows;
        klr::AddMainSettingRows(r);
        r.push_back(FlagRow("FOUT", "FTOutBox"));
        klr::AddChanelSettingRows(r);
        klr::AddFamilySettingRows(r, v, 3, 2);
        // For each frequency output n = 1 and 2, adds five rows whose captions end in " DOUTn" and
        // whose control names end in n; for example, "Формула DOUT1" reads FreqFormula1.
        for (int n = 1; n <= 2; ++n) {
            const std::string d = " DOUT" + std::to_string(n), s = std::to_string(n);
            AddTextRows(r,
                        {("Формула" + d).c_str(), ("Параметр 1" + d).c_str(), ("Параметр 2" + d).c_str(),
                         ("Коэффициент 1" + d).c_str(), ("Коэффициент 2" + d).c_str()},
                        {("FreqFormula" + s).c_str(), ("Param1Freq" + s).c_str(), ("Param2Freq" + s).c_str(),
                         ("Koef1Freq" + s).c_str(), ("Koef2Freq" + s).c_str()});
        }
        klr::AddLinkRows(r, v, /*modem=*/true);
        return m;
    }();
    return model;
}

void TKLR130_Frame::ExportToExcel() { klr::ExportFrame(SheetModel(), *this); }

}  // namespace KLR_130_namespace
