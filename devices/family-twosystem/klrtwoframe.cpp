/*
 * Gives the family's frames their heat-system filter: a reply or a page re-show reaches a model's
 * `ShowWindow` only if its window belongs to no heat system or to the one chosen in the tree. It
 * also builds the default data file name from the model's prefix and the serial edit's text.
 */
#include "devices/family-twosystem/klrtwoframe.h"

#include <QLineEdit>

namespace devcommon::klrtwo {

TTwoSystemFrame::TTwoSystemFrame(QWidget* owner, std::unique_ptr<TTwoSystemExchange> exchange,
                                 const TFrameTables& tables, std::vector<std::string> filePrefixes)
    : TModbusFrame(owner, std::move(exchange), tables), FilePrefixes(std::move(filePrefixes)),
      SerialEdit(tables.SerialEdit ? tables.SerialEdit : "")
{
}

void TTwoSystemFrame::ShowReply(TRequestId id)
{
    const TRegisterWindow* w = ModbusExchange().FindWindow(id);
    // Windows that are not found or that have HeatSystem -1 are always shown.
    if (w && w->HeatSystem >= 0 && w->HeatSystem != CurrentTs) return;
    ShowWindow(id);
}

void TTwoSystemFrame::PageSelected()
{
    // Only the chosen heat system's windows are re-shown here; windows with HeatSystem -1 are left
    // alone.
    for (const TRegisterWindow& w : ModbusExchange().Profile().Windows)
        if (w.Page == CurrentPage && w.HeatSystem >= 0 && w.HeatSystem == CurrentTs) ShowWindow(w.Id);
}

std::string TTwoSystemFrame::GetDefaultFileName()
{
    // An unknown model flag gives no prefix. A missing serial edit leaves the prefix alone.
    std::string name = ModelFlag < FilePrefixes.size() ? FilePrefixes[ModelFlag] : std::string();
    if (const auto* serial = Control<QLineEdit>(QString::fromStdString(SerialEdit)))
        name += serial->text().toStdString();
    return name;
}

}  // namespace devcommon::klrtwo
