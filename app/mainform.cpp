/*
 * Runs the main window of the device configurator: menus, a tool bar with the device list and
 * channel controls, a work panel holding the current model's frame, and a console below it.
 * FormCreate, called last in the constructor, creates the channel pool, restores options from the
 * settings store and fills the device list. Choosing a device in DeviceComboBoxChange replaces the
 * frame and routes the pool's received and lost packets to it, while channel state changes from
 * the pool enable the list and relabel the connect button. File open, save and export go through
 * the chosen model's frame; opening with no model chosen picks one from the file's root element.
 */
#include "app/mainform.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QScreen>
#include <QShortcut>
#include <QSplitter>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>
#include <clocale>
#include <filesystem>
#include <fstream>
#include <malloc.h>
#include <pugixml.hpp>
#include <sstream>

#include "app/aboutbox.h"
#include "app/devicetable.h"
#include "app/klrpower.h"
#include "services/saveselect.h"
#include "devices/kit/datafile/datafile.h"
#include "devices/kit/frame/deviceframe.h"
#include "devices/kit/pages/pagebuilder.h"
#include "platform/exception.h"
#include "platform/prompts.h"
#include "platform/replacefile.h"
#include "platform/settings.h"
#include "platform/uithread.h"

namespace {
// The single main window returned by Instance; set by FormCreate and cleared by the destructor.
TMainForm* g_mainForm = nullptr;
const char* const kRootKey = "\\Software\\Kestrane\\Parvolite";
constexpr int kHelpKeywordCommand = 258;

QString U(const char* s) { return QString::fromUtf8(s); }

// Pictures 1 (auto-request on) and 2 (off) of the tool bar.
QIcon Picture(int index) {
    // Drawn in code as a 16×16 picture on a transparent field: a green circle when on, grey when
    // off.
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(index == 1 ? QColor(0, 160, 0) : QColor(160, 160, 160));
    p.setPen(Qt::black);
    p.drawEllipse(2, 2, 11, 11);
    return QIcon(pm);
}

// Styles an RX or TX label as a small sunken green box; FormCreate hands these same two labels to
// the pool factory.
void SetIndicator(QLabel* l, const char* caption) {
    l->setText(U(caption));
    l->setAlignment(Qt::AlignCenter);
    l->setAutoFillBackground(true);
    l->setMinimumWidth(28);
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    l->setStyleSheet("background-color: green;");
}
}  // namespace

