#pragma once
// The idle auto-close dialog. Past the idle limit the main form is covered
// by its own picture cut into 11 x 11 tiles that keep sliding like a
// puzzle, with red notices showing through the empty cell. Any input of the
// user, or a double click on it, closes the dialog; with a shutdown time
// set, reaching it without input puts the program in shutdown mode.
#include "framework/forms/TavrTitleForm.h"

#include <QDateTime>
#include <array>
#include <functional>

class QLabel;

class TAutoCloseFrm : public TTavrTitleForm {
    Q_OBJECT
public:
    // Covers its owner (the main form when none is given).
    explicit TAutoCloseFrm(QWidget* AOwner = nullptr);
    ~TAutoCloseFrm() override;

    // One step of the animation; the timer calls it.
    void KeepAliveTimerTimer();

    // The tiles by column and row (nullptr at the empty cell) and the notices.
    std::array<std::array<QWidget*, 11>, 11> X{};
    std::array<QLabel*, 9> L{};
    int wX = 0, hX = 0;
    // The empty cell, the offset of the tile moving into it, the direction
    // drawn last (0 left, 1 up, 2 right, 3 down) and the pixel steps done.
    int iC = 4, jC = 4, di = -1, dj = 0, Directie = 0, Start = 1;
    bool Automat = false;
    bool Skip = false;
    // The shutdown moment (invalid: none) and the moment input is compared with.
    QDateTime IntrevalApocaliptic;
    QDateTime Old_ZQE_Last_Action;
    // The random source of the directions: a number from 0 up.
    std::function<int()> Random;

protected:
    void DoShow() override;
    void DoHide() override;
    void mouseDoubleClickEvent(QMouseEvent* Event) override;

private:
    void StopTimer();
    int FTimer = 0;
};

// Opens the dialog modally over the main form when the user has been idle
// past the limit, and returns when it closes.
void ShowAutoCloseIfIdle();
