#pragma once
// The filter row's language read against the grid's own records: the one
// matcher of every local filter, the data grids' filter rows and the search
// forms'. A cell's upper-cased text is read once (TTavrFilterCell::Compile)
// by the same reading the server's condition is made from
// (ReadFilterCell, ReadFilterNumber, ReadFilterDate in
// framework/data/TavrGridFilter.h); each record is then tested without
// reading the text again.
//
// One language: a cell keeps the records that the server's condition for the
// same cell (ComposeColumnFilter) selects on PostgreSQL, in a grid's filter
// row and in a search form's alike (TavrFilterRowCondition.h reads both);
// the differential tests on the server hold them together. Term by term:
//
//   form                  meaning                                      whose rule
//   the cell as typed     blanks belong to the terms; letters upper-   grid (the
//                         cased one by one, as the server's upper()    mend: a whole-
//                         (ß and ﬁ stay, so what a cell names can be   text upper-
//                         found)                                       casing writes SS)
//   a;b  a&b              or, and                                      both agree
//   a;b&c  a&b;c          strictly left to right: (a or b) and c,      grid; the
//                         (a and b) or c; an empty term ends the cell  server's SQL
//                                                                      groups so (mend:
//                                                                      plain SQL binds
//                                                                      and first)
//   the server            the column's dataset's: SQLite where it      mend (the
//                         reads an SQLite connection (the program's    program's
//                         local lists), else the program's one         dialect fails
//                         (FilterServerOf); SQLite's condition is      there)
//                         its own: date() and 'yyyy-mm-dd' for days,
//                         its doubles for decimals and floats (below);
//                         its UPPER() the program's, each letter alone
//                         (Ș, Ă, Î as on PostgreSQL; SQLite's own folds
//                         a-z only); its LIKE blind to the case of a-z
//                         (an "@" LIKE whose pattern holds one is refused)
//   !t                    not t                                        both agree
//   null value            matches no term, negated ones included       server
//   ? ?;t ?&t             null (or t)                                  server
//   ?t                    null or t: a character after "?" that is no  mend (the
//                         separator begins the first term              server's rule
//                                                                      dropped it)
//   !?                    not null                                     server
//   ;t at a cell's start  the column joins the row by "or" (and        server
//                         binds first, as in SQL)
//   @sql                  the condition itself, evaluated over the     server where
//                         record by the datasets' filter language      it can be
//                         (char(n) values without their pad blanks,    evaluated
//                         a real as the double it widens to); an
//                         error the user sees where that language
//                         would not mean what the server means: one
//                         it cannot read, one naming no field of the
//                         records, a value that is no condition, a
//                         constant compared otherwise (a date not in
//                         ISO form, a number with a decimal comma, a
//                         text against a number, a number of over 15
//                         digits or with a fraction against a bigint,
//                         anything against a decimal of over 15
//                         digits or a numeric held as a double, which
//                         the language reads through a double, a text
//                         with trailing blanks against a char(n), a
//                         wall clock the zone skips or repeats against
//                         a timestamptz), a timestamptz against
//                         another date or time stamp (the server
//                         compares instants), a LIKE the server reads
//                         otherwise (over a char(n), whose pad blanks
//                         its LIKE keeps, or a field that holds no
//                         text; a pattern that is no text constant,
//                         one with a backslash, the server's escape,
//                         and no ESCAPE, an ESCAPE of more than one
//                         character or ending the pattern alone; on
//                         SQLite a pattern holding a letter a-z, whose
//                         case its LIKE ignores);
//                         NaN follows every number, as on the server;
//                         its functions are the datasets' (TO_DATE
//                         keeps a time of day, PostgreSQL's to_date
//                         drops it)
//   text ab  =ab          contains, equals: the value upper-cased a    server
//                         letter at a time, a char(n)'s pad blanks
//                         cut; a number, a boolean, a time of day,
//                         bytes, a date and a time stamp as the
//                         server writes them (10:30:00.5, true, \x41,
//                         in the sessions' German date style
//                         31.03.2024 04:30:00, an instant with its
//                         zone's name, EEST; in the hour an autumn
//                         repeats the records' wall clock cannot tell
//                         EEST from EET: the zone's later one)
//   text ab/  ab/cd       begins with ab; cd does not count            grid (the
//                         (the server's "%" bounds would lose "AB")    mend kept)
//   text /ab              ends with                                    server
//   text % _ ' "          the characters themselves                    mend kept
//   number 5              the server's text of the value contains 5    server
//                         (a point for the decimal comma): a float as
//                         the server writes it (1000000, 1e+15, NaN),
//                         a numeric with its declared decimals from
//                         the exact value the store keeps; an
//                         unbounded numeric in its shortest form
//                         (the dataset keeps no value's own scale:
//                         100.50 reads 100.5); a numeric of over 18
//                         digits, held as a double, as the decimal
//                         that double reads back as, with its
//                         declared decimals (1E24, never the
//                         double's 999999999999999983222784); on
//                         SQLite a decimal or a float as SQLite
//                         writes its double (5.0, 1.0e+15, 1.0e-05,
//                         Inf: printf's %!.15g), a whole number as
//                         its digits
//   number =5 >5 >=5 <5   comparisons, ranges 5/10 5/ /10, <>5: a      server
//                         whole number or a decimal compared exactly,
//                         whatever its length or form (past 2^53, 20
//                         decimals, 1E14); a float column as the
//                         server compares it, as doubles (a real
//                         widened to double precision); a numeric of
//                         over 18 digits or unbounded, which the
//                         dataset holds as a double, by the decimal
//                         that double reads back as (its first 15
//                         digits); NaN above every number and equal
//                         to itself. On SQLite, which keeps a decimal  mend (SQLite
//                         as a double (or as a whole number where it   stores a
//                         is one) and reads a literal with a           double: no
//                         fraction, an exponent or beyond 64 bits as   exact value
//                         a double: a decimal or a float column as     to compare)
//                         doubles on both sides (CAST(.. AS REAL)),
//                         a whole number column exactly against the
//                         double the literal reads as
//   number 10/5, abc      an error the user sees, no filter: a range   mend
//   1E400                 upside down, what is no number, a number
//                         beyond a double's range or, on a float
//                         column, below it; beyond the server's
//                         numeric (16383 decimals)
//   number on a text or   an error the user sees, no filter (the       mend
//   a date column         server would refuse the statement)
//   date 2024 2.2024      the whole year, month: every time of its     server
//                         last day; a year under 1000 is 2000 + it
//   date 1.2.2024         the whole day, every time of it              server (its
//                         (the server's 23:59:59 end would drop the    mended form)
//                         last second's fractions)
//   date >d >=d <d <=d <>d whole days; an operator on a month or a     server
//                         year is dropped
//   date lo/hi lo/ /hi    whole days                                   server
//   dates and times       wall clocks, in no time zone: a timestamp    server
//                         in the hour a spring skips is found
//   date 31.2.2024 99999  an error the user sees, no filter            mend
//   date 5.0.2024         a day without its month: the same error      server
//   date on a column      an error the user sees, no filter (a time    mend
//   without dates         of day would read as a day of year 1 BC)
//   yes/no D, other       D: yes (1), anything else no (0); with "/"   both Parts
//                         value >= it; a boolean read as its whole     (a boolean's
//                         number, every other column compared as it    cast the
//                         is (0,5 is neither; a bigint past int, NaN   mend)
//                         keep the server's statement whole)
//   pick list             the first item named (exact: by its text or  mend kept
//                         its code) gives the code the column stores;
//                         with "/" the range rules of numbers
//   pick list, no item    no record                                    grid
//   kinds beyond 0..3     the cell does not filter                     server
//   the kind              the column's DataType; a search form and     mend (a
//                         the SQL-on-grid form give a column the       bigint, a
//                         kind of its field's type (FilterKindOf in    BCD number,
//                         framework/data/TavrGridFilter.h): numbers,   a boolean
//                         dates, a boolean's yes and no, texts (a      kept their
//                         time of day and bytes among them)            text's)
#include "framework/data/TavrGridFilter.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class TDataSet;
class TField;
class TFilterExpression;

