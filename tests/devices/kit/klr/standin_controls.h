#pragma once
// Controls of a stand-in page for a data file's binding tables: one control
// of the right kind per value, and a value of its own for each.
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QTimeEdit>
#include <QWidget>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include "widgets/biteditcombobox.h"
#include "devices/kit/datafile/controlbinding.h"
#include "devices/kit/datafile/datafile.h"
#include "devices/kit/pages/pagebuilder.h"
#include "platform/exception.h"

namespace standin {

template <class W>
W* Add(QWidget& page, const std::string& name)
{
    W* w = new W(&page);
    w->setObjectName(QString::fromStdString(name));
    return w;
}

// The control of row b unless the page has it. An up-down's position sits in
// an edit named upDownEdit(control) beside it, or, with upDownEdit unset, in
// an edit of the control's own name; the hardware NS editor has hardwareBits
// items.
inline void Make(QWidget& page, const devcommon::TBinding& b, int hardwareBits,
                 const std::function<std::string(const std::string&)>& upDownEdit)
{
    using devcommon::TValueForm;
    if (b.form == TValueForm::Hook || page.findChild<QWidget*>(QString::fromStdString(b.control))) return;
    switch (b.form) {
    case TValueForm::Text:
        if (b.control.rfind("ImpulseWeight", 0) == 0) {
            Add<QComboBox>(page, b.control)->setEditable(true);
            break;
        }
        [[fallthrough]];
    case TValueForm::TextIn: Add<QLineEdit>(page, b.control); break;
    case TValueForm::Position:
    case TValueForm::PositionText: {
        if (!upDownEdit) {
            Add<QLineEdit>(page, b.control);
            break;
        }
        auto* edit = Add<QLineEdit>(page, upDownEdit(b.control));
        auto* u = new devcommon::TUpDown(edit, -1000, 1000, &page);
        u->setObjectName(QString::fromStdString(b.control));
        break;
    }
    case TValueForm::Index: Add<QComboBox>(page, b.control)->addItems({"0", "1", "2", "3", "4", "5", "6"}); break;
    case TValueForm::Flag: Add<QCheckBox>(page, b.control); break;
    case TValueForm::Mask: {
        std::vector<std::string> items(b.control == "SystemErrors" ? size_t(hardwareBits) : 32, "x");
        Add<TBitEditComboBox>(page, b.control)->SetItems(items);
        break;
    }
    case TValueForm::Date: Add<QDateEdit>(page, b.control); break;
    case TValueForm::Time:
    case TValueForm::Minutes: Add<QTimeEdit>(page, b.control); break;
    case TValueForm::Hook: break;
    }
}

// Every control gets a value of its own, derived from seed; the up-downs
// positions from seed % 7 - 3 on.
inline void Fill(QWidget& page, int seed)
{
    int i = seed;
    for (QWidget* w : page.findChildren<QWidget*>()) {
        ++i;
        if (auto e = qobject_cast<QLineEdit*>(w))
            e->setText(QString("з%1").arg(i));
        else if (auto c = qobject_cast<QComboBox*>(w); c && c->isEditable())
            c->setCurrentText(QString::number(i * 0.25));
        else if (c)
            c->setCurrentIndex(i % 7);
        else if (auto b = qobject_cast<QCheckBox*>(w))
            b->setChecked(i % 2);
        else if (auto m = qobject_cast<TBitEditComboBox*>(w))
            m->SetBitFlags(int32_t(uint32_t(i) * 2654435761u));
        else if (auto d = qobject_cast<QDateEdit*>(w))
            d->setDate(QDate(2000, 1, 1).addDays(i));
        else if (auto t = qobject_cast<QTimeEdit*>(w))
            t->setTime(QTime(0, 0).addSecs(i * 61));
    }
    int k = 0;
    for (auto* u : page.findChildren<devcommon::TUpDown*>()) u->SetPosition(seed % 7 - 3 + k++);
}

// The file form of each row's control, a hook's empty: what a load has set,
// row by row.
inline std::vector<std::string> FileForms(const QWidget& page, const devcommon::TBindingTable& rows)
{
    std::vector<std::string> out;
    for (const devcommon::TBinding& b : rows) {
        pugi::xml_document doc;
        devcommon::WriteBindings(doc.append_child("R"), {b}, &page);
        std::ostringstream text;
        doc.print(text, "", pugi::format_raw);
        out.push_back(text.str());
    }
    return out;
}

// The row of the value element `element`; rows.size() when there is none.
inline size_t ValueRow(const devcommon::TBindingTable& rows, const std::string& element)
{
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].element == element && rows[i].attribute.empty() && rows[i].form != devcommon::TValueForm::Hook)
            return i;
    return rows.size();
}

