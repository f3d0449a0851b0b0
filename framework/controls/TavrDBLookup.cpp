/*
 * Keeps a 64-bit code in step with a data field and with the text a lookup list gives for it.
 * Field changes arrive through FDataLink and end in SetKeyValue, which calls RefreshText; that
 * text comes either from the local lookup dataset or from a server decode. Clicks and keys go to
 * Search, which runs the installed search hook, compares the chosen row with the state before it
 * and sends a new code back through SetKeyValue and UpdateRecord. FIsSearchPos holds the text
 * still while Search positions the list.
 */
#include "framework/controls/TavrDBLookup.h"

#include "framework/controls/ControlsState.h"
#include "framework/controls/TavrAccelPanel.h"
#include "framework/core/TavrColors.h"
#include "framework/core/TavrGlobals.h"
#include "framework/data/DataState.h"
#include "framework/data/TavrDBDataModule.h"
#include "framework/data/TavrDBGlobal.h"
#include "framework/data/TavrDBTables.h"
#include "framework/forms/TavrDBEditForm.h"
#include "framework/look/Panel.h"
#include "framework/look/TavrNiceButton.h"
#include "framework/core/TavrMultiLangDlg.h"
#include "framework/look/TavrButtonKinds.h"
#include "framework/look/TavrTheme.h"
#include "platform/ControlColors.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/DbQuery.h"

#include <QKeyEvent>
#include <QScopeGuard>
#include <QMouseEvent>
#include <QPainter>
#include <utility>

