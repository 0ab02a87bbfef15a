#include "devices/klr130/klr130datafile.h"

#include <QColor>
#include <QComboBox>
#include <QLineEdit>
#include <QTreeWidget>
#include <QWidget>
#include <cstdio>

#include "app/services/services.h"
#include "devices/common/datafile.h"
#include "devices/klr130/klr130frame.h"

namespace KLR_130_namespace {

using devcommon::TBinding;
using devcommon::TBindingTable;
using devcommon::TField;
using devcommon::TFieldType;
using devcommon::TMissing;
using devcommon::TRecordLayout;
using devcommon::TRecordPart;
using devcommon::TValueForm;

// ---- records -----------------------------------------------------------------------

namespace {

// The hour record and the period part of a day record carry the same
// attributes in the same order; only offsets and widths differ.
#define KLR130_PERIOD_FIELDS(S)                                                                              \
    DEVCOMMON_FIELD(S, Year, Unsigned), DEVCOMMON_FIELD(S, Month, Unsigned), DEVCOMMON_FIELD(S, Date, Unsigned), \
        DEVCOMMON_FIELD(S, Hour, Unsigned), DEVCOMMON_FIELD(S, Ton, Unsigned), DEVCOMMON_FIELD(S, Toff, Unsigned), \
        DEVCOMMON_FIELD(S, tcw, Hundredths), DEVCOMMON_FIELD(S, Pcw, Thousandths),                            \
        DEVCOMMON_FIELD(S, SysNS, Unsigned), DEVCOMMON_FIELD(S, ExtrEvnt, Unsigned),                         \
        DEVCOMMON_FIELD(S, Q1, Real), DEVCOMMON_FIELD(S, Q2, Real), DEVCOMMON_FIELD(S, G1, Real),             \
        DEVCOMMON_FIELD(S, G2, Real), DEVCOMMON_FIELD(S, G3, Real), DEVCOMMON_FIELD(S, G4, Real),             \
        DEVCOMMON_FIELD(S, V1, Real), DEVCOMMON_FIELD(S, V2, Real), DEVCOMMON_FIELD(S, V3, Real),             \
        DEVCOMMON_FIELD(S, V4, Real), DEVCOMMON_FIELD(S, V5, Real), DEVCOMMON_FIELD(S, t1, Hundredths),       \
        DEVCOMMON_FIELD(S, t2, Hundredths), DEVCOMMON_FIELD(S, t3, Hundredths),                               \
        DEVCOMMON_FIELD(S, t4, Hundredths), DEVCOMMON_FIELD(S, t1mw, Hundredths),                             \
        DEVCOMMON_FIELD(S, t2mw, Hundredths), DEVCOMMON_FIELD(S, t3mw, Hundredths),                           \
        DEVCOMMON_FIELD(S, t4mw, Hundredths), DEVCOMMON_FIELD(S, P1, Thousandths),                            \
        DEVCOMMON_FIELD(S, P2, Thousandths), DEVCOMMON_FIELD(S, P3, Thousandths),                             \
        DEVCOMMON_FIELD(S, P4, Thousandths), DEVCOMMON_FIELD(S, Sheme1, Unsigned),                            \
        DEVCOMMON_FIELD(S, Sheme2, Unsigned), DEVCOMMON_FIELD(S, CHNS, Number), DEVCOMMON_FIELD(S, TCNS, Number), \
        DEVCOMMON_FIELD(S, T1work, Unsigned), DEVCOMMON_FIELD(S, T2work, Unsigned),                           \
        DEVCOMMON_FIELD(S, TworkV5, Unsigned), DEVCOMMON_FIELD(S, EV1, Unsigned), DEVCOMMON_FIELD(S, EV2, Unsigned), \
        DEVCOMMON_FIELD(S, EV3, Unsigned), DEVCOMMON_FIELD(S, EV4, Unsigned)

const TField HourFields[] = {KLR130_PERIOD_FIELDS(HourArchiveStruct)};
const TField PeriodFields[] = {KLR130_PERIOD_FIELDS(DayArchivePeriod)};
static_assert(std::size(HourFields) == 44 && std::size(PeriodFields) == 44);

const TField TotalFields[] = {
    DEVCOMMON_FIELD(DayArchiveTotal, Ton, Number),     DEVCOMMON_FIELD(DayArchiveTotal, Toff, Number),
    DEVCOMMON_FIELD(DayArchiveTotal, Q1, Real),        DEVCOMMON_FIELD(DayArchiveTotal, Q2, Real),
    DEVCOMMON_FIELD(DayArchiveTotal, G1, Real),        DEVCOMMON_FIELD(DayArchiveTotal, G2, Real),
    DEVCOMMON_FIELD(DayArchiveTotal, G3, Real),        DEVCOMMON_FIELD(DayArchiveTotal, G4, Real),
    DEVCOMMON_FIELD(DayArchiveTotal, V1, Real),        DEVCOMMON_FIELD(DayArchiveTotal, V2, Real),
    DEVCOMMON_FIELD(DayArchiveTotal, V3, Real),        DEVCOMMON_FIELD(DayArchiveTotal, V4, Real),
    DEVCOMMON_FIELD(DayArchiveTotal, V5, Real),        DEVCOMMON_FIELD(DayArchiveTotal, T1work, Number),
    DEVCOMMON_FIELD(DayArchiveTotal, T2work, Number),  DEVCOMMON_FIELD(DayArchiveTotal, TworkV5, Number),
    DEVCOMMON_FIELD(DayArchiveTotal, EV1, Number),     DEVCOMMON_FIELD(DayArchiveTotal, EV2, Number),
    DEVCOMMON_FIELD(DayArchiveTotal, EV3, Number),     DEVCOMMON_FIELD(DayArchiveTotal, EV4, Number),
};
static_assert(std::size(TotalFields) == 20);

// Index and Type share the 16-bit word at offset 6 (bits 0-11 and 12-15).
const TField JournalFields[] = {
    DEVCOMMON_FIELD(JournalStruct, Year, Unsigned), DEVCOMMON_FIELD(JournalStruct, Month, Unsigned),
    DEVCOMMON_FIELD(JournalStruct, Date, Unsigned), DEVCOMMON_FIELD(JournalStruct, Hour, Unsigned),
    DEVCOMMON_FIELD(JournalStruct, Min, Unsigned),  DEVCOMMON_FIELD(JournalStruct, Sec, Unsigned),
    {"Index", 6, 2, TFieldType::Bits, 0, 12},        {"Type", 6, 2, TFieldType::Bits, 12, 4},
    DEVCOMMON_FIELD(JournalStruct, OldVal, Number), DEVCOMMON_FIELD(JournalStruct, NewVal, Number),
};

const TField CalibrationFields[] = {
    {"P1", 0, 8, TFieldType::Real},  {"P2", 8, 8, TFieldType::Real},  {"P3", 16, 8, TFieldType::Real},
    {"P4", 24, 8, TFieldType::Real}, {"T", 32, 8, TFieldType::Real},  {"R", 40, 8, TFieldType::Real},
};

const TRecordPart HourParts[] = {{nullptr, HourFields}};
const TRecordPart DayParts[] = {{"Period", PeriodFields, offsetof(DayArchiveStruct, Period)},
                                {"Total", TotalFields, offsetof(DayArchiveStruct, Total)}};
const TRecordPart JournalParts[] = {{nullptr, JournalFields}};
const TRecordPart CalibrationParts[] = {{nullptr, CalibrationFields}};

}  // namespace

const TRecordLayout HourArchiveLayout{"HourArchive", "HourPage", sizeof(HourArchiveStruct), HourParts};
const TRecordLayout DayArchiveLayout{"DayArchive", "DayPage", sizeof(DayArchiveStruct), DayParts};
const TRecordLayout MonthArchiveLayout{"MonthArchive", "MonthPage", sizeof(DayArchiveStruct), DayParts};
const TRecordLayout NotStaffArchiveLayout{"NotStaffArchive", "NotStaffPage", sizeof(JournalStruct), JournalParts};
const TRecordLayout JournalLayout{"Journal", "JournalPage", sizeof(JournalStruct), JournalParts};
const TRecordLayout CalibrationLayout{"CalibrationTable", "Measure", 6 * sizeof(double), CalibrationParts};

void SaveHourRecord(const HourArchiveStruct& record, pugi::xml_node page) { WriteRecord(HourArchiveLayout, &record, page); }
void LoadHourRecord(HourArchiveStruct& record, pugi::xml_node page) {
    if (page) ReadRecord(HourArchiveLayout, &record, page);
}
void SaveDayRecord(const DayArchiveStruct& record, pugi::xml_node page) { WriteRecord(DayArchiveLayout, &record, page); }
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

namespace {

// Control name of channel n of a family: "FreqImpulse%d", 3 -> "FreqImpulse3".
std::string Nth(const char* pattern, int n) {
    char buf[64];
    std::snprintf(buf, sizeof buf, pattern, n);
    return buf;
}

// Reaction combos are numbered by one base-32 digit: ChanelReaction0 .. ChanelReactionV.
char Base32Digit(int n) { return "0123456789ABCDEFGHIJKLMNOPQRSTUV"[n]; }

// A group whose attribute n (first..first+count-1) belongs to control n.
void Family(TBindingTable& t, const char* element, const char* attribute, const char* control, int first, int count,
            TValueForm form = TValueForm::Text) {
    const TMissing missing = form == TValueForm::Index ? TMissing::Clear : TMissing::Keep;
    for (int n = first; n < first + count; ++n)
        t.push_back({element, Nth(attribute, n), form, Nth(control, n), missing});
}

// A group of attributes named after their controls.
void Named(TBindingTable& t, const char* element, std::initializer_list<const char*> names,
           TValueForm form = TValueForm::Text) {
    for (const char* name : names) t.push_back({element, name, form, name});
}

void Value(TBindingTable& t, const char* element, TValueForm form, const char* control) {
    const TMissing missing = form == TValueForm::Text || form == TValueForm::Index ? TMissing::Clear : TMissing::Keep;
    t.push_back({element, "", form, control, missing});
}

void Attr(TBindingTable& t, const char* element, const char* attribute, TValueForm form, const char* control) {
    t.push_back({element, attribute, form, control, form == TValueForm::Index ? TMissing::Clear : TMissing::Keep});
}

void Hook(TBindingTable& t, const char* element, std::function<void(pugi::xml_node)> fn) {
    t.push_back({element, "", TValueForm::Hook, "", TMissing::Keep, std::move(fn)});
}

// Once a diagnostic element has been read its combos show red unless they
// say "no errors" (item 0).
void DiagnosticColours(TBindingTable& t, QWidget* page, const char* element, const char* control, int count) {
    Hook(t, element, [page, control, count](pugi::xml_node e) {
        if (!e) return;
        for (int n = 1; n <= count; ++n) {
            auto* c = page->findChild<QComboBox*>(QString::fromStdString(Nth(control, n)));
            if (c) devcommon::SetFontColor(c, c->currentIndex() != 0 ? QColor(Qt::red) : QColor(Qt::black));
        }
    });
}

}  // namespace

TBindingTable CurrentParamsBindings(QWidget* page) {
    TBindingTable t;
    const char* m = "MainParams";
    Attr(t, m, "Q1", TValueForm::Text, "Q1Current");
    Attr(t, m, "Q2", TValueForm::Text, "Q2Current");
    Attr(t, m, "W1", TValueForm::Text, "W1Current");
    Attr(t, m, "W2", TValueForm::Text, "W2Current");
    Family(t, m, "G%d", "G%dCurrent", 1, 4);
    Family(t, m, "V%d", "V%dCurrent", 1, 5);
    Family(t, m, "g%d", "g%d_Current", 1, 4);
    Family(t, m, "v%d", "v%d_Current", 1, 5);
    Family(t, m, "t%d", "t%dCurrent", 1, 4);
    Family(t, m, "dt%d", "dt%dCurrent", 1, 2);
    Family(t, m, "P%d", "P%dCurrent", 1, 4);
    Attr(t, m, "tcw", TValueForm::Text, "t_ColdWaterCurrent");
    Attr(t, m, "Pcw", TValueForm::Text, "P_ColdWaterCurrent");
    Attr(t, m, "Ton", TValueForm::Text, "TotalWorkTime");
    Attr(t, m, "Toff", TValueForm::Text, "TotalOffPowerTime");
    Attr(t, m, "T1work", TValueForm::Text, "TworkConture1");
    Attr(t, m, "T2work", TValueForm::Text, "TworkConture2");
    Attr(t, m, "TworkV5", TValueForm::Text, "TworkV5");
    Family(t, m, "EV%d", "Tns%dCurrent", 1, 4);
    Attr(t, m, "SysNS", TValueForm::Mask, "SystemErrors");
    Attr(t, m, "ExtrEvnt", TValueForm::Mask, "SystemFlags");
    Attr(t, m, "DOUT", TValueForm::Mask, "DiscretteOutput");
    Attr(t, m, "CHNS", TValueForm::Mask, "NotStaffChanelCurrent");
    Attr(t, m, "TCNS", TValueForm::Mask, "notStaffContureCurrent");
    Attr(t, m, "Sheme1", TValueForm::Text, "Sheme1Current");
    Attr(t, m, "Sheme2", TValueForm::Text, "Sheme2Current");

    Value(t, "CurrentDate", TValueForm::Date, "CurrentDatePicker");
    Value(t, "CurrentTime", TValueForm::Time, "CurrentTimePicker");
    Value(t, "InitArchiveDate", TValueForm::Date, "InitDatePicker");
    Value(t, "InitArchiveTime", TValueForm::Time, "InitTimePicker");

    Family(t, "V_Freq", "V%d", "FreqImpulse%d", 1, 5);
    Family(t, "V_Counter", "V%d", "ImpulseCounter%d", 1, 5);
    Family(t, "V_Expense", "V%d", "Expense%d", 1, 5);
    Family(t, "V_Diagnostic", "V%d", "V_Error%d", 1, 5, TValueForm::Index);
    DiagnosticColours(t, page, "V_Diagnostic", "V_Error%d", 5);
    Family(t, "t_Resistance", "t%d", "Resistance%d", 1, 4);
    Family(t, "t_Temperature", "t%d", "Temperature%d", 1, 4);
    Family(t, "t_Diagnostic", "t%d", "t_Error%d", 1, 4, TValueForm::Index);
    DiagnosticColours(t, page, "t_Diagnostic", "t_Error%d", 4);
    Family(t, "P_Current", "P%d", "Current%d", 1, 4);
    Family(t, "P_Pressure", "P%d", "Pressure%d", 1, 4);
    Family(t, "P_Diagnostic", "P%d", "P_Error%d", 1, 4, TValueForm::Index);
    DiagnosticColours(t, page, "P_Diagnostic", "P_Error%d", 4);

    Family(t, "SysErrCounters", "Err%d", "SysError%d", 0, 12);
    Named(t, "FreqOut", {"FreqOut1", "FreqOut2"});
    Named(t, "InternetStatistic",
          {"GPRSSessionRx", "GPRSSessionTx", "GPRSTotalRx", "GPRSTotalTx", "IPAddressDevice", "IPAddressClient"});
    return t;
}

TBindingTable DeviceSettingBindings(const TKLR130DataLinks& links) {
    QWidget* page = links.Page;
    TBindingTable t;
    // Page "Основные настройки". The next save proposes a name with the serial
    // number the page now shows, whether the file had one or not.
    Value(t, "SerialNumber", TValueForm::Text, "SerialNumber");
    Hook(t, "SerialNumber", [](pugi::xml_node) { ResetSaveFileName(); });
    Value(t, "ObjectName", TValueForm::Text, "ObjectName");
    Value(t, "EnablePassword", TValueForm::Flag, "EnablePassword");
    Value(t, "ProtectSetup", TValueForm::Flag, "ProtectSetup");
    // The up-downs keep their position in the edit they are bound to.
    Value(t, "TimeCorrection", TValueForm::Position, "TimeCorrection");
    Value(t, "EnableTimeCorrection", TValueForm::Flag, "AutoTranslationTime");
    Value(t, "FOUT", TValueForm::Flag, "FTOutBox");

    // Page "Импульсный вход".
    Family(t, "ImpulseWeight", "V%d", "ImpulseWeight%d", 1, 5);
    Family(t, "G_contract", "V%d", "Contract_g%d", 1, 5);
    Family(t, "G_hi", "V%d", "Hi_g%d", 1, 5);
    Family(t, "G_low", "V%d", "Lo_g%d", 1, 5);
    Family(t, "Gmin", "V%d", "Gmin%d", 1, 5);
    Family(t, "Serial_V", "V%d", "Serial_V%d", 1, 5);
    Value(t, "LineTest", TValueForm::Mask, "LineTestBits");
    Value(t, "PowerControl", TValueForm::Mask, "PowerControlBits");
    Value(t, "InputPolarity", TValueForm::Mask, "InputPolarity");

    // Page "Темпер / Давление".
    Family(t, "ThermoSensorType", "t%d", "ChanelT%d", 1, 4, TValueForm::Index);
    Family(t, "t_contract", "t%d", "Contract_t%d", 1, 4);
    Family(t, "t_hi", "t%d", "Hi_t%d", 1, 4);
    Family(t, "t_low", "t%d", "Lo_t%d", 1, 4);
    Family(t, "PressureSensorType", "P%d", "TypePressureSensor%d", 1, 4, TValueForm::Index);
    Family(t, "PressureCurrent", "P%d", "CurrentPressureSensor%d", 1, 4, TValueForm::Index);
    Family(t, "P_contract", "P%d", "Contract_P%d", 1, 4);
    Family(t, "P_hi", "P%d", "Hi_P%d", 1, 4);
    Family(t, "P_low", "P%d", "Lo_P%d", 1, 4);

    // Page "Калибровка". Coefficients fitted and not yet written show red; a
    // load shows all eight black, as a read from the instrument does.
    Value(t, "AT_100", TValueForm::Text, "KT_100");
    Value(t, "BT_100", TValueForm::Text, "BT_100");
    Value(t, "AT_500", TValueForm::Text, "KT_500");
    Value(t, "BT_500", TValueForm::Text, "BT_500");
    Family(t, "koefK_P", "AP_%d", "KP_%d", 1, 4);
    Hook(t, "koefK_P", [page](pugi::xml_node) {
        for (const char* name : {"KT_100", "BT_100", "KT_500", "BT_500", "KP_1", "KP_2", "KP_3", "KP_4"})
            devcommon::SetFontColor(page->findChild<QWidget*>(name), Qt::black);
    });

    // Page "Общие параметры".
    Value(t, "UnitOfMeasure", TValueForm::Index, "UnitOfMeasure");
    t.push_back({"ColdWater", "TSummer", TValueForm::Text, "ColdWaterTSummer"});
    t.push_back({"ColdWater", "TWinter", TValueForm::Text, "ColdWaterTWinter"});
    t.push_back({"ColdWater", "PSummer", TValueForm::Text, "ColdWaterPSummer"});
    t.push_back({"ColdWater", "PWinter", TValueForm::Text, "ColdWaterPWinter"});
    Value(t, "DayMonthArchiveCreation", TValueForm::Text, "DayMonthArchiveCreation");
    Value(t, "ReconstructionArchive", TValueForm::Flag, "ReconstructionArchive");
    Attr(t, "MeasurePeriod", "Current", TValueForm::Index, "CurrentPeriod");
    Attr(t, "MeasurePeriod", "AutoChange", TValueForm::Flag, "AutoChangePeriod");
    Attr(t, "MeasurePeriod", "SummerStart", TValueForm::Date, "SummerPeriodStart");
    Attr(t, "MeasurePeriod", "WinterStart", TValueForm::Date, "WinterPeriodStart");

    // Page "Настройки ТС". The formulas, the configuration mask and the scheme
    // picture follow from what was read.
    Attr(t, "ThermoParams", "Sheme1", TValueForm::Index, "ShemeConture_1");
    Attr(t, "ThermoParams", "Sheme2", TValueForm::Index, "ShemeConture_2");
    Attr(t, "ThermoParams", "ChanelEnableV5", TValueForm::Flag, "ChanelEnableV5");
    Attr(t, "ThermoParams", "W1_Contract", TValueForm::Text, "W1_Contract");
    Attr(t, "ThermoParams", "W2_Contract", TValueForm::Text, "W2_Contract");
    Attr(t, "ThermoParams", "dt_lo", TValueForm::Text, "dt_Lo");
    Attr(t, "ThermoParams", "Kpr", TValueForm::Text, "KprConture");
    Attr(t, "ThermoParams", "SystemFlagMask1", TValueForm::Mask, "SysFlagsMask_1");
    Attr(t, "ThermoParams", "SystemFlagMask2", TValueForm::Mask, "SysFlagsMask_2");
    Attr(t, "ThermoParams", "AditionalParams", TValueForm::Mask, "AditionalContureParams");
    Hook(t, "ThermoParams", [&links](pugi::xml_node e) {
        if (!e) return;
        if (links.ShowSchemeConfiguration) links.ShowSchemeConfiguration();
        if (links.EnableSchemeControls) links.EnableSchemeControls();
    });

    // Pages "Канальные Реакции" and "Реакции ТС".
    for (int n = 0; n < 32; ++n)
        Attr(t, "ChanelReaction", Nth("Reaction_%02d", n).c_str(), TValueForm::Index,
             (std::string("ChanelReaction") + Base32Digit(n)).c_str());
    for (int n = 0; n < 22; ++n)
        Attr(t, "ContureReaction", Nth("Reaction_%02d", n).c_str(), TValueForm::Index,
             (std::string("ContureReaction") + Base32Digit(n)).c_str());

    // Page "События".
    for (int k = 1; k <= 4; ++k) {
        Attr(t, "Events_HS", Nth("EventChanelMask_%d", k).c_str(), TValueForm::Mask, Nth("NotStaffChanel%d", k).c_str());
        Attr(t, "Events_HS", Nth("EventContureMask_%d", k).c_str(), TValueForm::Mask,
             Nth("NotStaffConture%d", k).c_str());
    }

    // Page "Выходы".
    Value(t, "OutputRegister", TValueForm::Mask, "OutputRegister");
    Value(t, "OutputPolarity", TValueForm::Mask, "OutputPolarity");
    Value(t, "OutputMode1", TValueForm::Index, "ModeDOUT1");
    Value(t, "OutputMode2", TValueForm::Index, "ModeDOUT2");
    Value(t, "OutputMode3", TValueForm::Index, "ModeDOUT3");
    Attr(t, "OutputMask", "SysNotStaff", TValueForm::Mask, "OutSysNotStaffMask");
    Attr(t, "OutputMask", "SystemFlags", TValueForm::Mask, "OutSystemFlagsMask");
    Attr(t, "OutputMask", "NotStaffChanel", TValueForm::Mask, "OutNotStaffChanelMask");
    Attr(t, "OutputMask", "NotStaffConture", TValueForm::Mask, "OutNotStaffContureMask");
    for (int k = 1; k <= 2; ++k) {
        const std::string e = Nth("OutCondition%d", k);
        Attr(t, e.c_str(), "Condition", TValueForm::Index, Nth("ComboCondition%d", k).c_str());
        Attr(t, e.c_str(), "Param1", TValueForm::Index, Nth("Param1Condition%d", k).c_str());
        Attr(t, e.c_str(), "Param2", TValueForm::Index, Nth("Param2Condition%d", k).c_str());
        Attr(t, e.c_str(), "Koef", TValueForm::Text, Nth("Koef1Condition%d", k).c_str());
    }
    for (int k = 1; k <= 2; ++k) {
        const std::string e = Nth("OutFreq%d", k);
        Attr(t, e.c_str(), "Formula", TValueForm::Index, Nth("FreqFormula%d", k).c_str());
        Attr(t, e.c_str(), "Param1", TValueForm::Index, Nth("Param1Freq%d", k).c_str());
        Attr(t, e.c_str(), "Param2", TValueForm::Index, Nth("Param2Freq%d", k).c_str());
        Attr(t, e.c_str(), "Koef1", TValueForm::Text, Nth("Koef1Freq%d", k).c_str());
        Attr(t, e.c_str(), "Koef2", TValueForm::Text, Nth("Koef2Freq%d", k).c_str());
    }

    // Page "Установки".
    Attr(t, "Interface", "NetAddress", TValueForm::Position, "NetAddress");
    Attr(t, "Interface", "InterfaseMode", TValueForm::Index, "InterfaseMode");
    Attr(t, "Interface", "PacketDelay", TValueForm::Position, "PacketDelay");
    Attr(t, "Interface", "NetAddress2", TValueForm::Position, "NetAddress2");
    Attr(t, "Interface", "PacketDelay2", TValueForm::Position, "PacketDelay2");
    Named(t, "Modem", {"ModemInitString", "RingCount"});
    Named(t, "Modem", {"StartLineCapture", "StopLineCapture"}, TValueForm::Minutes);
    Value(t, "ExpenseFilter", TValueForm::Position, "ExpenseFilter");
    Value(t, "ResetFilterKoef", TValueForm::Text, "ResetFilterKoef");

    // Page "Установки 1". A PPP password in a file goes to the PPP password
    // edit; the program never writes one.
    Attr(t, "Internet", "APN", TValueForm::Text, "ApnString");
    Named(t, "Internet", {"ProviderNumber", "Login"});
    Attr(t, "Internet", "PPPPassword", TValueForm::TextIn, "PPPPassword");
    Named(t, "UdpChanel", {"IpServerAddr", "UdpServerPort", "UdpDevicePort", "UdpChanelInterval", "UdpChanelAttempt"});
    Attr(t, "UdpChanel", "AnyIP", TValueForm::Flag, "AnyIPCheckBox");

    // Page "Установки 2".
    Attr(t, "InternetTimetable", "TimetableMode", TValueForm::Index, "PollTimetableMode");
    Attr(t, "InternetTimetable", "WeekTimetable", TValueForm::Mask, "WeekPollComboBox");
    Attr(t, "InternetTimetable", "MonthTimetable", TValueForm::Mask, "MonthPollComboBox");
    Named(t, "InternetTimetable", {"StartPoll", "StopPoll"}, TValueForm::Minutes);
    Named(t, "InternetTimetable", {"PollPause"});
    Attr(t, "InternetEvents", "SysNotStaff", TValueForm::Mask, "GprsSysNotStaffMask");
    Attr(t, "InternetEvents", "SystemFlags", TValueForm::Mask, "GprsSystemFlagsMask");
    Attr(t, "InternetEvents", "NotStaffChanel", TValueForm::Mask, "GprsNotStaffChanelMask");
    Attr(t, "InternetEvents", "NotStaffConture", TValueForm::Mask, "GprsNotStaffContureMask");
    Attr(t, "InternetEvents", "IncomingRing", TValueForm::Flag, "IncomingRingSense");
    Named(t, "AutoReset", {"WatchDogModemTimer"});
    Attr(t, "AutoReset", "AutoResetOut", TValueForm::Index, "AutoResetOut");

    // Page "SMS".
    Named(t, "SMS", {"DispatcherNumber", "AdditionalInfo", "SmsSendInterval"});
    Named(t, "SMS", {"SmsSysNotStaffMask", "SmsSystemFlagsMask", "SmsNotStaffChanelMask", "SmsNotStaffContureMask"},
          TValueForm::Mask);
    return t;
}

// ---- the file ---------------------------------------------------------------------

namespace {

constexpr uint32_t RecordSectionBits[6] = {SectionHourArchive,     SectionDayArchive, SectionMonthArchive,
                                           SectionNotStaffArchive, SectionJournal,    SectionCalibration};

}  // namespace

void SaveDataFile(const TKLR130DataLinks& links, std::ostream& out) {
    devcommon::TDataFileSave save(DataFileModelKey, DataFileRoot);
    pugi::xml_node root = save.Root();
    root.append_attribute("VersionFirmware") = links.VersionText ? links.VersionText->c_str() : "";
    if (save.Selected(SectionCurrentParams))
        WriteBindings(root.append_child("CurrentParams"), CurrentParamsBindings(links.Page), links.Page);
    if (save.Selected(SectionDeviceSetting))
        WriteBindings(root.append_child("DeviceSetting"), DeviceSettingBindings(links), links.Page);
    for (size_t i = 0; i < links.Records.size(); ++i) {
        const devcommon::TRecordList& list = links.Records[i];
        if (list.write && save.Selected(RecordSectionBits[i]) && !list.empty()) list.write(root);
    }
    save.Finish(out);
}

void LoadDataFile(const TKLR130DataLinks& links, std::istream& in) {
    pugi::xml_document doc;
    const pugi::xml_node root = devcommon::LoadDataDocument(doc, in, DataFileRoot);
    if (links.VersionText) {
        if (const pugi::xml_attribute a = root.attribute("VersionFirmware")) *links.VersionText = a.value();
        if (auto* edit = links.Page->findChild<QLineEdit*>("VersionFirmware"))
            edit->setText(QString::fromStdString(*links.VersionText));
    }
    if (const pugi::xml_node e = root.child("CurrentParams")) ReadBindings(e, CurrentParamsBindings(links.Page), links.Page);
    if (const pugi::xml_node e = root.child("DeviceSetting")) ReadBindings(e, DeviceSettingBindings(links), links.Page);
    for (size_t i = 0; i < links.Records.size(); ++i) {
        if (links.Records[i].read) links.Records[i].read(root);
        if (links.FillTables[i]) links.FillTables[i]();
    }
    if (links.ShowPage) links.ShowPage();
}


// ---- the frame's file actions -------------------------------------------------------

namespace {

static_assert(sizeof(CalibrationDataType) == 6 * sizeof(double));

TKLR130DataLinks LinksOf(TKLR130_Frame& f) {
    TKLR130DataLinks l;
    l.Page = &f;
    l.VersionText = &f.VersionText;
    l.Records = {devcommon::RecordList(HourArchiveLayout, f.HourRecords),
                 devcommon::RecordList(DayArchiveLayout, f.DayRecords),
                 devcommon::RecordList(MonthArchiveLayout, f.MonthRecords),
                 devcommon::RecordList(NotStaffArchiveLayout, f.NotStaffRecords),
                 devcommon::RecordList(JournalLayout, f.JournalRecords),
                 devcommon::RecordList(CalibrationLayout, f.CalibrationPoints)};
    l.FillTables = {[&f] { f.FillHourArchiveTable(); },  [&f] { f.FillDayArchiveTable(); },
                    [&f] { f.FillMonthArchiveTable(); }, [&f] { f.FillNotStaffTable(); },
                    [&f] { f.FillJournalTable(); },      [&f] { f.FillCalibrationTable(); }};
    l.ShowSchemeConfiguration = [&f] { f.ShowSchemeConfiguration(); };
    l.EnableSchemeControls = [&f] { f.EnableSchemeControls(); };
    l.ShowPage = [&f] { f.SelectTreeChange(nullptr, f.SelectTree ? f.SelectTree->currentItem() : nullptr); };
    return l;
}

}  // namespace

void TKLR130_Frame::SaveToStream(std::ostream& out) { SaveDataFile(LinksOf(*this), out); }

void TKLR130_Frame::LoadFromStream(std::istream& in) { LoadDataFile(LinksOf(*this), in); }

}  // namespace KLR_130_namespace
