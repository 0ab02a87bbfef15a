#pragma once
#include <QChar>
#include <QTime>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdio>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "devices/kit/frame/heatscheme.h"
#include "devices/kit/klr/klrcalibration.h"
#include "devices/kit/klr/klrrecords.h"
#include "devices/kit/frame/modbusframe.h"
#include "devices/kit/exchange/registerrows.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QPainter;
class QRect;
class TBitEditComboBox;
class TGoodTable;

namespace devcommon {
class TPageBuilder;
}

// The frame side shared by the КЛР heat computers: the archive and journal
// pages with their grids, the ADC calibration page, the heat-scheme view and
// the handlers every model of the family binds the same way.
namespace devcommon::klr {

// The record vectors a model's exchange fills.
struct TRecordVectors {
    std::vector<HourArchiveStruct>& Hour;
    std::vector<DayArchiveStruct>& Day;
    std::vector<DayArchiveStruct>& Month;
    std::vector<JournalStruct>& NotStaff;
    std::vector<JournalStruct>& Journal;
};

// The exchange of a model and the vectors it fills, made together.
struct TExchangeParts {
    std::unique_ptr<TModbusExchange> Exchange;
    TRecordVectors Records;
};
template <class Exchange>
TExchangeParts MakeExchange()
{
    auto e = std::make_unique<Exchange>();
    TRecordVectors records{e->HourRecords, e->DayRecords, e->MonthRecords, e->NotStaffRecords, e->JournalRecords};
    return {std::move(e), records};
}

// The abnormal-situation lists of one archive record, as the key press in an
// archive grid writes them to the console.
struct TRecordNotes {
    std::string DateText;
    std::string SystemErrors, ExternalFlags, ChanelErrors, ContureErrors;
};

// What the models of the family decode in their own way.
struct TFamilyHooks {
    const TRecordTables& Tables;
    // Rebuilds the model's NS events from the records and shows one row per event.
    std::function<void(TGoodTable*, const std::vector<JournalStruct>&)> FillNotStaffGrid;
    std::function<void(TGoodTable*, const std::vector<JournalStruct>&)> FillJournalGrid;
    // The notes of an hour record (day null) or a day or month record; false
    // when the record does not decode.
    std::function<bool(const HourArchiveStruct* hour, const DayArchiveStruct* day, TRecordNotes&)> Notes;
};

// ---- grids -----------------------------------------------------------------

// Every grid may be null (a frame without that page).
void InitArchiveTable(TGoodTable* hour, TGoodTable* day, TGoodTable* dayTotal, TGoodTable* month,
                      TGoodTable* monthTotal);
void FillHourArchiveTable(TGoodTable* hour, const std::vector<HourArchiveStruct>& records,
                          const TRecordTables& tables);
void FillDayArchiveTable(TGoodTable* day, TGoodTable* dayTotal, const std::vector<DayArchiveStruct>& records,
                         const TRecordTables& tables);
void FillMonthArchiveTable(TGoodTable* month, TGoodTable* monthTotal, const std::vector<DayArchiveStruct>& records,
                           const TRecordTables& tables);
// One row per point, every value of the point "%.2f".
template <class Point>
void FillCalibrationPoints(TGoodTable* grid, const std::vector<Point>& points);
void FillCalibrationTable(TGoodTable* grid, const std::vector<CalibrationDataType>& points);

// One row per item, the decoded texts in the given columns.
template <class Decoder, class Item, size_t N>
void FillDecodedRows(TGoodTable* grid, const std::vector<Item>& items, Decoder decoder,
                     std::string Decoder::* const (&columns)[N]);

// Kind 0 hour (key: year - 2000, month, day, hour), 1 day (year, month, day),
// 2 month (year, month): the first record with that date; false for another
// kind or when none has it.
bool FindArchiveRecordByDate(const TRecordVectors& records, int kind, const uint8_t* key, unsigned& index);

// ---- the archive and journal pages -------------------------------------------

// What the transfers ask of the archive and journal pages whatever the
// records: the choices of the archive page and the progress bars.
class TArchiveChoices : public IExchangeView {
public:
    explicit TArchiveChoices(TControlLookup lookup) : Lookup(std::move(lookup)) {}

