/*
 * Builds and drives the page for the archive collector at Modbus address 0. ReadAll starts a chain
 * of reads: identification, then Identified reads the settings, and ShowSettings reads the status.
 * The archive list is its own chain. The button reads the status as idListStatus, and ShowStatus
 * keeps the totals and reads the sector table in two halves. ShowReply copies the table and sets
 * TransferState to 1, after which one function-67 header request goes out per archive. Each answer
 * comes back through OtherAnswer to TakeArchiveHeader, which decodes it and sends the next request
 * or calls EndTransfer to fill the table. TransferState, ArchiveIndex, ExpectedId and Retries are
 * shared by these steps; CrcError and OnLostPacket resend the current header request.
 */
#include "devices/pev02x/pev02xframe.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "widgets/goodtable.h"
#include "services/services.h"
#include "util/sysutil.h"
#include "channels/modbus.h"
#include "devices/kit/pages/pagebuilder.h"
#include "devices/kit/exchange/registerimage.h"
#include "platform/prompts.h"

namespace PEV02x_namespace {

namespace {

// InputImage[0] holds this register, so the sector table at 30017 starts at image index 16, and 16
// + 2 × 100 = 216 = kInputWords.
constexpr uint16_t kStatusRegister = 30001;
constexpr uint16_t kStatusCount = 5;
constexpr uint16_t kSectorTableRegister = 30017;
// Two reads fill 200 registers, one pair per archive: the first sector at the even slot and the
// sector count at the odd slot, for up to kMaxArchives archives.
constexpr uint16_t kSectorHalf = 100;  // registers per read of the sector table
// The holding image runs from 40001 for 9 words, so it reaches 40009 (index 8), the clear
// register; only the first 7 are read and written as settings.
constexpr uint16_t kSettingsRegister = 40001;
constexpr uint16_t kSettingsCount = 7;
constexpr uint16_t kClearRegister = 40009;

// Compared at byte 4 of a header answer, without its terminating zero.
constexpr const char kHeaderTag[] = "PV02ARCH";
constexpr size_t kHeaderTagAt = 4;
// Offsets count from the first byte of the answer, the address byte.
constexpr size_t kLayoutFlagAt = 12;
constexpr size_t kDeviceTypeAt = 13;
constexpr size_t kHourCountAt = 22;
constexpr size_t kDayCountAt = 26;
constexpr size_t kMonthCountAt = 30;

// Every register is one 16-bit value.
constexpr uint16_t kHoldingWords = 9, kInputWords = 216;
// Both images are described as plain 16-bit words with no mixed fields.
const TLayoutEntry kHoldingLayout[] = {{LAYOUT_WORD, kHoldingWords}};
const TLayoutEntry kInputLayout[] = {{LAYOUT_WORD, kInputWords}};

// The profile is a function-local static, built on the first call and living to program end, so
// every frame gets the same object by reference. idStatus and idListStatus read the same five
// registers; only ShowStatus tells them apart.
const devcommon::TSmallUnitProfile& UnitProfile()
{
    static const devcommon::TSmallUnitProfile p{
        {"PV02", "ПЕВ-02.%d.%d версия %d.%d", kSupportedMajor, false, kCollectorAddress},
        {kStatusRegister, kInputWords, kInputLayout, std::size(kInputLayout)},
        {kSettingsRegister, kHoldingWords, kHoldingLayout, std::size(kHoldingLayout)},
        {
            {-1, idStatus, kStatusRegister, kStatusCount},
            {-1, idListStatus, kStatusRegister, kStatusCount},
            {-1, idReadSettings, kSettingsRegister, kSettingsCount},
            {-1, idSectorsLow, kSectorTableRegister, kSectorHalf},
            {-1, idSectorsHigh, uint16_t(kSectorTableRegister + kSectorHalf), kSectorHalf},
        },
        {{idClearMemory, "Память очищена", false}, {idWriteSettings, "Настройки установлены", false}},
        {},  // no live pages
        {},  // no secret registers
    };
    return p;
}

const char* const kNotIdentified = "Версия прибора не определена";
const char* const kOldVersion = "Данная версия прибора не поддерживается. Пожалуйста обновите внутреннее ПО";

struct TDeviceType {
    uint8_t Code;
    const char* Text;
};
// Searched by DeviceTypeText; code 0 is listed, and FillArchiveInfoTable leaves the rest of the
// row empty for it.
const TDeviceType kDeviceTypes[] = {
    {0, "Некоректные данные"}, {2, "КЛР-Н1"},      {3, "КЛР-Н2"},     {4, "КЛР-Н3"},     {5, "VA-01.0.1"},
    {6, "КЛР-Н5"},             {7, "КЛР-Н12"},     {8, "КЛР-Н13"},    {9, "VA-01.2.0"},  {11, "VI-02"},
    {12, "КЛР-Н100"},          {13, "КЛР-Н120"},   {14, "КЛР-Н130"},  {15, "КЛР-Н20"},   {16, "КЛР-Н30"},
    {17, "ГУ-03"},             {18, "ЗНТ-9"},      {19, "КЛР-Н60"},   {20, "КЛР-Н90"},   {24, "ЮНД-01"},
    {25, "ЮНД-02"},
};

// Where a header keeps its two journal counts; null for a layout without them.
struct TJournalPlaces {
    size_t NotStaff, Journal;
};
// With a layout flag other than 1, the counts sit at 34 and 38 whatever the type. With flag 1 they
// depend on the type; for example, type 24 gives 42 and 46, and a type not listed gives null.
const TJournalPlaces* JournalPlaces(uint8_t layoutFlag, uint8_t deviceType)
{
    static const TJournalPlaces plain{34, 38}, wide{38, 42}, widest{42, 46};
    if (layoutFlag != 1) return &plain;
    switch (deviceType) {
    case 18: case 19: case 20: return &wide;
    case 24: case 25: return &widest;
    default: return nullptr;
    }
}

// The chosen index is written to 40002 as a number and shown again from it with SetComboIndex, so
// the order of these items matters.
const QStringList kReadOrders = {"КЛР ModBus / КАВ 4800 / КАВ 9600", "КАВ 4800 / КАВ 9600 / КЛР ModBus",
                                 "КАВ 9600 / КАВ 4800/ КЛР ModBus"};

struct TColumn {
    const char* Caption;
    int Width;
};
// The ten columns, in the order FillArchiveInfoTable fills cells 0 to 9.
const TColumn kColumns[] = {
    {"Номер", 50},           {"Прибор", 70},          {"Занято памяти", 100},  {"Начальный сектор", 120},
    {"Число секторов", 100}, {"Часовой архив", 100},  {"Суточный архив", 100}, {"Месячный архив", 100},
    {"Журнал НС", 100},      {"Журнал оператора", 120},
};

// A bar with an empty range would show the busy animation, and a position
// outside the range would be ignored: keep both sane.
void SetProgress(QProgressBar* bar, int maximum, int position)
{
    // For example, a maximum of 0 gives the range 0..1 and the value 0, an empty bar.
    bar->setRange(0, std::max(maximum, 1));
    bar->setValue(std::clamp(position, 0, std::max(maximum, 1)));
}

// Keeps the range set earlier by SetProgress and only moves the value inside it.
void SetPosition(QProgressBar* bar, int position) { bar->setValue(std::clamp(position, 0, bar->maximum())); }

}  // namespace

// Returns the first matching entry; a code not in the table gives the generic text.
std::string DeviceTypeText(uint8_t code)
{
    for (const TDeviceType& t : kDeviceTypes)
        if (t.Code == code) return t.Text;
    return "Неизвестный тип";
}

// at() turns every index at or past end into 0, so a short answer never reads outside its data.
// For example, with a length of 30 and a 2-byte CRC, end is 28, and the month count at 30 reads as
// 0.
bool DecodeArchiveHeader(const uint8_t* data, size_t length, ArchiveFullInfo& info)
{
    const size_t tagLength = std::strlen(kHeaderTag);
    // Fields end where the CRC begins.
    const size_t end = length >= MODBUS_CRC_LENGTH ? length - MODBUS_CRC_LENGTH : 0;
    // The tag needs end ≥ 12; the memcmp runs only once that length check has passed.
    if (end < kHeaderTagAt + tagLength || std::memcmp(data + kHeaderTagAt, kHeaderTag, tagLength) != 0) return false;
    auto at = [&](size_t i) -> uint8_t { return i < end ? data[i] : 0; };
    // Low byte first: the bytes 0x34, 0x12 give 0x1234.
    auto le16 = [&](size_t i) { return uint16_t(at(i) | at(i + 1) << 8); };
    info.DeviceType = at(kDeviceTypeAt);
    const TJournalPlaces* places = JournalPlaces(at(kLayoutFlagAt), info.DeviceType);
    if (!places) {
        // The type is kept and true is returned, so the archive is still listed, with all five
        // counts 0.
        info.HourCount = info.DayCount = info.MonthCount = info.NotStaffCount = info.JournalCount = 0;
        return true;
    }
    info.HourCount = le16(kHourCountAt);
    info.DayCount = le16(kDayCountAt);
    info.MonthCount = le16(kMonthCountAt);
    info.NotStaffCount = le16(places->NotStaff);
    info.JournalCount = le16(places->Journal);
    return true;
}

// For example, 25 of 200 gives "25   (12.5 %)", and a total of 0 gives "(0.0 %)" instead of
// dividing by zero.
std::string ShareText(unsigned count, unsigned total)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%d   (%.1f %%)", int(count), total ? count * 100.0 / total : 0.0);
    return buf;
}

