/*
 * Describes the ЗНТ-9 to the two-system exchange: its identification, the family profile extended
 * with the efficiency page, and the conversion of firmware 1.0 archive records. The profile is
 * built once, on first use. AcceptArchiveRecord converts a record in place only while Firmware10
 * is set, which the frame does from the version of each identification.
 */
#include "devices/znt9/znt9exchange.h"

#include <cstring>

namespace ZNT9_namespace {

using namespace devcommon;
using namespace devcommon::klrtwo;

// Both modifications share the tag and differ only in the modification byte at offset 7, which is
// also the model flag; major and minor version bytes at 9 and 10 fill the "%d.%d" of the name.
const TTwoModel& ZNT9Model()
{
    // A tag of four characters, then the modification and the version.
    static const TTwoModel model{
        TIdentification{.Length = 13,
                        .FamilyTag = "ZNT9",
                        .ModificationOffset = 7,
                        .MajorOffset = 9,
                        .MinorOffset = 10,
                        .Models = {{"ZNT9", Modification01, Modification01, "ЗНТ-9-01 версия %d.%d"},
                                   {"ZNT9", Modification02, Modification02, "ЗНТ-9-02 версия %d.%d"}},
                        .InitialModelFlag = Modification01},
        idFirstChunk, idFirstSearch};
    return model;
}

const TExchangeProfile& ZNT9Profile()
{
    static const TExchangeProfile profile = [] {
        TExchangeProfile p = TwoSystemProfile(ZNT9Model());
        constexpr int efficiencyPage = 21;
        // Four floats of two registers each start at 30535, hence 8 registers; the parameters take
        // two floats, six 16-bit values and one float, 12 registers from 40563 to 40574.
        p.Windows.push_back({efficiencyPage, idEfficiencyValues, 30535, 8});
        p.Windows.push_back({efficiencyPage, idEfficiencyParams, 40563, 12});
        p.LivePages.push_back(efficiencyPage);
        // The efficiency write covers the same 12 registers as the parameter window; each of the
        // others is a single register.
        p.Writes.insert(p.Writes.end(), {
            {20, idWriteBatteryCapacity, 40562, 1},
            {19, idWriteLcdCalibration, 40087, 1},
            {efficiencyPage, idWriteEfficiency, 40563, 12},
            {efficiencyPage, idWriteClearEfficiency, 40053, 1},
        });
        p.Confirmations.insert(p.Confirmations.end(), {
            {idWriteBatteryCapacity, "Счетчики потребления энергии от батареи сброшены", false},
            {idWriteLcdCalibration, "Калибровка ЖКИ установлена", false},
            {idWriteEfficiency, "Параметры эффективности установлены", false},
            {idWriteClearEfficiency, "Счетчики эффективности сброшены", false},
        });
        return p;
    }();
    return profile;
}

namespace {

// memcpy reads the possibly unaligned bytes in host order, with no byte swap.
uint16_t U16(const uint8_t* at)
{
    uint16_t v;
    std::memcpy(&v, at, 2);
    return v;
}
void SetU16(uint8_t* at, uint16_t v) { std::memcpy(at, &v, 2); }

}  // namespace

void FixOldArchiveRecord(ArchiveStruct& record)
{
    // Each triple starts 6 bytes after the one before it (60, 66, 72, 78), and every one moves
    // down by one triple; each value is read before its place is written.
    for (ArchiveTsPart& ts : record.Ts) {
        auto* part = reinterpret_cast<uint8_t*>(&ts);
        for (int k = 0; k < 3; ++k) {
            // A zero in the second triple keeps the temperature where it is.
            if (const uint16_t t = U16(part + 66 + 2 * k)) SetU16(part + 60 + 2 * k, t);
            SetU16(part + 66 + 2 * k, U16(part + 72 + 2 * k));
            SetU16(part + 72 + 2 * k, U16(part + 78 + 2 * k));
        }
        // Two more 16-bit values move down by 6 bytes, to 78 and 80, which the loop has already
        // read.
        SetU16(part + 78, U16(part + 84));
        SetU16(part + 80, U16(part + 86));
        // CHNS, TSNS and the scheme: the two ranges share a byte.
        std::memmove(part + 94, part + 88, 7);
        const uint16_t work = U16(part + 78), stop = U16(part + 80);
        const uint16_t tns[6] = {work, 0, 0, 0, stop, 0};
        // The two old times become the first and fifth of six NS times, the others zero.
        for (int i = 0; i < 6; ++i) SetU16(part + 82 + 2 * i, tns[i]);
    }
}

// Totals have named fields: only their NS times need the same first-and-fifth spreading.
void FixOldTotalRecord(ArchiveTotalStruct& record)
{
    for (TotalTsPart& ts : record.Ts) {
        ts.Tns1 = ts.Twork;
        ts.Tns2 = ts.Tns3 = ts.Tns4 = 0;
        ts.Tns5 = ts.Tstop;
        ts.Tns6 = 0;
    }
}

// The kind is not used; either pointer may be null, and only a non-null one is converted.
void TZNT9Exchange::AcceptArchiveRecord(TArchiveKind, ArchiveStruct* record, ArchiveTotalStruct* total)
{
    if (!Firmware10) return;
    if (record) FixOldArchiveRecord(*record);
    if (total) FixOldTotalRecord(*total);
}

}  // namespace ZNT9_namespace
