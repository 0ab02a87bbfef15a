/*
 * Builds one raw packet from the controls in one of three modes and sends it through the inherited
 * SendPacket with the number in PacketID. The modes are a Modbus RTU request with CRC, hexadecimal
 * bytes with an optional CRC, or text in CP1251 with an optional CR, and the result can be wrapped
 * in 7E/7D framing. Every build clears packet_ and note_ first, so a failed or refused build
 * leaves an empty packet that ComposePacket reports as none. Composed packets can also be kept as
 * hex text in a list that is resent, copied back or saved and loaded as XML. A timer repeats the
 * send while the multi-request box stays checked.
 */
#include "app/testframe.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <istream>
#include <ostream>
#include <pugixml.hpp>
#include <sstream>

#include "services/services.h"
#include "util/cp1251.h"
#include "util/sysutil.h"
#include "devices/kit/datafile/datafile.h"
#include "channels/crc16.h"
#include "platform/exception.h"
#include "platform/uithread.h"

namespace TEST_namespace {

namespace {
// Turns a UTF-8 literal into a QString; captions and messages here are written as UTF-8.
QString U(const char* s) { return QString::fromUtf8(s); }

// Pairs the caption shown in the function combo box with the Modbus function code it stands for.
struct TFunctionItem {
    const char* text;
    uint8_t code;
};
// Items are added to the combo box in this order, so a combo index is an index into this table.
// The caption prefix is the code in hex: "10" is 16 and "11" is 17.
const TFunctionItem kFunctions[] = {
    {"03 - READ_HOLDING_REGISTERS", 3},   {"04 - READ_INPUT_REGISTERS", 4},
    {"06 - PRESET_SINGLE_REGISTER", 6},   {"08 - LOOPBACK_DIAGNOSTIC_TEST", 8},
    {"10 - FORCE_MULTIPLE_REGISTERS", 16}, {"11 - REPORT_SLAVE_ID", 17},
};
constexpr uint8_t kFnPresetSingle = 6;
constexpr uint8_t kFnLoopback = 8;
constexpr uint8_t kFnForceMultiple = 16;
constexpr uint8_t kFnReportSlaveId = 17;
// The Modbus CRC takes two bytes after the data, low byte first (see PushCrc).
constexpr size_t kCrcSize = 2;
// Function 16 data read from the field: at most this many bytes.
constexpr size_t kForceMultipleDataLimit = 512;
// Framing bytes for PppFrame: 0x7E opens and closes a frame, and a byte that must be escaped goes
// out as 0x7D followed by the byte XOR 0x20, so 0x7E becomes 7D 5E.
constexpr uint8_t kPppFlag = 0x7E;
constexpr uint8_t kPppEscape = 0x7D;
constexpr uint8_t kPppXor = 0x20;
// Carriage return appended to ASCII packets while "CR" is checked.
constexpr uint8_t kCr = 13;
constexpr int kRegisterBlock = 10000;  // "40001" and "00001" name the same first register

// LoadFromStream rejects a document without a root of this name, so renaming it makes earlier
// saved lists unreadable.
const char* const kRootName = "TestChanel";
const char* const kPacketName = "Packet";

// Value 0..15 of one hex digit in either case, or -1 for any other character.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The two characters at text[i] as one byte, or -1.
int HexPair(const std::string& text, size_t i) {
    // Needs two characters from i on: HexPair("1F", 0) is 31, and HexPair("1", 0) is -1.
    if (i + 1 >= text.size()) return -1;
    int hi = HexDigit(text[i]), lo = HexDigit(text[i + 1]);
    return hi < 0 || lo < 0 ? -1 : hi * 16 + lo;
}

// A decimal integer and nothing else (blanks around it allowed), as the
// class library's conversion demands.
int32_t StrictInt(const QLineEdit* edit) {
    // The std::string is kept in a variable so the pointer given to strtoll stays valid while end
    // is walked.
    std::string text = edit->text().toStdString();
    const char* s = text.c_str();
    char* end = nullptr;
    // strtoll sets errno only on overflow, so a stale ERANGE left by an earlier call must not be
    // read as this one's.
    errno = 0;
    long long v = std::strtoll(s, &end, 10);
    // end equals s when no digits were read, as for "" or "abc"; strtoll itself skips leading
    // blanks.
    bool digits = end != s;
    while (*end == ' ') ++end;
    // " 12 " gives 12; "12a", "" and "3000000000" throw, the last because it is above INT32_MAX.
    if (!digits || *end != '\0' || errno == ERANGE || v < INT32_MIN || v > INT32_MAX)
        throw EConvertError("'" + text + "' не является целым числом");
    return int32_t(v);
}

// The refusal text naming the byte limit; callers show it with ConsoleMessage and end with no
// packet instead of throwing.
std::string TooLong(size_t limit) { return "Пакет длиннее " + std::to_string(limit) + " байт не принят"; }

// Appends a word high byte first, as Modbus fields are written: 0x1234 gives 12 34.
void PushWord(std::vector<uint8_t>& p, uint16_t w) {
    p.push_back(uint8_t(w >> 8));
    p.push_back(uint8_t(w));
}

// Appends the CRC of every byte already in p, low byte first, so it must be the last thing pushed.
void PushCrc(std::vector<uint8_t>& p) {
    uint16_t crc = CalcCrc16(p.data(), p.size());
    p.push_back(uint8_t(crc));
    p.push_back(uint8_t(crc >> 8));
}

// Throws naming the missing attribute; an attribute that is present but empty is returned as "".
std::string RequiredAttribute(const pugi::xml_node& node, const char* name) {
    pugi::xml_attribute a = node.attribute(name);
    if (!a) throw EConvertError(std::string("Нет атрибута \"") + name + "\" в элементе " + kPacketName);
    return a.value();
}
}  // namespace

TTest_Frame::TTest_Frame(QWidget* owner) : TDeviceFrame(owner) {
    setObjectName("Test_Frame");
    BuildControls();
}

void TTest_Frame::BuildControls() {
    using platform::Guarded;
    auto* rtu = new QGroupBox(U("Modbus RTU"), this);
    rtu->setObjectName("RtuGroup");
    auto* grid = new QGridLayout(rtu);
    RtuFunction = new QComboBox(rtu);
    RtuFunction->setObjectName("RtuFunction");
    // Editable, so the text may match no item; BuildModbusPacket then refuses it by exact text
    // match.
    RtuFunction->setEditable(true);
    for (const TFunctionItem& f : kFunctions) RtuFunction->addItem(U(f.text));
    // Index 0 selects function 3.
    RtuFunction->setCurrentIndex(0);
    auto edit = [](QWidget* parent, const char* name, const char* text) {
        auto* e = new QLineEdit(U(text), parent);
        e->setObjectName(name);
        return e;
    };
    // Default address "00" and start "00001"; the start maps to register 0 through the % 10000 - 1
    // rule.
    RtuAddress = edit(rtu, "RtuAddress", "00");
    RtuStart = edit(rtu, "RtuStart", "00001");
    RtuRegsNum = edit(rtu, "RtuRegsNum", "1");
    PacketID = edit(rtu, "PacketID", "1");
    const char* labels[] = {"Функция", "Адрес", "Стартовый", "Число регистров", "ID Пакета"};
    QWidget* fields[] = {RtuFunction, RtuAddress, RtuStart, RtuRegsNum, PacketID};
    // labels and fields are paired by index: captions on row 0, their fields under them on row 1.
    for (int i = 0; i < 5; ++i) {
        grid->addWidget(new QLabel(U(labels[i]), rtu), 0, i);
        grid->addWidget(fields[i], 1, i);
    }
    grid->setColumnStretch(0, 3);

    Data = edit(this, "Data", "");
    ModbusButton = new QRadioButton("MODBUS", this);
    ModbusButton->setObjectName("ModbusButton");
    // The three radio buttons share this parent and so exclude each other; BuildPacket reads which
    // one is checked.
    ModbusButton->setChecked(true);
    AsciiButton = new QRadioButton("ASCII", this);
    AsciiButton->setObjectName("AsciiButton");
    HexButton = new QRadioButton("HEX", this);
    HexButton->setObjectName("HexButton");
    auto box = [this](const char* name, const char* caption, bool checked) {
        auto* b = new QCheckBox(U(caption), this);
        b->setObjectName(name);
        b->setChecked(checked);
        return b;
    };
    CrcBox = box("CrcBox", "CRC", false);
    // CR is the only box checked at start, so ASCII packets end in a carriage return unless it is
    // cleared.
    CrBox = box("CrBox", "CR", true);
    PPPBox = box("PPPBox", "PPP", false);
    MultiPacket = box("MultiPacket", "Мультизапрос", false);
    // Repeat period in milliseconds for MultiTimer, read by SendButtonClick.
    MultiPeriod = edit(this, "MultiPeriod", "20");
    auto button = [this](const char* name, const char* caption) {
        auto* b = new QPushButton(U(caption), this);
        b->setObjectName(name);
        return b;
    };
    SendButton = button("SendButton", "Отправить");
    AddButton = button("AddButton", "Добавить");
    Button1 = button("Button1", "Буфер OV02");

    ListView = new QTreeWidget(this);
    ListView->setObjectName("ListView");
    ListView->setRootIsDecorated(false);
    ListView->setColumnCount(2);
    ListView->setHeaderLabels({U("Пакет"), U("Описание")});
    ListView->header()->setStretchLastSection(true);
    ListView->setColumnWidth(0, 360);
    // With ActionsContextMenu the three actions added below form the list's right-click menu.
    ListView->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto menuItem = [this](const char* name, const char* caption) {
        auto* a = new QAction(U(caption), ListView);
        a->setObjectName(name);
        ListView->addAction(a);
        // Each action passes itself, and MenuClick tells the actions apart by comparing that
        // pointer.
        connect(a, &QAction::triggered, this, [this, a] { platform::Guarded([this, a] { MenuClick(a); }); });
        return a;
    };
    SendItem = menuItem("SendItem", "Отправить");
    CopyItem = menuItem("CopyItem", "Копировать");
    DeleteItem = menuItem("DeleteItem", "Удалить");

    MultiTimer = new QTimer(this);
    MultiTimer->setObjectName("MultiTimer");

    auto* modes = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{ModbusButton, AsciiButton, HexButton, CrcBox, CrBox, PPPBox})
        modes->addWidget(w);
    modes->addStretch();
    auto* sends = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{SendButton, AddButton, MultiPacket, MultiPeriod, Button1})
        sends->addWidget(w);
    sends->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(rtu);
    layout->addWidget(Data);
    layout->addLayout(modes);
    layout->addLayout(sends);
    layout->addWidget(ListView, 1);

    connect(SendButton, &QPushButton::clicked, this, [this] { Guarded([this] { SendButtonClick(); }); });
    connect(AddButton, &QPushButton::clicked, this, [this] { Guarded([this] { AddButtonClick(); }); });
    connect(Button1, &QPushButton::clicked, this, [this] { Guarded([this] { Button1Click(); }); });
    connect(MultiTimer, &QTimer::timeout, this, [this] { Guarded([this] { MultiTimerTimer(); }); });
    // A double-click sends the list's current item exactly as the Send menu item does.
    connect(ListView, &QTreeWidget::itemDoubleClicked, this,
            [this] { Guarded([this] { MenuClick(SendItem); }); });
}

