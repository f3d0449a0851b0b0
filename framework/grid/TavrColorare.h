#pragma once
// Colouring rules of the configurable grid: a condition on one field of the
// current record (operator and one or two values as typed) colours the whole
// row or only that field's cell. The grid keeps one ordered list; painting
// takes the first rule that holds.
#include "platform/Colors.h"

#include <QDate>
#include <QString>
#include <memory>
#include <vector>

class TDataSet;
class TField;
class ITavrReader;
class ITavrWriter;

enum TTavrColorareOp {
    coEgal,
    coDiferit,
    coMaiMare,
    coMaiMareEgal,
    coMaiMic,
    coMaiMicEgal,
    coIntre,
    coContine,
    coIncepeCu,
    coGol,
    coNegol
};
constexpr int ColorareOpCount = coNegol + 1;

enum TTavrColorareDomeniu { cdLinie, cdCelula };

// The operator's short text (descriptions), long text (the editor's list)
// and number of values.
QString ColorareOpShort(TTavrColorareOp op);
QString ColorareOpLong(TTavrColorareOp op);
int ColorareOpValues(TTavrColorareOp op);

// "3.000,50", "3,000.50" and "3000,5" are all 3000.5.
bool ParseRuleNumber(const QString& text, double& value);
// Day.month.year with ".", "/" or "-" between the parts.
bool ParseRuleDate(const QString& text, QDate& value);
bool IsNumericRuleField(const TField* field);
bool IsDateRuleField(const TField* field);

class TTavrColorareRegula {
public:
    QString Valoare1() const { return FValoare1; }
    void SetValoare1(const QString& value);
    QString Valoare2() const { return FValoare2; }
    void SetValoare2(const QString& value);

    bool Activa = true;
    QString Camp;
    TTavrColorareOp Op = coMaiMare;
    TTavrColorareDomeniu Domeniu = cdLinie;
    TColor Culoare = 13168840;
    // clNone: a colour that reads on the background.
    TColor CuloareText = clNone;
    bool Bold = false;

    void Assign(const TTavrColorareRegula& source);
    // The rule holds for the dataset's current record.
    bool Indeplinita(TDataSet* dataSet);
    QString Descriere(const QString& denCamp) const;

private:
    void Parse();

    QString FValoare1, FValoare2;
    bool FParsat = false;
    double FNum1 = 0, FNum2 = 0;
    bool FNumOk1 = false, FNumOk2 = false;
    QDate FData1, FData2;
    bool FDataOk1 = false, FDataOk2 = false;
};

class TTavrColorareReguli {
public:
    int Count() const { return int(FItems.size()); }
    TTavrColorareRegula* Items(int i) const { return FItems[size_t(i)].get(); }
    TTavrColorareRegula* Add();
    void Delete(int i);
    void Move(int from, int to);
    void Clear() { FItems.clear(); }

    // A copy of every rule of source (none when source is null).
    void AssignReguli(const TTavrColorareReguli* source);
    // The first active rule for the column's field that holds; null when none.
    TTavrColorareRegula* Cauta(TDataSet* dataSet, const QString& campColoana) const;

    // The layout rows under one key; rows of rules deleted since the last
    // read or write are written empty.
    void Scrie(const QString& key, ITavrWriter* writer);
    void Citeste(const QString& key, ITavrReader* reader);

private:
    std::vector<std::unique_ptr<TTavrColorareRegula>> FItems;
    int FScriseMax = 0;
};
