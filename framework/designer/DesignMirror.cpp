// The mirror of the design surface: one control of the same design kind on
// the surface for every designable control of the designed form that its
// control registry lists, with the values its design columns read, its
// bindings and its font; a control the design hides is mirrored hidden.
#include "framework/controls/TavrActiveCombo.h"
#include "framework/controls/TavrActiveEdit.h"
#include "framework/controls/TavrActiveLabel.h"
#include "framework/controls/TavrActiveMemo.h"
#include "framework/controls/TavrCheckBox.h"
#include "framework/controls/TavrDBActiveCombo.h"
#include "framework/controls/TavrDBActiveEdit.h"
#include "framework/controls/TavrDBActiveMemo.h"
#include "framework/controls/TavrDBButtons.h"
#include "framework/controls/TavrDBCheckBox.h"
#include "framework/controls/TavrDBDefNavigatorToolbar.h"
#include "framework/controls/TavrDBLookup.h"
#include "framework/controls/TavrDBRadioGroup.h"
#include "framework/controls/TavrRadioGroup.h"
#include "framework/controls/TavrTabCtrl.h"
#include "framework/core/TexteCtrl32.h"
#include "framework/look/TavrButtonKinds.h"
#include "framework/designer/DesignCnst.h"
#include "framework/designer/DesignCreators.h"
#include "framework/designer/DesignForm.h"
#include "framework/designer/DesignKinds.h"
#include "framework/forms/TavrFormDesign.h"
#include "framework/look/TavrButton.h"
#include "framework/look/TavrGlassButton.h"
#include "framework/look/TavrNetscapeToolbar.h"
#include "framework/look/TavrNiceButton.h"
#include "framework/look/TavrPaintedPanel.h"
#include "framework/look/TavrTouchButton.h"
#include "platform/ControlColors.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/MemTable.h"
#include "platform/Component.h"

