/*
 * Saves and loads the КЛР-Н90/Н60 data file through the family's two-system file code. It first
 * fills in this model's links: both model roots, a save root chosen by the model flag, and the
 * model key.
 */
#include "devices/klr90/klr90datafile.h"

#include "devices/klr90/klr90frame.h"

namespace KLR90_namespace {

using namespace devcommon::klrtwo;

TGroupList DeviceSettingGroups(TKLR90_Frame& frame) { return TwoDeviceSettingGroups(frame); }

TTwoFileLinks DataFileLinks(TKLR90_Frame& f)
{
    TTwoFileLinks l = TwoModelFileLinks(f);
    l.Roots = {DataFileRoots[ModelKlr90], DataFileRoots[ModelKlr60]};
    // Any flag other than ModelKlr90 saves under the КЛР-Н60 root, including the ModelKlr60 flag
    // the identification starts with.
    l.SaveRoot = DataFileRoots[f.ModelFlag == ModelKlr90 ? ModelKlr90 : ModelKlr60];
    l.ModelKey = DataFileModelKey;
    return l;
}

void TKLR90_Frame::SaveToStream(std::ostream& out) { SaveTwoFile(DataFileLinks(*this), out); }

void TKLR90_Frame::LoadFromStream(std::istream& in) { LoadTwoFile(DataFileLinks(*this), in); }

}  // namespace KLR90_namespace
