#pragma once
// What the framework asks of a chart view of the chart library, in a module
// loaded on first use: the chart library and the OpenGL libraries under it
// are then not loaded at every program start. The framework looks these
// functions up by name (ZQ_ONDEMAND_FUNCTION); they take Qt's own types.
#include <QList>
#include <QRectF>
#include <QVariant>
#include <QWidget>

class QPainter;

// The module's file, found through the program's run path.
inline constexpr char ChartsModule[] = "libondemand_charts.so";

// Whether the widget is a chart view, told without loading the module.
inline bool IsChartView(const QWidget* Widget) { return Widget && Widget->inherits("QChartView"); }

extern "C" {
// The series of the chart View shows, as a table: a header row of series
// names, then one row per point (x, then the value of each series at that
// row). A cell is a text, a number (double), or empty (an invalid QVariant);
// the caller writes the numbers in its own format.
Q_DECL_EXPORT void ChartViewData(const QWidget* View, QList<QVariantList>* Rows);
// Draws the chart View shows into Target, as vectors: the scene, not a
// screen grab, laid out for the view's size first (a view never shown has
// not done it yet).
Q_DECL_EXPORT void RenderChartView(QWidget* View, QPainter* Painter, const QRectF* Target);
}
