// What the КЛР-Н130 frame adds to the family's heat-scheme view: the
// abnormal situations of an archive record on the console, the GPRS operator
// presets and the search of the archives by date.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPainter>
#include <initializer_list>

#include "app/controls/custombitedit.h"
#include "app/controls/drawthermosheme.h"
#include "app/controls/goodtable.h"
#include "app/services/services.h"
#include "app/util/klrutil.h"
#include "app/util/sysutil.h"
#include "devices/klr130/klr130frame.h"
#include "devices/klr130/klr130vocab.h"

namespace KLR_130_namespace {

namespace {
int ItemOf(const QComboBox* combo) { return combo ? combo->currentIndex() : -1; }
}  // namespace

void TKLR130_Frame::HourArchiveKeyPress(TGoodTable* sender, QChar&)
{
    if (PageIndex != pgArchive || !sender) return;
    const size_t r = size_t(unsigned(sender->Row()));
    NotStaffArchiveDecodeStruct decoded;
    std::string kind;
    const QString name = sender->objectName();
    if (name == "HourArchive") {
        if (r >= HourRecords.size() || !decoded.DecodeHourRecord(HourRecords[r])) return;
        kind = "Часовой";
    } else if (name == "DayArchive" || name == "MonthArchive") {
        const auto& records = name == "DayArchive" ? DayRecords : MonthRecords;
        if (r >= records.size() || !decoded.DecodeDayRecord(records[r])) return;
        kind = name == "DayArchive" ? "Суточный" : "Месячный";
    } else {
        return;
    }
    std::string text = kind + " архив " + decoded.DateText + "\r\n";
    const std::pair<const char*, const std::string*> lists[] = {
        {"Аппаратные НС\r\n", &decoded.SysNSList},
        {"Флаги внешних событий\r\n", &decoded.ExtrEvntList},
        {"Канальные НС\r\n", &decoded.CHNSList},
        {"НС ТС\r\n", &decoded.TCNSList},
    };
    for (const auto& [title, list] : lists)
        if (!list->empty()) text += title + *list + "\r\n";
    text += std::string(41, '-');
    ConsoleLine(text, false);
}

void TKLR130_Frame::ProviderNamesChange()
{
    const int op = ItemOf(Control<QComboBox>("ProviderNames"));
    const char* const fields[4] = {"ApnString", "ProviderNumber", "Login", "PPPPassword"};
    for (int k = 0; k < 4; ++k)
        if (auto* e = Control<QLineEdit>(fields[k])) e->setText(QString::fromStdString(GetGprsPreset(op, k)));
}

bool TKLR130_Frame::FindArchiveRecordByDate(int kind, const uint8_t* date, int& index) const
{
    const int found = FindArchiveRecord(Exchange, kind, date);
    if (found >= 0) index = found;
    return found >= 0;
}

}  // namespace KLR_130_namespace
