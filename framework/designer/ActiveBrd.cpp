/*
 * Builds the board's inspector form in code, fills its controls from a tile and writes each edit
 * back to the tiles. Controls report to ValueChanged, which asks Targets for the tiles and has
 * ApplyValue pick the property by the control that sent the change. DoUpdate is the gate between
 * the two directions: filling a control by code fires the same signals as typing, so loading code
 * holds it false. It starts false and Init opens it, so edits reach no tile before the first Init.
 * The group commands skip ApplyValue and move the tiles themselves.
 */
#include "framework/designer/ActiveBrd.h"

#include "framework/core/WinOpenDlg.h"
#include "framework/designer/TavrABO.h"
#include "framework/designer/TavrGraphTools.h"
#include "framework/forms/FormsState.h"
#include "framework/grid/SelColor.h"
#include "framework/look/TavrTitle.h"
#include "platform/Component.h"
#include "platform/GuardedConnect.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFontDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <QScopeGuard>

namespace {
// The position in this list is the tile's Shape number: Init selects the row by Shape and
// ApplyValue stores the chosen row back. Reordering or inserting names would change what existing
// numbers show, so the indexes 0 to 12 have to stay in step with the shape constants.
const char* const ShapeNames[] = {"Dreptunghi",   "Dreptunghi rotunjit", "Circular ", "Linie N-S",    "Linie E-V ",
                                  "Linie NV-SE ", "Linie NE-SV",         "Chenar",    "Legatura N-S", "Legatura S-N",
                                  "Legatura E-V", "Legatura V-E",        ""};
// The rows' columns: where each row starts, its width, the box after a
// row's label, the small button at its right end and the second number box.
constexpr int TopRowY = 36, RowX = 8, RowWidth = 304, FieldX = 80, EndX = 288, SecondBoxX = 160;
constexpr TColor Swatches[] = {0x00465AEA, 0x008C99F2, 0x005FB6EF, 0x0036D6AE, 0x0091BD55,
                               clMedGray,  0x00C79C4E, 0x00B8898A, 0x00995B5C};

QLabel* Label(QWidget* Parent, const QString& Text, int X, int Y, int W = 70)
{
    auto* l = new QLabel(Text, Parent);
    l->setGeometry(X, Y, W, 20);
    return l;
}

QToolButton* Arrow(QWidget* Parent, Qt::ArrowType Type, int X, int Y)
{
    auto* b = new QToolButton(Parent);
    b->setArrowType(Type);
    b->setGeometry(X, Y, 22, 22);
    return b;
}

// The small font of the mode and group buttons (its weight the form's).
QFont SmallFont() { return QFont(QStringLiteral("Segoe UI"), 8); }

// The palette alone is not enough, since a plain child widget leaves its background to its parent
// until autoFillBackground is set. Both roles are set because the function serves panels, which
// fill with Window, and buttons, which draw with Button.
void Paint(QWidget* W, TColor Color)
{
    W->setAutoFillBackground(true);
    QPalette p = W->palette();
    p.setColor(QPalette::Window, ToQColor(Color));
    p.setColor(QPalette::Button, ToQColor(Color));
    W->setPalette(p);
}

// The file name of a command without folder and extension.
QString CommandCaption(QString Command)
{
    // QFileInfo splits at a backslash only on Windows, so the separators are unified first. Only
    // the last extension is dropped: "C:\Tools\calc.v2.exe" gives "calc.v2".
    Command.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return QFileInfo(Command).completeBaseName();
}
} // namespace

