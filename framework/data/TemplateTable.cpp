/*
 * Asks the user to pick from a list and prepares the template table, either empty or from a file,
 * with the index "Order" current. A pick goes to the installed hook first, then to the silent
 * answer, and only then to a Qt dialog.
 */
#include "framework/data/TemplateTable.h"
#include "framework/core/TavrGlobals.h"
#include "framework/core/TavrMultiLangDlg.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/MemTable.h"

#include <QInputDialog>

int ChooseFromList(QWidget* beside, const QString& caption, const QStringList& items, int selected)
{
    if (ShowListDlgHook)
        return ShowListDlgHook(beside, caption, items, selected);
    // Answered without a window: the preselected item.
    if (QuietAnswers && !RecorderOn)
        return selected;
    bool ok = false;
    // The dialog answers with a text, which is turned back into an index, so equal items give the
    // first one's index. Cancel gives -1, and a selected of -1 opens on the first item.
    const QString chosen = QInputDialog::getItem(beside, caption, caption, items, qMax(0, selected), false, &ok);
    return ok ? int(items.indexOf(chosen)) : -1;
}

void CreateTemplateTable(TMemTable& table)
{
    table.Close();
    table.FieldDefs().Clear();
    table.FieldDefs().Add(QStringLiteral("Order"), ftInteger);
    table.FieldDefs().Add(QStringLiteral("Name"), ftString, 100);
    table.FieldDefs().Add(QStringLiteral("Type"), ftInteger);
    table.FieldDefs().Add(QStringLiteral("Label"), ftWideString, 50);
    table.FieldDefs().Add(QStringLiteral("Value"), ftWideString, 100);
    table.FieldDefs().Add(QStringLiteral("IsDefault"), ftInteger);
    table.FieldDefs().Add(QStringLiteral("IsModify"), ftInteger);
    table.IndexDefs().Clear();
    table.CreateDataSet();
    table.AddIndex(QStringLiteral("Order"), QStringLiteral("Order"));
    table.SetIndexName(QStringLiteral("Order"));
}

void LoadTemplateTable(TMemTable& table, const QString& fileName)
{
    table.Close();
    // The old index is released and its definition dropped before the load, so AddIndex defines
    // "Order" anew on the loaded rows.
    table.SetIndexName(QString());
    table.IndexDefs().Clear();
    table.LoadFromFile(fileName);
    table.AddIndex(QStringLiteral("Order"), QStringLiteral("Order"));
    table.SetIndexName(QStringLiteral("Order"));
}
