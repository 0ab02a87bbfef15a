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

#include "app/controls/goodtable.h"
#include "app/services/services.h"
#include "devices/pev02x/pev02xframe.h"
#include "tests/main/testsupport.h"
#include "tests/sim/fakepool.h"
#include "tests/sim/pev02collector.h"

namespace pevtest {

using PEV02x_namespace::TPev02x_Frame;

// The main window's part: console, save-name resets and a channel whose
// other end is the simulated collector.
class THost : public TServiceHost {
public:
    void AddConsoleLine(const std::string& line) override { console.push_back(line); }
    TChanelPoolIntf* Pool() override { return &pool; }
    bool AutoRequestOn() override { return false; }
    bool DataLogOn() override { return false; }
    bool ChanelLogOn() override { return false; }
    void ClearSaveFileName() override { ++saveNameClears; }

    sim::TFakeChanelPool pool;
    std::vector<std::string> console;
    int saveNameClears = 0;
};

class PevTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::Prompts();
        SetServiceHost(&host);
        host.pool.answerSynchronously = true;
        host.pool.responder = [this](const sim::Bytes& request, TRequestId) { return dev.Answer(request); };
        frame = std::make_unique<TPev02x_Frame>(nullptr);
        frame->InitTables();
        host.pool.recv = [this](const uint8_t* d, uint16_t n, TRequestId id) { frame->OnRecvPacket(d, n, id); };
        host.pool.lost = [this](TRequestId id) { frame->OnLostPacket(id); };
        host.pool.SetState(csOpen);
    }
    void TearDown() override
    {
        frame.reset();
        SetServiceHost(nullptr);
    }

    // Identified with a supported version; the requests of the identification are forgotten.
    void Identify()
    {
        frame->ReadAll();
        ASSERT_EQ(frame->IdentState, 2);
        host.pool.sent.clear();
        host.console.clear();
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

    std::vector<TRequestId> SentIds() const
    {
        std::vector<TRequestId> ids;
        for (const auto& s : host.pool.sent) ids.push_back(s.id);
        return ids;
    }
    // Console lines without their time prefix.
    std::vector<std::string> Lines() const
    {
        std::vector<std::string> out;
        for (const std::string& l : host.console) {
            const size_t dash = l.find(" - ");
            out.push_back(dash == std::string::npos ? l : l.substr(dash + 3));
        }
        return out;
    }
    std::string LastLine() const
    {
        auto l = Lines();
        return l.empty() ? "" : l.back();
    }
    std::string Cell(int r, int c) const { return frame->ArchiveInfoTable->GetCells(r, c); }
    std::vector<std::string> Row(int r) const
    {
        std::vector<std::string> row;
        for (int c = 0; c < 10; ++c) row.push_back(Cell(r, c));
        return row;
    }

    THost host;
    sim::TPev02Collector dev;
    std::unique_ptr<TPev02x_Frame> frame;
};

}  // namespace pevtest
