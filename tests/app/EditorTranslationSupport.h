#pragma once
// The settings editor in front of a translator, shared by the editor's
// translation tests: the editor started in a language, in collect mode or
// not, in each theme; the translation dialogs answered by script; the
// window's controls by name.
#include "EditorOpening.h"
#include "PickDriver.h"
#include "SettingsTestSupport.h"
#include "forms/FormsTestSupport.h"
#include "transedit/TransEditTestSupport.h"
#include "app/EditorControls.h"
#include "support/FindControl.h"
#include "app/EditorStartup.h"
#include "app/ZevuRavodaConfigFrm.h"
#include "framework/controls/TavrActiveMemo.h"
#include "framework/controls/TavrTabCtrl.h"
#include "framework/forms/FormsStartup.h"
#include "framework/grid/TavrDBColumn.h"
#include "framework/grid/TavrDBGrid.h"
#include "framework/grid/TavrDBSearchGrids.h"
#include "framework/search/TavrSearchFilterRow.h"
#include "framework/search/TavrSearchForm.h"
#include "framework/look/LookStartup.h"
#include "framework/look/TavrGlassButton.h"
#include "framework/look/TavrPaintedPanel.h"
#include "framework/look/TavrTheme.h"
#include "framework/transedit/TavrTradDlg.h"
#include "framework/transedit/TavrTradTextFrm.h"
#include "app/AppState.h"
#include "support/StateGuard.h"

#include <QComboBox>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScopeGuard>
#include <functional>
#include <memory>

inline const QByteArray SettingsFile = "[Configurari]\r\nDBTYPE=1\r\nDBNAME=srv\r\nNumeFirma=demo\r\n[PRETURI]\r\n105=DET\r\n";

// The one-text dialog: what it showed, then the text typed and OK.
inline TModalScript::TStep Answer(QStringList& shown, const QString& text)
{
    return [&shown, text](QWidget* modal) {
        auto* dialog = qobject_cast<TFrmTavrTrad*>(modal);
        ASSERT_NE(dialog, nullptr) << modal->metaObject()->className();
        shown << dialog->PName->Caption() + QLatin1Char('|') + dialog->Memo->Text();
        dialog->MemoT->SetText(text);
        dialog->BOk->click();
    };
}

// Texts the form texts editor gives no row: placeholders, lone signs, integers.
inline bool NoRow(const QString& Text)
{
    bool integer = false;
    Text.toLongLong(&integer);
    return Text.isEmpty() || Text == QLatin1String("...") || Text == QLatin1String("=") || Text == QLatin1String("%") ||
           Text == QLatin1String("-") || integer;
}

// Sets the translation of the form texts editor's row of that key.
inline void SetRow(TTavrTradTextFrm* Editor, const QString& Name, const QString& Trad)
{
    TMemTable* cd = Editor->CD();
    for (cd->First(); !cd->Eof(); cd->Next())
        if (cd->FieldByName(S("Name"))->AsString() == Name) {
            cd->Edit();
            cd->FieldByName(S("Trad"))->SetAsString(Trad);
            cd->Post();
            return;
        }
    ADD_FAILURE() << "no row " << Name.toStdString();
}

// A step of a modal script: the form texts editor takes these
// translations (key, text) and OK.
inline TModalScript::TStep TypeRows(const QList<QPair<QString, QString>>& Rows)
{
    return [Rows](QWidget* modal) {
        auto* editor = qobject_cast<TTavrTradTextFrm*>(modal);
        ASSERT_NE(editor, nullptr) << modal->metaObject()->className();
        for (const auto& row : Rows)
            SetRow(editor, row.first, row.second);
        editor->BOk->click();
    };
}

// A step of a modal script: the form texts editor opens the nested editor
// over its row Module (a message catalogue), then closes.
inline TModalScript::TStep OpenNested(const QString& Module)
{
    return [Module](QWidget* modal) {
        auto* editor = qobject_cast<TTavrTradTextFrm*>(modal);
        ASSERT_NE(editor, nullptr) << modal->metaObject()->className();
        ASSERT_TRUE(editor->CD()->Locate(S("Name"), Module));
        editor->GridEditButtonClick();
        editor->BCancel->click();
    };
}

inline QString Native(const QString& Path) { return QDir::toNativeSeparators(Path); }

