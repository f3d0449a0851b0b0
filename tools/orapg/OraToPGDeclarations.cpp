// Declarations, assignments (package variables become session settings),
// expression statements, the CREATE PACKAGE frame and the type mapping.
#include "tools/orapg/OraToPGTools.h"

#include "platform/StrUtils.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/MemTable.h"
#include "tools/orapg/OraToPGSupport.h"
#include "tools/orapg/ParseTree.h"

#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace {

QString CompactUpper(const QString& type) { return RemoveBlanks(type).toUpper(); }

} // namespace

// Oracle keeps a value to its declared scale and length (rounding a number,
// refusing a longer text): the PostgreSQL type keeps both, where the bare
// "varchar" and "numeric" would keep anything. A DATE holds the time of
// day (timestamp(0), not date), a CHAR its blanks (char(n), not the text
// unchanged), an INTEGER 38 digits and a PLS_INTEGER a 32-bit integer.
QString TOracleToPostGre::MapDataType(const QString& Type)
{
    const QString t = CompactUpper(Type);
    // The length of a text, without Oracle's unit (BYTE, CHAR).
    const auto length = [&t]() {
        const qsizetype open = t.indexOf(QLatin1Char('('));
        if (open < 0 || !t.endsWith(QLatin1Char(')')))
            return QString();
        QString n = t.mid(open + 1, t.size() - open - 2);
        n.remove(u"BYTE"_s).remove(u"CHAR"_s);
        return IsInt32Text(n) ? u"("_s + n + u")"_s : QString();
    };
    if (t.startsWith(u"VARCHAR"_s) || t.startsWith(u"NVARCHAR"_s))
        return u"varchar"_s + length();
    // A CHAR keeps its blanks; PostgreSQL's pads it to its length too.
    if (const int fixed = OraValueTypeOfName(Type).CharLength; fixed > 0)
        return u"char("_s + QString::number(fixed) + u")"_s;
    if (t.startsWith(u"CLOB"_s) || t.startsWith(u"NCLOB"_s))
        return u"varchar"_s;
    if (t.startsWith(u"PLS_INTEGER"_s) || t.startsWith(u"BINARY_INTEGER"_s))
        return u"integer"_s;
    if (t.startsWith(u"INTEGER"_s))
        return u"numeric(38)"_s;
    // An Oracle DATE holds the time of day, to the second.
    if (t.startsWith(u"DATE"_s))
        return u"timestamp(0)"_s;
    if (t.startsWith(u"NUMBER"_s) || t.startsWith(u"NUMERIC"_s)) {
        const qsizetype open = t.indexOf(QLatin1Char('('));
        if (open < 0 || !t.endsWith(QLatin1Char(')')))
            return u"numeric"_s;
        QString digits = t.mid(open + 1, t.size() - open - 2);
        digits.replace(u"*"_s, u"38"_s);
        return u"numeric("_s + digits + u")"_s;
    }
    if (t.startsWith(u"FLOAT"_s))
        return u"numeric"_s;
    if (t.contains(u"%ROWTYPE"_s))
        return u"RECORD"_s;
    if (t.contains(u"CURSOR"_s))
        return u"REFCURSOR"_s;
    if (t.contains(u"ROWID"_s))
        return u"NUMERIC"_s;
    return Type;
}

bool TOracleToPostGre::IsNumericType(const QString& Type, bool& HasScale)
{
    const QString t = CompactUpper(Type);
    HasScale = false;
    if (t.startsWith(u"NUMBER"_s)) {
        const qsizetype open = t.indexOf(QLatin1Char('('));
        const qsizetype close = t.indexOf(QLatin1Char(')'));
        HasScale = open >= 0 && close > open && t.mid(open, close - open).contains(QLatin1Char(','));
    }
    return t.startsWith(u"INTEGER"_s) || t.startsWith(u"NUMBER"_s) || t.startsWith(u"PLS_INTEGER"_s) ||
           t.startsWith(u"NUMERIC"_s);
}

bool TOracleToPostGre::FindKnownKey(TMemTable& Table, TKeyIndex& Index, const QStringList& Fields,
                                    const QStringList& Key)
{
    auto joined = [](const QStringList& values) { return values.join(QChar(0)); };
    if (Table.RecordCount() != Index.Count) {
        Index.Rows.clear();
        Index.Count = Table.RecordCount();
        QList<TField*> fields;
        for (const QString& f : Fields)
            fields.append(Table.FieldByName(f));
        QStringList values;
        for (Table.First(); !Table.Eof(); Table.Next()) {
            values.clear();
            for (TField* f : fields)
                values.append(f->AsString());
            const QString key = joined(values);
            if (!Index.Rows.contains(key))
                Index.Rows.insert(key, Table.RecNo());
        }
    }
    const auto row = Index.Rows.constFind(joined(Key));
    if (row == Index.Rows.cend())
        return false;
    Table.SetRecNo(*row);
    return true;
}

