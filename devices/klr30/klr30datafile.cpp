#include "devices/klr30/klr30datafile.h"

#include <QComboBox>
#include <QTreeWidget>
#include <QWidget>
#include <memory>
#include <vector>

#include "app/services/services.h"
#include "devices/common/datafile.h"
#include "devices/common/pagebuilder.h"
#include "devices/klr30/klr30frame.h"

namespace KLR_30_namespace {

using namespace devcommon;

// ---- records -----------------------------------------------------------------------

namespace {

static_assert(sizeof(HourArchiveStruct) == 100 && sizeof(DayArchiveStruct) == 191);
static_assert(sizeof(JournalStruct) == 16 && sizeof(CalibrationDataType) == 48);

constexpr size_t DayTotalBase = 109;  // the running totals follow the period part

// The hour record and the period part of a day record carry the same
// attributes in the same order; the day's minute counters are two bytes wide
// instead of one, which moves every field behind them. The event times lie
// before the working times in the record but follow them in the file.
std::vector<TField> PeriodFields(uint8_t minutes) {
    std::vector<TField> f;
    uint16_t at = 0;
    auto add = [&](const char* name, uint8_t size, TFieldType type) {
        f.push_back({name, at, size, type});
        at = uint16_t(at + size);
    };
    for (const char* n : {"Year", "Month", "Date", "Hour"}) add(n, 1, TFieldType::Unsigned);
    add("Ton", minutes, TFieldType::Unsigned);
    add("Toff", minutes, TFieldType::Unsigned);
    add("tcw", 2, TFieldType::Hundredths);
    add("Pcw", 2, TFieldType::Thousandths);
    add("SysNS", 2, TFieldType::Unsigned);
    add("ExtrEvnt", 1, TFieldType::Unsigned);
    for (const char* n : {"Q1", "Q2", "G1", "G2", "G3", "G4", "V1", "V2", "V3", "V4", "V5"}) add(n, 4, TFieldType::Real);
    for (const char* n : {"t1", "t2", "t3", "t4", "t1mw", "t2mw", "t3mw", "t4mw"}) add(n, 2, TFieldType::Hundredths);
    for (const char* n : {"P1", "P2", "P3", "P4"}) add(n, 2, TFieldType::Thousandths);
    add("Sheme1", 1, TFieldType::Unsigned);
    add("Sheme2", 1, TFieldType::Unsigned);
    add("CHNS", 4, TFieldType::Number);
    add("TCNS", 4, TFieldType::Number);
    const uint16_t events = at;
    at = uint16_t(at + 4 * minutes);
    for (const char* n : {"T1work", "T2work", "TworkV5"}) add(n, minutes, TFieldType::Unsigned);
    at = events;
    for (const char* n : {"EV1", "EV2", "EV3", "EV4"}) add(n, minutes, TFieldType::Unsigned);
    return f;
}

const std::vector<TField> HourFields = PeriodFields(1);
const std::vector<TField> DayPeriodFields = PeriodFields(2);

// Offsets from the start of the totals part; the same order rule as above.
const TField TotalFields[] = {
    {"Ton", 0, 4, TFieldType::Number},     {"Toff", 4, 4, TFieldType::Number},   {"Q1", 8, 4, TFieldType::Real},
    {"Q2", 12, 4, TFieldType::Real},       {"G1", 16, 4, TFieldType::Real},      {"G2", 20, 4, TFieldType::Real},
    {"G3", 24, 4, TFieldType::Real},       {"G4", 28, 4, TFieldType::Real},      {"V1", 32, 4, TFieldType::Real},
    {"V2", 36, 4, TFieldType::Real},       {"V3", 40, 4, TFieldType::Real},      {"V4", 44, 4, TFieldType::Real},
    {"V5", 48, 4, TFieldType::Real},       {"T1work", 68, 4, TFieldType::Number}, {"T2work", 72, 4, TFieldType::Number},
    {"TworkV5", 76, 4, TFieldType::Number}, {"EV1", 52, 4, TFieldType::Number},  {"EV2", 56, 4, TFieldType::Number},
    {"EV3", 60, 4, TFieldType::Number},    {"EV4", 64, 4, TFieldType::Number},
};

// Index and Type share the 16-bit word at offset 6 (bits 0-11 and 12-15).
const TField JournalFields[] = {
    {"Year", 0, 1, TFieldType::Unsigned}, {"Month", 1, 1, TFieldType::Unsigned},
    {"Date", 2, 1, TFieldType::Unsigned}, {"Hour", 3, 1, TFieldType::Unsigned},
    {"Min", 4, 1, TFieldType::Unsigned},  {"Sec", 5, 1, TFieldType::Unsigned},
    {"Index", 6, 2, TFieldType::Bits, 0, 12}, {"Type", 6, 2, TFieldType::Bits, 12, 4},
    {"OldVal", 8, 4, TFieldType::Number}, {"NewVal", 12, 4, TFieldType::Number},
};

const TField CalibrationFields[] = {
    {"P1", 0, 8, TFieldType::Real},  {"P2", 8, 8, TFieldType::Real}, {"P3", 16, 8, TFieldType::Real},
    {"P4", 24, 8, TFieldType::Real}, {"T", 32, 8, TFieldType::Real}, {"R", 40, 8, TFieldType::Real},
};

const TRecordPart HourParts[] = {{nullptr, HourFields}};
const TRecordPart DayParts[] = {{"Period", DayPeriodFields, 0}, {"Total", TotalFields, DayTotalBase}};
const TRecordPart JournalParts[] = {{nullptr, JournalFields}};
const TRecordPart CalibrationParts[] = {{nullptr, CalibrationFields}};

}  // namespace

const TRecordLayout HourArchiveLayout{"HourArchive", "HourPage", sizeof(HourArchiveStruct), HourParts};
const TRecordLayout DayArchiveLayout{"DayArchive", "DayPage", sizeof(DayArchiveStruct), DayParts};
const TRecordLayout MonthArchiveLayout{"MonthArchive", "MonthPage", sizeof(DayArchiveStruct), DayParts};
const TRecordLayout NotStaffArchiveLayout{"NotStaffArchive", "NotStaffPage", sizeof(JournalStruct), JournalParts};
const TRecordLayout JournalLayout{"Journal", "JournalPage", sizeof(JournalStruct), JournalParts};
const TRecordLayout CalibrationLayout{"CalibrationTable", "Measure", sizeof(CalibrationDataType), CalibrationParts};

void SaveHourRecord(const HourArchiveStruct& record, pugi::xml_node page) {
    if (page) WriteRecord(HourArchiveLayout, &record, page);
}
void LoadHourRecord(HourArchiveStruct& record, pugi::xml_node page) {
    if (page) ReadRecord(HourArchiveLayout, &record, page);
}
void SaveDayRecord(const DayArchiveStruct& record, pugi::xml_node page) {
    if (page) WriteRecord(DayArchiveLayout, &record, page);
}
void LoadDayRecord(DayArchiveStruct& record, pugi::xml_node page) {
    if (page) ReadRecord(DayArchiveLayout, &record, page);
}
void SaveJournalRecord(const JournalStruct& record, pugi::xml_node page) {
    if (page) WriteRecord(JournalLayout, &record, page);
}
void LoadJournalRecord(JournalStruct& record, pugi::xml_node page) {
    if (page) ReadRecord(JournalLayout, &record, page);
}

// ---- controls -------------------------------------------------------------------------

TBindingTable CurrentParamsBindings(QWidget* page) {
    TBindingTable t;
    const char* m = "MainParams";
    BindAttr(t, m, "Q1", TValueForm::Text, "Q1Current");
    BindAttr(t, m, "Q2", TValueForm::Text, "Q2Current");
    BindAttr(t, m, "W1", TValueForm::Text, "W1Current");
    BindAttr(t, m, "W2", TValueForm::Text, "W2Current");
    BindFamily(t, m, "G%d", "G%dCurrent", 1, 4);
    BindFamily(t, m, "V%d", "V%dCurrent", 1, 5);
    BindFamily(t, m, "g%d", "g%d_Current", 1, 4);
    BindFamily(t, m, "v%d", "v%d_Current", 1, 5);
    BindFamily(t, m, "t%d", "t%dCurrent", 1, 4);
    BindFamily(t, m, "dt%d", "dt%dCurrent", 1, 2);
    BindFamily(t, m, "P%d", "P%dCurrent", 1, 4);
    BindAttr(t, m, "tcw", TValueForm::Text, "t_ColdWaterCurrent");
    BindAttr(t, m, "Pcw", TValueForm::Text, "P_ColdWaterCurrent");
    BindAttr(t, m, "Ton", TValueForm::Text, "TotalWorkTime");
    BindAttr(t, m, "Toff", TValueForm::Text, "TotalOffPowerTime");
    BindAttr(t, m, "T1work", TValueForm::Text, "TworkConture1");
    BindAttr(t, m, "T2work", TValueForm::Text, "TworkConture2");
    BindAttr(t, m, "TworkV5", TValueForm::Text, "TworkV5");
    BindFamily(t, m, "EV%d", "Tns%dCurrent", 1, 4);
    BindAttr(t, m, "SysNS", TValueForm::Mask, "SystemErrors");
    BindAttr(t, m, "ExtrEvnt", TValueForm::Mask, "SystemFlags");
    BindAttr(t, m, "DOUT", TValueForm::Mask, "DiscretteOutput");
    BindAttr(t, m, "CHNS", TValueForm::Mask, "NotStaffChanelCurrent");
    BindAttr(t, m, "TCNS", TValueForm::Mask, "notStaffContureCurrent");
    BindAttr(t, m, "Sheme1", TValueForm::Text, "Sheme1Current");
    BindAttr(t, m, "Sheme2", TValueForm::Text, "Sheme2Current");

    BindValue(t, "CurrentDate", TValueForm::Date, "CurrentDatePicker");
    BindValue(t, "CurrentTime", TValueForm::Time, "CurrentTimePicker");
    BindValue(t, "InitArchiveDate", TValueForm::Date, "InitDatePicker");
    BindValue(t, "InitArchiveTime", TValueForm::Time, "InitTimePicker");

    BindFamily(t, "V_Freq", "V%d", "FreqImpulse%d", 1, 5);
    BindFamily(t, "V_Counter", "V%d", "ImpulseCounter%d", 1, 5);
    BindFamily(t, "V_Expense", "V%d", "Expense%d", 1, 5);
    BindFamily(t, "V_Diagnostic", "V%d", "V_Error%d", 1, 5, TValueForm::Index);
    BindDiagnosticColours(t, page, "V_Diagnostic", "V_Error%d", 5);
    BindFamily(t, "t_Resistance", "t%d", "Resistance%d", 1, 4);
    BindFamily(t, "t_Temperature", "t%d", "Temperature%d", 1, 4);
    BindFamily(t, "t_Diagnostic", "t%d", "t_Error%d", 1, 4, TValueForm::Index);
    BindDiagnosticColours(t, page, "t_Diagnostic", "t_Error%d", 4);
    BindFamily(t, "P_Current", "P%d", "Current%d", 1, 4);
    BindFamily(t, "P_Pressure", "P%d", "Pressure%d", 1, 4);
    BindFamily(t, "P_Diagnostic", "P%d", "P_Error%d", 1, 4, TValueForm::Index);
    BindDiagnosticColours(t, page, "P_Diagnostic", "P_Error%d", 4);

    BindFamily(t, "SysErrCounters", "Err%d", "SysError%d", 0, 12);
    BindNamed(t, "Battery", {"BatteryNotLoad", "BatteryOnLoad", "BatteryMin"});
    return t;
}

TBindingTable DeviceSettingBindings(const TKLR30DataLinks& links) {
    QWidget* page = links.Page;
    TBindingTable t;
    // Page "Основные настройки". The next save proposes a name with the serial
    // number the page now shows, whether the file had one or not.
    BindValue(t, "SerialNumber", TValueForm::Text, "SerialNumber");
    BindHook(t, "SerialNumber", [](pugi::xml_node) { ResetSaveFileName(); });
    BindValue(t, "ObjectName", TValueForm::Text, "ObjectName");
    BindValue(t, "EnablePassword", TValueForm::Flag, "EnablePassword");
    BindValue(t, "ProtectSetup", TValueForm::Flag, "ProtectSetup");
    // A new correction goes through the up-down's change notification, as a
    // click on its arrows does; the same value changes nothing.
    auto correction = std::make_shared<int>(0);
    auto upDown = [page] { return page ? page->findChild<TUpDown*>("UpDownTimeCorrection") : nullptr; };
    BindHook(t, "TimeCorrection", [upDown, correction](pugi::xml_node) {
        if (TUpDown* u = upDown()) *correction = u->Position();
    });
    BindValue(t, "TimeCorrection", TValueForm::Position, "UpDownTimeCorrection");
    BindHook(t, "TimeCorrection", [upDown, correction](pugi::xml_node e) {
        TUpDown* u = upDown();
        if (e && u && u->Position() != *correction && u->OnChanging) u->OnChanging(u);
    });
    BindValue(t, "EnableTimeCorrection", TValueForm::Flag, "AutoTranslationTime");

    // Page "Импульсный вход".
    BindFamily(t, "ImpulseWeight", "V%d", "ImpulseWeight%d", 1, 5);
    BindFamily(t, "G_contract", "V%d", "Contract_g%d", 1, 5);
    BindFamily(t, "G_hi", "V%d", "Hi_g%d", 1, 5);
    BindFamily(t, "G_low", "V%d", "Lo_g%d", 1, 5);
    BindFamily(t, "Gmin", "V%d", "Gmin%d", 1, 5);
    BindFamily(t, "Serial_V", "V%d", "Serial_V%d", 1, 5);
    BindValue(t, "LineTest", TValueForm::Mask, "LineTestBits");
    BindValue(t, "PowerControl", TValueForm::Mask, "PowerControlBits");
    BindValue(t, "InputPolarity", TValueForm::Mask, "InputPolarity");

    // Page "Темпер / Давление".
    BindFamily(t, "ThermoSensorType", "t%d", "ChanelT%d", 1, 4, TValueForm::Index);
    BindFamily(t, "t_contract", "t%d", "Contract_t%d", 1, 4);
    BindFamily(t, "t_hi", "t%d", "Hi_t%d", 1, 4);
    BindFamily(t, "t_low", "t%d", "Lo_t%d", 1, 4);
    BindFamily(t, "PressureSensorType", "P%d", "TypePressureSensor%d", 1, 4, TValueForm::Index);
    BindFamily(t, "PressureCurrent", "P%d", "CurrentPressureSensor%d", 1, 4, TValueForm::Index);
    BindFamily(t, "P_contract", "P%d", "Contract_P%d", 1, 4);
    BindFamily(t, "P_hi", "P%d", "Hi_P%d", 1, 4);
    BindFamily(t, "P_low", "P%d", "Lo_P%d", 1, 4);
    BindValue(t, "MeasurePeriodTP", TValueForm::Index, "MeasurePeriodTP");

    // Page "Калибровка": the file uses the names of the labels. Coefficients
    // fitted and not yet written show red; a load shows all eight black, as a
    // read from the instrument does.
    BindValue(t, "AT_100", TValueForm::Text, "KT_100");
    BindValue(t, "BT_100", TValueForm::Text, "BT_100");
    BindValue(t, "AT_500", TValueForm::Text, "KT_500");
    BindValue(t, "BT_500", TValueForm::Text, "BT_500");
    BindFamily(t, "koefK_P", "AP_%d", "KP_%d", 1, 4);
    BindHook(t, "koefK_P", [page](pugi::xml_node) {
        if (!page) return;
        for (const char* name : {"KT_100", "BT_100", "KT_500", "BT_500", "KP_1", "KP_2", "KP_3", "KP_4"})
            SetFontColor(page->findChild<QWidget*>(name), Qt::black);
    });

    // Page "Общие параметры".
    BindValue(t, "UnitOfMeasure", TValueForm::Index, "UnitOfMeasure");
    BindAttr(t, "ColdWater", "TSummer", TValueForm::Text, "ColdWaterTSummer");
    BindAttr(t, "ColdWater", "TWinter", TValueForm::Text, "ColdWaterTWinter");
    BindAttr(t, "ColdWater", "PSummer", TValueForm::Text, "ColdWaterPSummer");
    BindAttr(t, "ColdWater", "PWinter", TValueForm::Text, "ColdWaterPWinter");
    BindValue(t, "DayMonthArchiveCreation", TValueForm::Text, "DayMonthArchiveCreation");
    BindValue(t, "ReconstructionArchive", TValueForm::Flag, "ReconstructionArchive");
    BindAttr(t, "MeasurePeriod", "Current", TValueForm::Index, "CurrentPeriod");
    BindAttr(t, "MeasurePeriod", "AutoChange", TValueForm::Flag, "AutoChangePeriod");
    BindAttr(t, "MeasurePeriod", "SummerStart", TValueForm::Date, "SummerPeriodStart");
    BindAttr(t, "MeasurePeriod", "WinterStart", TValueForm::Date, "WinterPeriodStart");

    // Page "Настройки ТС". The loaded schemes become the current scheme
    // numbers, and the formulas, the configuration mask, the scheme picture
    // and the greyed fields follow, as when the engineer picks a scheme.
    const char* tp = "ThermoParams";
    BindAttr(t, tp, "Sheme1", TValueForm::Index, "ShemeConture_1");
    BindAttr(t, tp, "Sheme2", TValueForm::Index, "ShemeConture_2");
    BindAttr(t, tp, "ChanelEnableV5", TValueForm::Flag, "ChanelEnableV5");
    BindAttr(t, tp, "W1_Contract", TValueForm::Text, "W1_Contract");
    BindAttr(t, tp, "W2_Contract", TValueForm::Text, "W2_Contract");
    BindAttr(t, tp, "dt_lo", TValueForm::Text, "dt_Lo");
    BindAttr(t, tp, "Kpr", TValueForm::Text, "KprConture");
    BindAttr(t, tp, "SystemFlagMask1", TValueForm::Mask, "SysFlagsMask_1");
    BindAttr(t, tp, "SystemFlagMask2", TValueForm::Mask, "SysFlagsMask_2");
    BindAttr(t, tp, "AditionalParams", TValueForm::Mask, "AditionalContureParams");
    BindHook(t, tp, [&links](pugi::xml_node e) {
        if (!e) return;
        if (links.HoldingImage && links.Page) {
            int n = 0;
            for (const char* name : {"ShemeConture_1", "ShemeConture_2"}) {
                const auto* c = links.Page->findChild<QComboBox*>(name);
                links.HoldingImage[SchemeNumberWord + n++] = uint16_t(c ? c->currentIndex() : -1);
            }
        }
        if (links.ShowSchemeConfiguration) links.ShowSchemeConfiguration();
        if (links.EnableSchemeControls) links.EnableSchemeControls();
    });

    // Pages "Канальные Реакции" and "Реакции ТС".
    BindReactions(t, "ChanelReaction", "ChanelReaction", 32);
    BindReactions(t, "ContureReaction", "ContureReaction", 22);

    // Page "События".
    for (int k = 1; k <= 4; ++k) {
        BindAttr(t, "Events_HS", Nth("EventChanelMask_%d", k).c_str(), TValueForm::Mask,
                 Nth("NotStaffChanel%d", k).c_str());
        BindAttr(t, "Events_HS", Nth("EventContureMask_%d", k).c_str(), TValueForm::Mask,
                 Nth("NotStaffConture%d", k).c_str());
    }

    // Page "Выходы".
    BindValue(t, "OutputRegister", TValueForm::Mask, "OutputRegister");
    BindValue(t, "OutputPolarity", TValueForm::Mask, "OutputPolarity");
    BindValue(t, "OutputMode1", TValueForm::Index, "ModeDOUT1");
    BindAttr(t, "OutputMask", "SysNotStaff", TValueForm::Mask, "OutSysNotStaffMask");
    BindAttr(t, "OutputMask", "SystemFlags", TValueForm::Mask, "OutSystemFlagsMask");
    BindAttr(t, "OutputMask", "NotStaffChanel", TValueForm::Mask, "OutNotStaffChanelMask");
    BindAttr(t, "OutputMask", "NotStaffConture", TValueForm::Mask, "OutNotStaffContureMask");
    BindAttr(t, "OutCondition1", "Condition", TValueForm::Index, "ComboCondition1");
    BindAttr(t, "OutCondition1", "Param1", TValueForm::Index, "Param1Condition1");
    BindAttr(t, "OutCondition1", "Param2", TValueForm::Index, "Param2Condition1");
    BindAttr(t, "OutCondition1", "Koef", TValueForm::Text, "Koef1Condition1");
    BindAttr(t, "DoutTimetable", "TimetableMode", TValueForm::Index, "DoutTimetableMode");
    BindAttr(t, "DoutTimetable", "WeekTimetable", TValueForm::Mask, "WeekDoutComboBox");
    BindAttr(t, "DoutTimetable", "MonthTimetable", TValueForm::Mask, "MonthDoutComboBox");
    BindAttr(t, "DoutTimetable", "StartDout", TValueForm::Minutes, "StartDoutTime");
    BindAttr(t, "DoutTimetable", "StopDout", TValueForm::Minutes, "StopDoutTime");

    // Page "Установки".
    BindAttr(t, "Interface", "NetAddress", TValueForm::Position, "UpDownNetAddress");
    BindAttr(t, "Interface", "PacketDelay", TValueForm::Position, "UpDownPacketDelay");
    BindAttr(t, "Interface", "NetAddress2", TValueForm::Position, "UpDownNetAddress2");
    BindAttr(t, "Interface", "PacketDelay2", TValueForm::Position, "UpDownPacketDelay2");
    BindValue(t, "ExpenseFilter", TValueForm::Position, "UpDownExpenseFilter");
    BindValue(t, "ResetFilterKoef", TValueForm::Text, "ResetFilterKoef");

    // Page "SMS".
    BindNamed(t, "SMS", {"DispatcherNumber", "AdditionalInfo", "SmsSendInterval"});
    BindNamed(t, "SMS", {"SmsSysNotStaffMask", "SmsSystemFlagsMask", "SmsNotStaffChanelMask", "SmsNotStaffContureMask"},
              TValueForm::Mask);
    return t;
}

// ---- the file ---------------------------------------------------------------------

namespace {

const TSectionFileModel Model{DataFileRoot, DataFileModelKey};

}  // namespace

void SaveDataFile(const TKLR30DataLinks& links, std::ostream& out) {
    SaveSectionFile(Model, links, CurrentParamsBindings(links.Page), DeviceSettingBindings(links), out);
}

void LoadDataFile(const TKLR30DataLinks& links, std::istream& in) {
    LoadSectionFile(Model, links, CurrentParamsBindings(links.Page), DeviceSettingBindings(links), in);
}

}  // namespace KLR_30_namespace

