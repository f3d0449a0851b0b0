// Declarations, assignments (package variables become session settings),
// expression statements, the CREATE PACKAGE frame and the type mapping.
#include "tools/orapg/OraToPGFamilies.h"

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
QString MapDataType(const QString& Type)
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

bool IsNumericType(const QString& Type, bool& HasScale)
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

bool TOracleToPostGre::FindGlobalVariable(const QString& Name, QString& Type, QString& Prefix)
{
    Type.clear();
    Prefix.clear();
    if (FCatalogue.Freed())
        return false;
    QStringList pieces;
    SplitByChar(Name.toUpper(), QLatin1Char('.'), pieces);
    auto current = [&](const QString& variable) {
        if (!FCatalogue.HasVarGlobale() ||
            !FindKnownKey(FCatalogue.FVarGlobale(), FCatalogue.FVarGlobaleIndex, {u"Nume"}, {variable}))
            return false;
        Type = FCatalogue.FVarGlobale().FieldByName(u"TipData"_s)->AsString();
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
    if (!FindKnownKey(FCatalogue.FFunctiiSet(), FCatalogue.FFunctiiSetIndex,
                      {u"NumeSkema", u"NumePacket", u"NumeVarGlobala"},
                      {SkemaOraVozive.toUpper(), pieces[0], pieces[1]}))
        return false;
    Type = FCatalogue.FFunctiiSet().FieldByName(u"TipData"_s)->AsString();
    Prefix = pieces[0];
    return true;
}

void TOraDeclarations::PerformAsignment(const TNode& aNode)
{
    const TNode statement = Child(aNode, u"assignment_statement"_s);
    const TNode leftNode = Child(statement, u"left"_s);
    const TNode rightNode = Child(statement, u"right"_s);
    if (leftNode.isNull() || rightNode.isNull()) {
        T.Untranslatable(u"atribuire incompleta"_s);
        return;
    }
    TStringResult left;
    {
        TFlagScope target(T.W.inAnalizaElementLeft, true);
        left = T.GetExpression(leftNode, false);
    }
    QString type, prefix;
    const bool global = T.FindGlobalVariable(left.Ora, type, prefix);
    // A function that writes arguments back makes the assignment a SELECT
    // that reads its value and theirs.
    T.W.FAssignTarget = global ? QString() : left.PG;
    const TStringResult right = T.Operand(rightNode);
    T.W.FAssignTarget.clear();
    T.FOraOutput.append(left.Ora + u" := "_s + right.Ora + u";"_s);
    if (T.inGetInfoVarGlobale)
        return;
    if (!T.W.FAssignStatement.isEmpty()) {
        T.FPGOutput.append(std::exchange(T.W.FAssignStatement, {}) + u";"_s);
        return;
    }

    // The value becomes of the target's kind as Oracle converts it.
    if (global) {
        const QString variable = RemoveFirstCI(left.PG, prefix + u"."_s);
        T.FPGOutput.append(u"perform set_config('"_s + prefix + u"."_s + variable + u"',("_s +
                           TOraExpressions(T).Stored(right, OraValueTypeOfName(type)) + u")::varchar,false);"_s);
        return;
    }
    T.FPGOutput.append(left.PG + u" := "_s + TOraExpressions(T).Stored(right, T.FNames.VariableType(left.Ora)) +
                       u";"_s);
    // A text constant read into a variable declared as a number: the
    // declaration of this block becomes text.
    if (!right.PG.startsWith(u"(SELECT PKG_CATEGCONST_GETVALCONSTANTA.ZQE_RESULT"_s, Qt::CaseInsensitive))
        return;
    const int declare = T.GetIndexOf(u"DECLARE"_s);
    if (declare < 0)
        return;
    T.FNames.SetLocalType(Trim(left.Ora).toUpper(), {TOraType::Text, 0});
    const QString numeric = left.PG.toUpper() + u" NUMERIC;"_s;
    for (qsizetype i = declare + 1; i < T.FPGOutput.size(); ++i) {
        if (T.FPGOutput[i].compare(u"BEGIN"_s, Qt::CaseInsensitive) == 0)
            break;
        if (T.FPGOutput[i].compare(numeric, Qt::CaseInsensitive) == 0)
            T.FPGOutput[i] = left.PG + u" character varying;"_s;
    }
}

void TOraDeclarations::PerformVarDecl(const TNode& aNode, bool /*inCreatePackageBody*/)
{
    if (const TNode v = Child(aNode, u"variable_declaration_statement"_s); !v.isNull())
        DeclareVariable(v, u"variable_name"_s, false);
    else if (const TNode c = Child(aNode, u"constant_declaration_statement"_s); !c.isNull())
        DeclareVariable(c, u"constant_name"_s, true);
}

// Inside a function a constant is declared like a variable, as CONSTANT:
// the body reads it by name.
void TOraDeclarations::DeclareVariable(const TNode& V, const QString& NameElement, bool isConstant)
{
    const TNode full = ChildPath(V, {NameElement, u"full_name"_s});
    const TNode value = ChildPath(V, {u"datatype"_s, u"value"_s});
    if (full.isNull() || value.isNull())
        return;
    const QString name = NodeText(full);
    const QString type = NodeText(value);
    TStringResult initial;
    if (const TNode d = Child(V, u"default_value"_s); !d.isNull())
        initial = T.Operand(d);
    const bool packageLevel = T.W.FCurrentFunctionName.isEmpty();
    const TOraValueType kind = T.FNames.DeclaredType(type);
    if (!packageLevel)
        T.FNames.AddLocal(name, kind, T.FNames.DeclaredRow(type), isConstant, IsRecordType(type));
    initial.PG = TOraExpressions(T).Stored(initial, kind);
    if (T.inGetInfoVarGlobale && packageLevel)
        T.FCatalogue.FVarGlobale().AppendRecord({name.toUpper(), name, type, initial.Ora});

    const QString constant = isConstant && !initial.Ora.isEmpty() ? u" CONSTANT "_s : u" "_s;
    TStringResult line(name + (isConstant ? u" CONSTANT "_s : u" "_s) + type, name + constant + PgDeclaredType(type));
    if (!initial.Ora.isEmpty())
        line += TStringResult(u" := "_s + initial.Ora, u" := "_s + initial.PG);
    line += u";"_s;
    T.FOraOutput.append(line.Ora);
    if (!packageLevel)
        T.FPGOutput.append(line.PG);
}

// PL/pgSQL declares no types: a collection type is left to translate by hand.
void TOraDeclarations::PerformTableTypeDecl(const TNode& aNode)
{
    T.Untranslatable(u"TYPE ... IS TABLE OF"_s);
    const TNode declaration = Child(aNode, u"declare_nested_table_type"_s);
    const QString name = NodeText(Child(declaration, u"full_name"_s));
    const QString element = NodeText(ChildPath(declaration, {u"element_type"_s, u"value"_s}));
    T.AddLine(TStringResult::Both(u"TYPE "_s + name + u" IS TABLE OF "_s + element + u";"_s));
}

void TOraDeclarations::PerformCreatePackage(const TNode& aNode)
{
    T.W.FisPackageBody = false;
    TNode package = Child(aNode, u"create_package_body_statement"_s);
    if (!package.isNull())
        T.W.FisPackageBody = true;
    else
        package = Child(aNode, u"create_package_statement"_s);
    QString header = u"CREATE OR REPLACE PACKAGE "_s;
    if (package.isNull()) {
        T.FOraOutput.append(header);
        return;
    }
    const QString name = NodeText(ChildPath(package, {u"package_name"_s, u"full_name"_s}));
    if (T.W.FisPackageBody)
        header += u" BODY "_s;
    header += name;
    if (T.W.FisPackageBody && !name.isEmpty())
        header += u" IS "_s;
    T.FOraOutput.append(header);
    if (const TNode declarations = Child(package, u"declare_section"_s); !declarations.isNull())
        T.ParcurgeStatements(declarations);
    T.FOraOutput.append(u"END "_s + name + u" ;"_s);
}

void TOraDeclarations::PerformBasicStmt(const TNode& aNode)
{
    const TNode statement = Child(aNode, u"plsql_basic_statement"_s);
    if (statement.isNull()) {
        T.Untranslatable(u"instructiune goala"_s);
        return;
    }
    T.AddLine(T.Operand(Child(statement, u"expression"_s)) + u";"_s);
}

// A record of a cursor's rows is a RECORD; one of a table's rows keeps the
// table's row type, so that its fields exist before it is filled.
QString TOraDeclarations::PgDeclaredType(const QString& Type) const
{
    const qsizetype rowType = Type.indexOf(u"%ROWTYPE"_s, 0, Qt::CaseInsensitive);
    if (rowType > 0 && !T.FNames.IsCursor(Trim(Type.left(rowType)).toUpper()))
        return Trim(Type);
    return MapDataType(Type);
}