    void ShowProgress(TProgressBar bar, int position, int maximum) override;
    bool PeriodRead() override;
    TPeriodDate PeriodBegin() override;
    TPeriodDate PeriodEnd() override;
    bool ArchiveWanted(TArchiveKind kind) override;
    void AllArchiveReadClick();
    void PeriodArchiveReadClick();

protected:
    TControlLookup Lookup;
};

// The three archive grids follow one another's selected date, and a key in
// one of them writes the abnormal situations of its record to the console.
// The records are the model family's: a subclass finds them.
class TArchiveLinks : public TArchiveChoices {
public:
    TArchiveLinks(TModbusExchange& exchange, TControlLookup lookup);

    // OnSelChange of the archive grids: the other two follow by date.
    void ArchiveSelChange(TGoodTable* sender);
    // A key in an archive grid writes the abnormal situations of its record.
    void HourArchiveKeyPress(TGoodTable* sender);
    // kind 0 hour, 1 day, 2 month; key: year - 2000, month, day, hour.
    virtual bool FindRecord(int kind, const uint8_t* key, unsigned& index) const = 0;

protected:
    // The date bytes (year - 2000, month, day, hour) of a row of an archive;
    // false for a row past its records.
    virtual bool RecordDate(TArchiveKind kind, int row, uint8_t (&date)[4]) const = 0;
    // The notes of a row of an archive; false past its records or when the record does not decode.
    virtual bool RecordNotes(TArchiveKind kind, size_t row, TRecordNotes& notes) const = 0;
    TGoodTable* Grid(const char* name) const;

    TModbusExchange& Exchange;

private:
    void SelectRecord(const char* grid, int kind, const uint8_t* key);
};

// The choices the transfers ask for, the grids they fill, their progress bars
// and the linked selection of the three archive grids.
class TArchivePages : public TArchiveLinks {
public:
    TArchivePages(TModbusExchange& exchange, TRecordVectors records, const TFamilyHooks& hooks,
                  TControlLookup lookup);

    // Columns of the five archive grids; binds the linked selection.
    void InitArchiveTable();
    void FillTables(TTableSet set) override;
    void FillHourArchiveTable();
    void FillDayArchiveTable();
    void FillMonthArchiveTable();
    void FillNotStaffTable();
    void FillJournalTable();

    bool FindRecord(int kind, const uint8_t* key, unsigned& index) const override
    {
        return FindArchiveRecordByDate(Records, kind, key, index);
    }

protected:
    bool RecordDate(TArchiveKind kind, int row, uint8_t (&date)[4]) const override;
    bool RecordNotes(TArchiveKind kind, size_t row, TRecordNotes& notes) const override;

private:
    TRecordVectors Records;
    const TFamilyHooks& Hooks;
};

// ---- the calibration page ----------------------------------------------------

// Where a model's calibration starts: the read of the flag that starts it.
struct TCalibrationStart {
    TRequestId Id;
    uint16_t FlagRegister;
};
// The start of the two-heat-system models.
inline constexpr TCalibrationStart FamilyCalibrationStart{21, CalibrationFlagRegister};

// The start button of a calibration says and shows what a click will do:
// start the measuring or stop it.
void ShowCalibrationStart(QPushButton* button, bool running);

// The buttons, the measurement display, the point grid, the coefficient edits
// of a model whose points are Point: its mean pressure codes, then T and R.
// The arithmetic is TAdcCalibration's; the page shows as many pressure
// channels as the calibration counts.
template <class Point>
class TPointCalibrationPage {
public:
    // nameChanel: the fit names the channel in front of an out-of-range pressure line.
    TPointCalibrationPage(TAdcCalibration& calibration, std::vector<Point>& points, TModbusExchange& exchange,
                          TControlLookup lookup, bool nameChanel, std::function<void(const std::string&)> console,
                          TCalibrationStart start = FamilyCalibrationStart);

