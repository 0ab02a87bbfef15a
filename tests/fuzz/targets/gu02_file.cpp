// The data-file reader of the VI-02 page, with its model chosen.
#include "tests/fuzz/fuzztarget.h"
#include "tests/fuzz/windowhost.h"

PARVOLITE_FUZZ_TARGET(gu02_file) { fuzz::OpenDataFile(4, data, size); }
