/*
 * Checks the fields of a TMemTable: which values a type takes and how it gives them back, when a
 * field is null, which handlers run on a change, and how long fields live. Most tests begin with
 * OneOfEach, an open table of twelve types with a new record under way, then assign, post and read
 * back, so that a value passes through the stored record. The others build their own table,
 * because they need calculated fields, fields made by hand, or a table that is closed and opened
 * again. Where numbers or dates are compared as text, TProgramFormats is created first.
 */
#include "DataSetTestSupport.h"

#include "platform/FormatSettings.h"
#include "platform/PlatformState.h"
#include "platform/dataset/FieldRegistry.h"
#include "support/ProgramFormats.h"
#include "support/StateGuard.h"

#include <gtest/gtest.h>

namespace {

// Returns the table in an insert not yet posted, with all fields null. A test can assign at once
// and decides itself whether to post.
std::unique_ptr<TMemTable> OneOfEach()
{
    auto t = std::make_unique<TMemTable>();
    t->FieldDefs().Add("S", ftString, 5);
    t->FieldDefs().Add("I", ftInteger);
    t->FieldDefs().Add("SI", ftSmallint);
    t->FieldDefs().Add("L", ftLargeint);
    t->FieldDefs().Add("F", ftFloat);
    // For this type the size is the number of decimals: 2.345 is kept as 2,35. C, with size 0,
    // takes whole numbers.
    t->FieldDefs().Add("B", ftBCD, 2);
    t->FieldDefs().Add("C", ftFMTBcd, 0);
    t->FieldDefs().Add("D", ftDate);
    t->FieldDefs().Add("T", ftTime);
    t->FieldDefs().Add("DT", ftDateTime);
    t->FieldDefs().Add("BO", ftBoolean);
    t->FieldDefs().Add("M", ftMemo);
    t->Open();
    t->Append();
    return t;
}

} // namespace

TEST(DataSetField, ConversionsFollowTheProgramFormats)
{
    // The texts below need these formats: a comma before the decimals and dates as day.month.year.
    TProgramFormats formats;
    struct TCase {
        const char* field;
        QVariant input;
        // An empty text means that the input itself must come back, which saves writing out the
        // memo's 100000 characters.
        const char* asString;  // "error": the value is refused
    };
    // Whole-number fields round, so 3.6 gives 4 and "4,5" gives 5. Values out of range are refused
    // and not cut: 3000000000 is above the 32-bit limit of 2147483647, and 40000 above 32767 for a
    // smallint. Text that is too long is cut, to five characters in S. "1.234,5" is refused
    // because typed numbers may not carry a thousands dot, and 30.02.2024 because there is no such
    // day.
    const TCase cases[] = {
        {"S", "abcdefgh", "abcde"},
        {"S", 12.5, "12,5"},
        {"I", "42", "42"},
        {"I", " -7 ", "-7"},
        {"I", 3.6, "4"},
        {"I", "4,5", "5"},
        {"I", "12abc", "error"},
        {"I", qint64(3000000000), "error"},
        {"SI", 40000, "error"},
        {"L", "9223372036854775807", "9223372036854775807"},
        {"F", "1234,5", "1234,5"},
        {"F", "1.234,5", "error"},
        {"F", "x", "error"},
        {"B", 2.345, "2,35"},
        {"B", "10,1", "10,1"},
        {"C", "123456789012345678", "123456789012345678"},
        {"D", "29.02.2024", "29.02.2024"},
        {"D", "30.02.2024", "error"},
        {"D", QDateTime(QDate(2024, 1, 2), QTime(10, 0)), "02.01.2024"},
        {"T", "13:45:10", "13:45:10"},
        {"DT", "1.3.2024 08:05", "01.03.2024 08:05:00"},
        {"BO", "true", "True"},
        {"BO", "F", "False"},
        {"BO", "perhaps", "error"},
        {"M", QString(100000, 'x'), ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " <- " + c.input.toString().left(20).toStdString());
        // A new table for each case, so the field is null before the assignment and a refused
        // value must leave it null.
        auto t = OneOfEach();
        TField* f = t->FieldByName(c.field);
        if (std::string(c.asString) == "error") {
            // The refusal comes with the assignment and does not wait for the post.
            EXPECT_THROW(f->SetValue(c.input), EConvertError);
            EXPECT_TRUE(f->IsNull()) << "a refused value leaves the field as it was";
            continue;
        }
        f->SetValue(c.input);
        // Posted before reading, so the text comes from the stored record and not from the edit.
        t->Post();
        if (*c.asString)
            EXPECT_EQ(f->AsString(), c.asString);
        else
            EXPECT_EQ(f->AsString(), c.input.toString());
    }
}

