#include "ControlsTestSupport.h"
#include "framework/controls/TavrActiveCombo.h"
#include "framework/controls/TavrActiveEdit.h"
#include "framework/controls/TavrActiveLabel.h"
#include "framework/controls/TavrActiveMemo.h"
#include "framework/core/TavrPopupMenu.h"
#include "framework/look/MdColors.h"
#include "framework/look/TavrCornerHook.h"
#include "framework/look/TavrTheme.h"
#include "framework/look/TavrThemeApply.h"
#include "platform/Application.h"
#include "platform/ControlColors.h"
#include "platform/Exceptions.h"
#include "look/LookTestSupport.h"
#include "support/TestSupport.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QPainter>
#include <QScopeGuard>
#include <QStyleOptionComboBox>
#include <QTextBlock>
#include <QTextLayout>
#include <algorithm>

namespace {

// The on-screen keyboard as a test answers it: the text it types and the
// modal result; it counts its calls and notes the colour of the control.
struct TKeyboard {
    int Result = 1;
    QString Typed;
    int Calls = 0;
    TColor ColorWhileOpen = clNone;
    bool Numeric = false, Password = false;

    void Install()
    {
        ControlsState.AlphaKeysExecute = [this](const QString&, bool password, bool numeric, QWidget* align, QWidget*,
                                                QString& text, QWidget*, const QString&, bool) {
            ++Calls;
            Numeric = numeric;
            Password = password;
            ColorWhileOpen = ControlColor(align);
            text = Typed;
            if (auto* edit = qobject_cast<QLineEdit*>(align))
                edit->setText(Typed); // the keyboard writes into the control
            return Result;
        };
    }
};

class EditMemoComboTest : public RecorderTest {
protected:
    EditMemoComboTest()
    {
        SetProgramFormats();
        Form.show();
    }

    // The focus comes into the control and leaves it again.
    static void Enter(QWidget* control)
    {
        QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
        QApplication::sendEvent(control, &in);
    }
    static void Leave(QWidget* control)
    {
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(control, &out);
    }
    static void EnterAndLeave(QWidget* control)
    {
        Enter(control);
        Leave(control);
    }