    // The start button's caption and picture.
    void Init();
    // OnClick of StartCalibration, AddCalibration, RemoveCalibration,
    // ClearCalibration and AproxCalibration, told apart by the sender's name.
    void CalibrationAction(const QString& sender);
    // The measurement window (flag and codes) is in the input image.
    void ShowMeasurement();
    void FillCalibrationTable();
    // The coefficients as read or written: black again.
    void CoefficientsConfirmed();
    bool Polling() const { return Calibration.CalibrationRunning; }

private:
    template <class T>
    T* Control(const char* name) const;
    void Start();
    void Approximate();

    TAdcCalibration& Calibration;
    std::vector<Point>& Points;
    TModbusExchange& Exchange;
    TControlLookup Lookup;
    bool NameChanel;
    std::function<void(const std::string&)> Console;
    TCalibrationStart StartRead;
};
using TCalibrationPage = TPointCalibrationPage<CalibrationDataType>;

// The coefficient edit of a name ("KP_1", "KT_100"); null when the page has none.
using TEditLookup = std::function<QLineEdit*(const QString& name)>;
// Shows what a fit found in the edits "KP_1".."KP_<pressures>", "KT_100",
// "BT_100", "KT_500" and "BT_500", red until they are written: the pressure
// factors unsigned, the lines signed. An edit whose coefficient the fit did
// not find keeps what it shows.
void ShowFitResult(const TCalibrationResult& result, int pressures, const TEditLookup& edit);
// Fits the points and shows the coefficients; a fit that fails shows those
// it found before it throws.
template <class Point>
TCalibrationResult FitAndShow(const std::vector<Point>& points, bool nameChanel, int pressures,
                              const TEditLookup& edit)
{
    TCalibrationResult result;
    try {
        TAdcCalibration::Approximate(points, result, nameChanel);
    } catch (...) {
        ShowFitResult(result, pressures, edit);
        throw;
    }
    ShowFitResult(result, pressures, edit);
    return result;
}

// ---- page building -------------------------------------------------------------

extern const char* const ReadCaption;  // "Считать"
extern const char* const SetCaption;   // "Установить"

QStringList Headers(const char* pattern, int count);
QLineEdit* NamedEdit(const QString& name, bool readOnly = false);
QComboBox* NamedCombo(const QString& name);
TGoodTable* NamedGrid(const char* name);
// The write and read buttons of a settings group at its foot (either may be null).
void SetButtons(TPageBuilder& b, const char* setName, const char* getName);
// The "Архив" group of the main settings: the start of work, the clearing's
// progress and button, and the page's read button.
void ArchiveStartGroup(TPageBuilder& b);
// The group of calibration points: its action buttons and its grid, minWidth wide at least.
TGoodTable* CalibrationPointsGroup(TPageBuilder& b, int minWidth);
// A 32-bit bit editor takes two rows of 16 cells so the page stays narrow.
TBitEditComboBox* Mask(TPageBuilder& b, const QString& label, const char* name, int bits);
// The event-mask page: "Событие 1".."Событие n" inside the group of their one
// write, each with its channel and heat-system mask; a new row before event
// breakAt (0: none), then the write and read buttons.
void EventMasksPage(QWidget* page, int events, int chanelBits, const char* contureCaption, int contureBits,
                    int breakAt);
// The four NS masks of an output, a message or a connection: names prefix +
// "SysNotStaffMask", "SystemFlagsMask", "NotStaffChanelMask", "NotStaffContureMask".
// How many flags the external-flag, channel and heat-system masks hold, and
// the captions of the heat-system and hardware masks.
struct TEventMaskBits {
    int Flags = 8, Chanel = 32, Conture = 32;
    const char* ContureCaption = "НС ТС";
    const char* SystemCaption = "Маска аппартных НС";
};
void EventMasks(TPageBuilder& b, const char* prefix, int systemErrorBits, const char* flagsCaption,
                const TEventMaskBits& bits = {});
// The head of the outputs page: the control register, the inversion, the
// mode of each output and the output's NS masks, the hardware mask under
// systemCaption.
void OutputControls(TPageBuilder& b, int outputs, int systemErrorBits, const char* systemCaption);
// A row of its own with the output conditions: the packed condition and its factor, count of them.
void OutputConditions(TPageBuilder& b, int count);
// The foot of a page: a row of its own with the read button, then the page is finished.
void ReadFooter(TPageBuilder& b, const char* getName);
// The archive page, the two journal pages and the calibration page.
// kindsTicked: the three archive-kind boxes start ticked.
void BuildArchivePage(QWidget* page, bool kindsTicked);
void BuildJournalPage(QWidget* page, const char* panel, const char* button, const char* progress, const char* table);
// editableCodes: the mean codes may be typed over before a point is added;
// pressures: the pressure channels calibrated.
void BuildCalibrationPage(QWidget* page, bool editableCodes, int pressures = 4);

// A port's answer delay typed in its edit: one byte's worth of milliseconds in
// a whole register, refused beyond 255 rather than cut to its low byte.
void StorePacketDelay(THoldingWriter& w, uint16_t reg, const char* edit);

// The settings pages every model of the family builds alike, but for the
// number of its channels.
struct TMainSettingsPage {
    bool Version;            // the firmware version among the identification
    bool FrequencyOutput;    // the FOUT switch beside the time correction
    const char* DateFormat;  // of the clock and the start of work
    int ClearMaximum;        // steps of an archive clearing; 0: the bar's own
    // The clear button's caption until the instrument first reports its
    // clearing; null: the caption a report gives it.
    const char* ClearCaption = nullptr;
};
void BuildMainSettingsPage(QWidget* page, const TMainSettingsPage& options);
// rowNames: the short names of the thresholds right of their rows ("g_дог1" ...).
// hints: each threshold edit shows its short name ("g_дог1" ...) as its hint.
void BuildFlowChanelsPage(QWidget* page, int chanels, int inputs, bool rowNames = false, bool hints = false);
// oneWrite: one write for temperatures, pressures and their measuring period.
void BuildChanelsTPPage(QWidget* page, int chanels, bool oneWrite, bool rowNames = false, bool hints = false);
// seasonFormat: the display format of the two season start pickers.
void BuildMeasurePage(QWidget* page, const char* seasonFormat);

// The set-up pages of the models with a modem and an internet connection:
// the ports, the modem and the flow filter; the internet and UDP channel; the
// connection schedule, its events and the modem's reset.
struct TSchedulePage {
    const char* ScheduleCaption;
    const char* EventsCaption;
    int SystemErrorBits;
    TEventMaskBits Masks;
};
void BuildPortsModemFilterPage(QWidget* page);
void BuildInternetPage(QWidget* page);
void BuildSchedulePage(QWidget* page, const TSchedulePage& options);
void BuildSmsPage(QWidget* page, int systemErrorBits, const TEventMaskBits& masks);
// A group below the last with the device's and the client's addresses, the
// session and total counters of the internet connection and their resets.
void InternetStatistics(TPageBuilder& b);
// One row per measuring channel ("Канал V1" ...: chanel has %1 for its
// number): its read-only values (name patterns with %d), then the combo of
// its state, under the headings of the group's columns.
void ChanelRows(TPageBuilder& b, const char* chanel, int count, std::initializer_list<const char*> values,
                const char* state);
// The group of the twelve system error counters SysError0..SysError11, each
// under the name of the event it counts.
void SystemErrorCounters(TPageBuilder& b);

// A time of day given as minutes after midnight; false for none.
bool MinutesTime(uint16_t minutes, QTime& t);

// The answered windows every model of the family shows alike: pulse inputs
// (7), temperature and pressure channels (8), measurement (9), heat systems
// (10), reactions (11, 12), events (13), service (18..20), calibration
// coefficients (24) and SMS (26). measure: the window's first register
// (UnitOfMeasure), which the windows 9..13 and 24 follow at fixed distances in
// every model; sms: SmsSendInterval.
std::vector<TShowRow> FamilyShowRows(uint16_t measure, uint16_t sms);

// The rows of the general measurement parameters (answer id, from
// UnitOfMeasure at first; the season dates follow in code) and of the
// calibration coefficients (the four temperature lines from first, then the
// pressure factors), alike in every model.
void MeasureRows(std::vector<TShowRow>& rows, TRequestId id, uint16_t first);
void CalibrationRows(std::vector<TShowRow>& rows, TRequestId id, uint16_t first, int pressures);

// Items of the list controls that take a run of the model's vocabulary.
template <class Lists, class Run>
std::vector<TListItems> VocabularyItems(const Lists& lists, Run run)
{
    std::vector<TListItems> items;
    for (const auto& l : lists) {
        QStringList texts;
        for (const std::string& s : run(l.First, l.Count)) texts << QString::fromStdString(s);
        items.push_back({l.Control, texts});
    }
    return items;
}

// The channel names of the line-test and power-control masks and the
// diagnoses of the flow, temperature and pressure channels (as many pressure
// channels as temperature channels).
std::vector<TListItems> ChanelLists(int flows, int temperatures);

// The items of the list controls every model of the family has; dout: its
// discrete outputs.
std::vector<TListItems> FamilyLists(const QStringList& dout);

// The request ids of the write buttons: the family's first eight (serial
// number to the impulse channels, 27 to 34) and the model's own.
std::map<QString, TRequestId> FamilyWriteIds(std::initializer_list<std::pair<const QString, TRequestId>> own);

// The page positions of the family's frames. 14 and 15 are the set-up pages
// of a model that has them; a model without them leaves them empty.
enum TFamilyPage : int {
    pgCurrentParam = 0, pgArchive, pgNotStaffArchive, pgJournal, pgMainAdjust, pgImpulseAdjust,
    pgTemperatureAdjust, pgMainMeasurePage, pgThermoContureSetup, pgChanelReaction, pgContureReaction,
    pgNotStaffConture, pgOutputs, pgSetupPage, pgSetupPage1, pgSetupPage2, pgServicePage, pgTabSheet1, pgDiagnostic,
    pgCalibrationPage, pgSMS, PageCount
};

// What a model adds to the family's frame tables.
struct TFamilyModel {
    const char* ObjectName;        // of the frame
    const char* Model;             // help keywords are klr_<Model>_<page>
    const char* FileNamePattern;   // %1: the serial number
    const char* OutputsNode;       // caption of the outputs node
    std::vector<TTreeNode> SetupNodes;        // below "Установки", before "SMS"
    std::vector<TPageInfo> SetupPages;        // positions 14 and 15
    std::vector<const char*> ReadButtons, UpDowns;  // beyond the family's
};
TFrameTables FamilyFrameTables(const TFamilyModel& model);
// The frame tables every КЛР frame opens with: its identity, the tree from
// the current values to "Настройки ТС" and the pages to "Темпер / Давление",
// the pages both families build alike and keep at the same positions.
TFrameTables LeadingFrameTables(const char* objectName, const char* model, const char* fileNamePattern);

// How the family's pages differ between the models.
struct TFamilyPages {
    int SystemErrorBits;          // hardware NS flags
    int Outputs;                  // discrete outputs
    bool FrequencyOutput;         // the FOUT switch beside the time correction
    bool OneChanelWrite;          // one write for the temperature and pressure channels
    bool ArchiveKindsTicked;      // the archive-kind boxes start ticked
    const char* SeasonFormat;     // of the season start pickers
    // The captions of the reactions' conditions, one per combo (32 channel,
    // 22 heat-system); null: the names of the events themselves.
    const char* const* ChanelReactionCaptions = nullptr;
    const char* const* ContureReactionCaptions = nullptr;
};

// ---- the frame -------------------------------------------------------------------

// What a model of the family declares beside its frame tables.
struct TFamilyTables {
    TFrameTables Frame;
    THeatSchemeView::TOptions Scheme;
    std::function<std::string(int)> Vocabulary;
    TRequestId CalibrationWriteId = 0;
    // The request id of every write button (and of the temperature read).
    std::map<QString, TRequestId> WriteIds;
    bool NameChanelInFit = false;
    bool EditableCalibrationCodes = false;
};

// What every КЛР frame does alike whatever its records: the write buttons by
// their request ids, the internal temperature, the pieces of the main settings
// every model shows the same way, and the stores the models' writes share.
class TKlrFrame : public TModbusFrame {
    Q_OBJECT
public:
    // writeIds: the request id of every write button and of the temperature
    // read (temperatureId, one register at temperatureRegister).
    TKlrFrame(QWidget* owner, std::unique_ptr<TModbusExchange> exchange, const TFrameTables& tables,
              const std::map<QString, TRequestId>& writeIds, TRequestId temperatureId, uint16_t temperatureRegister);

