// The object inspector beside a design surface over a form of the test
// server: it follows the surface's selection, its rows change the mirror
// controls through the surface, and the surface's save keeps what the rows
// changed. Its "Design" button is offered by the user's rights on the
// server and hands the designed form to the main window.
#include "DesignSurfaceSupport.h"
#include "core/ModalScript.h"

#include "framework/designer/DesignCreators.h"
#include "framework/designer/InspectorGrid.h"
#include "framework/designer/InspectorTools.h"
#include "framework/grid/TavrStringGrid.h"
#include "framework/controls/TavrRadioGroup.h"
#include "framework/designer/InspectorRows.h"
#include "framework/data/TavrUserRights.h"
#include "framework/designer/ObjInspector.h"
#include "framework/forms/TavrWindows.h"
#include "framework/look/TavrGlassButton.h"
#include "framework/forms/TavrFormDesign.h"
#include "framework/look/TavrSpeedButton.h"
#include "platform/ControlColors.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/MemTable.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>

namespace {
QString S(const char* s) { return QString::fromUtf8(s); }

// A host's main window: it notes every design handed to it.
class TExportHost : public TTavrMainWnd {
public:
    struct TExport {
        QWidget* EditForm;
        QWidget* ViewMare;
        QWidget* ViewMic;
        bool WithClose;
    };
    QList<TExport> Exports;
    void ExportDesignToUsers(QWidget* aEditForm, QWidget* aViewMare, QWidget* aViewMic, bool WithClose) override
    {
        Exports.append({aEditForm, aViewMare, aViewMic, WithClose});
    }
};
} // namespace

TEST_F(DesignSurfaceTest, TheInspectorEditsTheMirrorAndTheSaveKeepsIt)
{
    {
        TForm f(Conn.get());
        TDesignForm& s = Open(f);
        auto* insp = qobject_cast<TFrmObjInspector*>(s.Inspector.get());
        ASSERT_NE(insp, nullptr);
        EXPECT_EQ(insp->CurrentControl, &s) << "the surface until something is selected";
        QWidget* label = Mirror("LNumar");
        s.SetObjSelected(label);
        EXPECT_EQ(insp->CurrentControl, label);
        EXPECT_EQ(insp->Clasa->text(), S("TTavrActiveLabel"));
        {
            ModalScript script({Type(S("Nr. doc"))});
            ClickRow(*insp, "Caption");
        }
        EXPECT_EQ(ControlCaption(label), S("Nr. doc"));
        ClickRow(*insp, "IsBold");
        EXPECT_TRUE(ControlIsBold(label));
        {
            ModalScript script({Type(S("15"))});
            ClickRow(*insp, "Left");
        }
        EXPECT_EQ(label->x(), 15);
        // A colour row reaches the surface, which colours the control.
        TInspectorItem* color = insp->ObjectInspector->Find(S("Color"));
        color->SetValue(QString::number(0x0000A0F0));
        insp->ColorRowChange(color);
        EXPECT_EQ(ControlColor(label), TColor(0x0000A0F0));
        // The surface moves the control: the geometry rows follow.
        s.MoveSelected(0, 5);
        EXPECT_EQ(insp->ObjectInspector->Find(S("Top"))->Value(), QString::number(label->y()));

        // Multi select from the inspector is the surface's mode.
        insp->Tools.BMulti->SetDown(true);
        insp->Tools.BSingleClick();
        EXPECT_FALSE(s.Selection()->Single());
        EXPECT_EQ(insp->Selected(), QList<QWidget*>{label});
        insp->Tools.BSingle->SetDown(true);
        insp->Tools.BSingleClick();
        EXPECT_TRUE(s.Selection()->Single());
        s.BSaveClick();
    }
    TMemTable rows;
    ASSERT_EQ(LoadDesignFile(GeneralFile(), rows), TDesignLoad::Loaded);
    ASSERT_TRUE(rows.Locate(S("Name"), S("LNumar")));
    EXPECT_EQ(rows.Fields()[dcCaption]->AsString(), S("Nr. doc"));
    EXPECT_TRUE(rows.Fields()[dcTranslateValue]->AsBoolean());
    EXPECT_EQ(rows.Fields()[dcLeft]->AsInteger(), 15);
    EXPECT_EQ(rows.Fields()[dcColor]->AsInteger(), 0x0000A0F0);
    EXPECT_TRUE(Shown.Texts.isEmpty()) << Shown.Texts.join(QLatin1Char(';')).toStdString();
}

