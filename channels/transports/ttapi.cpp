/*
 * Drives AT-command modems on serial ports as telephony lines. TTapi holds the modem list stored
 * in the settings registry and maps list indexes to device ids (positions in that list). It also
 * hangs lines up on threads of its own. A TTapiConnection must be opened with Open before Dial:
 * Dial sends the initialisation string and then ATD, and result codes read from the port move the
 * call through its phases; on CONNECT the channel gets a duplicate descriptor while the carrier is
 * polled. All progress reaches OnText and OnState from the Qt event loop, and the shared alive_
 * flag stops queued work once the connection is destroyed.
 */
#include "channels/transports/ttapi.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSocketNotifier>
#include <QTimer>
#include <QVBoxLayout>
#include <cctype>
#include <cerrno>
#include <chrono>

#include "util/sysutil.h"
#include "channels/transports/comprt.h"
#include "platform/prompts.h"
#include "platform/settings.h"
#include "platform/uithread.h"

namespace {

QString U(const char* s) { return QString::fromUtf8(s); }

// Call progress texts, as the channels' consoles show them.
const char* const kDialTone = "Линия готова";
const char* const kDialling = "Набор номера";
const char* const kRingBack = "Обратный звонок";
const char* const kBusy = "Линия занята";
const char* const kConnected = "Соединение установлено";
const char* const kDisconnected = "Соединение разорвано";
const char* const kRequestFailed = "Ошибка вызова TAPI функции";

// TranslateAddress keeps at most this many dial characters and drops the rest silently.
constexpr size_t kMaxDialable = 80;
// Bytes of one reply line beyond this length are dropped until the next LF, so a port sending
// garbage without line ends cannot grow line_ without bound.
constexpr size_t kMaxLine = 256;

// Characters a modem dials: digits, tone keys and dial modifiers.
const std::string kDialChars = "0123456789*#+,ABCDPTW!@";

// Only the listed rates have a termios code. Any other value, such as 14400 typed into the
// dialog's editable speed box, falls back to 19200.
speed_t SpeedCode(uint32_t speed) {
    switch (speed) {
        case 1200: return B1200;
        case 2400: return B2400;
        case 4800: return B4800;
        case 9600: return B9600;
        case 19200: return B19200;
        case 38400: return B38400;
        case 57600: return B57600;
        case 115200: return B115200;
        case 230400: return B230400;
        default: return B19200;
    }
}

// Opens the modem's port for commands: raw bytes, our own carrier watch
// (CLOCAL, so a missing carrier never blocks or signals), DTR raised.
int OpenModemPort(const TModemEntry& m) {
    // An entry without a device cannot be opened, and -1 is the failure value Open checks.
    if (m.Device.empty()) return -1;
    // A bare name is looked up under /dev, so "ttyUSB0" becomes "/dev/ttyUSB0", while "/dev/pts/3"
    // is used as it stands.
    std::string path = m.Device[0] == '/' ? m.Device : "/dev/" + m.Device;
    int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return -1;
    termios t{};
    // The exclusive non-blocking lock makes a port that another descriptor has already locked fail
    // at once instead of being shared by two calls.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::tcgetattr(fd, &t) != 0) {
        ::close(fd);
        return -1;
    }
    ::cfmakeraw(&t);
    // HUPCL lowers the modem lines when the last descriptor closes. This includes the duplicate
    // handed to the channel, so the line drops once both are closed.
    t.c_cflag |= CLOCAL | CREAD | HUPCL;
    if (m.FlowControl)
        t.c_cflag |= CRTSCTS;
    else
        t.c_cflag &= ~CRTSCTS;
    // With O_NONBLOCK an empty line reads as EAGAIN and only a hang-up as 0.
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    ::cfsetispeed(&t, SpeedCode(m.Speed));
    ::cfsetospeed(&t, SpeedCode(m.Speed));
    if (::tcsetattr(fd, TCSANOW, &t) != 0) {
        ::close(fd);
        return -1;
    }
    // DTR has to be up before any command, because HangUp's DTR drop is only meaningful against a
    // raised line.
    int dtr = TIOCM_DTR;
    ::ioctl(fd, TIOCMBIS, &dtr);  // a pseudo-terminal has no modem lines: ignored
    return fd;
}

