// A USB serial adapter pulled out while its channel is open: from then on the
// port's reads and writes fail with EIO, as they do on a pseudo-terminal whose
// far end has hung up.
#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QToolButton>
#include <algorithm>
#include <memory>

#include "app/mainform.h"
#include "services/saveselect.h"
#include "services/services.h"
#include "channels/settings/chanelframe232.h"
#include "channels/chanelpool.h"
#include "channels/transports/comprt.h"
#include "channels/modbus.h"
#include "platform/settings.h"
#include "tests/app/recordingframe.h"
#include "tests/main/testsupport.h"
#include "tests/sim/ptyinstrument.h"

namespace {

size_t Containing(const std::vector<std::string>& lines, const std::string& text) {
    return size_t(std::count_if(lines.begin(), lines.end(),
                                [&](const std::string& l) { return l.find(text) != std::string::npos; }));
}

}  // namespace

// The channel closes itself at the first request that finds the device gone:
// the connect button and its caption follow, the console says once why (on
// one line), and every request handed to the channel still comes back as a
// loss, so a transfer waiting for it ends.
TEST(PortGone, TheSerialChannelClosesItselfAndSaysOnceWhy) {
    test::ResetSettings();
    {
        platform::TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(TFrame232::kKey, true));
        reg.WriteInteger("ComPort", 0);
    }
    sim::TPtyInstrument pty;
    const std::vector<std::string> saved = comprt::ComPort::ComList().All();
    comprt::ComPort::ComList().Replace({pty.SlavePath()});
    // The first request is answered; the second finds the adapter pulled out.
    pty.SetScript([&pty](const sim::TPtyInstrument::Bytes&) -> std::optional<sim::TPtyInstrument::Reply> {
        if (pty.RequestCount() >= 2) {
            pty.HangUp();
            return std::nullopt;
        }
        return sim::TPtyInstrument::Reply{sim::TPtyInstrument::ReadAnswer(1, 3, {0, 7}), 0};
    });
    TSaveSelectForm saveSelect;
    SaveSelectForm = &saveSelect;
    TChanelPoolForm* pool = nullptr;
    auto form = std::make_unique<TMainForm>([&](QWidget* owner, QWidget* rx, QWidget* tx) -> TChanelPoolIntf* {
        pool = new TChanelPoolForm(owner, rx, tx);
        return pool;
    });
    test::UseRecordingFrames(*form);
    form->SelectDevice(12);
    form->DeviceComboBoxChange();
    ASSERT_NE(pool, nullptr);
    if (auto* f = qobject_cast<TFrame232*>(pool->SettingsFrame())) f->TotalTimeout->setText("300");
    auto console = [&] {
        std::vector<std::string> lines;
        for (const QString& l : form->ConsoleMemo->toPlainText().split('\n'))
            if (!l.isEmpty()) lines.push_back(l.toStdString());
        return lines;
    };

    form->ConnectButtonClick();
    ASSERT_TRUE(test::WaitFor([&] { return pool->IsOpen(); }, 5000)) << testing::PrintToString(console());
    EXPECT_EQ(form->ConnectButton->text().toStdString(), "Отключиться");
    uint8_t request[8];
    size_t length = sizeof request;
    ASSERT_TRUE(BuildReadRegistersRequest(request, length, 1, 40001, 1));
    auto calls = [&](const char* name) {
        const auto& c = test::RecordingFrame(*form)->Calls;
        return size_t(std::count(c.begin(), c.end(), name));
    };
    EXPECT_EQ(SendPacket(request, uint16_t(length), 1, 0), 1);
    ASSERT_TRUE(test::WaitFor([&] { return calls("OnRecvPacket") == 1; }, 5000));

    // The transfer's requests and repeats, queued at once.
    for (TRequestId id = 2; id <= 5; ++id) SendPacket(request, uint16_t(length), id, 0);
    ASSERT_TRUE(test::WaitFor([&] { return !pool->IsOpen() && calls("OnLostPacket") == 4; }, 5000))
        << testing::PrintToString(console());
    EXPECT_FALSE(form->ConnectButton->isChecked());
    EXPECT_EQ(form->ConnectButton->text().toStdString(), "Подключиться");
    // A request after the close is lost at once, without a line of its own.
    const std::vector<std::string> before = console();
    SendPacket(request, uint16_t(length), 6, 0);
    ASSERT_TRUE(test::WaitFor([&] { return calls("OnLostPacket") == 5; }, 5000));

    const std::vector<std::string> lines = console();
    EXPECT_EQ(lines, before);
    EXPECT_EQ(Containing(lines, "Устройство порта отключено. Системная ошибка. Код: 5. Input/output error"), 1u)
        << testing::PrintToString(lines);
    EXPECT_EQ(Containing(lines, "Input/output error"), 1u);
    EXPECT_EQ(Containing(lines, "COM-порт не открыт"), 0u);
    EXPECT_EQ(Containing(lines, "Канал закрыт"), 1u);

    form.reset();
    SaveSelectForm = nullptr;
    comprt::ComPort::ComList().Replace(saved);
}
