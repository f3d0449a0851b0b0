#pragma once
// The view design file: a view's extra columns, extra left joins and extra
// filter as ready-made SQL fragments, five tagged blocks in one text file
// per view (and per company) in the configuration folder. Block comments
// mark the columns and joins inside the fragments, so a fragment spliced
// into the view's SQL stays valid SQL and can still be taken apart.
#include <QList>
#include <QString>
#include <QStringList>

// One extra column of the designer's list.
struct TViewDesignColumn {
    QString Expression, Alias, Display;
    bool operator==(const TViewDesignColumn&) const = default;
};

// One extra left join: on a table (TableName) or on a sub-query (SQLText).
struct TViewDesignJoin {
    QString Alias, TableName, Condition, SQLText;
    bool operator==(const TViewDesignJoin&) const = default;
};

// The designer's three lists and the fragments made from them.
class TViewDesign {
public:
    QList<TViewDesignColumn> Columns;
    QList<TViewDesignJoin> Joins;
    QString Filter;
    // The last file read had some text.
    bool FileExists = false;

    QString getStringForSuplimCols() const;
    QString getStringForSuplimColsDisplay() const;
    QString getStringForSuplimColsAlias() const;
    QString getStringForSuplimFilter() const;
    QString getStringForSQLJoins() const;
    // The five block entries, in file order.
    QStringList getStringForDesignFile() const;

    // Writes the five blocks to the file (replacing it whole); false with
    // the reason in error when it cannot be written.
    bool writeDesignToFile(const QString& fileName, QString& error) const;
    // Fills the lists from the file; a missing file changes nothing. Raises
    // EInOutError when the file exists but cannot be read. A file refused
    // (ReadViewDesignFile) changes nothing either: the answer says why,
    // for a message; empty when the file was taken or is missing.
    QString readDesignFromFile(const QString& fileName);
    // Takes a file's text (lines joined with CR LF) apart into the lists.
    void readDesignFromText(QString text);

    // Append the joins of a join fragment and the columns of a column
    // fragment (with their display texts from a display list).
    void decodeGeneratedSQLJoins(const QString& sSQL);
    void decodeSuplimCols(const QString& sSQL, const QString& displayCols);
};

// The texts a data view offers from its design file.
struct TViewDesignTexts {
    QString SuplimJoins, SuplimCols, SuplimColsDisplay, SuplimColsAlias, SuplimFilter;
    // The filter block was taken (only when the host gave no filter).
    bool FilterRead = false;
};
// The texts of a file's text (lines joined with CR LF) as a data view splices
// them: the column and alias texts on one line with ", " in front, the joins
// and display list as written. With takeFilter false the filter block is left.
TViewDesignTexts ReadViewDesignTexts(QString text, bool takeFilter);

// One extra column as the search forms show it.
struct TViewDesignGridColumn {
    QString Alias, Title;
};
// The columns of a data view's column text, each titled from the display
// list (the alias itself when the list has no title for it), up to the first
// piece without an alias.
QList<TViewDesignGridColumn> SplitSuplimColumns(const QString& suplimCols, const QString& suplimColsDisplay);

// A design file holds a few kilobytes; one past this is not a design.
inline constexpr qint64 ViewDesignFileLimit = 4 * 1024 * 1024;

// The text of a view's design file as the designer and the data views read
// it (ViewDesignFileText). A file larger than ViewDesignFileLimit (by its
// size, unread) or whose text lacks one of the five blocks or its closing
// tag (cut off, or not a design at all) is refused: nothing of it is taken,
// and why says what is wrong with it. An empty file is no design (Read, with
// no text). Raises EInOutError when the file exists but cannot be read.
enum class TViewDesignFile { Missing, Read, Refused };
TViewDesignFile ReadViewDesignFile(const QString& fileName, QString& text, QString& why);
// What the operator is told of a refused file.
QString ViewDesignRefusal(const QString& fileName, const QString& why);

// The design file of a view: configuration folder + save name + "_Design",
// and "_" + the company's short name unless the view is a custom form's.
QString ViewDesignFileName(const QString& saveName, bool isCustomForm, const QString& companyShortName);

// A file's bytes as text: a byte-order mark is honoured, else Windows-1250;
// CR, LF and CR LF end lines, which are joined again with CR LF.
QString ViewDesignFileText(const QByteArray& bytes);
// The file's bytes for block entries: Windows-1250 without byte-order mark,
// each entry ended by CR LF; UTF-8 with its mark when a character has no
// place in that code page, rather than lose it.
QByteArray ViewDesignFileBytes(const QStringList& entries);