    // OnClick of every write button: the model's write of the button's id.
    void SetParam(QObject* sender) override;
    // OnChange of ProviderNames: the operator's presets into the four internet
    // edits; nothing is written until the internet settings are.
    void ProviderNamesChange();
    // OnClick of GetArchive, GetNotStaffArchive and GetJournal; no sender: the bulk read.
    void MultiRequest(QObject* sender);
    // OnClick of StartCalibration, AddCalibration, RemoveCalibration,
    // ClearCalibration and AproxCalibration.
    virtual void CalibrationAction(QObject* sender) = 0;

    // Register 40010 was set at the last display of the main settings; the
    // clear button sends its negation.
    bool ArchiveResetFlag = false;

protected:
    // The model's windows: rows of its tables and what needs more.
    virtual void ShowWindow(TRequestId id) = 0;
    // Checks and stores the values of a write and sends it.
    virtual void Write(TRequestId id) = 0;
    // Binds every write button to SetParam, and the archive, journal and
    // calibration buttons to the transfers, the choices and CalibrationAction.
    void BindButtons(TArchiveChoices& choices);
    // The answer of the temperature read on the console.
    void ShowInternalTemperature();
    // Time pickers showing minutes after midnight from their registers.
    void ShowMinuteTimes(std::initializer_list<std::pair<const char*, uint16_t>> pickers);
    // Pieces of the main settings (window 40001) every model shows alike: the
    // serial number, the password state and the clock; false, with the
    // console told, when the clock is no valid time.
    bool ShowIdentityAndClock();
    // The object name and the clear button's caption from register 40010.
    void ShowArchiveReset();
    // The start of archive keeping (input 30002..30008).
    void ShowArchiveStart();
    // The season starts (month, day) at reg and reg + 2; false, with the
    // console told, when one is no valid date.
    bool ShowSeasonStarts(uint16_t reg);
    // The packed condition (three byte indexes) of reg into three combos.
    void ShowPackedCombos(uint16_t reg, const char* const (&combos)[3]);
    // The SetParam part every model shares: "Текущее время" writes the
    // computer's clock into 40003..40008 and sends the write id.
    void WriteCurrentTime(TRequestId id);