// file with the text of its value element `element` taken out: "<E></E>",
// or "<E/>" when selfClosing.
inline std::string WithoutText(std::string file, const std::string& element, bool selfClosing)
{
    const std::string open = "<" + element + ">", close = "</" + element + ">";
    const size_t from = file.find(open);
    const size_t to = file.find(close, from);
    EXPECT_NE(to, std::string::npos) << element;
    if (to == std::string::npos) return file;
    file.replace(from, to + close.size() - from, selfClosing ? "<" + element + "/>" : open + close);
    return file;
}

// file with the attribute `attribute` of the element `element` set empty.
inline std::string WithEmptyAttribute(std::string file, const std::string& element, const std::string& attribute)
{
    const size_t tag = file.find("<" + element + " ");
    const size_t from = file.find(" " + attribute + "=\"", tag);
    EXPECT_TRUE(tag != std::string::npos && from < file.find('>', tag)) << element << " " << attribute;
    if (tag == std::string::npos || from == std::string::npos) return file;
    const size_t value = from + attribute.size() + 3;
    file.erase(value, file.find('"', value) - value);
    return file;
}

// The rows before row `at` hold what `before` says, the rows after it what
// `after` says; the first row on each side that does not is reported.
inline void ExpectRowsAround(size_t at, const std::vector<std::string>& now, const std::vector<std::string>& before,
                             const std::vector<std::string>& after)
{
    for (size_t i = 0; i < at && i < now.size(); ++i)
        if (now[i] != before[i]) {
            EXPECT_EQ(now[i], before[i]) << "row " << i << " before row " << at;
            break;
        }
    for (size_t i = at + 1; i < now.size(); ++i)
        if (now[i] != after[i]) {
            EXPECT_EQ(now[i], after[i]) << "row " << i << " after row " << at;
            break;
        }
}

// Loads file, which the filled page a saved, with each value element of its
// settings left without text ("<E></E>" and "<E/>"), into a fresh page filled
// apart, and checks that the load stops on that row: the
// rows before it loaded, the rows after it as they were. With textStops
// false a text element reads as an empty text and the load goes to the end.
// An element with no value at all says so by name. Then an attribute there
// with an empty value: a text one empties its control and the load goes on;
// an index one does not convert.
template <class Page, class LoadFn>
void ExpectValueElementsWithoutText(const Page& a, const std::string& file, bool textStops, const LoadFn& load)
{
    devcommon::TBindingTable rows = a.current;
    rows.insert(rows.end(), a.settings.begin(), a.settings.end());
    const std::vector<std::string> loaded = FileForms(a.page, rows);
    const char* elements[] = {"SerialNumber",   "ObjectName", "AT_100",        "ResetFilterKoef",  // text
                              "TimeCorrection", "LineTest",   "UnitOfMeasure",                     // number
                              "EnablePassword", "ReconstructionArchive",                           // Boolean
                              "CurrentDate",    "InitArchiveTime"};                                 // date, time
    for (const char* element : elements)
        for (bool selfClosing : {false, true}) {
            SCOPED_TRACE(std::string(element) + (selfClosing ? " <E/>" : " <E></E>"));
            const size_t at = ValueRow(rows, element);
            ASSERT_LT(at, rows.size());
            Page b;
            b.Fill(2);
            const std::vector<std::string> old = FileForms(b.page, rows);
            const std::string text = WithoutText(file, element, selfClosing);
            if (rows[at].form == devcommon::TValueForm::Text && !textStops) {
                load(b, text);
                EXPECT_EQ(b.template Find<QLineEdit>(rows[at].control.c_str())->text(), "");
                ExpectRowsAround(at, FileForms(b.page, rows), loaded, loaded);
                continue;
            }
            try {
                load(b, text);
                ADD_FAILURE() << "loaded";
            } catch (const EConvertError& e) {
                if (textStops) EXPECT_EQ(e.what(), "Элемент \"" + std::string(element) + "\" не содержит значения");
            }
            ExpectRowsAround(at, FileForms(b.page, rows), loaded, old);
        }

    Page b;
    b.Fill(2);
    load(b, WithEmptyAttribute(file, "G_hi", "V1"));
    EXPECT_EQ(b.template Find<QLineEdit>("Hi_g1")->text(), "");
    size_t v1 = 0;
    while (v1 < rows.size() && !(rows[v1].element == "G_hi" && rows[v1].attribute == "V1")) ++v1;
    ExpectRowsAround(v1, FileForms(b.page, rows), loaded, loaded);
    EXPECT_THROW(load(b, WithEmptyAttribute(file, "ThermoSensorType", "t1")), EConvertError);
}

}  // namespace standin
