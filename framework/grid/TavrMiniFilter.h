#pragma once
// TEditMiniFilterForm: "Caut inregistrari care au :", the small form under a
// filter cell that writes the cell's text for the user: a comparison that
// fits the column's kind of values, one or two values and a null choice.
// OK appends the text to the cell as one more alternative.
#include "framework/forms/TavrTitleForm.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QRadioButton;
class TTavrGlassButton;
class TTavrStringGrid;

class TEditMiniFilterForm : public TTavrTitleForm {
    Q_OBJECT
public:
    explicit TEditMiniFilterForm(int dataType, const QString& caption, QWidget* owner = nullptr);

    QLabel* PDisplayName = nullptr;
    TTavrGlassButton* BOk = nullptr;
    TTavrGlassButton* BExit = nullptr;
    QListWidget* Pozitie = nullptr;
    QLineEdit* EEgal = nullptr;
    QLineEdit* EDiferit = nullptr;
    QLineEdit* EMaiMare = nullptr;
    QLineEdit* EMaiMic = nullptr;
    QLineEdit* EStart = nullptr;
    QLineEdit* EEnd = nullptr;
    QRadioButton* RNull = nullptr;
    QRadioButton* RNotNull = nullptr;

    int DataType = 0;
    // The composed text after OK; empty otherwise.
    QString Rezultat;
    // The value field of a row (column 1: the interval's high value).
    QLineEdit* ELine(int row, int column = 0) const;
    // The text the current choices make.
    QString Compose() const;
    void PozitieChange();

    void done(int result) override;

protected:
    void DoShow() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// Opens the editor under the filter row's current cell; on OK its text is
// added to the cell (after ";" when the cell held text). The filter row
// takes the focus again in every case.
void ExecuteMiniFilter(TTavrStringGrid* filterRow, const QString& caption, int dataType);
// The editor while it is shown, or nullptr.
TEditMiniFilterForm* EditMiniFilterForm();