    // Stores of the writes the models make alike (klrwrites.cpp). first: the
    // first register of the model's window; the rest follow as in every model.
    void StoreSerial(THoldingWriter& w);
    void StoreObjectName(THoldingWriter& w);
    // setPassword: the new password (40023) and its switches, else the password entered (40019).
    void StorePassword(THoldingWriter& w, bool setPassword);
    void StoreDateTime(THoldingWriter& w);
    // The flow channels from 40028: weights, contract flows, upper and lower
    // thresholds, minimum flows and transducer numbers, channels values each,
    // then the line-test, power-control and input-inversion masks (inputs bits).
    void StoreImpulseChanels(THoldingWriter& w, int channels = 5, int inputs = 6);
    // The sensor characteristics from first, then the contract, upper and
    // lower temperatures, channels values each.
    void StoreTemperatures(THoldingWriter& w, uint16_t first = 40091, int channels = 4);
    // The sensor ranges and currents from first, then the contract, upper and
    // lower pressures, channels values each.
    void StorePressures(THoldingWriter& w, uint16_t first = 40107, int channels = 4);
    void StoreMainMeasure(THoldingWriter& w, uint16_t first);
    void StoreReactions(THoldingWriter& w, uint16_t first, const char* prefix, int count);
    // The four NS masks of an output, a message or a connection (see EventMasks)
    // from first; the heat-system mask takes one register unless wideConture.
    void StoreEventMasks(THoldingWriter& w, const char* prefix, uint16_t first, bool wideConture = true);
    // Three combo indexes into bytes 0..2 of the 32-bit value at reg; byte 3
    // becomes 0 unless keepTop.
    void StorePacked(THoldingWriter& w, uint16_t reg, const char* const (&combos)[3], bool keepTop = false);
    void StorePort(THoldingWriter& w, const char* address, uint16_t addressReg, const char* delay, uint16_t delayReg);
    // The depth at reg, the reset factor (float) at reg + 1.
    void StoreFilter(THoldingWriter& w, uint16_t reg);
    // The two texts from first, then the interval and the four masks.
    void StoreSms(THoldingWriter& w, uint16_t first, bool wideConture = true);
    // The four temperature lines from first, then pressures factors.
    void StoreCalibration(THoldingWriter& w, uint16_t first, int pressures = 4);
    // The modem's initialisation string from first, its rings and the line capture times.
    void StoreModem(THoldingWriter& w, uint16_t first);
    // The access point, the provider's number, the login and the dial-up password from first.
    void StoreInternet(THoldingWriter& w, uint16_t first);
    // The server's address (resolved), both UDP ports, the keep-alive and the any-address switch.
    void StoreUdp(THoldingWriter& w, uint16_t first);
    // The connection schedule: mode, week and month days, interval and pause.
    void StorePollMode(THoldingWriter& w, uint16_t first);
    // The modem's watchdog interval and its reset output.
    void StoreAutoReset(THoldingWriter& w, uint16_t first);

private:
    const std::map<QString, TRequestId>& WriteIds;
    TRequestId TemperatureId;
    uint16_t TemperatureRegister;
};

// A КЛР model frame of two heat systems: the frame with the family's pages,
// handlers and answer display. The model keeps its tables, its pages and its writes.
class TFamilyFrame : public TKlrFrame {
    Q_OBJECT
public:
    TFamilyFrame(QWidget* owner, TExchangeParts parts, const TFamilyTables& tables, TFamilyHooks hooks,
                 TAdcCalibration& calibration, std::vector<CalibrationDataType>& points);