// "01 0A Z3" loses its blanks to "010AZ3", gives 01 and 0A, then stops at "Z3" and returns 2. An
// odd trailing digit is ignored, so "ABC" gives one byte.
size_t TTest_Frame::HexToBytes(const std::string& text, uint8_t* buffer, size_t limit) {
    std::string s;
    for (char c : text)
        if (c != ' ') s += c;
    size_t n = 0;
    for (size_t i = 0; i + 1 < s.size() && n < limit; i += 2) {
        int b = HexPair(s, i);
        if (b < 0) break;
        buffer[n++] = uint8_t(b);
    }
    return n;
}

// Uppercase digits and a blank after every byte, trailing one included: {0x01, 0xAB} gives "01 AB
// ". HexToBytes reads this back because it drops blanks.
std::string TTest_Frame::BytesToHex(const uint8_t* bytes, size_t count) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string s;
    s.reserve(count * 3);
    for (size_t i = 0; i < count; ++i) {
        s += kDigits[bytes[i] >> 4];
        s += kDigits[bytes[i] & 15];
        s += ' ';
    }
    return s;
}

// Clearing first means an exception thrown inside a builder, or no checked button, leaves an empty
// packet and an empty note.
void TTest_Frame::BuildPacket() {
    packet_.clear();
    note_.clear();
    if (ModbusButton->isChecked())
        BuildModbusPacket();
    else if (AsciiButton->isChecked())
        BuildAsciiPacket();
    else if (HexButton->isChecked())
        BuildHexPacket();
}

