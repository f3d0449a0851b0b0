// The translation store: the path of a form's file, the writer's rules, the
// reader reading back what the writer wrote, the reader and writer classes
// and the Multilang folders.
#include "TranslationTestSupport.h"
#include "framework/core/CoreState.h"
#include "framework/core/TavrHolder.h"
#include "framework/translation/MultilangUpdate.h"
#include "framework/translation/TavrPersistenceTrad.h"
#include "framework/translation/TranslationFiles.h"
#include "support/ReadOnlyFolder.h"

#include <functional>
#include <tuple>

namespace {

class TranslationStoreTest : public MultilangTest {
protected:
    QString FormFile() const { return File("Multilang/EN/FrmStore.FDS"); }
    // Writes rows through the store's writer and flushes them.
    void Write(const QList<std::tuple<QString, int, QString>>& rows)
    {
        TTavrPersistenceTrad::SetPersistencePath(QStringLiteral("FrmStore"));
        ITavrWriter* writer = TTavrPersistenceTrad::GetWriter();
        for (const auto& [key, kind, text] : rows)
            writer->WriteProperty(key, kind, text);
        writer->Flush();
        TTavrPersistenceTrad::ReleaseWriter();
    }
};

TEST_F(TranslationStoreTest, PathOfAFormsFile)
{
    const struct {
        const char* name;
        const char* file;
    } cases[] = {
        {"FrmClienti", "Multilang/EN/FrmClienti.FDS"},
        {"Test.FDS", "Multilang/EN/Test.FDS"},
        {"Test.fds", "Multilang/EN/Test.fds"},
        // Only the end of the name is an extension.
        {"Rap.FDS.Vechi", "Multilang/EN/Rap.FDS.Vechi.FDS"},
    };
    for (const auto& c : cases) {
        TTavrPersistenceTrad::SetPersistencePath(S(c.name));
        EXPECT_EQ(TTavrPersistenceTrad::GetPersistencePath(), File(c.file)) << c.name;
    }
    // A language folder that exists in another case is found.
    QDir(File("Multilang")).rename(QStringLiteral("EN"), QStringLiteral("en"));
    TTavrPersistenceTrad::SetPersistencePath(S("FrmDoc"));
    EXPECT_EQ(TTavrPersistenceTrad::GetPersistencePath(), File("Multilang/en/FrmDoc.FDS"));
}

// A form's file is found whatever the case of its name ("meniu.fds" for
// the form "Meniu", as the fixture has it): it is the file read, and the one
// a save replaces, never a second file beside it. Of two names that differ
// only in case one file stands for the form, the same for every reader.
TEST_F(TranslationStoreTest, AFormsFileIsFoundWhateverTheCaseOfItsName)
{
    TTavrPersistenceTrad::SetPersistencePath(S("Meniu"));
    EXPECT_EQ(TTavrPersistenceTrad::GetPersistencePath(), File("Multilang/EN/meniu.fds"));
    EXPECT_EQ(TTavrPersistenceTrad::GetReader()->ReadValue(S("Item.mnuFacturi"), 1, S("Facturi")), S("Invoices"));
    TTavrPersistenceTrad::ReleaseReader();
    TTavrPersistenceTrad::SetPersistencePath(S("MENIU.fds"));
    ITavrWriter* writer = TTavrPersistenceTrad::GetWriter();
    writer->WriteProperty(S("Item.mnuNou"), 1, S("New"));
    writer->Flush();
    TTavrPersistenceTrad::ReleaseWriter();
    EXPECT_EQ(QDir(File("Multilang/EN")).entryList(QDir::Files), QStringList({S("FrmDoc.FDS"), S("meniu.fds")}));
    EXPECT_EQ(FileRows(File("Multilang/EN/meniu.fds")),
              QStringList({S("Item.mnuFacturi|1|Invoices"), S("Item.mnuIesire|1|Exit"), S("Item.mnuNou|1|New")}));
    // The source texts in another case.
    CurrentLanguage = S("RO");
    TTavrPersistenceTrad::SetPersistencePath(S("meniu"));
    EXPECT_EQ(TTavrPersistenceTrad::GetPersistencePath(), File("Multilang/RO/Meniu.FDS"));
    CurrentLanguage = S("EN");

    // Two names of one form: the first in the listing's order stands for it.
    Folder.Write(QStringLiteral("Multilang/EN/MENIU.FDS"), Folder.Read(QStringLiteral("Multilang/EN/FrmDoc.FDS")));
    EXPECT_EQ(ListFormFiles(File("Multilang/EN/")), QStringList({S("FrmDoc.FDS"), S("MENIU.FDS")}));
    for (const char* name : {"Meniu", "meniu.fds", "MENIU"}) {
        TTavrPersistenceTrad::SetPersistencePath(S(name));
        EXPECT_EQ(TTavrPersistenceTrad::GetPersistencePath(), File("Multilang/EN/MENIU.FDS")) << name;
    }
    // A form without a file gets its own name.
    TTavrPersistenceTrad::SetPersistencePath(S("FrmNou"));
    EXPECT_EQ(TTavrPersistenceTrad::GetPersistencePath(), File("Multilang/EN/FrmNou.FDS"));
}

TEST_F(TranslationStoreTest, WriterKeepsOneRowPerKeyAndKindAndSkipsPlaceholders)
{
    Write({{S("BSave"), 1, S("Save")},
           {S("BSAVE"), 1, S("Store")},
           {S("BSave"), 2, S("Save the document")},
           {S("LPret"), 1, S("4,5")}});
    for (const char* value : {"", "...", "=", "%", "-", "42"})
        Write({{S("BSave"), 1, S(value)}, {S("LNou"), 1, S(value)}});
    EXPECT_EQ(FileRows(FormFile()),
              QStringList({S("BSave|1|Store"), S("BSave|2|Save the document"), S("LPret|1|4,5")}));

    // The columns are as wide as their longest values.
    TMemTable saved;
    saved.LoadFromFile(FormFile());
    EXPECT_EQ(saved.FieldDefs()[0].Size, 5);
    EXPECT_EQ(saved.FieldDefs()[2].Size, 17);
}

TEST_F(TranslationStoreTest, NothingATranslatorTypedIsCut)
{
    const QString key = QStringLiteral("Grid1.Title.") + QString(700, QLatin1Char('K'));
    const QString text = QString(5000, QChar(0x0219)); // "ș"
    Write({{S("LScurt"), 1, S("Short")}});
    Write({{key, 1, text}});
    Write({{S("LScurt"), 2, S("Hint")}});
    TTavrPersistenceTrad::SetPersistencePath(QStringLiteral("FrmStore"));
    ITavrReader* reader = TTavrPersistenceTrad::GetReader();
    EXPECT_EQ(reader->ReadValue(key, 1, QString()), text);
    EXPECT_EQ(reader->ReadValue(S("lscurt"), 1, QString()), S("Short"));
    TTavrPersistenceTrad::ReleaseReader();
}

// Every key the forms, grids, menus and message modules ask for reads back
// what the writer stored, under its own kind only.
TEST_F(TranslationStoreTest, ReaderReadsBackEveryKeyTheWriterWrote)
{
    const QList<std::tuple<QString, int, QString>> rows = {
        {S("FrmStore"), 1, S("Store form")},
        {S("LClient"), 1, S("Customer")},
        {S("BOk"), 2, S("Confirm")},
        {S("RGStare"), 3, S("Open\r\nClosed")},
        {S("CTip.PickList"), 3, S("1==Yes\r\n2==No")},
        {S("Item.mnuFacturi"), 1, S("Invoices")},
        {S("Grid1.Title.DENUMIRE"), 1, S("Name")},
        {S("Grid1.Button.CANTITATE"), 1, S("Qty")},
        {S("Grid1.Button.CANTITATE"), 2, S("Quantity delivered")},
        {S("Grid1.PickList.STARE"), 3, S("A==Active\r\nI==Inactive")},
        {S("mlRefaciLexiconul"), 3, S("Rebuild the lexicon?")},
    };
    Write(rows);
    TTavrPersistenceTrad::SetPersistencePath(QStringLiteral("FrmStore"));
    ITavrReader* reader = TTavrPersistenceTrad::GetReader();
    for (const auto& [key, kind, text] : rows) {
        EXPECT_EQ(reader->ReadValue(key.toUpper(), kind, S("default")), text) << key.toStdString();
        EXPECT_EQ(reader->ReadValue(key, kind + 3, S("default")), S("default")) << key.toStdString();
    }
    TTavrPersistenceTrad::ReleaseReader();

    // A language without the file answers the defaults.
    CurrentLanguage = QStringLiteral("DE");
    TTavrPersistenceTrad::SetPersistencePath(QStringLiteral("FrmStore"));
    EXPECT_EQ(TTavrPersistenceTrad::GetReader()->ReadValue(S("LClient"), 1, S("Client")), S("Client"));
}

TEST_F(TranslationStoreTest, WriterWithoutFlushOrOnADamagedFileChangesNothing)
{
    Write({{S("LClient"), 1, S("Customer")}});
    const QByteArray written = Folder.Read(QStringLiteral("Multilang/EN/FrmStore.FDS"));
    TTavrPersistenceTrad::SetPersistencePath(QStringLiteral("FrmStore"));
    TTavrPersistenceTrad::GetWriter()->WriteProperty(S("LClient"), 1, S("Client"));
    TTavrPersistenceTrad::ReleaseWriter();
    EXPECT_EQ(Folder.Read(QStringLiteral("Multilang/EN/FrmStore.FDS")), written);

    // A writer opened on a file it cannot read refuses to start, so the
    // file's rows are never replaced by the few written now. The reader
    // raises its error, naming the file, to the caller; a window's reader
    // (WindowTextsReader) says it once per file and goes on without it.
    TDialogAnswers answers;
    for (const QByteArray& damaged :
         {QByteArray("ZQMEMTAB not really"), Folder.Read(QStringLiteral("Multilang/RO/Lexicon_EN.FDS"))}) {
        Folder.Write(QStringLiteral("Multilang/EN/FrmStore.FDS"), damaged);
        // The writer and the reader say the damage in the same words.
        QString writerSaid;
        try {
            TTavrPersistenceTrad::GetWriter();
            ADD_FAILURE() << "the writer read a damaged file";
        } catch (const EDatabaseError& e) {
            writerSaid = e.Message();
        }
        EXPECT_EQ(TranslationState.StoreWriter, nullptr);
        EXPECT_EQ(Folder.Read(QStringLiteral("Multilang/EN/FrmStore.FDS")), damaged);
        try {
            TTavrPersistenceTrad::GetReader();
            ADD_FAILURE() << "the reader read a damaged file";
        } catch (const EDatabaseError& e) {
            EXPECT_TRUE(e.Message().contains(QDir::toNativeSeparators(File("Multilang/EN/FrmStore.FDS"))))
                << e.Message().toStdString();
            EXPECT_EQ(writerSaid, e.Message());
        }
        EXPECT_EQ(TranslationState.StoreReader, nullptr);
        for (int read = 0; read < 2; ++read)
            EXPECT_EQ(WindowTextsReader(), nullptr);
        EXPECT_EQ(Folder.Read(QStringLiteral("Multilang/EN/FrmStore.FDS")), damaged);
    }
    ASSERT_EQ(answers.Texts.size(), 1) << "said once per file";
    EXPECT_TRUE(answers.Texts[0].contains(S("FrmStore.FDS"))) << answers.Texts[0].toStdString();
    EXPECT_EQ(answers.Types, QList<TMsgDlgType>{mtWarning});
    // Met while no window could say it (the program not yet interactive),
    // it is said at the next read.
    Folder.Write(QStringLiteral("Multilang/EN/Other.FDS"), "ZQMEMTAB not really");
    TTavrPersistenceTrad::SetPersistencePath(QStringLiteral("Other"));
    InteractiveMode = false;
    EXPECT_EQ(WindowTextsReader(), nullptr);
    InteractiveMode = true;
    EXPECT_EQ(WindowTextsReader(), nullptr);
    EXPECT_EQ(WindowTextsReader(), nullptr);
    ASSERT_EQ(answers.Texts.size(), 2);
    EXPECT_TRUE(answers.Texts[1].contains(S("Other.FDS"))) << answers.Texts[1].toStdString();
}

TEST_F(TranslationStoreTest, ClassesAndTraceLines)
{
    QStringList traced;
    CoreState.TraceReceiver = std::make_unique<TTraceReceiver>();
    CoreState.TraceReceiver->Exclusive = true;
    CoreState.TraceReceiver->OnTraceMsg = [&traced](const QString& line) { traced << line; };

    TTavrPersistenceTrad::SetPersistencePath(QStringLiteral("FrmStore"));
    ITavrReader* reader = TTavrPersistenceTrad::GetReader();
    EXPECT_EQ(TTavrPersistenceTrad::GetReader(), reader);
    ITavrWriter* writer = TTavrPersistenceTrad::GetWriter();
    EXPECT_EQ(traced, QStringList({S(" TTavrPersistenceTrad.GetReader "), S(" TTavrPersistenceTrad.GetWriter ")}));

    // The same class keeps the instance; another one releases it.
    TTavrPersistenceTrad::SetReaderClass(&TTavrXMLControlReaderT::staticMetaObject);
    EXPECT_EQ(TranslationState.StoreReader.get(), reader);
    TTavrPersistenceTrad::SetReaderClass(&TTavrXMLControlWriterT::staticMetaObject);
    EXPECT_EQ(TranslationState.StoreReader, nullptr);
    EXPECT_EQ(TranslationState.StoreWriter.get(), writer);
    TTavrPersistenceTrad::SetWriterClass(&QObject::staticMetaObject);
    EXPECT_EQ(TranslationState.StoreWriter, nullptr);
    for (const auto& get : {std::function<void()>([] { TTavrPersistenceTrad::GetReader(); }),
                            std::function<void()>([] { TTavrPersistenceTrad::GetWriter(); })}) {
        try {
            get();
            ADD_FAILURE() << "no error";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), S("Unknown persistence class!"));
        }
    }
}

