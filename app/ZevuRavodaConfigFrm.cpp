#include "app/ZevuRavodaConfigFrm.h"

#include "app/EditorControls.h"
#include "app/ZevuRavodaConfigDB.h"
#include "framework/core/ScreenForms.h"
#include "framework/core/TavrGlobals.h"
#include "framework/data/TavrDBSQLTable.h"
#include "framework/grid/TavrDBGrid.h"
#include "framework/look/TavrTheme.h"
#include "framework/search/TavrDBDataViewProps.h"
#include "framework/look/TavrThemeApply.h"
#include "platform/ControlColors.h"
#include "platform/Exceptions.h"
#include "platform/FileSystem.h"
#include "platform/Fonts.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/MemTable.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

const QString FormCaption = QStringLiteral("Configurare interfata ZQE - ZevuRavoda");
// The client area's size, without the title strip and the frame.
constexpr int ClientWidth = 1100, ClientHeight = 700;

// Columns of a settings row.
constexpr int LabelX = 10, ControlX = 250, ExplanationX = 590, ExplanationWidth = 470, RowStep = 36, FirstRowY = 14;

// Width of a setting's edit: long texts, the token, short numbers.
int EditWidth(const QString& Key)
{
    static const QStringList wide{QStringLiteral("DBNAME"), QStringLiteral("Gestiune"),
                                  QStringLiteral("OraUpdatePret")};
    if (Key == QLatin1String("Token_ZevuRavoda"))
        return 320;
    if (wide.contains(Key))
        return 290;
    const int row = FindSetting(Key);
    return row >= 0 && SettingDefs[size_t(row)].Numeric ? 140 : 200;
}

bool SameText(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

QWidget* Child(const QWidget* Form, const QString& Name) { return FindControl(Form, Name); }

bool Editing(const TDataSet* DataSet) { return DataSet->State() == dsEdit || DataSet->State() == dsInsert; }

} // namespace

QString TFrmZevuRavodaConfig::SettingsFileName(const QStringList& Arguments)
{
    if (!Arguments.isEmpty())
        return QFileInfo(Arguments.first()).absoluteFilePath();
    return QDir(ExeFolder()).filePath(QStringLiteral("ZQZevuRavodaIntf.ini"));
}

TFrmZevuRavodaConfig::TFrmZevuRavodaConfig(const QStringList& Arguments, QWidget* parent)
    : TTavrMainWnd(parent), FSettings(SettingsFileName(Arguments)), FErp(FSettings)
{
    // Dialogs, cursors and new connections behave as in an interactive program from now on.
    InteractiveMode = true;
    setObjectName(QStringLiteral("FrmZevuRavodaConfig"));
    SetKind(mService);
    setWindowTitle(FormCaption);
    setFont(MakeFont(QStringLiteral("Segoe UI"), -12));
    // The strip and the frame take their places: the client area keeps its size.
    EnsureLoaded();
    const QMargins frame = contentsMargins();
    setMinimumSize(900, 520);
    resize(ClientWidth + frame.left() + frame.right(), ClientHeight + frame.top() + frame.bottom());
    OnCloseQuery = [this] { return TavrTitleFormCloseQuery(); };

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(5, 5, 5, 5);
    layout->setSpacing(0);
    BuildTop();
    Pagini = NewPageControl(this, QStringLiteral("Pagini"));
    const QString sheets[] = {QStringLiteral("&1 Conexiune ZQE"), QStringLiteral("&2 ZevuRavoda"),
                              QStringLiteral("&3 Stocuri si preturi"), QStringLiteral("&4 Comenzi"),
                              QStringLiteral("&5 Anulari si retururi")};
    for (int i = 0; i < 5; ++i) {
        QWidget* sheet = AddSheet(Pagini, QStringLiteral("TabPag%1").arg(i + 1), sheets[i]);
        auto* sheetLayout = new QVBoxLayout(sheet);
        sheetLayout->setContentsMargins(0, 0, 0, 0);
        sheetLayout->addWidget(NewPanel(sheet, QStringLiteral("PPag%1").arg(i + 1), 5));
    }
    // The first page is all the window shows at first: the others are built
    // when first needed, so that the start pays only for what it shows.
    BuildPage1(FindControl(this, QStringLiteral("PPag1")));
    layout->addWidget(PSus);
    layout->addWidget(Pagini, 1);
    BuildBottom();
    layout->addWidget(PJos);

    SetControlText(PSus, QStringLiteral("   ") + FormCaption);
    SetActivePage(Pagini, 0);
    SetPageChange(Pagini, [this] { EnsurePagesBuilt(); });
    FSettings.OnLoaded = [this] { ShowValues(); };
    try {
        FSettings.LoadSettings();
    } catch (...) {
        // The members go before the controls: the grid must not outlive its table.
        Release();
        throw;
    }
    SetControlText(LFisier, FSettings.FileLabel());
    // At the screen's centre, also where no window manager places it.
    const QRect area = ScreenWorkArea(this);
    move(CentredIn(area, size(), area).topLeft());
}

