/*
 * Moves a model's values between the controls of a page and a pugixml tree, driven by a binding
 * table. Each row's control is looked up by objectName with Find and must pass Suits for the row's
 * form. Only then does ValueOf (writing) or Apply (reading) cast it and convert its value.
 * WriteBindings and ReadBindings both walk the table in order and treat consecutive rows with one
 * element name as one group. UnboundControls runs the same lookup and kind check without touching
 * any value.
 */
#include "devices/kit/datafile/controlbinding.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPalette>
#include <QVariant>
#include <QWidget>
#include <algorithm>

#include "widgets/custombitedit.h"
#include "util/sysutil.h"
#include "devices/kit/datafile/datafile.h"
#include "devices/kit/pages/pagebuilder.h"
#include "platform/exception.h"

namespace devcommon {

namespace {

QWidget* Find(const QWidget* page, const std::string& name) {
    // findChild searches every descendant, not only direct children, and returns the first match.
    return page->findChild<QWidget*>(QString::fromStdString(name));
}

// An up-down of the page may be a spin box or a control of our own with a
// "position" property; both are read and written through the meta-object.
const char* PositionProperty(const QWidget* w) {
    // The "position" property is tried before "value", so a control with both is driven through
    // "position".
    if (w->property("position").isValid()) return "position";
    if (w->property("value").isValid()) return "value";
    return nullptr;
}

// Our up-downs show their position in the edit they are bound to, so a
// binding may name that edit; the up-down behind it holds the position in
// its range.
int PositionOf(const QWidget* w) {
    if (auto e = qobject_cast<const QLineEdit*>(w)) {
        if (const TUpDown* u = TUpDown::Of(e)) return u->Position();
        return GetEditInt(e);
    }
    // For a control that is not an edit, Suits lets a Position row through only when one of the
    // two properties exists.
    return w->property(PositionProperty(w)).toInt();
}

void SetPosition(QWidget* w, int value) {
    if (auto e = qobject_cast<QLineEdit*>(w)) {
        if (TUpDown* u = TUpDown::Of(e))
            u->SetPosition(value);
        else
            e->setText(QString::number(value));
    } else {
        w->setProperty(PositionProperty(w), value);
    }
}

// This is the gate for ValueOf and Apply. The static_casts there rely on a row reaching them only
// with a control that passed this check.
bool Suits(const QWidget* w, TValueForm form) {
    switch (form) {
    case TValueForm::Text:
    case TValueForm::TextIn: return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w);
    case TValueForm::Index: return qobject_cast<const QComboBox*>(w);
    case TValueForm::Flag: return qobject_cast<const QAbstractButton*>(w);
    case TValueForm::Mask: return qobject_cast<const TCustomBitEdit*>(w);
    case TValueForm::Position: return qobject_cast<const QLineEdit*>(w) || PositionProperty(w) != nullptr;
    // PositionText needs an associated edit, because ValueOf reads that edit's text.
    case TValueForm::PositionText: return qobject_cast<const TUpDown*>(w) && static_cast<const TUpDown*>(w)->Associate();
    case TValueForm::Date:
    case TValueForm::Time:
    case TValueForm::Minutes: return qobject_cast<const QDateTimeEdit*>(w);
    // Hook rows are dropped before any lookup in all three table walks, so this case only
    // completes the switch.
    case TValueForm::Hook: return true;
    }
    return false;
}

std::string TextOf(const QWidget* w) {
    if (auto e = qobject_cast<const QLineEdit*>(w)) return e->text().toStdString();
    if (auto c = qobject_cast<const QComboBox*>(w)) return c->currentText().toStdString();
    return {};
}

void SetText(QWidget* w, const std::string& text) {
    const QString t = QString::fromStdString(text);
    if (auto e = qobject_cast<QLineEdit*>(w))
        e->setText(t);
    else if (auto c = qobject_cast<QComboBox*>(w))
        c->setCurrentText(t);
}

// An index outside the list, such as 7 on a five-item combo or -1, clears the selection.
void SelectItem(QComboBox* combo, int index) { combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1); }

// The value of the row's control in its file form; false when it is left out.
bool ValueOf(const TBinding& b, const QWidget* w, std::string& out) {
    switch (b.form) {
    case TValueForm::Text:
        out = TextOf(w);
        return !out.empty();
    case TValueForm::TextIn:
    case TValueForm::Hook: return false;
    case TValueForm::Index: {
        const auto* combo = static_cast<const QComboBox*>(w);
        // A typed text leaves the list's selection where it was: the item
        // that stands for the text, if any, is the value.
        const int i = combo->isEditable() ? combo->findText(combo->currentText(), Qt::MatchExactly)
                                          : combo->currentIndex();
        out = FormatInt(i);
        // A negative index is formatted but reported as left out, so nothing is written for it.
        return i >= 0;
    }
    case TValueForm::Flag: out = FormatFlag(static_cast<const QAbstractButton*>(w)->isChecked()); return true;
    case TValueForm::Mask: out = FormatInt(static_cast<const TCustomBitEdit*>(w)->BitFlags()); return true;
    case TValueForm::Position: out = FormatInt(PositionOf(w)); return true;
    case TValueForm::PositionText: {
        // A text that is no position of the range stands for the last one that was.
        const auto* u = static_cast<const TUpDown*>(w);
        if (u->Associate()->text().isEmpty()) return false;
        out = FormatInt(u->Position());
        return true;
    }
    case TValueForm::Date: out = FormatDate(static_cast<const QDateTimeEdit*>(w)->date()); return true;
    case TValueForm::Time: out = FormatTime(static_cast<const QDateTimeEdit*>(w)->time()); return true;
    case TValueForm::Minutes: {
        const QTime t = static_cast<const QDateTimeEdit*>(w)->time();
        // For example, 13:45 gives 825.
        out = FormatUnsigned(uint16_t(t.hour() * 60 + t.minute()));
        return true;
    }
    }
    return false;
}

