/*
 * Runs a modal colour picker over an editable palette held in a memory table, one record per row
 * of colours, and shown as a grid of coloured cells. The constructor loads the palette from its
 * file or builds it from the built-in colours, normalises it, and only then builds the controls.
 * Moving in the grid leads to ShowCurrentCell, which brings the form's colour and the two entries
 * in line with the cell; edits go the other way through SetCellColor, which posts them at once.
 * The form's colour, not the cell's, is what the OK button returns. Closing by any result saves
 * the palette.
 */
#include "framework/grid/SelColor.h"
#include "framework/core/uCustomStrings.h"
#include "framework/core/TexteCtrl32.h"
#include "platform/Component.h"

#include "framework/forms/FormsState.h"
#include "framework/forms/PozaFrm.h"

#include "framework/core/TavrColors.h"
#include "framework/core/TavrMultiLangDlg.h"
#include "framework/grid/TavrDBGrid.h"
#include "framework/look/TavrButtonKinds.h"
#include "framework/look/TavrFormsPalette.h"
#include "framework/look/TavrGlassButton.h"
#include "platform/AtomicFile.h"
#include "platform/FileSystem.h"
#include "platform/GuardedConnect.h"
#include "platform/Trace.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/MemTable.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <memory>

namespace {

// Colors.dat is the palette loaded at construction and saved by done; LastColors.dat is the copy
// ResetPaleta makes for UndoReset; DefaultColors.dat is a text listing written by
// WriteDefaultColors and not read back here.
const QString ColorsFile = QStringLiteral("Colors.dat");
const QString LastColorsFile = QStringLiteral("LastColors.dat");
const QString DefaultColorsFile = QStringLiteral("DefaultColors.dat");
const QString Caption = QStringLiteral("Alege culoare din paleta cu dublu click de mouse:");
constexpr int CellWidth = 30;
constexpr int CellHeight = 24;
constexpr int TitleHeight = 30;

// Set by PickColor for the time its form lives. Being a QPointer it turns null by itself when the
// form is deleted, which is how SelectColorGuarded sees that no picker is open.
QPointer<TESelColor> CurrentSelColor;

// Columns count from 1 here, C1 for the leftmost, while the grid's SelectedIndex and the
// BuiltInColors array count from 0.
QString FieldName(int column) { return QStringLiteral("C%1").arg(column); }

QString Css(TColor c) { return ToQColor(c).name(); }

// A file beside the executable, found without regard to case when it exists.
QString ExePath(const QString& name)
{
    const QString found = ExeFile(name);
    return QFile::exists(found) ? found : ExeFolder() + QLatin1Char('/') + name;
}

// The file holds what the picker needs: Cod and the 20 colour columns.
bool HasColorFields(const TFieldDefs& defs)
{
    if (!defs.HoldsInteger(QStringLiteral("Cod")))
        return false;
    for (int c = 1; c <= SelColorColumns; ++c)
        if (!defs.HoldsInteger(FieldName(c)))
            return false;
    return true;
}

// A glass button of the bar: the kind's picture, and Caption unless null.
QPushButton* GlassButton(QWidget* parent, const QString& name, int kind, const QString& caption, const QString& hint)
{
    auto* b = new TTavrGlassButton(parent, kind);
    b->setObjectName(name);
    if (!caption.isNull())
        b->SetCaption(caption);
    b->setToolTip(hint);
    // Push buttons in a QDialog are auto-default, so Enter in one of the entries could press a
    // button such as BColor and end the dialog.
    b->setAutoDefault(false);
    b->setFixedHeight(40);
    return b;
}

// The label comes back through caption because BuildForm places label and entry as two separate
// items of the button row.
QLineEdit* Entry(QWidget* parent, const QString& name, const QString& label, const QString& hint, QLabel** caption)
{
    *caption = new QLabel(label, parent);
    (*caption)->setObjectName(name + QStringLiteral("Label"));
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setToolTip(hint);
    e->setFixedWidth(82);
    return e;
}

} // namespace

