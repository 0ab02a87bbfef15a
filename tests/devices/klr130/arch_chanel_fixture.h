#pragma once
// The archive pages, the exchange and a real queue channel between them and a
// simulated КЛР-Н130; each transport's fixture opens the channel to it.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDateEdit>
#include <QHash>
#include <QProgressBar>
#include <QRadioButton>
#include <algorithm>
#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "widgets/goodtable.h"
#include "channels/chanelcore.h"
#include "devices/klr130/klr130tables.h"
#include "tests/devices/kit/klr/chanelsender.h"
#include "tests/devices/klr130/arch_fixture.h"
#include "tests/main/testsupport.h"

namespace archtest {

using klrtest::TChanelSender;

class TPageView : public IExchangeView {
public:
    explicit TPageView(TKLR130ArchivePages& p) : pages(p) {}
    void FillTables(TTableSet set) override { pages.FillTables(set); }
    void ShowProgress(TProgressBar bar, int position, int maximum) override
    {
        pages.ShowProgress(bar, position, maximum);
    }
    bool PeriodRead() override { return pages.PeriodRead(); }
    TPeriodDate PeriodBegin() override { return pages.PeriodBegin(); }
    TPeriodDate PeriodEnd() override { return pages.PeriodEnd(); }
    bool ArchiveWanted(TArchiveKind kind) override { return pages.ArchiveWanted(kind); }
    TKLR130ArchivePages& pages;
};

template <class TChanel>
class ChanelTransfer : public ::testing::Test {
protected:
    ChanelTransfer()
        : sender(chanel), ex(sender), pages(ex, events, [this](const QString& n) { return controls.value(n); }),
          view(pages)
    {
        for (const char* name : {"HourArchive", "DayArchive", "DayTotalArchive", "MonthArchive", "MonthTotalArchive",
                                 "NotStaffTable", "JournalTable"})
            Add<TGoodTable>(name);
        for (const char* name : {"ArchiveProgressBar", "NotStaffProgressBar", "JournalProgressBar"})
            Add<QProgressBar>(name);
        for (const char* name : {"HourCheckBox", "DayCheckBox", "MonthCheckBox"}) Add<QCheckBox>(name)->setChecked(true);
        Add<QRadioButton>("AllArchiveRead")->setChecked(true);
        Add<QRadioButton>("PeriodArchiveRead");
        Add<QDateEdit>("ArchiveTimeBegin");
        Add<QDateEdit>("ArchiveTimeEnd");
        pages.InitArchiveTable();
        // The frame gives the journal and calibration grids their columns.
        G("NotStaffTable")->SetColCount(3);
        G("JournalTable")->SetColCount(4);
        ex.SetView(&view);
        chanel.SetOnRecvPacketEvent(
            [this](const uint8_t* d, uint16_t n, TRequestId id) { ex.OnRecvPacket(d, n, id); });
        chanel.SetOnLostPacketEvent([this](TRequestId id) { ex.OnLostPacket(id); });
        chanel.SetConsoleFunction([this](const std::string& t) { sender.console.push_back(t); });
    }
    template <class W>
    W* Add(const char* name)
    {
        auto* w = new W(&owner);
        w->setObjectName(name);
        controls.insert(name, w);
        return w;
    }
    TGoodTable* G(const char* name) { return static_cast<TGoodTable*>(controls.value(name)); }

    // The instrument's answer to a request (none: it stays silent); called on
    // the transport's thread once the channel is open.
    sim::TModbusInstrument::TReply Respond(const sim::Bytes& request)
    {
        std::lock_guard<std::mutex> g(deviceLock);
        auto reply = device.Respond(request);
        if (reply.Data) answered += reply.Data->size();
        answerSizes.push_back(reply.Data ? reply.Data->size() : 0);
        return reply;
    }
    // Three months, five days of March, nine hours of 1 to 3 March, 20 NS
    // records on 5 March (one flag each) and 5 operator records; the caller
    // holds deviceLock.
    void StoreRecords()
    {
        for (uint8_t m = 1; m <= 3; ++m) device.Month.push_back(Record(191, 24, m, 1, 0, m));
        for (uint8_t d = 1; d <= 5; ++d) device.Day.push_back(Record(191, 24, 3, d, 0, d));
        for (uint8_t h = 0; h < 9; ++h) device.Hour.push_back(Record(100, 24, 3, 1 + h / 4, uint8_t(h % 4), h));
        for (uint16_t i = 0; i < 20; ++i) {
            auto r = Record(16, 24, 3, 5, 10, 0);
            r[12] = uint8_t(1u << (i % 8));
            device.NotStaff.push_back(r);
        }
        for (uint16_t i = 0; i < 5; ++i) device.Journal.push_back(Record(16, 24, 3, 5, 11, i));
        device.SetRings();
    }
    void CloseChanel()
    {
        chanel.Close();
        test::WaitFor([&] { return chanel.State() == csClosed; }, 2000);
    }
    // Starts a transfer and waits for its end (and its closing line, if any),
    // woken by the channel's events: the benchmark times this wait.
    bool Run(TModbusExchange::TMultiRequest what, const char* until = nullptr, int ms = 20000)
    {
        sender.console.clear();
        ex.MultiRequest(what);
        return test::WaitWoken([&] { return ex.TransferState == tsIdle && (!until || sender.Said(until)); }, ms);
    }

    QWidget owner;
    QHash<QString, QWidget*> controls;
    std::mutex deviceLock;
    sim::TKLR130Instrument device;
    std::atomic<size_t> answered{0};
    std::vector<size_t> answerSizes;  // per request, in order; under deviceLock
    TChanel chanel;
    TChanelSender sender;
    TKLR130Exchange ex;
    std::vector<NotStaffPreDecodedStruct> events;
    TKLR130ArchivePages pages;
    TPageView view;
};

}  // namespace archtest
