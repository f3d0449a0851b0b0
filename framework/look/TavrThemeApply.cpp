#include "framework/look/TavrThemeApply.h"

#include "framework/core/TavrPerf.h"
#include "framework/look/LookState.h"
#include "framework/look/TavrTheme.h"
#include "framework/look/TavrTitle.h"
#include "platform/ControlColors.h"
#include "platform/Theming.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QPushButton>
#include <QSplitter>
#include <QToolButton>

namespace {
struct TSurfaceProp {
    const char* Name;
    bool SkipBlack;
};
constexpr TSurfaceProp kSurfaceProps[] = {
    {"Color", false},     {"MiddleColor", false}, {"MisterColor", true}, {"FixedColor", false},
    {"ZebraColor", false}, {"FaceColor", false},  {"StartColor", false}, {"EndColor", false},
};

bool IsColorName(const QString& name) { return name.compare(QLatin1String("Color"), Qt::CaseInsensitive) == 0; }

// Property access by name: a published integer property, or the control's
// own Color for "Color".
std::optional<TColor> ReadColorProp(const QWidget* ctl, const QString& name)
{
    if (auto v = ReadOrdProp(ctl, name))
        return v;
    if (IsColorName(name))
        return ControlColor(ctl);
    return std::nullopt;
}

void WriteColorProp(QWidget* ctl, const QString& name, TColor value)
{
    if (WriteOrdProp(ctl, name, value))
        return;
    if (IsColorName(name))
        SetControlColor(ctl, value);
}

bool IsTransparent(const QWidget* ctl) { return ReadBoolProp(ctl, QStringLiteral("Transparent")).value_or(false); }

// The main title bar a control sits on: a visible sibling bar of the main
// look whose bounds hold the control's centre.
const TTavrTitleBar* MainTitleBarUnder(const QWidget* ctl)
{
    const QWidget* parent = ctl->parentWidget();
    if (!parent || qobject_cast<const TTavrTitleBar*>(ctl) || ctl->isWindow())
        return nullptr;
    const QPoint centre(ctl->x() + ctl->width() / 2, ctl->y() + ctl->height() / 2);
    for (QObject* o : parent->children()) {
        auto* bar = qobject_cast<const TTavrTitleBar*>(o);
        if (bar && bar != ctl && !bar->isHidden() && bar->IconStyle() == TTavrTitleBar::isMain
            && bar->geometry().contains(centre))
            return bar;
    }
    return nullptr;
}

TColor BackgroundOf(const QWidget* ctl)
{
    if (const TTavrTitleBar* bar = MainTitleBarUnder(ctl))
        return bar->CaptionBackColors().first;
    for (const QWidget* w = ctl; w; w = w->isWindow() ? nullptr : w->parentWidget()) {
        // A bar's Color is not what it paints.
        if (const auto* bar = qobject_cast<const TTavrTitleBar*>(w))
            return bar->CaptionBackColors().first;
        if (w->isWindow())
            return ControlColor(w);
        if (ControlParentColor(w) || IsTransparent(w))
            continue;
        const auto c = ReadColorProp(w, QStringLiteral("Color"));
        if (!c || *c == clNone || *c == clDefault)
            continue;
        return *c;
    }
    return clBtnFace;
}

TColor FontBackground(const QWidget* ctl)
{
    // Plain buttons, of exactly the platform's classes, paint on the button
    // face; a speed button only when it is not flat.
    const QMetaObject* meta = ctl->metaObject();
    if (meta == &QPushButton::staticMetaObject)
        return clBtnFace;
    if (meta == &QToolButton::staticMetaObject && !static_cast<const QToolButton*>(ctl)->autoRaise())
        return clBtnFace;
    // A spin box writes its digits (in its edit part) and draws its arrows on
    // its own face.
    const auto* spin = qobject_cast<const QAbstractSpinBox*>(ctl);
    if (!spin)
        spin = qobject_cast<const QAbstractSpinBox*>(ctl->parentWidget());
    if (spin)
        return FromQColor(spin->palette().color(QPalette::Base));
    return BackgroundOf(ctl);
}

class TThemeWalker {
public:
    explicit TThemeWalker(TTavrThemeMark& mark) : FMark(mark) {}

