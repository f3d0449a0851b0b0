#pragma once
// The framework's page control: tabs painted by the framework in the modern
// look (through DrawModernTab), colours that follow the parent, tabs that
// can be disabled one by one, the tab under the mouse marked, and one
// recorder line each time the active page changes. Its pages are normally
// TTavrTabSheet; any other widget serves as a page too (always enabled,
// captioned by its window title, not coloured).
#include "framework/controls/TavrControlTraits.h"
#include "framework/core/ControlRoles.h"
#include "framework/data/TavrAccelObj.h"

#include <QFont>
#include <QImage>
#include <QList>
#include <QString>
#include <QWidget>
#include <vector>

class TTavrTabCtrl32;

class TTavrTabSheet : public QWidget, public ITavrTabSheet {
    Q_OBJECT
    Q_PROPERTY(bool TabEnabled READ TabEnabled WRITE SetTabEnabled)
    Q_PROPERTY(bool TabVisible READ TabVisible WRITE SetTabVisible)
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)

public:
    explicit TTavrTabSheet(QWidget* Owner = nullptr);

    bool TabEnabled() const { return FTabEnabled; }
    // Repaints the page control.
    void SetTabEnabled(bool Value);
    bool TabVisible() const { return FTabVisible; }
    void SetTabVisible(bool Value);
    QString Caption() const override { return FCaption; }
    void SetCaption(const QString& Value);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TTavrTabCtrl32* PageControl() const;
    bool FTabEnabled = true;
    bool FTabVisible = true;
    QString FCaption;
};

enum TTabPosition { tpTop, tpBottom, tpLeft, tpRight };

class TTavrTabCtrl32 : public QWidget, public ITavrTabControl, public ITavrTemplateControl {
    Q_OBJECT
    Q_PROPERTY(int TabWSize READ TabWSize WRITE SetTabWSize)
    Q_PROPERTY(int TabHSize READ TabHSize WRITE SetTabHSize)
    Q_PROPERTY(int CustomTabWidth READ CustomTabWidth WRITE SetCustomTabWidth)
    Q_PROPERTY(int ShortcutColor READ ShortcutColor WRITE SetShortcutColor)
    Q_PROPERTY(int MisterColor READ MisterColor WRITE SetMisterColor)
    Q_PROPERTY(int MiddleColor READ MiddleColor WRITE SetMiddleColor)
    Q_PROPERTY(int ActivePageIndex READ ActivePageIndex WRITE SetActivePageIndex)
    Q_PROPERTY(int TabPosition READ TabPosition WRITE SetTabPosition)
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(QString Hint READ Hint WRITE SetHint)
    Q_PROPERTY(int Color READ Color WRITE SetColor)

public:
    explicit TTavrTabCtrl32(QWidget* Owner);
    ~TTavrTabCtrl32() override;

    // Adds a page (it becomes the control's child); the first page becomes active.
    void AddPage(QWidget* Page);
    // Moves the page at From to position To; the active page stays active.
    void MovePage(int From, int To);
    int PageCount() const { return int(FPages.size()); }
    QWidget* Page(int Index) const;
    QString PageCaption(int Index) const;
    bool PageTabEnabled(int Index) const;
    bool PageTabVisible(int Index) const;

    int ActivePageIndex() const { return FActive; }
    // Programmatic selection; a disabled tab is refused.
    void SetActivePageIndex(int Value) { SelectTab(Value); }
    // The select-tab request every change of the active page passes:
    // answers the index selected before, or -1 when refused (index -1, a tab
    // that cannot be shown).
    int SelectTab(int Index);
    // False outside the pages and for a disabled tab.
    bool CanShowTab(int Index) const;
    // A field template's step: the name of the active page.
    recType TemplateKind() const override { return recTab; }
    QString TemplateValue() const override;