    QLineEdit Other{&Form};
};

TEST_F(EditMemoComboTest, EditRecordsDatesWithoutSeparators)
{
    struct {
        const char* Mask;
        const char* Typed;
        const char* Value;
    } const cases[] = {
        {"99/99/9999", "12032024", "12032024"},
        {"99.99.9999 99:99", "120320241030", "12032024 1030"},
        {"", "O'Brien", "O''Brien"}, // quoted like every field
        {"999-99", "12345", "123-45"},
    };
    for (const auto& c : cases) {
        Memo.clear();
        TTavrActiveEdit edit(&Form);
        edit.setObjectName(QStringLiteral("EdtData"));
        edit.SetEditMask(QString::fromUtf8(c.Mask));
        edit.setCursorPosition(0);
        Input::Type(&edit, QString::fromUtf8(c.Typed));
        edit.AddWiz();
        EXPECT_EQ(Lines(), QStringList{Line(QStringLiteral("EdtData"), QString::fromUtf8(c.Value), QString())})
            << c.Mask << " " << edit.text().toStdString();
    }
}

TEST_F(EditMemoComboTest, EditMaskSyntax)
{
    EXPECT_EQ(EditMaskToInputMask(QStringLiteral("!99/99/9999;1;_")), QStringLiteral("00.00.0000;_"));
    EXPECT_EQ(EditMaskToInputMask(QStringLiteral("000:00")), QStringLiteral("999:99"));
    EXPECT_EQ(EditMaskToInputMask(QStringLiteral(">LL-aa\\9")), QStringLiteral(">AA-nn\\9"));
    EXPECT_EQ(EditMaskToInputMask(QString()), QString());
}

TEST_F(EditMemoComboTest, LeavingRecordsWithTheLabelsCaptionAndRestoresTheLabel)
{
    TTavrActiveLabel label(&Form);
    label.SetCaption(QStringLiteral("&Cod #articol"));
    SetControlFontColor(&label, clNavy);
    TTavrActiveEdit edit(&Form);
    edit.setObjectName(QStringLiteral("EdtCod"));
    edit.SetAssocLabel(&label);
    edit.setText(QStringLiteral("A1"));
    SetControlColor(&Form, clTeal);
    Enter(&edit);
    EXPECT_EQ(ControlFontColor(&label), TColor(clWhite));
    Leave(&edit);
    EXPECT_EQ(ControlFontColor(&label), TColor(clNavy));
    // On a light background the white focus colour would vanish.
    SetControlColor(&Form, RGB(236, 236, 236));
    Enter(&edit);
    EXPECT_GE(ContrastRatio(ControlFontColor(&label), RGB(236, 236, 236)), 4.5);
    Leave(&edit);
    EXPECT_EQ(ControlFontColor(&label), TColor(clNavy));
    const QString line = Line(QStringLiteral("EdtCod"), QStringLiteral("A1"), QStringLiteral("Cod articol"));
    EXPECT_EQ(Lines(), (QStringList{line, line}));
    EXPECT_EQ(label.FocusControl(), &edit);
}

TEST_F(EditMemoComboTest, MemoRecordsUnlessFaraAddWiz)
{
    TTavrActiveMemo memo(&Form);
    memo.setObjectName(QStringLiteral("MemNote"));
    memo.SetHint(QStringLiteral("Note#1"));
    memo.SetCaption(QStringLiteral("it's\r\nhere"));
    EXPECT_EQ(memo.toPlainText(), QStringLiteral("it's\nhere"));
    EnterAndLeave(&memo);
    EXPECT_EQ(Lines(),
              QStringList{Line(QStringLiteral("MemNote"), QStringLiteral("it''s'#10'here"), QStringLiteral("Note1"))});
    memo.FaraAddWiz = true;
    EnterAndLeave(&memo);
    EXPECT_EQ(Lines().size(), 1);
}

// A memo with a vertical bar shows it only while its lines do not fit, and
// asks again when text is typed and when it is resized; a memo without one
// keeps its bars as they are.
TEST_F(EditMemoComboTest, MemoShowsItsVerticalBarOnlyWhileTheLinesDoNotFit)
{
    const struct {
        TScrollStyle Style;
        bool Follows; // the bar follows the text
    } cases[] = {{TScrollStyle::ssVertical, true},
                 {TScrollStyle::ssBoth, true},
                 {TScrollStyle::ssNone, false},
                 {TScrollStyle::ssHorizontal, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.Style));
        TTavrActiveMemo memo(&Form);
        memo.setLineWrapMode(QPlainTextEdit::NoWrap);
        const int lineHeight = memo.fontMetrics().lineSpacing();
        const int tenLines = lineHeight * 10 + 2 * memo.frameWidth() + 8;
        memo.resize(200, tenLines);
        memo.SetText(QStringLiteral("a\nb\nc"));
        memo.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        memo.SetScrollBars(c.Style);
        const Qt::ScrollBarPolicy off = c.Follows ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAlwaysOn;
        EXPECT_EQ(memo.verticalScrollBarPolicy(), off);
        memo.show();
        memo.setFocus();
        memo.moveCursor(QTextCursor::End);
        for (int i = 0; i < 12; ++i)
            Input::Key(&memo, Qt::Key_Return, {}, QStringLiteral("\r"));
        EXPECT_EQ(memo.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn) << "15 lines typed into 10";
        memo.resize(200, tenLines * 2);
        EXPECT_EQ(memo.verticalScrollBarPolicy(), off) << "15 lines in a memo of 20";
        memo.resize(200, tenLines);
        EXPECT_EQ(memo.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn) << "15 lines in a memo of 10 again";
    }
}

