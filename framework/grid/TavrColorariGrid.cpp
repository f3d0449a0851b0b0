/*
 * Edits a grid's colouring rules in a modal dialog, working on a private copy. Executa builds the
 * form, which copies the rules, and puts the copy back into the grid when the dialog ends with OK.
 * The list on the left mirrors the rules row by row, so a row number is also a rule index, and
 * each structural change rebuilds the list. Selecting a row loads its rule into the editor, and
 * editor changes are written straight back into that rule. FIncarcare keeps these two directions
 * apart: while it is set, signals raised by filling widgets are ignored.
 */
#include "framework/grid/TavrColorariGrid.h"

#include "framework/core/TavrColorLightness.h"
#include "framework/grid/SelColor.h"
#include "framework/grid/TavrGridDialogLook.h"
#include "framework/grid/TavrDBGrid.h"
#include "framework/look/Panel.h"
#include "framework/look/TavrButtonFaces.h"
#include "framework/look/TavrButtonKinds.h"
#include "framework/look/TavrGlassButton.h"
#include "platform/GuardedConnect.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {

const QString Exemplu = QStringLiteral("FACT 1234      Client SRL      3.500,00");

// Resolves clNone at the moment of painting and leaves it in the rule, so an automatic text colour
// follows later changes of the background.
TColor TextColorOf(const TTavrColorareRegula* rule)
{
    return rule->CuloareText == clNone ? ContrastTextColor(rule->Culoare) : rule->CuloareText;
}

// A QLabel does not fill its own background by default, so without autoFillBackground the Window
// colour would not show. Callers pass the same colour twice to get a plain swatch.
void Paint(QLabel* panel, TColor back, TColor text, bool bold)
{
    QPalette p = panel->palette();
    p.setColor(QPalette::Window, ToQColor(back));
    p.setColor(QPalette::WindowText, ToQColor(text));
    panel->setAutoFillBackground(true);
    panel->setPalette(p);
    QFont f = panel->font();
    f.setBold(bold);
    panel->setFont(f);
}

// A rule's item: its colours in a sample box, then its description.
class TRuleDelegate : public QStyledItemDelegate {
public:
    // The rules are held by reference, so the delegate paints the form's live working copy: a
    // switched check or a new colour needs a repaint of the viewport, not new item data.
    TRuleDelegate(TTavrColorareReguli& rules, QObject* parent) : QStyledItemDelegate(parent), FRules(rules) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const int row = index.row();
        // Rules change before the list is rebuilt, so for a moment after a deletion the list can
        // have one row more than there are rules; such a row is left unpainted.
        if (row < 0 || row >= FRules.Count())
            return;
        const TTavrColorareRegula* rule = FRules.Items(row);
        const bool selected = option.state & QStyle::State_Selected;
        const QPalette& pal = option.palette;
        painter->fillRect(option.rect, selected ? pal.color(QPalette::Highlight) : pal.color(QPalette::Base));
        // The check box the list draws at the left stays; the sample follows it.
        QStyleOptionViewItem check = option;
        // The check takes the first 20 pixels, the same width eventFilter tests for a click, so
        // change both together. In a row 24 high the insets leave a box of 16 by 16: 20 - 3 - 1
        // wide and 24 - 4 - 4 high.
        check.rect = QRect(option.rect.left(), option.rect.top(), 20, option.rect.height());
        QStyleOptionButton box;
        box.rect = check.rect.adjusted(3, 4, -1, -4);
        box.state = QStyle::State_Enabled | (rule->Activa ? QStyle::State_On : QStyle::State_Off);
        option.widget->style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter, option.widget);
        // Pixels 22 to 57 from the item's left, just after the check. QRect::right() is the last
        // pixel inside, so the description below starts at 57 + 6 = 63.
        const QRect sample(option.rect.left() + 22, option.rect.top() + 2, 36, option.rect.height() - 4);
        painter->fillRect(sample, ToQColor(rule->Culoare));
        painter->setPen(ToQColor(8421504));
        // With a one pixel pen drawRect reaches one pixel past the rectangle's width and height;
        // shrinking it by one keeps the frame on the filled area.
        painter->drawRect(sample.adjusted(0, 0, -1, -1));
        QFont f = option.font;
        f.setBold(rule->Bold);
        painter->setFont(f);
        painter->setPen(ToQColor(TextColorOf(rule)));
        painter->drawText(sample, Qt::AlignCenter, QStringLiteral("Abc"));
        painter->setFont(option.font);
        // The highlight colour wins over the grey of a switched off rule, so on the selected row
        // only the check shows that the rule is off.
        painter->setPen(selected       ? pal.color(QPalette::HighlightedText)
                        : rule->Activa ? pal.color(QPalette::Text)
                                       : pal.color(QPalette::Disabled, QPalette::Text));
        const QRect text = option.rect.adjusted(sample.right() - option.rect.left() + 6, 0, -2, 0);
        painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                          painter->fontMetrics().elidedText(index.data().toString(), Qt::ElideRight, text.width()));
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The width comes from the text, but the height is fixed, since the check and sample
        // insets in paint are laid out for it.
        return {QStyledItemDelegate::sizeHint(option, index).width(), 24};
    }