// The array goes row by row: the colour of row i and column j, both from 0, is at SelColorColumns
// * i + j. It is computed at the first call and shared afterwards. The first three columns are
// greys, the others one hue each.
const std::array<TColor, SelColorColumns * SelColorRows>& BuiltInColors()
{
    static const auto colors = [] {
        std::array<TColor, SelColorColumns * SelColorRows> a{};
        // The greys: from the dark row to the light one, channel by channel.
        const TColor dark[3] = {0x282C28, 0x2B2B2F, 0x2C2828};
        const TColor light[3] = {0xE5E9E5, 0xECECF0, 0xE8E4E4};
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < SelColorRows; ++i) {
                auto ch = [&](int shift) {
                    const int d = (dark[j] >> shift) & 0xFF;
                    const int l = (light[j] >> shift) & 0xFF;
                    // Multiplying before the division keeps both ends exact: the lowest channel of
                    // the first grey starts at 0x28 = 40 in row 0 and reaches 40 + 189 = 229 =
                    // 0xE5 in the last row.
                    return d + (l - d) * i / (SelColorRows - 1);
                };
                a[size_t(SelColorColumns * i + j)] = TColor(ch(0) | ch(8) << 8 | ch(16) << 16);
            }
        // The series: one hue each, dark to light.
        for (int j = 3; j < SelColorColumns; ++j)
            for (int i = 0; i < SelColorRows; ++i) {
                // The hue runs from 0 up to but not including 1, since 1 would be the red of hue 0
                // again. With 20 columns there are 17 series, 1/17 of the circle apart.
                const double hue = double(j - 3) / (SelColorColumns - 3);
                // Lightness goes from 0.18 in the first row to 0.88 in the last, so no series
                // reaches black or white.
                const double lightness = 0.18 + 0.7 * i / (SelColorRows - 1);
                a[size_t(SelColorColumns * i + j)] = FromQColor(QColor::fromHslF(hue, 0.75, lightness));
            }
        return a;
    }();
    return colors;
}

// Reads one line of pasted text in three notations: # with up to 6 hex digits, $ with up to 8, or
// a decimal number. Anything else, an empty line or a decimal beyond the int range included, gives
// no value, and PasteText skips that line.
std::optional<TColor> PastedColor(const QString& Line)
{
    const QString t = Line.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    static const QRegularExpression hexDigits(QStringLiteral("^[0-9A-Fa-f]+$"));
    if (t.startsWith(QLatin1Char('#'))) {
        const QString digits = t.mid(1);
        // The digits are checked by pattern because toUInt in base 16 would also take a sign or a
        // 0x prefix.
        if (digits.isEmpty() || digits.size() > 6 || !hexDigits.match(digits).hasMatch())
            return std::nullopt;
        // The outer bytes change places: #FF8000 becomes 0x0080FF, the same colour as $0080FF or
        // 33023. Shorter input counts as if padded with zeros on the left, so #F is 00000F, a dark
        // blue.
        const uint rgb = digits.toUInt(nullptr, 16);
        // RRGGBB on the web, $BBGGRR as a colour.
        return TColor(((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16));
    }
    if (t.startsWith(QLatin1Char('$'))) {
        const QString digits = t.mid(1);
        if (digits.isEmpty() || digits.size() > 8 || !hexDigits.match(digits).hasMatch())
            return std::nullopt;
        return TColor(digits.toUInt(nullptr, 16));
    }
    bool ok = false;
    const int value = t.toInt(&ok, 10);
    return ok ? std::optional<TColor>(value) : std::nullopt;
}

TESelColor::TESelColor(QWidget* owner) : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("ESelColor"));
    SetComponentTag(this, 990);
    CDCulori = new TMemTable(this);
    CDCulori->setObjectName(QStringLiteral("CDCulori"));
    DSCulori = new TDataSource(this);
    DSCulori->setObjectName(QStringLiteral("DSCulori"));
    const QString file = ExeFile(ColorsFile);
    if (!QFile::exists(file) || !LoadColors(file))
        FillBuiltIn();
    // The table is normalised before BuildForm sets AfterScroll, so this walk over the records
    // does not call ShowCurrentCell.
    PrepareTable();
    BuildForm();
}

