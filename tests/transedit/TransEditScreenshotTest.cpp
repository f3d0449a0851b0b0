// What a translator sees, in each theme: the one-text dialog over a label,
// the form texts editor on a form and on the main window with its module
// rows, the nested module editor and the grid editor.
#include "TransEditTestSupport.h"

#include "framework/controls/TavrActiveLabel.h"
#include "framework/controls/TavrActiveMemo.h"
#include "framework/forms/TavrTitleForm.h"
#include "framework/forms/TavrWindows.h"
#include "framework/grid/TavrDBGrid.h"
#include "framework/look/LookStartup.h"
#include "framework/look/Panel.h"
#include "framework/look/TavrGlassButton.h"
#include "framework/look/TavrTheme.h"
#include "framework/look/TavrTitle.h"
#include "framework/transedit/TavrTradDlg.h"
#include "framework/transedit/TavrTradGrid.h"
#include "framework/transedit/TavrTradTextFrm.h"
#include "framework/transedit/TavrTranslateCtrl.h"
#include "platform/Colors.h"
#include "platform/dataset/DataSource.h"

#include <QPushButton>

namespace {

// Runs a test in a theme mode, as if the program had started in it.
class TTheme {
public:
    // The mode travels through the environment variable, so it has to be set before InitThemeUnit
    // runs.
    explicit TTheme(TTavrThemeMode mode)
    {
        qputenv("ZQE_THEME", ThemeModeName(mode).toUtf8());
        InitThemeUnit();
    }
    // The environment and the theme belong to the whole process, so the theme is set up again as
    // Normal for whatever runs next. The variable is dropped last, once InitThemeUnit has run with
    // it.
    ~TTheme()
    {
        qputenv("ZQE_THEME", "Normal");
        DoneThemeUnit();
        InitThemeUnit();
        qunsetenv("ZQE_THEME");
    }
};

// A form with one thing of each kind to translate: a label, a button with a hint and a grid with
// titles and a value list. The object names are the keys of the rows the test writes, so Grid1 and
// its field STARE answer to "Grid1.Title.STARE".
class TDocForm : public TTavrTitleForm {
public:
    TDocForm()
    {
        setObjectName(QStringLiteral("FrmDoc"));
        SetCaption(QStringLiteral("Document de intrare"));
        resize(500, 320);
        LClient->setObjectName(QStringLiteral("LClient"));
        LClient->setText(QStringLiteral("Client"));
        LClient->setGeometry(20, 50, 120, 22);
        BSave->setObjectName(QStringLiteral("BSave"));
        BSave->setToolTip(QStringLiteral("Salveaza documentul"));
        BSave->setGeometry(20, 80, 100, 28);
        Table.FieldDefs().Add(QStringLiteral("STARE"), ftWideString);
        Table.FieldDefs().Add(QStringLiteral("DEN"), ftWideString);
        Table.CreateDataSet();
        Table.AppendRecord({QStringLiteral("A"), QStringLiteral("Primul")});
        Source.SetDataSet(&Table);
        Grid1->setObjectName(QStringLiteral("Grid1"));
        Grid1->setGeometry(20, 120, 460, 180);
        Grid1->SetDataSource(&Source);
        // Only the first pair spells out its type; the element type of the list is deduced from
        // it. Autonumbering is no field of Table, which has just STARE and DEN.
        for (const auto& [field, title] : {std::pair{"Autonumbering", "Nr"}, {"STARE", "Stare"}, {"DEN", "Denumire"}}) {
            auto* column = static_cast<TTavrDBColumn*>(Grid1->Columns().Add());
            column->SetFieldName(QLatin1String(field));
            column->Title()->SetCaption(QLatin1String(title));
            column->SetWidth(120);
        }
        // Column 1 is STARE, as Autonumbering takes index 0. Its list pairs a stored code with a
        // text, and the one record holds the code A, paired with "Activ".
        Grid1->Column(1)->TranslateValue = true;
        Grid1->Column(1)->PickList = QStringList{QStringLiteral("A==Activ"), QStringLiteral("I==Inactiv")};
    }
    // Table and Source are members and die before the base class deletes the child widgets, so the
    // grid must let go of Source while it still exists.
    ~TDocForm() override { Grid1->SetDataSource(nullptr); }
    TTavrActiveLabel* LClient = new TTavrActiveLabel(this);
    QPushButton* BSave = new QPushButton(QStringLiteral("Salvare"), this);
    TMemTable Table;
    TDataSource Source;
    TTavrDBGrid* Grid1 = new TTavrDBGrid(this);
};

// The window as shown, saved under name; then closed without saving.
TModalScript::TStep Shoot(const QString& name, const std::function<void(QWidget*)>& before = {})
{
    // Name and before are captured by value because the step runs later, when its window is up and
    // the arguments of Shoot are gone.
    return [name, before](QWidget* modal) {
        if (before)
            before(modal);
        // Pending layout and paint events, including those caused by before, are handled first so
        // that the picture shows their result.
        QApplication::processEvents();
        const QImage shot = modal->grab().toImage();
        // A failed save is only noted, not fatal: the dialog must still be rejected below, or its
        // modal loop would not end.
        EXPECT_TRUE(shot.save(ArtifactFile(name))) << name.toStdString();
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
    };
}

class TransEditScreenshotTest : public TransEditTest {};

} // namespace

