// The host programs' message modules are made at start-up with their items in
// their stored order; the framework catalogue has the texts translation asks
// for.
#include "framework/core/TexteCtrl32.h"
#include "framework/core/TextLines.h"
#include "framework/translation/MessageModules.h"
#include "framework/translation/TranslationStartup.h"
#include "framework/translation/TranslationState.h"
#include "support/StateGuard.h"

#include <gtest/gtest.h>

namespace {

QString S(const char* text) { return QString::fromUtf8(text); }

// Every module is made at start-up; those whose items are known have them in
// their stored order, with the text their name was made from; the others
// hold no invented item.
TEST(MessageModules, MadeAtStartWithTheirItemsInStoredOrder)
{
    TStateGuard state{TranslationState};
    EXPECT_EQ(Ml2(), nullptr);
    InitTranslationUnit();
    const struct {
        TmlCatalogue* (*module)();
        const char* name;
        int count;
        QStringList first, last;
    } cases[] = {
        {Ml, "Ml", 0, {}, {}},
        {Ml0, "Ml0", 130, {S("mlM000"), S("mlM001")}, {S("mlM118"), S("mlM119")}},
        {Ml1, "Ml1", 0, {}, {}},
        {Ml2, "Ml2", 547, {S("mlTaskuriS"), S("mlMesajeS")}, {S("mlEditieGazda3"), S("mlEditieGazda4")}},
        {Ml5,
         "Ml5",
         390,
         {S("mlIntroduDenumireaConcurentului"), S("mlCampanieInvalida")},
         {S("mlDocWordTreciIntunecat"), S("mlEditieGazda1")}},
        {Ml3, "Ml3", 0, {}, {}},
        {Ml4, "Ml4", 0, {}, {}},
        {Ml6, "Ml6", 0, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TmlCatalogue* module = c.module();
        ASSERT_NE(module, nullptr);
        EXPECT_EQ(module->objectName(), S(c.name));
        const QStringList names = module->ItemNames();
        ASSERT_EQ(names.size(), c.count);
        EXPECT_EQ(names.mid(0, 2), c.first);
        EXPECT_EQ(names.mid(c.count - 2), c.last);
        for (const QString& name : names) {
            EXPECT_FALSE(module->Text(name).isEmpty()) << name.toStdString();
            EXPECT_FALSE(module->Text(name).contains(S("provizoriu"))) << name.toStdString();
        }
    }
    // A second start-up keeps the modules made.
    const TmlCatalogue* made = Ml2();
    InitTranslationUnit();
    EXPECT_EQ(Ml2(), made);

    // The texts read back from the names: words apart, "S" for "%s".
    const struct {
        TmlCatalogue* (*module)();
        const char* item;
        const char* text;
    } texts[] = {
        {Ml2, "mlNuAiSelectatAgentulNou", "Nu ai selectat agentul nou"},
        {Ml2, "mlTaskuriS", "Taskuri %s"},
        {Ml2, "mlStocSS", "Stoc %s %s"},
        {Ml2, "mlUtilizatori_activi", "Utilizatori activi"},
        {Ml5, "mlAtentieCodulGlnSAFostAtribuitLaSSedii", "Atentie codul gln %s a fost atribuit la %s sedii"},
        {Ml5, "mlDocPDFFaraPagini", "Doc PDF fara pagini"},
    };
    for (const auto& t : texts)
        EXPECT_EQ(t.module()->Text(S(t.item)), S(t.text)) << t.item;

    // Ml0's document kinds as stored: the 100s, then the 500s, then the rest.
    const QStringList kinds = Ml0()->ItemNames();
    EXPECT_EQ(kinds.mid(103, 18),
              QStringList({S("mlM103"), S("mlM104"), S("mlM107"), S("mlM108"), S("mlM520"), S("mlM500"), S("mlM501"),
                           S("mlM503"), S("mlM506"), S("mlM507"), S("mlM508"), S("mlM517"), S("mlM519"), S("mlM505"),
                           S("mlM105"), S("mlM106"), S("mlM109"), S("mlM110")}));
    // Three lines a kind (code, label, description); mlM100 has four and no label.
    for (const QString& name : kinds) {
        const QStringList lines = TextToLines(Ml0()->Text(name));
        if (name == QLatin1String("mlM100")) {
            ASSERT_EQ(lines.size(), 4);
            EXPECT_TRUE(lines[1].isEmpty());
        } else {
            ASSERT_EQ(lines.size(), 3) << name.toStdString();
        }
        EXPECT_TRUE(lines[0].size() >= 1 && lines[0].size() <= 4) << name.toStdString();
    }
    EXPECT_EQ(Ml2()->Item(S("MLTASKURIS")), Ml2()->Item(S("mlTaskuriS")));
}

TEST(MessageModules, FrameworkCatalogueHasTheTranslationTexts)
{
    EXPECT_EQ(MLCtrl32()->Text(S("mlRefaciLexiconul")), S("Refaci lexiconul?"));
    EXPECT_EQ(MLCtrl32()->Text(S("mlEroareS")), S("Eroare: %s"));
    EXPECT_EQ(MLCtrl32()->Text(S("mlNuPotCreaDirectorulS")), S("Nu pot crea directorul # %s"));
}

} // namespace