// ---- the page -------------------------------------------------------------------

TPev02x_Frame::TPev02x_Frame(QWidget* owner) : TSmallUnitFrame(owner, UnitProfile())
{
    setObjectName("Pev02x_Frame");
    setProperty("HelpKeyword", "pe_v2_work");

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* top = new QWidget(this);
    layout->addWidget(top);
    // Controls made by the builder sit in the named groups on top; b.Finish closes the last group.
    devcommon::TPageBuilder b(top);

    b.Group("Параметры", "ParamsGroupBox");
    VersionFirmware = b.Note(QString());
    VersionFirmware->setObjectName("VersionFirmware");
    ArhiveCount = b.Edit("Количество считанных архивов", "ArhiveCount", 120, true);
    ArchiveBusyProgress = b.Progress(QString(), "ArchiveBusyProgress");
    SectorCount = b.Edit("Количество занятых секторов", "SectorCount", 120, true);
    SectorBusyProgress = b.Progress(QString(), "SectorBusyProgress");
    BatteryVoltage = b.Edit("Напряжение батарей", "BatteryVoltage", 120, true);

    b.Group("Настройки", "SetupGroupBox");
    SerialNumber = b.Edit("Заводской номер", "SerialNumber", 120);
    ReadOrder = b.Combo("Порядок определения", "ReadOrder", kReadOrders);
    HourDepth = b.Combo("Глубина часового архива", "HourDepth", true, 120);
    DayDepth = b.Combo("Глубина суточного архива", "DayDepth", true, 120);
    MonthDepth = b.Combo("Глубина месячного архива", "MonthDepth", true, 120);
    // Each depth combo gets the whole-archive item and starts with no selection and empty text, so
    // nothing is shown until ShowSettings fills it.
    for (QComboBox* depth : {HourDepth, DayDepth, MonthDepth}) {
        depth->addItem(kWholeArchive);
        depth->setCurrentIndex(-1);
        depth->setEditText(QString());
    }
    NotStaffArchiveRead = b.Check("Журнал НС", "NotStaffArchiveRead");
    JournalRead = b.Check("Журнал оператора", "JournalRead");
    b.Finish();

    auto* archives = new QGroupBox("Информация об архивах", this);
    archives->setObjectName("ArchiveGroupBox");
    // Stretch factor 1 gives the archive group all the height the parameter groups leave.
    layout->addWidget(archives, 1);
    auto* v = new QVBoxLayout(archives);
    ArchiveInfoTable = new TGoodTable(archives);
    ArchiveInfoTable->setObjectName("ArchiveInfoTable");
    v->addWidget(ArchiveInfoTable, 1);
    auto* bottom = new QHBoxLayout;
    v->addLayout(bottom);
    ClearArchiveBitBtn = new QPushButton("Очистить память", archives);
    ClearArchiveBitBtn->setObjectName("ClearArchiveBitBtn");
    ArchiveInfoBitBtn = new QPushButton("Информация об архивах", archives);
    ArchiveInfoBitBtn->setObjectName("ArchiveInfoBitBtn");
    ArchiveInfoProgressBar = new QProgressBar(archives);
    ArchiveInfoProgressBar->setObjectName("ArchiveInfoProgressBar");
    ArchiveInfoProgressBar->setTextVisible(false);
    // Starts as an empty bar on the range 0..1 rather than the busy animation.
    SetProgress(ArchiveInfoProgressBar, 0, 0);
    bottom->addWidget(ClearArchiveBitBtn);
    bottom->addWidget(ArchiveInfoBitBtn);
    bottom->addWidget(ArchiveInfoProgressBar, 1);

    connect(ClearArchiveBitBtn, &QPushButton::clicked, this, Guard([this] { ClearArchiveBitBtnClick(); }));
    connect(ArchiveInfoBitBtn, &QPushButton::clicked, this, Guard([this] { ArchiveInfoBitBtnClick(); }));
    RegisterControls();
    // No poll. The main window resets the identification when the channel
    // closes, so the unit at address 0 after a reconnection is identified
    // again before any command.
}

