// The data-file reader of the КЛР-Н130 page, with its model chosen.
#include "tests/fuzz/fuzztarget.h"
#include "tests/fuzz/windowhost.h"

PARVOLITE_FUZZ_TARGET(klr130_file) { fuzz::OpenDataFile(12, data, size); }
