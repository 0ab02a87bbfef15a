// The data-file reader of the channel test page page, with its model chosen.
#include "tests/fuzz/fuzztarget.h"
#include "tests/fuzz/windowhost.h"

PARVOLITE_FUZZ_TARGET(testchanel_file) { fuzz::OpenDataFile(14, data, size); }
