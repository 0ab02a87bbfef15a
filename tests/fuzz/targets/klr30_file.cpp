// The data-file reader of the КЛР-Н30 page, with its model chosen.
#include "tests/fuzz/fuzztarget.h"
#include "tests/fuzz/windowhost.h"

PARVOLITE_FUZZ_TARGET(klr30_file) { fuzz::OpenDataFile(8, data, size); }