// The rows are stacked by adding up their heights, so a row is inserted or resized in the table
// alone. BuildSizeAndMove has to follow the loop because it also fills eLeft and eTop, which
// BuildPositionRow creates. The closing ModeChanged is the first one to take effect, as it needs
// all the panels.
TFrmActiveBrd::TFrmActiveBrd(QWidget* AOwner) : TTavrTitleForm(AOwner)
{
    setObjectName(QStringLiteral("FrmActiveBrd"));
    SetCaption(QStringLiteral("RozodeVuzov Inspector"));
    SetBorderIcons(false, false, false);
    setWindowFlag(Qt::WindowStaysOnTopHint);
    SetColor(clGray);
    QFont f(QStringLiteral("Segoe UI"));
    f.setBold(true);
    setFont(f);
    setFixedSize(320, 600);
    // The rows from below the title bar down, each with the height it takes.
    const struct {
        void (TFrmActiveBrd::*Build)(int Y);
        int Height;
    } rows[] = {
        {&TFrmActiveBrd::BuildCountRow, 26},   {&TFrmActiveBrd::BuildModeRow, 30},
        {&TFrmActiveBrd::BuildActionRow, 26},  {&TFrmActiveBrd::BuildCommandRow, 30},
        {&TFrmActiveBrd::BuildPlaceRow, 24},   {&TFrmActiveBrd::BuildShadowRow, 26},
        {&TFrmActiveBrd::BuildTextRow, 70},    {&TFrmActiveBrd::BuildShapeRow, 30},
        {&TFrmActiveBrd::BuildColourRow, 34},  {&TFrmActiveBrd::BuildPositionRow, 0},
    };
    int y = TopRowY;
    for (const auto& row : rows) {
        (this->*row.Build)(y);
        y += row.Height;
    }
    BuildSizeAndMove();
    ModeChanged();
}

void TFrmActiveBrd::BuildCountRow(int Y)
{
    PCount = new QLabel(this);
    PCount->setAlignment(Qt::AlignCenter);
    PCount->setGeometry(RowX, Y, 270, 22);
    BClose = new QToolButton(this);
    BClose->setText(QStringLiteral("X"));
    BClose->setGeometry(EndX, Y, 24, 22);
    // Dropping both tiles before closing leaves Targets empty in single mode, and the group
    // alignment without its reference tile, until Init is called again.
    ConnectGuarded(BClose, &QToolButton::clicked, this, [this] {
        FirstSelected = nullptr;
        Nod = nullptr;
        close();
    });
}

void TFrmActiveBrd::BuildModeRow(int Y)
{
    // The group is exclusive, so pressing one button releases the other and both send toggled.
    // Only the one switched on is passed on, which gives one ModeChanged for each switch.
    auto* modes = new QButtonGroup(this);
    BUnic = new QToolButton(this);
    BUnic->setText(QStringLiteral("Configurare obiect unic"));
    BMulti = new QToolButton(this);
    BMulti->setText(QStringLiteral("Configurare MultiSelect"));
    // Not bold: bold captions outgrow the half width each button has.
    QFont modeFont = SmallFont();
    // Needed although a new QFont is not bold: a weight that was never set explicitly is
    // inherited, and the form's font is bold.
    modeFont.setBold(false);
    // Two halves of 150 with 4 between them fill the row: the second button starts at 162 and ends
    // at 312, which is RowX + RowWidth.
    const int half = (RowWidth - 4) / 2;
    for (QToolButton* b : {BUnic, BMulti}) {
        b->setCheckable(true);
        modes->addButton(b);
        ConnectGuarded(b, &QToolButton::toggled, this, [this](bool on) {
            if (on)
                ModeChanged();
        });
        b->setFont(modeFont);
        b->setGeometry(b == BUnic ? RowX : RowX + half + 4, Y, half, 24);
    }
    BUnic->setChecked(true);
}

void TFrmActiveBrd::BuildActionRow(int Y)
{
    Label(this, QStringLiteral("Actiune"), RowX, Y);
    eActiune = new QLineEdit(this);
    eActiune->setEnabled(false);
    eActiune->setGeometry(FieldX, Y, 180, 22);
    BAct = Arrow(this, Qt::DownArrow, 262, Y);
    ConnectGuarded(BAct, &QToolButton::clicked, this, [this] { BActClick(); });
    BDel = new QToolButton(this);
    BDel->setText(QStringLiteral("X"));
    BDel->setGeometry(EndX, Y, 24, 22);
    ConnectGuarded(BDel, &QToolButton::clicked, this, [this] { BDelClick(); });
}

