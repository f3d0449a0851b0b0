/*
 * Lets the user pick a comparison and type a value, and turns both into the filter text of a grid
 * cell. ExecuteMiniFilter places the form under the current cell, runs it modally and appends its
 * Rezultat. The row chosen in Pozitie drives the rest: PozitieChange shows the matching value
 * field, and Compose reads that field and adds the signs that the data type and row call for. Both
 * buttons and the keys handled in eventFilter leave through done, which is where the text is
 * composed. DataType stays fixed from construction on.
 */
#include "framework/grid/TavrMiniFilter.h"

#include "framework/core/TavrMultiLangDlg.h"
#include "framework/data/TavrGridFilter.h"
#include "framework/grid/TavrGridDialogLook.h"
#include "framework/grid/TavrStringGrid.h"
#include "framework/look/Panel.h"
#include "framework/look/TavrButtonKinds.h"
#include "framework/look/TavrGlassButton.h"
#include "platform/Component.h"
#include "platform/GuardedConnect.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QRadioButton>
#include <array>

namespace {

// Set only while ExecuteMiniFilter runs its form, which lives on that function's stack.
QPointer<TEditMiniFilterForm> CurrentMiniFilter;

// The data type is the index into this array, and Compose and PozitieChange decide by row number.
// A new or moved text therefore needs the same change there; row 4 is treated as an interval.
const std::array<QStringList, 4> Rows = {
    QStringList{QStringLiteral("..contine textul"), QStringLiteral("..incepe cu textul"),
                QStringLiteral("..nu contine textul")},
    QStringList{QStringLiteral("..egal cu"), QStringLiteral("..diferit de"), QStringLiteral("..mai mare sau egal cu"),
                QStringLiteral("..mai mic sau egal cu"), QStringLiteral("..in intervalul")},
    QStringList{QStringLiteral("..egala cu"), QStringLiteral("..diferita de"), QStringLiteral("..incepand cu"),
                QStringLiteral("..terminand cu"), QStringLiteral("..in intervalul")},
    QStringList{QStringLiteral("..cu valoarea DA"), QStringLiteral("..cu valoarea NU")},
};

// Shared by the list items and the value fields, which is what keeps each field level with its
// comparison.
constexpr int ItemHeight = 20;

} // namespace

TEditMiniFilterForm::TEditMiniFilterForm(int dataType, const QString& caption, QWidget* owner)
    : TTavrTitleForm(owner), DataType(dataType)
{
    setObjectName(QStringLiteral("EditMiniFilterForm"));
    SetCaption(QStringLiteral("Caut inregistrari care au :"));
    KeyPreview = true;
    auto* body = new QWidget(this);
    SetControlAlign(body, alClient);
    auto* main = new QVBoxLayout(body);
    main->setContentsMargins(4, 2, 4, 4);
    auto* head = new QHBoxLayout;
    PDisplayName = new QLabel(QStringLiteral("  ") + caption, body);
    QFont bold = PDisplayName->font();
    bold.setBold(true);
    PDisplayName->setFont(bold);
    head->addWidget(PDisplayName, 1);
    BOk = new TTavrGlassButton(body, mkOK);
    BOk->OnClick = [this](QObject*) { done(mrOk); };
    BExit = new TTavrGlassButton(body, mkCancel);
    BExit->OnClick = [this](QObject*) { done(mrCancel); };
    head->addWidget(BOk);
    head->addWidget(BExit);
    main->addLayout(head);

    // The comparisons on the left, the value field of each row beside it.
    auto* rows = new QHBoxLayout;
    Pozitie = new QListWidget(body);
    Pozitie->setObjectName(QStringLiteral("Pozitie"));
    // A data type outside the table leaves the list empty instead of reading past the array.
    if (dataType >= 0 && dataType < int(Rows.size()))
        for (const QString& text : Rows[size_t(dataType)]) {
            auto* item = new QListWidgetItem(text, Pozitie);
            item->setSizeHint(QSize(0, ItemHeight));
        }
    // High enough for five rows, the longest list, plus the frame above and below: with a frame of
    // 1 that is 5 * 20 + 2 = 102.
    Pozitie->setFixedSize(170, 5 * ItemHeight + 2 * Pozitie->frameWidth());
    Pozitie->installEventFilter(this);
    rows->addWidget(Pozitie);
    auto* fields = new QWidget(body);
    fields->setFixedHeight(Pozitie->height());
    // Places a field beside its row: with a list frame of 1, row 3 starts at 1 + 3 * 20 = 61. The
    // tag is 1 for a field that stands alone in its row; the Left key uses it to know when to
    // return to the list. Fields start hidden.
    auto makeEdit = [&](const char* name, int tag, int row, int left, int width) {
        auto* e = new QLineEdit(fields);
        e->setObjectName(QString::fromLatin1(name));
        SetComponentTag(e, tag);
        e->setGeometry(left, Pozitie->frameWidth() + row * ItemHeight, width, ItemHeight);
        e->installEventFilter(this);
        e->hide();
        return e;
    };
    EEgal = makeEdit("EEgal", 1, 0, 0, 160);
    EDiferit = makeEdit("EDiferit", 1, 1, 0, 160);
    EMaiMare = makeEdit("EMaiMare", 1, 2, 0, 160);
    EMaiMic = makeEdit("EMaiMic", 1, 3, 0, 160);
    // The interval's two fields share row 4: 78 + 4 of gap + 78 gives the 160 of a single field.
    EStart = makeEdit("EStart", 0, 4, 0, 78);
    EEnd = makeEdit("EEnd", 2, 4, 82, 78);
    rows->addWidget(fields, 1);
    main->addLayout(rows);
    main->addWidget(new QLabel(QStringLiteral("..doar inregistrarile"), body));
    auto* nulls = new QGroupBox(body);
    auto* nullRow = new QHBoxLayout(nulls);
    RNull = new QRadioButton(QStringLiteral("null"), nulls);
    RNotNull = new QRadioButton(QStringLiteral("not null"), nulls);
    RNotNull->setChecked(true);
    nullRow->addWidget(RNull);
    nullRow->addWidget(RNotNull);
    main->addWidget(nulls);
    // Connected before the first row is selected below, so that this selection already shows its
    // value field.
    ConnectGuarded(Pozitie, &QListWidget::currentRowChanged, this, [this] { PozitieChange(); });
    resize(352, 203 + (TitleBar() ? TitleBar()->height() : 0) + 40);
    if (Pozitie->count() > 0)
        Pozitie->setCurrentRow(0);
    // Yes/no comparisons take no typed value, so the list itself gets the focus.
    if (dataType == fvYesNo)
        Pozitie->setFocus();
    else if (ELine(0))
        ELine(0)->setFocus();
}

