#pragma once
#include <cstdint>
#include <vector>

#include "platform/exception.h"

// A computation that produced no finite number (a NaN or an infinity): the
// fitted line would be meaningless, so the fit stops instead of returning it.
class EInvalidOp : public Exception {
public:
    EInvalidOp() : Exception("Недопустимая операция с плавающей точкой") {}
};

// Raises EInvalidOp when x is a NaN or an infinity.
void CheckFloatResult(long double x);

// The straight-line fit of the calibration pages: calibration points are sorted,
// close points merged into sections, and lines y = Slope * x + Offset fitted.
namespace appr {

// Fit modes (bits 0-1 of Params::Flags) and switches.
constexpr int32_t kModeMask = 0x03;
constexpr int32_t kModeBreaks = 0;       // pieces broken at flagged points
constexpr int32_t kModeDeviation = 1;    // pieces grown within MaxDeviation
constexpr int32_t kModeLine = 2;         // one line with offset
constexpr int32_t kModeOrigin = 3;       // one line through the origin
constexpr int32_t kOrdinaryLsq = 0x08;   // clear: relative least squares
constexpr int32_t kBySpread = 0x10;      // clear: sections of Count points
constexpr int32_t kThroughPoints = 0x100;  // clear: through the section means

// One calibration point. The fit writes only Section (1-based) and Break.
struct Record {
    long double X = 0;    // measured code
    long double Y = 0;    // reference value the line should give for X
    long double Key = 0;  // sort and grouping key (the callers pass X)
    int32_t Section = 0;
    bool Break = false;   // mode 0 reads it; the fit marks where pieces begin
};
using Records = std::vector<Record>;

// One fitted piece; EndArg is the mean argument of its last section.
struct Line {
    long double Slope = 0;
    long double Offset = 0;
    long double EndArg = 0;
};
using Lines = std::vector<Line>;

struct Params {
    int32_t Flags = 0;
    int32_t Count = 0;             // points per section without kBySpread
    long double Spread = 0;        // per cent of the section's first key
    long double MaxDeviation = 0;  // largest |Slope*x + Offset - y| of mode 1
};

// Refills lines. Throws Exception "Ошибка аппроксимации" when no line results
// and EInvalidOp when a mean, coefficient or deviation is not finite.
void Approximate(Records& records, const Params& params, Lines& lines);

}  // namespace appr