// Writes the whole string over a non-blocking descriptor, continuing after partial writes. It
// waits up to 20 ms for POLLOUT when the port is full and gives up after 50 attempts (roughly one
// second of stalls) or on any error other than EAGAIN and EINTR. Nothing reports how much was
// written.
void WriteRaw(int fd, const std::string& s) {
    size_t done = 0;
    for (int tries = 0; done < s.size() && tries < 50; ++tries) {
        ssize_t n = ::write(fd, s.data() + done, s.size() - done);
        if (n > 0) {
            done += size_t(n);
        } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
            return;
        } else {
            pollfd p{fd, POLLOUT, 0};
            ::poll(&p, 1, 20);
        }
    }
}

void SleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// The one telephony object of the process, created and dropped only through TTapiVault.
std::unique_ptr<TTapi>& Instance() {
    static std::unique_ptr<TTapi> tapi;
    return tapi;
}

}  // namespace

// ---------------------------------------------------------------- TTapi

TTapi::TTapi() { Reload(); }

TTapi::~TTapi() {
    // A connection that outlives its telephony object hangs up now and forgets it.
    for (TTapiConnection* c : std::set<TTapiConnection*>(connections_)) {
        // Iterates over a copy of the set, so whatever Close does cannot disturb the loop.
        c->Close();
        // With owner_ cleared, the connection's own destructor no longer calls RemoveConnection,
        // and Close closes its descriptor directly instead of asking a destroyed TTapi to hang up.
        c->owner_ = nullptr;
    }
    // Joins the hang-up threads, including those the Close calls above just started, so no thread
    // outlives hangLock_ and hangUps_.
    WaitHangUps();
}

// A single shared instance. HangUp copies it when a hang-up starts, so changing it later does not
// affect a thread already running.
TModemTimings& TTapi::Timings() {
    static TModemTimings timings;
    return timings;
}

// Out-of-range indexes give an empty name; DeviceId gives -1 for them, which Modem turns into
// nullptr.
std::string TTapi::DeviceName(int index) const {
    return index >= 0 && index < DeviceCount() ? devices_[index].name : std::string();
}

int TTapi::DeviceId(int index) const { return index >= 0 && index < DeviceCount() ? devices_[index].id : -1; }

int TTapi::IndexOf(const std::string& name) const {
    for (int i = 0; i < DeviceCount(); ++i)
        if (devices_[i].name == name) return i;
    return -1;
}

// deviceId is a position in modems_, not in devices_. With modems_ = {"A", "", "B"}, devices_ is
// {A:0, B:2}, so list index 1 maps to device id 2.
const TModemEntry* TTapi::Modem(int deviceId) const {
    return deviceId >= 0 && deviceId < int(modems_.size()) ? &modems_[deviceId] : nullptr;
}

// Entries without a name stay in modems_ (their position keeps later ids stable) but are not
// offered as devices. At most kMaxDevices ids are listed, so each fits in int8_t.
void TTapi::Rebuild() {
    devices_.clear();
    for (size_t i = 0; i < modems_.size() && i < size_t(kMaxDevices); ++i)
        if (!modems_[i].Name.empty()) devices_.push_back({modems_[i].Name, int8_t(i)});
}

// The registry key of the modem at position i of the list.
static std::string ModemKey(size_t i) {
    // Each modem has its own subkey under kKey, numbered by position, for example kKey + "\Modem3"
    // for the fourth entry.
    std::string key = TTapi::kKey;
    key += "\\Modem";
    key += std::to_string(i);
    return key;
}

void TTapi::Reload() {
    modems_.clear();
    platform::TRegistry reg;
    if (reg.OpenKey(kKey, false)) {
        // A larger stored Count is capped at kMaxDevices, and a negative one reads nothing.
        int count = std::min(reg.ReadIntegerOr("Count", 0), kMaxDevices);
        reg.CloseKey();
        for (int i = 0; i < count; ++i) {
            TModemEntry m;
            // When a subkey is missing, a default entry with an empty name is still pushed, so
            // later entries keep their positions as device ids.
            if (reg.OpenKey(ModemKey(i), false)) {
                auto text = [&](const char* name, std::string& out) {
                    out = reg.ReadStringOr(name, out);
                };
                text("Name", m.Name);
                text("Device", m.Device);
                text("InitString", m.InitString);
                // Values missing from the subkey keep the defaults of TModemEntry, since each read
                // falls back to the current field.
                m.Speed = uint32_t(reg.ReadIntegerOr("Speed", int32_t(m.Speed)));
                m.FlowControl = reg.ReadIntegerOr("FlowControl", m.FlowControl ? 1 : 0) != 0;
                reg.CloseKey();
            }
            modems_.push_back(m);
        }
    }
    Rebuild();
}

