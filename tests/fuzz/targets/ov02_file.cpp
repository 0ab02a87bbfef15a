// The data-file reader of the RE-02 page, with its model chosen.
#include "tests/fuzz/fuzztarget.h"
#include "tests/fuzz/windowhost.h"

PARVOLITE_FUZZ_TARGET(ov02_file) { fuzz::OpenDataFile(1, data, size); }