TEST(DataSetField, NumbersAndCodesKeepTheirExactValue)
{
    auto t = OneOfEach();
    // Eighteen digits are more than a double keeps exactly (about fifteen to seventeen), so a
    // detour through floating point would change the last ones. The type checked below shows that
    // the value stays a 64-bit integer.
    t->FieldByName("C")->SetAsLargeInt(987654321987654321LL);
    t->FieldByName("L")->SetAsLargeInt(-9223372036854775807LL);
    t->FieldByName("B")->SetAsFloat(0.1 + 0.2);
    t->Post();
    EXPECT_EQ(t->FieldByName("C")->AsLargeInt(), 987654321987654321LL);
    EXPECT_EQ(t->FieldByName("C")->Value().typeId(), QMetaType::LongLong);
    EXPECT_EQ(t->FieldByName("L")->AsLargeInt(), -9223372036854775807LL);
    // In binary floating point 0.1 + 0.2 is 0.30000000000000004. The comparison allows for such a
    // difference in the last digits.
    EXPECT_DOUBLE_EQ(t->FieldByName("B")->AsFloat(), 0.3);
    // The value does not fit 32 bits, so reading it as an integer throws and does not give a wrong
    // number.
    EXPECT_THROW(t->FieldByName("L")->AsInteger(), EConvertError);
    EXPECT_EQ(t->FieldByName("S")->AsInteger(), 0) << "null reads as zero";
}

TEST(DataSetField, TextDisplayTextAndTheirEvents)
{
    TProgramFormats formats;
    auto t = OneOfEach();
    TField* f = t->FieldByName("F");
    f->SetAsFloat(1234.5);
    EXPECT_EQ(f->Text(), "1234,5");
    // Until an edit format is set, Text uses the display format too, hence the thousands dot in
    // both. With "0.0" as the edit format Text becomes 1234,5.
    f->SetDisplayFormat("#,##0.00");
    EXPECT_EQ(f->DisplayText(), "1.234,50");
    EXPECT_EQ(f->Text(), "1.234,50");
    f->SetEditFormat("0.0");
    EXPECT_EQ(f->Text(), "1234,5");
    // An empty text makes the field null, not zero.
    f->SetText("");
    EXPECT_TRUE(f->IsNull());
    f->SetText("7,25");
    EXPECT_DOUBLE_EQ(f->AsFloat(), 7.25);

    TField* d = t->FieldByName("D");
    d->SetAsDateTime(QDateTime(QDate(2024, 5, 6), QTime()));
    d->SetDisplayFormat("dd mmm yyyy");
    EXPECT_EQ(d->DisplayText(), "06 May 2024");
    // Unlike the number above, a date with a display format keeps the program's date format in
    // Text.
    EXPECT_EQ(d->Text(), "06.05.2024");

    TField* s = t->FieldByName("S");
    // The flag tells the two readers apart: DisplayText passes true and gets square brackets, Text
    // passes false and gets round ones. AsString does not go through the handler and stays AB.
    s->OnGetText = [](TField* field, QString& text, bool displayText) {
        text = (displayText ? "[" : "(") + field->Value().toString() + (displayText ? "]" : ")");
    };
    // With this handler set, SetText leaves the assignment to it. The handler uses SetValue,
    // because SetText would call it again.
    s->OnSetText = [](TField* field, const QString& text) { field->SetValue(text.toUpper()); };
    s->SetText("ab");
    EXPECT_EQ(s->AsString(), "AB");
    EXPECT_EQ(s->DisplayText(), "[AB]");
    EXPECT_EQ(s->Text(), "(AB)");

    auto* b = static_cast<TBooleanField*>(t->FieldByName("BO"));
    // The first word stands for true and the second for false. The start of a word is enough, so
    // "n" gives Nu, and case does not matter, so "DA" gives true.
    b->SetDisplayValues("Da;Nu");
    b->SetText("n");
    EXPECT_EQ(b->DisplayText(), "Nu");
    EXPECT_FALSE(b->AsBoolean());
    b->SetText("DA");
    EXPECT_TRUE(b->AsBoolean());
}