void TFrmZevuRavodaConfig::EnsurePagesBuilt()
{
    if (FPagesBuilt)
        return;
    FPagesBuilt = true;
    QWidget* pages[] = {FindControl(this, QStringLiteral("PPag2")), FindControl(this, QStringLiteral("PPag3")),
                        FindControl(this, QStringLiteral("PPag4")), FindControl(this, QStringLiteral("PPag5"))};
    // Controls made inside a shown panel would stay hidden: the page just
    // chosen is built hidden and shown again.
    QWidget* shown = nullptr;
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
    ShowValues();
    for (QWidget* page : pages) {
        // Translated as the first page was at the first show.
        SolveAdded(page);
        if (FThemed)
            ThemeApplyTo(page, true);
    }
}

TFrmZevuRavodaConfig::~TFrmZevuRavodaConfig() { Release(); }

void TFrmZevuRavodaConfig::Release()
{
    // The grid lets go of the price table before the settings that own it go.
    if (GPreturi) {
        GPreturi->SetDataSource(nullptr);
        DsPreturi->SetDataSet(nullptr);
    }
    FViewLista.reset();
    delete FDB;
    FDB = nullptr;
}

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
    QFont bold = font();
    bold.setPixelSize(16);
    bold.setBold(true);
    PSus->setFont(bold);
    QWidget* group = NewPanel(PSus, QStringLiteral("pGroupTheme"));
    group->setFont(font());
    group->resize(230, 36);
    BuildThemeSelector(group);
    AlignRight(group);
}

// The radios only stand here: the main window binds and handles them (it
// asks to restart and stores the theme once the window really closes).
void TFrmZevuRavodaConfig::BuildThemeSelector(QWidget* Group)
{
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
        SetControlChecked(radio, ThemeMode() == r.Mode);
        row->addWidget(radio);
    }
}

void TFrmZevuRavodaConfig::BuildBottom()
{
    PJos = NewPanel(this, QStringLiteral("PJos"));
    PJos->setFixedHeight(46);
    auto* row = new QHBoxLayout(PJos);
    row->setContentsMargins(8, 6, 8, 6);
    LFisier = NewLabel(PJos, QStringLiteral("LFisier"), QStringLiteral("Fisier"));
    QFont small = font();
    small.setPixelSize(11);
    LFisier->setFont(small);
    QPalette grey = LFisier->palette();
    grey.setColor(QPalette::WindowText, ToQColor(clGray));
    LFisier->setPalette(grey);
    row->addWidget(LFisier, 1);
    QWidget* save = NewButton(PJos, QStringLiteral("BSalveaza"), QStringLiteral("&Salveaza"),
                              QStringLiteral("mkSave_Green"), 160, 32, [this](QObject*) { BSalveazaClick(); });
    QWidget* exit = NewButton(PJos, QStringLiteral("BIesire"), QStringLiteral("Iesire"), QStringLiteral("mkExit_Orange"),
                              82, 32, [this](QObject*) { BIesireClick(); }, 0, false);
    SetHint(exit, QStringLiteral("Iesire"));
    save->setFixedSize(160, 32);
    exit->setFixedSize(82, 32);
    row->addWidget(save);
    row->addWidget(exit);
}