void TTapi::Save() {
    platform::TRegistry reg;
    if (!reg.OpenKey(kKey, true)) return;
    // The old count is read before it is overwritten, so that subkeys past the new end can be
    // deleted. For example, going from 5 to 3 entries deletes Modem3 and Modem4.
    int old = reg.ReadIntegerOr("Count", 0);
    reg.WriteInteger("Count", int32_t(modems_.size()));
    reg.CloseKey();
    for (int i = int(modems_.size()); i < old; ++i) reg.DeleteKey(ModemKey(i));
    for (size_t i = 0; i < modems_.size(); ++i) {
        // A subkey that cannot be opened is skipped; the entries after it are still written.
        if (!reg.OpenKey(ModemKey(i), true)) continue;
        const TModemEntry& m = modems_[i];
        reg.WriteString("Name", m.Name);
        reg.WriteString("Device", m.Device);
        reg.WriteInteger("Speed", int32_t(m.Speed));
        reg.WriteInteger("FlowControl", m.FlowControl ? 1 : 0);
        reg.WriteString("InitString", m.InitString);
        reg.CloseKey();
    }
}

// Truncates to kMaxDevices, stores the list and rebuilds the device list, in that order, so the
// device list always matches what was saved.
void TTapi::SetModems(std::vector<TModemEntry> modems) {
    if (modems.size() > size_t(kMaxDevices)) modems.resize(kMaxDevices);
    modems_ = std::move(modems);
    Save();
    Rebuild();
}

bool TTapi::ConfigDialog(int index, QWidget* owner) {
    int id = DeviceId(index);
    if (id < 0) return false;
    TModemSetupDialog dlg(modems_[id], owner);
    if (platform::Prompts::Instance().ExecDialog(&dlg) != QDialog::Accepted) return false;
    // Works on a copy, so a cancelled dialog leaves modems_ untouched and the saved list changes
    // only through SetModems.
    auto modems = modems_;
    modems[id] = dlg.Entry();
    SetModems(std::move(modems));
    return true;
}

bool TTapi::AddDialog(const std::string& name, QWidget* owner) {
    // Refuses an empty name and a full device list. Because DeviceCount counts only named entries,
    // unnamed positions in modems_ do not count against the limit here.
    if (name.empty() || DeviceCount() >= kMaxDevices) return false;
    TModemEntry entry;
    entry.Name = name;
    TModemSetupDialog dlg(entry, owner);
    if (platform::Prompts::Instance().ExecDialog(&dlg) != QDialog::Accepted) return false;
    auto modems = modems_;
    modems.push_back(dlg.Entry());
    SetModems(std::move(modems));
    return true;
}

void TTapi::HangUp(int fd, bool connected, bool dialling) {
    // The timings are copied before the thread starts, so the thread never reads the shared static
    // while tests may be changing it.
    TModemTimings t = Timings();
    std::lock_guard<std::mutex> g(hangLock_);
    // The thread owns fd from here on and is the only code that closes it. It is kept in hangUps_
    // so WaitHangUps can join it.
    hangUps_.emplace_back([fd, connected, dialling, t] {
        // Any character ends a dial in progress.
        if (dialling) WriteRaw(fd, "\r");
        int dtr = TIOCM_DTR;
        // When the port has no modem lines (a pseudo-terminal), TIOCMBIC fails and the DTR pulse
        // is skipped entirely.
        if (::ioctl(fd, TIOCMBIC, &dtr) == 0) {
            SleepMs(t.DtrDropMs);
            ::ioctl(fd, TIOCMBIS, &dtr);
        }
        // A modem that ignores DTR still hangs up on the escape and ATH0.
        if (connected) {
            SleepMs(t.GuardMs);
            WriteRaw(fd, "+++");
            SleepMs(t.GuardMs);
        }
        // ATH0 is sent in every case. With the default timings a connected call takes about 500 +
        // 1100 + 1100 ms before it, which is why this runs off the UI thread.
        WriteRaw(fd, "ATH0\r");
        ::tcdrain(fd);
        ::close(fd);
    });
}

