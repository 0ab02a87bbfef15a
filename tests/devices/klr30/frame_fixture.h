/*
 * A fixture that builds a fresh КЛР-Н30 frame for each test and wires it to a simulated pool host
 * whose requests a simulated instrument answers at once, so each click or read has finished before
 * the next statement. SetUp registers the host as the service host before it constructs the frame,
 * fills the tables, attaches the frame and stops its poll timer; TearDown destroys the frame
 * before it unregisters the host. The helpers find controls by object name, read or type their
 * text, choose pages through the selection tree, list the ids of sent requests and strip the time
 * prefix from the last console line.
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
#include "devices/klr30/klr30frame.h"
#include "tests/main/testsupport.h"
#include "tests/sim/fakepool.h"
#include "tests/sim/framehost.h"
#include "tests/sim/klr30instrument.h"

namespace klr30frametest {

class FrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The host must be registered before the frame is built; TearDown undoes the two steps in
        // reverse order.
        SetServiceHost(&host);
        // Synchronous answers make every request complete inside the call that sent it.
        host.pool.answerSynchronously = true;
        // Every request's bytes go to the simulated instrument, whose reply is returned; the
        // request id is ignored.
        host.pool.responder = [this](const sim::Bytes& request, TRequestId) { return dev.Answer(request); };
        frame = std::make_unique<KLR_30_namespace::TKLR30_Frame>(nullptr);
        frame->InitTables();
        host.Attach(frame);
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
        // If the control is missing, a non-fatal failure naming it is recorded and null is still
        // returned.
        T* w = frame->Control<T>(name);
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    std::string Text(const char* name)
    {
        // A line edit is tried first, then a combo's current text. If neither exists the result is
        // "<missing name>", so any comparison fails and shows the name.
        if (QLineEdit* e = frame->Control<QLineEdit>(name)) return e->text().toStdString();
        QComboBox* c = frame->Control<QComboBox>(name);
        return c ? c->currentText().toStdString() : "<missing " + std::string(name) + ">";
    }
    void Click(const char* button) { C<QPushButton>(button)->click(); }
    // Puts text into an edit or an editable combo as the engineer would type it.
    void Type(const char* name, const std::string& text)
    {
        const QString t = QString::fromStdString(text);
        if (auto* e = frame->Control<QLineEdit>(name)) {
            e->setText(t);
            // QLineEdit::setText clears the modified flag, so it is set again afterwards, as a
            // typed edit would leave it.
            e->setModified(true);
        } else if (auto* c = frame->Control<QComboBox>(name)) {
            c->setEditText(t);
        } else {
            ADD_FAILURE() << "no control " << name;
        }
    }
    // The read button of a page: the page is chosen first, as the engineer does.
    void Read(int page)
    {
        // Auto-request is switched off just while the page is selected, so the selection itself
        // sends nothing, and the saved setting is then restored; the read goes out only through
        // GetParamsMessage.
        const bool autoRequest = host.autoRequest;
        host.autoRequest = false;
        Select(page);
        host.autoRequest = autoRequest;
        frame->GetParamsMessage(nullptr);
    }
    // The first tree node that opens this page.
    QTreeWidgetItem* NodeOf(int page)
    {
        // Walks the whole tree in order and matches the page number kept in column 0 under
        // Qt::UserRole; null if no node opens the page.
        for (QTreeWidgetItemIterator it(frame->SelectTree); *it; ++it)
            if ((*it)->data(0, Qt::UserRole).toInt() == page) return *it;
        return nullptr;
    }
    QTreeWidgetItem* NodeNamed(const char* text)
    {
        // Compares the node's column-0 text exactly with the name decoded from UTF-8; null if no
        // node has it.
        for (QTreeWidgetItemIterator it(frame->SelectTree); *it; ++it)
            if ((*it)->text(0) == QString::fromUtf8(text)) return *it;
        return nullptr;
    }
    // A page with no node passes null and leaves the tree with no current item.
    void Select(int page) { frame->SelectTree->setCurrentItem(NodeOf(page)); }

    std::vector<TRequestId> SentIds() const
    {
        std::vector<TRequestId> ids;
        // The ids come in the order the requests were sent.
        for (const auto& s : host.pool.sent) ids.push_back(s.id);
        return ids;
    }
    // The last console line without its time prefix.
    std::string LastLine() const
    {
        if (host.console.empty()) return "";
        const std::string& l = host.console.back();
        // Cuts through the first " - " only: "prefix - Архив считан" gives "Архив считан", and a
        // line without " - " is returned whole.
        const size_t dash = l.find(" - ");
        return dash == std::string::npos ? l : l.substr(dash + 3);
    }
    // Tests that expect selections to send requests call this first.
    void Identified() { frame->IdentState = 2; }

    // Auto-request starts on; tests that want a selection only to switch pages turn
    // host.autoRequest off.
    sim::TPoolHost host{/*autoRequests=*/true};
    sim::TKLR30Instrument dev;
    // Declared last and reset explicitly in TearDown, before the service host is cleared.
    std::unique_ptr<KLR_30_namespace::TKLR30_Frame> frame;
};

}  // namespace klr30frametest
