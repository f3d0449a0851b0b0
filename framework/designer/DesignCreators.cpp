/*
 * Builds the controls a form designer adds to a form, from a table holding one recipe per design
 * kind. The typed creators go through NewOfKind, which looks the recipe up, lets Create run the
 * steps in a fixed order, and ends with Announce, which tags the control and notifies the
 * designer. The tab sheet and the grid bypass the table, and the surface label has a recipe of its
 * own. The callbacks on TDesignCreators are read while a control is being made, so they must be
 * set beforehand; controls made earlier do not pick up a later change.
 */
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
#include "platform/Component.h"

#include <QEvent>
#include <QMouseEvent>
#include <array>

namespace {
const char* const kHelpKeyword = TTavrForm::DesignCustomProperty;

// Hands a control's mouse press (or release) to the design surface.
class TDesignMouseFilter : public QObject {
public:
    // The filter is a child of the control it watches, so it is deleted with it and nobody else
    // has to keep it. The event is held by value and goes on working after the TDesignCreators
    // that supplied it is gone.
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
            // The position is relative to the watched control, not to the form, and is rounded to
            // whole pixels.
            const QPoint p = m->position().toPoint();
            FEvent(Watched, m->button(), m->modifiers(), p.x(), p.y());
        }
        // Returning false lets the control still receive the press or release after the designer
        // has seen it.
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
    // Setting a point size replaces the pixel height the font had, so only one of the two sizes is
    // in force.
    if (LargeFontMode)
        f.setPointSize(BigFontSize);
    Control->setFont(f);
}

} // namespace

void MarkDesigned(QWidget* Control, int Kind)
{
    Control->setProperty(kHelpKeyword, QStringLiteral("New"));
    SetComponentTag(Control, Kind);
}

bool IsDesigned(const QWidget* Control)
{
    // A null control gives false, and so does one without the property, since an invalid QVariant
    // turns into an empty string.
    return Control && Control->property(kHelpKeyword).toString() == QLatin1String("New");
}

// X must not be null. The tests run from the most specific container to the plain fallback: for an
// edit lying on a tab sheet none of them match and the result is its parent, the sheet. The
// fallback goes up a single level and does not test the parent it returns.
QWidget* TDesignCreators::GetParentCtrl(QWidget* X)
{
    // Without an active page the tab control itself is returned, so the result is never null here.
    if (auto* tabs = qobject_cast<TTavrTabCtrl32*>(X))
        return tabs->Page(tabs->ActivePageIndex()) ? tabs->Page(tabs->ActivePageIndex()) : X;
    // A panel of a non-container kind is not accepted here and falls through to the tests below,
    // which normally end at its parent.
    if (auto* panel = qobject_cast<TPanel*>(X); panel && !IsNonContainerKind(panel->Tag))
        return X;
    if (X->isWindow() || qobject_cast<TTavrTabSheet*>(X))
        return X;
    return X->parentWidget() ? X->parentWidget() : X;
}

QString TDesignCreators::UniqueName(const QString& Pref) const { return UniqueComponentName(SourceFrm, Pref); }

void TDesignCreators::Place(QWidget* SS, QWidget* Parent, int Height)
{
    FMade.insert(SS);
    // The control was constructed with the form as its parent; from here on the container owns it
    // and deletes it. Qt hides a widget when its parent changes, which is why show has to come
    // after this line.
    SS->setParent(Parent);
    // A new control is visible, as its container is or will be.
    SS->show();
    // The position and the width of 100 are only a start: the tab control's defaults widen it to
    // 400, and a drop moves the control to the point clicked.
    SS->setGeometry(10, 10, 100, Height);
    SetControlAlign(SS, alNone);
    // Set here although Announce sets it again, so that IsDesigned already answers true while the
    // remaining steps of Create run.
    SS->setProperty(kHelpKeyword, QStringLiteral("New"));
    SS->setToolTip(QString());
}

