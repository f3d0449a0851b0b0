#pragma once
// Answers the search form that a pick of the code under test opens, as the
// operator would: it reads what the form shows (caption, rows, the current
// row, how the list is laid out), then chooses a row by its id with Enter or
// leaves the form with Escape. A form still open after that is closed, so
// no test can hang on it.
#include "framework/grid/TavrDBSearchGrids.h"
#include "framework/look/Panel.h"
#include "framework/search/TavrSearchFilterRow.h"
#include "framework/search/TavrSearchForm.h"
#include "platform/grid/DBGrids.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <algorithm>
#include <functional>
#include <QTimer>
#include <QWindow>
#include "support/ModalAnswerers.h"

class PickDriver {
public:
    // Choose: the id of the row to choose with Enter, CurrentRow for the row
    // current when the form opened; empty or an id not listed: leave with Escape.
    static inline const QString CurrentRow = QStringLiteral("\x01current");
    explicit PickDriver(QString Choose = {}) : FChoose(std::move(Choose))
    {
        FTimer.setInterval(5);
        QObject::connect(&FTimer, &QTimer::timeout, [this] { Poll(); });
        FTimer.start();
    }

    int Shown = 0;
    QString Caption;
    // "ID=DENUMIRE|DETALII" of every row, in the list's order.
    QStringList Rows;
    // The id of the current row when the form opened.
    QString Current;
    // When set: the form as it opened is saved there.
    QString Screenshot;
    // The current row is in the list's view, whole, as the form opened.
    bool CurrentInView = false;
    // The alignment of the "Cod" column's cells.
    TAlignment CodAlignment = taLeftJustify;
    // Every id shows whole in the "Cod" column, within the cell's margins.
    bool CodFits = false;
    // The filter bar's controls that stand out of their bar in part.
    QStringList OutsideBar;
    // Escape is pressed in the filter row instead of the list.
    bool EscapeInFilterRow = false;
    // The last leave was the Escape key's, pressed where the focus was.
    bool LeftWithEscape = false;
    // What the operator does on the form before choosing or leaving.
    std::function<void(TTavrSForm* Form)> OnShown;

    // A click on a column's title, as the mouse makes it.
    static void ClickTitle(TTavrDBSearchGrid* Grid, const QString& Field)
    {
        for (TColumn* c : Grid->Columns())
            if (c->FieldName() == Field) {
                const QPoint at = Grid->CellRect(Grid->DataToRawColumn(c->Index()), 0).center();
                for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
                    QMouseEvent e(type, QPointF(at), Grid->viewport()->mapToGlobal(QPointF(at)), Qt::LeftButton,
                                  type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
                    QApplication::sendEvent(Grid->viewport(), &e);
                }
                return;
            }
    }

    // A key typed into the filter row's cell over a column, as the keyboard
    // makes it; the cell, or null when the row shows none for that column.
    static QLineEdit* TypeInFilterCell(TTavrSForm* Form, const QString& Field, Qt::Key Key, const QString& Text)
    {
        int column = 0;
        for (TColumn* c : Form->Grid->Columns())
            if (c->FieldName() == Field)
                column = c->Index();
        QLineEdit* cell = Form->GFilter->Cell(column);
        if (!cell)
            return nullptr;
        cell->setFocus();
        for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
            QKeyEvent key(type, Key, Qt::NoModifier, Text);
            QApplication::sendEvent(cell, &key);
        }
        QApplication::processEvents();
        return cell;
    }

