#include "framework/grid/TavrDBColumn.h"
#include "framework/core/uCustomStrings.h"
#include "framework/core/TexteCtrl32.h"

#include "framework/controls/ControlsState.h"
#include "framework/core/FormatSettings.h"
#include "framework/core/TavrGlobals.h"
#include "framework/core/TavrMultiLangDlg.h"
#include "framework/data/TavrDBGlobal.h"
#include "framework/data/TavrDBTables.h"
#include "framework/data/TavrDBUtils.h"
#include "framework/grid/GridState.h"
#include "framework/grid/TavrDBColumnTitleCtrl.h"
#include "framework/grid/TavrDBGrid.h"
#include "framework/grid/TavrDBGridPrivate.h"
#include "framework/grid/TavrDBSearchGrids.h"
#include "platform/StrUtils.h"
#include "platform/Trace.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/MemTable.h"
#include "platform/grid/InplaceEdit.h"

namespace {

// A list shown in its source's order (a pick-list) is sorted only while its
// rows are shown: its layout neither keeps nor brings back a sort, as the
// next rows it shows are another list.
bool SortIsStored(const TTavrDBColumn& Column)
{
    const auto* grid = qobject_cast<const TTavrDBSearchGrid*>(Column.Grid());
    return !(grid && grid->KeepSourceOrder);
}

// Reads a layout value that must be a whole number; false when it is not.
bool StoredInt(const QString& text, int& value)
{
    bool ok = false;
    value = Trim(text).toInt(&ok);
    return ok;
}

// "True"/"False" or a number; false when it is neither.
bool StoredBool(const QString& text, bool& value)
{
    const QString t = Trim(text);
    if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        value = true;
    else if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        value = false;
    else {
        bool ok = false;
        const int n = t.toInt(&ok);
        if (!ok)
            return false;
        value = n != 0;
    }
    return true;
}

QString BoolText(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

QString UserChoice(int value)
{
    return value >= 0 ? QString::number(value) : QString();
}

} // namespace

// --- TTavrDBColumnTitle --------------------------------------------------------------

QString TTavrDBColumnTitle::PatchCaption() const
{
    if (CaptionAssigned())
        return Caption();
    const auto* column = static_cast<const TTavrDBColumn*>(Column());
    if (const TField* field = column->Field()) {
        const QString label = field->DisplayLabel();
        if (label.compare(column->OriginalFieldName, Qt::CaseInsensitive) == 0)
            return column->OriginalFieldName;
        return label;
    }
    return column->FieldName();
}

// --- TTavrDBColumn -------------------------------------------------------------------

TTavrDBColumn::TTavrDBColumn(TCustomDBGrid* grid) : TColumn(grid)
{
    SetTitle(std::make_unique<TTavrDBColumnTitle>(this));
    Font.setPixelSize(11);
    Title()->Font = grid ? grid->TitleFont : Font;
    Title()->Font.setPixelSize(11);
    Title()->Color = grid ? grid->FixedColor() : clBtnFace;
}

TTavrDBColumn::~TTavrDBColumn() = default;

TTavrDBCustomGrid* TTavrDBColumn::TavrGrid() const
{
    return qobject_cast<TTavrDBCustomGrid*>(Grid());
}

void TTavrDBColumn::SetButtonStyle(TTavrDBColumnButtonStyle value)
{
    // Tests run without the lookup's search button.
    FButtonStyle = TestMode && value == cbsLookupEdit ? cbsNone : value;
    // A lookup shows a text, not the code's number.
    if (FButtonStyle == cbsLookupOnly && FColAlign < 0)
        SetAlignment(taLeftJustify);
}

bool TTavrDBColumn::Hidden() const
{
    const TTavrDBCustomGrid* grid = TavrGrid();
    if (grid && grid->OnCheckColumnIsHidden) {
        bool hidden = FHidden;
        grid->OnCheckColumnIsHidden(const_cast<TTavrDBColumn*>(this), hidden);
        return hidden;
    }
    return FHidden;
}

void TTavrDBColumn::SetCanSelect(bool value)
{
    if (!value && Grid() && Grid()->SelectedColumn() == this)
        return;
    FCanSelect = value;
}

void TTavrDBColumn::SetSortedWay(int value)
{
    if (value == FSortedWay)
        return;
    TTavrDBCustomGrid* grid = TavrGrid();
    if (grid)
        grid->SetSearchColumn(-1);
    FSortedWay = value;
    TDataSet* ds = grid ? grid->DataLink()->DataSet() : nullptr;
    if (!ds)
        return;
    // The row the user was on stays current in the new order.
    const TBookmark current = ds->Active() ? ds->GetBookmark() : TBookmark();
    const auto backToCurrent = [&] {
        if (!current.isEmpty() && ds->BookmarkValid(current))
            ds->GotoBookmark(current);
    };
    if (value != 1 && value != 2) {
        // No direction: the rows as the data set gave them, when they were in
        // this column's order.
        auto* table = qobject_cast<TMemTable*>(ds);
        const QString index = table ? table->IndexName() : QString();
        if (!index.isEmpty() &&
            (index == FieldIndexName(FieldName(), false) || index == FieldIndexName(FieldName(), true))) {
            table->SetIndexName(QString());
            backToCurrent();
        }
        return;
    }
    const bool descending = value == 2;
    if (Field() && AddFieldIndex(ds, FieldName(), true, descending)) {
        SortByField(ds, FieldName(), descending);
        backToCurrent();
        if (grid->SortedColumn())
            grid->SetSearchColumn(grid->SortedColumn()->Index());
    }
}

void TTavrDBColumn::SetTitlu(const QString& value)
{
    FTitlu = value;
    Title()->SetCaption(value.isEmpty() ? FOldTitlu : value);
}

void TTavrDBColumn::SetObservatii(const QString& value)
{
    FObservatii = value;
    // The title's control steps aside for the note's mark at the next paint.
    if (Grid())
        Grid()->InvalidateGrid();
}

void TTavrDBColumn::SetDisplayFormat(const QString& value)
{
    FDisplayFormat = value;
    if (Grid())
        Grid()->InvalidateGrid();
}

void TTavrDBColumn::SetBold(QFont& font, int value)
{
    if (value == 0 || value == 1)
        font.setBold(value == 1);
    if (Grid())
        Grid()->InvalidateGrid();
}

void TTavrDBColumn::SetColBold(int value)
{
    if (FColBold == -100 || value == FColBold)
        return;
    FColBold = value;
    SetBold(Font, value == -1 ? FOldColBold : value);
}

void TTavrDBColumn::SetTitluBold(int value)
{
    if (FTitluBold == -100 || value == FTitluBold)
        return;
    FTitluBold = value;
    SetBold(Title()->Font, value);
}

void TTavrDBColumn::SetTitluLeft(int value)
{
    if (FTitluLeft == -100 || value == FTitluLeft)
        return;
    FTitluLeft = value;
    const int applied = value < 0 ? FOldTitluLeft : value;
    Title()->Alignment = applied == 0 ? taCenter : applied == 2 ? taRightJustify : taLeftJustify;
    if (Grid())
        Grid()->InvalidateTitles();
}

namespace {
// The alignment of a user's choice (0 left, 1 right, 2 centre); Default for none.
TAlignment ChosenAlignment(int Choice, TAlignment Default)
{
    switch (Choice) {
    case 0: return taLeftJustify;
    case 1: return taRightJustify;
    case 2: return taCenter;
    default: return Default;
    }
}
} // namespace

void TTavrDBColumn::SetColAlign(int value)
{
    if (value == FColAlign)
        return;
    if (!FOldAlignSaved) {
        FOldAlignment = Alignment();
        FOldAlignSaved = true;
    }
    if (value < 0 || value > 2)
        value = -1;
    SetAlignment(ChosenAlignment(value, FOldAlignment));
    FColAlign = value;
}

void TTavrDBColumn::SetAliniereImplicita(TAlignment Value)
{
    FOldAlignment = Value;
    FOldAlignSaved = true;
    SetAlignment(ChosenAlignment(FColAlign, Value));
}

void TTavrDBColumn::SetOldColColor(TColor value)
{
    FOldColColor = value;
    FOldColorsSaved = true;
}

void TTavrDBColumn::SetOldTitleColor(TColor value)
{
    FOldTitleColor = value;
    FOldColorsSaved = true;
}

// --- lookup ---

void TTavrDBColumn::SetLookupField(const QString& value)
{
    const QString upper = value.toUpper();
    if (upper == FLookupField)
        return;
    FLookupField = upper;
    ClearLookupCache();
}

void TTavrDBColumn::SetLookupDisplay(const QString& value)
{
    FLookupDisplay = Trim(value).toUpper();
    ClearLookupCache();
    if (IsLookupBtn())
        FLookupText = GetLookupText(FKeyValue);
}

bool TTavrDBColumn::IsLookupBtn() const { return FButtonStyle == cbsLookupOnly && (ExternalMemTable || LookupSource); }

void TTavrDBColumn::SetKeyValue(qint64 value)
{
    FKeyValue = value;
    if (IsLookupBtn())
        FLookupText = GetLookupText(value);
}

QString TTavrDBColumn::GetLookupText(qint64 keyValue)
{
    // The rows of the memory table, else those of the source's view.
    TDataSet* table = ExternalMemTable ? ExternalMemTable : LookupSource ? LookupSource->DataSet() : nullptr;
    if (LookupStyle != lcsView || (!ExternalMemTable && !LookupSource))
        return LookupStyle == lcsView ? QString() : QStringLiteral("?");
    QString result = QStringLiteral("?");
    FKeyNotFound = true;
    // A data connection's view that is closed, or whose texts the server
    // decodes, is not read: the server's decode function gives the text.
    TControlsState::TLookupView view;
    if (!ExternalMemTable && table && ControlsState.LookupViewInfo &&
        ControlsState.LookupViewInfo(LookupSource, view) && (!table->Active() || view.DecodeFromServer)) {
        if (view.DecodeTable.isEmpty())
            return result;
        // A text the server did not give (the session busy with a wait
        // under way, the wait given up) is asked again next time, never
        // kept blank.
        bool failed = false;
        const QString text =
            GetTextFromServer(view.DecodeTable, FLookupField, FLookupDisplay, keyValue, Separator, false, &failed);
        FKeyNotFound = failed;
        return text;
    }
    if (!table || !table->Active() || FLookupField.isEmpty())
        return result;
    TField* key = table->FindField(FLookupField);
    if (!key)
        return result;
    bool found = !key->IsNull() && key->AsLargeInt() == keyValue;
    if (ExternalMemDetail && (found || !table->Lookup(FLookupField, keyValue, FLookupField).isNull())) {
        FKeyNotFound = false;
        return DetailText(table, keyValue);
    }
    if (!found) {
        // The whole row list, without moving the table's cursor.
        const QVariant row =
            table->Lookup(FLookupField, keyValue, FLookupDisplay.isEmpty() ? FLookupField : FLookupDisplay);
        if (!row.isNull()) {
            const QStringList names = FLookupDisplay.split(QLatin1Char(';'), Qt::SkipEmptyParts);
            const QVariantList values = names.size() > 1 ? row.toList() : QVariantList{row};
            QStringList texts;
            for (const QVariant& v : values)
                texts << v.toString();
            FKeyNotFound = false;
            return texts.join(Separator == QLatin1String("#") ? QStringLiteral("\r") : Separator);
        }
    } else {
        QStringList texts;
        for (const QString& name : FLookupDisplay.split(QLatin1Char(';'), Qt::SkipEmptyParts))
            if (const TField* f = table->FindField(Trim(name)))
                texts << f->DisplayText();
        FKeyNotFound = false;
        return texts.join(Separator == QLatin1String("#") ? QStringLiteral("\r") : Separator);
    }
    if (keyValue != 0)
        result = CodInexistent + QString::number(keyValue);
    return result;
}

QString TTavrDBColumn::DetailText(TDataSet* master, qint64 keyValue)
{
    // The detail row named by the master row's detail key gives the text;
    // the master's own display fields are not shown.
    try {
        if (!ExternalMemDetail->Active())
            return QStringLiteral("?");
        const TField* masterKey = master->FieldByName(FLookupField);
        const QVariant value = !masterKey->IsNull() && masterKey->AsLargeInt() == keyValue
                                   ? master->FieldByName(LookupFieldDetail)->Value()
                                   : master->Lookup(FLookupField, keyValue, LookupFieldDetail);
        const qint64 detailKey = value.toLongLong();
        const TField* key = ExternalMemDetail->FieldByName(LookupFieldDetail);
        if (!key->IsNull() && key->AsLargeInt() == detailKey)
            return ExternalMemDetail->FieldByName(LookupDisplayDetail)->DisplayText();
        const QVariant row = ExternalMemDetail->Lookup(LookupFieldDetail, detailKey, LookupDisplayDetail);
        if (!row.isNull())
            return row.toString();
        return detailKey != 0 ? CodInexistent + QString::number(detailKey) : QStringLiteral("?");
    } catch (const std::exception&) {
        TraceIgnoredError(QStringLiteral("detail lookup"));
        return QStringLiteral("???");
    }
}

QString TTavrDBColumn::GetCachedLookupText(const TField* field)
{
    const qint64 key = field && !field->IsNull() ? field->AsLargeInt() : 0;
    if (LookupStyle == lcsView) {
        const auto it = FLookupCache.constFind(key);
        if (it != FLookupCache.constEnd())
            return it.value();
    }
    SetKeyValue(key);
    // A code not found is asked again next time: the row may come later.
    if (LookupStyle == lcsView && !FKeyNotFound)
        FLookupCache.insert(key, FLookupText);
    return FLookupText;
}

bool TTavrDBColumn::IsLocked(int col, int row)
{
    if (!Lockable)
        return false;
    if (!LockableCheck || !LockCheck)
        return true;
    bool lock = true;
    LockCheck(this, col, row, lock);
    return lock;
}

QString TTavrDBColumn::CellText()
{
    const TField* field = Field();
    if (!field)
        return {};
    QString value;
    // The column's format reaches every decimal column (float, BCD and
    // currency as well as FMTBcd): the column dialog offers it for all of
    // them, and a format chosen there would otherwise change nothing shown.
    if (IsLookupBtn())
        value = GetCachedLookupText(field);
    else if (!FDisplayFormat.isEmpty() && !field->IsNull() &&
             (field->DataType() == ftFMTBcd || field->DataType() == ftBCD || field->DataType() == ftFloat ||
              field->DataType() == ftCurrency))
        value = FormatFloat(FDisplayFormat, field->AsFloat());
    else
        value = field->DisplayText();
    if (TranslateValue)
        GetFieldItemText(field, value, &PickList);
    return value;
}

// --- autocomplete ---

void TTavrDBColumn::InitAutoComplete()
{
    Title()->Alignment = taCenter;
    TTavrDBColumnTitleCtrlProps* button = Title()->ButtonProps();
    QFont plain = button->Font();
    plain.setBold(false);
    plain.setItalic(false);
    plain.setUnderline(false);
    plain.setStrikeOut(false);
    button->SetFont(plain);
    button->SetAlignment(taLeftJustify);
    button->SetCtrlType(ctctButton);
    button->SetLeft(0);
    button->SetTop(0);
    button->SetWidth(20);
    button->SetHeight(10);
    button->SetShowHint(true);
    button->SetActive(true);
    OnTitleButtonClick = [this](QObject*) { AutoCompleteColls(); };
}

void TTavrDBColumn::Assign(const TTavrDBColumn& Source)
{
    AssignColumn(Source);
    Title()->SetButtonProps(*Source.Title()->ButtonProps());
    FButtonStyle = Source.FButtonStyle;
    TranslateValue = Source.TranslateValue;
    FHidden = Source.FHidden;
    UseZebraColor = Source.UseZebraColor;
    IsSelector = Source.IsSelector;
    IsFiltered = Source.IsFiltered;
    DataType = Source.DataType;
    IsAutonumbering = Source.IsAutonumbering;
    IsAutoComplete = Source.IsAutoComplete;
    TreeColumn = Source.TreeColumn;
    TreeIconNode = Source.TreeIconNode;
    TreeIconLeaf = Source.TreeIconLeaf;
    TreeIconNodeTransp = Source.TreeIconNodeTransp;
    TreeIconLeafTransp = Source.TreeIconLeafTransp;
    IsSecondary = Source.IsSecondary;
    IsTertiary = Source.IsTertiary;
    DynamicWidth = Source.DynamicWidth;
    InvisibleWidth = Source.InvisibleWidth;
    Sortable = Source.Sortable;
    OldVisible = Source.OldVisible;
    FCanSelect = Source.FCanSelect;
    OriginalFieldName = Source.OriginalFieldName;
    WithDrawFocusRect = Source.WithDrawFocusRect;
    ButtonNotReadOnly = Source.ButtonNotReadOnly;
    NotTouchMode = Source.NotTouchMode;
    DefaultMonthYear = Source.DefaultMonthYear;
    MonthYearReadOnly = Source.MonthYearReadOnly;
    UserColor = Source.UserColor;
    UserTitleColor = Source.UserTitleColor;
    FObservatii = Source.FObservatii;
    FTitlu = Source.FTitlu;
    FDisplayFormat = Source.FDisplayFormat;
    FColBold = Source.FColBold;
    FTitluBold = Source.FTitluBold;
    FTitluLeft = Source.FTitluLeft;
    FColAlign = Source.FColAlign;
    FieldForColor = Source.FieldForColor;
    ExternalMemTable = Source.ExternalMemTable;
    ExternalMemDetail = Source.ExternalMemDetail;
    LookupFieldDetail = Source.LookupFieldDetail;
    LookupDisplayDetail = Source.LookupDisplayDetail;
    LookupSource = Source.LookupSource;
    LookupControl = Source.LookupControl;
    LookupStyle = Source.LookupStyle;
    FLookupField = Source.FLookupField;
    FLookupDisplay = Source.FLookupDisplay;
    Separator = Source.Separator;
    Lockable = Source.Lockable;
    LockableCheck = Source.LockableCheck;
    LockCheck = Source.LockCheck;
    OnTitleButtonClick = Source.OnTitleButtonClick;
}

void TTavrDBColumn::AutoCompleteColls()
{
    TTavrDBCustomGrid* grid = TavrGrid();
    TField* field = Field();
    if (!grid || !field)
        return;
    const TDataSource* state = grid->StateDataSource();
    if (state && state->DataSet() && state->DataSet()->State() != dsEdit && state->DataSet()->State() != dsInsert &&
        state->DataSet()->State() != dsSetKey)
        return;
    bool can = true;
    if (grid->CanStartAutocomplete)
        grid->CanStartAutocomplete(grid, can);
    if (!can)
        return;
    TDataSet* ds = grid->DataLink()->DataSet();
    PostIfEditing(ds);
    const QString value = field->Text();
    QString shown = IsLookupBtn() ? GetCachedLookupText(field) : value;
    if (!IsLookupBtn() && TranslateValue)
        GetFieldItemText(field, shown, &PickList);
    // Asked every time: a remembered yes would overwrite many rows unseen.
    if (TavrMessageDlg(
            FormatText(MLCtrl32()->Text(QStringLiteral("mlCompletezAutomatInregistrarileCuSContinui")), {shown}),
            QString(), mtConfirmation, 0, {mbYes, mbNo}, mbNo, -1) != mrYes)
        return;
    auto give = [&] {
        bool may = true;
        if (grid->OnCheckAutoCompleteCol)
            grid->OnCheckAutoCompleteCol(this, may);
        if (!may)
            return;
        ds->Edit();
        field->SetText(value);
        PostIfEditing(ds);
        if (grid->AfterLineCompleted)
            grid->AfterLineCompleted(this);
    };
    if (grid->MultiSelectField() < 0 || grid->MultiSelectCount() == 0) {
        const int start = ds->RecNo();
        for (; !ds->Eof(); ds->Next())
            give();
        ds->SetRecNo(start);
    } else {
        const QString keyField = ds->Fields()[grid->MultiSelectField()]->FieldName();
        for (const qint64 key : QList<qint64>(*grid->MultiSelectColl()))
            if (ds->Locate(keyField, key))
                give();
    }
}

// --- layout rows ---

void TTavrDBColumn::WriteChildObj(const QString& ParentKey, ITavrWriter* Writer)
{
    const QString key = ParentKey + QLatin1Char('@') + FieldName();
    const bool view = ParentKey.startsWith(QLatin1String("View@"), Qt::CaseInsensitive);
    Writer->WriteProperty(key, QStringLiteral("Index"), QString::number(Index()));
    Writer->WriteProperty(key, QStringLiteral("Width"),
                          QString::number(Visible() && Width() > 0 ? Width() : InvisibleWidth));
    Writer->WriteProperty(key, QStringLiteral("SortedWay"), QString::number(SortIsStored(*this) ? FSortedWay : 0));
    Writer->WriteProperty(key, QStringLiteral("Visible"), BoolText(Visible()));
    Writer->WriteProperty(key, QStringLiteral("OldVisible"), BoolText(OldVisible));
    Writer->WriteProperty(key, QStringLiteral("IsSecondary"), BoolText(IsSecondary));
    Writer->WriteProperty(key, QStringLiteral("IsTertiary"), BoolText(IsTertiary));
    Writer->WriteProperty(key, QStringLiteral("Observatii"), FObservatii);
    Writer->WriteProperty(key, QStringLiteral("TitluBold"), UserChoice(FTitluBold));
    Writer->WriteProperty(key, QStringLiteral("TitluLeft"), UserChoice(FTitluLeft));
    Writer->WriteProperty(key, QStringLiteral("ColBold"), UserChoice(FColBold));
    Writer->WriteProperty(key, QStringLiteral("ColAlign"), UserChoice(FColAlign));
    if (view) {
        Writer->WriteProperty(key, QStringLiteral("UserColor"), UserColor ? QString::number(Color()) : QString());
        Writer->WriteProperty(key, QStringLiteral("UserTitleColor"),
                              UserTitleColor ? QString::number(Title()->Color) : QString());
    }
    Writer->WriteProperty(key, QStringLiteral("Titlu"), FTitlu);
    Writer->WriteProperty(key, QStringLiteral("DisplayFormat"), FDisplayFormat);
    const bool changed = FOldColorsSaved && Color() != FOldColColor;
    Writer->WriteProperty(key, QStringLiteral("Color"), changed ? QString::number(Color()) : QString());
    const bool titleChanged = FOldColorsSaved && Title()->Color != FOldTitleColor;
    Writer->WriteProperty(key, QStringLiteral("TitleColor"), titleChanged ? QString::number(Title()->Color) : QString());
}

void TTavrDBColumn::SaveOldSettings()
{
    FOldColBold = Font.bold() ? 1 : 0;
    FOldTitluBold = Title()->Font.bold() ? 1 : 0;
    FOldTitluLeft = Title()->Alignment == taLeftJustify ? 1 : Title()->Alignment == taRightJustify ? 2 : 0;
    if (FOldTitlu.isEmpty())
        FOldTitlu = Title()->CaptionAssigned() ? Title()->Caption() : QString();
    FOldObservatii = FObservatii;
}

void TTavrDBColumn::ReadChildObj(const QString& ParentKey, ITavrReader* Reader)
{
    const QString key = ParentKey + QLatin1Char('@') + FieldName();
    const bool view = ParentKey.startsWith(QLatin1String("View@"), Qt::CaseInsensitive);
    auto read = [&](const char* prop) {
        QString value;
        Reader->ReadProperty(key, QString::fromLatin1(prop), value);
        return value;
    };
    // A value that is not what its row holds is skipped alone: the rest of
    // the layout still applies.
    int n = 0;
    bool b = false;
    SetLookupField(FLookupField);
    const QString sVisible = read("Visible"), sIndex = read("Index"), sWidth = read("Width"),
                  sSorted = read("SortedWay"), sOldVisible = read("OldVisible"), sObs = read("Observatii"),
                  sTitlu = read("Titlu"), sFormat = read("DisplayFormat"), sTitluBold = read("TitluBold"),
                  sTitluLeft = read("TitluLeft"), sColBold = read("ColBold"), sColAlign = read("ColAlign");
    if (!FOldColorsSaved) {
        FOldColColor = Color();
        FOldTitleColor = Title()->Color;
        FOldColorsSaved = true;
    }
    if (view) {
        const QString cell = read("UserColor");
        if (!cell.isEmpty() && StoredInt(cell, n)) {
            SetColor(n);
            FZebraColor = 0;
            UserColor = true;
        }
        const QString title = read("UserTitleColor");
        if (!title.isEmpty() && StoredInt(title, n)) {
            Title()->Color = n;
            UserTitleColor = true;
        }
    } else {
        const QString cell = read("Color");
        if (!cell.isEmpty() && StoredInt(cell, n))
            SetColor(n);
        const QString title = read("TitleColor");
        if (!title.isEmpty() && StoredInt(title, n)) {
            Title()->Color = n;
            if (n != FOldTitleColor)
                UserTitleColor = true;
        }
    }
    if (StoredInt(sColAlign, n) && n >= 0)
        SetColAlign(n);
    SaveOldSettings();
    FTitluBold = FTitluLeft = FColBold = -1;
    if (StoredInt(sTitluBold, n) && n >= 0)
        SetTitluBold(n);
    if (StoredInt(sTitluLeft, n) && n >= 0)
        SetTitluLeft(n);
    if (StoredInt(sColBold, n) && n >= 0)
        SetColBold(n);
    if (!sObs.isEmpty())
        FObservatii = sObs;
    if (!sTitlu.isEmpty())
        SetTitlu(sTitlu);
    if (!sFormat.isEmpty())
        SetDisplayFormat(sFormat);
    if (!sOldVisible.isEmpty() && StoredBool(sOldVisible, b))
        OldVisible = b;
    const TTavrDBCustomGrid* grid = TavrGrid();
    if (grid && grid->Groups().SeparatorMode != smsNone) {
        if (StoredBool(read("IsSecondary"), b))
            IsSecondary = b;
        if (StoredBool(read("IsTertiary"), b))
            IsTertiary = b;
    } else if (grid) {
        if (sOldVisible.isEmpty())
            OldVisible = Visible();
        else
            SetVisible(OldVisible);
    } else if (StoredBool(sVisible, b))
        SetVisible(b);
    if (StoredInt(sWidth, n)) {
        InvisibleWidth = qMax(10, n);
        if (Visible())
            SetWidth(InvisibleWidth);
    }
    if (StoredInt(sIndex, n))
        InternalIndex = n;
    if (Sortable && SortIsStored(*this) && !sSorted.isEmpty() &&
        (sSorted[0] == QLatin1Char('1') || sSorted[0] == QLatin1Char('2'))) {
        SetSortedWay(sSorted[0].digitValue());
        if (TTavrDBCustomGrid* g = TavrGrid())
            g->d->FSortedColumn = this;
    }
    if (IsSelector) {
        InvisibleWidth = 14;
        SetWidth(14);
    }
}

void TTavrDBColumn::ResetAliniere()
{
    SetColAlign(-1);
    if (FTitluLeft != -100)
        SetTitluLeft(-1);
}

// --- the cell's lookup ---

void TTavrDBColumn::Edit()
{
    TTavrDBCustomGrid* grid = TavrGrid();
    TField* field = Field();
    if (!grid || !field)
        return;
    QWidget* control = LookupControl ? LookupControl.data() : grid->InplaceEditor();
    if (!IsLookupBtn()) {
        if (FButtonStyle == cbsLookupOnly)
            EditField(field, control);
        return;
    }
    grid->AddWiz();
    if (LookupStyle != lcsView || !LookupSource || !GridState.LookupSourceChoose)
        return;
    FKeyValue = field->IsNull() ? 0 : field->AsLargeInt();
    if (!EditField(field, control))
        return;
    qint64 key = FKeyValue;
    if (GridState.LookupSourceChoose(this, control, key))
        ApplyLookupKey(key);
}

void TTavrDBColumn::ApplyLookupKey(qint64 key)
{
    if (key != FKeyValue)
        SetKeyValue(key);
    if (TField* field = Field())
        field->SetAsLargeInt(FKeyValue);
}

void AssignTavrColumns(TDBGridColumns& Target, const TDBGridColumns& Source)
{
    Target.Clear();
    for (const TColumn* from : Source) {
        TColumn* to = Target.Add();
        auto* tavrTo = qobject_cast<TTavrDBColumn*>(to);
        const auto* tavrFrom = qobject_cast<const TTavrDBColumn*>(from);
        if (tavrTo && tavrFrom)
            tavrTo->Assign(*tavrFrom);
        else
            to->AssignColumn(*from);
    }
}
