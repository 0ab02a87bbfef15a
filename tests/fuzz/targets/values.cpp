// The text forms of data-file values: every reader either gives a value or
// raises the program's conversion error, and what it gives is written back in
// a form that reads to the same value. Then the forgiving readers of typed
// values and the channel test page's hex text, into a buffer of exactly the
// size it is told.
#include <cmath>
#include <cstdlib>
#include <string>

#include <memory>

#include "app/testframe.h"
#include "util/sysutil.h"
#include "devices/kit/datafile/datafile.h"
#include "platform/exception.h"
#include "tests/fuzz/fuzztarget.h"

using namespace devcommon;

namespace {
template <class F>
void Try(F f)
{
    try {
        f();
    } catch (const EConvertError&) {
    }
}
}  // namespace

PARVOLITE_FUZZ_TARGET(values)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    Try([&] {
        const int32_t v = ParseInt32(text);
        if (ParseInt32(FormatInt(v)) != v) std::abort();
    });
    Try([&] {
        const uint32_t v = ParseUnsigned(text, 0xFFFF);
        if (v > 0xFFFF || ParseUnsigned(FormatUnsigned(v), 0xFFFF) != v) std::abort();
    });
    Try([&] {
        const bool v = ParseFlag(text);
        if (ParseFlag(FormatFlag(v)) != v) std::abort();
    });
    Try([&] {
        // Files hold floats widened: the text must read back to the same float.
        const float v = float(ParseReal(text));
        const float back = float(ParseReal(FormatReal(v)));
        if (!(back == v || (std::isnan(back) && std::isnan(v)))) std::abort();
    });
    Try([&] { (void)FormatHundredths(ParseHundredths(text)); });
    Try([&] { (void)FormatThousandths(ParseThousandths(text)); });
    Try([&] { (void)ParseDateTime(text); });
    (void)TextToFloat(text);
    (void)TextToInt(text);
    (void)TextToUInt(text);
    const size_t limit = size % 64;
    auto buffer = std::make_unique<uint8_t[]>(limit ? limit : 1);
    if (TEST_namespace::TTest_Frame::HexToBytes(text, buffer.get(), limit) > limit) std::abort();
}
