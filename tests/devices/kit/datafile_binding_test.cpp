#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QSpinBox>
#include <QTimeEdit>
#include <QWidget>
#include <algorithm>

#include "widgets/biteditcombobox.h"
#include "devices/kit/datafile/controlbinding.h"
#include "devices/kit/datafile/datafile.h"
#include "devices/kit/pages/pagebuilder.h"
#include "platform/exception.h"
#include "tests/devices/kit/klr/standin_controls.h"

using namespace devcommon;

namespace {

// A page with one control of every kind the bindings know.
struct TPage {
    QWidget page;
    QLineEdit *serial, *weight1, *weight2, *password;
    QComboBox *unit, *sensor1, *sensor2, *editable;
    QCheckBox* flag;
    TBitEditComboBox* mask;
    QSpinBox* updown;
    QDateEdit* date;
    QTimeEdit *clock, *start;
    std::vector<std::string> hooked;

    template <class W>
    W* Add(const char* name) {
        W* w = new W(&page);
        w->setObjectName(name);
        return w;
    }
    TPage() {
        serial = Add<QLineEdit>("SerialNumber");
        weight1 = Add<QLineEdit>("Weight1");
        weight2 = Add<QLineEdit>("Weight2");
        password = Add<QLineEdit>("Password");
        unit = Add<QComboBox>("UnitOfMeasure");
        sensor1 = Add<QComboBox>("Sensor1");
        sensor2 = Add<QComboBox>("Sensor2");
        for (QComboBox* c : {unit, sensor1, sensor2}) c->addItems({"a", "b", "c"});
        editable = Add<QComboBox>("Editable");
        editable->setEditable(true);
        editable->addItems({"0.1", "1"});
        flag = Add<QCheckBox>("Flag");
        mask = Add<TBitEditComboBox>("Mask");
        mask->SetItems({"0", "1", "2", "3", "4"});
        updown = Add<QSpinBox>("UpDown");
        updown->setRange(-31, 31);
        date = Add<QDateEdit>("Date");
        clock = Add<QTimeEdit>("Clock");
        clock->setDisplayFormat("hh:mm:ss");
        start = Add<QTimeEdit>("Start");
    }
    TBindingTable Table() {
        return {
            {"SerialNumber", "", TValueForm::Text, "SerialNumber", TMissing::Clear},
            {"Hooked", "", TValueForm::Hook, "", TMissing::Keep,
             [this](pugi::xml_node e) { hooked.push_back(e ? "found" : "absent"); }},
            {"UnitOfMeasure", "", TValueForm::Index, "UnitOfMeasure", TMissing::Clear},
            {"Flag", "", TValueForm::Flag, "Flag"},
            {"Mask", "", TValueForm::Mask, "Mask"},
            {"TimeCorrection", "", TValueForm::Position, "UpDown"},
            {"Weights", "V1", TValueForm::Text, "Weight1"},
            {"Weights", "V2", TValueForm::Text, "Weight2"},
            {"Weights", "V3", TValueForm::Text, "Editable"},
            {"Sensors", "t1", TValueForm::Index, "Sensor1", TMissing::Clear},
            {"Sensors", "t2", TValueForm::Index, "Sensor2", TMissing::Clear},
            {"Period", "Start", TValueForm::Date, "Date"},
            {"Period", "Line", TValueForm::Minutes, "Start"},
            {"Period", "Secret", TValueForm::TextIn, "Password"},
            {"Clock", "", TValueForm::Time, "Clock"},
        };
    }
    void Fill() {
        serial->setText("00012345");
        weight1->setText("1.5");
        weight2->setText("");
        editable->setCurrentText("0.25");  // not one of the items
        unit->setCurrentIndex(1);
        sensor1->setCurrentIndex(-1);
        sensor2->setCurrentIndex(2);
        flag->setChecked(true);
        mask->SetBitFlags(-1);  // bits past the 5 items are not written
        updown->setValue(-5);
        date->setDate(QDate(2000, 4, 15));
        clock->setTime(QTime(8, 5, 3));
        start->setTime(QTime(12, 30, 45));
    }
};

std::string Written(TPage& p) {
    pugi::xml_document doc;
    pugi::xml_node root = NewDataDocument(doc, "R");
    WriteBindings(root, p.Table(), &p.page);
    std::string s = DataDocumentText(doc);
    s.erase(std::remove(s.begin(), s.end(), '\r'), s.end());
    return s;
}

}  // namespace

