// The image repository: pictures by name, cached bitmap copies, the three
// providers and their fallbacks, face changes from files, and the
// background chooser of the design tools.
#include "core/DialogDriver.h"
#include "framework/core/CoreState.h"
#include "support/StateGuard.h"
#include "support/TestSupport.h"

#include "framework/core/TavrGlobals.h"

#include "framework/core/TavrMultiLangDlg.h"
#include "framework/look/TavrArtwork.h"
#include "framework/look/TavrDesign.h"
#include "framework/look/TavrImageSource.h"
#include "platform/MemIniFile.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <gtest/gtest.h>

namespace {
// A solid picture file in the temporary executable folder.
void WritePicture(const TempExeFolder& exe, const QString& name, QColor color, QSize size = QSize(8, 6))
{
    QImage img(size, QImage::Format_RGB32);
    img.fill(color);
    exe.Write(name, QByteArray());
    ASSERT_TRUE(img.save(exe.File(name), "PNG"));
}

// The picture dialog answered by the test.
class ScriptedPictureDialog : public TOpenPictureDialog {
public:
    explicit ScriptedPictureDialog(QString answer) : FAnswer(std::move(answer)) {}
    bool Execute() override
    {
        Shown = true;
        SeenFileName = FileName;
        if (FAnswer.isEmpty())
            return false;
        FileName = FAnswer;
        return true;
    }
    bool Shown = false;
    QString SeenFileName;

private:
    QString FAnswer;
};
} // namespace

TEST(ImageSource, KindsWithoutAPictureGetTheKestoPicture)
{
    TTavrImageSource src;
    const TGraphicPtr kesto = src.BtnGraf()->BtnGetGraphic(mkKesto);
    ASSERT_TRUE(kesto);
    int own = 0;
    for (int k = 0; k < ButtonKindCount; ++k) {
        const TGraphicPtr g = src.BtnGraf()->BtnGetGraphic(k);
        ASSERT_TRUE(g) << k;
        if (g != kesto || k == mkKesto)
            ++own;
    }
    EXPECT_EQ(own, 810);
    for (int k : {mkCustom, mkIgnore, mkFind, mkExpert, mkBani3, mkEmptyBitmap, mkForSigla})
        EXPECT_EQ(src.BtnGraf()->BtnGetGraphic(k), kesto) << k;
    EXPECT_EQ(src.BtnGraf()->BtnGetGraphic(-1), kesto);
    EXPECT_EQ(src.BtnGraf()->BtnGetGraphic(ButtonKindCount), kesto);
}

TEST(ImageSource, PicturesByNameWithoutRegardToCaseAndNoneForEmptyOrUnknownNames)
{
    TTavrImageSource src;
    const TGraphicPtr a = src.GrafImage(QStringLiteral("Delete_Red"));
    ASSERT_TRUE(a);
    EXPECT_EQ(src.GrafImage(QStringLiteral("DELETE_RED")), a);
    EXPECT_EQ(a->Size(), QSize(72, 24)); // three cells of 24 x 24
    EXPECT_EQ(src.GrafImage(QStringLiteral("LoginUser"))->Size(), QSize(32, 32));
    for (const char* none : {"Custom", "Ignore", "EmptyBitmap", "ForSigla", "Find", "NoSuchPicture", ""})
        EXPECT_FALSE(src.GrafImage(QString::fromLatin1(none))) << none;
}

TEST(ImageSource, BitmapCopiesAreCachedByNameAndKey)
{
    TTavrImageSource src;
    QImage* a = src.GrafBitmap(QStringLiteral("permis"), clFuchsia);
    ASSERT_TRUE(a);
    EXPECT_EQ(src.GrafBitmap(QStringLiteral("PERMIS"), clFuchsia), a);
    QImage* other = src.GrafBitmap(QStringLiteral("Permis"), clWhite);
    ASSERT_TRUE(other);
    EXPECT_NE(other, a);
    EXPECT_TRUE(src.IsCachedBitmap(a));
    EXPECT_FALSE(src.GrafBitmap(QStringLiteral("NoSuchPicture"), clNone));

    // A keyed copy is either the key or opaque picture, never a blend with
    // the key that code treating the key as transparent would show.
    int key = 0, picture = 0;
    for (int y = 0; y < a->height(); ++y)
        for (int x = 0; x < a->width(); ++x) {
            const QRgb p = a->pixel(x, y);
            ASSERT_EQ(qAlpha(p), 255);
            (FromQColor(QColor(p)) == clFuchsia ? key : picture)++;
        }
    EXPECT_GT(key, 0);
    EXPECT_GT(picture, 0);
    // Without a key the copy keeps the picture's transparency.
    QImage* clear = src.GrafBitmap(QStringLiteral("Permis"), clNone);
    EXPECT_EQ(qAlpha(clear->pixel(0, 0)), 0);
}