void TDesignCreators::WireMouse(QWidget* SS, bool OnRelease)
{
    // The event is copied into the filter. When it is not set no filter is installed, and setting
    // it later does not reach this control.
    if (DesignFormOnMouseDown)
        new TDesignMouseFilter(SS, DesignFormOnMouseDown, OnRelease);
}

void TDesignCreators::Announce(QWidget* SS, int Kind)
{
    // The mark and the kind go on before the notification, so the handler can already read both
    // from the control.
    MarkDesigned(SS, Kind);
    if (DesignFrmAddNewControl)
        DesignFrmAddNewControl(SS);
}

namespace {
// What a kind's creator does besides the steps every creator shares.
enum TStep : unsigned {
    // The control goes on D2 itself, not on the container GetParentCtrl finds.
    OnD2 = 1,
    // The designer's mouse event comes on release (the tab control).
    OnRelease = 2,
    // A click selects the control instead of the mouse event (plain combo
    // and radio groups, whose clicks the designer needs).
    ClickSelects = 4,
    ParentFont = 8,
    ParentColor = 16,
    // "Segoe UI", height -11, the large-font size in that mode.
    OwnFont = 32,
    // The first steps of the push buttons: 35 high, the parent's font.
    VButton = 64 | ParentFont,
    // ... and of the touch-button family.
    VTouchButton = 128 | VButton,
};

} // namespace

// One kind's creator: the class, the first steps, the name and text, the
// kind's own defaults.
struct TDesignCreator {
    // Constructs the control with Owner as its first parent. An empty Make is how CreatorOf
    // recognises a kind that has no recipe.
    std::function<QWidget*(QWidget* Owner)> Make;
    int Height = 0;
    unsigned Steps = 0;
    // Takes the finished control because the prefix is a member of the instance, so it can be read
    // only after Make has run.
    std::function<QString(const QWidget*)> NameBase;
    // Where the new name goes as the control's text; unset: nowhere.
    std::function<void(QWidget*, const QString&)> Text;
    // The kind's own defaults.
    std::function<void(TDesignCreators&, QWidget* SS, QWidget* D2)> Defaults;
};