TESelColor::~TESelColor()
{
    // The grid lets go of the table before the table goes.
    if (GCulori)
        GCulori->SetDataSource(nullptr);
}

bool TESelColor::LoadColors(const QString& File)
{
    // Read aside first: a damaged file, or one of another layout (refused
    // before its records are read), leaves the table as it was.
    QFile file(File);
    TMemTable probe;
    QByteArray bytes;
    try {
        if (!file.open(QIODevice::ReadOnly))
            DatabaseError(QStringLiteral("Cannot open file '%1': %2").arg(File, file.errorString()));
        bytes = file.readAll();
        probe.LoadFromBytes(bytes, File, [&File](const TFieldDefs& defs) {
            return HasColorFields(defs) ? QString() : QStringLiteral("'%1' holds no colours").arg(File);
        });
    } catch (const std::exception&) {
        TraceIgnoredError(QStringLiteral("TESelColor.LoadColors"));
        return false;
    }
    CDCulori->Close();
    CDCulori->FieldDefs().Clear();
    // Loads the same bytes the probe accepted instead of reading the file again, so the table gets
    // just what was checked even if the file has changed meanwhile. The old field definitions are
    // cleared first, as the new ones come with the data.
    CDCulori->LoadFromBytes(bytes, File);
    return true;
}

void TESelColor::FillBuiltIn()
{
    CDCulori->Close();
    CDCulori->FieldDefs().Clear();
    for (int c = 1; c <= SelColorColumns; ++c)
        CDCulori->FieldDefs().Add(FieldName(c), ftInteger);
    // Cod comes after the colour columns, and each row below appends its values in that order: the
    // colours, then the row number from 0.
    CDCulori->FieldDefs().Add(QStringLiteral("Cod"), ftInteger);
    CDCulori->CreateDataSet();
    const auto& colors = BuiltInColors();
    for (int i = 0; i < SelColorRows; ++i) {
        QVariantList row;
        for (int j = 0; j < SelColorColumns; ++j)
            row << colors[size_t(SelColorColumns * i + j)];
        row << i;
        CDCulori->AppendRecord(row);
    }
}

// Must follow each load from a file. Besides replacing black it puts the records in Cod order, so
// that record numbers match the palette's rows.
void TESelColor::PrepareTable()
{
    // Black is kept as the plain colour 1.
    CDCulori->DisableControls();
    for (CDCulori->First(); !CDCulori->Eof(); CDCulori->Next())
        for (int c = 1; c <= SelColorColumns; ++c) {
            TField* f = CDCulori->FieldByName(FieldName(c));
            if (!f->IsNull() && f->AsInteger() == 0) {
                // A record is put into edit state at its first black cell only and posted at the
                // last column, so zeros in C3 and C7 cost one Edit and one Post. Null cells stay
                // null.
                if (CDCulori->State() != dsEdit)
                    CDCulori->Edit();
                f->SetAsInteger(1);
            }
            if (c == SelColorColumns && CDCulori->State() == dsEdit)
                CDCulori->Post();
        }
    // The index is added only when the table does not have it yet, since a loaded table may bring
    // its own and PrepareTable can run more than once on the same table.
    if (!CDCulori->IndexDefs().Find(QStringLiteral("Cod")))
        CDCulori->AddIndex(QStringLiteral("Cod"), QStringLiteral("Cod"));
    CDCulori->SetIndexName(QStringLiteral("Cod"));
    CDCulori->First();
    CDCulori->EnableControls();
}

