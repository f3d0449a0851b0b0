/*
 * Shows the settings table as a five-page window and keeps the controls and FSettings in step. A
 * change in a control goes through SeModifica into FSettings, and a load comes back through
 * OnLoaded to ShowValues; the price grid works directly on the table MPreturi that FSettings owns.
 * Page one is built at the start and the other four by EnsurePagesBuilt, so a control pointer can
 * be null until then. A pick reads rows from ZevuRavoda or the ERP, shows them through FDB's view
 * and returns the id that PickListChoose left in FIdAles. Saving and closing first end a price row
 * still being edited, and Release takes the data objects apart before the controls.
 */
#include "app/ZevuRavodaConfigFrm.h"

#include "app/EditorControls.h"
#include "app/EditorLayout.h"
#include "app/EditorTexts.h"
#include "app/OptiuniVizualizare.h"
#include "app/ZevuRavodaConfigDB.h"
#include "framework/core/ScreenForms.h"
#include "framework/core/TavrGlobals.h"
#include "framework/core/TavrUiRoutines.h"
#include "framework/core/TexteCtrl32.h"
#include "framework/core/uCustomStrings.h"
#include "framework/data/TavrDBSQLTable.h"
#include "framework/grid/TavrDBGrid.h"
#include "framework/look/TavrTheme.h"
#include "framework/search/TavrDBDataViewProps.h"
#include "framework/look/TavrThemeApply.h"
#include "framework/translation/TranslatedTexts.h"
#include "platform/ControlColors.h"
#include "platform/Exceptions.h"
#include "platform/FileSystem.h"
#include "platform/Fonts.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/MemTable.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <iterator>
#include <utility>

