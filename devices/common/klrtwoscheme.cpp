/*
 * Turns a heat-system scheme number into the six formula texts shown for it. The heat and
 * hot-water texts come from name tables, indexed by fields of the scheme's table entry. The four
 * mass texts are picked from bits of the scheme's flag word.
 */
#include "devices/common/klrtwoscheme.h"

#include "devices/common/klrtworecords.h"

namespace devcommon::klrtwo {

TSchemeFormulas SchemeFormulas(unsigned scheme)
{
    if (scheme >= unsigned(SchemeCount)) scheme = 0;
    const uint32_t f = SchemeFlags(scheme);
    const TTwoScheme& s = ShemeTable[scheme];
    auto bit = [f](int b) { return (f >> b & 1) != 0; };
    TSchemeFormulas t;
    // A heat index of 15 or more, or a water index of 4 or more, reads as entry 0 of its table.
    t.Qo = HeatFormulaNames.Items[s.HeatFormula < 15 ? s.HeatFormula : 0];
    t.Qgvs = WaterFormulaNames.Items[s.WaterFormula < 4 ? s.WaterFormula : 0];
    // Bit 0 alone gives "V1", bits 0 and 3 give the mass formula, and without bit 0, bit 6 gives
    // M1 from M2 and M3.
    t.M1 = bit(0) && bit(3) ? "M1=V1*ro1" : bit(0) ? "V1" : bit(6) ? "M1=M2+M3" : "---";
    t.M2 = bit(1) && bit(4) ? "M2=V2*ro2" : bit(1) ? "V2" : "---";
    t.M3 = bit(2) && bit(7) ? "M3=V3*ro2" : bit(2) && bit(5) ? "M3=V3*ro3" : bit(2) ? "V3" : "---";
    t.dM = bit(8) && bit(9) ? "dM=(M1-M2)+M3"
           : bit(9)         ? "dM=M3"
           : bit(8)         ? (bit(3) ? "dM=M1-M2" : "dV=V1-V2")
                            : "---";
    return t;
}

}  // namespace devcommon::klrtwo
