/*
 * Builds the item lists of the two-heat-system models' combo boxes, each pairing a control name
 * with its item texts. Most texts are ranges of the shared Vocabulary array, chosen by the runs in
 * ListRuns; the pulse-weight texts come from the caller, and the remaining lists are written out
 * inline. TwoSystemLists builds every list in one pass, in a fixed order, and returns them
 * together.
 */
#include <QString>
#include <QStringList>

#include "devices/family-twosystem/klrtwovocab.h"

namespace devcommon::klrtwo {

// A negative index or one past the end yields an empty string rather than touching Vocabulary.
const char* VocabularyText(int index)
{
    return index >= 0 && size_t(index) < Vocabulary.size() ? Vocabulary[size_t(index)] : "";
}

namespace {

// Controls Prefix + From .. Prefix + To (or Prefix alone when From < 0) take
// the entries First .. Last.
struct TListRun {
    // The control's full name, or the stem that gets a number or letter appended.
    const char* Prefix;
    // Inclusive suffix range. When From is 'A' or above, the bounds are character codes: 'A'..'D'
    // gives the suffixes A, B, C and D.
    int From, To;
    // Inclusive indices into Vocabulary; each run's range must lie inside it.
    int First, Last;
};

// One run may yield several lists. {"PowCtrlSygnal", 1, 9, 234, 242} gives
// PowCtrlSygnal1..PowCtrlSygnal9, each with the nine entries 234..242. A prefix may recur with
// disjoint suffix ranges, so ChanelReactionWinter0..2 get entries 182..185 while
// ChanelReactionWinter3 and 4 get 186..191.
const TListRun ListRuns[] = {
    {"ShemeWinter", -1, 0, 2, 52},
    {"ShemeSummer", -1, 0, 2, 52},
    {"NotStaffChanelCurrent", -1, 0, 72, 101},
    {"SmsNotStaffChanelCurrent", 1, 2, 72, 101},
    {"DoutNotStaffChanelCurrent", 1, 2, 72, 101},
    {"NotStaffTSCurrent", -1, 0, 102, 117},
    {"SmsNotStaffTSCurrent", 1, 2, 102, 117},
    {"DoutNotStaffTSCurrent", 1, 2, 102, 117},
    {"SystemNotStaff", -1, 0, 118, 132},
    {"SmsSystemNotStaff", -1, 0, 118, 132},
    {"DoutSystemNotStaff", -1, 0, 118, 132},
    {"GeneralNotStaff", -1, 0, 133, 147},
    {"GeneralFlagsMask", -1, 0, 133, 147},
    {"SmsGeneralNotStaff", -1, 0, 133, 147},
    {"DoutGeneralNotStaff", -1, 0, 133, 147},
    {"AdditionallNotStaff", -1, 0, 148, 162},
    {"SmsAdditionallNotStaff", -1, 0, 148, 162},
    {"DoutAdditionallNotStaff", -1, 0, 148, 162},
    {"AddChanelType", 1, 3, 231, 233},
    {"PowCtrlSygnal", 1, 9, 234, 242},
    {"ReverseCtrlSygnal", 1, 6, 243, 249},
    {"EmptyPipeCtrlSygnal", 1, 6, 250, 258},
    {"NSHTSP_t", 1, 8, 259, 264},
    {"MeasurePeriodTP", -1, 0, 377, 380},
    {"TypePressureSensor", 1, 6, 265, 274},
    {"CurrentPressureSensor", 1, 6, 275, 277},
    {"ChanelDin", 'A', 'D', 278, 287},
    {"UnitOfMeasure", -1, 0, 0, 1},
    {"CurrentPeriod", -1, 0, 314, 315},
    {"ChanelTAir", -1, 0, 305, 313},
    {"ChanelTColdWater", -1, 0, 288, 297},
    {"ChanelPColdWater", -1, 0, 298, 304},
    {"EventChangePeriod", -1, 0, 316, 318},
    {"SygnalChangePeriod", -1, 0, 234, 239},
    {"SygnalChangeSheme", -1, 0, 234, 239},
    {"EventChangeSheme", -1, 0, 319, 321},
    {"ChanelReactionWinter", 0, 2, 182, 185},
    {"ChanelReactionSummer", 0, 2, 182, 185},
    {"ChanelReactionWinter", 3, 4, 186, 191},
    {"ChanelReactionSummer", 3, 4, 186, 191},
    {"ChanelReactionWinter", 7, 7, 186, 191},
    {"ChanelReactionSummer", 7, 7, 186, 191},
    {"ChanelReactionWinter", 9, 9, 186, 191},
    {"ChanelReactionSummer", 9, 9, 186, 191},
    {"ChanelReactionWinter", 5, 5, 186, 190},
    {"ChanelReactionSummer", 5, 5, 186, 190},
    {"ChanelReactionWinter", 6, 6, 192, 193},
    {"ChanelReactionSummer", 6, 6, 192, 193},
    {"ChanelReactionWinter", 8, 8, 192, 193},
    {"ChanelReactionSummer", 8, 8, 192, 193},
    {"TSReactionWinter", 0, 2, 195, 197},
    {"TSReactionSummer", 0, 2, 195, 197},
    {"TSReactionWinter", 4, 6, 195, 197},
    {"TSReactionSummer", 4, 6, 195, 197},
    {"ChanelReactionWinter", 10, 11, 195, 197},
    {"ChanelReactionSummer", 10, 11, 195, 197},
    {"TSReactionWinter", 3, 3, 198, 201},
    {"TSReactionSummer", 3, 3, 198, 201},
    {"AdditionalSetup0", -1, 0, 212, 213},
    {"AdditionalSetup1", -1, 0, 214, 215},
    {"AdditionalReaction0", -1, 0, 202, 205},
    {"AdditionalReaction", 1, 2, 206, 211},
    {"AdditionalReaction3", -1, 0, 206, 210},
    {"PortSpeed", 1, 2, 381, 388},
    {"ModeDOUT", 1, 2, 322, 325},
    {"TelemetricMode", -1, 0, 394, 397},
    {"Param", 1, 2, 398, 436},
};

}  // namespace

// pulseWeights become the items of ImpulseWeight1..ImpulseWeight9, one shared list for all nine
// channels, pushed ahead of the ListRuns lists.
std::vector<devcommon::TListItems> TwoSystemLists(const std::vector<const char*>& pulseWeights)
{
    std::vector<devcommon::TListItems> lists;
    QStringList weights;
    for (const char* w : pulseWeights) weights << QString::fromUtf8(w);
    for (int n = 1; n <= 9; ++n) lists.push_back({QString("ImpulseWeight%1").arg(n), weights});
    for (const TListRun& r : ListRuns) {
        QStringList items;
        for (int i = r.First; i <= r.Last; ++i) items << QString::fromUtf8(Vocabulary[size_t(i)]);
        if (r.From < 0) {
            lists.push_back({r.Prefix, items});
            continue;
        }
        // Letters name the inputs A..D, numbers the rest.
        const bool letters = r.From >= 'A';
        // For a numbered run, n runs over the plain numbers. For ChanelDin, n goes from 65 to 68,
        // and QChar(n) turns each code into its letter.
        for (int n = r.From; n <= r.To; ++n)
            lists.push_back({QString(r.Prefix) + (letters ? QString(QChar(n)) : QString::number(n)), items});
    }
    lists.push_back({"WeekDoutComboBox", {"Воскресенье", "Понедельник", "Вторник", "Среда", "Четверг", "Пятница",
                                          "Суббота"}});
    // The terms of the total heat: none, added, taken away. The lists set the
    // sign apart from the term ("+ ТС1.Qо"), the journal's texts do not.
    const auto term = [](int at) {
        // The first character is taken as the sign and the rest as the term's name.
        const QString t = QString::fromUtf8(Vocabulary[size_t(at)]);
        return t.left(1) + ' ' + t.mid(1);
    };
    // List i takes entries 438+4i and 439+4i, so QgenFormula0 uses 438 and 439 and QgenFormula3
    // uses 450 and 451. The leading empty item puts "added" at index 1 and "taken away" at index
    // 2, the same values the formula byte's two bits hold.
    for (int i = 0; i < 4; ++i)
        lists.push_back({QString("QgenFormula%1").arg(i), {"", term(438 + 4 * i), term(439 + 4 * i)}});
    QStringList days;
    // Days 1..31 appear as texts. Item 0 is day 1.
    for (int d = 1; d <= 31; ++d) days << QString::number(d);
    lists.push_back({"MonthDoutComboBox", days});
    // The lists the pages bring with them, alike on both models.
    lists.push_back({"UserAccesLevel", {"РАБОТА", "НАСТРОЙКА", "ПОВЕРКА", "КАЛИБРОВКА"}});
    lists.push_back({"InterfaceType1", {"ПК", "GSM модем"}});
    lists.push_back({"DiscretteOutput", {"DOUT1", "DOUT2"}});
    for (const char* input : {"1", "2", "A", "B", "C", "D"}) lists.push_back({QString("InversionDin") + input, {"Нет", "Да"}});
    // The empty items hold positions 1 and 2, so "Контроль питания" stays at index 3 and
    // "Аппаратная ошибка" at index 4; the item index is the code a channel reports.
    for (int n = 1; n <= 9; ++n)
        lists.push_back({QString("V_Error%1").arg(n), {"Нет ошибок", "", "", "Контроль питания", "Аппаратная ошибка"}});
    for (int n = 1; n <= 8; ++n)
        lists.push_back({QString("t_Error%1").arg(n),
                         {"Нет ошибок", "Меньше НП", "Больше ВП", "Нет тока в цепи", "Отключен", "Аппаратная ошибка"}});
    // The pressure lists keep position 3 empty, so "Отключен" and "Аппаратная ошибка" keep the
    // same indices as in the temperature lists.
    for (int n = 1; n <= 6; ++n)
        lists.push_back(
            {QString("P_Error%1").arg(n), {"Нет ошибок", "Меньше НП", "Больше ВП", "", "Отключен", "Аппаратная ошибка"}});
    return lists;
}

}  // namespace devcommon::klrtwo
