// Functions and procedures become plpgsql functions (a function returns its
// value through the first INOUT parameter ZQE_Result), views stay views.
#include "tools/orapg/OraToPGTools.h"

#include "platform/dataset/MemTable.h"
#include "tools/orapg/OraToPGSupport.h"
#include "tools/orapg/ParseTree.h"

using namespace Qt::Literals::StringLiterals;

// The working state of one function or procedure.
struct TOracleToPostGre::TRoutine {
    QString Name;
    QString OraParams;
    QString PGParams;
    int Count = 0;
    int PGCount = 0;
    int OutCount = 0;
    int BodyIndex = -1;
    int DeclareIndex = -1;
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

} // namespace

void TOracleToPostGre::FunctionParameters(const TNode& F, const QString& ReturnType, TRoutine& R)
{
    R.PGParams = u"(ZQE_Result INOUT "_s + MapDataType(ReturnType);
    FReturnKind = OraTypeOfName(ReturnType);
    const TNode list = Child(F, u"parameter_declaration_list"_s);
    if (!list.isNull()) {
        R.OraParams = u"("_s;
        for (TNode p = Child(list, u"parameter_declaration"_s); !p.isNull(); p = p.nextSiblingElement()) {
            const TParameter a = ReadParameter(p);
            const TStringResult d = a.Default.isNull() ? TStringResult() : GetExpression(a.Default, false);
            FLocalTypes.insert(a.Name.toUpper(), OraTypeOfName(a.Type));
            if (++R.Count > 1)
                R.OraParams += u","_s;
            R.PGParams += u","_s;
            R.OraParams += a.Name + u" "_s + a.Mode + u" "_s + a.Type;
            if (!d.Ora.isEmpty())
                R.OraParams += u" default "_s + d.Ora;
            R.PGParams += a.Name + u" INOUT "_s + MapDataType(a.Type);
            if (!d.PG.isEmpty())
                R.PGParams += u" default "_s + d.PG;
        }
        R.OraParams += u")"_s;
    }
    if (R.Count != 0) {
        R.PGCount = R.Count + 1;
    } else {
        R.PGParams += u", FakeParam INOUT numeric"_s;
        R.PGCount = 2;
    }
    // Called from SQL (the default) a row not found is NULL; the calls of
    // the translated PL/SQL say otherwise.
    R.PGParams += u", zqe_sql boolean DEFAULT true)"_s;
}

void TOracleToPostGre::ProcedureParameters(const TNode& P, TRoutine& R)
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
        const TParameter a = ReadParameter(p);
        const TStringResult d = a.Default.isNull() ? TStringResult() : GetExpression(a.Default, false);
        FLocalTypes.insert(a.Name.toUpper(), OraTypeOfName(a.Type));
        if (++R.Count > 1) {
            R.OraParams += u","_s;
            R.PGParams += u","_s;
        }
        R.OraParams += a.Name + u" "_s + a.Mode + u" "_s + a.Type;
        if (!d.Ora.isEmpty())
            R.OraParams += u" default "_s + d.Ora;
        R.PGParams += a.Name + u" "_s + (R.OutCount > 0 ? u"INOUT"_s : a.Mode) + u" "_s + MapDataType(a.Type);
        if (!d.PG.isEmpty())
            R.PGParams += u" default "_s + d.PG;
    }
    R.OraParams += u")"_s;
    R.PGCount = R.Count;
    if (R.OutCount == 1 && R.Count == 1) {
        R.PGParams += u", FakeParam INOUT numeric"_s;
        R.PGCount = 2;
    }
    R.PGParams += u")"_s;
}

// The two empty lines, the headers, the registration while a schema is read,
// and the body: "$BODY$", the declarations after "DECLARE", the statements
// after "begin".
void TOracleToPostGre::WriteHeaderAndBody(const TNode& Node, TRoutine& R, const QString& Kind, const QString& OraHeader,
                                          const QStringList& PGHeader)
{
    FOraOutput << QString() << QString() << OraHeader;
    FPGOutput << QString() << QString() << PGHeader;
    if (!FPackageName.isEmpty())
        ListaFunctii.append(FPackageName + u"_"_s + R.Name);
    if (inGetInfoFunctiiZQE &&
        !FFunctii->FindKey({SkemaOraVozive.toUpper(), FPackageName.toUpper(), R.Name.toUpper()}))
        AddFunctionRow(R.Name, R.Count, R.PGCount, Kind, 1);

    FPGOutput.append(u"$BODY$"_s);
    R.BodyIndex = int(FPGOutput.size() - 1);
    if (const TNode declarations = Child(Node, u"declaration_section"_s); !declarations.isNull()) {
        FPGOutput.append(u"DECLARE"_s);
        R.DeclareIndex = int(FPGOutput.size() - 1);
        ParcurgeStatements(declarations);
    }
    if (const TNode body = Child(Node, u"body_statement_list"_s); !body.isNull()) {
        FOraOutput.append(u"BEGIN"_s);
        FPGOutput.append(u"begin"_s);
        const TDepthScope inBody(FBodyDepth);
        // A function that reads rows into variables gives NULL for a row
        // not found when called from SQL.
        WriteBodyWithHandlers(body, Child(Node, u"exception_clause"_s),
                              Kind == u"FUNCTION"_s && (TParseTree::Contains(body, u"into_list") ||
                                                        TParseTree::Contains(body, u"into_clause")));
        FOraOutput << u"END;"_s << QString() << QString();
    }
}

