#pragma once
// A data edit form over the documents of the test server, and the design
// surface open over it, for the design surface's tests.
#include "DesignToolSupport.h"
#include "core/ModalScript.h"
#include "data/ErpTestSupport.h"
#include "forms/FormsTestSupport.h"

#include "framework/controls/ControlsState.h"
#include "framework/controls/TavrActiveEdit.h"
#include "framework/controls/TavrActiveLabel.h"
#include "framework/controls/TavrDBActiveEdit.h"
#include "framework/controls/TavrTabCtrl.h"
#include "framework/core/TavrHolder.h"
#include "framework/core/TavrPersistent.h"
#include "framework/designer/DesignForm.h"
#include "framework/designer/DesignerStartup.h"
#include "framework/designer/DesignerState.h"
#include "framework/designer/InspectorGrid.h"
#include "framework/designer/ObjInspector.h"
#include "framework/forms/TavrDBEditForm.h"
#include "framework/forms/TavrFormDesign.h"
#include "framework/grid/TavrDBGrid.h"
#include "framework/look/TavrPaintedPanel.h"
#include "framework/look/TavrThemeApply.h"
#include "platform/db/DbQuery.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/MemTable.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QLineEdit>
#include <QMap>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

// The rows of a design file: name to (kind, custom, mask, values).
struct TStoredRow {
    int Tip = 0, Custom = 0, Mask = 0;
    QVariantList Values;
};
inline QMap<QString, TStoredRow> StoredRows(const QString& file)
{
    QMap<QString, TStoredRow> rows;
    TMemTable t;
    EXPECT_EQ(LoadDesignFile(file, t), TDesignLoad::Loaded) << file.toStdString();
    for (t.First(); !t.Eof(); t.Next()) {
        TStoredRow r{
            t.Fields()[dcTip]->AsInteger(), t.Fields()[dcCustom]->AsInteger(), t.Fields()[dcNULL]->AsInteger(), {}};
        for (int c = 0; c < DesignColumnCount; ++c)
            r.Values.append(t.Fields()[c]->Value());
        rows.insert(t.Fields()[dcName]->AsString(), r);
    }
    return rows;
}

// The input box's answer: Text typed, then OK.
inline ModalScript::Action Type(const QString& text)
{
    return [text](QWidget* form) {
        form->findChild<QLineEdit*>(QStringLiteral("MsgEdit"))->setText(text);
        QTimer::singleShot(0, form->findChild<QPushButton*>(QStringLiteral("BtnOK")), &QPushButton::click);
    };
}

