#pragma once
#include <deque>
#include <string>
#include <vector>

class QWidget;

namespace test {

// The texts that stand beside a control on its page, as an engineer reads them:
// its own text (a check box, a button, a group around it alone), the label
// naming it (a buddy, the first cell of its grid row, a form row's label, the
// label just before it in a row of controls), the unit just after it in its
// grid row and the heading of its grid column; a group names also the one
// value among its buttons, and an edit boxed with its arrows has the texts
// beside the box.
// Empty when the control is missing.
std::vector<std::string> LabelsBeside(QWidget* control);

// One quoted label for one control: the control's objectName and the text
// that must stand beside it exactly.
struct TQuotedLabel {
    const char* control;
    const char* label;
};

// A quoted label for a control, or for a family of them: with last > 0, "%d"
// in the control's name and in its label stands for each of first..last.
struct TLabelFamily {
    const char* control;
    const char* label;
    int first = 0, last = 0;
};

// The families spelled out, a row per control; store keeps the texts made.
std::vector<TQuotedLabel> SpellOut(const std::vector<TLabelFamily>& families, std::deque<std::string>& store);

// Checks every row of the table against the frame: the control exists and
// the quoted label is one of the texts beside it (a label split over a row
// and a column does not say it).
void ExpectLabelsBeside(QWidget* frame, const std::vector<TQuotedLabel>& table);

// The titles of the group boxes the control stands in, the innermost first:
// a group heading names every control of its group, not only a lone one.
std::vector<std::string> GroupsAround(QWidget* control);

// Checks every row of the table: the control stands inside a group box (at
// any depth) titled exactly as quoted.
void ExpectGroupsAround(QWidget* frame, const std::vector<TQuotedLabel>& table);

}  // namespace test
