// Every button class in every state, the toolbars and the panels, in the
// three themes: artifacts/buttons_<theme>.png, for a person to look at.
#include "ButtonTestSupport.h"
#include "LookTestSupport.h"

#include "framework/look/MdColors.h"
#include "framework/look/TavrButton.h"
#include "framework/look/TavrGlassButton.h"
#include "framework/look/TavrImageSource.h"
#include "framework/look/TavrMovePanels.h"
#include "framework/look/TavrNetscapeToolbar.h"
#include "framework/look/TavrPaintedPanel.h"
#include "framework/look/TavrSpeedButton.h"
#include "framework/look/TavrToolbars.h"
#include "framework/look/TavrTransparentPanel.h"
#include "platform/ControlColors.h"
#include "support/StateGuard.h"
#include "support/TestSupport.h"

#include <QLabel>
#include <QPainter>
#include <functional>
#include <gtest/gtest.h>

namespace {
constexpr int CellW = 150, CellH = 56, LabelW = 150;
// The index of a name is the state number SetState takes, so the order here must match its
// comparisons with 1, 2 and 3.
const char* const States[] = {"normal", "lit", "pressed", "disabled"};

// Puts a control into one of the four states.
void SetState(QWidget* w, int state)
{
    w->setEnabled(state != 3);
    // These casts do not exclude one another: a control that passes several of them gets each
    // matching call, and one that passes none shows just the enabled state.
    if (auto* nice = qobject_cast<TTavrNiceButton*>(w))
        nice->SetLighted(state == 1);
    if (auto* b = qobject_cast<QAbstractButton*>(w))
        b->setDown(state == 2);
    if (auto* s = qobject_cast<TTavrNiceSpeedButton*>(w))
        s->SetDown(state == 2);
    // For TTavrButton the lit column is shown through keyboard focus, which the other states take
    // away again.
    if (auto* plain = qobject_cast<TTavrButton*>(w)) {
        if (state == 1)
            plain->setFocus();
        else
            plain->clearFocus();
    }
}

// A panel a little apart from the background.
TColor Shade(TColor back) { return MdMix(back, MdTextOn(back), 10); }

struct TRow {
    QString name;
    // A factory instead of a widget, because Gallery builds a new control for each state and none
    // carries over from the cell before.
    std::function<QWidget*(QWidget* host)> make;
};

QImage Gallery(TColor back)
{
    const std::vector<TRow> rows = {
        {QStringLiteral("Nice OK"), [](QWidget* h) { auto* b = new TTavrNiceButton(h, mkOK); b->resize(110, 34); return b; }},
        {QStringLiteral("Nice custom + glyph kind"), [](QWidget* h) {
             auto* b = new TTavrNiceButton(h, mkSave_Green);
             b->SetCaptionVisible(false);
             b->resize(40, 34);
             return b;
         }},
        {QStringLiteral("Touch badge 3"), [](QWidget* h) {
             auto* b = new TTavrTouchButton(h);
             b->SetKind(mkSave_Green);
             b->SetCaption(QStringLiteral("Salveaza#acum"));
             b->SetTipBulina(3);
             b->resize(140, 50);
             return b;
         }},
        {QStringLiteral("Touch drop-down"), [](QWidget* h) {
             auto* b = new TTavrTouchButton(h);
             b->SetCaption(QStringLiteral("Meniu"));
             b->Tag = -9990;
             b->resize(120, 34);
             return b;
         }},
        {QStringLiteral("Touch flat chevron"), [](QWidget* h) {
             auto* b = new TTavrTouchButton(h);
             b->FlatChevron = true;
             b->resize(30, 34);
             return b;
         }},
        {QStringLiteral("Glass face 1 + kind"), [](QWidget* h) {
             auto* b = new TTavrGlassButton(h);
             b->SetKind(mkExit_Orange);
             b->SetCaption(QStringLiteral("Iesire"));
             // SetTipBulina chooses the face of a glass button, while on the touch button above
             // the same call gives the badge; the flat row further down shows what is left without
             // it.
             b->SetTipBulina(1);
             b->SetMargin(6);
             b->SetSpacing(4);
             b->resize(120, 40);
             return b;
         }},
        {QStringLiteral("Glass face 2"), [](QWidget* h) {
             auto* b = new TTavrGlassButton(h);
             b->SetKind(mkLupa);
             b->SetCaption(QStringLiteral("Cauta"));
             b->SetTipBulina(2);
             b->resize(120, 40);
             return b;
         }},
        {QStringLiteral("Glass flat, no face"), [](QWidget* h) {
             auto* b = new TTavrGlassButton(h);
             b->SetKind(mkPrint_Blue);
             b->SetCaption(QStringLiteral("Listare"));
             b->resize(120, 40);
             return b;
         }},
        {QStringLiteral("Glass nav accent"), [](QWidget* h) {
             auto* b = new TTavrGlassButton(h);
             b->IsNavBtn = true;
             b->SetKind(mkOK);
             b->SetCaption(QStringLiteral("OK"));
             b->resize(110, 34);
             return b;
         }},
        {QStringLiteral("Glass small nav arrow"), [](QWidget* h) {
             auto* b = new TTavrGlassButton(h);
             b->IsNavSmall = true;
             b->SetKind(mkUrmator);
             b->SetCaption(QString());
             b->resize(34, 34);
             return b;
         }},
        {QStringLiteral("Plain TTavrButton"), [](QWidget* h) {
             // The one row that sets no size: the button keeps the size its class gives it, and
             // the cell centres it from whatever width() and height() report.
             auto* b = new TTavrButton(h, mkYes);
             b->SetLightButton(false);
             return b;
         }},
        {QStringLiteral("Speed button"), [](QWidget* h) {
             auto* b = new TTavrNiceSpeedButton(h);
             b->SetKind(mkPlus);
             b->setText(QStringLiteral("Adauga"));
             b->resize(110, 30);
             return b;
         }},
    };
    // Height kept for the toolbars and panels under the grid. With 12 rows the sheet is 150 + 4 *
    // 150 = 750 wide and 12 * 56 + 24 + 330 = 1026 high.
    const int extraH = 330;
    QImage sheet(LabelW + 4 * CellW, int(rows.size()) * CellH + 24 + extraH, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(ToQColor(ColorToRGB(back)));
    QPainter p(&sheet);
    // Picks light ink on a dark page. The dark theme's RGB(43, 45, 48) has a qGray of 44, under
    // 110, so the ink is 230; a page of 240 gets 30.
    const QColor ink = qGray(ToQColor(ColorToRGB(back)).rgb()) < 110 ? QColor(230, 230, 230) : QColor(30, 30, 30);
    p.setPen(ink);
    for (int s = 0; s < 4; ++s)
        p.drawText(QRect(LabelW + s * CellW, 0, CellW, 22), Qt::AlignCenter, QString::fromLatin1(States[s]));
    for (size_t r = 0; r < rows.size(); ++r) {
        const int y = 24 + int(r) * CellH;
        p.drawText(QRect(4, y, LabelW - 8, CellH), Qt::AlignVCenter | Qt::TextWordWrap, rows[r].name);
        for (int s = 0; s < 4; ++s) {
            // A new host for each cell, destroyed at the end of the pass together with the control
            // made on it, so focus or a pressed state cannot reach the next cell.
            TPanel host;
            host.SetBevelOuter(bvNone);
            host.SetColor(back);
            host.resize(CellW, CellH);
            QWidget* w = rows[r].make(&host);
            w->move((CellW - w->width()) / 2, (CellH - w->height()) / 2);
            host.show();
            SetState(w, s);
            // grab() paints the host with its child, so the control is seen against the page
            // colour, including where it leaves its corners open.
            p.drawImage(LabelW + s * CellW, y, host.grab().toImage());
        }
    }
    // Toolbars and panels.
    const int y0 = 24 + int(rows.size()) * CellH;
    TPanel host;
    host.SetBevelOuter(bvNone);
    host.SetColor(back);
    host.resize(sheet.width(), extraH);
    auto* bar = new TTavrBtnToolbar(&host);
    bar->setGeometry(10, 10, 300, 50);
    bar->SetColor(Shade(back));
    // Buttons of 90 in steps of 96 start at 8, 104 and 200; the last ends at 290, inside the bar's
    // width of 300.
    int x = 8;
    for (int kind : {mkOK, mkCancel, mkSave_Green}) {
        auto* b = new TTavrGlassButton(bar);
        b->SetKind(kind);
        b->SetTipBulina(1);
        b->setGeometry(x, 8, 90, 34);
        x += 96;
    }
    auto* net = new TTavrNetscapeToolbar(&host);
    // Taken off before the geometry is set: an aligned toolbar gets its place and size from its
    // parent, which would undo the next line.
    net->SetAlign(alNone);
    net->setGeometry(320, 10, 260, 38);
    net->SetColor(Shade(back));
    auto* netButton = new TTavrGlassButton(net);
    netButton->SetCaption(QStringLiteral("In bara"));
    netButton->setGeometry(20, 4, 90, 30);
    auto* collapsed = new TTavrNetscapeToolbar(&host);
    collapsed->SetAlign(alNone);
    collapsed->setGeometry(600, 10, 150, 38);
    collapsed->SetColor(Shade(back));
    collapsed->Collapse();
    auto* painted = new TTavrPaintedPanel(&host);
    painted->setGeometry(10, 80, 220, 110);
    painted->SetColor(Shade(back));
    painted->SetCaption(QStringLiteral("Panou pictat#pe doua randuri"));
    SetControlFontColor(painted, qGray(ToQColor(ColorToRGB(back)).rgb()) < 110 ? RGB(230, 230, 230) : RGB(30, 30, 30));
    // A child in the rounded corner, on the page's colour so the clip shows;
    // it keeps the panel's font colour, so that page colour must carry it.
    auto* edit = new QLabel(QStringLiteral("colt"), painted);
    SetControlColor(edit, back);
    // Placed in the very corner of the panel, so the label's own square corner would stick out of
    // the rounding unless it is clipped.
    edit->setGeometry(0, 0, 60, 24);
    auto* move = new TTavrMovePanel(&host);
    move->setGeometry(250, 80, 200, 40);
    move->SetColor(RGB(60, 120, 200));
    move->SetCaption(QStringLiteral("Panou de mutare"));
    auto* transparent = new TTavrTransparentPanel(&host);
    transparent->setGeometry(250, 140, 200, 60);
    transparent->SetBlendColor(RGB(255, 0, 0));
    transparent->SetBlendAlpha(60);
    auto* onGlass = new TTavrGlassButton(transparent);
    onGlass->SetCaption(QStringLiteral("Pe transparent"));
    onGlass->setGeometry(10, 12, 140, 34);
    auto* speedBar = new TTavrToolbar(&host);
    speedBar->setGeometry(480, 80, 260, 60);
    speedBar->SetColor(Shade(back));
    for (int i = 0; i < 3; ++i) {
        auto* s = new TTavrNiceSpeedButton(speedBar);
        s->SetGroupIndex(1);
        s->setText(QStringLiteral("Optiune %1").arg(i + 1));
        s->setGeometry(8 + i * 82, 16, 78, 28);
        // The buttons share group 1 and just the middle one is set down, which gives the picture
        // of one choice out of three.
        s->SetDown(i == 1);
    }
    host.show();
    // Called after the label has its geometry and the host is shown, since the clip depends on
    // where the children lie.
    painted->UpdateChildCornerRgns();
    // An EXPECT and not an ASSERT: Gallery returns an image, and a fatal assertion needs a
    // function that returns void. The label is grabbed alone, so its own text and ground are
    // measured.
    EXPECT_GE(InkContrast(edit->grab().toImage(), edit->rect()), 4.5) << "the corner label reads";
    p.drawImage(0, y0, host.grab().toImage());
    return sheet;
}
} // namespace


TEST(ButtonsGallery, EveryButtonAndPanelInTheThreeThemes)
{
    // Declared before ImageSource is replaced, so the guard sees the state from before the test
    // and is destroyed after the other locals here.
    TStateGuard state{LookState};
    ImageSource = std::make_unique<TTavrImageSource>();
    ImageSource->Loaded();
    const std::pair<TTavrThemeMode, TColor> themes[] = {
        {TTavrThemeMode::Normal, RGB(240, 240, 240)},
        {TTavrThemeMode::Light, RGB(250, 250, 252)},
        {TTavrThemeMode::Dark, RGB(43, 45, 48)},
    };
    for (const auto& [mode, back] : themes) {
        // Scoped to one pass, so it ends before the next mode is set, and also when the ASSERT
        // leaves the test early.
        TThemeModeScope theme(mode);
        const QImage sheet = Gallery(back);
        const QString file = ArtifactFile(QStringLiteral("buttons_%1.png").arg(ThemeModeName(mode)));
        ASSERT_TRUE(sheet.save(file)) << file.toStdString();
    }
}
