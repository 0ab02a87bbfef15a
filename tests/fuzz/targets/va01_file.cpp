// The data-file reader of the VA-01 page, with its model chosen.
#include "tests/fuzz/fuzztarget.h"
#include "tests/fuzz/windowhost.h"

PARVOLITE_FUZZ_TARGET(va01_file) { fuzz::OpenDataFile(3, data, size); }
