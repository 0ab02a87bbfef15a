/*
 * Assembles the КЛР-Н20 frame on the one-system family frame. A once-built table gives the family
 * this model's names, read buttons, register bases, the write id of each button and the items of
 * every list. ModelRows and ShowModelWindow add what the family does not show after a read, and
 * StoreModelWrite fills the holding image for the model's own writes. BuildPages lays out the
 * pages only this model has. The constructor passes the exchange, tables, data file and bit-state
 * accessor to the base, then builds the frame.
 */
#include "devices/klr20/klr20frame.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include "widgets/biteditcombobox.h"
#include "widgets/goodtable.h"
#include "util/sysutil.h"
#include "devices/family-onesystem/klronegrids.h"
#include "devices/kit/pages/pagebuilder.h"
#include "devices/klr20/klr20datafile.h"
#include "devices/klr20/klr20vocab.h"

namespace KLR_20_namespace {

using namespace devcommon;

namespace {

// Battery voltages: the converter's full scale of 2047 is 4 V.
constexpr double BatteryVoltsPerCode = 4.0 / 2047;

// Built once on first call and kept from then on; every frame of this model shares it.
const klrone::TOneFrameTables& Tables()
{
    static const klrone::TOneFrameTables tables = {
        .Frame = klrone::OneFrameTables({
            .ObjectName = "KLR20_Frame",
            .Model = "n20",
            .FileNamePattern = "КЛР_Н20_%1",
            .OutputsNode = "Выход",
            .InternetPages = false,
            .ReadButtons = {"GetMainParamContureButton", "GetMainAdjustButton", "GetImpulseChanelSetup",
                            "GetTemperatureSetup", "GetMainMeasureParams", "GetContureSetup", "GetlReaction",
                            "GetNotStaff", "GetOutputSetup", "GetSetupButton", "GetServiceButton",
                            "GetDiagnosticButton", "GetCalibrationButton", "BitBtn1"},
            .UpDowns = {"UpDownTimeCorrection", "UpDownNetAddress", "UpDownPacketDelay", "UpDownExpenseFilter",
                        "UpDownNetAddress2", "UpDownPacketDelay2"},
        }),
        .Registers = {.Calibration = 40087, .Measure = 40097, .Conture = 40110, .Reactions = 40119,
                      .Events = 40148, .Sms = 40183},
        .Records = RecordTables(),
        // 21 is the temperature read.
        .WriteIds = {
            {"SetSerialNumButton", 25},   {"SetNameObjectButton", 26},  {"SetPassword", 27},
            {"EnterPassword", 28},        {"SetDataTimeButton", 29},    {"SetCurrentDataTimeButton", 29},
            {"TimeCorrectionButton", 30}, {"ClearArchiveButton", 31},   {"SetImpulseChanelSetup", 32},
            {"SetTemperatureSetup", 33},  {"SetMainMeasureParams", 34}, {"SetContureSetup", 35},
            {"SetReaction", 36},          {"SetNotStaff", 37},          {"SetOutputRegs", 38},
            {"SetOutputSetup", 39},       {"UartButton1", 40},          {"UartButton2", 41},
            {"FilterSetupButton", 43},    {"ImpulseCounterButton", 44}, {"SetSmsParamsButton", 45},
            {"SetCalibrationButton", idWriteCalibration},               {"GetInternalTemperature", 21},
        },
        .CalibrationWriteId = idWriteCalibration,
        .Lists = [] {
            // Vocabulary lists come first, then the fixed DOUT1 lists, then three lists whose
            // texts are written here.
            std::vector<TListItems> lists = klr::VocabularyItems(VocabularyLists(), VocabularyRun);
            for (auto& l : klrone::OneFixedLists({"DOUT1"})) lists.push_back(std::move(l));
            lists.insert(lists.end(), {
                {"DoutTimetableMode", {"Ежедневно по интервалу", "Недельное расписание", "Месячное расписание"}},
                {"WeekDoutComboBox", klrone::WeekDays()},
                {"MonthDoutComboBox", klrone::MonthDays()},
            });
            return lists;
        },
    };
    return tables;
}

}  // namespace

// The exchange is created here and handed to the base as a unique pointer, so the frame owns it.
TKLR20_Frame::TKLR20_Frame(QWidget* owner)
    : TOneModelFrame(owner, std::make_unique<TKLR20Exchange>(), Tables(), DataFile, &NotStaffPreDecodedStruct::BitState)
{
    // Runs once the base constructor has taken the exchange and the tables.
    BuildFrame();
}

// ---- answers ---------------------------------------------------------------------

std::vector<TShowRow> TKLR20_Frame::ModelRows() const
{
    // Each row names the request whose answer carries it, then the register, its kind, the
    // control, how the value is shown, a scale and a format. Battery codes are scaled by 4/2047,
    // so a code of 1535 shows as 3.00 V. A vkU32 or vkFloat takes two registers, hence 40170 and
    // then 40172.
    return {
        {8, 40085, vkU16, "MeasurePeriodTP", saIndex, 1, ""},
        // 13: the output, its condition and its timer (the times follow in code).
        {13, 40165, vkU16, "OutputRegister", saBits, 1, ""},
        {13, 40166, vkU16, "OutputPolarity", saBits, 1, ""},
        {13, 40167, vkU16, "ModeDOUT1", saIndex, 1, ""},
        {13, 40168, vkU16, "OutSysNotStaffMask", saBits, 1, ""},
        {13, 40169, vkU16, "OutSystemFlagsMask", saBits, 1, ""},
        {13, 40170, vkU32, "OutNotStaffChanelMask", saBits, 1, ""},
        {13, 40172, vkU16, "OutNotStaffContureMask", saBits, 1, ""},
        {13, 40175, vkFloat, "Koef1Condition1", saText, 1, "%f"},
        {13, 40177, vkU16, "DoutTimetableMode", saIndex, 1, ""},
        {13, 40178, vkU16, "WeekDoutComboBox", saBits, 1, ""},
        {13, 40179, vkU32, "MonthDoutComboBox", saBits, 1, ""},
        // 14: ports and the flow filter (40161 is not shown).
        {14, 40157, vkU16, "UpDownNetAddress", saPosition, 1, ""},
        {14, 40158, vkU16, "UpDownPacketDelay", saPosition, 1, ""},
        {14, 40159, vkU16, "UpDownNetAddress2", saPosition, 1, ""},
        {14, 40160, vkU16, "UpDownPacketDelay2", saPosition, 1, ""},
        {14, 40162, vkU16, "UpDownExpenseFilter", saPosition, 1, ""},
        {14, 40163, vkFloat, "ResetFilterKoef", saText, 1, "%.3f"},
        // 23: battery voltages.
        {23, 30142, vkU16, "BatteryNotLoad", saText, BatteryVoltsPerCode, "%.2f"},
        {23, 30143, vkU16, "BatteryOnLoad", saText, BatteryVoltsPerCode, "%.2f"},
        {23, 30144, vkU16, "BatteryMin", saText, BatteryVoltsPerCode, "%.2f"},
    };
}

void TKLR20_Frame::ShowTimeCorrection()
{
    // The low byte is the correction as a signed byte and bit 8 is daylight saving: 0x01FB sets
    // the arrows to -5 and checks the box.
    const uint16_t v = Reg(40009);
    if (auto* u = Control<TUpDown>("UpDownTimeCorrection")) u->SetPosition(int8_t(v & 0xFF));
    if (auto* c = Control<QCheckBox>("AutoTranslationTime")) c->setChecked(v >> 8);
}

void TKLR20_Frame::ShowModelWindow(TRequestId id)
{
    // Only request 13 carries values that the rows above do not show.
    if (id != 13) return;
    // 40173 holds the three condition combos packed, in the layout StorePacked writes back.
    ShowPackedCombos(40173, {"ComboCondition1", "Param1Condition1", "Param2Condition1"});
    // The timer's start and stop are minute counts at 40181 and 40182.
    ShowMinuteTimes({{"StartDoutTime", 40181}, {"StopDoutTime", 40182}});
}

// ---- writes ----------------------------------------------------------------------

bool TKLR20_Frame::StoreModelWrite(THoldingWriter& w, TRequestId id)
{
    // Returns false, with nothing stored, for any id not listed here.
    switch (id) {
    case 30: {
        // The correction as a signed byte, daylight saving in bit 8; the range is the arrows'.
        const int32_t v = GetEditInt(w.Edit("TimeCorrection"));
        if (!InRange(v, -31, 31)) Refuse("Величина корректировке должна быть в диапазоне -30...30");
        // -5 goes out as 0xFB, or as 0x01FB with daylight saving checked, the form
        // ShowTimeCorrection reads back.
        w.U16(40009, uint8_t(int8_t(v)) | w.Check("AutoTranslationTime") << 8);
        break;
    }
    case 33:
        // Temperatures start at 40067 and pressures at 40075; the period at 40085 closes the 19
        // words that write 33 sends from 40067.
        StoreTemperatures(w, 40067, 2);
        StorePressures(w, 40075, 2);
        w.U16(40085, w.Index("MeasurePeriodTP"));
        break;
    case 34: StoreMainMeasure(w, 40097); break;
    case 35: StoreConture(w); break;
    case 36: StoreOneReactions(w); break;
    case 37: StoreNotStaffMasks(w); break;
    // Write 38 is this single register, apart from the rest of the output's settings.
    case 38: w.U16(40165, w.Bits("OutputRegister")); break;
    case 39:
        w.U16(40166, w.Bits("OutputPolarity"));
        w.U16(40167, w.Index("ModeDOUT1"));
        StoreEventMasks(w, "Out", 40168, false);
        // The condition's three combos are packed into 40173, and its coefficient float follows at
        // 40175.
        StorePacked(w, 40173, {"ComboCondition1", "Param1Condition1", "Param2Condition1"});
        w.EditFloat(40175, "Koef1Condition1");
        w.U16(40177, w.Index("DoutTimetableMode"));
        // Seven weekday bits fit one register, but the 31 month-day bits need two, hence a U32 at
        // 40179..40180.
        w.U16(40178, w.Bits("WeekDoutComboBox"));
        w.U32(40179, w.Bits("MonthDoutComboBox"));
        // Times go out as minute counts, the form ShowModelWindow reads back from the same
        // registers.
        w.U16(40181, w.Minutes("StartDoutTime"));
        w.U16(40182, w.Minutes("StopDoutTime"));
        break;
    case 40: StorePort(w, "NetAddress", 40157, "PacketDelay", 40158); break;
    case 41: StorePort(w, "NetAddress2", 40159, "PacketDelay2", 40160); break;
    case 43: StoreFilter(w, 40162); break;
    // A lone 1 at 40086, the one holding register outside the read windows; its confirmation
    // reports the counters reset.
    case 44: w.U16(40086, 1); break;
    case 45: StoreSms(w, 40183, false); break;
    // Calibration starts at 40087, the same base the frame's register table gives.
    case idWriteCalibration: StoreCalibration(w, 40087, 2); break;
    default: return false;
    }
    return true;
}

// ---- pages -------------------------------------------------------------------------

void TKLR20_Frame::BuildPages(const std::vector<QWidget*>& inner)
{
    using namespace klr;
    // The same count sizes the diagnostic bits and the output's hardware mask below, so the two
    // always show the same flags.
    constexpr int systemErrorBits = 15;
    BuildOnePages(inner, {.SystemErrorBits = systemErrorBits, .FrequencyOutput = false, .MeasurePeriod = true,
                          .ClearProgressMaximum = 15, .SeasonFormat = "ddMMMM", .RowNames = true});

    // 11: the output.
    {
        TPageBuilder b(inner[opOutputs]);
        b.Group("Регистр управления дискретным выходом");
        // One bit, since this model has a single discrete output.
        Mask(b, "", "OutputRegister", 1);
        b.Button(SetCaption, "SetOutputRegs");
        b.GroupBelow("Расписание таймера");
        b.Combo("Режим", "DoutTimetableMode");
        // Seven bits for weekdays and 31 for month days, the widths the output write stores in 16
        // and 32 bits.
        Mask(b, "Недельное  расписание", "WeekDoutComboBox", 7);
        Mask(b, "Месячное расписание", "MonthDoutComboBox", 31);
        // Hours and minutes only; the write turns them into minute counts.
        b.Time("Начало", "StartDoutTime", "HH:mm");
        b.Time("Окончание", "StopDoutTime", "HH:mm");
        b.Group("Режимы дискретного выхода");
        b.Combo("Режим выхода DOUT1", "ModeDOUT1", true);
        Mask(b, "Инверсия выходов", "OutputPolarity", 1);
        // Shorter captions than the SMS page gives the same masks.
        klrone::OneEventMasks(b, "Out", systemErrorBits, "Маска фл.внеш.соб.", "НС ТС", "Маска аппар. НС");
        b.NewRow();
        klrone::OneOutputCondition(b, "Условие дискретного выхода");
        b.NewRow();
        b.Group("");
        SetButtons(b, "SetOutputSetup", "GetOutputSetup");
        b.Finish();
    }

    // 12: ports and the flow filter.
    {
        TPageBuilder b(inner[opSetupPage]);
        b.Group("Порт 1");
        // The address arrows run 1..255 and the timeout arrows 0..255, each starting at its lowest
        // value.
        b.UpDownEdit("Сетевой адрес", "NetAddress", "UpDownNetAddress", 1, 255)->SetPosition(1);
        b.UpDownEdit("Задержка таймаута (мс)", "PacketDelay", "UpDownPacketDelay", 0, 255)->SetPosition(0);
        b.Button(SetCaption, "UartButton1");
        b.Group("Порт 2");
        b.UpDownEdit("Сетевой адрес", "NetAddress2", "UpDownNetAddress2", 1, 255)->SetPosition(1);
        b.UpDownEdit("Задержка таймаута (мс)", "PacketDelay2", "UpDownPacketDelay2", 0, 255)->SetPosition(0);
        b.Button(SetCaption, "UartButton2");
        b.Group("Фильтр расхода");
        // The arrows step to 4 only; a deeper filter up to 16 is typed.
        b.UpDownEdit("Глубина фильтра", "ExpenseFilter", "UpDownExpenseFilter", 1, 4)->SetPosition(1);
        b.Edit("Коэффициент сброса", "ResetFilterKoef", 100);
        b.Button(SetCaption, "FilterSetupButton");
        ReadFooter(b, "GetSetupButton");
    }

    // 16: error counters and the battery.
    {
        TPageBuilder b(inner[opDiagnostic]);
        klr::SystemErrorCounters(b);
        // The counters are the instrument's: shown, never edited nor focused.
        b.CurrentGroup()->setEnabled(false);
        // These show request 23's three input registers, scaled to volts by the rows in ModelRows.
        b.Group("Напряжение батареи");
        b.Edit("Без нагрузки", "BatteryNotLoad", 90, true);
        b.Edit("С нагрузкой", "BatteryOnLoad", 90, true);
        b.Edit("Минимальное", "BatteryMin", 90, true);
        ReadFooter(b, "GetDiagnosticButton");
    }

    // The inputs, outputs and channels these bits stand for are numbered from 1
    // on the instrument, and so are their cells.
    for (const char* name : {"DiscretteOutput", "LineTestBits", "PowerControlBits", "InputPolarity", "OutputRegister",
                             "OutputPolarity", "CalibrationChanel"})
        if (auto* bits = findChild<TCustomBitEdit*>(name)) bits->SetFirstBitSym('1');
}

}  // namespace KLR_20_namespace