// value == nullptr: the value is absent from a present element (or the value
// element itself is absent).
void Apply(const TBinding& b, QWidget* w, const char* value) {
    switch (b.form) {
    case TValueForm::Text:
    case TValueForm::TextIn:
        if (value)
            SetText(w, value);
        else if (b.missing == TMissing::Clear)
            SetText(w, {});
        break;
    case TValueForm::Index:
        if (value)
            SelectItem(static_cast<QComboBox*>(w), ParseInt32(value));
        else if (b.missing == TMissing::Clear)
            SelectItem(static_cast<QComboBox*>(w), -1);
        break;
    case TValueForm::Flag:
        // Flag and the forms below ignore the missing policy: an absent value leaves the control
        // as it is.
        if (value) static_cast<QAbstractButton*>(w)->setChecked(ParseFlag(value));
        break;
    case TValueForm::Mask:
        if (value) static_cast<TCustomBitEdit*>(w)->SetBitFlags(ParseInt32(value));
        break;
    case TValueForm::Position:
        if (value) SetPosition(w, ParseInt32(value));
        break;
    case TValueForm::PositionText:
        if (value) {
            static_cast<TUpDown*>(w)->SetPosition(ParseInt32(value));
        }
        break;
    case TValueForm::Date:
        if (value) static_cast<QDateTimeEdit*>(w)->setDate(DateTimeToQDateTime(ParseDateTime(value)).date());
        break;
    case TValueForm::Time:
        if (value) static_cast<QDateTimeEdit*>(w)->setTime(DateTimeToQDateTime(ParseDateTime(value)).time());
        break;
    case TValueForm::Minutes: {
        auto picker = static_cast<QDateTimeEdit*>(w);
        const QTime now = picker->time();
        // Without a value, the picker's own hours and minutes are set again, which resets its
        // seconds to 0. For example, "1439" gives 23:59, and "1440" is refused.
        const uint32_t v = value ? ParseUnsigned(value, 0xFFFF) : uint32_t(now.hour() * 60 + now.minute());
        // 24 hours or more make no time of day.
        if (v >= 24 * 60) throw EConvertError("Неверное время: " + FormatUnsigned(v) + " мин");
        picker->setTime(QTime(int(v / 60), int(v % 60)));
        break;
    }
    case TValueForm::Hook: break;
    }
}

}  // namespace

void WriteBindings(pugi::xml_node parent, const TBindingTable& table, const QWidget* page) {
    // The pointer aims into the table, which outlives the loop, so only consecutive rows with
    // equal names share an element.
    const std::string* name = nullptr;  // the element of the previous row
    pugi::xml_node element;
    std::string value;
    for (const TBinding& b : table) {
        if (b.form == TValueForm::Hook) continue;
        const bool group = !b.attribute.empty();
        if (!name || *name != b.element) {
            name = &b.element;
            // A group element is appended as soon as its first row is met, before any of its
            // values is known. Rows of one name that are not adjacent produce a second element.
            element = group ? parent.append_child(b.element.c_str()) : pugi::xml_node();
        }
        const QWidget* w = Find(page, b.control);
        // A control that is missing, unsuitable or without a value is skipped silently.
        if (!w || !Suits(w, b.form) || !ValueOf(b, w, value)) continue;
        if (group)
            element.append_attribute(b.attribute.c_str()).set_value(value.c_str());
        else
            parent.append_child(b.element.c_str()).text().set(value.c_str());
    }
}

void ReadBindings(pugi::xml_node parent, const TBindingTable& table, QWidget* page, TEmptyElement empty) {
    const std::string* name = nullptr;
    pugi::xml_node element;
    for (const TBinding& b : table) {
        if (!name || *name != b.element) {
            name = &b.element;
            // The element is looked up for hook rows too, so a hook receives the first child of
            // its name, or a null node when there is none.
            element = parent.child(b.element.c_str());
        }
        if (b.form == TValueForm::Hook) {
            if (b.hook) b.hook(element);
            continue;
        }
        const bool group = !b.attribute.empty();
        // An absent group element skips all of its rows, so the missing policy never applies to
        // them.
        if (group && !element) continue;
        // The file is wrong whether or not the page has the control.
        if (!group && element && empty == TEmptyElement::NoValue && !*element.child_value())
            throw EConvertError("Элемент \"" + b.element + "\" не содержит значения");
        QWidget* w = Find(page, b.control);
        if (!w || !Suits(w, b.form)) continue;
        const char* value = nullptr;
        if (group) {
            if (const pugi::xml_attribute a = element.attribute(b.attribute.c_str())) value = a.value();
        } else if (element) {
            value = element.child_value();
        }
        // value is null for an absent attribute of a present group or for an absent value element,
        // and Apply then follows the row's missing policy.
        Apply(b, w, value);
    }
}

std::vector<std::string> UnboundControls(const TBindingTable& table, const QWidget* page) {
    std::vector<std::string> out;
    for (const TBinding& b : table) {
        if (b.form == TValueForm::Hook) continue;
        const QWidget* w = Find(page, b.control);
        // The reported names follow table order, and a control can appear once for each row that
        // names it.
        if (!w || !Suits(w, b.form)) out.push_back(b.control);
    }
    return out;
}

void SetFontColor(QWidget* control, const QColor& color) {
    if (!control) return;
    QPalette p = control->palette();
    // Setting all three roles covers the text of edits and combos, of labels and of buttons.
    for (QPalette::ColorRole role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
        p.setColor(role, color);
    control->setPalette(p);
}

}  // namespace devcommon
