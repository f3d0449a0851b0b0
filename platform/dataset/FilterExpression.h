#pragma once
// The local filter language of datasets (the Filter property), the one the
// grid's filter row and the filter translator write:
//   conditions   a = b, <>, !=, <, <=, >, >=, [NOT] LIKE 'p%_' [ESCAPE 'c'],
//                [NOT] BETWEEN a AND b, IS [NOT] NULL, [NOT] IN (a, b, ...),
//                joined with AND, OR, NOT and parentheses;
//   values       field names (bare, "quoted" or [bracketed]), 'texts' (''
//                for a quote), numbers with a decimal point, NULL, TRUE,
//                FALSE, + - * /, || (joins texts);
//   functions    UPPER, LOWER, TRIM, LTRIM, RTRIM, LENGTH, SUBSTR(s, from
//                [, count]), NVL / COALESCE, CHR, TO_CHAR(x [, format]),
//                TO_DATE / TO_TIMESTAMP(text, format), TRUNC (a date to its
//                day, a number to its integer part), YEAR, MONTH, DAY,
//                SYSDATE / CURRENT_DATE.
// Date formats are written with dd, mm, yyyy, yy, hh24, hh, mi, ss. A text
// compared with a date or a number is read with the process-wide formats.
// Any comparison with NULL is unknown, and an unknown condition rejects the
// record. Unless foNoPartialCompare is set, a text constant ending in "*"
// compared with = matches every text that begins with the rest.
#include "platform/dataset/DataSetTypes.h"

#include <QVariant>
#include <functional>
#include <memory>

class TFilterExpression {
public:
    // Raises EDatabaseError naming the position of a syntax error.
    TFilterExpression(const QString& text, TFilterOptions options);
    ~TFilterExpression();

    // Resolves the field names to indexes (the resolver gives -1 for an
    // unknown name, which raises EDatabaseError).
    void Bind(const std::function<int(const QString& name)>& resolver);
    // True when the record whose field values the reader gives passes.
    bool Evaluate(const std::function<QVariant(int fieldIndex)>& reader) const;

    // Whether the text is a condition as an SQL server's WHERE takes one:
    // comparisons and tests, joined by AND, OR and NOT, a truth constant or
    // a field that holds truth values (booleanField tells which, by index).
    bool IsCondition(const std::function<bool(int fieldIndex)>& booleanField) const;
    // Each constant a field is compared with (=, <>, <, <=, >, >=, BETWEEN,
    // IN), with the field's index; written is a number's text as it stands
    // in the expression (empty for other constants).
    void ForEachConstantComparedWithField(
        const std::function<void(int fieldIndex, const QVariant& constant, const QString& written)>& visit) const;
    // Each two fields compared with each other, by their indexes.
    void ForEachFieldComparedWithField(const std::function<void(int fieldIndex, int otherIndex)>& visit) const;
    // Each LIKE: the field it tests (-1 for another expression), its pattern
    // and its ESCAPE when each is a constant (null when it is not; the escape
    // is also null without ESCAPE, which HasEscape tells).
    struct TLike {
        int FieldIndex = -1;
        QVariant Pattern;
        bool HasEscape = false;
        QVariant Escape;
    };
    void ForEachLike(const std::function<void(const TLike& like)>& visit) const;

    struct TNode;

private:
    std::unique_ptr<TNode> FRoot;
    TFilterOptions FOptions;
    bool FBound = false;
};