TEST_F(DesignSurfaceTest, TheDesignButtonIsForUsersWithTheRightAndHandsTheFormToTheMainWindow)
{
    // The right to export designs: the group of user 7 has it, the group of
    // user 8 has the function without its first bit, user 9 is in no group.
    Conn->ExecSQL(S("INSERT INTO ravuviviv.functie VALUES (40, 'Export machete', 'Export configurari machete', 40, "
                    "'CFG', 1, NULL, NULL)"));
    Conn->ExecSQL(S("INSERT INTO ravuviviv.grupfunctie VALUES (1, 40, 'EXPORTCFGMACH', 3), (2, 40, 'EXPORTCFGMACH', 2)"));
    TForm f(Conn.get());
    TDesignForm& s = Open(f);
    auto* insp = qobject_cast<TFrmObjInspector*>(s.Inspector.get());
    ASSERT_NE(insp, nullptr);
    TTavrGlassButton* design = insp->Tools.TavrGlassButton1;
    EXPECT_EQ(design->Caption(), S("Design"));
    const struct {
        int User;
        bool Offered;
    } cases[] = {{7, true}, {8, false}, {9, false}, {0, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.User);
        CurrentUserCode = c.User;
        ForgetUserRights();
        // The right is asked for at every show.
        insp->hide();
        ShowAndWait(insp);
        EXPECT_EQ(design->isEnabled(), c.Offered);
    }

    // Without a main window of the framework nothing is handed over.
    design->click();
    TExportHost host;
    design->click();
    ASSERT_EQ(host.Exports.size(), 1);
    EXPECT_EQ(host.Exports[0].EditForm, &f.Form) << "the designed form, not the surface";
    EXPECT_EQ(host.Exports[0].ViewMare, nullptr);
    EXPECT_EQ(host.Exports[0].ViewMic, nullptr);
    EXPECT_FALSE(host.Exports[0].WithClose);
    EXPECT_TRUE(Shown.Texts.isEmpty()) << Shown.Texts.join(QLatin1Char(';')).toStdString();
}

namespace {
// Types Text over the filter cell of Field's column and presses Enter, as
// the operator does.
void FilterList(TFrmObjInspector& insp, const char* Field, const QString& Text)
{
    TTavrDBGrid* grid = insp.Tools.Grid;
    TTavrStringGrid* row = insp.Tools.GFilter;
    row->setFocus();
    row->SetCol(grid->FilterRow().FilterCellOf(grid->GetColumnByFieldName(QLatin1String(Field))->Index()));
    row->SetEditorMode(true);
    QLineEdit* editor = row->InplaceEditor();
    ASSERT_NE(editor, nullptr);
    editor->clear();
    for (QChar c : Text) {
        QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(editor, &key);
    }
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QApplication::sendEvent(editor, &enter);
}

QStringList Sorted(QStringList List)
{
    List.sort();
    return List;
}

// The names the registry shows (the list's rows).
QStringList Listed(TMemTable& Registry)
{
    QStringList names;
    for (Registry.First(); !Registry.Eof(); Registry.Next())
        names << Registry.FieldByName(QStringLiteral("ControlName"))->AsString();
    return names;
}
} // namespace

