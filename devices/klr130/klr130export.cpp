#include "devices/klr130/klr130export.h"

#include "devices/klr130/klr130frame.h"
#include "devices/klr130/klr130vocab.h"

namespace KLR_130_namespace {

using namespace devcommon;
namespace klr = devcommon::klr;

namespace {

TParamRows MakeCurrentParamsRows() {
    TParamRows r;
    klr::AddCurrentValueRows(r, FamilyVocabulary());
    AddTextRows(r, {"Частота DOUT1", "Частота DOUT2"}, {"FreqOut1", "FreqOut2"});
    AddTextRows(r, {"Принято за сессию", "Передано за сессию", "Принято итого", "Передано итого"},
                {"GPRSSessionRx", "GPRSSessionTx", "GPRSTotalRx", "GPRSTotalTx"});
    AddTextRows(r, {"IP адрес прибора", "IP адрес клиента"}, {"IPAddressDevice", "IPAddressClient"});
    return r;
}

TParamRows MakeDeviceSettingRows() {
    const klr::TFamilyVocabulary& v = FamilyVocabulary();
    TParamRows r;
    klr::AddMainSettingRows(r);
    r.push_back(FlagRow("FOUT", "FTOutBox"));
    klr::AddChanelSettingRows(r);
    klr::AddFamilySettingRows(r, v, 3, 2);
    for (int n = 1; n <= 2; ++n) {
        const std::string d = " DOUT" + std::to_string(n), s = std::to_string(n);
        AddTextRows(r,
                    {("Формула" + d).c_str(), ("Параметр 1" + d).c_str(), ("Параметр 2" + d).c_str(),
                     ("Коэффициент 1" + d).c_str(), ("Коэффициент 2" + d).c_str()},
                    {("FreqFormula" + s).c_str(), ("Param1Freq" + s).c_str(), ("Param2Freq" + s).c_str(),
                     ("Koef1Freq" + s).c_str(), ("Koef2Freq" + s).c_str()});
    }
    klr::AddPortRows(r, true);
    klr::AddModemRows(r);
    klr::AddFilterRows(r);
    klr::AddInternetRows(r, v);
    klr::AddSmsRows(r, v);
    return r;
}

}  // namespace

const klr::TSheetModel& SheetModel() {
    static const klr::TSheetModel model{ExportModelKey, RecordTables(), MakeCurrentParamsRows(),
                                        MakeDeviceSettingRows()};
    return model;
}

void TKLR130_Frame::ExportToExcel() { klr::ExportFrame(SheetModel(), *this); }

}  // namespace KLR_130_namespace
