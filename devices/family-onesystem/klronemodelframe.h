#pragma once
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <vector>

#include "devices/family-onesystem/klronedatafile.h"
#include "devices/family-onesystem/klroneexport.h"
#include "devices/family-onesystem/klroneframe.h"
#include "devices/family-onesystem/klronegrids.h"

namespace devcommon::klrone {

// The frame of one one-heat-system model: the family's frame with the NS
// events in the model's own record type, and the data file and workbook
// made from the model's tables. Event is the model's pre-decoded NS event;
// flag, its byte of the flag number and new state.
template <class Event>
class TOneModelFrame : public TOneSystemFrame {
public:
    // The NS events the NS-journal grid shows.
    std::vector<Event> NotStaffEvents;
    std::vector<CalibrationDataType>& CalibrationPoints = CalibrationRecords;

    void SaveToStream(std::ostream& out) override { SaveOneDataFile(File, OneFrameLinks(*this), out); }
    void LoadFromStream(std::istream& in) override { LoadOneDataFile(File, OneFrameLinks(*this), in); }
    void ExportToExcel() override { ExportOneFrame(WorkbookModel(), *this, Flag); }

protected:
    TOneModelFrame(QWidget* owner, std::unique_ptr<TOneSystemExchange> exchange, const TOneFrameTables& tables,
                   const TOneFileModel& file, uint8_t Event::*flag)
        : TOneSystemFrame(owner, std::move(exchange), tables,
                          [this, &tables, flag](TGoodTable* grid, const std::vector<JournalStruct>& journal) {
                              FillOneNotStaffTable(grid, journal, NotStaffEvents, flag, tables.Records);
                          }),
          File(file),
          Flag(flag)
    {
    }

    virtual const TOneSheetModel& WorkbookModel() const = 0;

private:
    const TOneFileModel& File;
    uint8_t Event::*Flag;
};

}  // namespace devcommon::klrone