private:
    TTavrColorareReguli& FRules;
};

QLabel* Header(const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

} // namespace

// The grid must not be null: its rules are read here and FGrid is used for as long as the form
// lives. Only the widgets and the copy of the rules are made here; the lists are filled in DoShow.
TFrmColorariGrid::TFrmColorariGrid(TTavrDBCustomGrid* grid, QWidget* owner) : TTavrDBEditForm(owner), FGrid(grid)
{
    setObjectName(QStringLiteral("FrmColorariGrid"));
    SetCaption(QStringLiteral("Colorare conditionata"));
    QFont f = font();
    f.setPointSize(8);
    f.setBold(true);
    setFont(f);
    BuildForm();
    FReguli.AssignReguli(grid->ColorRules());
}

void TFrmColorariGrid::BuildForm()
{
    auto* body = new QWidget(this);
    body->setObjectName(QStringLiteral("PBody"));
    SetControlAlign(body, alClient);
    auto* main = new QVBoxLayout(body);

    auto* top = new QWidget(body);
    top->setObjectName(QStringLiteral("PTop"));
    auto* topRow = new QHBoxLayout(top);
    auto* topText = new QVBoxLayout;
    LGrila = new QLabel(top);
    LGrila->setObjectName(QStringLiteral("LGrila"));
    QFont bold = LGrila->font();
    bold.setBold(true);
    LGrila->setFont(bold);
    LInfo = new QLabel(QStringLiteral("Regulile se aplica in ordine: prima regula indeplinita coloreaza linia sau "
                                      "celula. Bifa porneste / opreste regula."),
                       top);
    LInfo->setWordWrap(true);
    topText->addWidget(LGrila);
    topText->addWidget(LInfo);
    topRow->addLayout(topText, 1);
    btOK = new TTavrGlassButton(top, mkOK);
    btOK->setObjectName(QStringLiteral("btOK"));
    btOK->setToolTip(QStringLiteral("Salveaza#regulile"));
    // With a modal result of 0, closing is left to btOKClick, which may refuse when a rule is not
    // valid.
    btOK->SetModalResult(0);
    btOK->OnClick = [this](QObject*) { btOKClick(); };
    btRenunt = new TTavrGlassButton(top, mkCancel);
    btRenunt->setObjectName(QStringLiteral("btRenunt"));
    btRenunt->setToolTip(QStringLiteral("Renunt#fara salvare"));
    btRenunt->OnClick = [this](QObject*) { SetModalResult(mrCancel); };
    topRow->addWidget(btOK);
    topRow->addWidget(btRenunt);
    main->addWidget(top);

    auto* columns = new QHBoxLayout;
    main->addLayout(columns, 1);

    auto* lista = new QWidget(body);
    lista->setObjectName(QStringLiteral("PLista"));
    lista->setFixedWidth(370);
    auto* listaBox = new QVBoxLayout(lista);
    listaBox->addWidget(Header(QStringLiteral("Reguli"), lista));
    LBReguli = new QListWidget(lista);
    LBReguli->setObjectName(QStringLiteral("LBReguli"));
    LBReguli->setItemDelegate(new TRuleDelegate(FReguli, LBReguli));
    // Item views get their mouse events on the viewport, so a filter on the list itself would miss
    // the clicks on the checks.
    LBReguli->viewport()->installEventFilter(this);
    connect(LBReguli, &QListWidget::currentRowChanged, this, [this] { LoadEditor(); });
    listaBox->addWidget(LBReguli, 1);
    auto* buttons = new QHBoxLayout;
    btAdaug = new TTavrGlassButton(lista, mkPlusAdd);
    btAdaug->setToolTip(QStringLiteral("Adauga#regula"));
    btAdaug->OnClick = [this](QObject*) { btAdaugClick(); };
    btSterg = new TTavrGlassButton(lista, mkDelete_Orange);
    btSterg->setToolTip(QStringLiteral("Sterge#regula selectata"));
    btSterg->OnClick = [this](QObject*) { btStergClick(); };
    btSus = new TTavrGlassButton(lista, mkSagUp);
    btSus->setToolTip(QStringLiteral("Muta in sus#regulile de sus au prioritate"));
    btSus->OnClick = [this](QObject*) { btSusClick(); };
    btJos = new TTavrGlassButton(lista, mkSagDown);
    btJos->setToolTip(QStringLiteral("Muta in jos"));
    btJos->OnClick = [this](QObject*) { btJosClick(); };
    for (TTavrGlassButton* b : {btAdaug, btSterg, btSus, btJos})
        buttons->addWidget(b);
    buttons->addStretch();
    listaBox->addLayout(buttons);
    columns->addWidget(lista);

    PEditor = new QWidget(body);
    PEditor->setObjectName(QStringLiteral("PEditor"));
    auto* grid = new QGridLayout(PEditor);
    grid->addWidget(Header(QStringLiteral("Regula selectata"), PEditor), 0, 0, 1, 4);
    grid->addWidget(new QLabel(QStringLiteral("Coloana"), PEditor), 1, 0);
    CBCamp = new QComboBox(PEditor);
    grid->addWidget(CBCamp, 1, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Conditie"), PEditor), 2, 0);
    CBOp = new QComboBox(PEditor);
    // Items are added in enum order, so the combo's index is the operator's value. LoadEditor and
    // EditorChange convert between the two directly; sorting or skipping an entry would give rules
    // the wrong operator.
    for (int op = 0; op < ColorareOpCount; ++op)
        CBOp->addItem(ColorareOpLong(TTavrColorareOp(op)));
    grid->addWidget(CBOp, 2, 1, 1, 3);
    LValoare = new QLabel(QStringLiteral("Valoare"), PEditor);
    grid->addWidget(LValoare, 3, 0);
    EV1 = new QLineEdit(PEditor);
    grid->addWidget(EV1, 3, 1);
    LSi = new QLabel(QStringLiteral("si"), PEditor);
    grid->addWidget(LSi, 3, 2);
    EV2 = new QLineEdit(PEditor);
    grid->addWidget(EV2, 3, 3);
    LAjutor = new QLabel(PEditor);
    LAjutor->setWordWrap(true);
    grid->addWidget(LAjutor, 4, 0, 1, 4);
    auto* domeniu = new QGroupBox(QStringLiteral("Coloreaza"), PEditor);
    auto* domeniuRow = new QHBoxLayout(domeniu);
    RGLinie = new QRadioButton(QStringLiteral("Toata linia"), domeniu);
    RGCelula = new QRadioButton(QStringLiteral("Doar celula coloanei alese"), domeniu);
    domeniuRow->addWidget(RGLinie);
    domeniuRow->addWidget(RGCelula);
    grid->addWidget(domeniu, 5, 0, 1, 4);
    grid->addWidget(new QLabel(QStringLiteral("Fundal"), PEditor), 6, 0);
    PCuloare = new QLabel(PEditor);
    PCuloare->setToolTip(QStringLiteral("Alege culoarea#de fundal"));
    PCuloare->setFrameShape(QFrame::Box);
    PCuloare->setMinimumHeight(22);
    PCuloare->installEventFilter(this);
    grid->addWidget(PCuloare, 6, 1);
    grid->addWidget(new QLabel(QStringLiteral("Text"), PEditor), 7, 0);
    CTextAuto = new QCheckBox(QStringLiteral("Contrast automat"), PEditor);
    grid->addWidget(CTextAuto, 7, 1);
    PCuloareText = new QLabel(PEditor);
    PCuloareText->setToolTip(QStringLiteral("Alege culoarea#textului"));
    PCuloareText->setFrameShape(QFrame::Box);
    PCuloareText->setMinimumHeight(22);
    PCuloareText->installEventFilter(this);
    grid->addWidget(PCuloareText, 7, 2, 1, 2);
    CBold = new QCheckBox(QStringLiteral("Text bold"), PEditor);
    grid->addWidget(CBold, 8, 1);
    grid->addWidget(new QLabel(QStringLiteral("Exemplu"), PEditor), 9, 0);
    PExemplu = new QLabel(Exemplu, PEditor);
    PExemplu->setFrameShape(QFrame::Box);
    PExemplu->setMinimumHeight(28);
    grid->addWidget(PExemplu, 9, 1, 1, 3);
    grid->setRowStretch(10, 1);
    columns->addWidget(PEditor, 1);

    const auto change = [this] { EditorChange(); };
    // Connected after CBOp was filled, as adding its first item already changes the current index.
    // These combo and text signals also fire when code sets the value, which is why LoadEditor has
    // to raise FIncarcare.
    connect(CBCamp, &QComboBox::currentIndexChanged, this, change);
    connect(CBOp, &QComboBox::currentIndexChanged, this, change);
    connect(EV1, &QLineEdit::textChanged, this, change);
    connect(EV2, &QLineEdit::textChanged, this, change);
    // The two radio buttons exclude each other inside their group box, so switching either way
    // toggles RGCelula; connecting both would run EditorChange twice for one click.
    connect(RGCelula, &QRadioButton::toggled, this, change);
    // clicked comes from the user and not from setChecked, so loading a rule into the check boxes
    // does not raise it.
    ConnectGuarded(CTextAuto, &QCheckBox::clicked, this, change);
    ConnectGuarded(CBold, &QCheckBox::clicked, this, change);
    resize(820, 470 + (TitleBar() ? TitleBar()->height() : 0));
}

// The grid's rules stay untouched on any result other than mrOk, because the form edits its own
// copy. The copy back must happen here, while the form is still alive, and the grid is then
// repainted with the new colours.
bool TFrmColorariGrid::Executa(TTavrDBCustomGrid* grid)
{
    TFrmColorariGrid form(grid);
    if (form.ShowModal() != mrOk)
        return false;
    grid->ColorRules()->AssignReguli(&form.FReguli);
    grid->InvalidateGrid();
    return true;
}

void TFrmColorariGrid::DoShow()
{
    TTavrDBEditForm::DoShow();
    ThemeDialogInputs(this);
    LGrila->setText(FGrid->Config().SaveName);
    // Fields come before the list, because the item texts take their column captions from
    // FDenumiri.
    FillFields();
    FillList();
    if (FReguli.Count() > 0 && Selected() < 0)
        Select(0);
    // With no rules the list has no row to select and sends no signal, so this call is what
    // disables the editor and shows the hint for adding a rule.
    LoadEditor();
}

bool TFrmColorariGrid::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        // A QLabel has no click signal, so the mouse release on a swatch stands in for one.
        if (watched == PCuloare) {
            PCuloareClick();
            return true;
        }
        if (watched == PCuloareText) {
            PCuloareTextClick();
            return true;
        }
        if (watched == LBReguli->viewport()) {
            // A press on the check at the item's left switches the rule.
            const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
            // The position is relative to the viewport, as indexAt expects. Below the last item
            // the index is invalid and its row is -1.
            const int row = LBReguli->indexAt(at).row();
            if (row >= 0 && at.x() < 20) {
                // Neither the item's text nor the editor depends on Activa, so a repaint is
                // enough. Validity is not tested here; btOKClick does that for the rules left
                // active.
                FReguli.Items(row)->Activa = !FReguli.Items(row)->Activa;
                LBReguli->viewport()->update();
                // Taken here: while the form is shown it filters the whole
                // application too, and a second pass switched the rule back.
                return true;
            }
        }
    }
    return TTavrDBEditForm::eventFilter(watched, event);
}

