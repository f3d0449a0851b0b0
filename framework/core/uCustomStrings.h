#pragma once
// Message catalogues. User-facing texts are not written where they are used:
// they are named items (TmlText) of a catalogue, loaded from the catalogue's
// data file, so that the translation can replace a text and every user sees
// the new one. "#" in a text is a line break, "%s" a placeholder (FormatText).
#include "platform/Exceptions.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <initializer_list>
#include <utility>
#include <vector>

// A line or cell index outside the text.
class EStringListError : public Exception {
public:
    using Exception::Exception;
};

// One named text of a catalogue; the item's name is its objectName.
class TmlText : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Text READ Text WRITE SetText)
    Q_PROPERTY(int RowCount READ RowCount)
    Q_PROPERTY(int ColCount READ ColCount)
public:
    explicit TmlText(QObject* owner = nullptr) : QObject(owner) {}

    QString Text() const { return FText; }
    // Stores the value without one final CR LF (when longer than one character).
    void SetText(const QString& Value);
    // Lines of the trimmed text.
    int RowCount() const;
    // Half the number of single quotes before the first line break.
    int ColCount() const;
    // Line Index (from 0) of the untrimmed text; writing stores every line
    // followed by CR LF. Raises EStringListError outside the lines.
    QString Linie(int Index) const;
    void SetLinie(int Index, const QString& Value);
    // The Col-th single-quoted cell of line Row; empty when the line has no
    // such cell. Writing raises EStringListError when the cell does not exist.
    QString Celula(int Row, int Col) const;
    void SetCelula(int Row, int Col, const QString& Value);

private:
    QStringList Lines() const;
    QString FText;
};

// A catalogue: a component whose children are its TmlText items, filled from
// a data file (a JSON object of item name -> text). The file is read and
// judged at once; the items are made when first asked for (by any of the
// calls below), so that a catalogue nobody reads costs no components.
class TmlCatalogue : public QObject {
    Q_OBJECT
public:
    // Loads the items of the file; raises Exception when it cannot be read
    // or is not such an object.
    TmlCatalogue(const QString& Name, const QString& DataFile, QObject* owner = nullptr);

    // The item of that name (without regard to case), or nullptr.
    TmlText* Item(const QString& Name) const;
    // The item's text; the item's name itself when the catalogue lacks it, so
    // a missing text shows rather than vanishes.
    QString Text(const QString& Name) const;
    QStringList ItemNames() const;
    // Every item, in the file's order: what walks the catalogue's children
    // asks for them here.
    QList<TmlText*> Items() const;

private:
    void MakeItems() const;
    // The names and texts read, until the items are made.
    mutable std::vector<std::pair<QString, QString>> FPending;
};

// The text with each "%s" replaced by the next argument in turn ("%%" is a
// percent sign); placeholders without an argument stay as they are.
QString FormatText(const QString& Text, std::initializer_list<QString> Args);
