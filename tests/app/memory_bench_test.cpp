// Not part of the suite (run with --gtest_also_run_disabled_tests, or
// scripts/bench.sh): the resident memory of the program during and after the
// main window opens a КЛР-Н130 data file holding the largest hour ring,
// 65,535 records with every field written, with no model chosen before.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/mainform.h"
#include "services/saveselect.h"
#include "devices/kit/datafile/datafile.h"
#include "devices/kit/datafile/recordtable.h"
#include "devices/klr130/klr130datafile.h"
#include "platform/settings.h"
#include "tests/main/testsupport.h"
#include "tests/sim/fakepool.h"

namespace {

// A line of /proc/self/status (VmRSS now, VmHWM the peak), in megabytes.
double StatusMb(const char* key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const size_t length = std::strlen(key);
    while (std::getline(status, line))
        if (line.rfind(key, 0) == 0 && line.size() > length) return std::stod(line.substr(length)) / 1024.0;
    return 0;
}

// Starts the peak over from the resident memory now; false where the kernel
// does not offer it.
bool ResetPeak() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.flush();
    return bool(clear);
}

// A value in every field of the record, each of its kind and with as many
// digits as the field holds, so the file is as long as a real one gets.
void FillEveryField(const devcommon::TRecordLayout& layout, void* record, size_t i) {
    using devcommon::TFieldType;
    auto* bytes = static_cast<uint8_t*>(record);
    for (const devcommon::TRecordPart& part : layout.parts)
        for (const devcommon::TField& f : part.fields) {
            uint8_t* at = bytes + part.base + f.offset;
            switch (f.type) {
                case TFieldType::Real:
                    if (f.size == 8) {
                        const double v = 123456.789012345 + double(i) * 0.1234567;
                        std::memcpy(at, &v, 8);
                    } else {
                        const float v = 12345.678f + float(i % 1000) * 0.3719f;
                        std::memcpy(at, &v, 4);
                    }
                    break;
                case TFieldType::Number: {
                    const int32_t v = -1234567890 + int32_t(i * 7919);
                    std::memcpy(at, &v, 4);
                    break;
                }
                case TFieldType::Bits: {
                    uint16_t word;
                    std::memcpy(&word, at, 2);
                    word = uint16_t(word | (((1u << f.width) - 1) << f.shift));
                    std::memcpy(at, &word, 2);
                    break;
                }
                case TFieldType::FitThousandths:
                case TFieldType::Thousandths:
                case TFieldType::TenThousandths:
                case TFieldType::Hundredths:
                case TFieldType::Unsigned:
                    if (f.size == 1) {
                        at[0] = uint8_t(100 + i % 155);
                    } else {
                        const uint16_t v = uint16_t(30001 + i % 2000);
                        std::memcpy(at, &v, 2);
                    }
                    break;
            }
        }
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
            FillEveryField(HourArchiveLayout, &h, i);
            h.Year = 24;
            h.Month = uint8_t(1 + i / 744 % 12);
            h.Date = uint8_t(1 + i / 24 % 28);
            h.Hour = uint8_t(i % 24);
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
    const double before = StatusMb("VmRSS:");
    const bool peakKept = ResetPeak();
    form->FileOpenAccept(path);
    test::Pump();
    const double peak = StatusMb("VmHWM:");
    const double after = StatusMb("VmRSS:");
    const bool loaded = form->ConsoleMemo->toPlainText().contains("загружен");
    form.reset();
    SaveSelectForm = nullptr;
    ASSERT_TRUE(loaded);
    ASSERT_TRUE(peakKept) << "the kernel keeps no resettable peak";
    std::printf("memory: opening 65,535 hour records with every field written (%.0f MB file): peak %.0f MB "
                "(goal < 300 MB), settled %.0f MB (goal < 150 MB), %.0f MB with the window before\n",
                double(std::filesystem::file_size(path)) / 1048576.0, peak, after, before);
}
