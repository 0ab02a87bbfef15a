// The data-file reader of the КЛР-Н100 page, with its model chosen.
#include "tests/fuzz/fuzztarget.h"
#include "tests/fuzz/windowhost.h"

PARVOLITE_FUZZ_TARGET(klr100_file) { fuzz::OpenDataFile(10, data, size); }