TEST(ControlBinding, WritesEachFormAndRule)
{
    TPage p;
    EXPECT_TRUE(UnboundControls(p.Table(), &p.page).empty());
    p.Fill();
    EXPECT_EQ(Written(p),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<R>\n"
              "    <SerialNumber>00012345</SerialNumber>\n"
              "    <UnitOfMeasure>1</UnitOfMeasure>\n"
              "    <Flag>true</Flag>\n"
              "    <Mask>31</Mask>\n"
              "    <TimeCorrection>-5</TimeCorrection>\n"
              "    <Weights V1=\"1.5\" V3=\"0.25\" />\n"
              "    <Sensors t2=\"2\" />\n"
              "    <Period Start=\"15.04.2000\" Line=\"750\" />\n"
              "    <Clock>08:05:03</Clock>\n"
              "</R>\n");
    // Empty text, no selection: value elements are left out, groups stay.
    p.serial->clear();
    p.unit->setCurrentIndex(-1);
    p.weight1->clear();
    p.editable->setCurrentText("");
    p.sensor2->setCurrentIndex(-1);
    const std::string empty = Written(p);
    EXPECT_EQ(empty.find("SerialNumber"), std::string::npos);
    EXPECT_EQ(empty.find("UnitOfMeasure"), std::string::npos);
    EXPECT_NE(empty.find("<Weights />"), std::string::npos);
    EXPECT_NE(empty.find("<Sensors />"), std::string::npos);
}

TEST(ControlBinding, SaveLoadRestoresThePage)
{
    TPage a;
    a.Fill();
    pugi::xml_document doc;
    pugi::xml_node root = NewDataDocument(doc, "R");
    WriteBindings(root, a.Table(), &a.page);

    TPage b;
    b.weight2->setText("kept");  // absent from the file: kept
    ReadBindings(root, b.Table(), &b.page);
    EXPECT_EQ(b.serial->text(), "00012345");
    EXPECT_EQ(b.weight1->text(), "1.5");
    EXPECT_EQ(b.weight2->text(), "kept");
    EXPECT_EQ(b.editable->currentText(), "0.25");
    EXPECT_EQ(b.unit->currentIndex(), 1);
    EXPECT_EQ(b.sensor1->currentIndex(), -1);
    EXPECT_EQ(b.sensor2->currentIndex(), 2);
    EXPECT_TRUE(b.flag->isChecked());
    EXPECT_EQ(b.mask->BitFlags(), 31);
    EXPECT_EQ(b.updown->value(), -5);
    EXPECT_EQ(b.date->date(), QDate(2000, 4, 15));
    EXPECT_EQ(b.clock->time(), QTime(8, 5, 3));
    EXPECT_EQ(b.start->time(), QTime(12, 30, 0));  // minutes only
    EXPECT_EQ(b.hooked, std::vector<std::string>{"absent"});
    b.weight2->clear();
    EXPECT_EQ(Written(a), Written(b));
}