TEST_F(TranslationStoreTest, EnsureMultilangFoldersMakesTheMissingOnes)
{
    CurrentLanguage = QStringLiteral("DE");
    ASSERT_TRUE(QDir(File("Multilang")).removeRecursively());
    EXPECT_TRUE(EnsureMultilangFolders());
    for (const char* folder : {"Multilang", "Multilang/RO", "Multilang/DE"})
        EXPECT_TRUE(QFileInfo(File(folder)).isDir()) << folder;
    EXPECT_TRUE(EnsureMultilangFolders());

    // A program folder that may not be written: the folder is named.
    ASSERT_TRUE(QDir(File("Multilang")).removeRecursively());
    TDialogAnswers answers;
    {
        TReadOnlyFolder readOnly(Folder.Path());
        EXPECT_FALSE(EnsureMultilangFolders());
    }
    EXPECT_EQ(answers.Texts, QStringList{NormalizeDlgText(S("Nu pot crea directorul # ") + File("Multilang"))});
    EXPECT_EQ(answers.Types, QList<TMsgDlgType>{mtInformation});
    EXPECT_FALSE(QFileInfo::exists(File("Multilang")));
}

} // namespace

namespace {

// A per-form file with a column the store does not know ("Nota", a
// translator's remark), rows as "Obj|Prop|Trad|Nota".
void WriteNotedForm(const QString& path, const QStringList& rows)
{
    TMemTable table;
    table.FieldDefs().Add(S("Obj"), ftString, 40);
    table.FieldDefs().Add(S("Prop"), ftInteger);
    table.FieldDefs().Add(S("Trad"), ftWideString, 100);
    table.FieldDefs().Add(S("Nota"), ftWideString, 60);
    table.CreateDataSet();
    for (const QString& row : rows) {
        const QStringList values = row.split(QLatin1Char('|'));
        table.AppendRecord({values[0], values[1].toInt(), values[2], values[3]});
    }
    QDir().mkpath(QFileInfo(path).path());
    table.SaveToFile(path);
}

QStringList SortedRows(const QString& path)
{
    QStringList rows = FileRows(path);
    rows.sort();
    return rows;
}

} // namespace