// Takes the current threads under the lock and joins them outside it, so a HangUp started
// meanwhile does not block. Such a thread goes to the new list and is not joined by this call.
void TTapi::WaitHangUps() {
    std::list<std::thread> running;
    {
        std::lock_guard<std::mutex> g(hangLock_);
        running.swap(hangUps_);
    }
    for (std::thread& t : running) t.join();
}

// ---------------------------------------------------------------- TTapiVault

void TTapiVault::Create() {
    // Creating twice keeps the first instance and its connections.
    if (!Instance()) Instance() = std::make_unique<TTapi>();
}

TTapi* TTapiVault::Get() { return Instance().get(); }

void TTapiVault::Reset() { Instance().reset(); }

// ---------------------------------------------------------------- TTapiConnection

TTapiConnection::TTapiConnection(TTapi* owner) : owner_(owner), context_(std::make_unique<QObject>()) {
    // Registration lets the TTapi destructor close this connection and clear owner_ if the
    // telephony object goes first.
    if (owner_) owner_->AddConnection(this);
}

// alive_ is cleared first, so any deferred step or notifier callback already queued finds it false
// and does nothing. Then the line is closed and the connection unregistered.
TTapiConnection::~TTapiConnection() {
    *alive_ = false;
    Close();
    if (owner_) owner_->RemoveConnection(this);
}

// Upper-cases each character and keeps only those in kDialChars, up to 80. For example, "8 (495)
// 123-45-67" becomes "84951234567", and a lower-case "p" becomes the pulse modifier "P".
std::string TTapiConnection::TranslateAddress(const std::string& number) {
    std::string out;
    for (char c : number) {
        char u = char(std::toupper(static_cast<unsigned char>(c)));
        if (kDialChars.find(u) != std::string::npos && out.size() < kMaxDialable) out += u;
    }
    return out;
}

bool TTapiConnection::Open(int index) {
    // A second Open first closes the previous line, hanging up any call on it.
    if (phase_ != Phase::None) Close();
    if (!owner_) return false;
    int id = owner_->DeviceId(index);
    const TModemEntry* m = owner_->Modem(id);
    if (!m) return false;
    modemFd_ = OpenModemPort(*m);
    if (modemFd_ < 0) return false;
    deviceId_ = id;
    phase_ = Phase::Opened;
    return true;
}

// The zero-time timer runs fn on a later pass of the event loop, never inside the caller. Qt drops
// the timer when context_ is destroyed, and the alive flag covers the time between the destructor
// starting and that point.
void TTapiConnection::Later(std::function<void()> fn) {
    QTimer::singleShot(0, context_.get(), [fn = std::move(fn), alive = alive_] {
        if (*alive) platform::Guarded(fn);
    });
}

bool TTapiConnection::Dial(const std::string& number) {
    if (phase_ != Phase::Opened) return false;
    dialable_ = TranslateAddress(number);
    const TModemEntry* m = owner_ ? owner_->Modem(deviceId_) : nullptr;
    std::string init = m ? m->InitString : std::string();
    // Without an initialisation string the call goes straight to Dialling, and the deferred step
    // below fakes the modem's OK.
    phase_ = init.empty() ? Phase::Dialling : Phase::Init;
    // Replies left over from an earlier call must not answer this one.
    ::tcflush(modemFd_, TCIFLUSH);
    // The watch starts before any command is written, so no reply can arrive unobserved.
    StartWatch();
    // Progress is reported from the event loop only, as the callers expect.
    Later([this, init] {
        // Close or a failure may have run between Dial and this step; then there is nothing left
        // to do.
        if (phase_ != Phase::Init && phase_ != Phase::Dialling) return;
        // An empty number is only reported here, so that even this failure reaches the callbacks
        // from the event loop, as the class promises.
        if (dialable_.empty()) {
            Text(kRequestFailed);
            Disconnected(kDisconnected);
            return;
        }
        if (!init.empty()) {
            if (!WriteCommand(init)) return;
            // The initialisation's OK or ERROR must arrive within CommandMs (3000 ms by default),
            // otherwise OnTimeout fails the call.
            timer_->start(TTapi::Timings().CommandMs);
            return;
        }
        // Going back to Opened makes OnLine take the same path as a real OK, skipping the dial
        // tone text, which is only shown after a real initialisation.
        phase_ = Phase::Opened;
        OnLine("OK");
    });
    return true;
}

