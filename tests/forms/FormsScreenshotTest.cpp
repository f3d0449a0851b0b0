// What a person sees of the form framework, in the three themes: a title
// form, a message form and a data edit form whose stored design moved,
// recoloured and recaptioned its own controls and added one. Saved side by
// side as tests/artifacts/forms_<theme>.png below the build folder.
#include "FormsStandIns.h"
#include "FormsTestSupport.h"

#include "framework/core/TavrGlobals.h"
#include "framework/core/TavrHolder.h"
#include "framework/core/TavrPersistent.h"
#include "framework/data/TavrSQLConnection.h"
#include "framework/forms/TavrDBEditForm.h"
#include "framework/forms/TavrFormDesign.h"
#include "framework/forms/TavrMessageForm.h"
#include "framework/look/Panel.h"
#include "look/LookTestSupport.h"
#include "platform/ControlColors.h"
#include "platform/Fonts.h"
#include "platform/dataset/MemTable.h"
#include "support/TestSupport.h"

#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {
// The object name is what a design row uses to find the label. The parent owns it, so no caller
// deletes it.
QLabel* Label(QWidget* parent, const char* name, const QString& text, QRect r)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setGeometry(r);
    return l;
}

// Has no object name, so a design row cannot address it.
QPushButton* Button(QWidget* parent, const QString& text, QRect r)
{
    auto* b = new QPushButton(text, parent);
    b->setGeometry(r);
    return b;
}

// Writes three rows that show one thing each: a label moved and renamed, a panel recoloured, a
// label added. The form has to offer PMaster, LCod and PDetalii for them to take effect.
void WriteDesign(const QString& file)
{
    TMemTable t;
    MakeTblDesign(t);
    auto row = [&](int custom, int tip, const char* tree, const char* name, int mask, const QString& caption,
                   TColor color, QRect r) {
        QVariantList v;
        for (int c = 0; c < DesignColumnCount; ++c)
            v.append(QVariant());
        v[dcCustom] = custom;
        v[dcTip] = tip;
        v[dcTree] = QString::fromLatin1(tree);
        v[dcName] = QString::fromLatin1(name);
        v[dcNULL] = mask;
        v[dcParentName] = QStringLiteral("PMaster");
        v[dcCaption] = caption;
        v[dcColor] = int(color);
        v[dcVisible] = true;
        v[dcLeft] = r.x();
        v[dcTop] = r.y();
        v[dcWidth] = r.width();
        v[dcHeight] = r.height();
        t.AppendRecord(v);
    };
    // Column n has bit n - 5. place leaves out width and height, so a moved control keeps its
    // size.
    const int caption = 1 << (dcCaption - 5), place = (1 << (dcLeft - 5)) | (1 << (dcTop - 5));
    // Moves LCod from (12, 60) to (12, 12). The zero width and height are not in the mask, so it
    // stays 220 by 20.
    row(0, dtActiveLabel, "A", "LCod", caption | place, QStringLiteral("Cod client (proiectat)"), 0,
        QRect(12, 12, 0, 0));
    // The mask has the colour alone; the empty rectangle is not applied.
    row(0, dtPaintedPanel, "A", "PDetalii", 1 << (dcColor - 5), QString(), RGB(214, 232, 250), QRect());
    // An added control has no earlier state, so its row carries all columns, with a real size.
    // Tree B puts it after the rows of tree A.
    row(1, dtActiveLabel, "B", "ZQE_Label1", DesignAllColumns, QStringLiteral("Eticheta adaugata"), RGB(255, 236, 179),
        QRect(12, 96, 200, 22));
    t.SaveToFile(file);
}