    void Walk(QWidget* ctl)
    {
        ApplyTo(ctl);
        for (QObject* child : ctl->children()) {
            auto* w = qobject_cast<QWidget*>(child);
            if (w && !w->isWindow())
                Walk(w);
        }
    }

private:
    bool Produced(TColor c) const { return FMark.Produced.contains(ColorToRGB(c)); }

    // A surface colour mapped to the theme unless the theme made it; logs and
    // returns the new colour when it changed.
    std::optional<TColor> MapSurface(TColor value)
    {
        if (Produced(value))
            return std::nullopt;
        const TColor mapped = ThemeColor(value, FMark.Machete);
        if (mapped == value)
            return std::nullopt;
        FMark.Produced.insert(ColorToRGB(mapped), true);
        return mapped;
    }

    void Log(TThemeKind kind, QWidget* ctl, TColor old, const QString& prop = QString(), int col = -1,
             const QString& field = QString(), bool flag = false)
    {
        TThemeEntry e;
        e.Kind = kind;
        e.Ctl = ctl;
        e.Prop = prop;
        e.ColIdx = col;
        e.ColField = field;
        e.Old = old;
        e.OldFlag = flag;
        FMark.Log(e);
    }

    void ApplyTo(QWidget* ctl)
    {
        ApplySurfaces(ctl);
        ApplyFont(ctl);
        ApplyTitleColor(ctl);
        if (qobject_cast<QAbstractScrollArea*>(ctl))
            ThemeDarkWindow(ctl);
        if (auto* grid = dynamic_cast<ITavrThemedGrid*>(ctl))
            ApplyGrid(ctl, *grid);
    }

    void ApplySurfaces(QWidget* ctl)
    {
        const auto& designed = LookState.Designer.ShowsDesignedColors;
        const bool keepsDesign = designed && designed(ctl);
        for (const TSurfaceProp& sp : kSurfaceProps) {
            const QString name = QLatin1String(sp.Name);
            if (IsColorName(name) && (ControlParentColor(ctl) || MainTitleBarUnder(ctl)))
                continue;
            if (keepsDesign && (IsColorName(name) || name == QLatin1String("MiddleColor")))
                continue;
            const auto value = ReadColorProp(ctl, name);
            if (!value || (sp.SkipBlack && ColorToRGB(*value) == 0))
                continue;
            if (auto mapped = MapSurface(*value)) {
                Log(tkProp, ctl, *value, name);
                WriteColorProp(ctl, name, *mapped);
            }
        }
    }

    void ApplyFont(QWidget* ctl)
    {
        if (qobject_cast<const QSplitter*>(ctl) || qobject_cast<const QSplitterHandle*>(ctl))
            return;
        const TColor old = ControlFontColor(ctl);
        const TColor readable = ThemeReadable(old, FontBackground(ctl), 0);
        if (readable == old)
            return;
        const bool parentFont = ControlParentFont(ctl);
        Log(tkFont, ctl, old, QString(), -1, QString(), parentFont);
        if (parentFont)
            SetControlParentFont(ctl, false);
        SetControlFontColor(ctl, readable);
    }

    void ApplyTitleColor(QWidget* ctl)
    {
        const auto title = ReadOrdProp(ctl, QStringLiteral("TitleColor"));
        const auto start = ReadOrdProp(ctl, QStringLiteral("StartColor"));
        if (!title || !start)
            return;
        // A bar's caption reads against what the bar paints, by its own rule.
        auto* bar = qobject_cast<TTavrTitleBar*>(ctl);
        const TColor readable = bar ? bar->ReadableOnBar(*title) : ThemeReadable(*title, *start, 0);
        if (readable != *title) {
            Log(tkProp, ctl, *title, QStringLiteral("TitleColor"));
            WriteOrdProp(ctl, QStringLiteral("TitleColor"), readable);
        }
    }

