#pragma once
// The design table: the 30 columns of a form's stored design, one row per
// control that the run-time designer changed (Custom 0) or added (Custom 1),
// and the two design files of a data edit form in the configuration folder:
// the general file SaveName + "_All.fds" and the company file SaveName + "_"
// + the company's short name + ".fds". The files are memory-table files
// (versioned, checksummed, replaced atomically). A file that cannot be read,
// or holds another layout, is kept aside as ".bad", reported once, and the
// form opens as designed.
#include <QString>
#include <QStringList>

class TMemTable;
class TTavrDBEditForm;

enum TDesignColumn {
    dcCustom,
    dcTip,
    dcTree,
    dcName,
    dcNULL,
    dcParentName,
    dcParentOrig,
    dcCaption,
    dcCaptionVisible,
    dcCentered,
    dcKind,
    dcTipBulina,
    dcColor,
    dcColorSec,
    dcParentColor,
    dcVisible,
    dcAlign,
    dcLeft,
    dcTop,
    dcWidth,
    dcHeight,
    dcDataSource,
    dcDataField,
    dcLookupSource,
    dcLookupField,
    dcLookupDisplay,
    dcTranslateValue,
    dcItems,
    dcValues,
    dcInvertDSState,
    DesignColumnCount
};

// Design kinds, also the Tag of controls the designer makes.
enum TDesignTip {
    dtForm,
    dtPaintedPanel,
    dtActiveLabel,
    dtDBLookup,
    dtActiveEdit,
    dtDBActiveEdit,
    dtGlassButton,
    dtTouchButton,
    dtNiceButton,
    dtButton,
    dtDBGlassButton,
    dtDBTouchButton,
    dtDBNiceButton,
    dtDBButton,
    dtRadioGroup,
    dtDBActiveRadioGroup,
    dtActiveCheckBox,
    dtDBActiveCheckBox,
    dtActiveCombo,
    dtDBActiveCombo,
    dtActiveMemo,
    dtDBActiveMemo,
    dtTabCtrl32,
    dtDBDefNavigatorToolbar,
    dtDBGrid,
    dtTabSheet,
    DesignTipCount
};

QString DesignColumnName(int Column);
// Characters a text column holds (0 for the others).
int DesignColumnSize(int Column);
// The class of a design kind ("TTavrActiveLabel"); empty for the form.
QString DesignTipClass(int Tip);
// Column (7 to 29) is applied to a control of kind Tip when the row's NULL
// bit (Column - 5) is set.
bool DesignColumnApplies(int Tip, int Column);
// All value columns: the NULL mask of a row the designer adds.
inline constexpr int DesignAllColumns = 0x1FFFFFFF;

// Makes Tbl an empty design table with the indexes "NameTip" and "TreeTip"
// (the active one).
void MakeTblDesign(TMemTable& Tbl);

enum class TDesignLoad { Loaded, Missing, Damaged };
// Loads a design file into Tbl (made a design table in every case).
TDesignLoad LoadDesignFile(const QString& File, TMemTable& Tbl);
// Replaces the file with Tbl's rows; false (reported once) when it cannot.
bool SaveDesignFile(const QString& File, TMemTable& Tbl);
// Appends every row of From to To, column by column.
void AppendDesignRows(TMemTable& From, TMemTable& To);

// The design files of a form with that save name: general, then company.
QString GeneralDesignFile(const QString& SaveName);
QString CompanyDesignFile(const QString& SaveName);

// Loads the form's two design files into its design tables at the first
// show and applies them (TavrDesignApply.h).
void LoadFormDesign(TTavrDBEditForm& Form);