// The lines that count are the lines a wrapping memo shows: paragraphs that
// each wrap over several lines overflow a memo that would hold them unwrapped,
// whether the text came before the memo was shown or was set while showing.
TEST_F(EditMemoComboTest, WrappingMemoCountsTheLinesItShows)
{
    // Six paragraphs of about 60 characters: each wraps over several lines
    // in a memo 200 pixels wide, six fit unwrapped into ten lines.
    QStringList paragraphs;
    for (int i = 0; i < 6; ++i)
        paragraphs << QStringLiteral("rand %1 cu destul text incat sa se rupa pe mai multe linii").arg(i);
    const QString text = paragraphs.join(QLatin1Char('\n'));
    for (const bool textBeforeShow : {true, false}) {
        SCOPED_TRACE(textBeforeShow ? "text set before the memo shows" : "text set while it shows");
        TTavrActiveMemo memo(&Form);
        memo.setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        memo.SetScrollBars(TScrollStyle::ssVertical);
        const int lineHeight = memo.fontMetrics().lineSpacing();
        memo.resize(200, lineHeight * 10 + 2 * memo.frameWidth() + 8);
        if (textBeforeShow)
            memo.SetText(text);
        memo.show();
        QCoreApplication::processEvents();
        if (!textBeforeShow)
            memo.SetText(text);
        QCoreApplication::processEvents();
        int shown = 0;
        for (QTextBlock b = memo.document()->begin(); b.isValid(); b = b.next())
            shown += b.layout() ? b.layout()->lineCount() : 0;
        EXPECT_GT(shown, 10) << "the paragraphs wrap over more lines than the memo holds";
        EXPECT_EQ(memo.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn) << "lines laid out: " << shown;
    }
}

TEST_F(EditMemoComboTest, TouchModeClickOnTheEdit)
{
    TKeyboard keys;
    keys.Install();
    TouchScreenMode = true;
    TTavrActiveEdit edit(&Form);
    edit.setText(QStringLiteral("vechi"));
    int clicks = 0, enters = 0;
    edit.OnClick = [&] { ++clicks; };
    QObject::connect(&edit, &QLineEdit::returnPressed, [&] { ++enters; });

    edit.setReadOnly(true); // no keyboard, the click still counts
    Input::Click(&edit, Qt::LeftButton);
    EXPECT_EQ(keys.Calls, 0);
    EXPECT_EQ(clicks, 1);

    edit.setReadOnly(false);
    keys.Result = 2; // cancelled: the text is as before
    keys.Typed = QStringLiteral("altceva");
    Input::Click(&edit, Qt::LeftButton);
    EXPECT_EQ(keys.Calls, 1);
    EXPECT_EQ(edit.text(), QStringLiteral("vechi"));
    EXPECT_EQ(enters, 0);

    keys.Result = 1; // accepted: the text and one Enter
    edit.Numeric = true;
    edit.setEchoMode(QLineEdit::Password);
    Input::Click(&edit, Qt::LeftButton);
    EXPECT_EQ(edit.text(), QStringLiteral("altceva"));
    EXPECT_EQ(enters, 1);
    EXPECT_TRUE(keys.Numeric);
    EXPECT_TRUE(keys.Password);
    EXPECT_EQ(clicks, 3);

    edit.isAlphaKeyEditor = true; // the keyboard's own edit opens no keyboard
    Input::Click(&edit, Qt::LeftButton);
    EXPECT_EQ(keys.Calls, 2);
}

TEST_F(EditMemoComboTest, TouchModeHighlightsMemoAndComboWhileTheKeyboardIsOpen)
{
    TKeyboard keys;
    keys.Install();
    TouchScreenMode = true;
    TTavrActiveMemo memo(&Form);
    SetControlColor(&memo, clYellow);
    Input::Click(memo.viewport(), Qt::LeftButton);
    EXPECT_EQ(keys.ColorWhileOpen, TouchHighlightColor);
    EXPECT_EQ(ControlColor(&memo), TColor(clYellow));

    TTavrActiveCombo combo(&Form);
    combo.addItems({QStringLiteral("a"), QStringLiteral("b")});
    Input::Click(&combo, Qt::LeftButton);
    EXPECT_EQ(keys.Calls, 2);
    EXPECT_EQ(keys.ColorWhileOpen, TouchHighlightColor);
    EXPECT_FALSE(combo.view()->isVisible()); // the keyboard, never the list
    combo.setEnabled(false);
    Input::Click(&combo, Qt::LeftButton);
    EXPECT_EQ(keys.Calls, 2);
}

