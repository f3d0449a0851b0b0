#pragma once
// Fields: typed access to one column of a dataset's current record.
//
// A field holds no data of its own: every read and write goes through its
// dataset, which answers from the record under the cursor (or the one a data
// link is painting, or the edit buffer). Each class converts between its
// stored value and the As* accessors and texts, with the process-wide format
// settings. A field created with an owner and given a DataSet before the
// dataset opens is persistent; otherwise the dataset makes default fields
// from its FieldDefs (see FieldRegistry.h for the class of each type).
#include "platform/dataset/DataSetTypes.h"

#include <QDateTime>
#include <QObject>
#include <QVariant>
#include <functional>

class TRecordStore;

class TField : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString FieldName READ FieldName WRITE SetFieldName)
    Q_PROPERTY(QString DisplayLabel READ DisplayLabel WRITE SetDisplayLabel)
    Q_PROPERTY(int DisplayWidth READ DisplayWidth WRITE SetDisplayWidth)
    Q_PROPERTY(QString DisplayFormat READ DisplayFormat WRITE SetDisplayFormat)
    Q_PROPERTY(QString EditFormat READ EditFormat WRITE SetEditFormat)
    Q_PROPERTY(QString EditMask READ EditMask WRITE SetEditMask)
    Q_PROPERTY(bool Required READ Required WRITE SetRequired)
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)
    Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)
    Q_PROPERTY(int Size READ Size WRITE SetSize)
    Q_PROPERTY(int Tag READ Tag WRITE SetTag)
public:
    using TFieldNotifyEvent = std::function<void(TField* sender)>;
    using TFieldGetTextEvent = std::function<void(TField* sender, QString& text, bool displayText)>;
    using TFieldSetTextEvent = std::function<void(TField* sender, const QString& text)>;

    TField(QObject* owner, TFieldType dataType);
    ~TField() override;

    // Attaching a field makes it persistent for that dataset (only while the
    // dataset is closed); nullptr detaches it.
    TDataSet* DataSet() const { return FDataSet; }
    void SetDataSet(TDataSet* dataSet);

    // By value: a caller may pass it to a call that frees this field (a dataset's default fields).
    QString FieldName() const { return FFieldName; }
    void SetFieldName(const QString& name);
    TFieldType DataType() const { return FDataType; }
    TFieldKind FieldKind() const { return FFieldKind; }
    void SetFieldKind(TFieldKind kind)
    {
        FFieldKind = kind;
        ForgetReadPlan();
    }
    // Position in the dataset's Fields.
    int Index() const;
    // 1-based number of the field in the stored record; 0 for calculated fields.
    int FieldNo() const { return FFieldNo; }
    bool Calculated() const { return FFieldKind == fkCalculated; }

    int Size() const { return FSize; }
    void SetSize(int size) { FSize = size; }
    int Precision() const { return FPrecision; }
    void SetPrecision(int precision) { FPrecision = precision; }
    bool Required() const { return FRequired; }
    void SetRequired(bool value) { FRequired = value; }
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool value) { FReadOnly = value; }
    bool Visible() const { return FVisible; }
    void SetVisible(bool value);
    QString DisplayLabel() const { return FDisplayLabel.isEmpty() ? FFieldName : FDisplayLabel; }
    void SetDisplayLabel(const QString& value);
    int DisplayWidth() const;
    void SetDisplayWidth(int value);
    // Number and date-time fields format their display (and edit) text with these.
    QString DisplayFormat() const { return FDisplayFormat; }
    void SetDisplayFormat(const QString& value);
    QString EditFormat() const { return FEditFormat; }
    void SetEditFormat(const QString& value) { FEditFormat = value; }
    QString EditMask() const { return FEditMask; }
    void SetEditMask(const QString& value) { FEditMask = value; }
    int Tag() const { return FTag; }
    void SetTag(int value) { FTag = value; }

    // The value in the field's own type; a null QVariant when the field is null.
    QVariant Value() const;
    void SetValue(const QVariant& value);
    // The value before the current edit (the stored record), for cached updates.
    QVariant OldValue() const;
    bool IsNull() const;
    void Clear() { SetValue(QVariant()); }

    QString AsString() const;
    void SetAsString(const QString& value);
    int AsInteger() const;
    void SetAsInteger(int value) { SetValue(QVariant(value)); }
    qint64 AsLargeInt() const;
    void SetAsLargeInt(qint64 value) { SetValue(QVariant(value)); }
    double AsFloat() const;
    void SetAsFloat(double value) { SetValue(QVariant(value)); }
    QDateTime AsDateTime() const;
    // Virtual: the framework's date-time field turns the zero date into null.
    virtual void SetAsDateTime(const QDateTime& value) { SetValue(QVariant(value)); }
    bool AsBoolean() const;
    void SetAsBoolean(bool value) { SetValue(QVariant(value)); }
    QByteArray AsBytes() const;

    // Text is the edit text, DisplayText what a grid shows; OnGetText may
    // replace either, OnSetText replaces the parsing of Text.
    QString Text() const { return GetTextViaEvent(false); }
    void SetText(const QString& text);
    QString DisplayText() const { return GetTextViaEvent(true); }

    // Whether a typed character can belong to a value of this field: one of
    // ValidChars when they are set, else one its type takes.
    bool IsValidChar(QChar c) const { return ValidChars.isEmpty() ? TypeValidChar(c) : ValidChars.contains(c); }
    // The characters a typed value may hold, narrower than its type's (a
    // column that takes no exponent); empty: the type decides.
    QString ValidChars;
    // Turns any value into the field's own type (null for a value that
    // stands for none, a null date in a date field); raises EConvertError.
    virtual QVariant Convert(const QVariant& value) const;

    TFieldGetTextEvent OnGetText;
    TFieldSetTextEvent OnSetText;
    TFieldNotifyEvent OnChange;
    TFieldNotifyEvent OnValidate;

