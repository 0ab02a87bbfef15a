/*
 * Drives the test-channel device frame through its controls, against a main window whose pool is a
 * fake that records each request it is given. The tests cover how each mode (Modbus, ASCII, hex,
 * with CRC, CR and PPP options) turns the controls into bytes, and how bad input raises a
 * conversion error and sends nothing. They also cover the 1024-byte build buffer and the 512-byte
 * queue limit, the repeat timer, the packet list with its menu, and saving and loading the list as
 * XML.
 */
#include "app/testframe.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTimer>
#include <QTreeWidget>
#include <memory>
#include <sstream>

#include "app/mainform.h"
#include "services/saveselect.h"
#include "channels/crc16.h"
#include "platform/exception.h"
#include "platform/settings.h"
#include "tests/main/testsupport.h"
#include "tests/sim/fakepool.h"

using TEST_namespace::TTest_Frame;
using Bytes = std::vector<uint8_t>;

namespace {

struct Fixture {
    sim::TFakeChanelPool* pool = nullptr;
    std::unique_ptr<TMainForm> form;
    TTest_Frame* frame = nullptr;

    // Settings are reset and the registry value is written before the window is built, so that the
    // window sees them when it sets up. Device 14 is then selected and applied, and the frame is
    // kept as the TTest_Frame it must be; it is null if another frame type was made.
    Fixture() {
        test::ResetSettings();
        platform::TRegistry r;
        r.OpenKey("\\Software\\Kestrane\\Parvolite", true);
        r.WriteInteger("TestChanel", 1);
        r.CloseKey();
        form = std::make_unique<TMainForm>([this](QWidget*, QWidget*, QWidget*) {
            pool = new sim::TFakeChanelPool;
            return pool;
        });
        form->SelectDevice(14);
        form->DeviceComboBoxChange();
        frame = dynamic_cast<TTest_Frame*>(form->DeviceFrame());
    }
    // Returns the last non-empty console line with everything up to and including the first " - "
    // cut off. A line without " - " is returned whole, and an empty console gives "".
    std::string Last() {
        QStringList lines = form->ConsoleMemo->toPlainText().split('\n', Qt::SkipEmptyParts);
        if (lines.isEmpty()) return "";
        std::string l = lines.back().toStdString();
        size_t p = l.find(" - ");
        return p == std::string::npos ? l : l.substr(p + 3);
    }
};

// Appends the CRC16 of the bytes low byte first, as the frame's Modbus packets carry it.
Bytes WithCrc(Bytes b) {
    uint16_t crc = CalcCrc16(b.data(), b.size());
    b.push_back(uint8_t(crc));
    b.push_back(uint8_t(crc >> 8));
    return b;
}

// Defaults match the frame's plain Modbus read: function index 0, address "00", start "00001", one
// register, CR on, CRC and PPP off.
struct TSetup {
    enum Mode { Modbus, Ascii, Hex } mode = Modbus;
    int function = 0;
    const char* address = "00";
    const char* start = "00001";
    const char* count = "1";
    const char* data = "";
    bool crc = false, cr = true, ppp = false;
};

// Every control is set on each call, so nothing from an earlier case carries over into the next
// one.
void Apply(TTest_Frame* f, const TSetup& s) {
    (s.mode == TSetup::Modbus ? f->ModbusButton : s.mode == TSetup::Ascii ? f->AsciiButton : f->HexButton)
        ->setChecked(true);
    f->RtuFunction->setCurrentIndex(s.function);
    f->RtuAddress->setText(s.address);
    f->RtuStart->setText(s.start);
    f->RtuRegsNum->setText(s.count);
    f->Data->setText(QString::fromUtf8(s.data));
    f->CrcBox->setChecked(s.crc);
    f->CrBox->setChecked(s.cr);
    f->PPPBox->setChecked(s.ppp);
}

// Returns the text of an Exception thrown by fn, or "" if nothing is thrown; exceptions of other
// types pass through.
std::string Raised(const std::function<void()>& fn) {
    try {
        fn();
    } catch (const Exception& e) {
        return e.what();
    }
    return "";
}

}  // namespace

