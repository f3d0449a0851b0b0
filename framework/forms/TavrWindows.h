#pragma once
// TTavrMainWnd, the base of an application's main window: a frameless
// top-level window that draws its own title strip (logo, firm and month
// selectors, module item, minimise, maximise and close) and a one-pixel
// frame, paints its client area as a vertical gradient of its module's
// design, answers the mouse over the strip with its own hit codes, keeps the
// list of child forms a host opens over it and moves its hosted pop-ups with
// it.
//
// Descendants build their controls in their constructor, set Kind there and
// assign their host controls in InitVariables; Loaded runs once, before the
// first show (or when the builder calls EnsureLoaded). Controls go in the
// client area: a layout (the strip and frame are the contents margins) or
// the alignment of look/Panel.h (laid out in ClientRect()).
#include "framework/core/ScreenForms.h"
#include "framework/core/TavrDesignMarks.h"
#include "framework/forms/TavrFormTranslation.h"
#include "framework/look/TavrDesign.h"
#include "framework/look/TavrTheme.h"
#include "framework/forms/TavrWindowMover.h"
#include "platform/Colors.h"
#include "platform/PagePrefault.h"

#include <QEvent>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QRegion>
#include <QString>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>

class ITavrActionBoard;
class ITavrMenuTreeHolder;
class ITavrReader;
class QAbstractButton;
class QAction;
class QLabel;
class QMenu;
class QTreeWidget;
class QTreeWidgetItem;
class TTavrActionMainMenuBar;
class TDataSet;
class TFrmChartExport;
class TFrmChartPrintPreview;
class TTavrButtonList;
class TTavrTitleBarCombo;
class TTavrTitleBarComboBtn;
class TTavrTitleBarModule;
class TTavrTitleBarSys;

enum TComboType { ctFirma, ctLuna, ctLunaPrev, ctLunaNext, ctModul };
enum TItemBoundRect { ibrTitleBar, ibrMin, ibrMax, ibrExit, ibrFirma, ibrLuna, ibrLunaPrev, ibrLunaNext, ibrModul };
using TOnClickComboEvent = std::function<void(QObject* Sender, TComboType WhatCombo)>;

// Hit codes of the window: the platform's (the sizing and caption ones are
// the designer's, TavrDesignMarks.h), then the strip's own.
enum : int {
    HTTRANSPARENT = -1,
    HTNOWHERE = 0,
    HTCLIENT = 1,
    htFirma = 128,
    htClose = 129,
    htMinimize = 130,
    htMaximize = 131,
    htLuna = 132,
    htLunaNext = 133,
    htLunaPrev = 134,
    htModul = 135,
    htSigla = 136,
};

// Tells a main window that the look changed: frame, panels and button
// faces are made again.
inline constexpr QEvent::Type LookChangedEventType = QEvent::Type(QEvent::User + 0x82DB);

// The parts of the strip a repaint names: one bit each.
enum TNCPart : int {
    ncFirma = 0,
    ncLuna = 1,
    ncModul = 2,
    ncClose = 3,
    ncMinimize = 4,
    ncMaximize = 5,
    ncLunaPrev = 6,
    ncLunaNext = 7,
    ncWholeFrame = 8,
};

// For translation the window is a form: its caption, its components at any
// depth and their texts are translated as a form's, at its first show and
// in collect mode.
class TTavrMainWnd : public QWidget, public ITavrMainForm, public ITavrTranslatableForm {
    Q_OBJECT
    Q_PROPERTY(int Kind READ KindInt WRITE SetKindInt)
    Q_PROPERTY(int TitleBarHeight READ TitleBarHeight WRITE SetTitleBarHeight)
    Q_PROPERTY(int MarginWidth READ MarginWidth WRITE SetMarginWidth)
    Q_PROPERTY(int ActiveTitleColor READ ActiveTitleColor WRITE SetActiveTitleColor)
    Q_PROPERTY(int InactiveTitleColor READ InactiveTitleColor WRITE SetInactiveTitleColor)
    Q_PROPERTY(int SiglaPoz READ SiglaPoz WRITE SetSiglaPoz)
    Q_PROPERTY(int MinLeftChild MEMBER FMinLeftChild)
    Q_PROPERTY(int MinTopChild MEMBER FMinTopChild)
    Q_PROPERTY(int MaxRightChild MEMBER FMaxRightChild)
    Q_PROPERTY(int MaxBottomChild MEMBER FMaxBottomChild)
public:
    explicit TTavrMainWnd(QWidget* AOwner = nullptr);
    ~TTavrMainWnd() override;