TEST(DataSetField, OnValidateCanRefuseAndOnChangeFollows)
{
    auto t = OneOfEach();
    TField* f = t->FieldByName("I");
    std::vector<std::string> calls;
    // The handler runs with the new value already readable in the field, so it can test it there.
    // Throwing puts the old value back and keeps OnChange from running: -1 is validated, the field
    // is 5 again, and no "change -1" follows.
    f->OnValidate = [&calls](TField* field) {
        calls.push_back("validate " + field->AsString().toStdString());
        if (field->AsInteger() < 0)
            throw EDatabaseError("negative");
    };
    f->OnChange = [&calls](TField* field) { calls.push_back("change " + field->AsString().toStdString()); };
    f->SetAsInteger(5);
    EXPECT_THROW(f->SetAsInteger(-1), EDatabaseError);
    EXPECT_EQ(f->AsInteger(), 5);
    EXPECT_EQ(calls, (std::vector<std::string>{"validate 5", "change 5", "validate -1"}));
}

TEST(DataSetField, NamesMatchWithoutCaseAndLabelsDefaultToTheName)
{
    auto t = OneOfEach();
    EXPECT_EQ(t->FieldByName("dt"), t->FieldByName("DT"));
    // FindField answers null for an unknown name, where FieldByName throws.
    EXPECT_EQ(t->FindField("nope"), nullptr);
    try {
        t->FieldByName("nope");
        FAIL();
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.Message(), "Field 'nope' not found");
    }
    TField* f = t->Fields()[0];
    EXPECT_EQ(f->DisplayLabel(), "S");
    f->SetDisplayLabel("Denumire");
    EXPECT_EQ(f->DisplayLabel(), "Denumire");
    EXPECT_EQ(f->Index(), 0);
    EXPECT_EQ(f->Size(), 5);
    // Names joined by a semicolon give one value that holds a list in the order of the names.
    // Nothing was assigned, so both entries are null.
    EXPECT_EQ(t->FieldValues("I;S"), QVariant(QVariantList{QVariant(), QVariant()}));
}

