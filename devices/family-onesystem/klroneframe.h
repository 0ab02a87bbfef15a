#pragma once
#include <functional>
#include <iosfwd>
#include <map>
#include <memory>
#include <vector>

#include "devices/family-onesystem/heatschemeone.h"
#include "devices/kit/klr/klrcalibration.h"
#include "devices/kit/klr/klrframe.h"
#include "devices/family-onesystem/klroneexchange.h"
#include "devices/kit/frame/modbusframe.h"

class TGoodTable;

namespace devcommon {
class TPageBuilder;
}

// The frame side of the one-heat-system КЛР heat computers.
namespace devcommon::klrone {

// The page positions both models share; 12..14 are the set-up pages (the
// КЛР-Н20 has only the first).
enum TOnePage : int {
    opCurrentParam = 0, opArchive, opNotStaffArchive, opJournal, opMainAdjust, opImpulseAdjust,
    opTemperatureAdjust, opMainMeasurePage, opThermoContureSetup, opReaction, opNotStaffConture, opOutputs,
    opSetupPage, opSetupPage1, opSetupPage2, opServicePage, opDiagnostic, opCalibrationPage, opSMS, OnePageCount
};

// What a model adds to the family's frame tables.
struct TOneFrameModel {
    const char* ObjectName;
    const char* Model;            // help keywords are klr_<Model>_<page>
    const char* FileNamePattern;  // %1: the serial number
    const char* OutputsNode;      // caption of the outputs node
    // Below "Установки" before "SMS": the nodes of the model's set-up pages;
    // with none, the positions 13 and 14 stay empty.
    bool InternetPages;
    std::vector<const char*> ReadButtons, UpDowns;
};

// The tree, the pages and their help keywords, the save sections offered.
TFrameTables OneFrameTables(const TOneFrameModel& model);

// The archive and journal pages: the choices and progress bars of the
// family, the one-heat-system grids filled from the exchange's records.
class TOneArchivePages : public klr::TArchiveLinks {
public:
    // Rebuilds the model's NS events from the records and shows one row per event.
    using TNotStaffFill = std::function<void(TGoodTable*, const std::vector<JournalStruct>&)>;

    TOneArchivePages(TOneSystemExchange& exchange, const TOneRecordTables& tables, TNotStaffFill notStaff,
                     TControlLookup lookup);

    // Columns of the five archive grids, the two journals and the calibration points.
    void InitTables();
    void FillTables(TTableSet set) override;
    void FillHourArchiveTable();
    void FillDayArchiveTable();
    void FillMonthArchiveTable();
    void FillNotStaffTable();
    void FillJournalTable();
    // kind 0 hour, 1 day, 2 month; key: year - 2000, month, day, hour.
    bool FindRecord(int kind, const uint8_t* key, unsigned& index) const override;

protected:
    bool RecordDate(TArchiveKind kind, int row, uint8_t (&date)[4]) const override;
    bool RecordNotes(TArchiveKind kind, size_t row, klr::TRecordNotes& notes) const override;

private:
    TOneSystemExchange& Records;
    const TOneRecordTables& Tables;
    TNotStaffFill NotStaff;
};

// Where the two models keep the windows that both have: the first register
// of each (the holding registers from the measurement on lie one further on
// in the КЛР-Н20).
struct TOneRegisters {
    uint16_t Calibration;  // KT_100, the coefficients follow
    uint16_t Measure;      // UnitOfMeasure, the general measurement parameters follow
    uint16_t Conture;      // the scheme, the heat-system settings follow
    uint16_t Reactions;    // ChanelReaction0, the heat-system reactions follow
    uint16_t Events;       // NotStaffChanel1, the other events follow
    uint16_t Sms;          // DispatcherNumber, the SMS settings follow
};

// What a model declares beside its frame tables.
struct TOneFrameTables {
    TFrameTables Frame;
    TOneRegisters Registers;
    const TOneRecordTables& Records;
    // The request id of every write button (and of the temperature read).
    std::map<QString, TRequestId> WriteIds;
    TRequestId CalibrationWriteId;
    // The item lists of the vocabulary and the model's own lists.
    std::function<std::vector<TListItems>()> Lists;
};

// The masks of the family's flags: six external flags, twenty channel and
// sixteen heat-system events; captions where the model names them no other way.
inline constexpr klr::TEventMaskBits OneMaskBits{6, 20, 16, "НС тепловой системы"};

// The four NS masks of an output, a message or a connection: names prefix +
// "SysNotStaffMask", "SystemFlagsMask", "NotStaffChanelMask", "NotStaffContureMask";
// the bits are those of OneMaskBits, the captions the model's.
void OneEventMasks(TPageBuilder& b, const char* prefix, int systemErrorBits, const char* flagsCaption,
                   const char* contureCaption, const char* systemCaption);
// The group of the output condition: the condition, its two parameters and its factor in one row.
void OneOutputCondition(TPageBuilder& b, const QString& caption);

// The items of the lists both models fix in their pages (diagnoses, channel
// and input names, calibration choices); dout: the discrete outputs.
std::vector<TListItems> OneFixedLists(const QStringList& dout);
// Bit names of the week and month schedules: "Воскресенье".."Суббота", "1".."31".
QStringList WeekDays();
QStringList MonthDays();


// How the pages both models build differ between them.
struct TOnePageOptions {
    int SystemErrorBits;       // hardware NS flags
    bool FrequencyOutput;      // the FOUT switch beside the time correction
    bool MeasurePeriod;        // the measuring period of t and P on their page
    int ClearProgressMaximum;  // steps of an archive clearing
    const char* SeasonFormat;  // of the season start pickers
    bool RowNames;             // the short names of the channel thresholds right of their rows
};

// The device page of a one-heat-system КЛР heat computer: the family's pages,
// grids, scheme view and calibration, the answers both models show alike, and
// the stores their writes share. A model adds its outputs, set-up and
// diagnostic pages, the windows only it has and its writes.
class TOneSystemFrame : public klr::TKlrFrame {
    Q_OBJECT
public:
    TOneSystemFrame(QWidget* owner, std::unique_ptr<TOneSystemExchange> exchange, const TOneFrameTables& tables,
                    TOneArchivePages::TNotStaffFill notStaff);