TPev02x_Frame::~TPev02x_Frame() = default;

// Only the columns are set here, all as read-only text; rows come from FillArchiveInfoTable.
void TPev02x_Frame::InitTables()
{
    const int n = int(std::size(kColumns));
    ArchiveInfoTable->SetColCount(n);
    for (int c = 0; c < n; ++c) {
        ArchiveInfoTable->SetCaptions(c, kColumns[c].Caption);
        ArchiveInfoTable->SetWidths(c, kColumns[c].Width);
        ArchiveInfoTable->SetColTypes(c, ctText);
        ArchiveInfoTable->SetColReadOnly(c, true);
    }
}

// ---- requests -------------------------------------------------------------------

void TPev02x_Frame::SendReadRequest(TRequestId id, uint16_t reg, uint16_t count) { SendRead(id, reg, count, false); }

// ExpectedId becomes 8 + index, so OtherAnswer takes only the answer for this archive. For
// example, archive 3 gets id 11 and its first sector from table slot 6, sent low byte first.
void TPev02x_Frame::SendArchiveHeaderRequest()
{
    ExpectedId = idFirstHeader + ArchiveIndex;
    const uint16_t first = ArchiveSectorTable[2 * ArchiveIndex];
    const uint8_t sector[2] = {uint8_t(first & 0xFF), uint8_t(first >> 8)};
    SendFunction(ExpectedId, kFunctionArchiveHeader, sector, sizeof sector);
}

