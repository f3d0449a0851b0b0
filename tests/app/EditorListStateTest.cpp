// The pick list's state line as a filter leaves it, for the counts a
// person meets (none, one, two, a thousand), in Romanian and, through the
// framework catalogue's translation, in "EN": "o linie" for one line, the
// count before "linii" for any other, inside "Filtru : %s".
#include "EditorTranslationSupport.h"
#include "framework/core/TavrMessage.h"
#include "framework/core/TexteCtrl32.h"
#include "framework/search/TavrSearchForm.h"
#include "framework/translation/MessageModuleTranslation.h"
#include "support/TestHttpServer.h"

namespace {

// A message's text, then its answer: Yes or No.
TModalScript::TStep Answered(QStringList& Said, bool Yes)
{
    return [&Said, Yes](QWidget* modal) {
        auto* message = qobject_cast<TMessageForm*>(modal);
        ASSERT_NE(message, nullptr) << modal->metaObject()->className();
        Said << message->CurrentMess;
        (Yes ? message->BtnDa : message->BtnNu)->click();
    };
}

// A status list with Matching names starting "N" and one that does not.
QByteArray Statuses(int Matching)
{
    QByteArray json = R"({"status":"SUCCESS","statuses":[{"id":1,"name":"Stare"})";
    for (int i = 0; i < Matching; ++i)
        json += R"(,{"id":)" + QByteArray::number(i + 2) + R"(,"name":"Nou )" + QByteArray::number(i) + R"("})";
    return json + "]}";
}

class EditorListState : public EditorTranslation {
protected:
    EditorListState()
    {
        Folder.Write(S("Token.ini"), "[Configurari]\r\nToken_ZevuRavoda=tok-1\r\n");
        EXPECT_TRUE(Server.IsListening()) << Server.ErrorString().toStdString();
    }
    // The state line at the list's opening and after "n" in the name's
    // filter cell, the list holding Matching names that start so.
    QStringList States(const char* Language, int Matching)
    {
        auto form = Start(Language, false, true, "Token.ini", &Server);
        QStringList states;
        TModalScript script({StateLinesAroundAFilter(states)});
        Server.Enqueue({200, {}, Statuses(Matching)});
        ClickControl(C<QWidget>(*form, "BAlegeNOUA"));
        EXPECT_EQ(script.Ran, 1);
        return states;
    }
    TestHttpServer Server;
};

} // namespace

TEST_F(EditorListState, TheFilteredCountReadsInEachLanguageForNoneOneTwoAndAThousandLines)
{
    const struct {
        int Matching;
        const char* Romanian;
        const char* English;
    } cases[] = {
        {0, "Filtru : 0 linii", "Filter: 0 lines"},
        {1, "Filtru : o linie", "Filter: one line"},
        {2, "Filtru : 2 linii", "Filter: 2 lines"},
        {1000, "Filtru : 1000 linii", "Filter: 1000 lines"},
    };
    for (const char* language : {"RO", "EN"}) {
        const bool english = S(language) == QLatin1String("EN");
        if (english) {
            WriteForm("EN", "MLCtrl32",
                      {{S("mlToateInregistrarileDisponibilePeServer"), 3, S("All the records on the SERVER")},
                       {S("mlFiltruS"), 3, S("Filter: %s")},
                       {S("mlOLinie"), 3, S("one line")},
                       {S("mlSLinii"), 3, S("%s lines")}});
            CurrentLanguage = S("EN");
            TranslateMessageModule(MLCtrl32());
        }
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(language) + " " + std::to_string(c.Matching));
            const QStringList states = States(language, c.Matching);
            ASSERT_EQ(states.size(), 2);
            EXPECT_EQ(states[0], english ? S("All the records on the SERVER")
                                         : S("Toate inregistrarile disponibile pe SERVER"));
            const QString count = S(english ? c.English : c.Romanian);
            EXPECT_TRUE(states[1].startsWith(count)) << states[1].toStdString();
        }
    }
}

// "Toate" over a list of more than a hundred lines asks twice, each
// question the framework catalogue's item as translated.
TEST_F(EditorListState, ChoosingEveryLineAsksInTheCataloguesWords)
{
    WriteForm("EN", "MLCtrl32",
              {{S("mlAlegiAutomatToateInregistrarile"), 3, S("Choose every record?")},
               {S("mlSuntSInregistrariSigurAiNevoieDeToate"), 3, S("There are %s records. Do you need them all?")}});
    CurrentLanguage = S("EN");
    TranslateMessageModule(MLCtrl32());
    auto form = Start("EN", false, true, "Token.ini", &Server);
    QStringList said;
    TModalScript script({[&](QWidget* modal) {
                             auto* search = qobject_cast<TTavrSForm*>(modal);
                             ASSERT_NE(search, nullptr) << modal->metaObject()->className();
                             search->BSelectAll->click();
                             QApplication::processEvents();
                             search->BCloseClick();
                         },
                         Answered(said, true), Answered(said, false)});
    Server.Enqueue({200, {}, Statuses(150)});
    ClickControl(C<QWidget>(*form, "BAlegeNOUA"));
    EXPECT_EQ(script.Ran, 3) << script.Classes.join(QLatin1Char(',')).toStdString();
    EXPECT_EQ(said, QStringList({S("Choose every record?"), S("There are 151 records. Do you need them all?")}));
}