void TFrmActiveBrd::BuildCommandRow(int Y)
{
    Label(this, QStringLiteral("Comanda"), RowX, Y);
    eComanda = new QLineEdit(this);
    eComanda->setGeometry(FieldX, Y, EndX - 2 - FieldX, 22);
    ConnectGuarded(eComanda, &QLineEdit::textChanged, this, [this] { ValueChanged(eComanda); });
    TavrButton13 = Arrow(this, Qt::DownArrow, EndX, Y);
    // The dialog starts from the command in the box. A chosen name goes in through setText, whose
    // textChanged takes the same way to the tiles as typing does; a cancelled dialog changes
    // nothing.
    ConnectGuarded(TavrButton13, &QToolButton::clicked, this, [this] {
        QString name = eComanda->text();
        if (OpenFileDlg(QStringLiteral(" |*.*"), name))
            eComanda->setText(name);
    });
}

void TFrmActiveBrd::BuildPlaceRow(int Y)
{
    auto* places = new QButtonGroup(this);
    const struct {
        const char* Caption;
        int X, Width;
    } placeRows[] = {{"Text Sus", RowX, 96}, {"Text Centru", RowX + 100, 108}, {"Text Jos", RowX + 208, 96}};
    // The index is also the button's id: 0 is top, 1 centre and 2 bottom. Init and ApplyValue rely
    // on this order.
    for (int i = 0; i < 3; ++i) {
        const auto& place = placeRows[i];
        eAlign[size_t(i)] = new QRadioButton(QString::fromLatin1(place.Caption), this);
        eAlign[size_t(i)]->setGeometry(place.X, Y, place.Width, 20);
        places->addButton(eAlign[size_t(i)], i);
    }
    // Checked before the signal is connected, so this default is not reported as an edit.
    eAlign[1]->setChecked(true);
    // A change of place sends two signals, one for the button released and one for the button
    // pressed, and only the second is used. eAlign[0] stands for the whole group as the sender,
    // whichever button was pressed; ApplyValue then reads the buttons' states.
    ConnectGuarded(places, &QButtonGroup::idToggled, this, [this](int, bool on) {
        if (on)
            ValueChanged(eAlign[0]);
    });
}

void TFrmActiveBrd::BuildShadowRow(int Y)
{
    eUmbra = new QCheckBox(QStringLiteral("Umbra text"), this);
    eUmbra->setGeometry(RowX, Y, 120, 20);
    ConnectGuarded(eUmbra, &QCheckBox::toggled, this, [this] { ValueChanged(eUmbra); });
    BFont = new QPushButton(QStringLiteral("Font"), this);
    BFont->setGeometry(RowX + RowWidth - 100, Y - 2, 100, 24);
    // FormsState.PickFont, when set, replaces the standard dialog. The accepted font has to be in
    // FFont before ValueChanged runs, because ApplyValue copies it from there and not from the
    // button. A cancelled choice leaves FFont and the tiles as they were.
    ConnectGuarded(BFont, &QPushButton::clicked, this, [this] {
        QFont font = FFont;
        bool ok = false;
        if (FormsState.PickFont)
            ok = FormsState.PickFont(font);
        else
            font = QFontDialog::getFont(&ok, FFont, this, QString(), QFontDialog::ScalableFonts);
        if (!ok)
            return;
        FFont = font;
        BFont->setFont(font);
        ValueChanged(BFont);
    });
}

void TFrmActiveBrd::BuildTextRow(int Y)
{
    // The panel is 4 pixels larger than the text box on each side, so the tile's colour, painted
    // on it by ShowTileColor, shows as a frame around the caption.
    Ptext = new QWidget(this);
    Ptext->setGeometry(RowX, Y, RowWidth, 64);
    eText = new QPlainTextEdit(Ptext);
    eText->setGeometry(4, 4, RowWidth - 8, 56);
    ConnectGuarded(eText, &QPlainTextEdit::textChanged, this, [this] { ValueChanged(eText); });
}

void TFrmActiveBrd::BuildShapeRow(int Y)
{
    eShape = new QComboBox(this);
    for (const char* name : ShapeNames)
        eShape->addItem(QString::fromLatin1(name));
    eShape->setGeometry(RowX, Y, 200, 24);
    ConnectGuarded(eShape, &QComboBox::currentIndexChanged, this, [this] { ValueChanged(eShape); });
    eIs3D = new QCheckBox(QStringLiteral("3D"), this);
    eIs3D->setGeometry(220, Y + 2, 80, 20);
    ConnectGuarded(eIs3D, &QCheckBox::toggled, this, [this] { ValueChanged(eIs3D); });
}

