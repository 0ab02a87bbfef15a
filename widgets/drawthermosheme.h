#pragma once
#include <QColor>
#include <string>

class QPainter;

// The symbols of the heat-scheme views, drawn at an anchor point (pixels, y
// downwards). Each puts the painter's pen and brush colours back on exit but
// leaves the pen width it set, as the scheme code that follows relies on it.

// The flow direction of a pipe: a triangle filled with colour, tip at x - 10
// (pointLeft) or at x + 10.
void DrawFlowArrow(QPainter& canvas, int x, int y, const QColor& colour, bool pointLeft);
// A flow transducer: a circle of radius 18 with a chevron towards the flow and
// its label above right; leaves the pen 2 pixels wide.
void DrawFlowMeter(QPainter& canvas, int x, int y, bool pointRight, const std::string& label);
// A temperature sensor: a stem above the point with a bulb on top.
void DrawTempSensor(QPainter& canvas, int x, int y, const std::string& label);
// A pressure sensor: a bar above the point on a stem.
void DrawPressureSensor(QPainter& canvas, int x, int y, const std::string& label);

// The face colour the symbols and their labels are drawn on.
QColor BtnFaceColor();
