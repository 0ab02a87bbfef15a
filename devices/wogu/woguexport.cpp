#include "devices/wogu/woguframe.h"
#include "platform/exception.h"

namespace WOGU_namespace {

void TWOGU_Frame::ExportToExcel() { throw Exception("Данные не экспортированы"); }

}  // namespace WOGU_namespace
