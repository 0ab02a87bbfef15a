// The data-file reader of the КЛР-Н60(Н90) page, with its model chosen.
#include "tests/fuzz/fuzztarget.h"
#include "tests/fuzz/windowhost.h"

PARVOLITE_FUZZ_TARGET(klr90_file) { fuzz::OpenDataFile(9, data, size); }
