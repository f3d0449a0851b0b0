// The object inspector over designed controls: the rows it offers per kind
// and for a multi-selection, each row style editing the control, the hit
// rule of the value cell, renaming, and the values it hands the design
// surface as arguments. Screenshots of the page "Controale".
#include "DesignToolSupport.h"
#include "platform/Component.h"
#include "core/ModalScript.h"
#include "forms/FormsTestSupport.h"
#include "look/LookTestSupport.h"

#include "framework/controls/ControlsState.h"
#include "framework/controls/TavrActiveLabel.h"
#include "framework/controls/TavrCheckBox.h"
#include "framework/controls/TavrListDialogFrm.h"
#include "framework/controls/TavrListDlg.h"
#include "framework/controls/TavrDBButtons.h"
#include "framework/controls/TavrDBRadioGroup.h"
#include "framework/controls/TavrTabCtrl.h"
#include "framework/core/TavrHolder.h"
#include "framework/core/TavrPersistent.h"
#include "framework/core/TavrMultiLangDlg.h"
#include "framework/designer/DesignCnst.h"
#include "framework/designer/DesignCreators.h"
#include "framework/designer/DesignerState.h"
#include "framework/designer/EInputAlign.h"
#include "framework/designer/EditMemo.h"
#include "framework/designer/InspectorGrid.h"
#include "framework/designer/InspectorLayout.h"
#include "framework/designer/InspectorRows.h"
#include "framework/designer/InspectorSplitter.h"
#include "framework/designer/InspectorTools.h"
#include "framework/designer/ObjInspector.h"
#include "framework/grid/TavrDBColumn.h"
#include "framework/grid/TavrDBGrid.h"
#include "framework/grid/TavrStringGrid.h"
#include "framework/look/TavrButton.h"
#include "framework/look/TavrButtonKinds.h"
#include "framework/look/TavrGlassButton.h"
#include "framework/look/TavrPaintedPanel.h"
#include "framework/look/TavrSpeedButton.h"
#include "framework/look/TavrTheme.h"
#include "platform/Application.h"
#include "platform/ControlColors.h"
#include "platform/Exceptions.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/MemTable.h"
#include "framework/controls/TavrRadioGroup.h"
#include "framework/core/TavrGlobals.h"
#include "framework/forms/FormsState.h"
#include "framework/search/SearchState.h"
#include "framework/look/LookStartup.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QHeaderView>
#include <QGuiApplication>
#include <QScreen>
#include <QPlainTextEdit>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScopeGuard>
#include <QTextEdit>

#include <gtest/gtest.h>

namespace {
QString S(const char* s) { return QString::fromUtf8(s); }

// Gives null when the form has no child of that name, and Type uses the result unchecked, so a
// script made with Type must meet an input box that has both MsgEdit and BtnOK.
QLineEdit* BoxEdit(QWidget* form) { return form->findChild<QLineEdit*>(QStringLiteral("MsgEdit")); }

// Types the text into an input box and presses OK.
ModalScript::Action Type(const QString& text)
{
    // The text is captured by value because the action runs later, when the box opens, long after
    // Type has returned and its argument is gone.
    return [text](QWidget* form) {
        BoxEdit(form)->setText(text);
        // The click is queued with a zero timer instead of being made here, so the action returns
        // to its caller before the OK button ends the box. The button is also the timer's context
        // object, so the click is dropped if the button is destroyed first.
        QTimer::singleShot(0, form->findChild<QPushButton*>(QStringLiteral("BtnOK")), &QPushButton::click);
    };
}

// The fixture builds a small design: a surface, one panel covering it, a creator for designed
// controls and the inspector under test. Member order matters. The state guard is built before the
// forms and destroyed after them, and the surface comes before the creator, the inspector and the
// table reference, which all use it.
struct InspectorTest : ::testing::Test {
    TStateGuard state{CoreState, DataState, FormsState, LookState, SearchState, DesignerState, ControlsState};
    TTavrDBEditForm surface;
    // A child of the surface, so the surface deletes it. It gets no row in the control table,
    // which is why the tests that list registered controls do not meet it.
    TTavrPaintedPanel* master = new TTavrPaintedPanel(&surface);
    TDesignCreators make{&surface};
    TFrmObjInspector insp;
    // A reference to the surface's own table, not a copy. The constructor hands the same table to
    // the inspector, so a test sees at once what the inspector writes there.
    TMemTable& controls = *surface.ControlsTbl;
    // One call of OnBooleanSelector, kept with its three arguments so that a test can compare them
    // after the click.
    struct TBool {
        QWidget* C;
        int Column;
        bool Checked;
    };
    QList<TBool> booleans;
    // The trace window keeps its state here, not beside the tests.
    TempExeFolder TraceFolder;