namespace {
// Some control classes hold Prefix directly and others inside their Design member. The choice is
// made at compile time, and a class with neither does not compile.
template <class T>
QString PrefixOf(const T& Control)
{
    if constexpr (requires(const T& c) { c.Prefix; })
        return Control.Prefix;
    else
        return Control.Design.Prefix;
}

// Turns a recipe written for the class T into one that works on QWidget. The casts inside the
// lambdas are unchecked and hold because the same recipe's Make creates a T; a recipe must
// therefore never be applied to a control made by another one.
template <class T>
TDesignCreator Of(int Height, unsigned Steps, void (T::*Text)(const QString&) = nullptr,
                  std::function<void(TDesignCreators&, T&, QWidget*)> Defaults = {})
{
    TDesignCreator c;
    c.Make = [](QWidget* Owner) -> QWidget* { return new T(Owner); };
    c.Height = Height;
    c.Steps = Steps;
    c.NameBase = [](const QWidget* W) { return PrefixOf(*static_cast<const T*>(W)); };
    // Wrapped only when given: a lambda around a null member pointer would still look set to
    // Create, which would then call through it. The same goes for an empty Defaults below, whose
    // call would throw.
    if (Text)
        c.Text = [Text](QWidget* W, const QString& Name) { (static_cast<T*>(W)->*Text)(Name); };
    if (Defaults)
        c.Defaults = [Defaults](TDesignCreators& Tool, QWidget* W, QWidget* D2) {
            Defaults(Tool, *static_cast<T*>(W), D2);
        };
    return c;
}

// The plain push buttons get these settings as their defaults instead of through the VTouchButton
// step, because that step casts the control to TTavrTouchButton.
template <class T>
void NoMargins(TDesignCreators&, T& B, QWidget*)
{
    B.SetMargin(-1);
    B.SetSpacing(-1);
    B.SetButtonLayout(blGlyphLeft);
    B.SetCaptionVisible(true);
}

template <class T>
void SelectOnClick(TDesignCreators& Tool, T& C)
{
    // The event is copied, so it survives the creators object. The control's address is safe to
    // keep because the closure lives in the control's own OnClick and goes away with it.
    if (Tool.DesignFormSetObjSelected)
        C.OnClick = [event = Tool.DesignFormSetObjSelected, c = &C] { event(c); };
}

template <class T>
void ComboDefaults(TDesignCreators&, T& C, QWidget*)
{
    C.SkipDrop = true;
    C.clear();
}

// The creators by kind; the grid and the tab sheet have their own.
std::array<TDesignCreator, DesignTipCount> MakeCreators()
{
    // Indexed by design kind. Entries not assigned below keep an empty Make, and CreatorOf then
    // reports them as having no creator.
    std::array<TDesignCreator, DesignTipCount> t;
    t[dtPaintedPanel] = Of<TTavrPaintedPanel>(50, OwnFont, &TTavrPaintedPanel::SetCaption,
                                              [](TDesignCreators&, TTavrPaintedPanel& P, QWidget*) {
                                                  P.SetBevelInner(bvNone);
                                                  P.SetBevelOuter(bvNone);
                                                  P.SetBorderWidth(1);
                                                  // The parent's colour is switched off before the
                                                  // panel gets its own gray, so the two settings do
                                                  // not compete.
                                                  P.SetParentColor(false);
                                                  P.SetColor(0xC0C0C0);
                                              });
    t[dtActiveLabel] = Of<TTavrActiveLabel>(
        17, ParentFont | ParentColor, &TTavrActiveLabel::SetCaption,
        [](TDesignCreators&, TTavrActiveLabel& L, QWidget*) { L.setAlignment(Qt::AlignLeft | Qt::AlignVCenter); });
    // The name becomes the caption, while the text starts as a question mark; Create runs the text
    // step before these defaults.
    t[dtDBLookup] =
        Of<TTavrDBLookup>(42, ParentFont, &TTavrDBLookup::SetCaption, [](TDesignCreators&, TTavrDBLookup& B, QWidget*) {
            B.EditMode = TTavrDBEditMode();
            B.SetLookupShowOptions(lsoShowCaption | lsoShowText | lsoUsePicture | lsoTextOnButton);
            B.Separator = QStringLiteral(";");
            B.SetText(QStringLiteral("?"));
            B.SetTextToRightWidth(90);
        });
    const auto frame = [](TDesignCreators&, TTavrActiveEdit& E, QWidget*) { E.setFrame(true); };
    t[dtActiveEdit] = Of<TTavrActiveEdit>(17, ParentFont | ParentColor, &TTavrActiveEdit::setText, frame);
    // With no text setter the name stays out of the editor. The same holds for the combos, check
    // boxes, radio groups and tab control below.
    t[dtDBActiveEdit] = Of<TTavrDBActiveEdit>(17, ParentFont | ParentColor, nullptr,
                                              [](TDesignCreators&, TTavrDBActiveEdit& E, QWidget*) {
                                                  E.setFrame(true);
                                                  E.DefaultMonthYear = true;
                                              });
    t[dtGlassButton] = Of<TTavrGlassButton>(35, VTouchButton, &TTavrGlassButton::SetCaption);
    t[dtTouchButton] = Of<TTavrTouchButton>(35, VTouchButton, &TTavrTouchButton::SetCaption);
    t[dtNiceButton] = Of<TTavrNiceButton>(35, VButton, &TTavrNiceButton::SetCaption,
                                          [](TDesignCreators&, TTavrNiceButton& B, QWidget*) {
                                              B.SetCaptionVisible(true);
                                              B.SetKind(mkCustom);
                                          });
    t[dtButton] = Of<TTavrButton>(35, VButton, &TTavrButton::setText, NoMargins<TTavrButton>);
    t[dtDBGlassButton] = Of<TTavrDBGlassButton>(35, VTouchButton, &TTavrDBGlassButton::SetCaption);
    t[dtDBTouchButton] = Of<TTavrDBTouchButton>(35, VTouchButton, &TTavrDBTouchButton::SetCaption);
    t[dtDBNiceButton] =
        Of<TTavrDBNiceButton>(35, VButton, &TTavrDBNiceButton::SetCaption,
                              [](TDesignCreators&, TTavrDBNiceButton& B, QWidget*) { B.SetCaptionVisible(true); });
    t[dtDBButton] = Of<TTavrDBButton>(35, VButton, &TTavrDBButton::setText, NoMargins<TTavrDBButton>);
    // ClickSelects means that Create installs no mouse filter, so SelectOnClick is what links the
    // group to the designer; a kind with this flag needs both parts.
    t[dtRadioGroup] = Of<TTavrCustomRadioGroup>(50, ClickSelects | ParentFont | ParentColor, nullptr,
                                                [](TDesignCreators& Tool, TTavrCustomRadioGroup& G, QWidget*) {
                                                    SelectOnClick(Tool, G);
                                                    G.SetColumns(1);
                                                    G.SetFramed(true);
                                                });
    t[dtDBActiveRadioGroup] = Of<TTavrDBActiveRadioGroup>(
        50, ClickSelects | ParentColor, nullptr, [](TDesignCreators& Tool, TTavrDBActiveRadioGroup& G, QWidget*) {
            SelectOnClick(Tool, G);
            G.SetColumns(1);
            G.SetFramed(true);
        });
    t[dtActiveCheckBox] = Of<TTavrCustomCheckBox>(18, ParentFont | ParentColor);
    t[dtDBActiveCheckBox] = Of<TTavrDBActiveCheckBox>(18, ParentFont | ParentColor, nullptr,
                                                      [](TDesignCreators&, TTavrDBActiveCheckBox& C, QWidget*) {
                                                          C.SetValueUnchecked(QStringLiteral("0"));
                                                          C.SetValueChecked(QStringLiteral("1"));
                                                      });
    t[dtActiveCombo] = Of<TTavrActiveCombo>(21, ClickSelects | ParentFont | ParentColor, nullptr,
                                            [](TDesignCreators& Tool, TTavrActiveCombo& C, QWidget* D2) {
                                                SelectOnClick(Tool, C);
                                                ComboDefaults(Tool, C, D2);
                                            });
    // Unlike the plain combo this one has no ClickSelects and so gets the mouse filter. Callers
    // may still replace the style and the translation flag, as the field drop does.
    t[dtDBActiveCombo] = Of<TTavrDBActiveCombo>(21, ParentFont | ParentColor, nullptr,
                                                [](TDesignCreators& Tool, TTavrDBActiveCombo& C, QWidget* D2) {
                                                    ComboDefaults(Tool, C, D2);
                                                    C.SetStyle(csDropDownList);
                                                    C.SetTranslateValue(true);
                                                });
    const auto memo = [](TDesignCreators&, TTavrActiveMemo& M, QWidget*) { M.setFrameShape(QFrame::StyledPanel); };
    t[dtActiveMemo] = Of<TTavrActiveMemo>(100, ParentFont | ParentColor, &TTavrActiveMemo::SetText, memo);
    // The lambda is captured by value because the table is static and outlives this function's
    // locals.
    t[dtDBActiveMemo] =
        Of<TTavrDBActiveMemo>(100, ParentFont | ParentColor, &TTavrDBActiveMemo::SetText,
                              [memo](TDesignCreators& Tool, TTavrDBActiveMemo& M, QWidget* D2) { memo(Tool, M, D2); });
    // Goes directly on D2, even where GetParentCtrl would choose another container. Place makes it
    // 100 by 100 and the resize here brings it to 400 by 100. It has no sheet yet; adding the
    // first one is up to the caller.
    t[dtTabCtrl32] =
        Of<TTavrTabCtrl32>(100, OnD2 | OnRelease, nullptr, [](TDesignCreators&, TTavrTabCtrl32& T, QWidget*) {
            T.resize(400, 100);
            T.SetMiddleColor(0xC0C0C0);
            T.Design.CustomAdded = true;
        });
    return t;
}

const TDesignCreator* CreatorOf(int Kind)
{
    // Built once, on the first call, and kept for the life of the program, so the pointers handed
    // out stay valid.
    static const std::array<TDesignCreator, DesignTipCount> creators = MakeCreators();
    // The range is checked before the index is used; a negative kind, one past the table and one
    // with an empty entry all give nullptr.
    return Kind >= 0 && Kind < DesignTipCount && creators[size_t(Kind)].Make ? &creators[size_t(Kind)] : nullptr;
}

// The designed label of the design surface: a memo, whose grips it takes.
const TDesignCreator& SurfaceLabel()
{
    static const TDesignCreator label = Of<TTavrActiveMemo>(
        17, ParentFont | ParentColor, &TTavrActiveMemo::SetText, [](TDesignCreators&, TTavrActiveMemo& L, QWidget* D2) {
            L.setFrameShape(QFrame::NoFrame);
            // Replaces the parent colour set earlier with that of D2, but only when D2 is itself a
            // panel, a window or a tab sheet. Over another control the label keeps what the
            // ParentColor step gave it.
            if (qobject_cast<TPanel*>(D2) || D2->isWindow() || qobject_cast<TTavrTabSheet*>(D2))
                L.SetColor(ControlColor(D2));
        });
    return label;
}
} // namespace