// A right click on the main window's title strip, at its caption (or, with
// Logo, on the logo at its left), as the window system brings it.
inline void RightClickStripOf(TFrmZevuRavodaConfig& Form, bool Logo = false)
{
    Form.activateWindow();
    EXPECT_TRUE(WaitUntil([&Form] { return Form.isActiveWindow(); }));
    const QRect strip = Form.GetItemBoundRect(ibrTitleBar);
    const QPoint global = Logo ? QPoint(strip.left() + 8, strip.center().y()) : strip.center();
    const QPointF at = Form.mapFromGlobal(QPointF(global));
    QMouseEvent press(QEvent::MouseButtonPress, at, QPointF(global), Qt::RightButton, Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(&Form, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, QPointF(global), Qt::RightButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&Form, &release);
}

// The framework's units started again as the program starts them (the
// editor's test environment, tests/support/EditorUnits.cpp) once the
// translation fixture's guards have reset the states at its end: the tests
// after it in the same program reach the hooks a user's editor reaches (a
// pick list's column formats among them), not the bare states.
struct TEditorUnitsAfter {
    TEditorUnitsAfter() = default;
    TEditorUnitsAfter(const TEditorUnitsAfter&) = delete;
    TEditorUnitsAfter& operator=(const TEditorUnitsAfter&) = delete;
    ~TEditorUnitsAfter() { InitEditorUnits(); }
};

// A base before TransEditTest: destroyed after its guards.
class EditorTranslation : private TEditorUnitsAfter, public TransEditTest {
protected:
    EditorTranslation() { Folder.Write(S("ZQZevuRavodaIntf.ini"), SettingsFile); }

    // The editor as the program starts it in Language, every page built
    // unless AllPages is false, its lists asked of Service when given.
    std::unique_ptr<TFrmZevuRavodaConfig> Start(const char* Language, bool Collect, bool AllPages = true,
                                                const char* SettingsName = "ZQZevuRavodaIntf.ini",
                                                const TestHttpServer* Service = nullptr)
    {
        CurrentLanguage = S(Language);
        CollectMode = Collect;
        return OpenEditor(File(S(SettingsName)), {.Log = &Log, .AllPages = AllPages, .Service = Service});
    }
    // Runs Body in each theme, as after a start in it.
    static void InEachTheme(const std::function<void(const QString& Theme)>& Body)
    {
        for (const TTavrThemeMode mode : {TTavrThemeMode::Normal, TTavrThemeMode::Light, TTavrThemeMode::Dark}) {
            const QString theme = ThemeModeName(mode).toLower();
            SCOPED_TRACE(theme.toStdString());
            qputenv("ZQE_THEME", ThemeModeName(mode).toUtf8());
            InitLookUnit();
            // The look's hooks are filled by the units a start runs after
            // it (the forms', the translation tools'): without them a right
            // click in collect mode would reach no translation tool.
            InitFormsUnit();
            InitTransEditUnit();
            const auto done = qScopeGuard([] {
                DoneLookUnit();
                qunsetenv("ZQE_THEME");
            });
            Body(theme);
        }
    }
    template <class T>
    static T* C(const TFrmZevuRavodaConfig& Form, const char* Name)
    {
        T* control = FindControlAs<T>(&Form, S(Name));
        EXPECT_NE(control, nullptr) << Name;
        return control;
    }
    // The texts of the controls the translator works on, as "name|text".
    static QStringList Texts(const TFrmZevuRavodaConfig& Form)
    {
        const auto* button = C<TTavrGlassButton>(Form, "BTestBD");
        const auto* combo = C<QComboBox>(Form, "CDBTYPE");
        return {S("LDBNAME|") + C<QLabel>(Form, "LDBNAME")->text(),
                S("BTestBD|") + button->Caption() + QLatin1Char('|') + button->toolTip(),
                S("TabPag1|") + C<TTavrTabSheet>(Form, "TabPag1")->Caption(),
                S("CDBTYPE|") + combo->itemText(0) + QLatin1Char('|') + combo->currentText(),
                S("GPreturi|") + C<TTavrDBGrid>(Form, "GPreturi")->Column(0)->Title()->Caption()};
    }

    TMessageLog Log;
    // The editor's own catalogue, translated by some tests, made anew for each.
    TStateGuard AppGuard{AppState};
};

// The pick list's state line as it opens and after "n" is typed in its
// name's filter cell, then the list closed.
inline TModalScript::TStep StateLinesAroundAFilter(QStringList& States)
{
    return [&States](QWidget* modal) {
        auto* search = qobject_cast<TTavrSForm*>(modal);
        ASSERT_NE(search, nullptr) << modal->metaObject()->className();
        States << search->LAll->Caption();
        ASSERT_NE(PickDriver::TypeInFilterCell(search, QStringLiteral("DENUMIRE"), Qt::Key_N, QStringLiteral("n")),
                  nullptr);
        States << search->LAll->Caption();
        search->BCloseClick();
    };
}
