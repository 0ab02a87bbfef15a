// Windows-1251 both ways: bytes from an instrument, and any text as UTF-8.
#include <cstdlib>
#include <string_view>

#include "util/cp1251.h"
#include "tests/fuzz/fuzztarget.h"

PARVOLITE_FUZZ_TARGET(cp1251)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // Every byte is a character, so device bytes come back unchanged.
    if (Utf8ToCp1251(Cp1251ToUtf8(bytes)) != bytes) std::abort();
    if (QStringToCp1251(Cp1251ToQString(bytes)) != bytes) std::abort();
    // The same bytes read as (possibly malformed) UTF-8.
    if (Cp1251Length(bytes) != Utf8ToCp1251(bytes).size()) std::abort();
}
