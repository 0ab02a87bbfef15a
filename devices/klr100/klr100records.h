#pragma once
#include <array>
#include <string>

#include "util/klrutil.h"
#include "devices/kit/klr/klrrecords.h"
#include "devices/klr100/klr100core.h"

// Display texts of the КЛР-Н100's archive records, NS events and operator
// journal.
namespace KLR_100_namespace {

// The names of the heat-supply schemes by Sheme & 0x7F.
constexpr int SchemeCount = 41;
extern const char* const SchemeNames[SchemeCount];
// The scheme's name; an empty text for a number past the table.
std::string SchemeName(uint8_t sheme);

// Flag names of the NS groups and the archive flag words.
extern const char* const SysNsNames[14];
extern const char* const ExtrEventNames[16];
extern const char* const TcFlagNames[16];
extern const char* const ChannelNsNames[30];
extern const char* const TcNsNames[16];

// The texts of one part of an archive record. A decoder writes the date and
// the texts of the part asked for (-1 the general part, 0..3 a contour); the
// other texts keep what they held, so one struct serves a whole table.
struct ArchiveDecodeStruct {
    static constexpr int TextCount = 44;
    TDateTime DateTime = 0;
    std::string DateText, Ton, Toff, tcw, Pcw, tair, SysNS, ExtrEvnt, FlagsTC, Ton_tot, Toff_tot;
    std::string Qo, Qgvs, G1, G2, G3, V1, V2, V3, t1, t2, t3, P1, P2, P3, Sheme, CHNS, TCNS;
    std::string EV1, EV2, EV3, TCwork;
    std::string Qo_tot, Qgvs_tot, G1_tot, G2_tot, G3_tot, V1_tot, V2_tot, V3_tot;
    std::string EV1_tot, EV2_tot, EV3_tot, TCwork_tot;

    // False for a missed or erased page.
    bool DecodeDayRecord(const DayArchiveVaultStruct& record, int part);
    bool DecodeHourRecord(const HourArchiveVaultStruct& record, int part);
    // The 44 texts in slot order, the date first.
    std::array<const std::string*, TextCount> Texts() const;
};

// The texts of one NS event.
struct NotStaffDecodedStruct {
    TDateTime Date = 0, Time = 0;
    std::string DateTimeText, FlagText, StateText;
    bool Decode(const NotStaffPreDecodedStruct& event);
};

// The names of the flags set in an archive record's flag words.
struct NotStaffArchiveDecodeStruct {
    TDateTime DateTime = 0;
    std::string DateText, SysNS, ExtrEvnt, FlagsTC, CHNS, TCNS;
    bool DecodeDayRecord(const DayArchiveVaultStruct& record, int part);
    bool DecodeHourRecord(const HourArchiveVaultStruct& record, int part);
};

// The operator journal's parameters and value lists.
const devcommon::klr::TRecordTables& JournalTables();

struct JournalDecodeStruct {
    TDateTime Date = 0, Time = 0;
    std::string DateTimeText, ParamText, OldValueText, NewValueText;
    bool Decode(const JournalStruct& record);
};

}  // namespace KLR_100_namespace
