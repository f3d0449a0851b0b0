/*
 * Turns the recorded changes into insert statements and adds them as one block to a text file.
 * WriteModifLog drives the path: TakeModifLog empties the dataset into statements, ModifLogBlock
 * joins them, and the file is rewritten whole with the new block at its end. The inserts are not
 * run here.
 */
#include "framework/forms/TavrModifLog.h"

#include "framework/core/TextLines.h"
#include "platform/AtomicFile.h"
#include "platform/FileSystem.h"
#include "platform/TextEncoding.h"
#include "platform/Trace.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

namespace {
const QString kCR = QStringLiteral("\r");
} // namespace

QString ModifLogInsertSql()
{
    // SysDate is taken when the insert runs, so the row gets that time, not the time of the
    // change. The six markers follow the order of the dataset's first six fields.
    return QStringLiteral("Insert into Pass_MODIF (datamodif,persmodif,codmaster,tablename,fieldname,oldvalue,newvalue,"
                          "explic)\rValues (SysDate, :persmodif, -1, :tablename, :fieldname, :oldvalue, :newvalue, "
                          ":explic);");
}

QList<TModifLogStatement> TakeModifLog(TDataSet* DataSet)
{
    QList<TModifLogStatement> out;
    // The fields are read by position, so a dataset with fewer than six is left untouched.
    if (!DataSet || !DataSet->Active() || DataSet->IsEmpty() || DataSet->Fields().Count() < 6)
        return out;
    while (!DataSet->IsEmpty()) {
        DataSet->Last();
        TModifLogStatement s;
        s.Sql = ModifLogInsertSql();
        for (int i = 0; i < 6; ++i)
            s.Values.append(DataSet->Fields()[i]->AsString());
        out.append(s);
        DataSet->Delete();
    }
    return out;
}

QString ModifLogBlock(const QList<TModifLogStatement>& Statements)
{
    QString block = QStringLiteral("BEGIN") + kCR;
    for (const TModifLogStatement& s : Statements) {
        block += s.Sql + kCR;
        // Compact JSON escapes a line break inside a value, so the values cannot run past their
        // comment line.
        block += QStringLiteral("-- ") +
                 QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(s.Values)).toJson(QJsonDocument::Compact)) +
                 kCR;
    }
    return block + QStringLiteral("Commit; END;");
}

void WriteModifLog(TDataSet* DataSet)
{
    try {
        const QList<TModifLogStatement> statements = TakeModifLog(DataSet);
        if (statements.isEmpty())
            return;
        const QString path = ExeFolder() + QStringLiteral("/Mesaje/NotifyModifTable.txt");
        QStringList items;
        if (QFile f(path); f.open(QIODevice::ReadOnly))
            items = TextToLines(DecodeCp1250(f.readAll()));
        items.append(ModifLogBlock(statements));
        QByteArray bytes;
        const QString text = LinesToText(items);
        // Characters the code page cannot hold go as UTF-8.
        if (!EncodeCp1250(text, bytes))
            bytes = text.toUtf8();
        QDir().mkpath(QFileInfo(path).absolutePath());
        QString error;
        // The old items were read back first, because this call replaces the file's whole content.
        if (!WriteFileAtomic(path, bytes, error))
            TraceIgnoredError(QStringLiteral("Writing the modification log: ") + error);
    } catch (const std::exception&) {
        TraceIgnoredError(QStringLiteral("Writing the modification log"));
    }
}
