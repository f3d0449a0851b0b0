#pragma once
// The base of every data edit form and of most dialogs. At its first show it
// reads its persisted size, position and colour from the per-user store
// (key "Form@" + SaveName, file ConfigFolderPrefix + SaveName), places
// itself on the screen and inside the main form, loads and applies its
// stored design and applies the theme; later shows do nothing more. Closing
// writes its state back. A store that cannot be written is reported once
// and its values are kept for the rest of the run.
#include "framework/data/TavrMultiForms.h"
#include "framework/forms/TavrTitleForm.h"

#include <QDate>
#include <QList>
#include <QMap>
#include <QPointer>
#include <array>

class ITavrReader;
class ITavrWriter;
class ITavrImportLookup;
class QMenu;
class TAccellObj;
class TDataSet;
class TDataSource;
class TField;
class TTavrDBMasterTable;
class TTavrDBEventProxy;
class TTavrDBModule;
class TPanel;
class TTavrTouchButton;

class TTavrDBEditForm : public TTavrTitleForm, public ITavrMultiFormEdit {
    Q_OBJECT
public:
    explicit TTavrDBEditForm(QWidget* AOwner = nullptr);
    ~TTavrDBEditForm() override;

    // Persisted state (valid only inside WriteObj and ReadObj).
    void SaveString(const QString& Name, const QString& Value);
    // Nothing when Value equals DefValue, unless DefValue is -1.
    void SaveInteger(const QString& Name, int Value, int DefValue);
    void SaveBoolean(const QString& Name, bool Value);
    void SaveDate(const QString& Name, const QDate& Value);
    QString LoadString(const QString& Name, const QString& DefVal);
    // Raises EConvertError for a stored text that is not a number.
    int LoadInteger(const QString& Name, int DefVal);
    bool LoadBoolean(const QString& Name, bool DefVal);
    QDate LoadDate(const QString& Name, const QDate& DefVal);

    void SetColor(TColor Value) override;

    void ReadObj(ITavrReader* Reader);
    void WriteObj(ITavrWriter* Writer);
    virtual void WriteMasterObj();
    virtual void ReadMasterObj();
    virtual void WriteChild() {}
    virtual void ReadChild() {}

    // The store file of the form: ConfigFolderPrefix + SaveName.
    QString StoreFile() const;
    // Design files (TavrFormDesign.h): SaveName, the company file, the
    // general file.
    QStringList getDesignFileList() const;
    // The stored configurations the user ticks in the choice dialog (file
    // names without folder; none without the designer or when cancelled).
    QStringList ChooseConfig();
    // Writes the form state, then stores each file of aList in the
    // database's configuration table.
    void ExportConfig(const QStringList& aList);
    // Deletes the configurations the user chooses, resets the forms palette
    // and gives the form back its built colour (written at the next close).
    void ResetColors();
    void MesajReload();
    // Runs the run-time designer over this form.
    void SwitchHideMode();
    // Loads the two design files into the design tables and applies them.
    void LoadDesign();
    // Applies DesignTbl to the form (TavrDesignApply.h).
    void ExecDesign();