    void InitTables() override;

    // The family's answers (current values, internal temperature, calibration
    // poll and coefficients); the rest is ShowWindow's.
    void ShowReply(TRequestId id) override;
    void WriteConfirmed(TRequestId id) override;

    void ShemeConture_Change(QObject* sender) { Scheme.Change(sender); }
    void ShemeConture_DrawItem(QComboBox* control, int index, QPainter& canvas, const QRect& rect, bool selected)
    {
        Scheme.DrawItem(control, index, canvas, rect, selected);
    }
    void ShemePaintBoxPaint(QPainter& canvas) { Scheme.Paint(canvas); }
    void ExtendedPrecisionClick() { ShowCurrentParams(); }
    void HourArchiveKeyPress(TGoodTable* sender, QChar& key);
    void ShowSchemeConfiguration() { Scheme.ShowConfiguration(); }
    void EnableSchemeControls() { Scheme.EnableControls(); }
    void ShowCurrentParams() { Scheme.ShowCurrentParams(); }

    void AllArchiveReadClick() { ArchivePages.AllArchiveReadClick(); }
    void PeriodArchiveReadClick() { ArchivePages.PeriodArchiveReadClick(); }
    void ArchiveSelChange(TGoodTable* sender) { ArchivePages.ArchiveSelChange(sender); }
    void InitArchiveTable() { ArchivePages.InitArchiveTable(); }
    void FillHourArchiveTable() { ArchivePages.FillHourArchiveTable(); }
    void FillDayArchiveTable() { ArchivePages.FillDayArchiveTable(); }
    void FillMonthArchiveTable() { ArchivePages.FillMonthArchiveTable(); }
    void FillNotStaffTable() { ArchivePages.FillNotStaffTable(); }
    void FillJournalTable() { ArchivePages.FillJournalTable(); }
    void FillCalibrationTable() { CalibrationPage.FillCalibrationTable(); }
    void CalibrationAction(QObject* sender) override;
    // kind 0 hour, 1 day, 2 month; key: year - 2000, month, day, hour.
    bool FindArchiveRecordByDate(int kind, const uint8_t* key, unsigned& index) const;

