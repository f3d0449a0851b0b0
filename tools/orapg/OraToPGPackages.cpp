// The package driver: an analysis pass collects the package variables, a
// setter and two getters are generated for each (the variable lives in the
// session setting package.variable), and a final pass translates the body.
#include "tools/orapg/OraToPGFamilies.h"

#include "platform/dataset/Field.h"
#include "platform/dataset/MemTable.h"
#include "tools/orapg/OraToPGSupport.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The closing lines of every generated accessor.
const QStringList AccessorEnd = {u"$BODY$"_s, u"LANGUAGE plpgsql VOLATILE"_s, u"COST 100;"_s,
                                 QString(), QString(), QString()};

} // namespace

bool TOracleToPostGre::OraPackageToPGFunctions(const QString& PackageName, const QString& SkemaVoziveOracle,
                                               std::unique_ptr<QStringList>& PackageBlock,
                                               std::unique_ptr<QStringList>& PackageBody)
{
    // Each list is freed after its exchange; a body whose header failed is
    // left to the caller.
    return TOraPackageDriver(*this).Translate(PackageName, SkemaVoziveOracle, [&](bool body) {
        std::unique_ptr<QStringList>& lines = body ? PackageBody : PackageBlock;
        const bool got = RunExchange(lines ? *lines : QStringList(), false);
        lines.reset();
        return got;
    });
}

bool TOracleToPostGre::OraPackageToPGFunctions(const QString& PackageName, const QString& SkemaVoziveOracle,
                                               const QByteArray& HeaderXml, const QByteArray& BodyXml)
{
    return TOraPackageDriver(*this).Translate(PackageName, SkemaVoziveOracle,
                                              [&](bool body) { return LoadXml(body ? BodyXml : HeaderXml); });
}

bool TOraPackageDriver::Translate(const QString& PackageName, const QString& SkemaVoziveOracle,
                                  const std::function<bool(bool Body)>& Load)
{
    T.FPackageName = PackageName;
    T.SkemaOraVozive = SkemaVoziveOracle;
    // The variables of an earlier package are not this one's.
    T.FCatalogue.FVarGlobale().EmptyDataSet();
    T.FCatalogue.FVarGlobaleIndex = {};
    if (!AnalysePackage(PackageName, Load))
        return false;
    T.FListaFunctii.clear();
    GenerateSetters();
    GenerateGetters();
    T.FOraOutput.clear();
    T.FNetraduse.clear();
    T.FPGOutput = T.FPGOutput_Analiza;
    return T.XmlToPostgres();
}

// The analysis pass over the header, then the body: for its length the
// declarations go to the package variables and assignments write no
// PostgreSQL line.
bool TOraPackageDriver::AnalysePackage(const QString& PackageName, const std::function<bool(bool Body)>& Load)
{
    const TFlagScope analysis(T.inGetInfoVarGlobale, true);
    if (!Load(false)) {
        T.ShowMessage(u"Eroare Oracle_To_XML la conversie pachet "_s + PackageName);
        return false;
    }
    T.XmlToPostgres();
    if (!Load(true)) {
        T.ShowMessage(u"Eroare Oracle_To_XML la conversie body pachet "_s + PackageName);
        return false;
    }
    T.XmlToPostgres();
    return true;
}

// True when the Oracle package defines the function itself; Found tells
// whether the functions table knows it at all.
bool TOraPackageDriver::AccessorDefinedInOracle(const QString& FunctionName, bool& Found)
{
    Found = T.FCatalogue.FFunctii().FindKey(
        {T.SkemaOraVozive.toUpper(), T.FPackageName.toUpper(), FunctionName.toUpper()});
    return Found && T.FCatalogue.FFunctii().FieldByName(u"ExistaInOracle"_s)->AsInteger() != 0;
}

// set_config takes text: every type but text is cast.
void TOraPackageDriver::GenerateSetters()
{
    for (T.FCatalogue.FVarGlobale().First(); !T.FCatalogue.FVarGlobale().Eof(); T.FCatalogue.FVarGlobale().Next()) {
        const QString variable = T.FCatalogue.FVarGlobale().FieldByName(u"NumeOriginal"_s)->AsString();
        const QString type = T.FCatalogue.FVarGlobale().FieldByName(u"TipData"_s)->AsString();
        const QString upper = T.FCatalogue.FVarGlobale().FieldByName(u"Nume"_s)->AsString();
        bool found = false;
        if (AccessorDefinedInOracle(u"SET"_s + upper, found))
            continue;
        const QString function = u"SET"_s + variable;
        const QString argument = u"a"_s + variable;
        T.FListaFunctii.append(T.FPackageName + u"_"_s + function);
        const QString value = MapDataType(type).startsWith(u"varchar"_s) ? argument : argument + u"::varchar"_s;
        T.FPGOutput_Analiza << u"CREATE OR REPLACE FUNCTION "_s + T.FPackageName + u"_"_s + function << u"("_s
                            << argument + u" "_s + MapDataType(type) << u") RETURNS void AS"_s << u"$BODY$"_s
                            << u"begin"_s
                            << u"perform set_config('"_s + T.FPackageName + u"."_s + variable + u"',"_s + value +
                                   u",false);"_s
                            << u"end;"_s << AccessorEnd;
        if (!found)
            T.AddFunctionRow(function, 1, 1, u"FUNCTION"_s, 0, upper, type);
    }
}

// The getters read the setting without the "missing is fine" flag, so that a
// variable never set in the session raises undefined_object and gives its
// declared default; a setting stored from NULL is empty and reads as NULL.
void TOraPackageDriver::GenerateGetters()
{
    for (T.FCatalogue.FVarGlobale().First(); !T.FCatalogue.FVarGlobale().Eof(); T.FCatalogue.FVarGlobale().Next()) {
        const QString variable = T.FCatalogue.FVarGlobale().FieldByName(u"NumeOriginal"_s)->AsString();
        const QString upper = T.FCatalogue.FVarGlobale().FieldByName(u"Nume"_s)->AsString();
        const QString type = T.FCatalogue.FVarGlobale().FieldByName(u"TipData"_s)->AsString();
        const QString initial = T.FCatalogue.FVarGlobale().FieldByName(u"ValIni"_s)->AsString();
        bool hasScale = false;
        QString read = u"nullif(current_setting('"_s + T.FPackageName + u"."_s + variable + u"'), '')"_s;
        if (IsNumericType(type, hasScale))
            read += u"::numeric"_s;
        for (const QString& function : {variable, u"GET"_s + variable}) {
            bool found = false;
            if (AccessorDefinedInOracle(function, found))
                continue;
            T.FListaFunctii.append(T.FPackageName + u"_"_s + function);
            T.FPGOutput_Analiza << u"CREATE OR REPLACE FUNCTION "_s + T.FPackageName + u"_"_s + function << u"("_s
                                << u"ZQE_RESULT INOUT "_s + MapDataType(type) + u", FakeParam INOUT numeric "_s
                                << u") AS"_s << u"$BODY$"_s << u"begin"_s << u"BEGIN "_s
                                << u"  ZQE_Result := "_s + read + u";"_s << u"  RETURN ;"_s
                                << u"  EXCEPTION WHEN undefined_object THEN"_s
                                << u"ZQE_Result := "_s + (initial.isEmpty() ? u"NULL"_s : initial) + u";"_s
                                << u"RETURN ;"_s << u"END;"_s << u"end;"_s << AccessorEnd;
            if (!found)
                T.AddFunctionRow(function, 2, 2, u"FUNCTION"_s, 0, upper, type);
        }
    }
}
