// The КЛР pages built from shared pieces carry each model's own texts where
// the models name a control differently: the captions of the NS masks, the
// group around the event masks and the display format of the season pickers.
#include <gtest/gtest.h>

#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <memory>
#include <string>

#include "widgets/custombitedit.h"
#include "app/devicetable.h"
#include "devices/kit/frame/deviceframe.h"
#include "tests/main/testsupport.h"
#include "tests/sim/framehost.h"

namespace {

// The frame of the device list entry with this text, built as the main window builds it.
std::unique_ptr<QWidget> Frame(const char* model)
{
    const TDeviceEntry* entry = FindDevice(DeviceIndexOfText(model));
    EXPECT_NE(entry, nullptr) << model;
    if (!entry) return nullptr;
    TDeviceFrame* frame = entry->create(nullptr);
    if (entry->hasStartup) frame->InitTables();
    return std::unique_ptr<QWidget>(frame);
}

// The caption of the row that holds the control: the label naming it.
std::string Label(QWidget* frame, const char* control)
{
    auto* w = frame->findChild<QWidget*>(control);
    if (!w) return "no control " + std::string(control);
    for (QLabel* l : frame->findChildren<QLabel*>())
        if (l->buddy() == w) return l->text().toStdString();
    return "";
}

// The captions of the group boxes around the control, the innermost first.
std::vector<std::string> Groups(QWidget* frame, const char* control)
{
    std::vector<std::string> out;
    auto* w = frame->findChild<QWidget*>(control);
    for (QWidget* p = w ? w->parentWidget() : nullptr; p && p != frame; p = p->parentWidget())
        if (auto* g = qobject_cast<QGroupBox*>(p)) out.push_back(g->title().toStdString());
    return out;
}

class KlrPageTexts : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::ResetSettings();
        SetServiceHost(&host);
    }
    void TearDown() override { SetServiceHost(nullptr); }
    sim::TPoolHost host;
};

}  // namespace

TEST_F(KlrPageTexts, MaskCaptionsAreTheModelsOwn)
{
    struct Row {
        const char* model;
        const char* control;
        const char* label;
    };
    const Row rows[] = {
        // The КЛР-Н20's outputs name their hardware and heat-system masks
        // shorter than its SMS page does.
        {"КЛР-Н20", "OutSysNotStaffMask", "Маска аппар. НС"},
        {"КЛР-Н20", "OutNotStaffContureMask", "НС ТС"},
        {"КЛР-Н20", "OutSystemFlagsMask", "Маска фл.внеш.соб."},
        {"КЛР-Н20", "SmsSysNotStaffMask", "Маска аппартных НС"},
        {"КЛР-Н20", "SmsNotStaffContureMask", "НС тепловой системы"},
        {"КЛР-Н20", "NotStaffConture2", "НС тепловой системы"},
        {"КЛР-Н120", "OutSysNotStaffMask", "Маска аппартных НС"},
        {"КЛР-Н120", "OutNotStaffContureMask", "НС тепловой системы"},
        {"КЛР-Н120", "GprsSysNotStaffMask", "Маска аппартных НС"},
        {"КЛР-Н30", "OutSysNotStaffMask", "Маска аппар. НС"},
        {"КЛР-Н30", "SmsSysNotStaffMask", "Маска аппартных НС"},
        {"КЛР-Н130", "OutSysNotStaffMask", "Маска аппартных НС"},
        {"КЛР-Н130", "OutNotStaffContureMask", "НС ТС"},
    };
    for (const char* model : {"КЛР-Н20", "КЛР-Н120", "КЛР-Н30", "КЛР-Н130"}) {
        std::unique_ptr<QWidget> frame = Frame(model);
        ASSERT_TRUE(frame);
        for (const Row& r : rows) {
            if (std::string(r.model) != model) continue;
            EXPECT_EQ(Label(frame.get(), r.control), r.label) << model << " " << r.control;
        }
    }
}

// Both one-heat-system models keep the three events inside the group of the
// write that sets them all.
TEST_F(KlrPageTexts, EventMasksStandInOneGroup)
{
    const std::pair<const char*, int> models[] = {{"КЛР-Н20", 3}, {"КЛР-Н120", 3}, {"КЛР-Н130", 4}, {"КЛР-Н30", 4}};
    for (const auto& [model, count] : models) {
        std::unique_ptr<QWidget> frame = Frame(model);
        ASSERT_TRUE(frame);
        for (int e = 1; e <= count; ++e) {
            const std::string event = "Событие " + std::to_string(e);
            for (const char* kind : {"NotStaffChanel", "NotStaffConture"}) {
                const std::string control = kind + std::to_string(e);
                EXPECT_EQ(Groups(frame.get(), control.c_str()), (std::vector<std::string>{event, "Маски событий ТС"}))
                    << model << " " << control;
            }
        }
    }
}