bool TOracleToPostGre::FindGlobalVariable(const QString& Name, QString& Type, QString& Prefix)
{
    Type.clear();
    Prefix.clear();
    if (!FVarGlobale)
        return false;
    QStringList pieces;
    SplitByChar(Name.toUpper(), QLatin1Char('.'), pieces);
    auto current = [&](const QString& variable) {
        if (!FindKnownKey(*FVarGlobale, FVarGlobaleIndex, {u"Nume"_s}, {variable}))
            return false;
        Type = FVarGlobale->FieldByName(u"TipData"_s)->AsString();
        Prefix = FPackageName;
        return true;
    };
    // A local variable or parameter hides the package's.
    if (pieces.size() == 1)
        return !FNames.Local(Trim(pieces[0])) && current(pieces[0]);
    if (pieces.size() < 2)
        return false;
    if (pieces[0].compare(FPackageName, Qt::CaseInsensitive) == 0 && current(pieces[1]))
        return true;
    if (!FindKnownKey(*FFunctiiSet, FFunctiiSetIndex, {u"NumeSkema"_s, u"NumePacket"_s, u"NumeVarGlobala"_s},
                      {SkemaOraVozive.toUpper(), pieces[0], pieces[1]}))
        return false;
    Type = FFunctiiSet->FieldByName(u"TipData"_s)->AsString();
    Prefix = pieces[0];
    return true;
}

void TOracleToPostGre::PerformAsignment(const TNode& aNode)
{
    const TNode statement = Child(aNode, u"assignment_statement"_s);
    const TNode leftNode = Child(statement, u"left"_s);
    const TNode rightNode = Child(statement, u"right"_s);
    if (leftNode.isNull() || rightNode.isNull()) {
        Untranslatable(u"atribuire incompleta"_s);
        return;
    }
    TStringResult left;
    {
        TFlagScope target(W.inAnalizaElementLeft, true);
        left = GetExpression(leftNode, false);
    }
    QString type, prefix;
    const bool global = FindGlobalVariable(left.Ora, type, prefix);
    // A function that writes arguments back makes the assignment a SELECT
    // that reads its value and theirs.
    W.FAssignTarget = global ? QString() : left.PG;
    const TStringResult right = Operand(rightNode);
    W.FAssignTarget.clear();
    FOraOutput.append(left.Ora + u" := "_s + right.Ora + u";"_s);
    if (inGetInfoVarGlobale)
        return;
    if (!W.FAssignStatement.isEmpty()) {
        FPGOutput.append(std::exchange(W.FAssignStatement, {}) + u";"_s);
        return;
    }

    // The value becomes of the target's kind as Oracle converts it.
    if (global) {
        const QString variable = RemoveFirstCI(left.PG, prefix + u"."_s);
        FPGOutput.append(u"perform set_config('"_s + prefix + u"."_s + variable + u"',("_s +
                         Stored(right, OraValueTypeOfName(type)) + u")::varchar,false);"_s);
        return;
    }
    FPGOutput.append(left.PG + u" := "_s + Stored(right, FNames.VariableType(left.Ora)) + u";"_s);
    // A text constant read into a variable declared as a number: the
    // declaration of this block becomes text.
    if (!right.PG.startsWith(u"(SELECT PKG_CATEGCONST_GETVALCONSTANTA.ZQE_RESULT"_s, Qt::CaseInsensitive))
        return;
    const int declare = GetIndexOf(u"DECLARE"_s);
    if (declare < 0)
        return;
    FNames.SetLocalType(Trim(left.Ora).toUpper(), {TOraType::Text, 0});
    const QString numeric = left.PG.toUpper() + u" NUMERIC;"_s;
    for (qsizetype i = declare + 1; i < FPGOutput.size(); ++i) {
        if (FPGOutput[i].compare(u"BEGIN"_s, Qt::CaseInsensitive) == 0)
            break;
        if (FPGOutput[i].compare(numeric, Qt::CaseInsensitive) == 0)
            FPGOutput[i] = left.PG + u" character varying;"_s;
    }
}

