// The RE-02 and GPRS answer parsers behind their de-framers: a serial line
// with frames, a TCP stream cut anywhere, datagrams. Every event handler reads
// the whole of the data it is handed, so a length that runs past the answer
// shows up under the address sanitizer.
#include <cstdint>
#include <vector>

#include "channels/gprschanel.h"
#include "channels/ov02chanel.h"
#include "tests/fuzz/fuzztarget.h"

namespace {

volatile uint8_t g_sink;

void Touch(const uint8_t* data, size_t n)
{
    uint8_t x = 0;
    for (size_t i = 0; i < n; ++i) x ^= data[i];
    g_sink = x;
}

void Wire(adapter::TAdapterProtocol& p)
{
    p.SetOnConnectionRequest([](const CONNECTION_REQUEST_COMMAND* r) { Touch(reinterpret_cast<const uint8_t*>(r), sizeof *r); });
    p.SetOnConnectActionAnsver([](uint8_t) {});
    p.SetOnChangeUdpPortAnsver([](uint8_t, uint16_t) {});
    p.SetOnModbusAnwer([](uint16_t, uint16_t n, const uint8_t* d) { Touch(d, n); });
    p.SetOnCommandError([](uint16_t, uint8_t, uint8_t) {});
}

void WireOv02(OV02_Chanel::TOv02Chanel& p)
{
    Wire(p);
    p.SetOnRepeatQueueAnsver([](uint8_t, uint16_t) {});
    p.SetOnGetQueueStatusAnsver([](uint16_t, uint16_t, uint16_t, uint16_t) {});
    p.SetOnPasswordAnsver([](uint8_t) {});
    p.SetOnSetUart1ParamsAnwer([](uint16_t) {});
    p.SetOnSetUart2ParamsAnwer([](uint16_t) {});
    p.SetOnSendRecvUart1Anwer([](uint16_t, uint16_t, uint16_t n, const uint8_t* d) { Touch(d, n); });
    p.SetOnSendRecvUart2Anwer([](uint16_t, uint16_t, uint16_t n, const uint8_t* d) { Touch(d, n); });
    p.SetOnSignalUart1Anwer([](uint16_t, uint8_t) {});
    p.SetOnInOutSignalAnwer([](uint16_t, uint8_t) {});
    p.SetOnKlrRequestAnwer([](uint16_t, uint16_t n, const uint8_t* d) { Touch(d, n); });
}

}  // namespace

// First byte: bits 0-1 the link (framed serial, TCP stream, datagrams), bit 2
// the GPRS parser instead of the RE-02 one. Then chunks: a length byte and
// that many bytes, each chunk one read of the link.
PARVOLITE_FUZZ_TARGET(adapter_answers)
{
    fuzz::TBytes in(data, size);
    const uint8_t mode = in.U8();
    const int link = (mode & 3) % 3;
    const bool framing = link == 0, stream = link == 1;
    std::unique_ptr<adapter::TAdapterProtocol> p;
    if (mode & 4) {
        auto g = std::make_unique<GPRS_Chanel::TGPRSChanel>(nullptr, stream);
        Wire(*g);
        p = std::move(g);
    } else {
        auto o = std::make_unique<OV02_Chanel::TOv02Chanel>(nullptr, framing, stream);
        WireOv02(*o);
        p = std::move(o);
    }
    while (!in.Empty()) {
        const std::vector<uint8_t> chunk = in.Take(in.U8());
        p->Receive(chunk.data(), int32_t(chunk.size()));
    }
}