// Only the identification goes out here; the settings and status reads follow from Identified and
// ShowSettings.
void TPev02x_Frame::ReadAll() { SendSlaveIdRequest(false); }

// A major equal to 3 gives 2 (accepted), a lower one gives 3 (old) and a higher one gives 1. For
// example, a major of 4 gives 1.
int TPev02x_Frame::VersionState(uint8_t major) const
{
    return major == kSupportedMajor ? 2 : major < kSupportedMajor ? 3 : 1;
}

// Only the old-version state gets this page's own text; the other states use the base frame's
// text.
const char* TPev02x_Frame::RefusalText(int state) const
{
    return state == 3 ? kOldVersion : TSmallUnitFrame::RefusalText(state);
}

// Starts the settings read; ShowSettings then asks for the status.
void TPev02x_Frame::Identified() { SendReadRequest(idReadSettings, kSettingsRegister, kSettingsCount); }

// Only state 2 lets a command go on. States 0, 1 and 3 each print their reason and refuse, and any
// other value refuses silently.
bool TPev02x_Frame::CheckVersion()
{
    switch (IdentState) {
    case 2: return true;
    case 0: ConsoleMessage(kNotIdentified); break;
    case 1: ConsoleMessage(devcommon::smallunit_text::UnknownVersion); break;
    case 3: ConsoleMessage(kOldVersion); break;
    default: break;
    }
    return false;
}

// The settings are written to 40001..40007 from the controls. Any exception from the writer is
// printed and nothing is sent; otherwise the seven registers go out as one write.
void TPev02x_Frame::WriteAll()
{
    if (!CheckVersion()) return;
    try {
        devcommon::THoldingWriter w = Writer();
        w.EditU16(40001, "SerialNumber");
        w.U16(40002, w.Index("ReadOrder"));
        const char* const depths[] = {"HourDepth", "DayDepth", "MonthDepth"};
        for (int i = 0; i < 3; ++i) {
            const auto* depth = Control<QComboBox>(depths[i]);
            const uint16_t reg = uint16_t(40003 + i);
            // The whole-archive item is written as 0xFFFF, the value ShowSettings turns back into
            // that item; any other text must be an integer.
            if (depth->currentText() == kWholeArchive)
                w.U16(reg, 0xFFFF);
            else
                w.U16(reg, TypedInt(depths[i]), w.FieldName(depths[i]).toStdString().c_str());
        }
        w.U16(40006, w.Check("NotStaffArchiveRead"));
        w.U16(40007, w.Check("JournalRead"));
        w.Finish();
    } catch (const std::exception& e) {
        ConsoleMessage(e.what());
        return;
    }
    SendWriteRequest(idWriteSettings, kSettingsRegister, kSettingsCount);
}

