/*
 * The frame the one-heat-system models share. It builds the page tree and page table, ties the
 * archive and journal grids to the exchange's record vectors, shows each answer from the exchange
 * in the page's controls, and turns controls into holding-register writes. TOneArchivePages fills
 * the grids and answers date and note lookups from the records. TOneSystemFrame owns the exchange,
 * the calibration page and the scheme handling, and routes each reply by request id either to its
 * own handler or to the shared row table that ShowWindow builds once. A model adds its rows,
 * character fields, window handling and writes through the hooks ModelRows, ModelChars,
 * ShowModelWindow and StoreModelWrite. Saving, loading and workbook export all throw in this
 * frame.
 */
#include "devices/family-onesystem/klroneframe.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <cstring>
#include <string>

#include "widgets/goodtable.h"
#include "devices/family-onesystem/klronegrids.h"
#include "platform/exception.h"
#include "platform/uithread.h"
#include "widgets/custombitedit.h"
#include "services/services.h"
#include "util/klrutil.h"
#include "util/sysutil.h"

namespace devcommon::klrone {

namespace {
// Current values, settings, the three archives, both journals and the
// calibration: the totals travel inside the day and month records.
constexpr int OneVisibleSections = 927;
// The leading pages stand where the whole family keeps them.
static_assert(int(opCurrentParam) == int(klr::pgCurrentParam) &&
              int(opTemperatureAdjust) == int(klr::pgTemperatureAdjust) &&
              int(opMainMeasurePage) == int(klr::pgMainMeasurePage) &&
              int(opThermoContureSetup) == int(klr::pgThermoContureSetup));
}  // namespace

// Each page's keyword joins "klr_", the model and the page part; a Model of "X" gives
// "klr_X_setup".
TFrameTables OneFrameTables(const TOneFrameModel& m)
{
    auto keyword = [&m](const char* page) { return std::string("klr_") + m.Model + "_" + page; };
    TFrameTables t = klr::LeadingFrameTables(m.ObjectName, m.Model, m.FileNamePattern);
    // These nodes follow the leading nodes of the whole family.
    t.Tree.insert(t.Tree.end(), {
        {2, "Реакции", opReaction, 0},
        {2, "События ТС", opNotStaffConture, 0},
        {1, m.OutputsNode, opOutputs, 0},
        {0, "Установки", opSetupPage, 0},
    });
    // Only models with internet pages get these three nodes; the others have no such tree entries.
    if (m.InternetPages)
        t.Tree.insert(t.Tree.end(), {{1, "Порты, Модем, Фильтр", opSetupPage, 0},
                                     {1, "Интернет", opSetupPage1, 0},
                                     {1, "Расписание, События", opSetupPage2, 0}});
    t.Tree.insert(t.Tree.end(), {
        {1, "SMS", opSMS, 0},
        {0, "Сервис", opServicePage, 0},
        {1, "Каналы V, t ,P", opServicePage, 0},
        {1, "Служебные счетчики", opDiagnostic, 0},
        {1, "Калибровка АЦП", opCalibrationPage, 0},
    });
    t.Pages.insert(t.Pages.end(), {
        {"MainMeasurePage", "Общие параметры", keyword("measure_params")},
        {"ThermoContureSetup", "Настройки ТС", keyword("conture_setup")},
        {"Reaction", "Реакции", keyword("reaction")},
        {"NotStaffConture", "События", keyword("event")},
        {"Outputs", "Выходы", keyword("out_adjust")},
        {"SetupPage", "Установки", keyword("setup")},
    });
    // Without internet pages, two empty entries take their place, so the pages after them keep the
    // same positions in the table.
    if (m.InternetPages)
        t.Pages.insert(t.Pages.end(), {{"SetupPage1", "Установки 1", keyword("setup_1")},
                                       {"SetupPage2", "Установки 2", keyword("setup_2")}});
    else
        t.Pages.insert(t.Pages.end(), 2, TPageInfo{});
    t.Pages.insert(t.Pages.end(), {
        {"ServicePage", "Сервис", keyword("service")},
        {"Diagnostic", "Счетчики ошибок", keyword("system_errors_counters")},
        {"CalibrationPage", "Калибровка", keyword("adc_calibration")},
        {"SMS", "SMS", keyword("sms")},
    });
    t.ReadButtons = m.ReadButtons;
    t.UpDowns = m.UpDowns;
    // Models using this frame all show the same sections.
    t.VisibleMask = OneVisibleSections;
    return t;
}

// ---- the archive and journal pages -----------------------------------------

TOneArchivePages::TOneArchivePages(TOneSystemExchange& exchange, const TOneRecordTables& tables,
                                   TNotStaffFill notStaff, TControlLookup lookup)
    : TArchiveLinks(exchange, std::move(lookup)), Records(exchange), Tables(tables), NotStaff(std::move(notStaff))
{
}

void TOneArchivePages::InitTables()
{
    // The day and month totals have grids of their own and are filled together with their period
    // grids.
    InitOneArchiveTables(Grid("HourArchive"), Grid("DayArchive"), Grid("DayTotalArchive"), Grid("MonthArchive"),
                         Grid("MonthTotalArchive"));
    InitOneJournalTables(Grid("NotStaffTable"), Grid("JournalTable"), Grid("CalibrationResultTable"));
}

void TOneArchivePages::FillHourArchiveTable() { FillOneHourTable(Grid("HourArchive"), Records.HourRecords, Tables); }
void TOneArchivePages::FillDayArchiveTable()
{
    FillOneDayTables(Grid("DayArchive"), Grid("DayTotalArchive"), Records.DayRecords, Tables);
}
void TOneArchivePages::FillMonthArchiveTable()
{
    FillOneMonthTables(Grid("MonthArchive"), Grid("MonthTotalArchive"), Records.MonthRecords, Tables);
}
// The NS grid is filled by the model's callback, since the model owns the layout of its NS events.
void TOneArchivePages::FillNotStaffTable() { NotStaff(Grid("NotStaffTable"), Records.NotStaffRecords); }
void TOneArchivePages::FillJournalTable() { FillOneJournalTable(Grid("JournalTable"), Records.JournalRecords, Tables); }

void TOneArchivePages::FillTables(TTableSet set) { FillTableSet(*this, set); }

bool TOneArchivePages::FindRecord(int kind, const uint8_t* key, unsigned& index) const
{
    // The date search covers the hour, day and month records only.
    return FindOneRecordByDate(Records.HourRecords, Records.DayRecords, Records.MonthRecords, kind, key, index);
}

bool TOneArchivePages::RecordDate(TArchiveKind kind, int row, uint8_t (&date)[4]) const
{
    // The date is the record's first four bytes. A row outside the vector returns false and leaves
    // date untouched. Any kind other than hour or day reads the month records.
    auto take = [&date, row](const auto& records) {
        if (row < 0 || size_t(row) >= records.size()) return false;
        std::memcpy(date, &records[size_t(row)], 4);
        return true;
    };
    return kind == akHour ? take(Records.HourRecords)
           : kind == akDay ? take(Records.DayRecords)
                           : take(Records.MonthRecords);
}

// Returns false, leaving notes as they were, when the row is past the end or the record does not
// decode.
bool TOneArchivePages::RecordNotes(TArchiveKind kind, size_t row, klr::TRecordNotes& notes) const
{
    TOneNotStaffArchiveDecode d(Tables);
    if (kind == akHour) {
        if (row >= Records.HourRecords.size() || !d.DecodeHourRecord(Records.HourRecords[row])) return false;
    } else {
        const auto& records = kind == akDay ? Records.DayRecords : Records.MonthRecords;
        if (row >= records.size() || !d.DecodeDayRecord(records[row])) return false;
    }
    // The notes are the date and the texts of the hardware, external-event, channel and
    // heat-system masks.
    notes = {d.DateText, d.SysNSText, d.ExtrEvntText, d.CHNSText, d.TCNSText};
    return true;
}

// ---- the frame ---------------------------------------------------------------

namespace {
// The windows both models read alike.
enum : TRequestId {
    idMainSettings = 5,
    idWorkStart = 6,
    idFlowChanels = 7,
    idTemperaturePressure = 8,
    idMeasure = 9,
    idConture = 10,
    idReactions = 11,
    idEvents = 12,
    idService = 17,
    idErrorCounters = 18,
    idCoefficients = 22,
    idSms = 24,
};
constexpr uint16_t InternalTemperatureRegister = 30140;
}  // namespace

// The cast holds because the constructor is given a TOneSystemExchange, which the base takes over.
// ArchivePages and CalibrationPage both work on that engine through Exchange.
TOneSystemFrame::TOneSystemFrame(QWidget* owner, std::unique_ptr<TOneSystemExchange> exchange,
                                 const TOneFrameTables& tables, TOneArchivePages::TNotStaffFill notStaff)
    : TKlrFrame(owner, std::move(exchange), tables.Frame, tables.WriteIds, idInternalTemperature,
                InternalTemperatureRegister),
      Exchange(static_cast<TOneSystemExchange&>(ModbusExchange())),
      ArchivePages(Exchange, tables.Records, std::move(notStaff), Lookup()),
      CalibrationPage(Calibration, CalibrationRecords, Exchange, Lookup(), true,
                      [](const std::string& text) { ConsoleMessage(text); },
                      {idCalibrationStart, CalibrationRegister}),
      Scheme(Lookup(), Registers(), tables.Registers.Conture),
      One(tables)
{
    // The base frame reaches the archive pages through ArchiveView.
    ArchiveView = &ArchivePages;
}

std::vector<TListItems> TOneSystemFrame::Lists() const { return One.Lists(); }

void TOneSystemFrame::InitTables() { ArchivePages.InitTables(); }

void TOneSystemFrame::BindHandlers()
{
    BindButtons(ArchivePages);
    // The scheme reacts to the engineer's choice only, never to a value shown or loaded.
    if (auto* c = Control<QComboBox>("ShemeConture"))
        connect(c, &QComboBox::activated, this, [this] { platform::Guarded([this] { ShemeContureChange(); }); });
    // clicked, unlike toggled, is not emitted when the box is set in code. A value shown or loaded
    // therefore does not rerun the scheme change.
    if (auto* v3 = Control<QCheckBox>("ChanelEnableV3"))
        connect(v3, &QCheckBox::clicked, this, [this] { platform::Guarded([this] { ShemeContureChange(); }); });
    OnClick("ExtendedPrecision", [this] { ExtendedPrecisionClick(); });
    // The three archive grids share one key handler, which acts only on the archive page, and one
    // selection handler.
    for (const char* name : {"HourArchive", "DayArchive", "MonthArchive"})
        if (auto* g = dynamic_cast<TGoodTable*>(ControlWidget(name))) {
            g->SetOnKeyPress([this](TGoodTable* sender, QChar&) { HourArchiveKeyPress(sender); });
            g->SetOnSelChange([this, g](QObject*) { ArchivePages.ArchiveSelChange(g); });
        }
    // The resistance box starts with "100.0" as its text.
    if (auto* r = Control<QComboBox>("CalibrationResistence")) r->setEditText("100.0");
    // Both temperature channels take part in a calibration until the engineer says otherwise.
    if (auto* c = dynamic_cast<TCustomBitEdit*>(ControlWidget("CalibrationChanel"))) c->SetBitFlags(3);
    CalibrationPage.Init();
}

void TOneSystemFrame::PollMore()
{
    // The calibration result is read only while the calibration page is polling. It is seven
    // registers from CalibrationRegister, the same window as idCalibrationPoll in the profile.
    if (CalibrationPage.Polling())
        ModbusExchange().SendReadRequest(idCalibrationPoll, CalibrationRegister, 7, true);
}

void TOneSystemFrame::CalibrationAction(QObject* sender)
{
    // A null sender does nothing. Otherwise the sender's object name tells the calibration page
    // which action to take.
    if (sender) CalibrationPage.CalibrationAction(sender->objectName());
}

void TOneSystemFrame::HourArchiveKeyPress(TGoodTable* sender)
{
    // Key presses in the archive grids act only while the archive page is the current page.
    if (CurrentPage != opArchive) return;
    ArchivePages.HourArchiveKeyPress(sender);
}

// ---- answers ---------------------------------------------------------------------

void TOneSystemFrame::ShowReply(TRequestId id)
{
    // These ids have their own handlers and stop here. The calibration start answer shows nothing.
    // Every other id goes through the shared row table.
    switch (id) {
    case idCurrentParams: ShowCurrentParams(); return;
    case idCalibrationStart: return;
    case idCalibrationPoll: CalibrationPage.ShowMeasurement(); return;
    case idInternalTemperature: ShowInternalTemperature(); return;
    default: break;
    }
    ShowWindow(id);
    // After the coefficients are shown, the calibration page is told that they were confirmed.
    if (id == idCoefficients) CalibrationPage.CoefficientsConfirmed();
}

void TOneSystemFrame::SaveToStream(std::ostream&)
{
    // This frame refuses saving, loading and workbook export with an exception that names the
    // operation.
    throw Exception("Выбранная библиотека не поддерживает сохранение данных");
}

void TOneSystemFrame::LoadFromStream(std::istream&)
{
    throw Exception("Выбранная библиотека не поддерживает загрузку данных");
}

void TOneSystemFrame::ExportToExcel() { throw Exception("Выбранная библиотека не поддерживает экспорт данных"); }

void TOneSystemFrame::WriteConfirmed(TRequestId id)
{
    // Of all confirmed writes, only the model's calibration write reaches the calibration page.
    if (id == One.CalibrationWriteId) CalibrationPage.CoefficientsConfirmed();
}

void TOneSystemFrame::ShowWindow(TRequestId id)
{
    // The row table is built on the first call and reused afterwards. The model's rows and
    // character fields are appended last. In each family, consecutive indices step by the word
    // count given: ImpulseWeight1..3 are at 40028, 40030 and 40032, and the next family starts at
    // 40034.
    if (AllRows.empty()) {
        const TOneRegisters& g = One.Registers;
        std::vector<TShowRow>& r = AllRows;
        Family(r, idFlowChanels, 40028, 2, vkFloat, "ImpulseWeight%d", 1, 3, saText, 1, "%g");
        Family(r, idFlowChanels, 40034, 2, vkFloat, "Contract_g%d", 1, 3, saText, 1, "%.4f");
        Family(r, idFlowChanels, 40040, 2, vkFloat, "Hi_g%d", 1, 3, saText, 1, "%.4f");
        Family(r, idFlowChanels, 40046, 2, vkFloat, "Lo_g%d", 1, 3, saText, 1, "%.4f");
        Family(r, idFlowChanels, 40052, 2, vkFloat, "Gmin%d", 1, 3, saText, 1, "%.4f");
        Family(r, idFlowChanels, 40058, 2, vkU32, "Serial_V%d", 1, 3, saText, 1, "%09lu");
        r.push_back({idFlowChanels, 40064, vkU16, "LineTestBits", saBits, 1, ""});
        r.push_back({idFlowChanels, 40065, vkU16, "PowerControlBits", saBits, 1, ""});
        r.push_back({idFlowChanels, 40066, vkU16, "InputPolarity", saBits, 1, ""});
        // Temperature and pressure settings take one register per channel for channels 1 and 2.
        // Scale 0.01 shows raw hundredths: 2150 is shown as 21.50.
        Family(r, idTemperaturePressure, 40067, 1, vkU16, "ChanelT%d", 1, 2, saIndex);
        Family(r, idTemperaturePressure, 40069, 1, vkI16, "Contract_t%d", 1, 2, saText, 0.01, "%.2f");
        Family(r, idTemperaturePressure, 40071, 1, vkI16, "Hi_t%d", 1, 2, saText, 0.01, "%.2f");
        Family(r, idTemperaturePressure, 40073, 1, vkI16, "Lo_t%d", 1, 2, saText, 0.01, "%.2f");
        Family(r, idTemperaturePressure, 40075, 1, vkU16, "TypePressureSensor%d", 1, 2, saIndex);
        Family(r, idTemperaturePressure, 40077, 1, vkU16, "CurrentPressureSensor%d", 1, 2, saIndex);
        Family(r, idTemperaturePressure, 40079, 1, vkU16, "Contract_P%d", 1, 2, saText, 0.001, "%.3f");
        Family(r, idTemperaturePressure, 40081, 1, vkU16, "Hi_P%d", 1, 2, saText, 0.001, "%.3f");
        Family(r, idTemperaturePressure, 40083, 1, vkU16, "Lo_P%d", 1, 2, saText, 0.001, "%.3f");
        klr::MeasureRows(r, idMeasure, g.Measure);
        // These offsets from Conture match the ones StoreConture writes. W_Contract and KprConture
        // are floats over two registers each, at c+2..c+3 and c+5..c+6.
        const uint16_t c = g.Conture;
        r.push_back({idConture, c, vkU16, "ShemeConture", saIndex, 1, ""});
        r.push_back({idConture, uint16_t(c + 2), vkFloat, "W_Contract", saText, 1, "%.4f"});
        r.push_back({idConture, uint16_t(c + 5), vkFloat, "KprConture", saText, 1, "%.3f"});
        r.push_back({idConture, uint16_t(c + 4), vkI16, "dt_Lo", saText, 0.01, "%.2f"});
        r.push_back({idConture, uint16_t(c + 7), vkU16, "SysFlagsMask", saBits, 1, ""});
        r.push_back({idConture, uint16_t(c + 8), vkU16, "AditionalContureParams", saBits, 1, ""});
        r.push_back({idConture, uint16_t(c + 1), vkU16, "ChanelEnableV3", saTicked, 1, ""});
        // Channel reactions 0..9 take ten registers and A..J the next ten. The nine heat-system
        // reactions follow at Reactions+20.
        Family(r, idReactions, g.Reactions, 1, vkU16, "ChanelReaction%c", '0', 10, saIndex);
        Family(r, idReactions, uint16_t(g.Reactions + 10), 1, vkU16, "ChanelReaction%c", 'A', 10, saIndex);
        Family(r, idReactions, uint16_t(g.Reactions + 20), 1, vkU16, "ContureReaction%c", '0', 9, saIndex);
        // Each of the three event groups takes three registers: a 32-bit channel mask, then a
        // 16-bit heat-system mask.
        for (int e = 0; e < 3; ++e) {
            const auto at = uint16_t(g.Events + 3 * e);
            r.push_back({idEvents, at, vkU32, QString("NotStaffChanel%1").arg(e + 1), saBits, 1, ""});
            r.push_back({idEvents, uint16_t(at + 2), vkU16, QString("NotStaffConture%1").arg(e + 1), saBits, 1, ""});
        }
        Family(r, idService, 30088, 2, vkFloat, "FreqImpulse%d", 1, 3, saText, 1, "%g");
        Family(r, idService, 30094, 2, vkU32, "ImpulseCounter%d", 1, 3, saText, 1, "%u");
        Family(r, idService, 30100, 2, vkFloat, "Expense%d", 1, 3, saText, 1, "%.4f");
        Family(r, idService, 30106, 1, vkU16, "V_Error%d", 1, 3, saErrIndex);
        Family(r, idService, 30109, 2, vkU32, "Resistance%d", 1, 2, saText, 0.001, "%.3f");
        Family(r, idService, 30113, 1, vkI16, "Temperature%d", 1, 2, saText, 0.01, "%.2f");
        Family(r, idService, 30115, 1, vkU16, "t_Error%d", 1, 2, saErrIndex);
        Family(r, idService, 30119, 1, vkU16, "Pressure%d", 1, 2, saText, 0.001, "%.3f");
        Family(r, idService, 30117, 1, vkU16, "Current%d", 1, 2, saText, 0.001, "%.3f");
        Family(r, idService, 30121, 1, vkU16, "P_Error%d", 1, 2, saErrIndex);
        // Twelve counters, 30123 to 30134, end just before CalibrationRegister.
        Family(r, idErrorCounters, 30123, 1, vkU16, "SysError%d", 0, 12, saText, 1, "%u");
        klr::CalibrationRows(r, idCoefficients, g.Calibration, 2);
        const uint16_t s = g.Sms;
        r.push_back({idSms, uint16_t(s + 16), vkU16, "SmsSendInterval", saText, 1, "%u"});
        r.push_back({idSms, uint16_t(s + 17), vkU16, "SmsSysNotStaffMask", saBits, 1, ""});
        r.push_back({idSms, uint16_t(s + 18), vkU16, "SmsSystemFlagsMask", saBits, 1, ""});
        r.push_back({idSms, uint16_t(s + 19), vkU32, "SmsNotStaffChanelMask", saBits, 1, ""});
        r.push_back({idSms, uint16_t(s + 21), vkU16, "SmsNotStaffContureMask", saBits, 1, ""});
        for (TShowRow& row : ModelRows()) r.push_back(std::move(row));
        // Each text field spans 16 characters over 8 registers. The dispatcher number is at Sms
        // and the additional info at Sms+8, so the numeric SMS rows start at Sms+16.
        AllChars = {{idSms, s, 16, "DispatcherNumber"}, {idSms, uint16_t(s + 8), 16, "AdditionalInfo"}};
        for (const TCharsRow& row : ModelChars()) AllChars.push_back(row);
    }
    // Each call shows only the rows and characters that belong to id.
    ShowRows(AllRows, id, Lookup(), Registers());
    ShowChars(AllChars, id, Lookup(), Registers());
    switch (id) {
    case idMainSettings:
        // The time correction and the archive-reset flag are shown only when the identity and
        // clock show successfully.
        if (ShowIdentityAndClock()) {
            ShowTimeCorrection();
            ShowArchiveReset();
        }
        break;
    case idWorkStart: ShowArchiveStart(); break;
    // The season starts sit nine registers past the start of the measure window.
    case idMeasure: ShowSeasonStarts(uint16_t(One.Registers.Measure + 9)); break;
    case idConture:
        ShowSchemeConfiguration();
        EnableSchemeControls();
        break;
    default: break;
    }
    // The model's own handling of the window runs after the shared rows.
    ShowModelWindow(id);
}

// ---- writes both models share --------------------------------------------------------

void TOneSystemFrame::Write(TRequestId id)
{
    // Ids not listed here go to StoreModelWrite. When it declines, nothing is sent.
    THoldingWriter w = Writer();
    switch (id) {
    case idWriteSerial: StoreSerial(w); break;
    case 26: StoreObjectName(w); break;
    case 27:
    // 27 sets the password and 28 enters it; both store the same control.
    case 28: StorePassword(w, id == 27); break;
    case 29: StoreDateTime(w); break;
    // A set flag writes 0 and a clear flag writes 1.
    case 31: w.U16(40010, int64_t(ArchiveResetFlag ? 0 : 1)); break;
    case 32: StoreImpulseChanels(w, 3, 4); break;
    default:
        if (!StoreModelWrite(w, id)) return;
    }
    SendWrite(w, id);
}

void TOneSystemFrame::StoreConture(THoldingWriter& w)
{
    const uint16_t c = One.Registers.Conture;
    w.U16(c, w.Index("ShemeConture"));
    w.U16(uint16_t(c + 1), w.Check("ChanelEnableV3"));
    w.EditFloat(uint16_t(c + 2), "W_Contract");
    const float kpr = w.EditFloat(uint16_t(c + 5), "KprConture");
    // A Kpr outside 1.0...1.04 is refused with this message.
    if (!InRange(kpr, 1.0f, 1.04f)) Refuse("Величина Кпр должна быть в диапазоне 1,0...1,04");
    // dt_Lo is stored as signed hundredths, matching the 0.01 scale it is shown with; 1.5 is
    // written as 150.
    w.Scaled(uint16_t(c + 4), "dt_Lo", 100, fwI16);
    w.U16(uint16_t(c + 7), w.Bits("SysFlagsMask"));
    w.U16(uint16_t(c + 8), w.Bits("AditionalContureParams"));
}

void TOneSystemFrame::StoreNotStaffMasks(THoldingWriter& w)
{
    for (int e = 0; e < 3; ++e) {
        // The three groups keep the three-register stride ShowWindow reads: a 32-bit channel mask,
        // then a 16-bit heat-system mask.
        const auto at = uint16_t(One.Registers.Events + 3 * e);
        w.U32(at, w.Bits(QString("NotStaffChanel%1").arg(e + 1)));
        w.U16(uint16_t(at + 2), w.Bits(QString("NotStaffConture%1").arg(e + 1)));
    }
}

void TOneSystemFrame::StoreOneReactions(THoldingWriter& w)
{
    // Twenty channel reactions, then nine heat-system reactions from Reactions+20, in the layout
    // ShowWindow reads.
    StoreReactions(w, One.Registers.Reactions, "ChanelReaction", 20);
    StoreReactions(w, uint16_t(One.Registers.Reactions + 20), "ContureReaction", 9);
}

}  // namespace devcommon::klrone
