/*
 * Serves the framework's pictures by name and keeps what it has made. GrafImage creates a graphic
 * from the button kind table on first request, and GrafBitmap derives shared bitmaps from it, one
 * per name and key. At load the providers mostly just note picture names; a bitmap is fetched when
 * a glyph or face is first asked for. Replacing a face goes through EnsureOwnedFace, which moves
 * it off the shared cache before it is written. The design methods feed picture files from the
 * background folder into those faces.
 */
#include "framework/look/TavrImageSource.h"

#include "framework/core/ScreenForms.h"
#include "framework/core/TavrMultiLangDlg.h"
#include "framework/core/TexteCtrl32.h"
#include "framework/look/TavrArtwork.h"
#include "framework/look/TavrDesign.h"
#include "framework/look/TavrFormsPalette.h"
#include "platform/FileSystem.h"
#include "platform/MemIniFile.h"

#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QWidget>

namespace {
// Indexed by TTavrGlifeKind, so the names must follow the order of that enum. Entries without a
// name are null pointers, which Or turns into "?".
const char* const GlifeNames[GlifeKindCount] = {"Permis", "Interzis", "Surub"};

QString Or(const char* name) { return name ? QString::fromLatin1(name) : QStringLiteral("?"); }

// An error of the background chooser, reported by the chooser itself.
struct EInvalidPicture {
    QString File;
};

QString Doubled(QString path) { return path.replace(QLatin1Char('\\'), QStringLiteral("\\\\")); }

// Lets folder paths be compared as text. A lone "/" is kept, so the root does not become an empty
// path.
QString NoTrailingSlash(QString path)
{
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}

// The message of the framework catalogue with one "%s" filled in, shown as
// an error with only a Cancel button.
void ShowCatalogueError(const char* item, const QString& arg)
{
    const QString text = FormatText(MLCtrl32()->Text(QString::fromLatin1(item)), {arg});
    TavrMessageDlg(text, QString(), mtError, 0, TMsgDlgButtons{mbCancel}, mbCancel, 0);
}
} // namespace

QString GlifePictureName(int Kind) { return Kind >= 0 && Kind < GlifeKindCount ? Or(GlifeNames[Kind]) : QStringLiteral("?"); }

QString FacePictureName(int Kind)
{
    switch (Kind) {
    case faceSiglaTavrion:
    case faceSiglaTavrion2: return QStringLiteral("SiglaTavrionImgX");
    case faceSiglaTavrionL:
    case faceSiglaTavrion2L: return QStringLiteral("SiglaTavrionImgLX");
    default: return QStringLiteral("?");
    }
}

// The path is normalised before the absolute test, so both branches work on the same cleaned form.
QString ResolveFileNoCase(const QString& FileName)
{
    const QString p = NormalizePath(FileName);
    return QDir::isAbsolutePath(p) ? FindPathNoCase(QString(), p) : ExeFile(p);
}

// ---------------------------------------------------------------- providers

TTavrCustomImageProvider::TTavrCustomImageProvider(TTavrImageSource* AParent) : Parent(AParent) {}

TTavrCustomImageProvider::~TTavrCustomImageProvider() = default;

// The waiting name is cleared even when the repository has no such picture, so a lookup is tried
// once and the entry then stays nullptr. Code that needs a face's bitmap must come through here,
// since FacesImageList alone may not be filled yet.
QImage* TTavrCustomImageProvider::ResolveFace(int Kind)
{
    TPending& pending = FacesPending[Kind];
    if (!pending.Name.isEmpty()) {
        FacesImageList[Kind] = Parent->GrafBitmap(pending.Name, pending.Key);
        pending.Name.clear();
    }
    return FacesImageList[Kind];
}

QImage* TTavrCustomImageProvider::ResolveGlife(int Kind)
{
    TPending& pending = GlifePending[Kind];
    if (!pending.Name.isEmpty()) {
        GlifeImageList[Kind] = Parent->GrafBitmap(pending.Name, pending.Key);
        pending.Name.clear();
    }
    return GlifeImageList[Kind];
}

