#pragma once
// The image repository: every picture the framework draws from its own
// artwork (button pictures, check and sort glyphs, tab and button faces, the
// product logo), by name. Code asks it for a picture by name (GrafImage), for
// a cached bitmap copy of a picture on a background (GrafBitmap), or, through
// its three providers, for the picture of a button kind, a glyph kind or a
// face kind. Faces can be replaced at run time by picture files; the main and
// list backgrounds of the visual designs come from the "Fundal" folder beside
// the executable. One instance, ImageSource, lives from the look unit's
// start-up to its shut-down; it is never shown.
#include "framework/look/LookState.h"
#include "framework/look/TavrButtonKinds.h"
#include "framework/look/TavrGraphic.h"
#include "platform/Colors.h"

#include <QHash>
#include <QImage>
#include <QObject>
#include <QString>
#include <array>
#include <memory>
#include <vector>

class QWidget;

enum TTavrGlifeKind {
    glPermis, glInterzis, glSurub, glLinii, glCheck, glRadio, glAnulat, glGrupX, glGrup0, glCrescator,
    glDescrescator, glToolVert, glToolOriz, glImgEsc, glSCLogo, glPag, glKesto, glBuget, glExpert, glRubic,
    glMainExit, glGridSortDown, glGridSortUp, glGridSortUpDown, glOperat, glHand, glBlocat, glSelector
};
inline constexpr int GlifeKindCount = 28;

enum TTavrFacesKindType {
    faceHatch, faceButton, faceSpeed, faceLookup, faceIcon, faceMijloc, faceHartie, faceStopMark, faceListe,
    faceMain, faceTabCtrl, faceMenuTabCtrl, faceMenuTabCtrlL, faceSiglaTavrion, faceSiglaTavrion2,
    faceSiglaTavrionL, faceSiglaTavrion2L, faceLookupLight, faceMainTitleBarSliceE, faceMainTitleBarSliceEL,
    faceMainTitleBarSliceD, faceTitleBarSliceE, faceTitleBarSliceD, faceService, faceNewTask, faceNoFilter,
    faceCompuse, faceSerii, faceInfo, faceNewMess, faceAdaugare
};
inline constexpr int FaceKindCount = 31;

// Picture names of the glyph and face kinds ("?" for none).
QString GlifePictureName(int Kind);
QString FacePictureName(int Kind);

class TTavrImageSource;

// Base of the three providers. Every provider carries the glyph and face
// tables; each subclass fills and reads its own.
class TTavrCustomImageProvider {
public:
    explicit TTavrCustomImageProvider(TTavrImageSource* AParent);
    virtual ~TTavrCustomImageProvider();
    TTavrCustomImageProvider(const TTavrCustomImageProvider&) = delete;
    TTavrCustomImageProvider& operator=(const TTavrCustomImageProvider&) = delete;

    virtual void Load() = 0;

    // Replaces the picture of face Kind: "?" puts the repository picture
    // back (or empties the provider's own bitmap when there is none); any
    // other text names a picture file (resolved without regard to case).
    // False when the file does not exist (nothing changes) or cannot be read
    // as a picture (the provider's own bitmap of Kind is then empty).
    bool TryChangeFaceBmp(int Kind, const QString& FileIni);
    void ChangeFaceBmp(int Kind, const QString& FileIni);
    // The bitmap of face Kind that the provider may write into: its own
    // bitmap, made when needed. A face that shares a bitmap of the
    // repository's cache gets its own copy first (and so do the other faces
    // that share that bitmap), so that the cache is never written into.
    QImage* EnsureOwnedFace(int Kind);

protected:
    TTavrImageSource* Parent;
    std::array<QImage*, GlifeKindCount> GlifeImageList{};
    std::array<QImage*, FaceKindCount> FacesImageList{};
    std::array<std::unique_ptr<QImage>, FaceKindCount> FacesOwned;
    // Bitmaps are made from the repository when first asked for: the picture
    // name (and background) a glyph or face entry waits for, or empty.
    struct TPending {
        QString Name;
        TColor Key = clNone;
    };
    std::array<TPending, GlifeKindCount> GlifePending;
    std::array<TPending, FaceKindCount> FacesPending;
    QImage* ResolveFace(int Kind);
    QImage* ResolveGlife(int Kind);
};

