/*
 * Gives every frame test a KLR-130 frame wired to a simulated Modbus instrument through a fake
 * request pool. SetUp installs the host as the service host, makes the pool answer each request at
 * once from dev, and stops the poll timer, so a page read finishes inside the call that sends it.
 * Helpers find controls by name, select pages through the navigation tree, trigger reads and
 * inspect sent request ids and console lines. Tests change the instrument's registers first, then
 * read, then check the controls.
 */
#pragma once
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <memory>
#include <string>
#include <vector>

#include "services/services.h"
#include "devices/klr130/klr130frame.h"
#include "tests/main/testsupport.h"
#include "tests/sim/fakepool.h"
#include "tests/sim/framehost.h"
#include "tests/sim/modbusinstrument.h"

namespace frametest {

// Each test gets a fresh frame, instrument and host; nothing is shared between tests.
class FrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetServiceHost(&host);
        // The reply is handled inside the send call, so a Read has already updated the controls
        // when it returns.
        host.pool.answerSynchronously = true;
        // Every request's bytes go to dev, which answers from its current registers.
        host.pool.responder = [this](const sim::Bytes& request, TRequestId) { return dev.Answer(request); };
        frame = std::make_unique<KLR_130_namespace::TKLR130_Frame>(nullptr);
        // Tables are initialised before the host is attached, the order the frame is used in.
        frame->InitTables();
        host.Attach(frame);
        frame->PollTimer->stop();  // the tests tick it by hand
    }
    void TearDown() override
    {
        // The frame is destroyed while the service host is still installed, the reverse of SetUp.
        frame.reset();
        SetServiceHost(nullptr);
    }

    template <class T>
    T* C(const char* name)
    {
        T* w = frame->Control<T>(name);
        // A missing control fails the test but still returns null, so callers that continue must
        // check it.
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    QLineEdit* Edit(const char* name) { return C<QLineEdit>(name); }
    // Tries a line edit first, then a combo box, and returns a marker text instead of failing when
    // neither exists.
    std::string Text(const char* name)
    {
        QLineEdit* e = frame->Control<QLineEdit>(name);
        if (e) return e->text().toStdString();
        QComboBox* c = frame->Control<QComboBox>(name);
        return c ? c->currentText().toStdString() : "<missing " + std::string(name) + ">";
    }
    void Click(const char* button) { C<QPushButton>(button)->click(); }
    // The read button of a page: the page is chosen first, as the engineer does.
    void Read(int page)
    {
        const bool autoRequest = host.autoRequest;
        // Turns automatic requests off during selection so that only the explicit GetParamsMessage
        // request is sent, and then restores the previous setting.
        host.autoRequest = false;
        Select(page);
        host.autoRequest = autoRequest;
        frame->GetParamsMessage(nullptr);
    }

    // The tree node that opens this page (the first such node).
    QTreeWidgetItem* NodeOf(int page)
    {
        // Pages are matched by the integer in each node's UserRole data, and the first match in
        // tree order is used.
        for (QTreeWidgetItemIterator it(frame->SelectTree); *it; ++it)
            if ((*it)->data(0, Qt::UserRole).toInt() == page) return *it;
        return nullptr;
    }
    // An unknown page yields null, which clears the current tree item.
    void Select(int page) { frame->SelectTree->setCurrentItem(NodeOf(page)); }

    std::vector<TRequestId> SentIds() const
    {
        std::vector<TRequestId> ids;
        for (const auto& s : host.pool.sent) ids.push_back(s.id);
        return ids;
    }
    bool Sent(TRequestId id) const
    {
        for (const auto& s : host.pool.sent)
            if (s.id == id) return true;
        return false;
    }
    // The last console line without its time prefix.
    std::string LastLine() const
    {
        if (host.console.empty()) return "";
        const std::string& l = host.console.back();
        const size_t dash = l.find(" - ");
        // Skips the three characters of " - " after the time.
        return dash == std::string::npos ? l : l.substr(dash + 3);
    }
    void Identified() { frame->IdentificationState = 2; }

    // Automatic requests start on, so selecting a page reads it unless a test turns this off. The
    // responder lambda reaches dev through this.
    sim::TPoolHost host{/*autoRequests=*/true};
    sim::TKLR130Instrument dev;
    std::unique_ptr<KLR_130_namespace::TKLR130_Frame> frame;
};

}  // namespace frametest
