/*
 * Holds the fixed list of device models offered in the main window. Each entry pairs an index and
 * the exact list text with a factory that builds the model's frame, plus three start-up flags.
 * DeviceTable builds the list once on first use. FindDevice looks an entry up by index and
 * DeviceIndexOfText by its text, both with a linear scan, so the main window can turn a chosen
 * list line back into an index.
 */
#include "app/devicetable.h"

#include "app/testframe.h"
#include "devices/gu02/gu02frame.h"
#include "devices/gu03/gu03frame.h"
#include "devices/klr100/klr100frame.h"
#include "devices/klr120/klr120frame.h"
#include "devices/klr20/klr20frame.h"
#include "devices/klr130/klr130frame.h"
#include "devices/klr30/klr30frame.h"
#include "devices/klr90/klr90frame.h"
#include "devices/ov02/ov02frame.h"
#include "devices/pev02x/pev02xframe.h"
#include "devices/va01/va01frame.h"
#include "devices/wogu/woguframe.h"
#include "devices/znt9/znt9frame.h"

// A function-local static: it is built on the first call and then stays the same vector for the
// life of the process, so pointers returned by FindDevice stay valid.
const std::vector<TDeviceEntry>& DeviceTable() {
    // Note the letters: "VI-02.1.Х" ends in a Cyrillic Х; "ГУ-03.X.Х" has a Latin X
    // in the middle and a Cyrillic Х at the end.
    static const std::vector<TDeviceEntry> table = {
        {1, "RE-02", [](QWidget* owner) -> TDeviceFrame* { return new OV_02_namespace::TOV02_Frame(owner); }, false, false, true},
        {2, "ВО-Г", [](QWidget* owner) -> TDeviceFrame* { return new WOGU_namespace::TWOGU_Frame(owner); }, false, false, true},
        {3, "VA-01.2.0", [](QWidget* owner) -> TDeviceFrame* { return new GU01_namespace::TGU01_Frame(owner); }, false, false, false},
        {4, "VI-02.1.Х", [](QWidget* owner) -> TDeviceFrame* { return new GU02_namespace::TGU02_Frame(owner); }, false, false, true},
        {5, "ГУ-03.X.Х", [](QWidget* owner) -> TDeviceFrame* { return new GU03_namespace::TGU03_Frame(owner); }, true, false, true},
        {6, "ЗНТ-9", [](QWidget* owner) -> TDeviceFrame* { return new ZNT9_namespace::TZNT9_Frame(owner); }, true, false, true},
        {7, "КЛР-Н20", [](QWidget* owner) -> TDeviceFrame* { return new KLR_20_namespace::TKLR20_Frame(owner); },
         true, false, true},
        {8, "КЛР-Н30", [](QWidget* owner) -> TDeviceFrame* { return new KLR_30_namespace::TKLR30_Frame(owner); }, true, false, true},
        {9, "КЛР-Н60(Н90)", [](QWidget* owner) -> TDeviceFrame* { return new KLR90_namespace::TKLR90_Frame(owner); }, true, false, true},
        {10, "КЛР-Н100", [](QWidget* owner) -> TDeviceFrame* { return new KLR_100_namespace::TKLR100_Frame(owner); },
         true, false, true},
        {11, "КЛР-Н120", [](QWidget* owner) -> TDeviceFrame* { return new KLR_120_namespace::TKLR120_Frame(owner); },
         true, false, true},
        {12, "КЛР-Н130", [](QWidget* owner) -> TDeviceFrame* { return new KLR_130_namespace::TKLR130_Frame(owner); },
         true, false, true},
        {13, "ПЕ-В2", [](QWidget* owner) -> TDeviceFrame* { return new PEV02x_namespace::TPev02x_Frame(owner); },
         true, true, true},
        {14, "Тест канала", [](QWidget* owner) -> TDeviceFrame* { return new TEST_namespace::TTest_Frame(owner); },
         false, false, false},
    };
    return table;
}

// Returns a pointer into the static table, or null for an index no entry has, such as 0 for no
// choice.
const TDeviceEntry* FindDevice(int index) {
    for (const TDeviceEntry& e : DeviceTable())
        if (e.index == index) return &e;
    return nullptr;
}

// The match is exact, byte for byte, so list text must be passed unchanged; "VI-02.1.X" written
// with a Latin X would give 0.
int DeviceIndexOfText(const std::string& text) {
    for (const TDeviceEntry& e : DeviceTable())
        if (text == e.text) return e.index;
    return 0;
}
