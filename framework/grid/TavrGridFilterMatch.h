#pragma once
// The filter row's language read against the grid's own records. A cell's
// upper-cased text is read once into terms (TTavrFilterCell::Compile); each
// record is then tested without reading the text again.
//
//   ab;cd   ab or cd        ab&cd  ab and cd   (left to right, no precedence)
//   !term   not             =term  exact       lo/hi  a range
//   ?       null also       !?     not null
// Texts: ab contains, =ab equals, ab/ starts with, /ab ends with.
// Numbers: 5 contains 5 as text, =5, >5, >=5, <5, <=5, <>5, 5/10, 5/, /10.
// Dates: 2024 (the year), 2.2024 (the month), 1.2.2024 (that day, every
// time of it), ranges and comparisons of whole days; a period reaches the
// end of its last day.
// Yes/no: a term with "D" is yes, any other no. Pick lists: the item named
// by its text (or, exact, its code) gives the stored code.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <vector>

class TField;

class TTavrFilterCell {
public:
    // Reads the cell; false, with ErrMessage, when a term cannot be read.
    bool Compile(const QString& text, int dataType, const QStringList* pickList);
    bool Matches(const TField* field) const;
    QString ErrMessage;

private:
    enum TJoin { jFirst, jOr, jAnd };
    enum TRule { rAll, rNone, rTextContains, rTextEquals, rTextStarts, rTextEnds, rNumber, rDate };
    enum TOp { opEq, opNe, opGt, opGe, opLt, opLe, opRange, opOut, opContains };
    struct TTerm {
        TJoin Join = jFirst;
        bool Negate = false;
        TRule Rule = rAll;
        TOp Op = opEq;
        QString Text;
        double Low = 0, High = 0;
        // Dates: [From, To) for ranges and periods; From alone otherwise.
        QDateTime From, To;
    };
    bool CompileTerm(TTerm& term, const QString& text, bool exact, int dataType, const QStringList* pickList);
    bool CompileNumber(TTerm& term, const QString& low, const QString& high, bool hasSlash, bool exact);
    bool CompileDate(TTerm& term, const QString& low, const QString& high, bool hasSlash, bool exact);
    bool Fail(const QString& typed);
    bool Evaluate(const TTerm& term, const TField* field) const;
    template <typename T>
    static bool Holds(TOp op, const T& v, const T& low, const T& high, bool highIncluded);

    std::vector<TTerm> FTerms;
    bool FNullAlso = false;
    bool FNotNull = false;
    // A type the language does not know rejects every record.
    bool FRejectAll = false;
};