protected:
    virtual bool TypeValidChar(QChar c) const;
    virtual QString GetText(const QVariant& value, bool displayText) const;
    virtual QVariant ParseText(const QString& text) const;
    [[noreturn]] void ConvertError(const QVariant& value, const char* kind) const;

private:
    friend class TDataSet;
    friend class TFields; // reads the name in place while searching
    QString GetTextViaEvent(bool displayText) const;
    const quint8* PlannedSlot() const;
    const quint8* StoredSlot(const TRecordStore*& store) const;
    QVariant ValueElsewhere() const;
    QString AsStringElsewhere() const;
    int AsIntegerElsewhere() const;
    // The store and the record in it a read answers from, without a read
    // plan that holds: makes the plan when it answers a store.
    const TRecordStore* StoredRecordPlanning(quint32& record) const;
    void ForgetReadPlan() { FPlanStore = nullptr; }
    // The value of a whole-number field whose dataset keeps it as one in a
    // record store (0 for null); false: read it the general way.
    bool StoredInteger(qint64& number) const;
    void PropertyChanged();

    TDataSet* FDataSet = nullptr;
    QString FFieldName;
    TFieldType FDataType;
    TFieldKind FFieldKind = fkData;
    int FFieldNo = 0;
    int FSize = 0;
    int FPrecision = 0;
    bool FRequired = false;
    bool FReadOnly = false;
    bool FVisible = true;
    bool FDefaultField = false;
    QString FDisplayLabel;
    int FDisplayWidth = 0;
    QString FDisplayFormat;
    QString FEditFormat;
    QString FEditMask;
    int FTag = 0;
    // The read plan: this field's place in the record store its reads
    // answered from last, and the quick read its type and the column's
    // kind allow there, made once instead of checked at every read. It
    // holds while the dataset's read context is of that store (browsing
    // its current record); what it was made from (the store, the field's
    // number and kind, its dataset) lets it go when it changes.
    enum TPlannedRead : quint8 { prGeneral, prText, prInteger };
    mutable const TRecordStore* FPlanStore = nullptr;
    mutable TStoredPlace FPlace;
    mutable TPlannedRead FPlannedRead = prGeneral;
    // The text AsString read last: once no copy of it is held any more, the
    // next text is read into its room instead of a new string's.
    mutable QString FReadText;
    QString ShareReadText() const;
};

// Text of at most Size characters (longer values are cut).
class TStringField : public TField {
    Q_OBJECT
public:
    explicit TStringField(QObject* owner, TFieldType dataType = ftString);
    QVariant Convert(const QVariant& value) const override;

protected:
    QVariant ParseText(const QString& text) const override;
};

class TWideStringField : public TStringField {
    Q_OBJECT
public:
    explicit TWideStringField(QObject* owner) : TStringField(owner, ftWideString) {}
};

// Numbers: DisplayFormat and EditFormat are FormatFloat masks.
class TNumericField : public TField {
    Q_OBJECT
public:
    using TField::TField;
    bool TypeValidChar(QChar c) const override;

protected:
    QString GetText(const QVariant& value, bool displayText) const override;
    QVariant ParseText(const QString& text) const override;
};