namespace {
const char* const kHelpKeyword = TTavrForm::DesignCustomProperty;

// The kind a control of the designed form is mirrored as, 0 for none; the
// first matching class wins, the derived classes tested first.
int MirrorKind(const QWidget* S)
{
    if (qobject_cast<const TTavrDBDefNavigatorToolbar*>(S))
        return dtDBDefNavigatorToolbar;
    if (qobject_cast<const TTavrNetscapeToolbar*>(S))
        return 26;
    if (qobject_cast<const TTavrPaintedPanel*>(S))
        return dtPaintedPanel;
    if (IsDesignGrid(S))
        return dtDBGrid;
    if (qobject_cast<const TTavrDBActiveRadioGroup*>(S))
        return dtDBActiveRadioGroup;
    if (qobject_cast<const TTavrCustomRadioGroup*>(S))
        return dtRadioGroup;
    if (qobject_cast<const TTavrDBLookup*>(S))
        return dtDBLookup;
    // The data-state buttons keep their own kinds (and their inverted
    // state) through the capture.
    if (qobject_cast<const TTavrDBGlassButton*>(S))
        return dtDBGlassButton;
    if (qobject_cast<const TTavrGlassButton*>(S))
        return dtGlassButton;
    if (qobject_cast<const TTavrDBTouchButton*>(S))
        return dtDBTouchButton;
    if (qobject_cast<const TTavrDBNiceButton*>(S))
        return dtDBNiceButton;
    if (qobject_cast<const TTavrDBButton*>(S))
        return dtDBButton;
    if (const auto* t = qobject_cast<const TTavrTouchButton*>(S)) {
        // A grid's configuration button belongs to its grid, not to the design.
        const bool config = t->Caption() == MLCtrl32()->Text(QStringLiteral("mlConfigurareGrila")) &&
                            t->Kind() == mkSagRight && t->focusPolicy() == Qt::NoFocus;
        return config ? 0 : int(dtTouchButton);
    }
    if (qobject_cast<const TTavrNiceButton*>(S))
        return dtNiceButton;
    if (qobject_cast<const TTavrButton*>(S))
        return dtButton;
    if (qobject_cast<const TTavrActiveLabel*>(S))
        return dtActiveLabel;
    if (qobject_cast<const TTavrDBActiveEdit*>(S))
        return dtDBActiveEdit;
    if (qobject_cast<const TTavrActiveEdit*>(S))
        return dtActiveEdit;
    if (qobject_cast<const TTavrDBActiveMemo*>(S))
        return dtDBActiveMemo;
    if (qobject_cast<const TTavrActiveMemo*>(S))
        return dtActiveMemo;
    if (qobject_cast<const TTavrDBActiveCheckBox*>(S))
        return dtDBActiveCheckBox;
    if (qobject_cast<const TTavrCustomCheckBox*>(S))
        return dtActiveCheckBox;
    if (qobject_cast<const TTavrDBActiveCombo*>(S))
        return dtDBActiveCombo;
    if (qobject_cast<const TTavrActiveCombo*>(S))
        return dtActiveCombo;
    if (qobject_cast<const TTavrTabCtrl32*>(S))
        return dtTabCtrl32;
    return 0;
}

// A new control of the mirror's class for a kind.
QWidget* NewMirror(int Kind, QWidget* Source, QWidget* Owner)
{
    switch (Kind) {
    case dtDBDefNavigatorToolbar:
    case 26:
    case dtPaintedPanel: return new TTavrPaintedPanel(Owner);
    case dtDBGrid: return NewGridMirror(Source, Owner);
    case dtDBActiveRadioGroup: return new TTavrDBActiveRadioGroup(Owner);
    case dtRadioGroup: return new TTavrCustomRadioGroup(Owner);
    case dtDBLookup: return new TTavrDBLookup(Owner);
    case dtDBGlassButton: return new TTavrDBGlassButton(Owner);
    case dtDBTouchButton: return new TTavrDBTouchButton(Owner);
    case dtDBNiceButton: return new TTavrDBNiceButton(Owner);
    case dtDBButton: return new TTavrDBButton(Owner);
    case dtGlassButton: return new TTavrGlassButton(Owner);
    case dtTouchButton: return new TTavrTouchButton(Owner);
    case dtNiceButton: return new TTavrNiceButton(Owner);
    case dtButton: return new TTavrButton(Owner);
    // The surface's labels are memos, which take the selection grips.
    case dtActiveLabel: return new TTavrActiveMemo(Owner);
    case dtDBActiveEdit: return new TTavrDBActiveEdit(Owner);
    case dtActiveEdit: return new TTavrActiveEdit(Owner);
    case dtDBActiveMemo: return new TTavrDBActiveMemo(Owner);
    case dtActiveMemo: return new TTavrActiveMemo(Owner);
    case dtDBActiveCheckBox: return new TTavrDBActiveCheckBox(Owner);
    case dtActiveCheckBox: return new TTavrCustomCheckBox(Owner);
    case dtDBActiveCombo: return new TTavrDBActiveCombo(Owner);
    case dtActiveCombo: return new TTavrActiveCombo(Owner);
    case dtTabCtrl32: return new TTavrTabCtrl32(Owner);
    default: return nullptr;
    }
}

void CopyPanel(TPanel* S, TTavrPaintedPanel* D)
{
    D->SetBevelInner(S->BevelInner());
    D->SetBevelOuter(S->BevelOuter());
    D->SetBorderWidth(S->BorderWidth());
    D->SetCaption(S->Caption());
    D->SetColor(S->Color());
    D->SetParentColor(S->ParentColor());
}

void CopyTouch(const TTavrTouchButton* S, TTavrTouchButton* D)
{
    D->SetMargin(S->Margin());
    D->SetSpacing(S->Spacing());
    D->SetButtonLayout(S->ButtonLayout());
    D->SetUseBorderColor(S->UseBorderColor());
    D->SetCaptionOver(S->CaptionOver());
    D->SetModalResult(0);
    D->ImageIndex = S->ImageIndex;
}

// The copies beyond the design columns, by kind.
void CopyExtras(int Kind, QWidget* S, QWidget* D)
{
    switch (Kind) {
    case dtDBDefNavigatorToolbar:
    case 26: {
        auto* d = static_cast<TTavrPaintedPanel*>(D);
        if (auto* s = qobject_cast<TPanel*>(S))
            CopyPanel(s, d);
        d->SetBevelOuter(bvRaised);
        d->SetCaption(Kind == 26 ? S->objectName() : QStringLiteral("Navigator"));
        break;
    }
    case dtPaintedPanel: CopyPanel(static_cast<TPanel*>(S), static_cast<TTavrPaintedPanel*>(D)); break;
    case dtDBActiveRadioGroup:
        static_cast<TTavrDBActiveRadioGroup*>(D)->SetDataSource(static_cast<TTavrDBActiveRadioGroup*>(S)->DataSource());
        static_cast<TTavrDBActiveRadioGroup*>(D)->SetDataField(static_cast<TTavrDBActiveRadioGroup*>(S)->DataField());
        [[fallthrough]];
    case dtRadioGroup: {
        auto* d = static_cast<TTavrCustomRadioGroup*>(D);
        d->SetColumns(static_cast<TTavrCustomRadioGroup*>(S)->Columns());
        d->SetFramed(static_cast<TTavrCustomRadioGroup*>(S)->Framed());
        for (TTavrGroupButton* b : d->Buttons())
            b->setEnabled(false);
        break;
    }
    case dtDBLookup: {
        auto* s = static_cast<TTavrDBLookup*>(S);
        auto* d = static_cast<TTavrDBLookup*>(D);
        d->SetLookupShowOptions(s->LookupShowOptions());
        d->Separator = s->Separator;
        d->SetText(s->Text());
        d->SetTextToRightWidth(s->TextToRightWidth());
        d->SetDataSource(s->DataSource());
        d->SetDataField(s->DataField());
        d->SetLookupSource(s->LookupSource());
        SetKeptLookupSource(d, KeptLookupSource(s));
        d->SetLookupField(s->LookupField());
        d->SetLookupDisplay(s->LookupDisplay());
        d->ImageIndex = s->ImageIndex;
        break;
    }
    case dtDBGlassButton:
    case dtDBTouchButton:
    case dtDBNiceButton:
    case dtDBButton:
        SetButtonStateSource(Kind, D, ButtonStateSource(Kind, S));
        DesignButtonState(Kind, D)->SetInvertDSState(ButtonInvertDSState(Kind, S));
        if (Kind == dtDBGlassButton || Kind == dtDBTouchButton)
            CopyTouch(static_cast<TTavrTouchButton*>(S), static_cast<TTavrTouchButton*>(D));
        break;
    case dtGlassButton:
    case dtTouchButton: CopyTouch(static_cast<TTavrTouchButton*>(S), static_cast<TTavrTouchButton*>(D)); break;
    case dtActiveLabel: {
        auto* s = static_cast<TTavrActiveLabel*>(S);
        auto* d = static_cast<TTavrActiveMemo*>(D);
        d->SetText(s->Caption());
        d->setReadOnly(true);
        d->setFrameShape(QFrame::NoFrame);
        d->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        d->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        SetControlColor(d, ControlColor(s));
        d->SetIsBold(s->IsBold());
        break;
    }
    case dtDBActiveEdit:
    case dtDBActiveMemo:
    case dtDBActiveCheckBox:
    case dtDBActiveCombo: {
        auto* s = dynamic_cast<TTavrDBFieldControl*>(S);
        auto* d = dynamic_cast<TTavrDBFieldControl*>(D);
        if (s && d) {
            d->SetDataSource(s->DataSource());
            d->SetDataField(s->DataField());
        }
        if (Kind == dtDBActiveMemo)
            static_cast<TTavrActiveMemo*>(D)->setFrameShape(static_cast<TTavrActiveMemo*>(S)->frameShape());
        if (Kind == dtDBActiveCombo)
            static_cast<TTavrDBActiveCombo*>(D)->SetTranslateValue(
                static_cast<TTavrDBActiveCombo*>(S)->TranslateValue());
        if (Kind == dtDBActiveCheckBox) {
            auto* c = static_cast<TTavrDBActiveCheckBox*>(D);
            c->SetValueChecked(static_cast<TTavrDBActiveCheckBox*>(S)->ValueChecked());
            c->SetValueUnchecked(static_cast<TTavrDBActiveCheckBox*>(S)->ValueUnchecked());
        }
        break;
    }
    case dtActiveEdit: static_cast<TTavrActiveEdit*>(D)->setText(static_cast<TTavrActiveEdit*>(S)->text()); break;
    // A memo without a frame, following its parent's colour, would not be
    // seen on the surface.
    case dtActiveMemo:
        static_cast<TTavrActiveMemo*>(D)->setFrameShape(static_cast<TTavrActiveMemo*>(S)->frameShape());
        break;
    case dtActiveCheckBox: break;
    case dtTabCtrl32:
        static_cast<TTavrTabCtrl32*>(D)->SetMisterColor(static_cast<TTavrTabCtrl32*>(S)->MisterColor());
        break;
    default: break;
    }
    if (auto* combo = qobject_cast<TTavrActiveCombo*>(D))
        combo->SkipDrop = true;
}
} // namespace

