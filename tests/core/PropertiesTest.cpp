/*
 * Checks reading and assigning QObject properties by name, ignoring letter case. The holder's
 * meta-object supplies the properties, and its member initialisers supply the values that the
 * reading test expects as text, so changing a default or an enumerator name changes the expected
 * table too. The assigning test looks at the fields directly, which shows whether a refused call
 * left the old value alone. The moc include at the end is needed because a Q_OBJECT class is
 * declared in a source file.
 */
#include "framework/core/TavrProperties.h"

#include <QMenu>
#include <gtest/gtest.h>

// A component with published properties of every kind the routines read.
class TPropHolder : public QObject {
    Q_OBJECT
public:
    enum TAlign { alNone, alTop, alClient };
    Q_ENUM(TAlign)
    enum TFontStyle { fsBold = 1, fsItalic = 2, fsUnderline = 4 };
    Q_DECLARE_FLAGS(TFontStyles, TFontStyle)
    Q_FLAG(TFontStyles)

    Q_PROPERTY(TAlign Align MEMBER FAlign)
    Q_PROPERTY(TFontStyles Style READ Style WRITE SetStyle)
    Q_PROPERTY(bool Visible MEMBER FVisible)
    Q_PROPERTY(double Ratio MEMBER FRatio)
    Q_PROPERTY(int Width MEMBER FWidth)
    Q_PROPERTY(QString Caption MEMBER FCaption)
    Q_PROPERTY(QMenu* PopupMenu MEMBER FPopupMenu)
    Q_PROPERTY(QObject* Anything MEMBER FAnything)

    TFontStyles Style() const { return FStyle; }
    void SetStyle(TFontStyles v) { FStyle = v; }

    TAlign FAlign = alClient;
    // The value is 1 | 2 = 3, which must read back as both names joined by a comma without a
    // space: fsBold,fsItalic.
    TFontStyles FStyle = TFontStyles(fsBold | fsItalic);
    bool FVisible = true;
    double FRatio = 1.5;
    int FWidth = 120;
    QString FCaption = QStringLiteral("Facturi");
    QMenu* FPopupMenu = nullptr;
    QObject* FAnything = nullptr;
};

TEST(PropertiesTest, PropertyTexts)
{
    TPropHolder h;
    QObject named;
    // An object property reads as the object's name, so this name is the text expected for
    // Anything; the null PopupMenu reads as empty text.
    named.setObjectName(QStringLiteral("Sursa"));
    h.FAnything = &named;
    struct Case { const char* prop; const char* expected; };
    const Case cases[] = {
        {"Align", "alClient"},  {"align", "alClient"},  // names match without regard to case
        {"Style", "fsBold,fsItalic"}, {"Visible", "True"}, {"Ratio", "1.5"},
        {"Width", "120"},       {"Caption", "Facturi"}, {"Anything", "Sursa"},
        {"PopupMenu", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetPropText(&h, QString::fromUtf8(c.prop)), QString::fromUtf8(c.expected)) << c.prop;
    // Reading throws for an unknown name, whereas SetObjectPropByName below returns true for one.
    EXPECT_THROW(GetPropText(&h, QStringLiteral("Nothing")), EPropertyError);
    EXPECT_THROW(GetPropText(nullptr, QStringLiteral("Width")), EPropertyError);
}

TEST(PropertiesTest, SetObjectPropertyByName)
{
    TPropHolder h;
    QMenu menu;
    QObject plain;
    EXPECT_TRUE(SetObjectPropByName(&h, QStringLiteral("popupmenu"), &menu));
    EXPECT_EQ(h.FPopupMenu, &menu);
    EXPECT_FALSE(SetObjectPropByName(&h, QStringLiteral("PopupMenu"), &plain));  // wrong class
    EXPECT_EQ(h.FPopupMenu, &menu);
    // Null passes the class check that refused the plain QObject, and clears the pointer.
    EXPECT_TRUE(SetObjectPropByName(&h, QStringLiteral("PopupMenu"), nullptr));
    EXPECT_EQ(h.FPopupMenu, nullptr);
    EXPECT_TRUE(SetObjectPropByName(&h, QStringLiteral("Anything"), &menu));  // a subclass fits
    EXPECT_EQ(h.FAnything, &menu);
    EXPECT_FALSE(SetObjectPropByName(&h, QStringLiteral("Width"), &menu));  // not an object property
    EXPECT_EQ(h.FWidth, 120);
    // No such property: reported as done, nothing changes.
    EXPECT_TRUE(SetObjectPropByName(&h, QStringLiteral("DataSource"), &menu));
    EXPECT_FALSE(FindPropInfo(&h, QStringLiteral("DataSource")).isValid());
    EXPECT_TRUE(FindPropInfo(&h, QStringLiteral("CAPTION")).isValid());
}

#include "PropertiesTest.moc"
