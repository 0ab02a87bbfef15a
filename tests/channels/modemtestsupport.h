#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "channels/transports/ttapi.h"
#include "tests/main/testsupport.h"
#include "tests/sim/fakemodem.h"

// A fresh telephony object whose one modem, "Fake", is a fake modem on a
// pseudo-terminal; call steps shortened so failures come fast.
class ModemFixture : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = TTapi::Timings();
        TTapi::Timings() = TModemTimings{400, 800, 10, 30, 20};
        test::ResetSettings();
        TTapiVault::Reset();
        TTapiVault::Create();
        NewModem();
    }
    // A fresh fake modem behind the entry "Fake".
    void NewModem() {
        modem.reset();
        modem = std::make_unique<sim::TFakeModem>();
        TModemEntry e;
        e.Name = "Fake";
        e.Device = modem->SlavePath();
        e.FlowControl = false;
        e.InitString = "ATZ";
        Tapi()->SetModems({e});
    }
    void TearDown() override {
        if (Tapi()) Tapi()->WaitHangUps();
        TTapiVault::Reset();
        modem.reset();
        TTapi::Timings() = saved_;
    }
    static TTapi* Tapi() { return TTapiVault::Get(); }

    std::unique_ptr<sim::TFakeModem> modem;

private:
    TModemTimings saved_;
};
