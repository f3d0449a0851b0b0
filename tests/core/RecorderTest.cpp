/*
 * Checks how the recorder turns keys, characters and widgets into script text. SmallForm supplies
 * a nested widget tree for the path and naming tests, while Recording switches the shared recorder
 * state on for one scope. The key and character routines append to the caller's string; object
 * lines go to a given list or, without one, to the memo that Recording installs. Since the
 * recorder state is global, a test that needs it off must make its calls outside the lifetime of
 * such an object.
 */
#include "framework/core/CoreState.h"
#include "framework/core/TavrGlobals.h"
#include "framework/core/TavrRecorder.h"
#include "support/StateGuard.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

namespace {
// A form with a panel holding an edit: Form1 > Panel1 > Edit1.
struct SmallForm {
    SmallForm(const QString& formName = QStringLiteral("Form1"))
    {
        form = std::make_unique<QWidget>();
        form->setObjectName(formName);
        panel = new QWidget(form.get());
        panel->setObjectName(QStringLiteral("Panel1"));
        // A QPushButton in spite of the member's name, which is why the expected object lines end
        // in QPushButton.
        edit = new QPushButton(panel);
        edit->setObjectName(QStringLiteral("Edit1"));
    }
    // Owns the whole tree: panel and edit are Qt children and are deleted with the form, so the
    // raw pointers are valid only as long as it lives.
    std::unique_ptr<QWidget> form;
    QWidget* panel;
    QPushButton* edit;
};

// Turns step recording on, with an output memo, for one test.
class Recording {
public:
    // Without the memo RecorderOn is still set but WizOutputMemo is left alone, which lets a test
    // tell the two conditions apart.
    explicit Recording(bool withMemo = true)
    {
        RecorderOn = true;
        if (withMemo)
            WizOutputMemo = &FMemo;
    }
    // Empty parts are skipped, so an untouched memo gives an empty list and a trailing line break
    // adds no entry.
    QStringList Lines() const { return FMemo.toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts); }

private:
    // Must stay a member: it is constructed before the constructor body changes the globals, so it
    // sees the state from before recording.
    TStateGuard FState{CoreState};
    QPlainTextEdit FMemo;
};
} // namespace

TEST(RecorderTest, KeyTextsWithModifierPrefixes)
{
    Recording on;
    struct Case { int key; Qt::KeyboardModifiers shift; const char* expected; };
    // Prefixes come in a fixed order, Alt as ~, Shift as !, Ctrl as ^, whatever order the
    // modifiers are combined in. Backtab is written as Tab, its Shift coming from the modifier:
    // ![Tab].
    const Case cases[] = {
        {Qt::Key_Backspace, {}, "[BS]"},
        {Qt::Key_Return, {}, "[Enter]"},
        {Qt::Key_Enter, {}, "[Enter]"},
        {Qt::Key_Escape, {}, "[Esc]"},
        {Qt::Key_PageDown, {}, "[PageDown]"},
        {Qt::Key_Delete, {}, "[Del]"},
        {Qt::Key_F1, {}, "[F1]"},
        {Qt::Key_F10, {}, "[F10]"},
        {Qt::Key_F11, {}, ""},                     // beyond F10: no script text
        {Qt::Key_A, Qt::ControlModifier, ""},      // no text and no lone prefix
        {Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier, "~!^[Tab]"},
        {Qt::Key_Backtab, Qt::ShiftModifier, "![Tab]"},
        {Qt::Key_Home, Qt::ControlModifier, "^[Home]"},
        {Qt::Key_Up, Qt::AltModifier | Qt::ShiftModifier, "~![Up]"},
    };
    for (const Case& c : cases) {
        // Starting from a non-empty string proves that the text is appended, and that a key
        // without script text leaves the line as it was.
        QString line = QStringLiteral(">");
        WizKeyText(c.key, c.shift, line);
        EXPECT_EQ(line, QStringLiteral(">") + QString::fromUtf8(c.expected)) << c.expected;
    }
}

TEST(RecorderTest, CharacterTextUsesTheSamePrefixes)
{
    Recording on;
    QString line;
    WizCharText(QLatin1Char('a'), {}, line);
    // Appends to the a already there; Shift and Ctrl put !^ before the B, giving a!^B.
    WizCharText(QLatin1Char('B'), Qt::ShiftModifier | Qt::ControlModifier, line);
    EXPECT_EQ(line, QStringLiteral("a!^B"));
}