// What a translation file holds beyond its three columns stays, with its
// values by key, through every rewrite: the store's writer and the
// multilanguage update, which also give new rows an empty value there.
TEST_F(TranslationStoreTest, EveryRewriteKeepsAColumnItDoesNotKnow)
{
    WriteNotedForm(FormFile(), {S("LClient|1|Customer|verificat"), S("BSave|1|Save|de revazut")});
    Write({{S("LClient"), 1, S("Client")}, {S("LNou"), 1, S("New")}});
    EXPECT_EQ(SortedRows(FormFile()),
              QStringList({S("BSave|1|Save|de revazut"), S("LClient|1|Client|verificat"), S("LNou|1|New|")}));

    // The update rebuilds the file from the source's rows.
    WriteNotedForm(FormFile(), {S("LClient|1|Customer|verificat"), S("LVechi|1|Old|scos din forma")});
    {
        std::unique_ptr<TMemTable> source = NewTranslationTable();
        source->AppendRecord({S("LClient"), 1, S("Client nou")});
        source->AppendRecord({S("LAltul"), 1, S("Altul")});
        SaveTranslationTable(*source, File("Multilang/RO/FrmStore.FDS"));
    }
    TDialogAnswers answers;
    EXPECT_TRUE(UpdateMultilanguage());
    EXPECT_TRUE(answers.Texts.isEmpty()) << answers.Texts.join(QLatin1Char(',')).toStdString();
    EXPECT_EQ(SortedRows(FormFile()), QStringList({S("LAltul|1|Altul|"), S("LClient|1|Customer|verificat")}));
}

// A file far larger than any form's texts is refused with its size as it
// is: one just over the limit never reads as no larger than the limit.
TEST_F(TranslationStoreTest, AnOversizeFileIsRefusedWithItsSize)
{
    for (const qint64 size : {TranslationFileLimit + 1, qint64(5027907)}) {
        SCOPED_TRACE(size);
        Folder.Write(QStringLiteral("Multilang/EN/FrmMare.FDS"),
                     QByteArray("ZQMEMTAB") + QByteArray(size - 8, '\0'));
        try {
            LoadTranslationFile(File("Multilang/EN/FrmMare.FDS"));
            ADD_FAILURE() << "an oversize file was read";
        } catch (const EDatabaseError& e) {
            EXPECT_TRUE(e.Message().contains(QString::number(size) + S(" bytes"))) << e.Message().toStdString();
            EXPECT_TRUE(e.Message().contains(QString::number(TranslationFileLimit) + S(" bytes")))
                << e.Message().toStdString();
        }
    }
}
