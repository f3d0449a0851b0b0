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

class QAction;
class QCheckBox;
class QLabel;
class QMenu;
class QPushButton;
class QTextEdit;
class TPanel;
class TTavrActiveLabel;
class TTavrDBDataViewInfo;
class TTavrDBDataViewProps;
class TTavrDBSearchGrid;
class TTavrGlassButton;
class TTavrNiceSpeedButton;
class TTavrSearchFilterRow;
class TTavrTouchButton;

class TTavrSForm : public TTavrDBSearchBaseForm, public ITavrSearchListForm {
    Q_OBJECT
public:
    explicit TTavrSForm(QWidget* AOwner = nullptr);
    ~TTavrSForm() override;

    bool ListShown() const override;

    // The view's run-time side and its description (null before SetView).
    TTavrDBDataViewProps* Props() const;
    TTavrDBDataViewInfo* Description() const;

    // Control RestoredPosition (a marker, never a widget) keeps the form
    // where its restored position puts it; none centres it.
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
    // The view self-test of the module (shown in the tester's mode).
    void BTestViewsClick();
    // The info panel shown or hidden.
    void ShowInfoPanel(bool Visible);
    void SpeedBClick();
    void DoOnInfo(bool DetaliatStoc, bool DetaliatRezervari, bool DetaliuPrevizionat, bool AlteSubunitati);
    // "Reset configurari": the stored settings go at the next close.
    virtual void ResetConfig();
    // The configuration menu: the grid's column and colouring dialogs (with
    // the right CONFIGVIEW; the settings are saved after them) and a layout
    // stored elsewhere (the upgrade folder) read into the list.
    void Aratacoloane1Click();
    void Colorareconditionata1Click();
    void Importconfigurari1Click();
    // The view-column designer; after a save the view forgets this form,
    // which closes, so that the next search shows the new columns.
    void btnColoaneSuplimentareViewClick();

    void ApplyFormColor(TColor C) override;
    virtual void SetBaseColors(TColor Value);
    // The colours and title font of the visual design (the main window
    // asks it by name of its lists when the design changes).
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
                     *BFindTextNext = nullptr, *BTestViews = nullptr;
    TTavrTouchButton* BSpecial1 = nullptr;
    // Bar-code scanning: the box hands the filter row's Enter to the view.
    TPanel* PScanare = nullptr;
    QCheckBox* CScanare = nullptr;
    void CScanareClick();
    // Touch-screen mode: the on-screen keyboard over the list and its
    // filter row; Enter chooses, "A" adds, "D" opens, anything else leaves.
    void OpenTouchKeys();
    QPushButton* BTouchScreen = nullptr;
    // 0: the list had the focus, 1: the filter row.
    int FocusIndex = 0;
    // A button's step line with the grid's (the first column's value).
    void RecordButtonStep(TTavrGlassButton* Button, bool WithoutEnter);
    // The grid's pending key line.
    void GridAddWiz();
    QTextEdit* InfoText = nullptr;
    QCheckBox *DetaliatStoc = nullptr, *DetaliatRezervari = nullptr, *DetaliuPrevizionat = nullptr,
              *AlteSubunitati = nullptr, *CDoarGestiune = nullptr, *CDoarContul = nullptr;
    QMenu* PopupMenu1 = nullptr;
    // The context menu's items that follow the buttons: held as they are
    // made, each null where this form's menu has none (a menu built again
    // drops the old items).
    struct TMenuItems {
        QPointer<QAction> Adaug, Detalii, Navigator, Sterg, SelectAllLine, SelectAll;
    } MenuItems;

    // --- documents side by side (TavrSearchDocs.cpp) ---
    // Opens the current record, or a new one (its code), as a document
    // through the host's On_EDIT_MULTI.
    virtual void EditMultiDocument(int HelpContext);
    virtual qint64 AddMultiDocument(int HelpContext);
    // Deletes like the grid's Delete key, refused while documents are open.
    void BDeleteClick();
    // The document of that slot becomes the current one.
    void DocButtonClick(int Slot);
    bool DocumentsOpen() const;
    // The application disconnects itself, as the idle auto-close does.
    void SiglaBlack100LDblClick();
    // What is left after an automatic disconnection: the toolbar's notice.
    void BlockControls() override;
    // The documents' toolbar; the working list puts its own toolbar and
    // delete button here and has no document slots (PDocs, B, P stay null).
    TPanel *Toolbar = nullptr, *PDocs = nullptr;
    TTavrGlassButton *BAdaug1 = nullptr, *BEdit1 = nullptr, *BDelete = nullptr, *BClose1 = nullptr;
    std::array<TPanel*, 8> P{};
    std::array<TTavrNiceSpeedButton*, 8> B{};
    QLabel* SiglaBlack100L = nullptr;

    std::array<QWidget*, 9> Btn{};
    int OldTop = 0, OldLeft = 0;
    int SaveTop = -1, SaveLeft = -1;
    TColor FilterColor = clWindow;
    bool DropConfig = false;
    bool IsEkivView = false;
    bool NeedShowInfo = false;
    // Shown with RestoredPosition: the show leaves the position as it is.
    bool KeepPosition = false;
    std::function<void(QObject* Sender)> FOnSearch;

protected:
    void FormShow() override;
    // A list without the documents' toolbar (the working list builds a
    // toolbar of its own).
    TTavrSForm(QWidget* AOwner, bool WithDocuments);

    void DoHide() override;
    void closeEvent(QCloseEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

    // A multi-document form keeps open documents: the close is refused.
    void done(int Result) override;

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
    // An item of the form's menu, named and tagged as the menu's handlers expect.
    // "Vizibilitate coloane", "Colorare conditionata", "Import configurari"
    // and "Reset configurari", in that order.
    void AddConfigMenuItems();
    QAction* AddMenuItem(const char* Name, const QString& Text, std::function<void()> Action, int Tag = 0);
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
    void BuildControls(bool WithDocuments);
    void BuildButtonBar();
    void BuildFilterArea();
    void BuildInfoArea();
    void BuildGridArea();
    void ConnectButtons();
    void BuildDocsToolbar();
    void PDocsResize();
    void EnableDocsToolbar();
    // The show of a multi-document form: its slots, and the form over the main window.
    void ShowAsDocuments();
    bool OpenDocument(qint64& CodDoc, TTavrGlassButton* Button);
    bool CloseQuery();
    void PlaceForm();
    void InfoTick();
    bool FScrolledSinceTick = false;
    int FInfoTimer = 0;
    QString FFilterCaption;
};