int TFrmZevuRavodaConfig::AddSettingRow(QWidget* Page, const char* KeyName, int Y)
{
    const QString key = QLatin1String(KeyName);
    const int rowIndex = FindSetting(key);
    const TSetareDef& def = SettingDefs[size_t(rowIndex)];
    QWidget* label = NewLabel(Page, QStringLiteral("L") + key, QString::fromUtf8(def.Eticheta), ControlX - LabelX - 8);
    label->move(LabelX, Y + 3);

    QWidget* control = nullptr;
    switch (def.Tip) {
    case tsText:
        control = NewEdit(Page, QStringLiteral("E") + key, EditWidth(key), [this](QObject* sender) { SeModifica(sender); });
        break;
    case tsDN:
        control = NewCheckBox(Page, QStringLiteral("K") + key, QStringLiteral("Da"),
                              [this](QObject* sender) { SeModifica(sender); });
        break;
    case tsCombo:
        control = NewComboList(Page, QStringLiteral("C") + key,
                               QString::fromUtf8(def.Elemente).split(QLatin1Char('|')), 200,
                               [this](QObject* sender) { SeModifica(sender); });
        break;
    }
    control->move(ControlX, Y);

    if (def.Alegere >= 0) {
        QWidget* pick = NewButton(Page, QStringLiteral("BAlege") + key, QStringLiteral("..."), QString(), 26, 23,
                                  [this](QObject* sender) { BAlegeClick(sender); }, def.Alegere);
        SetHint(pick, def.Alegere >= 10 ? QStringLiteral("Alege din baza de date ZQE")
                                        : QStringLiteral("Alege din ZevuRavoda"));
        pick->move(ControlX + control->width() + 4, Y);
    }
    QWidget* explanation = NewLabel(Page, QStringLiteral("LX") + key, QString::fromUtf8(def.Explicatie),
                                    ExplanationWidth, true);
    explanation->move(ExplanationX, Y);
    return Y + RowStep;
}

int TFrmZevuRavodaConfig::AddHeading(QWidget* Page, const QString& Name, const QString& Caption, int Y)
{
    QWidget* heading = NewLabel(Page, Name, Caption);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    heading->resize(heading->sizeHint());
    heading->move(LabelX, Y + 6);
    return Y + RowStep;
}

void TFrmZevuRavodaConfig::BuildPage1(QWidget* Page)
{
    int y = FirstRowY;
    for (const char* key : {"DBTYPE", "DBNAME", "PG_DBNAME", "NumeFirma", "CodSubunitate", "IntervalUpdate",
                            "TimeOutConectareOracle"})
        y = AddSettingRow(Page, key, y);
    QWidget* test = NewButton(Page, QStringLiteral("BTestBD"), QStringLiteral("Testeaza conexiunea"), QString(), 240,
                              32, [this](QObject*) { BTestBDClick(); });
    SetHint(test, QStringLiteral("Conectare la baza de date ZQE cu setarile de mai sus"));
    test->move(ControlX, y + 6);
}

void TFrmZevuRavodaConfig::BuildPage2(QWidget* Page)
{
    int y = AddSettingRow(Page, "Token_ZevuRavoda", FirstRowY);
    QWidget* token = Child(this, QStringLiteral("EToken_ZevuRavoda"));
    SetPasswordChar(token, true);
    QWidget* show = NewCheckBox(Page, QStringLiteral("KArataToken"), QStringLiteral("Arata tokenul"),
                                [this](QObject*) { KArataTokenClick(); });
    show->move(ControlX, FirstRowY + 26);
    y = AddSettingRow(Page, "INVENTORY_ID", y + 14);
    y = AddHeading(Page, QStringLiteral("LTZevuRavoda"), QStringLiteral("Ce exista in contul ZevuRavoda"), y);
    QWidget* line = NewLabel(Page, QStringLiteral("LXZevuRavoda"),
                             QStringLiteral("Cu tokenul de mai sus se citesc cataloagele, grupele de pret si "
                                            "statusurile comenzilor / retururilor, cu id-urile lor."),
                             ExplanationX + ExplanationWidth - LabelX);
    line->move(LabelX, y - 12);
    QWidget* read = NewButton(Page, QStringLiteral("BCitesteBL"), QStringLiteral("Citeste din ZevuRavoda"), QString(),
                              200, 30, [this](QObject*) { BCitesteBLClick(); });
    read->move(LabelX, y + 10);
    MemoBL = NewMemo(Page, QStringLiteral("MemoBL"));
    MemoBL->setGeometry(LabelX, y + 48, 1050, 352);
}