TEST(RecorderTest, NothingIsAppendedWhileRecordingIsOff)
{
    TStateGuard state{CoreState};
    QString line = QStringLiteral("x");
    WizKeyText(Qt::Key_Return, {}, line);
    WizCharText(QLatin1Char('a'), {}, line);
    EXPECT_EQ(line, QStringLiteral("x"));
}

TEST(RecorderTest, ObjectPathsAndFormPrefix)
{
    SmallForm f;
    EXPECT_EQ(WizObjectPath(f.form.get()), QStringLiteral("Aliases.ZQE"));
    // The path names the form that directly holds the widget, so the panel gets Form1 added to the
    // root while the form itself, having no parent, gets the bare root.
    EXPECT_EQ(WizObjectPath(f.panel), QStringLiteral("Aliases.ZQE.Form1"));
    // Only forms count: the edit sits in a panel, so its path stops there.
    EXPECT_EQ(WizObjectPath(f.edit), QStringLiteral("Aliases.ZQE"));
    // Unlike the path, the prefix finds the form through any panels between, so edit and panel
    // give the same text. It ends just after an opening quote, ready for the keys to follow.
    EXPECT_EQ(WizExecuteFormPrefix(f.edit), QStringLiteral("  ExecuteForm(Aliases.ZQE.Form1,'"));
    EXPECT_EQ(WizExecuteFormPrefix(f.panel), QStringLiteral("  ExecuteForm(Aliases.ZQE.Form1,'"));
    EXPECT_EQ(WizObjectPath(nullptr), QStringLiteral("?"));
}

TEST(RecorderTest, ServiceMainFormHasItsOwnAlias)
{
    // The lower-case name must still be recognised as the service main form, and the prefix keeps
    // the spelling the widget has.
    SmallForm f(ServiceMainFormName.toLower());
    EXPECT_EQ(WizExecuteFormPrefix(f.edit),
              QStringLiteral("  ExecuteForm(Aliases.TavrService.") + ServiceMainFormName.toLower() + QStringLiteral(",'"));
}

TEST(RecorderTest, ParentFormAndFormNameNeedARecorder)
{
    SmallForm f;
    EXPECT_EQ(ParentFormOf(f.edit), f.form.get());
    EXPECT_EQ(ParentFormOf(f.panel), f.form.get());
    EXPECT_EQ(ParentFormOf(f.form.get()), nullptr);
    {
        // RecorderOn is true here but there is no memo, and that alone makes the form name empty.
        // The block ends this state before the full recorder starts.
        Recording off(false);
        EXPECT_EQ(WizFormName(f.edit), QString());
    }
    Recording on;
    EXPECT_EQ(WizFormName(f.edit), QStringLiteral("Form1"));
}

TEST(RecorderTest, ObjectLinesInBothStyles)
{
    SmallForm f;
    Recording on;
    QStringList list;
    // The last argument picks the style: false gives a case label with the name in capitals, true
    // a Log.Message call with the name as it is. Both spell out every level, Panel1 included.
    WizObjectLine(f.edit, &list, false);
    WizObjectLine(f.edit, &list, true);
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0], QStringLiteral("      'EDIT1' :\t Obj := Aliases.ZQE.Form1.Panel1.Edit1;   // QPushButton"));
    EXPECT_EQ(list[1], QStringLiteral("Log.Message('***  Edit1 Obj := Aliases.ZQE.Form1.Panel1.Edit1;   // QPushButton***  ');"));

    // Without a list the line goes to the recorder's memo.
    WizObjectLine(f.panel, nullptr, false);
    EXPECT_EQ(on.Lines(), QStringList{QStringLiteral("      'PANEL1' :\t Obj := Aliases.ZQE.Form1.Panel1;   // QWidget")});
}

TEST(RecorderTest, ObjectLineNeedsARecorderAndAName)
{
    SmallForm f;
    QStringList list;
    WizObjectLine(f.edit, &list, false);  // no recorder
    Recording on;
    // With the recorder now on, the missing name is the only reason left for the next call to add
    // nothing.
    f.edit->setObjectName(QString());
    WizObjectLine(f.edit, &list, false);  // no name
    WizObjectLine(nullptr, &list, false);
    EXPECT_TRUE(list.isEmpty());
}
