#pragma once
// The creators of designed controls: one per design kind, each making the
// control on the right container with fixed default geometry and look, a
// name unique on the form built from the class's prefix, the design kind in
// Tag and the help keyword "New" (the mark of controls the design adds),
// and the designer's mouse handler; and the columns of a designed grid.
// The kinds differ only in the entries of one table (DesignCreators.cpp):
// the steps they share are done once. Errors of the control classes reach
// the caller.
#include <QSet>
#include <QString>
#include <functional>
#include <qnamespace.h>

class QObject;
class QWidget;
class TTavrDBEditForm;
class TPanel;
class TTavrActiveCombo;
class TTavrActiveEdit;
class TTavrActiveLabel;
class TTavrActiveMemo;
class TTavrButton;
class TTavrCustomCheckBox;
class TTavrCustomRadioGroup;
class TTavrDBActiveCheckBox;
class TTavrDBActiveCombo;
class TTavrDBActiveEdit;
class TTavrDBActiveMemo;
class TTavrDBActiveRadioGroup;
class TTavrDBButton;
class TTavrDBGlassButton;
class TTavrDBGrid;
class TTavrDBLookup;
class TTavrDBNiceButton;
class TTavrDBTouchButton;
class TTavrGlassButton;
class TTavrNiceButton;
class TTavrPaintedPanel;
class TTavrTabCtrl32;
class TTavrTabSheet;
class TTavrTouchButton;
struct TDesignCreator;

// The design surface's mouse-down on a control (sender, button, keys, x, y).
using TDesignMouseEvent = std::function<void(QObject*, Qt::MouseButton, Qt::KeyboardModifiers, int, int)>;
using TDesignNotifyEvent = std::function<void(QObject*)>;

// Whether the control is the framework's data grid.
bool IsDesignGrid(const QWidget* Control);
// A read-only grid on the data source of the grid Source, owned by Owner,
// for the design surface; nullptr when Source is no grid.
QWidget* NewGridMirror(QWidget* Source, QWidget* Owner);

// Marks a control as made by the design: its kind in Tag, "New" as help keyword.
void MarkDesigned(QWidget* Control, int Kind);
// Whether the design made the control (help keyword "New").
bool IsDesigned(const QWidget* Control);

class TDesignCreators {
public:
    explicit TDesignCreators(TTavrDBEditForm* Form) : SourceFrm(Form) {}

    // The form that receives the controls.
    TTavrDBEditForm* SourceFrm;
    // Nil unless the design surface sets them: given to every control made
    // (as mouse-up to the tab control), called with every control made
    // (tab sheets excepted), the click of the plain combo and radio groups.
    TDesignMouseEvent DesignFormOnMouseDown;
    TDesignNotifyEvent DesignFrmAddNewControl;
    TDesignNotifyEvent DesignFormSetObjSelected;

    // The container a control made at X goes into: a tab control's active
    // page, a panel that can hold controls, a form or a tab sheet; else X's
    // parent.
    static QWidget* GetParentCtrl(QWidget* X);
    QString UniqueName(const QString& Pref) const;

    // The creator of a kind (1 to 25; the label as the form framework makes
    // it); nullptr for the form, the navigator toolbar and unknown kinds.
    // The control is named Name, or when it is empty by a name unique on the
    // form (a search of every component: a drop, not a whole design).
    QWidget* NewOfKind(int Kind, QWidget* D2, const QString& Name = QString());

    TTavrPaintedPanel* NewTTavrPaintedPanel(QWidget* D2);
    TTavrActiveMemo* NewLabel(QWidget* D2);
    TTavrActiveLabel* NewTTavrActiveLabel(QWidget* D2);
    TTavrDBLookup* NewTTavrDBLookup(QWidget* D2);
    TTavrActiveEdit* NewTTavrActiveEdit(QWidget* D2);
    TTavrDBActiveEdit* NewTTavrDBActiveEdit(QWidget* D2);
    TTavrGlassButton* NewTTavrGlassButton(QWidget* D2);
    TTavrTouchButton* NewTTavrTouchButton(QWidget* D2);
    TTavrNiceButton* NewTTavrNiceButton(QWidget* D2);
    TTavrButton* NewTTavrButton(QWidget* D2);
    TTavrDBGlassButton* NewTTavrDBGlassButton(QWidget* D2);
    TTavrDBTouchButton* NewTTavrDBTouchButton(QWidget* D2);
    TTavrDBNiceButton* NewInitDBNiceButton(QWidget* D2);
    TTavrDBButton* NewTTavrDBButton(QWidget* D2);
    TTavrCustomRadioGroup* NewTTavrRadioGroup(QWidget* D2);
    TTavrDBActiveRadioGroup* NewTTavrDBActiveRadioGroup(QWidget* D2);
    TTavrCustomCheckBox* NewTTavrActiveCheckBox(QWidget* D2);
    TTavrDBActiveCheckBox* NewTTavrDBActiveCheckBox(QWidget* D2);
    TTavrActiveCombo* NewActiveCombo(QWidget* D2);
    TTavrDBActiveCombo* NewTTavrDBActiveCombo(QWidget* D2);
    TTavrActiveMemo* NewTTavrActiveMemo(QWidget* D2);
    TTavrDBActiveMemo* NewTTavrDBActiveMemo(QWidget* D2);
    TTavrTabCtrl32* NewTTavrTabCtrl32(QWidget* D2);
    // D2 is the page control; the sheet follows its visible-tab pages.
    TTavrTabSheet* NewTTavrTabSheet(QWidget* D2, const QString& Name = QString());
    TTavrDBGrid* NewTTavrDBGrid(QWidget* D2, const QString& Name = QString());

    // The numbering column, a column per field from the third on, and the
    // selection column; the grid's layout for the form's save name.
    void CreateGridColums(TTavrDBGrid* FGrid);

    // Whether these creators made the control.
    bool Made(const QWidget* Control) const { return FMade.contains(Control); }

private:
    QSet<const QWidget*> FMade;
    // Makes a control of C's kind on D2 through every step but the last
    // (Announce), named Name or, when it is empty, by a unique name on the
    // class's prefix (NameBase, when given, replaces the prefix).
    QWidget* Create(const TDesignCreator& C, QWidget* D2, const QString& Name, const QString& NameBase = QString());
    template <class T>
    T* New(int Kind, QWidget* D2)
    {
        return static_cast<T*>(NewOfKind(Kind, D2));
    }
    // Placement at 10, 10 with the width 100, the mark and an empty hint.
    void Place(QWidget* SS, QWidget* Parent, int Height);
    // The mouse-down event (mouse-up for the tab control) when set.
    void WireMouse(QWidget* SS, bool OnRelease = false);
    // The last steps: kind, mark, the surface told.
    void Announce(QWidget* SS, int Kind);
    // The grid's creator where the grid's class is not at hand.
    QWidget* NewGridWidget(QWidget* D2, const QString& Name);
};
