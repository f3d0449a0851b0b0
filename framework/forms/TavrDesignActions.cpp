// The data edit form's handlers of designed controls with an action code:
// glass buttons that run an SQL view or a document command, lookups that
// offer to import lines after their pick, and the import itself.
#include "framework/core/TavrMultiLangDlg.h"
#include "framework/core/uCustomStrings.h"
#include "framework/core/TexteCtrl32.h"
#include "framework/core/TavrUiRoutines.h"
#include "framework/data/TavrDBTables.h"
#include "framework/forms/FormsState.h"
#include "framework/forms/TavrDBEditForm.h"
#include "framework/forms/TavrImportLookup.h"
#include "framework/forms/TavrLineImport.h"
#include "framework/look/TavrNiceButton.h"
#include "platform/Component.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/MemTable.h"

#include <QAction>
#include <QMenu>

namespace {
// Codes up to and including this base go to the SQL view; a higher one names a popup item by the
// difference, so 10012 fires the item whose Tag is 12.
constexpr int kMenuCodeBase = 10000;

// Designed buttons and lookups are nice buttons keeping their code in ImageIndex.
int ActionCode(const QObject* Sender)
{
    const auto* button = qobject_cast<const TTavrNiceButton*>(Sender);
    return button ? button->ImageIndex : 0;
}

// The first item without sub-items whose Tag is Tag, depth first in menu order.
QAction* LeafWithTag(const QMenu* Menu, int Tag)
{
    // An action that opens a submenu is only descended into, so its own Tag is not compared even
    // when it equals the wanted one.
    for (QAction* a : Menu->actions()) {
        if (a->menu()) {
            if (QAction* found = LeafWithTag(a->menu(), Tag))
                return found;
        } else if (!a->isSeparator() && ComponentTag(a) == Tag) {
            return a;
        }
    }
    return nullptr;
}
} // namespace

TTavrDBMasterTable* TTavrDBEditForm::MasterTable() const
{
    // Null also when the main source shows a dataset of another class, so callers test the result
    // before touching lines or extensions.
    return MainSource ? qobject_cast<TTavrDBMasterTable*>(MainSource->DataSet()) : nullptr;
}

void TTavrDBEditForm::Design_SetPopupDocs(QMenu* aPopupDocs)
{
    PopupDocs = aPopupDocs;
    if (PopupDocs)
        AddMenuShortcutTexts(PopupDocs);
}

void TTavrDBEditForm::Design_GlassButtonClick(QObject* Sender)
{
    const int code = ActionCode(Sender);
    TDataSet* master = MainSource ? MainSource->DataSet() : nullptr;
    // This branch returns before the dataset state is looked at, so an SQL view opens even while
    // the record is being edited.
    if (code <= kMenuCodeBase) {
        if (master && FormsState.ShowDesignSQL)
            FormsState.ShowDesignSQL(master, code);
        return;
    }
    if (!PopupDocs || !master)
        return;
    // A document command is dropped silently while the master record is in edit, insert or key
    // search; it runs only once that state is left.
    const TDataSetState state = master->State();
    if (state == dsEdit || state == dsInsert || state == dsSetKey)
        return;
    if (QAction* item = LeafWithTag(PopupDocs, code - kMenuCodeBase))
        item->trigger();
}

void TTavrDBEditForm::Design_LookupComeback(QObject* Sender)
{
    const int code = ActionCode(Sender);
    TTavrDBMasterTable* master = MasterTable();
    // Zero is also what ActionCode gives for a sender that is not a nice button, so such a sender
    // ends here.
    if (code <= 0 || !master)
        return;
    QString caption;
    // The cursor is owned here and outlives both the question and the import; ExecuteImport only
    // borrows it.
    const std::unique_ptr<TMemTable> cursor(master->CursorFromDesignSQL(code, caption));
    if (!cursor || cursor->IsEmpty())
        return;
    // A sender that is no import lookup still gets the question, with an empty text in place of
    // the picked value.
    auto* lookup = qobject_cast<ITavrImportLookup*>(Sender);
    const QString shown = lookup ? lookup->DisplayText() : QString();
    if (TavrMessageDlg(FormatText(MLCtrl32()->Text(QStringLiteral("mlImportLiniiSPeAcestDocumentContinui")), {shown}),
                       caption, mtWarning, 0, TMsgDlgButtons{mbYes, mbNo}, mbNo, 0) == mrYes)
        ExecuteImport(cursor.get());
}

void TTavrDBEditForm::ExecuteImport(TDataSet* Info)
{
    TTavrDBMasterTable* master = MasterTable();
    if (!master || !master->MainDetail)
        return;
    TLineImportTarget target;
    target.Master = master;
    target.MasterExt = master->TblExtensie();
    target.Lines = master->MainDetail;
    target.LinesExt = master->MainDetail->TblExtensie();
    // Both callbacks hold the bare form pointer, so they may be called only while this form lives.
    target.LookupFor = [this](const QString& Field) { return ImportLookupFor(Field); };
    target.AfterLine = [this] { Design_AfterLinieImportata(); };
    ImportLines(Info, target);
}

ITavrImportLookup* TTavrDBEditForm::ImportLookupFor(const QString& Field) const
{
    for (QObject* c : Components()) {
        auto* lookup = qobject_cast<ITavrImportLookup*>(c);
        // Only the lookup's field name is upper-cased, so Field must arrive in upper case:
        // "CODART" finds a lookup linked to "CodArt", while "CodArt" finds none. Lookups linked to
        // another data source are passed over.
        if (lookup && lookup->LinkDataSource() == MainSource && lookup->LinkDataField().toUpper() == Field)
            return lookup;
    }
    return nullptr;
}
