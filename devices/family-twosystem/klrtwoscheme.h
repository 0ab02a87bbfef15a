#pragma once
#include <cstdint>
#include <string>

class QPainter;

// What the heat-system settings page of the two-heat-system heat computers
// shows for a scheme beside its picture.
namespace devcommon::klrtwo {

struct TSchemeFormulas {
    std::string Qo, Qgvs, M1, M2, M3, dM;
};
// The six formula texts of a scheme; a number past the table reads as
// scheme 0 ("---" everywhere).
TSchemeFormulas SchemeFormulas(unsigned scheme);

// The picture of a scheme (its group and configuration flags): pipes, flow
// meters, sensors, the consumer or the source.
void PaintTwoScheme(QPainter& canvas, unsigned scheme, uint32_t flags);

}  // namespace devcommon::klrtwo
