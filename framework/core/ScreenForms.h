#pragma once
// The forms the framework asks the screen about: the active form and the
// application's main form. Qt has no main-form notion; the framework's main
// window class (TTavrMainWnd) is the main form of every program built on it.
#include <QRect>

class QWidget;

// What the lower layers ask of the framework's forms, whose classes live in
// the layers above: the title form stops its guided entry, the main window
// writes the company header into the trace window and says its module's kind
// (the index of the look's module kinds), which its parts are drawn in, the
// search form says whether its list is shown, which keeps F3 for itself, a
// host's messages form is known as such, and a list dialog says whether a
// right click leaves it open.
class ITavrWizardForm {
public:
    virtual void KillWizard() = 0;

protected:
    ~ITavrWizardForm() = default;
};

class ITavrMainForm {
public:
    virtual void TraceFirmaLuna() = 0;
    virtual int ModuleKind() const = 0;

protected:
    ~ITavrMainForm() = default;
};

class ITavrSearchListForm {
public:
    virtual bool ListShown() const = 0;

protected:
    ~ITavrSearchListForm() = default;
};

// A host program's messages form: its record navigator keeps saving while
// the program winds up, so a message being written is not lost.
class ITavrMessagesForm {
protected:
    ~ITavrMessagesForm() = default;
};

class ITavrListDialogForm {
public:
    virtual bool SkipCloseOnRightClick() const = 0;

protected:
    ~ITavrListDialogForm() = default;
};

// The active top-level window, or nullptr.
QWidget* ActiveForm();
// The first top-level window that is a main window, or nullptr.
QWidget* MainForm();

// A window of Size centred on Over and kept inside Area (a screen's work
// area): where it cannot fit, its top-left corner stays on the area.
QRect CentredIn(const QRect& Over, const QSize& Size, const QRect& Area);
// The work area of the window's screen, else the primary screen's.
QRect ScreenWorkArea(const QWidget* Window);
