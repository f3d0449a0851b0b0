#pragma once
// The record navigator of the data edit forms: a toolbar of kind buttons
// bound through a data source to a master table. Each click becomes one
// navigator operation on the table (edit, post, cancel, delete, append,
// next, previous) between BeforeOperation and AfterOperation; the buttons
// follow the table's state, the edit mode of the view the record came
// from, the toolbar's options and the record's "Anulat" and "Blocat" flags.
#include "framework/data/TavrCustomizers.h"
#include "framework/data/TavrDBTypes.h"
#include "framework/look/TavrToolbars.h"
#include "platform/dataset/DataSource.h"

#include <QFlags>
#include <functional>

class TTavrDBMasterTable;
class TTavrDBSearchBaseForm;
class TTavrForm;

enum TTavrDBNavigatorOperation { nopCancel, nopDelete, nopAppend, nopEdit, nopPost, nopNext, nopPrev, nopCancelAppend };
enum TTavrDBNavigateOption { noEdit = 1, noNavigate = 2, noInsert = 4 };
Q_DECLARE_FLAGS(TTavrDBNavigateOptions, TTavrDBNavigateOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TTavrDBNavigateOptions)

// A link that reports its activity, dataset and editing changes.
class TTavrDBParentDataLink : public TDataLink {
public:
    using TNotifyEvent = std::function<void(TTavrDBParentDataLink* Sender)>;
    TNotifyEvent FOnActiveChanged, FOnDataSetChanged, FOnEditingChanged;

protected:
    void ActiveChanged() override;
    void DataSetChanged() override;
    void EditingChanged() override;
};

class TTavrDBNavigatorToolbar : public TTavrBtnToolbar, public ITavrCustomized {
    Q_OBJECT
public:
    using TOperationEvent = std::function<void(QObject* Owner, TTavrDBNavigatorOperation op)>;

    explicit TTavrDBNavigatorToolbar(QWidget* AOwner = nullptr);
    ~TTavrDBNavigatorToolbar() override;

    TDataSource* DataSource() const { return FDataLink.DataSource(); }
    void SetDataSource(TDataSource* Value) { FDataLink.SetDataSource(Value); }
    TTavrDBNavigateOptions NavigateOptions() const { return FNavigateOptions; }
    // Stores the options and updates the buttons.
    void SetNavigateOptions(TTavrDBNavigateOptions Value);

    // A kind button on the toolbar was clicked.
    void ClickMe(int Kind) override;
    virtual void ApplyCustomizers();
    // One operation with its events, wait cursor and messages.
    virtual void DoOperation(TTavrDBNavigatorOperation op);
    // The editing and the browsing layouts of the buttons.
    void Edit();
    void View();
    // Closes the parent form once per operation.
    void CloseForm();
    // Drops the changes without asking.
    void ForceCancel();
    // A document open beside its list: blocks the list's controls (the
    // program is winding up), and shows the list at the document after a
    // save.
    void BlockViewControls();
    void UpdateViewIF_MultiDocument(bool isNewRecord);

    TTavrCustomizer* GetCustomizer(int Index) const override { return FCustomizers.GetCustomizer(Index); }
    void AddCustomizer(TTavrCustomizer* Customizer) override { FCustomizers.AddCustomizer(Customizer); }
    void RemoveCustomizer(TTavrCustomizer* Customizer) override { FCustomizers.RemoveCustomizer(Customizer); }
    void RemoveAll(bool FreeOnRemove) override { FCustomizers.RemoveAll(FreeOnRemove); }

    TOperationEvent BeforeOperation, AfterOperation;
    std::function<void(QObject* Sender)> OnClick;
    std::function<void()> ZQ_ForceKeepAlive;
    bool SkipAfterBeforOp = false;
    bool eMesagerie = false;
    bool CancelAborted = false;
    bool WasCloseForm = false;
    bool FaraAddWiz = false;

protected:
    // The bound master table; nullptr without a dataset, EInvalidCast for
    // a dataset of another class.
    TTavrDBMasterTable* MasterTable() const;
    TTavrForm* ParentForm() const;
    bool Inserting() const;
    // The edit mode of the view the record was opened from (none without one).
    TTavrDBEditMode ViewEditMode() const;
    // The search form that opened the parent form as one of its documents
    // side by side; null for a modal form or a single document.
    TTavrDBSearchBaseForm* DocumentsSearchForm() const;

private:
    void UpdateByOptions();
    void ActiveChanged();
    void DataChanged();
    void EditingChanged();
    // A cancelled or blocked record cannot be edited.
    void ApplyRecordFlags();
    void ShutdownButtons();
    void RecordClick(int Kind);

    TTavrDBParentDataLink FDataLink;
    TTavrDBNavigateOptions FNavigateOptions = noEdit | noNavigate | noInsert;
    TTavrCustomizerList FCustomizers;
};
