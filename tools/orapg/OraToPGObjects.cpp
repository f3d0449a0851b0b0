// Functions and procedures become plpgsql functions (a function returns its
// value through the first INOUT parameter ZQE_Result), views stay views.
#include "tools/orapg/OraToPGFamilies.h"

#include "framework/core/TextLines.h"
#include "platform/StrUtils.h"
#include "platform/dataset/MemTable.h"
#include "tools/orapg/OraToPGSupport.h"
#include "tools/orapg/ParseTree.h"

using namespace Qt::Literals::StringLiterals;

// The working state of one function or procedure.
struct TOraRoutines::TRoutine {
    QString Name;
    QString OraParams;
    QString PGParams;
    int Count = 0;
    int PGCount = 0;
    int OutCount = 0;
    int BodyIndex = -1;
    int DeclareIndex = -1;
    // A parameter with a default has been written: PostgreSQL wants one on
    // every parameter after it.
    bool Defaulted = false;
    // The statements the body starts with: OUT parameters set to NULL, and
    // the empty text a text parameter was given made NULL.
    QStringList Starts;
};

namespace {

struct TParameter {
    QString Name, Mode, Type;
    TNode Default;
};

TParameter ReadParameter(const TNode& p)
{
    return {NodeText(ChildPath(p, {u"name"_s, u"full_name"_s})), NodeText(Child(p, u"mode"_s)),
            NodeText(ChildPath(p, {u"datatype"_s, u"value"_s})), Child(p, u"default_value"_s)};
}

QString RoutineName(const TNode& node, const QString& nameElement)
{
    return NodeText(ChildPath(node, {nameElement, u"full_name"_s})).remove(QLatin1Char('"'));
}

// The function or procedure node of a statement, and whether it has a body.
TNode FunctionNode(const TNode& statement, bool& definition)
{
    const TNode wrapper = Child(statement, u"create_function_statement"_s);
    const TNode search = wrapper.isNull() ? statement : wrapper;
    TNode f = Child(search, u"function_specification_statement"_s);
    definition = !f.isNull();
    return definition ? f : Child(search, u"function_declare_statement"_s);
}

TNode ProcedureNode(const TNode& statement, bool& definition, bool& create)
{
    definition = create = false;
    TNode p = Child(statement, u"procedure_specification_statement"_s);
    if (!p.isNull()) {
        definition = true;
        return p;
    }
    p = Child(statement, u"procedure_declare_statement"_s);
    if (!p.isNull())
        return p;
    const TNode c = Child(statement, u"create_procedure_statement"_s);
    create = !c.isNull();
    return Child(c, u"procedure_specification_statement"_s);
}

TOraRoutine RoutineParameters(const TNode& routine, bool isFunction)
{
    TOraRoutine r;
    r.IsFunction = isFunction;
    if (isFunction)
        r.ReturnType = NodeText(ChildPath(routine, {u"return_datatype"_s, u"value"_s}));
    for (TNode p = ChildPath(routine, {u"parameter_declaration_list"_s, u"parameter_declaration"_s}); !p.isNull();
         p = p.nextSiblingElement()) {
        const TParameter a = ReadParameter(p);
        r.Parameters.append({a.Name, a.Mode, a.Type, !a.Default.isNull()});
    }
    return r;
}

} // namespace

// A call may come before the routine it calls, in the same text or package:
// the parameters of every routine are known before the walk.
void TOraRoutines::LearnRoutines(const TNode& Statements)
{
    for (TNode s = Child(Statements, u"statement"); !s.isNull(); s = s.nextSiblingElement()) {
        const QString type = NodeAttribute(s, u"type"_s);
        bool definition = false, create = false;
        if (type == u"sstplsql_createpackage"_s) {
            for (const char16_t* package : {u"create_package_body_statement", u"create_package_statement"})
                LearnRoutines(ChildPath(s, {QStringView(package), u"declare_section"}));
        } else if (type == u"sstplsql_createfunction"_s) {
            const TNode f = FunctionNode(s, definition);
            if (!f.isNull())
                T.Schema.AddRoutine(T.FPackageName, RoutineName(f, u"function_name"_s), RoutineParameters(f, true));
        } else if (type == u"sstplsql_createprocedure"_s) {
            const TNode p = ProcedureNode(s, definition, create);
            if (!p.isNull())
                T.Schema.AddRoutine(T.FPackageName, RoutineName(p, u"procedure_name"_s), RoutineParameters(p, false));
        }
    }
}