    InspectorTest()
    {
        surface.setObjectName(QStringLiteral("FrmT"));
        surface.resize(600, 400);
        master->setObjectName(QStringLiteral("PMaster"));
        master->setGeometry(0, 0, 600, 400);
        // Tests start in single select. One that needs a multi-selection clears this flag before
        // it calls InspectObj.
        DesignerSingleSelect = true;
        insp.SetControlsTbl(&controls);
        insp.SetDesignFrm(&surface);
        // The handler records the call and changes nothing. A check row that reports through it
        // therefore leaves the control as it was, and the tests rely on that when they compare the
        // reported state with the control's.
        insp.OnBooleanSelector = [this](QWidget* c, int column, bool checked) {
            booleans.append({c, column, checked});
        };
        insp.resize(390, 679);
    }
    // Creates a designed control on the master panel and adds its row to the control table, as the
    // inspector expects of a control on the surface. Controls with another parent are made through
    // the creator directly, and the test adds their row by hand where it needs one.
    QWidget* Make(int kind)
    {
        // A page cannot stand on a panel, so a tab control is made for it first. That tab control
        // gets no row of its own, and the page's row still names the master panel as parent.
        QWidget* c =
            kind == dtTabSheet ? make.NewTTavrTabSheet(make.NewTTavrTabCtrl32(master)) : make.NewOfKind(kind, master);
        // The values are the control's id and name, two flags, then the parent's id and name. The
        // first flag is 1 here and 0 for the labels that tests add as the form's own. The second
        // is the Visible field that ToggleVisible switches.
        controls.AppendRecord({ControlId(c), c->objectName(), 1, 1, ControlId(master), master->objectName()});
        return c;
    }
    // The row captions from top to bottom, so a comparison of the joined list checks the order of
    // the rows as well as their presence.
    QStringList Captions() const
    {
        QStringList list;
        for (int i = 0; i < insp.ObjectInspector->Count(); ++i)
            list.append(insp.ObjectInspector->Item(i)->Caption);
        return list;
    }
    // Gives null when the list has no row with that caption, which is how a test shows that a row
    // is not offered. The pointer should be fetched again after the rows are rebuilt, as the tests
    // do by calling Row each time.
    TInspectorItem* Row(const char* caption) const { return insp.ObjectInspector->Find(QLatin1String(caption)); }
    // A click in the row's value cell, Dx pixels from its left edge.
    void Click(TInspectorItem* row, int dx = 5)
    {
        // A failed ASSERT leaves this helper but not the test that called it. The caller goes on,
        // and its next checks may fail as well.
        ASSERT_NE(row, nullptr);
        // The rectangle is in viewport coordinates, so the events below go to the viewport and not
        // to the list widget itself.
        const QRect q = insp.ObjectInspector->ValueCellRect(row->Index);
        // The default of 5 pixels lies inside both the check area of a check row and the 15 pixel
        // strip that opens an editor. Tests pass 20 to land outside both.
        const QPoint p(q.left() + dx, q.center().y());
        QWidget* v = insp.ObjectInspector->viewport();
        QMouseEvent press(QEvent::MouseButtonPress, p, v->mapToGlobal(p), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        // sendEvent delivers at once, so a modal editor opened by the click runs and ends inside
        // this call. The ModalScript that answers it must therefore exist before Click is called,
        // and the result can be read straight after.
        QApplication::sendEvent(v, &press);
        // A release names the left button as the one that changed but reports no button as still
        // held, as Qt does for a real mouse.
        QMouseEvent release(QEvent::MouseButtonRelease, p, v->mapToGlobal(p), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(v, &release);
    }
    // Pending events are processed so that the layout has settled before a test reads cell
    // rectangles or heights.
    void Show()
    {
        insp.show();
        QApplication::processEvents();
    }
};
} // namespace

TEST_F(InspectorTest, RowSetsPerKindAndForAMultiSelection)
{
    Show();
    // Each case gives the kinds to select, the select mode, the state of the BInvisible button and
    // the captions expected in order. The label appears twice to show that a pressed BInvisible
    // takes the Visible row away and leaves the others.
    const struct {
        std::vector<int> kinds;
        bool single;
        bool invisibleDown;
        const char* rows;
    } cases[] = {
        {{dtActiveLabel}, true, false, "Name,Caption,Left,Top,Width,Height,Visible,Color,ParentColor,Align,IsBold"},
        {{dtGlassButton},
         true,
         false,
         "Name,Caption,Left,Top,Width,Height,Visible,Align,CaptionVisible,Centered,IsBold,Kind,TipBulina"},
        {{dtDBLookup},
         true,
         false,
         "Name,Caption,Left,Top,Width,Height,Visible,Align,DataSource,DataField,LookupSource,LookupField,"
         "LookupDisplay,ActionID"},
        {{dtDBActiveRadioGroup},
         true,
         false,
         "Name,Left,Top,Width,Height,Visible,Color,ParentColor,Align,IsBold,DataSource,DataField,Items,Values"},
        {{dtDBGlassButton},
         true,
         false,
         "Name,Caption,Left,Top,Width,Height,Visible,Align,CaptionVisible,Centered,IsBold,Kind,TipBulina,"
         "InvertDSState,DataSource,ActionID"},
        {{dtTabSheet}, true, false, "Name,Caption"},
        {{dtActiveLabel}, true, true, "Name,Caption,Left,Top,Width,Height,Color,ParentColor,Align,IsBold"},
        // Only the columns every selected kind has, and no Name row.
        {{dtGlassButton, dtActiveEdit}, false, false, "Left,Top,Width,Height,Visible,Align,IsBold"},
        {{dtDBActiveEdit, dtDBActiveCombo, dtDBActiveMemo},
         false,
         false,
         "Left,Top,Width,Height,Visible,Color,ParentColor,Align,IsBold,DataSource,DataField"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rows);
        // The selection still holds the controls of the previous case, which live on in the master
        // panel. Left in, they would narrow the rows of the next multi-selection.
        insp.SelectedList.clear();
        QList<QWidget*> made;
        for (int kind : c.kinds)
            made.append(Make(kind));
        // The select mode, the button and the selection are all set before InspectObj, because the
        // rows are built in that call and depend on them.
        DesignerSingleSelect = c.single;
        insp.BInvisible->SetDown(c.invisibleDown);
        for (QWidget* w : made)
            insp.SelectedList.append(w);
        insp.InspectObj(made.first());
        EXPECT_EQ(Captions().join(QLatin1Char(',')), QLatin1String(c.rows));
        // The class name table is indexed by the kind's number, so its order must follow the
        // kinds. With several kinds selected, the header shows the class of the first one.
        EXPECT_EQ(insp.Clasa->text(), QLatin1String(DesignKindClassNames[size_t(c.kinds.front())]));
        // The values shown are those of the first control.
        if (TInspectorItem* left = Row("Left")) {
            EXPECT_EQ(left->Value(), QString::number(made.first()->x()));
        }
    }
    // A tag outside the kinds shows the control's own class.
    QWidget odd(master);
    SetComponentTag(&odd, 77);
    DesignerSingleSelect = true;
    insp.InspectObj(&odd);
    EXPECT_EQ(insp.Clasa->text(), QStringLiteral("QWidget"));
}

TEST_F(InspectorTest, CaptionAndBoldRowsDoWhatTheySayOnEveryKindThatOffersThem)
{
    // Kinds 12, 13, 16 and 25 offer Caption, and 8, 9, 12 and 13 IsBold:
    // each row offered reads and writes the control.
    Show();
    for (int kind : {dtActiveLabel, dtDBNiceButton, dtDBButton, dtActiveCheckBox, dtTabSheet, dtGlassButton}) {
        SCOPED_TRACE(kind);
        QWidget* c = Make(kind);
        SetControlCaption(c, S("Vechi"));
        insp.InspectObj(c);
        ASSERT_NE(Row("Caption"), nullptr);
        EXPECT_EQ(Row("Caption")->Value(), S("Vechi"));
        // The script must be in place before the click that opens the input box. It lasts for one
        // turn of the loop, so each kind gets a fresh one.
        ModalScript script({Type(S("Nou"))});
        Click(Row("Caption"));
        // The control and the row are checked separately, since a row could show the new text
        // without having written it to the control.
        EXPECT_EQ(ControlCaption(c), S("Nou"));
        EXPECT_EQ(Row("Caption")->Value(), S("Nou"));
    }
    // A tab control's caption is flagged but no design keeps it: the row
    // changed the surface and the save lost the change. It is not offered.
    QWidget* tabs = Make(dtTabCtrl32);
    make.NewTTavrTabSheet(tabs);
    insp.InspectObj(tabs);
    EXPECT_EQ(Row("Caption"), nullptr);
    for (int kind : {dtNiceButton, dtButton, dtDBNiceButton, dtDBButton, dtActiveLabel, dtDBActiveEdit}) {
        SCOPED_TRACE(kind);
        QWidget* c = Make(kind);
        insp.InspectObj(c);
        ASSERT_NE(Row("IsBold"), nullptr);
        EXPECT_EQ(Row("IsBold")->Value(), S("No"));
        Click(Row("IsBold"));
        EXPECT_TRUE(ControlIsBold(c));
        EXPECT_EQ(Row("IsBold")->Value(), S("Yes"));
        // Inspecting the control again builds the rows anew, so the second Yes comes from the
        // control and not from what the click left in the cell.
        insp.InspectObj(c);
        EXPECT_EQ(Row("IsBold")->Value(), S("Yes")) << "read back from the control";
    }
}

TEST_F(InspectorTest, EachRowStyleEditsTheControlAndReportsByArguments)
{
    Show();
    auto* glass = static_cast<TTavrGlassButton*>(Make(dtGlassButton));
    insp.InspectObj(glass);

    // Check rows: the list toggles the box and the design surface is told
    // the column and the new state; the control keeps its own help context.
    const int help = glass->property("HelpContext").toInt();
    Click(Row("CaptionVisible"));
    ASSERT_EQ(booleans.size(), 1);
    EXPECT_EQ(booleans[0].C, glass);
    EXPECT_EQ(booleans[0].Column, 8);
    // The fixture's callback does not apply the change, so the button still has its old state and
    // the reported one must be its opposite.
    EXPECT_EQ(booleans[0].Checked, !glass->CaptionVisible());
    EXPECT_EQ(glass->property("HelpContext").toInt(), help);
    booleans.clear();
    Click(Row("Visible"), 20);
    EXPECT_TRUE(booleans.isEmpty()) << "outside the check area nothing toggles";

    // Integer row, edited in place.
    TInspectorItem* bulina = Row("TipBulina");
    // The test plays the in-place editor: it puts the text into the row and then calls the row's
    // change handler itself, passing the row as the sender.
    bulina->SetValue(S("3"));
    bulina->OnChange(bulina);
    EXPECT_EQ(glass->TipBulina(), 3);

    // Selection row: the 895 kinds by their display names.
    TInspectorItem* kind = Row("Kind");
    // The names come in the order of the kind numbers, so a position in this list is also the
    // value that Kind takes. The checks below use ButtonKindFromName as the index for that reason.
    const QStringList names = kind->OnGetItems(kind);
    EXPECT_EQ(names.size(), 895);
    const int plus = ButtonKindFromName(S("mkPlusVerde"));
    EXPECT_EQ(names[plus], S("Plus Verde"));
    EXPECT_EQ(names[ButtonKindFromName(S("mkOK"))], S("OK"));
    // Choosing an entry stores the kind by its number, while the row then shows the internal name.
    // The list offers Plus Verde, but the row's value becomes mkPlusVerde.
    kind->OnSetItemIndex(kind, plus);
    EXPECT_EQ(glass->Kind(), plus);
    EXPECT_EQ(kind->Value(), S("mkPlusVerde"));
    EXPECT_EQ(kind->OnGetItemIndex(kind), plus);

    // Button rows open their editor only from the left 15 pixels of the value cell.
    {
        // A script with no actions just watches for modal forms. It stands in its own block so
        // that it is gone before the script that answers the real editor is created.
        ModalScript none({});
        Click(Row("Left"), 20);
        EXPECT_TRUE(none.Seen.isEmpty());
    }
    ModalScript left({Type(S("77"))});
    Click(Row("Left"));
    EXPECT_EQ(glass->x(), 77);
    EXPECT_EQ(Row("Left")->Value(), S("77"));
    EXPECT_TRUE(insp.BVozive->isHidden()) << "the anchor hides when the editor ends";
}

TEST_F(InspectorTest, AGeometryEditMovesEverySelectedControl)
{
    Show();
    QWidget* glass = Make(dtGlassButton);
    QWidget* edit = Make(dtActiveEdit);
    edit->move(40, 90);
    QList<std::pair<QWidget*, bool>> grips;
    // Records each request to take the selection grips off a control or put them back, in the
    // order they arrive.
    insp.SwitchSelected = [&grips](QWidget* c, bool on) { grips.append({c, on}); };
    DesignerSingleSelect = false;
    insp.SelectedList = {glass, edit};
    insp.InspectObj(glass);
    ModalScript script({Type(S("15"))});
    // The value typed for the inspected button goes to every control in the selection: both get x
    // 15. The edit keeps its y of 90, because just the edited coordinate is written.
    Click(Row("Left"));
    EXPECT_EQ(glass->x(), 15);
    EXPECT_EQ(edit->x(), 15);
    EXPECT_EQ(edit->y(), 90);
    // The grips come off both controls before either gets them back, so no control is moved with
    // its grips on. SpaceEqually works differently and handles the grips control by control.
    const QList<std::pair<QWidget*, bool>> expected{{glass, false}, {edit, false}, {glass, true}, {edit, true}};
    EXPECT_EQ(grips, expected);
}

// A glass button and an edit of different places, sizes, visibility and
// boldness, selected together: every row shows the first selected control's
// value, whichever of the two is inspected and in either order.
TEST_F(InspectorTest, AMultiSelectionShowsTheFirstSelectedControlsValues)
{
    Show();
    QWidget* glass = Make(dtGlassButton);
    QWidget* edit = Make(dtActiveEdit);
    // The two controls differ in every value but Align, so a value taken from the wrong control
    // shows up in the joined string.
    glass->setGeometry(12, 34, 90, 28);
    edit->setGeometry(150, 70, 120, 21);
    SetControlIsBold(glass, true);
    SetControlIsBold(edit, false);
    // Hiding the edit gives the two controls different Visible values. The row reads the control's
    // own state, even though the control is still selected.
    edit->hide();
    const struct {
        QWidget* first;
        QWidget* second;
        const char* values;
    } cases[] = {
        {glass, edit, "12,34,90,28,True,None,Yes"},
        {edit, glass, "150,70,120,21,False,None,No"},
    };
    DesignerSingleSelect = false;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.values);
        // The order of the selection decides whose values are shown. InspectObj gets the second
        // control on purpose, and the rows must still take theirs from the first.
        insp.SelectedList = {c.first, c.second};
        // The surface inspects the control clicked last.
        insp.InspectObj(c.second);
        // An ASSERT, because the values compared below are matched to the rows by position alone.
        // With other rows the second comparison would mean nothing.
        ASSERT_EQ(Captions().join(QLatin1Char(',')), S("Left,Top,Width,Height,Visible,Align,IsBold"));
        QStringList values;
        for (int i = 0; i < insp.ObjectInspector->Count(); ++i)
            values.append(insp.ObjectInspector->Item(i)->Value());
        EXPECT_EQ(values.join(QLatin1Char(',')), QLatin1String(c.values));
    }
}

