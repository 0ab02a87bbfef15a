#include "app/klrpower.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <memory>

#include "app/mainform.h"
#include "tests/main/testsupport.h"

namespace {
struct Fixture {
    std::unique_ptr<TKlrPowerForm> form = std::make_unique<TKlrPowerForm>();
    Fixture() { form->FormActivate(); }
    std::string Result() const { return form->WorkTime->text().toStdString(); }
    void SetAll(std::array<QLineEdit*, 5>& edits, const char* text) {
        for (QLineEdit* e : edits) e->setText(text);
    }
};
}  // namespace

TEST(KlrPower, ReferenceResults) {
    Fixture f;
    EXPECT_EQ(f.form->windowTitle().toStdString(), "Расчет времени работы КЛР-Н20, КЛР-Н30");
    EXPECT_EQ(f.form->KlrComboBox->currentText().toStdString(), "КЛР-Н30");
    EXPECT_EQ(f.form->ImpulseWeight[0]->count(), 19);
    EXPECT_EQ(f.form->ImpulseWeight[4]->currentText(), "0.001");
    EXPECT_EQ(f.form->MeasurePeriod->currentText().toStdString(), "60 сек");
    EXPECT_EQ(f.form->LCD1->text().toStdString(), "Часов  в месяц");
    EXPECT_EQ(f.Result(), "8.4");

    // The КЛР-Н20 has three flow and two temperature channels.
    f.form->KlrComboBox->setCurrentIndex(0);
    f.form->OnChangeKlr();
    EXPECT_TRUE(f.form->ChanelV[3]->isHidden());
    EXPECT_TRUE(f.form->Freq[4]->isHidden());
    EXPECT_TRUE(f.form->ChanelT[2]->isHidden());
    EXPECT_FALSE(f.form->ChanelT[1]->isHidden());
    EXPECT_EQ(f.Result(), "10.1");
    f.form->KlrComboBox->setCurrentIndex(1);
    f.form->OnChangeKlr();
    EXPECT_EQ(f.Result(), "8.4");

    // Nothing connected and no usage: the base measurement and the fixed currents remain.
    for (QCheckBox* b : f.form->ChanelV) b->setChecked(false);
    for (QCheckBox* b : f.form->ChanelT) b->setChecked(false);
    f.form->LCDTime1->setText("0");
    f.form->UARTTime1->setText("0");
    f.form->CalculateButtonClick();
    EXPECT_EQ(f.Result(), "16.7");
}

TEST(KlrPower, FrequencyCaps) {
    Fixture f;
    EXPECT_EQ(f.form->Freq[0]->text(), "13.8889");  // 50 m3/h at 0.001 m3 per pulse
    struct Case {
        const char* flow;
        const char* length;
        int filter;
        const char* freq;
        const char* flowAfter;
    };
    const Case cases[] = {
        {"200", "1.6", 0, "32", "115.2"},   // the 32 Hz filter
        {"200", "1.6", 1, "5", "18"},       // the 5 Hz filter
        {"200", "20", 0, "25", "90"},       // 500 / 20 ms
        {"200", "0", 0, "32", "115.2"},     // no pulse length: the filter's limit
        {"10,8", "1.6", 0, "3", "10.8"},    // a comma reads as the point
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flow);
        f.form->Expence[0]->setText(c.flow);
        f.form->ImpLength[0]->setText(c.length);
        f.form->Filter[0]->setCurrentIndex(c.filter);
        f.form->CalculateButtonClick();
        EXPECT_EQ(f.form->Freq[0]->text().toStdString(), c.freq);
        EXPECT_EQ(f.form->Expence[0]->text().toStdString(), c.flowAfter);
    }
    // Frequency entered: the flow follows, and the computed field looks like a button face.
    f.form->FreqRadioButton->setChecked(true);
    f.form->Freq[1]->setText("2");
    f.form->ImpulseWeight[1]->setEditText("0.01");
    f.form->CalculateButtonClick();
    EXPECT_EQ(f.form->Expence[1]->text().toStdString(), "72");
    QPalette app = QApplication::palette(f.form->Expence[1]);
    EXPECT_EQ(f.form->Expence[1]->palette().color(QPalette::Base), app.color(QPalette::Button));
    EXPECT_EQ(f.form->Freq[1]->palette().color(QPalette::Base), app.color(QPalette::Base));
    // Activation brings the weights back to 0.001.
    f.form->FormActivate();
    EXPECT_EQ(f.form->ImpulseWeight[1]->currentText(), "0.001");
}

TEST(KlrPower, UsageConversionsAndImpossibleUsage) {
    Fixture f;
    EXPECT_EQ(f.form->LCDTime2->text(), "5.80645");  // 3 h a month as minutes a day
    EXPECT_EQ(f.form->UARTTime2->text(), "0.416667");
    f.form->LCD2->setChecked(true);
    f.form->LCDTime2->setText("60");
    f.form->UART2->setChecked(true);
    f.form->UARTTime2->setText("1");
    f.form->CalculateButtonClick();
    EXPECT_EQ(f.form->LCDTime1->text(), "31");
    EXPECT_EQ(f.form->UARTTime1->text(), "12");
    // A whole hour of use per hour would divide by zero: no result instead of a wrong one.
    f.form->LCD1->setChecked(true);
    f.form->LCDTime1->setText("744");
    f.form->CalculateButtonClick();
    EXPECT_EQ(f.Result(), "---");
    f.form->LCDTime1->setText("3");
    f.form->UARTTime2->setText("70");
    f.form->CalculateButtonClick();
    EXPECT_EQ(f.Result(), "---");
    f.form->UARTTime2->setText("0.416667");
    f.form->CalculateButtonClick();
    EXPECT_EQ(f.Result(), "8.4");
}

TEST(KlrPower, ShownFromTheMainWindow) {
    test::ResetSettings();
    auto& prompts = test::Prompts();
    TMainForm form;
    form.KlrPowerActionExecute();  // none created: nothing
    QWidget* shown = nullptr;
    prompts.onDialog = [&](QWidget* d) { shown = d; };
    Fixture f;
    KlrPowerForm = f.form.get();
    form.KlrPowerAction->trigger();
    KlrPowerForm = nullptr;
    EXPECT_EQ(shown, f.form.get());
}