// One parameter in both lists, the PostgreSQL one of mode PgMode (its own
// when empty).
void TOraRoutines::AddParameter(const TNode& P, const QString& PgMode, TRoutine& R)
{
    const TParameter a = ReadParameter(P);
    const TStringResult d = a.Default.isNull() ? TStringResult() : T.GetExpression(a.Default, false);
    const TOraValueType kind = T.FNames.DeclaredType(a.Type);
    T.FNames.AddLocal(a.Name, kind, T.FNames.DeclaredRow(a.Type), false, IsRecordType(a.Type));
    R.OraParams += a.Name + u" "_s + a.Mode + u" "_s + a.Type;
    if (!d.Ora.isEmpty())
        R.OraParams += u" default "_s + d.Ora;
    const QString type = ParameterType(a.Type);
    R.PGParams += a.Name + u" "_s + (PgMode.isEmpty() ? a.Mode : PgMode) + u" "_s + type;
    // A call that leaves out the parameters with defaults gets them; the
    // ones after (which Oracle's calls give, by place or by name) get NULL
    // for a default, which PostgreSQL wants of every one after a default.
    if (!d.PG.isEmpty()) {
        R.PGParams += u" default "_s + TOraExpressions(T).Stored(d, kind);
        R.Defaulted = true;
    } else if (R.Defaulted) {
        R.PGParams += u" DEFAULT NULL"_s;
    }
    // The function takes an INOUT parameter for an OUT one, whose argument
    // holds the caller's value: Oracle's OUT parameter starts at NULL. A
    // PostgreSQL caller may give the empty text, which is NULL in Oracle.
    if (TOraParameter{a.Name, a.Mode, a.Type, false}.OutOnly())
        R.Starts.append(a.Name + u" := NULL;"_s);
    else if (type.startsWith(u"varchar"_s))
        R.Starts.append(a.Name + u" := nullif("_s + a.Name + u", '');"_s);
}

void TOraRoutines::FunctionParameters(const TNode& F, const QString& ReturnType, TRoutine& R)
{
    R.PGParams = u"(ZQE_Result INOUT "_s + MapDataType(ReturnType);
    T.W.FReturnKind = T.FNames.DeclaredType(ReturnType);
    const TNode list = Child(F, u"parameter_declaration_list"_s);
    if (!list.isNull()) {
        R.OraParams = u"("_s;
        for (TNode p = Child(list, u"parameter_declaration"_s); !p.isNull(); p = p.nextSiblingElement()) {
            if (++R.Count > 1)
                R.OraParams += u","_s;
            R.PGParams += u","_s;
            AddParameter(p, u"INOUT"_s, R);
        }
        R.OraParams += u")"_s;
    }
    if (R.Count != 0) {
        R.PGCount = R.Count + 1;
    } else {
        R.PGParams += u", FakeParam INOUT numeric"_s;
        R.PGCount = 2;
    }
    // A last parameter beyond the source's: called from SQL (its default) a
    // function gives NULL for a row not found, as Oracle's does, called
    // from the translated PL/SQL (false) it raises NO_DATA_FOUND. Without
    // it the two calls could not be told apart.
    R.PGParams += u", zqe_sql boolean DEFAULT true)"_s;
}

void TOraRoutines::ProcedureParameters(const TNode& P, TRoutine& R)
{
    const TNode list = Child(P, u"parameter_declaration_list"_s);
    if (list.isNull()) {
        R.PGParams = u"()"_s;
        return;
    }
    const TNode first = Child(list, u"parameter_declaration"_s);
    for (TNode p = first; !p.isNull(); p = p.nextSiblingElement())
        if (NodeText(Child(p, u"mode"_s)).toUpper().contains(u"OUT"_s))
            ++R.OutCount;
    R.OraParams = R.PGParams = u"("_s;
    for (TNode p = first; !p.isNull(); p = p.nextSiblingElement()) {
        if (++R.Count > 1) {
            R.OraParams += u","_s;
            R.PGParams += u","_s;
        }
        AddParameter(p, R.OutCount > 0 ? u"INOUT"_s : QString(), R);
    }
    R.OraParams += u")"_s;
    R.PGCount = R.Count;
    if (R.OutCount == 1 && R.Count == 1) {
        R.PGParams += u", FakeParam INOUT numeric"_s;
        R.PGCount = 2;
    }
    R.PGParams += u")"_s;
}

// A parameter of a table's row type is of the table's composite type: as
// RECORD (the PL/pgSQL declaration of a cursor's rows) no call could give
// it a row. A cursor's row type has no such type.
QString TOraRoutines::ParameterType(const QString& Type)
{
    const qsizetype rowType = Type.indexOf(u"%ROWTYPE"_s, 0, Qt::CaseInsensitive);
    if (rowType <= 0)
        return MapDataType(Type);
    const QString source = Trim(Type.left(rowType));
    if (T.FNames.IsCursor(source.toUpper()))
        T.Untranslatable(u"parametru de tipul randului unui cursor"_s);
    return source;
}

