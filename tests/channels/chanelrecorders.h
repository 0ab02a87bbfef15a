#pragma once
#include <string>
#include <utility>
#include <vector>

#include "channels/chanelcore.h"

// What a queue channel reports: states, console lines, answers and losses.
struct QueueRecorder {
    std::vector<int> states;
    std::vector<std::string> console;
    std::vector<std::pair<std::vector<uint8_t>, TRequestId>> answers;
    std::vector<TRequestId> lost;
    void Bind(TQueueIDChanel& c) {
        c.SetOnChanelStateEvent([this](ChanelState s) { states.push_back(s); });
        c.SetConsoleFunction([this](const std::string& t) { console.push_back(t); });
        c.SetOnRecvPacketEvent([this](const uint8_t* d, uint16_t n, TRequestId id) {
            answers.push_back({std::vector<uint8_t>(d, d + n), id});
        });
        c.SetOnLostPacketEvent([this](TRequestId id) { lost.push_back(id); });
    }
};

// What an asynchronous channel reports, and the bytes its owner fetched the
// way the pool does: what is counted, until nothing comes.
struct AsyncRecorder {
    std::vector<int> states;
    std::vector<std::string> console;
    std::vector<uint8_t> data;
    int announcements = 0;
    void Bind(TAsyncChanel& c) {
        c.SetOnChanelStateEvent([this](ChanelState s) { states.push_back(s); });
        c.SetConsoleFunction([this](const std::string& t) { console.push_back(t); });
        c.SetOnRecvDataEvent([this, &c] {
            ++announcements;
            for (;;) {
                int n = c.GetCount();
                if (n <= 0) return;
                std::vector<uint8_t> buf(size_t(n), 0);
                int got = c.Receive(buf.data(), n);
                if (got <= 0) return;
                data.insert(data.end(), buf.begin(), buf.begin() + got);
            }
        });
    }
};
