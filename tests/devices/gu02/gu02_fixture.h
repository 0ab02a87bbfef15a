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
#include <memory>
#include <string>
#include <vector>

#include "app/controls/custombitedit.h"
#include "app/services/saveselect.h"
#include "app/util/sysutil.h"
#include "app/services/services.h"
#include "devices/gu02/gu02frame.h"
#include "tests/devices/common/smallunit_fixture.h"
#include "tests/main/testsupport.h"
#include "tests/sim/fakepool.h"
#include "tests/sim/modbusinstrument.h"

namespace gu02test {

using namespace GU02_namespace;

// A simulated VI-02 unit: its two register images and its identification.
struct TUnit : sim::TModbusInstrument {
    TUnit() : TModbusInstrument(30001, 42, 40001, 97) {}
    std::string IdentTag = "GU02";
    sim::Bytes Version{1, 0, 1, 3};

    std::optional<sim::Bytes> Reply(const sim::Bytes& request)
    {
        if (request.size() >= 2 && request[1] == 17) {
            sim::Bytes a{Address, 17, uint8_t(IdentTag.size() + Version.size())};
            a.insert(a.end(), IdentTag.begin(), IdentTag.end());
            a.insert(a.end(), Version.begin(), Version.end());
            return WithCrc(a);
        }
        return Answer(request);
    }
};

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
        frame->SendSlaveIdRequest(true);
        ASSERT_EQ(frame->IdentState, 2);
        Clear();
    }

    TUnit dev;
    std::unique_ptr<TSaveSelectForm> saveSelect;
};

}  // namespace gu02test