class TIntegerField : public TNumericField {
    Q_OBJECT
public:
    explicit TIntegerField(QObject* owner, TFieldType dataType = ftInteger);
    QVariant Convert(const QVariant& value) const override;
    bool TypeValidChar(QChar c) const override;
};

class TSmallintField : public TIntegerField {
    Q_OBJECT
public:
    explicit TSmallintField(QObject* owner) : TIntegerField(owner, ftSmallint) {}
};

class TAutoIncField : public TIntegerField {
    Q_OBJECT
public:
    explicit TAutoIncField(QObject* owner) : TIntegerField(owner, ftAutoInc) {}
};

class TLargeintField : public TNumericField {
    Q_OBJECT
public:
    explicit TLargeintField(QObject* owner) : TNumericField(owner, ftLargeint) {}
    QVariant Convert(const QVariant& value) const override;
    bool TypeValidChar(QChar c) const override;
};

class TFloatField : public TNumericField {
    Q_OBJECT
public:
    explicit TFloatField(QObject* owner, TFieldType dataType = ftFloat) : TNumericField(owner, dataType) {}
    QVariant Convert(const QVariant& value) const override;
};

class TCurrencyField : public TFloatField {
    Q_OBJECT
public:
    explicit TCurrencyField(QObject* owner) : TFloatField(owner, ftCurrency) {}
};

// Exact decimals: Size is the number of decimals, Precision the digits. The
// value is kept as a scaled 64-bit integer, so codes up to 18 digits travel
// exactly; Value gives a qint64 when Size is 0 and a double otherwise.
class TBCDField : public TNumericField {
    Q_OBJECT
public:
    explicit TBCDField(QObject* owner, TFieldType dataType = ftBCD) : TNumericField(owner, dataType) {}
    QVariant Convert(const QVariant& value) const override;
};

class TFMTBCDField : public TBCDField {
    Q_OBJECT
public:
    explicit TFMTBCDField(QObject* owner) : TBCDField(owner, ftFMTBcd) {}
};

// DisplayValues "True;False" give the texts of the two values (either may be
// empty); parsing accepts those texts and any prefix of them, any case.
class TBooleanField : public TField {
    Q_OBJECT
public:
    explicit TBooleanField(QObject* owner) : TField(owner, ftBoolean) {}
    QString DisplayValues() const { return FDisplayValues; }
    void SetDisplayValues(const QString& value) { FDisplayValues = value; }
    QVariant Convert(const QVariant& value) const override;

protected:
    QString GetText(const QVariant& value, bool displayText) const override;
    QVariant ParseText(const QString& text) const override;

private:
    QString FDisplayValues = QStringLiteral("True;False");
};

// Dates and times, read and written with the process-wide formats.
// DisplayFormat is a FormatDateTime mask.
class TDateTimeField : public TField {
    Q_OBJECT
public:
    explicit TDateTimeField(QObject* owner, TFieldType dataType = ftDateTime) : TField(owner, dataType) {}
    QVariant Convert(const QVariant& value) const override;

protected:
    QString GetText(const QVariant& value, bool displayText) const override;
    QVariant ParseText(const QString& text) const override;
};

class TDateField : public TDateTimeField {
    Q_OBJECT
public:
    explicit TDateField(QObject* owner) : TDateTimeField(owner, ftDate) {}
};

class TTimeField : public TDateTimeField {
    Q_OBJECT
public:
    explicit TTimeField(QObject* owner) : TDateTimeField(owner, ftTime) {}
};

class TSQLTimeStampField : public TDateTimeField {
    Q_OBJECT
public:
    explicit TSQLTimeStampField(QObject* owner) : TDateTimeField(owner, ftTimeStamp) {}
};

// Binary large objects; the value is a QByteArray.
class TBlobField : public TField {
    Q_OBJECT
public:
    explicit TBlobField(QObject* owner, TFieldType dataType = ftBlob) : TField(owner, dataType) {}
    QVariant Convert(const QVariant& value) const override;

protected:
    QString GetText(const QVariant& value, bool displayText) const override;
    QVariant ParseText(const QString& text) const override;
};

// Long texts; the value is a QString.
class TMemoField : public TBlobField {
    Q_OBJECT
public:
    explicit TMemoField(QObject* owner, TFieldType dataType = ftMemo) : TBlobField(owner, dataType) {}
    QVariant Convert(const QVariant& value) const override;

protected:
    QString GetText(const QVariant& value, bool displayText) const override;
    QVariant ParseText(const QString& text) const override;
};

class TWideMemoField : public TMemoField {
    Q_OBJECT
public:
    explicit TWideMemoField(QObject* owner) : TMemoField(owner, ftWideMemo) {}
};
