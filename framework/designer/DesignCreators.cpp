#include "framework/designer/DesignCreators.h"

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
#include "framework/controls/TavrDBLookup.h"
#include "framework/controls/TavrDBRadioGroup.h"
#include "framework/controls/TavrRadioGroup.h"
#include "framework/controls/TavrTabCtrl.h"
#include "framework/core/TavrFonts.h"
#include "framework/designer/DesignCnst.h"
#include "framework/forms/TavrDBEditForm.h"
#include "framework/forms/TavrFormDesign.h"
#include "framework/look/TavrButtonKinds.h"
#include "framework/look/TavrPaintedPanel.h"
#include "platform/ControlColors.h"
#include "platform/Fonts.h"

#include <QEvent>
#include <QMouseEvent>

namespace {
const char* const kHelpKeyword = TTavrForm::DesignCustomProperty;

// Hands a control's mouse press (or release) to the design surface.
class TDesignMouseFilter : public QObject {
public:
    TDesignMouseFilter(QWidget* Control, TDesignMouseEvent Event, bool OnRelease)
        : QObject(Control), FEvent(std::move(Event)), FType(OnRelease ? QEvent::MouseButtonRelease
                                                                      : QEvent::MouseButtonPress)
    {
        Control->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        if (Event->type() == FType) {
            const auto* m = static_cast<QMouseEvent*>(Event);
            const QPoint p = m->position().toPoint();
            FEvent(Watched, m->button(), m->modifiers(), p.x(), p.y());
        }
        return false;
    }

private:
    TDesignMouseEvent FEvent;
    QEvent::Type FType;
};

// "Segoe UI" with the height -11 (size 8), the large-font size in that mode.
void DesignFont(QWidget* Control)
{
    QFont f = MakeFont(QStringLiteral("Segoe UI"), -11);
    if (LargeFontMode)
        f.setPointSize(BigFontSize);
    Control->setFont(f);
}

} // namespace

void MarkDesigned(QWidget* Control, int Kind)
{
    Control->setProperty(kHelpKeyword, QStringLiteral("New"));
    Control->setProperty("Tag", Kind);
}

bool IsDesigned(const QWidget* Control)
{
    return Control && Control->property(kHelpKeyword).toString() == QLatin1String("New");
}

QWidget* TDesignCreators::GetParentCtrl(QWidget* X)
{
    if (auto* tabs = qobject_cast<TTavrTabCtrl32*>(X))
        return tabs->Page(tabs->ActivePageIndex()) ? tabs->Page(tabs->ActivePageIndex()) : X;
    if (auto* panel = qobject_cast<TPanel*>(X); panel && !IsNonContainerKind(panel->Tag))
        return X;
    if (X->isWindow() || qobject_cast<TTavrTabSheet*>(X))
        return X;
    return X->parentWidget() ? X->parentWidget() : X;
}

QString TDesignCreators::UniqueName(const QString& Pref) const { return UniqueComponentName(SourceFrm, Pref); }

void TDesignCreators::Place(QWidget* SS, QWidget* Parent, int Height)
{
    SS->setParent(Parent);
    // A new control is visible, as its container is or will be.
    SS->show();
    SS->setGeometry(10, 10, 100, Height);
    SetControlAlign(SS, alNone);
    SS->setProperty(kHelpKeyword, QStringLiteral("New"));
    SS->setToolTip(QString());
}

void TDesignCreators::WireMouse(QWidget* SS, bool OnRelease)
{
    if (DesignFormOnMouseDown)
        new TDesignMouseFilter(SS, DesignFormOnMouseDown, OnRelease);
}

void TDesignCreators::Announce(QWidget* SS, int Kind)
{
    MarkDesigned(SS, Kind);
    if (DesignFrmAddNewControl)
        DesignFrmAddNewControl(SS);
}

void TDesignCreators::NewVButton(QWidget* SS, QWidget* D2)
{
    Place(SS, GetParentCtrl(D2), 35);
    WireMouse(SS);
    SetControlParentFont(SS, true);
}