TEST(TestFrame, Builders) {
    Fixture f;
    ASSERT_NE(f.frame, nullptr);
    struct Case {
        const char* name;
        TSetup setup;
        Bytes sent;
        const char* note;
    };
    // Start numbers are counted from their register bank, as the expected bytes show. 00001 gives
    // 0x0000, 30105 gives 0x0068 (104), and 40010 gives 0x0009. Counts are big-endian, so 300
    // gives 01 2C.
    const Case cases[] = {
        {"defaults", {}, {0x00, 0x03, 0x00, 0x00, 0x00, 0x01, 0x85, 0xDB}, "Modbus READ_HOLDING_REGISTERS"},
        {"input registers",
         {TSetup::Modbus, 1, "1a", "30105", "300"},
         WithCrc({0x1A, 0x04, 0x00, 0x68, 0x01, 0x2C}),
         "Modbus READ_INPUT_REGISTERS"},
        {"preset single",
         {TSetup::Modbus, 2, "01", "40010", "1", "abCD"},
         WithCrc({0x01, 0x06, 0x00, 0x09, 0xAB, 0xCD}),
         "Modbus PRESET_SINGLE_REGISTER"},
        {"loopback", {TSetup::Modbus, 3, "02", "1", "1", "11 22 3"}, WithCrc({0x02, 0x08, 0x11, 0x22}),
         "Modbus LOOPBACK_DIAGNOSTIC_TEST"},
        {"force multiple",
         {TSetup::Modbus, 4, "00", "00001", "2", "01 02 03 04"},
         WithCrc({0x00, 0x10, 0x00, 0x00, 0x00, 0x02, 0x04, 0x01, 0x02, 0x03, 0x04}),
         "Modbus FORCE_MULTIPLE_REGISTERS"},
        {"force multiple, short data",
         {TSetup::Modbus, 4, "00", "00001", "2", "01"},
         WithCrc({0x00, 0x10, 0x00, 0x00, 0x00, 0x02, 0x04, 0x01, 0x00, 0x00, 0x00}),
         "Modbus FORCE_MULTIPLE_REGISTERS"},
        {"report slave id", {TSetup::Modbus, 5, "FF"}, WithCrc({0xFF, 0x11}), "Modbus REPORT_SLAVE_ID"},
        {"hex ppp", {TSetup::Hex, 0, "00", "1", "1", "7e 01", false, true, true}, {0x7E, 0x7D, 0x5E, 0x7D, 0x21, 0x7E},
         "HEX"},
        {"hex stops at a bad pair", {TSetup::Hex, 0, "00", "1", "1", "01 02 zz 03"}, {0x01, 0x02}, "HEX"},
        {"hex crc", {TSetup::Hex, 0, "00", "1", "1", "01 03", true}, WithCrc({0x01, 0x03}), "HEX"},
        {"ascii cr", {TSetup::Ascii, 0, "00", "1", "1", "AT"}, {0x41, 0x54, 0x0D}, "AT"},
        {"ascii cp1251", {TSetup::Ascii, 0, "00", "1", "1", "Да", false, false}, {0xC4, 0xE0}, "Да"},
    };
    // Checks that the literal default packet carries the CRC that WithCrc computes for it.
    ASSERT_EQ(Bytes(cases[0].sent), WithCrc({0x00, 0x03, 0x00, 0x00, 0x00, 0x01}));
    uint32_t id = 1;
    // Each send takes the id shown in PacketID and then advances it by one, so the fourth case
    // goes out with id 4 and leaves "5".
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Apply(f.frame, c.setup);
        f.frame->SendButtonClick();
        ASSERT_EQ(f.pool->sent.size(), size_t(id));
        EXPECT_EQ(f.pool->sent.back().data, c.sent);
        EXPECT_EQ(f.pool->sent.back().id, TRequestId(id));
        EXPECT_EQ(f.pool->sent.back().silent, 0);
        EXPECT_EQ(f.frame->Note(), c.note);
        EXPECT_EQ(f.frame->PacketID->text().toStdString(), std::to_string(++id));
    }
    // The list shows the hexadecimal text with a blank after every byte.
    Apply(f.frame, {});
    f.frame->AddButtonClick();
    ASSERT_EQ(f.frame->ListView->topLevelItemCount(), 1);
    EXPECT_EQ(f.frame->ListView->topLevelItem(0)->text(0).toStdString(), "00 03 00 00 00 01 85 DB ");
    EXPECT_EQ(f.frame->ListView->topLevelItem(0)->text(1).toStdString(), "Modbus READ_HOLDING_REGISTERS");
}