// D2 must not be null. The order matters: the parent is settled before the font and colour steps,
// the name before the text that repeats it, and the kind's defaults come last so they can override
// what came before. The caller still has to call Announce.
QWidget* TDesignCreators::Create(const TDesignCreator& C, QWidget* D2, const QString& Name, const QString& NameBase)
{
    QWidget* SS = C.Make(SourceFrm);
    Place(SS, (C.Steps & OnD2) ? D2 : GetParentCtrl(D2), C.Height);
    // The whole mask is compared because VTouchButton is 128 + 64 + 8 = 200 and shares bits with
    // other steps. A plain nonzero test would also succeed for VButton (72) and for ParentFont
    // alone (8). The cast below is unchecked, so only classes derived from TTavrTouchButton may
    // carry this step.
    if ((C.Steps & VTouchButton) == VTouchButton) {
        auto* b = static_cast<TTavrTouchButton*>(SS);
        b->SetMargin(-1);
        b->SetSpacing(-1);
        b->SetButtonLayout(blGlyphLeft);
        b->SetCaptionVisible(true);
        b->SetUseBorderColor(false);
        b->SetTipBulina(1);
        b->SetCaptionOver(false);
        b->SetCentered(false);
        b->SetModalResult(0);
        b->SetKind(mkSagDown);
        b->FaceStatus = 0;
    }
    if (C.Steps & ParentFont)
        SetControlParentFont(SS, true);
    if (C.Steps & ParentColor)
        SetControlParentColor(SS, true);
    if (C.Steps & OwnFont)
        DesignFont(SS);
    // Kinds selected by click are left out; they are linked through OnClick in their defaults
    // instead.
    if (!(C.Steps & ClickSelects))
        WireMouse(SS, C.Steps & OnRelease);
    // A given name is used as it is, with no check that it is free. Otherwise the base is NameBase
    // if present, else the class's prefix, and UniqueName makes it unique on the form.
    SS->setObjectName(!Name.isEmpty() ? Name : UniqueName(NameBase.isEmpty() ? C.NameBase(SS) : NameBase));
    if (C.Text)
        C.Text(SS, SS->objectName());
    if (C.Defaults)
        C.Defaults(*this, SS, D2);
    return SS;
}