void TDesignCreators::NewVTouchButton(TTavrTouchButton* SS, QWidget* D2)
{
    NewVButton(SS, D2);
    SS->SetMargin(-1);
    SS->SetSpacing(-1);
    SS->SetButtonLayout(blGlyphLeft);
    SS->SetCaptionVisible(true);
    SS->SetUseBorderColor(false);
    SS->SetTipBulina(1);
    SS->SetCaptionOver(false);
    SS->SetCentered(false);
    SS->SetModalResult(0);
    SS->SetKind(mkSagDown);
    SS->FaceStatus = 0;
}

void TDesignCreators::NewMaskEdit(TTavrActiveEdit* SS, QWidget* D2) { Place(SS, GetParentCtrl(D2), 17); }
void TDesignCreators::NewMemo(TTavrActiveMemo* SS, QWidget* D2) { Place(SS, GetParentCtrl(D2), 100); }
void TDesignCreators::NewCheckbox(TTavrCustomCheckBox* SS, QWidget* D2) { Place(SS, GetParentCtrl(D2), 18); }
void TDesignCreators::NewCombo(TTavrActiveCombo* SS, QWidget* D2) { Place(SS, GetParentCtrl(D2), 21); }
void TDesignCreators::NewRadioGroup(TTavrCustomRadioGroup* SS, QWidget* D2) { Place(SS, GetParentCtrl(D2), 50); }

TTavrPaintedPanel* TDesignCreators::NewTTavrPaintedPanel(QWidget* D2)
{
    auto* p = new TTavrPaintedPanel(SourceFrm);
    Place(p, GetParentCtrl(D2), 50);
    WireMouse(p);
    p->setObjectName(UniqueName(p->Prefix));
    p->SetCaption(p->objectName());
    p->SetBevelInner(bvNone);
    p->SetBevelOuter(bvNone);
    p->SetBorderWidth(1);
    p->SetParentColor(false);
    p->SetColor(0xC0C0C0);
    DesignFont(p);
    return Done(p, dtPaintedPanel);
}

TTavrActiveMemo* TDesignCreators::NewLabel(QWidget* D2)
{
    auto* l = new TTavrActiveMemo(SourceFrm);
    Place(l, GetParentCtrl(D2), 17);
    WireMouse(l);
    l->setObjectName(UniqueName(QStringLiteral("ZQE_Label")));
    l->SetText(l->objectName());
    l->setFrameShape(QFrame::NoFrame);
    SetControlParentColor(l, true);
    if (qobject_cast<TPanel*>(D2) || D2->isWindow() || qobject_cast<TTavrTabSheet*>(D2))
        l->SetColor(ControlColor(D2));
    SetControlParentFont(l, true);
    return Done(l, dtActiveLabel);
}

TTavrActiveLabel* TDesignCreators::NewTTavrActiveLabel(QWidget* D2)
{
    auto* l = new TTavrActiveLabel(SourceFrm);
    Place(l, GetParentCtrl(D2), 17);
    WireMouse(l);
    l->setObjectName(UniqueName(l->Prefix));
    l->SetCaption(l->objectName());
    l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    SetControlParentColor(l, true);
    SetControlParentFont(l, true);
    return Done(l, dtActiveLabel);
}

TTavrDBLookup* TDesignCreators::NewTTavrDBLookup(QWidget* D2)
{
    auto* b = new TTavrDBLookup(SourceFrm);
    Place(b, GetParentCtrl(D2), 42);
    SetControlParentFont(b, true);
    WireMouse(b);
    b->setObjectName(UniqueName(b->Prefix));
    b->SetCaption(b->objectName());
    b->EditMode = TTavrDBEditMode();
    b->SetLookupShowOptions(lsoShowCaption | lsoShowText | lsoUsePicture | lsoTextOnButton);
    b->Separator = QStringLiteral(";");
    b->SetTextToRightWidth(90);
    return Done(b, dtDBLookup);
}