    // --- kind, geometry and colours ---
    TTavrModuleKind Kind() const { return FKind; }
    void SetKind(TTavrModuleKind Value);
    int TitleBarHeight() const { return FTitleBarHeight; }
    void SetTitleBarHeight(int) {}
    int MarginWidth() const { return FMarginWidth; }
    void SetMarginWidth(int) {}
    int SiglaPoz() const { return FSiglaPoz; }
    void SetSiglaPoz(int) {}
    TColor ActiveTitleColor() const { return FActiveTitleColor; }
    void SetActiveTitleColor(TColor Value) { FActiveTitleColor = Value; }
    TColor InactiveTitleColor() const { return FInactiveTitleColor; }
    void SetInactiveTitleColor(TColor Value) { FInactiveTitleColor = Value; }
    // The design of the window's kind.
    TDesignObj& Design() const;
    // The client area: inside the frame, below the strip.
    QRect ClientRect() const;

    // Runs Loaded once.
    void EnsureLoaded();
    bool IsLoaded() const { return FLoaded; }

    // --- the strip (painting, hit test, clicks) ---
    virtual void PaintTitleBar(QPainter& Canvas);
    // Frames the window in Color; -1 is the first margin colour.
    virtual void PaintMargin(QPainter& Canvas, TColor Color);
    // Repaints the strip and frame (the parts named in the repaint set).
    virtual void DrawFrame();
    void NCRepaint();
    // Paints the client background on Canvas and into MainSlice.
    void PaintBackground(QPainter& Canvas);
    // The colour of the client background at row Y of the window: the
    // design's start colour shading into its end colour down the client area.
    TColor BackColorAt(int Y) const;
    // The window's hit code at a screen point.
    int HitTest(const QPoint& ScreenPos);
    QRect GetItemBoundRect(TItemBoundRect Index) const;
    QRect GetComboRect(TComboType Index) const;
    int InitializareSigla();
    void SetSiglaImage();
    // The repaint set: one bit per TNCPart.
    int WhatToNCPaint() const { return FWhatToNCPaint; }
    // Whether the window counts as active for the strip.
    bool StripActive() const { return FActive; }
    // The smallest size the user may give the window.
    QSize MinTrackSize() const;
    TColor TitleBackColor() const { return SiglaRightColor; }

    TTavrTitleBarCombo* FirmaCB() const { return FFirmaCB.get(); }
    TTavrTitleBarCombo* LunaCB() const { return FLunaCB.get(); }
    TTavrTitleBarComboBtn* LunaPrevCB() const { return FLunaPrevCB.get(); }
    TTavrTitleBarComboBtn* LunaNextCB() const { return FLunaNextCB.get(); }
    TTavrTitleBarSys* MinimizeBtn() const { return FMinimizeBtn.get(); }
    TTavrTitleBarSys* MaximizeBtn() const { return FMaximizeBtn.get(); }
    TTavrTitleBarSys* CloseBtn() const { return FCloseBtn.get(); }
    TTavrTitleBarModule* ModulCB() const { return FModulCB.get(); }

    // --- selectors ---
    void SetFirma(const QString& Firma);
    void SetLuna(const QString& Luna);
    void SwitchModul();
    void TraceFirmaLuna() override;
    int ModuleKind() const override { return FKind; }
    void ResetLang();
    void ClickFirma();
    void ClickLuna();
    void ClickLunaP();
    void ClickLunaU();
    void ClickModul();
    TOnClickComboEvent OnClickCombo;

