#pragma once

class QWidget;

namespace devcommon {

// Names the caption of the grid row that holds control (the label in the
// row's first column), so that the page can hide, relabel or find it by name.
void NameRowLabel(QWidget* control, const char* name);

}  // namespace devcommon
