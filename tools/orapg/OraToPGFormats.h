#pragma once
// Oracle's format models (of TO_CHAR, TO_DATE and TO_NUMBER) rewritten
// element by element as PostgreSQL templates. What PostgreSQL reads
// otherwise is rewritten: FM is a switch in Oracle (it holds until the next
// FM) and PostgreSQL's applies to the next element only; RR and RRRR are
// years; D and G are the sessions' decimal point and group separator. An
// element PostgreSQL has no counterpart for is named in Unknown.
#include <QString>

// What a datetime model reads or writes.
struct TDateFormat {
    QString PG;
    // The first element with no PostgreSQL counterpart, as written; empty
    // when every element has one.
    QString Unknown;
    // The parts of a date the model reads (TO_DATE): the others are
    // Oracle's defaults (the current year and month, the first day).
    bool Year = false, Month = false, Day = false;
    // The year element when it has fewer than four digits or is RR/RRRR
    // ("YY", "RR", "Y", "YYY"): the year read is completed as Oracle does.
    // PG reads it as YYYY.
    QString ShortYear;
};

// The model of a date made text (TO_CHAR) or of a text read as a date
// (TO_DATE, Parse true).
TDateFormat DateFormatModel(const QString& Model, bool Parse);

// What a number model reads or writes.
struct TNumberFormat {
    QString PG;
    QString Unknown;
    // The digit positions (9, 0) before and after the decimal point.
    int IntegerDigits = 0, Decimals = 0;
};

TNumberFormat NumberFormatModel(const QString& Model);