void TFrmZevuRavodaConfig::BuildPage3(QWidget* Page)
{
    int y = FirstRowY;
    for (const char* key : {"Gestiune", "IDArtCol", "UpdateStoc", "SimulareStoc", "InclusivStocPromis",
                            "UpdatePret", "SimularePret", "OraUpdatePret"})
        y = AddSettingRow(Page, key, y);
    y = AddHeading(Page, QStringLiteral("LTPreturi"), QStringLiteral("Grupele de pret ZevuRavoda [PRETURI]"), y);
    QWidget* line = NewLabel(Page, QStringLiteral("LXPreturi"),
                             QStringLiteral("O linie pe grupa: id-ul grupei de pret ZevuRavoda si simbolul categoriei "
                                            "de pret ZQE. Fara nicio linie preturile nu se trimit."),
                             ExplanationX + ExplanationWidth - LabelX);
    line->move(LabelX, y - 12);
    BuildPriceGrid(Page, y + 10);
}

void TFrmZevuRavodaConfig::BuildPriceGrid(QWidget* Page, int Y)
{
    QWidget* add = NewButton(Page, QStringLiteral("BAdaugaPret"), QStringLiteral("Adauga"), QStringLiteral("mkPlusAdd"), 32,
                             32, [this](QObject*) { BAdaugaPretClick(); }, 0, false);
    SetHint(add, QStringLiteral("Adauga"));
    add->move(LabelX, Y);
    QWidget* del = NewButton(Page, QStringLiteral("BStergePret"), QStringLiteral("Sterge"), QStringLiteral("mkMinusDel"), 32,
                             32, [this](QObject*) { BStergePretClick(); }, 0, false);
    SetHint(del, QStringLiteral("Sterge"));
    del->move(LabelX, Y + 36);

    DsPreturi = new TDataSource(this);
    DsPreturi->setObjectName(QStringLiteral("DsPreturi"));
    DsPreturi->SetDataSet(FSettings.MPreturi());
    GPreturi = new TTavrDBGrid(Page);
    GPreturi->setObjectName(QStringLiteral("GPreturi"));
    GPreturi->SetOptions(dgEditing | dgAlwaysShowEditor | dgTitles | dgIndicator | dgColumnResize | dgColLines |
                         dgRowLines | dgTabs | dgConfirmDelete);
    GPreturi->AllowedOps = aoInsert | aoDelete;
    GPreturi->AutoAppendOnMove = true;
    GPreturi->SetHasRefreshButton(false);
    const struct {
        const char* Field;
        const char* Title;
        int Width;
        TTavrDBColumnButtonStyle Button;
    } columns[] = {{"GRUPA", "Grupa de pret ZevuRavoda", 190, cbsLookupOnly},
                   {"SIMBOL", "Categorie de pret ZQE", 230, cbsLookupEdit}};
    for (const auto& c : columns) {
        auto* column = static_cast<TTavrDBColumn*>(GPreturi->Columns().Add());
        column->SetFieldName(QLatin1String(c.Field));
        column->Title()->SetCaption(QLatin1String(c.Title));
        column->SetWidth(c.Width);
        column->SetButtonStyle(c.Button);
    }
    GPreturi->SetDataSource(DsPreturi);
    GPreturi->InitForLoaded();
    GPreturi->OnEditButtonClick = [this](QObject*) { GPreturiEditButtonClick(); };
    GPreturi->setGeometry(LabelX + 40, Y, 480, 173);
}

void TFrmZevuRavodaConfig::BuildPage4(QWidget* Page)
{
    int y = FirstRowY;
    for (const char* key : {"PreluareComenzi", "DataInceputComenzi", "IDPartCol", "SimbolCont", "IDArt_TaxaLivrare",
                            "IPRestServer", "PortRestServer"})
        y = AddSettingRow(Page, key, y);
    y = AddHeading(Page, QStringLiteral("LTNOUA"),
                   QStringLiteral("Statusurile comenzilor in ZevuRavoda [STATUS_COMANDA]"), y);
    for (const char* key : {"NOUA", "PRELUATA", "ANULATA", "ANULATA_PRELUATA"})
        y = AddSettingRow(Page, key, y);
}

void TFrmZevuRavodaConfig::BuildPage5(QWidget* Page)
{
    int y = FirstRowY;
    for (const char* key :
         {"GenerareAnulari", "GenerareFactStorno", "GestiuneRetur", "PDFListVer", "CORECTIE", "GenerareRetur"})
        y = AddSettingRow(Page, key, y);
    y = AddHeading(Page, QStringLiteral("LTCOMPLETAT"),
                   QStringLiteral("Statusurile retururilor in ZevuRavoda [STATUS_RETUR]"), y);
    for (const char* key : {"COMPLETAT", "COMPLETAT_PRELUAT", "PRODUS_ACCEPTAT"})
        y = AddSettingRow(Page, key, y);
}