// Cleared again because this builder is also public and may be called without BuildPacket.
void TTest_Frame::BuildModbusPacket() {
    packet_.clear();
    note_.clear();
    std::string address = RtuAddress->text().toStdString();
    // Only the first two characters are read: "1F" gives 0x1F, "1FZ" also gives 0x1F, and "7"
    // throws.
    int addressByte = address.size() >= 2 ? HexPair(address, 0) : -1;
    if (addressByte < 0) throw EConvertError("'" + address + "' не является шестнадцатеричным числом");
    QString fnText = RtuFunction->currentText();
    // Exact match, so a typed caption must equal an item; the range check keeps pos inside
    // kFunctions.
    int pos = RtuFunction->findText(fnText, Qt::MatchExactly);
    if (pos < 0 || pos >= int(std::size(kFunctions)))
        throw EConvertError("'" + fnText.toStdString() + "' не является функцией Modbus");
    const uint8_t code = kFunctions[pos].code;
    // Every request starts with the address byte and the function code.
    std::vector<uint8_t> p{uint8_t(addressByte), code};
    // The start field is taken modulo 10000 and then made zero-based: "40001" gives 1 and then 0,
    // and "00010" gives 9.
    auto startRegister = [this] { return uint16_t(StrictInt(RtuStart) % kRegisterBlock - 1); };
    switch (code) {
        case kFnPresetSingle: {
            PushWord(p, startRegister());
            std::string data = Data->text().toStdString();
            // Function 6 needs four hex digits in Data; "00FF" gives bytes 00 FF, and anything
            // after the first four is ignored.
            int hi = data.size() >= 4 ? HexPair(data, 0) : -1;
            int lo = data.size() >= 4 ? HexPair(data, 2) : -1;
            if (hi < 0 || lo < 0) throw EConvertError("'" + data + "' не является шестнадцатеричным числом");
            p.push_back(uint8_t(hi));
            p.push_back(uint8_t(lo));
            break;
        }
        case kFnLoopback: {
            uint8_t data[kPacketBufferSize];
            // Loopback data is limited so that address, code, data and CRC fit the buffer: at most
            // 1024 - 2 - 2 = 1020 bytes.
            size_t n = HexToBytes(Data->text().toStdString(), data, kPacketBufferSize - p.size() - kCrcSize);
            p.insert(p.end(), data, data + n);
            break;
        }
        case kFnForceMultiple: {
            PushWord(p, startRegister());
            int32_t count = StrictInt(RtuRegsNum);
            // The packet must fit the buffer whatever count was typed.
            if (count < 0 || 7 + 2 * size_t(count) + kCrcSize > kPacketBufferSize) {
                ConsoleMessage(TooLong(kPacketBufferSize));
                return;
            }
            // Reached only with count from 0 to 507. The seven header bytes (address, code, start
            // word, count word, byte count) plus 1014 data bytes plus the CRC make 1023, while 508
            // would make 1025.
            PushWord(p, uint16_t(count));
            p.push_back(uint8_t(2 * count));
            uint8_t data[kForceMultipleDataLimit];
            size_t n = HexToBytes(Data->text().toStdString(), data, kForceMultipleDataLimit);
            // The data part is exactly 2 * count bytes: surplus field bytes are dropped. Count 2
            // with Data "0102" gives 01 02 00 00.
            size_t length = p.size() + 2 * size_t(count);
            p.insert(p.end(), data, data + std::min(n, 2 * size_t(count)));
            p.resize(length, 0);  // bytes the field did not give are zeros
            break;
        }
        // Function 17 sends only address and code before the CRC.
        case kFnReportSlaveId: break;
        default:  // 3 and 4
            PushWord(p, startRegister());
            // The register count goes as a word: "1" gives 00 01.
            PushWord(p, uint16_t(StrictInt(RtuRegsNum)));
            break;
    }
    std::string item = kFunctions[pos].text;
    // The note is the caption after " - ", for example "Modbus READ_HOLDING_REGISTERS".
    note_ = "Modbus " + item.substr(item.find(" - ") + 3);
    // The CRC covers address, code and all fields, so it is pushed after the switch.
    PushCrc(p);
    packet_ = std::move(p);
}

