/*
 * Saving, loading and workbook export of the frame are empty; the streams stay untouched.
 */
#include "devices/wogu/woguframe.h"

namespace WOGU_namespace {

void TWOGU_Frame::SaveToStream(std::ostream&) {}
void TWOGU_Frame::LoadFromStream(std::istream&) {}
void TWOGU_Frame::ExportToExcel() {}

}  // namespace WOGU_namespace