    // --- child windows ---
    void AddChild(QWidget* AForm);
    void RemoveChild(QWidget* AForm);
    QWidget* GetChild(int Index) const;
    // -1 without a child list.
    int ChildCount() const;
    void CloseAllChildren();
    void InvalidateAllChildren();
    // The visual design again on every working list (TTavrSFormExt) among
    // the children; one that fails is skipped.
    void ApplyViewsDesign();
    virtual int GetChildrenTop();
    virtual int GetChildrenBott();
    virtual int GetChildrenLeft();
    virtual int GetChildrenRight();
    virtual int GetMinimizedCount() { return 0; }
    virtual QRect GetChildrenRect();
    QRect ChildrenRect() { return GetChildrenRect(); }
    void MoveHostedChildren();
    void ShowHostedChildren(bool Show);
    QWidget* CurrentChild = nullptr;
    int K_ChildrenLeft = 0;
    int K_ChildrenIndent = 20;

    // --- translation (ITavrTranslatableForm) ---
    QWidget* FormWindow() override { return this; }
    QString Caption() const override { return windowTitle(); }
    void SetCaption(const QString& Value) override { setWindowTitle(Value); }
    QList<QObject*> Components() const override;
    // SolveComponents without buttons, the strip's labels and a repaint.
    void Retranslate() override;

    // --- menus ---
    // Fills Tree with the menus of the action bars (nothing before the first
    // scan found a bar); the lexicon's tree keeps every item with its action.
    virtual void MakeMenuTree(QTreeWidget* Tree);
    void MakeMenuTreeLexicon(QTreeWidget* Tree);
    // The first scan of the components, at the first show: the window and
    // its components translated, buttons registered, menu captions kept.
    void GetButtons();
    void SolveComponents(bool ButtonsTo, QObject* aCompon);
    // What the first scan did, for the controls of Container that a
    // descendant builds after it (nothing before it: it will find them).
    void SolveAdded(QWidget* Container);
    virtual void CustomTransalate() {}
    virtual void ApplyDesign(bool RecreateFace);
    void MakeNice(TTavrActionMainMenuBar* ActionBar, bool Bold);
    void RezolvaActiuniPG();
    QString GetCaptionFromAction(QObject* Sender, const QString& DefCaption) const;
    // The menu button (FBMenu) down removes the docked menu tree, up docks a
    // new one; its state is kept per kind (FormsState.TipMenuD / TipMenuL).
    void BMenuClick();
    // Colours the docked tree and the quick-button panel by the design.
    void InitMenuTree();
    // Panels of touch buttons; a button runs the first action added to it
    // (QWidget::addAction). While the pop-up menu of a panel's button is
    // open, the panel's buttons without action stand out in a pale colour
    // (their own colour kept in their hint) and all are enabled, the panel
    // grown to show them; when it closes, only those with an action (or
    // Tag -1) stay enabled, 44 pixels wide (Tip 0) or high.
    void ArataBtnInactive(QWidget* PopupComponent);
    void AscundeBtnInactive(QWidget* PopupComponent);
    void EnableSpeedBtns(QWidget* Panel, bool Valid, int Tip);
    // The docked menu tree, nullptr while the menu button is down.
    ITavrMenuTreeHolder* MenuTreeHolder() const;
    virtual QAction* GetActionByName(const QString&) { return nullptr; }
    virtual QAction* GetActionByTag(int) { return nullptr; }
    // The do-nothing action a host's lookups answer for an action it lacks.
    QAction* NullAction = nullptr;
    // The action bars the first scan found, and their items' untranslated
    // captions ("identity=caption" without "&").
    QList<QPointer<TTavrActionMainMenuBar>> MainActionManager;
    QStringList MenuOrigItems;
    ITavrReader* CurrentReaderT = nullptr;

    // --- theme, tour, idle ---
    // The theme selector: its panel ("pGroupTheme") and its radios by mode
    // ("RBTemaNormal", "RBTemaLight", "RBTemaDark"). A host form that
    // carries the selector in its own form hands them over here; a window
    // without them makes its own at its first show (EnsureThemeSelector).
    // Held, not looked up by the names: a renamed control would silently
    // leave the selector without its handling.
    struct TThemeSelector {
        QPointer<QWidget> Panel;
        std::array<QPointer<QAbstractButton>, 3> Radios;
    } ThemeSelector;
    // The radio of theme mode Mode, or nullptr.
    QAbstractButton* ThemeRadio(int Mode) const;
    // The host's menu strip that carries the theme selector: FMenuTabCtrl,
    // or nullptr.
    QWidget* ThemeSelectorHost() const;
    void EnsureThemeSelector();
    void BindThemeRadios();
    void SyncThemeSelector();
    void ThemeSelectorClick(QAbstractButton* Sender);
    // Ends the program for a theme change; false when the window stayed.
    bool RestartForTheme(TTavrThemeMode Mode);
    void LookChanged();
    void StartTourTimer();
    // Ends the tour for good: a window a program drives has no one to show it to.
    void StopTourTimer();
    void TourTimerTick();
    virtual void CheckIdle();
    // The connection expired: only the strip's service items and a red banner.
    void KillInterface();