TEST(ImageSource, GlyphAndFaceProvidersServeSharedBitmaps)
{
    TTavrImageSource src;
    EXPECT_EQ(src.GlifeImg()->GlifeGetImage(glPermis), src.GrafBitmap(QStringLiteral("Permis"), clFuchsia));
    EXPECT_TRUE(src.GlifeImg()->GlifeGetImage(glSurub));
    EXPECT_FALSE(src.GlifeImg()->GlifeGetImage(glLinii));
    EXPECT_FALSE(src.GlifeImg()->GlifeGetImage(GlifeKindCount));

    TTavrFacesImageProvider* faces = src.FacesImg();
    EXPECT_EQ(faces->FacesGetImage(faceTabCtrl), faces->FacesGetImage(faceMenuTabCtrl));
    EXPECT_EQ(faces->FacesGetImage(faceButton), src.GrafBitmap(QStringLiteral("ButtonFace"), clNone));
    EXPECT_EQ(faces->FacesGetImage(faceSiglaTavrion), faces->FacesGetImage(faceSiglaTavrion2));
    EXPECT_FALSE(faces->FacesGetImage(faceSiglaTavrionL)->isNull());
    for (int k : {faceMain, faceListe, faceService}) {
        ASSERT_TRUE(faces->FacesGetImage(k)) << k; // a bitmap of its own, empty
        EXPECT_TRUE(faces->FacesGetImage(k)->isNull());
    }
    EXPECT_FALSE(faces->FacesGetImage(faceHatch));
}

TEST(ImageSource, FaceChangesFromFiles)
{
    TempExeFolder exe;
    WritePicture(exe, QStringLiteral("FUNDAL/Back.png"), Qt::red);
    exe.Write(QStringLiteral("broken.bmp"), "not a picture");
    TTavrImageSource src;
    TTavrFacesImageProvider* faces = src.FacesImg();

    // Any case of the folder and file name finds the file.
    EXPECT_TRUE(faces->TryChangeFaceBmp(faceMain, QStringLiteral("Fundal\\BACK.PNG")));
    EXPECT_EQ(faces->FacesGetImage(faceMain)->size(), QSize(8, 6));
    // A missing file changes nothing and is no failure.
    EXPECT_TRUE(faces->TryChangeFaceBmp(faceMain, QStringLiteral("Fundal/none.png")));
    EXPECT_EQ(faces->FacesGetImage(faceMain)->size(), QSize(8, 6));
    // "?" puts the repository picture back; the main face has none.
    EXPECT_TRUE(faces->TryChangeFaceBmp(faceMain, QStringLiteral("?")));
    EXPECT_TRUE(faces->FacesGetImage(faceMain)->isNull());
    // An unreadable file empties the face and reports failure.
    EXPECT_TRUE(faces->TryChangeFaceBmp(faceListe, exe.File(QStringLiteral("FUNDAL/back.png"))));
    EXPECT_FALSE(faces->TryChangeFaceBmp(faceListe, QStringLiteral("broken.bmp")));
    EXPECT_TRUE(faces->FacesGetImage(faceListe)->isNull());
}

TEST(ImageSource, ChangingASharedFaceNeverWritesIntoTheBitmapCache)
{
    TempExeFolder exe;
    WritePicture(exe, QStringLiteral("tab.png"), Qt::blue, QSize(5, 5));
    TTavrImageSource src;
    TTavrFacesImageProvider* faces = src.FacesImg();
    QImage* cached = src.GrafBitmap(QStringLiteral("MenuTabCtrlFace120"), clNone);
    const QImage before = *cached;
    ASSERT_EQ(faces->FacesGetImage(faceTabCtrl), cached);

    EXPECT_TRUE(faces->TryChangeFaceBmp(faceTabCtrl, QStringLiteral("tab.png")));
    EXPECT_EQ(*cached, before);
    EXPECT_EQ(src.GrafBitmap(QStringLiteral("MenuTabCtrlFace120"), clNone), cached);
    // The two faces that shared the bitmap still share one.
    EXPECT_EQ(faces->FacesGetImage(faceTabCtrl)->size(), QSize(5, 5));
    EXPECT_EQ(faces->FacesGetImage(faceMenuTabCtrl), faces->FacesGetImage(faceTabCtrl));

    QImage* buttonFace = src.GrafBitmap(QStringLiteral("ButtonFace"), clNone);
    const QImage buttonBefore = *buttonFace;
    EXPECT_TRUE(faces->TryChangeFaceBmp(faceButton, QStringLiteral("tab.png")));
    EXPECT_EQ(*buttonFace, buttonBefore);
    EXPECT_FALSE(src.IsCachedBitmap(faces->FacesGetImage(faceButton)));
    EXPECT_EQ(faces->FacesGetImage(faceButton)->size(), QSize(5, 5));
}

