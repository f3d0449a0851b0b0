#pragma once
// The end of the framework's wait indicator, and the busy cursors of the
// program. The indicator is either a clock form (mode 0) or the hour-glass
// cursor (mode 1); whoever shows it fills FormsState's wait state (the clock
// form, or the saved cursor and the hour-glass flag, and up to three controls
// with the Enabled state each had), and HideClock puts everything back.
#include <QElapsedTimer>
#include <QPointer>
#include <QWidget>
#include <array>

// A control and the Enabled state it had before the indicator appeared.
struct TClockSavedControl {
    QPointer<QWidget> Control;
    bool Enabled = true;
};
using TClockSavedControls = std::array<TClockSavedControl, 3>;

// The clock form: its start, its timer (on TimerClock) and the controls it saved.
class TTavrClockForm : public QWidget {
    Q_OBJECT
public:
    explicit TTavrClockForm(QWidget* Parent = nullptr);
    ~TTavrClockForm() override;
    void StartTimer(int IntervalMs);
    void StopTimer();
    bool TimerRunning() const { return FTimer != 0; }

    QElapsedTimer Started;
    TClockSavedControls SavedControls;

private:
    int FTimer = 0;
};

// Ends the indicator; nothing while suspended or when none is shown.
void HideClock();

// "nn:ss:zzz": minutes, seconds and milliseconds of an elapsed time.
QString ClockElapsedText(qint64 Ms);

// Start-up: every busy cursor of the program becomes the arrow with a small
// hour-glass.
void InitClockCursors();