// --- lists ---

TField* TFrmColorariGrid::GridField(const QString& camp) const
{
    // Null when the grid has no dataset. Callers take a null field as one of unknown type:
    // Valideaza then skips the number and date tests.
    TDataSet* data = FGrid->DataLink()->DataSet();
    return data ? data->FindField(camp) : nullptr;
}

void TFrmColorariGrid::FillFields()
{
    // FCampuri and FDenumiri run in parallel, and their index is also the index in CBCamp, so all
    // three must be filled together. Grid columns come first with their captions, then the
    // dataset's other fields under their own names, so a rule can also test a field that has no
    // column.
    FCampuri.clear();
    FDenumiri.clear();
    auto listed = [this](const QString& name) {
        for (const QString& c : FCampuri)
            if (c.compare(name, Qt::CaseInsensitive) == 0)
                return true;
        return false;
    };
    for (int i = 0; i < FGrid->Columns().Count(); ++i) {
        const TTavrDBColumn* column = FGrid->Column(i);
        // Names are compared without regard to case, so a field shown in two columns is offered
        // once, with the caption of the first.
        if (column->IsSelector || column->FieldName().isEmpty() || listed(column->FieldName()))
            continue;
        const QString caption = column->Title()->Caption().trimmed();
        FCampuri << column->FieldName();
        FDenumiri << (caption.isEmpty() ? column->FieldName() : caption);
    }
    if (TDataSet* data = FGrid->DataLink()->DataSet())
        for (int i = 0; i < data->Fields().Count(); ++i) {
            const QString name = data->Fields()[i]->FieldName();
            if (!listed(name)) {
                FCampuri << name;
                FDenumiri << name;
            }
        }
    // Adding items to an empty combo makes the first one current; without the flag EditorChange
    // would write that field into the selected rule. The earlier value is put back instead of
    // false, so a caller that is itself loading stays protected.
    const bool loading = FIncarcare;
    FIncarcare = true;
    CBCamp->clear();
    CBCamp->addItems(FDenumiri);
    FIncarcare = loading;
}

