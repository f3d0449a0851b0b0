// The host programs' message modules load with all their items, in their
// stored order; the framework catalogue has the texts translation asks for.
#include "framework/core/TexteCtrl32.h"
#include "framework/core/TextLines.h"
#include "framework/translation/MessageModules.h"
#include "framework/translation/TranslationState.h"
#include "support/StateGuard.h"

#include <gtest/gtest.h>

namespace {

QString S(const char* text) { return QString::fromUtf8(text); }

TEST(MessageModules, LoadWithTheirItemsInStoredOrder)
{
    TStateGuard state{TranslationState};
    const struct {
        TmlCatalogue* (*module)();
        const char* name;
        int count;
        QStringList first, last;
    } cases[] = {
        {Ml, "Ml", 1181, {S("mlMesaj0001"), S("mlMesaj0002")}, {S("mlMesaj1180"), S("mlMesaj1181")}},
        {Ml0, "Ml0", 130, {S("mlM000"), S("mlM001")}, {S("mlM118"), S("mlM119")}},
        {Ml1, "Ml1", 1422, {S("mlMesaj0001"), S("mlMesaj0002")}, {S("mlMesaj1421"), S("mlMesaj1422")}},
        {Ml2, "Ml2", 547, {S("mlTaskuriS"), S("mlMesajeS")}, {S("mlEditieGazda3"), S("mlEditieGazda4")}},
        {Ml5,
         "Ml5",
         390,
         {S("mlIntroduDenumireaConcurentului"), S("mlCampanieInvalida")},
         {S("mlDocWordTreciIntunecat"), S("mlEditieGazda1")}},
        {Ml3, "Ml3", 514, {S("mlMesaj0001"), S("mlMesaj0002")}, {S("mlMesaj0513"), S("mlMesaj0514")}},
        {Ml4, "Ml4", 1128, {S("mlMesaj0001"), S("mlMesaj0002")}, {S("mlMesaj1127"), S("mlMesaj1128")}},
        {Ml6, "Ml6", 353, {S("mlMesaj0001"), S("mlMesaj0002")}, {S("mlMesaj0352"), S("mlMesaj0353")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TmlCatalogue* module = c.module();
        EXPECT_EQ(module, c.module());
        EXPECT_EQ(module->objectName(), S(c.name));
        const QStringList names = module->ItemNames();
        ASSERT_EQ(names.size(), c.count);
        EXPECT_EQ(names.mid(0, 2), c.first);
        EXPECT_EQ(names.mid(c.count - 2), c.last);
        for (const QString& name : names)
            EXPECT_FALSE(module->Text(name).isEmpty()) << name.toStdString();
    }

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
