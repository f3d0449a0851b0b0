/*
 * Shows the properties of the control being designed as rows of a list and writes what the
 * operator enters back to it. A selection arrives through InspectObj, which makes DoInspect drop
 * the old rows and AddRows build new ones, each tied to a change handler. A click at the left edge
 * of a value goes from RowMouseUp to EditRow, which opens an editor, stores the result in the row
 * and calls the handler that applies it. CurrentControl, SelectedList and DesignerSingleSelect
 * together decide which controls a change reaches, mostly through Targets, while SkipChanges mutes
 * the row handlers. The design surface is reached through optional hooks and the Surface pointer,
 * which are tested before use, so the inspector also works without them.
 */
#include "framework/designer/ObjInspector.h"

#include "framework/controls/ControlsState.h"
#include "framework/controls/TavrTabCtrl.h"
#include "framework/core/TavrInputBox.h"
#include "framework/core/TavrMultiLangDlg.h"
#include "framework/core/TexteCtrl32.h"
#include "framework/designer/DesignCnst.h"
#include "framework/designer/DesignCreators.h"
#include "framework/designer/DesignForm.h"
#include "framework/designer/DesignKinds.h"
#include "framework/designer/DesignPickers.h"
#include "framework/designer/EInputAlign.h"
#include "framework/designer/EditMemo.h"
#include "framework/designer/InspectorActions.h"
#include "framework/designer/InspectorGrid.h"
#include "framework/designer/InspectorRows.h"
#include "framework/designer/InspectorSplitter.h"
#include "framework/forms/TavrFormDesign.h"
#include "framework/forms/TavrStripButtons.h"
#include "framework/grid/SelColor.h"
#include "framework/look/TavrButtonKinds.h"
#include "framework/look/TavrSpeedButton.h"
#include "framework/look/TavrTheme.h"
#include "framework/look/TavrThemeApply.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/MemTable.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <QScopeGuard>