// --- values ---

void TFrmZevuRavodaConfig::ShowValues()
{
    for (size_t i = 0; i < SettingDefs.size(); ++i) {
        const TSetareDef& def = SettingDefs[i];
        const QString key = QLatin1String(def.Cheie);
        QWidget* control = Child(this, SettingControlName(int(i)));
        if (!control)
            continue; // its page is not built yet: it shows the value when it is
        switch (def.Tip) {
        case tsText:
            SetControlText(control, FSettings.Text(key));
            break;
        case tsDN:
            SetControlChecked(control, FSettings.Checked(key));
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
    const QString name = control->objectName();
    const int row = FindSetting(name.mid(1));
    if (row < 0 || SettingControlName(row).compare(name, Qt::CaseInsensitive) != 0)
        return;
    const QString key = QLatin1String(SettingDefs[size_t(row)].Cheie);
    switch (SettingDefs[size_t(row)].Tip) {
    case tsText:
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

void TFrmZevuRavodaConfig::UpdateDaNuCaption(QObject* Control)
{
    auto* box = qobject_cast<QWidget*>(Control);
    if (!box || SameText(box->objectName(), QStringLiteral("KArataToken")))
        return;
    SetControlText(box, ControlChecked(box) ? QStringLiteral("Da") : QStringLiteral("Nu"));
}

void TFrmZevuRavodaConfig::KArataTokenClick()
{
    SetPasswordChar(Child(this, QStringLiteral("EToken_ZevuRavoda")),
                    !ControlChecked(Child(this, QStringLiteral("KArataToken"))));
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
    SetControlText(LFisier, FSettings.FileLabel());
    return saved;
}

bool TFrmZevuRavodaConfig::TavrTitleFormCloseQuery()
{
    PostPrices();
    if (!FSettings.Modificat())
        return true;
    switch (FShow(QStringLiteral("Ai modificat setarile. Le salvezi?"), mtConfirmation,
                  TMsgDlgButtons{mbYes, mbNo, mbCancel}, mbYes)) {
    case mrYes:
        return SaveSettings();
    case mrNo:
        return true;
    default:
        return false;
    }
}

void TFrmZevuRavodaConfig::closeEvent(QCloseEvent* event)
{
    // An error while asking keeps the window open, with its values.
    event->ignore();
    TTavrMainWnd::closeEvent(event);
}

QList<QObject*> TFrmZevuRavodaConfig::Components() const
{
    // Listing completes the window: the object itself is never const.
    const_cast<TFrmZevuRavodaConfig*>(this)->EnsurePagesBuilt();
    return TTavrMainWnd::Components();
}

void TFrmZevuRavodaConfig::showEvent(QShowEvent* event)
{
    TTavrMainWnd::showEvent(event);
    if (!FThemed && ThemeIsActive()) {
        FThemed = true;
        ThemeApplyTo(this, true);
    }
    // The drawn radio buttons fill their face with their own colour: the theme panel's.
    QWidget* group = Child(this, QStringLiteral("pGroupTheme"));
    for (QWidget* radio : group->findChildren<QWidget*>())
        SetControlColor(radio, ControlColor(group));
}

void TFrmZevuRavodaConfig::BSalveazaClick()
{
    PostPrices();
    SaveSettings();
}

void TFrmZevuRavodaConfig::BIesireClick() { close(); }

// --- the price grid ---

void TFrmZevuRavodaConfig::BAdaugaPretClick()
{
    TMemTable* prices = FSettings.MPreturi();
    PostPrices();
    prices->Append();
    PickPriceGroup(true);
}

void TFrmZevuRavodaConfig::BStergePretClick()
{
    TMemTable* prices = FSettings.MPreturi();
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
    if (SameText(field->FieldName(), QStringLiteral("GRUPA")))
        PickPriceGroup(FSettings.MPreturi()->IsEmpty() && FSettings.MPreturi()->State() != dsInsert);
    else if (SameText(field->FieldName(), QStringLiteral("SIMBOL")))
        PickPriceCategory();
}

void TFrmZevuRavodaConfig::PickPriceGroup(bool NoCurrent)
{
    TMemTable* prices = FSettings.MPreturi();
    QString value = NoCurrent ? QString() : prices->FieldByName(QStringLiteral("GRUPA"))->AsString().trimmed();
    if (!PickFromZevuRavoda(1, GPreturi, value)) {
        if (prices->State() == dsInsert)
            prices->Cancel();
        return;
    }
    if (!prices->IsEmpty() || Editing(prices)) {
        if (!Editing(prices))
            prices->Edit();
    } else {
        prices->Append();
    }
    prices->FieldByName(QStringLiteral("GRUPA"))->SetAsString(value);
    if (!prices->FieldByName(QStringLiteral("SIMBOL"))->AsString().trimmed().isEmpty())
        prices->Post();
    else
        GPreturi->SetSelectedIndex(1);
    if (GPreturi->isVisible() && GPreturi->isEnabled())
        GPreturi->setFocus();
}

void TFrmZevuRavodaConfig::PickPriceCategory()
{
    TMemTable* prices = FSettings.MPreturi();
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
    const QString key = button->objectName().mid(6);
    QWidget* edit = Child(this, QStringLiteral("E") + key);
    const int row = FindSetting(key);
    if (!edit || row < 0 || SettingDefs[size_t(row)].Tip != tsText)
        return;
    const int tag = ControlTag(button);
    QString current = ControlText(edit).trimmed();
    if (tag == 10) {
        // A list of warehouses: the pick adds one.
        QStringList codes;
        for (const QString& item : current.split(QLatin1Char(';')))
            if (!item.trimmed().isEmpty())
                codes << item.trimmed();
        QString value = codes.isEmpty() ? QString() : codes.last();
        if (!PickFromErp(10, edit, value))
            return;
        bool listed = false;
        for (const QString& code : codes)
            listed = listed || SameText(code, value);
        if (!listed)
            codes << value;
        SetControlText(edit, codes.join(QLatin1Char(';')));
        return;
    }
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
    if (!FErp.ReadErpList(Kind, rows))
        return false;
    return ShowPickList(TErpConnection::ErpListTitle(Kind), Control, rows, Value);
}

bool TFrmZevuRavodaConfig::PickFromZevuRavoda(int Kind, QWidget* Control, QString& Value)
{
    TPickRows rows;
    if (!FLists.ReadList(FSettings.SettingValue(QStringLiteral("Token_ZevuRavoda")), Kind, rows))
        return false;
    return ShowPickList(TZevuRavodaLists::ListTitle(Kind), Control, rows, Value);
}

bool TFrmZevuRavodaConfig::ShowPickList(const QString& Title, QWidget* Control, const TPickRows& Rows, QString& Value)
{
    FErp.EnsureEditorSession();
    if (!FDB) {
        FDB = new TDBZevuRavodaConfig(this);
        FViewLista.reset(FDB->VLista->GetView(0));
        DataViewPropsOf(FViewLista.get())->OnChoose = [this](QChar&, TDataSet* DataSet, bool& CanChoose) {
            PickListChoose(DataSet, CanChoose);
        };
    }
    const int preselected = FDB->FillList(Rows, Value);
    FDB->VLista->SetCaption(Title);
    FDB->OpenView(FViewLista.get());
    if (preselected > 0)
        FViewLista->Locate(QStringLiteral("NR"), preselected);
    FIdAles.clear();
    QChar key(13);
    DataViewPropsOf(FViewLista.get())->ShowSearch(key, Control, -1, preselected > 0 ? preselected : -1, -1);
    // The window takes the keyboard back, also where no window manager gives
    // it back: Alt and a page's digit switch pages at once, and no key goes
    // to the edit as text.
    activateWindow();
    if (FIdAles.isEmpty())
        return false;
    Value = FIdAles;
    return true;
}

void TFrmZevuRavodaConfig::PickListChoose(TDataSet* DataSet, bool& CanChoose)
{
    FIdAles = DataSet->FieldByName(QStringLiteral("ID"))->AsString().trimmed();
    CanChoose = !FIdAles.isEmpty();
}

// --- the buttons of the pages ---

void TFrmZevuRavodaConfig::BTestBDClick() { FErp.TestConnection(); }

void TFrmZevuRavodaConfig::BCitesteBLClick()
{
    QStringList lines;
    if (FLists.Overview(FSettings.SettingValue(QStringLiteral("Token_ZevuRavoda")), lines))
        SetControlText(MemoBL, lines.join(QLatin1Char('\n')));
}