TEST_F(EditMemoComboTest, ComboRecordsItsIndexAndTextByStyle)
{
    struct {
        int Style;
        const char* Label;
    } const cases[] = {{csDropDown, ""}, {csDropDownList, "Doi"}, {csSimple, "Doi"}};
    for (const auto& c : cases) {
        Memo.clear();
        TTavrActiveCombo combo(&Form);
        combo.setObjectName(QStringLiteral("CmbTip"));
        combo.SetStyle(c.Style);
        combo.addItems({QStringLiteral("Unu"), QStringLiteral("Doi")});
        combo.setCurrentIndex(1);
        if (combo.isEditable()) { // text typed over the item: the label field stays as the style says
            combo.setFocus();
            combo.lineEdit()->selectAll();
            Input::Type(combo.lineEdit(), QStringLiteral("Doi"));
            ASSERT_EQ(combo.currentText(), QStringLiteral("Doi"));
        }
        EnterAndLeave(&combo);
        EXPECT_EQ(Lines(), QStringList{Line(QStringLiteral("CmbTip"), QStringLiteral("1"), QString::fromUtf8(c.Label))})
            << c.Style;
    }
}

// A simple-style combo is drawn as a badge: its edit hidden, its text
// centred, and a one-pixel frame between its colour and its text's.
TEST_F(EditMemoComboTest, ASimpleStyleComboIsABadgeWithItsTextCentredAndFramed)
{
    TTavrActiveCombo combo(&Form);
    combo.SetStyle(csSimple);
    combo.addItem(QStringLiteral("  Doi  "));
    combo.setGeometry(10, 10, 160, 30);
    const QImage img = combo.grab().toImage();
    ASSERT_TRUE(FindModernCornerHook(&combo));
    EXPECT_TRUE(FindModernCornerHook(&combo)->FBadge);
    EXPECT_TRUE(combo.lineEdit()->isHidden());
    const TColor back = ColorToRGB(ControlColor(&combo)), fore = ColorToRGB(ControlFontColor(&combo));
    ASSERT_GT(MdLuma(back), MdLuma(fore));
    for (const QPoint edge : {QPoint(80, 0), QPoint(80, 29), QPoint(0, 15), QPoint(159, 15)}) {
        const int luma = MdLuma(FromQColor(img.pixelColor(edge)));
        EXPECT_LT(luma, MdLuma(back)) << edge.x() << "," << edge.y();
        EXPECT_GT(luma, MdLuma(fore)) << edge.x() << "," << edge.y();
    }
    EXPECT_EQ(FromQColor(img.pixelColor(80, 2)), back);
    int left = img.width(), right = -1;
    for (int y = 3; y < img.height() - 3; ++y)
        for (int x = 3; x < img.width() - 3; ++x)
            if (MdLuma(FromQColor(img.pixelColor(x, y))) + 60 < MdLuma(back)) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    ASSERT_LT(left, right);
    EXPECT_NEAR((left + right) / 2, img.width() / 2, 3);
}

