#pragma once
// Rows of a PostgreSQL result written straight into a record store, without
// a QVariant per value: how each column's values go is chosen once (for
// binary and for text results), integers, booleans, doubles, exact decimals,
// dates, times, timestamps, texts and blobs are decoded into the store's
// words from either form (dates and times in text in the ISO style only),
// and whatever has no direct way (time zones, unbounded numerics,
// infinities, odd types) goes through the QVariant decoders of PgTypes, so
// every value reads as it did through them and the same in both forms.
#include "platform/db/DbDriver.h"
#include "platform/db/PgTypes.h"
#include "platform/dataset/RecordStore.h"

#include <libpq-fe.h>
#include <vector>

struct TPgValueReads;

class TPgStoreReader {
public:
    // The store's first columns.size() columns take the result's columns;
    // any further ones (internal calculated fields) stay null.
    TPgStoreReader(const QList<TDBColumn>& columns, TRecordStore& store, const TPgDateStyle& style);
    // Adds rows row .. end - 1 of the result as records at the end of the
    // store's natural order; row moves past each as it is taken, so a row
    // that fails is not read again.
    void AddRows(const PGresult* result, int& row, int end);

private:
    enum TWay : quint8 {
        wVariant,
        wInt2,
        wInt4,
        wInt8,
        wOid,
        wBool,
        wFloat4,
        wFloat8,
        wScaled,
        wDate,
        wTime,
        wTimestamp,
        wText,
        wBytes,
        // The same from their text forms.
        wTextInt,
        wTextBool,
        wTextFloat,
        wTextScaled,
        wTextDate,
        wTextTime,
        wTextTimestamp,
        wTextBytes
    };
    TWay WayOf(TPgOid type, TValueKind kind) const;
    TWay TextWayOf(TPgOid type, TValueKind kind) const;
    // How a column of a result is read into a slot, made once a reader:
    // the way, and where the column's word lies and its width, so a row is
    // written without looking the column up in the store at every value.
    struct TStep {
        TWay Way;
        quint8 Width;
        quint16 Column; // of the result's (a row walks the steps, not the columns)
        quint32 Offset;
        int Decimals; // of a scaled column
    };
    TStep StepOf(int column, TWay way) const;
    // Writes the word of a binary number, date or time, or of a text (kept
    // in the store) where the step says; false for any other way, and for a
    // value only the QVariant decoders read (a length the type never has,
    // infinities, 24:00:00, an exact decimal past 18 digits or finer than
    // the field).
    inline bool PutPlanned(const TStep& step, TRecordStore::TSlot slot, const char* data, int length);
    // Room in the store for the texts and blobs of rows row .. end - 1.
    void ReserveTexts(const PGresult* result, int row, int end, const TPgValueReads& pq);
    // Sets the column from its wire value (of any other way); false when it
    // needs the QVariant decoders.
    bool PutDirect(const TStep& step, TRecordStore::TSlot slot, int column, const char* data, int length);

    const QList<TDBColumn>& FColumns;
    TRecordStore& FStore;
    const TPgDateStyle& FStyle;
    std::vector<TStep> FBinaryPlan, FTextPlan;
    std::vector<int> FTextColumns; // of the result's, those kept as texts or blobs
    QByteArray FBytes; // a blob decoded from its text
};
