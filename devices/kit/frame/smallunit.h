#pragma once
#include <QDateTime>
#include <QHash>
#include <QString>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <utility>
#include <vector>

#include <pugixml.hpp>

#include "devices/kit/datafile/controlbinding.h"
#include "devices/kit/frame/deviceframe.h"
#include "devices/kit/exchange/modbusexchange.h"
#include "devices/kit/pages/pagetree.h"
#include "devices/kit/exchange/registerimage.h"
#include "devices/kit/datafile/recordtable.h"
#include "devices/kit/exchange/registerrows.h"

class QDateEdit;
class QLineEdit;
class QProgressBar;
class QStackedWidget;
class QTimeEdit;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;
class QVBoxLayout;
class TGoodTable;

namespace devcommon {

class TPageBuilder;

// How a small unit names itself and where it answers.
struct TUnitIdentity {
    const char* Tag;            // four characters at bytes 3..6 of the identification answer
    const char* VersionFormat;  // printf of bytes 7..10: the version text
    uint8_t MaxMajor;           // highest firmware major version accepted
    // A tagged answer shorter or longer than 13 bytes still shows its version
    // (from 11 bytes on), though only 13 bytes identify the unit.
    bool VersionOfAnyLength;
    int Address;  // the unit's own fixed address; -1: the channel's net address
};

// Everything in which the exchange of one small unit differs from another's,
// stated as tables: how it names itself, its register images, the windows its
// pages read and the lines that confirm its writes.
struct TSmallUnitProfile {
    TUnitIdentity Identity;
    TImageShape Input, Holding;
    // Page reads in the order a page sends them (Page -1: a window only the
    // code asks for).
    std::vector<TRegisterWindow> Windows;
    std::vector<TWriteConfirmation> Confirmations;
    std::vector<int> LivePages;  // pages the poll re-reads
    std::vector<TRegisterRange> SecretRegisters;
};

// Clock registers: year (2000 +), month, day, hour, minute, second.
struct TClockRegs {
    uint16_t Year, Month, Day, Hour, Minute, Second;
};
// The data file of a small unit: its root, the registry key of the remembered
// section choice and the choice when none is remembered.
struct TUnitFile {
    const char* Root;
    const char* ModelKey;
    int32_t DefaultSections;
};
// A record section of the file: its bit in the section choice, the records
// and the refill of their grid.
struct TUnitRecordSection {
    uint32_t Bit;
    TRecordList Records;
    std::function<void()> Fill;
};
// A write button: the request it sends and the window of the holding image.
struct TWriteButton {
    const char* Button;
    TRequestId Id;
    uint16_t Register;
    uint16_t Count;
};

// The skeleton of a small Modbus unit's page: identification gate, register
// images kept in host order, page reads, write confirmations, the poll, the
// control registry and, for the units that have one, the tree of pages. A
// unit keeps its tables, its layout and the hooks below that truly differ.
class TSmallUnitFrame : public TDeviceFrame {
    Q_OBJECT
public:
    TSmallUnitFrame(QWidget* owner, const TSmallUnitProfile& profile);
    ~TSmallUnitFrame() override;

    void OnRecvPacket(const uint8_t* data, uint16_t length, TRequestId id) override;
    void OnLostPacket(TRequestId id) override {}
    void ResetIdentification() override { IdentState = 0; }
    void GetParamsMessage() override { GetParamsMessage(nullptr); }

    // Handlers every tree of pages has.
    void SelectTreeChange(QTreeWidgetItem* node);
    void GetParamsMessage(QObject* sender);
    // Forgets the identification while the channel is closed, so whatever
    // answers after a reconnection is identified before it is written to;
    // otherwise re-reads a live page when auto-request is on.
    virtual void PollTimerTimer();
    // A write button: its values into the holding image, then its write.
    void SetParam(QObject* sender);
    void AllArchiveReadClick();
    void PeriodArchiveReadClick();