    // --- action board ---
    // The board of tiles a host lays on the window (not owned; the board
    // clears it when it goes). In its edit mode a left press on the window's
    // empty area drags a selection frame whose rectangle, from the press
    // point to the pointer in whichever direction, selects the tiles.
    ITavrActionBoard* ABO_Obj = nullptr;
    // The frame while a selection is dragged.
    QWidget* SelectionFrame() const { return FResizeCursor; }

    // --- the rest of the class ---
    virtual void DisconnectBeforeClose() {}
    // Applies "Defaults.Ini" [ZQESize] MaxWidth and MaxHeight.
    void ReadSize();
    void SynchronizePos(const TTavrMainWnd* Vozive);
    // The chart print preview and export forms, made at the first call.
    TFrmChartPrintPreview* PrevGraf();
    TFrmChartExport* ExpGraf();
    virtual void EnableButtons(bool) {}
    virtual void DoSomething(int) {}
    virtual QString GetListNameByTag(int) { return QStringLiteral("?"); }
    // Hands a designed data edit form (and the two views, when given) to the
    // users; WithClose closes them afterwards. Host programs do it; the
    // framework's window does nothing.
    virtual void ExportDesignToUsers(QWidget* aEditForm, QWidget* aViewMare, QWidget* aViewMic, bool WithClose) {}

    // The 60-pixel strip of the client background, as last painted.
    QImage MainSlice;
    std::unique_ptr<TTavrButtonList> Botoane;
    bool PrimaData = true;
    bool SkipBotoane = false;
    // Host controls: a descendant assigns them in InitVariables.
    QPointer<QWidget> FMenuTabCtrl, PQuickBtns, PSpeedBtns, PSpeedLeftBtns, PInfo, PStatusBar, SearchAction;
    QPointer<QWidget> PSuplimTest, MenuTreePanel, FBMenu, FSplit;
    int StatusPanelHeight = 0;
    QString FirmaLabel, LunaLabel;
    // The users label: its double click shows the list of active users
    // (bound at loading when the host assigned one).
    QPointer<QLabel> LabelUsers, LabelClaim, LabelDepasire;
    void LUsersDblClick();

    // Events, called when set.
    std::function<void()> OnCreate;
    std::function<void()> OnDestroy;
    // Asked before the window closes; false keeps it open.
    std::function<bool()> OnCloseQuery;

protected:
    virtual void Loaded();
    virtual void InitVariables();
    virtual void DoShow();
    virtual void DoHide();
    // Places the selectors and arrows from the logo on, the firm and month
    // selectors FirmaWidth and LunaWidth wide.
    void PlaceItems(int FirmaWidth, int LunaWidth);
    // Makes the strip's left items and the module item fit the width: the
    // module's badge goes first, then the month and firm selectors narrow,
    // down to what their labels and a short value need.
    void FitStripItems();