private:
    static QString Text(TDataSet* ds, const char* field) { return ds->FieldByName(QLatin1String(field))->AsString(); }
    static void Press(QWidget* w, int key)
    {
        QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }

    void Poll()
    {
        auto* form = qobject_cast<TTavrSForm*>(QApplication::activeModalWidget());
        if (!form || !form->isVisible()) {
            // Gone: the next show is a new one, also of the same form.
            FAnswered = false;
            return;
        }
        if (!FAnswered) {
            // Read as its user sees the form once it settled: active (its
            // title drawn so) and painted, which places the filter row's
            // cells under the columns. Read at its first sight, it was at
            // times neither, and its picture changed from run to run. A
            // form never activated is read after many turns all the same.
            const QWindow* window = form->windowHandle();
            if ((!form->isActiveWindow() || !window || !window->isExposed()) && ++FSettleTurns < 2000)
                return;
            FSettleTurns = 0;
            form->repaint();
            FAnswered = true;
            FClock.start();
            FPollsAfterKey = 0;
            ++Shown;
            TDataSet* ds = form->Grid->DataSource()->DataSet();
            if (!Screenshot.isEmpty())
                form->grab().save(Screenshot);
            Caption = form->Caption();
            Current = Text(ds, "ID");
            Rows.clear();
            const TBookmark mark = ds->GetBookmark();
            int target = -1;
            for (ds->First(); !ds->Eof(); ds->Next()) {
                Rows << Text(ds, "ID") + QLatin1Char('=') + Text(ds, "DENUMIRE") + QLatin1Char('|') + Text(ds, "DETALII");
                if (target < 0 && !FChoose.isEmpty() && Text(ds, "ID") == FChoose)
                    target = ds->RecNo();
            }
            ds->GotoBookmark(mark);
            TTavrDBSearchGrid* grid = form->Grid;
            const QRect cell = grid->CellRect(grid->Col(), grid->Row());
            CurrentInView = !ds->IsEmpty() && grid->Row() >= grid->FixedRows() && !cell.isEmpty() &&
                            grid->viewport()->rect().contains(cell);
            for (TColumn* c : grid->Columns())
                if (c->FieldName() == QLatin1String("ID")) {
                    CodAlignment = c->Alignment();
                    const QFontMetrics metrics(c->Font);
                    int widest = 0;
                    for (const QString& row : std::as_const(Rows))
                        widest = std::max(widest, metrics.horizontalAdvance(row.section(QLatin1Char('='), 0, 0)));
                    CodFits = widest + 4 <= grid->ColWidths(grid->DataToRawColumn(c->Index()));
                }
            OutsideBar.clear();
            QList<QWidget*> bar = form->PFilter->findChildren<QWidget*>();
            bar << form->PFilter;
            for (QWidget* w : bar)
                if (w->isVisibleTo(form) && !w->parentWidget()->rect().contains(w->geometry()))
                    OutsideBar << w->objectName();
            if (OnShown) {
                // The rows may stand in another order now.
                OnShown(form);
                const TBookmark now = ds->GetBookmark();
                target = -1;
                for (ds->First(); !ds->Eof() && target < 0; ds->Next())
                    if (!FChoose.isEmpty() && Text(ds, "ID") == FChoose)
                        target = ds->RecNo();
                // What the operator did may have left no row (a filter).
                if (ds->BookmarkValid(now))
                    ds->GotoBookmark(now);
            }
            if (target > 0)
                ds->SetRecNo(target);
            const bool enter = target > 0 || (FChoose == CurrentRow && !ds->IsEmpty());
            LeftWithEscape = false;
            if (enter)
                Press(form->Grid, Qt::Key_Return);
            else {
                if (EscapeInFilterRow)
                    form->GFilter->FocusFirstCell();
                // The form may answer the key at once or from its queue.
                FEscaping = true;
                QObject::connect(form, &QDialog::finished, &FTimer, [this] { LeftWithEscape = FEscaping; },
                                 Qt::SingleShotConnection);
                Press(form->focusWidget() ? form->focusWidget() : form, Qt::Key_Escape);
            }
            return;
        }
        // Still open after the key (a refused choice, an Escape not heard):
        // leave it. Counted in turns of the event loop as well as in time,
        // so a busy machine that runs the loop late never leaves a form
        // before it had its turns to answer the key.
        if (++FPollsAfterKey > 10 && FClock.elapsed() > 200) {
            FEscaping = false;
            form->BCloseClick();
        }
    }

    QString FChoose;
    TModalAnswerer FOne{&TTavrSForm::staticMetaObject};
    QTimer FTimer;
    QElapsedTimer FClock;
    int FPollsAfterKey = 0;
    int FSettleTurns = 0;
    bool FAnswered = false;
    bool FEscaping = false;
};
