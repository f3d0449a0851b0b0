#pragma once
// The window of the editor's pick dialog: a list's view in the framework's
// list grid, placed beside the control the pick started from. Typing moves
// to the row that starts with the text typed; Enter or a double click
// chooses the current row (when OnChoose lets it), Escape closes without a
// choice.
#include <QDialog>
#include <functional>

class TDataSet;
class TDataSource;
class TTavrDBGrid;

class TPickListForm : public QDialog {
    Q_OBJECT
public:
    // View: the open dataset with "DENUMIRE", "ID" and "DETALII".
    TPickListForm(QWidget* owner, TDataSet* View, const QString& Caption);
    ~TPickListForm() override;

    TTavrDBGrid* Grid() const { return FGrid; }
    // Called when the operator chooses the current row; CanChoose false
    // refuses it and the window stays open.
    std::function<void(TDataSet* DataSet, bool& CanChoose)> OnChoose;

    // Shows the window modally beside Control (centred on the screen when
    // Control is null or not shown); true when a row was chosen.
    bool Execute(QWidget* Control);
    // Chooses the current row, as Enter does.
    void Choose();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TDataSet* FView;
    TDataSource* FSource;
    TTavrDBGrid* FGrid;
};