TTavrActiveEdit* TDesignCreators::NewTTavrActiveEdit(QWidget* D2)
{
    auto* e = new TTavrActiveEdit(SourceFrm);
    NewMaskEdit(e, D2);
    WireMouse(e);
    e->setObjectName(UniqueName(e->Design.Prefix));
    e->setText(e->objectName());
    e->setFrame(true);
    SetControlParentFont(e, true);
    return Done(e, dtActiveEdit);
}

TTavrDBActiveEdit* TDesignCreators::NewTTavrDBActiveEdit(QWidget* D2)
{
    auto* e = new TTavrDBActiveEdit(SourceFrm);
    NewMaskEdit(e, D2);
    WireMouse(e);
    e->setObjectName(UniqueName(e->Design.Prefix));
    e->setFrame(true);
    SetControlParentFont(e, true);
    e->DefaultMonthYear = true;
    return Done(e, dtDBActiveEdit);
}

TTavrGlassButton* TDesignCreators::NewTTavrGlassButton(QWidget* D2)
{
    auto* b = new TTavrGlassButton(SourceFrm);
    NewVTouchButton(b, D2);
    b->setObjectName(UniqueName(b->Prefix));
    b->SetCaption(b->objectName());
    return Done(b, dtGlassButton);
}

TTavrTouchButton* TDesignCreators::NewTTavrTouchButton(QWidget* D2)
{
    auto* b = new TTavrTouchButton(SourceFrm);
    NewVTouchButton(b, D2);
    b->setObjectName(UniqueName(b->Prefix));
    b->SetCaption(b->objectName());
    return Done(b, dtTouchButton);
}

TTavrNiceButton* TDesignCreators::NewTTavrNiceButton(QWidget* D2)
{
    auto* b = new TTavrNiceButton(SourceFrm);
    NewVButton(b, D2);
    b->setObjectName(UniqueName(b->Prefix));
    b->SetCaption(b->objectName());
    b->SetCaptionVisible(true);
    b->SetKind(mkCustom);
    return Done(b, dtNiceButton);
}

TTavrButton* TDesignCreators::NewTTavrButton(QWidget* D2)
{
    auto* b = new TTavrButton(SourceFrm);
    NewVButton(b, D2);
    b->setObjectName(UniqueName(b->Prefix));
    b->setText(b->objectName());
    b->SetMargin(-1);
    b->SetSpacing(-1);
    b->SetButtonLayout(blGlyphLeft);
    b->SetCaptionVisible(true);
    return Done(b, dtButton);
}

TTavrDBGlassButton* TDesignCreators::NewTTavrDBGlassButton(QWidget* D2)
{
    auto* b = new TTavrDBGlassButton(SourceFrm);
    NewVTouchButton(b, D2);
    b->setObjectName(UniqueName(b->Prefix));
    b->SetCaption(b->objectName());
    b->SetInvertDSState(false);
    return Done(b, dtDBGlassButton);
}

TTavrDBTouchButton* TDesignCreators::NewTTavrDBTouchButton(QWidget* D2)
{
    auto* b = new TTavrDBTouchButton(SourceFrm);
    NewVTouchButton(b, D2);
    b->setObjectName(UniqueName(b->Prefix));
    b->SetCaption(b->objectName());
    b->SetInvertDSState(false);
    return Done(b, dtDBTouchButton);
}

TTavrDBNiceButton* TDesignCreators::NewInitDBNiceButton(QWidget* D2)
{
    auto* b = new TTavrDBNiceButton(SourceFrm);
    NewVButton(b, D2);
    b->setObjectName(UniqueName(b->Prefix));
    b->SetCaption(b->objectName());
    b->SetCaptionVisible(true);
    return Done(b, dtDBNiceButton);
}

TTavrDBButton* TDesignCreators::NewTTavrDBButton(QWidget* D2)
{
    auto* b = new TTavrDBButton(SourceFrm);
    NewVButton(b, D2);
    b->setObjectName(UniqueName(b->Prefix));
    b->setText(b->objectName());
    b->SetMargin(-1);
    b->SetSpacing(-1);
    b->SetButtonLayout(blGlyphLeft);
    b->SetCaptionVisible(true);
    b->SetInvertDSState(false);
    return Done(b, dtDBButton);
}