TEST(ControlBinding, MissingValuesFollowTheirPolicy)
{
    TPage p;
    p.Fill();
    pugi::xml_document doc;
    // A present group without attributes, no value elements but one, a bad
    // index, a hand-written mask with bits past the items, a password.
    ASSERT_TRUE(doc.load_string("<R><Hooked/><Mask>-1</Mask><Sensors/><Period Secret=\"pw\"/>"
                                "<Weights V1=\"\"/></R>"));
    ReadBindings(doc.child("R"), p.Table(), &p.page);
    EXPECT_EQ(p.serial->text(), "");            // value element, Text: emptied
    EXPECT_EQ(p.unit->currentIndex(), -1);      // value element, Index: no item
    EXPECT_TRUE(p.flag->isChecked());           // others: kept
    EXPECT_EQ(p.updown->value(), -5);
    EXPECT_EQ(p.mask->BitFlags(), 31);          // stored unchanged, read through the item count
    EXPECT_EQ(p.sensor2->currentIndex(), -1);   // group present, attribute missing: no item
    EXPECT_EQ(p.weight1->text(), "");           // present but empty
    EXPECT_EQ(p.password->text(), "pw");        // read-only value
    EXPECT_EQ(p.start->time(), QTime(12, 30, 0));
    EXPECT_EQ(p.date->date(), QDate(2000, 4, 15));
    EXPECT_EQ(p.hooked, std::vector<std::string>{"found"});
    EXPECT_EQ(Written(p).find("pw"), std::string::npos);  // never written

    // No group element at all: its combos keep their selection.
    p.Fill();
    ASSERT_TRUE(doc.load_string("<R><Sensors t1=\"9\"/></R>"));
    ReadBindings(doc.child("R"), p.Table(), &p.page);
    EXPECT_EQ(p.sensor1->currentIndex(), -1);  // outside the list: nothing selected, no error
    p.Fill();
    ASSERT_TRUE(doc.load_string("<R/>"));
    ReadBindings(doc.child("R"), p.Table(), &p.page);
    EXPECT_EQ(p.sensor2->currentIndex(), 2);
    EXPECT_EQ(p.weight1->text(), "1.5");
}

TEST(ControlBinding, ABadValueStopsTheReadThere)
{
    const char* files[] = {
        "<R><SerialNumber>1</SerialNumber><Flag>yes</Flag><Clock>01:02:03</Clock></R>",
        "<R><SerialNumber>1</SerialNumber><Flag/><Clock>01:02:03</Clock></R>",
        "<R><SerialNumber>1</SerialNumber><TimeCorrection>x</TimeCorrection><Clock>01:02:03</Clock></R>",
        "<R><SerialNumber>1</SerialNumber><Period Line=\"1440\"/><Clock>01:02:03</Clock></R>",
        "<R><SerialNumber>1</SerialNumber><Period Start=\"\"/><Clock>01:02:03</Clock></R>",
    };
    for (const char* file : files) {
        SCOPED_TRACE(file);
        TPage p;
        p.Fill();
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_string(file));
        EXPECT_THROW(ReadBindings(doc.child("R"), p.Table(), &p.page), EConvertError);
        EXPECT_EQ(p.serial->text(), "1");              // before the bad value: read
        EXPECT_EQ(p.clock->time(), QTime(8, 5, 3));  // after it: untouched
    }
}