TEST_F(KlrPageTexts, SeasonPickersShowDayAndMonthAsTheModelWritesThem)
{
    struct Row {
        const char* model;
        const char* format;
        const char* shown;  // 30 September
    };
    const Row rows[] = {
        {"КЛР-Н20", "ddMMMM", "30сентября"},
        {"КЛР-Н130", "ddMMMM", "30сентября"},
        {"КЛР-Н100", "ddMMMM", "30сентября"},
        {"КЛР-Н120", "dd MMMM", "30 сентября"},
        {"КЛР-Н30", "dd MMMM", "30 сентября"},
    };
    for (const Row& r : rows) {
        std::unique_ptr<QWidget> frame = Frame(r.model);
        ASSERT_TRUE(frame);
        for (const char* name : {"SummerPeriodStart", "WinterPeriodStart"}) {
            auto* picker = frame->findChild<QDateEdit*>(name);
            ASSERT_NE(picker, nullptr) << r.model << " " << name;
            EXPECT_EQ(picker->displayFormat().toStdString(), r.format) << r.model << " " << name;
            picker->setDate(QDate(2000, 9, 30));
            EXPECT_EQ(picker->text().toStdString(), r.shown) << r.model << " " << name;
        }
    }
}

TEST_F(KlrPageTexts, ArchivePeriodPickersShowDaySlashMonthSlashYear)
{
    for (const char* model : {"КЛР-Н100", "КЛР-Н20", "ГУ-03.X.Х"}) {
        std::unique_ptr<QWidget> frame = Frame(model);
        ASSERT_TRUE(frame);
        for (const char* name : {"ArchiveTimeBegin", "ArchiveTimeEnd"}) {
            auto* picker = frame->findChild<QDateEdit*>(name);
            ASSERT_NE(picker, nullptr) << model << " " << name;
            picker->setDate(QDate(2024, 3, 5));
            EXPECT_EQ(picker->text().toStdString(), "05/03/2024") << model << " " << name;
        }
    }
}

// The КЛР-Н20 counts the cells of its input, output and channel bits from 1,
// and names its channel thresholds right of their rows; the КЛР-Н120 does
// neither.
TEST_F(KlrPageTexts, Klr20BitsCountFromOneAndThresholdsCarryTheirNames)
{
    std::unique_ptr<QWidget> klr20 = Frame("КЛР-Н20");
    std::unique_ptr<QWidget> klr120 = Frame("КЛР-Н120");
    ASSERT_TRUE(klr20 && klr120);
    for (const char* name : {"DiscretteOutput", "LineTestBits", "PowerControlBits", "InputPolarity", "OutputRegister",
                             "OutputPolarity", "CalibrationChanel"}) {
        auto* bits = klr20->findChild<TCustomBitEdit*>(name);
        ASSERT_NE(bits, nullptr) << name;
        EXPECT_EQ(bits->FirstBitSym(), '1') << name;
        auto* other = klr120->findChild<TCustomBitEdit*>(name);
        ASSERT_NE(other, nullptr) << name;
        EXPECT_EQ(other->FirstBitSym(), '0') << name;
    }
    // The names stand in the row of their values, right of the last one.
    struct Row {
        const char* last;  // the row's last value
        std::vector<const char*> names;
    };
    const Row rows[] = {
        {"Contract_g3", {"g_дог1", "g_дог2", "g_дог3"}}, {"Hi_g3", {"g_вп1", "g_вп2", "g_вп3"}},
        {"Lo_g3", {"g_нп1", "g_нп2", "g_нп3"}},          {"Gmin3", {"g_мин1", "g_мин2", "g_мин3"}},
        {"Contract_t2", {"t_дог1", "t_дог2"}},           {"Hi_t2", {"t_вп1", "t_вп2"}},
        {"Lo_t2", {"t_нп1", "t_нп2"}},                   {"Contract_P2", {"P_дог1", "P_дог2"}},
        {"Hi_P2", {"P_вп1", "P_вп2"}},                   {"Lo_P2", {"P_нп1", "P_нп2"}},
    };
    auto label = [](QWidget* frame, const char* text) -> QLabel* {
        for (QLabel* l : frame->findChildren<QLabel*>())
            if (l->text() == QString::fromUtf8(text)) return l;
        return nullptr;
    };
    for (const Row& r : rows) {
        auto* last = klr20->findChild<QWidget*>(r.last);
        ASSERT_NE(last, nullptr) << r.last;
        auto* grid = qobject_cast<QGridLayout*>(last->parentWidget()->layout());
        ASSERT_NE(grid, nullptr) << r.last;
        auto cell = [grid](QWidget* w) {
            // A label stands in the grid itself or in a box that does.
            while (w && grid->indexOf(w) < 0) w = w->parentWidget();
            int row = -1, column = -1, rows = 0, columns = 0;
            if (w) grid->getItemPosition(grid->indexOf(w), &row, &column, &rows, &columns);
            return std::pair{row, column};
        };
        const auto [row, column] = cell(last);
        int at = -1;
        for (const char* name : r.names) {
            QLabel* l = label(klr20.get(), name);
            ASSERT_NE(l, nullptr) << name;
            EXPECT_EQ(label(klr120.get(), name), nullptr) << name;
            EXPECT_EQ(cell(l), std::pair(row, column + 1)) << name;
            const int index = l->parentWidget()->layout()->indexOf(l);
            EXPECT_GT(index, at) << name << " after the one before";
            at = index;
        }
    }
}
