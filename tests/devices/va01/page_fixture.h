#pragma once
// The VA-01 page plugged into a channel whose far end is the simulated unit,
// answered synchronously.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDateTime>
#include <memory>

#include "services/saveselect.h"
#include "devices/va01/va01frame.h"
#include "tests/devices/kit/smallunit_fixture.h"
#include "tests/main/testsupport.h"
#include "tests/sim/va01unit.h"

namespace va01test {

using namespace GU01_namespace;

inline QDateTime PageNow() { return QDateTime(QDate(2024, 6, 10), QTime(15, 0)); }

class Va01Page : public smallunittest::TUnitTest<TGU01_Frame> {
protected:
    void SetUp() override
    {
        test::ResetSettings();
        saveSelect = std::make_unique<TSaveSelectForm>();
        SaveSelectForm = saveSelect.get();
        Start([this](const sim::Bytes& request) { return unit.Respond(request); }, [] { return NewPage(); });
    }
    void TearDown() override
    {
        TUnitTest::TearDown();
        SaveSelectForm = nullptr;
        saveSelect.reset();
    }
    static std::unique_ptr<TGU01_Frame> NewPage()
    {
        auto page = std::make_unique<TGU01_Frame>(nullptr);
        page->Now = PageNow;
        return page;
    }
    // A fresh page in place of the one under test, plugged in the same way.
    void Renew()
    {
        frame = NewPage();
    }
    // Two days since the initialisation on the 8th of June, the unit's clock
    // at 03:30 on the 10th: two day records and 48 hours (the 10th's first
    // three, the whole 9th, the 8th from 03:00), all continuing each other.
    void ArchiveOnUnit()
    {
        unit.SetClock({24, 6, 10, 3, 30});
        unit.SetInitTime({24, 6, 8, 0, 0});
        unit.AddDay(24, 6, 9, 250000, 100000, 5000000, 2000000, 1440, 1400, 0, 40, 0x05, 0);
        unit.AddDay(24, 6, 8, 120000, 0, 4750000, 1900000);
        for (int day = 10, stamp = 3, n = 0; n < 52; ++n) {
            unit.AddHour(stamp, day, 1000 + n);
            if (stamp == 0) --day;
            stamp = (stamp + 23) % 24;
        }
        C<QCheckBox>("HourCheckBox")->setChecked(true);
    }

    sim::TVa01Unit unit;
    std::unique_ptr<TSaveSelectForm> saveSelect;
};

}  // namespace va01test
