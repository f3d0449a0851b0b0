#pragma once
// The editor's window: the integration service's settings on five pages,
// the price groups of [PRETURI] in a grid, the overview of the ZevuRavoda
// account, the pick buttons, the connection test, Save and Exit. The values
// live in TZevuRavodaSettings; the controls show them and write every change
// back, so what is saved is what the operator sees.
#include "app/ErpConnection.h"
#include "app/MessageBox.h"
#include "app/ZevuRavodaLists.h"
#include "app/ZevuRavodaSettings.h"
#include "framework/forms/TavrWindows.h"

#include <QStringList>
#include <memory>
#include <vector>

class QCloseEvent;
class TDataSet;
class TDataSource;
class TDBZevuRavodaConfig;
class TEditorLayout;
class TTavrDBGrid;
class TmlText;

// The application's main window of the service kind: the framework's drawn
// title strip and frame around the pages.
class TFrmZevuRavodaConfig : public TTavrMainWnd {
    Q_OBJECT
public:
    // Arguments: the command line after the program's name; the first one
    // names the settings file (relative to the current folder), else it is
    // "ZQZevuRavodaIntf.ini" beside the executable. Raises when the file
    // exists but cannot be read.
    explicit TFrmZevuRavodaConfig(const QStringList& Arguments, QWidget* parent = nullptr);
    ~TFrmZevuRavodaConfig() override;

    static QString SettingsFileName(const QStringList& Arguments);
    // Builds pages 2 to 5, once. The window does it when another page is
    // chosen or when every control is listed (Components); other code that
    // reaches their controls calls it first.
    void EnsurePagesBuilt();
    // Every control, those of the pages not built yet too: the translator's
    // form editor lists them all.
    QList<QObject*> Components() const override;

    TZevuRavodaSettings& Settings() { return FSettings; }
    TErpConnection& Erp() { return FErp; }
    TZevuRavodaLists& ZevuRavodaLists() { return FLists; }
    TDBZevuRavodaConfig* PickModule() const { return FDB; }
    // Every message of the window, the settings and the lists goes through it.
    void SetShowMessageBox(const TShowMessageBox& Show);

    const QString& FFisier() const { return FSettings.FFisier(); }
    bool FModificat() const { return FSettings.Modificat(); }

    // --- what the buttons and the grid do ---
    void SeModifica(QObject* Sender);
    void KArataTokenClick();
    void BAlegeClick(QObject* Sender);
    void BTestBDClick();
    void BCitesteBLClick();
    void BAdaugaPretClick();
    void BStergePretClick();
    void GPreturiEditButtonClick();
    void BSalveazaClick();
    void BIesireClick();
    // True when the window may close: asks about unsaved changes.
    bool TavrTitleFormCloseQuery();

    // --- picks ---
    // The search form of the pick-list over Rows beside Control, Value preselected; true with
    // Value set to the chosen id.
    bool ShowPickList(const QString& Title, QWidget* Control, const TPickRows& Rows, QString& Value);
    bool PickFromErp(int Kind, QWidget* Control, QString& Value);
    bool PickFromZevuRavoda(int Kind, QWidget* Control, QString& Value);
    void PickPriceGroup(bool NoCurrent);
    void PickPriceCategory();
    // The search form's choice: the current row's id.
    void PickListChoose(TDataSet* DataSet, bool& CanChoose);

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // After every translation of the window: the texts it builds from data
    // in the language of the day, and room for every text.
    void CustomTransalate() override;

private:
    // One function per page builds its rows and controls.
    void BuildPage1(QWidget* Page);
    void BuildPage2(QWidget* Page);
    void BuildPage3(QWidget* Page);
    void BuildPage4(QWidget* Page);
    void BuildPage5(QWidget* Page);
    void BuildTop();
    void BuildBottom();
    // The next row of a setting: label, control, pick button, explanation.
    // Answers the control.
    QWidget* AddSettingRow(QWidget* Page, const char* Key);
    // A heading, with the line under it when LineName is given.
    void AddHeading(QWidget* Page, const QString& Name, const QString& Caption, const QString& LineName = QString(),
                    const QString& LineCaption = QString());
    void BuildPriceGrid(QWidget* Page);
    void BuildThemeSelector(QWidget* Group);
    // Lets go of the pick module and of the price table before the members go.
    void Release();

    void UpdateDaNuCaption(QObject* Control);
    // The file label: the fixed words, translated, then the file's path.
    void ShowFileLabel();
    // Room for the texts of the top and bottom rows, and the pages laid out
    // again.
    void FitTexts();
    // The price grid's columns as wide as their titles.
    void FitPriceColumns();
    // The settings' values into their controls (while loading).
    void ShowValues();
    void PostPrices();
    bool SaveSettings();

    TZevuRavodaSettings FSettings;
    TErpConnection FErp;
    TZevuRavodaLists FLists;
    TShowMessageBox FShow = ::ShowMessageBox;
    TDBZevuRavodaConfig* FDB = nullptr;
    // The live view of the pick-list, made once with the module.
    std::unique_ptr<TDataSet> FViewLista;
    QString FIdAles;
    bool FThemed = false;
    bool FPagesBuilt = false;

    QWidget* PSus = nullptr;
    QWidget* PJos = nullptr;
    QWidget* Pagini = nullptr;
    // The panels of the five pages, the first page's first.
    QWidget* FPages[5] = {};
    // Each setting's label, control and pick button, by its row in
    // SettingDefs, held as they are made (null while the page is not built).
    std::vector<QWidget*> FSettingLabels, FSettingControls, FSettingPicks;
    QWidget* EToken = nullptr;
    QWidget* KArataToken = nullptr;
    QWidget* BSalveaza = nullptr;
    QWidget* BIesire = nullptr;
    QWidget* LFisier = nullptr;
    // The file label's fixed words, the window's own texts.
    TmlText* FTextFisier = nullptr;
    TmlText* FTextFisierNou = nullptr;
    TEditorLayout* FLayout = nullptr;
    QWidget* MemoBL = nullptr;
    TDataSource* DsPreturi = nullptr;
    TTavrDBGrid* GPreturi = nullptr;
};