// The limit leaves room for the CRC. Text that is not hex yields fewer bytes or none, yet with CRC
// checked an empty field still gives a two-byte packet.
void TTest_Frame::BuildHexPacket() {
    note_ = "HEX";
    uint8_t data[kPacketBufferSize];
    size_t limit = CrcBox->isChecked() ? kPacketBufferSize - kCrcSize : kPacketBufferSize;
    size_t n = HexToBytes(Data->text().toStdString(), data, limit);
    packet_.assign(data, data + n);
    if (CrcBox->isChecked()) PushCrc(packet_);
}

void TTest_Frame::BuildAsciiPacket() {
    std::string text = Data->text().toStdString();
    // Text goes out in the single-byte CP1251 encoding, so the byte count can differ from the
    // UTF-8 length.
    std::string bytes = Utf8ToCp1251(text);
    // The CR is added before the length check and counts toward the 1024 bytes.
    if (CrBox->isChecked()) bytes += char(kCr);
    if (bytes.size() > kPacketBufferSize) {
        ConsoleMessage(TooLong(kPacketBufferSize));
        packet_.clear();
        note_.clear();
        return;
    }
    // The note keeps the text as typed, in UTF-8.
    note_ = text;
    packet_.assign(bytes.begin(), bytes.end());
}

// Escapes the flag, the escape byte and every control byte below 0x20: 03 7E 41 becomes 7E 7D 23
// 7D 5E 41 7E. The result can reach twice the length plus two.
void TTest_Frame::PppFrame() {
    std::vector<uint8_t> framed{kPppFlag};
    for (uint8_t b : packet_) {
        if (b == kPppEscape || b == kPppFlag || b < 0x20) {
            framed.push_back(kPppEscape);
            framed.push_back(uint8_t(b ^ kPppXor));
        } else {
            framed.push_back(b);
        }
    }
    framed.push_back(kPppFlag);
    // A framed packet over the buffer size is refused, which leaves packet_ empty.
    if (framed.size() > kPacketBufferSize) {
        ConsoleMessage(TooLong(kPacketBufferSize));
        framed.clear();
    }
    packet_ = std::move(framed);
}

