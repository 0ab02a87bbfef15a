/*
 * Holds the static tables that configure the КЛР-Н90/Н60 frame and its model-specific behaviour,
 * then constructs the frame over a new exchange. KLR90ModelTables points at KLR90FrameTables, so
 * the frame table is built the first time the model table is. Both tables are function-local
 * statics, built on first call.
 */
#include "devices/klr90/klr90frame.h"

#include "devices/family-twosystem/klrtwovocab.h"

namespace KLR90_namespace {

using namespace devcommon;

const TFrameTables& KLR90FrameTables()
{
    // The default file name pattern uses the КЛР-Н60 prefix, matching the model flag the
    // identification starts with.
    static const TFrameTables tables{
        .ObjectName = "KLR90_Frame",
        .HelpKeyword = "klr_n90_main",
        .FileNamePattern = "KLR60_%1",
        .SerialEdit = "SerialNumber",
        .Tree = TwoSystemTree(),
        .Pages = TwoSystemPages("klr_n90_"),
        .ReadButtons = TwoSystemReadButtons(),
        .WriteButtons = [] {
            std::vector<const char*> buttons = TwoSystemWriteButtons();
            // The family's write buttons, plus this model's counter reset and LCD calibration
            // buttons.
            buttons.insert(buttons.end(), {"ZeroCountersBitBtn", "SetLcdCalibration"});
            return buttons;
        }(),
        .UpDowns = TwoSystemUpDowns(),
        // Sections 0..8: no calibration table.
        .VisibleMask = 511,
    };
    return tables;
}

const TTwoModelTables& KLR90ModelTables()
{
    static const TTwoModelTables tables{
        .Frame = &KLR90FrameTables(),
        .FilePrefixes = {FileNamePrefix(ModelKlr90), FileNamePrefix(ModelKlr60)},
        // A КЛР-Н60 has no flow channels in its second heat system.
        .NoTs2FlowFlag = ModelKlr60,
        .PulseWeights = {Vocabulary.begin() + 216, Vocabulary.begin() + 231},
        .PulseWeightLo = 0.00001,
        .PulseWeightHi = 100,
        .PulseWeightMessage = "Вес импульса должен быть в диапазоне 0.00001...100 м3/имп",
        .PulseWeightCaption = "Вес (м3/имп)",
        .CutOffCaption = "G_отс",
        .JournalUnits = {" м3/имп", " м3(кВт*ч)/имп"},
        .BatteryWrite = idWriteBatteryCapacity,
        .ZeroCountersWrite = idWriteZeroCounters,
        .ZeroCountersButton = "ZeroCountersBitBtn",
        .LcdWrite = idWriteLcdCalibration,
        .ContrastRange = "ContrastRange",
    };
    return tables;
}

TKLR90_Frame::TKLR90_Frame(QWidget* owner)
    : TTwoModelFrame(owner, std::make_unique<TKLR90Exchange>(ServiceSender()), KLR90ModelTables())
{
    BuildFrame();
    InitArchiveTable(true);
}

}  // namespace KLR90_namespace
