#pragma once
// The filter row's language read against the grid's own records. A cell's
// upper-cased text is read once into terms (TTavrFilterCell::Compile); each
// record is then tested without reading the text again.
//
// One language: a cell keeps the records that the server's condition for the
// same cell (ComposeColumnFilter) selects; the differential test on the
// server holds the two together. Term by term:
//
//   form                  meaning                                      whose rule
//   a;b  a&b              or, and, strictly left to right; an empty    both agree
//                         term ends the cell
//   !t                    not t                                        both agree
//   null value            matches no term, negated ones included       server
//   ? (also "?;t")        null (or t)                                  server
//   !?                    not null                                     server
//   ;t at a cell's start  the column joins the row by "or" (and        server
//                         binds first, as in SQL)
//   text ab  =ab          contains, equals (upper-cased both sides)    both agree
//   text ab/  ab/cd       begins with ab; cd does not count            grid (the
//                         server's "%" bounds would lose "AB" itself)  mend kept
//   text /ab              ends with                                    server
//   text % _ ' "          the characters themselves                    mend kept
//   number 5              the server's text of the value contains 5    server
//                         (a point for the decimal comma)
//   number =5 >5 >=5 <5   comparisons, ranges 5/10 5/ /10, <>5         both agree
//   number 10/5, abc      an error the user sees, no filter            mend
//   date 2024 2.2024      the whole year, month: every time of its     server
//                         last day; a year under 1000 is 2000 + it
//   date 1.2.2024         the whole day, every time of it              server (its
//                         (the server's 23:59:59 end would drop the    mended form)
//                         last second's fractions)
//   date >d >=d <d <=d <>d whole days; an operator on a month or a     server
//                         year is dropped
//   date lo/hi lo/ /hi    whole days                                   server
//   date 31.2.2024 99999  an error the user sees, no filter            mend
//   yes/no D, other       D: yes (1), anything else no (0); with "/"   both Parts
//                         value >= it
//   pick list             the first item named (exact: by its text or  mend kept
//                         its code) gives the code the column stores;
//                         with "/" the range rules of numbers
//   pick list, no item    no record                                    grid
//   kinds beyond 0..3     the cell does not filter                     server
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
    // The cell sets no condition (no term, no null marker): it does not filter.
    bool IsEmpty() const { return FTerms.empty() && !FNullAlso && !FNotNull; }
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
};