// A field that is not in the lists keeps its raw name, so its rule still has a readable
// description.
QString TFrmColorariGrid::DenCamp(const QString& camp) const
{
    for (int i = 0; i < FCampuri.size(); ++i)
        if (FCampuri[i].compare(camp, Qt::CaseInsensitive) == 0)
            return FDenumiri[i];
    return camp;
}

QString TFrmColorariGrid::ItemText(const TTavrColorareRegula* rule) const
{
    QString s = rule->Descriere(DenCamp(rule->Camp));
    if (rule->Domeniu == cdCelula)
        s += QStringLiteral("   (doar celula)");
    return s;
}

void TFrmColorariGrid::FillList()
{
    // Read before clear(), which loses the current row.
    const int keep = Selected();
    const bool loading = FIncarcare;
    FIncarcare = true;
    LBReguli->clear();
    for (int i = 0; i < FReguli.Count(); ++i)
        LBReguli->addItem(ItemText(FReguli.Items(i)));
    FIncarcare = loading;
    if (FReguli.Count() > 0)
        Select(std::min(std::max(keep, 0), FReguli.Count() - 1));
}

int TFrmColorariGrid::Selected() const { return LBReguli->currentRow(); }

void TFrmColorariGrid::Select(int index) { LBReguli->setCurrentRow(index); }

