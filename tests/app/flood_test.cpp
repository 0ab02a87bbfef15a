// A peer on the asynchronous Ethernet channel that sends without pause must
// not hold the window: the bytes come in bounded helpings with turns of the
// event loop between them, with the data log off and on, and the data log
// still shows every byte.
#include <gtest/gtest.h>

#include <QAction>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPlainTextEdit>
#include <QString>
#include <QTimer>
#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <string>

#include "app/mainform.h"
#include "channels/chanelpool.h"
#include "channels/settings/chanelframemoxa.h"
#include "platform/settings.h"
#include "services/saveselect.h"
#include "tests/main/testsupport.h"
#include "tests/sim/netpeer.h"

namespace {

constexpr int kTestChanelDevice = 14;
constexpr int kAsyncEthernetKind = 8;
// Far more than one event may take, sent as fast as the connection takes it.
constexpr size_t kFlood = size_t(8) << 20;
constexpr size_t kWrite = 64 * 1024;

// Bytes shown by the console's received-data log lines.
size_t LoggedBytes(const QString& console) {
    size_t bytes = 0;
    for (const QString& line : console.split('\n')) {
        const qsizetype at = line.indexOf("<<<");
        if (at < 0) continue;
        bytes += size_t(line.mid(at + 3).split(' ', Qt::SkipEmptyParts).size());
    }
    return bytes;
}

}  // namespace

TEST(AsyncFlood, BytesComeInBoundedHelpingsWithTheLoopTurningBetween) {
    for (bool dataLog : {false, true}) {
        SCOPED_TRACE(dataLog ? "data log on" : "data log off");
        test::ResetSettings();
        sim::TTcpPeer peer([](int fd) {
            std::mt19937 random(7);
            sim::Bytes block(kWrite);
            for (size_t sent = 0; sent < kFlood; sent += block.size()) {
                for (uint8_t& b : block) b = uint8_t(random());
                if (!sim::net::WriteAll(fd, block)) return;
            }
            sim::net::WaitClosed(fd, 60000);
        });
        {
            platform::TRegistry reg;
            reg.OpenKey("\\Software\\Kestrane\\Parvolite", true);
            reg.WriteInteger("TestChanel", 1);
            reg.CloseKey();
            reg.OpenKey(TChanelPoolForm::kKey, true);
            reg.WriteInteger("CurrentChanel", kAsyncEthernetKind);
            reg.WriteInteger("UsingAsyncChanel", 1);
            reg.CloseKey();
            reg.OpenKey(TFrameMoxa::kKey, true);
            reg.WriteString("IPAddress", "127.0.0.1");
            reg.WriteString("IPDataPort", std::to_string(peer.Port()));
        }
        TSaveSelectForm saveSelect;
        SaveSelectForm = &saveSelect;
        TChanelPoolForm* pool = nullptr;
        auto form = std::make_unique<TMainForm>([&](QWidget* owner, QWidget* rx, QWidget* tx) -> TChanelPoolIntf* {
            pool = new TChanelPoolForm(owner, rx, tx);
            return pool;
        });
        form->SelectDevice(kTestChanelDevice);
        form->DeviceComboBoxChange();
        form->DataProtocolAction->setChecked(dataLog);
        // Counted where the frame would get them; the data log line is written before.
        size_t received = 0, sinceTurn = 0, mostInATurn = 0;
        ASSERT_NE(pool, nullptr);
        pool->SetOnRecvPacketEvent([&](const uint8_t*, uint16_t n, TRequestId) {
            received += n;
            sinceTurn += n;
        });
        // Fires once a turn of the event loop.
        QTimer turn;
        QElapsedTimer clock;
        clock.start();
        qint64 last = 0, longestGap = 0;
        QObject::connect(&turn, &QTimer::timeout, [&] {
            mostInATurn = std::max(mostInATurn, sinceTurn);
            sinceTurn = 0;
            longestGap = std::max(longestGap, clock.elapsed() - last);
            last = clock.elapsed();
        });
        turn.start(0);
        form->ConnectButtonClick();
        {
            QEventLoop loop;
            QTimer guard;
            QObject::connect(&turn, &QTimer::timeout, &loop, [&] {
                if (received >= kFlood) loop.quit();
            });
            QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
            guard.start(40000);
            loop.exec();
        }
        turn.stop();
        mostInATurn = std::max(mostInATurn, sinceTurn);
        // For the record only: how long the window went without answering.
        RecordProperty(dataLog ? "LongestGapDataLogMs" : "LongestGapMs", int(longestGap));

        EXPECT_EQ(received, kFlood);
        // One event takes a few chunks (its last one may pass the bound), a
        // turn of the loop no more than a couple of events.
        const size_t event = size_t(TChanelPoolForm::kRelayPerEvent + TChanelPoolForm::kRelayChunk);
        EXPECT_LE(mostInATurn, 2 * event) << "the window went " << longestGap << " ms without answering";
        if (dataLog) {
            EXPECT_EQ(LoggedBytes(form->ConsoleMemo->toPlainText()), received);
        }
        form.reset();
        SaveSelectForm = nullptr;
    }
}