// Each bad field raises an error naming the text that failed, and the sent list and the request id
// stay untouched. A one-digit address "0" is refused as hex. Data "12 34" for the single-register
// write is refused because it contains a blank.
TEST(TestFrame, ConversionErrorsSendNothing) {
    Fixture f;
    struct Case {
        TSetup setup;
        const char* text;
    };
    const Case cases[] = {
        {{TSetup::Modbus, 0, "00", "abc"}, "'abc' не является целым числом"},
        {{TSetup::Modbus, 0, "00", "1", "1.5"}, "'1.5' не является целым числом"},
        {{TSetup::Modbus, 0, "0"}, "'0' не является шестнадцатеричным числом"},
        {{TSetup::Modbus, 2, "00", "1", "1", "12 34"}, "'12 34' не является шестнадцатеричным числом"},
    };
    for (const Case& c : cases) {
        Apply(f.frame, c.setup);
        EXPECT_EQ(Raised([&] { f.frame->SendButtonClick(); }), c.text);
    }
    // Apply's setCurrentIndex replaces any edited text in the function box, so the unknown
    // function is typed again after it.
    f.frame->RtuFunction->setEditText("99 - NOTHING");
    Apply(f.frame, {});
    f.frame->RtuFunction->setEditText("99 - NOTHING");
    EXPECT_EQ(Raised([&] { f.frame->SendButtonClick(); }), "'99 - NOTHING' не является функцией Modbus");
    EXPECT_TRUE(f.pool->sent.empty());
    EXPECT_EQ(f.frame->PacketID->text(), "1");
    // A request id that is not a number counts as 0.
    Apply(f.frame, {});
    // A non-numeric id goes out as 0, and the next id shown is then 1.
    f.frame->PacketID->setText("x");
    f.frame->SendButtonClick();
    EXPECT_EQ(f.pool->sent.back().id, 0);
    EXPECT_EQ(f.frame->PacketID->text(), "1");
}

// Two limits are at work. The frame refuses to build a packet longer than 1024 bytes and logs why.
// The queue refuses one longer than 512 bytes when it is sent.
TEST(TestFrame, LimitsOfTheBuffers) {
    Fixture f;
    // Function 16 with more registers than the buffer holds: refused, nothing added.
    Apply(f.frame, {TSetup::Modbus, 4, "00", "1", "600"});
    f.frame->AddButtonClick();
    EXPECT_EQ(f.frame->ListView->topLevelItemCount(), 0);
    EXPECT_EQ(f.Last(), "Пакет длиннее 1024 байт не принят");
    Apply(f.frame, {TSetup::Modbus, 4, "00", "1", "-1"});
    f.frame->AddButtonClick();
    EXPECT_EQ(f.frame->ListView->topLevelItemCount(), 0);
    // Text longer than the buffer.
    std::string longText(1024, 'a');
    Apply(f.frame, {TSetup::Ascii, 0, "00", "1", "1", longText.c_str()});
    f.frame->AddButtonClick();
    EXPECT_EQ(f.frame->ListView->topLevelItemCount(), 0);
    // PPP stuffing that outgrows the buffer.
    std::string flags;
    // Stuffing turns each 0x7E into two bytes, so 600 flags grow to 1200 bytes before framing.
    for (int i = 0; i < 600; ++i) flags += "7E";
    Apply(f.frame, {TSetup::Hex, 0, "00", "1", "1", flags.c_str(), false, true, true});
    f.frame->AddButtonClick();
    EXPECT_EQ(f.frame->ListView->topLevelItemCount(), 0);
    // Hex text stops at the buffer; a packet the queue cannot take is kept in
    // the list but never sent.
    std::string many;
    // 1100 hex pairs are cut at 1024 bytes. Each byte is shown as "01 ", so the list text is 3072
    // characters long.
    for (int i = 0; i < 1100; ++i) many += "01";
    Apply(f.frame, {TSetup::Hex, 0, "00", "1", "1", many.c_str()});
    f.frame->AddButtonClick();
    ASSERT_EQ(f.frame->ListView->topLevelItemCount(), 1);
    EXPECT_EQ(f.frame->ListView->topLevelItem(0)->text(0).size(), 1024 * 3);
    // The 1024-byte packet is refused by the queue, so nothing is sent and the id stays at 1. The
    // 512 pairs that follow fit exactly.
    f.frame->SendButtonClick();
    EXPECT_EQ(f.Last(), "Пакет длиннее 512 байт не принят");
    EXPECT_TRUE(f.pool->sent.empty());
    EXPECT_EQ(f.frame->PacketID->text(), "1");
    std::string fits;
    for (int i = 0; i < 512; ++i) fits += "02";
    Apply(f.frame, {TSetup::Hex, 0, "00", "1", "1", fits.c_str()});
    f.frame->SendButtonClick();
    ASSERT_EQ(f.pool->sent.size(), 1u);
    EXPECT_EQ(f.pool->sent[0].data.size(), 512u);
}