// A field tells it is null without making its value, and answers as the
// value it hands out would, for every kind a record keeps, the empty values
// that are no null among them: browsing, weighed by a filter, in an edit
// and an insert not yet posted, and a calculated field beside them.
TEST(DataSetField, IsNullAnswersAsTheValueInEveryState)
{
    TMemTable t;
    struct TKind {
        const char* Name;
        TFieldType Type;
        // A set value of the type. Many look like nothing, such as 0, false, an empty text or
        // midnight, and must still not count as null.
        QVariant Empty;
    };
    const TKind kinds[] = {
        {"S", ftString, QString("")},
        {"W", ftWideString, QString("")},
        {"FC", ftFixedChar, QString(" ")},
        {"M", ftMemo, QString("")},
        {"WM", ftWideMemo, QString("")},
        {"BL", ftBlob, QByteArray("")},
        {"BY", ftBytes, QByteArray("\0", 1)},
        {"SI", ftSmallint, 0},
        {"I", ftInteger, 0},
        {"L", ftLargeint, qint64(0)},
        {"BO", ftBoolean, false},
        {"F", ftFloat, 0.0},
        {"CU", ftCurrency, 0.0},
        {"B", ftBCD, 0.0},
        {"FB", ftFMTBcd, 0.0},
        {"D", ftDate, QDate(1, 1, 1)},
        {"T", ftTime, QTime(0, 0)},
        {"DT", ftDateTime, QDateTime(QDate(1970, 1, 1), QTime(0, 0))},
        {"TS", ftTimeStamp, QDateTime(QDate(2024, 2, 29), QTime(23, 59))},
    };
    // The three text types with a fixed limit need a length; the others take 0.
    const auto sizeOf = [](TFieldType type) {
        return type == ftString || type == ftWideString || type == ftFixedChar ? 10 : 0;
    };
    for (const TKind& k : kinds)
        t.FieldDefs().Add(QLatin1String(k.Name), k.Type, sizeOf(k.Type));
    auto* calc = new TStringField(&t);
    calc->SetFieldName("CALC");
    calc->SetFieldKind(fkCalculated);
    t.OnCalcFields = [](TDataSet* ds) {
        if (!ds->FieldByName("I")->IsNull())
            ds->FieldByName("CALC")->SetAsString("calculat");
    };
    // The fields made from the definitions, and the calculated one beside them.
    for (const TKind& k : kinds) {
        // A table that has a field of one's own makes no default fields when it opens, so with
        // CALC present these have to be made by hand.
        TField* f = CreateDefaultField(k.Type, &t);
        f->SetFieldName(QLatin1String(k.Name));
        if (sizeOf(k.Type) > 0)
            f->SetSize(sizeOf(k.Type));
        f->SetDataSet(&t);
    }
    // Attached after the others, so that field i belongs to kinds[i]. The edit below assigns by
    // that index.
    calc->SetDataSet(&t);
    t.CreateDataSet();
    QVariantList empties, nulls;
    for (const TKind& k : kinds) {
        empties << k.Empty;
        nulls << QVariant();
    }
    t.AppendRecord(nulls);
    t.AppendRecord(empties);

    // Every field's answer beside its value's; null: how many are null.
    const auto nullFields = [&t](const char* where) {
        int count = 0;
        for (int i = 0; i < t.Fields().Count(); ++i) {
            const TField* f = t.Fields()[i];
            // The comparison is made for every field at each call, whatever count the caller
            // expects. The place is in the message, since the same line serves all the states.
            EXPECT_EQ(f->IsNull(), !f->Value().isValid()) << where << " " << qPrintable(f->FieldName());
            count += f->IsNull();
        }
        return count;
    };
    // Nineteen kinds and the calculated field make twenty.
    const int all = t.Fields().Count();
    t.First();
    EXPECT_EQ(nullFields("browsing the nulls"), all);
    t.Next();
    EXPECT_EQ(nullFields("browsing the empty values"), 0);

    std::vector<int> weighed;
    t.SetOnFilterRecord([&](TDataSet*, bool& accept) {
        weighed.push_back(nullFields("weighed by a filter"));
        accept = true;
    });
    t.SetFiltered(true);
    // One count for each record, in table order: the record of nulls first, then the one with
    // values.
    EXPECT_EQ(weighed, (std::vector<int>{all, 0}));
    t.SetFiltered(false);
    t.SetOnFilterRecord(nullptr);

    // An edit swaps them: the nulls get values, the values go.
    t.First();
    t.Edit();
    for (int i = 0; i < int(std::size(kinds)); ++i)
        t.Fields()[i]->SetValue(empties[i]);
    EXPECT_EQ(nullFields("an edit that set every value"), 0);
    t.Cancel();
    EXPECT_EQ(nullFields("the edit cancelled"), all);
    t.Last();
    t.Edit();
    t.FieldByName("S")->Clear();
    t.FieldByName("D")->Clear();
    t.FieldByName("BL")->Clear();
    EXPECT_EQ(nullFields("an edit that cleared three"), 3);
    t.Post();
    EXPECT_EQ(nullFields("the edit posted"), 3);

    t.Append();
    EXPECT_EQ(nullFields("a new record"), all);
    t.FieldByName("I")->SetAsInteger(7);
    t.FieldByName("M")->SetAsString("");
    EXPECT_EQ(nullFields("a new record with two values"), all - 3) << "the calculated field follows I";
    t.Cancel();
}