void TDesignForm::DoPanels(QWidget* Sursa, QWidget* Dest)
{
    if (!SourceFrm || !Sursa || !Dest)
        return;
    TMemTable& registry = *SourceFrm->ControlsTbl;
    for (QObject* child : Sursa->children()) {
        auto* S = qobject_cast<QWidget*>(child);
        if (!S || S->isWindow() || S == SourceFrm->TitleBar() || S == SourceFrm->LabelInfo())
            continue;
        // Every registered control is mirrored, also one of the form's own
        // that a stored design hides (its registry row says 0): left out, as
        // a row that is neither added nor shown would be, it could never be
        // shown again, and the next save dropped its row and the designs of
        // the controls on it. It comes hidden, with the invisible mark while
        // hidden controls are shown, as a hidden added control does.
        if (!registry.FindKey({ControlId(S)}))
            continue;
        const int kind = MirrorKind(S);
        QWidget* D = NewMirror(kind, S, this);
        if (!D)
            continue;
        D->setParent(Dest);
        D->setObjectName(S->objectName());
        D->setFont(S->font());
        SetComponentTag(D, kind);
        D->setProperty(kHelpKeyword, S->property(kHelpKeyword));
        for (const TColumnAccess& a : DesignKindColumns(kind == 26 ? int(dtPaintedPanel) : kind)) {
            const QVariant v = a.Get(S);
            if (v.isValid())
                a.Set(D, v);
        }
        CopyExtras(kind, S, D);
        SetControlAlign(D, ControlAlign(S));
        D->setGeometry(S->geometry());
        D->setVisible(!S->isHidden());
        FSources.insert(D, S);
        if (kind == dtDBDefNavigatorToolbar)
            Navigator = static_cast<TTavrDBDefNavigatorToolbar*>(S);
        if (kind == dtPaintedPanel)
            DoPanels(S, D);
        if (kind == dtTabCtrl32) {
            auto* from = static_cast<TTavrTabCtrl32*>(S);
            auto* to = static_cast<TTavrTabCtrl32*>(D);
            QList<TTavrTabCtrl32::TTabLeftOut> leftOut;
            for (int i = 0; i < from->PageCount(); ++i) {
                if (!from->PageTabVisible(i)) {
                    leftOut.push_back({i, from->PageCaption(i)});
                    continue;
                }
                QWidget* page = from->Page(i);
                auto* sheet = new TTavrTabSheet(this);
                try {
                    sheet->setObjectName(page->objectName());
                    sheet->SetCaption(from->PageCaption(i));
                    SetComponentTag(sheet, dtTabSheet);
                    sheet->setProperty(kHelpKeyword, page->property(kHelpKeyword));
                    to->AddPage(sheet);
                    DoPanels(page, sheet);
                } catch (...) {
                    delete sheet;
                    throw;
                }
            }
            // The pages left out still take their share of the band and their
            // places in it, so the tabs shown are as wide and where the form
            // has them: one page alone would spread its tab over the whole
            // band, a page after a hidden one would stand apart from its tab
            // on the form, and a long caption left out would widen the form's
            // tabs only.
            to->SetTabsLeftOut(leftOut);
            to->SetActivePageIndex(std::min(std::max(from->ActivePageIndex(), 0), to->PageCount() - 1));
        }
    }
}