TTavrCustomRadioGroup* TDesignCreators::NewTTavrRadioGroup(QWidget* D2)
{
    auto* g = new TTavrCustomRadioGroup(SourceFrm);
    NewRadioGroup(g, D2);
    if (DesignFormSetObjSelected)
        g->OnClick = [event = DesignFormSetObjSelected, g] { event(g); };
    g->setObjectName(UniqueName(g->Design.Prefix));
    SetControlParentColor(g, true);
    SetControlParentFont(g, true);
    g->SetColumns(1);
    return Done(g, dtRadioGroup);
}

TTavrDBActiveRadioGroup* TDesignCreators::NewTTavrDBActiveRadioGroup(QWidget* D2)
{
    auto* g = new TTavrDBActiveRadioGroup(SourceFrm);
    NewRadioGroup(g, D2);
    if (DesignFormSetObjSelected)
        g->OnClick = [event = DesignFormSetObjSelected, g] { event(g); };
    g->setObjectName(UniqueName(g->Design.Prefix));
    SetControlParentColor(g, true);
    g->SetColumns(1);
    return Done(g, dtDBActiveRadioGroup);
}

TTavrCustomCheckBox* TDesignCreators::NewTTavrActiveCheckBox(QWidget* D2)
{
    auto* c = new TTavrCustomCheckBox(SourceFrm);
    NewCheckbox(c, D2);
    WireMouse(c);
    c->setObjectName(UniqueName(c->Design.Prefix));
    SetControlParentColor(c, true);
    SetControlParentFont(c, true);
    return Done(c, dtActiveCheckBox);
}

TTavrDBActiveCheckBox* TDesignCreators::NewTTavrDBActiveCheckBox(QWidget* D2)
{
    auto* c = new TTavrDBActiveCheckBox(SourceFrm);
    NewCheckbox(c, D2);
    WireMouse(c);
    c->setObjectName(UniqueName(c->Design.Prefix));
    SetControlParentColor(c, true);
    SetControlParentFont(c, true);
    c->SetValueUnchecked(QStringLiteral("0"));
    c->SetValueChecked(QStringLiteral("1"));
    return Done(c, dtDBActiveCheckBox);
}

TTavrActiveCombo* TDesignCreators::NewActiveCombo(QWidget* D2)
{
    auto* c = new TTavrActiveCombo(SourceFrm);
    NewCombo(c, D2);
    if (DesignFormSetObjSelected)
        c->OnClick = [event = DesignFormSetObjSelected, c] { event(c); };
    c->setObjectName(UniqueName(c->Design.Prefix));
    c->SkipDrop = true;
    SetControlParentFont(c, true);
    c->clear();
    return Done(c, dtActiveCombo);
}

TTavrDBActiveCombo* TDesignCreators::NewTTavrDBActiveCombo(QWidget* D2)
{
    auto* c = new TTavrDBActiveCombo(SourceFrm);
    NewCombo(c, D2);
    WireMouse(c);
    c->setObjectName(UniqueName(c->Design.Prefix));
    c->SkipDrop = true;
    SetControlParentFont(c, true);
    c->clear();
    c->SetStyle(csDropDownList);
    c->SetTranslateValue(true);
    return Done(c, dtDBActiveCombo);
}

TTavrActiveMemo* TDesignCreators::NewTTavrActiveMemo(QWidget* D2)
{
    auto* m = new TTavrActiveMemo(SourceFrm);
    NewMemo(m, D2);
    WireMouse(m);
    m->setObjectName(UniqueName(m->Design.Prefix));
    m->SetText(m->objectName());
    m->setFrameShape(QFrame::StyledPanel);
    SetControlParentFont(m, true);
    return Done(m, dtActiveMemo);
}