TEST(DataSetField, PersistentFieldsSurviveCloseAndCalculatedFieldsFollowTheRow)
{
    TMemTable t;
    auto* id = new TIntegerField(&t);
    id->SetFieldName("ID");
    id->SetDataSet(&t);
    auto* name = new TStringField(&t);
    name->SetFieldName("NAME");
    name->SetSize(10);
    name->SetDataSet(&t);
    auto* label = new TStringField(&t);
    label->SetFieldName("LABEL");
    label->SetFieldKind(fkCalculated);
    label->SetDataSet(&t);
    int calculations = 0;
    // Writing LABEL is allowed in here, while the same assignment from outside is refused below.
    t.OnCalcFields = [&](TDataSet* ds) {
        ++calculations;
        ds->FieldByName("LABEL")->SetAsString(ds->FieldByName("ID")->AsString() + ":" + ds->FieldByName("NAME")->AsString());
    };
    t.CreateDataSet();
    // The definitions are made from the fields that already exist, ID and NAME. LABEL is left out.
    EXPECT_EQ(t.FieldDefs().Count(), 2) << "calculated fields are not stored";
    t.AppendRecord({1, "one"});
    t.AppendRecord({2, "two"});
    EXPECT_EQ(Names(t, "LABEL"), "1:one 2:two");
    EXPECT_THROW(label->SetAsString("x"), EDatabaseError) << "only OnCalcFields writes it";
    t.First();
    t.Edit();
    name->SetAsString("uno");
    EXPECT_EQ(label->AsString(), "1:uno") << "recalculated after a change";
    t.Cancel();

    t.Close();
    // Fields made by hand stay when the table closes, and opening it again uses the same objects,
    // so pointers to them remain good.
    EXPECT_EQ(t.Fields().Count(), 3);
    EXPECT_EQ(t.FieldByName("id"), id);
    t.Open();
    EXPECT_EQ(t.FieldByName("id"), id);
    EXPECT_GT(calculations, 0);

    auto* stray = new TStringField(&t);
    stray->SetFieldName("STRAY");
    EXPECT_THROW(stray->SetDataSet(&t), EDatabaseError) << "not while open";

    // A persistent field destroyed (with its form) under an open table
    // closes the table rather than leave records without their field.
    delete name;
    EXPECT_FALSE(t.Active());
    // ID and LABEL are left.
    EXPECT_EQ(t.Fields().Count(), 2);
    // The handler reads NAME, which is gone, and FieldByName would throw. It has to be removed
    // before the table is opened and calculates again.
    t.OnCalcFields = nullptr;
    t.Open();
    t.AppendRecord({3});
    EXPECT_EQ(Names(t, "ID"), "3") << "opens again with the fields it has left";
}