// After a yes, the clear code is written to the single register 40009; if building the request
// fails, nothing is sent. The confirmation is followed by a status reread in WriteConfirmed.
void TPev02x_Frame::ClearArchiveBitBtnClick()
{
    if (!CheckVersion()) return;
    if (!platform::Prompts::Instance().AskYesNo("Внимание", "Память ПЕ-В2 будет очищена. Продолжить ?")) return;
    size_t length = devcommon::BuilderCapacity;
    if (BuildPresetSingleRegisterRequest(RequestBuffer, length, kCollectorAddress, kClearRegister, kMemoryClearCode))
        SendBuilt(length, idClearMemory, false);
}

void TPev02x_Frame::ArchiveInfoBitBtnClick()
{
    if (!CheckVersion()) return;
    // Pressed during a transfer, the button stops it, and EndTransfer shows the archives gathered
    // so far.
    if (TransferState == 1) {
        EndTransfer();
        return;
    }
    SendReadRequest(idListStatus, kStatusRegister, kStatusCount);
}

void TPev02x_Frame::EndTransfer()
{
    // The table is filled only when a transfer was running, so a second call does not refill it.
    if (TransferState == 1) FillArchiveInfoTable();
    TransferState = 0;
    Retries = 0;
}

void TPev02x_Frame::FillArchiveInfoTable()
{
    // Emptied first, so no cell of an earlier list stays behind.
    ArchiveInfoTable->SetRowCount(0);
    // Rows are numbered from 1 while Number counts from 0. A header that failed to decode adds no
    // row, so numbers can skip.
    ArchiveInfoTable->SetRowCount(int(Archives.size()));
    for (int r = 0; r < int(Archives.size()); ++r) {
        const ArchiveFullInfo& a = Archives[r];
        ArchiveInfoTable->SetCells(r, 0, std::to_string(a.Number + 1));
        ArchiveInfoTable->SetCells(r, 1, DeviceTypeText(a.DeviceType));
        // For type 0 only the number and type are shown; the other cells stay empty.
        if (a.DeviceType == 0) continue;
        // For example, 12 sectors of 256 bytes show as "3072 байт".
        ArchiveInfoTable->SetCells(r, 2, std::to_string(a.SectorCount * kSectorBytes) + " байт");
        ArchiveInfoTable->SetCells(r, 3, std::to_string(a.FirstSector));
        ArchiveInfoTable->SetCells(r, 4, ShareText(a.SectorCount, TotalSectors));
        const uint16_t counts[] = {a.HourCount, a.DayCount, a.MonthCount, a.NotStaffCount, a.JournalCount};
        for (int i = 0; i < 5; ++i) ArchiveInfoTable->SetCells(r, 5 + i, std::to_string(counts[i]));
    }
}

// ---- answers --------------------------------------------------------------------

void TPev02x_Frame::CrcError(TRequestId id)
{
    ConsoleMessage(devcommon::smallunit_text::CrcError);
    // Outside a transfer, a CRC error only prints a message; during one, it counts as a lost
    // header and uses a retry.
    if (TransferState == 1) OnLostPacket(id);
}

void TPev02x_Frame::WriteConfirmed(TRequestId id)
{
    // After a clear, the status is read again so the counters show the emptied memory.
    if (id == idClearMemory) SendReadRequest(idStatus, kStatusRegister, kStatusCount);
}

void TPev02x_Frame::OtherAnswer(const uint8_t* data, uint16_t length, TRequestId id)
{
    // ids below 8 belong to other requests. The ExpectedId check drops a late answer for an
    // earlier archive, and TransferState drops answers after a stop.
    if (id >= idFirstHeader && id == ExpectedId && TransferState == 1) TakeArchiveHeader(data, length);
}

void TPev02x_Frame::ShowReply(TRequestId id)
{
    switch (id) {
    case idStatus:
    case idListStatus:
        ShowStatus(id);
        break;
    case idReadSettings:
        ShowSettings();
        break;
    case idSectorsLow:
    case idSectorsHigh: {
        // The low half goes to slots 0..99 from image index 16, and the high half to slots
        // 100..199 from index 116.
        const size_t first = (id == idSectorsLow ? 0 : kSectorHalf);
        const size_t at = kSectorTableRegister - kStatusRegister + first;
        std::copy_n(InputImage.begin() + at, kSectorHalf, ArchiveSectorTable.begin() + first);
        if (id == idSectorsLow) {
            // The high half is asked for only after the low half has been copied, so the two reads
            // never overlap.
            SendReadRequest(idSectorsHigh, uint16_t(kSectorTableRegister + kSectorHalf), kSectorHalf);
        } else {
            // The transfer starts at archive 0 with the full retry count.
            TransferState = 1;
            Retries = kHeaderRetries;
            ArchiveIndex = 0;
            SendArchiveHeaderRequest();
        }
        break;
    }
    default:
        break;
    }
}