// The button of a dropped-down combo takes the hover shade (a 9 % mix of the
// text's colour into the combo's) in every theme, and its own colour again
// once the list is closed; the screenshot shows the three dropped combos.
TEST_F(EditMemoComboTest, ADroppedComboButtonTakesTheHoverShadeInEveryTheme)
{
    TStateGuard look{LookState};
    QImage sheet(3 * 170, 40, QImage::Format_RGB32);
    sheet.fill(Qt::white);
    int column = 0;
    for (const TTavrThemeMode mode : {TTavrThemeMode::Normal, TTavrThemeMode::Light, TTavrThemeMode::Dark}) {
        SCOPED_TRACE(int(mode));
        TThemeModeScope theme(mode);
        const bool dark = mode == TTavrThemeMode::Dark;
        QWidget form;
        form.resize(200, 60);
        SetControlColor(&form, dark ? RGB(43, 45, 48) : RGB(236, 236, 236));
        SetControlFontColor(&form, dark ? RGB(230, 230, 230) : clBlack);
        auto* combo = new TTavrActiveCombo(&form, csDropDownList);
        combo->addItems({QStringLiteral("Bucati"), QStringLiteral("Kilograme")});
        combo->setGeometry(10, 10, 160, 26);
        // As a framework form does when it is first shown.
        ThemeApplyTo(&form, false);
        form.show();
        QApplication::processEvents();
        const TColor back = ColorToRGB(ControlColor(combo)), fore = ColorToRGB(ControlFontColor(combo));
        QStyleOptionComboBox opt;
        opt.initFrom(combo);
        opt.subControls = QStyle::SC_All;
        const QRect button =
            combo->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxArrow, combo);
        ASSERT_GE(button.width(), 12);
        // Left of the chevron, inside the frame.
        const QPoint face(button.left() + 2, button.center().y());
        const auto faceColour = [&] { return FromQColor(combo->grab().toImage().pixelColor(face)); };
        EXPECT_EQ(faceColour(), back);
        combo->showPopup();
        ASSERT_TRUE(FindModernCornerHook(combo)->Dropped());
        const QImage dropped = combo->grab().toImage();
        EXPECT_EQ(FromQColor(dropped.pixelColor(face)), MdMix(back, fore, 9));
        EXPECT_NE(MdMix(back, fore, 9), back);
        QPainter(&sheet).drawImage(column++ * 170 + 5, 7, dropped);
        combo->hidePopup();
        EXPECT_EQ(faceColour(), back);
    }
    ASSERT_TRUE(sheet.save(ArtifactFile(QStringLiteral("controls_combo_dropped_button.png"))));
}

TEST_F(EditMemoComboTest, ComboEscapeAndCloseUp)
{
    TTavrActiveCombo combo(&Form, csDropDownList);
    combo.addItems({QStringLiteral("Unu"), QStringLiteral("Doi")});
    int closeUps = 0;
    combo.OnCloseUp = [&] { ++closeUps; };
    Form.activateWindow();
    combo.setFocus();
    // Its list is made when it first opens: a window's start pays for none
    // (an editable one has it made by its style when it turns editable).
    EXPECT_TRUE(combo.findChildren<QAbstractItemView*>().isEmpty());
    combo.showPopup();
    ASSERT_TRUE(combo.view()->isVisible());
    Input::Key(combo.view(), Qt::Key_Escape);
    EXPECT_TRUE(combo.WasDroppedDown());
    combo.hidePopup(); // closing an already closed list is no close-up
    EXPECT_EQ(closeUps, 1);
    Input::Key(&combo, Qt::Key_Escape);
    EXPECT_FALSE(combo.WasDroppedDown());
    combo.showPopup();
    combo.hidePopup();
    EXPECT_EQ(closeUps, 2);
    // Closed by choosing an item: once more, and only once.
    combo.showPopup();
    ASSERT_TRUE(combo.view()->isVisible());
    const QModelIndex second = combo.view()->model()->index(1, 0);
    combo.view()->setCurrentIndex(second);
    Input::Key(combo.view(), Qt::Key_Return);
    EXPECT_FALSE(combo.view()->isVisible());
    EXPECT_EQ(combo.currentIndex(), 1);
    EXPECT_EQ(closeUps, 3);
}

TEST_F(EditMemoComboTest, ComboClicksAreIgnoredWhileDesigning)
{
    TTavrActiveCombo combo(&Form);
    combo.addItems({QStringLiteral("Unu"), QStringLiteral("Doi")});
    int clicks = 0;
    combo.OnClick = [&] { ++clicks; };
    DesignerActive = true;
    Q_EMIT combo.activated(1);
    EXPECT_EQ(clicks, 0);
    DesignerActive = false;
    Q_EMIT combo.activated(1);
    EXPECT_EQ(clicks, 1);
}