// The command goes out in a single write with a CR appended. A short write counts as failure and
// disconnects the line, so every caller returns right away when this gives false.
bool TTapiConnection::WriteCommand(const std::string& command) {
    std::string s = command + "\r";
    ssize_t n = ::write(modemFd_, s.data(), s.size());
    if (n == ssize_t(s.size())) return true;
    Text(kRequestFailed);
    Disconnected(kDisconnected);
    return false;
}

void TTapiConnection::StartWatch() {
    line_.clear();
    // The notifier and timer are children of context_, so destroying the connection destroys them
    // too. The notifier's handler checks alive before touching this.
    notifier_ = new QSocketNotifier(modemFd_, QSocketNotifier::Read, context_.get());
    QObject::connect(notifier_, &QSocketNotifier::activated, context_.get(), [this, alive = alive_] {
        if (*alive) platform::Guarded([this] { OnReadable(); });
    });
    timer_ = new QTimer(context_.get());
    timer_->setSingleShot(true);
    QObject::connect(timer_, &QTimer::timeout, context_.get(), [this] { platform::Guarded([this] { OnTimeout(); }); });
}

// The notifier and the timers are detached and disabled before deferred deletion. Clearing each
// pointer makes a second StopWatch do nothing, which Close relies on when Disconnected calls it
// after Connected already stopped the watch.
void TTapiConnection::StopWatch() {
    // Deferred: this may run inside the notifier's own signal.
    for (QObject** o : {reinterpret_cast<QObject**>(&notifier_), reinterpret_cast<QObject**>(&timer_),
                        reinterpret_cast<QObject**>(&carrier_)}) {
        if (!*o) continue;
        QObject::disconnect(*o, nullptr, nullptr, nullptr);
        if (auto* n = qobject_cast<QSocketNotifier*>(*o)) n->setEnabled(false);
        if (auto* t = qobject_cast<QTimer*>(*o)) t->stop();
        (*o)->setParent(nullptr);
        (*o)->deleteLater();
        *o = nullptr;
    }
}

void TTapiConnection::OnReadable() {
    // Any handler reached from OnLine may destroy this connection, so the flag is held locally and
    // checked before each further read.
    auto alive = alive_;
    // One byte at a time: the bytes after CONNECT belong to the channel.
    while (*alive && (phase_ == Phase::Init || phase_ == Phase::Dialling)) {
        char c;
        // Reads run until EAGAIN, because the notifier fires once for any amount of waiting data.
        ssize_t n = ::read(modemFd_, &c, 1);
        if (n < 0 && (errno == EAGAIN || errno == EINTR)) return;
        // A read of 0 is a hang-up (VMIN 1 with O_NONBLOCK); any other error also ends the call.
        if (n <= 0) {
            // The port went away under the call.
            Disconnected(kDisconnected);
            return;
        }
        // Bytes "ATZ\rOK\r\n" give the text "ATZ\rOK\r", which is handed on as "ATZ" and "OK". The
        // empty piece after the last CR is skipped.
        if (c == '\n') {
            std::string text;
            text.swap(line_);
            // Echoed commands end with CR alone: every CR-separated piece is a line.
            size_t start = 0;
            // The loop stops when start passes the end; the piece at start == size is always empty
            // and is skipped.
            while (*alive && start <= text.size()) {
                size_t end = text.find('\r', start);
                if (end == std::string::npos) end = text.size();
                std::string piece = text.substr(start, end - start);
                if (!piece.empty()) OnLine(piece);
                start = end + 1;
            }
        } else if (line_.size() < kMaxLine) {
            line_ += c;
        }
    }
}

