#pragma once
// The editor as the pick tests open it: on the test database and a local
// ZevuRavoda service, its messages logged; the controls of a setting by its
// key.
#include "EditorOpening.h"
#include "app/EditorControls.h"
#include "framework/core/CoreState.h"
#include "framework/core/CurrentFolder.h"
#include "framework/grid/GridStartup.h"
#include "support/FindControl.h"
#include "support/StateGuard.h"
#include "support/TestHttpServer.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

class EditorPickFixture : public ::testing::Test {
protected:
    // Rest: what the settings file holds after the database's and the
    // service's lines.
    explicit EditorPickFixture(QByteArray Rest = {}) : FRest(std::move(Rest)) {}

    void SetUp() override
    {
        ZQ_REQUIRE_TEST_DB();
        // The grid's services the picks reach (its columns' formats), as the
        // program starts them, also after an earlier test of this program
        // reset the forms' state that holds them.
        InitGridUnit();
        // The search form keeps the list's layout in the current folder.
        SetCurrentFolder(Folder.Path());
        ASSERT_TRUE(Server.IsListening()) << Server.ErrorString().toStdString();
        WriteSettings("demo");
        Open();
    }
    void TearDown() override { Form.reset(); }

    void WriteSettings(const QByteArray& Firma)
    {
        Folder.Write(QStringLiteral("ZQZevuRavodaIntf.ini"),
                     TestDbSettings(0, Firma) + "Token_ZevuRavoda=tok-1\r\n" + FRest);
    }
    // The editor's window on the settings file, shown.
    void Open()
    {
        Form = OpenEditor(Folder.File(QStringLiteral("ZQZevuRavodaIntf.ini")),
                          {.Log = &Log, .Service = &Server});
    }

    QWidget* C(const QString& Name)
    {
        QWidget* control = FindControlAs<QWidget>(Form.get(), Name);
        EXPECT_NE(control, nullptr) << Name.toStdString();
        return control;
    }
    // Presses the key's "..." button; a driver answers the search form.
    void Pick(const char* Key) { ClickControl(C(QStringLiteral("BAlege") + QLatin1String(Key))); }
    QString Text(const char* Key) { return ControlText(C(QStringLiteral("E") + QLatin1String(Key))); }

    // The current folder the search form keeps the list's layout in.
    TStateGuard State{CoreState};
    TempExeFolder Folder;
    TestHttpServer Server;
    TMessageLog Log;
    std::unique_ptr<TFrmZevuRavodaConfig> Form;

private:
    QByteArray FRest;
};
