// The button kind table: ordinals are a stored data format, names map both
// ways, and only kinds 0 to 97 carry defaults.
#include "framework/look/TavrButtonKinds.h"
#include "platform/RangeError.h"

#include <QSet>
#include <algorithm>
#include <gtest/gtest.h>

TEST(ButtonKinds, OrdinalsAtTheEndsAndAtTheKindsCodeNamesStayFixed)
{
    // The count is one past the last ordinal, mkIesMulti_Blue at 894. A kind inserted in the
    // middle shifts the ones after it, so later rows of the table fail even when this number is
    // raised to match.
    EXPECT_EQ(ButtonKindCount, 895);
    const std::pair<int, int> table[] = {
        {mknFirst, 0},        {mkPrecedent, 1},       {mkOK, 9},           {mkCancel, 10},       {mkCustom, 12},
        {mkKesto, 23},        {mkSave_Green, 24},     {mkPlus, 25},        {mkPlusAdd, 32},      {mkMinusDel, 33},
        {mkYesToAll, 54},     {mkNoToAll, 55},        {mkX1, 97},          {mkDiskIn1, 98},      {mkCancel1, 101},
        {mkNu1, 115},         {mkAccent_Mono, 222},   {mkLoginUser, 227},  {mkLoginPassword, 228},
        {mkToolbVert, 230},   {mkToolbOriz, 231},     {mkExit_Blue, 369},  {mkExit_Orange, 373}, {mkSave_Yellow, 572},
        {mkEmptyBitmap, 713}, {mkIesMulti_Green, 893}, {mkIesMulti_Blue, 894},
    };
    for (const auto& [kind, ordinal] : table)
        EXPECT_EQ(kind, ordinal) << ButtonKindName(kind).toStdString();
}

TEST(ButtonKinds, EveryNameMapsBackToItsOrdinalWithoutRegardToCase)
{
    // Holds the names in lower case, so two kinds that differ only in case count as a duplicate;
    // the lookup ignores case and could not tell them apart.
    QSet<QString> seen;
    for (int k = 0; k < ButtonKindCount; ++k) {
        const QString name = ButtonKindName(k);
        ASSERT_TRUE(name.startsWith(QLatin1String("mk"))) << k;
        EXPECT_FALSE(seen.contains(name.toLower())) << name.toStdString();
        seen.insert(name.toLower());
        EXPECT_EQ(ButtonKindFromName(name), k);
        EXPECT_EQ(ButtonKindFromName(name.toUpper()), k);
    }
    // A bare prefix names nothing, and neither does a real name with a blank after it: the lookup
    // compares whole strings and does not trim.
    for (const char* none : {"mkNoSuchKind", "", "mk", "mkDelete_Red "})
        EXPECT_EQ(ButtonKindFromName(QString::fromLatin1(none)), -1) << none;
    // A letter that only lower-cases to an ASCII one names no kind.
    EXPECT_EQ(ButtonKindFromName(QStringLiteral("m\u212Aesto")), -1);
    EXPECT_EQ(ButtonKindName(-1), QString());
    EXPECT_EQ(ButtonKindName(ButtonKindCount), QString());
}

// Kinds may share a picture: mkExpert, mkMainExit and mkExcel1 all have "?". The reverse lookup
// therefore returns a list, checked from both sides: the kind asked about is in it, and no kind in
// it has another picture.
TEST(ButtonKinds, EveryPictureNameFindsItsKindsWithoutRegardToCase)
{
    for (int k = 0; k < ButtonKindCount; ++k) {
        const QString picture = ButtonKindPictureName(k);
        for (const QString& asked : {picture, picture.toUpper(), picture.toLower()}) {
            const std::vector<int> kinds = ButtonKindsOfPicture(asked);
            EXPECT_TRUE(std::is_sorted(kinds.begin(), kinds.end())) << asked.toStdString();
            EXPECT_NE(std::find(kinds.begin(), kinds.end(), k), kinds.end()) << asked.toStdString();
            for (int other : kinds)
                EXPECT_EQ(ButtonKindPictureName(other).compare(picture, Qt::CaseInsensitive), 0) << other;
        }
    }
    // Delete_Re is the start of a real name and Delete_Red_ runs one character past it, so a
    // prefix match in either direction would fail here.
    for (const char* none : {"NoSuchPicture", "", "Delete_Re", "Delete_Red_"})
        EXPECT_TRUE(ButtonKindsOfPicture(QString::fromLatin1(none)).empty()) << none;
    EXPECT_TRUE(ButtonKindsOfPicture(QStringLiteral("Delete_R\u00E9d")).empty());
}