void TFrmActiveBrd::BuildColourRow(int Y)
{
    eColor = new QPushButton(QStringLiteral("Culoare"), this);
    eColor->setGeometry(RowX, Y, 100, 26);
    ConnectGuarded(eColor, &QPushButton::clicked, this, [this] { PickColor(SelectColor(FColor)); });
    // Swatches stand 22 pixels apart from 114. The ninth starts at 290 and ends at 310; a tenth
    // would reach 332, past the form's fixed width of 320.
    for (int i = 0; i < int(std::size(Swatches)); ++i) {
        auto* swatch = new QToolButton(this);
        swatch->setGeometry(114 + i * 22, Y + 3, 20, 20);
        Paint(swatch, Swatches[i]);
        const TColor c = Swatches[i];
        ConnectGuarded(swatch, &QToolButton::clicked, this, [this, c] { PickColor(c); });
    }
}

// The one tile's position, and in its place in multi mode the group's
// alignment buttons.
void TFrmActiveBrd::BuildPositionRow(int Y)
{
    // PPos and PAll start at the same point, and ModeChanged shows one of them at a time. PAll is
    // twice as high, which is why the rows below have no fixed place.
    PPos = new QWidget(this);
    PPos->setGeometry(RowX, Y, RowWidth, 56);
    Label(PPos, QStringLiteral("Stanga"), 0, 4);
    Label(PPos, QStringLiteral("Sus"), SecondBoxX, 4);
    eLeft = NumberBox(PPos, "eLeft", 0, 26, false);
    eTop = NumberBox(PPos, "eTop", SecondBoxX, 26, true);
    PAll = new QWidget(this);
    PAll->setGeometry(RowX, Y, RowWidth, 112);
    Label(PAll, QStringLiteral("Pozitionare grup"), 0, 0, 200);
    Label(PAll, QStringLiteral("orizontala"), 0, 20, 200);
    Label(PAll, QStringLiteral("verticala"), 0, 66, 200);
    const std::pair<const char*, int> across[] = {{"stanga", 1}, {"dreapta", 2}, {"centrate", 3}, {"echidistante", 4}};
    const std::pair<const char*, int> down[] = {{"sus", 11}, {"jos", 12}, {"centrate", 13}, {"echidistante", 14}};
    const QFont small = SmallFont();
    for (int row = 0; row < 2; ++row)
        for (int i = 0; i < 4; ++i) {
            const auto& [text, tag] = (row == 0 ? across : down)[i];
            auto* b = new QPushButton(QString::fromLatin1(text), PAll);
            SetComponentTag(b, tag);
            b->setFont(small);
            b->setGeometry(i * 68, 40 + row * 46, i == 3 ? 96 : 66, 24);
            GroupButtons.append(b);
            // The tag is copied into the handler because the two tables are local and gone by the
            // time of a click. Tags 4 and 14 need the whole group's extent and go to EqualSpacing;
            // the others align each tile by itself in BStClick.
            ConnectGuarded(b, &QPushButton::clicked, this, [this, tag = tag] {
                if (tag == 4 || tag == 14)
                    EqualSpacing(tag == 4);
                else
                    BStClick(tag);
            });
        }
}

