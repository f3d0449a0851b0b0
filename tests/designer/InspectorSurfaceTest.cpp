// The object inspector beside a design surface over a form of the test
// server: it follows the surface's selection, its rows change the mirror
// controls through the surface, and the surface's save keeps what the rows
// changed. Its "Design" button is offered by the user's rights on the
// server and hands the designed form to the main window.
#include "DesignSurfaceSupport.h"
#include "core/ModalScript.h"

#include "framework/designer/InspectorGrid.h"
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
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>

namespace {
QString S(const char* s) { return QString::fromUtf8(s); }

ModalScript::Action Type(const QString& text)
{
    return [text](QWidget* form) {
        form->findChild<QLineEdit*>(QStringLiteral("MsgEdit"))->setText(text);
        QTimer::singleShot(0, form->findChild<QPushButton*>(QStringLiteral("BtnOK")), &QPushButton::click);
    };
}

// A click at the left edge of a row's value cell, where its editor opens.
void ClickRow(TFrmObjInspector& insp, const char* caption)
{
    TInspectorItem* row = insp.ObjectInspector->Find(QLatin1String(caption));
    ASSERT_NE(row, nullptr) << caption;
    const QRect q = insp.ObjectInspector->ValueCellRect(row->Index);
    const QPoint p(q.left() + 5, q.center().y());
    QWidget* v = insp.ObjectInspector->viewport();
    QMouseEvent press(QEvent::MouseButtonPress, p, v->mapToGlobal(p), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(v, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, p, v->mapToGlobal(p), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(v, &release);
}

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
