#pragma once
// A data edit form over the documents of the test server, and the design
// surface open over it, for the design surface's tests.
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
#include "framework/forms/TavrDBEditForm.h"
#include "framework/grid/TavrDBGrid.h"
#include "framework/look/TavrPaintedPanel.h"
#include "framework/look/TavrThemeApply.h"
#include "platform/db/DbQuery.h"
#include "platform/dataset/DataSource.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <functional>
#include <memory>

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