namespace {
// Splits a field list on semicolons and trims each part, so "NUME; COD;" gives "NUME" and "COD".
// Empty parts are dropped before trimming, which means a part made only of blanks stays as an
// empty name.
QStringList Names(const QString& Display)
{
    QStringList names;
    for (const QString& n : Display.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        names << n.trimmed();
    return names;
}
} // namespace

TTavrDBLookup::TTavrDBLookup(QWidget* AOwner) : TTavrGlassButton(AOwner, mkCustom), TTavrDBFieldControl(this)
{
    IsColorButton = true;
    SetCaptionVisible(false);
    // The plate the framework's buttons stand on: without a face picture
    // the button would be flat on its form, not to be told for a button.
    SetTipBulina(1);
    resize(width(), 41);
    FDataLink.OnDataChange = [this](TFieldDataLink*) {
        if (Field())
            SetKeyValue(Field()->AsLargeInt());
    };
    FDataLink.OnActiveChange = [this](TFieldDataLink* link) {
        if (link->Active() && Field())
            SetKeyValue(Field()->AsLargeInt());
    };
    // Codes are 64-bit: a large-integer field takes the whole code, an
    // integer field refuses one beyond its range rather than cut it.
    FDataLink.OnUpdateData = [this](TFieldDataLink*) {
        // The field takes the code before the proxy is told, so a handler that reads the field
        // finds the new value.
        Field()->SetAsLargeInt(FKeyValue);
        if (FEventProxy)
            FEventProxy->FieldChanged(this, Field());
    };
    FLookupLink.OnActive = [this] {
        // RefreshText may touch the lookup dataset. If that raises another activity change, the
        // flag ends the nested call here instead of letting it recurse.
        if (FInActive)
            return;
        FInActive = true;
        RefreshText();
        FInActive = false;
    };
}

void TTavrDBLookup::Loaded()
{
    // The names need no second upper-casing here: their setters keep them so.
    TTavrGlassButton::Loaded();
    DarkenPressedColor();
    FaceStatus = 0;
}

// LightColor is derived from BackColor, so this has to run again each time BackColor may have
// changed: after loading and after a palette change.
void TTavrDBLookup::DarkenPressedColor() { LightColor = DarkenColor(BackColor, 20); }

bool TTavrDBLookup::event(QEvent* event)
{
    // The base class handles the event first, and the pressed shade is worked out from the colour
    // it leaves behind.
    const bool done = TTavrGlassButton::event(event);
    if (event->type() == QEvent::PaletteChange && parentWidget())
        DarkenPressedColor();
    return done;
}

void TTavrDBLookup::SetLookupSource(TDataSource* Value)
{
    FLookupLink.SetDataSource(Value);
    RefreshText();
}

// Only stores the name. Unlike SetLookupDisplay it does not refresh the text, so a new key field
// shows its effect at the next refresh.
void TTavrDBLookup::SetLookupField(const QString& Value) { FLookupField = Value.toUpper(); }

void TTavrDBLookup::SetLookupDisplay(const QString& Value)
{
    FLookupDisplay = Value.toUpper().trimmed();
    RefreshText();
}

void TTavrDBLookup::SetLookupShowOptions(int Value)
{
    if (Value != FShowOptions) {
        FShowOptions = Value;
        update();
    }
}

void TTavrDBLookup::SetText(const QString& Value)
{
    FText = Value;
    update();
}

void TTavrDBLookup::SetTextToRightWidth(int Value)
{
    FTextToRightWidth = Value;
    update();
}

void TTavrDBLookup::SetKeyValue(qint64 Value)
{
    // Marked as modified only while the record is being edited, so loading a code during browsing
    // does not make the record look changed. The field itself is written later, when UpdateRecord
    // leads to OnUpdateData, which reads FKeyValue.
    if (FDataLink.Editing())
        FDataLink.Modified();
    FKeyValue = Value;
    RefreshText();
}

TDataSet* TTavrDBLookup::LookupSet() const { return FLookupLink.DataSet(); }

bool TTavrDBLookup::Position(qint64 Code) const
{
    // Moves the lookup dataset's cursor when it succeeds. The tests run left to right, so Locate
    // is reached only with an open dataset and a key field that exists in it.
    TDataSet* data = LookupSet();
    return data && data->Active() && !FLookupField.isEmpty() && data->FindField(FLookupField) &&
           data->Locate(FLookupField, Code);
}

bool TTavrDBLookup::LookupView(TControlsState::TLookupView& View) const
{
    // The view's details come from a hook. With no lookup source or no installed hook the result
    // is false and View keeps its default values, which RefreshText relies on when it reads them
    // regardless.
    return LookupSource() && ControlsState.LookupViewInfo && ControlsState.LookupViewInfo(LookupSource(), View);
}

void TTavrDBLookup::RefreshText()
{
    TControlsState::TLookupView view;
    const bool connection = LookupView(view);
    // Nothing is looked up while Search positions the list, nor when there is neither a data view
    // nor a dataset. In the second case the text given to SetText stays.
    if (FIsSearchPos || (!connection && !LookupSet()))
        return;
    const auto decoded = [&] {
        return GetTextFromServer(view.DecodeTable, FLookupField, FLookupDisplay, FKeyValue, Separator, false);
    };
    // The source of the text depends on the list. An open list is decoded on the server if its
    // view asks for it, otherwise by locating the row; a closed list is decoded only when the view
    // names a decode table. What remains shows "?". In an open local list code 0 without a row
    // also shows "?", while a missing code 57 shows "Cod inexistent: 57".
    QString text = QStringLiteral("?");
    if (FLookupLink.Active() && view.DecodeFromServer) {
        text = decoded();
    } else if (FLookupLink.Active()) {
        if (Position(FKeyValue)) {
            QStringList values;
            for (const QString& name : Names(FLookupDisplay))
                if (const TField* f = LookupSet()->FindField(name))
                    values << f->DisplayText();
            // A separator of "#" stands for a line break: values A and B become two lines, whereas
            // ";" gives "A;B". DrawItem later turns the breaks into blanks, as it paints a single
            // line.
            text = values.join(Separator == QLatin1String("#") ? QStringLiteral("\n") : Separator);
        } else if (FKeyValue != 0) {
            text = QStringLiteral("Cod inexistent: ") + QString::number(FKeyValue);
        }
    } else if (!view.DecodeTable.isEmpty()) {
        text = decoded();
    }
    // Stored before the event, so an OnTextChange handler that calls Text() gets the new value.
    FText = text;
    if (OnTextChange)
        OnTextChange(this);
    update();
}

void TTavrDBLookup::FollowCurrentConnection()
{
    TTavrDBEditForm* form = nullptr;
    for (QWidget* w = parentWidget(); w && !form; w = w->parentWidget())
        form = qobject_cast<TTavrDBEditForm*>(w);
    auto* view = qobject_cast<TDBQuery*>(LookupSet());
    // Applies only to a non-modal edit form that belongs to a multi-form item, and only to a list
    // that is a TDBQuery on another connection. Otherwise the list is left as it is.
    if (!form || !form->MultiFormItem || form->Modal() || !view || view->Connection() == CurrentSQLConnection)
        return;
    // An open list is read again over the new connection: the search needs it open.
    const bool open = view->Active();
    // The query is closed before its connection is swapped; whether it was open was noted first,
    // so a list that was closed stays closed.
    view->Close();
    view->SetConnection(CurrentSQLConnection);
    if (open)
        view->Open();
}

QStringList TTavrDBLookup::SnapshotNames(const TDataSet& Data) const
{
    QStringList names = Names(FLookupDisplay);
    const TFields& fields = Data.Fields();
    // The prefix is added only if the second and third columns both match. With them, a display
    // field "NUME" is looked for as "CUSTM_NUME". The count test comes first and guards the access
    // to index 2.
    const bool custom = TTavrForm::DesignCustom(this) == 1 && fields.Count() > 2 &&
                        fields[1]->FieldName().compare(QLatin1String("COD"), Qt::CaseInsensitive) == 0 &&
                        fields[2]->FieldName().startsWith(QLatin1String("CUSTM_"), Qt::CaseInsensitive);
    if (custom)
        for (QString& name : names)
            name.prepend(QLatin1String("CUSTM_"));
    return names;
}

void TTavrDBLookup::Search(QChar Key)
{
    // Saved before any early return, so OldCode holds the code at the start of the latest search
    // even when no search opens.
    OldCode = FKeyValue;
    if (DesignerActive)
        return;
    TControlsState::TLookupView view;
    const bool connection = LookupView(view);
    if (connection)
        FollowCurrentConnection();
    // A view kept closed until needed opens for the search.
    if (connection && view.ClosedUntilNeeded && !FLookupLink.Active() && LookupSet())
        LookupSet()->Open();
    TDataSource* source = LookupSource();
    TDataSet* data = LookupSet();
    if (!data || !data->Active())
        return;
    // A bound lookup searches only if its record is in edit or can enter it. With an inactive link
    // this test is passed over, and the lookup works as an unbound chooser.
    if (FDataLink.Active() && !FDataLink.Editing() && !FDataLink.CanStartEdit())
        return;
    // Inside the guided-entry panel its data area shows the search, and
    // afterwards, whatever happened, that the step is done.
    auto* panel = qobject_cast<TTavrAccelPanelFrm*>(window());
    if (panel)
        panel->PData->SetColor(13230052);
    // The destructor runs on each return and exception from here on, so the exits below need no
    // panel code of their own.
    struct TPanelDone {
        TTavrAccelPanelFrm* Panel;
        ~TPanelDone()
        {
            if (Panel) {
                Panel->PData->SetColor(8438396);
                Panel->BNext->setFocus();
            }
        }
    } done{panel};
    FIsSearchPos = true;
    if (OnPrepareView) {
        // The handler receives both arguments by reference and may replace them, so the dataset is
        // taken again from the source and checked again.
        OnPrepareView(Key, source);
        data = source ? source->DataSet() : nullptr;
        if (!data || !data->Active()) {
            FIsSearchPos = false;
            return;
        }
    } else {
        // Puts the list on the current code, so the search starts from that row and the snapshot
        // below describes it.
        Position(FKeyValue);
    }
    // What the display fields show now, to see whether the chosen row differs.
    const QStringList names = SnapshotNames(*data);
    const auto snapshot = [&] {
        QStringList values;
        for (const QString& name : names) {
            const TField* f = data->FindField(name);
            // A name the dataset lacks gives "?" in both snapshots and so never counts as a
            // difference.
            values << (f ? f->Text() : QStringLiteral("?"));
        }
        return values;
    };
    const QStringList before = snapshot();
    // Lifted before the search opens, since from here on a new code must be able to refresh the
    // text.
    FIsSearchPos = false;
    ViewResult = ControlsState.ShowLookupSearch ? ControlsState.ShowLookupSearch(this, source, Key, FKeyValue)
                                                : int(mrCancel);
    // Any result but mrOk, including the mrCancel used when no search hook is installed, puts back
    // the saved code and skips OnChange, the record update and OnComeback.
    if (ViewResult != mrOk) {
        FKeyValue = OldCode;
        return;
    }
    // The chosen code is read from the lookup field, or from the first column when the dataset has
    // no field of that name.
    const TField* key = data->FindField(FLookupField);
    if (!key)
        key = data->Fields()[0];
    const qint64 chosen = key->AsLargeInt();
    // Choosing the same row again is no change unless its display values differ or the bound field
    // is null. The null test matters for code 0: a field that is still empty gets the 0 written,
    // although FKeyValue was already 0.
    const bool same =
        data->Fields()[0]->AsLargeInt() == FKeyValue && snapshot() == before && (!Field() || !Field()->IsNull());
    if (!same) {
        bool canPost = true;
        if (OnValidate)
            OnValidate(this, canPost);
        // A refused row keeps the old code; the record is written and the
        // comeback runs all the same.
        if (canPost) {
            // OnChange runs with the new KeyValue in place, but the field receives it only at
            // UpdateRecord below.
            SetKeyValue(chosen);
            if (OnChange)
                OnChange(this);
        }
    }
    try {
        FDataLink.UpdateRecord();
    } catch (...) {
        // When the write fails, focus returns to this button before the error goes on to the
        // caller; OnComeback is then not called.
        setFocus();
        throw;
    }
    if (OnComeback)
        OnComeback(this);
}

// Each end is tested against a circle of radius 40 (1600 is its square) with its centre 40 pixels
// in and 30 down. On the left, point (10, 10) gives 900 + 400 = 1300 and reacts; point (5, 5)
// gives 1225 + 625 = 1850 and does not.
bool TTavrDBLookup::IsMouseOver(const QPoint& ScreenPos) const
{
    const QPoint p = mapFromGlobal(ScreenPos);
    const int x = p.x(), y = p.y(), w = width();
    if (x >= 0 && x < 40)
        return (x - 40) * (x - 40) + (y - 30) * (y - 30) <= 1600;
    if (x > w - 40 && x < w)
        return (x - w + 40) * (x - w + 40) + (y - 30) * (y - 30) <= 1600;
    return true;
}

QObject* TTavrDBLookup::LinkDataSource() const { return DataSource(); }

void TTavrDBLookup::OwnClick()
{
    // The handler is taken out for the length of the search and put back by the guard, also when
    // the search throws.
    const TNotifyEvent handler = std::exchange(OnClick, nullptr);
    const auto restore = qScopeGuard([&] { OnClick = handler; });
    // Search can return before it sets a result, so the cancel is set beforehand; otherwise
    // SearchResult would still report the previous search.
    ViewResult = int(mrCancel);
    Search();
}

void TTavrDBLookup::mouseReleaseEvent(QMouseEvent* event)
{
    // Position and button are read before the base class handles the release. A left release
    // outside the button starts no search, so dragging off it cancels the click.
    const bool inside = rect().contains(event->position().toPoint());
    const Qt::MouseButton button = event->button();
    TTavrGlassButton::mouseReleaseEvent(event);
    if (button == Qt::LeftButton && inside)
        Search();
    else if (button == Qt::RightButton)
        ShowRecord();
}

void TTavrDBLookup::ShowRecord()
{
    const bool objectCode = DataField().contains(QLatin1String("CODOBIECT"), Qt::CaseInsensitive);
    // Needs the text option, a positive code, and either a lookup source or an object code field.
    // A Tag of 999 switches the right click off.
    if (!(FShowOptions & lsoShowText) || FKeyValue <= 0 || (!LookupSource() && !objectCode) || Tag == 999)
        return;
    TControlsState::TLookupView view;
    const bool connection = LookupView(view);
    TDataSet* edited = FDataLink.DataSet();
    auto* ownModule = edited ? qobject_cast<TTavrDBModule*>(edited->parent()) : nullptr;
    // Object codes are the object module's, whatever list picked them.
    if (ownModule && objectCode) {
        if (DataState.ObjectModule)
            DataState.ObjectModule->ShowRecord(FKeyValue, QStringLiteral("CodObiect"));
        // An object code ends here even when there is no object module; it is not passed on to the
        // list's own module.
        return;
    }
    if (!connection || !view.Module)
        return;
    // The record's own module is not moved while its record is being edited.
    const TDataSet* master = ownModule ? ownModule->MasterTable() : nullptr;
    if (view.Module == ownModule && master && master->State() != dsBrowse)
        return;
    view.Module->ShowRecord(FKeyValue, FLookupField);
}

void TTavrDBLookup::keyPressEvent(QKeyEvent* event)
{
    // The keypad flag is masked out so that keypad digits count as plain keys. Letters and digits
    // with Ctrl or Alt fall through to the base class.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    const bool plain = mods == Qt::NoModifier || mods == Qt::ShiftModifier;
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        Search(QChar(13));
        return;
    }
    if (plain && ((key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z))) {
        // Qt's codes for these keys equal the ASCII digits and capitals, so typing "a" passes "A"
        // to the search.
        Search(QChar(key));
        return;
    }
    // Escape is consumed only with an active link; otherwise it goes on to the base class.
    if (key == Qt::Key_Escape && FDataLink.Active()) {
        FDataLink.Reset();
        return;
    }
    TTavrGlassButton::keyPressEvent(event);
}

