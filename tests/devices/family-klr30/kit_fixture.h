/*
 * A typed-test fixture for the two КЛР models: the KLR30 and KLR130 traits give each model's frame
 * and simulated instrument types, its page indices, its register addresses and the version it
 * reports. KitTest installs a TPoolHost as the service host before it builds the frame, then
 * attaches the frame and stops its poll timer. The host's fake pool answers each request from the
 * instrument at once, unless the test's silent predicate drops it. Helpers find controls by object
 * name, type into edits, pick pages in the tree and read the console and the sent requests.
 */
#pragma once
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTimer>
#include <QTreeWidget>
#include <memory>
#include <string>
#include <vector>

#include "widgets/goodtable.h"
#include "services/services.h"
#include "devices/klr130/klr130frame.h"
#include "devices/klr30/klr30frame.h"
#include "tests/main/testsupport.h"
#include "tests/sim/fakepool.h"
#include "tests/sim/framehost.h"
#include "tests/sim/klr30instrument.h"

namespace klrkit {

// What differs between the two models for these tests.
struct KLR30 {
    using Frame = KLR_30_namespace::TKLR30_Frame;
    using Device = sim::TKLR30Instrument;
    static constexpr int ArchivePage = KLR_30_namespace::pgArchive;
    static constexpr int CalibrationPage = KLR_30_namespace::pgCalibrationPage;
    static constexpr uint16_t CalibrationFirst = 40129;  // KT_100; BT_100 follows, KP_1 at +8
    // The model's register for the SMS sending interval, which the range test writes.
    static constexpr uint16_t SmsInterval = 40281;
    // The firmware text the VersionFirmware edit must show after identification, with its major
    // and minor numbers below.
    static constexpr const char* Version = "KLR-Н30.3.0 версия 1.4";
    static constexpr int Major = 1, Minor = 4;
};
struct KLR130 {
    using Frame = KLR_130_namespace::TKLR130_Frame;
    using Device = sim::TKLR130Instrument;
    static constexpr int ArchivePage = KLR_130_namespace::pgArchive;
    static constexpr int CalibrationPage = KLR_130_namespace::pgCalibrationPage;
    static constexpr uint16_t CalibrationFirst = 40128;
    static constexpr uint16_t SmsInterval = 40372;
    static constexpr const char* Version = "KLR-Н130.1.0 версия 2.5";
    static constexpr int Major = 2, Minor = 5;
};

// A frame of either model over a fake channel whose other end is the
// simulated instrument of that model.
template <class Model>
class KitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetServiceHost(&host);
        // The tests check the results right after a click, so answers are given at once rather
        // than later.
        host.pool.answerSynchronously = true;
        host.pool.responder = [this](const sim::Bytes& request, TRequestId id) -> std::optional<sim::Bytes> {
            // The silent predicate is asked first; returning nullopt leaves that request
            // unanswered.
            if (silent && silent(request)) return std::nullopt;
            return dev.Answer(request);
        };
        frame = std::make_unique<typename Model::Frame>(nullptr);
        frame->InitTables();
        host.Attach(frame);
        // With the timer stopped, a poll happens only when a test calls PollTimerTimer itself.
        frame->PollTimer->stop();
    }
    void TearDown() override
    {
        // The frame is destroyed while the service host is still installed, the reverse of the
        // order in SetUp.
        frame.reset();
        SetServiceHost(nullptr);
    }

    template <class T>
    T* C(const char* name)
    {
        T* w = frame->template Control<T>(name);
        // The failure names the missing control, but the helper still returns null.
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    void Type(const char* name, const char* text)
    {
        QLineEdit* e = C<QLineEdit>(name);
        e->setText(QString::fromUtf8(text));
        // The modified flag marks the edit as changed by the user, as real typing would.
        e->setModified(true);
    }
    void Click(const char* button) { C<QPushButton>(button)->click(); }
    void Select(int page)
    {
        // Picks the tree item whose UserRole data equals the page index; if no item matches, the
        // current item stays as it was.
        for (QTreeWidgetItemIterator it(frame->SelectTree); *it; ++it)
            if ((*it)->data(0, Qt::UserRole).toInt() == page) {
                frame->SelectTree->setCurrentItem(*it);
                return;
            }
    }
    std::string LastLine() const
    {
        if (host.console.empty()) return "";
        const std::string& l = host.console.back();
        // Drops everything up to the first " - ", so only the message text is compared; a line
        // without it is returned whole.
        const size_t dash = l.find(" - ");
        return dash == std::string::npos ? l : l.substr(dash + 3);
    }
    std::vector<TRequestId> SentIds() const
    {
        std::vector<TRequestId> ids;
        for (const auto& s : host.pool.sent) ids.push_back(s.id);
        return ids;
    }
    std::string Text(const char* name) { return C<QLineEdit>(name)->text().toStdString(); }
    devcommon::TModbusExchange& Ex() { return frame->ModbusExchange(); }
    int Rows(const char* grid)
    {
        // Returns -1 when the named control is not a TGoodTable.
        auto* g = dynamic_cast<TGoodTable*>(frame->ControlWidget(grid));
        EXPECT_NE(g, nullptr) << grid;
        return g ? g->RowCount() : -1;
    }

    sim::TPoolHost host;
    typename Model::Device dev;
    std::unique_ptr<typename Model::Frame> frame;
    // Requests the instrument leaves unanswered.
    std::function<bool(const sim::Bytes&)> silent;
};

using Models = ::testing::Types<KLR30, KLR130>;

}  // namespace klrkit
