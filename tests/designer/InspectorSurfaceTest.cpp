// The object inspector beside a design surface over a form of the test
// server: it follows the surface's selection, its rows change the mirror
// controls through the surface, and the surface's save keeps what the rows
// changed.
#include "DesignSurfaceSupport.h"
#include "core/ModalScript.h"

#include "framework/designer/InspectorGrid.h"
#include "framework/designer/InspectorRows.h"
#include "framework/designer/ObjInspector.h"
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