// Returns nullptr only for a Kind out of range; otherwise the bitmap may be written into, though
// it can be a null image when the face had no picture. A bitmap outside the repository's cache
// already counts as owned and is returned unchanged.
QImage* TTavrCustomImageProvider::EnsureOwnedFace(int Kind)
{
    if (Kind < 0 || Kind >= FaceKindCount)
        return nullptr;
    QImage* current = ResolveFace(Kind);
    if (current && !Parent->IsCachedBitmap(current))
        return current;
    FacesOwned[Kind] = std::make_unique<QImage>(current ? *current : QImage());
    QImage* own = FacesOwned[Kind].get();
    // ResolveFace also settles faces still waiting for their name, so they are compared too. For
    // example, faceTabCtrl and faceMenuTabCtrl both name MenuTabCtrlFace120 with clNone and so get
    // one cached bitmap; owning either moves both to the same copy, and a later change shows in
    // both.
    if (current) // the faces that shared the cached bitmap keep sharing one bitmap
        for (int k = 0; k < FaceKindCount; ++k)
            if (ResolveFace(k) == current)
                FacesImageList[k] = own;
    FacesImageList[Kind] = own;
    return own;
}

bool TTavrCustomImageProvider::TryChangeFaceBmp(int Kind, const QString& FileIni)
{
    if (Kind < 0 || Kind >= FaceKindCount)
        return false;
    if (FileIni == QLatin1String("?")) {
        const TGraphicPtr p = Parent->GrafImage(FacePictureName(Kind));
        if (!p) {
            // The bitmap is emptied in place, not deleted, because FacesImageList entries and
            // callers may still hold its address.
            if (FacesOwned[Kind])
                *FacesOwned[Kind] = QImage();
            return true;
        }
        *EnsureOwnedFace(Kind) = p->Image(1.0).convertToFormat(QImage::Format_ARGB32_Premultiplied);
        return true;
    }
    const QString file = ResolveFileNoCase(FileIni);
    if (!QFileInfo::exists(file))
        return true; // a picture named but not there: the face stays as it is
    QImage loaded;
    if (!loaded.load(file) || loaded.isNull()) {
        if (FacesOwned[Kind])
            *FacesOwned[Kind] = QImage();
        return false;
    }
    *EnsureOwnedFace(Kind) = loaded;
    return true;
}

void TTavrCustomImageProvider::ChangeFaceBmp(int Kind, const QString& FileIni) { TryChangeFaceBmp(Kind, FileIni); }

// The mkKesto fallback serves both a kind out of range and a kind whose picture is missing. The
// result is still nullptr if mkKesto has no picture either.
TGraphicPtr TTavrBtnGrafProvider::BtnGetGraphic(int Kind) const
{
    if (IsButtonKind(Kind))
        if (TGraphicPtr g = Parent->GrafImage(ButtonKindPictureName(Kind)))
            return g;
    return Parent->GrafImage(ButtonKindPictureName(mkKesto));
}

// Only names and the key colour are recorded; ResolveGlife makes each bitmap later.
void TTavrGlifeImageProvider::Load()
{
    for (int k = 0; k < GlifeKindCount; ++k)
        if (GlifePictureName(k) != QLatin1String("?"))
            GlifePending[k] = {GlifePictureName(k), clFuchsia};
}

QImage* TTavrGlifeImageProvider::GlifeGetImage(int Kind)
{
    return Kind >= 0 && Kind < GlifeKindCount ? ResolveGlife(Kind) : nullptr;
}

void TTavrFacesImageProvider::Load()
{
    for (int k = 0; k < FaceKindCount; ++k)
        if (FacePictureName(k) != QLatin1String("?"))
            FacesPending[k] = {FacePictureName(k), clNone};
    // These three have no repository picture, so they start with empty bitmaps of their own.
    // FacesGetImage therefore returns a valid pointer to a null image for them, not nullptr, until
    // a background file is loaded.
    for (int k : {faceListe, faceMain, faceService})
        EnsureOwnedFace(k);
    FacesPending[faceMenuTabCtrl] = {QStringLiteral("MenuTabCtrlFace120"), clNone};
    FacesPending[faceMenuTabCtrlL] = {QStringLiteral("MenuTabCtrlFace120L"), clNone};
    FacesPending[faceTabCtrl] = {QStringLiteral("MenuTabCtrlFace120"), clNone};
    FacesPending[faceButton] = {QStringLiteral("ButtonFace"), clNone};
}

