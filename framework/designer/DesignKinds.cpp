/*
 * Maps each design kind to the columns its controls can read and write, as pairs of getter and
 * setter working on QVariant. Small factories build one accessor each, Join merges them into a
 * list sorted by column, and MakeTables fills one list per kind. DesignKindColumns builds these
 * tables on its first call and then hands out references to them. Data bindings are kept apart:
 * DesignKindBinds names the columns a kind binds, and the functions before it reach the bound
 * control by kind. DesignColumnKept combines both sides to decide whether a column counts for a
 * kind. LinesText and TextLines turn lists into one text value and back.
 */
#include "framework/designer/DesignKinds.h"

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
#include "framework/forms/TavrFormDesign.h"
#include "framework/look/Panel.h"
#include "framework/look/TavrButton.h"
#include "framework/look/TavrNiceButton.h"
#include "framework/look/TavrPaintedPanel.h"
#include "framework/look/TavrTouchButton.h"
#include "platform/ControlColors.h"

#include <QStringList>
#include <algorithm>
#include <array>

namespace {
// Wraps a getter and setter written for class T so they can be called on a plain QWidget. On a
// control of another class, or on null, the getter gives an invalid QVariant and the setter does
// nothing. Either relies on both.
template <class T>
TColumnAccess Col(int column, std::function<QVariant(const T&)> get, std::function<void(T&, const QVariant&)> set)
{
    return {column,
            [get](const QWidget* w) {
                const T* t = qobject_cast<const T*>(w);
                return t ? get(*t) : QVariant();
            },
            [set](QWidget* w, const QVariant& v) {
                if (T* t = qobject_cast<T*>(w))
                    set(*t, v);
            }};
}

// Columns every control has through its widget.
TColumnAccess Visible()
{
    // Reads isHidden rather than isVisible, so a control that is shown itself but stands in a
    // hidden parent, such as an inactive tab sheet, still counts as visible.
    return Col<QWidget>(
        dcVisible, [](const QWidget& w) { return QVariant(!w.isHidden()); },
        [](QWidget& w, const QVariant& v) { w.setVisible(v.toBool()); });
}

TColumnAccess Align()
{
    return Col<QWidget>(
        dcAlign, [](const QWidget& w) { return QVariant(int(ControlAlign(&w))); },
        [](QWidget& w, const QVariant& v) { SetControlAlign(&w, TAlign(v.toInt())); });
}

std::vector<TColumnAccess> Geometry()
{
    // Each setter changes one value and takes the other from the widget as it stands, so the four
    // columns can be applied in any order. A negative size becomes 0: a width of -5 gives 0 and
    // keeps the height.
    return {
        Col<QWidget>(
            dcLeft, [](const QWidget& w) { return QVariant(w.x()); },
            [](QWidget& w, const QVariant& v) { w.move(v.toInt(), w.y()); }),
        Col<QWidget>(
            dcTop, [](const QWidget& w) { return QVariant(w.y()); },
            [](QWidget& w, const QVariant& v) { w.move(w.x(), v.toInt()); }),
        Col<QWidget>(
            dcWidth, [](const QWidget& w) { return QVariant(w.width()); },
            [](QWidget& w, const QVariant& v) { w.resize(std::max(v.toInt(), 0), w.height()); }),
        Col<QWidget>(
            dcHeight, [](const QWidget& w) { return QVariant(w.height()); },
            [](QWidget& w, const QVariant& v) { w.resize(w.width(), std::max(v.toInt(), 0)); }),
    };
}

// The colour of a control without a colour property of its own.
TColumnAccess WidgetColor()
{
    return Col<QWidget>(
        dcColor, [](const QWidget& w) { return QVariant(int(ControlColor(&w))); },
        [](QWidget& w, const QVariant& v) { SetControlColor(&w, TColor(v.toInt())); });
}

TColumnAccess WidgetParentColor()
{
    // Works through the control colour helpers, not a property of the class, so it can be paired
    // with either OwnColor or WidgetColor.
    return Col<QWidget>(
        dcParentColor, [](const QWidget& w) { return QVariant(ControlParentColor(&w)); },
        [](QWidget& w, const QVariant& v) { SetControlParentColor(&w, v.toBool()); });
}

// For classes with Color and SetColor of their own. WidgetColor goes through the general helpers
// instead, so a kind's list should hold one of the two, not both.
template <class T>
TColumnAccess OwnColor()
{
    return Col<T>(
        dcColor, [](const T& c) { return QVariant(int(c.Color())); },
        [](T& c, const QVariant& v) { c.SetColor(TColor(v.toInt())); });
}

// The bold flag travels in the dcTranslateValue column. Code that looks for bold under another
// column finds nothing, and a change to that column's meaning reaches every kind that uses this
// accessor.
template <class T>
TColumnAccess Bold()
{
    return Col<T>(
        dcTranslateValue, [](const T& c) { return QVariant(c.IsBold()); },
        [](T& c, const QVariant& v) { c.SetIsBold(v.toBool()); });
}

TColumnAccess NiceCaption()
{
    // Also used for the touch-button kinds and the lookup. It takes effect there only because the
    // cast in Col accepts classes derived from TTavrNiceButton.
    return Col<TTavrNiceButton>(
        dcCaption, [](const TTavrNiceButton& b) { return QVariant(b.Caption()); },
        [](TTavrNiceButton& b, const QVariant& v) { b.SetCaption(v.toString()); });
}

template <class T>
TColumnAccess CaptionVisible()
{
    return Col<T>(
        dcCaptionVisible, [](const T& b) { return QVariant(b.CaptionVisible()); },
        [](T& b, const QVariant& v) { b.SetCaptionVisible(v.toBool()); });
}

// This is the button's own Kind property, not the design kind that indexes the tables.
TColumnAccess NiceKind()
{
    return Col<TTavrNiceButton>(
        dcKind, [](const TTavrNiceButton& b) { return QVariant(b.Kind()); },
        [](TTavrNiceButton& b, const QVariant& v) { b.SetKind(v.toInt()); });
}

// A text-bearing button's own caption (its text).
TColumnAccess ButtonText()
{
    return Col<QAbstractButton>(
        dcCaption, [](const QAbstractButton& b) { return QVariant(b.text()); },
        [](QAbstractButton& b, const QVariant& v) { b.setText(v.toString()); });
}

// The first accessor for a control of its class, else the second.
TColumnAccess Either(TColumnAccess A, TColumnAccess B)
{
    // Only A's column number is kept, so both accessors must be for the same column.
    return {A.Column,
            [A, B](const QWidget* w) {
                const QVariant v = A.Get(w);
                // An invalid value means the control is not of A's class. An empty caption is
                // still a valid QVariant, so it does not fall through to B.
                return v.isValid() ? v : B.Get(w);
            },
            [A, B](QWidget* w, const QVariant& v) {
                // Both setters run without a test, because the one whose class does not match does
                // nothing. If a control matched both classes, B's value would be written last.
                A.Set(w, v);
                B.Set(w, v);
            }};
}

using TColumns = std::vector<TColumnAccess>;

// Merges the parts and orders them by column number, so the order in which a table below lists its
// accessors does not matter: columns 5, then 2 and 3, come out as 2, 3, 5. Duplicates are not
// removed, and a caller that walks the whole list would apply such a column twice.
TColumns Join(std::initializer_list<TColumns> parts)
{
    TColumns all;
    for (const TColumns& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    std::sort(all.begin(), all.end(), [](const TColumnAccess& a, const TColumnAccess& b) { return a.Column < b.Column; });
    return all;
}

TColumns VisibleAlignGeometry() { return Join({{Visible(), Align()}, Geometry()}); }

// Kinds 6, 7, 10, 11: the touch-button family.
TColumns TouchColumns()
{
    // Each accessor names the class that declares its property, so captions go through
    // TTavrNiceButton and centring through TTavrTouchButton. There is no colour column for this
    // family, unlike for the nice and plain buttons.
    return Join({{NiceCaption(), CaptionVisible<TTavrNiceButton>(),
                  Col<TTavrTouchButton>(
                      dcCentered, [](const TTavrTouchButton& b) { return QVariant(b.Centered()); },
                      [](TTavrTouchButton& b, const QVariant& v) { b.SetCentered(v.toBool()); }),
                  NiceKind(),
                  Col<TTavrTouchButton>(
                      dcTipBulina, [](const TTavrTouchButton& b) { return QVariant(b.TipBulina()); },
                      [](TTavrTouchButton& b, const QVariant& v) { b.SetTipBulina(v.toInt()); }),
                  Bold<TTavrNiceButton>()},
                 VisibleAlignGeometry()});
}

// Kinds 9 and 13: the plain button; Color 0 is the parent's colour.
TColumns PlainButtonColumns()
{
    return Join({{ButtonText(), CaptionVisible<TTavrButton>(), OwnColor<TTavrButton>(), Bold<TTavrButton>()},
                 VisibleAlignGeometry()});
}

// Kinds 4, 5, 19, 20, 21: fields with a colour of their own.
template <class T>
TColumns FieldColumns()
{
    // The colour is the class's own property, while the parent-colour flag goes through the
    // general helper.
    return Join({{OwnColor<T>(), WidgetParentColor(), Bold<T>()}, VisibleAlignGeometry()});
}

template <class T>
TColumns CheckBoxColumns()
{
    // Leaves out Align, which is why it joins Visible and Geometry itself instead of using
    // VisibleAlignGeometry.
    return Join({{ButtonText(), WidgetColor(), WidgetParentColor(), Visible(), Bold<T>()}, Geometry()});
}

std::array<TColumns, DesignTipCount> MakeTables()
{
    // A kind that gets no entry below keeps an empty list, so it has no column to read or set
    // through the accessors.
    std::array<TColumns, DesignTipCount> t;
    // The panel has its own ParentColor property, so this entry uses that and not
    // WidgetParentColor.
    t[dtPaintedPanel] = Join(
        {{Col<TPanel>(
              dcCaption, [](const TPanel& p) { return QVariant(p.Caption()); },
              [](TPanel& p, const QVariant& v) { p.SetCaption(v.toString()); }),
          OwnColor<TPanel>(),
          Col<TPanel>(
              dcParentColor, [](const TPanel& p) { return QVariant(p.ParentColor()); },
              [](TPanel& p, const QVariant& v) { p.SetParentColor(v.toBool()); })},
         VisibleAlignGeometry()});
    // The design surface's labels are memos: their text is the caption.
    t[dtActiveLabel] =
        Join({{Either(Col<TTavrActiveLabel>(
                          dcCaption, [](const TTavrActiveLabel& l) { return QVariant(l.Caption()); },
                          [](TTavrActiveLabel& l, const QVariant& v) { l.SetCaption(v.toString()); }),
                      Col<TTavrActiveMemo>(
                          dcCaption, [](const TTavrActiveMemo& m) { return QVariant(m.Text()); },
                          [](TTavrActiveMemo& m, const QVariant& v) { m.SetText(v.toString()); })),
               WidgetColor(), WidgetParentColor(), Either(Bold<TTavrActiveLabel>(), Bold<TTavrActiveMemo>())},
              VisibleAlignGeometry()});
    t[dtDBLookup] = Join({{NiceCaption()}, VisibleAlignGeometry()});
    t[dtActiveEdit] = FieldColumns<TTavrActiveEdit>();
    // The data-bound edit uses the accessors of TTavrActiveEdit, which reach it by the cast to
    // that class. The check box, combo and memo below follow the same pattern.
    t[dtDBActiveEdit] = FieldColumns<TTavrActiveEdit>();
    t[dtGlassButton] = TouchColumns();
    t[dtTouchButton] = TouchColumns();
    t[dtNiceButton] = Join({{NiceCaption(), CaptionVisible<TTavrNiceButton>(), NiceKind(), OwnColor<TTavrNiceButton>(),
                             Bold<TTavrNiceButton>()},
                            VisibleAlignGeometry()});
    t[dtButton] = PlainButtonColumns();
    t[dtDBGlassButton] = TouchColumns();
    t[dtDBTouchButton] = TouchColumns();
    // No alignment for the data-state nice button.
    t[dtDBNiceButton] = Join({{NiceCaption(), CaptionVisible<TTavrNiceButton>(), NiceKind(), OwnColor<TTavrNiceButton>(),
                               Visible(), Bold<TTavrNiceButton>()},
                              Geometry()});
    t[dtDBButton] = PlainButtonColumns();
    t[dtRadioGroup] =
        Join({{WidgetColor(), WidgetParentColor(), Bold<TTavrCustomRadioGroup>(),
               Col<TTavrCustomRadioGroup>(
                   dcItems, [](const TTavrCustomRadioGroup& g) { return QVariant(LinesText(g.Items())); },
                   [](TTavrCustomRadioGroup& g, const QVariant& v) { g.SetItems(TextLines(v.toString())); })},
              VisibleAlignGeometry()});
    // Items and values are two separate columns, each holding one line per entry. Setting one does
    // not touch the other, so a caller must keep their lines in step.
    t[dtDBActiveRadioGroup] =
        Join({{WidgetColor(), WidgetParentColor(), Bold<TTavrCustomRadioGroup>(),
               Col<TTavrDBActiveRadioGroup>(
                   dcItems, [](const TTavrDBActiveRadioGroup& g) { return QVariant(LinesText(g.Items())); },
                   [](TTavrDBActiveRadioGroup& g, const QVariant& v) { g.SetItems(TextLines(v.toString())); }),
               Col<TTavrDBActiveRadioGroup>(
                   dcValues, [](const TTavrDBActiveRadioGroup& g) { return QVariant(LinesText(g.Values())); },
                   [](TTavrDBActiveRadioGroup& g, const QVariant& v) { g.SetValues(TextLines(v.toString())); })},
              VisibleAlignGeometry()});
    t[dtActiveCheckBox] = CheckBoxColumns<TTavrCustomCheckBox>();
    t[dtDBActiveCheckBox] = CheckBoxColumns<TTavrCustomCheckBox>();
    t[dtActiveCombo] = Join({FieldColumns<TTavrActiveCombo>(),
                             {Col<TTavrActiveCombo>(
                                 dcItems,
                                 [](const TTavrActiveCombo& c) {
                                     QStringList items;
                                     for (int i = 0; i < c.count(); ++i)
                                         items.append(c.itemText(i));
                                     return QVariant(LinesText(items));
                                 },
                                 [](TTavrActiveCombo& c, const QVariant& v) {
                                     // addItems appends, so without this each new value would
                                     // lengthen the list instead of replacing it.
                                     c.clear();
                                     c.addItems(TextLines(v.toString()));
                                 })}});
    // Unlike the plain combo, the data-bound one has no items column here.
    t[dtDBActiveCombo] = FieldColumns<TTavrActiveCombo>();
    t[dtActiveMemo] = FieldColumns<TTavrActiveMemo>();
    t[dtDBActiveMemo] = FieldColumns<TTavrActiveMemo>();
    // Neither the caption nor the visibility of a tab control.
    t[dtTabCtrl32] = Join({{Col<TTavrTabCtrl32>(
                                dcColorSec, [](const TTavrTabCtrl32& c) { return QVariant(int(c.MiddleColor())); },
                                [](TTavrTabCtrl32& c, const QVariant& v) { c.SetMiddleColor(TColor(v.toInt())); }),
                            Align()},
                           Geometry()});
    t[dtDBDefNavigatorToolbar] = Join({{WidgetColor(), WidgetParentColor(), Align()}, Geometry()});
    // Not the grid's visibility. Nor its ParentColor, though both kind
    // tables list it: the grid paints with its own Color and has no
    // ParentColor, so the row would be offered, shown ticked and lost at the
    // next show. Not offering it keeps the inspector to what a save keeps.
    t[dtDBGrid] = Join({{WidgetColor(), Align()}, Geometry()});
    // A sheet keeps just its caption. With no dcLeft accessor, KeepsPlace refuses it and no drag
    // or key moves it.
    t[dtTabSheet] = {Col<TTavrTabSheet>(
        dcCaption, [](const TTavrTabSheet& s) { return QVariant(s.Caption()); },
        [](TTavrTabSheet& s, const QVariant& v) { s.SetCaption(v.toString()); })};
    return t;
}
} // namespace

const std::vector<TColumnAccess>& DesignKindColumns(int Kind)
{
    // Built once, on the first call, and kept until the program ends, so callers may hold on to
    // the returned reference.
    static const std::array<TColumns, DesignTipCount> tables = MakeTables();
    static const TColumns none;
    // The range test comes before the cast to size_t, where a negative kind would turn into a huge
    // index. Kinds outside the range share one empty list, so callers can loop over the result
    // without a test of their own.
    return Kind >= 0 && Kind < DesignTipCount ? tables[size_t(Kind)] : none;
}

// Kind chooses the class to cast to, and the result is null when X is null, is of another class,
// or Kind is not one of the six field kinds. A design control of the right kind but another class
// therefore also gives null.
TTavrDBFieldControl* DesignFieldControl(int Kind, QWidget* X)
{
    switch (Kind) {
    case dtDBLookup: return qobject_cast<TTavrDBLookup*>(X);
    case dtDBActiveEdit: return qobject_cast<TTavrDBActiveEdit*>(X);
    case dtDBActiveRadioGroup: return qobject_cast<TTavrDBActiveRadioGroup*>(X);
    case dtDBActiveCheckBox: return qobject_cast<TTavrDBActiveCheckBox*>(X);
    case dtDBActiveCombo: return qobject_cast<TTavrDBActiveCombo*>(X);
    case dtDBActiveMemo: return qobject_cast<TTavrDBActiveMemo*>(X);
    default: return nullptr;
    }
}

// The same scheme for the four data-state buttons. The three functions below go through it, so a
// new button kind has to be added here to work in them.
TTavrDBButtonState* DesignButtonState(int Kind, QWidget* X)
{
    switch (Kind) {
    case dtDBGlassButton: return qobject_cast<TTavrDBGlassButton*>(X);
    case dtDBTouchButton: return qobject_cast<TTavrDBTouchButton*>(X);
    case dtDBNiceButton: return qobject_cast<TTavrDBNiceButton*>(X);
    case dtDBButton: return qobject_cast<TTavrDBButton*>(X);
    default: return nullptr;
    }
}

TDataSource* ButtonStateSource(int Kind, QWidget* X)
{
    TTavrDBButtonState* b = DesignButtonState(Kind, X);
    // Null has two meanings here: X is no such button, or it is one without a data source.
    return b ? b->DataSource() : nullptr;
}

void SetButtonStateSource(int Kind, QWidget* X, TDataSource* Source)
{
    if (TTavrDBButtonState* b = DesignButtonState(Kind, X))
        b->SetDataSource(Source);
}

bool ButtonInvertDSState(int Kind, QWidget* X)
{
    TTavrDBButtonState* b = DesignButtonState(Kind, X);
    // False also when X is not a data-state button, so the answer alone does not tell whether the
    // setting exists.
    return b && b->InvertDSState();
}

// Tests only the range. A kind within it counts even if its column list is empty.
bool HasDesignHandler(int Kind) { return Kind >= 0 && Kind < DesignTipCount; }

// Names the columns a kind keeps through its data binding rather than through an accessor. A
// binding column added for a kind must be listed here, or DesignColumnKept refuses it unless the
// kind has an accessor for it.
bool DesignKindBinds(int Kind, int Column)
{
    const auto among = [Kind](std::initializer_list<int> Kinds) {
        return std::find(Kinds.begin(), Kinds.end(), Kind) != Kinds.end();
    };
    switch (Column) {
    case dcDataSource:
        return among({dtDBLookup, dtDBActiveEdit, dtDBGlassButton, dtDBActiveRadioGroup, dtDBActiveCheckBox,
                      dtDBActiveCombo, dtDBActiveMemo, dtDBGrid});
    case dcDataField:
        return among({dtDBLookup, dtDBActiveEdit, dtDBActiveRadioGroup, dtDBActiveCheckBox, dtDBActiveCombo,
                      dtDBActiveMemo});
    case dcLookupSource:
    case dcLookupField:
    case dcLookupDisplay: return Kind == dtDBLookup;
    // The data-bound radio group is not listed because its values have an accessor in the tables,
    // which DesignColumnKept finds by itself.
    case dcValues: return among({dtDBLookup, dtDBGlassButton});
    case dcInvertDSState: return among({dtDBGlassButton, dtDBTouchButton, dtDBNiceButton, dtDBButton});
    default: return false;
    }
}

// A column is kept when it applies to the kind and there is also a way to carry it, by binding or
// by accessor. For dtDBGrid, dcDataSource passes as a binding if it applies, while dcParentColor
// fails whatever the first test says, having neither.
bool DesignColumnKept(int Kind, int Column)
{
    if (!DesignColumnApplies(Kind, Column))
        return false;
    const TColumns& mapped = DesignKindColumns(Kind);
    return DesignKindBinds(Kind, Column) ||
           std::any_of(mapped.begin(), mapped.end(), [Column](const TColumnAccess& a) { return a.Column == Column; });
}

// Ends every line with a line feed, the last one too. That keeps an empty last entry apart from
// none: "a" gives "a\n", and "a" followed by an empty line gives "a\n\n". TextLines reads both
// back as they were.
QString LinesText(const QStringList& Lines)
{
    QString text;
    for (const QString& line : Lines)
        text += line + QLatin1Char('\n');
    return text;
}

QStringList TextLines(const QString& Text)
{
    if (Text.isEmpty())
        return {};
    QString t = Text;
    // Text with Windows line ends splits the same way; otherwise each line would keep a carriage
    // return at its end.
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QStringList lines = t.split(QLatin1Char('\n'));
    // Drops one empty piece at most, the one left by a closing line feed. So "a\nb" and "a\nb\n"
    // both give two lines, and "a\n\n" keeps its empty second line. Split returns at least one
    // piece, so last() has something to read.
    if (lines.last().isEmpty())
        lines.removeLast();
    return lines;
}