void TOracleToPostGre::EnsureDeclare(TRoutine& R)
{
    if (R.DeclareIndex >= 0)
        return;
    R.DeclareIndex = R.BodyIndex + 1;
    FPGOutput.insert(R.DeclareIndex, u"DECLARE"_s);
}

// Record variables of the loops, then the local copies of package variables
// read by SELECT ... INTO, go right after "DECLARE" (the copies first). The
// copies are written back right after each SELECT (PerformSelectStmt).
void TOracleToPostGre::WriteEpilogue(TRoutine& R)
{
    FCurrentFunctionName.clear();
    if (R.BodyIndex >= 0 && !FCursoareLoop.isEmpty()) {
        EnsureDeclare(R);
        for (int i = 0; i < FCursoareLoop.size(); ++i)
            FPGOutput.insert(R.DeclareIndex + 1 + i, FCursoareLoop[i] + u" RECORD;"_s);
    }
    FCursoareLoop.clear();
    if (R.BodyIndex >= 0 && !FIntoVarGlobale.isEmpty()) {
        EnsureDeclare(R);
        for (int i = 0; i < FIntoVarGlobale.size(); ++i) {
            QStringList parts;
            SplitByChar(FIntoVarGlobale[i], QLatin1Char('|'), parts);
            const QString type = parts.size() > 1 ? MapDataType(parts[1]) : u"varchar"_s;
            FPGOutput.insert(R.DeclareIndex + 1 + i, parts.value(0) + u" "_s + type + u";"_s);
        }
    }
    FIntoVarGlobale.clear();
    if (R.BodyIndex >= 0 && !FExtraDeclarations.isEmpty()) {
        EnsureDeclare(R);
        for (int i = 0; i < FExtraDeclarations.size(); ++i)
            FPGOutput.insert(R.DeclareIndex + 1 + i, FExtraDeclarations[i]);
    }
    FExtraDeclarations.clear();
    FPGOutput << u"end;"_s << u"$BODY$"_s << u"LANGUAGE plpgsql VOLATILE"_s << u"COST 100;"_s << QString()
              << QString();
}

// What the translation knows of the routine it is in starts afresh.
void TOracleToPostGre::StartRoutine()
{
    FCursoareLoop.clear();
    FIntoVarGlobale.clear();
    FLocalTypes.clear();
    FCursorNames.clear();
    FExtraDeclarations.clear();
    FReturnKind = TOraType::Unknown;
}

void TOracleToPostGre::PerformCreateFunction(const TNode& aNode)
{
    StartRoutine();
    const TNode wrapper = Child(aNode, u"create_function_statement"_s);
    const TNode search = wrapper.isNull() ? aNode : wrapper;
    TNode F = Child(search, u"function_specification_statement"_s);
    const bool definition = !F.isNull();
    if (!definition)
        F = Child(search, u"function_declare_statement"_s);
    TRoutine R;
    FLastAlias = 0;
    if (!F.isNull()) {
        R.Name = RoutineName(F, u"function_name"_s);
        FCurrentFunctionName = R.Name;
        const QString returnType = NodeText(ChildPath(F, {u"return_datatype"_s, u"value"_s}));
        FunctionParameters(F, returnType, R);
        const QString prefix = FPackageName.isEmpty() ? QString() : FPackageName + u"_"_s;
        WriteHeaderAndBody(F, R, u"FUNCTION"_s,
                           u"FUNCTION "_s + R.Name + u" "_s + R.OraParams + u" RETURN "_s + returnType +
                               (definition ? u" IS"_s : u";"_s),
                           {u"CREATE OR REPLACE FUNCTION "_s + prefix + R.Name + u"\r"_s + R.PGParams + u" AS"_s});
    }
    WriteEpilogue(R);
}

void TOracleToPostGre::PerformCreateProcedure(const TNode& aNode)
{
    StartRoutine();
    bool definition = false, create = false;
    TNode P = Child(aNode, u"procedure_specification_statement"_s);
    if (!P.isNull()) {
        definition = true;
    } else {
        P = Child(aNode, u"procedure_declare_statement"_s);
        if (P.isNull()) {
            const TNode c = Child(aNode, u"create_procedure_statement"_s);
            create = !c.isNull();
            P = Child(c, u"procedure_specification_statement"_s);
        }
    }
    TRoutine R;
    FLastAlias = 0;
    if (!P.isNull()) {
        R.Name = RoutineName(P, u"procedure_name"_s);
        FCurrentFunctionName = R.Name;
        ProcedureParameters(P, R);
        const QString prefix = FPackageName.isEmpty() ? QString() : FPackageName + u"_"_s;
        WriteHeaderAndBody(P, R, u"PROCEDURE"_s,
                           (create ? u"CREATE OR REPLACE "_s : QString()) + u"PROCEDURE "_s + R.Name + u" "_s +
                               R.OraParams + (definition || create ? u" IS"_s : u";"_s),
                           {u"CREATE OR REPLACE FUNCTION "_s + prefix + R.Name,
                            R.PGParams + (R.OutCount == 0 ? u" RETURNS void AS"_s : u" AS"_s)});
    }
    WriteEpilogue(R);
}

void TOracleToPostGre::PerformCreateView(const TNode& aNode)
{
    const TNode view = Child(aNode, u"create_view_statement"_s);
    const QString name = NodeText(ChildPath(view, {u"view_name"_s, u"full_name"_s}));
    AddLine(TStringResult::Both(u"CREATE OR REPLACE VIEW "_s + name + u" AS "_s));
    if (const TNode query = Child(view, u"select_statement"_s); !query.isNull())
        AddLine(AnalizaSelect(query) + u";"_s);
}
