#pragma once
#include <memory>
#include <string>
#include <vector>

#include "devices/family-twosystem/klrtwoexchange.h"
#include "devices/kit/frame/modbusframe.h"

// The frame side the two-heat-system heat computers share: the tree chooses a
// page and a heat system, and what belongs to one heat system is shown only
// while that heat system is chosen.
namespace devcommon::klrtwo {

class TTwoSystemFrame : public TModbusFrame {
    Q_OBJECT
public:
    // filePrefixes: the data file's name prefix by model flag.
    TTwoSystemFrame(QWidget* owner, std::unique_ptr<TTwoSystemExchange> exchange, const TFrameTables& tables,
                    std::vector<std::string> filePrefixes);

    // A window of one heat system reaches the page only while the tree has
    // that heat system chosen: a read-all brings both, one after the other.
    // The images keep every window either way.
    void ShowReply(TRequestId id) final;
    // The prefix of the model the last identification named, then the serial number.
    std::string GetDefaultFileName() override;

    TTwoSystemExchange& Exchange() const { return static_cast<TTwoSystemExchange&>(ModbusExchange()); }
    // The heat system of the chosen node: 0 ТС1, 1 ТС2, -1 none.
    int& CurrentTs = CurrentSubPage;
    uint8_t& ModelFlag = ModbusExchange().ModelFlag;

protected:
    // The model's display of one answered (or re-shown) window.
    virtual void ShowWindow(TRequestId id) = 0;
    // A page of heat systems shows the chosen one from the images.
    void PageSelected() override;

private:
    std::vector<std::string> FilePrefixes;
    std::string SerialEdit;
};

}  // namespace devcommon::klrtwo
