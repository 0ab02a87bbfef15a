// The service pages of the КЛР-Н100: flow, temperature and pressure
// channels as the instrument measures them, its error counters, output
// frequencies and internet statistics, and its internal temperature.
#include <QComboBox>
#include <QLineEdit>

#include "services/services.h"
#include "util/sysutil.h"
#include "devices/kit/datafile/controlbinding.h"
#include "devices/kit/pages/pagebuilder.h"
#include "devices/kit/exchange/registerrows.h"
#include "devices/klr100/klr100frame.h"
#include "devices/klr100/klr100pageutil.h"

namespace KLR_100_namespace {

using namespace devcommon;
using namespace devcommon::klr;

namespace {
QString DottedQuad(uint32_t v)
{
    return QString("%1.%2.%3.%4").arg(v & 0xFF).arg(v >> 8 & 0xFF).arg(v >> 16 & 0xFF).arg(v >> 24);
}
}  // namespace

void TKLR100_Frame::BuildServicePages(const std::vector<QWidget*>& pages)
{
    {
        // Each block builds one page. The page controls' names must match those read in
        // ShowServiceWindow and the lists in ServiceLists.
        TPageBuilder b(pages[pgServicePage]);
        b.Group("Каналы расхода");
        b.Columns({"Частота, Гц", "Счетчик импульсов", "Расход, м3/ч", "Диагностика"});
        // One row per channel V1..V6. Each %d in the control names becomes the channel number,
        // giving FreqImpulse1..6 and so on.
        ChanelRows(b, "Канал V%1", 6, {"FreqImpulse%d", "ImpulseCounter%d", "Expense%d"}, "V_Error%d");
        b.Button("Сброс счетчиков", "ImpulseCounterButton");
        ReadFooter(b, "GetServiceButton");
    }
    {
        TPageBuilder b(pages[pgServicePage1]);
        b.Group("Каналы температуры");
        b.Columns({"Сопротивление, Ом", "Температура, °С", "Диагностика"});
        ChanelRows(b, "Канал t%1", 8, {"Resistance%d", "Temperature%d"}, "t_Error%d");
        b.Group("Каналы давления");
        b.Columns({"Ток, мА", "Давление, кгс/cм2", "Диагностика"});
        ChanelRows(b, "Канал P%1", 6, {"Current%d", "Pressure%d"}, "P_Error%d");
        ReadFooter(b, "GetServiceButton1");
    }
    {
        TPageBuilder b(pages[pgDiagnostic]);
        SystemErrorCounters(b);
        b.Group("Частоты дискретных выходов");
        b.Edit("DOUT3 (Гц)", "FreqOut3", 0, true);
        b.Edit("DOUT6 (Гц)", "FreqOut6", 0, true);
        b.GroupBelow("Статистика интернет");
        b.Edit("IP адрес прибора", "IPAddressDevice", 0, true);
        b.Edit("IP адрес клиента", "IPAddressClient", 0, true);
        b.Edit("Принято за сессию", "GPRSSessionRx", 0, true);
        b.Edit("Передано за сессию", "GPRSSessionTx", 0, true);
        b.Edit("Принято итого", "GPRSTotalRx", 0, true);
        b.Edit("Передано итого", "GPRSTotalTx", 0, true);
        b.Buttons({{"Сброс счетчиков сессии", "ResetSessionGPRS"}, {"Сброс полных счетчиков", "ResetTotalGPRS"}});
        b.Button("Считать внутреннюю температуру", "GetInternalTemperature");
        ReadFooter(b, "GetDiagnosticButton");
    }
}

std::vector<TListItems> TKLR100_Frame::ServiceLists() const
{
    std::vector<TListItems> l;
    for (int n = 1; n <= 6; ++n)
        l.push_back({Nth("V_Error", n),
                     {"Нет ошибок", "К/з линии", "Обрыв линии (Нет питания ПР)", "Сигнал \"Контроль питания ПР\"",
                      "Аппаратная ошибка"}});
    for (int n = 1; n <= 8; ++n)
        l.push_back({Nth("t_Error", n), {"Нет ошибок", "Меньше НП", "Больше ВП", "", "Аппаратная ошибка"}});
    for (int n = 1; n <= 6; ++n)
        l.push_back({Nth("P_Error", n), {"Нет ошибок", "Меньше НП", "Больше ВП", "Обр. полярность", "Аппаратная ошибка"}});
    return l;
}

void TKLR100_Frame::ShowDiagnosis(const QString& combo, uint16_t code)
{
    auto* c = Control<QComboBox>(combo);
    if (!c) return;
    // A code past the list length goes to SetComboIndex as it is. Any non-zero code turns the text
    // red.
    SetComboIndex(c, code);
    SetFontColor(c, code != 0 ? QColor(Qt::red) : QColor(Qt::black));
}

bool TKLR100_Frame::ShowServiceWindow(TRequestId id)
{
    auto edit = [this](const QString& name) { return Control<QLineEdit>(name); };
    switch (id) {
    case 37:
        for (int n = 1; n <= 6; ++n) {
            // Floats and 32-bit values take two registers per channel, so channel 1 reads 30331,
            // 30343 and 30355. Its diagnosis reads the single register 30367.
            SetControlText(edit(Nth("FreqImpulse", n)), RegFloat(uint16_t(30329 + 2 * n)), "%g");
            SetControlText(edit(Nth("ImpulseCounter", n)), Reg32(uint16_t(30341 + 2 * n)), "%u");
            SetControlText(edit(Nth("Expense", n)), RegFloat(uint16_t(30353 + 2 * n)), "%.4f");
            ShowDiagnosis(Nth("V_Error", n), Reg(uint16_t(30366 + n)));
        }
        return true;
    case 38:
        for (int n = 1; n <= 8; ++n) {
            // Resistance is in thousandths of an ohm: 123456 shows 123.456. Temperature is signed
            // hundredths: 0xFFFF shows -0.01.
            SetControlText(edit(Nth("Resistance", n)), Reg32(uint16_t(30371 + 2 * n)) * 0.001, "%.3f");
            SetControlText(edit(Nth("Temperature", n)), int16_t(Reg(uint16_t(30388 + n))) * 0.01, "%.2f");
            ShowDiagnosis(Nth("t_Error", n), Reg(uint16_t(30396 + n)));
        }
        for (int n = 1; n <= 6; ++n) {
            // Current and pressure are unsigned thousandths: 4000 shows 4.000 mA.
            SetControlText(edit(Nth("Current", n)), Reg(uint16_t(30404 + n)) * 0.001, "%.3f");
            SetControlText(edit(Nth("Pressure", n)), Reg(uint16_t(30410 + n)) * 0.001, "%.3f");
            ShowDiagnosis(Nth("P_Error", n), Reg(uint16_t(30416 + n)));
        }
        return true;
    case 40:
        // Twelve counters, SysError0..SysError11, from registers 30423..30434.
        for (int n = 0; n < 12; ++n) SetControlText(edit(Nth("SysError", n)), Reg(uint16_t(30423 + n)), "%u");
        return true;
    case 44: {
        SetControlText(edit("FreqOut3"), RegFloat(30452), "%f");
        SetControlText(edit("FreqOut6"), RegFloat(30454), "%f");
        if (auto* e = edit("IPAddressDevice")) e->setText(DottedQuad(Reg32(30456)));
        if (auto* e = edit("IPAddressClient")) e->setText(DottedQuad(Reg32(30458)));
        const char* const counters[] = {"GPRSSessionRx", "GPRSSessionTx", "GPRSTotalRx", "GPRSTotalTx"};
        for (int k = 0; k < 4; ++k) SetControlText(edit(counters[k]), Reg32(uint16_t(30460 + 2 * k)), "%u");
        return true;
    }
    case idInternalTemperature: {
        // The raw value 0..65535 is scaled to 0..1444.44 K, then converted to °C. Raw 13107 gives
        // 0.2 × 1444.44 − 273.15 = 15.74.
        const float t = float(Reg(30451) / 65535.0 * 1444.4444444444443 - 273.15);
        char text[96];
        // snprintf cuts the message at the 96-byte buffer rather than overrunning it.
        std::snprintf(text, sizeof text, "Температура внутри прибора %.2f °С", double(t));
        ConsoleMessage(text);
        return true;
    }
    default: return false;
    }
}

}  // namespace KLR_100_namespace
