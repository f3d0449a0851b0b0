#pragma once
// The design table: the 30 columns of a form's stored design, one row per
// control that the run-time designer changed (Custom 0) or added (Custom 1),
// and the two design files of a data edit form in the configuration folder:
// the general file SaveName + "_All.fds" and the company file SaveName + "_"
// + the company's short name + ".fds". The files are memory-table files
// (versioned, checksummed, replaced atomically). A file that cannot be read,
// or holds another layout, is kept aside as ".bad", reported once, and the
// form opens as designed.
//
// Texts are held whole in memory. In a file a text column is as wide as its
// standard size (DesignColumnSize), or as its longest text: a reader that
// knows only the standard sizes refuses such a file (and keeps it aside)
// rather than cut its texts; this one reads any width.
//
// The two files of a form are saved as one (SaveDesignPair): a pending file
// holding both is written first, whole, then the two files from it, and it
// is removed last. A load finishes a save a crash cut short before it reads
// the files (FinishDesignSave), so the pair read is never half of a save.
#include <QString>
#include <QStringList>
#include <QVariant>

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
// The standard size of a text column (0 for the others).
int DesignColumnSize(int Column);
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
// Saves a form's two design files as one: the company file with Company's
// rows (deleted when Company is null) and the general file with General's;
// both names are in one folder. False (reported once) when a file could
// not be written: what was written whole stays pending for the next load.
bool SaveDesignPair(const QString& CompanyFile, TMemTable* Company, const QString& GeneralFile, TMemTable& General);
// Finishes a save of the pair left pending beside GeneralFile; false when
// one is pending and cannot be finished (the files are then not to be read).
// A pending file that cannot be read, names files of another form or more
// files than the pair (the general file and one company file), is kept
// aside as ".bad": it touched no file.
bool FinishDesignSave(const QString& GeneralFile);
// Every row of Tbl, in the order it was written, whatever the index.
QList<QVariantList> DesignRowValues(TMemTable& Tbl);
// Appends every row of From to To, column by column.
void AppendDesignRows(TMemTable& From, TMemTable& To);

// The design files of a form with that save name: general, then company.
QString GeneralDesignFile(const QString& SaveName);
QString CompanyDesignFile(const QString& SaveName);

// Loads the form's two design files into its design tables at the first
// show and applies them (TavrDesignApply.h).
void LoadFormDesign(TTavrDBEditForm& Form);