    bool event(QEvent* Event) override;
    void paintEvent(QPaintEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    void moveEvent(QMoveEvent* Event) override;
    void showEvent(QShowEvent* Event) override;
    void hideEvent(QHideEvent* Event) override;
    void changeEvent(QEvent* Event) override;
    void closeEvent(QCloseEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void mouseDoubleClickEvent(QMouseEvent* Event) override;
    void leaveEvent(QEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

    // Marks one part of the strip for the next repaint.
    void MarkPart(TNCPart Part);
    // Where the parts of the repaint set lie.
    QRegion MarkedPartsRegion();
    // Acts on a click released over an item.
    void ClickItem(int Code);
    void BlockPanels(bool Block);
    void TitleDoubleClick();
    void ApplyWindowFrame();
    void FollowListWindow();

    TTavrModuleKind FKind = mDate;
    int FTitleBarHeight = 46;
    int FMarginWidth = 1;
    int FSiglaPoz = 0;
    TColor FActiveTitleColor = 0;
    TColor FInactiveTitleColor = 0;
    bool FActive = false;
    bool LBUTTONDOWN = false;
    bool WMSetCursorInProgress = false;
    int FWhatToNCPaint = 1 << ncWholeFrame;
    QList<TColor> FMarginColor;

public:
    // Colours and fonts of the strip, copied from the design.
    TColor SysColor = 0, BckColor = 0, SiglaRightColor = 0, SiglaRightBottomColor = 0;
    TColor FLColor = 0, FLSelColor = 0, ModuleColor = 0, ModuleSelColor = 0;
    QString FLFontName, ModuleFontName;
    int FLFontSize = 0, ModuleFontSize = 0, FLBold = 0, ModuleBold = 0;
    // The logo pictures, scaled to the strip (empty without a repository).
    QImage FSiglaTavrImgL, FSiglaTavrImgR, FSiglaTavrImgM;

protected:
    int FMinLeftChild = 0, FMinTopChild = 0, FMaxRightChild = 0, FMaxBottomChild = 0;

private:
    int KindInt() const { return FKind; }
    void SetKindInt(int Value) { SetKind(TTavrModuleKind(Value)); }
    bool HitItem(TTavrTitleBarCombo* Item, int Code, TNCPart Part, const QPoint& P, const QPoint& Origin, int& Result);
    bool HitItem(TTavrTitleBarSys* Item, int Code, TNCPart Part, const QPoint& P, int& Result);
    void UpdateCursor(int Code);
    // Fires OnClickCombo with What while Selector is lit.
    void ClickSelector(const TTavrTitleBarCombo* Selector, TComboType What);
    void StartIdleTimer();
    QList<QAction*> ManagerActions() const;
    QString PageCaption(int Index) const;
    int AddMenuNodes(QTreeWidgetItem* Parent, const QMenu* Menu, bool Lexicon);
    // Saves the docked tree's state (unless the designer runs), gives its
    // panels back and frees the holder.
    void FreeMenuTree(bool Save);
    // The scan's work on each component of List; the reader is open.
    void SolveList(bool ButtonsTo, const QList<QObject*>& List);
    void TranslateOne(QObject* C);
    QString MenuOrigCaption(const QObject* Item) const;
    // Timers on the framework's clock: 0 none yet; the tour's -1 once done.
    QPointer<TFrmChartPrintPreview> FPrevGraf;
    QPointer<TFrmChartExport> FExpGraf;
    int FTourTimer = 0;
    int FIdleTimer = 0;

    std::unique_ptr<TTavrTitleBarCombo> FFirmaCB, FLunaCB;
    std::unique_ptr<TTavrTitleBarComboBtn> FLunaPrevCB, FLunaNextCB;
    std::unique_ptr<TTavrTitleBarSys> FMinimizeBtn, FMaximizeBtn, FCloseBtn;
    std::unique_ptr<TTavrTitleBarModule> FModulCB;
    std::unique_ptr<QList<QPointer<QWidget>>> FChilds;
    QPoint FHostOrg;
    bool FHostOrgSet = false;
    bool FLoaded = false;
    bool FDestroying = false;
    // The backing store image last brought in ahead of a paint.
    TImagePrefault FStorePrefault;
    // The strip's layout (normal or small screen), the selectors' widths
    // before fitting.
    int FLogoGap = 5, FFirmaLunaGap = 15, FFirmaWidth = 285, FLunaWidth = 240;
    // The window bound the users label's double click (and unbinds it).
    bool InternalLabelUsersDblClick = false;
    // The docked tree's holder form (freed with the window) and its interface.
    QPointer<QWidget> FMenuTreeForm;
    ITavrMenuTreeHolder* FMenuTreeHolder = nullptr;
    // The menu button's click, made again at every change of look.
    QMetaObject::Connection FMenuClick;
    // The panels' enabled states while a click on the strip runs.
    QList<QPair<QPointer<QWidget>, bool>> FBlocked;
    TTavrWindowMover FMover{this};
    // The selection frame and the press point it grows from.
    QPointer<QWidget> FResizeCursor;
    QPoint FSelectOrigin;
    QRect SelectionRect(QPoint To) const;
};