// --- the editor ---

void TFrmColorariGrid::LoadEditor()
{
    // Entered from the list's signal too, also while FillList is clearing and refilling; the rows
    // may then not match the rules, so nothing is loaded.
    if (FIncarcare)
        return;
    // Each widget set below may signal a change. Without the flag, setting CBCamp would run
    // EditorChange while EV1 and EV2 still hold the previous rule's values, and these would be
    // stored in the new rule.
    FIncarcare = true;
    const int i = Selected();
    TTavrColorareRegula* rule = i >= 0 && i < FReguli.Count() ? FReguli.Items(i) : nullptr;
    PEditor->setEnabled(rule != nullptr);
    if (rule) {
        // Stays -1 when the rule's field is not in the lists. The combo then shows blank, and
        // EditorChange leaves the rule's Camp as it is until another column is picked.
        int field = -1;
        for (int k = 0; k < FCampuri.size(); ++k)
            if (FCampuri[k].compare(rule->Camp, Qt::CaseInsensitive) == 0)
                field = k;
        CBCamp->setCurrentIndex(field);
        CBOp->setCurrentIndex(rule->Op);
        EV1->setText(rule->Valoare1());
        EV2->setText(rule->Valoare2());
        (rule->Domeniu == cdCelula ? RGCelula : RGLinie)->setChecked(true);
        CTextAuto->setChecked(rule->CuloareText == clNone);
        CBold->setChecked(rule->Bold);
        Paint(PCuloare, rule->Culoare, rule->Culoare, false);
    } else {
        CBCamp->setCurrentIndex(-1);
        CBOp->setCurrentIndex(-1);
        EV1->clear();
        EV2->clear();
    }
    FIncarcare = false;
    // Must follow the fill, since it reads CTextAuto to decide whether the text swatch shows.
    RefreshState();
}

