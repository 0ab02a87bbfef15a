// The main window's open with no model chosen: the model comes from the root
// element of the file, then its reader fills a real page.
#include "tests/fuzz/fuzztarget.h"
#include "tests/fuzz/windowhost.h"

PARVOLITE_FUZZ_TARGET(open_any_model) { fuzz::OpenDataFile(0, data, size); }
