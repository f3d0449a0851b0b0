#pragma once
// TFrmActiveBrd: the floating inspector of an action board. It shows one
// tile (its action, command, caption, font, caption place, shadow, shape,
// 3D look, colour, position and size) and applies every edit at once, to
// that tile or, in multi mode, to every selected tile, which it can also
// line up and space evenly. The board makes it once, owned by its host form.
#include "framework/forms/TavrTitleForm.h"
#include "platform/Colors.h"

#include <QList>
#include <QPointer>
#include <array>

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QToolButton;
class TTavrGraph;

class TFrmActiveBrd : public TTavrTitleForm {
    Q_OBJECT
public:
    explicit TFrmActiveBrd(QWidget* AOwner);
    ~TFrmActiveBrd() override;

    // Shows aNod (nullptr: no tile) of the board's tiles aColl.
    void Init(TTavrGraph* aNod, QList<TTavrGraph*>* aColl);
    void SetPCountCaption(int Cate);
    // Presses "Configurare MultiSelect" (true) or "Configurare obiect unic".
    void SetMultiMode(bool Multi);
    bool MultiMode() const;
    // The tile's action, caption and command, after its action changed.
    void ShowAction(TTavrGraph* Tile);
    // The common change handler of the edit controls.
    void ValueChanged(QObject* Sender);
    // Number boxes: a step of 10 up, or down to no less than 0.
    void StepBox(QLineEdit* Box, bool Up);
    void Move(int Dx, int Dy);
    // Group alignment by the button's tag (1 to 3 across, 11 to 13 down).
    void BStClick(int Tag);
    // Equal spacing across (true) or down.
    void EqualSpacing(bool Across);
    void BActClick();
    void BDelClick();
    void PickColor(TColor Color);

    bool DoUpdate = false;
    QPointer<TTavrGraph> Nod, FirstSelected;
    QList<TTavrGraph*>* Coll = nullptr;

    QLabel* PCount = nullptr;
    QToolButton *BUnic = nullptr, *BMulti = nullptr;
    QLineEdit *eActiune = nullptr, *eComanda = nullptr;
    QToolButton *BAct = nullptr, *BDel = nullptr, *TavrButton13 = nullptr;
    std::array<QRadioButton*, 3> eAlign{};
    QCheckBox *eUmbra = nullptr, *eIs3D = nullptr;
    QPlainTextEdit* eText = nullptr;
    QPushButton *BFont = nullptr, *eColor = nullptr;
    QComboBox* eShape = nullptr;
    QLineEdit *eLeft = nullptr, *eTop = nullptr, *eWidth = nullptr, *eHeight = nullptr;
    QWidget *PPos = nullptr, *PAll = nullptr, *Ptext = nullptr, *PSize = nullptr, *PMove = nullptr;
    QToolButton* BClose = nullptr;
    // The group buttons, by their tag.
    QList<QAbstractButton*> GroupButtons;

protected:
    void showEvent(QShowEvent* Event) override;

private:
    void ApplyValue(TTavrGraph* Tile, QObject* Sender);
    // The tiles an edit goes to: the selected ones in multi mode, else Nod.
    QList<TTavrGraph*> Targets() const;
    void ShowTileColor(TColor Color);
    void ModeChanged();
    // The rows of the form, from the top: each builds its controls at Y.
    void BuildCountRow(int Y);
    void BuildModeRow(int Y);
    void BuildActionRow(int Y);
    void BuildCommandRow(int Y);
    void BuildPlaceRow(int Y);
    void BuildShadowRow(int Y);
    void BuildTextRow(int Y);
    void BuildShapeRow(int Y);
    void BuildColourRow(int Y);
    void BuildPositionRow(int Y);
    void BuildSizeAndMove();
    QLineEdit* NumberBox(QWidget* Parent, const char* Name, int X, int Y, bool Vertical);

    TColor FColor = clBlack;
    QFont FFont;
    TColor FFontColor = clBlack;
};