    int TabWSize() const { return FTabWSize; }
    void SetTabWSize(int Value);
    int TabHSize() const { return FTabHSize; }
    void SetTabHSize(int Value);
    int CustomTabWidth() const { return FCustomTabWidth; }
    void SetCustomTabWidth(int Value);
    // A page of the control this one copies that the copy leaves out, its
    // tab hidden there (the design surface's copy): its place and caption
    // still take their share of the band, so the tabs shown are as wide and
    // where the original has them.
    struct TTabLeftOut {
        int Index = 0; // the page's place among the original's pages
        QString Caption;
    };
    const QList<TTabLeftOut>& TabsLeftOut() const { return FTabsLeftOut; }
    void SetTabsLeftOut(const QList<TTabLeftOut>& Tabs);
    TColor ShortcutColor() const { return FShortcutColor; }
    void SetShortcutColor(TColor Value);
    TColor MisterColor() const { return FMisterColor; }
    void SetMisterColor(TColor Value);
    TColor MiddleColor() const { return FMiddleColor; }
    void SetMiddleColor(TColor Value);
    int TabPosition() const { return FTabPosition; }
    void SetTabPosition(int Value);
    QString Caption() const;
    void SetCaption(const QString& Value);
    QString Hint() const { return toolTip(); }
    void SetHint(const QString& Value) { setToolTip(Value); }
    TColor Color() const { return FColor; }
    void SetColor(TColor Value);
    QFont& TitleFont() { return FTitleFont; }
    void SetTitleFont(const QFont& Value);

    bool Selectat() const { return Design.Selectat(); }
    void SetSelectat(bool Value) { Design.SetSelectat(this, Value); }
    bool Invisible() const { return Design.Invisible(); }
    void SetInvisible(bool Value) { Design.SetInvisible(this, Value); }

    // Lays out the tabs: their height and the pages' colour.
    void UpdateTabs(int Index = -1);
    virtual void CreateFace();
    virtual void ColorizeFace(bool Repaint);
    virtual int AdjustTabHeight(int Height) { return Height; }
    virtual void DrawTab(QPainter& Canvas, int Index, bool Active, bool Hot, bool Enabled);
    // The title font for a caption TextHeight high: one pixel smaller at a
    // time while "Ag" does not fit, never below 9 pixels.
    QFont CaptionFont(int TextHeight) const;
    void AddWiz();

    int TabHeight() const { return FTabHeight; }
    // A tab's share of the control's width.
    int TabWidth() const;
    // The tabs' widths, one per place in the band (the tabs left out too):
    // each its share, unless a caption is wider than its share, then each as
    // wide as its caption needs.
    QList<int> TabWidths() const;
    // Each page's place in the band: the pages, in order, take the places
    // the tabs left out do not.
    QList<int> TabPlaces() const;
    QRect TabRect(int Index) const;
    // The caption as tab Index shows it: whole when its tab has room for
    // it, else cut short with "…" (its shortcut kept while its letter
    // shows); the full caption is then the tab's tooltip.
    QString ShownCaption(int Index) const;
    bool CaptionCut(int Index) const;
    // The pages' area.
    QRect DisplayRect() const;
    // The tab under a point of the control, -1 for none.
    int TabAt(const QPoint& Pos) const;
    // Alt and the letter after "&" in a page's caption select that page (a
    // disabled one is refused); called again when pages or captions change.
    void GrabAccelerators();
    int LastFocused() const { return FLastFocused; }
    const QImage& Face() const { return FTabCtlFace; }

    bool IsMenuTab = false;
    bool FaraAddWiz = false;
    TColor OldColor = clNone;
    TTavrDesignState Design{QStringLiteral("ZQE_Tab")};
    std::function<void()> OnChange;

protected:
    // The modern tab: the shape, then the caption fitted into it.
    void DrawModernTab(QPainter& Canvas, int Index, bool Active, bool Hot, bool Enabled, TColor BackColor,
                       TColor PageColor, TColor ActiveTextColor, TColor TextColor, int BottomLine, bool DrawEdges,
                       int TopInset, int TopCut, int SideCut);
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool event(QEvent* event) override;
    // The outer colour behind the tabs.
    TColor OuterColor() const;
    void PlacePages();

    QImage FTabCtlFace;
    TColor FMisterColor = 0;
    TColor FMiddleColor = 0;
    int FCustomTabWidth = 0;
    QList<TTabLeftOut> FTabsLeftOut;

private:
    std::vector<QWidget*> FPages;
    int FActive = -1;
    int FTabWSize = 0, FTabHSize = 0;
    int FTabHeight = 34;
    int FTabPosition = tpTop;
    TColor FShortcutColor = clRed;
    TColor FColor = clBtnFace;
    QFont FTitleFont;
    QString FCaption;
    int FLastFocused = -1;
    // Shortcut ids and the page each selects.
    std::vector<std::pair<int, QWidget*>> FAccelerators;
};

// Fills the area of Bitmap that has the colour of pixel At and touches it
// with Color.
void FloodFillBitmap(QImage& Bitmap, const QPoint& At, TColor Color);
