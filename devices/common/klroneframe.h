#pragma once
#include <vector>

#include "devices/common/modbusframe.h"

// The frame side of the one-heat-system КЛР heat computers.
namespace devcommon::klrone {

// The page positions both models share; 12..14 are the set-up pages (the
// КЛР-Н20 has only the first).
enum TOnePage : int {
    opCurrentParam = 0, opArchive, opNotStaffArchive, opJournal, opMainAdjust, opImpulseAdjust,
    opTemperatureAdjust, opMainMeasurePage, opThermoContureSetup, opReaction, opNotStaffConture, opOutputs,
    opSetupPage, opSetupPage1, opSetupPage2, opServicePage, opDiagnostic, opCalibrationPage, opSMS, OnePageCount
};

// What a model adds to the family's frame tables.
struct TOneFrameModel {
    const char* ObjectName;
    const char* Model;            // help keywords are klr_<Model>_<page>
    const char* FileNamePattern;  // %1: the serial number
    const char* OutputsNode;      // caption of the outputs node
    // Below "Установки" before "SMS": the nodes of the model's set-up pages;
    // with none, the positions 13 and 14 stay empty.
    bool InternetPages;
    std::vector<const char*> ReadButtons, UpDowns;
};

// The tree, the pages and their help keywords, the save sections offered.
TFrameTables OneFrameTables(const TOneFrameModel& model);

}  // namespace devcommon::klrone
