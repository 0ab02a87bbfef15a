#pragma once
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "devices/kit/frame/deviceframe.h"
#include "devices/kit/exchange/modbusexchange.h"
#include "devices/kit/pages/pagetree.h"
#include "devices/kit/exchange/registerrows.h"

class QStackedWidget;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

namespace devcommon {

class TUpDown;

// Items a list control gets at start: a combo box or a bit editor.
struct TListItems {
    QString Control;
    QStringList Items;
};

// What a Modbus model frame declares about itself; the frame below reads it.
struct TFrameTables {
    const char* ObjectName;
    std::string HelpKeyword;
    // The proposed data-file name: %1 is the text of the serial number edit.
    const char* FileNamePattern;
    const char* SerialEdit;
    std::vector<TTreeNode> Tree;
    std::vector<TPageInfo> Pages;
    // Buttons whose click is GetParamsMessage and SetParam.
    std::vector<const char*> ReadButtons;
    std::vector<const char*> WriteButtons;
    // Up-downs whose arrows give their edit the focus.
    std::vector<const char*> UpDowns;
    // Which sections the save-selection form offers.
    int VisibleMask = 0;
    // The most lines a combo box of the page drops down.
    int DropDownRows = 32;
};

// The device page of a Modbus heat computer: a tree of pages on the left, the
// page stack on the right, the controls by name, the poll timer and the
// exchange that keeps the register images. A model gives its tables and
// builds its pages; what the exchange shows goes through the hooks below.
class TModbusFrame : public TDeviceFrame, public IExchangeView {
    Q_OBJECT
public:
    TModbusFrame(QWidget* owner, std::unique_ptr<TModbusExchange> exchange, const TFrameTables& tables);
    ~TModbusFrame() override;

    // What the main window calls.
    void OnRecvPacket(const uint8_t* data, uint16_t length, TRequestId id) override;
    void OnLostPacket(TRequestId id) override;
    void ResetIdentification() override;
    void ForgetAnswers() override;
    void ReadAll() override;
    void GetParamsMessage() override { GetParamsMessage(nullptr); }
    std::string GetDefaultFileName() override;

    // Handlers bound to the pages.
    void SelectTreeChange(QObject* sender, QTreeWidgetItem* node);
    void GetParamsMessage(QObject* sender);
    // The pages follow the panel through their layouts; nothing to size by hand.
    void PageControl1Resize() {}
    // Forgets the identification while the channel is closed, otherwise
    // re-reads a live page unless a transfer runs; then the model's own polls.
    void PollTimerTimer();
    void UpDownChanging(TUpDown* sender);
    // OnClick of every write button.
    virtual void SetParam(QObject* sender) = 0;
    // Every combo box below component drops down as many rows as it has
    // items, at most rows.
    static void ProcessChildControl(QObject* component, int rows);

    // What the exchange asks of the page; the archive choices and grids are
    // those of ArchiveView, when the model has archive pages.
    void ShowVersion(const std::string& text) override;
    void FillTables(TTableSet set) override;
    void ShowProgress(TProgressBar bar, int position, int maximum) override;
    bool PeriodRead() override;
    TPeriodDate PeriodBegin() override;
    TPeriodDate PeriodEnd() override;
    bool ArchiveWanted(TArchiveKind kind) override;

    // The control with this objectName, or null.
    template <class T>
    T* Control(const QString& name) const
    {
        return qobject_cast<T*>(controls_.value(name));
    }
    QWidget* ControlWidget(const QString& name) const { return controls_.value(name); }
    TControlLookup Lookup() const
    {
        return [this](const QString& name) { return ControlWidget(name); };
    }

    // Register values by register number (30001.. input, 40001.. holding).
    uint16_t& Reg(uint16_t reg);
    uint32_t Reg32(uint16_t reg);
    float RegFloat(uint16_t reg);
    TRegisterAccess Registers()
    {
        return [this](uint16_t reg) -> uint16_t& { return Reg(reg); };
    }

    TModbusExchange& ModbusExchange() const { return *exchange_; }
    // A writer over the holding image that knows which registers the instrument answered.
    THoldingWriter Writer();

private:
    std::unique_ptr<TModbusExchange> exchange_;

public:
    // What the exchange keeps, named as the rest of the program names it.
    std::vector<uint16_t>& InputImage = exchange_->InputImage;
    std::vector<uint16_t>& HoldingImage = exchange_->HoldingImage;
    std::string& VersionText = exchange_->VersionText;
    int& TransferState = exchange_->TransferState;

    int CurrentPage = 0;
    int CurrentSubPage = 0;

    QTreeWidget* SelectTree = nullptr;
    QWidget* Panel1 = nullptr;
    QStackedWidget* PageControl1 = nullptr;
    QTimer* PollTimer = nullptr;

    // The clock of "Текущее время"; the computer's clock unless a test sets another.
    std::function<QDateTime()> Now;
    QDateTime CurrentTime() const { return Now ? Now() : QDateTime::currentDateTime(); }

    static constexpr int PollInterval = 2000;
    static constexpr const char* PasswordPlaceholder = "********";

protected:
    // The model's constructor calls this once its own members exist: the
    // tree, the pages, the lists, the handlers and the poll timer.
    void BuildFrame();
    // Fills the pages of the stack (one inner widget per page position).
    virtual void BuildPages(const std::vector<QWidget*>& pages) = 0;
    // The items of the list controls.
    virtual std::vector<TListItems> Lists() const { return {}; }
    // Handlers beyond the read, write and up-down buttons.
    virtual void BindHandlers() {}
    // Requests the poll adds while the channel is open.
    virtual void PollMore() {}
    // A tree node chose CurrentPage and CurrentSubPage, before any request:
    // the page may show what the images already hold.
    virtual void PageSelected() {}
    // Binds clicked of a push button or check box to fn, guarded.
    void OnClick(const QString& control, std::function<void()> fn);
    // Sends a write after its stores: a value that did not fit refuses it.
    void SendWrite(const THoldingWriter& w, TRequestId id);

    // The archive and journal pages, or null.
    IExchangeView* ArchiveView = nullptr;

private:
    void BuildTree();

    const TFrameTables& tables_;
    QHash<QString, QWidget*> controls_;
};

// Items of a combo box (none chosen afterwards, an editable combo keeps its
// text) or of a bit editor.
void SetListItems(QWidget* w, const QStringList& items);

}  // namespace devcommon