    void SendSlaveIdRequest(bool silent);
    // Preceded by an identification request while the unit is not identified.
    void SendReadRequest(TRequestId id, uint16_t reg, uint16_t count, bool silent);
    // While the unit is not identified only the identification goes out: the
    // engineer presses the button again once the unit is known.
    void SendWriteRequest(TRequestId id, uint16_t reg, uint16_t count);
    virtual void RequestPage(int page, bool silent);
    virtual void ShowReply(TRequestId id) {}
    virtual void EndTransfer() { TransferState = 0; }

    const TRegisterWindow* FindWindow(TRequestId id) const;

    template <class T>
    T* Control(const QString& name) const
    {
        return qobject_cast<T*>(controls_.value(name));
    }
    QWidget* ControlWidget(const QString& name) const { return controls_.value(name); }

    uint16_t& Reg(uint16_t reg);
    uint32_t Reg32(uint16_t reg);
    float RegFloat(uint16_t reg);
    // The checked writer over the holding image and the page's controls.
    THoldingWriter Writer();
    // The signed number typed in an edit or an editable combo, wide enough
    // that a typed value too large for its field is refused instead of
    // wrapping into range (blanks before it skipped, text after it ignored,
    // no digits read as 0).
    int64_t TypedInt(const QString& control) const;

    uint8_t RequestBuffer[SendBufferSize] = {};
    int32_t CurrentPage = 0;
    std::vector<uint16_t> InputImage, HoldingImage;
    int32_t IdentState = 0;  // 0 not identified, 1 unknown version, 2 identified (a unit may add its own)
    std::string VersionText;
    uint8_t VersionMajor = 0;
    uint8_t VersionMinor = 0;
    int32_t TransferState = 0;

    QTreeWidget* SelectTree = nullptr;
    QWidget* Panel1 = nullptr;
    QStackedWidget* PageControl1 = nullptr;
    QTimer* PollTimer = nullptr;

    // The computer's clock for "Текущее время" and the period pickers; tests set their own.
    std::function<QDateTime()> Now;

    // Active only during one save or load.
    pugi::xml_document XMLDocument;

protected:
    const TSmallUnitProfile& Profile;

    // ---- hooks --------------------------------------------------------------------
    // The identification state a major version gives: 2 accepted, else a refusal.
    virtual int VersionState(uint8_t major) const { return major <= Profile.Identity.MaxMajor ? 2 : 1; }
    // The console line of a refusal state.
    virtual const char* RefusalText(int state) const;
    // The unit has just been identified.
    virtual void Identified() {}
    // An answer whose CRC is wrong: a running transfer counts it as lost.
    virtual void CrcError(TRequestId id);
    // A Modbus exception answer, after its console line.
    virtual void ExceptionAnswer(TRequestId id) { EndTransfer(); }
    // A write confirmed, after its console line.
    virtual void WriteConfirmed(TRequestId id) {}
    // An answer that is neither an identification, a window nor a write.
    virtual void OtherAnswer(const uint8_t* data, uint16_t length, TRequestId id) {}
    // The values of a write button into the holding image. False when the
    // hook sent what it had to itself (or nothing is to go out).
    virtual bool TakeWrite(const QString& button, THoldingWriter& w) { return true; }

