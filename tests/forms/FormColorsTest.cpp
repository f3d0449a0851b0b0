// Colours of form classes: the colour a class declares, looked up along its
// ancestors and kept once worked out; the user's colour from "DESIGN.INI";
// writing it back, also into a folder the program may not write.
#include "FormsTestSupport.h"

#include "framework/forms/FormsStartup.h"
#include "framework/forms/TavrDBEditForm.h"
#include "framework/forms/TavrFormColors.h"
#include "framework/look/LookState.h"
#include "framework/look/TavrTitle.h"
#include "framework/forms/TavrTitleForm.h"
#include "platform/MemIniFile.h"
#include "platform/PlatformState.h"
#include "support/TestSupport.h"

#include <QMouseEvent>
#include <gtest/gtest.h>

// Checks where a form class gets its colour from: the "Color" class info it declares or inherits,
// the user's entry in "DESIGN.INI", or a value held for the run when that file cannot be written.
// The form classes here exist mainly for their meta objects; the last test alone opens one, to
// send a colour picked on the title bar down the same path. Reading and writing meet in the file,
// so the tests read it back as well as asking the lookup. Each test gets its own program folder.
class TFrmPlain : public TTavrTitleForm {
    Q_OBJECT
};
// The number is 0x909090, yet the expected colour is 8421504 (0x808080), the same as for a class
// that declares nothing.
class TFrmGrey : public TTavrTitleForm {
    Q_OBJECT
    Q_CLASSINFO("Color", "9474192")
};
class TFrmFace : public TTavrTitleForm {
    Q_OBJECT
    Q_CLASSINFO("Color", "clBtnFace")
};
class TFrmSilver : public TTavrTitleForm {
    Q_OBJECT
    Q_CLASSINFO("Color", "clSilver")
};
// Its colour is found on the parent class, but the cache entry goes under its own name.
class TFrmSilverChild : public TFrmSilver {
    Q_OBJECT
};
class TFrmEditColour : public TTavrTitleForm {
    Q_OBJECT
    Q_CLASSINFO("Color", "clEdit")
};
class TFrmHex : public TTavrTitleForm {
    Q_OBJECT
    Q_CLASSINFO("Color", "$00FFFEFF")
};
class TFrmUnknownName : public TTavrTitleForm {
    Q_OBJECT
    Q_CLASSINFO("Color", "clNoSuchColour")
};

class TFrmPlata : public TTavrDBEditForm {
    Q_OBJECT
    Q_CLASSINFO("Color", "clSilver")
};

namespace {
struct FormColorsTest : ::testing::Test {
    TStateGuard state{CoreState, DataState, FormsState, LookState, PlatformState};
    TempExeFolder exe;
    QString UserValue(const char* className)
    {
        return TMemIniFile(exe.File(QStringLiteral("DESIGN.INI")))
            .ReadString(QStringLiteral("ZQE_FORMS_COLOR"), QString::fromLatin1(className), QStringLiteral("<none>"));
    }
};
} // namespace

TEST_F(FormColorsTest, TheDesignedColourComesFromTheClassOrItsAncestors)
{
    const struct {
        const QMetaObject* meta;
        TColor color;
        // Whether the class name is in ClassColorCache after the lookup. Finding no colour is kept
        // too, as TFrmUnknownName shows.
        bool cached;
    } cases[] = {
        {&TFrmPlain::staticMetaObject, 8421504, true},
        {&TFrmGrey::staticMetaObject, 8421504, true},
        // The platform's default colour reads as no colour at all.
        {&TFrmFace::staticMetaObject, 8421504, true},
        {&TFrmSilver::staticMetaObject, clSilver, true},
        {&TFrmSilverChild::staticMetaObject, clSilver, true},
        {&TFrmEditColour::staticMetaObject, 0xEFEFEF, false}, // a framework name: looked up every time
        {&TFrmHex::staticMetaObject, 0xFFFEFF, true},
        {&TFrmUnknownName::staticMetaObject, kNoFormColor, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StoredFormColor(c.meta), c.color) << c.meta->className();
        EXPECT_EQ(FormsState.ClassColorCache.contains(QString::fromLatin1(c.meta->className())), c.cached)
            << c.meta->className();
    }
    EXPECT_EQ(StoredFormColor(&QObject::staticMetaObject), kNoFormColor);
    EXPECT_EQ(StoredFormColor(nullptr), kNoFormColor);
}

TEST_F(FormColorsTest, TheUsersColourFromDesignIni)
{
    // read is the file's answer alone; color falls back to the class's colour when the file gives
    // none. "D" stands for the class's own colour, so it reads as clSilver, and "$FF" is refused
    // although class info accepts the $ form.
    const struct {
        const char* value;
        TColor read, color;
    } cases[] = {
        {nullptr, kNoFormColor, clSilver}, {"", kNoFormColor, clSilver},    {"D", clSilver, clSilver},
        {"12345", 12345, 12345},           {"abc", kNoFormColor, clSilver}, {"$FF", kNoFormColor, clSilver},
    };
    for (const auto& c : cases) {
        // A null value leaves the key out but still makes a file, while "" writes the key with
        // nothing after it. Both lookups must notice the new contents on each pass.
        exe.Write(QStringLiteral("DESIGN.INI"),
                  c.value ? QByteArray("[ZQE_FORMS_COLOR]\nTFrmSilver=") + c.value + "\n" : QByteArray("[ALT]\nX=1\n"));
        EXPECT_EQ(ReadFormClassColor(&TFrmSilver::staticMetaObject), c.read) << (c.value ? c.value : "(missing)");
        EXPECT_EQ(FormClassColor(&TFrmSilver::staticMetaObject), c.color) << (c.value ? c.value : "(missing)");
    }
}

