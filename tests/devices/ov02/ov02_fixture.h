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

#include "app/services/services.h"
#include "channels/crc16.h"
#include "devices/ov02/ov02frame.h"
#include "tests/main/testsupport.h"
#include "tests/sim/fakepool.h"
#include "tests/sim/modbusinstrument.h"

namespace ov02test {

// The main window's part: console, auto-request switch, data log switch and a
// channel whose other end is a simulated RE-02 adapter.
class THost : public TServiceHost {
public:
    void AddConsoleLine(const std::string& line) override { console.push_back(line); }
    TChanelPoolIntf* Pool() override { return &pool; }
    bool AutoRequestOn() override { return autoRequest; }
    bool DataLogOn() override { return dataLog; }
    bool ChanelLogOn() override { return false; }
    void ClearSaveFileName() override { ++saveNameClears; }

    sim::TFakeChanelPool pool;
    std::vector<std::string> console;
    bool autoRequest = false;
    bool dataLog = false;
    int saveNameClears = 0;
};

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

class Ov02Test : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetServiceHost(&host);
        host.pool.answerSynchronously = true;
        host.pool.responder = [this](const sim::Bytes& request, TRequestId) { return dev.Reply(request); };
        frame = std::make_unique<OV_02_namespace::TOV02_Frame>(nullptr);
        host.pool.recv = [this](const uint8_t* d, uint16_t n, TRequestId id) { frame->OnRecvPacket(d, n, id); };
        host.pool.SetState(csOpen);
        frame->PollTimer->stop();  // the tests tick it by hand
    }
    void TearDown() override
    {
        frame.reset();
        SetServiceHost(nullptr);
    }

    template <class T>
    T* C(const char* name)
    {
        T* w = frame->Control<T>(name);
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    QLineEdit* Edit(const char* name) { return C<QLineEdit>(name); }
    std::string Text(const char* name)
    {
        if (auto* e = frame->Control<QLineEdit>(name)) return e->text().toStdString();
        if (auto* c = frame->Control<QComboBox>(name)) return c->currentText().toStdString();
        return "<missing " + std::string(name) + ">";
    }
    void SetText(const char* name, const std::string& text) { Edit(name)->setText(QString::fromStdString(text)); }
    void Click(const char* button) { C<QPushButton>(button)->click(); }
    QCheckBox* Box(const char* name) { return C<QCheckBox>(name); }

    QTreeWidgetItem* NodeOf(int page)
    {
        for (QTreeWidgetItemIterator it(frame->SelectTree); *it; ++it)
            if ((*it)->data(0, Qt::UserRole).toInt() == page) return *it;
        return nullptr;
    }
    void Select(int page) { frame->SelectTree->setCurrentItem(NodeOf(page)); }

    std::vector<TRequestId> SentIds() const
    {
        std::vector<TRequestId> ids;
        for (const auto& s : host.pool.sent) ids.push_back(s.id);
        return ids;
    }
    const sim::TFakeChanelPool::Sent& LastSent() const { return host.pool.sent.back(); }
    std::string LastLine() const
    {
        if (host.console.empty()) return "";
        const std::string& l = host.console.back();
        const size_t dash = l.find(" - ");
        return dash == std::string::npos ? l : l.substr(dash + 3);
    }
    void Identified() { frame->IdentState = 2; }
    void Clear()
    {
        host.pool.sent.clear();
        host.console.clear();
    }
    // An answer with its CRC delivered to the page.
    void Deliver(sim::Bytes answer, TRequestId id)
    {
        answer = sim::TModbusInstrument::WithCrc(answer);
        frame->OnRecvPacket(answer.data(), uint16_t(answer.size()), id);
    }

    THost host;
    TAdapter dev;
    std::unique_ptr<OV_02_namespace::TOV02_Frame> frame;
};

}  // namespace ov02test
