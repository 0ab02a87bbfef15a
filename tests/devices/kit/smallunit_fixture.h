#pragma once
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "services/services.h"
#include "platform/settings.h"
#include "tests/main/testsupport.h"
#include "tests/sim/fakepool.h"
#include "tests/sim/framehost.h"
#include "tests/sim/modbusinstrument.h"

namespace smallunittest {

// A record's raw bytes as the unit sends them, and back.
template <class T>
sim::Bytes RawBytes(const T& record)
{
    sim::Bytes b(sizeof record);
    std::memcpy(b.data(), &record, sizeof record);
    return b;
}
template <class T>
T FromRaw(const sim::Bytes& b)
{
    T r;
    std::memcpy(&r, b.data(), sizeof r);
    return r;
}

// A section mask remembered under a model's key ("SaveParams", "ExportParams").
inline void StoreMask(const char* key, const char* value, int32_t mask)
{
    platform::TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(key, true));
    reg.WriteInteger(value, mask);
}
inline std::optional<int32_t> StoredMask(const char* key, const char* value)
{
    platform::TRegistry reg;
    if (!reg.OpenKey(key, false) || !reg.ValueExists(value)) return std::nullopt;
    return reg.ReadInteger(value);
}

// What a test of a small unit's page does with it: plugs it into an open
// channel answered synchronously, finds its controls by name, and reads the
// requests it sent and the console lines it wrote.
template <class Frame>
class TUnitTest : public ::testing::Test {
protected:
    using Responder = std::function<std::optional<sim::Bytes>(const sim::Bytes& request)>;

    // The host plugged in with respond answering every request, then the page made by make.
    void Start(Responder respond, const std::function<std::unique_ptr<Frame>()>& make)
    {
        SetServiceHost(&host);
        host.pool.answerSynchronously = true;
        host.pool.responder = [respond](const sim::Bytes& request, TRequestId) { return respond(request); };
        frame = make();
        host.Attach(frame);
    }
    void TearDown() override
    {
        frame.reset();
        SetServiceHost(nullptr);
    }

    template <class T>
    T* C(const char* name)
    {
        T* w = frame->template Control<T>(name);
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    std::string Text(const char* name)
    {
        if (auto* e = frame->template Control<QLineEdit>(name)) return e->text().toStdString();
        if (auto* c = frame->template Control<QComboBox>(name)) return c->currentText().toStdString();
        return "<missing " + std::string(name) + ">";
    }
    void SetText(const char* name, const std::string& text) { C<QLineEdit>(name)->setText(QString::fromStdString(text)); }
    void Click(const char* button) { C<QPushButton>(button)->click(); }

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
        const auto l = Lines();
        return l.empty() ? "" : l.back();
    }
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

    // The data file of the page, its section dialog accepted.
    std::string SaveFile()
    {
        test::Prompts().dialogResults.push_back(QDialog::Accepted);
        std::ostringstream out;
        frame->SaveToStream(out);
        return out.str();
    }
    void LoadFile(const std::string& text)
    {
        std::istringstream in(text);
        frame->LoadFromStream(in);
    }

    sim::TPoolHost host;
    std::unique_ptr<Frame> frame;
};

}  // namespace smallunittest