bool IsRecordType(const QString& Type)
{
    return Type.contains(u"%ROWTYPE"_s, Qt::CaseInsensitive) ||
           Trim(Type).compare(u"RECORD"_s, Qt::CaseInsensitive) == 0;
}

// The two empty lines, the headers, the registration while a schema is read,
// and the body: "$BODY$", the declarations after "DECLARE", the statements
// after "begin".
void TOraRoutines::WriteHeaderAndBody(const TNode& Node, TRoutine& R, const QString& Kind, const QString& OraHeader,
                                      const QStringList& PGHeader)
{
    T.FOraOutput << QString() << QString() << OraHeader;
    T.FPGOutput << QString() << QString() << PGHeader;
    if (!T.FPackageName.isEmpty())
        T.FListaFunctii.append(T.FPackageName + u"_"_s + R.Name);
    if (T.inGetInfoFunctiiZQE &&
        !T.FCatalogue.FFunctii().FindKey({T.SkemaOraVozive.toUpper(), T.FPackageName.toUpper(), R.Name.toUpper()}))
        T.AddFunctionRow(R.Name, R.Count, R.PGCount, Kind, 1);

    T.FPGOutput.append(u"$BODY$"_s);
    R.BodyIndex = int(T.FPGOutput.size() - 1);
    // The package's analysis learns only the variables declared outside its
    // routines (a routine is never walked inside another: InsideRoutine),
    // and a routine's body was most of its time: the body is left to the
    // final pass.
    if (T.inGetInfoVarGlobale)
        return;
    if (const TNode declarations = Child(Node, u"declaration_section"_s); !declarations.isNull()) {
        T.FPGOutput.append(u"DECLARE"_s);
        R.DeclareIndex = int(T.FPGOutput.size() - 1);
        const TDepthScope inDeclarations(T.W.FInDeclarations);
        T.ParcurgeStatements(declarations);
    }
    if (const TNode body = Child(Node, u"body_statement_list"_s); !body.isNull()) {
        T.FOraOutput.append(u"BEGIN"_s);
        T.FPGOutput.append(u"begin"_s);
        T.WriteDeclarationStops();
        T.FPGOutput << R.Starts;
        const TDepthScope inBody(T.W.FBodyDepth);
        // A function that reads rows into variables gives NULL for a row
        // not found when called from SQL.
        TOraStatements(T).WriteBodyWithHandlers(body, Child(Node, u"exception_clause"_s),
                                                Kind == u"FUNCTION"_s && (TParseTree::Contains(body, u"into_list") ||
                                                                          TParseTree::Contains(body, u"into_clause")));
        T.FOraOutput << u"END;"_s << QString() << QString();
    }
}

void TOraRoutines::EnsureDeclare(TRoutine& R)
{
    if (R.DeclareIndex >= 0)
        return;
    R.DeclareIndex = R.BodyIndex + 1;
    T.FPGOutput.insert(R.DeclareIndex, u"DECLARE"_s);
}

// Record variables of the loops, then the local copies of package variables
// read by SELECT ... INTO, go right after "DECLARE" (the copies first). The
// copies are written back right after each statement that reads them
// (PerformStmt), not once before the routine's end: a RETURN or an error
// before the end would lose them, and what follows would read the old
// value.
void TOraRoutines::WriteEpilogue(TRoutine& R)
{
    T.W.FCurrentFunctionName.clear();
    T.W.FDeclarationStops.clear();
    // The implicit cursor is counted after every SQL statement; a routine
    // that never reads it keeps none of the counts.
    if (R.BodyIndex >= 0 && !T.W.FRowCountRead) {
        qsizetype kept = R.BodyIndex;
        for (qsizetype i = R.BodyIndex; i < T.FPGOutput.size(); ++i)
            if (!IsImplicitCursorLine(T.FPGOutput[i]))
                T.FPGOutput[kept++] = std::move(T.FPGOutput[i]);
        T.FPGOutput.resize(kept);
    }
    if (R.BodyIndex >= 0 && !T.W.FCursoareLoop.isEmpty()) {
        EnsureDeclare(R);
        for (int i = 0; i < T.W.FCursoareLoop.size(); ++i)
            T.FPGOutput.insert(R.DeclareIndex + 1 + i, T.W.FCursoareLoop[i] + u" RECORD;"_s);
    }
    T.W.FCursoareLoop.clear();
    if (R.BodyIndex >= 0 && !T.W.FIntoVarGlobale.isEmpty()) {
        EnsureDeclare(R);
        for (int i = 0; i < T.W.FIntoVarGlobale.size(); ++i) {
            QStringList parts;
            SplitByChar(T.W.FIntoVarGlobale[i], QLatin1Char('|'), parts);
            const QString type = parts.size() > 1 ? MapDataType(parts[1]) : u"varchar"_s;
            T.FPGOutput.insert(R.DeclareIndex + 1 + i, parts.value(0) + u" "_s + type + u";"_s);
        }
    }
    T.W.FIntoVarGlobale.clear();
    if (R.BodyIndex >= 0 && !T.W.FExtraDeclarations.isEmpty()) {
        EnsureDeclare(R);
        for (int i = 0; i < T.W.FExtraDeclarations.size(); ++i)
            T.FPGOutput.insert(R.DeclareIndex + 1 + i, T.W.FExtraDeclarations[i]);
    }
    T.W.FExtraDeclarations.clear();
    T.FPGOutput << u"end;"_s << u"$BODY$"_s << u"LANGUAGE plpgsql VOLATILE"_s << u"COST 100;"_s << QString()
                << QString();
}