QImage* TTavrFacesImageProvider::FacesGetImage(int Kind)
{
    return Kind >= 0 && Kind < FaceKindCount ? ResolveFace(Kind) : nullptr;
}

// ---------------------------------------------------------------- the source

bool TOpenPictureDialog::Execute()
{
    // filePath joins a bare name to InitialDir but leaves an absolute FileName as it is.
    const QString chosen = QFileDialog::getOpenFileName(nullptr, QString(), QDir(InitialDir).filePath(FileName),
                                                        QStringLiteral("Pictures (*.bmp *.png *.jpg *.jpeg *.gif);;All (*)"));
    if (chosen.isEmpty())
        return false;
    FileName = chosen;
    return true;
}

TTavrImageSource::TTavrImageSource(QObject* AOwner) : QObject(AOwner)
{
    setObjectName(QStringLiteral("TavrImageSource"));
    FBtnGrafProvider = std::make_unique<TTavrBtnGrafProvider>(this);
    FGlifeImgProvider = std::make_unique<TTavrGlifeImageProvider>(this);
    FFacesImgProvider = std::make_unique<TTavrFacesImageProvider>(this);
    // The order is the index tree nodes use: blue for a node with children, mono for a leaf,
    // orange for the selected node.
    for (int k : {mkBulina_Blue, mkBulina_Mono, mkBulina_Orange})
        BulineImgList.Images.push_back(KindCellArtwork(k, QSize(BulineImgList.Width, BulineImgList.Height)));
    // Must come after the providers are made, since Loaded calls each of them.
    Loaded();
}

TTavrImageSource::~TTavrImageSource() = default;

void TTavrImageSource::Loaded()
{
    // A second run would queue the picture names again, and the next ResolveFace would then put
    // the repository's bitmaps over faces replaced in the meantime.
    if (bIsAlreadyLoaded)
        return;
    bIsAlreadyLoaded = true;
    FBtnGrafProvider->Load();
    FGlifeImgProvider->Load();
    FFacesImgProvider->Load();
    BulineImgList.ShareImages = true;
}

// Names without artwork are not remembered, so each request for one searches the kinds again. An
// empty graphic is remembered but still reported as nullptr.
TGraphicPtr TTavrImageSource::GrafImage(const QString& Name) const
{
    const QString key = Name.toLower();
    auto it = FPictures.constFind(key);
    if (it == FPictures.constEnd()) {
        // Made when first asked for: a program draws a few dozen of the
        // kind table's pictures. Of kinds sharing a name, the last with
        // artwork gives it.
        const std::vector<int> kinds = ButtonKindsOfPicture(Name);
        TGraphicPtr g;
        for (auto k = kinds.rbegin(); k != kinds.rend() && !g; ++k)
            g = KindArtwork(*k);
        if (!g)
            return nullptr;
        it = FPictures.insert(key, std::move(g));
    }
    return !(*it)->Empty() ? *it : nullptr;
}

