/*
 * Shared setup for the ВО-Г frame tests. TUnit simulates the unit's register images and rings,
 * ArchiveRecord and Journal build raw records in the unit's layout, and WoguTest attaches a frame
 * to the simulated unit. SetUp installs a save-select form in the global SaveSelectForm before
 * Start creates the frame, stops the poll timer, and pins Now to 2024-03-05 14:30:15, the date and
 * time the tests expect in pickers and clock writes. TearDown runs the base teardown while that
 * form still exists, then clears the global and destroys the form.
 */
#pragma once
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QTreeWidget>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "widgets/goodtable.h"
#include "services/saveselect.h"
#include "services/services.h"
#include "channels/crc16.h"
#include "devices/wogu/woguframe.h"
#include "tests/devices/kit/smallunit_fixture.h"
#include "tests/main/testsupport.h"
#include "tests/sim/fakepool.h"
#include "tests/sim/modbusinstrument.h"
#include "tests/sim/ringinstrument.h"

namespace wogutest {

using namespace WOGU_namespace;

// A simulated ВО-Г unit: its two images, its identification, archive and
// journal rings (hour, day, month, journal).
struct TUnit : sim::TRingInstrument {
    // The version bytes 1,2,2,5 are what identification reads as "ВО-Г.1.2 версия 2.5".
    TUnit() : TRingInstrument(30001, 58, 40001, 17, "WOGU", {1, 2, 2, 5}, {30007, 30010, 30013, 30016}) {}
};

// Raw records as the unit sends them.
inline sim::Bytes ArchiveRecord(int year, int month, int day, int hour, float vd, float vr = 0, uint32_t twork = 0,
                                uint32_t toff = 0, uint8_t ns = 0, uint16_t p = 0)
{
    ArchiveStruct r{};
    // The year is kept in one byte as an offset from 2000, so 2024 is stored as 24.
    r.Year = uint8_t(year - 2000), r.Month = uint8_t(month), r.Date = uint8_t(day), r.Hour = uint8_t(hour);
    r.VD = vd, r.VR = vr, r.Twork = twork, r.Toff = toff, r.NS = ns, r.P = p;
    return smallunittest::RawBytes(r);
}
inline ArchiveStruct AsArchive(const sim::Bytes& b) { return smallunittest::FromRaw<ArchiveStruct>(b); }
inline JournalStruct Journal(int year, int month, int day, int hour, int minute, int second, unsigned index,
                             unsigned type, uint32_t oldVal, uint32_t newVal)
{
    JournalStruct r{};
    r.Year = uint8_t(year - 2000), r.Month = uint8_t(month), r.Date = uint8_t(day);
    r.Hour = uint8_t(hour), r.Min = uint8_t(minute), r.Sec = uint8_t(second);
    // Index is masked to 12 bits and Type to 4, so values such as 17 and 4 pass unchanged.
    r.Index = uint16_t(index & 0xFFF), r.Type = uint16_t(type & 0xF), r.OldVal = oldVal, r.NewVal = newVal;
    return r;
}
inline sim::Bytes JournalBytes(const JournalStruct& r) { return smallunittest::RawBytes(r); }

class WoguTest : public smallunittest::TUnitTest<TWOGU_Frame> {
protected:
    void SetUp() override
    {
        saveSelect = std::make_unique<TSaveSelectForm>();
        SaveSelectForm = saveSelect.get();
        // Every request the frame sends is answered by dev.Reply.
        Start([this](const sim::Bytes& request) { return dev.Reply(request); },
              [] { return std::make_unique<TWOGU_Frame>(nullptr); });
        frame->PollTimer->stop();  // the tests tick it by hand
        frame->Now = [] { return QDateTime(QDate(2024, 3, 5), QTime(14, 30, 15)); };
    }
    void TearDown() override
    {
        TUnitTest::TearDown();
        SaveSelectForm = nullptr;
        saveSelect.reset();
    }

    // Reads one grid cell as text.
    std::string Cell(TGoodTable* g, int r, int c) { return g->GetCells(r, c); }

    TUnit dev;
    std::unique_ptr<TSaveSelectForm> saveSelect;
};

}  // namespace wogutest
