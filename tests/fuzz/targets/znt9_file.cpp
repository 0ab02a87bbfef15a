// The data-file reader of the ЗНТ-9 page, with its model chosen.
#include "tests/fuzz/fuzztarget.h"
#include "tests/fuzz/windowhost.h"

PARVOLITE_FUZZ_TARGET(znt9_file) { fuzz::OpenDataFile(6, data, size); }
