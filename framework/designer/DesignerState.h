#pragma once
// Everything the form designer keeps for the whole process (see CoreState.h
// for the pattern). Reset() puts every value back as it is at start-up.
#include <QPointer>
#include <QWidget>

struct TDesignerState {
    // The one choice dialog (TavrChoose.h), between InitChoose and DoneChoose.
    QPointer<QWidget> ChooseForm;

    // Every value as at start-up; the choice dialog is freed.
    void Reset();
};

extern TDesignerState DesignerState;