// An empty packet is refused before framing, or it would go out as two bare flags. The last check
// catches PppFrame having refused the framed length.
bool TTest_Frame::ComposePacket() {
    BuildPacket();
    if (packet_.empty()) return false;
    if (PPPBox->isChecked()) PppFrame();
    return !packet_.empty();
}

// Appends at the end of the list; used both by AddButtonClick and by LoadFromStream.
void TTest_Frame::AddPacketItem(const std::string& hex, const std::string& note) {
    auto* item = new QTreeWidgetItem(ListView);
    item->setText(0, QString::fromStdString(hex));
    item->setText(1, QString::fromStdString(note));
}

void TTest_Frame::AddButtonClick() {
    // The list keeps the packet as hex text after any framing; the Send menu item parses that text
    // back into bytes.
    if (ComposePacket()) AddPacketItem(BytesToHex(packet_.data(), packet_.size()), note_);
}

void TTest_Frame::SendCurrent() {
    // This limit is lower than the composing buffer, so a packet of 513 to 1024 bytes is composed
    // but not sent.
    if (packet_.size() > kQueuePacketLimit) {
        ConsoleMessage(TooLong(kQueuePacketLimit));
        return;
    }
    uint32_t id = GetEditUInt(PacketID);
    // The length fits uint16_t because it is at most kQueuePacketLimit here.
    SendPacket(packet_.data(), uint16_t(packet_.size()), TRequestId(id), 0);
    // The number advances only after the send call, so the next packet gets the next number.
    SetControlText(PacketID, uint32_t(id + 1), "%u");
}

void TTest_Frame::SendButtonClick() {
    // The packet is sent before the period is read, so a period that is not a number still lets
    // one send through before the throw.
    if (ComposePacket()) SendCurrent();
    if (MultiPacket->isChecked()) {
        int32_t period = StrictInt(MultiPeriod);
        // A zero period means no repeating, not a timer that fires constantly.
        if (period > 0) {
            MultiTimer->start(period);
        } else {
            MultiTimer->stop();
        }
    }
}

