#include "framework/forms/TavrLineImport.h"

#include "framework/forms/TavrImportLookup.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/FieldDefs.h"

namespace {
bool Editing(const TDataSet* D) { return D->State() == dsEdit || D->State() == dsInsert; }

void EnsureEditing(TDataSet* D)
{
    if (!Editing(D))
        D->Edit();
}

TField* FieldOf(TDataSet* D, const QString& Name) { return D && D->Active() ? D->FindField(Name) : nullptr; }

// The header field N from the source's column: through its lookup when
// that can look the code up, else straight into the field. A look-up that
// does not end with OK leaves the code the lookup held before the import
// (not the one before its last search, which may be long outdated).
void ImportHeaderValue(TField* Column, TField* Target, ITavrImportLookup* Lookup)
{
    if (Lookup && Lookup->HasClickHandler())
        Lookup->CallClickHandler();
    if (Lookup && Lookup->HasLookupSource()) {
        const qint64 old = Lookup->CurrentCode();
        Lookup->SetKeyValue(Column->AsLargeInt());
        Lookup->OwnClick();
        if (Lookup->SearchResult() != 1)
            Lookup->SetKeyValue(old);
        return;
    }
    Target->SetValue(Column->Value());
}
} // namespace

void ImportLines(TDataSet* Info, const TLineImportTarget& Target)
{
    if (!Info || !Info->Active() || Info->IsEmpty() || !Target.Lines)
        return;
    const int columns = Info->Fields().Count();
    QList<bool> used(columns, false);
    for (Info->First(); !Info->Eof(); Info->Next()) {
        bool appended = false;
        for (int i = 0; i < columns; ++i) {
            TField* column = Info->Fields()[i];
            TField* target = FieldOf(Target.Lines, column->FieldName());
            TDataSet* owner = Target.Lines;
            if (!target) {
                target = FieldOf(Target.LinesExt, column->FieldName());
                owner = Target.LinesExt;
            }
            used[i] = target != nullptr;
            if (!target)
                continue;
            if (!appended) {
                Target.Lines->Append();
                appended = true;
            }
            if (owner == Target.LinesExt)
                EnsureEditing(owner);
            target->SetValue(column->Value());
        }
        if (appended && Target.AfterLine)
            Target.AfterLine();
    }
    // Each append posted the line before it; the last one stays in insert
    // state, for the document's own save (or its descendant) to finish.

    Info->First();
    for (int i = 0; i < columns; ++i) {
        if (used[i])
            continue;
        TField* column = Info->Fields()[i];
        const QString name = column->FieldName().toUpper();
        if (TField* field = FieldOf(Target.Master, name)) {
            ImportHeaderValue(column, field, Target.LookupFor ? Target.LookupFor(name) : nullptr);
        } else if (TField* ext = FieldOf(Target.MasterExt, name)) {
            EnsureEditing(Target.MasterExt);
            ext->SetValue(column->Value());
        }
    }
}
