#pragma once
// The editor of a form's field templates ("Wizzard records"): one template
// of a folder shown as a grid of steps, the templates of the folder to
// switch between, deleting lines, toggling the two flags of a line, saving
// under the template's name or a new one. A template is a memory-table file
// (folder + name + ".FDS"); "Wizzard.ini" in the folder remembers the last
// one ([TEMPLATE] NAME).
//
// Built on plain Qt widgets until the forms and grid layers exist; the pick
// list and the text input box of the upper layers come in through hooks.
#include "framework/data/DataState.h"

#include <QDialog>
#include <QStringList>
#include <functional>
#include <memory>

class QLabel;
class QPushButton;
class QTableWidget;
class QTimer;
class TMemTable;

// The pick-list dialog of the input controls: shows the items beside a
// control, answers the chosen index or -1. Without it a plain Qt list asks.
inline std::function<int(QWidget* beside, const QString& caption, const QStringList& items, int selected)>&
    ShowListDlgHook = DataState.ShowListDlgHook;
int ChooseFromList(QWidget* beside, const QString& caption, const QStringList& items, int selected);
// The text input box of the core services: false when cancelled.
inline std::function<bool(const QString& caption, const QString& prompt, QString& value)>& InputQueryHook =
    DataState.InputQueryHook;
bool AskText(const QString& caption, const QString& prompt, QString& value);

// The template table's fields: Order, Name, Type, Label, Value, IsDefault,
// IsModify, with the index "Order" current; empty and open.
void CreateTemplateTable(TMemTable& table);
// Loads a template file into the table with the index "Order" current.
void LoadTemplateTable(TMemTable& table, const QString& fileName);

class TTavrMemoEditFrm : public QDialog {
    Q_OBJECT
public:
    // before: opened to choose the template to record into (only "Start
    // RECORD"); otherwise to review and save a recording. Answers the modal
    // result; path and name come back as the user left them.
    static int Execute(bool before, QString& aFPath, QString& aFName);
    // The editor itself, not yet shown (Execute shows it modally).
    TTavrMemoEditFrm(bool before, const QString& path, const QString& name, QWidget* owner = nullptr);
    ~TTavrMemoEditFrm() override;

    QString FPath;
    QString FNAme;
    bool Modificat = false;
    bool FaraBlend = false;

    TMemTable* CD() const { return FCD.get(); }
    QPushButton *BOpen, *BSaveAs, *BStart, *BClose, *BSave, *BDeleteAll, *BDelete;
    QTableWidget* Grid;

    // The buttons' actions.
    void BSaveClick();
    void BSaveAsClick();
    void BOpenClick();
    void BDeleteClick();
    void BDeleteAllClick();
    // The edit button of the Implicit and Modific cells: the flag flips.
    void ToggleFlag(int row, int column);
    // One step of the fade-in; false once it is done.
    bool BlendTick();

    // Leaving with unsaved changes asks first (except through "Start RECORD").
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QString TemplateFile(const QString& name) const;
    // Reads the current template into the grid.
    void LoadCurrent();
    void ShowTable();
    void CellEdited(int row, int column);

    std::unique_ptr<TMemTable> FCD;
    QTimer* FBlendTimer;
    bool FFilling = false;
    bool FShownOnce = false;
};