TEST(ImageSource, DoubleClickOnAPictureCopiesItsKindIdentifier)
{
    TTavrImageSource src;
    const std::pair<const char*, const char*> table[] = {
        {"delete_red", "mkDelete_Red"}, {"KESTO", "mkKesto"}, {"ButtonFace", "mkButtonFace"}, {"NoSuch", "mkCustom"}};
    for (const auto& [picture, ident] : table) {
        src.EditDblClick(QString::fromLatin1(picture));
        EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromLatin1(ident)) << picture;
    }
}

TEST(ImageSource, NewDesignLoadsTheBackgroundsFromTheFundalFolder)
{
    TStateGuard state{LookState}; // fresh design objects for this test
    TempExeFolder exe;
    CreateDesignObjs();
    exe.Write(QStringLiteral("DesignNew.ini"), "[ZQE_DESIGNs]\r\nTIPDESIGN_DATE=2\r\nBMP_DATE_ZQE=main.png\r\n");
    WritePicture(exe, QStringLiteral("fundal/MAIN.png"), Qt::green, QSize(4, 3));
    TTavrImageSource src;
    src.InitNewDesign();
    EXPECT_EQ(DesignObjs[mDate]->sBMP, "main.png");
    EXPECT_EQ(src.FacesImg()->FacesGetImage(faceMain)->size(), QSize(4, 3));
    EXPECT_TRUE(src.FacesImg()->FacesGetImage(faceListe)->isNull()); // its design names no picture
}

TEST(ImageSource, BackgroundChooser)
{
    TempExeFolder exe; // not interactive: error messages show nothing here
    TTavrImageSource src;
    TTavrFacesImageProvider* faces = src.FacesImg();

    // No folder yet: it is made, with the marker that means "no picture".
    QString bmp = QStringLiteral("old.bmp");
    ScriptedPictureDialog cancel{QString()};
    src.DesignExecute(nullptr, faceMain, cancel, bmp);
    EXPECT_EQ(bmp, "?");
    EXPECT_TRUE(cancel.Shown);
    EXPECT_EQ(cancel.SeenFileName, "*.bmp");
    EXPECT_EQ(cancel.InitialDir, exe.File(QStringLiteral("FUNDAL")));
    EXPECT_EQ(TMemIniFile(exe.File(QStringLiteral("FUNDAL/Default.bmp"))).ReadString(QStringLiteral("ZQE"), QStringLiteral("BMP"), QString()),
              "Forteaza BMP implicit");

    // A picture from another folder is copied in under its upper-case name.
    WritePicture(exe, QStringLiteral("elsewhere/sea.png"), Qt::cyan);
    ScriptedPictureDialog other(exe.File(QStringLiteral("elsewhere/sea.png")));
    src.DesignExecute(nullptr, faceMain, other, bmp);
    EXPECT_EQ(bmp, "SEA.PNG");
    EXPECT_TRUE(QFile::exists(exe.File(QStringLiteral("FUNDAL/SEA.PNG"))));
    EXPECT_EQ(faces->FacesGetImage(faceMain)->size(), QSize(8, 6));

    // One inside the folder is used in place; the dialog starts on the name.
    WritePicture(exe, QStringLiteral("FUNDAL/lake.png"), Qt::blue, QSize(3, 3));
    ScriptedPictureDialog inside(exe.File(QStringLiteral("FUNDAL/lake.png")));
    src.DesignExecute(nullptr, faceMain, inside, bmp);
    EXPECT_EQ(inside.SeenFileName, "SEA.PNG");
    EXPECT_EQ(bmp, "LAKE.PNG");
    EXPECT_FALSE(QFile::exists(exe.File(QStringLiteral("FUNDAL/LAKE.PNG")))); // no copy made

    // The marker resets the picture and empties the face.
    ScriptedPictureDialog marker(exe.File(QStringLiteral("FUNDAL/Default.bmp")));
    src.DesignExecute(nullptr, faceMain, marker, bmp);
    EXPECT_EQ(bmp, "?");
    EXPECT_TRUE(faces->FacesGetImage(faceMain)->isNull());

    // An unreadable picture is reported and leaves no name.
    exe.Write(QStringLiteral("elsewhere/bad.png"), "garbage");
    bmp = QStringLiteral("LAKE.PNG");
    ScriptedPictureDialog bad(exe.File(QStringLiteral("elsewhere/bad.png")));
    src.DesignExecute(nullptr, faceMain, bad, bmp);
    EXPECT_EQ(bmp, "?");
}