// ModeChanged places the size and move rows under whichever panel shows.
void TFrmActiveBrd::BuildSizeAndMove()
{
    // Only the size is given here; the position comes from ModeChanged.
    PSize = new QWidget(this);
    PSize->resize(RowWidth, 56);
    Label(PSize, QStringLiteral("Latime"), 0, 4);
    Label(PSize, QStringLiteral("Inaltime"), SecondBoxX, 4);
    eWidth = NumberBox(PSize, "eWidth", 0, 26, false);
    eHeight = NumberBox(PSize, "eHeight", SecondBoxX, 26, true);
    // These texts fire textChanged, but DoUpdate is still false, so they stay mere starting
    // values.
    eLeft->setText(QStringLiteral("10"));
    eTop->setText(QStringLiteral("10"));
    eWidth->setText(QStringLiteral("20"));
    eHeight->setText(QStringLiteral("20"));

    PMove = new QWidget(this);
    PMove->resize(RowWidth, 70);
    Label(PMove, QStringLiteral("Muta"), 0, 24);
    // The four arrows as a cross: left and right beside the middle, up and
    // down above and below it.
    const struct {
        Qt::ArrowType Type;
        int X, Y, Dx, Dy;
    } arrows[] = {{Qt::LeftArrow, 80, 24, -10, 0},
                  {Qt::RightArrow, 128, 24, 10, 0},
                  {Qt::UpArrow, 104, 0, 0, -10},
                  {Qt::DownArrow, 104, 48, 0, 10}};
    // The buttons are 22 pixels wide and placed 24 apart, and the lowest ends at 48 + 22 = 70, the
    // panel's height.
    for (const auto& a : arrows)
        ConnectGuarded(Arrow(PMove, a.Type, a.X, a.Y), &QToolButton::clicked, this,
                         [this, dx = a.Dx, dy = a.Dy] { Move(dx, dy); });
}

TFrmActiveBrd::~TFrmActiveBrd() = default;

// A box of digits with its two arrows: left and up step down, right and
// down step up.
QLineEdit* TFrmActiveBrd::NumberBox(QWidget* Parent, const char* Name, int X, int Y, bool Vertical)
{
    auto* box = new QLineEdit(Parent);
    box->setObjectName(QLatin1String(Name));
    // The validator restricts what is typed, not what setText puts in, and belongs to the box. An
    // empty box passes it, so ApplyValue has to cope with a text that is no number.
    box->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), box));
    box->setGeometry(X, Y, 70, 22);
    ConnectGuarded(box, &QLineEdit::textChanged, this, [this, box] { ValueChanged(box); });
    // Enter applies the number again though the text did not change. A tile at x 137 is shown as
    // 130 by Init, for example, and Enter then moves it to 130.
    ConnectGuarded(box, &QLineEdit::returnPressed, this, [this, box] { ValueChanged(box); });
    QToolButton* down = Arrow(Parent, Vertical ? Qt::UpArrow : Qt::LeftArrow, X + 74, Y);
    QToolButton* up = Arrow(Parent, Vertical ? Qt::DownArrow : Qt::RightArrow, X + 98, Y);
    ConnectGuarded(down, &QToolButton::clicked, this, [this, box] { StepBox(box, false); });
    ConnectGuarded(up, &QToolButton::clicked, this, [this, box] { StepBox(box, true); });
    return box;
}

void TFrmActiveBrd::showEvent(QShowEvent* Event)
{
    if (TitleBar())
        TitleBar()->AllowGrayed = false;
    TTavrTitleForm::showEvent(Event);
}

void TFrmActiveBrd::SetPCountCaption(int Cate)
{
    PCount->setText(QString::number(Cate) + QStringLiteral(" (obiecte selectate)"));
}

bool TFrmActiveBrd::MultiMode() const { return BMulti->isChecked(); }

// setChecked sends no signal when the button is already pressed, so ModeChanged is called directly
// to lay out the panels in that case too.
void TFrmActiveBrd::SetMultiMode(bool Multi)
{
    (Multi ? BMulti : BUnic)->setChecked(true);
    ModeChanged();
}

// Places the two lower panels under the visible one. With the shared start at y 332, PPos ends at
// 387, so PSize goes to 392 and PMove to 452; under PAll, which ends at 443, they go to 448 and
// 508. PMove is created last, so testing it alone tells that the other panels exist.
void TFrmActiveBrd::ModeChanged()
{
    if (!PMove) // still being built
        return;
    PPos->setVisible(!MultiMode());
    PAll->setVisible(MultiMode());
    const QWidget* shown = MultiMode() ? PAll : PPos;
    PSize->move(shown->x(), shown->geometry().bottom() + 5);
    PMove->move(shown->x(), PSize->geometry().bottom() + 5);
}

