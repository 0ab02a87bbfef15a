#pragma once
#include <vector>

struct TChanelKindDef;

// Fills the pool's row of the GPRS kind (5): its settings frame, its channel
// and the open from the frame's values.
void FillGprsKind(std::vector<TChanelKindDef>& kinds);
