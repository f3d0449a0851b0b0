#include "ControlsTestSupport.h"
#include "framework/controls/TavrWizLine.h"
#include "framework/controls/TavrActiveCombo.h"
#include "framework/controls/TavrActiveEdit.h"
#include "framework/controls/TavrActiveMemo.h"
#include "framework/controls/TavrCheckBox.h"
#include "framework/controls/TavrListBox.h"
#include "framework/controls/TavrRadioGroup.h"
#include "framework/forms/TavrTitleForm.h"

#include <QLineEdit>

#include <functional>

namespace {

using WizLineTest = RecorderTest;

TEST_F(WizLineTest, LineFormatIsExact)
{
    QLineEdit edit(&Form);
    edit.setObjectName(QStringLiteral("EdtCod"));
    EXPECT_TRUE(AddWizLine(&edit, QStringLiteral("12"), QStringLiteral("Cod")));
    EXPECT_EQ(Memo.toPlainText(), QStringLiteral("  ExecuteForm(Aliases.ZQE.FrmArt,'EdtCod', '12', 'Cod');"));
}

// Every recorded value is quoted: a typed quote or line break would
// otherwise end the script line early or add a command of its own.
TEST_F(WizLineTest, TypedTextCannotBreakOrInjectALine)
{
    QLineEdit edit(&Form);
    edit.setObjectName(QStringLiteral("EdtCod"));
    struct {
        const char* Value;
        const char* Quoted;
    } const cases[] = {
        {"O'Brien", "O''Brien"},  {"x'); Delete(", "x''); Delete("},
        {"a\r\nb", "a'#13#10'b"}, {"\nx", "'#10'x"},
        {"end\t", "end'#9'"},     {"''", "''''"},
        {"plain", "plain"},
    };
    for (const auto& c : cases) {
        Memo.clear();
        ASSERT_TRUE(AddWizLine(&edit, QString::fromUtf8(c.Value), QString::fromUtf8(c.Value)));
        ASSERT_EQ(Lines().size(), 1) << c.Value;
        EXPECT_EQ(Lines()[0], Line(QStringLiteral("EdtCod"), QString::fromUtf8(c.Quoted), QString::fromUtf8(c.Quoted)))
            << c.Value;
    }
}

TEST_F(WizLineTest, GatesWriteNothing)
{
    QLineEdit edit(&Form);
    edit.setObjectName(QStringLiteral("EdtCod"));

    RecorderOn = false;
    EXPECT_FALSE(AddWizLine(&edit, QStringLiteral("1"), QString()));
    RecorderOn = true;

    WizOutputMemo = nullptr; // no recorder list: no form name
    EXPECT_FALSE(AddWizLine(&edit, QStringLiteral("1"), QString()));
    WizOutputMemo = &Memo;

    QLineEdit orphan; // no form
    orphan.setObjectName(QStringLiteral("EdtFree"));
    EXPECT_FALSE(AddWizLine(&orphan, QStringLiteral("1"), QString()));

    // A title form that was read but never activated records nothing until
    // it is.
    TTavrTitleForm titleForm;
    titleForm.setObjectName(QStringLiteral("FrmArt"));
    QLineEdit onTitle(&titleForm);
    onTitle.setObjectName(QStringLiteral("EdtCod"));
    titleForm.EnsureLoaded();
    EXPECT_FALSE(AddWizLine(&onTitle, QStringLiteral("1"), QString()));
    EXPECT_TRUE(AddWizLine(&onTitle, QStringLiteral("1"), QString(), false)); // the tree view does not ask
    titleForm.Activated = true;
    EXPECT_FALSE(AddWizLine(&onTitle, QStringLiteral("1"), QString())); // still hidden
    titleForm.show();
    EXPECT_TRUE(AddWizLine(&onTitle, QStringLiteral("1"), QString()));
    titleForm.hide();
    // Any other window records while it is hidden.
    EXPECT_TRUE(AddWizLine(&edit, QStringLiteral("1"), QString()));
    EXPECT_EQ(Lines().size(), 3);
}

// Values a form's builder sets before the form has been read are no user
// input: no control writes a line until the form's Loaded ran, not even
// through the tree view's call, which skips only the title form's check.
TEST_F(WizLineTest, NothingIsRecordedWhileAFormIsBeingRead)
{
    const struct {
        const char* what;
        std::function<void(QWidget*)> record; // a control on the form writes its line
    } cases[] = {
        {"edit", [](QWidget* f) { TTavrActiveEdit c(f); c.setObjectName(QStringLiteral("C")); c.AddWiz(); }},
        {"memo", [](QWidget* f) { TTavrActiveMemo c(f); c.setObjectName(QStringLiteral("C")); c.AddWiz(); }},
        {"check box", [](QWidget* f) { TTavrCustomCheckBox c(f); c.setObjectName(QStringLiteral("C")); c.AddWiz(); }},
        {"radio group",
         [](QWidget* f) { TTavrCustomRadioGroup c(f); c.setObjectName(QStringLiteral("C")); c.AddWiz(); }},
        {"combo", [](QWidget* f) { TTavrActiveCombo c(f); c.setObjectName(QStringLiteral("C")); c.AddWiz(); }},
        {"list box", [](QWidget* f) { TTavrActiveListBox c(f); c.setObjectName(QStringLiteral("C")); c.AddWiz(); }},
        // The tree view's keys are typed only while it shows, and a shown
        // form has been read: its call, which skips the title form's check.
        {"line without the title form's check",
         [](QWidget* f) {
             QLineEdit c(f);
             c.setObjectName(QStringLiteral("C"));
             AddWizLine(&c, QStringLiteral("[Down]"), QString(), false);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TTavrForm form;
        form.setObjectName(QStringLiteral("FrmArt"));
        Memo.clear();
        c.record(&form);
        EXPECT_EQ(Lines().size(), 0);
        form.EnsureLoaded();
        c.record(&form);
        EXPECT_EQ(Lines().size(), 1);
    }
}

TEST(WizLine, LabelTextLosesAmpersandsAndHashes)
{
    EXPECT_EQ(WizLabelText(QStringLiteral("&Cod#articol&&")), QStringLiteral("Codarticol"));
}

} // namespace