// Returns the first problem in the order column, first value, second value. Values beyond the
// number the operator takes are not looked at, so text left from an earlier operator does no harm.
// Activa is ignored here; btOKClick decides which rules matter.
QString TFrmColorariGrid::Valideaza(const TTavrColorareRegula* rule) const
{
    if (rule->Camp.isEmpty())
        return QStringLiteral("Alegeti coloana.");
    const int values = ColorareOpValues(rule->Op);
    const TField* field = GridField(rule->Camp);
    // "Contains" and "starts with" accept any text even on a number or date field, so "ab" passes
    // there, while "equals" on a numeric field rejects it.
    const bool typed = rule->Op != coContine && rule->Op != coIncepeCu;
    auto test = [&](const QString& value) -> QString {
        // A field that cannot be found has no known type, so its values need only be filled in.
        if (!field || !typed)
            return {};
        const QString start = QStringLiteral("Valoarea \"") + value + QStringLiteral("\" ");
        double n = 0;
        QDate d;
        if (IsNumericRuleField(field) && !ParseRuleNumber(value, n))
            return start + QStringLiteral("nu este un numar.");
        if (IsDateRuleField(field) && !ParseRuleDate(value, d))
            return start + QStringLiteral("nu este o data (zz.ll.aaaa).");
        return {};
    };
    if (values > 0) {
        if (rule->Valoare1().trimmed().isEmpty())
            return QStringLiteral("Completati valoarea.");
        if (const QString m = test(rule->Valoare1()); !m.isEmpty())
            return m;
    }
    if (values > 1) {
        if (rule->Valoare2().trimmed().isEmpty())
            return QStringLiteral("Completati a doua valoare.");
        if (const QString m = test(rule->Valoare2()); !m.isEmpty())
            return m;
    }
    return {};
}

