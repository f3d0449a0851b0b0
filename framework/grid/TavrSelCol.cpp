/*
 * Lets the user choose, order, group and format a grid's columns. ShowGridColumnDialog fills the
 * lists through TavrDBEditFormShow before showing the form; each list item carries a pointer to
 * its column. Clicking an item makes it ObsCol and shows its details, and a changed detail is
 * written to the grid's columns straight away. Visibility, order and group differ: they live in
 * the lists' check marks and positions until btOKClick writes them. Dragging moves items between
 * lists through the form's DragCol, DragIndex and DropIndex, so startDrag, the drop and
 * BazaEndDrag must run in that order.
 */
#include "framework/grid/TavrSelCol.h"

#include "framework/core/TavrHolder.h"
#include "framework/core/TavrMultiLangDlg.h"
#include "framework/grid/SelColor.h"
#include "framework/grid/TavrGridDialogLook.h"
#include "framework/grid/TavrDBGrid.h"
#include "framework/look/Panel.h"
#include "framework/look/TavrButtonKinds.h"
#include "framework/look/TavrGlassButton.h"
#include "platform/GuardedConnect.h"
#include "platform/dataset/Field.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDrag>
#include <QDragMoveEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

QPointer<TFrmSelCol> CurrentSelCol;

// Marks drags that begin in one of these lists. The payload is empty, because the dragged column
// is remembered in the form.
const QString DragMime = QStringLiteral("application/x-zq-column");

// A label does not paint its own background unless told to, so auto fill is switched on for the
// palette colour to show.
void ShowColor(QLabel* panel, TColor color)
{
    QPalette p = panel->palette();
    p.setColor(QPalette::Window, ToQColor(color));
    panel->setAutoFillBackground(true);
    panel->setPalette(p);
}

// "nume client" from "NUME CLIENT": lower case, the first letter upper.
QString ItemCaption(const QString& caption)
{
    QString s = caption.toLower();
    if (!s.isEmpty())
        s[0] = s[0].toUpper();
    return s;
}

// Three states: 1 bold, 0 not bold, -1 for the partly checked box, which means no explicit choice.
// ShowBold is the reverse and takes any negative value as -1.
int BoldState(const QCheckBox* box)
{
    switch (box->checkState()) {
    case Qt::Checked: return 1;
    case Qt::Unchecked: return 0;
    default: return -1;
    }
}

void ShowBold(QCheckBox* box, int value)
{
    box->setCheckState(value < 0 ? Qt::PartiallyChecked : value == 1 ? Qt::Checked : Qt::Unchecked);
}

} // namespace

// --- the lists ---

TSelColList::TSelColList(TFrmSelCol* form, QWidget* parent) : QListWidget(parent), FForm(form)
{
    // Extended selection is what lets Targets apply one change to several columns.
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::DragDrop);
}

// The item stores the address as an integer and does not own the column. A row outside the list
// answers nullptr, which callers use for an empty list.
TTavrDBColumn* TSelColList::ColumnAt(int row) const
{
    const QListWidgetItem* it = item(row);
    return it ? reinterpret_cast<TTavrDBColumn*>(it->data(Qt::UserRole).value<quintptr>()) : nullptr;
}

// A negative row appends; otherwise the item goes in before that row. The column itself is not
// changed here.
void TSelColList::AddColumn(TTavrDBColumn* column, const QString& text, bool checked, int row)
{
    auto* it = new QListWidgetItem(text);
    it->setData(Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(column)));
    it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
    it->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    insertItem(row < 0 ? count() : row, it);
}

void TSelColList::startDrag(Qt::DropActions)
{
    // The form records the dragged column first, since the MIME data carries nothing but the
    // format.
    FForm->BazaStartDrag(this);
    auto* drag = new QDrag(this);
    auto* mime = new QMimeData;
    mime->setData(DragMime, QByteArray());
    drag->setMimeData(mime);
    // Blocks until the drag ends, so a drop has already been handled by BazaDragDrop when
    // BazaEndDrag runs.
    drag->exec(Qt::MoveAction);
    FForm->BazaEndDrag();
}

