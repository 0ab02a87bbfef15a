#pragma once
#include <functional>
#include <string>
#include <vector>

class QWidget;
class TDeviceFrame;

// One row per entry of the device list. The device index is fixed by the
// list text; a model registers its real frame here by its factory.
struct TDeviceEntry {
    int index;
    const char* text;
    std::function<TDeviceFrame*(QWidget* owner)> create;
    bool hasStartup;        // InitTables runs once the frame is placed
    bool startupBeforeParent;  // ... or before it is placed (the collector)
    bool resetOnClose;      // forget the identification when the channel closes
};

// Indices 1..14 in list order.
const std::vector<TDeviceEntry>& DeviceTable();
const TDeviceEntry* FindDevice(int index);
// Index of the entry whose text is exactly text, else 0.
int DeviceIndexOfText(const std::string& text);

constexpr int kDeviceOv02 = 1;
constexpr int kDevicePev02x = 13;
constexpr int kDeviceTestChanel = 14;
