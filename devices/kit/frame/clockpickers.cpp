/*
 * Fills the time picker, then the date picker, from six clock registers, so a valid time is shown
 * even when the date is invalid. A focused picker blocks both updates.
 */
#include "devices/kit/frame/clockpickers.h"

#include <QDateEdit>
#include <QTimeEdit>

namespace devcommon {

bool ShowClockPickers(TModbusFrame& frame, uint16_t first)
{
    auto* timePicker = frame.Control<QTimeEdit>("CurrentTimePicker");
    auto* datePicker = frame.Control<QDateEdit>("CurrentDatePicker");
    if (HasFocus(timePicker) || HasFocus(datePicker)) return true;
    const QTime t(frame.Reg(first + 3), frame.Reg(first + 4), frame.Reg(first + 5));
    if (!t.isValid()) return false;
    if (timePicker) timePicker->setTime(t);
    const QDate d(frame.Reg(first) + 2000, frame.Reg(first + 1), frame.Reg(first + 2));
    if (!d.isValid()) return false;
    if (datePicker) datePicker->setDate(d);
    return true;
}

}  // namespace devcommon