void TSelColList::dragEnterEvent(QDragEnterEvent* event)
{
    // Both tests matter: the format names the kind of drag, and the cast makes sure the source is
    // a list whose items hold columns.
    if (event->mimeData()->hasFormat(DragMime) && qobject_cast<TSelColList*>(event->source()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TSelColList::dragMoveEvent(QDragMoveEvent* event)
{
    FForm->BazaDragOver(this, event->position().toPoint().y());
    event->acceptProposedAction();
}

void TSelColList::dropEvent(QDropEvent* event)
{
    FForm->BazaDragDrop(qobject_cast<QListWidget*>(event->source()), this, event->position().toPoint().y());
    // BazaDragDrop has already taken the item out of its source, so the drag reports that no move
    // is left to do.
    event->setDropAction(Qt::IgnoreAction);
    event->accept();
}

// --- the dialog ---

TFrmSelCol::TFrmSelCol(TTavrDBCustomGrid* grid, QWidget* owner) : TTavrDBEditForm(owner), Grid(grid)
{
    setObjectName(QStringLiteral("FrmSelCol"));
    SetCaption(QStringLiteral("Coloane vizibile in grila"));
    BuildForm();
}

// Creates all controls and connects them but reads nothing from the grid's columns;
// TavrDBEditFormShow does that later.
void TFrmSelCol::BuildForm()
{
    auto* body = new QWidget(this);
    SetControlAlign(body, alClient);
    auto* main = new QVBoxLayout(body);
    auto* top = new QHBoxLayout;
    LName = new QLabel(body);
    QFont bold = LName->font();
    bold.setBold(true);
    LName->setFont(bold);
    top->addWidget(LName);
    top->addWidget(new QLabel(QStringLiteral("Cale spre configurari: "), body));
    Cale = new QLineEdit(body);
    Cale->setReadOnly(true);
    top->addWidget(Cale, 1);
    btOK = new TTavrGlassButton(body, mkOK);
    btOK->setObjectName(QStringLiteral("btOK"));
    btOK->OnClick = [this](QObject*) { btOKClick(); };
    top->addWidget(btOK);
    main->addLayout(top);

    auto* row = new QHBoxLayout;
    main->addLayout(row, 1);
    const char* titles[4] = {"Coloane de baza", "Coloane principale", "Coloane secundare", "Coloane tertiare"};
    QWidget** panels[4] = {&PBaza, &PPrincipale, &PSecundare, &PTertiare};
    TSelColList** lists[4] = {&Baza, &Principale, &Secundare, &Tertiare};
    const char* names[4] = {"Baza", "Principale", "Secundare", "Tertiare"};
    // One pass per group, with the members reached through the pointer arrays. The index i is also
    // the tag that TavrActiveCheckBoxClick uses, so both must keep the same order of lists.
    for (int i = 0; i < 4; ++i) {
        auto* panel = new QWidget(body);
        panel->setObjectName(QLatin1Char('P') + QLatin1String(names[i]));
        auto* box = new QVBoxLayout(panel);
        box->setContentsMargins(2, 2, 2, 2);
        auto* check = new QCheckBox(QString::fromLatin1(titles[i]), panel);
        check->setToolTip(QStringLiteral("Multiselect#selectie pentru modificare proprietati "));
        ConnectGuarded(check, &QCheckBox::clicked, this, [this, i] { TavrActiveCheckBoxClick(i); });
        TavrActiveCheckBox[i] = check;
        box->addWidget(check);
        auto* list = new TSelColList(this, panel);
        list->setObjectName(QString::fromLatin1(names[i]));
        ConnectGuarded(list, &QListWidget::itemClicked, this, [this, list] { BazaClick(list); });
        // Covers moves made with the keyboard. The focus test keeps out row changes made by code
        // in a list without focus, such as the highlight that follows a drag.
        connect(list, &QListWidget::currentRowChanged, this, [this, list] {
            if (list->hasFocus())
                BazaClick(list);
        });
        box->addWidget(list, 1);
        *panels[i] = panel;
        *lists[i] = list;
        row->addWidget(panel);
    }

    PData = new QWidget(body);
    PData->setObjectName(QStringLiteral("PData"));
    PData->setFixedWidth(330);
    auto* data = new QGridLayout(PData);
    LColoana = new QLabel(QStringLiteral("?"), PData);
    LColoana->setFont(bold);
    data->addWidget(LColoana, 0, 0, 1, 3);
    data->addWidget(new QLabel(QStringLiteral("Titlu"), PData), 1, 0);
    eTit = new QLineEdit(PData);
    // Title, format and notes have no change handler: eventFilter stores them when the field loses
    // the focus.
    eTit->installEventFilter(this);
    data->addWidget(eTit, 1, 1, 1, 2);
    data->addWidget(new QLabel(QStringLiteral("Format"), PData), 2, 0);
    eFormat = new QLineEdit(PData);
    eFormat->installEventFilter(this);
    data->addWidget(eFormat, 2, 1, 1, 2);
    data->addWidget(new QLabel(QStringLiteral("Observatii"), PData), 3, 0);
    MObs = new QPlainTextEdit(PData);
    MObs->setMaximumHeight(60);
    MObs->installEventFilter(this);
    data->addWidget(MObs, 3, 1, 1, 2);
    CBold = new QCheckBox(QStringLiteral("Text bold"), PData);
    CBold->setTristate(true);
    ConnectGuarded(CBold, &QCheckBox::clicked, this, [this] { CBoldExit(); });
    data->addWidget(CBold, 4, 1);
    TBold = new QCheckBox(QStringLiteral("Titlu bold"), PData);
    TBold->setTristate(true);
    ConnectGuarded(TBold, &QCheckBox::clicked, this, [this] { TBoldExit(); });
    data->addWidget(TBold, 4, 2);
    // Each button's id is its position in the list of texts, and the change handlers translate
    // those ids into alignment codes. Buttons run two to a line, so the third one (k = 2) starts
    // the second line.
    auto radios = [&](const QString& caption, const QStringList& items, QButtonGroup*& group, int rowAt) {
        auto* box = new QGroupBox(caption, PData);
        auto* lay = new QGridLayout(box);
        lay->setContentsMargins(4, 2, 4, 2);
        group = new QButtonGroup(box);
        for (int k = 0; k < items.size(); ++k) {
            auto* r = new QRadioButton(items[k], box);
            group->addButton(r, k);
            lay->addWidget(r, k / 2, k % 2);
        }
        data->addWidget(box, rowAt, 0, 1, 3);
    };
    radios(QStringLiteral("Aliniere titlu"),
           {QStringLiteral("Stanga"), QStringLiteral("Centru"), QStringLiteral("Dreapta")}, RGTitluAlign, 5);
    radios(QStringLiteral("Aliniere text in celula"),
           {QStringLiteral("Implicit"), QStringLiteral("Stanga"), QStringLiteral("Centru"), QStringLiteral("Dreapta")},
           RGTextAlign, 6);
    connect(RGTitluAlign, &QButtonGroup::idClicked, this, [this] { RGTitluAlignChange(); });
    connect(RGTextAlign, &QButtonGroup::idClicked, this, [this] { RGTextAlignChange(); });
    BResetAlign = new TTavrGlassButton(PData);
    BResetAlign->SetCaption(QStringLiteral("Reset#aliniere"));
    // Captions of two lines ("#") need the height of two.
    const int twoLines = 2 * BResetAlign->fontMetrics().lineSpacing() + 8;
    BResetAlign->setMinimumHeight(twoLines);
    BResetAlign->setToolTip(QStringLiteral("Reset aliniere#titlu si text, coloanele selectate"));
    BResetAlign->OnClick = [this](QObject*) { BResetAlignClick(); };
    data->addWidget(BResetAlign, 7, 2);
    // A label has no click signal, so the form filters its events and opens the colour picker on
    // mouse release. The button beside it restores the initial colour.
    auto colour = [&](const QString& caption, QLabel*& panel, TTavrGlassButton*& old, int rowAt) {
        panel = new QLabel(caption, PData);
        panel->setAlignment(Qt::AlignCenter);
        panel->setFrameShape(QFrame::Box);
        panel->setMinimumHeight(24);
        panel->installEventFilter(this);
        data->addWidget(panel, rowAt, 0, 1, 2);
        old = new TTavrGlassButton(PData);
        old->SetCaption(QStringLiteral("Initial"));
        data->addWidget(old, rowAt, 2);
    };
    colour(QStringLiteral("Coloana"), CColor, CColorOld, 8);
    colour(QStringLiteral("Titlu"), CTitleColor, CTitleColorOld, 9);
    CColorOld->OnClick = [this](QObject*) { CColorOldClick(); };
    CTitleColorOld->OnClick = [this](QObject*) { CTitleColorOldClick(); };
    BReset = new TTavrGlassButton(PData);
    BReset->SetCaption(QStringLiteral("Reset#culori"));
    BReset->setMinimumHeight(twoLines);
    BReset->setToolTip(QStringLiteral("Reset culori#toate coloanele"));
    BReset->OnClick = [this](QObject*) { BResetClick(); };
    data->addWidget(BReset, 10, 2);
    data->setRowStretch(11, 1);
    row->addWidget(PData);
    WSuplim = 2 * (FrameWidth() + 1);
    resize(1000, 520);
}

void ShowGridColumnDialog(TTavrDBCustomGrid* grid)
{
    TFrmSelCol form(grid);
    CurrentSelCol = &form;
    // Without a separator column there are no groups to show, so the three other lists are hidden
    // and the base list gets the room.
    form.Slim = grid->Groups().SeparatorColumn() == -1;
    form.Tag = form.Slim ? 0 : 1;
    if (form.Slim) {
        for (QWidget* p : {form.PPrincipale, form.PSecundare, form.PTertiare})
            p->hide();
        form.resize(std::max(900, form.PBaza->width() + form.WSuplim), form.height());
    }
    // Needs the grid's columns and must come before ShowModal, as DoShow does not fill the lists.
    form.TavrDBEditFormShow();
    form.ShowModal();
    CurrentSelCol = nullptr;
    // Repainted for any result, because colours, titles and alignments are applied while the
    // dialog is open, not on OK.
    grid->InvalidateGrid();
}

TFrmSelCol* FrmSelCol() { return CurrentSelCol; }

void TFrmSelCol::DoShow()
{
    TTavrDBEditForm::DoShow();
    ThemeDialogInputs(this);
}

void TFrmSelCol::resizeEvent(QResizeEvent* event)
{
    TTavrDBEditForm::resizeEvent(event);
    // The three group panels get a fixed share and the base list takes what remains. At a width of
    // 1000 with WSuplim at 4 and PData at 330, each is 996 / 4 - 110 = 139 wide.
    if (!Slim)
        for (QWidget* p : {PPrincipale, PSecundare, PTertiare})
            p->setFixedWidth((width() - WSuplim) / 4 - PData->width() / 3);
}

// --- showing ---

void TFrmSelCol::TavrDBEditFormShow()
{
    // Forgets the column shown before; until one is clicked, the detail handlers find no ObsCol
    // and do nothing.
    CurList = nullptr;
    ObsCol = nullptr;
    LName->setText(Grid->Config().SaveName);
    Cale->setText(ConfigFolderPrefix + Grid->Config().SaveName);
    const int count = Grid->Columns().Count();
    // With no separator, s equals the column count, so every column counts as lying before it and
    // the passes for later columns find none.
    const int s = Grid->Groups().SeparatorColumn() >= 0 ? Grid->Groups().SeparatorColumn() : count;
    const bool groups = Grid->Groups().SeparatorMode != smsNone;
    // Within each part the columns the user sees come first.
    QList<bool> numbered(count, false);
    int n = 0;
    // Gives the next free index to each selectable column the test accepts. A column numbered by
    // an earlier pass is skipped, so a broad second pass picks up just the rest: with A hidden and
    // B visible, B gets 0 and A gets 1. Columns that cannot be selected keep their old index.
    auto number = [&](const std::function<bool(int, const TTavrDBColumn*)>& take) {
        for (int i = 0; i < count; ++i) {
            TTavrDBColumn* c = Grid->Column(i);
            if (!numbered[i] && c->CanSelect() && take(i, c)) {
                c->InternalIndex = n++;
                numbered[i] = true;
            }
        }
    };
    auto plain = [](const TTavrDBColumn* c) { return !c->IsSecondary && !c->IsTertiary; };
    if (groups) {
        number([&](int i, const TTavrDBColumn* c) { return i < s && c->OldVisible; });
        number([&](int i, const TTavrDBColumn*) { return i < s; });
        // The separator keeps its own place and numbering resumes right behind it, even when fewer
        // than s columns were numbered in front.
        if (s < count) {
            Grid->Column(s)->InternalIndex = s;
            numbered[s] = true;
        }
        n = s + 1;
        // Behind the separator the order is plain, secondary, tertiary, with two passes for each:
        // the visible ones, then the remainder.
        number([&](int i, const TTavrDBColumn* c) { return i > s && plain(c) && c->OldVisible; });
        number([&](int i, const TTavrDBColumn* c) { return i > s && plain(c); });
        number([&](int i, const TTavrDBColumn* c) { return i > s && c->IsSecondary && c->OldVisible; });
        number([&](int i, const TTavrDBColumn* c) { return i > s && c->IsSecondary; });
        number([&](int i, const TTavrDBColumn* c) { return i > s && c->IsTertiary && c->OldVisible; });
        number([&](int i, const TTavrDBColumn* c) { return i > s && c->IsTertiary; });
    } else {
        number([](int, const TTavrDBColumn* c) { return c->OldVisible; });
        number([](int, const TTavrDBColumn*) { return true; });
    }
    Grid->Config().ReorderColumns();
    int selector = -1;
    // Looked up after the reordering, as positions may have changed. Without groups it stays -1,
    // which sends columns that are neither secondary nor tertiary to Baza.
    for (int i = 0; i < count && groups; ++i)
        if (Grid->Column(i)->IsSelector) {
            selector = i;
            break;
        }
    for (TSelColList* list : {Baza, Principale, Secundare, Tertiare})
        list->clear();
    for (int i = 0; i < count; ++i) {
        TTavrDBColumn* c = Grid->Column(i);
        // The selector and columns that cannot be selected are not offered, so the user can
        // neither hide nor move them.
        if (c->IsSelector || !c->CanSelect())
            continue;
        // The flags decide before the position does: a secondary column goes to Secundare wherever
        // it stands.
        TSelColList* list = c->IsSecondary                    ? Secundare
                            : c->IsTertiary                   ? Tertiare
                            : (selector >= 0 && i > selector) ? Principale
                                                              : Baza;
        list->AddColumn(c, ItemCaption(c->Title()->PatchCaption()), c->OldVisible);
    }
}

// --- the details of a column ---

void TFrmSelCol::TavrActiveCheckBoxClick(int tag)
{
    // Same order as in BuildForm, where the tag was assigned.
    QListWidget* lists[4] = {Baza, Principale, Secundare, Tertiare};
    CurList = lists[tag];
    // The first column stands in as the current one, and is the sole target once unticking has
    // cleared the selection. An empty list gives nullptr, which makes the detail handlers return.
    ObsCol = static_cast<TSelColList*>(CurList)->ColumnAt(0);
    for (int i = 0; i < CurList->count(); ++i)
        CurList->item(i)->setSelected(TavrActiveCheckBox[tag]->isChecked());
}

void TFrmSelCol::BazaClick(QListWidget* list)
{
    // The details are cleared before the checks, so an empty list or one without a current row
    // shows "?".
    LColoana->setText(QStringLiteral("?"));
    MObs->clear();
    if (list->count() == 0 || list->currentRow() < 0)
        return;
    ObsCol = static_cast<TSelColList*>(list)->ColumnAt(list->currentRow());
    CurList = list;
    LColoana->setText(ObsCol->Title()->PatchCaption());
    MObs->setPlainText(ObsCol->Observatii());
    eTit->setText(ObsCol->Titlu());
    ShowColor(CColor, ObsCol->Color());
    ShowColor(CTitleColor, ObsCol->Title()->Color);
    CColorOld->SetColor(ObsCol->OldColColor());
    CTitleColorOld->SetColor(ObsCol->OldTitleColor());
    ShowBold(CBold, ObsCol->ColBold());
    ShowBold(TBold, ObsCol->TitluBold());
    ShowAlignments();
    QString format = ObsCol->DisplayFormat();
    // A column without a format of its own shows that of its field, but just for the three decimal
    // field types listed here.
    if (format.isEmpty() && ObsCol->Field()) {
        const TFieldType t = ObsCol->Field()->DataType();
        if (t == ftFloat || t == ftBCD || t == ftFMTBcd)
            format = ObsCol->Field()->DisplayFormat();
    }
    eFormat->setText(format);
}

void TFrmSelCol::ShowAlignments()
{
    if (!ObsCol)
        return;
    // Held during the update so that the change handlers ignore buttons set by code; otherwise
    // showing a column could write alignments back.
    FIncarcare = true;
    const TAlignment title = ObsCol->Title()->Alignment;
    RGTitluAlign->button(title == taLeftJustify ? 0 : title == taRightJustify ? 2 : 1)->setChecked(true);
    // Codes 0, 1 and 2 mean left, right and centre, while the buttons read default, left, centre,
    // right. Code 1 therefore checks button 3, and -1 checks button 0. RGTextAlignChange maps the
    // other way, so the two must change together.
    const int align = ObsCol->ColAlign();
    RGTextAlign->button(align == 0 ? 1 : align == 1 ? 3 : align == 2 ? 2 : 0)->setChecked(true);
    FIncarcare = false;
}

// The columns a change applies to: the selected ones of the current list, or ObsCol when none is
// selected. Three selected items give three columns, whichever of them is shown in the details.
QList<TTavrDBColumn*> TFrmSelCol::Targets() const
{
    QList<TTavrDBColumn*> columns;
    if (CurList && CurList->selectionMode() != QAbstractItemView::SingleSelection)
        for (int i = 0; i < CurList->count(); ++i)
            if (CurList->item(i)->isSelected())
                columns << static_cast<TSelColList*>(CurList)->ColumnAt(i);
    if (columns.isEmpty() && ObsCol)
        columns << ObsCol;
    return columns;
}

// Makes the current row's column the shown one again after a change to several. They can differ,
// since ticking a list's check box sets ObsCol to the first item. Without a current row ObsCol
// stays.
void TFrmSelCol::AfterMulti()
{
    if (CurList && CurList->currentRow() >= 0)
        ObsCol = static_cast<TSelColList*>(CurList)->ColumnAt(CurList->currentRow());
}

void TFrmSelCol::MObsExit()
{
    // Notes belong to the shown column alone, however many are selected, and are cut to 250
    // characters.
    if (ObsCol && CurList)
        ObsCol->SetObservatii(MObs->toPlainText().left(250));
}

void TFrmSelCol::eTitExit()
{
    // Applies to ObsCol alone, as one title for a whole selection would make the columns hard to
    // tell apart.
    if (ObsCol && CurList)
        ObsCol->SetTitlu(eTit->text());
}

void TFrmSelCol::eFormatExit()
{
    if (!ObsCol || !CurList)
        return;
    // The format goes to the whole selection, unlike title and notes.
    for (TTavrDBColumn* c : Targets())
        c->SetDisplayFormat(eFormat->text());
    AfterMulti();
}

void TFrmSelCol::CBoldExit()
{
    if (!ObsCol || !CurList)
        return;
    for (TTavrDBColumn* c : Targets())
        c->SetColBold(BoldState(CBold));
    AfterMulti();
}

void TFrmSelCol::TBoldExit()
{
    if (!ObsCol || !CurList)
        return;
    for (TTavrDBColumn* c : Targets())
        c->SetTitluBold(BoldState(TBold));
    AfterMulti();
}

void TFrmSelCol::RGTitluAlignChange()
{
    const int i = RGTitluAlign->checkedId();
    if (FIncarcare || !ObsCol || !CurList || i < 0 || i > 2)
        return;
    for (TTavrDBColumn* c : Targets())
        c->SetTitluLeft(i == 0 ? 1 : i == 1 ? 0 : 2);
    AfterMulti();
    Grid->InvalidateGrid();
}

void TFrmSelCol::RGTextAlignChange()
{
    const int i = RGTextAlign->checkedId();
    if (FIncarcare || !ObsCol || !CurList || i < 0 || i > 3)
        return;
    for (TTavrDBColumn* c : Targets())
        c->SetColAlign(i == 0 ? -1 : i == 1 ? 0 : i == 2 ? 2 : 1);
    AfterMulti();
    Grid->InvalidateGrid();
}

void TFrmSelCol::CColorClick()
{
    if (!ObsCol || !CurList)
        return;
    const std::optional<TColor> chosen = PickColor(ObsCol->Color());
    // A cancelled picker changes nothing: applying the colour it opened with
    // gave every selected column the shown column's colour and marked all
    // of them as the user's.
    if (!chosen)
        return;
    // UserColor marks the colour as chosen by the user; CColorOldClick clears that mark again.
    for (TTavrDBColumn* c : Targets()) {
        c->SetColor(*chosen);
        c->FZebraColor = 0;
        c->UserColor = true;
    }
    ShowColor(CColor, *chosen);
    AfterMulti();
    Grid->InvalidateGrid();
}

void TFrmSelCol::CTitleColorClick()
{
    if (!ObsCol || !CurList)
        return;
    const std::optional<TColor> chosen = PickColor(ObsCol->Title()->Color);
    // Cancelled: nothing changes, as for the cell colour.
    if (!chosen)
        return;
    for (TTavrDBColumn* c : Targets()) {
        c->Title()->Color = *chosen;
        c->UserTitleColor = true;
    }
    ShowColor(CTitleColor, *chosen);
    AfterMulti();
    Grid->InvalidateGrid();
}

void TFrmSelCol::CColorOldClick()
{
    if (!ObsCol || !CurList)
        return;
    // Each column returns to its own initial colour, so a mixed selection does not end up uniform.
    for (TTavrDBColumn* c : Targets()) {
        c->SetColor(c->OldColColor());
        c->FZebraColor = 0;
        c->UserColor = false;
    }
    // Must come before the panel is coloured: it can change ObsCol, and the panel has to show the
    // column that is current afterwards.
    AfterMulti();
    ShowColor(CColor, ObsCol->Color());
    Grid->InvalidateGrid();
}

void TFrmSelCol::CTitleColorOldClick()
{
    if (!ObsCol || !CurList)
        return;
    for (TTavrDBColumn* c : Targets()) {
        c->Title()->Color = c->OldTitleColor();
        c->UserTitleColor = false;
    }
    // Same order as for the cell colour: settle ObsCol first, then show its title colour.
    AfterMulti();
    ShowColor(CTitleColor, ObsCol->Title()->Color);
    Grid->InvalidateGrid();
}

void TFrmSelCol::BResetClick()
{
    // Works on the grid's configuration rather than on Targets, so it needs no selected column;
    // the panels are refreshed just when one is shown.
    Grid->Config().AllColorsClick();
    if (ObsCol) {
        ShowColor(CColor, ObsCol->Color());
        ShowColor(CTitleColor, ObsCol->Title()->Color);
    }
}

void TFrmSelCol::BResetAlignClick()
{
    if (!ObsCol || !CurList)
        return;
    for (TTavrDBColumn* c : Targets())
        c->ResetAliniere();
    // ObsCol is settled first, so that the radio buttons show the alignment of the current row's
    // column after the reset.
    AfterMulti();
    ShowAlignments();
    Grid->InvalidateGrid();
}

bool TFrmSelCol::eventFilter(QObject* watched, QEvent* event)
{
    // Leaving a field stores its text. The event is not consumed and still goes to the inherited
    // filter.
    if (event->type() == QEvent::FocusOut) {
        if (watched == eTit)
            eTitExit();
        else if (watched == eFormat)
            eFormatExit();
        else if (watched == MObs)
            MObsExit();
    } else if (event->type() == QEvent::MouseButtonRelease && (watched == CColor || watched == CTitleColor)) {
        // Taken here: while the form is shown it filters the whole
        // application too, and a second pass opened the picker again.
        if (watched == CColor)
            CColorClick();
        else
            CTitleColorClick();
        return true;
    }
    return TTavrDBEditForm::eventFilter(watched, event);
}

// --- dragging ---

int TFrmSelCol::DropRow(QListWidget* list, int y, bool insert) const
{
    // Turns a height in the list into a row, counted from the first visible one. With row 3 on
    // top, 20 pixels a row and y = 45, the result is 3 + 2 = 5. In a list of five items an
    // insertion may land at 5, behind the last, while highlighting stops at 4.
    const QModelIndex topIndex = list->indexAt(QPoint(2, 2));
    const int top = topIndex.isValid() ? topIndex.row() : 0;
    const int h = list->count() > 0 ? std::max(1, list->visualItemRect(list->item(0)).height()) : 16;
    const int last = insert ? list->count() : list->count() - 1;
    return std::max(0, std::min(top + y / h, last));
}

void TFrmSelCol::BazaStartDrag(QListWidget* source)
{
    // -1 means nothing was dropped; BazaEndDrag relies on it when the drag ends elsewhere.
    DropIndex = -1;
    if (source->currentRow() < 0)
        return;
    // Kept from the start, because hovering over the source list moves its current row. The check
    // mark is kept too, since the drop deletes this item and creates a new one.
    DragIndex = source->currentRow();
    DragCol = static_cast<TSelColList*>(source)->ColumnAt(DragIndex);
    DragChecked = source->item(DragIndex)->checkState() == Qt::Checked;
}

void TFrmSelCol::BazaDragOver(QListWidget* target, int y)
{
    // An empty list has no row to highlight, though it still accepts a drop.
    if (target->count() > 0)
        target->setCurrentRow(DropRow(target, y, false));
}

void TFrmSelCol::BazaDragDrop(QListWidget* source, QListWidget* target, int y)
{
    if (!DragCol || !source)
        return;
    // takeItem hands over the item, which must then be deleted here; the column it points to lives
    // on in the grid.
    delete source->takeItem(DragIndex);
    // Worked out after the removal, so a move within one list counts the shortened list: dragging
    // the first of three items past the end gives row 2.
    DropIndex = DropRow(target, y, true);
    static_cast<TSelColList*>(target)->AddColumn(DragCol, DragCol->Title()->PatchCaption(), DragChecked, DropIndex);
    target->setCurrentRow(DropIndex);
    // BazaEndDrag looks up the dropped item in CurList, so the target must become the current
    // list.
    CurList = target;
}

void TFrmSelCol::BazaEndDrag()
{
    DragCol = nullptr;
    // Sets the check mark again once the drag is over; skipped when DropIndex is still -1.
    if (DropIndex >= 0 && CurList && CurList->item(DropIndex))
        CurList->item(DropIndex)->setCheckState(DragChecked ? Qt::Checked : Qt::Unchecked);
}

// --- OK ---

void TFrmSelCol::ApplyList(TSelColList* list, int& n, bool dynamicWidth, bool secondary, bool tertiary)
{
    for (int i = 0; i < list->count(); ++i) {
        TTavrDBColumn* c = list->ColumnAt(i);
        // Read before SetVisible changes it, because both the saving and the restoring of the
        // width depend on the former state.
        const bool wasVisible = c->Visible();
        if (wasVisible)
            c->InvisibleWidth = c->Width();
        const bool checked = list->item(i)->checkState() == Qt::Checked;
        c->OldVisible = checked;
        c->SetVisible(checked);
        // A column that reappears without a width gets back the one saved when it was last
        // visible.
        if (checked && !wasVisible && c->Width() <= 0)
            c->SetWidth(c->InvisibleWidth);
        // The list an item ends in decides its group, so dragging a column to another list changes
        // these flags on OK.
        c->DynamicWidth = dynamicWidth;
        c->IsSecondary = secondary;
        c->IsTertiary = tertiary;
        // n holds the last index used and is passed by reference, so the next list continues where
        // this one stopped.
        c->InternalIndex = ++n;
    }
}

void TFrmSelCol::btOKClick()
{
    // Starts one below zero, because ApplyList increments before it assigns and the first column
    // must get 0.
    int n = -1;
    const bool groups = Grid->Groups().SeparatorMode != smsNone;
    ApplyList(Baza, n, !groups, false, false);
    if (groups) {
        for (int i = 0; i < Grid->Columns().Count(); ++i)
            if (Grid->Column(i)->IsSelector) {
                // The selector sits right behind the base columns. With three of them they hold 0
                // to 2, the selector gets 3, and Principale goes on from 4.
                Grid->Column(i)->InternalIndex = Baza->count();
                break;
            }
        n = Baza->count();
        ApplyList(Principale, n, true, false, false);
        ApplyList(Secundare, n, true, true, false);
        ApplyList(Tertiare, n, true, false, true);
    }
    Grid->Config().ReorderColumns();
    // The selector's position is searched again after the reordering, because columns that are in
    // no list also take places and may shift it.
    if (groups)
        for (int i = 0; i < Grid->Columns().Count(); ++i)
            if (Grid->Column(i)->IsSelector) {
                Grid->Groups().SetSeparatorColumn(i);
                break;
            }
    SetModalResult(mrOk);
}