void TTavrDBLookup::DrawItem(QPainter& Canvas)
{
    TTavrGlassButton::DrawItem(Canvas);
    const bool pressed = isDown();
    const bool caption = (FShowOptions & lsoShowCaption) && !Caption().isEmpty();
    const bool text = (FShowOptions & lsoShowText) && !FText.isEmpty();
    // The two-line layout needs all three flags, and the default of 63 has them. At height 41 the
    // middle is 20, so the caption starts at 4 (20 - 16) and the text at 22 (20 + 2).
    const bool onButton =
        (FShowOptions & lsoTextOnButton) && (FShowOptions & lsoShowCaption) && (FShowOptions & lsoShowText);
    QFont plain = font();
    plain.setBold(false);
    int h = height(), w = width();
    if (!onButton) {
        // With the text right the caption keeps the middle of the button,
        // text or no text.
        if (FShowOptions & lsoTextRight) {
            // The caption measured as it is drawn: "&&" shows one "&".
            if (caption && text)
                w = std::max(width() - FTextToRightWidth,
                             QFontMetrics(plain).size(Qt::TextShowMnemonic | Qt::TextSingleLine, Caption()).width() + 18);
        } else if (!(FShowOptions & lsoTextOnButton))
            h = height() - 16;
    }
    const TColor disabled = DarkenColor(Color(), 3);
    // White caption on the plate, kept readable where no dark plate is drawn.
    const TColor back = PlateKnown() ? PlateColor() : (parentWidget() ? ControlColor(parentWidget()) : Color());
    const QPoint shift = pressed ? QPoint(1, 1) : QPoint();
    Canvas.save();
    if (caption) {
        Canvas.setFont(plain);
        Canvas.setPen(ToQColor(isEnabled() ? EnsureContrast(clWhite, back, 4.5) : disabled));
        const int top = onButton ? height() / 2 - 16 : (FShowOptions & lsoTextOnButton) ? height() / 2 - 7 : h / 2 - 7;
        Canvas.drawText(QRect(9, top, (onButton ? width() : w) - 9, 14).translated(shift),
                        Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic | Qt::TextSingleLine, Caption());
    }
    if (text) {
        QFont f = font();
        f.setBold(true);
        Canvas.setFont(f);
        Canvas.setPen(ToQColor(isEnabled() ? EnsureContrast(ControlFontColor(this), back, 4.5) : disabled));
        QRect r;
        if (onButton)
            r = QRect(9, caption ? height() / 2 + 2 : height() / 2 - 6, width() - 9, 15).translated(shift);
        else if (FShowOptions & lsoTextRight)
            // Without a caption the column would start at the right edge (the
            // width is narrowed only beside a caption) and the text would not
            // show at all: it keeps its column at the right end instead.
            r = QRect(caption ? w : width() - FTextToRightWidth, h / 2 - 6, FTextToRightWidth - 5, 15);
        else if (FShowOptions & lsoShowCaption)
            r = QRect(9, h + 4, width() - 9, 14);
        else
            r = QRect(9, height() / 2 - 6, w - 9, 15);
        // Texts decoded on the server break their lines with a carriage return.
        Canvas.drawText(
            r, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
            QString(FText).replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' ')));
    }
    Canvas.restore();
}
