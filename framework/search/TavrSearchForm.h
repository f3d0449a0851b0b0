#pragma once
// TTavrSForm: the generic search and pick form of the data views. It shows
// the view's live dataset in a search grid under a filter row, opens modally
// beside the control that asked for it, and ends when the user picks a row
// (the view's OnChoose), adds or opens a record through the view's edit form,
// or leaves. The filter row filters the loaded rows as the user types, or,
// for views filtered on the server, sends its condition to the server on
// Enter. Size, info panel, option boxes and the grid layout are kept per
// user under "Form@" + SaveName.
#include "framework/forms/TavrDBSearchBaseForm.h"

#include <QPointer>
#include <array>

class QCheckBox;
class QMenu;
class QTextEdit;
class TPanel;
class TTavrActiveLabel;
class TTavrDBDataViewInfo;
class TTavrDBDataViewProps;
class TTavrDBSearchGrid;
class TTavrGlassButton;
class TTavrSearchFilterRow;
class TTavrTouchButton;

class TTavrSForm : public TTavrDBSearchBaseForm {
    Q_OBJECT
public:
    explicit TTavrSForm(QWidget* AOwner = nullptr);
    ~TTavrSForm() override;

    // The view's run-time side and its description (null before SetView).
    TTavrDBDataViewProps* Props() const;
    TTavrDBDataViewInfo* Description() const;

    int ShowForm(QWidget* Control, int Width, int Height) override;
    void HideTitle();
    void DoSkipRaise(bool How) { SkipRaise = How; }
    // Applies an SQL filter from code and shows it in the caption label.
    void DoFiltru(const QString& F, const QString& Col, const QString& Cond);

    // The filter row's mode: true filters the loaded rows (client side),
    // false sends the condition to the server.
    bool UseFilter() const { return FUseFilter; }
    // Applies the filter row as Enter does (client side: at once).
    void ApplyFilterRow();
    // Enter or a double click on the current row.
    virtual void ChooseCurrent();
    virtual void GridEnterKey(QChar& Key);
    // Hands every marked row (or every row) to OnChoose; the form then
    // closes with 1 when any was chosen.
    void SelectAll();
    // Deletes the marked rows or the current one after one confirmation.
    void GridDeleteRecords();
    void GridDeleteCurrentRecord(bool& Deleted);
    // Search mode toggle (client side and SQL filtering).
    void BSearchClick();
    void BFilterClick();
    virtual void BAdaugClick();
    virtual void BEditClick();
    virtual void BCloseClick();
    // The info panel shown or hidden.
    void ShowInfoPanel(bool Visible);
    void SpeedBClick();
    void DoOnInfo(bool DetaliatStoc, bool DetaliatRezervari, bool DetaliuPrevizionat, bool AlteSubunitati);
    // "Reset configurari": the stored settings go at the next close.
    void ResetConfig();
    // The view-column designer; after a save the view forgets this form,
    // which closes, so that the next search shows the new columns.
    void btnColoaneSuplimentareViewClick();

    void ApplyFormColor(TColor C) override;
    virtual void SetBaseColors(TColor Value);
    // The colours and title font of the visual design.
    void ApplyDesign();
    void ReadChild() override;
    void WriteChild() override;
    void MultiCaption() override;
    void DisableButtons() override {}
    void EnableButtons() override;
    void SetEditPos() override;
    void AddCustomizers() override {}

    // --- the form's parts, by their names ---
    TTavrDBSearchGrid* Grid = nullptr;
    TTavrSearchFilterRow* GFilter = nullptr;
    TTavrActiveLabel* LAll = nullptr;
    TPanel *PSys = nullptr, *PFilter = nullptr, *PSpeedBtn = nullptr, *PTot = nullptr, *PGrid = nullptr,
           *PInfo = nullptr, *PTopInfo = nullptr, *PDate = nullptr, *Splitter = nullptr;
    TTavrGlassButton *BarhivaDoc = nullptr, *BPU = nullptr, *BObj = nullptr, *EkivB = nullptr, *SpeedB = nullptr,
                     *BAdaug = nullptr, *BEdit = nullptr, *BClose = nullptr, *BSelectAll = nullptr, *BSearch = nullptr,
                     *BFilter = nullptr, *btnColoaneSuplimentareView = nullptr, *BFindText = nullptr,
                     *BFindTextNext = nullptr;
    TTavrTouchButton* BSpecial1 = nullptr;
    QTextEdit* InfoText = nullptr;
    QCheckBox *DetaliatStoc = nullptr, *DetaliatRezervari = nullptr, *DetaliuPrevizionat = nullptr,
              *AlteSubunitati = nullptr, *CDoarGestiune = nullptr, *CDoarContul = nullptr;
    QMenu* PopupMenu1 = nullptr;

    std::array<QWidget*, 9> Btn{};
    int OldTop = 0, OldLeft = 0;
    int SaveTop = -1, SaveLeft = -1;
    TColor FilterColor = clWindow;
    bool DropConfig = false;
    bool IsEkivView = false;
    bool NeedShowInfo = false;
    std::function<void(QObject* Sender)> FOnSearch;

protected:
    void FormShow() override;
    void DoHide() override;
    void closeEvent(QCloseEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

    // The filter row's mode and look for the view: client side, or on the
    // server for views filtered in SQL.
    void ShowFilterMode();
    // The user's settings and the view design (SaveName from module and
    // view); errors reach the caller.
    void ReadSettings();
    // The settings a list keeps: size, translation, the view's extra
    // columns and the grid's layout under "View" (a value that does not
    // read is skipped alone).
    void ReadListSettings(bool SuplimByFieldType);
    void WriteListSettings();
    void IgnoringBadValue(const std::function<void()>& Step);
    // The filter row sent to the server (or, client side, applied).
    virtual void GridDoFiltrare();
    // The filter row's colour once BFilter switched it to SQL filtering.
    virtual TColor SQLModeFilterColor() const;
    void ClientSideLook();
    void FilterChanged();
    void UpdateFilterCaption(const QString& Caption);
    bool HasEditRight(int Operation) const;

    bool FUseFilter = true;
    // An empty server filter is pointed out beside BFilter.
    bool ToastOnEmptyFilter = true;

private:
    void BuildControls();
    void PlaceForm();
    void InfoTick();
    bool FScrolledSinceTick = false;
    int FInfoTimer = 0;
    QString FFilterCaption;
};