TEST_F(TransEditScreenshotTest, TheEditorsInEachTheme)
{
    // The two languages differ on purpose: LClient has a source text but no translation, BSave a
    // translation but no source row, so the editor shows both cases beside the complete grid rows.
    WriteForm("RO", "FrmDoc",
              {{S("LClient"), 1, S("Client")},
               {S("Grid1.Title.STARE"), 1, S("Stare")},
               {S("Grid1.PickList.STARE"), 3, S("A==Activ\nI==Inactiv")}});
    WriteForm("EN", "FrmDoc",
              {{S("BSave"), 1, S("Save")},
               {S("Grid1.Title.STARE"), 1, S("State")},
               {S("Grid1.PickList.STARE"), 3, S("A==Active\nI==Inactive")}});
    // The files are written once for all themes: every step ends in a reject, so each round starts
    // from the same texts.
    for (const TTavrThemeMode mode : {TTavrThemeMode::Normal, TTavrThemeMode::Light, TTavrThemeMode::Dark}) {
        const QString theme = ThemeModeName(mode);
        SCOPED_TRACE(theme.toStdString());
        // Declared before the windows, so it is destroyed after them and the theme goes back to
        // Normal only when they are gone.
        TTheme themed(mode);
        InitLookUnit();
        TDocForm form;
        form.show();
        TTavrMainWnd main;
        main.setObjectName(S("FrmMain"));
        main.resize(900, 600);
        TModalScript script({
            Shoot(S("transedit_object_translation_") + theme + S(".png"),
                  [](QWidget* modal) {
                      if (auto* dialog = qobject_cast<TFrmTavrTrad*>(modal))
                          dialog->MemoT->SetText(S("Customer"));
                  }),
            Shoot(S("transedit_form_texts_") + theme + S(".png")),
            [theme](QWidget* modal) {
                auto* editor = qobject_cast<TTavrTradTextFrm*>(modal);
                ASSERT_NE(editor, nullptr);
                TMemTable* cd = editor->CD();
                // Stops on the first row of type 6, a message module, so that the module rows are
                // in view for the picture.
                for (cd->First(); !cd->Eof(); cd->Next())
                    if (cd->FieldByName(S("Type"))->AsInteger() == 6)
                        break;
                QApplication::processEvents();
                // The kinds read as names, from the left as texts do.
                for (TColumn* column : editor->Grid->Columns())
                    if (column->FieldName() == S("Type")) {
                        EXPECT_EQ(column->Alignment(), taLeftJustify);
                    }
                EXPECT_TRUE(
                    modal->grab().toImage().save(ArtifactFile(S("transedit_main_window_") + theme + S(".png"))));
                // The edit button acts on the current row, so the cursor moves to Ml2 after the
                // picture is taken. The nested editor this opens is met by the next step of the
                // script.
                for (cd->First(); !cd->Eof(); cd->Next())
                    if (cd->FieldByName(S("Name"))->AsString() == S("Ml2"))
                        break;
                editor->GridEditButtonClick();
            },
            Shoot(S("transedit_module_editor_") + theme + S(".png")),
            [](QWidget* modal) {
                // The main window's editor comes back once the nested one is closed; this step
                // ends it.
                if (auto* dialog = qobject_cast<QDialog*>(modal))
                    dialog->reject();
            },
            Shoot(S("transedit_grid_translate_") + theme + S(".png"),
                  [mode](QWidget* modal) {
                      auto* editor = qobject_cast<TFrmTradGrid*>(modal);
                      ASSERT_NE(editor, nullptr);
                      editor->GridSelectCell(1, 1);
                      // The lists stand apart, the spacer between them.
                      EXPECT_LE(editor->Memo->geometry().right(), editor->PFenta->x());
                      // QRect::right() is the last column inside: a spacer at 100 that is 6 wide
                      // gives 105, so a memo starting at 106 passes and one at 105 fails.
                      EXPECT_LT(editor->PFenta->geometry().right(), editor->MemoT->x());
                      // The copied columns are themed with the rest of the form.
                      const int luma = ThemeLuma(ColorToRGB(editor->Grid->Column(1)->Color()));
                      // Normal and Light must both come out brighter than the middle, Dark darker;
                      // exactly 128 fails in each mode.
                      if (mode == TTavrThemeMode::Dark)
                          EXPECT_LT(luma, 128);
                      else
                          EXPECT_GT(luma, 128);
                  }),
        });
        // The calls follow the order of the steps. Four calls use up six: the label, the title bar
        // and the grid take one each, the main window three (its editor, the nested one, its
        // editor again).
        TranslateControl(form.LClient);
        TranslateControl(form.TitleBar());
        TranslateControl(&main);
        TranslateControl(form.Grid1);
        EXPECT_EQ(script.Ran, 6);
        // Shoot pictures any window it is given, so this is what catches a step that met the wrong
        // one.
        EXPECT_EQ(script.Classes, QStringList({S("TFrmTavrTrad"), S("TTavrTradTextFrm"), S("TTavrTradTextFrm"),
                                               S("TTavrTradTextFrm"), S("TTavrTradTextFrm"), S("TFrmTradGrid")}));
    }
}
