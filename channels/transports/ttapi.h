#pragma once
#include <QDialog>
#include <QObject>
#include <atomic>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QSocketNotifier;
class QTimer;
class TTapiConnection;

// One modem the engineer configured: the system has no telephony service of
// its own here, so the modem lines are the AT-command modems listed in the
// settings. A port is never probed: only the entries the engineer made exist.
struct TModemEntry {
    std::string Name;
    std::string Device;  // "ttyUSB0" under /dev, or an absolute path
    uint32_t Speed = 19200;
    bool FlowControl = true;  // RTS/CTS
    // Sent before every call; it must leave verbal result codes on (V1).
    std::string InitString = "AT&FE0V1&C1&D2";
};

// One entry of the device list: the line name and its device id.
struct TAPI_DEVICE {
    std::string name;
    int8_t id = -1;
};

// How long the call steps may take. Tests shorten them; nothing else changes them.
struct TModemTimings {
    int CommandMs = 3000;    // the answer to the initialisation string
    int AnswerMs = 120000;   // from dialling to the call's outcome
    int DtrDropMs = 500;     // DTR held low to hang up
    int GuardMs = 1100;      // silence around the "+++" escape
    int CarrierPollMs = 100; // carrier watch of a connected call
};

// The telephony object of the process: the list of modem lines and their
// configuration dialog.
class TTapi {
public:
    static constexpr const char* kKey = "\\Software\\Kestrane\\Parvolite\\Modems";
    static constexpr int kMaxDevices = 128;  // device ids are 8-bit signed

    TTapi();
    ~TTapi();
    TTapi(const TTapi&) = delete;
    TTapi& operator=(const TTapi&) = delete;

    int DeviceCount() const { return int(devices_.size()); }
    std::string DeviceName(int index) const;
    int DeviceId(int index) const;
    int IndexOf(const std::string& name) const;
    const std::vector<TAPI_DEVICE>& Devices() const { return devices_; }
    // The configuration of a device id; nullptr when there is none.
    const TModemEntry* Modem(int deviceId) const;

    // The modem dialog for a listed entry; true when the engineer saved it.
    bool ConfigDialog(int index, QWidget* owner);
    // The same dialog for a name that is not listed yet: on OK the modem is added.
    bool AddDialog(const std::string& name, QWidget* owner);

    // Replaces the configured list and stores it.
    void SetModems(std::vector<TModemEntry> modems);
    const std::vector<TModemEntry>& Modems() const { return modems_; }
    // Reads the list from the settings again.
    void Reload();

    void AddConnection(TTapiConnection* c) { connections_.insert(c); }
    void RemoveConnection(TTapiConnection* c) { connections_.erase(c); }

    // Hangs a line up on a thread of its own (DTR drop, "+++", "ATH0") and
    // closes the descriptor, so the escape's guard times never hold the UI.
    void HangUp(int fd, bool connected, bool dialling);
    // Waits for the hang-ups still running (tests, shutdown).
    void WaitHangUps();

    static TModemTimings& Timings();

private:
    void Save();
    void Rebuild();

    std::vector<TModemEntry> modems_;
    std::vector<TAPI_DEVICE> devices_;
    std::set<TTapiConnection*> connections_;
    std::mutex hangLock_;
    std::list<std::thread> hangUps_;
};

// One line and one outgoing call on it. Progress comes as Russian status
// texts (OnText) and as the state (OnState: 0 disconnected, 1 dialling, 2
// connected), always from the event loop, never from inside Open or Dial.
class TTapiConnection {
public:
    using TTextEvent = std::function<void(const std::string& text)>;
    using TStateEvent = std::function<void(int state)>;

    explicit TTapiConnection(TTapi* owner);
    ~TTapiConnection();
    TTapiConnection(const TTapiConnection&) = delete;
    TTapiConnection& operator=(const TTapiConnection&) = delete;

    // Opens the modem's port (nothing is sent yet); false when it cannot be opened.
    bool Open(int index);
    // Initialises the modem and dials; false only without an open line.
    bool Dial(const std::string& number);
    // Hangs up and closes the line, without an OnState call.
    void Close();

    bool IsDialling() const { return phase_ == Phase::Init || phase_ == Phase::Dialling; }
    int CallHandle() const { return phase_ == Phase::None ? 0 : 1; }
    // The connected call's port (a duplicate descriptor), valid after state 2.
    int CommHandle() const { return commFd_; }
    // Hands the port over: from now on the caller closes it (after its serial
    // layer let go of it), and the connection never touches it again.
    int ReleaseCommHandle();
    int DeviceId() const { return deviceId_; }

    // The number as the modem dials it: digits and dial modifiers only, at most 80.
    static std::string TranslateAddress(const std::string& number);

    TTextEvent OnText;
    TStateEvent OnState;

private:
    friend class TTapi;
    enum class Phase { None, Opened, Init, Dialling, Connected };

    bool WriteCommand(const std::string& command);
    void StartWatch();
    void StopWatch();
    void OnReadable();
    void OnLine(const std::string& line);
    void OnTimeout();
    void OnCarrierPoll();
    void Connected();
    // The call failed or ended: the port goes, the line is hung up, state 0.
    void Disconnected(const std::string& reason);
    void Text(const std::string& text);
    void State(int state);
    void Later(std::function<void()> fn);

    TTapi* owner_;
    Phase phase_ = Phase::None;
    int modemFd_ = -1;
    int commFd_ = -1;
    bool commHandedOver_ = false;
    int deviceId_ = -1;
    int carrierBits_ = -1;  // -1: the port has no modem lines to watch
    std::string dialable_;
    std::string line_;
    std::unique_ptr<QObject> context_;
    QSocketNotifier* notifier_ = nullptr;
    QTimer* timer_ = nullptr;
    QTimer* carrier_ = nullptr;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// The process-wide holder of the telephony object.
class TTapiVault {
public:
    // Creates the instance once; later calls keep it.
    static void Create();
    static TTapi* Get();
    // Drops the instance (tests).
    static void Reset();
};

// The configuration dialog of one modem entry.
class TModemSetupDialog : public QDialog {
    Q_OBJECT
public:
    TModemSetupDialog(const TModemEntry& entry, QWidget* owner);
    TModemEntry Entry() const;

    QLineEdit* ModemName = nullptr;
    QComboBox* ModemDevice = nullptr;
    QComboBox* ModemSpeed = nullptr;
    QCheckBox* FlowControl = nullptr;
    QLineEdit* InitString = nullptr;
};
