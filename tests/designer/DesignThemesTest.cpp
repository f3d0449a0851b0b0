// Controls a design adds, in the three themes: their text reads on what
// they paint where the form applies the design and on the design surface,
// and the colour a design stores for them is the designed one whatever
// the theme it was made in.
#include "DesignSurfaceSupport.h"
#include "look/LookTestSupport.h"

#include "framework/controls/TavrActiveCombo.h"
#include "framework/controls/TavrActiveMemo.h"
#include "framework/controls/TavrCheckBox.h"
#include "framework/controls/TavrRadioGroup.h"
#include "framework/look/LookStartup.h"
#include "framework/look/TavrTheme.h"
#include "platform/ControlColors.h"

#include <QComboBox>
#include <QPlainTextEdit>

namespace {
QString S(const char* s) { return QString::fromUtf8(s); }

constexpr TTavrThemeMode kThemes[] = {TTavrThemeMode::Normal, TTavrThemeMode::Light, TTavrThemeMode::Dark};

// The kinds that follow their parent's colour when the designer makes them,
// and where they are dropped on the panel PMaster.
struct TDrop {
    int Kind;
    QPoint At;
};
constexpr TDrop kFollowing[] = {
    {dtActiveEdit, {240, 60}},       {dtDBActiveEdit, {240, 82}},       {dtActiveCombo, {240, 104}},
    {dtDBActiveCombo, {240, 128}},   {dtActiveCheckBox, {240, 152}},    {dtDBActiveCheckBox, {240, 174}},
    {dtActiveMemo, {10, 96}},        {dtDBActiveMemo, {120, 96}},       {dtRadioGroup, {10, 198}},
    {dtDBActiveRadioGroup, {120, 198}},
};

// Drops every kind of kFollowing on PMaster; the names of the new controls.
QStringList DropFollowing(TDesignForm& s)
{
    QStringList added;
    for (const TDrop& d : kFollowing) {
        DesignerState.DesignDropKind = d.Kind;
        s.DropNewObject(s.findChild<QWidget*>(QStringLiteral("PMaster")), d.At.x(), d.At.y());
        QWidget* made = s.Selection()->Current();
        EXPECT_NE(made, &s) << d.Kind;
        added.append(made->objectName());
    }
    return added;
}

// Gives a control a text to read and returns the box of the control where
// that text is drawn (frames, arrows and glyphs left out).
QRect ShowText(QWidget* c)
{
    const QString text = S("Text 123");
    const int w = c->width(), h = c->height();
    if (auto* edit = qobject_cast<QLineEdit*>(c)) {
        edit->setText(text);
        return {4, 3, w - 8, h - 6};
    }
    if (auto* combo = qobject_cast<QComboBox*>(c)) {
        combo->addItem(text);
        combo->setCurrentIndex(0);
        return {4, 3, w - 30, h - 6};
    }
    if (auto* memo = qobject_cast<QPlainTextEdit*>(c)) {
        memo->setPlainText(text);
        return {4, 3, w - 8, 16};
    }
    if (auto* box = qobject_cast<TTavrCustomCheckBox*>(c)) {
        box->setText(text);
        return {20, 0, w - 20, h};
    }
    if (auto* group = qobject_cast<TTavrCustomRadioGroup*>(c)) {
        group->SetItems({text});
        const QRect button = group->Buttons().front()->geometry();
        return {button.left() + 18, button.top(), button.width() - 18, button.height()};
    }
    return {};
}
} // namespace

// Under Dark a form applying a design drew the edits, combos and check boxes
// the designer had added as light grey fields with white text, and the
// surface showed a dropped data-aware edit as a blank light bar: controls
// that follow their parent's colour kept the colour the panel had before
// the theme recoloured it. Each now paints its parent's colour as shown.
TEST_F(DesignSurfaceTest, AddedControlsReadInEveryTheme)
{
    InitLookUnit();
    QStringList added;
    {
        TForm f(Conn.get());
        TDesignForm& s = Open(f);
        added = DropFollowing(s);
        s.BSaveClick();
        delete Surface.data();
        DesignerActive = false;
    }
    for (TTavrThemeMode mode : kThemes) {
        const QString theme = ThemeModeName(mode).toLower();
        SCOPED_TRACE(theme.toStdString());
        TThemeModeScope scope(mode);
        TForm f(Conn.get());
        QMap<QString, QRect> boxes;
        for (const QString& name : added) {
            QWidget* c = f.Form.findChild<QWidget*>(name);
            ASSERT_NE(c, nullptr) << name.toStdString();
            boxes.insert(name, ShowText(c));
        }
        QApplication::processEvents();
        ASSERT_TRUE(f.Form.grab().save(ArtifactFile(QStringLiteral("designer_added_%1.png").arg(theme))));
        for (const QString& name : added) {
            QWidget* c = f.Form.findChild<QWidget*>(name);
            EXPECT_GE(InkContrast(c->grab().toImage(), boxes[name]), 4.5) << name.toStdString();
        }

        TDesignForm& s = Open(f);
        DesignerState.DesignDropKind = dtDBActiveEdit;
        s.DropNewObject(Mirror("PMaster"), 240, 200);
        QWidget* dropped = s.Selection()->Current();
        const QRect box = ShowText(dropped);
        QApplication::processEvents();
        ASSERT_TRUE(s.grab().save(ArtifactFile(QStringLiteral("designer_surface_added_%1.png").arg(theme))));
        EXPECT_GE(InkContrast(dropped->grab().toImage(), box), 4.5) << "the dropped data-aware edit";
        delete Surface.data();
        DesignerActive = false;
    }
}

// Made in the Light theme, a new control that follows its parent's colour
// stored Light's stand-in 0xF0F0F0 in the design file where Normal stored the
// panel's designed 0xE0E0E0.
TEST_F(DesignSurfaceTest, AddedControlsStoreTheDesignedColourInEveryTheme)
{
    InitLookUnit();
    for (TTavrThemeMode mode : kThemes) {
        SCOPED_TRACE(ThemeModeName(mode).toStdString());
        QFile::remove(CompanyFile());
        QStringList added;
        {
            TThemeModeScope scope(mode);
            TForm f(Conn.get());
            TDesignForm& s = Open(f);
            added = DropFollowing(s);
            // The operator goes on designing: selects, moves and sizes.
            for (const QString& name : added) {
                s.SetObjSelected(s.findChild<QWidget*>(name));
                s.MoveSelected(1, 5);
                s.MoveSelected(3, 10);
            }
            s.SetObjSelected(Mirror("ENota"));
            QApplication::processEvents();
            s.grab();
            s.BSaveClick();
            delete Surface.data();
            DesignerActive = false;
        }
        const auto company = StoredRows(CompanyFile());
        for (const QString& name : added) {
            ASSERT_TRUE(company.contains(name)) << name.toStdString();
            EXPECT_EQ(company[name].Values[dcColor].toInt(), 0xE0E0E0) << name.toStdString();
            EXPECT_TRUE(company[name].Values[dcParentColor].toBool()) << name.toStdString();
        }
    }
}