void TTapiConnection::OnLine(const std::string& line) {
    // Codes are matched as prefixes, so "CONNECT 9600" counts as CONNECT and "NO CARRIER" as a
    // failure.
    auto is = [&](const char* code) { return line.rfind(code, 0) == 0; };
    // Before dialling only OK and ERROR matter. Echoed commands and other text are ignored and
    // leave the init timer running.
    if (phase_ == Phase::Init || phase_ == Phase::Opened) {
        if (is("OK")) {
            if (phase_ == Phase::Init) Text(kDialTone);
            phase_ = Phase::Dialling;
            if (!WriteCommand("ATD" + dialable_)) return;
            // The whole dial, from ATD to the outcome, gets AnswerMs (120 s by default).
            timer_->start(TTapi::Timings().AnswerMs);
            // The State(1) handler may destroy this connection, so the dialling text is sent only
            // if it is still alive.
            auto alive = alive_;
            State(1);
            if (*alive) Text(kDialling);
        } else if (is("ERROR")) {
            Text(kRequestFailed);
            Disconnected(kDisconnected);
        }
        return;
    }
    // Lines in any other phase are ignored, including anything left over from a finished call.
    if (phase_ != Phase::Dialling) return;
    if (is("CONNECT")) {
        Connected();
    } else if (is("BUSY")) {
        Text(kBusy);
        Disconnected(kDisconnected);
    } else if (is("NO CARRIER") || is("NO ANSWER") || is("NO DIALTONE") || is("NO DIAL TONE")) {
        Disconnected(kDisconnected);
    } else if (is("ERROR")) {
        Text(kRequestFailed);
        Disconnected(kDisconnected);
    } else if (is("RINGING")) {
        Text(kRingBack);
    }
}

// A timeout in Dialling only disconnects. In Init it also reports a failed request first.
void TTapiConnection::OnTimeout() {
    // A modem that does not answer its initialisation never took the request.
    if (phase_ == Phase::Init) Text(kRequestFailed);
    if (phase_ == Phase::Init || phase_ == Phase::Dialling) Disconnected(kDisconnected);
}

void TTapiConnection::Connected() {
    // Stopping the watch leaves every byte after CONNECT in the port for the channel, which reads
    // through the duplicate descriptor.
    StopWatch();
    // The duplicate descriptor shares the open port with modemFd_. The channel may close it on its
    // own, while modemFd_ stays here for the hang-up.
    commFd_ = ::fcntl(modemFd_, F_DUPFD_CLOEXEC, 0);
    if (commFd_ < 0) {
        Disconnected(kDisconnected);
        return;
    }
    commHandedOver_ = false;
    phase_ = Phase::Connected;
    int bits = 0;
    // -1 when the modem lines cannot be read or the carrier is not already up when the call
    // connects. The carrier poll then watches only for POLLHUP, POLLERR and POLLNVAL.
    carrierBits_ = ::ioctl(modemFd_, TIOCMGET, &bits) == 0 && (bits & TIOCM_CAR) ? bits : -1;
    carrier_ = new QTimer(context_.get());
    QObject::connect(carrier_, &QTimer::timeout, context_.get(),
                     [this] { platform::Guarded([this] { OnCarrierPoll(); }); });
    // The poll runs every CarrierPollMs (100 ms by default) until Close stops it.
    carrier_->start(TTapi::Timings().CarrierPollMs);
    auto alive = alive_;
    State(2);
    if (*alive) Text(kConnected);
}

void TTapiConnection::OnCarrierPoll() {
    if (phase_ != Phase::Connected) return;
    // With no events requested and a zero timeout, poll still reports hang-up and error
    // conditions, and it does not wait.
    pollfd p{modemFd_, 0, 0};
    bool lost = ::poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL));
    int bits = 0;
    // When the carrier was seen at connect time, its going low ends the call just like a hang-up
    // does.
    if (!lost && carrierBits_ >= 0 && ::ioctl(modemFd_, TIOCMGET, &bits) == 0) lost = !(bits & TIOCM_CAR);
    if (lost) Disconnected(kDisconnected);
}

// Close runs before the callbacks, so handlers see a closed line. OnState(0) comes each time; the
// text only if the State handler did not destroy the connection.
void TTapiConnection::Disconnected(const std::string& reason) {
    auto alive = alive_;
    Close();
    State(0);
    if (*alive) Text(reason);
}