    // The record vectors of the exchange, named as the rest of the program names them.
    std::vector<HourArchiveStruct>& HourRecords;
    std::vector<DayArchiveStruct>& DayRecords;
    std::vector<DayArchiveStruct>& MonthRecords;
    std::vector<JournalStruct>& NotStaffRecords;
    std::vector<JournalStruct>& JournalRecords;

protected:
    // The pages every model builds alike: all but the outputs (12), the
    // set-up pages (13..15) and the diagnostics (18).
    void BuildFamilyPages(const std::vector<QWidget*>& pages, const TFamilyPages& options);
    void BindHandlers() override;
    void PollMore() override;
    void StoreContureSetup(THoldingWriter& w, uint16_t first);
    void StoreNotStaffMasks(THoldingWriter& w, uint16_t first);

    TFamilyHooks Decoders;

public:
    TArchivePages ArchivePages;
    TCalibrationPage CalibrationPage;
    THeatSchemeView Scheme;

private:
    const TFamilyTables& Family;
};

// Texts of the frames that tests and other parts name.
namespace frame_text {
extern const char* const BadTime;       // "Некоректное время"
extern const char* const ClearArchive;  // "Очистить"
extern const char* const CancelClear;   // "Отменить"
}  // namespace frame_text

// ---- template definitions ---------------------------------------------------------

void SetGridCell(TGoodTable* grid, int row, int column, const std::string& text);
void SetGridRows(TGoodTable* grid, int rows);
void SetGridColCount(TGoodTable* grid, int columns);
// A read-only column with its caption and width in pixels.
void SetGridColumn(TGoodTable* grid, int column, const char* caption, int width);

// A grid's columns from a table of columns (each with a Caption and a Width).
template <class Column, size_t N>
void SetGridColumns(TGoodTable* grid, const Column (&columns)[N])
{
    if (!grid) return;
    SetGridColCount(grid, int(N));
    for (size_t c = 0; c < N; ++c) SetGridColumn(grid, int(c), columns[c].Caption, columns[c].Width);
}

template <class Point>
void FillCalibrationPoints(TGoodTable* grid, const std::vector<Point>& points)
{
    if (!grid) return;
    constexpr int values = int(sizeof(Point) / sizeof(double));
    SetGridRows(grid, int(points.size()));
    char text[64];
    for (size_t p = 0; p < points.size(); ++p) {
        const double* v = &points[p].P1;
        for (int c = 0; c < values; ++c) {
            std::snprintf(text, sizeof text, "%.2f", v[c]);
            SetGridCell(grid, int(p), c, text);
        }
    }
}

template <class Decoder, class Item, size_t N>
void FillDecodedRows(TGoodTable* grid, const std::vector<Item>& items, Decoder decoder,
                     std::string Decoder::* const (&columns)[N])
{
    if (!grid) return;
    SetGridRows(grid, int(items.size()));
    for (size_t r = 0; r < items.size(); ++r) {
        decoder.Decode(items[r]);
        for (size_t c = 0; c < N; ++c) SetGridCell(grid, int(r), int(c), decoder.*columns[c]);
    }
}

}  // namespace devcommon::klr