TEST(ButtonKinds, DefaultsRows)
{
    struct Row {
        int Kind;
        const char* Caption;
        int Modal, Width;
        const char* Name;
    };
    // The Name column cannot be worked out from the kinds: mkPrecedent gives BPrior, mkBuget gives
    // BAll, and mkRubic has no leading B.
    const Row table[] = {
        {mknFirst, "f", 0, 42, "BFirst"},         {mkPrecedent, "&p", 0, 42, "BPrior"},
        {mknLast, "", 0, 42, "BLast"},            {mkAdd, "&Adaug", 0, 70, "BAdd"},
        {mkOK, "O&K", 1, 70, "BOk"},              {mkCancel, "&Renunt", 2, 70, "BCancel"},
        {mkCustom, "", 0, 90, "BCustom"},         {mkYes, "&Da", 6, 90, "BYes"},
        {mkNu, "&Nu", 7, 90, "BNo"},              {mkExit, "I&esire", 2, 90, "BExit"},
        {mkBuget, "&Toate", 12, 90, "BAll"},      {mkKesto, "Kest&o", 0, 90, "BKesto"},
        {mkSave_Green, "Salve&z", 0, 90, "BSave"}, {mkPlus, "", 0, 42, "BPlus"},
        {mkConfig_Blue, "", 0, 45, "BUnelte"},    {mkYesToAll, "Toate=DA", 14, 90, "BAllYes"},
        {mkNoToAll, "Toate=NU", 13, 90, "BAllNo"}, {mkRubic, "", 0, 45, "Rubic"},
        {mkBulina_Green, "", 0, 24, "Bulina_Green"}, {mkX1, "", 0, 24, "X1"},
    };
    for (const Row& r : table) {
        ASSERT_TRUE(HasButtonKindDefaults(r.Kind));
        const TTavrBtnInfo info = ButtonKindDefaults(r.Kind);
        EXPECT_EQ(info.Caption, QString::fromLatin1(r.Caption)) << r.Kind;
        EXPECT_EQ(info.ModalResult, r.Modal) << r.Kind;
        EXPECT_EQ(info.Width, r.Width) << r.Kind;
        EXPECT_EQ(info.Name, QString::fromLatin1(r.Name)) << r.Kind;
    }
}

TEST(ButtonKinds, KindsAbove97HaveNoDefaultsRowAndAskingForOneFails)
{
    EXPECT_TRUE(HasButtonKindDefaults(97));
    // 98 is the first kind past the rows and 894 the last kind of the enum; 895 and -1 are no
    // kinds at all, yet end in the same exception.
    for (int kind : {98, 230, 894, 895, -1}) {
        EXPECT_FALSE(HasButtonKindDefaults(kind)) << kind;
        EXPECT_THROW(ButtonKindDefaults(kind), ERangeError) << kind;
    }
}

TEST(ButtonKinds, PictureNamesFollowTheIdentifierWithTheirExceptions)
{
    // The rule is to drop the leading mk, so mkDelete_Red gives Delete_Red. The exceptions are a
    // change of case (KESTO), an extra B (BBani3) and the bare question mark.
    const std::pair<int, const char*> table[] = {
        {mknFirst, "nFirst"}, {mkDelete_Red, "Delete_Red"}, {mkKesto, "KESTO"}, {mkExpert, "?"},
        {mkMainExit, "?"},    {mkExcel1, "?"},               {mkBani3, "BBani3"}, {mkUnelte3, "BUnelte3"},
        {mkCustom, "Custom"}, {mkIesMulti_Blue, "IesMulti_Blue"},
    };
    for (const auto& [kind, picture] : table)
        EXPECT_EQ(ButtonKindPictureName(kind), QString::fromLatin1(picture)) << kind;
    // An ordinal out of range also gives the question mark, unlike ButtonKindName, which gives an
    // empty string; the result alone does not tell a bad ordinal from mkExpert.
    EXPECT_EQ(ButtonKindPictureName(ButtonKindCount), QStringLiteral("?"));
}