void TOracleToPostGre::PerformVarDecl(const TNode& aNode, bool /*inCreatePackageBody*/)
{
    if (const TNode v = Child(aNode, u"variable_declaration_statement"_s); !v.isNull())
        DeclareVariable(v, u"variable_name"_s, false);
    else if (const TNode c = Child(aNode, u"constant_declaration_statement"_s); !c.isNull())
        DeclareVariable(c, u"constant_name"_s, true);
}

// Inside a function a constant is declared like a variable, as CONSTANT:
// the body reads it by name.
void TOracleToPostGre::DeclareVariable(const TNode& V, const QString& NameElement, bool isConstant)
{
    const TNode full = ChildPath(V, {NameElement, u"full_name"_s});
    const TNode value = ChildPath(V, {u"datatype"_s, u"value"_s});
    if (full.isNull() || value.isNull())
        return;
    const QString name = NodeText(full);
    const QString type = NodeText(value);
    TStringResult initial;
    if (const TNode d = Child(V, u"default_value"_s); !d.isNull())
        initial = Operand(d);
    const bool packageLevel = W.FCurrentFunctionName.isEmpty();
    const TOraValueType kind = FNames.DeclaredType(type);
    if (!packageLevel)
        FNames.AddLocal(name, kind, FNames.DeclaredRow(type), isConstant, IsRecordType(type));
    initial.PG = Stored(initial, kind);
    if (inGetInfoVarGlobale && packageLevel)
        FVarGlobale->AppendRecord({name.toUpper(), name, type, initial.Ora});

    const QString constant = isConstant && !initial.Ora.isEmpty() ? u" CONSTANT "_s : u" "_s;
    TStringResult line(name + (isConstant ? u" CONSTANT "_s : u" "_s) + type, name + constant + PgDeclaredType(type));
    if (!initial.Ora.isEmpty())
        line += TStringResult(u" := "_s + initial.Ora, u" := "_s + initial.PG);
    line += u";"_s;
    FOraOutput.append(line.Ora);
    if (!packageLevel)
        FPGOutput.append(line.PG);
}

// PL/pgSQL declares no types: a collection type is left to translate by hand.
void TOracleToPostGre::PerformTableTypeDecl(const TNode& aNode)
{
    Untranslatable(u"TYPE ... IS TABLE OF"_s);
    const TNode declaration = Child(aNode, u"declare_nested_table_type"_s);
    const QString name = NodeText(Child(declaration, u"full_name"_s));
    const QString element = NodeText(ChildPath(declaration, {u"element_type"_s, u"value"_s}));
    AddLine(TStringResult::Both(u"TYPE "_s + name + u" IS TABLE OF "_s + element + u";"_s));
}

void TOracleToPostGre::PerformCreatePackage(const TNode& aNode)
{
    W.FisPackageBody = false;
    TNode package = Child(aNode, u"create_package_body_statement"_s);
    if (!package.isNull())
        W.FisPackageBody = true;
    else
        package = Child(aNode, u"create_package_statement"_s);
    QString header = u"CREATE OR REPLACE PACKAGE "_s;
    if (package.isNull()) {
        FOraOutput.append(header);
        return;
    }
    const QString name = NodeText(ChildPath(package, {u"package_name"_s, u"full_name"_s}));
    if (W.FisPackageBody)
        header += u" BODY "_s;
    header += name;
    if (W.FisPackageBody && !name.isEmpty())
        header += u" IS "_s;
    FOraOutput.append(header);
    if (const TNode declarations = Child(package, u"declare_section"_s); !declarations.isNull())
        ParcurgeStatements(declarations);
    FOraOutput.append(u"END "_s + name + u" ;"_s);
}

void TOracleToPostGre::PerformBasicStmt(const TNode& aNode)
{
    const TNode statement = Child(aNode, u"plsql_basic_statement"_s);
    if (statement.isNull()) {
        Untranslatable(u"instructiune goala"_s);
        return;
    }
    AddLine(Operand(Child(statement, u"expression"_s)) + u";"_s);
}

// A record of a cursor's rows is a RECORD; one of a table's rows keeps the
// table's row type, so that its fields exist before it is filled.
QString TOracleToPostGre::PgDeclaredType(const QString& Type) const
{
    const qsizetype rowType = Type.indexOf(u"%ROWTYPE"_s, 0, Qt::CaseInsensitive);
    if (rowType > 0 && !FNames.IsCursor(Trim(Type.left(rowType)).toUpper()))
        return Trim(Type);
    return MapDataType(Type);
}
