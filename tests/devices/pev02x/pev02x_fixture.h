#pragma once
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <memory>
#include <string>
#include <vector>

#include "widgets/goodtable.h"
#include "services/services.h"
#include "devices/pev02x/pev02xframe.h"
#include "tests/devices/kit/smallunit_fixture.h"
#include "tests/main/testsupport.h"
#include "tests/sim/fakepool.h"
#include "tests/sim/pev02collector.h"

namespace pevtest {

using PEV02x_namespace::TPev02x_Frame;

class PevTest : public smallunittest::TUnitTest<TPev02x_Frame> {
protected:
    void SetUp() override
    {
        test::Prompts();
        Start([this](const sim::Bytes& request) { return dev.Answer(request); }, [] {
            auto f = std::make_unique<TPev02x_Frame>(nullptr);
            f->InitTables();
            return f;
        });
    }

    // Identified with a supported version; the requests of the identification are forgotten.
    void Identify()
    {
        frame->ReadAll();
        ASSERT_EQ(frame->IdentState, 2);
        Clear();
    }
    // Requests are kept but not answered: the test delivers them one by one.
    void Hold() { host.pool.responder = nullptr; }
    // Answers the last request sent as the collector does.
    void AnswerLast()
    {
        ASSERT_FALSE(host.pool.sent.empty());
        const auto last = host.pool.sent.back();
        auto answer = dev.Answer(last.data);
        ASSERT_TRUE(answer.has_value());
        host.pool.Deliver(*answer, last.id);
    }

    std::string Cell(int r, int c) const { return frame->ArchiveInfoTable->GetCells(r, c); }
    std::vector<std::string> Row(int r) const
    {
        std::vector<std::string> row;
        for (int c = 0; c < 10; ++c) row.push_back(Cell(r, c));
        return row;
    }

    sim::TPev02Collector dev;
};

}  // namespace pevtest