    // --- wizard record and play (TavrEditFormWizard.cpp) ---
    // F7 starts and stops recording; F8 records the focused control while
    // recording and plays the stored steps otherwise. A form whose Tag is
    // -999999 takes neither key.
    virtual void KeyDown(int& Key, Qt::KeyboardModifiers Shift);
    // The recorder of the form's steps, made at the first use.
    TAccellObj* AccelObj();
    void HideWizButtons();
    void ShowRecMode();
    void ShowPlayMode();
    void RestoreCaption();
    void KillWizard() override;
    void BRecordClick();
    void BWizzardClick();
    // Descendants bind it to their panels: in translation editing a right
    // press hands Sender to the translation collector.
    void PanelMouseDown(QObject* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
    // Appends the skeleton of a UI test script for the form to the trace
    // window's step list (once per form name).
    void VomitaControale();
    // The control a right click at a screen point records, nullptr when
    // none lies there.
    QWidget* WizTargetAt(QPoint ScreenPos) const;

    // --- designed controls with an action code (TavrDesignActions.cpp) ---
    // The document commands; leaf items carry their number in "Tag".
    void Design_SetPopupDocs(QMenu* aPopupDocs);
    // Designed glass buttons: code (ImageIndex) up to 10000 shows the SQL
    // view of that action; above it runs the document command tagged with
    // code - 10000, not while the document is edited.
    void Design_GlassButtonClick(QObject* Sender);
    // Designed lookups: after the pick, offers to import the lines of the
    // design action of their code.
    void Design_LookupComeback(QObject* Sender);
    virtual void ExecuteImport(TDataSet* Info);
    // After each imported line, while it is being inserted.
    virtual void Design_AfterLinieImportata() {}
    // The document's header table: MainSource's dataset.
    TTavrDBMasterTable* MasterTable() const;
    // The lookup the form owns bound to MainSource's field (upper-case name).
    ITavrImportLookup* ImportLookupFor(const QString& Field) const;
    // Field changes of the form's record, passed on to the event stub of the
    // data view that opened the form ("TMP_EventProxy", made with the form).
    TTavrDBEventProxy* EventProxy() const { return FEventProxy; }
    // The Enabled state of the navigator's add button; true without one.
    bool HasBtnAdd() const;
    // In shutdown mode the navigator's exit button is enabled again, so the
    // form can be left.
    void EnableBtnIesire();
    // The form's data source ("BaseDS", made with the form); its data events
    // are the form's four below, whoever sets them.
    QPointer<TDataSource> MainSource;
    std::function<void(QObject*Sender)> OnRecordChanged, OnStateChange, OnUpdateData;
    std::function<void(QObject* Sender, TField* Field)> OnDataChange;
    QPointer<QMenu> PopupDocs;
    // Data sources a host offers to designed controls (by name), with their
    // detail number 1 to 3 in Tag (0: not a detail); the framework adds none.
    struct TDSDesign {
        QPointer<TDataSource> Source;
        int Tag = 0;
    };
    QList<TDSDesign> DSDesignList;
    // The host's add/delete panels of the three details, and the designed
    // grid each one serves (set when a design adds the grid).
    std::array<QPointer<QWidget>, 3> PanelAddDel;
    std::array<QPointer<QWidget>, 3> CustomGrids;

    // --- made by a search form (TavrDBSearchBaseForm.h) ---
    // The search form, the view it showed, the view's data module, and the
    // document slot of a multi-document search form.
    QPointer<QWidget> SearchForm;
    QPointer<QObject> FOriginalCurrentView;
    QPointer<TTavrDBModule> Module;
    TMultiFormsItem* MultiFormItem = nullptr;
    int HelpContext = 0;
    qint64 DocumentCode() const override;
    void SetTitleCaption(const QString& caption) override;
    // Descendants adjust their caption once they are the current document.
    void MultiFormCaption() override {}

    // Activation leaves the document slot of the form alone.
    bool SkipActivate = false;
    // The trace window was reloaded at an activation of this form.
    bool MsgHolderActivated = false;
    bool ZQ_RecordMODE = false;
    bool ZQ_PlayMODE = false;
    bool HideWiz = false;
    // The banner over the title bar and its two stop buttons.
    TPanel* RecPanel = nullptr;
    TTavrTouchButton* BRecord = nullptr;
    TTavrTouchButton* BWizzard = nullptr;

    QString SaveName;
    QString KeySaveName;
    int SavedWidth = 0, SavedHeight = 0;
    bool FMaximized = false;
    bool HasBeenShown = false;
    bool SkipDesign = false;
    bool SkipDesignSaveOnClose = false;
    bool Customizable = false;
    bool DisableExtControls = false;
    bool IsTECfgEditor = false;
    ITavrReader* CurrentReader = nullptr;
    ITavrWriter* CurrentWriter = nullptr;
    std::function<void(QObject*)> OnColorChanged;

    // The area the form is placed in: the main form, or the screen when
    // there is none.
    static QRect MainArea();
    // Read from Name: the part before the first "_" ("_A" gives "A").
    static QString EditSelfName(const QString& Name);

protected:
    void DoShow() override;
    void DoHide() override;
    void closeEvent(QCloseEvent* Event) override;
    bool event(QEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;
    void changeEvent(QEvent* Event) override;
    void TitleDoubleClick() override;

private:
    bool HasNavigatorToolbar() const;
    // A button of the form's first navigator toolbar by its component name
    // ("BAdd", "BClose"), nullptr without one.
    QWidget* NavigatorButton(const char* Name) const;
    TTavrDBEventProxy* FEventProxy = nullptr;
    // Recording stops; the steps so far are written.
    void SaveRecordedSteps();
    void MakeWizBanner();
    TTavrTouchButton* MakeWizButton(const QString& Hint, const QString& Caption);
    void ShowBanner(const QString& Text, TColor Color);
    // Loads the steps and plays them; play mode ends in any case.
    bool PlaySteps();
    void RecordAt(QPoint ScreenPos);

    void MakeMainSource();

    std::unique_ptr<TAccellObj> FAccelObj;
    // The calculator strip of a sizeable form (DynamicWidth, not stay-on-top,
    // Tag not 990, 991 or negative), made at the first show.
    void MakeCalculator();
    void ReadState();
    void WriteState();
    QString Stored(const QString& Name) const;

    // Values written in this WriteObj, kept when the store cannot take them.
    QMap<QString, QString> FWritten;
};
