#pragma once
// Field templates: a data edit form learns a fixed path through its
// controls (buttons to press, lookups to fill with a code, edits to fill
// with a default value or leave to the user). TAccellObj records the steps
// one control at a time, keeps them as a template file per form and name
// under "Accel\<form>_<caption letters>\" beside the executable, and plays
// them back through the guided-entry panel of the upper layers.
//
// Controls are recognised by their Qt classes (push and tool buttons, line
// edits, check boxes, combo boxes, tab widgets, radio buttons) and, for the
// framework's own controls of the upper layers, by ITavrTemplateControl:
// a lookup gives its code, a data-aware control its bound field, a radio
// group its chosen item. A radio group's caption is its "Caption"; the
// caption of a data-aware edit, memo or combo is its attached label, the
// QLabel whose buddy is the control.
#include "framework/data/DataState.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

class QObject;
class QWidget;
class TMemTable;

// Recorded control kinds, stored as their ordinals.
enum recType { recNone, recAction, recButton, recLookup, recGrid, recEdit, recCheckbox, recRadio, recCombobox, recTab };

// A framework control of the layers above as the recorder takes it: the
// kind of step it makes and the value a step fills it with by default.
class ITavrTemplateControl {
public:
    virtual recType TemplateKind() const = 0;
    virtual QString TemplateValue() const = 0;

protected:
    ~ITavrTemplateControl() = default;
};

class TRecordObj;
// The guided-entry panel of the upper layers presents one step and answers
// how play moves: 1 forward, -1 back.
inline std::function<int(TRecordObj* step)>& AccelPanelExecuteHook = DataState.AccelPanelExecuteHook;
// The template editor (TTavrMemoEditFrm of the grid layer, which installs
// it); answers its modal result.
inline std::function<int(bool before, QString& path, QString& name)>& TemplateEditorHook = DataState.TemplateEditorHook;

class TRecordObj {
public:
    QPointer<QObject> Ctrl;
    QString CtrlName;
    QString Value;
    QString sLabel;
    bool IsValueDefault = false;
    bool IsValueModify = false;
    recType CtrlType = recNone;
    bool AbortRec = false;

    recType InitForRec(QObject* aCtrl);
    recType InitForPlay(QWidget* owner, const QString& aCtrlName, const QString& aLabel, const QString& aValue,
                        recType aCtrlType, bool xIsValueDefault, bool xIsValueModify);
    // Asks what the step does; 0 when cancelled, else the kind's ordinal.
    int ExecuteRec();
    // 1 for a step without a control, else the guided-entry panel's move.
    int PlayRec();
};

class TAccellObj {
public:
    explicit TAccellObj(QWidget* aOwner);
    ~TAccellObj();
    TAccellObj(const TAccellObj&) = delete;
    TAccellObj& operator=(const TAccellObj&) = delete;

    QWidget* Form;
    std::unique_ptr<TMemTable> Table;
    QString TablePath;
    QString TableName;
    QList<TRecordObj*> AccelColl;
    TRecordObj* RecObj = nullptr;

    // Records one step for a control.
    void DoRec(QObject* aCtrl);
    // Lets the user choose the template and prepares its table.
    bool MakeStruct();
    // Loads the template file into the steps.
    bool Load();
    // Plays the steps while playMode stays set.
    void Execute(bool& playMode);
    // Writes the steps and lets the user review them (2 without a table).
    int Save();
    void EmptyColl();

    // The template folder of a form: its name, "_" and the letters of its caption.
    static QString TemplateFolder(const QWidget* form);
};