void TESelColor::BuildForm()
{
    setAttribute(Qt::WA_StyledBackground);
    TitleBar = new QWidget(this);
    TitleBar->setObjectName(QStringLiteral("TitleBar"));
    TitleBar->setAttribute(Qt::WA_StyledBackground);
    TitleCaption = new QLabel(Caption, TitleBar);
    TitleCaption->setObjectName(QStringLiteral("TitleCaption"));
    TitleCaption->setGeometry(10, 0, 600, TitleHeight);

    GCulori = new TTavrDBGrid(this);
    GCulori->setObjectName(QStringLiteral("GCulori"));
    // Without titles, indicator and editing the grid is nothing but colour cells; changes come
    // through the menu, a double click or the entries below.
    GCulori->SetOptions(GCulori->Options() & ~(dgTitles | dgIndicator | dgEditing));
    GCulori->SetReadOnly(true);
    GCulori->BarSelect = false;
    GCulori->SetDefaultRowHeight(CellHeight);
    DSCulori->SetDataSet(CDCulori);
    GCulori->SetDataSource(DSCulori);
    GCulori->Columns().Clear();
    for (int c = 1; c <= SelColorColumns; ++c) {
        TColumn* column = GCulori->Columns().Add();
        column->SetFieldName(FieldName(c));
        column->SetWidth(CellWidth);
    }
    GCulori->InitForLoaded();
    GCulori->SetDefaultRowHeight(CellHeight);
    GCulori->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    GCulori->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Fills the cell with its own colour, white when the field is null. The selected cell gets a
    // 2-pixel outline set in from the edge, in the text colour chosen for that fill.
    GCulori->OnDrawACell = [](QObject*, QPainter& canvas, const QRect& rect, int, TColumn* column, TGridDrawState state,
                              bool& painted) {
        TField* f = column->Field();
        const TColor colour = f && !f->IsNull() ? TColor(f->AsInteger()) : clWhite;
        canvas.fillRect(rect, ToQColor(colour));
        if (state & gdSelected) {
            canvas.setPen(QPen(ToQColor(TextColorFor(colour)), 2));
            canvas.setBrush(Qt::NoBrush);
            canvas.drawRect(QRectF(rect).adjusted(2, 2, -2, -2));
        }
        painted = true;
    };
    GCulori->OnColEnter = [this](QObject*) { ShowCurrentCell(); };
    GCulori->OnCellClick = [this](TColumn*) { ShowCurrentCell(); };
    GCulori->OnDataDblClick = [this](QObject*, int x, int) {
        if (x >= 0)
            EditCellColor();
    };
    CDCulori->AfterScroll = [this](TDataSet*) { ShowCurrentCell(); };
    // Room for every cell: the columns, their lines and the frame.
    const int line = GCulori->GridLineWidth();
    const int frame = 2 * GCulori->frameWidth();
    // With a grid line of 1 pixel, 20 columns take 20 * (30 + 1) = 620 pixels plus the frame. Both
    // scroll bars are off, so the size has to hold the whole palette.
    GCulori->resize(SelColorColumns * (CellWidth + line) + frame,
                    SelColorRows * (GCulori->DefaultRowHeight() + line) + frame);
    GCulori->move(10, TitleHeight + 10);

    Menu = new QMenu(this);
    Menu->setObjectName(QStringLiteral("Menu"));
    const auto item = [this](const QString& text, auto run) {
        ConnectGuarded(Menu->addAction(text), &QAction::triggered, this, std::move(run));
    };
    item(QStringLiteral("Culoare"), [this] { EditCellColor(); });
    item(QStringLiteral("Copy"), [this] { CopyCell(); });
    // The clipboard is read when the item is chosen, not when the menu is built.
    item(QStringLiteral("Paste"), [this] { PasteText(QApplication::clipboard()->text()); });
    item(QStringLiteral("Undo"), [this] { UndoCell(); });
    Menu->addSeparator();
    item(QStringLiteral("Reset paleta"), [this] { ResetPaleta(); });
    item(QStringLiteral("Undo reset"), [this] { UndoReset(); });
    GCulori->setContextMenuPolicy(Qt::CustomContextMenu);
    ConnectGuarded(GCulori, &QWidget::customContextMenuRequested, this,
                   [this](const QPoint& at) { Menu->popup(GCulori->mapToGlobal(at)); });

    PButoane = new QWidget(this);
    PButoane->setObjectName(QStringLiteral("PButoane"));
    // Lets eventFilter catch a double click on the bar, which writes the text listing of the
    // palette.
    PButoane->installEventFilter(this);
    const int top = GCulori->y() + GCulori->height() + 10;
    PButoane->setGeometry(0, top, GCulori->width() + 20, 50);
    BColor = GlassButton(PButoane, QStringLiteral("BColor"), mkOK, QStringLiteral("Culoare curenta"),
                         QStringLiteral("Culoare celula curenta"));
    BEdit = GlassButton(PButoane, QStringLiteral("BEdit"), mkColorPick, QStringLiteral(""),
                        QStringLiteral("Edit culoare"));
    BClose = GlassButton(PButoane, QStringLiteral("BClose"), mkXRosu, QString(), QString());
    BPick = GlassButton(PButoane, QStringLiteral("BPick"), mkScreenshot, QStringLiteral("Pick#colors"),
                        QStringLiteral("Alege culori de pe screenshot"));
    QLabel* integerLabel = nullptr;
    QLabel* hexLabel = nullptr;
    eCuloare = Entry(PButoane, QStringLiteral("eCuloare"), QStringLiteral("Integer"),
                     QStringLiteral("Culoare, decimal"), &integerLabel);
    Hex =
        Entry(PButoane, QStringLiteral("Hex"), QStringLiteral("RGB Hexa"), QStringLiteral("Culoare, hexa"), &hexLabel);
    // The pattern limits length, not value: 9999999999 passes although it does not fit an int, so
    // DecimalEdited still checks the conversion.
    eCuloare->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9]{0,10}")), eCuloare));
    Hex->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9A-Fa-f]{0,8}")), Hex));
    int x = 10;
    // Lays the items out from left to right, 8 pixels apart and centred in the 50-pixel bar, so a
    // 40-pixel button stands at y = 5. The widths are fixed before the move because x advances by
    // the final width.
    for (QWidget* w : std::initializer_list<QWidget*>{BColor, BEdit, integerLabel, eCuloare, hexLabel, Hex, BPick}) {
        w->adjustSize();
        if (w == eCuloare || w == Hex)
            w->setFixedWidth(82);
        if (w == BColor)
            w->setFixedWidth(w->width() + 24); // room for the colour swatch
        if (w == BEdit)
            w->setFixedWidth(44);
        if (w == BPick)
            w->setFixedWidth(96);
        w->move(x, (50 - w->height()) / 2);
        x += w->width() + 8;
    }
    BClose->setFixedWidth(44);
    BClose->move(PButoane->width() - BClose->width() - 10, (50 - BClose->height()) / 2);
    ConnectGuarded(BPick, &QPushButton::clicked, this, [] { PickScreenColor(); });
    ConnectGuarded(BColor, &QPushButton::clicked, this, [this] {
        Culoare = FFormColor == 1 ? clBlack : FFormColor;
        done(mrOk);
    });
    ConnectGuarded(BClose, &QPushButton::clicked, this, [this] { done(mrClose); });
    // Changes only the form's colour and leaves the palette cell alone, unlike EditCellColor; the
    // next ShowCurrentCell goes back to the cell's colour.
    ConnectGuarded(BEdit, &QPushButton::clicked, this, [this] { ApplyFormColor(PickColorDialog(FFormColor)); });
    // textEdited fires for typing and not for setText, so the text ShowCurrentCell writes into Hex
    // does not come back here as an edit.
    ConnectGuarded(Hex, &QLineEdit::textEdited, this, [this](const QString& t) { HexEdited(t); });
    ConnectGuarded(eCuloare, &QLineEdit::editingFinished, this, [this] { DecimalEdited(); });

    setFixedSize(PButoane->width(), top + PButoane->height());
    TitleBar->setGeometry(0, 0, width(), TitleHeight);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

