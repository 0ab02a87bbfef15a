// Not part of the suite (run with --gtest_also_run_disabled_tests, or
// scripts/bench.sh): the resident memory of the program after the main
// window opens a КЛР-Н130 data file holding the largest hour ring, 65,535
// records, with no model chosen before.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

#include "app/mainform.h"
#include "app/services/saveselect.h"
#include "devices/common/datafile.h"
#include "devices/common/recordtable.h"
#include "devices/klr130/klr130datafile.h"
#include "platform/settings.h"
#include "tests/main/testsupport.h"
#include "tests/sim/fakepool.h"

namespace {

// VmRSS of /proc/self/status, in megabytes.
double ResidentMb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

}  // namespace

TEST(MemoryBenchmark, DISABLED_ResidentAfterOpeningTheLargestHourRing) {
    using namespace KLR_130_namespace;
    QTemporaryDir dir;
    const std::string path = (dir.path() + "/hours.xml").toStdString();
    {
        std::vector<HourArchiveStruct> hours(65535);
        for (size_t i = 0; i < hours.size(); ++i) {
            HourArchiveStruct& h = hours[i];
            h.Year = 24;
            h.Month = uint8_t(1 + i / 744 % 12);
            h.Date = uint8_t(1 + i / 24 % 28);
            h.Hour = uint8_t(i % 24);
            h.t1 = int16_t(i % 9000);
            h.Q1 = float(i) * 0.37f;
        }
        pugi::xml_document doc;
        devcommon::WriteRecordSection(devcommon::NewDataDocument(doc, DataFileRoot), HourArchiveLayout, hours);
        std::ofstream out(path, std::ios::binary);
        out << devcommon::DataDocumentText(doc);
    }
    test::ResetSettings();
    TSaveSelectForm saveSelect;
    SaveSelectForm = &saveSelect;
    auto form = std::make_unique<TMainForm>([](QWidget*, QWidget*, QWidget*) { return new sim::TFakeChanelPool; });
    form->AutoRequest->setChecked(false);
    test::Pump();
    const double before = ResidentMb();
    form->FileOpenAccept(path);
    test::Pump();
    const double after = ResidentMb();
    const bool loaded = form->ConsoleMemo->toPlainText().contains("загружен");
    form.reset();
    SaveSelectForm = nullptr;
    ASSERT_TRUE(loaded);
    std::printf("memory: resident %.0f MB after opening 65,535 hour records (%.0f MB with the window before); "
                "goal <= 150 MB\n",
                after, before);
}