// The list's filter row narrows the list the operator reads, never what the
// surface sees: a control whose row the filter hides is still moved, sized,
// recoloured, renamed and hidden in step with its registry row, and the
// save (which hides the invisible controls first) holds all of it.
TEST_F(DesignSurfaceTest, TheListsFilterNarrowsTheListButNotTheRegistry)
{
    {
        TForm f(Conn.get());
        TDesignForm& s = Open(f);
        auto* insp = qobject_cast<TFrmObjInspector*>(s.Inspector.get());
        ASSERT_NE(insp, nullptr);
        ASSERT_TRUE(insp->Tools.GFilter->isVisible());
        ASSERT_TRUE(insp->Tools.GFilter->isEnabled());
        // A control the design makes, selected.
        DesignerState.DesignDropKind = dtDBActiveEdit;
        Input::Click(Mirror("PMaster"), Qt::LeftButton, QPoint(20, 120));
        QWidget* added = s.Selection()->Current();
        ASSERT_TRUE(added && IsDesigned(added));
        TMemTable& registry = *s.ControlsTbl;
        QStringList all = Listed(registry);
        const QString name = added->objectName();
        ASSERT_TRUE(all.contains(name));

        // The operator narrows the list to the controls of the number.
        FilterList(*insp, "ControlName", S("numar"));
        EXPECT_EQ(Sorted(Listed(registry)), (QStringList{S("ENumar"), S("LNumar")}));
        FilterList(*insp, "ParentName", S("pside"));
        EXPECT_TRUE(Listed(registry).isEmpty()) << "the cells join by and";
        FilterList(*insp, "ParentName", S("pmaster"));
        EXPECT_EQ(Sorted(Listed(registry)), (QStringList{S("ENumar"), S("LNumar")}));

        const QRect was = added->geometry();
        insp->Tools.eWidth->SetItemIndex(3);
        insp->Tools.MoveSelected(1, insp->Tools.IncrementStep());
        insp->Tools.MoveSelected(3, insp->Tools.IncrementStep());
        TInspectorItem* color = insp->ObjectInspector->Find(S("Color"));
        color->SetValue(QString::number(0x0000C0FF));
        insp->ColorRowChange(color);
        {
            ModalScript script({Type(S("xNotaNoua"))});
            ClickRow(*insp, "Name");
        }
        ASSERT_EQ(added->objectName(), S("xNotaNoua"));
        EXPECT_EQ(Sorted(Listed(registry)), (QStringList{S("ENumar"), S("LNumar")})) << "the filter stands";
        ClickRow(*insp, "Visible");

        // The invisible controls show while the operator saves.
        insp->Tools.BInvisible->SetDown(true);
        insp->Tools.BInvisibleClick();
        ASSERT_FALSE(added->isHidden());
        FilterList(*insp, "ControlName", S("numar"));
        insp->Tools.BSaveClick();

        all.replace(all.indexOf(name), S("xNotaNoua"));
        insp->Tools.ClearListFilters();
        EXPECT_EQ(Sorted(Listed(registry)), Sorted(all)) << "every row, the renamed one by its new name";
        ASSERT_TRUE(registry.Locate(S("ControlName"), S("xNotaNoua")));
        EXPECT_EQ(registry.FieldByName(S("Control"))->AsLargeInt(), ControlId(added));
        EXPECT_EQ(registry.FieldByName(S("Visible"))->AsInteger(), 0);
        EXPECT_EQ(added->geometry(), was.adjusted(10, 0, 20, 0));
    }
    TMemTable rows;
    ASSERT_EQ(LoadDesignFile(CompanyFile(), rows), TDesignLoad::Loaded);
    ASSERT_EQ(rows.RecordCount(), 1);
    EXPECT_EQ(rows.Fields()[dcName]->AsString(), S("xNotaNoua"));
    EXPECT_EQ(rows.Fields()[dcLeft]->AsInteger(), 30);
    EXPECT_EQ(rows.Fields()[dcColor]->AsInteger(), 0x0000C0FF);
    EXPECT_FALSE(rows.Fields()[dcVisible]->AsBoolean());
    EXPECT_TRUE(Shown.Texts.isEmpty()) << Shown.Texts.join(QLatin1Char(';')).toStdString();
}