// What the translation knows of the routine it is in starts afresh.
void TOraRoutines::StartRoutine()
{
    T.W.FCursoareLoop.clear();
    T.W.FIntoVarGlobale.clear();
    T.FNames.StartRoutine();
    T.W.FExtraDeclarations.clear();
    T.W.FDeclarationStops.clear();
    T.W.FReturnKind = {};
    T.W.FRowCountRead = false;
}

// PL/pgSQL has no routine inside a routine. Walked as one, the inner
// routine's function was written among the outer's declarations (no valid
// function, yet nothing said so), and its end left the rest of the outer at
// package level: a variable declared after it became a package variable
// with accessors, read and written as the session's setting, and the
// outer's parameters were forgotten. It is left to translate by hand.
bool TOraRoutines::InsideRoutine(const TNode& aNode)
{
    if (T.W.FCurrentFunctionName.isEmpty())
        return false;
    aNode.MarkRead();
    T.FOraOutput << TextToLines(TParseTree::Words(aNode));
    T.Untranslatable(u"subprogram declarat in alt subprogram"_s);
    return true;
}

void TOraRoutines::PerformCreateFunction(const TNode& aNode)
{
    if (InsideRoutine(aNode))
        return;
    StartRoutine();
    bool definition = false;
    const TNode F = FunctionNode(aNode, definition);
    TRoutine R;
    T.W.FLastAlias = 0;
    if (!F.isNull()) {
        R.Name = RoutineName(F, u"function_name"_s);
        T.W.FCurrentFunctionName = R.Name;
        const QString returnType = NodeText(ChildPath(F, {u"return_datatype"_s, u"value"_s}));
        FunctionParameters(F, returnType, R);
        const QString prefix = T.FPackageName.isEmpty() ? QString() : T.FPackageName + u"_"_s;
        WriteHeaderAndBody(F, R, u"FUNCTION"_s,
                           u"FUNCTION "_s + R.Name + u" "_s + R.OraParams + u" RETURN "_s + returnType +
                               (definition ? u" IS"_s : u";"_s),
                           {u"CREATE OR REPLACE FUNCTION "_s + prefix + R.Name + u"\r"_s + R.PGParams + u" AS"_s});
    }
    WriteEpilogue(R);
}

void TOraRoutines::PerformCreateProcedure(const TNode& aNode)
{
    if (InsideRoutine(aNode))
        return;
    StartRoutine();
    bool definition = false, create = false;
    const TNode P = ProcedureNode(aNode, definition, create);
    TRoutine R;
    T.W.FLastAlias = 0;
    if (!P.isNull()) {
        R.Name = RoutineName(P, u"procedure_name"_s);
        T.W.FCurrentFunctionName = R.Name;
        ProcedureParameters(P, R);
        const QString prefix = T.FPackageName.isEmpty() ? QString() : T.FPackageName + u"_"_s;
        WriteHeaderAndBody(P, R, u"PROCEDURE"_s,
                           (create ? u"CREATE OR REPLACE "_s : QString()) + u"PROCEDURE "_s + R.Name + u" "_s +
                               R.OraParams + (definition || create ? u" IS"_s : u";"_s),
                           {u"CREATE OR REPLACE FUNCTION "_s + prefix + R.Name,
                            R.PGParams + (R.OutCount == 0 ? u" RETURNS void AS"_s : u" AS"_s)});
    }
    WriteEpilogue(R);
}

void TOraRoutines::PerformCreateView(const TNode& aNode)
{
    const TNode view = Child(aNode, u"create_view_statement"_s);
    const QString name = NodeText(ChildPath(view, {u"view_name"_s, u"full_name"_s}));
    T.AddLine(TStringResult::Both(u"CREATE OR REPLACE VIEW "_s + name + u" AS "_s));
    if (const TNode query = Child(view, u"select_statement"_s); !query.isNull())
        T.AddLine(TOraQueries(T).AnalizaSelect(query) + u";"_s);
}
