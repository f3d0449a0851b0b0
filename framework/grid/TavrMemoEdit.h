#pragma once
// The editor of a form's field templates ("Wizzard records"): one template
// of a folder shown in the configurable grid, the templates of the folder to
// switch between, deleting lines, toggling the two flags of a line, saving
// under the template's name or under a name the text input box asks for. A
// template is a memory-table file (folder + name + ".FDS"); "Wizzard.ini"
// in the folder remembers the last one ([TEMPLATE] NAME). InitGridUnit
// installs it as the data layer's template editor.
#include "framework/forms/TavrDBEditForm.h"

#include <QString>

class QTimer;
class TDataSource;
class TMemTable;
class TTavrDBGrid;
class TTavrGlassButton;

class TTavrMemoEditFrm : public TTavrDBEditForm {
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

    TMemTable* CD = nullptr;
    TDataSource* DataSource1 = nullptr;
    TTavrDBGrid* Grid = nullptr;
    TTavrGlassButton *BOpen = nullptr, *BSaveAs = nullptr, *BStart = nullptr, *BClose = nullptr, *BSave = nullptr,
                     *BDeleteAll = nullptr, *BDelete = nullptr;

    // The buttons' actions.
    void BSaveClick();
    void BSaveAsClick();
    void BOpenClick();
    void BDeleteClick();
    void BDeleteAllClick();
    // The edit button of the Implicit and Modific cells: the flag of the
    // current line flips.
    void GridEditButtonClick();
    // One step of the fade-in; false once it is done.
    bool BlendTick();

    // Leaving with unsaved changes asks first (except through "Start RECORD").
    void done(int result) override;

protected:
    void DoShow() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QString TemplateFile(const QString& name) const;
    // Reads the current template into the table.
    void LoadCurrent();
    void MakeColumns();

    QTimer* FBlendTimer = nullptr;
    bool FShownOnce = false;
};