// The tick only sends while repeat is checked and the queue count allows it. Counts of -1, 0 and
// 10 send nothing, while 1 and 9 each send a packet built from the controls as they are at that
// tick.
TEST(TestFrame, RepeatTimer) {
    Fixture f;
    Apply(f.frame, {});
    f.frame->MultiPacket->setChecked(true);
    f.frame->MultiPeriod->setText("0");
    f.frame->SendButtonClick();
    EXPECT_FALSE(f.frame->MultiTimer->isActive());  // 0 is off, not "as fast as possible"
    f.frame->MultiPeriod->setText("25");
    f.frame->SendButtonClick();
    EXPECT_TRUE(f.frame->MultiTimer->isActive());
    EXPECT_EQ(f.frame->MultiTimer->interval(), 25);
    ASSERT_EQ(f.pool->sent.size(), 2u);
    for (int waiting : {-1, 0, 10}) {
        f.pool->queueCount = waiting;
        f.frame->MultiTimerTimer();
    }
    EXPECT_EQ(f.pool->sent.size(), 2u);
    f.pool->queueCount = 1;
    f.frame->Data->setText("ignored");
    f.frame->RtuAddress->setText("05");  // the tick takes the controls as they are now
    f.frame->MultiTimerTimer();
    f.pool->queueCount = 9;
    f.frame->MultiTimerTimer();
    ASSERT_EQ(f.pool->sent.size(), 4u);
    EXPECT_EQ(f.pool->sent[2].data[0], 0x05);
    // The ids go 1 and 2 from the two clicks, then 3 and 4 from the two ticks that sent.
    EXPECT_EQ(f.pool->sent[3].id, 4);
    // A tick that cannot build its packet stops the timer once.
    f.frame->RtuStart->setText("x");
    // The conversion error escapes the tick and the timer is stopped. A later send starts the
    // timer again, and a tick with repeat unchecked stops it.
    EXPECT_THROW(f.frame->MultiTimerTimer(), EConvertError);
    EXPECT_FALSE(f.frame->MultiTimer->isActive());
    f.frame->RtuStart->setText("1");
    f.frame->SendButtonClick();
    EXPECT_TRUE(f.frame->MultiTimer->isActive());
    f.frame->MultiPacket->setChecked(false);
    f.frame->MultiTimerTimer();
    EXPECT_FALSE(f.frame->MultiTimer->isActive());
}

