// The data-file reader of the КЛР-Н20 page, with its model chosen.
#include "tests/fuzz/fuzztarget.h"
#include "tests/fuzz/windowhost.h"

PARVOLITE_FUZZ_TARGET(klr20_file) { fuzz::OpenDataFile(7, data, size); }
