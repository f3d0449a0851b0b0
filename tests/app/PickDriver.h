#pragma once
// Answers the search form that a pick of the code under test opens, as the
// operator would: it reads what the form shows (caption, rows, the current
// row), then chooses a row by its id with Enter or leaves the form with
// Escape. A form left open after five seconds is closed, so no test can
// hang on it.
#include "framework/grid/TavrDBSearchGrids.h"
#include "framework/search/TavrSearchForm.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTimer>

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
            FAnswered = true;
            FClock.start();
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
            if (target > 0)
                ds->SetRecNo(target);
            const bool enter = target > 0 || (FChoose == CurrentRow && !ds->IsEmpty());
            if (enter)
                Press(form->Grid, Qt::Key_Return);
            else
                form->BCloseClick();
            return;
        }
        // Still open after the key (a refused choice): leave it.
        if (FClock.elapsed() > 200)
            form->BCloseClick();
    }

    QString FChoose;
    QTimer FTimer;
    QElapsedTimer FClock;
    bool FAnswered = false;
};
