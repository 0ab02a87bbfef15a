// The entry points of clang's fuzzer for an executable that links one target.
#include <cstdio>
#include <cstdlib>

#include "tests/fuzz/fuzztarget.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (fuzz::Targets().size() != 1) {
        std::fprintf(stderr, "a fuzzer links exactly one target, not %zu\n", fuzz::Targets().size());
        std::abort();
    }
    fuzz::EnsureApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Targets().front().run(data, size);
    return 0;
}
