/*
 * Tests QueryRelayChanelList against a scripted TCP relay server that walks one fixed exchange:
 * the byte 0x00 gets the greeting, the bytes 01 01 get the count answer, the bytes 02 01 get the
 * list header, and the records then follow in timed chunks. Script holds every answer, so a case
 * spoils exactly one step. RelayServer runs Serve on the socket its sim::TTcpPeer hands it and
 * notes whether the list step was reached. Each refused or unreachable case must also leave the
 * output list empty.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <vector>

#include "channels/transports/relaylist.h"
#include "tests/sim/netpeer.h"

using sim::Bytes;
namespace net = sim::net;

namespace {

const Bytes kGreeting{0x00, 'R', 'U', 'D', 'I', 'R', 'U', 'R', 1, 2, 3, 4};

// Builds a six-byte answer: the type byte, 0x01, then n in little-endian order; Count(0x01, 2) is
// 01 01 02 00 00 00.
Bytes Count(uint8_t type, uint32_t n) {
    return {type, 0x01, uint8_t(n), uint8_t(n >> 8), uint8_t(n >> 16), uint8_t(n >> 24)};
}

// A 27-byte record of the fill byte with the id at offset 10, zero-padded to 16 bytes; a
// 16-character id leaves no zero inside the field.
Bytes Record(const std::string& id, uint8_t fill) {
    Bytes r(27, fill);
    std::string padded = id;
    padded.resize(16, '\0');
    std::memcpy(r.data() + 10, padded.data(), 16);
    return r;
}

// A relay server that plays one list query: what it answers to each step.
struct Script {
    Bytes greeting = kGreeting;
    Bytes count = Count(0x01, 2);
    Bytes list = Count(0x02, 2);
    Bytes records;
    size_t chunk = 20;   // the records go in chunks this long...
    int gapMs = 2;       // ...this far apart
    bool closeEarly = false;
};

class RelayServer {
public:
    explicit RelayServer(Script s)
        : script_(std::move(s)), peer_([this](int fd) { Serve(fd); }) {}
    uint16_t Port() const { return peer_.Port(); }
    std::vector<Bytes> requests;
    std::atomic<bool> listAsked{false};

private:
    void Serve(int fd) {
        // Each step reads a fixed count under a time-out and stops serving on anything else, so a
        // wrong request gets no further answer; the list request is given only 500 ms.
        if (net::ReadExactly(fd, 1, 3000) != Bytes{0x00}) return;
        net::WriteAll(fd, script_.greeting);
        if (net::ReadExactly(fd, 2, 3000) != Bytes{0x01, 0x01}) return;
        net::WriteAll(fd, script_.count);
        if (net::ReadExactly(fd, 2, 500) != Bytes{0x02, 0x01}) return;
        // Set before the list header goes out, so a test can tell whether the client went on to
        // the list step at all.
        listAsked = true;
        net::WriteAll(fd, script_.list);
        // With the default chunk of 20, the 54 bytes of two records go as 20, 20 and 14 bytes,
        // each after gapMs, so the client has to join pieces across reads.
        for (size_t at = 0; at < script_.records.size(); at += script_.chunk) {
            net::SleepMs(script_.gapMs);
            size_t n = std::min(script_.chunk, script_.records.size() - at);
            net::WriteAll(fd, Bytes(script_.records.begin() + ptrdiff_t(at), script_.records.begin() + ptrdiff_t(at + n)));
        }
        // Keeps the connection until the program hangs up, unless told to close.
        if (!script_.closeEarly) net::WaitClosed(fd, 3000);
    }
    Script script_;
    sim::TTcpPeer peer_;
};

Bytes Join(const Bytes& a, const Bytes& b) {
    Bytes r = a;
    r.insert(r.end(), b.begin(), b.end());
    return r;
}

TEST(RelayList, GoodListInChunks) {
    Script s;
    s.records = Join(Record("ABC", 0x11), Record("0123456789ABCDEF", 0x22));
    RelayServer server(s);
    std::vector<GPRS_UDP_CHANEL_DATA> list;
    ASSERT_TRUE(QueryRelayChanelList("127.0.0.1", server.Port(), list));
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(RelayDeviceId(list[0]), "ABC");
    EXPECT_EQ(RelayDeviceId(list[1]), "0123456789ABCDEF");
    // The fill byte showing in reserved1 and reserved2 checks that the bytes around the id are
    // copied into the entry as well.
    EXPECT_EQ(list[1].reserved1[0], 0x22);
    EXPECT_EQ(list[1].reserved2, 0x22);
}

TEST(RelayList, CountZeroIsSuccessWithoutTheListStep) {
    Script s;
    s.count = Count(0x01, 0);
    RelayServer server(s);
    std::vector<GPRS_UDP_CHANEL_DATA> list;
    EXPECT_TRUE(QueryRelayChanelList("127.0.0.1", server.Port(), list));
    EXPECT_TRUE(list.empty());
    EXPECT_FALSE(server.listAsked);
}

TEST(RelayList, RefusedAnswers) {
    Bytes otherGreeting = kGreeting;
    otherGreeting[5] = 'X';
    struct Case {
        const char* name;
        Script script;
    };
    std::vector<Case> cases;
    cases.push_back({"greeting text", Script{}});
    cases.back().script.greeting = otherGreeting;
    // The greeting one byte short of its twelve.
    cases.push_back({"greeting of 11 bytes", Script{}});
    cases.back().script.greeting = Bytes(kGreeting.begin(), kGreeting.end() - 1);
    cases.push_back({"count type", Script{}});
    cases.back().script.count = Count(0x02, 2);
    cases.push_back({"list type", Script{}});
    cases.back().script.list = Count(0x01, 2);
    // The list header claims 0xFFFFFFFF records.
    cases.push_back({"huge count", Script{}});
    cases.back().script.list = Count(0x02, 0xFFFFFFFF);
    // 40 bytes are one whole 27-byte record and 13 of the next, with two announced, then the
    // server hangs up.
    cases.push_back({"closed after 40 bytes", Script{}});
    cases.back().script.records = Bytes(40, 0x41);
    cases.back().script.closeEarly = true;
    // The same 40 bytes, but the connection stays open and silent, so the client has to give up by
    // its own time-out.
    cases.push_back({"silent after 40 bytes", Script{}});
    cases.back().script.records = Bytes(40, 0x41);
    for (Case& c : cases) {
        RelayServer server(c.script);
        std::vector<GPRS_UDP_CHANEL_DATA> list;
        EXPECT_FALSE(QueryRelayChanelList("127.0.0.1", server.Port(), list)) << c.name;
        EXPECT_TRUE(list.empty()) << c.name;
    }
}

TEST(RelayList, UnreachableServer) {
    std::vector<GPRS_UDP_CHANEL_DATA> list;
    EXPECT_FALSE(QueryRelayChanelList("127.0.0.1", sim::ClosedPort(), list));
    // Port 70000 does not fit in 16 bits and must fail as well.
    EXPECT_FALSE(QueryRelayChanelList("127.0.0.1", 70000, list));
}

}  // namespace