namespace {

// Serves twice, as the window's title and as the text of the top bar.
const QString FormCaption = QStringLiteral("Configurare interfata ZQE - ZevuRavoda");
// The client area's size, without the title strip and the frame.
constexpr int ClientWidth = 1100, ClientHeight = 700;
// The designed widths of what grows with its text.
constexpr int ExplanationWidth = 470, LabelWidth = 232, ThemeGroupWidth = 230, SaveWidth = 160, ExitWidth = 82;
// Where the caption of the top row begins.
constexpr int CaptionIndent = 16;

// The price grid's columns.
const struct {
    // The order matters: FitPriceColumns matches these rows to the grid's columns by position, and
    // PickPriceGroup moves to SIMBOL as column 1.
    const char* Field;
    const char* Title;
    int Width;
    TTavrDBColumnButtonStyle Button;
} PriceColumns[] = {{"GRUPA", "Grupa de pret ZevuRavoda", 190, cbsLookupOnly},
                    {"SIMBOL", "Categorie de pret ZQE", 230, cbsLookupEdit}};

// Width of a setting's edit: long texts, the token, short numbers.
int EditWidth(const QString& Key)
{
    // Gestiune is here because it can hold several codes joined by semicolons, as BAlegeClick
    // builds them.
    static const QStringList wide{QStringLiteral("DBNAME"), QStringLiteral("Gestiune"),
                                  QStringLiteral("OraUpdatePret")};
    if (Key == QLatin1String("Token_ZevuRavoda"))
        return 320;
    if (wide.contains(Key))
        return 290;
    // A key that is not in the table gets 200 like a plain text, so the lookup may fail without
    // harm. A Numeric row gets 140, unless one of the tests above has already answered.
    const int row = FindSetting(Key);
    return row >= 0 && SettingDefs[size_t(row)].Numeric ? 140 : 200;
}

// Field names and codes are compared without regard to case, so "mg1" and "MG1" count as one.
bool SameText(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// True for an existing row being changed and for a new one not yet posted. A table in insert state
// can still be without posted rows, so callers ask this besides IsEmpty.
bool Editing(const TDataSet* DataSet) { return DataSet->State() == dsEdit || DataSet->State() == dsInsert; }

} // namespace

// Static in use: the constructor calls it while its members are still being made, so it may rely
// on the arguments and the program's folder alone.
QString TFrmZevuRavodaConfig::SettingsFileName(const QStringList& Arguments)
{
    // The first argument is taken as the file's path, and a relative one is resolved against the
    // current folder at this moment. Further arguments are not looked at here.
    if (!Arguments.isEmpty())
        return QFileInfo(Arguments.first()).absoluteFilePath();
    // Without an argument the file is looked for beside the program, not in the current folder.
    return QDir(ExeFolder()).filePath(QStringLiteral("ZQZevuRavodaIntf.ini"));
}

// The three vectors get one null entry for each row of SettingDefs. A null entry means that the
// row's page is not built yet, or, in FSettingPicks, that the row has no "..." button.
TFrmZevuRavodaConfig::TFrmZevuRavodaConfig(const QStringList& Arguments, QWidget* parent)
    : TTavrMainWnd(parent), FSettings(SettingsFileName(Arguments)), FErp(FSettings),
      FSettingLabels(SettingDefs.size()), FSettingControls(SettingDefs.size()), FSettingPicks(SettingDefs.size())
{
    // Dialogs, cursors and new connections behave as in an interactive program from now on.
    InteractiveMode = true;
    // The window's messages come from the editor's catalogue: made and
    // listed among the window's message modules for the translator.
    MlZevuRavoda();
    setObjectName(QStringLiteral("FrmZevuRavodaConfig"));
    SetKind(mService);
    setWindowTitle(FormCaption);
    setFont(MakeFont(QStringLiteral("Segoe UI"), -12));
    // The strip and the frame take their places: the client area keeps its size.
    EnsureLoaded();
    // Read after EnsureLoaded, when the strip and the frame have claimed their margins. With
    // margins of 4 left and right, for example, the window becomes 1108 wide and the client area
    // stays 1100.
    const QMargins frame = contentsMargins();
    setMinimumSize(900, 520);
    resize(ClientWidth + frame.left() + frame.right(), ClientHeight + frame.top() + frame.bottom());
    OnCloseQuery = [this] { return TavrTitleFormCloseQuery(); };

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(5, 5, 5, 5);
    layout->setSpacing(0);
    FLayout = new TEditorLayout(this);
    BuildTop();
    Pagini = NewPageControl(this, QStringLiteral("Pagini"));
    const QString sheets[] = {QStringLiteral("&1 Conexiune ZQE"), QStringLiteral("&2 ZevuRavoda"),
                              QStringLiteral("&3 Stocuri si preturi"), QStringLiteral("&4 Comenzi"),
                              QStringLiteral("&5 Anulari si retururi")};
    // All five sheets and their empty panels are made now, so the tabs are complete from the
    // start; what is missing on sheets 2 to 5 is their contents.
    for (int i = 0; i < 5; ++i) {
        QWidget* sheet = AddSheet(Pagini, QStringLiteral("TabPag%1").arg(i + 1), sheets[i]);
        FPages[i] = NewSheetPanel(sheet, QStringLiteral("PPag%1").arg(i + 1));
    }
    // The first page is all the window shows at first: the others are built
    // when first needed, so that the start pays only for what it shows.
    BuildPage1(FPages[0]);
    layout->addWidget(PSus);
    layout->addWidget(Pagini, 1);
    BuildBottom();
    layout->addWidget(PJos);

    SetControlText(PSus, FormCaption);
    SetActivePage(Pagini, 0);
    // Hooked up after the first page has been chosen, so that this choice cannot set off the
    // building of the other pages.
    SetPageChange(Pagini, [this] { EnsurePagesBuilt(); });
    // Both callbacks must stand before LoadSettings below: the load fills the controls through
    // this one.
    FSettings.OnLoaded = [this] { ShowValues(); };
    // A problem begins with the label as the operator reads it.
    FSettings.LabelCaption = [this](const QString& Key) {
        // The label asked for may be on a page nobody has opened, so the pages are built first. An
        // unknown key, or a row without a label, gives an empty caption.
        EnsurePagesBuilt();
        const int row = FindSetting(Key);
        QWidget* label = row >= 0 ? FSettingLabels[size_t(row)] : nullptr;
        return label ? ControlText(label) : QString();
    };
    try {
        // Page one already exists here, so its controls receive the values. Rows of the other
        // pages are skipped by ShowValues and filled when EnsurePagesBuilt calls it again.
        FSettings.LoadSettings();
    } catch (...) {
        // The members go before the controls: the grid must not outlive its table.
        Release();
        // A constructor that throws is not followed by its own destructor, so the exception path
        // has to call Release itself.
        throw;
    }
    // Needs the finished load, because the words depend on whether the file is a new one.
    ShowFileLabel();
    // At the screen's centre, also where no window manager places it.
    const QRect area = ScreenWorkArea(this);
    move(CentredIn(area, size(), area).topLeft());
}

// Completes the window once, at the first page change, the first request for a label's caption or
// the first listing of the components, whichever comes first. Later calls return at once.
void TFrmZevuRavodaConfig::EnsurePagesBuilt()
{
    if (FPagesBuilt)
        return;
    // Set before the building starts, so a call that comes back here while the pages are being
    // made returns instead of building them twice.
    FPagesBuilt = true;
    QWidget* pages[] = {FPages[1], FPages[2], FPages[3], FPages[4]};
    // Controls made inside a shown panel would stay hidden: the page just
    // chosen is built hidden and shown again.
    QWidget* shown = nullptr;
    // At most the page in front is visible. When the call comes before the window is shown, none
    // is, and nothing has to be hidden and shown again.
    for (QWidget* page : pages)
        if (page->isVisible())
            shown = page;
    if (shown)
        shown->hide();
    BuildPage2(pages[0]);
    BuildPage3(pages[1]);
    BuildPage4(pages[2]);
    BuildPage5(pages[3]);
    if (shown)
        shown->show();
    // The new controls are still without values: the load ran before they existed. This goes over
    // all rows, so page one is set again from the same settings.
    ShowValues();
    for (QWidget* page : pages) {
        // Translated and themed as the first page was at the first show.
        SolveAdded(page);
        // If the theme has not been applied yet, the new pages need nothing here: showEvent will
        // apply it to the whole window, these pages included.
        if (FThemed)
            ThemeApplyToAdded(this, page);
    }
    // Comes last because the needed widths depend on the translated captions and the themed look.
    FitTexts();
}

TFrmZevuRavodaConfig::~TFrmZevuRavodaConfig() { Release(); }

// Called by the destructor and by the constructor when the load fails, so it must cope with a
// half-built window: the grid may not exist, and FDB and FViewLista may never have been made.
void TFrmZevuRavodaConfig::Release()
{
    // The grid lets go of the price table before the settings that own it go.
    if (GPreturi) {
        // The grid is cut from its source first and the source from the table second, so neither
        // is left pointing at MPreturi when FSettings is destroyed.
        GPreturi->SetDataSource(nullptr);
        DsPreturi->SetDataSet(nullptr);
    }
    // The view came from FDB's VLista, so it goes before the module that handed it out.
    FViewLista.reset();
    // FDB is also a child of this window, which would delete it later, after the members are gone.
    // Deleting it here takes it off the parent's list, and the null pointer makes a second call
    // harmless.
    delete FDB;
    FDB = nullptr;
}

// The window, the settings, the ERP connection and the ZevuRavoda lists each keep their own copy
// of the function. All four have to be set together, or part of the messages would still go the
// old way.
void TFrmZevuRavodaConfig::SetShowMessageBox(const TShowMessageBox& Show)
{
    FShow = Show;
    FSettings.ShowMessageBox = Show;
    FErp.ShowMessageBox = Show;
    FLists.ShowMessageBox = Show;
}

// --- building ---

void TFrmZevuRavodaConfig::BuildTop()
{
    PSus = NewPanel(this, QStringLiteral("PSus"), 0, true);
    PSus->setFixedHeight(36);
    // The caption's indent is the panel's, whatever text a translation gives it.
    PSus->setContentsMargins(CaptionIndent, 0, 0, 0);
    // The larger bold font is for the caption. The theme group inside the panel gets the window's
    // own font back below, as it would otherwise inherit this one.
    QFont bold = font();
    bold.setPixelSize(16);
    bold.setBold(true);
    PSus->setFont(bold);
    QWidget* group = NewPanel(PSus, QStringLiteral("pGroupTheme"));
    group->setFont(font());
    group->resize(ThemeGroupWidth, 36);
    BuildThemeSelector(group);
    AlignRight(group);
    // A radio whose caption changes asks its layout for room, which arrives here as an event, and
    // FitTexts then widens the group and shortens the caption's space.
    OnEvent(group, QEvent::LayoutRequest, [this] { FitTexts(); });
}

// The radios only stand here: the main window, which they are handed to,
// binds and handles them (it asks to restart and stores the theme once the
// window really closes).
void TFrmZevuRavodaConfig::BuildThemeSelector(QWidget* Group)
{
    ThemeSelector.Panel = Group;
    auto* row = new QHBoxLayout(Group);
    row->setContentsMargins(6, 0, 6, 0);
    const struct {
        const char* Name;
        const char* Caption;
        TTavrThemeMode Mode;
    } radios[] = {{"RBTemaNormal", "Normal", TTavrThemeMode::Normal},
                  {"RBTemaLight", "Light", TTavrThemeMode::Light},
                  {"RBTemaDark", "Dark", TTavrThemeMode::Dark}};
    for (const auto& r : radios) {
        QWidget* radio = NewRadio(Group, QLatin1String(r.Name), QLatin1String(r.Caption), nullptr);
        // The theme's own name (as ZQE_THEME takes it): a radio's caption is
        // never read at the window's show, so none is offered or stored.
        MarkDataText(radio);
        // Shows the theme the program is running with. The radio is made with a null handler, so
        // this setting has no click code of its own in this window.
        SetControlChecked(radio, ThemeMode() == r.Mode);
        row->addWidget(radio);
        // Indexed by the mode's number and not by the order of creation, so the array must have a
        // place for each mode listed above.
        ThemeSelector.Radios[size_t(r.Mode)] = qobject_cast<QAbstractButton*>(radio);
    }
}

void TFrmZevuRavodaConfig::BuildBottom()
{
    PJos = NewPanel(this, QStringLiteral("PJos"));
    PJos->setFixedHeight(46);
    auto* row = new QHBoxLayout(PJos);
    row->setContentsMargins(8, 6, 8, 6);
    LFisier = NewLabel(PJos, QStringLiteral("LFisier"), QStringLiteral("Fisier"));
    // Built from the file's name: only its fixed words are translated.
    MarkDataText(LFisier);
    QFont small = font();
    small.setPixelSize(11);
    LFisier->setFont(small);
    row->addWidget(LFisier, 1);
    // The two beginnings of the file label are held as translatable texts of the window.
    // ShowFileLabel joins one of them to the file's name each time it runs.
    FTextFisier = NewFormText(this, QStringLiteral("mlFisier"), QStringLiteral("Fisier : "));
    FTextFisierNou =
        NewFormText(this, QStringLiteral("mlFisierNouNuExistaInca"), QStringLiteral("Fisier nou (nu exista inca) : "));
    QWidget* save = BSalveaza = NewButton(PJos, QStringLiteral("BSalveaza"), QStringLiteral("&Salveaza"),
                              QStringLiteral("mkSave_Green"), 160, 32, [this](QObject*) { BSalveazaClick(); });
    QWidget* exit = BIesire = NewButton(PJos, QStringLiteral("BIesire"), QStringLiteral("Iesire"), QStringLiteral("mkExit_Orange"),
                              82, 32, [this](QObject*) { BIesireClick(); }, 0, false);
    SetHint(exit, QStringLiteral("Iesire"));
    // The widths set here are the designed ones; FitTexts widens a button later when its
    // translated caption needs more.
    for (QWidget* button : {save, exit}) {
        button->setFixedSize(button->width(), 32);
        row->addWidget(button);
    }
    OnEvent(PJos, QEvent::LayoutRequest, [this] { FitTexts(); });
}

// Makes the label, the control, the optional "..." button and the explanation of one row, all
// named after its key, and files them under the row's index. The index is how the event handlers
// find their way back from a control to its setting.
QWidget* TFrmZevuRavodaConfig::AddSettingRow(QWidget* Page, const char* KeyName)
{
    const QString key = QLatin1String(KeyName);
    // KeyName has to be a key of SettingDefs, because the result is used as an index straight away
    // without a test for -1.
    const int rowIndex = FindSetting(key);
    const TSetareDef& def = SettingDefs[size_t(rowIndex)];
    QWidget* label = NewLabel(Page, QStringLiteral("L") + key, QString::fromUtf8(def.Eticheta), LabelWidth);

    QWidget* control = nullptr;
    // The prefixes E, K and C are those SettingControlName describes, so a control can also be
    // found by name.
    switch (def.Tip) {
    case tsText:
        control = NewEdit(Page, QStringLiteral("E") + key, EditWidth(key), [this](QObject* sender) { SeModifica(sender); });
        break;
    case tsDN:
        control = NewCheckBox(Page, QStringLiteral("K") + key, QStringLiteral("Da"),
                              [this](QObject* sender) { SeModifica(sender); });
        // Its caption says its state, in the language of the day.
        MarkDataText(control);
        break;
    case tsCombo:
        control = NewComboList(Page, QStringLiteral("C") + key,
                               QString::fromUtf8(def.Elemente).split(QLatin1Char('|')), 200,
                               [this](QObject* sender) { SeModifica(sender); });
        break;
    }

    QWidget* pick = nullptr;
    // The number in Alegere becomes the button's tag, and BAlegeClick reads it to know which list
    // to open. With 12, for example, the hint names the ZQE database; with 1 it names ZevuRavoda.
    if (def.Alegere >= 0) {
        pick = NewButton(Page, QStringLiteral("BAlege") + key, QStringLiteral("..."), QString(), 26, 23,
                         [this](QObject* sender) { BAlegeClick(sender); }, def.Alegere);
        SetHint(pick, def.Alegere >= 10 ? QStringLiteral("Alege din baza de date ZQE")
                                        : QStringLiteral("Alege din ZevuRavoda"));
    }
    QWidget* explanation = NewLabel(Page, QStringLiteral("LX") + key, QString::fromUtf8(def.Explicatie),
                                    ExplanationWidth, true);
    FLayout->AddSetting(Page, label, control, pick, explanation);
    // Stored at the end, after the control is complete. A change it reports while it is being made
    // finds no row in SeModifica and so cannot overwrite the loaded setting.
    FSettingLabels[size_t(rowIndex)] = label;
    FSettingControls[size_t(rowIndex)] = control;
    FSettingPicks[size_t(rowIndex)] = pick;
    return control;
}

void TFrmZevuRavodaConfig::AddHeading(QWidget* Page, const QString& Name, const QString& Caption,
                                      const QString& LineName, const QString& LineCaption)
{
    QWidget* heading = NewLabel(Page, Name, Caption, 0, true);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    // The label was made in the normal font; bold text is wider, so its size is taken again after
    // the font has changed.
    heading->resize(NeededWidth(heading), heading->sizeHint().height());
    QWidget* line = LineName.isEmpty() ? nullptr : NewLabel(Page, LineName, LineCaption, 0, true);
    FLayout->AddHeading(Page, heading, line);
}

void TFrmZevuRavodaConfig::BuildPage1(QWidget* Page)
{
    // The rows appear in the order of this list, not in the order of SettingDefs. A key added to
    // the table gets no row on a page until it is named in one of these lists.
    for (const char* key : {"DBTYPE", "DBNAME", "PG_DBNAME", "NumeFirma", "CodSubunitate", "IntervalUpdate",
                            "TimeOutConectareOracle"})
        AddSettingRow(Page, key);
    QWidget* test = NewButton(Page, QStringLiteral("BTestBD"), QStringLiteral("Testeaza conexiunea"), QString(), 240,
                              32, [this](QObject*) { BTestBDClick(); });
    SetHint(test, QStringLiteral("Conectare la baza de date ZQE cu setarile de mai sus"));
    FLayout->AddButton(Page, test, true);
}

void TFrmZevuRavodaConfig::BuildPage2(QWidget* Page)
{
    // The edit is kept because KArataTokenClick switches its masking. It starts masked, which
    // agrees with the check box below starting unchecked.
    EToken = AddSettingRow(Page, "Token_ZevuRavoda");
    SetPasswordChar(EToken, true);
    KArataToken = NewCheckBox(Page, QStringLiteral("KArataToken"), QStringLiteral("Arata tokenul"),
                              [this](QObject*) { KArataTokenClick(); });
    FLayout->AddUnder(Page, KArataToken);
    AddSettingRow(Page, "INVENTORY_ID");
    AddHeading(Page, QStringLiteral("LTZevuRavoda"), QStringLiteral("Ce exista in contul ZevuRavoda"),
               QStringLiteral("LXZevuRavoda"),
               QStringLiteral("Cu tokenul de mai sus se citesc cataloagele, grupele de pret si "
                              "statusurile comenzilor / retururilor, cu id-urile lor."));
    QWidget* read = NewButton(Page, QStringLiteral("BCitesteBL"), QStringLiteral("Citeste din ZevuRavoda"), QString(),
                              200, 30, [this](QObject*) { BCitesteBLClick(); });
    FLayout->AddButton(Page, read, false);
    MemoBL = NewMemo(Page, QStringLiteral("MemoBL"));
    MemoBL->resize(1050, 352);
    // The memo takes the space left on the page, with 120 handed over as its least height.
    FLayout->AddFill(Page, MemoBL, 120, true);
}

void TFrmZevuRavodaConfig::BuildPage3(QWidget* Page)
{
    for (const char* key : {"Gestiune", "IDArtCol", "UpdateStoc", "SimulareStoc", "InclusivStocPromis",
                            "UpdatePret", "SimularePret", "OraUpdatePret"})
        AddSettingRow(Page, key);
    AddHeading(Page, QStringLiteral("LTPreturi"), QStringLiteral("Grupele de pret ZevuRavoda [PRETURI]"),
               QStringLiteral("LXPreturi"),
               QStringLiteral("O linie pe grupa: id-ul grupei de pret ZevuRavoda si simbolul categoriei "
                              "de pret ZQE. Fara nicio linie preturile nu se trimit."));
    BuildPriceGrid(Page);
}

void TFrmZevuRavodaConfig::BuildPriceGrid(QWidget* Page)
{
    QWidget* add = NewButton(Page, QStringLiteral("BAdaugaPret"), QStringLiteral("Adauga"), QStringLiteral("mkPlusAdd"), 32,
                             32, [this](QObject*) { BAdaugaPretClick(); }, 0, false);
    SetHint(add, QStringLiteral("Adauga"));
    QWidget* del = NewButton(Page, QStringLiteral("BStergePret"), QStringLiteral("Sterge"), QStringLiteral("mkMinusDel"), 32,
                             32, [this](QObject*) { BStergePretClick(); }, 0, false);
    SetHint(del, QStringLiteral("Sterge"));

    DsPreturi = new TDataSource(this);
    DsPreturi->setObjectName(QStringLiteral("DsPreturi"));
    // The grid edits the settings' own table, so price rows need no copying through ShowValues or
    // SeModifica.
    DsPreturi->SetDataSet(FSettings.MPreturi());
    GPreturi = new TTavrDBGrid(Page);
    GPreturi->setObjectName(QStringLiteral("GPreturi"));
    GPreturi->SetOptions(dgEditing | dgAlwaysShowEditor | dgTitles | dgIndicator | dgColumnResize | dgColLines |
                         dgRowLines | dgTabs | dgConfirmDelete);
    GPreturi->AllowedOps = aoInsert | aoDelete;
    GPreturi->AutoAppendOnMove = true;
    GPreturi->SetHasRefreshButton(false);
    for (const auto& c : PriceColumns) {
        // The cast relies on this grid making its columns as TTavrDBColumn, which SetButtonStyle
        // needs.
        auto* column = static_cast<TTavrDBColumn*>(GPreturi->Columns().Add());
        column->SetFieldName(QLatin1String(c.Field));
        column->Title()->SetCaption(QLatin1String(c.Title));
        column->SetWidth(c.Width);
        column->SetButtonStyle(c.Button);
    }
    // Connected after the columns are defined, so the grid meets the data with the two chosen
    // columns in place.
    GPreturi->SetDataSource(DsPreturi);
    GPreturi->InitForLoaded();
    GPreturi->OnEditButtonClick = [this](QObject*) { GPreturiEditButtonClick(); };
    GPreturi->resize(480, 173);
    FLayout->AddFill(Page, GPreturi, 173, false, {add, del});
    // A title translated while the window is open asks the page for room:
    // the columns take it before the page is laid out again.
    OnEvent(Page, QEvent::LayoutRequest, [this] { FitPriceColumns(); });
}

void TFrmZevuRavodaConfig::BuildPage4(QWidget* Page)
{
    // These rows come before the heading and the status rows after it. FLayout receives the parts
    // in the order of the calls, so moving a call moves its row on the page.
    for (const char* key : {"PreluareComenzi", "DataInceputComenzi", "IDPartCol", "SimbolCont", "IDArt_TaxaLivrare",
                            "IPRestServer", "PortRestServer"})
        AddSettingRow(Page, key);
    AddHeading(Page, QStringLiteral("LTNOUA"), QStringLiteral("Statusurile comenzilor in ZevuRavoda [STATUS_COMANDA]"));
    for (const char* key : {"NOUA", "PRELUATA", "ANULATA", "ANULATA_PRELUATA"})
        AddSettingRow(Page, key);
}

void TFrmZevuRavodaConfig::BuildPage5(QWidget* Page)
{
    for (const char* key :
         {"GenerareAnulari", "GenerareFactStorno", "GestiuneRetur", "PDFListVer", "CORECTIE", "GenerareRetur"})
        AddSettingRow(Page, key);
    AddHeading(Page, QStringLiteral("LTCOMPLETAT"),
               QStringLiteral("Statusurile retururilor in ZevuRavoda [STATUS_RETUR]"));
    for (const char* key : {"COMPLETAT", "COMPLETAT_PRELUAT", "PRODUS_ACCEPTAT"})
        AddSettingRow(Page, key);
}

// --- values ---

void TFrmZevuRavodaConfig::ShowValues()
{
    // Walks the whole table, whichever pages exist, and reads each value from FSettings by the
    // row's kind. It is the one way from the settings to the controls, used after a load and after
    // the late building of pages.
    for (size_t i = 0; i < SettingDefs.size(); ++i) {
        const TSetareDef& def = SettingDefs[i];
        const QString key = QLatin1String(def.Cheie);
        QWidget* control = FSettingControls[i];
        if (!control)
            continue; // its page is not built yet: it shows the value when it is
        switch (def.Tip) {
        case tsText:
            SetControlText(control, FSettings.Text(key));
            break;
        case tsDN:
            SetControlChecked(control, FSettings.Checked(key));
            // Set here directly, because a box whose state did not change would not report
            // anything, yet its word may still be missing or in another language.
            UpdateDaNuCaption(control);
            break;
        case tsCombo:
            SetControlItemIndex(control, FSettings.ItemIndex(key));
            break;
        }
    }
}

void TFrmZevuRavodaConfig::SeModifica(QObject* Sender)
{
    auto* control = qobject_cast<QWidget*>(Sender);
    if (!control)
        return;
    // The place of the control in the vector is its row in SettingDefs. A sender that is not a
    // row's control ends here without touching the settings.
    const auto found = std::find(FSettingControls.begin(), FSettingControls.end(), control);
    if (found == FSettingControls.end())
        return;
    const int row = int(found - FSettingControls.begin());
    const QString key = QLatin1String(SettingDefs[size_t(row)].Cheie);
    switch (SettingDefs[size_t(row)].Tip) {
    case tsText:
        // Each change goes into FSettings at once, so validation, saving and the question at
        // closing work from there and not from the screen.
        FSettings.SetText(key, ControlText(control));
        break;
    case tsDN:
        UpdateDaNuCaption(control);
        FSettings.SetChecked(key, ControlChecked(control));
        break;
    case tsCombo:
        FSettings.SetItemIndex(key, ControlItemIndex(control));
        break;
    }
}

// Takes a null pointer without complaint: CustomTransalate passes the entries of pages that are
// not built yet.
void TFrmZevuRavodaConfig::UpdateDaNuCaption(QObject* Control)
{
    auto* box = qobject_cast<QWidget*>(Control);
    // The token's box has a caption of its own, which must not turn into yes or no.
    if (!box || box == KArataToken)
        return;
    // The catalogue's two words, translated once for every box.
    const QString word = MLCtrl32()->Text(ControlChecked(box) ? QStringLiteral("mlDa") : QStringLiteral("mlNu"));
    // The catalogue's words may carry a shortcut mark, as on buttons. Removing it turns "&Da" into
    // "Da" and keeps several boxes on a page from claiming the same key.
    SetControlText(box, QString(word).remove(QLatin1Char('&')));
}

// Has to be called again whenever one of its parts changes: after a load or save, after a
// translation and after the theme has coloured the bar.
void TFrmZevuRavodaConfig::ShowFileLabel()
{
    const TmlText* words = FSettings.FileIsNew() ? FTextFisierNou : FTextFisier;
    SetControlText(LFisier, words->Text() + QDir::toNativeSeparators(FSettings.FFisier()));
    // Grey, as designed, in the shade that reads on the bar in every theme:
    // it is the only place that says which file is edited.
    SetControlFontColor(LFisier, EnsureContrast(clGray, ControlColor(PJos), 4.5));
}

void TFrmZevuRavodaConfig::FitTexts()
{
    // Measures the radios first, since the group's width decides how much of the top bar is left
    // for the caption.
    QWidget* group = ThemeSelector.Panel;
    int radios = 0;
    for (QWidget* radio : group->findChildren<QWidget*>()) {
        // The minimum is the needed width, so the layout cannot squeeze a radio and cut its text.
        // The sum feeds the group's width below: radios of 70, 80 and 90 give 240 + 40 = 280,
        // wider than the designed 230.
        radio->setMinimumWidth(NeededWidth(radio));
        radios += radio->minimumWidth();
    }
    // The radios and the gaps between them, as the group was designed.
    group->resize(std::max(ThemeGroupWidth, radios + 40), group->height());
    // The caption ends before the radios: a longer one is cut short there
    // (whole in its tooltip), never drawn under them.
    PSus->setContentsMargins(CaptionIndent, 0, group->width() + CaptionIndent, 0);
    // The designed width is the lower limit, so a short translation does not shrink a button. With
    // a needed width of 100, BIesire grows from 82 to 100, while BSalveaza stays at 160.
    for (const auto& [button, width] : {std::pair{BSalveaza, SaveWidth}, std::pair{BIesire, ExitWidth}}) {
        button->setFixedWidth(std::max(width, NeededWidth(button)));
    }
    // The columns come before Arrange, so the page is laid out with the grid's new width.
    FitPriceColumns();
    FLayout->Arrange();
}

void TFrmZevuRavodaConfig::FitPriceColumns()
{
    // The price grid's columns as wide as their titles (the grid follows).
    if (!GPreturi)
        return;
    // Measured in bold, the wider form of the title font, so the title has room when it is drawn
    // in bold.
    QFont bold = GPreturi->TitleFont;
    bold.setBold(true);
    // Stops at the shorter of the two lists, so PriceColumns is never read past its end, even if
    // the grid should hold more columns.
    for (int i = 0; i < GPreturi->Columns().Count() && i < int(std::size(PriceColumns)); ++i) {
        TTavrDBColumn* column = GPreturi->Column(i);
        // The 12 pixels are room around the text. A first title of 200 pixels asks for 212, more
        // than its 190, so the column gets 212; one of 150 leaves it at 190.
        const int title = QFontMetrics(bold).horizontalAdvance(column->Title()->Caption()) + 12;
        column->SetWidth(std::max(PriceColumns[i].Width, title));
    }
}

void TFrmZevuRavodaConfig::CustomTransalate()
{
    // The file label and the yes/no boxes are marked as data texts, so the translation passes them
    // by and they are rebuilt here from their catalogue words. FitTexts follows, once the new
    // texts are in place.
    ShowFileLabel();
    for (size_t i = 0; i < SettingDefs.size(); ++i)
        if (SettingDefs[i].Tip == tsDN)
            UpdateDaNuCaption(FSettingControls[i]);
    FitTexts();
}

void TFrmZevuRavodaConfig::KArataTokenClick()
{
    // Masked while the box is unchecked. The switch affects how the edit shows the token, not the
    // setting.
    SetPasswordChar(EToken, !ControlChecked(KArataToken));
}

// --- closing and saving ---

void TFrmZevuRavodaConfig::PostPrices()
{
    TMemTable* prices = FSettings.MPreturi();
    if (Editing(prices))
        prices->CheckBrowseMode();
}

bool TFrmZevuRavodaConfig::SaveSettings()
{
    const bool saved = FSettings.SaveSettings();
    // Runs whatever the result: after a first successful save the label has to stop calling the
    // file new.
    ShowFileLabel();
    return saved;
}

bool TFrmZevuRavodaConfig::TavrTitleFormCloseQuery()
{
    // Before the question below: a row still in the grid's editor might otherwise not count as a
    // change, and the window would close without asking.
    PostPrices();
    if (!FSettings.Modificat())
        return true;
    switch (FShow(EditorText("mlAiModificatSetarileLeSalvezi"), mtConfirmation,
                  TMsgDlgButtons{mbYes, mbNo, mbCancel}, mbYes)) {
    case mrYes:
        // The answer is the result of the save, so a save that did not succeed keeps the window
        // open with the values in it.
        return SaveSettings();
    case mrNo:
        return true;
    default:
        // Cancel, and any other way of leaving the message, means staying in the editor.
        return false;
    }
}

void TFrmZevuRavodaConfig::closeEvent(QCloseEvent* event)
{
    // An error while asking keeps the window open, with its values.
    event->ignore();
    TTavrMainWnd::closeEvent(event);
}

// Whoever walks the window's components this way meets the controls of all five pages, even if the
// operator has opened none but the first.
QList<QObject*> TFrmZevuRavodaConfig::Components() const
{
    // Listing completes the window: the object itself is never const.
    const_cast<TFrmZevuRavodaConfig*>(this)->EnsurePagesBuilt();
    return TTavrMainWnd::Components();
}

void TFrmZevuRavodaConfig::showEvent(QShowEvent* event)
{
    TTavrMainWnd::showEvent(event);
    // What the start could not do is said over the window, once it is drawn.
    if (OptObj && !OptObj->StartWarnings.isEmpty())
        QTimer::singleShot(0, this, [this] {
            // The call runs later from the event loop, so OptObj is tested again and not assumed
            // to have lived until then.
            if (!OptObj)
                return;
            // The list is emptied before the first message appears. A message lets events through,
            // and a second show of the window during it finds nothing left to repeat.
            for (const QString& warning : std::exchange(OptObj->StartWarnings, QStringList()))
                ShowMessageOk(FShow, warning, mtWarning);
        });
    // Done at the first show and not again at later ones. FThemed also tells EnsurePagesBuilt that
    // pages made from now on need the theme applied separately.
    if (!FThemed && ThemeIsActive()) {
        FThemed = true;
        ThemeApplyTo(this, true);
        // The label's grey was chosen against the bar's colour before the theme; the bar has its
        // final colour now, so the contrast is worked out again.
        ShowFileLabel();
    }
    // The drawn radio buttons fill their face with their own colour: the theme panel's.
    QWidget* group = ThemeSelector.Panel;
    for (QWidget* radio : group->findChildren<QWidget*>())
        SetControlColor(radio, ControlColor(group));
}

void TFrmZevuRavodaConfig::BSalveazaClick()
{
    // The price row being edited is ended first, so that it is part of what gets saved.
    PostPrices();
    SaveSettings();
}

void TFrmZevuRavodaConfig::BIesireClick() { close(); }

// --- the price grid ---

void TFrmZevuRavodaConfig::BAdaugaPretClick()
{
    TMemTable* prices = FSettings.MPreturi();
    // A row already being edited is finished before the new one is started.
    PostPrices();
    prices->Append();
    PickPriceGroup(true);
}

void TFrmZevuRavodaConfig::BStergePretClick()
{
    TMemTable* prices = FSettings.MPreturi();
    // A new row not yet posted is not in the table, so it is dropped by Cancel; Delete is for
    // posted rows. With an empty table and no new row, the click has no effect.
    if (prices->State() == dsInsert)
        prices->Cancel();
    else if (!prices->IsEmpty())
        prices->Delete();
}

void TFrmZevuRavodaConfig::GPreturiEditButtonClick()
{
    TField* field = GPreturi->SelectedField();
    if (!field)
        return;
    // NoCurrent is true when there is no row to read a group from: the table is empty and no new
    // row is open. A new row does count, although the table may still be empty.
    if (SameText(field->FieldName(), QStringLiteral("GRUPA")))
        PickPriceGroup(FSettings.MPreturi()->IsEmpty() && FSettings.MPreturi()->State() != dsInsert);
    else if (SameText(field->FieldName(), QStringLiteral("SIMBOL")))
        PickPriceCategory();
}

// Puts the chosen group into the current row, or into a new one when there is none, and posts the
// row once both columns are filled. NoCurrent means starting the list without a preselected group.
void TFrmZevuRavodaConfig::PickPriceGroup(bool NoCurrent)
{
    TMemTable* prices = FSettings.MPreturi();
    QString value = NoCurrent ? QString() : prices->FieldByName(QStringLiteral("GRUPA"))->AsString().trimmed();
    if (!PickFromZevuRavoda(1, GPreturi, value)) {
        // Giving up the choice also gives up a row that was never posted. An existing row stays as
        // it was, even in the middle of an edit.
        if (prices->State() == dsInsert)
            prices->Cancel();
        return;
    }
    // After BAdaugaPretClick the table is already in insert state, so the group goes into that
    // row. A posted row is put into edit state first, and an empty table gets a new row.
    if (!prices->IsEmpty() || Editing(prices)) {
        if (!Editing(prices))
            prices->Edit();
    } else {
        prices->Append();
    }
    prices->FieldByName(QStringLiteral("GRUPA"))->SetAsString(value);
    // A row with its category is complete and is posted. Otherwise it stays open and the selection
    // moves to SIMBOL, where PickPriceCategory will post it because its group is already there.
    if (!prices->FieldByName(QStringLiteral("SIMBOL"))->AsString().trimmed().isEmpty())
        prices->Post();
    else
        GPreturi->SetSelectedIndex(1);
    if (GPreturi->isVisible() && GPreturi->isEnabled())
        GPreturi->setFocus();
}

// The counterpart of PickPriceGroup for the second column. Cancelling the list here leaves an open
// new row alone, so a group chosen just before is not lost.
void TFrmZevuRavodaConfig::PickPriceCategory()
{
    TMemTable* prices = FSettings.MPreturi();
    // Remembered before the list is shown, and decides afterwards whether the value goes into the
    // row at hand or into a new one.
    const bool current = !prices->IsEmpty() || Editing(prices);
    QString value = current ? prices->FieldByName(QStringLiteral("SIMBOL"))->AsString().trimmed() : QString();
    if (!PickFromErp(12, GPreturi, value))
        return;
    if (current) {
        if (!Editing(prices))
            prices->Edit();
    } else {
        prices->Append();
    }
    prices->FieldByName(QStringLiteral("SIMBOL"))->SetAsString(value);
    // Without a group the row stays in edit state, waiting for one, and is not posted half filled.
    if (!prices->FieldByName(QStringLiteral("GRUPA"))->AsString().trimmed().isEmpty())
        prices->Post();
    if (GPreturi->isVisible() && GPreturi->isEnabled())
        GPreturi->setFocus();
}

// --- picks ---

void TFrmZevuRavodaConfig::BAlegeClick(QObject* Sender)
{
    auto* button = qobject_cast<QWidget*>(Sender);
    if (!button)
        return;
    const auto found = std::find(FSettingPicks.begin(), FSettingPicks.end(), button);
    if (found == FSettingPicks.end())
        return;
    const int row = int(found - FSettingPicks.begin());
    QWidget* edit = FSettingControls[size_t(row)];
    // A pick is written back as text, so a row of another kind, or one without a control, takes
    // none.
    if (!edit || SettingDefs[size_t(row)].Tip != tsText)
        return;
    const int tag = ControlTag(button);
    QString current = ControlText(edit).trimmed();
    if (tag == 10) {
        // A list of warehouses: the pick adds one.
        QStringList codes;
        // Blanks around codes and empty places are dropped: "MG1; ;MG2" gives MG1 and MG2.
        for (const QString& item : current.split(QLatin1Char(';')))
            if (!item.trimmed().isEmpty())
                codes << item.trimmed();
        // The last code is the one preselected in the list. After the pick, the same variable
        // holds the chosen code.
        QString value = codes.isEmpty() ? QString() : codes.last();
        if (!PickFromErp(10, edit, value))
            return;
        // A code already in the list is not added again, whatever its case. With MG1 and MG2
        // present, picking "mg1" adds nothing, while picking DP gives "MG1;MG2;DP".
        bool listed = false;
        for (const QString& code : codes)
            listed = listed || SameText(code, value);
        if (!listed)
            codes << value;
        SetControlText(edit, codes.join(QLatin1Char(';')));
        return;
    }
    // Tags below 10 belong to ZevuRavoda and the rest to the ERP, as in Alegere. The current text
    // goes in as the row to preselect and comes back as the chosen id.
    const bool chosen = tag < 10 ? PickFromZevuRavoda(tag, edit, current) : PickFromErp(tag, edit, current);
    if (!chosen)
        return;
    SetControlText(edit, current);
    if (edit->isVisible() && edit->isEnabled())
        edit->setFocus();
}

bool TFrmZevuRavodaConfig::PickFromErp(int Kind, QWidget* Control, QString& Value)
{
    TPickRows rows;
    // When the list cannot be read, no window opens and Value keeps what it had, so callers treat
    // a failure like a cancelled choice.
    if (!FErp.ReadErpList(Kind, rows))
        return false;
    return ShowPickList(TErpConnection::ErpListTitle(Kind), Control, rows, Value);
}

bool TFrmZevuRavodaConfig::PickFromZevuRavoda(int Kind, QWidget* Control, QString& Value)
{
    TPickRows rows;
    // The token is taken from FSettings at each pick and not kept here, so a change made to it in
    // the editor counts at the next pick.
    if (!FLists.ReadList(FSettings.SettingValue(QStringLiteral("Token_ZevuRavoda")), Kind, rows))
        return false;
    return ShowPickList(TZevuRavodaLists::ListTitle(Kind), Control, rows, Value);
}

// Both kinds of pick end here. Value goes in as the id to preselect and is overwritten when a row
// was chosen; false means that nothing was chosen and Value is unchanged.
bool TFrmZevuRavodaConfig::ShowPickList(const QString& Title, QWidget* Control, const TPickRows& Rows, QString& Value)
{
    FErp.EnsureEditorSession();
    // The module and its view are made at the first pick and used again for later ones, with new
    // rows and a new title. A window that never shows a list does not pay for them.
    if (!FDB) {
        FDB = new TDBZevuRavodaConfig(this);
        FViewLista.reset(FDB->VLista->GetView(0));
        DataViewPropsOf(FViewLista.get())->OnChoose = [this](QChar&, TDataSet* DataSet, bool& CanChoose) {
            PickListChoose(DataSet, CanChoose);
        };
    }
    // The rows go in before the view is opened, since opening it is what reads them. The answer is
    // a 1-based NR, or -1 when no id matches.
    const int preselected = FDB->FillList(Rows, Value);
    FDB->VLista->SetCaption(Title);
    FDB->OpenView(FViewLista.get());
    if (preselected > 0)
        FViewLista->Locate(QStringLiteral("NR"), preselected);
    // Emptied before each search, so that leaving the list without a choice cannot return the id
    // of an earlier pick.
    FIdAles.clear();
    QChar key(13);
    DataViewPropsOf(FViewLista.get())->ShowSearch(key, Control, -1, preselected > 0 ? preselected : -1, -1);
    // The window takes the keyboard back, also where no window manager gives
    // it back: Alt and a page's digit switch pages at once, and no key goes
    // to the edit as text.
    activateWindow();
    // Read right after ShowSearch returns, by which time PickListChoose has stored the id if a row
    // was chosen.
    if (FIdAles.isEmpty())
        return false;
    Value = FIdAles;
    return true;
}

void TFrmZevuRavodaConfig::PickListChoose(TDataSet* DataSet, bool& CanChoose)
{
    // The id is copied out as text at the moment of choice, so the caller does not depend on where
    // the view stands afterwards.
    FIdAles = DataSet->FieldByName(QStringLiteral("ID"))->AsString().trimmed();
    // A row without an id is refused, because ShowPickList takes an empty id to mean that nothing
    // was chosen.
    CanChoose = !FIdAles.isEmpty();
}

// --- the buttons of the pages ---

void TFrmZevuRavodaConfig::BTestBDClick() { FErp.TestConnection(); }

void TFrmZevuRavodaConfig::BCitesteBLClick()
{
    QStringList lines;
    // The memo is replaced as a whole, and only when the reading succeeded; after a failure it
    // still shows the previous result.
    if (FLists.Overview(FSettings.SettingValue(QStringLiteral("Token_ZevuRavoda")), lines))
        SetControlText(MemoBL, lines.join(QLatin1Char('\n')));
}
