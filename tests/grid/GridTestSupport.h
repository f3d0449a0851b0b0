/*
 * Builds the test bed for the grid tests: a memory table of articles is filled, joined to a grid
 * through a data source, and the grid is then shown. Tests drive the grid by sending Qt mouse and
 * key events straight to its widgets, so handlers run before the helper returns, and look at the
 * result through cell positions, a rendered image or the marked codes. A map-backed store stands
 * in for saved layouts, sharing its upper-cased keys between writing, reading and the lookups made
 * by tests.
 */
#pragma once
// A TTavrDBGrid on a memory table of articles, sized and shown offscreen.
#include "framework/core/TavrPersistent.h"
#include "framework/grid/TavrDBGrid.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/MemTable.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <memory>
#include <vector>

// COD is a 64-bit code (the marking key), DEN a name, PRET a price, D a date.
inline std::unique_ptr<TMemTable> Articles(const QList<qint64>& codes)
{
    auto t = std::make_unique<TMemTable>();
    t->setObjectName(QStringLiteral("Articole"));
    t->FieldDefs().Add(QStringLiteral("COD"), ftLargeint);
    t->FieldDefs().Add(QStringLiteral("DEN"), ftString, 30);
    t->FieldDefs().Add(QStringLiteral("PRET"), ftFloat);
    t->FieldDefs().Add(QStringLiteral("D"), ftDate);
    t->Open();
    // With the default codes, i = 2 gives 30, "Articol 3", 4.5 and 3 March 2024. The remainder
    // keeps the day within 1 to 28, so row 29 starts again at 1 March.
    for (int i = 0; i < codes.size(); ++i)
        t->AppendRecord({codes[i], QStringLiteral("Articol %1").arg(i + 1), 1.5 * (i + 1), QDate(2024, 3, 1 + i % 28)});
    // Appending moves the cursor, so it is put back on the first row for tests to start from.
    t->First();
    return t;
}

// A person's click at At on W: the press and the release W gets.
inline void ClickAt(QWidget* W, QPoint At, Qt::MouseButton Button = Qt::LeftButton,
                    Qt::KeyboardModifiers Mods = Qt::NoModifier)
{
    QMouseEvent press(QEvent::MouseButtonPress, At, W->mapToGlobal(At), Button, Button, Mods);
    QApplication::sendEvent(W, &press);
    // On release the button is named as the cause but is no longer among those held, hence
    // NoButton here.
    QMouseEvent release(QEvent::MouseButtonRelease, At, W->mapToGlobal(At), Button, Qt::NoButton, Mods);
    QApplication::sendEvent(W, &release);
}

// Codes(3) gives 10, 20, 30; a count of zero gives an empty list and so an empty table.
inline QList<qint64> Codes(int count)
{
    QList<qint64> codes;
    for (int i = 1; i <= count; ++i)
        codes << 10 * i;
    return codes;
}

// The member order matters: Table is filled before the constructor body uses it, and destruction
// runs backwards, so Grid goes before Source and Source before Table.
struct TGridFixture {
    std::unique_ptr<TMemTable> Table;
    TDataSource Source;
    TTavrDBGrid Grid;

    explicit TGridFixture(const QList<qint64>& codes = Codes(20), QSize size = {420, 260}) : Table(Articles(codes))
    {
        // TRowStore's Row and Has look for this name, upper-cased, in their keys; change them
        // together.
        Grid.setObjectName(QStringLiteral("GridArticole"));
        Grid.resize(size);
        Source.SetDataSet(Table.get());
        Grid.SetDataSource(&Source);
        Grid.show();
    }
    TTavrDBColumn* Col(const char* name) const { return Grid.GetColumnByFieldName(QString::fromLatin1(name)); }
    void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QKeyEvent e(QEvent::KeyPress, key, mods);
        QApplication::sendEvent(&Grid, &e);
    }
    void Type(QWidget* target, const QString& text)
    {
        for (QChar c : text) {
            // Key code 0 leaves the text as the only thing that tells the target which character
            // was typed.
            QKeyEvent e(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(target, &e);
        }
    }
    void Click(QPoint at, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        ClickAt(Grid.viewport(), at, button, mods);
    }
    // Centre of a title cell, and of a data cell of a window row.
    QPoint Title(int dataCol) const { return Grid.CellRect(Grid.DataToRawColumn(dataCol), 0).center(); }
    // dataRow counts from 0 at the first row below the titles, as TitleOffset is added to reach
    // the grid's raw row.
    QPoint Cell(int dataCol, int dataRow) const
    {
        return Grid.CellRect(Grid.DataToRawColumn(dataCol), Grid.TitleOffset() + dataRow).center();
    }
    // Painting happens within the call, so tests also use it for its effects, such as getting
    // title controls placed.
    QImage Render()
    {
        QImage image(Grid.viewport()->size(), QImage::Format_ARGB32);
        Grid.viewport()->render(&image);
        return image;
    }
    // As a std::vector: Qt's comparison of two empty lists, one never
    // allocated, passes a null pointer to memcmp.
    std::vector<qint64> Marked() const
    {
        // A null collection reads as nothing marked.
        const QList<qint64>* marked = Grid.MultiSelectColl();
        return marked ? std::vector<qint64>(marked->begin(), marked->end()) : std::vector<qint64>();
    }
};

// The store's rows in memory: what the grid writes is what it reads.
class TRowStore : public ITavrWriter, public ITavrReader {
public:
    QMap<QString, QString> Rows;
    void WriteProperty(const QString&, int, const QString&) override {}
    void WriteProperty(const QString&, QObject*, const QString&) override {}
    void WriteProperty(const QString& Key, const QString& Prop, const QString& Value) override
    {
        // Upper-casing here and in the lookups makes keys case-insensitive. An empty value removes
        // its row, so it later reads back as empty, just like one never written.
        const QString k = (Key + QLatin1Char('|') + Prop).toUpper();
        if (Value.isEmpty())
            Rows.remove(k);
        else
            Rows[k] = Value;
    }
    void Flush() override {}
    QString ReadValue(const QString&, int, const QString& Value) override { return Value; }
    void ReadProperty(const QString&, QObject*, const QString&) override {}
    void ReadProperty(const QString& Key, const QString& Prop, QString& Value) override
    {
        Value = Rows.value((Key + QLatin1Char('|') + Prop).toUpper());
    }
    QString Row(const char* field, const char* prop) const
    {
        return Rows.value(
            QStringLiteral("GRID@GRIDARTICOLE@%1|%2").arg(QLatin1String(field), QLatin1String(prop)).toUpper());
    }
    bool Has(const char* field, const char* prop) const
    {
        return Rows.contains(
            QStringLiteral("GRID@GRIDARTICOLE@%1|%2").arg(QLatin1String(field), QLatin1String(prop)).toUpper());
    }
};