// The fields made from the definitions live while the table is open; an open
// that fails after making them (here at the filter) leaves none behind to
// double the next open's.
TEST(DataSetField, DefaultFieldsLiveWhileTheTableIsOpen)
{
    TMemTable t;
    t.FieldDefs().Add("ID", ftInteger);
    t.FieldDefs().Add("NAME", ftString, 10);
    t.CreateDataSet();
    EXPECT_TRUE(t.DefaultFields());
    EXPECT_EQ(t.Fields().Count(), 2);
    t.Close();
    EXPECT_EQ(t.Fields().Count(), 0);

    // No field has this name. Setting the filter on a closed table is accepted, and the error
    // comes when the table opens.
    t.SetFilter("MISSING = 1");
    t.SetFiltered(true);
    EXPECT_THROW(t.Open(), EDatabaseError);
    t.SetFilter("");
    t.Open();
    // Two and not four: the fields made for the failed open are gone.
    EXPECT_EQ(t.Fields().Count(), 2);
    t.Close();

    // A field of one's own in place of the default ones.
    auto* id = new TIntegerField(&t);
    id->SetFieldName("ID");
    id->SetDataSet(&t);
    t.Open();
    EXPECT_FALSE(t.DefaultFields());
    // NAME is still defined, but one field made by hand is enough to stop the default ones, so it
    // has no field now.
    EXPECT_EQ(t.Fields().Count(), 1);
}

TEST(DataSetField, RegistryReplacesTheDefaultClass)
{
    // Field classes are registered for the program and not for one table, so the guard is taken
    // before anything is registered.
    TStateGuard state{PlatformState};
    class TMyDateTimeField : public TDateTimeField {
    public:
        using TDateTimeField::TDateTimeField;
    };
    RegisterDefaultFieldClass<TMyDateTimeField>(ftDateTime);
    auto t = OneOfEach();
    EXPECT_NE(dynamic_cast<TMyDateTimeField*>(t->FieldByName("DT")), nullptr);
    // The registration is for ftDateTime alone, so a plain date field keeps its class.
    EXPECT_EQ(dynamic_cast<TMyDateTimeField*>(t->FieldByName("D")), nullptr);
    // A null class takes the registration back, as the table opened after this shows.
    SetDefaultFieldClass(ftDateTime, nullptr);
    auto plain = OneOfEach();
    EXPECT_EQ(dynamic_cast<TMyDateTimeField*>(plain->FieldByName("DT")), nullptr);
}

TEST(DataSetField, TypedCharactersFitTheField)
{
    auto t = OneOfEach();
    // Each character is asked about by itself. An integer takes digits and signs, a float also e
    // and E for the exponent, and a text anything, so S has no bad ones.
    const struct {
        const char* field;
        const char* good;
        const char* bad;
    } cases[] = {
        {"I", "0123456789+-", "a.,E "},
        {"F", "0123456789+-eE", "a "},
        {"S", "a ?!é", ""},
    };
    for (const auto& c : cases) {
        const TField* f = t->FieldByName(c.field);
        // Decoded first, because é is two bytes in UTF-8 and would otherwise be tried as two wrong
        // characters.
        for (QChar ch : QString::fromUtf8(c.good))
            EXPECT_TRUE(f->IsValidChar(ch)) << c.field << " " << QString(ch).toStdString();
        for (QChar ch : QString::fromUtf8(c.bad))
            EXPECT_FALSE(f->IsValidChar(ch)) << c.field << " " << QString(ch).toStdString();
    }
}

// A text keeps every character it was given through the record and a post,
// a leading byte-order mark (pasted from a file) included.
TEST(DataSetField, TextsKeepEveryCharacterThroughTheRecord)
{
    // The mark stands in front, twice in front, in the middle and alone, beside letters outside
    // Latin-1. A decoder that drops a leading mark would turn the last text into an empty one.
    const QString texts[] = {
        QStringLiteral("\uFEFFSELECT 1 "), QStringLiteral("\uFEFF\uFEFFx"), QStringLiteral("a\uFEFFb"),
        QStringLiteral("\u0103\u00EEr\u0219"), QStringLiteral("\uFEFF"),
    };
    for (const QString& text : texts) {
        SCOPED_TRACE(text.toStdString());
        auto t = OneOfEach();
        t->FieldByName("M")->SetAsString(text);
        t->Post();
        EXPECT_EQ(t->FieldByName("M")->AsString(), text);
    }
}
