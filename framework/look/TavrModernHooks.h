#pragma once
// Two more hooks complete the modern look of standard controls on framework
// forms: the splitter hook paints a splitter handle as a flat strip in the
// colour behind it with a thin grip line that thickens under the mouse; the
// file-list hook draws the items of a drive combo box or a directory list
// with vector drive and folder icons and a rounded selection plate.
// InstallModernHooks puts the right hook on every splitter handle, drive
// combo box, directory list and date editor of a form.
#include "platform/Colors.h"

#include <QObject>
#include <QPointer>
#include <QRect>

class QPainter;
class QWidget;

class TModernSplitterHook : public QObject {
    Q_OBJECT
public:
    // Made owned by the splitter handle C, watching it.
    static TModernSplitterHook* CreateFor(QWidget* C);
    ~TModernSplitterHook() override;

    QPointer<QWidget> FCtl;
    bool FHot = false;
    TColor FBack = clNone; // clNone: the colour behind the splitter

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit TModernSplitterHook(QWidget* C);
    void Paint();
};

class TModernFileHook : public QObject {
    Q_OBJECT
public:
    // Made owned by C (a TDriveComboBox or a TDirectoryListBox).
    static TModernFileHook* CreateFor(QWidget* C);
    ~TModernFileHook() override;

    QPointer<QWidget> FCtl;

    // Draws item Index into R: ItemSelected is the item's selected state,
    // ComboEdit marks the closed combo box's own field.
    void DrawFileItem(QPainter& Canvas, const QRect& R, int Index, bool ItemSelected, bool ComboEdit);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit TModernFileHook(QWidget* C);
    int FPainting = 0;
};

// Puts the hooks on Owner and everything inside it; nothing for nullptr.
// Controls that already have their hook get no second one.
void InstallModernHooks(QObject* Owner);
// A fixed background for a splitter (a QSplitter: all its handles); clNone
// goes back to the colour behind it. Makes the hook when there is none.
void SetSplitterBack(QWidget* Splitter, TColor Color);
// The file hook and the corner hook, when the control has no file hook yet.
void EnsureFileHook(QWidget* Control);