// An item picked by key or from the dropped list whose OnClick raises: the
// error is said once, the combo's own handling finishes (a slot connected
// after OnClick still runs, the list closes) and the next pick runs OnClick
// again.
TEST_F(EditMemoComboTest, APickWhoseOnClickRaisesIsSaidOnceAndTheComboGoesOn)
{
    QStringList said;
    TApplication::SetOnException([&said](const std::exception& e) { said << QString::fromUtf8(e.what()); });
    const auto unhandled = qScopeGuard([] { TApplication::SetOnException({}); });
    TTavrActiveCombo combo(&Form, csDropDownList);
    combo.addItems({QStringLiteral("Unu"), QStringLiteral("Doi"), QStringLiteral("Trei")});
    int clicks = 0, finished = 0;
    combo.OnClick = [&clicks] {
        ++clicks;
        throw Exception(QStringLiteral("Valoare refuzata"));
    };
    QObject::connect(&combo, &QComboBox::activated, &Form, [&finished] { ++finished; });
    Form.activateWindow();
    combo.setFocus();
    Input::Key(&combo, Qt::Key_Down);
    EXPECT_EQ(combo.currentIndex(), 1);
    EXPECT_EQ(said, QStringList{QStringLiteral("Valoare refuzata")});
    EXPECT_EQ(finished, 1);
    combo.showPopup();
    ASSERT_TRUE(combo.view()->isVisible());
    combo.view()->setCurrentIndex(combo.view()->model()->index(2, 0));
    Input::Key(combo.view(), Qt::Key_Return);
    EXPECT_FALSE(combo.view()->isVisible());
    EXPECT_EQ(combo.currentIndex(), 2);
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(finished, 2);
    EXPECT_EQ(said.size(), 2);
}

TEST_F(EditMemoComboTest, SkipDropKeepsOnDropDownQuiet)
{
    TTavrActiveCombo combo(&Form);
    int drops = 0;
    combo.OnDropDown = [&] { ++drops; };
    combo.DropDown();
    combo.SkipDrop = true;
    combo.DropDown();
    EXPECT_EQ(drops, 1);
}

TEST_F(EditMemoComboTest, DesignStateGripsAndBold)
{
    TTavrActiveEdit edit(&Form);
    edit.setGeometry(50, 50, 80, 20);
    edit.SetSelectat(true);
    const auto grip = edit.Design.SelPanels()[0];
    ASSERT_FALSE(grip.isNull());
    edit.SetSelectat(true);
    EXPECT_EQ(edit.Design.SelPanels()[0], grip); // made once
    edit.SetSelectat(false);
    EXPECT_TRUE(edit.Design.SelPanels()[0].isNull());
    edit.SetSelectat(false);

    QFont f = edit.font();
    f.setBold(true);
    f.setItalic(true);
    edit.setFont(f);
    edit.SetIsBold(false);
    EXPECT_FALSE(edit.font().italic());
    EXPECT_FALSE(edit.font().bold());
}

TEST_F(EditMemoComboTest, MovingASelectedControlResyncsOnlyInSingleSelectMode)
{
    struct TSyncCounter : QWidget {
        int Syncs = 0;
        bool event(QEvent* e) override
        {
            if (e->type() == DesignSyncMessage)
                ++Syncs;
            return QWidget::event(e);
        }
    } active;
    active.show();
    active.activateWindow();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::activeWindow(), &active);
    TTavrActiveEdit edit(&Form);
    edit.show();
    edit.SetSelectat(true);
    DesignerActive = true;
    DesignerSingleSelect = false;
    edit.move(10, 10);
    QApplication::processEvents();
    EXPECT_EQ(active.Syncs, 0);
    DesignerSingleSelect = true;
    edit.move(20, 20);
    QApplication::processEvents();
    EXPECT_EQ(active.Syncs, 1);
    EXPECT_EQ(edit.Design.SelPanels()[0]->parentWidget(), &Form);
}

} // namespace
