// The data-file reader of the ГУ-03 page, with its model chosen.
#include "tests/fuzz/fuzztarget.h"
#include "tests/fuzz/windowhost.h"

PARVOLITE_FUZZ_TARGET(gu03_file) { fuzz::OpenDataFile(5, data, size); }