QImage* TTavrImageSource::GrafBitmap(const QString& Name, TColor Key)
{
    const TGraphicPtr g = GrafImage(Name);
    if (!g)
        return nullptr;
    // The key colour is part of the cache key, so one picture on two backgrounds gives two
    // separate bitmaps.
    const QString cacheKey = Name.toUpper() + QLatin1Char('|') + QString::number(Key);
    if (const auto it = fGrafBmps.constFind(cacheKey); it != fGrafBmps.constEnd())
        return it->get();
    // Non-premultiplied pixels keep their full colour: white at alpha 128 is stored as FFFFFF and
    // becomes opaque white below, where a premultiplied word would give grey. At alpha 127 the
    // pixel becomes the key.
    QImage picture = g->Image(1.0).convertToFormat(QImage::Format_ARGB32);
    picture.setDevicePixelRatio(1.0);
    auto bmp = std::make_shared<QImage>();
    if (Key == clNone) {
        *bmp = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    } else {
        // Opaque where the picture is at least half covered, the key elsewhere.
        const QRgb key = ToQColor(Key).rgb();
        *bmp = QImage(picture.size(), QImage::Format_RGB32);
        for (int y = 0; y < picture.height(); ++y) {
            const QRgb* src = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
            QRgb* dst = reinterpret_cast<QRgb*>(bmp->scanLine(y));
            for (int x = 0; x < picture.width(); ++x)
                dst[x] = qAlpha(src[x]) >= 128 ? (src[x] | 0xFF000000u) : key;
        }
    }
    fGrafBmps.insert(cacheKey, bmp);
    // The pointer stays valid while the cache holds the entry, because growing the hash moves the
    // shared pointers and not the images.
    return bmp.get();
}

// Compares addresses, not pixels, so a copy of a cached bitmap does not count as cached.
bool TTavrImageSource::IsCachedBitmap(const QImage* Bitmap) const
{
    for (const auto& b : fGrafBmps)
        if (b.get() == Bitmap)
            return true;
    return false;
}

void TTavrImageSource::EditDblClick(const QString& PictureName)
{
    QString ident = QStringLiteral("mkCustom");
    for (int k = 0; k < ButtonKindCount; ++k)
        if (ButtonKindPictureName(k).compare(PictureName, Qt::CaseInsensitive) == 0) {
            ident = ButtonKindName(k);
            break;
        }
    QGuiApplication::clipboard()->setText(ident);
}

void TTavrImageSource::InitNewDesign()
{
    const QString designNew = QStringLiteral("DesignNew.ini");
    // The running module's design, if it has one, is read first, with the mDate values; the
    // general mDate and mListe designs follow. Empty slots of DesignObjs are skipped throughout.
    if (const auto* main = dynamic_cast<const ITavrMainForm*>(MainForm())) {
        const int kind = main->ModuleKind();
        if (kind >= 0 && kind < ModuleKindCount && DesignObjs[kind])
            DesignObjs[kind]->ReadDesignValues(mDate, designNew);
    }
    if (DesignObjs[mDate])
        DesignObjs[mDate]->ReadDesignValues(mDate, designNew);
    if (DesignObjs[mListe])
        DesignObjs[mListe]->ReadDesignValues(mListe, designNew);
    LoadFormsPalette();
    // Comes after the designs are read, because sBMP names the background file. "?" leaves the
    // face as it is.
    if (DesignObjs[mDate] && DesignObjs[mDate]->sBMP != QLatin1String("?"))
        FFacesImgProvider->ChangeFaceBmp(faceMain, ExeFile(QStringLiteral("Fundal/") + DesignObjs[mDate]->sBMP));
    if (DesignObjs[mListe] && DesignObjs[mListe]->sBMP != QLatin1String("?"))
        FFacesImgProvider->ChangeFaceBmp(faceListe, ExeFile(QStringLiteral("Fundal/") + DesignObjs[mListe]->sBMP));
}

