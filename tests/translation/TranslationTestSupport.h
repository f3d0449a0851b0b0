#pragma once
// Helpers of the translation tests: a program folder holding the fixture
// translations (Multilang/RO and Multilang/EN), the rows of the files as
// text, and the message dialogs answered and recorded as they open.
#include "framework/core/CoreState.h"
#include "framework/core/TavrGlobals.h"
#include "framework/core/TavrMessage.h"
#include "framework/core/TavrMultiLangDlg.h"
#include "framework/translation/TavrLanguage.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/MemTable.h"
#include "support/ProgramFormats.h"
#include "support/StateGuard.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>
#include "support/ModalAnswerers.h"

inline QString S(const char* text) { return QString::fromUtf8(text); }

// The rows of a memory-table file as "field|field|..." in the file's order,
// line breaks shown as "\n".
inline QStringList FileRows(const QString& path)
{
    TMemTable table;
    table.LoadFromFile(path);
    QStringList rows;
    for (table.First(); !table.Eof(); table.Next()) {
        QStringList values;
        for (const TField* field : table.Fields())
            values << field->AsString().replace(QLatin1String("\r\n"), QLatin1String("\\n"));
        rows << values.join(QLatin1Char('|'));
    }
    return rows;
}

// Every file under a folder with its bytes, to see that nothing changed.
inline QMap<QString, QByteArray> FolderBytes(const QString& folder)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        if (f.open(QIODevice::ReadOnly))
            files.insert(QDir(folder).relativeFilePath(path), f.readAll());
    }
    return files;
}

// Answers the framework's message dialogs as they open, by the name of the
// button to press ("BtnDa", "BtnNu", "BtnOk"), and records their texts.
// Without answers left, OK or Yes is pressed.
class TDialogAnswers {
public:
    explicit TDialogAnswers(QStringList answers = {}) : FAnswers(std::move(answers))
    {
        FTimer.setInterval(5);
        QObject::connect(&FTimer, &QTimer::timeout, [this] { Poll(); });
        FTimer.start();
    }
    QStringList Texts;
    QList<TMsgDlgType> Types;
    // Each dialog as it was shown.
    QList<QImage> Shots;
    // The caption of each dialog's OK button.
    QStringList OkCaptions;

private:
    void Poll()
    {
        auto* form = qobject_cast<TMessageForm*>(QApplication::activeModalWidget());
        if (!form || form == FCurrent)
            return;
        FCurrent = form;
        Texts << form->CurrentMess;
        Types << form->Tip;
        Shots << form->grab().toImage();
        OkCaptions << form->BtnOk->text();
        QString name = FAnswers.isEmpty() ? QString() : FAnswers.takeFirst();
        if (name.isEmpty())
            name = form->BtnOk->isVisible() ? QStringLiteral("BtnOk") : QStringLiteral("BtnDa");
        if (auto* button = form->findChild<QPushButton*>(name))
            QTimer::singleShot(0, button, &QPushButton::click);
        else
            form->done(-1);
    }
    QStringList FAnswers;
    TModalAnswerer FOne{&TMessageForm::staticMetaObject};
    QTimer FTimer;
    QPointer<TMessageForm> FCurrent;
};

// A program folder with the fixture translations, the language "EN" and an
// interactive program (progress window and dialogs shown).
class MultilangTest : public ProgramFormatsTest {
protected:
    MultilangTest()
    {
        const QString fixture = TestSourceFile(QStringLiteral("translation/Multilang"));
        QDirIterator it(fixture, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile f(path);
            EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
            Folder.Write(QStringLiteral("Multilang/") + QDir(fixture).relativeFilePath(path), f.readAll());
        }
        CurrentLanguage = QStringLiteral("EN");
        TranslationOn = true;
        InteractiveMode = true;
    }
    QString File(const char* relative) const { return Folder.File(QString::fromUtf8(relative)); }

    TStateGuard State{CoreState, TranslationState};
    TempExeFolder Folder;
};