// Gives the descriptor out once. A second call returns -1, and from then on Close leaves it open
// for the caller.
int TTapiConnection::ReleaseCommHandle() {
    if (commFd_ < 0 || commHandedOver_) return -1;
    commHandedOver_ = true;
    return commFd_;
}

void TTapiConnection::Close() {
    // The watch stops before any descriptor is closed, so the notifier never refers to a closed
    // descriptor.
    StopWatch();
    if (commFd_ >= 0 && !commHandedOver_) ::close(commFd_);
    commFd_ = -1;
    commHandedOver_ = false;
    if (modemFd_ >= 0) {
        // Only a line with a call in progress is handed to the hang-up thread, which also closes
        // it. An opened but idle line, or one whose TTapi is gone, is closed directly.
        bool call = phase_ == Phase::Init || phase_ == Phase::Dialling || phase_ == Phase::Connected;
        if (call && owner_)
            owner_->HangUp(modemFd_, phase_ == Phase::Connected, phase_ == Phase::Dialling);
        else
            ::close(modemFd_);
    }
    // After Close the connection is back in Phase::None and can be opened again.
    modemFd_ = -1;
    phase_ = Phase::None;
    deviceId_ = -1;
    line_.clear();
}

// Copies: a handler may free this connection, and its own event with it.
void TTapiConnection::Text(const std::string& text) {
    auto f = OnText;
    if (f) f(text);
}

void TTapiConnection::State(int state) {
    auto f = OnState;
    if (f) f(state);
}

// ---------------------------------------------------------------- TModemSetupDialog

TModemSetupDialog::TModemSetupDialog(const TModemEntry& entry, QWidget* owner) : QDialog(owner) {
    // Object names are set on the dialog and each field, so they can be found by name.
    setObjectName("ModemSetupDialog");
    setWindowTitle(U("Настройка модема"));
    ModemName = new QLineEdit(QString::fromStdString(entry.Name), this);
    ModemName->setObjectName("ModemName");
    ModemDevice = new QComboBox(this);
    ModemDevice->setObjectName("ModemDevice");
    ModemDevice->setEditable(true);
    // The port list only offers suggestions; the box is editable, so any device name or path can
    // be typed.
    for (const std::string& n : comprt::ComPort::ComList().All()) ModemDevice->addItem(QString::fromStdString(n));
    ModemDevice->setEditText(QString::fromStdString(entry.Device));
    ModemSpeed = new QComboBox(this);
    ModemSpeed->setObjectName("ModemSpeed");
    ModemSpeed->setEditable(true);
    // The speeds offered are among those SpeedCode maps. The box is editable, and a typed rate
    // SpeedCode does not know opens at 19200.
    for (const char* s : {"1200", "2400", "4800", "9600", "19200", "38400", "57600", "115200"}) ModemSpeed->addItem(s);
    ModemSpeed->setEditText(QString::number(entry.Speed));
    FlowControl = new QCheckBox(U("Аппаратное управление потоком (RTS/CTS)"), this);
    FlowControl->setObjectName("FlowControl");
    FlowControl->setChecked(entry.FlowControl);
    InitString = new QLineEdit(QString::fromStdString(entry.InitString), this);
    InitString->setObjectName("InitString");

    auto* form = new QFormLayout;
    form->addRow(U("Название"), ModemName);
    form->addRow(U("Порт"), ModemDevice);
    form->addRow(U("Скорость обмена"), ModemSpeed);
    form->addRow(U("Строка инициализации"), InitString);
    form->addRow(FlowControl);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Cancel)->setText(U("Отмена"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* top = new QVBoxLayout(this);
    top->addLayout(form);
    top->addWidget(buttons);
}

// All text fields are trimmed, so spaces around a device name never reach the /dev path built in
// OpenModemPort.
TModemEntry TModemSetupDialog::Entry() const {
    TModemEntry e;
    e.Name = ModemName->text().trimmed().toStdString();
    e.Device = ModemDevice->currentText().trimmed().toStdString();
    uint32_t speed = GetComboUInt(ModemSpeed);
    // When GetComboUInt gives 0 the entry keeps the default rate of 19200.
    e.Speed = speed ? speed : 19200;
    e.FlowControl = FlowControl->isChecked();
    e.InitString = InitString->text().trimmed().toStdString();
    return e;
}
