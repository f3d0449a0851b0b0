#pragma once
// TFrmColorariGrid: the dialog "Colorare conditionata" that edits a copy of
// one grid's colouring rules: the ordered list with a check per rule on the
// left, the selected rule with a live sample on the right. OK checks every
// active rule and copies the list back into the grid.
#include "framework/forms/TavrDBEditForm.h"
#include "framework/grid/TavrColorare.h"

#include <QStringList>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QRadioButton;
class TTavrDBCustomGrid;
class TTavrGlassButton;

class TFrmColorariGrid : public TTavrDBEditForm {
    Q_OBJECT
public:
    explicit TFrmColorariGrid(TTavrDBCustomGrid* grid, QWidget* owner = nullptr);

    // Edits the grid's rules; true when the user confirmed them.
    static bool Executa(TTavrDBCustomGrid* grid);

    QLabel* LGrila = nullptr;
    QLabel* LInfo = nullptr;
    TTavrGlassButton* btOK = nullptr;
    TTavrGlassButton* btRenunt = nullptr;
    QListWidget* LBReguli = nullptr;
    TTavrGlassButton* btAdaug = nullptr;
    TTavrGlassButton* btSterg = nullptr;
    TTavrGlassButton* btSus = nullptr;
    TTavrGlassButton* btJos = nullptr;
    QWidget* PEditor = nullptr;
    QComboBox* CBCamp = nullptr;
    QComboBox* CBOp = nullptr;
    QLabel* LValoare = nullptr;
    QLineEdit* EV1 = nullptr;
    QLabel* LSi = nullptr;
    QLineEdit* EV2 = nullptr;
    QLabel* LAjutor = nullptr;
    QRadioButton* RGLinie = nullptr;
    QRadioButton* RGCelula = nullptr;
    QLabel* PCuloare = nullptr;
    QCheckBox* CTextAuto = nullptr;
    QLabel* PCuloareText = nullptr;
    QCheckBox* CBold = nullptr;
    QLabel* PExemplu = nullptr;

    // The working copy; the grid's rules change only with OK.
    TTavrColorareReguli& Reguli() { return FReguli; }
    int Selected() const;
    void Select(int index);

    void btAdaugClick();
    void btStergClick();
    void btSusClick();
    void btJosClick();
    // Closes with OK when every active rule is valid; else shows the first
    // invalid one with its message.
    void btOKClick();
    void EditorChange();
    void LoadEditor();
    void PCuloareClick();
    void PCuloareTextClick();
    // Empty for a valid rule, else what is wrong with it.
    QString Valideaza(const TTavrColorareRegula* rule) const;

protected:
    void DoShow() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildForm();
    void FillFields();
    void FillList();
    void RefreshState();
    QString DenCamp(const QString& camp) const;
    QString ItemText(const TTavrColorareRegula* rule) const;
    TField* GridField(const QString& camp) const;
    void Swap(int a, int b);

    TTavrDBCustomGrid* FGrid;
    TTavrColorareReguli FReguli;
    QStringList FCampuri, FDenumiri;
    bool FIncarcare = false;
};
