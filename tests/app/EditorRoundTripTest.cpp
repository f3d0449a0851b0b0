// The editor's window from one session to the next: every setting changed
// through its own control on its page (the later pages opened by their tabs,
// as the operator opens them) and one chosen from its list, saved, then read
// back by a window opened again on the file.
#include "EditorOpening.h"
#include "PickDriver.h"
#include "SettingsTestSupport.h"
#include "app/EditorControls.h"
#include "support/FindControl.h"
#include "app/SettingDefs.h"
#include "app/ZevuRavodaConfigFrm.h"
#include "framework/core/CoreState.h"
#include "support/StateGuard.h"
#include "support/TestHttpServer.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

const QByteArray Loaded = "[Configurari]\r\n"
                          "DBTYPE=1\r\n"
                          "DBNAME=127.0.0.1:5432\r\n"
                          "NumeFirma=demo\r\n"
                          "Token_ZevuRavoda=tok-1\r\n"
                          "IDArtCol=CODINTERN\r\n"
                          "UpdateStoc=D\r\n"
                          "PreluareComenzi=N\r\n"
                          "[STATUS_COMANDA]\r\n"
                          "NOUA=1053\r\n"
                          "[PRETURI]\r\n"
                          "105=DET\r\n";

const QByteArray Statuses =
    R"({"status":"SUCCESS","statuses":[{"id":1051,"name":"Nou"},{"id":1053,"name":"Anulat"}]})";

class EditorRoundTrip : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Server.IsListening()) << Server.ErrorString().toStdString();
        File = Folder.File(QStringLiteral("ZQZevuRavodaIntf.ini"));
    }

    // The window on the file, shown with its first page only, as it starts.
    std::unique_ptr<TFrmZevuRavodaConfig> Open()
    {
        return OpenEditor(File, {.Log = &Log, .AllPages = false, .Service = &Server});
    }
    // The control of setting Row, on its page chosen by its tab.
    static QWidget* Control(TFrmZevuRavodaConfig& Form, size_t Row)
    {
        SetActivePage(FindControl(&Form, QStringLiteral("Pagini")), SettingDefs[Row].Pagina - 1);
        QWidget* control = FindControl(&Form, SettingControlName(int(Row)));
        EXPECT_NE(control, nullptr) << SettingDefs[Row].Cheie;
        return control;
    }
    // What the control shows: its text, its box's state, its item.
    static QString Shown(const QWidget* Control, TTipSetare Kind)
    {
        switch (Kind) {
        case tsDN:
            return ControlChecked(Control) ? QStringLiteral("checked") : QStringLiteral("clear");
        case tsCombo:
            return QString::number(ControlItemIndex(Control));
        case tsText:
            break;
        }
        return ControlText(Control);
    }

    TStateGuard State{CoreState};
    TempExeFolder Folder;
    TestHttpServer Server;
    TMessageLog Log;
    QString File;
};

// Each row's new value lands in that row's own setting: a control, label or
// pick button held under another row would show up here as a value missing
// or moved after the next start.
TEST_F(EditorRoundTrip, EverySettingChangedOnItsPageAndAPickedOneAreShownAgainInTheNextSession)
{
    Folder.Write(QStringLiteral("ZQZevuRavodaIntf.ini"), Loaded);
    std::vector<QString> expected(SettingDefs.size());
    const size_t picked = size_t(FindSetting(QStringLiteral("NOUA")));
    {
        auto form = Open();
        for (size_t i = 0; i < SettingDefs.size(); ++i) {
            const TSetareDef& def = SettingDefs[i];
            SCOPED_TRACE(def.Cheie);
            QWidget* control = Control(*form, i);
            ASSERT_NE(control, nullptr);
            ASSERT_TRUE(control->isVisible());
            switch (def.Tip) {
            case tsText:
                if (i != picked)
                    SetControlText(control, def.Numeric ? QString::number(100 + i) : QStringLiteral("val %1").arg(i));
                break;
            case tsDN:
                ClickControl(control);
                break;
            case tsCombo: {
                // The last item, or the first where the last is shown.
                const int last = int(SplitCodes(QLatin1String(def.Coduri)).size()) - 1;
                SetControlItemIndex(control, ControlItemIndex(control) == last ? 0 : last);
                break;
            }
            }
            expected[i] = Shown(control, def.Tip);
        }
        // The status chosen from its list with the "..." button.
        Server.Enqueue({200, {}, Statuses});
        PickDriver driver(QStringLiteral("1051"));
        ClickControl(FindControl(form.get(), QStringLiteral("BAlegeNOUA")));
        EXPECT_EQ(driver.Shown, 1);
        expected[picked] = QStringLiteral("1051");
        EXPECT_EQ(Shown(FindControl(form.get(), QStringLiteral("ENOUA")), tsText), expected[picked]);
        ClickControl(FindControl(form.get(), QStringLiteral("BSalveaza")));
        EXPECT_FALSE(form->FModificat());
        EXPECT_TRUE(form->close());
    }
    auto again = Open();
    for (size_t i = 0; i < SettingDefs.size(); ++i) {
        SCOPED_TRACE(SettingDefs[i].Cheie);
        QWidget* control = Control(*again, i);
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(Shown(control, SettingDefs[i].Tip), expected[i]);
    }
    EXPECT_FALSE(again->FModificat());
}

} // namespace