// The bounds keep the result a valid column even if the grid has none selected: an index of -1
// gives 1.
int TESelColor::CellColumn() const { return qBound(1, GCulori->SelectedIndex() + 1, SelColorColumns); }

TColor TESelColor::CellColor() const { return TColor(CDCulori->FieldByName(FieldName(CellColumn()))->AsInteger()); }

// Writes the current cell, the one at the table's record and the grid's selected column. Menu
// edits, pasting, undo and both entries come through here, and each change is posted immediately.
void TESelColor::SetCellColor(TColor Value)
{
    if (CDCulori->State() != dsEdit && CDCulori->State() != dsInsert)
        CDCulori->Edit();
    CDCulori->FieldByName(FieldName(CellColumn()))->SetAsInteger(Value);
    CDCulori->Post();
    GCulori->update();
    ShowCurrentCell();
}

// RecNo and Column both count from 1. The closing ShowCurrentCell refreshes the form even when
// neither the record nor the column changed.
void TESelColor::GoToCell(int RecNo, int Column)
{
    CDCulori->SetRecNo(RecNo);
    GCulori->SetSelectedIndex(Column - 1);
    ShowCurrentCell();
}

void TESelColor::ApplyFormColor(TColor Color)
{
    FFormColor = Color;
    const TColor text = TextColorFor(Color);
    // The style rules find their widgets by object name, so ESelColor, PButoane and TitleBar must
    // keep the names they were given or lose their colours.
    setStyleSheet(
        QStringLiteral("#ESelColor { background: %1; } #PButoane QLabel { color: %2; }").arg(Css(Color), Css(text)));
    TitleBar->setStyleSheet(QStringLiteral("#TitleBar { background: %1; }").arg(Css(Color)));
    TitleCaption->setStyleSheet(QStringLiteral("color: %1; font: bold 14px 'Segoe UI';").arg(Css(text)));
    QPixmap swatch(14, 14);
    swatch.fill(ToQColor(Color));
    {
        // The inner block ends the painter before the pixmap is handed to the icon.
        QPainter p(&swatch);
        p.setPen(ToQColor(text));
        p.drawRect(0, 0, 13, 13);
    }
    BColor->setIcon(QIcon(swatch));
}