namespace {
// The two texts of the bold row. EditRow toggles by comparing the row's text with Yes, so AddRows
// has to fill the row from these same constants; a text other than Yes counts as not bold.
const QString Yes = QStringLiteral("Yes");
const QString No = QStringLiteral("No");

QString BoolText(bool Value) { return Value ? QStringLiteral("True") : QStringLiteral("False"); }

// W fills Page.
void Fill(QWidget* Page, QWidget* W)
{
    auto* layout = new QVBoxLayout(Page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(W);
}

} // namespace

TFrmObjInspector::TFrmObjInspector(QWidget* AOwner) : TTavrDBEditForm(AOwner)
{
    setObjectName(QStringLiteral("FrmObjInspector"));
    SetCaption(QStringLiteral("Object Inspector"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    KeyPreview = true;
    QFont f(QStringLiteral("Segoe UI"));
    f.setPixelSize(11);
    f.setBold(true);
    setFont(f);
    resize(390, 679);
    // The text dialog edits the lists here, whole: a design keeps texts of
    // any length.
    BufferTbl = std::make_unique<TMemTable>();
    // EditListRow assigns field 0 without calling Edit, so it relies on Buf being the only field
    // and on the row appended below being left open, never posted here.
    BufferTbl->FieldDefs().Add(QStringLiteral("Buf"), ftMemo);
    BufferTbl->CreateDataSet();
    BufferTbl->Append();
    BuildPages();
}

TFrmObjInspector::~TFrmObjInspector()
{
    // The rows' handlers reach the inspector: they go first.
    ObjectInspector->Clear();
    SelectedList.clear();
}

void TFrmObjInspector::BuildPages()
{
    TPanel* top = MakeStripPanel(this, "PTop", alTop, 30);
    Tab = new TTavrTabCtrl32(this);
    Tab->setObjectName(QStringLiteral("Tab"));
    SetControlAlign(Tab, alClient);
    PObj = new TTavrTabSheet(Tab);
    PObj->setObjectName(QStringLiteral("PObj"));
    PObj->SetCaption(QStringLiteral("Controale"));
    Tab->AddPage(PObj);
    PActionSheet = new TTavrTabSheet(Tab);
    PActionSheet->setObjectName(QStringLiteral("PActionSheet"));
    PActionSheet->SetCaption(QStringLiteral("Actiuni asociate"));
    Tab->AddPage(PActionSheet);
    PAction = new TInspectorActions(PActionSheet);
    Fill(PActionSheet, PAction);
    // Set only after both pages were added, so adding them cannot reach TabChanged through this
    // handler while the page is half built.
    Tab->OnChange = [this] { TabChanged(); };

    // The page's parts stand by their alignment on a panel filling it.
    auto* body = new TPanel(PObj);
    body->setObjectName(QStringLiteral("PObjBody"));
    body->SetShowCaption(false);
    body->SetParentColor(true);
    Fill(PObj, body);
    Tools.Build(top, body);
    // A second pointer to the button Tools.Build has just made, so it has to follow that call.
    // AddRows reads it to decide whether the Visible row is offered.
    BInvisible = Tools.BInvisible;
    Tools.BuildList(body);
    TPanel* clasa = MakeStripPanel(body, "PClasa", alTop, 24);
    auto* label = new QLabel(QStringLiteral("ClassName:"), clasa);
    label->setFixedWidth(80);
    PlaceOnStrip(clasa, label, alLeft);
    Clasa = new QLineEdit(clasa);
    Clasa->setObjectName(QStringLiteral("Clasa"));
    Clasa->setReadOnly(true);
    SetControlAlign(Clasa, alClient);

    Tools.BuildLayoutPanel(body);
    PBott = new TPanel(body);
    PBott->setObjectName(QStringLiteral("PBott"));
    PBott->SetShowCaption(false);
    SetControlAlign(PBott, alClient);
    // The list keeps its header and a few rows, the property list its
    // header and a few rows.
    Tools.Splitter = new TInspectorSplitter(body, Tools.PObiecte, PBott, 60, 80);
    ObjectInspector = new TTeeInspector(PBott);
    SetControlAlign(ObjectInspector, alClient);
    ObjectInspector->SetCaptionWidth(150);
    // Only the horizontal position is passed on. RowMouseUp takes the row from the list's current
    // row, so the list must have made the clicked row current by the time the button is released.
    ObjectInspector->OnMouseUp = [this](int X, int) { RowMouseUp(X); };
    BVozive = new QPushButton(QStringLiteral("?"), PBott);
    BVozive->setObjectName(QStringLiteral("BVozive"));
    BVozive->setFixedSize(13, 15);
    BVozive->hide();
    BVozive->raise();
    // The strips along the top stand in this order: the palette under its
    // label, the control list and its splitter, the class of the current control.
    int y = 0;
    for (QWidget* w :
         std::initializer_list<QWidget*>{Tools.Panel9, Tools.PNewObj, Tools.PObiecte, Tools.Splitter, clasa}) {
        // Each strip starts where the previous one ends: after strips 20 and 100 high, the third
        // is placed at 120. Changing the order of the list above changes the order on the page.
        w->move(0, y);
        y += w->height();
    }
}

void TFrmObjInspector::DoShow()
{
    // Read before the inherited DoShow, so that it tells about the time before this show whatever
    // that call does to the flag.
    const bool first = !HasBeenShown;
    TTavrDBEditForm::DoShow();
    InModify = false;
    SkipChanges = false;
    Salvat = false;
    // Down to 100 pixels above the screen's bottom edge; a window shown low
    // on the screen keeps a usable height.
    const QScreen* screen = QGuiApplication::primaryScreen();
    const int screenHeight = screen ? screen->geometry().height() : height();
    // On a screen 1080 high, a window at y 200 becomes 780 high. At y 900 the sum leaves only 80,
    // and MinShowHeight applies if it is larger.
    resize(width(), std::max(screenHeight - y() - 100, MinShowHeight));
    Tools.FormShow();
    // The colouring below reads colours from the palettes, maps them to the theme and writes them
    // back. It runs on the first show only, because a second pass would map colours that were
    // already mapped.
    if (!first || !ThemeIsActive())
        return;
    Tools.KeepPaletteColours();
    MakeFieldsReadable(this);
    QPalette clasa = Clasa->palette();
    const TColor base = ThemeColor(FromQColor(clasa.color(QPalette::Base)), false);
    clasa.setColor(QPalette::Base, ToQColor(base));
    clasa.setColor(QPalette::Text, ToQColor(ThemeReadable(FromQColor(clasa.color(QPalette::Text)), base, 4.5)));
    Clasa->setPalette(clasa);
    ThemePropertyList();
    PAction->ThemeParts();
}

void TFrmObjInspector::ThemePropertyList()
{
    // The check boxes stand on the rows' colour; the header and the rows'
    // buttons take the theme's face with a caption readable on it.
    QPalette p = ObjectInspector->palette();
    const auto readable = [](const QPalette& Colours, QPalette::ColorRole Fore, TColor Back) {
        return ToQColor(ThemeReadable(FromQColor(Colours.color(Fore)), Back, 4.5));
    };
    // The rows' colour is taken from the viewport as it stands, whereas the button face goes
    // through ThemeColor. Each background is settled before its text colour, since the text is
    // chosen to be readable on that background.
    const TColor rows = FromQColor(ObjectInspector->viewport()->palette().color(QPalette::Base));
    const TColor face = ThemeColor(FromQColor(p.color(QPalette::Button)), false);
    p.setColor(QPalette::Base, ToQColor(rows));
    p.setColor(QPalette::Text, readable(p, QPalette::Text, rows));
    p.setColor(QPalette::Button, ToQColor(face));
    p.setColor(QPalette::ButtonText, readable(p, QPalette::ButtonText, face));
    ObjectInspector->setPalette(p);
    QHeaderView* header = ObjectInspector->horizontalHeader();
    QPalette h = header->palette();
    const TColor fixed = ThemeColor(FromQColor(h.color(QPalette::Button)), false);
    h.setColor(QPalette::Button, ToQColor(fixed));
    h.setColor(QPalette::ButtonText, readable(h, QPalette::ButtonText, fixed));
    header->setPalette(h);
}

void TFrmObjInspector::TabChanged()
{
    const int page = Tab->ActivePageIndex();
    // A form without a document type has no associated actions.
    if (page == 1 && FLastPage == 0 && (!TipDoc || TipDoc() == 0)) {
        // The return below leaves FLastPage at 0, so another try is refused in the same way. If
        // this call fires OnChange again, the nested run sees page 0 and passes the test, so there
        // is no loop. Going back first also puts the message over the property page.
        Tab->SetActivePageIndex(0);
        TavrMessageDlg(MLCtrl32()->Text(QStringLiteral("mlAceastaMachetaNuPoateAveaActiuni")),
                       MLCtrl32()->Text(QStringLiteral("mlActiuniTitlu")), mtError, 0, {mbOK}, mbOK, 0);
        return;
    }
    FLastPage = page;
}

// SelectedList holds guarded pointers that turn null when their control is deleted; those entries
// are left out here. The order is kept, so the first element is the earliest listed control that
// still exists, the one DoInspect takes its values from in multi-select mode.
QList<QWidget*> TFrmObjInspector::Selected() const
{
    QList<QWidget*> list;
    for (const QPointer<QWidget>& w : SelectedList)
        if (w)
            list.append(w);
    return list;
}

// Decides which controls an edit reaches: in single-select mode the current control alone,
// whatever SelectedList holds, otherwise the whole living selection. With nothing selected the
// list is empty and the callers' loops do nothing.
QList<QWidget*> TFrmObjInspector::Targets() const
{
    if (DesignerSingleSelect)
        return CurrentControl ? QList<QWidget*>{CurrentControl.data()} : QList<QWidget*>{};
    return Selected();
}

void TFrmObjInspector::SetDesignFrm(QWidget* Sender) { DesignForm = Sender; }

// Tells the surface's selection which design column was changed on which controls. Callers run it
// after the new value is set, and it does nothing when there is no surface.
void TFrmObjInspector::Touched(const QList<QWidget*>& Controls, int Column)
{
    if (Surface)
        for (QWidget* c : Controls)
            Surface->Selection()->Touch(c, Column);
}

// Lets the surface's selection carry out a change of position or size, so it knows about the
// change while it happens. Without a surface the change is run directly, so geometry edits still
// take effect.
void TFrmObjInspector::Placing(const QList<QWidget*>& Controls, const std::function<void()>& Change)
{
    if (Surface)
        Surface->Selection()->Placing(Controls, Change);
    else
        Change();
}

void TFrmObjInspector::SetControlsTbl(TMemTable* Table)
{
    ControlsTbl = Table;
    Tools.SetControls(Table);
}

void TFrmObjInspector::WriteChild() { SaveInteger(QStringLiteral("PObiecte_Height"), Tools.PObiecte->height(), -1); }

// Reads the height WriteChild stores, so both must use the same key. The present height is the
// fallback, which leaves the list as it was built when nothing was stored.
void TFrmObjInspector::ReadChild()
{
    Tools.PObiecte->resize(Tools.PObiecte->width(),
                           LoadInteger(QStringLiteral("PObiecte_Height"), Tools.PObiecte->height()));
}

void TFrmObjInspector::KeyDown(int& Key, Qt::KeyboardModifiers Shift)
{
    if (Tools.KeyDown(Key, Shift)) {
        // Key is a reference, so the zero tells the caller that the key was used. The inherited
        // handler is skipped as well, or one key press could act twice.
        Key = 0;
        return;
    }
    TTavrDBEditForm::KeyDown(Key, Shift);
}

void TFrmObjInspector::InspectObj(QWidget* C)
{
    CurrentControl = C;
    Clasa->setText(InspectedClassName(C));
    // The filters go first, because a row they hide could not be found by the Locate below. With a
    // null C the registry stays on its row, and in single-select mode DoInspect then leaves the
    // list empty.
    Tools.ClearListFilters();
    if (ControlsTbl && ControlsTbl->Active() && C)
        ControlsTbl->Locate(QStringLiteral("ControlName"), C->objectName());
    DoInspect();
}

void TFrmObjInspector::ClearObj()
{
    Clasa->setText(QStringLiteral("?"));
    ObjectInspector->Clear();
}

void TFrmObjInspector::SelectParent()
{
    QWidget* current = CurrentControl;
    if (!current || current == DesignForm)
        return;
    QWidget* parent = current->parentWidget();
    // A tab sheet is passed over in favour of the widget that holds it: from a button on a page
    // the selection goes to the tab control, not to the sheet. The climb ends at DesignForm, for
    // which the method returns early.
    if (qobject_cast<TTavrTabSheet*>(parent) && parent->parentWidget())
        parent = parent->parentWidget();
    if (parent && SetObjSelected)
        SetObjSelected(parent);
}

// Refreshes the four geometry rows from the control without rebuilding the list, so the other rows
// keep what they show. A pointer is null when the inspected control has no such row, hence the
// test before each one.
void TFrmObjInspector::SincronInspect(QWidget* C)
{
    if (!C)
        return;
    if (iLeft)
        iLeft->SetValue(QString::number(C->x()));
    if (iTop)
        iTop->SetValue(QString::number(C->y()));
    if (iWidth)
        iWidth->SetValue(QString::number(C->width()));
    if (iHeight)
        iHeight->SetValue(QString::number(C->height()));
}

void TFrmObjInspector::DoInspect()
{
    // The row pointers are nulled before Clear drops the rows they point to. AddRows sets again
    // only those whose rows apply, so a null pointer means that the row is not in the list.
    iLeft = iTop = iWidth = iHeight = nullptr;
    iLookupSource = iDataSource = IField = ILookupField = ILookupDisplay = IParentColor = nullptr;
    ObjectInspector->Clear();
    QWidget* current = CurrentControl;
    // With several controls selected the first one supplies the values shown, while an edit still
    // goes to all that Targets returns.
    QWidget* r = DesignerSingleSelect ? current : (Selected().isEmpty() ? nullptr : Selected().first());
    if (!r)
        return;
    // The name row exists in single-select mode only, since a name belongs to one control.
    // TextRowChange tests the same mode before it renames.
    if (DesignerSingleSelect)
        ObjectInspector->Add(iiButton, QStringLiteral("Name"), r->objectName(), r,
                             [this](TInspectorItem* i) { TextRowChange(i); });
    AddRows(r, IsDesigned(current));
}

void TFrmObjInspector::AddRows(QWidget* R, bool DesignerCreated)
{
    const int kind = ControlKind(R);
    auto text = [this](TInspectorItem* i) { TextRowChange(i); };
    auto number = [this](TInspectorItem* i) { NumberRowChange(i); };
    auto check = [this](TInspectorItem* i) { BooleanRowChange(i); };
    bool bindingsRead = false;
    for (const TInspectorRowSpec& spec : InspectorRowSpecs()) {
        // Leaves the loop instead of skipping one row, so the specs marked DesignedOnly have to
        // stand together at the end of the table. An ordinary spec placed after them would be lost
        // for controls the design did not make.
        if (spec.DesignedOnly && !DesignerCreated)
            break;
        // The bindings are read once, just before the first row that may need them, and not at all
        // for controls the design did not make. The rows from dcDataSource on take their texts
        // from what this call stored.
        if (spec.DesignedOnly && !bindingsRead) {
            Bindings.ReadBindings(R);
            bindingsRead = true;
        }
        if (!RowApplies(CurrentControl, Selected(), DesignerSingleSelect, spec.Column))
            continue;
        const QString caption = QLatin1String(spec.Caption);
        // R goes into the row as its data. NumberRowChange and KindRowSetItemIndex cast it back to
        // learn which control the row was built from.
        auto add = [&](TInspectorItemStyle style, const QString& value, TInspectorItem::TItemEvent change) {
            return ObjectInspector->Add(style, caption, value, R, std::move(change));
        };
        const QVariant published = ControlColumnValue(R, spec.Column);
        switch (spec.Column) {
        case dcCaption: add(iiButton, ControlCaption(R), text); break;
        case dcLeft: iLeft = add(iiButton, QString::number(R->x()), text); break;
        case dcTop: iTop = add(iiButton, QString::number(R->y()), text); break;
        case dcWidth: iWidth = add(iiButton, QString::number(R->width()), text); break;
        case dcHeight: iHeight = add(iiButton, QString::number(R->height()), text); break;
        case dcVisible:
            // isHidden tells the control's own state, where isVisible would also depend on its
            // parents. A control on a page that is not in front therefore still reads True.
            if (!BInvisible->Down())
                add(iiBoolean, BoolText(!R->isHidden()), check);
            break;
        // The rows show, and so the picker starts from, the designed colours:
        // the theme's stand-ins are the look of the surface, not the design's.
        case dcColor:
            add(iiButton,
                QString::number(int(ThemeDesignedColor(R, QStringLiteral("Color"), TColor(published.toInt())))), text);
            break;
        case dcParentColor: IParentColor = add(iiBoolean, BoolText(published.toBool()), check); break;
        case dcAlign: add(iiButton, AlignName(ControlAlign(R)), text); break;
        case dcColorSec:
            add(iiButton,
                QString::number(int(ThemeDesignedColor(R, QStringLiteral("MiddleColor"), TColor(published.toInt())))),
                text);
            break;
        case dcCaptionVisible:
        case dcCentered: add(iiBoolean, BoolText(published.toBool()), check); break;
        case dcTranslateValue: add(iiButton, ControlIsBold(R) ? Yes : No, text); break;
        case dcKind: {
            // The data-state nice button (12) shows no kind, though it has one.
            const bool shown = published.isValid() && kind != dtDBNiceButton;
            TInspectorItem* row = add(iiSelection, shown ? ButtonKindName(published.toInt()) : QString(), number);
            // Counts up from 0 until IsButtonKind refuses, so the kinds must be numbered without a
            // gap. The position in the list is then the kind itself, which is why
            // KindRowSetItemIndex can use the index unchanged.
            row->OnGetItems = [](TInspectorItem*) {
                QStringList names;
                for (int k = 0; IsButtonKind(k); ++k)
                    names.append(KindDisplayName(ButtonKindName(k)));
                return names;
            };
            // The row's value holds ButtonKindName while the list shows KindDisplayName, so the
            // selected index is found from the stored name and not by comparing with the list's
            // texts.
            row->OnGetItemIndex = [](TInspectorItem* i) { return ButtonKindFromName(i->Value()); };
            row->OnSetItemIndex = [this](TInspectorItem* i, int index) { KindRowSetItemIndex(i, index); };
            break;
        }
        case dcTipBulina: add(iiInteger, QString::number(published.toInt()), number); break;
        case dcInvertDSState: {
            add(iiBoolean, BoolText(ButtonInvertDSState(kind, R)), check);
            break;
        }
        case dcDataSource: iDataSource = add(iiButton, Bindings.xDatasource, text); break;
        case dcDataField: IField = add(iiButton, Bindings.xDataField, text); break;
        case dcLookupSource: iLookupSource = add(iiButton, Bindings.xLookupSource, text); break;
        case dcLookupField: ILookupField = add(iiButton, Bindings.xLookupField, text); break;
        case dcLookupDisplay: ILookupDisplay = add(iiButton, Bindings.xLookupDisplay, text); break;
        case dcItems: add(iiButton, Bindings.XItemsText, text); break;
        case dcValues:
            // One design column appears under two captions, and the caption picks the editor in
            // EditRow: ActionID opens a number box, Values the text dialog. TextRowChange writes
            // both the same way.
            ObjectInspector->Add(iiButton,
                                 kind == dtDBLookup || kind == dtDBGlassButton ? QStringLiteral("ActionID")
                                                                               : QStringLiteral("Values"),
                                 Bindings.XValuesText, R, text);
            break;
        default: break;
        }
    }
}

// Checks the form of the name first, then whether it is free. The comparison ignores case and
// covers all objects below the form, not just widgets. The current control is left out, so it may
// keep its name or change only its case. Without a DesignForm only the form of the name is tested.
// A refusal is shown to the operator before false is returned.
bool TFrmObjInspector::NameAllowed(const QString& Name)
{
    QString refused;
    if (!IsComponentName(Name)) {
        refused = FormatText(MLCtrl32()->Text(QStringLiteral("mlSNuEsteUnNumeDeComponentaReguli")),
                             {Name, QString::number(MaxComponentName)});
    } else if (DesignForm) {
        for (const QObject* c : DesignForm->findChildren<QObject*>())
            if (c != CurrentControl && c->objectName().compare(Name, Qt::CaseInsensitive) == 0)
                refused = FormatText(MLCtrl32()->Text(QStringLiteral("mlNumeleSEsteDejaFolosit")), {Name});
    }
    if (refused.isEmpty())
        return true;
    TavrMessageDlg(refused, MLCtrl32()->Text(QStringLiteral("mlInterfaceDesign")), mtError, 0, {mbOK}, mbOK, 0);
    return false;
}

void TFrmObjInspector::RowMouseUp(int X)
{
    const int r = ObjectInspector->CurrentRow();
    TInspectorItem* row = ObjectInspector->Item(r);
    if (!row)
        return;
    const QRect q = ObjectInspector->ValueCellRect(r);
    // Both bounds are exclusive: for a cell that starts at 150, X = 150 misses, and X must stay
    // below 150 + HitWidth. Clicks further right in the value open no editor here.
    if (!(q.left() < X && X < q.left() + TTeeInspector::HitWidth))
        return;
    // The cell is in viewport coordinates, but the button is a child of PBott, so the point is
    // mapped between them. QRect's bottom is the last row inside the cell: a cell at 40 with
    // height 20 has bottom 59, which gives 64 before mapping.
    const QPoint at = ObjectInspector->viewport()->mapTo(PBott, QPoint(q.left() + 5, q.bottom() + 5));
    BVozive->move(at);
    BVozive->show();
    // The anchor stays visible only while its editor is open.
    const auto hide = qScopeGuard([this] { BVozive->hide(); });
    EditRow(row);
}

// Picks the editor by the row's caption, so these texts must match the captions the rows were
// added with. The new value goes into the row before the change handler is called, because the
// handlers read it from there. Where an editor's answer is tested, a false one leaves both row and
// control untouched.
void TFrmObjInspector::EditRow(TInspectorItem* Row)
{
    const QString caption = Row->Caption;
    if (caption == QLatin1String("IsBold")) {
        // The new state is worked out once from the row and given to all targets, so a mixed
        // selection ends up alike instead of each control being flipped.
        const bool bold = Row->Value() != Yes;
        for (QWidget* t : Targets())
            SetControlIsBold(t, bold);
        Row->SetValue(bold ? Yes : No);
    } else if (caption == QLatin1String("Visible")) {
        // Selecting another control may rebuild the list and drop this row, so Row must not be
        // used after this call.
        SelectParent();
    } else if (caption == QLatin1String("Caption")) {
        QString value = Row->Value();
        if (AskText(QString(), QStringLiteral("Caption"), value, false, false)) {
            Row->SetValue(value);
            TextRowChange(Row);
        }
    } else if (caption == QLatin1String("Name")) {
        QString value = Row->Value();
        if (!IsDesigned(CurrentControl) || !AskText(QString(), QStringLiteral("Name"), value, false, false))
            return;
        // A name another component has is not applied, as the rule says; the
        // "x" and the number are added only to a free name (TextRowChange).
        // Departure: the refusal is told, and the row shows the control's
        // own name again, where the rule left the typed one shown in silence
        // until the next rebuild: the inspector would show a name the
        // control does not have, a refusal that reads as a rename.
        if (!NameAllowed(value))
            return;
        Row->SetValue(value);
        TextRowChange(Row);
    } else if (caption == QLatin1String("Left") || caption == QLatin1String("Top") ||
               caption == QLatin1String("Width") || caption == QLatin1String("Height")) {
        int value = Row->Value().toInt();
        if (AskInteger(QString(), caption, value, 0, 10000)) {
            Row->SetValue(QString::number(value));
            NumberRowChange(Row);
        }
    } else if (caption == QLatin1String("Color") || caption == QLatin1String("MiddleColor")) {
        Row->SetValue(QString::number(int(SelectColor(TColor(Row->Value().toInt())))));
        ColorRowChange(Row);
    } else if (caption == QLatin1String("Align")) {
        TAlign al = TAlign(AlignFromName(Row->Value()));
        if (ChooseAlign(BVozive, al)) {
            Row->SetValue(AlignName(al));
            AlignRowChange(Row);
        }
    } else if (caption == QLatin1String("Items") || caption == QLatin1String("Values")) {
        EditListRow(Row);
    } else if (caption == QLatin1String("ActionID")) {
        // A text that is empty or not a number opens the box at 0.
        int value = Row->Value().trimmed().toInt();
        if (AskInteger(QString(), caption, value, 0, 11000)) {
            Row->SetValue(QString::number(value));
            TextRowChange(Row);
        }
    } else {
        Bindings.EditRow(caption);
    }
}

// The row keeps the whole list as one text; it is turned into lines for the dialog and back
// afterwards. The dialog works on buf directly, and what buf holds when it closes is put in the
// row and applied to the targets.
void TFrmObjInspector::EditListRow(TInspectorItem* Row)
{
    const bool items = Row->Caption == QLatin1String("Items");
    TField* buf = BufferTbl->Fields()[0];
    buf->SetAsString(LinesFromAt(Row->Value()));
    EditMemoText(BVozive, font(), buf, false, Row->Caption, items);
    Row->SetValue(AtText(buf->AsString()));
    TextRowChange(Row);
}

void TFrmObjInspector::TextRowChange(TInspectorItem* Row)
{
    if (SkipChanges)
        return;
    const QString caption = Row->Caption;
    const QString value = Row->Value();
    if (caption == QLatin1String("Name")) {
        QWidget* current = CurrentControl;
        if (!DesignerSingleSelect || value.isEmpty() || !current)
            return;
        // Has to be read before the rename. A caption equal to the old name follows the new one
        // further down: a control named and captioned xA that is renamed to B gets xB for both. A
        // caption of its own wording stays.
        const bool was = ControlCaption(current) == current->objectName();
        QString name = value;
        // The prefix is added only when the name does not already start with x in either case:
        // Edit1 becomes xEdit1, XTotal stays. UniqueComponentName runs afterwards, so it judges
        // the name with its prefix.
        if (name.at(0).toUpper() != QLatin1Char('X'))
            name.prepend(QLatin1Char('x'));
        name = UniqueComponentName(DesignForm, name);
        // The "x" or the number made it too long.
        if (!NameAllowed(name)) {
            Row->SetValue(current->objectName());
            return;
        }
        current->setObjectName(name);
        // The control's own row: a click in the control list may have moved
        // the registry to another one since the control was inspected.
        WithWholeRegistry(ControlsTbl, [&] {
            // The row is found by the control's id, since the registry still holds the old name at
            // this point while the control already has the new one.
            if (ControlsTbl && ControlsTbl->Active() &&
                ControlsTbl->Locate(QStringLiteral("Control"), ControlId(current))) {
                ControlsTbl->Edit();
                ControlsTbl->FieldByName(QStringLiteral("ControlName"))->SetAsString(name);
                ControlsTbl->Post();
            }
        });
        if (was)
            SetControlCaption(current, name);
        // Rebuilds the list, which drops the row this handler was called with. Neither this method
        // nor its caller EditRow may touch Row afterwards.
        DoInspect();
    } else if (caption == QLatin1String("Caption")) {
        for (QWidget* t : Targets())
            SetControlCaption(t, value);
        Touched(Targets(), dcCaption);
    } else if (caption == QLatin1String("Items")) {
        for (QWidget* t : Targets())
            SetControlItems(t, value);
        Touched(Targets(), dcItems);
    } else if (caption == QLatin1String("Values") || caption == QLatin1String("ActionID")) {
        for (QWidget* t : Targets())
            SetControlValues(t, value);
        Touched(Targets(), dcValues);
    }
}

void TFrmObjInspector::NumberRowChange(TInspectorItem* Row)
{
    if (SkipChanges)
        return;
    bool ok = false;
    const int v = Row->Value().toInt(&ok);
    if (Row->Caption == QLatin1String("TipBulina")) {
        // The design column holds a byte: a number past it is refused as the
        // input boxes refuse one, and the row shows the control's own again.
        if (!ok || v < 0 || v > 255) {
            // Read from the control the row was built from, which is the one whose value the row
            // shows; with several selected, the other targets may hold different numbers.
            if (auto* data = qobject_cast<QWidget*>(Row->Data))
                Row->SetValue(QString::number(ControlColumnValue(data, dcTipBulina).toInt()));
            TavrMessageDlg(MLCtrl32()->Text(QStringLiteral("mlValoareEronata")), QString(), mtError, 2, {mbOK}, mbOK,
                           0);
            return;
        }
        for (QWidget* t : Targets())
            SetControlTipBulina(t, v);
        Touched(Targets(), dcTipBulina);
        return;
    }
    ApplyGeometry(Row->Caption, v);
}

void TFrmObjInspector::ApplyGeometry(const QString& Caption, int Value)
{
    const int column = Caption == QLatin1String("Left")     ? dcLeft
                       : Caption == QLatin1String("Top")    ? dcTop
                       : Caption == QLatin1String("Width")  ? dcWidth
                       : Caption == QLatin1String("Height") ? dcHeight
                                                            : -1;
    if (column < 0)
        return;
    // Taken once, because SwitchSelected may change the very selection Targets reads. The same
    // controls are thus unmarked, changed and marked again, in the same order.
    const QList<QWidget*> targets = Targets();
    for (QWidget* t : targets)
        if (SwitchSelected)
            SwitchSelected(t, false);
    Placing(targets, [&] {
        for (QWidget* t : targets) {
            switch (column) {
            // Only the named side changes: Left 40 on a control at 10, 25 moves it to 40, 25. With
            // several controls selected all get the same value, so their left edges line up.
            case dcLeft: t->move(Value, t->y()); break;
            case dcTop: t->move(t->x(), Value); break;
            case dcWidth: t->resize(Value, t->height()); break;
            default: t->resize(t->width(), Value); break;
            }
        }
    });
    for (QWidget* t : targets)
        if (SwitchSelected)
            SwitchSelected(t, true);
}

void TFrmObjInspector::BooleanRowChange(TInspectorItem* Row)
{
    if (SkipChanges)
        return;
    // Zero means not found, and it also makes the first match win. DesignPropertyNames starts at
    // dcName, so column dcName + 2 has its name at index 2; a selector column below dcName would
    // index outside the table.
    int column = 0;
    for (int c : BooleanSelectorColumns)
        if (column == 0 && Row->Caption == QLatin1String(DesignPropertyNames[size_t(c - dcName)]))
            column = c;
    if (column == 0 || !OnBooleanSelector)
        return;
    for (QWidget* t : Targets())
        OnBooleanSelector(t, column, Row->Checked());
}

void TFrmObjInspector::ColorRowChange(TInspectorItem* Row)
{
    if (SkipChanges)
        return;
    const TColor color = TColor(Row->Value().toInt());
    if (OnColorSelector)
        for (QWidget* t : Targets())
            OnColorSelector(t, color);
    // A colour was just chosen for the control itself, so the row for following the parent's
    // colour is unchecked. The pointer is null when the inspected control has no such row.
    if (IParentColor)
        IParentColor->SetChecked(false);
}

// Works on the current control alone, also in multi-select mode, unlike the handlers that go
// through Targets. The move hook comes second, so it is called with the new alignment already
// handed on.
void TFrmObjInspector::AlignRowChange(TInspectorItem* Row)
{
    if (SkipChanges || !CurrentControl)
        return;
    QWidget* current = CurrentControl;
    if (OnAlignSelector)
        OnAlignSelector(current, TAlign(AlignFromName(Row->Value())));
    if (OnMoveSelector)
        OnMoveSelector(current);
}

void TFrmObjInspector::KindRowSetItemIndex(TInspectorItem* Row, int Index)
{
    // In multi-select mode only the first selected control changes.
    auto* data = qobject_cast<QWidget*>(Row->Data);
    // The setter is looked up among the columns of the control's kind. A control without a kind
    // column finds no entry, and its own state is left unchanged.
    for (const TColumnAccess& a : DesignKindColumns(ControlKind(data)))
        if (a.Column == dcKind)
            a.Set(data, Index);
    Touched({data}, dcKind);
    Row->SetValue(ButtonKindName(Index));
}
