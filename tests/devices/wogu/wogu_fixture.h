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

#include "app/controls/goodtable.h"
#include "app/services/saveselect.h"
#include "app/services/services.h"
#include "channels/crc16.h"
#include "devices/wogu/woguframe.h"
#include "tests/devices/common/smallunit_fixture.h"
#include "tests/main/testsupport.h"
#include "tests/sim/fakepool.h"
#include "tests/sim/modbusinstrument.h"

namespace wogutest {

using namespace WOGU_namespace;

// A simulated ВО-Г unit: its two images, its identification, archive and
// journal rings behind function 65 and the search by date of function 66.
struct TUnit : sim::TModbusInstrument {
    TUnit() : TModbusInstrument(30001, 58, 40001, 17)
    {
        UserFunctions[65] = [this](const sim::Bytes& q) { return Page(q); };
        UserFunctions[66] = [this](const sim::Bytes& q) { return Search(q); };
    }
    std::string IdentTag = "WOGU";
    uint8_t Version[4] = {1, 2, 2, 5};

    // Records by ring slot; a page runs on from the last slot to slot 0.
    std::vector<sim::Bytes> Rings[4];
    // Index answered for a search (kind, year, month, day as sent).
    std::map<std::tuple<int, int, int, int>, uint16_t> Found;
    size_t PageSize = 16;
    std::vector<sim::Bytes> Searches;

    // {size, first, last} of ring kind from its vector: records first..last-1.
    void SetRing(int kind, uint16_t first, uint16_t last)
    {
        static const uint16_t at[4] = {30007, 30010, 30013, 30016};
        Reg(at[kind]) = uint16_t(Rings[kind].size() - 1);
        Reg(uint16_t(at[kind] + 1)) = first;
        Reg(uint16_t(at[kind] + 2)) = last;
    }

    std::optional<sim::Bytes> Reply(const sim::Bytes& request)
    {
        if (request.size() >= 2 && request[1] == 17) {
            Log.push_back(request);
            sim::Bytes a{Address, 17, uint8_t(IdentTag.size() + 4)};
            a.insert(a.end(), IdentTag.begin(), IdentTag.end());
            a.insert(a.end(), Version, Version + 4);
            return WithCrc(a);
        }
        return Answer(request);
    }

private:
    std::optional<sim::Bytes> Page(const sim::Bytes& q)
    {
        const int kind = q[2];
        const auto& ring = Rings[kind];
        uint16_t index = uint16_t(q[4] | q[5] << 8);
        const size_t n = std::min<size_t>({q[6], PageSize, ring.size()});
        sim::Bytes a{Address, 65, uint8_t(kind), 0, 0, 0, uint8_t(n)};
        for (size_t i = 0; i < n; ++i) {
            a.insert(a.end(), ring[index % ring.size()].begin(), ring[index % ring.size()].end());
            index = uint16_t((index + 1) % ring.size());
        }
        a[4] = uint8_t(index & 0xFF);
        a[5] = uint8_t(index >> 8);
        return WithCrc(a);
    }
    std::optional<sim::Bytes> Search(const sim::Bytes& q)
    {
        Searches.push_back(q);
        const auto it = Found.find({q[2], q[3], q[4], q[5]});
        const uint16_t index = it == Found.end() ? 0 : it->second;
        return WithCrc({Address, 66, q[2], q[3], q[4], q[5], uint8_t(index & 0xFF), uint8_t(index >> 8)});
    }
};

// Raw records as the unit sends them.
inline sim::Bytes ArchiveRecord(int year, int month, int day, int hour, float vd, float vr = 0, uint32_t twork = 0,
                                uint32_t toff = 0, uint8_t ns = 0, uint16_t p = 0)
{
    ArchiveStruct r{};
    r.Year = uint8_t(year - 2000), r.Month = uint8_t(month), r.Date = uint8_t(day), r.Hour = uint8_t(hour);
    r.VD = vd, r.VR = vr, r.Twork = twork, r.Toff = toff, r.NS = ns, r.P = p;
    sim::Bytes b(sizeof r);
    std::memcpy(b.data(), &r, sizeof r);
    return b;
}
inline ArchiveStruct AsArchive(const sim::Bytes& b)
{
    ArchiveStruct r;
    std::memcpy(&r, b.data(), sizeof r);
    return r;
}
inline JournalStruct Journal(int year, int month, int day, int hour, int minute, int second, unsigned index,
                             unsigned type, uint32_t oldVal, uint32_t newVal)
{
    JournalStruct r{};
    r.Year = uint8_t(year - 2000), r.Month = uint8_t(month), r.Date = uint8_t(day);
    r.Hour = uint8_t(hour), r.Min = uint8_t(minute), r.Sec = uint8_t(second);
    r.Index = uint16_t(index & 0xFFF), r.Type = uint16_t(type & 0xF), r.OldVal = oldVal, r.NewVal = newVal;
    return r;
}
inline sim::Bytes JournalBytes(const JournalStruct& r)
{
    sim::Bytes b(sizeof r);
    std::memcpy(b.data(), &r, sizeof r);
    return b;
}

class WoguTest : public smallunittest::TUnitTest<TWOGU_Frame> {
protected:
    void SetUp() override
    {
        saveSelect = std::make_unique<TSaveSelectForm>();
        SaveSelectForm = saveSelect.get();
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

    std::string Cell(TGoodTable* g, int r, int c) { return g->GetCells(r, c); }

    TUnit dev;
    std::unique_ptr<TSaveSelectForm> saveSelect;
};

}  // namespace wogutest
