#pragma once
#include <QMainWindow>
#include <QPlainTextEdit>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "services/chanelpoolintf.h"
#include "services/services.h"

class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QSplitter;
class QToolBar;
class QToolButton;
class TDeviceFrame;
struct TDeviceEntry;

// The console pane: read-only, no line limit, cleared by a double click.
class TConsoleMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TConsoleMemo(QWidget* parent = nullptr);
signals:
    void DoubleClicked();

protected:
    void mouseDoubleClickEvent(QMouseEvent* e) override;
};

class TMainForm : public QMainWindow, public TServiceHost {
    Q_OBJECT
public:
    // Makes the channel pool; given the owner and the receive and transmit panels.
    using PoolFactory = std::function<TChanelPoolIntf*(QWidget* owner, QWidget* rx, QWidget* tx)>;

    // Makes the frame of a device-list entry. Unset, the entry's own factory
    // does; tests give frames of their own to watch what the window asks.
    using FrameFactory = std::function<TDeviceFrame*(const TDeviceEntry& entry)>;

    explicit TMainForm(PoolFactory poolFactory = {}, QWidget* parent = nullptr);
    ~TMainForm() override;

    static TMainForm* Instance();

    // The first fit to the screen is over; every move from now on is kept.
    bool Placed() const { return placement_ == Placement::Placed; }

    // Registry switches and the device list; run by the constructor.
    void FormCreate();
    // Writes the switches back; run when the window closes.
    void FormClose();

    int GetDeviceIndex() const;
    void SelectDevice(int index);
    void DeviceComboBoxChange();
    void ChanelStateChanged(ChanelState state);

    void ConnectButtonClick();
    void AutoRequestExecute();
    void LogActionExecute(QAction* sender);
    void ConsoleMemoDblClick();
    void ConfigChanelExecute();
    void AboutActionExecute();
    void KlrPowerActionExecute();
    void HelpActionExecute();
    // The application's help handler; command 258 carries a keyword.
    bool FormHelp(int command, const std::string& data, bool& callHelp);

    // File actions.
    void FileOpenAccept(const std::string& fileName);
    void FileSaveExecute();
    void FileSaveAsAccept(const std::string& fileName);
    void ExportExcelExecute();
    void ReadAllDataExecute();
    void WriteAllDataExecute();
    // The current model's data-file writer and reader. Raise Exception with
    // the refusal texts; with no model chosen the reader picks the model from
    // the file's root element first.
    void SaveToStream(std::ostream& out);
    void LoadFromStream(std::istream& in);

    TDeviceFrame* DeviceFrame() const { return frame_; }
    // Takes effect with the next model chosen.
    void SetFrameFactory(FrameFactory factory) { frameFactory_ = std::move(factory); }
    TChanelPoolIntf* ChanelPool() const { return pool_.get(); }
    // The file name remembered by the save-as dialog.
    std::string SaveFileName;

    // The installed help folder; empty keeps help off.
    const std::string& HelpDir() const { return helpDir_; }
    void SetHelpDir(const std::string& dir) { helpDir_ = dir; }
    // The help keyword F1 would use now: the focused control's, else its parents'.
    static std::string HelpKeywordOf(QWidget* w);

    // TServiceHost
    void AddConsoleLine(const std::string& line) override;
    void AddConsoleLines(const std::vector<std::string>& lines) override;
    TChanelPoolIntf* Pool() override { return pool_.get(); }
    bool AutoRequestOn() override;
    bool DataLogOn() override;
    bool ChanelLogOn() override;
    void ClearSaveFileName() override { SaveFileName.clear(); }
    std::string ExportDocumentName() override;

    // Controls, named as the data files and tests find them.
    QFrame* WorkPanel = nullptr;
    QSplitter* Splitter1 = nullptr;
    TConsoleMemo* ConsoleMemo = nullptr;
    QToolBar* MainToolBar = nullptr;
    QComboBox* DeviceComboBox = nullptr;
    QLabel* TxPanel = nullptr;
    QLabel* RxPanel = nullptr;
    QToolButton* ConnectButton = nullptr;
    QToolButton* AutoRequestButton = nullptr;

    QAction* FileOpen = nullptr;
    QAction* FileSave = nullptr;
    QAction* FileSaveAs = nullptr;
    QAction* ExportExcel = nullptr;
    QAction* FileExit = nullptr;
    QAction* ConfigChanel = nullptr;
    QAction* Connect = nullptr;
    QAction* AutoRequest = nullptr;
    QAction* ReadAllData = nullptr;
    QAction* WriteAllData = nullptr;
    QAction* DataProtocolAction = nullptr;
    QAction* ChanelProtocolAction = nullptr;
    QAction* KlrPowerAction = nullptr;
    QAction* HelpAction = nullptr;
    QAction* AboutAction = nullptr;

protected:
    void closeEvent(QCloseEvent* e) override;
    bool event(QEvent* e) override;

private:
    // Keeps the whole window, frame included, in its screen's free area.
    void FitToScreen();
    // Leaves every later move and resize to the user and the window manager.
    void EndPlacement();
    void BuildControls();
    void BuildActions();
    void SetAutoRequestPicture();
    void DestroyFrame();
    void OpenFileDialog();
    // Shows the save-as dialog with proposed; a confirmed name is remembered and saved to.
    void SaveAsDialog(const std::string& proposed);
    void LoadModelFile(std::istream& in, bool mayPickModel);
    // The model's default file name; "" where the model has none.
    std::string DefaultFileName();
    QAction* MakeAction(const char* name, const char* caption);

    PoolFactory poolFactory_;
    // The window is fitted to its screen once, when it first appears.
    enum class Placement { Unshown, Fitting, Placed };
    Placement placement_ = Placement::Unshown;
    static constexpr int kPlacementSettle = 500;  // ms after the show
    FrameFactory frameFactory_;
    std::unique_ptr<TChanelPoolIntf> pool_;
    TDeviceFrame* frame_ = nullptr;
    std::string helpDir_;
};

// The directory of installed help pages next to the running program, or "".
std::string FindHelpDir();
