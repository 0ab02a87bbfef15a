#pragma once
#include <vector>

struct TChanelKindDef;

// Fills the pool's row of the RE-02 adapter kind (4): its settings frame, its
// channel, the open from the frame's values and the adapter's repeat.
void FillOv02Kind(std::vector<TChanelKindDef>& kinds);