void TTest_Frame::MultiTimerTimer() {
    // Clearing the box stops the timer on its next tick.
    if (!MultiPacket->isChecked()) {
        MultiTimer->stop();
        return;
    }
    int waiting = GetQueueCount();
    // A tick sends only while GetQueueCount gives 1 to 9; at other counts it skips this tick and
    // waits for the next.
    if (waiting < 1 || waiting > 9) return;
    try {
        if (ComposePacket()) SendCurrent();
    } catch (...) {
        // One error box, not one per tick.
        MultiTimer->stop();
        throw;
    }
}

void TTest_Frame::MenuClick(QAction* sender) {
    // Every action works on the current item; with none nothing happens.
    QTreeWidgetItem* item = ListView->currentItem();
    if (!item) return;
    std::string caption = item->text(0).toStdString();
    if (sender == SendItem) {
        uint8_t data[kPacketBufferSize];
        // Sending from the list bypasses ComposePacket: the stored bytes go as they are, and the
        // PPP box is not applied again.
        size_t n = HexToBytes(caption, data, kPacketBufferSize);
        if (n == 0) return;
        packet_.assign(data, data + n);
        SendCurrent();
    } else if (sender == CopyItem) {
        // Copy places the hex text into Data, where HEX mode reads it back as bytes.
        Data->setText(QString::fromStdString(caption));
    } else if (sender == DeleteItem) {
        // Deleting a QTreeWidgetItem also removes it from its tree.
        delete item;
    }
}

// Asks for a repeat of the request with the current PacketID, without advancing the number.
void TTest_Frame::Button1Click() { RepeatPacket(TRequestId(GetEditUInt(PacketID))); }

void TTest_Frame::SaveToStream(std::ostream& out) {
    pugi::xml_document doc;
    // The explicit declaration writes version and encoding at the top of the file.
    pugi::xml_node decl = doc.append_child(pugi::node_declaration);
    decl.append_attribute("version") = "1.0";
    decl.append_attribute("encoding") = "UTF-8";
    pugi::xml_node root = doc.append_child(kRootName);
    for (int i = 0; i < ListView->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = ListView->topLevelItem(i);
        pugi::xml_node packet = root.append_child(kPacketName);
        packet.append_attribute("Data") = item->text(0).toStdString().c_str();
        // Every sub-item ends with CR LF; the list has one sub-item.
        packet.append_attribute("Note") = (item->text(1).toStdString() + "\r\n").c_str();
    }
    devcommon::ReplaceCharsXmlCannotHold(doc);
    std::ostringstream text;
    doc.save(text, "    ", pugi::format_default, pugi::encoding_utf8);
    // The saved text is written with LF line ends and turned into CR LF: "a\nb" becomes "a\r\nb".
    std::string lf = text.str(), crlf;
    for (char c : lf) {
        if (c == '\n') crlf += '\r';
        crlf += c;
    }
    out << crlf;
}

void TTest_Frame::LoadFromStream(std::istream& in) {
    pugi::xml_document doc;
    // parse_declaration keeps the declaration node; a failed parse throws before the list is
    // touched.
    if (!doc.load(in, pugi::parse_default | pugi::parse_declaration)) throw Exception("Ошибка в структуре XML-документа");
    pugi::xml_node root = doc.child(kRootName);
    // A file of another model is reported, not announced as loaded.
    if (!root) throw Exception("Структура файа не соответствует выбранному типу прибора");
    // The list is cleared only once the root is found, so a rejected file keeps the old list. A
    // missing attribute later still throws with the packets read so far in the list.
    ListView->clear();
    for (pugi::xml_node packet : root.children(kPacketName)) {
        // Note is checked before Data; either one missing ends the load with an EConvertError.
        std::string note = RequiredAttribute(packet, "Note");
        std::string data = RequiredAttribute(packet, "Data");
        // The CR LF that ends the sub-item on saving is no part of the note:
        // kept, every save -> open -> save would add another one.
        if (note.size() >= 2 && note.compare(note.size() - 2, 2, "\r\n") == 0) note.resize(note.size() - 2);
        AddPacketItem(data, note);
    }
}

}  // namespace TEST_namespace