// A value element that is there but holds no text. Read as an empty text it
// suits only a text; read as no value it stops the read whatever the form,
// with what came before it set and nothing after it. An attribute there with
// an empty value is an empty text either way.
TEST(ControlBinding, AValueElementWithoutText)
{
    TPage a;
    a.Fill();
    const std::string file = Written(a);
    const std::vector<std::string> loaded = standin::FileForms(a.page, a.Table());
    const auto fillOther = [](TPage& p) {
        p.Fill();
        p.serial->setText("99");
        p.weight1->setText("7");
        p.unit->setCurrentIndex(2);
        p.flag->setChecked(false);
        p.mask->SetBitFlags(6);
        p.updown->setValue(12);
        p.clock->setTime(QTime(23, 0, 1));
    };
    for (const char* element : {"SerialNumber", "UnitOfMeasure", "Flag", "Mask", "TimeCorrection", "Clock"})
        for (bool selfClosing : {false, true})
            for (TEmptyElement rule : {TEmptyElement::NoValue, TEmptyElement::Text}) {
                SCOPED_TRACE(std::string(element) + (selfClosing ? " <E/>" : " <E></E>") +
                             (rule == TEmptyElement::Text ? ", an empty text" : ", no value"));
                TPage p;
                fillOther(p);
                const TBindingTable table = p.Table();
                const std::vector<std::string> old = standin::FileForms(p.page, table);
                const size_t at = standin::ValueRow(table, element);
                pugi::xml_document doc;
                ASSERT_TRUE(doc.load_string(standin::WithoutText(file, element, selfClosing).c_str()));
                if (rule == TEmptyElement::Text && table[at].form == TValueForm::Text) {
                    ReadBindings(doc.child("R"), table, &p.page, rule);
                    EXPECT_EQ(p.serial->text(), "");
                    standin::ExpectRowsAround(at, standin::FileForms(p.page, table), loaded, loaded);
                    continue;
                }
                try {
                    ReadBindings(doc.child("R"), table, &p.page, rule);
                    ADD_FAILURE() << "read";
                } catch (const EConvertError& e) {
                    if (rule == TEmptyElement::NoValue)
                        EXPECT_EQ(e.what(), "Элемент \"" + std::string(element) + "\" не содержит значения");
                }
                standin::ExpectRowsAround(at, standin::FileForms(p.page, table), loaded, old);
            }

    // An empty text attribute empties its control and the read goes on.
    for (TEmptyElement rule : {TEmptyElement::NoValue, TEmptyElement::Text}) {
        TPage p;
        fillOther(p);
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_string(standin::WithEmptyAttribute(file, "Weights", "V1").c_str()));
        ReadBindings(doc.child("R"), p.Table(), &p.page, rule);
        EXPECT_EQ(p.weight1->text(), "");
        EXPECT_EQ(p.clock->time(), QTime(8, 5, 3));
    }
}

// An up-down's position stays in its range whoever sets it, and the file
// gets a position it has: a binding may name the up-down or the edit it is
// bound to, and the small units' form leaves an empty edit out.
TEST(ControlBinding, UpDownsKeepAPositionOfTheirRange)
{
    QWidget page;
    auto* edit = new QLineEdit(&page);
    edit->setObjectName("NetAddress");
    auto* upDown = new TUpDown(edit, 1, 255, &page);
    upDown->setObjectName("UpDownNetAddress");
    const TValueForm forms[] = {TValueForm::Position, TValueForm::Position, TValueForm::PositionText};
    const char* controls[] = {"NetAddress", "UpDownNetAddress", "UpDownNetAddress"};
    const struct {
        const char* loaded;  // the file's value
        const char* shown;   // the edit's text after the load, and what the file gets again
    } cases[] = {{"0", "1"}, {"-7", "1"}, {"255", "255"}, {"256", "255"}, {"4294967295", "1"}, {"17", "17"}};
    for (int f = 0; f < 3; ++f) {
        const TBindingTable table = {{"Interface", "NetAddress", forms[f], controls[f]}};
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(controls[f]) + " " + c.loaded);
            pugi::xml_document in;
            in.append_child("R").append_child("Interface").append_attribute("NetAddress") = c.loaded;
            ReadBindings(in.child("R"), table, &page);
            EXPECT_EQ(edit->text().toStdString(), c.shown);
            pugi::xml_document out;
            WriteBindings(out.append_child("R"), table, &page);
            EXPECT_STREQ(out.child("R").child("Interface").attribute("NetAddress").value(), c.shown);
        }
        // A typed text that is no position of the range: the last one that was.
        upDown->SetPosition(9);
        for (const char* typed : {"0", "300", "1x", "-", "12"}) {
            SCOPED_TRACE(std::string(controls[f]) + " typed " + typed);
            edit->setText(typed);
            EXPECT_EQ(edit->text().toStdString(), typed) << "typing is not clamped away";
            pugi::xml_document out;
            WriteBindings(out.append_child("R"), table, &page);
            EXPECT_STREQ(out.child("R").child("Interface").attribute("NetAddress").value(),
                         std::string(typed) == "12" ? "12" : "9");
        }
        edit->clear();
        pugi::xml_document out;
        WriteBindings(out.append_child("R"), table, &page);
        EXPECT_EQ(bool(out.child("R").child("Interface").attribute("NetAddress")), forms[f] != TValueForm::PositionText)
            << "an empty edit is left out only in the small units' form";
    }
}
