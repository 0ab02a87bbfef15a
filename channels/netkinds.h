#pragma once
#include <vector>

struct TChanelKindDef;

// Fills the pool's rows of the modem, NPort, TCP adapter and asynchronous
// modem and Ethernet kinds (1, 2, 3, 7, 8), and makes the process-wide
// telephony object that the modem kinds and their frame use (again whenever
// a modem kind is chosen and there is none).
void FillNetworkKinds(std::vector<TChanelKindDef>& kinds);