TEST(ImageSource, NothingIsRenderedUntilAPictureIsDrawn)
{
    const int before = ParsedIconCount();
    TTavrImageSource src;
    EXPECT_EQ(ParsedIconCount(), before);
    EXPECT_FALSE(src.GrafImage(QStringLiteral("Delete_Red"))->Image(1.0).isNull());
    EXPECT_GE(ParsedIconCount(), 1);
}

TEST(ImageSource, TheBackgroundChoosersErrorMessages)
{
    TStateGuard state{CoreState};
    TempExeFolder exe;
    InteractiveMode = true;
    TTavrImageSource src;
    QString bmp = QStringLiteral("x.bmp");
    {
        // A file stands where the folder should be: it cannot be made.
        exe.Write(QStringLiteral("FUNDAL"), "a file");
        DialogDriver driver([](TMessageForm* form) { form->done(mrCancel); });
        ScriptedPictureDialog dialog(QStringLiteral("never.png"));
        src.DesignExecute(nullptr, faceMain, dialog, bmp);
        EXPECT_FALSE(dialog.Shown);
        EXPECT_EQ(bmp, "?");
        EXPECT_EQ(driver.Shown(), 1);
        EXPECT_TRUE(driver.Text.startsWith(QStringLiteral("Nu pot crea directorul"))) << driver.Text.toStdString();
        EXPECT_TRUE(driver.Text.contains(exe.File(QStringLiteral("FUNDAL"))));
        EXPECT_EQ(driver.Buttons, QStringList{QStringLiteral("BtnRenunt")});
    }
    QFile::remove(exe.File(QStringLiteral("FUNDAL")));
    {
        // A picture that cannot be read.
        exe.Write(QStringLiteral("bad.png"), "garbage");
        DialogDriver driver([](TMessageForm* form) { form->done(mrCancel); });
        ScriptedPictureDialog dialog(exe.File(QStringLiteral("bad.png")));
        bmp = QStringLiteral("x.bmp");
        src.DesignExecute(nullptr, faceMain, dialog, bmp);
        EXPECT_EQ(bmp, "?");
        EXPECT_EQ(driver.Shown(), 1);
        EXPECT_TRUE(driver.Text.contains(QStringLiteral("Nu pot incarca"))) << driver.Shown() << driver.Text.toStdString();
        EXPECT_TRUE(driver.Text.contains(QStringLiteral("Format necunoscut")));
        EXPECT_TRUE(driver.Text.contains(exe.File(QStringLiteral("bad.png"))));
    }
}

// Replacing a colour works on the stored words for 32-bit pictures; every
// format must still give what the colour-by-colour replacement gives, alpha
// and translucent premultiplied pixels included.
TEST(ImageSource, ReplacingAColourMatchesThePixelByPixelReplacementInEveryFormat)
{
    const QColor from(10, 20, 30), to(200, 100, 50);
    const QColor pixels[] = {from,
                             QColor(1, 2, 3),
                             QColor(10, 20, 30, 128),
                             QColor(10, 20, 30, 0),
                             QColor(10, 20, 31),
                             QColor(200, 100, 50, 77)};
    for (const QImage::Format format :
         {QImage::Format_RGB32, QImage::Format_ARGB32, QImage::Format_ARGB32_Premultiplied, QImage::Format_RGB16}) {
        SCOPED_TRACE(int(format));
        QImage image(int(std::size(pixels)), 2, format);
        for (int x = 0; x < image.width(); ++x) {
            image.setPixelColor(x, 0, pixels[x]);
            image.setPixelColor(x, 1, pixels[x]);
        }
        QImage expected = image.copy();
        for (int y = 0; y < expected.height(); ++y)
            for (int x = 0; x < expected.width(); ++x)
                if (const QColor p = expected.pixelColor(x, y); p.rgb() == from.rgb()) {
                    QColor c = to;
                    c.setAlpha(p.alpha());
                    expected.setPixelColor(x, y, c);
                }
        const QImage shared = image; // a copy that must keep its colours
        ReplaceBitmapColor(image, RGB(10, 20, 30), RGB(200, 100, 50));
        EXPECT_EQ(image, expected);
        if (image.depth() == 32) { // 16 bits cannot hold the colour exactly
            EXPECT_EQ(image.pixelColor(0, 0).rgb(), to.rgb());
            EXPECT_EQ(shared.pixelColor(0, 0).rgb(), from.rgb());
        }
    }
}
