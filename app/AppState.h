#pragma once
// Everything the program keeps for the whole process, in one place (see
// framework/core/CoreState.h for the pattern): the units keep their names
// for these values as references into AppState. Reset() puts every value
// back as it is before the program's start-up and frees what the state owns.
#include <memory>

class TOptObj;
class TmlCatalogue;

struct TAppState {
    // The timed window's switch and place, kept in "ZQOption.ini"
    // (OptiuniVizualizare.h); nothing else reads them.
    bool UseTimeFrm = false;
    int TimeFrmAB = 150;
    int TimeFrmW = 300;
    int TimeFrmH = 300;
    int TimeFrmL = 300;
    int TimeFrmT = 300;
    // The one preferences object, from before the main form is made until
    // the message loop has ended (EditorStartup.h).
    std::unique_ptr<TOptObj> OptObj;
    // The editor's message catalogue (EditorTexts.h), made on first use.
    std::unique_ptr<TmlCatalogue> Texts;

    // Every value as before start-up; objects the state owns are freed.
    void Reset();
};

extern TAppState AppState;
