// The data-file reader of the ВО-Г page, with its model chosen.
#include "tests/fuzz/fuzztarget.h"
#include "tests/fuzz/windowhost.h"

PARVOLITE_FUZZ_TARGET(wogu_file) { fuzz::OpenDataFile(2, data, size); }