TEST_F(InspectorTest, RenamingKeepsNamesUniqueAndTheRegistryInStep)
{
    InteractiveMode = true;
    QuietAnswers = true;
    Show();
    QWidget* taken = Make(dtActiveLabel);
    taken->setObjectName(S("xTotal"));
    // A name without a leading x gets one, so Pret becomes xPret. If the result is taken, a number
    // follows: Total gives xTotal, which exists, so it becomes xTotal1. XSum already starts with
    // an x in either case and stays as typed. Suma gives xSuma, in use by then, and ends as
    // xSuma1.
    const struct {
        const char* typed;
        const char* name;
    } cases[] = {
        {"Pret", "xPret"}, {"Total", "xTotal1"}, {"XSum", "XSum"}, {"xSuma", "xSuma"}, {"Suma", "xSuma1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        QWidget* label = Make(dtActiveLabel);
        const QString old = label->objectName();
        // The caption is made equal to the name because the rename carries the caption along just
        // in that case.
        SetControlCaption(label, old);
        if (QLatin1String(c.typed) == QLatin1String("Suma"))
            Make(dtActiveLabel)->setObjectName(S("xSuma"));
        insp.InspectObj(label);
        ModalScript script({Type(QLatin1String(c.typed))});
        Click(Row("Name"));
        EXPECT_EQ(label->objectName(), QLatin1String(c.name));
        EXPECT_EQ(ControlCaption(label), QLatin1String(c.name)) << "a caption that was the name follows it";
        // The field is read from the table's current row without a Locate, so the rename must
        // leave the table standing on the renamed control's row.
        EXPECT_EQ(controls.FieldByName(S("ControlName"))->AsString(), QLatin1String(c.name));
        EXPECT_EQ(Row("Name")->Value(), QLatin1String(c.name)) << "rebuilt";
    }
    // A row clicked in the control list moves the registry, not the
    // inspected control: the rename goes to the control's own row.
    QWidget* inspected = Make(dtActiveLabel);
    QWidget* clicked = Make(dtActiveLabel);
    const QString clickedName = clicked->objectName();
    insp.InspectObj(inspected);
    // Locate moves the table to the other label's row, as a click in the control list would. A
    // rename that wrote to the current row would now change the wrong record.
    ASSERT_TRUE(controls.Locate(S("ControlName"), clickedName));
    {
        ModalScript script({Type(S("Rest"))});
        Click(Row("Name"));
    }
    EXPECT_EQ(inspected->objectName(), S("xRest"));
    EXPECT_TRUE(controls.Locate(S("ControlName"), S("xRest")));
    // The Locate in the line before found the row by its new name. The id shows that it is the row
    // of the inspected label and not another one given that name.
    EXPECT_EQ(controls.FieldByName(S("Control"))->AsLargeInt(), ControlId(inspected));
    EXPECT_TRUE(controls.Locate(S("ControlName"), clickedName)) << "the clicked row keeps its name";
    // A name another control has is not applied; the row shows the
    // control's own name again (mend: it used to show the refused one).
    QWidget* label = Make(dtActiveLabel);
    const QString old = label->objectName();
    insp.InspectObj(label);
    {
        // Differs from xTotal just in case, so names are compared without regard to it. The text
        // already starts with an X, so nothing is added, and a taken name typed in full is refused
        // instead of being numbered.
        ModalScript script({Type(S("XTOTAL"))});
        Click(Row("Name"));
    }
    EXPECT_EQ(label->objectName(), old);
    EXPECT_EQ(Row("Name")->Value(), old);
    // A control the form already had keeps its name.
    auto* own = new TTavrActiveLabel(master);
    own->setObjectName(S("LOwn"));
    SetComponentTag(own, int(dtActiveLabel));
    insp.InspectObj(own);
    // No action is queued, so the empty Seen list below proves that the click on the Name row
    // opened no box at all.
    ModalScript untouched({});
    Click(Row("Name"));
    EXPECT_TRUE(untouched.Seen.isEmpty());
}

TEST_F(InspectorTest, LongTextsAreKeptAndNamesMustBeFreeIdentifiers)
{
    // A design keeps texts of any length; a name is an identifier no other
    // component has, or the operator is told why and the row shows the
    // control's own name again.
    InteractiveMode = true;
    QuietAnswers = true;
    // Set before ShowMsgHolder, so that the message window finds its folder in the temporary one
    // when it is created.
    ConfigFolderPrefix = TraceFolder.Path() + QStringLiteral("/");
    ShowMsgHolder();
    Show();
    QWidget* label = Make(dtActiveLabel);
    QWidget* other = Make(dtActiveLabel);
    other->setObjectName(S("xOcupat"));
    insp.InspectObj(label);
    {
        ModalScript script({Type(QString(300, QLatin1Char('c')))});
        Click(Row("Caption"));
    }
    EXPECT_EQ(ControlCaption(label), QString(300, QLatin1Char('c')));
    // Taken once before the loop. Every refused case must leave exactly this name, so one wrongly
    // accepted name also fails the cases after it.
    const QString name = label->objectName();
    // The typed text itself is judged, before the x is added: 9a is refused although x9a starts
    // with a letter. The length counts the x as well, so 100 letters make 101 and exceed the limit
    // of 100. XOCUPAT clashes with xOcupat because case is ignored.
    const struct {
        QString Typed;
        const char* Told;
    } refused[] = {
        {S("Nume cu spatii"), "nu este un nume valid"},
        {S("a;b"), "nu este un nume valid"},
        {S("a/b"), "nu este un nume valid"},
        {S("'x'"), "nu este un nume valid"},
        {S("9a"), "nu este un nume valid"},
        {QString(), "nu este un nume valid"},
        {S("XOCUPAT"), "este deja folosit"},
        {QString(100, QLatin1Char('n')), "cel mult 100"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.Typed.toStdString());
        // Cleared for each case, so the text searched for below must come from this refusal and
        // not from an earlier one.
        MsgHolder()->MsgMemo->clear();
        {
            ModalScript script({Type(c.Typed)});
            Click(Row("Name"));
        }
        EXPECT_EQ(label->objectName(), name);
        EXPECT_EQ(Row("Name")->Value(), name) << "the control's own name again";
        EXPECT_TRUE(MsgHolder()->MsgMemo->toPlainText().contains(QLatin1String(c.Told)))
            << MsgHolder()->MsgMemo->toPlainText().toStdString();
    }
    {
        // The opposite of the refused names: an underscore and a digit after the first letter are
        // accepted, and the x is added in front.
        ModalScript script({Type(S("Total_2"))});
        Click(Row("Name"));
    }
    EXPECT_EQ(label->objectName(), S("xTotal_2"));
}

TEST_F(InspectorTest, ColourAlignAndSelectionEventsCarryTheirValues)
{
    Show();
    QWidget* label = Make(dtActiveLabel);
    QList<std::pair<QWidget*, TColor>> colours;
    QList<std::pair<QWidget*, TAlign>> aligns;
    QList<QWidget*> moved, selected;
    // The four callbacks just collect their arguments. The surface itself is not asked to do
    // anything, so the lists show exactly what the inspector reported and how often.
    insp.OnColorSelector = [&](QWidget* c, TColor color) { colours.append({c, color}); };
    insp.OnAlignSelector = [&](QWidget* c, TAlign a) { aligns.append({c, a}); };
    insp.OnMoveSelector = [&](QWidget* c) { moved.append(c); };
    insp.SetObjSelected = [&](QWidget* c) { selected.append(c); };
    insp.InspectObj(label);
    TInspectorItem* color = Row("Color");
    // The row carries a colour as decimal text. 0x00336699 is written as 3368601 and must arrive
    // in the callback as the same number.
    color->SetValue(QString::number(0x00336699));
    // Ticked first so that the check below has something to show: choosing a colour of its own
    // must untick ParentColor.
    Row("ParentColor")->SetChecked(true);
    insp.ColorRowChange(color);
    ASSERT_EQ(colours.size(), 1);
    EXPECT_EQ(colours[0].second, TColor(0x00336699));
    EXPECT_FALSE(Row("ParentColor")->Checked());
    TInspectorItem* align = Row("Align");
    // A text that is no alignment name, here the question mark, is reported as alNone and not
    // ignored.
    for (auto [text, value] : {std::pair{"Left", alLeft}, std::pair{"Client", alClient}, std::pair{"?", alNone}}) {
        align->SetValue(QLatin1String(text));
        insp.AlignRowChange(align);
        EXPECT_EQ(aligns.last().second, value) << text;
    }
    // Three alignment changes, three move reports. Each change may move the control, so the
    // surface is told about the position as well.
    EXPECT_EQ(moved.size(), 3);
    // The Visible row selects the parent; a page's parent is its tab control.
    Click(Row("Visible"));
    EXPECT_EQ(selected, QList<QWidget*>{master});
    QWidget* sheet = Make(dtTabSheet);
    // Stands on the page itself, so its direct parent is the page. SelectParent must pass over the
    // page and select the tab control that holds it.
    QWidget* onSheet = make.NewOfKind(dtActiveLabel, sheet);
    insp.InspectObj(onSheet);
    insp.SelectParent();
    EXPECT_EQ(selected.last(), sheet->parentWidget());
    insp.InspectObj(&surface);
    insp.SelectParent();
    // The two entries are the master panel and the tab control. With the surface inspected,
    // SelectParent calls nothing.
    EXPECT_EQ(selected.size(), 2) << "nothing above the surface";
}

TEST_F(InspectorTest, KindDisplayNamesAndSyncedGeometry)
{
    // The leading mk is dropped, and so is a small n right after it. A capital inside the rest
    // gets a space before it, but mkOK stays whole and mkABC is split once, after the A. A name
    // without mk comes back unchanged.
    const struct {
        const char* name;
        const char* shown;
    } cases[] = {{"mkPlusVerde", "Plus Verde"},
                 {"mkOK", "OK"},
                 {"mkCustom", "Custom"},
                 {"mknNext", "Next"},
                 {"abc", "abc"},
                 {"mkA", "A"},
                 {"mkABC", "A BC"}};
    for (const auto& c : cases)
        EXPECT_EQ(KindDisplayName(QLatin1String(c.name)), QLatin1String(c.shown)) << c.name;
    Show();
    QWidget* label = Make(dtActiveLabel);
    insp.InspectObj(label);
    // The control is moved behind the inspector's back, as a drag on the surface would do.
    // SincronInspect then brings the four geometry rows up to date without a new InspectObj.
    label->setGeometry(11, 12, 130, 14);
    insp.SincronInspect(label);
    EXPECT_EQ(Row("Left")->Value(), S("11"));
    EXPECT_EQ(Row("Top")->Value(), S("12"));
    EXPECT_EQ(Row("Width")->Value(), S("130"));
    EXPECT_EQ(Row("Height")->Value(), S("14"));
}

TEST_F(InspectorTest, EveryShowFitsTheHeightToTheScreenBelowTheWindow)
{
    const int screen = QGuiApplication::primaryScreen()->geometry().height();
    Show();
    // The window reaches from its own top to 100 pixels above the lower edge of the screen. Its y
    // is read after the show, because the form chose the place itself.
    EXPECT_EQ(insp.height(), screen - insp.y() - 100) << "the first show, where the form placed itself";
    EXPECT_TRUE(insp.Tools.EditCtrlPanel->isVisible());
    // Each later show starts from where the window stands; low on the
    // screen it keeps a usable height.
    for (int top : {0, 40, screen - 300, screen - 50}) {
        SCOPED_TRACE(top);
        // Hidden first, because the height is fitted when the window is shown and showing a
        // visible window would do nothing.
        insp.hide();
        // The select mode follows its switch again.
        DesignerSingleSelect = !insp.Tools.BSingle->Down();
        insp.move(insp.x(), top);
        // A height of 500 is forced so that the one measured afterwards comes from the show and is
        // not left over from the previous turn.
        insp.resize(insp.width(), 500);
        Show();
        EXPECT_EQ(insp.y(), top);
        // With the top at screen - 50 the formula gives 50 - 100 = -50, so the minimum height has
        // to win. With the top at 40 it gives screen - 140.
        EXPECT_EQ(insp.height(), std::max(screen - top - 100, TFrmObjInspector::MinShowHeight));
        EXPECT_EQ(DesignerSingleSelect, insp.Tools.BSingle->Down());
    }
}

TEST_F(InspectorTest, TheSplitterKeepsTheControlListAndThePropertiesUsable)
{
    Show();
    TInspectorSplitter* bar = insp.Tools.Splitter;
    QWidget* list = insp.Tools.PObiecte;
    QWidget* props = insp.PBott;
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->y(), list->y() + list->height()) << "right under the list";
    EXPECT_EQ(list->height(), 175);
    // The sum of the two heights, without the bar. Dragging must keep it constant, so each later
    // height can be worked out from the other.
    const int together = list->height() + props->height();
    // Dragging the bar by Dy pixels from a press inside it.
    auto drag = [bar](int Dy) {
        const QPoint from(20, 2), to(20, 2 + Dy);
        QMouseEvent press(QEvent::MouseButtonPress, from, bar->mapToGlobal(from), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(bar, &press);
        QMouseEvent move(QEvent::MouseMove, to, bar->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(bar, &move);
        QMouseEvent release(QEvent::MouseButtonRelease, to, bar->mapToGlobal(to), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(bar, &release);
    };
    // A precondition of the first drag. The properties need more than 80 + 10 pixels, or the move
    // by 10 would run into their minimum and the exact heights below would not hold.
    ASSERT_GT(props->height(), 80 + 10);
    drag(10);
    EXPECT_EQ(list->height(), 185);
    EXPECT_EQ(props->height(), together - 185) << "the properties give what the list takes";
    EXPECT_EQ(bar->y(), list->y() + list->height());
    // Far more than any window allows, so the drag must stop at the limit: 80 pixels stay for the
    // properties and the list gets the rest.
    drag(5000);
    EXPECT_EQ(props->height(), 80) << "the properties keep a few rows";
    EXPECT_EQ(list->height(), together - 80);
    drag(-5000);
    EXPECT_EQ(list->height(), 60) << "the list keeps a few rows";
    EXPECT_EQ(props->height(), together - 60);

    // A stored height that no longer fits, and a smaller window: the list yields.
    insp.Tools.PObiecte->resize(list->width(), 3000);
    QApplication::processEvents();
    EXPECT_GE(props->height(), 80);
    EXPECT_GE(list->height(), 60);
    // The properties already stand near their minimum, so the 120 pixels lost by the window have
    // to come out of the list.
    insp.resize(insp.width(), insp.height() - 120);
    QApplication::processEvents();
    EXPECT_EQ(props->height(), 80);
    EXPECT_GE(list->height(), 60);
    EXPECT_EQ(bar->y(), list->y() + list->height());
}

TEST_F(InspectorTest, TheControlListsHeightIsStoredAlwaysAndReadBack)
{
    TempExeFolder folder;
    ConfigFolderPrefix = folder.Path() + QStringLiteral("/");
    const QString file = folder.File(S("FrmObjInspector"));
    // Writes the form's state to the file. The path is set before the writer is fetched, and the
    // writer is released before anything reads the file, because the path and the writer are
    // shared by the whole program.
    auto write = [&file](TFrmObjInspector& form) {
        TTavrPersistenceConfig::SetPersistencePath(file);
        form.WriteObj(TTavrPersistenceConfig::GetWriter());
        TTavrPersistenceConfig::ReleaseWriter();
    };
    // Reads the height back straight from the file, without a form in between. The string stays
    // empty if the property was not written, so a missing entry fails the comparison.
    auto stored = [&file] {
        TTavrPersistenceConfig::SetPersistencePath(file);
        QString value;
        TTavrPersistenceConfig::GetReader()->ReadProperty(S("Form@FrmObjInspector"), S("PObiecte_Height"), value);
        TTavrPersistenceConfig::ReleaseReader();
        return value;
    };
    insp.SaveName = S("FrmObjInspector");
    // The state is stored under this key, and the helper above reads from the same one. The two
    // have to agree, or the helper would look in another section.
    insp.KeySaveName = S("Form@FrmObjInspector");
    Show();
    ASSERT_EQ(insp.Tools.PObiecte->height(), 175);
    write(insp);
    EXPECT_EQ(stored(), S("175")) << "written although the height is the one the form starts with";

    // Sets the height through the splitter, so the limits of both sides apply as they do for a
    // drag.
    insp.Tools.Splitter->SetAboveHeight(185);
    ASSERT_EQ(insp.Tools.PObiecte->height(), 185);
    write(insp);
    EXPECT_EQ(stored(), S("185"));
    TFrmObjInspector again;
    again.SaveName = insp.SaveName;
    again.KeySaveName = insp.KeySaveName;
    // Given the size of the first inspector, so that a list of 185 pixels has the same room here
    // and is not cut down by the limits.
    again.resize(insp.size());
    TTavrPersistenceConfig::SetPersistencePath(file);
    again.ReadObj(TTavrPersistenceConfig::GetReader());
    TTavrPersistenceConfig::ReleaseReader();
    EXPECT_EQ(again.Tools.PObiecte->height(), 185);

    // Nothing stored: the list keeps its height.
    TFrmObjInspector fresh;
    // A name of its own and a file that was never written, so ReadObj finds no stored height and
    // must leave the starting value of 175.
    fresh.SaveName = S("Other");
    fresh.KeySaveName = S("Form@Other");
    TTavrPersistenceConfig::SetPersistencePath(folder.File(S("Other")));
    fresh.ReadObj(TTavrPersistenceConfig::GetReader());
    TTavrPersistenceConfig::ReleaseReader();
    EXPECT_EQ(fresh.Tools.PObiecte->height(), 175);
}

TEST_F(InspectorTest, ThePageControaleInTheThreeThemes)
{
    InitLookUnit();
    for (TTavrThemeMode mode : {TTavrThemeMode::Normal, TTavrThemeMode::Light, TTavrThemeMode::Dark}) {
        // The scope is opened before the form is created and ends after it is destroyed, so the
        // form spends its whole life in one theme.
        TThemeModeScope scope(mode);
        // Each theme gets its own inspector instead of the fixture's. The surface and the control
        // table are shared, so the list grows by three controls with each theme.
        TFrmObjInspector form;
        form.SetDesignFrm(&surface);
        form.SetControlsTbl(&controls);
        form.resize(390, 760);
        Make(dtPaintedPanel);
        Make(dtActiveLabel);
        auto* glass = static_cast<TTavrGlassButton*>(Make(dtDBGlassButton));
        glass->SetCaption(S("Actiune"));
        form.show();
        form.InspectObj(glass);
        QApplication::processEvents();
        const QString file =
            ArtifactFile(QStringLiteral("inspector_controale_%1.png").arg(ThemeModeName(mode).toLower()));
        ASSERT_TRUE(form.grab().save(file)) << file.toStdString();
        // The list narrowed by its filter row to the labels.
        TTavrDBGrid* grid = form.Tools.Grid;
        // The filter row numbers its cells in its own way, so the cell is asked for by the index
        // of the ControlName column and not assumed.
        const int cell = grid->FilterRow().FilterCellOf(grid->GetColumnByFieldName(S("ControlName"))->Index());
        // LA in capitals must find names that begin with ZQE_Label, so the filter looks inside the
        // name and ignores case.
        form.Tools.GFilter->SetCells(cell, 0, S("LA"));
        grid->FilterRow().DoFiltrate();
        QApplication::processEvents();
        const QString filtered =
            ArtifactFile(QStringLiteral("inspector_controale_filtru_%1.png").arg(ThemeModeName(mode).toLower()));
        ASSERT_TRUE(form.grab().save(filtered)) << filtered.toStdString();
        for (controls.First(); !controls.Eof(); controls.Next())
            EXPECT_TRUE(controls.FieldByName(S("ControlName"))->AsString().startsWith(S("ZQE_Label")));
        // The filter works on the shared control table. It is cleared here so that the next theme
        // starts with the full list.
        form.Tools.ClearListFilters();
        // The check rows, ticked and not, as the property list shows them.
        TInspectorItem* centered = form.ObjectInspector->Find(S("Centered"));
        ASSERT_NE(centered, nullptr);
        // Brings the row into view before the picture is taken, since grab shows just the part of
        // the list that is visible. Column 1 is the value cell with the check box.
        form.ObjectInspector->scrollTo(form.ObjectInspector->model()->index(centered->Index, 1));
        QApplication::processEvents();
        const QString checks =
            ArtifactFile(QStringLiteral("inspector_checks_%1.png").arg(ThemeModeName(mode).toLower()));
        ASSERT_TRUE(form.PBott->grab().save(checks)) << checks.toStdString();

        // The rows' buttons and the header read on their faces, which are
        // dark in the Dark theme; the check boxes stand on the rows' colour.
        SCOPED_TRACE(ThemeModeName(mode).toStdString());
        const QPalette list = form.ObjectInspector->palette();
        const QPalette header = form.ObjectInspector->horizontalHeader()->palette();
        // The ratio is taken between the button text and the button face of each palette, for the
        // list and for its header. 4.5 is the usual minimum for normal text.
        for (const QPalette& p : {list, header})
            EXPECT_GE(ContrastRatio(FromQColor(p.color(QPalette::ButtonText)), FromQColor(p.color(QPalette::Button))),
                      4.5);
        const TColor rows = FromQColor(form.ObjectInspector->viewport()->palette().color(QPalette::Base));
        // Luma runs from 0 to 255, so a value below 128 puts the face in the dark half.
        if (mode == TTavrThemeMode::Dark) {
            EXPECT_LT(ThemeLuma(FromQColor(list.color(QPalette::Button))), 128);
            EXPECT_LT(ThemeLuma(FromQColor(header.color(QPalette::Button))), 128);
            EXPECT_LT(ThemeLuma(FromQColor(form.Clasa->palette().color(QPalette::Base))), 128);
        }
        if (mode != TTavrThemeMode::Normal) {
            EXPECT_EQ(FromQColor(list.color(QPalette::Base)), rows);
        }
        // Every palette caption is drawn inside its button, in its pastel
        // colour, and reads at 4.5:1 on what the button paints under it in
        // every theme (3.1 to 3.9 in Light and Normal, where the test asked
        // for 3).
        for (size_t i = 0; i < form.Tools.Palette.size(); ++i) {
            TTavrGlassButton* b = form.Tools.Palette[i];
            SCOPED_TRACE(b->Caption().toStdString());
            // The rectangle is the one remembered from the last painting, so the form must have
            // been shown and its events processed before these checks.
            EXPECT_GE(b->LastCaptionRect.top(), 0);
            EXPECT_LE(b->LastCaptionRect.bottom(), b->height());
            // The colours are taken in steps of five and wrap around at the end of the palette:
            // button 0 has entry 0, button 9 has entry 45 as long as the palette is longer than
            // that.
            EXPECT_EQ(ControlFontColor(b), TColor(PastelPalette[(5 * i) % PastelPaletteCount]));
            // Measured on the painted pixels inside the caption's rectangle, not on the colours
            // set, so a face drawn with a gradient or picture is judged as it appears.
            EXPECT_GE(InkContrast(b->grab().toImage(), b->LastCaptionRect), 4.5);
        }
    }
}

TEST(InspectorLayoutTest, StepsAlignmentAndEqualSpacing)
{
    // Indexes 0 to 6 are the steps from 1 to 100. The last two entries test the values outside:
    // index 7, and -1, which the loop puts in place of 8. Both fall back to a step of 1.
    const int steps[] = {1, 2, 5, 10, 20, 50, 100, 1, 1};
    for (int i = 0; i < int(std::size(steps)); ++i)
        EXPECT_EQ(IncrementStep(i == 8 ? -1 : i), steps[i]) << i;

    QWidget parent;
    auto make = [&parent](int left, int top, int width, int height) {
        auto* w = new QWidget(&parent);
        w->setGeometry(left, top, width, height);
        return w;
    };
    // Aligning "right sides" of widths 100 and 60, the first at 10: the second goes to 50.
    QWidget* a = make(10, 5, 100, 20);
    QWidget* b = make(200, 40, 60, 30);
    // The cases run on from each other, so b keeps the coordinate a case does not touch. Tag 1
    // gives the left edge, 10. Tag 3 centres across: 10 + (100 - 60) / 2 = 30. Tag 11 gives the
    // top, 5. Tag 12 matches the bottoms: 5 + 20 - 30 = -5. Tag 13 centres down: 5 + (20 - 30) / 2
    // = 0.
    const struct {
        int tag;
        QPoint b;
    } aligns[] = {{2, {50, 40}}, {1, {10, 40}}, {3, {30, 40}}, {11, {30, 5}}, {12, {30, -5}}, {13, {30, 0}}};
    for (const auto& c : aligns) {
        AlignControls({a, b}, a, c.tag, {});
        EXPECT_EQ(b->pos(), c.b) << c.tag;
        EXPECT_EQ(a->pos(), QPoint(10, 5)) << "the reference stays";
    }
    AlignControls({b}, a, 1, {});
    EXPECT_EQ(b->pos(), QPoint(30, 0)) << "one control is not aligned";

    // Three controls at 0, 50 and 200, widths 20, 20 and 40: the gap is 80.
    for (bool fiftyFirst : {true, false}) {
        QWidget* x0 = make(0, 0, 20, 10);
        QWidget* x50 = make(50, 0, 20, 10);
        QWidget* x200 = make(200, 0, 40, 10);
        QList<std::pair<QWidget*, bool>> grips;
        SpaceEqually(fiftyFirst ? QList<QWidget*>{x0, x50, x200} : QList<QWidget*>{x0, x200, x50}, true,
                     [&grips](QWidget* c, bool on) {
                         grips.append({c, on});
                     });
        EXPECT_EQ(x0->x(), 0);
        EXPECT_EQ(x50->x(), fiftyFirst ? 100 : 220);
        EXPECT_EQ(x200->x(), fiftyFirst ? 200 : 100);
        // The first control is the anchor and gets no calls. The other two get one pair each, even
        // when the computed place is the one they already have, as for x200 in the first turn.
        EXPECT_EQ(grips.size(), 4) << "off and on around each moved control";
    }
    QWidget* y1 = make(0, 10, 10, 30);
    QWidget* y2 = make(0, 100, 10, 30);
    QWidget* y3 = make(0, 40, 10, 30);
    // The same rule down the page, with an empty callback. The span from 10 to 130 less 90 of
    // heights leaves 30, so each gap is 15. y2 comes second in the list and lands at 55, y3 at
    // 100.
    SpaceEqually({y1, y2, y3}, false, {});
    EXPECT_EQ(y2->y(), 10 + 30 + 15);
    EXPECT_EQ(y3->y(), 55 + 30 + 15);

    // Ctrl moves, Shift sizes; sizes never go below 0.
    QWidget* m = make(10, 10, 5, 5);
    // The code picks what changes. 0 moves the top from 10 to 0, 1 moves the left from 10 to 30, 2
    // changes the height from 5 by -50 and stops at 0, and 3 widens from 5 to 15.
    MoveControls({m}, 0, -10, {});
    MoveControls({m}, 1, 20, {});
    MoveControls({m}, 2, -50, {});
    MoveControls({m}, 3, 10, {});
    EXPECT_EQ(m->geometry(), QRect(30, 0, 15, 0));
}

TEST_F(InspectorTest, SelectModesKeysPaletteAndTheControlList)
{
    Show();
    QWidget* a = Make(dtGlassButton);
    QWidget* b = Make(dtActiveEdit);
    QList<QWidget*> selected;
    insp.SetObjSelected = [&selected](QWidget* c) { selected.append(c); };

    // The palette: captions, kinds and colours.
    const TTavrGlassButton* grid = insp.Tools.Palette[9];
    EXPECT_EQ(grid->Caption(), S("Grid"));
    EXPECT_EQ(grid->Tag, int(dtDBGrid));
    EXPECT_EQ(ControlFontColor(grid), TColor(PastelPalette[45]));
    EXPECT_EQ(insp.Tools.Palette[0]->toolTip(), S("#New object:##[ Panel ]#"));
    // A palette button arms its kind for the next click on the surface; Escape disarms it.
    insp.Tools.Palette[9]->click();
    EXPECT_EQ(DesignerState.DesignDropKind, int(dtDBGrid));
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::DragCopyCursor);
    // KeyDown takes the key by reference and sets it to 0 when it has handled it, so each key
    // needs a variable and must be set again before the next call.
    int escape = Qt::Key_Escape;
    insp.KeyDown(escape, Qt::NoModifier);
    EXPECT_EQ(DesignerState.DesignDropKind, 0);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // Multi select collects the current control; single select takes the first back.
    insp.InspectObj(a);
    // The inspected control becomes the first entry of the new selection, so switching the mode
    // does not lose it.
    EXPECT_TRUE(insp.Tools.SwitchToMultiSelect());
    EXPECT_FALSE(DesignerSingleSelect);
    EXPECT_EQ(insp.Selected(), QList<QWidget*>{a});
    insp.SelectedList.append(b);
    EXPECT_TRUE(insp.Tools.SwitchToSingleSelect());
    EXPECT_EQ(insp.CurrentControl, a);
    EXPECT_TRUE(insp.SelectedList.isEmpty());
    // Single select again with nothing selected: the surface is current.
    insp.Tools.BSingleClick();
    EXPECT_EQ(insp.CurrentControl, &surface);

    // Ctrl wins over Shift; the step is the chosen increment.
    insp.InspectObj(b);
    b->setGeometry(20, 20, 100, 21);
    // Entry 3 is a step of 10. Ctrl and Right then move x from 20 to 30 and leave the width alone,
    // although Shift is held too. Shift and Down make the height 21 + 10 = 31.
    insp.Tools.eWidth->SetItemIndex(3);
    int key = Qt::Key_Right;
    insp.KeyDown(key, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(key, 0) << "swallowed";
    EXPECT_EQ(b->geometry(), QRect(30, 20, 100, 21));
    key = Qt::Key_Down;
    insp.KeyDown(key, Qt::ShiftModifier);
    EXPECT_EQ(b->geometry(), QRect(30, 20, 100, 31));
    key = Qt::Key_F3;
    insp.KeyDown(key, Qt::NoModifier);
    EXPECT_EQ(key, 0);

    // The control list: a new control gets its row once; Visible toggles and hides.
    QWidget* c = make.NewOfKind(dtActiveLabel, master);
    insp.Tools.AddNewControl(c);
    insp.Tools.AddNewControl(c);
    EXPECT_EQ(selected.last(), c);
    int rows = 0;
    for (controls.First(); !controls.Eof(); controls.Next())
        rows += controls.FieldByName(S("ControlName"))->AsString() == c->objectName();
    EXPECT_EQ(rows, 1);
    // The loop above has run to the end of the table. RowControl works on the current row, so the
    // table must be put on the control's row first.
    ASSERT_TRUE(controls.Locate(S("ControlName"), c->objectName()));
    EXPECT_EQ(insp.Tools.RowControl(), c);
    insp.Tools.ToggleVisible(c);
    EXPECT_EQ(controls.FieldByName(S("Visible"))->AsInteger(), 0);
    EXPECT_TRUE(c->isHidden());
    insp.BInvisible->SetDown(true);
    // Pressing the button shows the control again, but its Visible field stays 0. That is why the
    // next ToggleVisible brings the field back to 1.
    insp.Tools.BInvisibleClick();
    EXPECT_FALSE(c->isHidden()) << "shown while invisible controls are shown";
    ASSERT_TRUE(controls.Locate(S("ControlName"), c->objectName()));
    insp.Tools.ToggleVisible(c);
    EXPECT_EQ(controls.FieldByName(S("Visible"))->AsInteger(), 1);
    // A control that is gone has no row control.
    delete c;
    EXPECT_EQ(insp.Tools.RowControl(), nullptr);
}

TEST_F(InspectorTest, DeleteRemovesWhatTheDesignMadeAndAsksAboutTabs)
{
    InteractiveMode = true;
    QuietAnswers = true;
    Show();
    // Also moves the table to the control's row when it finds one, so it is more than a plain
    // question.
    auto registered = [this](QWidget* c) { return controls.Locate(S("ControlName"), c->objectName()); };
    // A designed panel with a designed edit and a label the form already had.
    QWidget* panel = Make(dtPaintedPanel);
    // A QPointer turns null when its object is deleted, which lets the test ask about the edit
    // after the Delete key without touching freed memory.
    QPointer<QWidget> edit = make.NewOfKind(dtDBActiveEdit, panel);
    controls.AppendRecord({ControlId(edit), edit->objectName(), 1, 1, ControlId(panel), panel->objectName()});
    auto* own = new TTavrActiveLabel(panel);
    own->setObjectName(S("LOwn"));
    // The 0 marks the label as the form's own and not made by the design. The deletion must spare
    // it, and the panel that holds it as well.
    controls.AppendRecord({ControlId(own), S("LOwn"), 0, 1, ControlId(panel), panel->objectName()});
    // Copied now, because the edit is gone after the key and its name is still needed to look for
    // its row.
    const QString editName = edit->objectName();
    insp.InspectObj(panel);
    int key = Qt::Key_Delete;
    insp.KeyDown(key, Qt::NoModifier);
    EXPECT_EQ(key, 0);
    EXPECT_TRUE(edit.isNull());
    EXPECT_FALSE(controls.Locate(S("ControlName"), editName));
    EXPECT_TRUE(registered(panel)) << "the panel keeps the form's label";
    EXPECT_EQ(own->parentWidget(), panel);
    EXPECT_EQ(insp.CurrentControl, master) << "the old parent is inspected";

    // The property list keeps the Delete key.
    QPointer<QWidget> label = Make(dtActiveLabel);
    insp.InspectObj(label);
    // With the focus here the key belongs to the list, and KeyDown must leave it alone. The
    // variable is not set again before the next call, so a key swallowed here would make the
    // deletion below fail.
    insp.ObjectInspector->setFocus();
    key = Qt::Key_Delete;
    insp.KeyDown(key, Qt::NoModifier);
    EXPECT_FALSE(label.isNull());
    insp.Clasa->setFocus();
    insp.KeyDown(key, Qt::NoModifier);
    EXPECT_TRUE(label.isNull());

    // A page of a designed tab control: the operator chooses "Only active TabSheet".
    auto* tabs = static_cast<TTavrTabCtrl32*>(Make(dtTabCtrl32));
    QPointer<QWidget> first = make.NewTTavrTabSheet(tabs);
    QPointer<QWidget> second = make.NewTTavrTabSheet(tabs);
    // The second page is made the active one, since the choice in the dialog is about the active
    // page and the test expects that page to go.
    tabs->SetActivePageIndex(1);
    insp.InspectObj(second);
    QStringList offered;
    // Notes what the dialog offers and then accepts it. No row is set, so the entry taken is the
    // one the dialog opens on.
    ModalScript script({[&offered](QWidget* w) {
        auto* list = qobject_cast<TTavrListDialogFrm*>(w);
        ASSERT_NE(list, nullptr);
        for (int i = 0; i < list->Dlg->Count(); ++i)
            offered.append(list->Dlg->GetItem(i)->Display);
        list->GridDblClick();
    }});
    key = Qt::Key_Delete;
    insp.Clasa->setFocus();
    insp.KeyDown(key, Qt::NoModifier);
    EXPECT_EQ(offered, QStringList({S("Delete entire TAB"), S("Only active TabSheet")}));
    EXPECT_TRUE(second.isNull());
    EXPECT_FALSE(first.isNull());
    EXPECT_EQ(tabs->PageCount(), 1);
    // Nothing above the surface is deleted.
    insp.InspectObj(&surface);
    key = Qt::Key_Delete;
    insp.KeyDown(key, Qt::NoModifier);
    EXPECT_EQ(key, 0);
}

TEST_F(InspectorTest, ChangeParentMovesTheSelectedControlsTheDesignMade)
{
    InteractiveMode = true;
    QuietAnswers = true;
    Show();
    QWidget* from = Make(dtPaintedPanel);
    QWidget* to = Make(dtPaintedPanel);
    // The panel is just 60 pixels wide, while the edit stands at x 90 in its old parent. Moved
    // unchanged, it would lie outside and could not be reached with the mouse.
    to->setGeometry(200, 0, 60, 40);
    QWidget* edit = make.NewOfKind(dtDBActiveEdit, from);
    edit->move(90, 10);
    controls.AppendRecord({ControlId(edit), edit->objectName(), 1, 1, ControlId(from), from->objectName()});
    auto* own = new TTavrActiveLabel(from);
    own->setObjectName(S("LOwn"));
    controls.AppendRecord({ControlId(own), S("LOwn"), 0, 1, ControlId(from), from->objectName()});
    QList<QWidget*> selected;
    insp.SetObjSelected = [&selected](QWidget* c) { selected.append(c); };
    // Two controls are selected, one made by the design and one of the form's own. ChangeParent
    // has to treat them differently according to the flag in their rows.
    DesignerSingleSelect = false;
    insp.SelectedList = {edit, own};
    insp.CurrentControl = edit;
    ASSERT_TRUE(controls.Locate(S("ControlName"), edit->objectName()));
    QStringList offered;
    {
        ModalScript script({[&offered](QWidget* w) {
            auto* list = qobject_cast<TTavrListDialogFrm*>(w);
            ASSERT_NE(list, nullptr);
            for (int i = 0; i < list->Dlg->Count(); ++i)
                offered.append(list->Dlg->GetItem(i)->Display);
            // Row 1 is the second entry, the panel named by to. The master panel is a painted
            // panel too, but it has no row in the table and is not offered.
            list->Grid->SetRow(1);
            list->GridDblClick();
        }});
        insp.Tools.ChangeParent();
    }
    EXPECT_EQ(offered, QStringList({from->objectName(), to->objectName()})) << "the painted panels";
    EXPECT_EQ(edit->parentWidget(), to);
    // The x of 90 is brought back to 60 - 5 = 55, so 5 pixels of the edit stay in sight. The y of
    // 10 fits into the height of 40 and is kept.
    EXPECT_EQ(edit->pos(), QPoint(55, 10)) << "kept inside the new parent";
    EXPECT_EQ(own->parentWidget(), from) << "the form's own control stays";
    ASSERT_TRUE(controls.Locate(S("ControlName"), edit->objectName()));
    // The row must follow the move with both the parent's name and its id, since either one left
    // behind would point to the old panel.
    EXPECT_EQ(controls.FieldByName(S("ParentName"))->AsString(), to->objectName());
    EXPECT_EQ(controls.FieldByName(S("Parent"))->AsLargeInt(), ControlId(to));
    // Nothing selected to move: the operator is told.
    ConfigFolderPrefix = TraceFolder.Path() + QStringLiteral("/");
    ShowMsgHolder();
    ASSERT_TRUE(controls.Locate(S("ControlName"), own->objectName()));
    insp.SelectedList.clear();
    // The form's own label is now all there is to move. Its flag is 0, so nothing is left to
    // reparent and the message is shown.
    insp.CurrentControl = own;
    ModalScript again({[](QWidget* w) { qobject_cast<TTavrListDialogFrm*>(w)->GridDblClick(); }});
    insp.Tools.ChangeParent();
    EXPECT_TRUE(MsgHolder()->MsgMemo->toPlainText().contains(S("Zero CustomControls detected!")));
}

TEST_F(InspectorTest, ListsAndAlignmentAreEditedInTheirDialogs)
{
    InteractiveMode = true;
    QuietAnswers = true;
    ConfigFolderPrefix = TraceFolder.Path() + QStringLiteral("/");
    ShowMsgHolder();
    Show();
    auto* group = static_cast<TTavrDBActiveRadioGroup*>(Make(dtDBActiveRadioGroup));
    insp.InspectObj(group);
    // The counterpart of Type for the memo dialog. The text is captured by value and the OK click
    // is queued for the same reasons as there.
    auto typeList = [](const QString& text) {
        return [text](QWidget* w) {
            auto* memo = qobject_cast<TEditMemo*>(w);
            ASSERT_NE(memo, nullptr);
            memo->Memo->setPlainText(text);
            QTimer::singleShot(0, memo->BOk, &QAbstractButton::click);
        };
    };
    {
        ModalScript script({typeList(S("Da\nNu"))});
        Click(Row("Items"));
    }
    EXPECT_EQ(group->Items(), QStringList({S("Da"), S("Nu")}));
    EXPECT_EQ(group->Values(), QStringList({S("1"), S("2")})) << "a group without values gets 1, 2, ...";
    EXPECT_EQ(Row("Items")->Value(), S("Da@Nu"));
    // The design keeps a list of any length, "@" for each line break.
    {
        // The two lines make 101 characters with the separator between them, and both must come
        // back whole.
        ModalScript script({typeList(QString(60, QLatin1Char('a')) + S("\n") + QString(40, QLatin1Char('b')))});
        Click(Row("Values"));
    }
    EXPECT_EQ(group->Values(), QStringList({QString(60, QLatin1Char('a')), QString(40, QLatin1Char('b'))}));
    {
        ModalScript script({typeList(S("D\nN"))});
        Click(Row("Values"));
    }
    EXPECT_EQ(group->Values(), QStringList({S("D"), S("N")}));

    QWidget* label = Make(dtActiveLabel);
    QList<TAlign> aligns;
    // The callback only collects the alignments, so the label itself is not aligned. The row still
    // shows Left, which comes from the dialog and not from the label.
    insp.OnAlignSelector = [&aligns](QWidget*, TAlign a) { aligns.append(a); };
    insp.InspectObj(label);
    {
        ModalScript script({[](QWidget* w) {
            auto* dialog = qobject_cast<TEInputAlign*>(w);
            ASSERT_NE(dialog, nullptr);
            // Clicks the panel that stands for the left side, then confirms through the dialog's
            // own handler. PanelOf finds the panel by its alignment, so the test does not depend
            // on the dialog's layout.
            dialog->Panel1Click(dialog->PanelOf(alLeft));
            dialog->BOkClick();
        }});
        Click(Row("Align"));
    }
    EXPECT_EQ(aligns, QList<TAlign>{alLeft});
    EXPECT_EQ(Row("Align")->Value(), S("Left"));
}

// A tool button whose handler raises, pressed with the mouse: the error is
// said once, the click finishes (a handler connected after the tool's still
// runs, the button is not left down) and the next press runs the tool again.
TEST_F(InspectorTest, AToolButtonsErrorIsSaidOnceAndTheClickFinishes)
{
    Show();
    QStringList said;
    TApplication::SetOnException([&said](const std::exception& e) { said << QString::fromUtf8(e.what()); });
    // The handler refers to a local list, so it is taken out when the test ends, also when a check
    // leaves early. The guard is declared after the list and therefore runs before the list is
    // destroyed.
    const auto unhandled = qScopeGuard([] { TApplication::SetOnException({}); });
    insp.TipDoc = [] { return 7; };
    int runs = 0, finished = 0;
    // Raises on the first call and does nothing on the second, so a single hook serves both the
    // failing press and the one that must work again.
    SearchState.DesignHooks.DesignExt = [&runs](QObject*) {
        if (++runs == 1)
            throw Exception(S("Structura extensiilor nu poate fi citita"));
    };
    TTavrGlassButton* ext = insp.Tools.BExt;
    // Qt calls handlers in the order they were connected, so this one comes after the tool's own.
    // It is reached only if the tool's exception did not break out of the signal.
    QObject::connect(ext, &QAbstractButton::clicked, &surface, [&finished] { ++finished; });
    const QPoint middle = ext->rect().center();
    Input::Click(ext, Qt::LeftButton, middle);
    EXPECT_EQ(said, QStringList{S("Structura extensiilor nu poate fi citita")});
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(ext->isDown());
    // The value returned by TipDoc is on the button even though the hook raised, so the tag was
    // set before the hook was called.
    EXPECT_EQ(ext->Tag, 7);
    Input::Click(ext, Qt::LeftButton, middle);
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(finished, 2);
    EXPECT_EQ(said.size(), 1);
}
