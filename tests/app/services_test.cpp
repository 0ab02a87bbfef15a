/*
 * Tests the free service functions that device code calls. With no main window each one returns a
 * neutral value. The log-line formatters lay out the id or channel name, the direction and the
 * bytes, masking any secret spans. Through a window, the data log and the channel log each follow
 * their own protocol action, and the GPRS preset table answers only indices it knows.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <memory>

#include "app/mainform.h"
#include "services/services.h"
#include "tests/main/testsupport.h"
#include "tests/sim/fakepool.h"

// Runs before any TMainForm exists: a send reports 0, the queue count is -1, and the calls that
// return nothing must simply return.
TEST(Services, NeutralWithoutMainWindow) {
    ASSERT_EQ(TMainForm::Instance(), nullptr);
    uint8_t b[3] = {1, 2, 3};
    EXPECT_EQ(SendPacket(b, 3, 1, 0), 0);
    EXPECT_FALSE(IsChanelOpen());
    EXPECT_FALSE(IsAutoRequest());
    EXPECT_FALSE(RepeatPacket(1));
    EXPECT_EQ(GetQueueCount(), -1);
    EXPECT_EQ(GetNetAddress(), 0);
    ConsoleMessage("nothing");  // dropped, no crash
    WakeUp(1);
    ResetSaveFileName();
}

TEST(Services, LogLineFormats) {
    const uint8_t req[8] = {0x01, 0x03, 0x00, 0x00, 0x00, 0x0A, 0xC5, 0xCD};
    // The id is right-aligned in five places after "( " (12 gives "(    12", 123456 overflows to
    // "( 123456"), then ">>>  " for a request or "<<<  " for an answer, and each byte as two
    // upper-case hex digits and a blank.
    EXPECT_EQ(FormatDataLogLine(req, 8, 12, true), "(    12 ) >>>  01 03 00 00 00 0A C5 CD ");
    EXPECT_EQ(FormatDataLogLine(req, 2, 123456, false), "( 123456 ) <<<  01 03 ");
    EXPECT_EQ(FormatDataLogLine(req, 0, -1, true), "(    -1 ) >>>  ");
    EXPECT_EQ(FormatChanelLogLine(req, 3, "OV02", true), "( OV02 ) >>>  01 03 00 ");
    EXPECT_EQ(FormatChanelLogLine(req, 1, "GPRS", false), "( GPRS ) <<<  01 ");
    // A span is {first byte, byte count}: {2, 3} turns bytes 2, 3 and 4 into "**" and leaves the
    // rest, so a masked line keeps the length of the plain one.
    std::vector<TSecretSpan> mask{{2, 3}};
    EXPECT_EQ(FormatDataLogLine(req, 8, 5, true, &mask), "(     5 ) >>>  01 03 ** ** ** 0A C5 CD ");
}

TEST(Services, DataLogThroughTheWindowMasksSecretsBothWays) {
    test::ResetSettings();
    sim::TFakeChanelPool* pool = nullptr;
    // The fake pool answers synchronously, so a request and its answer are both in the console by
    // the time SendPacket returns.
    auto form = std::make_unique<TMainForm>([&](QWidget*, QWidget*, QWidget*) {
        pool = new sim::TFakeChanelPool;
        pool->answerSynchronously = true;
        pool->responder = [](const sim::Bytes&, TRequestId) { return sim::Bytes{0x01, 0x10, 0xAA, 0xBB, 0x07}; };
        return pool;
    });
    auto lines = [&] { return form->ConsoleMemo->toPlainText().split('\n', Qt::SkipEmptyParts); };
    const uint8_t req[6] = {0x01, 0x10, 0x31, 0x32, 0x33, 0x34};
    // Log off: nothing written, but the request still goes out.
    EXPECT_EQ(SendPacket(req, 6, 3, 0), 1);
    EXPECT_TRUE(lines().isEmpty());
    EXPECT_EQ(pool->sent.size(), 1u);

    form->DataProtocolAction->setChecked(true);
    // The first span list masks the request and the second masks the answer: {2, 4} hides 31 32 33
    // 34, and {2, 2} hides AA BB but leaves the trailing 07.
    TPacketSecrets secrets{{{2, 4}}, {{2, 2}}};
    SendPacket(req, 6, 42, 0, &secrets);
    ASSERT_EQ(lines().size(), 2);
    EXPECT_EQ(lines()[0].toStdString(), "(    42 ) >>>  01 10 ** ** ** ** ");
    EXPECT_EQ(lines()[1].toStdString(), "(    42 ) <<<  01 10 ** ** 07 ");
    // The channel log is independent of the data log.
    ChanelLog(req, 2, "GPRS", true);
    EXPECT_EQ(lines().size(), 2);
    form->ChanelProtocolAction->setChecked(true);
    ChanelLog(req, 2, "GPRS", true);
    EXPECT_EQ(lines().last().toStdString(), "( GPRS ) >>>  01 10 ");

    // The queue count passes straight through from the pool while the window lives, and falls back
    // to -1 once the window is gone.
    pool->queueCount = 4;
    EXPECT_EQ(GetQueueCount(), 4);
    form->SaveFileName = "x.xml";
    ResetSaveFileName();
    EXPECT_TRUE(form->SaveFileName.empty());
    form.reset();
    EXPECT_EQ(GetQueueCount(), -1);
}

TEST(Services, GprsPresets) {
    EXPECT_EQ(GetGprsPreset(2, 0), "internet");
    EXPECT_EQ(GetGprsPreset(2, 2), "");
    EXPECT_EQ(GetGprsPreset(0, 1), "*99***1#");
    EXPECT_EQ(GetGprsPreset(0, 2), "kvd");
    EXPECT_EQ(GetGprsPreset(1, 3), "sorvant");
    EXPECT_FALSE(GetGprsPreset(1, 0).empty());
    // Out-of-range sets and fields, negative ones included, give an empty string rather than
    // failing; field 2 of set 2 is in range yet also empty.
    for (int field = -1; field <= 4; ++field) {
        EXPECT_EQ(GetGprsPreset(3, field), "");
        EXPECT_EQ(GetGprsPreset(-1, field), "");
    }
    EXPECT_EQ(GetGprsPreset(0, 4), "");
}
