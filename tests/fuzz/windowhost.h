#pragma once
#include <cstddef>
#include <cstdint>

namespace fuzz {

// The main window's open of a data file held in data: with model 0 no model is
// chosen and the file's root picks one; otherwise that model is chosen first
// and its own reader reads the file. The program's errors are expected.
void OpenDataFile(int model, const uint8_t* data, size_t size);

}  // namespace fuzz