void TPev02x_Frame::ShowStatus(TRequestId id)
{
    // The five status registers hold, in order: stored archives, the most that can be stored, busy
    // sectors, total sectors and the battery reading.
    const uint16_t stored = InputImage[0], maxStored = InputImage[1], busy = InputImage[2], sectors = InputImage[3];
    SetControlText(ArhiveCount, stored, "%d");
    SetProgress(ArchiveBusyProgress, maxStored, stored);
    // Not overwritten while the user is editing the field.
    if (!IsBeingEdited(SectorCount)) SectorCount->setText(QString::fromStdString(ShareText(busy, sectors)));
    SetProgress(SectorBusyProgress, sectors, busy);
    // The raw 0..65535 is scaled to 0..3.3 V; for example, 32768 shows as "1.65 В".
    SetControlText(BatteryVoltage, InputImage[4] * 3.3 / 65535, "%.2f В");
    // A plain status read ends here; only the list read goes on to the sector table.
    if (id != idListStatus) return;

    TotalSectors = sectors;
    ArchiveTotal = stored;
    SetProgress(ArchiveInfoProgressBar, stored, 0);
    Archives.clear();
    // Capped at 100 because the sector table holds 100 pairs and header ids end at 107.
    ArchiveTotal = std::min<uint16_t>(ArchiveTotal, kMaxArchives);
    // With nothing stored, the table is emptied and no sector read is sent.
    if (ArchiveTotal == 0) {
        FillArchiveInfoTable();
        return;
    }
    SendReadRequest(idSectorsLow, kSectorTableRegister, kSectorHalf);
}

void TPev02x_Frame::ShowSettings()
{
    ResetSaveFileName();
    ArchiveInfoBitBtn->setFocus();
    // The serial number is shown as five digits, zero-padded, so 42 shows as "00042".
    SetControlText(SerialNumber, HoldingImage[0], "%05d");
    SetComboIndex(ReadOrder, HoldingImage[1]);
    QComboBox* depths[] = {HourDepth, DayDepth, MonthDepth};
    for (int i = 0; i < 3; ++i) {
        const uint16_t value = HoldingImage[2 + i];
        // 0xFFFF shows the whole-archive item instead of the number.
        if (value == 0xFFFF)
            SetControlText(depths[i], 0, kWholeArchive);
        else
            SetControlText(depths[i], value, "%d");
    }
    NotStaffArchiveRead->setChecked(HoldingImage[5] != 0);
    JournalRead->setChecked(HoldingImage[6] != 0);
    // Continues the read chain started in Identified.
    SendReadRequest(idStatus, kStatusRegister, kStatusCount);
}

void TPev02x_Frame::TakeArchiveHeader(const uint8_t* data, uint16_t length)
{
    ArchiveFullInfo info;
    info.Number = uint8_t(ArchiveIndex);
    if (DecodeArchiveHeader(data, length, info)) {
        // The sector pair comes from the table read before the transfer, not from the answer.
        info.FirstSector = ArchiveSectorTable[2 * ArchiveIndex];
        info.SectorCount = ArchiveSectorTable[2 * ArchiveIndex + 1];
        Archives.push_back(info);
    }
    // Each answer restores the retry count, so the three resends apply to each archive separately.
    Retries = kHeaderRetries;
    ++ArchiveIndex;
    // Shown before the next request goes out: a channel that answers at once
    // may end the list (and reset the bar) before this call returns.
    SetPosition(ArchiveInfoProgressBar, ArchiveIndex);
    // The last archive ends the transfer, which fills the table.
    if (ArchiveIndex < ArchiveTotal)
        SendArchiveHeaderRequest();
    else
        EndTransfer();
}

void TPev02x_Frame::OnLostPacket(TRequestId id)
{
    // Only lost header requests during a transfer are resent; other lost requests are ignored
    // here.
    if (TransferState != 1 || id < idFirstHeader) return;
    if (Retries > 0) {
        --Retries;
        SendArchiveHeaderRequest();
        return;
    }
    // After three resends of the same archive, the bar is reset and the archives gathered so far
    // are shown.
    ConsoleMessage("Истекли попытки запроса");
    SetPosition(ArchiveInfoProgressBar, 0);
    EndTransfer();
}

}  // namespace PEV02x_namespace
