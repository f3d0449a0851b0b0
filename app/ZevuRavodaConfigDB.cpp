#include "app/ZevuRavodaConfigDB.h"

#include "framework/data/TavrDBSQLProperty.h"
#include "framework/data/TavrDBSQLTable.h"
#include "framework/data/TavrSQLConnection.h"
#include "framework/grid/TavrDBColumn.h"
#include "framework/grid/TavrDBSearchGrids.h"
#include "framework/search/TavrDBDataView.h"
#include "framework/translation/TranslatedTexts.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/MemTable.h"
#include "platform/db/LocalSql.h"
#include "platform/grid/DBGrids.h"

TDBZevuRavodaConfig::TDBZevuRavodaConfig(QObject* owner)
    : TTavrDBModule(owner), SqlLitConnection(new TTavrSQLConnection(this)), FDLocalSQL(new TLocalSQL(this)),
      Lista(new TMemTable(this)), VLista(new TTavrDBDataViewInfo(this))
{
    setObjectName(QStringLiteral("DBZevuRavodaConfig"));
    SqlLitConnection->setObjectName(QStringLiteral("SqlLitConnection"));
    SqlLitConnection->SetDriverName(QStringLiteral("SQLite"));
    SqlLitConnection->SetLoginPrompt(false);
    FDLocalSQL->setObjectName(QStringLiteral("FDLocalSQL"));
    Lista->setObjectName(QStringLiteral("Lista"));
    VLista->setObjectName(QStringLiteral("VLista"));
    VLista->SetCaption(QStringLiteral("Alege"));
    // Every pick sets the caption to its list's title (a catalogue item of
    // its own): the view's caption, and its form's, is never translated or
    // stored as one text for every list.
    MarkDataText(VLista);
    VLista->Width = 640;
    VLista->Height = 420;
    VLista->EditMode = {};
    VLista->ViewMode = vmTable;
    VLista->SetSQLText(QStringLiteral("SELECT * FROM Lista"));
    VLista->GetViewClosed = true;
    VLista->PermissionName = QStringLiteral("ZEVURAVODA");
    VLista->OnCustomizeSqlText = [this](QObject*) { VListaCustomizeSqlText(); };
    VLista->OnCustomizeSearchGridProps = [](QWidget* Grid, TDataSet* View) {
        // The name first, the id right-aligned, then the detail; the row number stays hidden.
        auto* grid = qobject_cast<TCustomDBGrid*>(Grid);
        if (!grid)
            return;
        // The rows come in the source's order; the operator may still sort by a title.
        if (auto* search = qobject_cast<TTavrDBSearchGrid*>(Grid))
            search->KeepSourceOrder = true;
        grid->Columns().Clear();
        const struct {
            const char* Field;
            const char* Title;
            TAlignment Alignment;
            int Width;
        } columns[] = {{"DENUMIRE", "Denumire", taLeftJustify, 210},
                       // Room for a 15-digit id: a right-aligned id cut by its
                       // column loses its first digits and reads as another.
                       {"ID", "Cod", taRightJustify, 110},
                       {"DETALII", "Detalii", taLeftJustify, 150}};
        for (const auto& c : columns) {
            TColumn* column = grid->Columns().Add();
            column->SetFieldName(QLatin1String(c.Field));
            column->Title()->SetCaption(QLatin1String(c.Title));
            // The list's own alignment, kept as a chosen one: the search
            // form gives every text column its default (left) at each show.
            if (auto* own = qobject_cast<TTavrDBColumn*>(column); own && c.Alignment != taLeftJustify)
                own->SetColAlign(c.Alignment == taRightJustify ? 1 : 2);
            else
                column->SetAlignment(c.Alignment);
            column->SetWidth(c.Width);
            // The grid sizes a column after its field's display width.
            if (TField* field = View ? View->FindField(QLatin1String(c.Field)) : nullptr)
                field->SetDisplayWidth(c.Width / 8);
        }
    };
    VLista->Loaded();
    TavrDBModuleCreate();
}

TDBZevuRavodaConfig::~TDBZevuRavodaConfig() { FDLocalSQL->ClearDataSets(); }

void TDBZevuRavodaConfig::TavrDBModuleCreate()
{
    if (!Lista->Active()) {
        Lista->FieldDefs().Add(QStringLiteral("NR"), ftInteger);
        Lista->FieldDefs().Add(QStringLiteral("ID"), ftWideString, 50);
        Lista->FieldDefs().Add(QStringLiteral("DENUMIRE"), ftWideString, 200);
        Lista->FieldDefs().Add(QStringLiteral("DETALII"), ftWideString, 200);
        Lista->CreateDataSet();
    }
    if (!SqlLitConnection->Connected())
        SqlLitConnection->Open();
    FDLocalSQL->SetConnection(SqlLitConnection);
    SetSQLConnection(SqlLitConnection);
    VLista->SetSQLConnection(SqlLitConnection);
}

void TDBZevuRavodaConfig::VListaCustomizeSqlText()
{
    if (!FDLocalSQL->Active())
        FDLocalSQL->SetActive(true);
    FDLocalSQL->ClearDataSets();
    FDLocalSQL->AddDataSet(Lista, QStringLiteral("Lista"));
    VLista->SetSQLText(QStringLiteral("SELECT NR, ID, DENUMIRE, DETALII FROM Lista ORDER BY NR"));
}
int TDBZevuRavodaConfig::FillList(const TPickRows& Rows, const QString& Value)
{
    const QString wanted = Value.trimmed();
    int preselected = -1;
    Lista->DisableControls();
    try {
        Lista->EmptyDataSet();
        for (int i = 0; i < Rows.size(); ++i) {
            const TPickRow& row = Rows[i];
            const qsizetype tab = row.Text.indexOf(QLatin1Char('\t'));
            const QString name = tab < 0 ? row.Text : row.Text.left(tab);
            const QString detail = tab < 0 ? QString() : row.Text.mid(tab + 1);
            // Texts longer than the fields are cut to their sizes.
            Lista->AppendRecord({i + 1, row.Id.left(50), name.left(200), detail.left(200)});
            if (preselected < 0 && !wanted.isEmpty() && row.Id.trimmed().compare(wanted, Qt::CaseInsensitive) == 0)
                preselected = i + 1;
        }
    } catch (...) {
        Lista->EnableControls();
        throw;
    }
    Lista->EnableControls();
    return preselected;
}

void TDBZevuRavodaConfig::OpenView(TDataSet* View)
{
    if (auto* view = qobject_cast<TTavrDBSQLTable*>(View))
        view->SetConnection(SqlLitConnection);
    if (View->Active())
        View->Close();
    // A new list, in its source's order: a sort the operator made by a title
    // was the last list's.
    if (auto* table = qobject_cast<TMemTable*>(View))
        table->SetIndexName(QString());
    View->Open();
}