void TTavrImageSource::DesignExecute(QWidget* Sender, int Kind, TOpenPictureDialog& PozeOpen, QString& BmpName)
{
    const QString dir = NoTrailingSlash(ExeFile(QStringLiteral("FUNDAL")));
    PozeOpen.InitialDir = dir;
    if (!QFileInfo(dir).isDir()) {
        BmpName = QStringLiteral("?");
        if (!QDir().mkpath(dir)) {
            ShowCatalogueError("mlNuPotCreaDirectorulS", Doubled(dir));
            return;
        }
        // A marker, not a picture: choosing it in the dialog means no picture.
        TMemIniFile marker(dir + QStringLiteral("/Default.bmp"));
        marker.WriteString(QStringLiteral("ZQE"), QStringLiteral("BMP"), QStringLiteral("Forteaza BMP implicit"));
        marker.UpdateFile();
    }
    // With no current picture the dialog opens on a wildcard instead of a file name.
    PozeOpen.FileName = BmpName == QLatin1String("?") ? QStringLiteral("*.bmp") : BmpName;
    if (!PozeOpen.Execute())
        return;
    QString f = PozeOpen.FileName;
    const bool none = f.contains(QLatin1String("DEFAULT.BMP"), Qt::CaseInsensitive);
    if (none)
        f = QStringLiteral("?");
    try {
        // The face is changed first, so the Sender repainted below already shows the new picture.
        if (!FFacesImgProvider->TryChangeFaceBmp(Kind, f))
            throw EInvalidPicture{f};
        if (Sender)
            Sender->update();
        if (none) {
            BmpName = QStringLiteral("?");
            return;
        }
        const QFileInfo chosen(ResolveFileNoCase(f));
        // The design stores just the upper-case file name: /pictures/Blue.png gives BLUE.PNG. A
        // file from another folder is saved under that name into FUNDAL, in the format its
        // extension selects.
        BmpName = chosen.fileName().toUpper();
        if (NoTrailingSlash(chosen.absolutePath()).compare(dir, Qt::CaseInsensitive) != 0) {
            // The design refers only to files of the FUNDAL folder.
            const QImage picture(chosen.absoluteFilePath());
            if (picture.isNull() || !picture.save(dir + QLatin1Char('/') + BmpName))
                throw EInvalidPicture{f};
        }
    } catch (const EInvalidPicture& e) {
        BmpName = QStringLiteral("?");
        ShowCatalogueError("mlNuPotIncarcaSFormatNecunoscut", Doubled(e.File));
    }
}

// ---------------------------------------------------------------- bitmaps

void ReplaceBitmapColor(QImage& Bitmap, TColor OldColor, TColor NewColor)
{
    const QColor from = ToQColor(ColorToRGB(OldColor)), to = ToQColor(ColorToRGB(NewColor));
    // Through QColor, for pixels whose stored word is not the plain colour.
    const auto replaceOne = [&](int x, int y) {
        const QColor p = Bitmap.pixelColor(x, y);
        if (p.rgb() == from.rgb()) {
            QColor c = to;
            c.setAlpha(p.alpha());
            Bitmap.setPixelColor(x, y, c);
        }
    };
    const QImage::Format format = Bitmap.format();
    // Other formats, such as palette images, do not hold one 32-bit colour word per pixel, so they
    // take the slower route through QColor.
    if (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32 &&
        format != QImage::Format_ARGB32_Premultiplied) {
        for (int y = 0; y < Bitmap.height(); ++y)
            for (int x = 0; x < Bitmap.width(); ++x)
                replaceOne(x, y);
        return;
    }
    // Words of 32 bits: compare and replace them in place, keeping each pixel's
    // alpha (a QColor per pixel made each tab face cost milliseconds). Only a
    // translucent premultiplied pixel needs the colour conversion.
    const bool premultiplied = format == QImage::Format_ARGB32_Premultiplied;
    const QRgb rgbFrom = from.rgb() & RGB_MASK, rgbTo = to.rgb() & RGB_MASK;
    for (int y = 0; y < Bitmap.height(); ++y) {
        // scanLine detaches a shared image before the row is written, so other copies keep their
        // pixels and setPixelColor inside replaceOne does not move the row under line.
        QRgb* line = reinterpret_cast<QRgb*>(Bitmap.scanLine(y));
        for (int x = 0; x < Bitmap.width(); ++x)
            if (premultiplied && qAlpha(line[x]) != 255)
                replaceOne(x, y);
            else if ((line[x] & RGB_MASK) == rgbFrom)
                line[x] = (line[x] & ~RGB_MASK) | rgbTo;
    }
}

void FillBitmapKeyColor(QImage& Bitmap, TColor Color)
{
    if (Bitmap.isNull())
        return;
    // The key is read before any pixel changes. Pixels of that colour are replaced wherever they
    // lie, not only those connected to the corner.
    ReplaceBitmapColor(Bitmap, FromQColor(Bitmap.pixelColor(0, 0)), Color);
}
