#pragma once
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <memory>
#include <string>
#include <vector>

#include "services/services.h"
#include "channels/crc16.h"
#include "devices/ov02/ov02frame.h"
#include "tests/devices/kit/smallunit_fixture.h"
#include "tests/main/testsupport.h"
#include "tests/sim/fakepool.h"
#include "tests/sim/modbusinstrument.h"

namespace ov02test {

// The adapter at address 0: its registers, and an identification of its own
// (four tag characters and four version bytes).
struct TAdapter : sim::TModbusInstrument {
    TAdapter() : TModbusInstrument(30001, 16, 40001, 142) { Address = 0; }
    std::string IdentTag = "OV02";
    uint8_t Version[4] = {3, 1, 1, 7};

    std::optional<sim::Bytes> Reply(const sim::Bytes& request)
    {
        if (request.size() >= 2 && request[1] == 17) {
            sim::Bytes a{0, 17, uint8_t(IdentTag.size() + 4)};
            a.insert(a.end(), IdentTag.begin(), IdentTag.end());
            a.insert(a.end(), Version, Version + 4);
            return WithCrc(a);
        }
        return Answer(request);
    }
};

class Ov02Test : public smallunittest::TUnitTest<OV_02_namespace::TOV02_Frame> {
protected:
    void SetUp() override
    {
        Start([this](const sim::Bytes& request) { return dev.Reply(request); },
              [] { return std::make_unique<OV_02_namespace::TOV02_Frame>(nullptr); });
        host.pool.lost = nullptr;  // the page has no loss handling
        frame->PollTimer->stop();  // the tests tick it by hand
    }

    QLineEdit* Edit(const char* name) { return C<QLineEdit>(name); }
    QCheckBox* Box(const char* name) { return C<QCheckBox>(name); }
    void Identified() { frame->IdentState = 2; }

    TAdapter dev;
};

}  // namespace ov02test