    // ---- building -----------------------------------------------------------------
    // The splitter with the tree of pages on the left and the page stack (no
    // tabs: the tree is the only way between the pages); returns the pages.
    std::vector<QWidget*> BuildPageTree(const std::vector<TTreeNode>& tree, const std::vector<TPageInfo>& pages);
    // Every named child into the registry; call once the pages are built.
    void RegisterControls();
    // Binds the tree, the read buttons, the write buttons and the archive
    // period choice, when the page has them.
    void BindPageButtons(const std::vector<const char*>& readButtons, const std::vector<TWriteButton>& writes);
    // The poll timer, started.
    void StartPoll(int interval);
    // Drop-down lists long enough to show their items without scrolling (32 at most).
    void FitComboLists();
    // A handler wrapped so that its exception reaches the error box, not Qt's event loop.
    template <class Fn>
    static auto Guard(Fn fn)
    {
        return [fn] { GuardedCall(fn); };
    }
    static void GuardedCall(const std::function<void()>& fn);
    // The head of an archive page (read button, bar, period, kinds) over a
    // panel the grids go below; returns that panel's layout.
    QVBoxLayout* BuildArchiveHead(QWidget* page, const std::vector<std::pair<const char*, const char*>>& kinds);
    // The journal page: read button, bar and grid.
    TGoodTable* BuildJournalPage(QWidget* page);
    // A closing row of buttons below the groups of a page.
    static void ButtonBar(TPageBuilder& b, const std::vector<std::pair<QString, const char*>>& buttons);
    // A row of the current group: the caption naming the control, the control
    // (named here) and its unit after it.
    static void UnitRow(TPageBuilder& b, const QString& caption, QWidget* control, const char* name,
                        const QString& unit);
    // The same for a value edit, which keeps its value whole.
    static QLineEdit* UnitEdit(TPageBuilder& b, const QString& caption, const char* name, const QString& unit,
                               bool readOnly = false);
    // Titles, widths and read-only columns of a grid.
    static void SetColumns(TGoodTable* grid, const char* const* titles, const int* widths, int count);
    // The data document of one save or load; emptied when the scope ends.
    class TDocumentScope {
    public:
        TDocumentScope(pugi::xml_document& doc, pugi::xml_node root) : Root(root), Doc(doc) {}
        TDocumentScope(const TDocumentScope&) = delete;
        TDocumentScope& operator=(const TDocumentScope&) = delete;
        ~TDocumentScope() { Doc.reset(); }
        pugi::xml_node Root;

    private:
        pugi::xml_document& Doc;
    };
    // A fresh data document under root, naming the unit's version.
    TDocumentScope NewDocument(const char* root);
    // The data file in `in` under root; the version it names is shown.
    TDocumentScope LoadDocument(std::istream& in, const char* root);
    // The document's text into out; a failed write raises "Ошибка записи файла".
    void WriteDocument(std::ostream& out);
    // The whole data file: the sections asked, the values of the two binding
    // tables (elements of their own), the record sections in the given order.
    void SaveUnitFile(const TUnitFile& file, const TBindingTable& current, const TBindingTable& settings,
                      const std::vector<TUnitRecordSection>& records, std::ostream& out);
    // Refuses another model's file before anything changes; a record section
    // the file lacks empties its records and grid.
    void LoadUnitFile(const TUnitFile& file, const TBindingTable& current, const TBindingTable& settings,
                      const std::vector<TUnitRecordSection>& records, std::istream& in);
    // prefix + the text of the control that names the unit.
    std::string FileNameOf(const char* prefix, const char* control) const;

    // Sends what the request buffer holds; reg and count name the registers
    // a read answers or a write carries, so secret ones stay out of the log.
    void SendBuilt(size_t length, TRequestId id, bool silent, uint16_t reg = 0, uint16_t count = 0,
                   bool write = false);
    // A read without the identification gate.
    void SendRead(TRequestId id, uint16_t reg, uint16_t count, bool silent);
    void SendFunction(TRequestId id, uint8_t function, const uint8_t* data, size_t n);
    uint8_t Address() const;

    // Shows them in the pickers (time first); a value that forms no valid
    // time or date stops this silently. False when it stopped.
    bool ShowClockPickers(QDateEdit* date, QTimeEdit* time, const TClockRegs& at);
    void TakeClock(const TClockRegs& at, const QDate& date, const QTime& time);
    // The date and time of the two pickers (2000-01-01 00:00 without them).
    std::pair<QDate, QTime> PickedClock(const char* datePicker, const char* timePicker) const;

private:
    void IdentificationAnswer(const uint8_t* data, uint16_t length);
    void StoreWindow(const TRegisterWindow& w, const uint8_t* data, uint16_t length);

    QHash<QString, QWidget*> controls_;
    std::vector<TWriteButton> writes_;
};

// Texts of the skeleton that tests and units name.
namespace smallunit_text {
extern const char* const UnknownVersion;  // "Неизвестная версия прибора"
extern const char* const CrcError;        // "Ошибка CRC"
}  // namespace smallunit_text

}  // namespace devcommon
