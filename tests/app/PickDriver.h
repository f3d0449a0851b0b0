#pragma once
// Answers the pick dialog that the code under test opens, as the operator
// would: it reads what the dialog shows (caption, rows, the current row),
// then chooses a row by its id or closes the dialog. A dialog left open
// after five seconds is closed, so no test can hang on it.
#include "app/PickListForm.h"
#include "framework/grid/TavrDBGrid.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>

class PickDriver {
public:
    // Choose: the id of the row to choose with Enter, CurrentRow for the row
    // current when the dialog opened; empty or an id not listed: close with Escape.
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
    // The id of the current row when the dialog opened.
    QString Current;
    QPoint Position;
    QSize Size;

private:
    static QString Text(TDataSet* ds, const char* field) { return ds->FieldByName(QLatin1String(field))->AsString(); }

    void Poll()
    {
        auto* form = qobject_cast<TPickListForm*>(QApplication::activeModalWidget());
        if (!form)
            return;
        if (form != FCurrent) {
            FCurrent = form;
            FClock.start();
            ++Shown;
            TDataSet* ds = form->Grid()->DataSource()->DataSet();
            Caption = form->windowTitle();
            Position = form->pos();
            Size = form->size();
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
            QKeyEvent key(QEvent::KeyPress, enter ? Qt::Key_Return : Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(form->Grid(), &key);
            return;
        }
        // Still open after the key (a refused choice): close it as Escape would.
        if (FClock.elapsed() > 200)
            form->reject();
    }

    QString FChoose;
    QTimer FTimer;
    QElapsedTimer FClock;
    QPointer<TPickListForm> FCurrent;
};
