#pragma once
// TFrmFindText ("Cauta text"): the framework's one find dialog. One shared
// instance serves a grid searched record by record, a grid searched for a
// column by field name, a tree view and a rich text. It stays on top
// without being modal, follows the focus between the searchable controls of
// the form it was opened from, and shows a blinking "~Sfarsit !" when a
// search runs to the end without a hit. Every search compares upper case:
// the text as typed against each value upper-cased.
#include "framework/forms/TavrTitleForm.h"

#include <QPointer>
#include <QStringList>

class QPushButton;
class QTextEdit;
class QTreeWidget;
class TDataSet;
class TCustomGrid;
class TTavrActiveCombo;
class TTavrActiveLabel;
class TTavrDBCustomGrid;

class TFrmFindText : public TTavrTitleForm {
    Q_OBJECT
public:
    explicit TFrmFindText(QWidget* AOwner = nullptr);
    ~TFrmFindText() override;

    // The shared instance (null before the first opening).
    static TFrmFindText* Instance();

    // Records of a grid; FindNext repeats onward while the grid's dataset
    // is not at its end.
    static void Execute(QObject* ParentFrm, TTavrDBCustomGrid* aGrid, const QString& DefText);
    static void FindNext(QObject* ParentFrm, TTavrDBCustomGrid* aGrid);
    // A column of a grid by its field name; "%" at either end of the text
    // lets the name go on that side (none: equal).
    static void ExecuteCol(QObject* ParentFrm, TTavrDBCustomGrid* aGrid, const QString& DefText);
    static void FindNextCol(QObject* ParentFrm, TTavrDBCustomGrid* aGrid);
    static void ExecuteTree(QObject* ParentFrm, QTreeWidget* aTree, const QString& DefText);
    static void FindTreeNext(QObject* ParentFrm, QTreeWidget* aTree);
    // The texts of a string grid's second column (a pick-list's rows).
    static void ExecuteString(QObject* ParentFrm, TCustomGrid* aSGrid, const QString& DefText);
    static void FindStringNext(QObject* ParentFrm, TCustomGrid* aSGrid);
    static void ExecuteRich(QObject* ParentFrm, QTextEdit* aREdit, const QString& DefText);
    static void FindRichNext(QObject* ParentFrm, QTextEdit* aREdit);

    // Extra fields searched after a record's last column.
    void AddSuplimentare(const QString& FldName);
    // The searches by target, from the start or onward.
    void FindText(bool FromStart);
    void FindCol(bool FromStart);
    void FindNode(bool FromStart);
    void FindString(bool FromStart);
    void FindRich(bool FromStart);
    // The search of the current target (the Find button, Enter, F4, F5).
    void bFindClick();
    // The next search starts from the beginning.
    void bHomeClick();
    // The search text, as typed.
    void SetSearchText(const QString& Text);
    int CurrentCol() const { return FCurrentCol; }
    bool EndReached() const;

    TTavrActiveCombo* Combo = nullptr;
    TTavrActiveLabel* PEOF = nullptr;
    QPushButton *bHome = nullptr, *bFind = nullptr, *bclose = nullptr;

protected:
    void keyPressEvent(QKeyEvent* Event) override;
    void DoShow() override;
    void DoHide() override;

private:
    enum TTarget { tNone, tGrid, tColGrid, tTree, tString, tRich };
    // Opens on a target, or (Repeat) searches onward without showing.
    static void Open(QObject* ParentFrm, QWidget* Target, TTarget Kind, const QString& DefText, bool Repeat);
    void Attach(QWidget* Target, TTarget Kind, QObject* ParentFrm);
    void Place();
    void FollowFocus();
    // Reads the combo: false for an empty text; a new text goes to the top
    // of the combo's list, once.
    bool ReadText();
    void ShowEnd(bool Visible);
    TTarget KindOf(QWidget* Control) const;

    QString FText, FLastText;
    int FCurrentCol = 0;
    int FCurrentPos = 0;
    bool FTextFound = false;
    bool FDeLaInceput = false;
    bool SearchTextMode = false;
    QStringList Suplimentare;
    TTarget FKind = tNone;
    QPointer<QWidget> FTarget;
    QPointer<QObject> FParentFrm;
    QPointer<QWidget> FFormaStart;
    QString FTitluBaza;
    int FTimer = 0;
};