// The three forms, shown and grabbed.
QImage Shots(TTavrThemeMode mode, const TempExeFolder& exe)
{
    // The forms are locals and stay alive until the picture is drawn. Their positions double as
    // places in it: the title form ends at x 360 and the message form starts at 380, with the edit
    // form below from y 270.
    TTavrTitleForm title;
    title.setObjectName(QStringLiteral("FrmTitlu"));
    title.SetCaption(QStringLiteral("Forma cu titlu"));
    title.setGeometry(20, 20, 340, 230);
    auto* panel = new TPanel(&title);
    SetControlAlign(panel, alClient);
    panel->SetParentColor(true);
    panel->SetBevelOuter(bvNone);
    Label(panel, "L1", QStringLiteral("Denumire"), QRect(12, 14, 80, 20));
    (new QLineEdit(QStringLiteral("ZevuRavoda SRL"), panel))->setGeometry(100, 12, 200, 24);
    Label(panel, "L2", QStringLiteral("Oras"), QRect(12, 48, 80, 20));
    (new QLineEdit(QStringLiteral("Cluj-Napoca"), panel))->setGeometry(100, 46, 200, 24);
    Button(panel, QStringLiteral("Salveaza"), QRect(120, 140, 90, 28));
    Button(panel, QStringLiteral("Renunta"), QRect(216, 140, 90, 28));
    title.LabelInfo()->setText(QStringLiteral("info"));
    ShowAndWait(&title);

    TTavrMessageForm msg;
    msg.SetBorderStyle(bsSingle);
    msg.SetBorderIcons(false, false, true);
    msg.SetCaption(QStringLiteral("Confirmare"));
    // Comes before DlgColor is read for the panel, which covers the form and so has to take the
    // colour itself.
    msg.InitMsgColors(mtConfirmation);
    msg.setGeometry(380, 20, 320, 170);
    auto* top = new TPanel(&msg);
    top->SetBevelOuter(bvNone);
    SetControlAlign(top, alClient);
    top->SetColor(msg.DlgColor[mtConfirmation]);
    msg.TopPanel = top;
    auto* text = Label(top, "LMesaj", QStringLiteral("Salvezi modificarile facute?"), QRect(16, 16, 280, 40));
    text->setFont(MakeFont(QStringLiteral("Segoe UI"), -13, true));
    msg.CurrentMess = text->text();
    auto* yes = Button(top, QStringLiteral("Da"), QRect(120, 88, 80, 28));
    yes->setDefault(true);
    Button(top, QStringLiteral("Nu"), QRect(210, 88, 80, 28));
    ShowAndWait(&msg);

    TTavrDBEditForm edit;
    // With Tag 1 and the company ZQ this leads to FrmClient_1_ZQ.fds, the one file the test
    // writes.
    edit.setObjectName(QStringLiteral("FrmClient"));
    edit.Tag = 1;
    edit.SetCaption(QStringLiteral("Client (forma de editare)"));
    edit.setGeometry(20, 270, 360, 220);
    auto* master = new TTavrPaintedPanel(&edit);
    master->setObjectName(QStringLiteral("PMaster"));
    master->SetBevelOuter(bvNone);
    master->SetParentColor(true);
    SetControlAlign(master, alClient);
    Label(master, "LCod", QStringLiteral("Cod"), QRect(12, 60, 220, 20));
    auto* details = new TTavrPaintedPanel(master);
    details->setObjectName(QStringLiteral("PDetalii"));
    details->setGeometry(12, 40, 320, 44);
    details->SetCaption(QStringLiteral("Detalii"));
    Button(master, QStringLiteral("Salveaza"), QRect(230, 130, 100, 28));
    // The stored design is applied here, so the controls above must already have their names and
    // places.
    ShowAndWait(&edit);

    QImage out(740, 520, QImage::Format_RGB32);
    out.fill(ToQColor(mode == TTavrThemeMode::Dark ? RGB(32, 32, 32) : RGB(250, 250, 250)));
    QPainter p(&out);
    // The list type is spelled out because the three pointers have different types, from which no
    // common one would be deduced.
    for (TTavrForm* f : std::initializer_list<TTavrForm*>{&title, &msg, &edit})
        p.drawPixmap(f->pos(), f->grab());
    (void)exe;
    return out;
}
} // namespace

TEST(FormsScreenshot, TitleMessageAndDesignedEditFormsInTheThreeThemes)
{
    TStateGuard state{CoreState, DataState, FormsState, LookState};
    TempExeFolder exe;
    ConfigFolderPrefix = exe.Path() + QLatin1Char('/');
    TTavrSQLConnection conn;
    conn.VS.g_DenFirmaPresc = QStringLiteral("ZQ");
    CurrentSQLConnection = &conn;
    // Written once; each theme's edit form reads the same file.
    WriteDesign(exe.File(QStringLiteral("FrmClient_1_ZQ.fds")));
    UseStandInDesignTool([](int tip, QWidget* parent) -> QWidget* {
        if (tip != dtActiveLabel)
            return nullptr;
        auto* l = new QLabel(parent);
        // A plain label does not fill its background, so the row's colour would not be seen.
        l->setAutoFillBackground(true);
        return l;
    });
    TShownMessages shown;
    for (TTavrThemeMode mode : {TTavrThemeMode::Normal, TTavrThemeMode::Light, TTavrThemeMode::Dark}) {
        // Set before the forms are built and in force until their picture is saved.
        TThemeModeScope scope(mode);
        const QImage shot = Shots(mode, exe);
        const QString file = ArtifactFile(QStringLiteral("forms_%1.png").arg(ThemeModeName(mode).toLower()));
        ASSERT_TRUE(shot.save(file)) << file.toStdString();
    }
    // A file that could not be read, or an added row without its parent, would have left a message
    // here.
    EXPECT_TRUE(shown.Texts.isEmpty()) << shown.Texts.join(QLatin1Char(';')).toStdString();
}