TTavrDBActiveMemo* TDesignCreators::NewTTavrDBActiveMemo(QWidget* D2)
{
    auto* m = new TTavrDBActiveMemo(SourceFrm);
    NewMemo(m, D2);
    WireMouse(m);
    m->setObjectName(UniqueName(m->Design.Prefix));
    m->SetText(m->objectName());
    m->setFrameShape(QFrame::StyledPanel);
    SetControlParentFont(m, true);
    return Done(m, dtDBActiveMemo);
}

TTavrTabCtrl32* TDesignCreators::NewTTavrTabCtrl32(QWidget* D2)
{
    auto* t = new TTavrTabCtrl32(SourceFrm);
    Place(t, D2, 100);
    t->resize(400, 100);
    WireMouse(t, true);
    t->setObjectName(UniqueName(t->Design.Prefix));
    t->SetMiddleColor(0xC0C0C0);
    t->Design.CustomAdded = true;
    return Done(t, dtTabCtrl32);
}

TTavrTabSheet* TDesignCreators::NewTTavrTabSheet(QWidget* D2)
{
    auto* tabs = qobject_cast<TTavrTabCtrl32*>(D2);
    if (!tabs)
        return nullptr;
    // Visible-tab pages first, the hidden-tab ones after them, in their order.
    int visible = 0;
    for (int i = 0, seen = 0, n = tabs->PageCount(); seen < n; ++seen) {
        if (tabs->PageTabVisible(i)) {
            ++visible;
            ++i;
        } else {
            tabs->MovePage(i, tabs->PageCount() - 1);
        }
    }
    auto* sheet = new TTavrTabSheet(SourceFrm);
    DesignFont(sheet);
    WireMouse(sheet);
    tabs->AddPage(sheet);
    sheet->SetTabVisible(true);
    sheet->setEnabled(true);
    tabs->MovePage(tabs->PageCount() - 1, visible);
    tabs->SetActivePageIndex(visible);
    sheet->setProperty(kHelpKeyword, QStringLiteral("New"));
    sheet->setObjectName(UniqueName(QStringLiteral("ZQE_TabSheet")));
    sheet->SetCaption(sheet->objectName());
    sheet->setProperty("Tag", int(dtTabSheet));
    return sheet;
}

QWidget* TDesignCreators::NewOfKind(int Kind, QWidget* D2)
{
    switch (Kind) {
    case dtPaintedPanel: return NewTTavrPaintedPanel(D2);
    case dtActiveLabel: return NewTTavrActiveLabel(D2);
    case dtDBLookup: return NewTTavrDBLookup(D2);
    case dtActiveEdit: return NewTTavrActiveEdit(D2);
    case dtDBActiveEdit: return NewTTavrDBActiveEdit(D2);
    case dtGlassButton: return NewTTavrGlassButton(D2);
    case dtTouchButton: return NewTTavrTouchButton(D2);
    case dtNiceButton: return NewTTavrNiceButton(D2);
    case dtButton: return NewTTavrButton(D2);
    case dtDBGlassButton: return NewTTavrDBGlassButton(D2);
    case dtDBTouchButton: return NewTTavrDBTouchButton(D2);
    case dtDBNiceButton: return NewInitDBNiceButton(D2);
    case dtDBButton: return NewTTavrDBButton(D2);
    case dtRadioGroup: return NewTTavrRadioGroup(D2);
    case dtDBActiveRadioGroup: return NewTTavrDBActiveRadioGroup(D2);
    case dtActiveCheckBox: return NewTTavrActiveCheckBox(D2);
    case dtDBActiveCheckBox: return NewTTavrDBActiveCheckBox(D2);
    case dtActiveCombo: return NewActiveCombo(D2);
    case dtDBActiveCombo: return NewTTavrDBActiveCombo(D2);
    case dtActiveMemo: return NewTTavrActiveMemo(D2);
    case dtDBActiveMemo: return NewTTavrDBActiveMemo(D2);
    case dtTabCtrl32: return NewTTavrTabCtrl32(D2);
    case dtDBGrid: return NewGridWidget(D2);
    case dtTabSheet: return NewTTavrTabSheet(D2);
    default: return nullptr;
    }
}