class TTavrBtnGrafProvider : public TTavrCustomImageProvider {
public:
    using TTavrCustomImageProvider::TTavrCustomImageProvider;
    // Nothing to fill: the repository makes each picture when first asked.
    void Load() override {}
    // The picture of Kind, or the picture of mkKesto when Kind has none
    // (also for values out of range).
    TGraphicPtr BtnGetGraphic(int Kind) const;
};

class TTavrGlifeImageProvider : public TTavrCustomImageProvider {
public:
    using TTavrCustomImageProvider::TTavrCustomImageProvider;
    void Load() override;
    // The glyph on the magenta key colour; nullptr for kinds without picture.
    QImage* GlifeGetImage(int Kind);
};

class TTavrFacesImageProvider : public TTavrCustomImageProvider {
public:
    using TTavrCustomImageProvider::TTavrCustomImageProvider;
    void Load() override;
    // The face bitmap; nullptr for faces neither loaded nor owned.
    QImage* FacesGetImage(int Kind);
};

// The 16 x 16 images of tree nodes (0 a node with children, 1 a leaf, 2 the
// selected node), shared by every tree.
struct TImageList {
    int Width = 16;
    int Height = 16;
    bool ShareImages = false;
    std::vector<TGraphicPtr> Images;
};

// The picture dialog of the background chooser. Execute shows it (modal);
// tests replace it.
class TOpenPictureDialog {
public:
    virtual ~TOpenPictureDialog() = default;
    QString InitialDir;
    QString FileName;
    // True when the user chose a file (FileName then holds it).
    virtual bool Execute();
};

class TTavrImageSource : public QObject {
    Q_OBJECT
public:
    explicit TTavrImageSource(QObject* AOwner = nullptr);
    ~TTavrImageSource() override;

    // Fills the providers, once.
    void Loaded();

    TTavrBtnGrafProvider* BtnGraf() const { return FBtnGrafProvider.get(); }
    TTavrGlifeImageProvider* GlifeImg() const { return FGlifeImgProvider.get(); }
    TTavrFacesImageProvider* FacesImg() const { return FFacesImgProvider.get(); }
    TImageList BulineImgList;

    // The picture of that name (without regard to case); nullptr when there
    // is none or it is empty.
    TGraphicPtr GrafImage(const QString& Name) const;
    // A bitmap copy of the named picture on background Key (clNone:
    // transparent), at the picture's size, made once per name and key and
    // kept; nullptr when there is no such picture. The bitmap belongs to the
    // repository. A keyed copy has no half-transparent pixels, so that code
    // treating the key colour as transparent draws it without a fringe.
    QImage* GrafBitmap(const QString& Name, TColor Key);
    // Whether Bitmap is one of GrafBitmap's (shared) bitmaps.
    bool IsCachedBitmap(const QImage* Bitmap) const;

    // Copies to the clipboard the identifier of the first kind whose picture
    // is the one named ("mkCustom" when none is).
    void EditDblClick(const QString& PictureName);
    // Loads the visual designs and the background faces.
    void InitNewDesign();
    // The background chooser of the design tools: lets the user pick a
    // picture for face Kind; BmpName is the design's picture name in the
    // "Fundal" folder ("?" for none), in and out.
    void DesignExecute(QWidget* Sender, int Kind, TOpenPictureDialog& PozeOpen, QString& BmpName);

private:
    std::unique_ptr<TTavrBtnGrafProvider> FBtnGrafProvider;
    std::unique_ptr<TTavrGlifeImageProvider> FGlifeImgProvider;
    std::unique_ptr<TTavrFacesImageProvider> FFacesImgProvider;
    bool bIsAlreadyLoaded = false;
    // The pictures asked for so far, by lower-case name.
    mutable QHash<QString, TGraphicPtr> FPictures;
    QHash<QString, std::shared_ptr<QImage>> fGrafBmps;
};

// The one image repository of the program (look unit start-up to shut-down).
inline std::unique_ptr<TTavrImageSource>& ImageSource = LookState.ImageSource;

// Every pixel of OldColor becomes NewColor.
void ReplaceBitmapColor(QImage& Bitmap, TColor OldColor, TColor NewColor);
// Every pixel of the top-left pixel's colour becomes Color.
void FillBitmapKeyColor(QImage& Bitmap, TColor Color);
// A file name resolved without regard to case: an absolute path from the
// root, any other below the executable's folder; "\" splits like "/".
QString ResolveFileNoCase(const QString& FileName);