// List items keep their hex text. Send and Copy use that stored text, Delete removes the current
// item, and Button1 asks for a repeat of the id shown.
TEST(TestFrame, ListMenuAndAdapterBuffer) {
    Fixture f;
    f.frame->MenuClick(f.frame->SendItem);  // no item: nothing
    Apply(f.frame, {TSetup::Hex, 0, "00", "1", "1", "7e 01", false, true, true});
    f.frame->AddButtonClick();
    // An item whose text is not hex; sending it sends nothing.
    f.frame->AddPacketItem("zz", "bad");
    QTreeWidget* list = f.frame->ListView;
    list->setCurrentItem(list->topLevelItem(0));
    // Sends the stored bytes: no second PPP wrapping, whatever the controls say now.
    f.frame->MenuClick(f.frame->SendItem);
    ASSERT_EQ(f.pool->sent.size(), 1u);
    EXPECT_EQ(f.pool->sent[0].data, (Bytes{0x7E, 0x7D, 0x5E, 0x7D, 0x21, 0x7E}));
    f.frame->MenuClick(f.frame->CopyItem);
    // Copy puts the item's stored text, trailing blank included, into the data field.
    EXPECT_EQ(f.frame->Data->text(), "7E 7D 5E 7D 21 7E ");
    list->setCurrentItem(list->topLevelItem(1));
    f.frame->MenuClick(f.frame->SendItem);  // no bytes in it: nothing
    EXPECT_EQ(f.pool->sent.size(), 1u);
    f.frame->MenuClick(f.frame->DeleteItem);
    EXPECT_EQ(list->topLevelItemCount(), 1);

    f.frame->PacketID->setText("77");
    f.frame->Button1Click();
    EXPECT_EQ(f.pool->repeats, std::vector<TRequestId>{77});
}

// The file starts with an XML declaration and CRLF. Each packet is a Packet element whose Note is
// written with an encoded CR LF after it, and the load removes that again, so save, load and save
// give identical text. A load replaces the list rather than adding to it.
TEST(TestFrame, PacketFile) {
    Fixture f;
    f.frame->AddPacketItem("01 03 ", "Modbus READ_HOLDING_REGISTERS");
    f.frame->AddPacketItem("41 54 0D ", "AT & \"x\" <y>");
    std::ostringstream out;
    f.frame->SaveToStream(out);
    const std::string text = out.str();
    EXPECT_EQ(text.substr(0, 40), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n");
    EXPECT_NE(text.find("\r\n    <Packet Data=\"01 03 \" Note=\"Modbus READ_HOLDING_REGISTERS&#13;&#10;\" />\r\n"),
              std::string::npos)
        << text;

    Fixture g;
    g.frame->AddPacketItem("FF ", "old");
    std::istringstream in(text);
    g.frame->LoadFromStream(in);
    QTreeWidget* list = g.frame->ListView;
    ASSERT_EQ(list->topLevelItemCount(), 2);
    EXPECT_EQ(list->topLevelItem(1)->text(0).toStdString(), "41 54 0D ");
    EXPECT_EQ(list->topLevelItem(1)->text(1).toStdString(), "AT & \"x\" <y>");
    // Save -> open -> save changes nothing, however often it is repeated.
    for (int cycle = 0; cycle < 2; ++cycle) {
        std::ostringstream again;
        g.frame->SaveToStream(again);
        EXPECT_EQ(again.str(), text) << cycle;
        std::istringstream back(again.str());
        g.frame->LoadFromStream(back);
    }

    // Another root: reported, list unchanged. Other children are skipped;
    // a packet without an attribute stops the load after those read before it.
    std::istringstream foreign("<KLR130><Packet Data=\"01 \" Note=\"n\"/></KLR130>");
    // A root other than the expected one raises before the list is touched, so both items stay.
    EXPECT_EQ(Raised([&] { g.frame->LoadFromStream(foreign); }),
              "Структура файа не соответствует выбранному типу прибора");
    EXPECT_EQ(list->topLevelItemCount(), 2);
    // The list is cleared first. The packet "a" is read, Other is skipped, and the Packet with no
    // Note raises. The list is left holding only "a", and the packet after the failure is never
    // read.
    std::istringstream partial(
        "<TestChanel><Packet Data=\"01 \" Note=\"a\"/><Other/><Packet Data=\"02 \"/><Packet Data=\"03 \" "
        "Note=\"c\"/></TestChanel>");
    EXPECT_THROW(g.frame->LoadFromStream(partial), EConvertError);
    ASSERT_EQ(list->topLevelItemCount(), 1);
    EXPECT_EQ(list->topLevelItem(0)->text(1).toStdString(), "a");
}