TEST_F(FormColorsTest, WritingTheClassesOwnColourStoresDAndChangesNothingTheSecondTime)
{
    WriteFormClassColor(&TFrmSilver::staticMetaObject, clSilver);
    EXPECT_EQ(UserValue("TFrmSilver"), QStringLiteral("D"));
    const QByteArray before = exe.Read(QStringLiteral("DESIGN.INI"));
    const QDateTime stamp = QFileInfo(exe.File(QStringLiteral("DESIGN.INI"))).lastModified();
    // An equal colour must not cause a write: the bytes and the file time both stay, and the time
    // would show a rewrite of identical bytes.
    WriteFormClassColor(&TFrmSilver::staticMetaObject, ColorToRGB(clSilver));
    EXPECT_EQ(exe.Read(QStringLiteral("DESIGN.INI")), before);
    EXPECT_EQ(QFileInfo(exe.File(QStringLiteral("DESIGN.INI"))).lastModified(), stamp);

    WriteFormClassColor(&TFrmSilver::staticMetaObject, 4242);
    EXPECT_EQ(UserValue("TFrmSilver"), QStringLiteral("4242"));
    EXPECT_EQ(FormClassColor(&TFrmSilver::staticMetaObject), 4242);
    // kNoFormColor is not a value to store, nor does it erase the entry: 4242 stays.
    WriteFormClassColor(&TFrmSilver::staticMetaObject, kNoFormColor);
    EXPECT_EQ(UserValue("TFrmSilver"), QStringLiteral("4242"));
}

TEST_F(FormColorsTest, AReadOnlyFolderKeepsTheColourForTheRunAndSaysSoOnce)
{
    TShownMessages shown;
    // Made before the folder is closed to writes, so a third class can show that stored colours
    // are still read during the failure.
    exe.Write(QStringLiteral("DESIGN.INI"), "[ZQE_FORMS_COLOR]\nTFrmPlain=777\n");
    {
        TReadOnlyFolder readOnly(exe.Path());
        WriteFormClassColor(&TFrmSilver::staticMetaObject, 1111);
        WriteFormClassColor(&TFrmGrey::staticMetaObject, 2222);
        EXPECT_EQ(FormClassColor(&TFrmSilver::staticMetaObject), 1111);
        EXPECT_EQ(FormClassColor(&TFrmGrey::staticMetaObject), 2222);
        EXPECT_EQ(FormClassColor(&TFrmPlain::staticMetaObject), 777);
    }
    ASSERT_EQ(shown.Texts.size(), 1);
    EXPECT_TRUE(shown.Texts[0].contains(QStringLiteral("DESIGN.INI")));
    EXPECT_EQ(UserValue("TFrmSilver"), QStringLiteral("<none>"));
    // Once the folder takes writes again, the next change is stored.
    WriteFormClassColor(&TFrmSilver::staticMetaObject, 3333);
    EXPECT_EQ(UserValue("TFrmSilver"), QStringLiteral("3333"));
}


// A colour picked in the palette of a data edit form's title bar becomes
// the colour of its class: stored in "DESIGN.INI" and read by the next form
// of the class.
TEST_F(FormColorsTest, AColourPickedOnTheTitleBarBecomesTheClassesColour)
{
    InitFormsUnit();
    TFrmPlata form;
    form.resize(400, 300);
    ShowAndWait(&form);
    TTavrTitleBar* bar = form.TitleBar();
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar->EditForm, &form);
    // Answers in place of the colour dialog, so the test does not wait for a person.
    TitleBarServices().SelectColor = [](TColor, const QString&) { return RGB(200, 10, 10); };
    // The palette's cell (1, 3), right clicked.
    const int c = bar->CellSize();
    // With a cell size of 10 this is (6, 26): the middle of the first column, below two full rows.
    const QPoint cell(1 + c / 2, 2 * c + 1 + c / 2);
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent e(type, QPointF(cell), bar->mapToGlobal(QPointF(cell)), Qt::RightButton,
                      type == QEvent::MouseButtonPress ? Qt::RightButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(bar, &e);
    }
    EXPECT_EQ(form.Color(), RGB(200, 10, 10));
    EXPECT_EQ(UserValue("TFrmPlata"), QString::number(RGB(200, 10, 10)));
    EXPECT_EQ(FormClassColor(&TFrmPlata::staticMetaObject), RGB(200, 10, 10));
}

#include "FormColorsTest.moc"