void TESelColor::ShowCurrentCell()
{
    // Calls can come while the table is closed or empty, as during a reload or a reset, when there
    // is no cell to show.
    if (!GCulori || !CDCulori->Active() || CDCulori->IsEmpty())
        return;
    try {
        const TColor c = CellColor();
        if (c != FFormColor)
            ApplyFormColor(c);
        // HexEdited sets SkipDataCh, because rewriting the entry would turn a typed F into 00000F
        // under the user's hands. The cast to uint shows a negative colour as eight digits, -1 as
        // FFFFFFFF, instead of with a minus sign.
        if (!SkipDataCh)
            Hex->setText(QStringLiteral("%1").arg(uint(c) & 0xFFFFFFFFu, 6, 16, QLatin1Char('0')).toUpper());
        // While the decimal entry has the focus its text is left to the user, who may be in the
        // middle of a number.
        if (!eCuloare->hasFocus())
            eCuloare->setText(QString::number(c));
        const QString style = QStringLiteral("color: %1; background: %2;").arg(Css(TextColorFor(c)), Css(c));
        Hex->setStyleSheet(style);
        eCuloare->setStyleSheet(style);
    } catch (const std::exception&) {
        TraceIgnoredError(QStringLiteral("TESelColor.ShowCurrentCell"));
    }
}

void TESelColor::EditCellColor()
{
    LastCuloare = CellColor();
    SetCellColor(PickColorDialog(LastCuloare));
}

void TESelColor::CopyCell() { QApplication::clipboard()->setText(QString::number(CellColor())); }

// Writes one colour per line from the current cell downwards, then on from the top of the next
// column, and stops after the last column. Three colours pasted in the last row but one of column
// 3 fill its last two rows and row 1 of column 4. A line that is no colour uses up no cell. At the
// end the starting cell is current again.
void TESelColor::PasteText(const QString& Text)
{
    const int startRow = CDCulori->RecNo();
    const int startColumn = CellColumn();
    const int rows = CDCulori->RecordCount();
    int row = startRow;
    int column = startColumn;
    // The pair comes first in the pattern so that a Windows line end counts as one break, not two.
    for (const QString& line : Text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")))) {
        if (column > SelColorColumns)
            break;
        const std::optional<TColor> colour = PastedColor(line);
        if (!colour)
            continue;
        CDCulori->SetRecNo(row);
        GCulori->SetSelectedIndex(column - 1);
        SetCellColor(*colour);
        if (++row > rows) {
            row = 1;
            ++column;
        }
    }
    GoToCell(startRow, startColumn);
}

