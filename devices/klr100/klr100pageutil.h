#pragma once
// Small helpers the КЛР-Н100 pages share.
#include <QString>
#include <QStringList>
#include <QTime>
#include <QTimeEdit>
#include <cstdint>

namespace KLR_100_namespace {

// "Gmin" with 3 -> "Gmin3".
inline QString Nth(const char* prefix, int n) { return QString(prefix) + QString::number(n); }

// The names printf'ed from format with 1..count, then last when given.
inline QStringList Run(const char* format, int count, const char* last = nullptr)
{
    QStringList l;
    for (int i = 1; i <= count; ++i) l << QString::asprintf(format, i);
    if (last) l << last;
    return l;
}

inline QStringList Names(const char* const* names, int count)
{
    QStringList l;
    for (int i = 0; i < count; ++i) l << QString::fromUtf8(names[i]);
    return l;
}

// Minutes since midnight as a time of day; nothing for 24:00 and past.
inline void SetMinutesOfDay(QTimeEdit* t, uint16_t minutes)
{
    if (t && minutes < 1440) t->setTime(QTime(minutes / 60, minutes % 60));
}

}  // namespace KLR_100_namespace
