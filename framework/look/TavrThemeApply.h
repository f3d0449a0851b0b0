#pragma once
// Applies the active theme to an open form once and keeps a journal of every
// colour it changed, so that the form can be returned exactly to its designed
// colours (ThemeRevert) and themed again later. A control destroyed while the
// form lives takes its journal entries with it.
#include "platform/Colors.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

enum TThemeKind { tkProp, tkFont, tkGridTitleFont, tkColColor, tkColFont, tkColTitleColor, tkColTitleFont };

// What the theme needs of a data grid: its title font and, per column, the
// field name and the four colours of the column kinds above.
class ITavrThemedGrid {
public:
    virtual ~ITavrThemedGrid() = default;
    virtual TColor GridTitleFontColor() const = 0;
    virtual void SetGridTitleFontColor(TColor color) = 0;
    virtual int ThemeColumnCount() const = 0;
    virtual QString ThemeColumnField(int index) const = 0;
    virtual TColor ThemeColumnColor(int index, TThemeKind kind) const = 0;
    virtual void SetThemeColumnColor(int index, TThemeKind kind, TColor color) = 0;
};

struct TThemeEntry {
    TThemeKind Kind = tkProp;
    QPointer<QWidget> Ctl;
    QString Prop;
    int ColIdx = -1;
    QString ColField;
    TColor Old = 0;
    bool OldFlag = false;
};

// The journal of one form, owned by the form.
class TTavrThemeMark : public QObject {
    Q_OBJECT
public:
    explicit TTavrThemeMark(QObject* owner);

    void Log(const TThemeEntry& e);

    QList<TThemeEntry> FJournal;
    bool Machete = false;
    bool Applied = false;
    bool HasForm = false;
    TColor FormBase = 0;
    TColor FormApplied = 0;
    QHash<TColor, bool> Produced;

private:
    void Notification(QObject* component);
};

TTavrThemeMark* FindThemeMark(const QWidget* form);
void ThemeApplyTo(QWidget* form, bool machete);
// Themes controls made after their form was themed (a page built when first
// chosen) as the form's own: logged in the form's journal and mapped from
// the colours the form's theming left alone.
void ThemeApplyToAdded(QWidget* form, QWidget* added);
void ThemeRevert(QWidget* form);
TColor ThemeFormBaseColor(const QWidget* form);
// The colour property Prop of a control as designed: what the theme of its
// window changed it from, else Current (the control's colour now).
TColor ThemeDesignedColor(const QWidget* ctl, const QString& prop, TColor current);
// A control that copies a colour of its parent (ParentProp) as its own Color
// when made or moved (the look's buttons): on a themed form the copy is the
// theme's colour, which the walk leaves alone as its own. Logged here with
// the colour the parent was designed with, as the walk logs a control that
// was there at the theming, so that a revert and ThemeDesignedColor give the
// control the colour it takes on the unthemed form.
void ThemeLogCopiedColor(QWidget* ctl, const QWidget* parent, const QString& parentProp);
