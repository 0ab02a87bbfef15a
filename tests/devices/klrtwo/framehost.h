#pragma once
#include <string>
#include <vector>

#include "app/services/services.h"
#include "tests/sim/fakepool.h"

namespace klr90test {

// The main window's part for a frame under test: the console, the auto
// requests and a pool the test answers through.
class THost : public TServiceHost {
public:
    void AddConsoleLine(const std::string& line) override { console.push_back(line); }
    TChanelPoolIntf* Pool() override { return &pool; }
    bool AutoRequestOn() override { return autoRequest; }
    bool DataLogOn() override { return false; }
    bool ChanelLogOn() override { return false; }
    void ClearSaveFileName() override { ++cleared; }

    sim::TFakeChanelPool pool;
    std::vector<std::string> console;
    bool autoRequest = true;
    int cleared = 0;  // proposed file names forgotten
};

}  // namespace klr90test