class TTavrFilterCell {
public:
    // Reads the cell; false, with ErrMessage, when a term cannot be read.
    // dataSet holds the records an "@" condition is evaluated over.
    // field, where known, is the column's: what it holds decides which terms
    // it cannot take (as the server's condition refuses them).
    bool Compile(const QString& text, int dataType, const QStringList* pickList, const TDataSet* dataSet = nullptr,
                 const TField* field = nullptr);
    bool Matches(const TField* field) const;
    // The cell sets no condition (no term, no null marker): it does not filter.
    bool IsEmpty() const { return FTerms.empty() && !FNullAlso && !FNotNull && !FRaw; }
    QString ErrMessage;

private:
    enum TRule { rAll, rNone, rTextContains, rTextEquals, rTextStarts, rTextEnds, rNumber, rDate };
    enum TOp { opEq, opNe, opGt, opGe, opLt, opLe, opRange, opOut, opContains };
    struct TTerm {
        TFilterTerm::TJoin Join = TFilterTerm::jFirst;
        bool Negate = false;
        TRule Rule = rAll;
        TOp Op = opEq;
        // Texts: the text; numbers: the low number as the server's SQL writes it.
        QString Text;
        // Numbers as doubles (a float column's comparison) and exactly.
        double Low = 0, High = 0;
        TFilterDecimal LowExact, HighExact;
        // Dates, as wall clocks in milliseconds: [From, To) for ranges and
        // days; From alone otherwise.
        qint64 From = 0, To = 0;
    };
    bool CompileRaw(const QString& sql, const TDataSet* dataSet);
    bool Fail(const QString& message);
    bool Evaluate(const TTerm& term, const TField* field, TFilterServer server) const;
    // The operator over the value's order against the low and the high end.
    static bool Holds(TOp op, int toLow, int toHigh, bool highIncluded);

    std::vector<TTerm> FTerms;
    bool FNullAlso = false;
    bool FNotNull = false;
    // "@": the condition read by the datasets' filter language.
    std::shared_ptr<const TFilterExpression> FRaw;
    // A value's upper-cased text, its room used again by every record's test.
    mutable QString FUpper;
};
