#pragma once
// The toast: a short-lived window that fades in over a control, shows one
// line ("Click pentru editare", "Task nou", ...) in a rounded box with a
// soft shadow and fades out by itself. A click on it (or Enter) closes it at
// once and then clicks the button it was shown for. One toast at a time.
#include "framework/core/CoreState.h"

#include <QImage>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QWidget>

class QAbstractButton;

// The face kinds of the image source that the toast tells apart, by value
// (TTavrFacesKindType of the look layer, which checks that they agree).
inline constexpr int ToastFaceStopMark = 7;
inline constexpr int ToastFaceNewTask = 24;
inline constexpr int ToastFaceNoFilter = 25;
inline constexpr int ToastFaceNewMess = 29;

// The box of the toast lies 14 pixels inside its window, the room of its shadow.
inline constexpr int ToastShadowMargin = 14;
inline constexpr int ToastBoxHeight = 44;

class TTavrTimeMessageForm : public QWidget {
    Q_OBJECT
public:
    TTavrTimeMessageForm(QAbstractButton* Button, int Face);
    ~TTavrTimeMessageForm() override;

    // Composes the picture for the area at LeftTop of that size and sets the
    // window's bounds.
    void ComposeModern(const QPoint& LeftTop, int Width, int Height);
    // Starts the life ticks (Ticks x 200 ms each), shows the window and fades it in.
    void Start(int Ticks);
    // Starts fading out, unless it already does.
    void BeginClose();

    QImage FBack;
    int contor = 3;
    bool DoEditClick = false;
    QPointer<QAbstractButton> btn;
    int Face = 0;
    bool Modern = true;
    int FadeDir = 0;
    // The window's opacity, 0 to 255.
    int Alpha() const { return FAlpha; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void LifeTick();
    void FadeStep();
    void CloseToast();
    void SetAlpha(int Alpha);
    void Click();

    int FAlpha = 0;
    int FLifeTimer = 0;
    int FFadeTimer = 0;
};

// Shows the toast for the area at LeftTop (screen) of Width x Height; does
// nothing while a toast is shown, or for the stop-mark face over a
// read-only control.
void ShowTimeMessage(int Ticks, QAbstractButton* Button, const QPoint& LeftTop, int Width, int Height, int Face);
// The toast on screen, or nullptr.
TTavrTimeMessageForm* CurrentTimeMessage();

// False for nullptr; an edit's ReadOnly; otherwise whether the component has
// a property "ReadOnly" of an enumeration or Boolean type that is not 0.
bool IsReadOnlyControl(const QObject* Component);

// The window of a toast whose box has that size, for the area at LeftTop:
// centred on the area when narrower, kept inside the work area.
QRect ToastBounds(const QPoint& LeftTop, int Width, int Height, const QSize& Box, const QRect& WorkArea);