// A read-only, unwrapped console; a double-click is passed on as DoubleClicked, which the main
// window uses to clear it.
TConsoleMemo::TConsoleMemo(QWidget* parent) : QPlainTextEdit(parent) {
    setReadOnly(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setLineWrapMode(QPlainTextEdit::NoWrap);
}

void TConsoleMemo::mouseDoubleClickEvent(QMouseEvent*) { emit DoubleClicked(); }

// Tries the help folder beside the executable, then a shared folder one level up; the first one
// holding introduction.htm wins and is returned as a canonical path. An empty result turns help
// off, because FormHelp then returns false.
std::string FindHelpDir() {
    QString appDir = QCoreApplication::applicationDirPath();
    for (const QString& candidate : {appDir + "/help", appDir + "/../share/parvolite/help"}) {
        if (QFileInfo(candidate + "/introduction.htm").isFile())
            return QDir(candidate).canonicalPath().toStdString();
    }
    return {};
}

TMainForm* TMainForm::Instance() { return g_mainForm; }

// poolFactory_ may be empty, in which case FormCreate uses a null pool.
TMainForm::TMainForm(PoolFactory poolFactory, QWidget* parent)
    : QMainWindow(parent), poolFactory_(std::move(poolFactory)) {
    setObjectName("MainForm");
    setProperty("HelpKeyword", "introduction");
    setWindowTitle(U("Конфигуратор приборов"));
    helpDir_ = FindHelpDir();
    BuildActions();
    BuildControls();
    // Starts at 1000×720, shrunk to the primary screen's free area and centred on it.
    resize(1000, 720);
    if (QScreen* s = QGuiApplication::primaryScreen()) {
        resize(size().boundedTo(s->availableGeometry().size()));
        move(s->availableGeometry().center() - rect().center());
    }
    // FormCreate needs the actions and controls, so it runs last.
    FormCreate();
}

bool TMainForm::event(QEvent* e) {
    // The base class handles the event first; the fitting below only adds to that, and the result
    // is passed on unchanged.
    const bool done = QMainWindow::event(e);
    // A small screen (a laptop, a projector) with a title bar above the
    // window would leave the console's last lines below its edge. The frame is
    // known only once the window manager has taken the window, so the fit
    // follows the first moves too; where no frame ever comes (no window
    // manager, an undecorated or tiling one) it ends shortly after the window
    // shows, since the next move may already be the user's.
    if (e->type() == QEvent::Show && placement_ == Placement::Unshown) {
        placement_ = Placement::Fitting;
        FitToScreen();
        // placement_ stays Fitting from the first show until EndPlacement runs, or until
        // FitToScreen sees a frame.
        QTimer::singleShot(kPlacementSettle, this, [this] { EndPlacement(); });
    } else if (e->type() == QEvent::Move && placement_ == Placement::Fitting) {
        FitToScreen();
    }
    return done;
}

// Runs from a timer and returns at once if FitToScreen has already ended the fitting.
void TMainForm::EndPlacement() {
    if (placement_ != Placement::Fitting) return;
    // A window manager that is slow to map the window has not placed it yet.
    if (!windowHandle() || !windowHandle()->isExposed()) {
        QTimer::singleShot(kPlacementSettle, this, [this] { EndPlacement(); });
        return;
    }
    // From here on, moves are left alone, since they may be the user's.
    placement_ = Placement::Placed;
}

void TMainForm::FitToScreen() {
    QScreen* s = screen();
    if (!s || !isVisible()) return;
    const QRect free = s->availableGeometry();
    const QRect frame = frameGeometry();
    // Frame widths on each side, taken from the difference between the frame and the client area;
    // all zero until the window manager adds a frame.
    const QMargins margins(geometry().left() - frame.left(), geometry().top() - frame.top(),
                           frame.right() - geometry().right(), frame.bottom() - geometry().bottom());
    // The client area may be no larger than the free area less the frame: with 1366×728 free and a
    // 30-pixel title bar, 1000×720 becomes 1000×698.
    const QSize fit = size().boundedTo(free.size().shrunkBy(margins));
    if (fit != size()) resize(fit);
    // With the frame known the window is placed for good.
    if (!margins.isNull()) placement_ = Placement::Placed;
    QRect whole = frameGeometry();
    if (free.contains(whole)) return;
    // Moves the frame inside the free area; max keeps the left edge at the area's left when the
    // frame is wider than the area, and the same holds for the top.
    whole.moveLeft(std::clamp(whole.left(), free.left(), std::max(free.left(), free.right() - whole.width() + 1)));
    whole.moveTop(std::clamp(whole.top(), free.top(), std::max(free.top(), free.bottom() - whole.height() + 1)));
    move(whole.topLeft());
}

TMainForm::~TMainForm() {
    // The frame goes first; the pool handlers are then emptied before the pool is released.
    DestroyFrame();
    if (pool_) {
        pool_->SetOnRecvPacketEvent({});
        pool_->SetOnLostPacketEvent({});
        pool_->SetOnChanelStateEvent({});
    }
    pool_.reset();
    // Only the registered instance clears the global and the service host.
    if (g_mainForm == this) {
        g_mainForm = nullptr;
        SetServiceHost(nullptr);
    }
}

// Actions are parented to the window, which owns them.
QAction* TMainForm::MakeAction(const char* name, const char* caption) {
    auto* a = new QAction(U(caption), this);
    a->setObjectName(name);
    return a;
}

void TMainForm::BuildActions() {
    FileOpen = MakeAction("FileOpen", "Открыть");
    FileOpen->setShortcut(QKeySequence("Ctrl+O"));
    FileOpen->setIcon(style()->standardIcon(QStyle::SP_DialogOpenButton));
    FileSave = MakeAction("FileSave", "Сохранить");
    FileSave->setShortcut(QKeySequence("Ctrl+S"));
    FileSave->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    FileSaveAs = MakeAction("FileSaveAs", "Сохранить как...");
    ExportExcel = MakeAction("ExportExcel", "Экспорт в Excel");
    ExportExcel->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    FileExit = MakeAction("FileExit", "Выход");
    ConfigChanel = MakeAction("ConfigChanel", "Настройка канала");
    // A link, not an "i": the style draws its info view much like the about box's sign.
    ConfigChanel->setIcon(style()->standardIcon(QStyle::SP_DriveNetIcon));
    Connect = MakeAction("Connect", "Подключить");
    Connect->setToolTip(U("Открыть / закрыть канал"));
    AutoRequest = MakeAction("AutoRequest", "Автозапрос");
    AutoRequest->setCheckable(true);
    // Starts checked; FormCreate then applies the stored value.
    AutoRequest->setChecked(true);
    ReadAllData = MakeAction("ReadAllData", "Считать все данные");
    ReadAllData->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
    WriteAllData = MakeAction("WriteAllData", "Записать все данные");
    WriteAllData->setIcon(style()->standardIcon(QStyle::SP_ArrowUp));
    DataProtocolAction = MakeAction("DataProtocolAction", "Лог обмена данных");
    DataProtocolAction->setCheckable(true);
    ChanelProtocolAction = MakeAction("ChanelProtocolAction", "Лог обмена канала");
    ChanelProtocolAction->setCheckable(true);
    KlrPowerAction = MakeAction("KlrPowerAction", "Время работы КЛР");
    HelpAction = MakeAction("HelpAction", "Справка");
    HelpAction->setIcon(style()->standardIcon(QStyle::SP_MessageBoxQuestion));
    AboutAction = MakeAction("AboutAction", "О программе");
    AboutAction->setIcon(style()->standardIcon(QStyle::SP_MessageBoxInformation));
    // The picture must match the checked state, so it is set right after the state.
    SetAutoRequestPicture();

    using platform::Guarded;
    connect(FileOpen, &QAction::triggered, this, [this] { Guarded([this] { OpenFileDialog(); }); });
    connect(FileSave, &QAction::triggered, this, [this] { Guarded([this] { FileSaveExecute(); }); });
    connect(FileSaveAs, &QAction::triggered, this, [this] { Guarded([this] { SaveAsDialog(SaveFileName); }); });
    connect(ExportExcel, &QAction::triggered, this, [this] { Guarded([this] { ExportExcelExecute(); }); });
    // Exit goes through close(), so closeEvent still saves the options.
    connect(FileExit, &QAction::triggered, this, [this] { close(); });
    connect(ConfigChanel, &QAction::triggered, this, [this] { Guarded([this] { ConfigChanelExecute(); }); });
    connect(Connect, &QAction::triggered, this, [this] { Guarded([this] { ConnectButtonClick(); }); });
    // Checkable actions have already flipped their state when triggered fires.
    connect(AutoRequest, &QAction::triggered, this, [this] { SetAutoRequestPicture(); });
    connect(ReadAllData, &QAction::triggered, this, [this] { Guarded([this] { ReadAllDataExecute(); }); });
    connect(WriteAllData, &QAction::triggered, this, [this] { Guarded([this] { WriteAllDataExecute(); }); });
    connect(KlrPowerAction, &QAction::triggered, this, [this] { Guarded([this] { KlrPowerActionExecute(); }); });
    connect(HelpAction, &QAction::triggered, this, [this] { Guarded([this] { HelpActionExecute(); }); });
    connect(AboutAction, &QAction::triggered, this, [this] { Guarded([this] { AboutActionExecute(); }); });
}

void TMainForm::BuildControls() {
    // Menus.
    QMenu* file = menuBar()->addMenu(U("Файл"));
    file->setObjectName("FileMenu");
    file->addAction(FileOpen);
    file->addAction(FileSave);
    file->addAction(FileSaveAs);
    file->addSeparator();
    file->addAction(ExportExcel);
    file->addSeparator();
    // Print and print setup are plain items with no handler connected.
    file->addAction(U("Печать"))->setObjectName("PrintItem");
    file->addAction(U("Настройка печати"))->setObjectName("PrintSetupItem");
    file->addSeparator();
    file->addAction(FileExit);
    QMenu* exchange = menuBar()->addMenu(U("Обмен"));
    exchange->setObjectName("ExchangeMenu");
    exchange->addAction(ConfigChanel);
    // The menu item of the connect action keeps its own caption.
    QAction* connectItem = exchange->addAction(U("Открыть / закрыть канал"));
    connectItem->setObjectName("ConnectItem");
    // The item only triggers the Connect action, whose handler runs ConnectButtonClick.
    connect(connectItem, &QAction::triggered, Connect, &QAction::trigger);
    exchange->addAction(AutoRequest);
    exchange->addAction(ReadAllData);
    exchange->addAction(WriteAllData);
    QMenu* service = menuBar()->addMenu(U("Сервис"));
    service->setObjectName("ServiceMenu");
    service->addAction(DataProtocolAction);
    service->addAction(ChanelProtocolAction);
    QMenu* utils = menuBar()->addMenu(U("Утилиты"));
    utils->setObjectName("UtilsMenu");
    utils->addAction(KlrPowerAction);
    QMenu* help = menuBar()->addMenu(U("Справка"));
    help->setObjectName("HelpMenu");
    help->addAction(HelpAction);
    help->addSeparator();
    help->addAction(AboutAction);

    // Tool bar.
    MainToolBar = addToolBar(U("Панель"));
    MainToolBar->setObjectName("MainToolBar");
    MainToolBar->setMovable(false);
    MainToolBar->addAction(FileOpen);
    MainToolBar->addAction(FileSave);
    MainToolBar->addAction(ExportExcel);
    MainToolBar->addSeparator();
    DeviceComboBox = new QComboBox(MainToolBar);
    DeviceComboBox->setObjectName("DeviceComboBox");
    DeviceComboBox->setProperty("HelpKeyword", "overview");
    DeviceComboBox->setEditable(false);
    DeviceComboBox->setMinimumContentsLength(14);
    MainToolBar->addWidget(DeviceComboBox);
    MainToolBar->addSeparator();
    MainToolBar->addAction(ConfigChanel);
    // The connect button is a tool button of its own: it is enabled apart from
    // the menu item and shows the channel state, not a checked action.
    ConnectButton = new QToolButton(MainToolBar);
    ConnectButton->setObjectName("ConnectButton");
    ConnectButton->setCheckable(true);
    // The button carries the connect action's caption until the channel first
    // reports a state; from then on it tells what a click will do.
    ConnectButton->setText(Connect->text());
    ConnectButton->setToolTip(U("Открыть / закрыть канал"));
    ConnectButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Disabled until a device frame exists; DeviceComboBoxChange enables it.
    ConnectButton->setEnabled(false);
    MainToolBar->addWidget(ConnectButton);
    connect(ConnectButton, &QToolButton::clicked, this, [this] { platform::Guarded([this] { ConnectButtonClick(); }); });
    MainToolBar->addAction(AutoRequest);
    // The tool button Qt made for the action, looked up so it can be named; null if the bar made
    // none.
    AutoRequestButton = qobject_cast<QToolButton*>(MainToolBar->widgetForAction(AutoRequest));
    if (AutoRequestButton) AutoRequestButton->setObjectName("AutoRequestButton");
    MainToolBar->addAction(ReadAllData);
    MainToolBar->addAction(WriteAllData);
    MainToolBar->addSeparator();
    TxPanel = new QLabel(MainToolBar);
    TxPanel->setObjectName("TxPanel");
    SetIndicator(TxPanel, "TX");
    MainToolBar->addWidget(TxPanel);
    MainToolBar->addSeparator();
    RxPanel = new QLabel(MainToolBar);
    RxPanel->setObjectName("RxPanel");
    SetIndicator(RxPanel, "RX");
    MainToolBar->addWidget(RxPanel);
    MainToolBar->addSeparator();
    MainToolBar->addAction(HelpAction);
    MainToolBar->addAction(AboutAction);

    // Work panel over the console, traded by the splitter.
    Splitter1 = new QSplitter(Qt::Vertical, this);
    Splitter1->setObjectName("Splitter1");
    WorkPanel = new QFrame(Splitter1);
    WorkPanel->setObjectName("WorkPanel");
    WorkPanel->setLayout(new QVBoxLayout);
    WorkPanel->layout()->setContentsMargins(0, 0, 0, 0);
    // The work panel keeps at least 200 pixels; the splitter starts at 540 over 160 and shares any
    // new height 4 to 1.
    WorkPanel->setMinimumHeight(200);
    ConsoleMemo = new TConsoleMemo(Splitter1);
    ConsoleMemo->setObjectName("ConsoleMemo");
    Splitter1->addWidget(WorkPanel);
    Splitter1->addWidget(ConsoleMemo);
    Splitter1->setStretchFactor(0, 4);
    Splitter1->setStretchFactor(1, 1);
    Splitter1->setSizes({540, 160});
    setCentralWidget(Splitter1);
    connect(ConsoleMemo, &TConsoleMemo::DoubleClicked, this, [this] { ConsoleMemoDblClick(); });
    // activated fires only on a user's pick, not on setCurrentIndex, so SelectDevice can change
    // the list without rebuilding the frame.
    connect(DeviceComboBox, QOverload<int>::of(&QComboBox::activated), this,
            [this](int) { platform::Guarded([this] { DeviceComboBoxChange(); }); });

    auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
    // Application-wide, so F1 also works in the dialogs; the keyword comes from the focused widget
    // or its nearest parent that has one.
    f1->setContext(Qt::ApplicationShortcut);
    connect(f1, &QShortcut::activated, this, [this] {
        platform::Guarded([this] {
            bool callHelp = true;
            FormHelp(kHelpKeywordCommand, HelpKeywordOf(QApplication::focusWidget()), callHelp);
        });
    });
}

void TMainForm::FormCreate() {
    // Numbers are then formatted and read with a point as the decimal separator, whatever the
    // system locale.
    std::setlocale(LC_NUMERIC, "C");
    g_mainForm = this;
    SetServiceHost(this);

    // With no factory, a TNullChanelPool is made instead. A factory returning null leaves pool_
    // empty, which each use of pool_ here checks.
    pool_.reset(poolFactory_ ? poolFactory_(this, RxPanel, TxPanel) : new TNullChanelPool);
    if (pool_) {
        // Packet handlers stay empty until a device is chosen; only the state handler is set here.
        pool_->SetOnRecvPacketEvent({});
        pool_->SetOnLostPacketEvent({});
        pool_->SetOnChanelStateEvent([this](ChanelState s) { ChanelStateChanged(s); });
    }

    bool testChanel = false;
    platform::TRegistry reg;
    if (reg.OpenKey(kRootKey, true)) {
        // Missing values take defaults: auto-request on, both logs off, no test channel.
        AutoRequest->setChecked(reg.ReadIntegerOr("AutoRequest", 1) != 0);
        DataProtocolAction->setChecked(reg.ReadIntegerOr("DataProtocol", 0) != 0);
        ChanelProtocolAction->setChecked(reg.ReadIntegerOr("ChanelProtocol", 0) != 0);
        testChanel = reg.ReadIntegerOr("TestChanel", 0) != 0;
        reg.CloseKey();
    }
    SetAutoRequestPicture();

    // Signals are blocked so that filling the list starts no device change.
    DeviceComboBox->blockSignals(true);
    DeviceComboBox->clear();
    for (const TDeviceEntry& e : DeviceTable()) {
        // The test channel is left out here and appended last only when the settings ask for it.
        // As index 14 it then sits at position 13, so positions stay equal to index − 1.
        if (e.index == kDeviceTestChanel) continue;
        DeviceComboBox->addItem(U(e.text));
    }
    // Room for one more line than the list holds, so it opens without a scroll bar.
    DeviceComboBox->setMaxVisibleItems(DeviceComboBox->count() + 1);
    if (testChanel) DeviceComboBox->addItem(U(FindDevice(kDeviceTestChanel)->text));
    // Adding items selects the first; nothing is chosen until the engineer picks.
    DeviceComboBox->setCurrentIndex(-1);
    DeviceComboBox->blockSignals(false);
}

void TMainForm::FormClose() {
    // Only these three options are written; the test channel flag is read in FormCreate but not
    // written here.
    platform::TRegistry reg;
    if (reg.OpenKey(kRootKey, true)) {
        reg.WriteInteger("AutoRequest", AutoRequest->isChecked() ? 1 : 0);
        reg.WriteInteger("DataProtocol", DataProtocolAction->isChecked() ? 1 : 0);
        reg.WriteInteger("ChanelProtocol", ChanelProtocolAction->isChecked() ? 1 : 0);
        reg.CloseKey();
    }
}

void TMainForm::closeEvent(QCloseEvent* e) {
    platform::Guarded([this] { FormClose(); });
    // The close is always accepted.
    e->accept();
}

int TMainForm::GetDeviceIndex() const {
    // −1 means nothing is chosen and is reported as 0; otherwise the text is mapped back to its
    // table index.
    int pos = DeviceComboBox->currentIndex();
    if (pos < 0) return 0;
    return DeviceIndexOfText(DeviceComboBox->itemText(pos).toStdString());
}

void TMainForm::SelectDevice(int index) {
    DeviceComboBox->blockSignals(true);
    // The position is index − 1, which holds because the list is filled in table order; signals
    // are blocked, so no frame is built.
    DeviceComboBox->setCurrentIndex(index - 1);
    DeviceComboBox->blockSignals(false);
}

void TMainForm::DestroyFrame() {
    // frame_ is cleared before the delete, so any code reached during the deletion sees no frame;
    // the frame is hidden and unparented first.
    if (!frame_) return;
    TDeviceFrame* old = frame_;
    frame_ = nullptr;
    old->hide();
    old->setParent(nullptr);
    delete old;
}

void TMainForm::DeviceComboBoxChange() {
    // The old frame always goes, even when the same model is picked again.
    DestroyFrame();
    const TDeviceEntry* entry = FindDevice(GetDeviceIndex());
    if (entry && entry->create) {
        // frameFactory_, when set, is used instead of each entry's own factory.
        frame_ = frameFactory_ ? frameFactory_(*entry) : entry->create(nullptr);
        TDeviceFrame* f = frame_;
        if (pool_) {
            pool_->SetOnRecvPacketEvent(
                [f](const uint8_t* d, uint16_t n, TRequestId id) { f->OnRecvPacket(d, n, id); });
            pool_->SetOnLostPacketEvent([f](TRequestId id) { f->OnLostPacket(id); });
        }
        // With startupBeforeParent (only ПЕ-В2), InitTables runs before the frame is placed; other
        // entries with hasStartup run it after the show.
        if (entry->hasStartup && entry->startupBeforeParent) frame_->InitTables();
        frame_->setParent(WorkPanel);
        devcommon::FitFrame(frame_);
        WorkPanel->layout()->addWidget(frame_);
        frame_->show();
        if (entry->hasStartup && !entry->startupBeforeParent) frame_->InitTables();
    } else if (pool_) {
        pool_->SetOnRecvPacketEvent({});
        pool_->SetOnLostPacketEvent({});
    }
    ConnectButton->setEnabled(frame_ != nullptr);
    // A new model forgets the save name, so the next save asks for one again.
    SaveFileName.clear();
}

void TMainForm::ChanelStateChanged(ChanelState state) {
    // The device can be changed only while the channel is closed.
    DeviceComboBox->setEnabled(state == csClosed);
    ConnectButton->setChecked(state == csOpen);
    ConnectButton->setText(U(state == csOpen ? "Отключиться" : "Подключиться"));
    if (state == csOpen) {
        ConsoleMessage("Канал открыт");
        // On open, model 1 is asked for its parameters at once.
        if (GetDeviceIndex() == kDeviceOv02 && frame_) frame_->GetParamsMessage();
    } else if (state == csClosed) {
        ConsoleMessage("Канал закрыт");
        const TDeviceEntry* entry = FindDevice(GetDeviceIndex());
        // For entries with resetOnClose (all but VA-01.2.0 and the channel test), the frame's
        // identification is reset on close.
        if (entry && entry->resetOnClose && frame_) frame_->ResetIdentification();
    }
}

void TMainForm::ConnectButtonClick() {
    // With no frame or no pool, the click's toggle is undone and nothing opens.
    if (!frame_ || !pool_) {
        ConnectButton->setChecked(false);
        return;
    }
    // The caption changes only in ChanelStateChanged; here just the pressed look is set.
    if (pool_->IsOpen())
        pool_->CloseChanel();
    else
        pool_->OpenChanel();
    // The click toggled the button; only a state change may show it pressed.
    ConnectButton->setChecked(pool_ && pool_->IsOpen());
}

void TMainForm::SetAutoRequestPicture() {
    int picture = AutoRequest->isChecked() ? 1 : 2;
    // The picture number is also kept as a property on the action.
    AutoRequest->setProperty("ImageIndex", picture);
    AutoRequest->setIcon(Picture(picture));
}

void TMainForm::AutoRequestExecute() {
    // Flips the state and redraws the picture, giving the same result as a click on the checkable
    // action.
    AutoRequest->setChecked(!AutoRequest->isChecked());
    SetAutoRequestPicture();
}

void TMainForm::LogActionExecute(QAction* sender) {
    // Flips a checkable action; a null sender is ignored.
    if (sender) sender->setChecked(!sender->isChecked());
}

void TMainForm::ConsoleMemoDblClick() { ConsoleMemo->clear(); }

void TMainForm::ConfigChanelExecute() {
    if (pool_) pool_->ShowSetup();
}

void TMainForm::AboutActionExecute() {
    // Nothing happens when the global is null.
    if (AboutBox) platform::Prompts::Instance().ExecDialog(AboutBox);
}

void TMainForm::KlrPowerActionExecute() {
    if (KlrPowerForm) platform::Prompts::Instance().ExecDialog(KlrPowerForm);
}

void TMainForm::HelpActionExecute() {
    bool callHelp = true;
    // An empty keyword opens the introduction page.
    FormHelp(kHelpKeywordCommand, "", callHelp);
}

std::string TMainForm::HelpKeywordOf(QWidget* w) {
    // Walks from the widget up through its parents, and the first non-empty HelpKeyword wins: the
    // device list gives "overview", other main window widgets give "introduction".
    for (; w; w = w->parentWidget()) {
        QVariant k = w->property("HelpKeyword");
        if (k.isValid() && !k.toString().isEmpty()) return k.toString().toStdString();
    }
    return {};
}

bool TMainForm::FormHelp(int command, const std::string& data, bool& callHelp) {
    // callHelp is always cleared; true is returned only when a page was opened.
    callHelp = false;
    if (helpDir_.empty() || command != kHelpKeywordCommand) return false;
    std::string keyword = data.empty() ? "introduction" : data;
    // A keyword names a page, never a path.
    for (char c : keyword)
        if (c == '/' || c == '\\') return false;
    // A page that does not ship yet leads to the index, not to a missing file.
    std::string page = helpDir_ + "/" + keyword + ".htm";
    if (!QFileInfo(QString::fromStdString(page)).isFile()) page = helpDir_ + "/introduction.htm";
    ::OpenWithDesktop(page);
    return true;
}

std::string TMainForm::ExportDocumentName() {
    // Uses the frame's default file name, or the device list text when that name is empty, as it
    // is for ПЕ-В2 and the channel test.
    if (!frame_) return {};
    std::string name = DefaultFileName();
    return name.empty() ? DeviceComboBox->currentText().toStdString() : name;
}

void TMainForm::AddConsoleLine(const std::string& line) {
    ConsoleMemo->appendPlainText(QString::fromStdString(line));
}

void TMainForm::AddConsoleLines(const std::vector<std::string>& lines) {
    // One append: the pane lays out and scrolls once instead of once a line.
    if (lines.empty()) return;
    std::string text = lines.front();
    // Lines are joined with '\n', so {"a", "b"} becomes "a\nb".
    for (size_t i = 1; i < lines.size(); ++i) (text += '\n') += lines[i];
    ConsoleMemo->appendPlainText(QString::fromStdString(text));
}

bool TMainForm::AutoRequestOn() { return AutoRequest->isChecked(); }
bool TMainForm::DataLogOn() { return DataProtocolAction->isChecked(); }
bool TMainForm::ChanelLogOn() { return ChanelProtocolAction->isChecked(); }

// File actions: dispatch to the current model.

namespace {
const char* const kChooseModel = "Необходимо выбрать тип прибора";
const char* const kDataFileFilter = "Файл данных (*.xml);;Все файлы (*)";

// Root elements of the data files, in the order a file is tried against them.
struct TRootModel {
    const char* root;
    int index;
};
// A file is matched to the first entry whose root element it has; KLR60 and KLR90 both lead to
// index 9.
const TRootModel kRootModels[] = {
    {"OV02", 1},  {"WOGU", 2},  {"GU01", 3},   {"GU02", 4},   {"GU03", 5},   {"ZNT9", 6},
    {"PEV02", 13}, {"KLR20", 7}, {"KLR30", 8},  {"KLR60", 9},  {"KLR90", 9},  {"KLR100", 10},
    {"KLR120", 11}, {"KLR130", 12}, {"TestChanel", 14},
};

// Models 1 to 12 have data files; ПЕ-В2 (13) and the channel test (14) do not.
bool IsModelWithFiles(int index) { return index >= 1 && index <= 12; }
}  // namespace

void TMainForm::OpenFileDialog() {
    std::string name = platform::Prompts::Instance().GetOpenFileName("Открыть", "", kDataFileFilter);
    // An empty name means the dialog was cancelled.
    if (!name.empty()) FileOpenAccept(name);
}

void TMainForm::SaveAsDialog(const std::string& proposed) {
    std::string name =
        platform::Prompts::Instance().GetSaveFileName("Сохранить как...", proposed, kDataFileFilter, "xml");
    if (name.empty()) return;
    // The name is remembered before the write, so a later Save reuses it even if this write fails.
    SaveFileName = name;
    FileSaveAsAccept(name);
}

std::string TMainForm::DefaultFileName() {
    if (!frame_ || !IsModelWithFiles(GetDeviceIndex())) return {};
    // SafeFileName is applied to the frame's proposal.
    return SafeFileName(frame_->GetDefaultFileName());
}

void TMainForm::SaveToStream(std::ostream& out) {
    int index = GetDeviceIndex();
    if (index == 0 || !frame_) throw Exception(kChooseModel);
    if (index == kDevicePev02x) throw Exception("ПЕ-В2 не поддерживает сохранение данных");
    frame_->SaveToStream(out);
}

void TMainForm::LoadFromStream(std::istream& in) { LoadModelFile(in, true); }

void TMainForm::LoadModelFile(std::istream& in, bool mayPickModel) {
    int index = GetDeviceIndex();
    if (index == kDevicePev02x) throw Exception("ПЕ-В2 не поддерживает загрузку данных");
    // With a model already chosen, its frame reads the file, and the file's root element is not
    // checked against that model.
    if (index != 0 && frame_) {
        frame_->ForgetAnswers();
        frame_->LoadFromStream(in);
        // The file's text and document are freed by now; a large archive
        // leaves their memory with the allocator unless it is handed back.
        malloc_trim(0);
        return;
    }
    // The second pass after picking a model never picks again.
    if (!mayPickModel) throw Exception(kChooseModel);
    // found stays 0 when no known root element is present.
    int found = 0;
    {
        // Gone before the model's reader parses the file again.
        pugi::xml_document doc;
        const pugi::xml_parse_result parsed = doc.load(in);
        // Running out of memory is rethrown as bad_alloc, so FileOpenAccept reports the file as
        // too large rather than malformed.
        if (parsed.status == pugi::status_out_of_memory) throw std::bad_alloc();
        if (!parsed) throw Exception("Ошибка в структуре XML-документа");
        for (const TRootModel& m : kRootModels) {
            if (doc.child(m.root)) {
                found = m.index;
                break;
            }
        }
    }
    // A model the device list does not offer (the channel test while it is
    // switched off) cannot be chosen either.
    if (found == 0 || found > DeviceComboBox->count()) throw Exception(kChooseModel);
    // For example, a KLR90 root gives 9, which selects position 8, "КЛР-Н60(Н90)", and the next
    // line builds its frame.
    SelectDevice(found);
    DeviceComboBoxChange();
    // The probe read the stream to its end; clearing the flags and rewinding lets the model's
    // reader start from the first byte.
    in.clear();
    in.seekg(0);
    // The second pass runs with the frame in place; mayPickModel false makes it throw instead of
    // probing again when no frame was built.
    LoadModelFile(in, false);
}

void TMainForm::FileOpenAccept(const std::string& fileName) {
    const std::string cannotOpen = "Невозможно открыть файл " + fileName;
    try {
        // A folder would be read as an endless stream and a FIFO or a device
        // would never end: only a regular file, after its links, is a data file.
        std::error_code error;
        // u8path takes the name as UTF-8; the error_code form reports failure as false instead of
        // throwing.
        if (!std::filesystem::is_regular_file(std::filesystem::u8path(fileName), error)) throw Exception(cannotOpen);
        std::ifstream in(std::filesystem::u8path(fileName), std::ios::binary);
        if (!in) throw Exception(cannotOpen);
        // Asked only when IsAutoRequest reports true; a yes turns auto-request off and redraws its
        // picture.
        if (IsAutoRequest() &&
            platform::Prompts::Instance().AskYesNo(
                "Внимание",
                "При включенном режиме автозапроса загруженные данные могут быть искажены.\r\nОтключить режим "
                "автозапроса ?")) {
            AutoRequest->setChecked(false);
            SetAutoRequestPicture();
        }
        LoadFromStream(in);
        // Whatever the model's reader does, the next save must not go to the
        // file remembered before this one was opened.
        SaveFileName.clear();
        ConsoleMessage("Файл " + fileName + " загружен");
    } catch (const Exception& e) {
        // Messages of this program's Exception go to the console as they are.
        ConsoleMessage(e.what());
    } catch (const std::bad_alloc&) {
        // The readers take the whole file in before they change the page, so
        // the page keeps what it held.
        ConsoleMessage("Файл " + fileName + " слишком велик для загрузки");
    } catch (const std::length_error&) {
        ConsoleMessage("Файл " + fileName + " слишком велик для загрузки");
    } catch (const std::exception& e) {
        // Other standard exceptions are shown after the cannot-open text.
        ConsoleMessage(cannotOpen + ": " + e.what());
    }
}

void TMainForm::FileSaveExecute() {
    if (!SaveFileName.empty()) {
        // A remembered name saves without asking.
        FileSaveAsAccept(SaveFileName);
        return;
    }
    // The dialog proposes the frame's default file name, which may be empty.
    SaveAsDialog(DefaultFileName());
}

void TMainForm::FileSaveAsAccept(const std::string& fileName) {
    if (GetDeviceIndex() == 0) {
        ConsoleMessage(kChooseModel);
        return;
    }
    if (fileName.empty()) return;
    try {
        // The whole document first: a refusal or a failure of the writer
        // leaves an existing file as it was.
        // The section choice is stored only once the file is written.
        TSectionChoiceHold sections;
        devcommon::TXmlReplacedFields replaced;
        std::ostringstream out;
        // SaveToStream throws when no model is chosen or for ПЕ-В2; nothing is then written, and
        // the message goes to the console.
        SaveToStream(out);
        if (!platform::ReplaceFile(fileName, out.str())) throw Exception("Невозможно создать файл " + fileName);
        // Commit is reached only after ReplaceFile succeeded.
        sections.Commit();
        ConsoleMessage("Файл " + fileName + " сохранен");
        // Names gathered in replaced while writing are reported after the save message.
        if (!replaced.Names().empty()) ConsoleMessage(replaced.Message());
    } catch (const Exception& e) {
        ConsoleMessage(e.what());
    }
}

void TMainForm::ExportExcelExecute() {
    try {
        int index = GetDeviceIndex();
        if (index == 0 || !frame_) throw Exception(kChooseModel);
        // Only models 1 to 12 can export.
        if (!IsModelWithFiles(index)) throw Exception("Выбранная библиотека не поддерживает экспорт данных");
        frame_->ExportToExcel();
    } catch (const Exception& e) {
        ConsoleMessage(e.what());
    }
}

void TMainForm::ReadAllDataExecute() {
    int index = GetDeviceIndex();
    if (index == 0 || !frame_) {
        ConsoleMessage(kChooseModel);
        return;
    }
    // The channel test has nothing to read.
    if (index == kDeviceTestChanel) return;
    frame_->ReadAll();
}

void TMainForm::WriteAllDataExecute() {
    if (GetDeviceIndex() == 0 || !frame_) {
        ConsoleMessage(kChooseModel);
        return;
    }
    // Only ПЕ-В2 writes everything at once; other models are written one parameter at a time.
    if (GetDeviceIndex() == kDevicePev02x)
        frame_->WriteAll();
    else
        ConsoleMessage(
            "Для данного прибора Функция не поддерживается. Необходимо установить каждый параметр по "
            "отдельности");
}
