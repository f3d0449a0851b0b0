/*
 * Reads a chart's data out as table rows and paints the chart through a given painter.
 * ChartViewData puts all XY series into one table, then adds a table for each bar or pie series;
 * each table starts with a header row, and nothing separates it from the one before. Other kinds
 * of series give no rows.
 */
#include "ondemand/charts/ChartViews.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QGraphicsLayout>
#include <QPainter>
#include <QPieSeries>
#include <QXYSeries>

#include <algorithm>

void ChartViewData(const QWidget* View, QList<QVariantList>* Rows)
{
    // A null View or one that is no chart view leaves Rows as it was.
    const auto* view = qobject_cast<const QChartView*>(View);
    if (!view || !view->chart())
        return;
    const QList<QAbstractSeries*> all = view->chart()->series();
    QList<const QXYSeries*> xy;
    for (const QAbstractSeries* s : all)
        if (auto* x = qobject_cast<const QXYSeries*>(s))
            xy.append(x);
    if (!xy.isEmpty()) {
        QVariantList head{QStringLiteral("X")};
        qsizetype rows = 0;
        for (const QXYSeries* s : xy) {
            head << s->name();
            rows = std::max(rows, qsizetype(s->count()));
        }
        Rows->append(head);
        // Points are paired by index, not by x: series (1,10), (2,20) and (5,50) give the rows 1,
        // 10, 50 and 2, 20, empty.
        for (qsizetype i = 0; i < rows; ++i) {
            // x comes from the first series that has a point in this row.
            QVariantList row{QVariant()};
            for (const QXYSeries* s : xy) {
                if (i < s->count()) {
                    if (!row[0].isValid())
                        row[0] = s->at(int(i)).x();
                    row << s->at(int(i)).y();
                } else {
                    row << QVariant();
                }
            }
            Rows->append(row);
        }
    }
    for (const QAbstractSeries* s : all) {
        // The cast drops const because attachedAxes is not a const method; the series is only
        // read.
        if (auto* bars = qobject_cast<QAbstractBarSeries*>(const_cast<QAbstractSeries*>(s))) {
            QStringList categories;
            for (QAbstractAxis* axis : bars->attachedAxes())
                if (auto* c = qobject_cast<QBarCategoryAxis*>(axis))
                    categories = c->categories();
            QVariantList head{bars->name().isEmpty() ? QStringLiteral("Categorie") : bars->name()};
            qsizetype rows = 0;
            for (const QBarSet* set : bars->barSets()) {
                head << set->label();
                rows = std::max(rows, qsizetype(set->count()));
            }
            Rows->append(head);
            for (qsizetype i = 0; i < rows; ++i) {
                // Values beyond the categories are numbered from 1: with "Jan" and "Feb" the third
                // row is labelled "3".
                QVariantList row{i < categories.size() ? categories[i] : QString::number(i + 1)};
                for (const QBarSet* set : bars->barSets())
                    row << (i < set->count() ? QVariant(set->at(int(i))) : QVariant());
                Rows->append(row);
            }
        } else if (auto* pie = qobject_cast<const QPieSeries*>(s)) {
            Rows->append({pie->name().isEmpty() ? QStringLiteral("Eticheta") : pie->name(), QStringLiteral("Valoare")});
            for (const QPieSlice* slice : pie->slices())
                Rows->append({slice->label(), slice->value()});
        }
    }
}

void RenderChartView(QWidget* View, QPainter* Painter, const QRectF* Target)
{
    auto* view = qobject_cast<QChartView*>(View);
    if (!view)
        return;
    QChart* chart = view->chart();
    chart->resize(view->size());
    // Layouts are normally recomputed later by the event loop; activating it now makes the
    // painting use the size just set.
    if (chart->layout())
        chart->layout()->activate();
    // render keeps the aspect ratio by default, so a 400 x 300 view in an 800 x 800 target is
    // drawn 800 x 600. Target must not be null.
    view->scene()->render(Painter, *Target, QRectF(QPointF(0, 0), view->size()));
}