// Brings all that depends on the rule up to date: which value boxes show, the help or error line,
// and the sample. It changes no rule, so it can be called after any edit.
void TFrmColorariGrid::RefreshState()
{
    const int i = Selected();
    const TTavrColorareRegula* rule = i >= 0 && i < FReguli.Count() ? FReguli.Items(i) : nullptr;
    // Without a rule the layout for one value is shown, disabled.
    const int values = rule ? ColorareOpValues(rule->Op) : 1;
    LValoare->setVisible(values > 0);
    EV1->setVisible(values > 0);
    LSi->setVisible(values == 2);
    EV2->setVisible(values == 2);
    PCuloareText->setVisible(!CTextAuto->isChecked());
    QPalette help = LAjutor->palette();
    // Grey that still reads on the form: its text colour a third of the way to the form's.
    const TColor form = ColorToRGB(Color());
    help.setColor(QPalette::WindowText, ToQColor(BlendColors(ContrastTextColor(form), form, 35)));
    if (!rule) {
        LAjutor->setText(QStringLiteral("Adaugati o regula cu butonul +."));
    } else if (const QString message = Valideaza(rule); !message.isEmpty()) {
        LAjutor->setText(message);
        help.setColor(QPalette::WindowText, ToQColor(clRed));
    } else {
        const TField* field = GridField(rule->Camp);
        LAjutor->setText(field && IsNumericRuleField(field)
                             ? QStringLiteral("Camp numeric: valori ca 3000 sau 3000,50.")
                         : field && IsDateRuleField(field)
                             ? QStringLiteral("Camp data: valori ca 31.12.2026.")
                             : QStringLiteral("Camp text: comparatia nu tine cont de litere mari / mici."));
    }
    LAjutor->setPalette(help);
    if (rule) {
        Paint(PExemplu, rule->Culoare, TextColorOf(rule), rule->Bold);
        Paint(PCuloareText, TextColorOf(rule), TextColorOf(rule), false);
    } else
        Paint(PExemplu, FGrid->Color(), clWindowText, false);
}

// Any change writes the whole editor into the selected rule, not just the widget that changed, so
// every widget must already show this rule; LoadEditor sees to that.
void TFrmColorariGrid::EditorChange()
{
    const int i = Selected();
    if (FIncarcare || i < 0 || i >= FReguli.Count())
        return;
    TTavrColorareRegula* rule = FReguli.Items(i);
    // An index of -1 means a field missing from the lists, and the rule keeps the name it has.
    if (CBCamp->currentIndex() >= 0 && CBCamp->currentIndex() < FCampuri.size())
        rule->Camp = FCampuri[CBCamp->currentIndex()];
    if (CBOp->currentIndex() >= 0)
        rule->Op = TTavrColorareOp(CBOp->currentIndex());
    // Trimmed in the rule and not in the box, so " 3000 " is stored as "3000" while the text being
    // typed, and its cursor, stay undisturbed.
    rule->SetValoare1(EV1->text().trimmed());
    rule->SetValoare2(EV2->text().trimmed());
    rule->Domeniu = RGCelula->isChecked() ? cdCelula : cdLinie;
    // Turning automatic contrast off starts from the colour it was showing, so the sample does not
    // jump. Leaving clNone would mean automatic again at the next load. A colour already chosen is
    // kept when something else changes.
    if (CTextAuto->isChecked())
        rule->CuloareText = clNone;
    else if (rule->CuloareText == clNone)
        rule->CuloareText = ContrastTextColor(rule->Culoare);
    rule->Bold = CBold->isChecked();
    // The list is not rebuilt, so the selection stays and the editor is not reloaded while the
    // user types.
    LBReguli->item(i)->setText(ItemText(rule));
    RefreshState();
}