    // A column colour of one kind mapped like a surface unless it is the
    // grid's own; returns the colour the column shows afterwards.
    TColor MapColumnSurface(QWidget* ctl, ITavrThemedGrid& grid, int i, const QString& field, TThemeKind kind,
                            TColor gridColor)
    {
        const TColor c = grid.ThemeColumnColor(i, kind);
        if (c == gridColor)
            return c;
        if (auto mapped = MapSurface(c)) {
            Log(kind, ctl, c, QString(), i, field);
            grid.SetThemeColumnColor(i, kind, *mapped);
            return *mapped;
        }
        return c;
    }

    void MakeColumnFontReadable(QWidget* ctl, ITavrThemedGrid& grid, int i, const QString& field, TThemeKind kind,
                                TColor back)
    {
        const TColor old = grid.ThemeColumnColor(i, kind);
        const TColor readable = ThemeReadable(old, back, 0);
        if (readable != old) {
            Log(kind, ctl, old, QString(), i, field);
            grid.SetThemeColumnColor(i, kind, readable);
        }
    }

    void ApplyGrid(QWidget* ctl, ITavrThemedGrid& grid)
    {
        const TColor fixed = ReadOrdProp(ctl, QStringLiteral("FixedColor")).value_or(clBtnFace);
        const TColor color = ControlColor(ctl);
        const TColor titleFont = grid.GridTitleFontColor();
        const TColor readableTitle = ThemeReadable(titleFont, fixed, 0);
        if (readableTitle != titleFont) {
            Log(tkGridTitleFont, ctl, titleFont);
            grid.SetGridTitleFontColor(readableTitle);
        }
        for (int i = 0; i < grid.ThemeColumnCount(); ++i) {
            const QString field = grid.ThemeColumnField(i);
            const TColor c = MapColumnSurface(ctl, grid, i, field, tkColColor, color);
            MakeColumnFontReadable(ctl, grid, i, field, tkColFont, c);
            const TColor t = MapColumnSurface(ctl, grid, i, field, tkColTitleColor, fixed);
            MakeColumnFontReadable(ctl, grid, i, field, tkColTitleFont, t);
        }
    }

    TTavrThemeMark& FMark;
};

// Whether a control is (still) a part of the form: one moved onto another
// window since is that window's.
bool IsPartOf(const QWidget* ctl, const QWidget* form)
{
    for (const QWidget* w = ctl; w; w = w->parentWidget())
        if (w == form)
            return true;
    return false;
}

void RevertEntry(const TThemeEntry& e)
{
    QWidget* ctl = e.Ctl;
    if (!ctl)
        return;
    switch (e.Kind) {
    case tkProp:
        WriteColorProp(ctl, e.Prop, e.Old);
        break;
    case tkFont:
        SetControlFontColor(ctl, e.Old);
        if (e.OldFlag)
            SetControlParentFont(ctl, true);
        break;
    case tkGridTitleFont:
        if (auto* grid = dynamic_cast<ITavrThemedGrid*>(ctl))
            grid->SetGridTitleFontColor(e.Old);
        break;
    default:
        if (auto* grid = dynamic_cast<ITavrThemedGrid*>(ctl)) {
            // A column that was removed, moved or rebound is left alone.
            if (e.ColIdx >= 0 && e.ColIdx < grid->ThemeColumnCount()
                && grid->ThemeColumnField(e.ColIdx).compare(e.ColField, Qt::CaseInsensitive) == 0)
                grid->SetThemeColumnColor(e.ColIdx, e.Kind, e.Old);
        }
        break;
    }
}
} // namespace

TTavrThemeMark::TTavrThemeMark(QObject* owner) : QObject(owner) {}

void TTavrThemeMark::Log(const TThemeEntry& e)
{
    FJournal.append(e);
    if (QWidget* ctl = e.Ctl)
        connect(ctl, &QObject::destroyed, this, &TTavrThemeMark::Notification, Qt::UniqueConnection);
}

void TTavrThemeMark::Notification(QObject* component)
{
    for (qsizetype i = FJournal.size() - 1; i >= 0; --i) {
        // The guarded pointer is already cleared when the control goes, so
        // entries of a dying control are the ones whose control is gone.
        if (FJournal[i].Ctl.isNull() || FJournal[i].Ctl.data() == component)
            FJournal.removeAt(i);
    }
}

