#pragma once
#include <cstdint>
#include <string>

#include "util/klrutil.h"
#include "devices/family-twosystem/klrtworecords.h"

// The operator journal of the two-heat-system heat computers: which setting
// a record names and how its old and new values read. Both models keep the
// same parameter numbers; they differ only in the unit of a pulse weight.
namespace devcommon::klrtwo {

struct TJournalUnits {
    const char* PulseWeight;     // appended to the weights of the heat systems' channels
    const char* AddPulseWeight;  // and to those of the additional channels
};

// The terms of the total-heat formula byte: two bits each for ТС1.Qо,
// ТС1.Qгвс, ТС2.Qо and ТС2.Qгвс, 1 adding the term and 2 taking it away.
std::string GetTotalHeatFormulaText(uint8_t formula);

struct JournalDecodeStruct {
    explicit JournalDecodeStruct(const TJournalUnits& units) : Units(&units) {}

    TDateTime Date = 0, Time = 0;
    std::string DateTimeText, ParamText, OldValueText, NewValueText;

    // A missed or erased page sets the three texts to "xxxx" and returns false.
    bool Decode(const JournalStruct& record);

private:
    const TJournalUnits* Units;
};

}  // namespace devcommon::klrtwo