// Fields go by position, not by meaning: for text columns, row 2 "..nu contine textul" is typed
// into EMaiMare. Row -1, when nothing is selected, gives nullptr.
QLineEdit* TEditMiniFilterForm::ELine(int row, int column) const
{
    if (column == 1)
        return row == 4 ? EEnd : nullptr;
    switch (row) {
    case 0: return EEgal;
    case 1: return EDiferit;
    case 2: return EMaiMare;
    case 3: return EMaiMic;
    case 4: return EStart;
    default: return nullptr;
    }
}

void TEditMiniFilterForm::PozitieChange()
{
    // Hiding keeps the typed text, so coming back to a row shows its value again, while Compose
    // reads the current row alone.
    for (QLineEdit* e : {EEgal, EDiferit, EMaiMare, EMaiMic, EStart, EEnd})
        e->hide();
    if (DataType == fvYesNo)
        return;
    const int row = Pozitie->currentRow();
    if (QLineEdit* e = ELine(row))
        e->show();
    if (row == 4)
        EEnd->show();
}

QString TEditMiniFilterForm::Compose() const
{
    const int row = Pozitie->currentRow();
    const QLineEdit* first = ELine(row);
    const QString v = first ? first->text() : QString();
    const QString nullPart = RNull->isChecked()      ? QStringLiteral("?")
                             : RNotNull->isChecked() ? QStringLiteral("!?")
                                                     : QString();
    // Without a value the null choice stands alone: "?" or "!?". Yes/no goes on, since its row is
    // the value.
    if (DataType != fvYesNo && v.isEmpty())
        return nullPart;
    const QString sep(QLatin1Char('/'));
    QString r = v;
    // With 5 and 9 typed, the number rows give "=5", "!=5", "5/", "/5" and "5/9". Text "ab" gives
    // "ab", "ab/" or "!ab". A date equal to the value is written without a sign.
    switch (DataType) {
    case fvText: r = row == 1 ? v + sep : row == 2 ? QLatin1Char('!') + v : v; break;
    case fvNumber:
        r = row == 0   ? QLatin1Char('=') + v
            : row == 1 ? QStringLiteral("!=") + v
            : row == 2 ? v + sep
            : row == 3 ? sep + v
                       : v + sep + EEnd->text();
        break;
    case fvDate:
        r = row == 1   ? QLatin1Char('!') + v
            : row == 2 ? v + sep
            : row == 3 ? sep + v
            : row == 4 ? v + sep + EEnd->text()
                       : v;
        break;
    case fvYesNo: r = row == 1 ? QStringLiteral("n") : QStringLiteral("d"); break;
    default: break;
    }
    // Asking for nulls together with a value makes two alternatives, as in "?;5/". "Not null" adds
    // nothing here, so its default state leaves a typed value unchanged.
    if (RNull->isChecked() && !r.isEmpty())
        r = QStringLiteral("?;") + r;
    return r;
}

