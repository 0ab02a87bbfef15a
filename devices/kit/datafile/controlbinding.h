#pragma once
#include <QColor>
#include <functional>
#include <string>
#include <vector>

#include <pugixml.hpp>

class QWidget;

// The settings and current values in a data file are a copy of the page's
// controls, not of the device registers: each value travels between one
// control (found by its objectName) and one attribute or element text. A
// model lists its values as a binding table; one writer and one reader serve
// every model.
namespace devcommon {

enum class TValueForm {
    Text,      // edit or editable combo: its text; left out when empty
    TextIn,    // as Text, but only ever read (a value the file may carry and the program never writes)
    Index,     // list combo: the selected item from 0; left out when none (or when an editable combo shows a text no item has)
    Flag,      // check box: "true" / "false"
    Mask,      // bit-mask editor (TCustomBitEdit): BitFlags, signed
    Position,  // up-down (or the edit it is bound to): its position, held within its range ("position" / "value" property)
    PositionText,  // up-down (TUpDown): as Position, but left out while its edit is empty
    Date,      // date picker: "dd.MM.yyyy"; reading sets the date, keeps the time of day
    Time,      // time picker: "hh:mm:ss"; reading sets the time of day, keeps the date
    Minutes,   // time picker: hours * 60 + minutes; reading sets h:m:00 (the picker's own when absent)
    Hook,      // no value: on reading, runs `hook` with the element (null when absent)
};

// What reading does when the value is absent. An absent group element (a row
// with an attribute) changes nothing whatever the policy; the policy applies
// to a missing attribute of a present group, and to a missing value element.
enum class TMissing {
    Keep,   // the control keeps what it shows
    Clear,  // Text: emptied; Index: no item selected
};

// What a value element that is there but holds no text reads as; the
// models' files differ here. An attribute with an empty value is always an
// empty text.
enum class TEmptyElement {
    Text,     // an empty text: a text form takes it, the other forms cannot convert it
    NoValue,  // no value at all, not even an empty text: the read stops on it whatever the form
};

struct TBinding {
    std::string element;
    std::string attribute;  // empty: the value is the element's text
    TValueForm form;
    std::string control;    // objectName of the control
    TMissing missing = TMissing::Keep;
    std::function<void(pugi::xml_node element)> hook = {};
};
using TBindingTable = std::vector<TBinding>;

// Appends the table's elements to parent in table order. Consecutive rows of
// one group element share it; a group element is written even when every
// value is left out, a value element only with its value.
void WriteBindings(pugi::xml_node parent, const TBindingTable& table, const QWidget* page);
// Reads the table's values from the first child of each element name, in
// table order. A value that does not convert raises EConvertError there; the
// controls set before it keep their new values.
void ReadBindings(pugi::xml_node parent, const TBindingTable& table, QWidget* page,
                  TEmptyElement empty = TEmptyElement::Text);
// The controls of the table that the page lacks or that are of an unsuitable
// kind (for tests of a model's table against its page).
std::vector<std::string> UnboundControls(const TBindingTable& table, const QWidget* page);

// The text colour of an edit or combo (a diagnostic shown red, a fitted value
// not yet written shown red, black again once the value is confirmed).
void SetFontColor(QWidget* control, const QColor& color);

}  // namespace devcommon
