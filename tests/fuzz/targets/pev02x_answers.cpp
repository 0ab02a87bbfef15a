// The ПЕ-В2 collector page's answer entry: the identification, status and
// settings, the sector table read in two halves and the archive headers of
// function 67 one by one, losses and a closing channel; the list is then
// shown in its grid.
#include <memory>

#include "devices/pev02x/pev02xframe.h"
#include "tests/fuzz/fuzztarget.h"
#include "tests/fuzz/unitdrive.h"

PARVOLITE_FUZZ_TARGET(pev02x_answers)
{
    using PEV02x_namespace::TPev02x_Frame;
    fuzz::TBytes in(data, size);
    fuzz::TUnitDrive<TPev02x_Frame> drive(
        [] {
            auto f = std::make_unique<TPev02x_Frame>(nullptr);
            f->InitTables();
            return f;
        },
        {"ArchiveInfoBitBtn"});
    drive.Feed(in);
    drive.frame->EndTransfer();
}