TTavrThemeMark* FindThemeMark(const QWidget* form)
{
    return form ? form->findChild<TTavrThemeMark*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

void ThemeApplyTo(QWidget* form, bool machete)
{
    if (!form || !ThemeIsActive() || IsDesigning(form))
        return;
    TTavrThemeMark* mark = FindThemeMark(form);
    if (mark && mark->Applied)
        return;
    const qint64 start = PerfStart();
    if (!mark)
        mark = new TTavrThemeMark(form);
    mark->Machete = machete;
    mark->Applied = true;
    const TColor before = ControlColor(form);
    TThemeWalker(*mark).Walk(form);
    const TColor after = ControlColor(form);
    if (after != before) {
        mark->HasForm = true;
        mark->FormBase = before;
        mark->FormApplied = after;
    }
    PerfStop(QStringLiteral("theme.ApplyTo (tema Light / Dark pe forma)"), start);
}

void ThemeApplyToAdded(QWidget* form, QWidget* added)
{
    TTavrThemeMark* mark = FindThemeMark(form);
    if (!added || !mark || !mark->Applied)
        return;
    // Themed as a form of its own, the part got a journal of its own, where
    // neither a revert of the form nor ThemeDesignedColor looks, and took the
    // colour it inherits (already the theme's) as a designed one and mapped
    // it again: a page built later was painted unlike the form's first page.
    TThemeWalker(*mark).Walk(added);
}

void ThemeRevert(QWidget* form)
{
    TTavrThemeMark* mark = FindThemeMark(form);
    if (!mark || !mark->Applied)
        return;
    // A control moved onto another window keeps what it took there: the
    // form's old colour was written over the colour of its new parent.
    for (qsizetype i = mark->FJournal.size() - 1; i >= 0; --i)
        if (IsPartOf(mark->FJournal[i].Ctl, form))
            RevertEntry(mark->FJournal[i]);
    mark->FJournal.clear();
    mark->Produced.clear();
    mark->Applied = false;
    mark->HasForm = false;
}

TColor ThemeFormBaseColor(const QWidget* form)
{
    const TTavrThemeMark* mark = FindThemeMark(form);
    const TColor current = ControlColor(form);
    if (mark && mark->Applied && mark->HasForm && current == mark->FormApplied)
        return mark->FormBase;
    return current;
}

TColor ThemeDesignedColor(const QWidget* ctl, const QString& prop, TColor current)
{
    const TTavrThemeMark* mark = ctl ? FindThemeMark(ctl->window()) : nullptr;
    if (!mark)
        return current;
    for (const TThemeEntry& e : mark->FJournal)
        if (e.Kind == tkProp && e.Ctl == ctl && e.Prop.compare(prop, Qt::CaseInsensitive) == 0)
            return e.Old;
    return current;
}

void ThemeLogCopiedColor(QWidget* ctl, const QWidget* parent, const QString& parentProp)
{
    TTavrThemeMark* mark = ctl && parent ? FindThemeMark(ctl->window()) : nullptr;
    if (!mark || !mark->Applied)
        return;
    const auto copied = ReadColorProp(ctl, QStringLiteral("Color"));
    if (!copied)
        return;
    // A parent that shows its own parent's colour was left alone by the walk:
    // the one it follows was logged.
    const QWidget* source = parent;
    while (IsColorName(parentProp) && !source->isWindow() && ControlParentColor(source) && source->parentWidget())
        source = source->parentWidget();
    const TColor designed = ThemeDesignedColor(source, parentProp, *copied);
    // A control moved to another parent answers for the colour it copied last.
    mark->FJournal.removeIf(
        [ctl](const TThemeEntry& e) { return e.Kind == tkProp && e.Ctl == ctl && IsColorName(e.Prop); });
    if (designed == *copied)
        return;
    TThemeEntry e;
    e.Kind = tkProp;
    e.Ctl = ctl;
    e.Prop = QStringLiteral("Color");
    e.Old = designed;
    mark->Log(e);
}
