// The developer's self-test of a module's views: every view (or those of the
// last error list, or one) opens in its search form, and the views whose
// direct open did not finish are written to the tester's error list.
#include "framework/search/TavrSearchForm.h"
#include "framework/search/TavrDBDataView.h"
#include "framework/search/TavrDBDataViewProps.h"
#include "framework/search/SearchState.h"
#include "framework/controls/ControlsStartup.h"
#include "framework/controls/ControlsState.h"
#include "framework/controls/TavrListDialogFrm.h"
#include "framework/controls/TavrListDlg.h"
#include "framework/look/LookStartup.h"
#include "framework/look/LookState.h"
#include "support/StateGuard.h"
#include "support/TestSupport.h"
#include "ListaSupport.h"
#include "framework/core/CoreState.h"
#include "framework/core/TavrGlobals.h"
#include "framework/core/TavrHolder.h"
#include "framework/core/TavrMultiLangDlg.h"
#include "framework/core/TavrLockFiles.h"
#include "framework/core/TavrPGActions.h"
#include "framework/look/TavrGlassButton.h"
#include "framework/data/DataState.h"
#include "framework/forms/FormsState.h"

#include <QApplication>
#include <QFile>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

namespace {

QString S(const char* text) { return QString::fromUtf8(text); }

class ViewSelfTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InteractiveMode = true;
        QuietAnswers = true;
        PGActionsFolder = Folder.Path();
        // The search forms keep their settings there too.
        ConfigFolderPrefix = Folder.Path() + S("/");
        LockUserIdent = S("T1");
        List = std::make_unique<TListaPickList>(3);
        List->OnModule();
        VLista = List->VLista;
        VLista->Loaded();
        QObject* module = VLista->parent();
        Good = AddView(module, "VBune", "SELECT * FROM Lista");
        Good->DecodeFromServerObj = true;
        Good->InfoDecodeTable = S("vbune_dec");
        Good->Loaded();
        Bad = AddView(module, "VRea", "SELECT * FROM Nimic");
        AddView(module, "VDetaliat", "SELECT * FROM Lista")->Detailed = true;
        View.reset(VLista->GetView(0));
        Props = DataViewPropsOf(View.get());
        Props->CreateSearch();
        DataState.ShowListDlgHook = [this](QWidget*, const QString& caption, const QStringList& items, int selected) {
            ListCaption = caption;
            Items = items;
            EXPECT_EQ(selected, 0);
            return Choice;
        };
        CoreState.TraceReceiver = std::make_unique<TTraceReceiver>();
        CoreState.TraceReceiver->Exclusive = true;
        // The self-test's own lines, without the statements the views run.
        CoreState.TraceReceiver->OnTraceSQL = [this](const QString& line) {
            if (!line.startsWith(S("SELECT ")))
                Traces.append(line);
        };
        // Every search form the test opens is looked at and left.
        Closer.setInterval(5);
        QObject::connect(&Closer, &QTimer::timeout, [this] {
            if (auto* form = qobject_cast<TTavrSForm*>(QApplication::activeModalWidget())) {
                Shown.append(form->Caption());
                TesterModeWhileShown = FormsState.PGTesterMode;
                form->BCloseClick();
            } else if (auto* list = qobject_cast<TTavrListDialogFrm*>(QApplication::activeModalWidget());
                       list && OnList) {
                OnList(list);
            }
        });
        Closer.start();
    }

    TTavrDBDataViewInfo* AddView(QObject* module, const char* name, const char* sql)
    {
        auto* v = new TTavrDBDataViewInfo(module);
        v->setObjectName(QString::fromLatin1(name));
        v->SetCaption(QString::fromLatin1(name).mid(1));
        v->ViewMode = vmTable;
        v->SetSQLText(QString::fromLatin1(sql));
        v->PermissionName = S("ZEVURAVODA");
        return v;
    }

    void Run(int choice)
    {
        Choice = choice;
        Shown.clear();
        Traces.clear();
        Form()->TestViews(Form()->BTestViews);
    }

    TTavrSForm* Form() const { return qobject_cast<TTavrSForm*>(Props->SearchForm()); }
    QString LogFile() const { return Folder.File(S("T1_TTavrDBModule.txt")); }
    QByteArray Log() const
    {
        QFile f(LogFile());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Made before the guard and gone after it: the trace receiver writes
    // here until the guard drops it.
    QStringList Traces;
    TStateGuard State{CoreState, DataState, SearchState, FormsState, ControlsState};
    TempExeFolder Folder;
    std::unique_ptr<TListaPickList> List;
    TTavrDBDataViewInfo *VLista = nullptr, *Good = nullptr, *Bad = nullptr;
    std::unique_ptr<TDataSet> View;
    TTavrDBDataViewProps* Props = nullptr;
    QTimer Closer;
    int Choice = -1;
    QString ListCaption;
    QStringList Items, Shown;
    bool TesterModeWhileShown = true;
    // Drives the pick-list of the input controls once it is open.
    std::function<void(TTavrListDialogFrm*)> OnList;
};