QWidget* TDesignCreators::NewOfKind(int Kind, QWidget* D2, const QString& Name)
{
    // These two kinds are handled ahead of the table since they have no entry in it. The tab sheet
    // also returns without Announce, so DesignFrmAddNewControl is not called for it.
    if (Kind == dtDBGrid)
        return NewGridWidget(D2, Name);
    if (Kind == dtTabSheet)
        return NewTTavrTabSheet(D2, Name);
    const TDesignCreator* c = CreatorOf(Kind);
    // Nothing has been created at this point, so a refused kind leaves the form untouched.
    if (!c)
        return nullptr;
    QWidget* SS = Create(*c, D2, Name);
    Announce(SS, Kind);
    return SS;
}

// Makes a memo but tags it dtActiveLabel, whereas NewOfKind with that same kind makes a
// TTavrActiveLabel. The tag alone therefore does not tell which class a label has.
TTavrActiveMemo* TDesignCreators::NewLabel(QWidget* D2)
{
    QWidget* SS = Create(SurfaceLabel(), D2, QString(), QStringLiteral("ZQE_Label"));
    Announce(SS, dtActiveLabel);
    return static_cast<TTavrActiveMemo*>(SS);
}

// The creators by their names: the table above does the work.
TTavrPaintedPanel* TDesignCreators::NewTTavrPaintedPanel(QWidget* D2)
{
    // New casts the result without checking it, so the class and the kind named here must match
    // the table entry. A wrong pair would still compile, and the same applies to the creators
    // below.
    return New<TTavrPaintedPanel>(dtPaintedPanel, D2);
}
TTavrActiveLabel* TDesignCreators::NewTTavrActiveLabel(QWidget* D2) { return New<TTavrActiveLabel>(dtActiveLabel, D2); }
TTavrDBLookup* TDesignCreators::NewTTavrDBLookup(QWidget* D2) { return New<TTavrDBLookup>(dtDBLookup, D2); }
TTavrActiveEdit* TDesignCreators::NewTTavrActiveEdit(QWidget* D2) { return New<TTavrActiveEdit>(dtActiveEdit, D2); }
TTavrDBActiveEdit* TDesignCreators::NewTTavrDBActiveEdit(QWidget* D2)
{
    return New<TTavrDBActiveEdit>(dtDBActiveEdit, D2);
}
TTavrGlassButton* TDesignCreators::NewTTavrGlassButton(QWidget* D2) { return New<TTavrGlassButton>(dtGlassButton, D2); }
TTavrTouchButton* TDesignCreators::NewTTavrTouchButton(QWidget* D2) { return New<TTavrTouchButton>(dtTouchButton, D2); }
TTavrNiceButton* TDesignCreators::NewTTavrNiceButton(QWidget* D2) { return New<TTavrNiceButton>(dtNiceButton, D2); }
TTavrButton* TDesignCreators::NewTTavrButton(QWidget* D2) { return New<TTavrButton>(dtButton, D2); }
TTavrDBGlassButton* TDesignCreators::NewTTavrDBGlassButton(QWidget* D2)
{
    return New<TTavrDBGlassButton>(dtDBGlassButton, D2);
}
TTavrDBTouchButton* TDesignCreators::NewTTavrDBTouchButton(QWidget* D2)
{
    return New<TTavrDBTouchButton>(dtDBTouchButton, D2);
}
TTavrDBNiceButton* TDesignCreators::NewInitDBNiceButton(QWidget* D2)
{
    return New<TTavrDBNiceButton>(dtDBNiceButton, D2);
}
TTavrDBButton* TDesignCreators::NewTTavrDBButton(QWidget* D2) { return New<TTavrDBButton>(dtDBButton, D2); }
TTavrCustomRadioGroup* TDesignCreators::NewTTavrRadioGroup(QWidget* D2)
{
    return New<TTavrCustomRadioGroup>(dtRadioGroup, D2);
}
TTavrDBActiveRadioGroup* TDesignCreators::NewTTavrDBActiveRadioGroup(QWidget* D2)
{
    return New<TTavrDBActiveRadioGroup>(dtDBActiveRadioGroup, D2);
}
TTavrCustomCheckBox* TDesignCreators::NewTTavrActiveCheckBox(QWidget* D2)
{
    return New<TTavrCustomCheckBox>(dtActiveCheckBox, D2);
}
TTavrDBActiveCheckBox* TDesignCreators::NewTTavrDBActiveCheckBox(QWidget* D2)
{
    return New<TTavrDBActiveCheckBox>(dtDBActiveCheckBox, D2);
}
TTavrActiveCombo* TDesignCreators::NewActiveCombo(QWidget* D2) { return New<TTavrActiveCombo>(dtActiveCombo, D2); }
TTavrDBActiveCombo* TDesignCreators::NewTTavrDBActiveCombo(QWidget* D2)
{
    return New<TTavrDBActiveCombo>(dtDBActiveCombo, D2);
}
TTavrActiveMemo* TDesignCreators::NewTTavrActiveMemo(QWidget* D2) { return New<TTavrActiveMemo>(dtActiveMemo, D2); }
TTavrDBActiveMemo* TDesignCreators::NewTTavrDBActiveMemo(QWidget* D2)
{
    return New<TTavrDBActiveMemo>(dtDBActiveMemo, D2);
}
TTavrTabCtrl32* TDesignCreators::NewTTavrTabCtrl32(QWidget* D2) { return New<TTavrTabCtrl32>(dtTabCtrl32, D2); }