void TESelColor::UndoCell() { SetCellColor(LastCuloare); }

void TESelColor::ResetPaleta()
{
    if (TavrMessageDlg(MLCtrl32()->Text(QStringLiteral("mlResetezPaleta")), QString(), mtConfirmation, 2, mbYesNo,
                       mbYes, 0) != mrYes)
        return;
    // Settles a pending edit first, so that the copy saved for UndoReset holds it.
    CDCulori->CheckBrowseMode();
    try {
        CDCulori->SaveToFile(ExePath(LastColorsFile));
    } catch (const std::exception& e) {
        // Without its copy the reset could not be undone: the table stays.
        TavrMessageDlg(QString::fromUtf8(e.what()), QString(), mtError, 2, {mbOK}, mbOK, 0);
        return;
    }
    // Taken before the table is emptied, since the user stays in the same column; the row goes
    // back to the first.
    const int column = CellColumn();
    CDCulori->DisableControls();
    CDCulori->EmptyDataSet();
    const auto& colors = BuiltInColors();
    for (int i = 0; i < SelColorRows; ++i) {
        QVariantList row;
        for (int j = 0; j < SelColorColumns; ++j)
            row << colors[size_t(SelColorColumns * i + j)];
        row << i;
        CDCulori->AppendRecord(row);
    }
    CDCulori->First();
    CDCulori->EnableControls();
    GoToCell(1, column);
}

void TESelColor::UndoReset()
{
    const QString file = ExeFile(LastColorsFile);
    if (!QFile::exists(file))
        return;
    const int column = CellColumn();
    const int row = CDCulori->RecNo();
    CDCulori->DisableControls();
    // A file that fails to load leaves the table and its position alone, so the steps that follow
    // run only on success.
    const bool loaded = LoadColors(file);
    if (loaded)
        PrepareTable();
    CDCulori->EnableControls();
    // The loaded table may have fewer records than the row remembered, hence the limit.
    if (loaded)
        GoToCell(qMin(row, CDCulori->RecordCount()), column);
}

// Writes each record as decimal numbers, each followed by a comma, with a blank line after the
// record: 1,255, and so on. The bookmark brings the user's row back after the walk.
void TESelColor::WriteDefaultColors()
{
    CDCulori->CheckBrowseMode();
    const TBookmark here = CDCulori->GetBookmark();
    QByteArray text;
    CDCulori->DisableControls();
    for (CDCulori->First(); !CDCulori->Eof(); CDCulori->Next()) {
        for (int c = 1; c <= SelColorColumns; ++c)
            text += QByteArray::number(CDCulori->FieldByName(FieldName(c))->AsInteger()) + ',';
        text += "\r\n\r\n";
    }
    CDCulori->GotoBookmark(here);
    CDCulori->EnableControls();
    QString error;
    if (!WriteFileAtomic(ExePath(DefaultColorsFile), text, error))
        TavrMessageDlg(error, QString(), mtError, 2, {mbOK}, mbOK, 0);
}

// On failure the reason is left in ErrMessage for done to show. A failed backup is not reported
// and does not count as a failure.
bool TESelColor::SaveColors()
{
    CDCulori->CheckBrowseMode();
    const QString path = ExePath(ColorsFile);
    QFile previous(path);
    if (previous.open(QIODevice::ReadOnly)) {
        // The previous table becomes the backup, written beside the older
        // one and renamed over it: a kill at any moment leaves a backup.
        // Without one the table is saved all the same.
        QString error;
        WriteFileAtomic(path + QStringLiteral("$$"), previous.readAll(), error);
    }
    try {
        CDCulori->SaveToFile(path);
    } catch (const std::exception& e) {
        ErrMessage = QString::fromUtf8(e.what());
        return false;
    }
    return true;
}

