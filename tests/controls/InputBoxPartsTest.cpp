// The input boxes made of the program's own parts: the prompt and the edit
// are the active label and edit, and the title bar is drawn in the font and
// colours of the current module's design, white over a white sheet (a form
// of Tag 1234).
#include "core/ModalScript.h"
#include "framework/controls/ControlsStartup.h"
#include "framework/controls/ControlsState.h"
#include "framework/controls/TavrActiveEdit.h"
#include "framework/controls/TavrActiveLabel.h"
#include "framework/core/CoreState.h"
#include "framework/core/TavrGlobals.h"
#include "framework/core/TavrInputBox.h"
#include "framework/forms/FormsState.h"
#include "framework/forms/TavrCoreWindows.h"
#include "framework/forms/TavrForms.h"
#include "framework/look/LookStartup.h"
#include "framework/look/LookState.h"
#include "framework/look/TavrDesign.h"
#include "framework/look/TavrTitle.h"
#include "framework/look/TavrTheme.h"
#include "look/LookTestSupport.h"
#include "platform/ControlColors.h"
#include "support/StateGuard.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QFocusEvent>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

QString S(const char* text) { return QString::fromUtf8(text); }

// What one input box showed, read while it was open; then it is left.
struct TShownBox {
    bool Bar = false, Label = false, Edit = false;
    TColor BarStart = clNone, BarTitle = clNone;
    QString BarFont;
    int BarFontSize = 0;
    bool BarBold = false;
    int BarTag = 0;
    TTavrTitleBar::TTavrIconStyle BarStyle = TTavrTitleBar::isNone;
    bool EditLabelled = false, LabelFocusesEdit = false;
    TColor LabelColor = clNone;
    // The prompt's colour while the edit has the focus, and the colour
    // painted around it.
    TColor Prompt = clNone, PromptBack = clNone;
    // Where to save a picture of the box with the prompt lit, when set.
    QString Shot;
    bool ShotSaved = false;
};

ModalScript::Action Read(TShownBox& shown)
{
    return [&shown](QWidget* form) {
        // Read while the box is open: it goes with its parts when it closes.
        const auto* bar = form->findChild<TTavrTitleBar*>(S("TitleBar"));
        const auto* label = form->findChild<TTavrActiveLabel*>(S("MsgLabel"));
        const auto* edit = form->findChild<TTavrActiveEdit*>(S("MsgEdit"));
        shown.Bar = bar;
        shown.Label = label;
        shown.Edit = edit;
        if (bar) {
            shown.BarStart = bar->StartColor();
            shown.BarTitle = bar->TitleColor();
            shown.BarFont = bar->FontName;
            shown.BarFontSize = bar->FontSize;
            shown.BarBold = bar->FontBold;
            shown.BarTag = bar->Tag;
            shown.BarStyle = bar->IconStyle();
        }
        if (label && edit) {
            shown.EditLabelled = edit->AssocLabel() == label;
            shown.LabelFocusesEdit = label->FocusControl() == edit;
            shown.LabelColor = edit->LabelColor();
            QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
            QApplication::sendEvent(const_cast<TTavrActiveEdit*>(edit), &in);
            shown.Prompt = ControlFontColor(label);
            if (QWidget* panel = form->findChild<QWidget*>(S("InputPanel")))
                shown.PromptBack = FromQColor(panel->grab().toImage().pixelColor(1, 1));
            if (!shown.Shot.isEmpty())
                shown.ShotSaved = form->grab().save(shown.Shot);
        }
        if (auto* cancel = form->findChild<QPushButton*>(S("BtnRenunt")))
            QTimer::singleShot(0, cancel, &QPushButton::click);
    };
}

class InputBoxPartsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InteractiveMode = true;
        InitControlsUnit();
        InstallCoreWindowHooks();
        CreateDesignObjs();
        TDesignObj& design = *DesignObjs[mDate];
        design.VTitleFontName = S("Tahoma");
        design.VTitleFontSIZE = 11;
        design.VTitleFontBold = 1;
        design.ViewColor = 0x00336699;
        design.VTitleFontColor = 0x00EEDDCC;
    }
    void TearDown() override { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    TStateGuard State{CoreState, LookState, ControlsState, FormsState};
};

} // namespace

// The text box: its edit is tied to the prompt, which turns red while the
// edit has the focus; the number box's prompt only gives its edit the focus.
// Both bars wear the data module's design.
TEST_F(InputBoxPartsTest, PromptEditAndTitleBarAreTheFrameworksOwn)
{
    TShownBox text, number;
    {
        ModalScript script({Read(text), Read(number)});
        QString value = S("Depozit");
        EXPECT_FALSE(AskText(S("Denumire"), S("Nume:"), value, false, false));
        qint64 code = 7;
        EXPECT_FALSE(InputInteger(S("Cod"), S("Codul:"), code, 0, 100));
    }
    ASSERT_TRUE(text.Label && text.Edit) << "the text box is made of the active label and edit";
    EXPECT_TRUE(text.EditLabelled);
    EXPECT_EQ(text.LabelColor, TColor(clRed));
    ASSERT_TRUE(number.Label && number.Edit);
    EXPECT_TRUE(number.LabelFocusesEdit);
    EXPECT_FALSE(number.EditLabelled);

    for (const TShownBox* box : {&text, &number}) {
        ASSERT_TRUE(box->Bar);
        EXPECT_EQ(box->BarTag, 2);
        EXPECT_EQ(box->BarStyle, TTavrTitleBar::isVert);
        EXPECT_EQ(box->BarFont, S("Tahoma"));
        EXPECT_EQ(box->BarFontSize, 11);
        EXPECT_TRUE(box->BarBold);
        EXPECT_EQ(box->BarStart, TColor(0x00336699));
        EXPECT_EQ(box->BarTitle, TColor(0x00EEDDCC));
    }
}

// The text box's prompt turns red while its edit has the focus: in every
// theme it reads on the panel around it (4.5 : 1), still red.
TEST_F(InputBoxPartsTest, TheRedPromptReadsInEveryTheme)
{
    TempExeFolder exe;
    InitLookUnit();
    for (TTavrThemeMode mode : {TTavrThemeMode::Normal, TTavrThemeMode::Light, TTavrThemeMode::Dark}) {
        SCOPED_TRACE(ThemeModeName(mode).toStdString());
        TThemeModeScope theme(mode);
        TShownBox shown;
        shown.Shot = ArtifactFile(S("inputbox_prompt_%1.png").arg(ThemeModeName(mode).toLower()));
        {
            ModalScript script({Read(shown)});
            QString value = S("Depozit central");
            AskText(S("Denumire"), S("Denumirea gestiunii:"), value, false, false);
        }
        ASSERT_NE(shown.PromptBack, clNone);
        EXPECT_TRUE(shown.ShotSaved);
        EXPECT_GE(ContrastRatio(shown.Prompt, shown.PromptBack), 4.5);
        const QColor red = ToQColor(shown.Prompt);
        EXPECT_GT(red.red(), red.green() + 40);
        EXPECT_GT(red.red(), red.blue() + 40);
    }
}

// Over a white sheet the bar is white with black text, whatever the design.
TEST_F(InputBoxPartsTest, OverAWhiteSheetTheBarIsWhite)
{
    TTavrForm sheet;
    sheet.Tag = 1234;
    sheet.show();
    QApplication::setActiveWindow(&sheet);
    TShownBox shown;
    {
        ModalScript script({Read(shown)});
        QString value;
        AskText(S("Parola"), S("Parola:"), value, true, false);
    }
    ASSERT_TRUE(shown.Bar);
    EXPECT_EQ(shown.BarStart, TColor(clWhite));
    EXPECT_EQ(shown.BarTitle, TColor(clBlack));
    EXPECT_EQ(shown.BarFont, S("Tahoma"));
}