// ---- the frame's file actions -------------------------------------------------------

namespace KLR_30_namespace {

namespace {

TKLR30DataLinks LinksOf(TKLR30_Frame& f) {
    TKLR30DataLinks l;
    l.Page = &f;
    l.VersionText = &f.VersionText;
    l.HoldingImage = f.HoldingImage.size() > SchemeNumberWord + 1 ? f.HoldingImage.data() : nullptr;
    l.Records = {RecordList(HourArchiveLayout, f.HourRecords),         RecordList(DayArchiveLayout, f.DayRecords),
                 RecordList(MonthArchiveLayout, f.MonthRecords),       RecordList(NotStaffArchiveLayout, f.NotStaffRecords),
                 RecordList(JournalLayout, f.JournalRecords),          RecordList(CalibrationLayout, f.CalibrationRecords)};
    l.FillTables = {[&f] { f.FillHourArchiveTable(); },  [&f] { f.FillDayArchiveTable(); },
                    [&f] { f.FillMonthArchiveTable(); }, [&f] { f.FillNotStaffTable(); },
                    [&f] { f.FillJournalTable(); },      [&f] { f.FillCalibrationTable(); }};
    l.ShowSchemeConfiguration = [&f] { f.ShowSchemeConfiguration(); };
    l.EnableSchemeControls = [&f] { f.EnableSchemeControls(); };
    l.ShowPage = [&f] { f.SelectTreeChange(nullptr, f.SelectTree ? f.SelectTree->currentItem() : nullptr); };
    return l;
}

}  // namespace

void TKLR30_Frame::SaveToStream(std::ostream& out) { SaveDataFile(LinksOf(*this), out); }

void TKLR30_Frame::LoadFromStream(std::istream& in) { LoadDataFile(LinksOf(*this), in); }

}  // namespace KLR_30_namespace
