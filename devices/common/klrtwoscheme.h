#pragma once
#include <string>

// What the heat-system settings page of the two-heat-system heat computers
// shows for a scheme beside its picture.
namespace devcommon::klrtwo {

struct TSchemeFormulas {
    std::string Qo, Qgvs, M1, M2, M3, dM;
};
// The six formula texts of a scheme; a number past the table reads as
// scheme 0 ("---" everywhere).
TSchemeFormulas SchemeFormulas(unsigned scheme);

}  // namespace devcommon::klrtwo