TEST_F(ViewSelfTest, AllViewsOpenAndTheFailedOneIsListed)
{
    FormsState.PGTesterMode = true;
    Run(0);
    EXPECT_EQ(ListCaption, S("DMLista"));
    // Neither the form's own view nor a Detailed one is offered.
    EXPECT_EQ(Items, QStringList({S("....Toate   "), S("....Toate din lista cu erori..."), S("VBune"), S("VRea")}));
    // The view that cannot open may fail before its form shows.
    EXPECT_EQ(Shown.value(0), S("TTavrDBModule.VBune = Bune"));
    EXPECT_FALSE(TesterModeWhileShown);
    EXPECT_TRUE(FormsState.PGTesterMode);
    EXPECT_EQ(Log(), QByteArray("VRea\r\n"));
    EXPECT_EQ(Traces, QStringList({S("BEGIN ==========TTavrDBModule.VBune"), S("VBUNE_DEC"),
                                   S("END ----------TTavrDBModule.VBune"), S("BEGIN ==========TTavrDBModule.VRea"),
                                   S("END ----------TTavrDBModule.VRea"), S("InfoDecodeTables"),
                                   S("select 'VBune' V, X.* from VBUNE_DEC x;"), S("End decode")}));
}

TEST_F(ViewSelfTest, TheErrorListRunsOnlyItsViewsAndARunWithoutFailuresLeavesNoList)
{
    Run(0);
    ASSERT_EQ(Log(), QByteArray("VRea\r\n"));
    Bad->SetSQLText(S("SELECT * FROM Lista"));
    Run(1);
    ASSERT_EQ(Shown.size(), 1);
    EXPECT_TRUE(Shown[0].startsWith(S("TTavrDBModule.VRea = "))) << Shown[0].toStdString();
    EXPECT_FALSE(QFile::exists(LogFile()));
    // Without a list nothing is tested, and no list is left.
    Run(1);
    EXPECT_TRUE(Shown.isEmpty());
    EXPECT_FALSE(QFile::exists(LogFile()));
}

TEST_F(ViewSelfTest, OneChosenViewOrNone)
{
    FormsState.PGTesterMode = true;
    Run(2);
    EXPECT_EQ(Shown, QStringList({S("TTavrDBModule.VBune = Bune")}));
    EXPECT_FALSE(QFile::exists(LogFile()));
    Run(-1);
    EXPECT_TRUE(Shown.isEmpty());
    EXPECT_TRUE(Traces.isEmpty());
    EXPECT_TRUE(FormsState.PGTesterMode);
}

// The program asks through the input controls' pick-list: the module's
// name as caption, the two fixed choices first, bold rows, the first one
// preselected; the row picked there is the view that is tested.
TEST_F(ViewSelfTest, TheControlsPickListAsksWhichViewsToTest)
{
    // The look layer as the program starts it: the buttons' pictures.
    TStateGuard look{LookState};
    InitLookUnit();
    InitControlsUnit();
    QuietAnswers = false;
    QString caption;
    QStringList rows;
    bool bold = false;
    int preselected = -1;
    bool shot = false;
    OnList = [&](TTavrListDialogFrm* list) {
        caption = list->Caption();
        for (int i = 0; i < list->Dlg->Count(); ++i)
            rows << list->Dlg->GetItem(i)->Display;
        bold = list->Grid->font().bold();
        preselected = list->Grid->Row();
        // Laid out and painted as the user sees it (without this timer
        // coming back meanwhile).
        Closer.stop();
        QApplication::processEvents();
        Closer.start();
        shot = list->grab().toImage().save(ArtifactFile(S("search_testviews_list.png")));
        list->Grid->SetRow(int(rows.indexOf(S("VRea"))));
        list->GridDblClick();
    };
    Form()->TestViews(Form()->BTestViews);
    EXPECT_EQ(caption, S("DMLista"));
    EXPECT_EQ(rows, QStringList({S("....Toate   "), S("....Toate din lista cu erori..."), S("VBune"), S("VRea")}));
    EXPECT_TRUE(bold);
    EXPECT_EQ(preselected, 0);
    EXPECT_TRUE(shot);
    EXPECT_FALSE(Shown.contains(S("TTavrDBModule.VBune = Bune")));
    EXPECT_EQ(Traces.value(0), S("BEGIN ==========TTavrDBModule.VRea"));
    EXPECT_EQ(Log(), QByteArray("VRea\r\n"));
}

// Answers without a window still take the preselected row, as without the
// pick-list.
TEST_F(ViewSelfTest, QuietAnswersTakeThePreselectedChoiceWithoutAList)
{
    InitControlsUnit();
    bool opened = false;
    OnList = [&](TTavrListDialogFrm* list) {
        opened = true;
        list->SetModalResult(mrCancel);
    };
    Form()->TestViews(Form()->BTestViews);
    EXPECT_FALSE(opened);
    EXPECT_EQ(Log(), QByteArray("VRea\r\n"));
}

} // namespace