// A click at the left edge of a row's value cell, where its editor opens.
inline void ClickRow(TFrmObjInspector& insp, const char* caption)
{
    TInspectorItem* row = insp.ObjectInspector->Find(QLatin1String(caption));
    ASSERT_NE(row, nullptr) << caption;
    const QRect q = insp.ObjectInspector->ValueCellRect(row->Index);
    const QPoint p(q.left() + 5, q.center().y());
    QWidget* v = insp.ObjectInspector->viewport();
    QMouseEvent press(QEvent::MouseButtonPress, p, v->mapToGlobal(p), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(v, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, p, v->mapToGlobal(p), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(v, &release);
}

class DesignSurfaceTest : public CompanyTest {
protected:
    void SetUp() override
    {
        CompanyTest::SetUp();
        if (IsSkipped())
            return;
        ConfigFolderPrefix = Exe.Path() + QLatin1Char('/');
        Conn->VS.g_DenFirmaPresc = QStringLiteral("ZQ");
        InitDesignerUnit();
    }
    void TearDown() override
    {
        delete Surface.data();
        TTavrPersistenceConfig::Done();
        CompanyTest::TearDown();
    }

    // The designed form: a panel with a label and a bound edit, a second
    // panel with an edit, a tab control with a visible and a hidden page,
    // and a grid of the documents. Before the form is shown, Extra may add
    // controls of its own.
    struct TForm {
        TTavrDBEditForm Form;
        TDBQuery Documents;
        TTavrPaintedPanel* Master = new TTavrPaintedPanel(&Form);
        TTavrActiveLabel* Label = new TTavrActiveLabel(Master);
        TTavrDBActiveEdit* Number = new TTavrDBActiveEdit(Master);
        TTavrActiveEdit* Note = new TTavrActiveEdit(Master);
        TTavrPaintedPanel* Side = new TTavrPaintedPanel(&Form);
        TTavrActiveEdit* Other = new TTavrActiveEdit(Side);
        TTavrTabCtrl32* Tabs = new TTavrTabCtrl32(&Form);
        TTavrTabSheet* Shown = new TTavrTabSheet(&Form);
        TTavrTabSheet* Hidden = new TTavrTabSheet(&Form);
        TTavrDBGrid* Grid = new TTavrDBGrid(&Form);
        explicit TForm(TDBConnection* conn, int tag = 1, const std::function<void(TForm&)>& Extra = {})
        {
            Form.setObjectName(QStringLiteral("FrmMacheta"));
            Form.Tag = tag;
            Form.SetCaption(QStringLiteral("Document"));
            Form.setGeometry(20, 20, 620, 380);
            Name(Master, "PMaster", {0, 30, 400, 250});
            Master->SetCaption(QString());
            Master->SetColor(0xE0E0E0);
            Name(Label, "LNumar", {10, 12, 80, 17});
            Label->SetCaption(QStringLiteral("Numar"));
            Name(Number, "ENumar", {100, 10, 120, 21});
            Number->SetDataField(QStringLiteral("NRDOC"));
            Number->SetDataSource(Form.MainSource);
            Name(Note, "ENota", {100, 40, 120, 21});
            Name(Side, "PSide", {410, 30, 200, 120});
            Side->SetColor(0xD0E0F0);
            Name(Other, "EAlta", {10, 10, 120, 21});
            Name(Tabs, "TPagini", {410, 160, 200, 120});
            Name(Shown, "SVizibil", {});
            Shown->SetCaption(QStringLiteral("Vizibil"));
            Name(Hidden, "SAscuns", {});
            Hidden->SetCaption(QStringLiteral("Ascuns"));
            Tabs->AddPage(Shown);
            Tabs->AddPage(Hidden);
            Hidden->SetTabVisible(false);
            Documents.SetConnection(conn);
            Documents.SetSQL(QStringLiteral("SELECT coddoc, tipdoc, nrdoc, obs FROM demo.zqdoc ORDER BY coddoc"));
            Documents.Open();
            Form.MainSource->SetDataSet(&Documents);
            Name(Grid, "GDocumente", {10, 290, 390, 80});
            Grid->SetDataSource(Form.MainSource);
            if (Extra)
                Extra(*this);
            ShowAndWait(&Form);
        }
        static void Name(QWidget* w, const char* name, QRect r)
        {
            w->setObjectName(QLatin1String(name));
            if (!r.isNull())
                w->setGeometry(r);
        }
    };

    // The surface over the form, shown without a modal loop.
    TDesignForm& Open(TForm& f)
    {
        // The designer works on the designed colours (the theme comes back
        // when it closes).
        ThemeRevert(&f.Form);
        DesignerActive = true;
        Surface = new TDesignForm(&f.Form);
        DesignerState.RunningDesignForm = Surface;
        Surface->InitDesign(&f.Form);
        ShowAndWait(Surface);
        return *Surface;
    }
    // A control of Kind dropped at At on the master panel of a new form,
    // shaped by Set, and the design saved: the control's name.
    QString DropAndSave(int Kind, QPoint At, const std::function<void(QWidget*)>& Set)
    {
        TForm f(Conn.get());
        TDesignForm& s = Open(f);
        DesignerState.DesignDropKind = Kind;
        s.DropNewObject(Mirror("PMaster"), At.x(), At.y());
        QWidget* added = s.Selection()->Current();
        Set(added);
        s.BSaveClick();
        return added->objectName();
    }
    // The object inspector beside the surface.
    TFrmObjInspector* Insp() const
    {
        return Surface ? qobject_cast<TFrmObjInspector*>(Surface->Inspector.get()) : nullptr;
    }
    template <class T = QWidget>
    T* Mirror(const char* name) const
    {
        return Surface->findChild<T*>(QLatin1String(name));
    }
    QString CompanyFile() const { return Exe.File(QStringLiteral("FrmMacheta_1_ZQ.fds")); }
    QString GeneralFile() const { return Exe.File(QStringLiteral("FrmMacheta_1_All.fds")); }

    TStateGuard Guard{FormsState, LookState, DesignerState, ControlsState};
    TempExeFolder Exe;
    TShownMessages Shown;
    // The surface dies with its form.
    QPointer<TDesignForm> Surface;
};