// Changes only the inspector's own state; a tile gets the colour when ValueChanged(eColor)
// follows, as in PickColor.
void TFrmActiveBrd::ShowTileColor(TColor Color)
{
    FColor = Color;
    Paint(eColor, Color);
    Paint(Ptext, Color);
}

// Coll is kept as a bare pointer and read again on later edits, so the list has to outlive its use
// here. Nod and FirstSelected are QPointers and turn null when their tile is destroyed.
void TFrmActiveBrd::Init(TTavrGraph* aNod, QList<TTavrGraph*>* aColl)
{
    DoUpdate = false;
    // Opens the gate on both ways out, including the early return without a tile. It sets true
    // rather than the former value, so a caller that holds DoUpdate false finds it true after
    // Init.
    const auto on = qScopeGuard([this] { DoUpdate = true; });
    Coll = aColl;
    Nod = aNod;
    FirstSelected = aNod;
    int selected = 0;
    if (Coll)
        for (TTavrGraph* tile : *Coll)
            selected += tile->Selectat() ? 1 : 0;
    SetPCountCaption(selected);
    // Direct children are enough, as controls inside a panel follow the panel's enabled state. The
    // count, the close button, the mode buttons and the title bar stay usable without a tile. The
    // action box is display only and is switched off again right after the loop.
    for (QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (w != PCount && w != BClose && w != BUnic && w != BMulti && w != TitleBar())
            w->setEnabled(aNod != nullptr || w == eActiune);
    eActiune->setEnabled(false);
    if (!aNod) {
        eActiune->clear();
        eComanda->clear();
        eText->clear();
        for (QLineEdit* box : {eLeft, eTop, eWidth, eHeight})
            box->clear();
        ShowTileColor(clBlack);
        return;
    }
    eActiune->setText(aNod->Action() ? aNod->Action()->objectName() : QString());
    eComanda->setText(aNod->Command());
    // A tile's text keeps its line breaks as "#": "A#B" is shown as two lines, and ApplyValue
    // turns them back.
    eText->setPlainText(QString(aNod->Text()).replace(QLatin1Char('#'), QLatin1Char('\n')));
    ShowTileColor(aNod->EnabledColor);
    FFont = aNod->Font;
    FFontColor = aNod->FontColor;
    BFont->setFont(FFont);
    eText->setFont(FFont);
    eShape->setCurrentIndex(aNod->Shape);
    eIs3D->setChecked(aNod->is3D);
    eUmbra->setChecked(aNod->FIsShadow);
    // Bottom is tested first, so it wins if both flags are set; with neither set the text is
    // centred.
    eAlign[aNod->FIsTxtBottom ? 2 : aNod->FIsTxtTop ? 0 : 1]->setChecked(true);
    // The boxes show tens, cut towards zero: 137 becomes 130. The tile itself keeps 137, because
    // DoUpdate is false while the boxes are filled.
    eLeft->setText(QString::number(aNod->x() / 10 * 10));
    eTop->setText(QString::number(aNod->y() / 10 * 10));
    eWidth->setText(QString::number(aNod->width() / 10 * 10));
    eHeight->setText(QString::number(aNod->height() / 10 * 10));
}

// Restores the former DoUpdate instead of setting true, so it can be called from within another
// load. Without the gate, filling the boxes would write this tile's text and command to all the
// targets.
void TFrmActiveBrd::ShowAction(TTavrGraph* Tile)
{
    const bool was = DoUpdate;
    DoUpdate = false;
    eActiune->setText(Tile->Action() ? Tile->Text() : QString());
    eText->setPlainText(QString(Tile->Text()).replace(QLatin1Char('#'), QLatin1Char('\n')));
    eComanda->setText(Tile->Command());
    DoUpdate = was;
}

// Returns a fresh list, empty when there is no tile to edit. In multi mode Nod counts only if it
// is selected itself.
QList<TTavrGraph*> TFrmActiveBrd::Targets() const
{
    QList<TTavrGraph*> tiles;
    if (MultiMode()) {
        if (Coll)
            for (TTavrGraph* tile : *Coll)
                if (tile->Selectat())
                    tiles.append(tile);
    } else if (Nod) {
        tiles.append(Nod);
    }
    return tiles;
}

void TFrmActiveBrd::ValueChanged(QObject* Sender)
{
    if (!DoUpdate)
        return;
    for (TTavrGraph* tile : Targets())
        ApplyValue(tile, Sender);
}

// Called once for each target, with the control's value already settled. The sender is compared by
// identity, so a new control needs its own branch here as well as a connection.
void TFrmActiveBrd::ApplyValue(TTavrGraph* Tile, QObject* Sender)
{
    Tile->IncABOObjChanges();
    if (Sender == eComanda) {
        Tile->SetCommand(eComanda->text());
        eActiune->setText(Tile->Action() ? Tile->Action()->objectName() : QString());
        // DoUpdate is still true, so replacing the caption triggers a nested ValueChanged(eText)
        // that stores it in the targets. An empty command leaves the caption alone.
        if (!Tile->Command().isEmpty())
            eText->setPlainText(CommandCaption(Tile->Command()));
    } else if (Sender == eText) {
        Tile->SetText(eText->toPlainText().replace(QLatin1Char('\n'), QLatin1Char('#')));
    } else if (Sender == eColor) {
        Tile->EnabledColor = FColor;
        Tile->SetColor(FColor);
        Paint(Ptext, FColor);
    } else if (Sender == BFont) {
        Tile->Font = FFont;
        Tile->FontColor = FFontColor;
        eText->setFont(Tile->Font);
    } else if (Sender == eShape) {
        Tile->Shape = eShape->currentIndex();
        // Shapes numbered above tsCircular have no 3D look, so choosing one clears the flag in the
        // tile.
        if (Tile->Shape > tsCircular)
            Tile->is3D = false;
    } else if (Sender == eIs3D) {
        Tile->is3D = eIs3D->isChecked();
    } else if (Sender == eUmbra) {
        Tile->FIsShadow = eUmbra->isChecked();
    } else if (Sender == eAlign[0]) {
        // Centred has no flag of its own: it is both flags false.
        Tile->FIsTxtTop = eAlign[0]->isChecked();
        Tile->FIsTxtBottom = eAlign[2]->isChecked();
    } else if (auto* box = qobject_cast<QLineEdit*>(Sender)) {
        // A box that holds no number (emptied) changes nothing.
        bool ok = false;
        const int v = box->text().toInt(&ok);
        // Moving keeps the size, and setting the width or height keeps the top left corner. Each
        // keystroke is applied, so typing 150 passes through 1 and 15. In multi mode every
        // selected tile gets the same number.
        QRect r = Tile->geometry();
        if (ok && box == eLeft)
            r.moveLeft(v);
        else if (ok && box == eTop)
            r.moveTop(v);
        else if (ok && box == eWidth)
            r.setWidth(v);
        else if (ok && box == eHeight)
            r.setHeight(v);
        Tile->setGeometry(r);
    }
    Tile->update();
}

// An empty box counts as 0, so up gives 10. Down from 5 gives 0, not -5. The new text reaches the
// tiles through textChanged; a step down at 0 changes no text and so sends nothing.
void TFrmActiveBrd::StepBox(QLineEdit* Box, bool Up)
{
    const int v = Box->text().toInt();
    Box->setText(QString::number(Up ? v + 10 : std::max(0, v - 10)));
}

// The shift is relative, so a selected group keeps its arrangement, unlike the number boxes, which
// give all the targets one value.
void TFrmActiveBrd::Move(int Dx, int Dy)
{
    if (!DoUpdate)
        return;
    for (TTavrGraph* tile : Targets()) {
        tile->move(tile->x() + Dx, tile->y() + Dy);
        tile->update();
    }
}

// ShowTileColor has to come first, since ApplyValue takes the colour from FColor.
void TFrmActiveBrd::PickColor(TColor Color)
{
    ShowTileColor(Color);
    ValueChanged(eColor);
    eColor->update();
}

void TFrmActiveBrd::BActClick()
{
    if (!Nod)
        return;
    if (Nod->OnSetAction)
        Nod->OnSetAction(BAct);
    // Tested again because the handler may have run code that destroyed the tile or changed the
    // selection; Nod is then null or another tile. What follows shows Nod as it is now, with the
    // gate closed so that nothing is written back.
    if (!Nod)
        return;
    const bool was = DoUpdate;
    DoUpdate = false;
    eActiune->setText(Nod->Action() ? Nod->Action()->objectName() : QString());
    eComanda->setText(Nod->Command());
    eText->setPlainText(QString(Nod->Text()).replace(QLatin1Char('#'), QLatin1Char('\n')));
    DoUpdate = was;
    Nod->update();
}

void TFrmActiveBrd::BDelClick()
{
    if (!Nod)
        return;
    Nod->SetAction(nullptr);
    eActiune->clear();
    // The gate is open here, so clearing the box also empties the command through ValueChanged.
    // The caption stays, as ApplyValue replaces it only for a command that is not empty.
    eComanda->clear();
}

// Aligns the targets to FirstSelected, the tile last given to Init. The reference line R is
// computed once before anything moves. With that tile at x 100 and 60 wide, tag 2 gives R = 160
// and tag 3 gives 130; a tile 40 wide then goes to 120 or to 110. The reference tile computes its
// own place again and stays put.
void TFrmActiveBrd::BStClick(int Tag)
{
    if (!DoUpdate || !MultiMode() || !FirstSelected)
        return;
    const QRect f = FirstSelected->geometry();
    int R = 0;
    switch (Tag) {
    case 1: R = f.x(); break;
    case 2: R = f.x() + f.width(); break;
    case 3: R = f.x() + f.width() / 2; break;
    case 11: R = f.y(); break;
    case 12: R = f.y() + f.height(); break;
    case 13: R = f.y() + f.height() / 2; break;
    default: return;
    }
    for (TTavrGraph* tile : Targets()) {
        const int w = tile->width(), h = tile->height();
        switch (Tag) {
        case 1: tile->move(R, tile->y()); break;
        case 2: tile->move(R - w, tile->y()); break;
        case 3: tile->move(R - w / 2, tile->y()); break;
        case 11: tile->move(tile->x(), R); break;
        case 12: tile->move(tile->x(), R - h); break;
        case 13: tile->move(tile->x(), R - h / 2); break;
        default: break;
        }
        tile->IncABOObjChanges();
        tile->update();
    }
}

void TFrmActiveBrd::EqualSpacing(bool Across)
{
    if (!DoUpdate || !MultiMode() || !Coll || Coll->size() <= 2)
        return;
    const auto pos = [Across](const TTavrGraph* t) { return Across ? t->x() : t->y(); };
    const auto extent = [Across](const TTavrGraph* t) { return Across ? t->width() : t->height(); };
    const QList<TTavrGraph*> tiles = Targets();
    // first() needs a list that is not empty, and the gap is divided by the number of tiles less
    // one.
    if (tiles.size() < 2)
        return;
    // The anchor is the first tile furthest up or left, the far tile the
    // first one furthest down or right.
    TTavrGraph *anchor = tiles.first(), *far = tiles.first();
    int sum = 0;
    for (TTavrGraph* t : tiles) {
        if (pos(t) < pos(anchor))
            anchor = t;
        if (pos(t) > pos(far))
            far = t;
        sum += extent(t);
    }
    const int maxPos = std::max(0, pos(far));
    // The room between the anchor's start and the far tile's start, less the extents of all tiles
    // but the far one, shared among the gaps. Three tiles 40 wide at 0, 50 and 200 give (200 - 0 -
    // 80) / 2 = 60 and end at 0, 100 and 200. Overlapping tiles can give a negative gap, which
    // spreads the overlap evenly.
    const int gap = (maxPos - pos(anchor) - (sum - extent(far))) / int(tiles.size() - 1);
    anchor->raise();
    TTavrGraph* previous = anchor;
    // The anchor keeps its place and the others follow it in the order of Coll, each starting one
    // gap after the end of the one placed before. Raising each in turn leaves later tiles on top
    // where they overlap.
    for (TTavrGraph* t : tiles) {
        if (t == anchor)
            continue;
        const int at = pos(previous) + extent(previous) + gap;
        t->move(Across ? at : t->x(), Across ? t->y() : at);
        t->IncABOObjChanges();
        t->raise();
        previous = t;
    }
}
