// The data-file reader of the КЛР-Н120 page, with its model chosen.
#include "tests/fuzz/fuzztarget.h"
#include "tests/fuzz/windowhost.h"

PARVOLITE_FUZZ_TARGET(klr120_file) { fuzz::OpenDataFile(11, data, size); }
