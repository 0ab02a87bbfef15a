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
#include "tests/main/testsupport.h"
#include "tests/sim/fakepool.h"
#include "tests/sim/modbusinstrument.h"

namespace gu02test {

using namespace GU02_namespace;

class THost : public TServiceHost {
public:
    void AddConsoleLine(const std::string& line) override { console.push_back(line); }
    TChanelPoolIntf* Pool() override { return &pool; }
    bool AutoRequestOn() override { return autoRequest; }
    bool DataLogOn() override { return false; }
    bool ChanelLogOn() override { return false; }
    void ClearSaveFileName() override { ++saveNameClears; }

    sim::TFakeChanelPool pool;
    std::vector<std::string> console;
    bool autoRequest = false;
    int saveNameClears = 0;
};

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

class Gu02Test : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetServiceHost(&host);
        host.pool.answerSynchronously = true;
        host.pool.responder = [this](const sim::Bytes& request, TRequestId) { return dev.Reply(request); };
        saveSelect = std::make_unique<TSaveSelectForm>();
        SaveSelectForm = saveSelect.get();
        frame = std::make_unique<TGU02_Frame>(nullptr);
        host.pool.recv = [this](const uint8_t* d, uint16_t n, TRequestId id) { frame->OnRecvPacket(d, n, id); };
        host.pool.lost = [this](TRequestId id) { frame->OnLostPacket(id); };
        host.pool.SetState(csOpen);
        frame->PollTimer->stop();  // the tests tick it by hand
    }
    void TearDown() override
    {
        frame.reset();
        SaveSelectForm = nullptr;
        saveSelect.reset();
        SetServiceHost(nullptr);
    }

    template <class T>
    T* C(const char* name)
    {
        T* w = frame->Control<T>(name);
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    std::string Text(const char* name)
    {
        if (auto* e = frame->Control<QLineEdit>(name)) return e->text().toStdString();
        if (auto* c = frame->Control<QComboBox>(name)) return c->currentText().toStdString();
        return "<missing " + std::string(name) + ">";
    }
    void SetText(const char* name, const std::string& text)
    {
        C<QLineEdit>(name)->setText(QString::fromStdString(text));
    }
    void Click(const char* button) { C<QPushButton>(button)->click(); }
    void Select(int page)
    {
        for (QTreeWidgetItemIterator it(frame->SelectTree); *it; ++it)
            if ((*it)->data(0, Qt::UserRole).toInt() == page) {
                frame->SelectTree->setCurrentItem(*it);
                return;
            }
    }
    void Identify()
    {
        frame->SendSlaveIdRequest(true);
        ASSERT_EQ(frame->IdentState, 2);
        Clear();
    }
    std::vector<TRequestId> SentIds() const
    {
        std::vector<TRequestId> ids;
        for (const auto& s : host.pool.sent) ids.push_back(s.id);
        return ids;
    }
    std::vector<std::string> Lines() const
    {
        std::vector<std::string> out;
        for (const std::string& l : host.console) {
            const size_t dash = l.find(" - ");
            out.push_back(dash == std::string::npos ? l : l.substr(dash + 3));
        }
        return out;
    }
    void Clear()
    {
        host.pool.sent.clear();
        host.console.clear();
    }
    void Deliver(sim::Bytes answer, TRequestId id)
    {
        answer = sim::TModbusInstrument::WithCrc(answer);
        frame->OnRecvPacket(answer.data(), uint16_t(answer.size()), id);
    }

    THost host;
    TUnit dev;
    std::unique_ptr<TSaveSelectForm> saveSelect;
    std::unique_ptr<TGU02_Frame> frame;
};

}  // namespace gu02test