void TFrmColorariGrid::PCuloareClick()
{
    const int i = Selected();
    if (i < 0)
        return;
    TTavrColorareRegula* rule = FReguli.Items(i);
    rule->Culoare = SelectColor(rule->Culoare, QStringLiteral("Culoare fundal"));
    // RefreshState repaints the text swatch and the sample but not this swatch, so it is painted
    // here. The list is repainted by hand because its item text has not changed.
    Paint(PCuloare, rule->Culoare, rule->Culoare, false);
    LBReguli->viewport()->update();
    RefreshState();
}

void TFrmColorariGrid::PCuloareTextClick()
{
    const int i = Selected();
    if (i < 0)
        return;
    TTavrColorareRegula* rule = FReguli.Items(i);
    // Starts the choice from the colour now shown, since CuloareText itself may be clNone, which
    // is a marker and not a colour to offer.
    rule->CuloareText = SelectColor(TextColorOf(rule), QStringLiteral("Culoare text"));
    LBReguli->viewport()->update();
    RefreshState();
}

// --- buttons ---

void TFrmColorariGrid::btAdaugClick()
{
    TTavrColorareRegula* rule = FReguli.Add();
    const int selected = FGrid->SelectedIndex();
    QString camp;
    // The new rule starts on the grid's current column. If that is a selector or is not among the
    // listed fields, the first listed field is taken; with no fields at all Camp stays empty and
    // Valideaza asks for a column.
    if (selected >= 0 && selected < FGrid->Columns().Count() && !FGrid->Column(selected)->IsSelector)
        for (const QString& c : FCampuri)
            if (c.compare(FGrid->Column(selected)->FieldName(), Qt::CaseInsensitive) == 0)
                camp = c;
    if (camp.isEmpty() && !FCampuri.isEmpty())
        camp = FCampuri.first();
    rule->Camp = camp;
    FillList();
    // FillList has put the selection back on the old row, so the added rule, which is the last
    // one, is selected here.
    Select(FReguli.Count() - 1);
    LoadEditor();
    if (EV1->isVisible())
        EV1->setFocus();
}

void TFrmColorariGrid::btStergClick()
{
    const int i = Selected();
    if (i < 0)
        return;
    FReguli.Delete(i);
    FillList();
    // The rule that moved up into the gap is selected. After deleting row 2 of 3 rules, min(2, 1)
    // selects row 1, the new last one.
    if (FReguli.Count() > 0)
        Select(std::min(i, FReguli.Count() - 1));
    // Needed when the last rule goes: the list was cleared with FIncarcare set, so its signal was
    // ignored and the editor would still show the deleted rule.
    LoadEditor();
}

// Called with neighbouring rows, so moving one rule past the other exchanges them. FillList keeps
// row a selected; selecting b lets the selection follow the moved rule, so repeated clicks carry
// it further.
void TFrmColorariGrid::Swap(int a, int b)
{
    FReguli.Move(a, b);
    FillList();
    Select(b);
    LoadEditor();
}

void TFrmColorariGrid::btSusClick()
{
    const int i = Selected();
    // Covers both the top row and no selection (-1).
    if (i > 0)
        Swap(i, i - 1);
}

void TFrmColorariGrid::btJosClick()
{
    const int i = Selected();
    // The test for i >= 0 matters: with no selection i + 1 is 0, which passes the upper limit and
    // would move row -1.
    if (i >= 0 && i + 1 < FReguli.Count())
        Swap(i, i + 1);
}

void TFrmColorariGrid::btOKClick()
{
    for (int i = 0; i < FReguli.Count(); ++i) {
        const TTavrColorareRegula* rule = FReguli.Items(i);
        // A switched off rule may stay incomplete and is saved as it is. For the first faulty
        // active rule the dialog stays open, and loading it into the editor shows its message in
        // red.
        if (rule->Activa && !Valideaza(rule).isEmpty()) {
            Select(i);
            LoadEditor();
            return;
        }
    }
    SetModalResult(mrOk);
}