// QDialog's accept and reject also end in done, so Escape saves the palette just as the buttons
// do. A failed save is reported but does not keep the form open.
void TESelColor::done(int Result)
{
    if (!SaveColors())
        TavrMessageDlg(ErrMessage, QString(), mtError, 2, {mbOK}, mbOK, 0);
    QDialog::done(Result);
}

// Each keystroke is written to the cell: typing FF stores 15 and then 255. Clearing the entry
// changes nothing.
void TESelColor::HexEdited(const QString& Text)
{
    bool ok = false;
    const uint value = Text.toUInt(&ok, 16);
    if (Text.isEmpty() || !ok)
        return;
    SkipDataCh = true;
    SetCellColor(TColor(value));
    SkipDataCh = false;
}

void TESelColor::DecimalEdited()
{
    bool ok = false;
    const int value = eCuloare->text().toInt(&ok);
    // editingFinished also comes when the entry merely loses the focus; an unchanged value is not
    // written again.
    if (ok && value != CellColor())
        SetCellColor(value);
}

void TESelColor::showEvent(QShowEvent* event)
{
    // PrepareTable stores black as 1, so the colour passed in must take the same form to be found.
    if (Culoare == clBlack)
        Culoare = 1;
    LocateCuloare();
    TitleCaption->setText(Titlu.isEmpty() ? Caption : Titlu + QStringLiteral(" - ") + Caption);
    // The colour passed in stays the form's colour until the user moves.
    ApplyFormColor(Culoare);
    QDialog::showEvent(event);
}

// Makes the first cell holding Culoare current, searching row by row from the top. Without a match
// the last row's first column is taken.
void TESelColor::LocateCuloare()
{
    CDCulori->DisableControls();
    int foundRow = 0;
    int foundColumn = 1;
    for (CDCulori->First(); !CDCulori->Eof() && !foundRow; CDCulori->Next())
        for (int c = 1; c <= SelColorColumns; ++c)
            if (CDCulori->FieldByName(FieldName(c))->AsInteger() == Culoare) {
                // The row is noted at the hit because the outer loop still runs Next once before
                // it sees foundRow and stops.
                foundRow = CDCulori->RecNo();
                foundColumn = c;
                break;
            }
    CDCulori->EnableControls();
    LastX = foundColumn;
    GoToCell(foundRow ? foundRow : CDCulori->RecordCount(), foundColumn);
}

bool TESelColor::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == PButoane && event->type() == QEvent::MouseButtonDblClick) {
        WriteDefaultColors();
        // True ends the handling of the double click here.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

TESelColor* ESelColor() { return CurrentSelColor; }

// Culoare and Titlu are set before exec because showEvent reads them. Any result but mrOk gives no
// value, and the choice is copied out before the form is deleted.
std::optional<TColor> PickColor(TColor Color, const QString& Caption_)
{
    auto form = std::make_unique<TESelColor>();
    CurrentSelColor = form.get();
    form->Culoare = Color;
    form->Titlu = Caption_;
    const int result = form->exec();
    std::optional<TColor> chosen;
    if (result == mrOk)
        chosen = form->Culoare;
    form.reset();
    return chosen;
}

// A picker closed without a choice answers Color itself; a caller that must tell this from
// choosing the same colour needs PickColor.
TColor SelectColor(TColor Color, const QString& Caption_) { return PickColor(Color, Caption_).value_or(Color); }

TColor SelectColorGuarded(TColor Color)
{
    // Besides the flag, an open picker refuses a second one (a departure):
    // the open one is the global form variable (ESelColor), which a nested
    // picker would take over and leave empty when it closed.
    if (FormsState.FormJustClosed || CurrentSelColor)
        return Color;
    const TColor chosen = SelectColor(Color);
    // The picker is a data edit form: its close set the flag again.
    FormsState.FormJustClosed = false;
    return chosen;
}
