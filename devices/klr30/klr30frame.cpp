/*
 * Assembles the КЛР-Н30 page from the family frame with this model's tables and hooks. The hooks
 * decode NS and operator journals into grids and turn archive records into notes. The constructor
 * builds the frame and then sets starting texts; Lists gathers every combo-box list.
 */
#include "devices/klr30/klr30frame.h"

#include <QLineEdit>

#include "widgets/goodtable.h"
#include "devices/klr30/klr30vocab.h"

namespace KLR_30_namespace {

namespace {

using devcommon::klr::TFamilyTables;

const TFamilyTables& Tables()
{
    // Built once and shared by every frame.
    static const TFamilyTables tables = {
        .Frame = devcommon::klr::FamilyFrameTables({
            .ObjectName = "KLR30_Frame",
            .Model = "n30",
            .FileNamePattern = "КЛР_Н30_%1",
            .OutputsNode = "Выход",
            .SetupNodes = {},
            // Positions 14 and 15 are reached by no node and stay empty.
            .SetupPages = {{}, {}},
            .ReadButtons = {},
            .UpDowns = {},
        }),
        .Scheme = {40154, true},
        .Vocabulary = VocabularyText,
        .CalibrationWriteId = idWriteCalibration,
        // 23 is the temperature read.
        .WriteIds = devcommon::klr::FamilyWriteIds({
            {"SetTemperatureSetup", 35},   {"SetMainMeasureParams", 36},  {"SetContureSetup", 37},
            {"SetChanelReaction", 38},     {"SetContureReaction", 39},    {"SetNotStaff", 40},
            {"SetOutputRegs", 41},         {"SetOutputSetup", 42},        {"UartButton1", 43},
            {"UartButton2", 44},           {"FilterSetupButton", 46},     {"ImpulseCounterButton", 47},
            {"SetSmsParamsButton", 48},    {"SetCalibrationButton", 56},  {"GetInternalTemperature", 23},
        }),
        // The mean codes may be typed over before a point is added.
        .EditableCalibrationCodes = true,
    };
    return tables;
}

devcommon::klr::TFamilyHooks Hooks(std::vector<NotStaffPreDecodedStruct>& events)
{
    using namespace devcommon::klr;
    // In order: the record tables, the NS journal filler, the operator journal filler and the
    // archive notes decoder.
    return {
        RecordTables(),
        [&events](TGoodTable* grid, const std::vector<JournalStruct>& records) {
            // The events vector, captured by reference, is refilled from the records on each call,
            // so the grid rows always come from the latest journal.
            PreDecodeNotStaff(records, events);
            // One member pointer per grid column, taken in order: date, flag, then state.
            static std::string TNotStaffDecode::* const columns[] = {
                &TNotStaffDecode::DateTimeText, &TNotStaffDecode::FlagText, &TNotStaffDecode::StateText};
            FillDecodedRows<TNotStaffDecode>(grid, events, NotStaffDecodedStruct(), columns);
        },
        [](TGoodTable* grid, const std::vector<JournalStruct>& records) {
            static std::string TJournalDecode::* const columns[] = {
                &TJournalDecode::DateTimeText, &TJournalDecode::ParamText, &TJournalDecode::OldValueText,
                &TJournalDecode::NewValueText};
            FillDecodedRows<TJournalDecode>(grid, records, JournalDecodeStruct(), columns);
        },
        [](const HourArchiveStruct* hour, const DayArchiveStruct* day, TRecordNotes& notes) {
            NotStaffArchiveDecodeStruct d;
            // A hour record is decoded when given, otherwise the day record, so one of the two
            // must be non-null. A failed decode returns false and leaves notes unchanged.
            if (hour ? !d.DecodeHourRecord(*hour) : !d.DecodeDayRecord(*day)) return false;
            notes = {d.DateText, d.SysNSText, d.ExtrEvntText, d.CHNSText, d.TCNSText};
            return true;
        },
    };
}

}  // namespace

TKLR30_Frame::TKLR30_Frame(QWidget* owner)
    : TFamilyFrame(owner, devcommon::klr::MakeExchange<TKLR30Exchange>(), Tables(), Hooks(NotStaffEvents),
                   Calibration, CalibrationPoints),
      Exchange(static_cast<TKLR30Exchange&>(ModbusExchange()))
{
    // The controls must exist before the starting texts below can find them by name.
    BuildFrame();
    // The engineer leaves the page alone until a value is read: ports 1 and 2
    // and the filter start with their lowest addresses and no delay.
    for (auto [name, text] : {std::pair{"NetAddress", "1"}, std::pair{"NetAddress2", "1"}, std::pair{"ExpenseFilter", "1"},
                              std::pair{"PacketDelay", "0"}, std::pair{"PacketDelay2", "0"}, std::pair{"TimeCorrection", "0"}})
        if (auto* e = Control<QLineEdit>(name)) e->setText(text);
}

std::vector<devcommon::TListItems> TKLR30_Frame::Lists() const
{
    // Vocabulary lists come first, then the family lists for DOUT1, then the timetable lists.
    std::vector<devcommon::TListItems> lists = devcommon::klr::VocabularyItems(VocabularyLists(), VocabularyRun);
    for (auto& l : devcommon::klr::FamilyLists({"DOUT1"})) lists.push_back(std::move(l));
    QStringList week;
    for (const char* day : WeekDays) week << QString::fromUtf8(day);
    QStringList days;
    // The month list offers days 1..31.
    for (int d = 1; d <= 31; ++d) days << QString::number(d);
    lists.insert(lists.end(), {
        {"DoutTimetableMode", {"Ежедневно по интервалу", "Недельное расписание", "Месячное расписание"}},
        {"WeekDoutComboBox", week},
        {"MonthDoutComboBox", days},
    });
    return lists;
}

}  // namespace KLR_30_namespace
