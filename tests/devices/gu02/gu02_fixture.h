/*
 * Test fixture for the VI-02 page: a simulated unit with two register images and three record
 * rings, helpers that build raw archive and journal records, and the Gu02Test fixture that wires a
 * frame to the unit. SetUp installs a save-select form in the global SaveSelectForm before Start
 * creates the frame. TearDown runs the base teardown before clearing that pointer and destroying
 * the form, so the frame is gone before its form. The poll timer is stopped right after start.
 */
#pragma once
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QTimeEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "widgets/custombitedit.h"
#include "services/saveselect.h"
#include "util/sysutil.h"
#include "services/services.h"
#include "devices/gu02/gu02frame.h"
#include "tests/devices/kit/smallunit_fixture.h"
#include "tests/main/testsupport.h"
#include "tests/sim/fakepool.h"
#include "tests/sim/modbusinstrument.h"
#include "tests/sim/ringinstrument.h"

namespace gu02test {

using namespace GU02_namespace;

// A simulated VI-02 unit: its two register images, its identification and
// its day, hour and journal rings.
struct TUnit : sim::TRingInstrument {
    // Input image from 30001 with 42 registers, holding image from 40001 with 97, the
    // identification tag and version bytes, and three registers through which the rings are read.
    TUnit() : TRingInstrument(30001, 42, 40001, 97, "GU02", {1, 0, 1, 3}, {30026, 30029, 30032}) {}
};

// Raw records as the unit sends them.
inline sim::Bytes ArchiveRecord(int year, int month, int day, int hour, float v, uint8_t p = 0, uint16_t ton = 0,
                                uint16_t tns = 0, uint8_t ns = 0, uint8_t se = 0)
{
    // The year is kept as a byte offset from 2000, so 2024 becomes 24; the casts cut off any value
    // outside a byte.
    ArchiveStruct r{};
    r.Year = uint8_t(year - 2000), r.Month = uint8_t(month), r.Date = uint8_t(day), r.Hour = uint8_t(hour);
    r.V = v, r.P = p, r.Ton = ton, r.Tns = tns, r.NS = ns, r.SE = se;
    return smallunittest::RawBytes(r);
}
inline ArchiveStruct AsArchive(const sim::Bytes& b) { return smallunittest::FromRaw<ArchiveStruct>(b); }
inline JournalStruct Journal(int year, int month, int day, int hour, int minute, int second, uint32_t index,
                             uint32_t type, uint32_t oldVal, uint32_t newVal)
{
    JournalStruct r{};
    r.Year = uint8_t(year - 2000), r.Month = uint8_t(month), r.Date = uint8_t(day);
    r.Hour = uint8_t(hour), r.Min = uint8_t(minute), r.Sec = uint8_t(second);
    r.Index = index, r.Type = type, r.OldVal = oldVal, r.NewVal = newVal;
    return r;
}
inline sim::Bytes JournalBytes(const JournalStruct& r) { return smallunittest::RawBytes(r); }

class Gu02Test : public smallunittest::TUnitTest<TGU02_Frame> {
protected:
    void SetUp() override
    {
        saveSelect = std::make_unique<TSaveSelectForm>();
        SaveSelectForm = saveSelect.get();
        Start([this](const sim::Bytes& request) { return dev.Reply(request); },
              [] { return std::make_unique<TGU02_Frame>(nullptr); });
        frame->PollTimer->stop();  // the tests tick it by hand
    }
    void TearDown() override
    {
        TUnitTest::TearDown();
        SaveSelectForm = nullptr;
        saveSelect.reset();
    }

    void Identify()
    {
        // Identification must succeed here, because tests that write need state 2; Clear then
        // removes its traffic and log lines from later checks.
        frame->SendSlaveIdRequest(true);
        ASSERT_EQ(frame->IdentState, 2);
        Clear();
    }

    TUnit dev;
    std::unique_ptr<TSaveSelectForm> saveSelect;
};

}  // namespace gu02test