    void InitTables() override;
    // The family's answers (current values, internal temperature, calibration
    // poll and coefficients), then the rows of the windows.
    void ShowReply(TRequestId id) override;
    void WriteConfirmed(TRequestId id) override;
    // The data file and the workbook are the model's; a model that has none
    // refuses with a console line, so a save never writes an empty file.
    void SaveToStream(std::ostream& out) override;
    void LoadFromStream(std::istream& in) override;
    void ExportToExcel() override;

    // OnChange of ShemeConture and OnClick of ChanelEnableV3; also what a data
    // file's load calls so the page shows the loaded scheme.
    void ShemeContureChange() { Scheme.Change(); }
    void ShowSchemeConfiguration() { Scheme.ShowConfiguration(); }
    void EnableSchemeControls() { Scheme.EnableControls(); }
    void ShowCurrentParams() { Scheme.ShowCurrentParams(); }
    void ExtendedPrecisionClick() { ShowCurrentParams(); }
    void CalibrationAction(QObject* sender) override;
    void FillCalibrationTable() { CalibrationPage.FillCalibrationTable(); }
    void HourArchiveKeyPress(TGoodTable* sender);
    // kind 0 hour, 1 day, 2 month; key: year - 2000, month, day, hour.
    bool FindArchiveRecordByDate(int kind, const uint8_t* key, unsigned& index) const
    {
        return ArchivePages.FindRecord(kind, key, index);
    }

    TOneSystemExchange& Exchange;
    std::vector<HourArchiveStruct>& HourRecords = Exchange.HourRecords;
    std::vector<DayArchiveStruct>& DayRecords = Exchange.DayRecords;
    std::vector<DayArchiveStruct>& MonthRecords = Exchange.MonthRecords;
    std::vector<JournalStruct>& NotStaffRecords = Exchange.NotStaffRecords;
    std::vector<JournalStruct>& JournalRecords = Exchange.JournalRecords;
    int& IdentificationState = Exchange.IdentificationState;
    // The calibration points and the statistics of a running measurement
    // (two temperature and two pressure codes).
    std::vector<CalibrationDataType> CalibrationRecords;
    klr::TAdcCalibration Calibration{2, 2};

    TOneArchivePages ArchivePages;
    klr::TPointCalibrationPage<CalibrationDataType> CalibrationPage;
    TOneHeatSchemeView Scheme;

protected:
    // The pages both models build alike: all but the outputs (11), the set-up
    // pages (12..14) and the error counters (16).
    void BuildOnePages(const std::vector<QWidget*>& pages, const TOnePageOptions& options);
    std::vector<TListItems> Lists() const override;
    void BindHandlers() override;
    void PollMore() override;
    // The rows of both models, then the windows only the model has.
    void ShowWindow(TRequestId id) final;
    // The time correction of 40009, as the model codes it.
    virtual void ShowTimeCorrection() = 0;
    // A window the family rows do not show whole.
    virtual void ShowModelWindow(TRequestId id) = 0;
    // The model's rows, beside those both models show.
    virtual std::vector<TShowRow> ModelRows() const = 0;
    virtual std::vector<TCharsRow> ModelChars() const { return {}; }

    // The writes both models make alike (the identity, password, clock,
    // archive-clear and flow-channel writes, 25..29, 31 and 32), then the
    // model's: checked, stored and sent.
    void Write(TRequestId id) final;
    // Checks and stores the values of one of the model's own writes; false for an id it has none for.
    virtual bool StoreModelWrite(THoldingWriter& w, TRequestId id) = 0;
    // Stores both models' writes share.
    void StoreConture(THoldingWriter& w);
    void StoreNotStaffMasks(THoldingWriter& w);
    void StoreOneReactions(THoldingWriter& w);

    const TOneFrameTables& One;

private:
    // Both models' rows and the model's, made at the first answer.
    mutable std::vector<TShowRow> AllRows;
    mutable std::vector<TCharsRow> AllChars;
};

}  // namespace devcommon::klrone