void TEditMiniFilterForm::done(int result)
{
    // Composed before the inherited done, while the fields still hold the user's choices; any
    // result but mrOk empties the text.
    Rezultat = result == mrOk ? Compose() : QString();
    TTavrTitleForm::done(result);
}

bool TEditMiniFilterForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return TTavrTitleForm::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (watched == Pozitie) {
        // Enter in the list goes on to the value field, or accepts at once for yes/no, which has
        // none. Other keys are left to the list.
        if (enter) {
            if (DataType == fvYesNo)
                done(mrOk);
            else if (QLineEdit* e = ELine(Pozitie->currentRow()))
                e->setFocus();
            return true;
        }
        return false;
    }
    auto* edit = qobject_cast<QLineEdit*>(watched);
    if (!edit)
        return TTavrTitleForm::eventFilter(watched, event);
    switch (key->key()) {
    case Qt::Key_Left:
        // The keys leave a field only from the edge of its text, so normal cursor movement still
        // works inside it. EStart keeps the cursor on Left.
        if (edit->cursorPosition() == 0) {
            if (ComponentTag(edit) == 1) {
                Pozitie->setFocus();
                return true;
            }
            if (edit == EEnd) {
                EStart->setFocus();
                return true;
            }
        }
        return false;
    case Qt::Key_Right:
        if (edit == EStart && edit->cursorPosition() == edit->text().size()) {
            EEnd->setFocus();
            return true;
        }
        return false;
    case Qt::Key_Up:
    case Qt::Key_Down: {
        const int row = Pozitie->currentRow() + (key->key() == Qt::Key_Up ? -1 : 1);
        // Selecting the row runs PozitieChange, which shows the new field before it is given the
        // focus. At the first or last row nothing moves, but the key is still consumed.
        if (row >= 0 && row < Pozitie->count()) {
            Pozitie->setCurrentRow(row);
            if (QLineEdit* e = ELine(row))
                e->setFocus();
        }
        return true;
    }
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter in the low value of an interval moves to the high one; from any other field it
        // accepts.
        if (edit == EStart)
            EEnd->setFocus();
        else
            done(mrOk);
        return true;
    case Qt::Key_Escape: done(mrCancel); return true;
    default: break;
    }
    if (key->text().size() == 1 && !(key->modifiers() & Qt::ControlModifier)) {
        QChar c = key->text()[0];
        // Control characters such as Backspace skip the type's key check and reach the field
        // unchanged.
        if (c.unicode() >= 32) {
            // The check may change the character in place: null swallows the key, a different one
            // is inserted by hand below, and an unchanged one is left to the field's own handling.
            FilterFieldKey(DataType, c);
            if (c.isNull())
                return true;
            if (c != key->text()[0]) {
                edit->insert(QString(c));
                return true;
            }
        }
    }
    return false;
}

void TEditMiniFilterForm::DoShow()
{
    TTavrTitleForm::DoShow();
    ThemeDialogInputs(this);
}

TEditMiniFilterForm* EditMiniFilterForm() { return CurrentMiniFilter; }

void ExecuteMiniFilter(TTavrStringGrid* filterRow, const QString& caption, int dataType)
{
    TEditMiniFilterForm form(dataType, caption);
    CurrentMiniFilter = &form;
    const QRect cell = filterRow->CellRect(filterRow->Col(), filterRow->Row());
    // The cell's top plus the row's height puts the form directly below the cell, converted from
    // viewport to screen coordinates.
    form.move(
        filterRow->viewport()->mapToGlobal(QPoint(cell.left(), cell.top() + filterRow->RowHeights(filterRow->Row()))));
    const QString result = form.ShowModal() == mrOk ? form.Rezultat : QString();
    if (!result.isEmpty()) {
        // The cell's own editor is closed before the text is read and rewritten. A cell holding
        // "5/" that receives "=2" ends as "5/;=2".
        filterRow->HideEditor();
        const QString old = filterRow->Cells(filterRow->Col(), filterRow->Row());
        filterRow->SetCells(filterRow->Col(), filterRow->Row(),
                            old.isEmpty() ? result : old + QLatin1Char(';') + result);
    }
    CurrentMiniFilter = nullptr;
    filterRow->setFocus();
    if (filterRow->isEnabled())
        filterRow->SetEditorMode(true);
}