TTavrTabSheet* TDesignCreators::NewTTavrTabSheet(QWidget* D2, const QString& Name)
{
    // Sheets go only on a tab control; another D2, or null, gives nullptr before anything is
    // changed.
    auto* tabs = qobject_cast<TTavrTabCtrl32*>(D2);
    if (!tabs)
        return nullptr;
    // Visible-tab pages first, the hidden-tab ones after them, in their order.
    int visible = 0;
    // A hidden page goes to the end and i stays, because the next page slides into its place; seen
    // ends the loop after each original page has been looked at once. With A, b (hidden), C: A is
    // counted, b moves to give A, C, b, then C is counted, so visible is 2 and the hidden pages
    // keep their order.
    for (int i = 0, seen = 0, n = tabs->PageCount(); seen < n; ++seen) {
        if (tabs->PageTabVisible(i)) {
            ++visible;
            ++i;
        } else {
            tabs->MovePage(i, tabs->PageCount() - 1);
        }
    }
    auto* sheet = new TTavrTabSheet(SourceFrm);
    // Sheets do not pass through Place or Announce, so the registration here and the mark and tag
    // further down are done by hand.
    FMade.insert(sheet);
    DesignFont(sheet);
    WireMouse(sheet);
    tabs->AddPage(sheet);
    sheet->SetTabVisible(true);
    sheet->setEnabled(true);
    // Takes the sheet from the last position, where AddPage must have put it, to just behind the
    // visible pages. With two visible pages and one hidden it goes from index 3 to index 2, and
    // the hidden page becomes the last.
    tabs->MovePage(tabs->PageCount() - 1, visible);
    // With the new sheet active, GetParentCtrl sends the next control made on this tab control to
    // it.
    tabs->SetActivePageIndex(visible);
    sheet->setProperty(kHelpKeyword, QStringLiteral("New"));
    sheet->setObjectName(!Name.isEmpty() ? Name : UniqueName(QStringLiteral("ZQE_TabSheet")));
    sheet->SetCaption(sheet->objectName());
    SetComponentTag(sheet, dtTabSheet);
    return sheet;
}
