#pragma once
// The root of the framework's form chain. TTavrForm is a frameless top-level
// window that draws its own frame: it keeps registries of its buttons, grids,
// tab controls and tree views (filled at the first show, used to disable and
// re-enable the buttons with the form), two tables of its controls and
// containers and four design tables for the design machinery, translates
// itself at the first show, lays out its aligned children inside the frame,
// and lets the user resize it from its edges (the window system's own resize
// where it offers one, by hand otherwise). TTavrPaintedForm adds an optional
// checker background.
//
// Forms are built in code: a form class's constructor builds its controls;
// Loaded runs once, before the first show (or when the builder calls
// EnsureLoaded), as it would after the stored form was read.
#include "framework/forms/TavrFormTranslation.h"
#include "framework/forms/TavrWindowMover.h"
#include "platform/Colors.h"

#include <QDialog>
#include <QEvent>
#include <QPoint>
#include <QList>
#include <QPointer>
#include <QRegion>
#include <QString>
#include <QStringList>
#include <QTime>
#include <functional>
#include <memory>

class ITavrReader;
class QAbstractButton;
class TMemTable;
class TTavrButtonList;
class TTavrTransparentPanel;

enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
enum TWindowState { wsNormal, wsMinimized, wsMaximized };

// A right click at a screen point, posted to the active form by every
// framework form (the receivers press a button or record the control under
// the point).
inline constexpr QEvent::Type RightClickEventType = QEvent::Type(QEvent::User + 0x401);
class TRightClickEvent : public QEvent {
public:
    explicit TRightClickEvent(QPoint ScreenPos) : QEvent(RightClickEventType), ScreenPos(ScreenPos) {}
    QPoint ScreenPos;
};

// A mouse press over a framework window answers the dialog that is active:
// Enter for a message form (right button only), Escape for a pick list.
// False when there was none to answer.
bool AnswerActiveDialog(bool RightButton);

// Identity of a control in the control tables: its address.
qint64 ControlId(const QObject* Control);

// Every component of Window at any depth, in creation order: the windows it
// owns and the parts of one control (a combo's list, a button's label) aside.
QList<QObject*> WindowComponents(const QWidget* Window);

// One entry of a form's registry of grids, tab controls or tree views.
struct TRegisteredControl {
    QString Name;
    QPointer<QWidget> Control;
};
using TControlRegistry = QList<TRegisteredControl>;

class TTavrNetscapeToolbar;

// The calculator strip a sizeable edit form carries (the input controls
// make it through FormsState.CalculatorMaker): the numbers a form hands it,
// and its bar, which the form takes onto itself collapsed.
class ITavrCalculator {
public:
    virtual ~ITavrCalculator() = default;
    virtual void SCAdd(double Tzi) = 0;
    virtual TTavrNetscapeToolbar* CalcPanel() const = 0;
};

class TTavrForm : public QDialog, public ITavrTranslatableForm {
    Q_OBJECT
    Q_PROPERTY(int Color READ Color WRITE SetColor)
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(int Tag MEMBER Tag)
    Q_PROPERTY(bool DynamicWidth MEMBER DynamicWidth)
    Q_PROPERTY(bool TransparentMode READ TransparentMode WRITE SetTransparentMode)
    Q_PROPERTY(int BorderStyle READ BorderStyleInt WRITE SetBorderStyleInt)
    Q_PROPERTY(bool KeyPreview MEMBER KeyPreview)
public:
    explicit TTavrForm(QWidget* AOwner = nullptr);
    ~TTavrForm() override;

    TColor Color() const { return FColor; }
    virtual void SetColor(TColor Value);
    QString Caption() const override { return windowTitle(); }
    void SetCaption(const QString& Value) override;
    TFormBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TFormBorderStyle Value);
    TWindowState WindowState() const { return FWindowState; }
    virtual void SetWindowState(TWindowState Value);
    bool TransparentMode() const { return FTransparentMode; }
    void SetTransparentMode(bool Value) { FTransparentMode = Value; }
    // The colour as built, before persisted colours: OldFrmColor; the colour
    // Loaded recorded: DesignColor (the current one until then).
    TColor OldFrmColor() const { return FOldColor; }
    void SetOldFrmColor(TColor Value) { FOldColor = Value; }
    TColor DesignColor() const { return FDesignColorSet ? FDesignColor : FColor; }

    // Thickness of the drawn frame for the border style; the client area
    // lies inside it.
    int FrameWidth() const;
    QRect ClientRect() const;
    // Aligned children (the "Align" property) laid out again.
    void Realign();

    // Modal showing; ModalResult set while modal closes the form with it.
    int ShowModal();
    bool Modal() const { return FModal; }
    int ModalResult() const { return result(); }
    void SetModalResult(int Value);

    // Runs Loaded once.
    void EnsureLoaded();
    bool IsLoaded() const { return FLoaded; }

    // Hands X to the form's calculator strip, when it has one.
    virtual void AddOperand(double X);
    virtual QWidget* FirstControl(bool Appending);
    virtual void EnableBotoane(bool Enabled);
    virtual void ClearGridsSelections() {}

    // The first-show registration: buttons, grids, tab controls, tree views,
    // the control tables and the translation; runs once.
    void GetButtons();
    void RefreshBotoane();
    void ControlToTables(QWidget* C);
    static int DesignCustom(const QWidget* C);
    // The dynamic property that marks a control the run-time designer added
    // (its help keyword "New"); one name for the designer and the forms.
    static constexpr const char* DesignCustomProperty = "HelpKeyword";

    // Translation of the form and its components (TavrFormTranslation.h).
    QWidget* FormWindow() override { return this; }
    void SolveTraducere(QObject* Compon);
    void Retranslate() override;
    void PreparaTrad();

    // See-through window: only the frame and the controls stay visible.
    void DoTransparent();
    void DoOpac();

    // The dimming panel over the whole form (black at alpha 150 over what
    // lies under it), made on first use and captured anew at each call.
    void CreateTransparentPanel(bool withShow);
    void ShowTransparentPanel();
    void HideTransparentPanel();
    TTavrTransparentPanel* BackGroundPanel() const { return FBackGroundPanel; }
    // The nice buttons of the form no longer disable the form while their
    // click runs.
    void BlocDisabledFromButtons();

    // Every component the form owns, in creation order (WindowComponents).
    QList<QObject*> Components() const override;

    int Tag = 0;
    // The calculator strip (a child of the form), or nullptr.
    ITavrCalculator* SComp = nullptr;
    bool DynamicWidth = false;
    bool KeyPreview = false;
    // 999: the test-mode ready mark is left to the form itself.
    int TransparentColorValue = 0;

    bool PrimaData = true;
    bool SkipBotoane = false;
    bool IsColorForm = false;
    bool ZQ_SkipWiz = false;
    bool Activated = false;
    bool SkipNavigate = false;
    bool IsTransparent = false;
    // Set by host programs; the on-screen keyboards clear it on the form
    // they typed into.
    bool BackgroundMoveEnabled = false;
    QTime ShowStart;
    QPointer<QAbstractButton> FocusButton;
    // Escape presses it (a button whose Cancel is set).
    QPointer<QAbstractButton> CancelButton;
    std::unique_ptr<TTavrButtonList> Botoane;
    TControlRegistry Griduri, Taburi, Treeuri;
    QStringList Ascunse;
    ITavrReader* CurrentReaderT = nullptr;

    std::unique_ptr<TMemTable> ParentsTbl, ControlsTbl;
    std::unique_ptr<TMemTable> DesignTbl, DesignTblACT, DesignTblAll, OrigDesignTbl;
    QString SelfName;
    QString DesignTblName, DesignTblNameAll;

    // Events, called when set.
    std::function<void()> OnShow;
    std::function<void()> OnHide;
    // Keys of the whole form first while KeyPreview is set; setting Key to
    // 0 keeps the key from the focused control.
    std::function<void(QKeyEvent* Event, int& Key)> OnKeyDown;

    // The form's Name up to its first "_", or the whole Name.
    static QString SelfNameOf(const QString& Name);

protected:
    virtual void Loaded();
    // Runs at every show (showEvent), after the platform showed the window.
    virtual void DoShow();
    virtual void DoHide();
    // The first-show steps of the chain; descendants call it from DoShow.
    void BaseDoShow();
    // Lays out the client area: descendants place their own bars first.
    virtual void LayoutClient(QRect Client);
    // The frame around the client area, drawn over the background.
    virtual void PaintFrame(QPainter& Painter);
    void DrawResizeIndicator(QPainter& Painter);

    bool event(QEvent* Event) override;
    void showEvent(QShowEvent* Event) override;
    void hideEvent(QHideEvent* Event) override;
    void changeEvent(QEvent* Event) override;
    void paintEvent(QPaintEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;

    // Edges of the window under a point of the form (resizing zones of a
    // sizeable form in its normal state), none elsewhere.
    Qt::Edges EdgesAt(const QPoint& Pos) const;
    // Starts moving the window with the mouse: the window system's move when
    // it offers one, by hand otherwise (true when it is done by hand).
    bool StartMove(const QPointF& GlobalPos);
    void DragTo(const QPointF& GlobalPos);
    void EndDrag();
    bool Dragging() const { return FMover.Dragging(); }

    // The geometry before maximising.
    QRect FNormalGeometry;

private:
    int BorderStyleInt() const { return FBorderStyle; }
    void SetBorderStyleInt(int Value) { SetBorderStyle(TFormBorderStyle(Value)); }
    void InitDesignTables();
    void RegisterComponent(QObject* Component);
    void OnEnableChanged(bool Enabled);
    void UpdateAppFilter(bool On);
    // An event anywhere in the application while the form shows: the keys
    // of KeyPreview and the right presses over the form.
    bool AppEvent(QObject* Watched, QEvent* Event);
    bool PreviewKey(QWidget* At, QKeyEvent* Key);
    // A right press anywhere over the form: Enter for an active message
    // form, Escape for an active pick list, else the right-click event.
    void RightPressed(const QPoint& ScreenPos);

    TColor FColor = clBtnFace;
    TColor FOldColor = clBtnFace;
    TColor FDesignColor = clBtnFace;
    bool FDesignColorSet = false;
    bool FLoaded = false;
    bool FModal = false;
    bool FTransparentMode = false;
    bool FAppFilterOn = false;
    TFormBorderStyle FBorderStyle = bsSizeable;
    TWindowState FWindowState = wsNormal;

    QPointer<QWidget> FLastFocus;
    // A child of the form, made by CreateTransparentPanel.
    TTavrTransparentPanel* FBackGroundPanel = nullptr;
    TTavrWindowMover FMover{this};
    // The key the preview last ran on and where, until a key is released.
    const QKeyEvent* FPreviewed = nullptr;
    QPointer<QWidget> FPreviewedAt;
    // The key's time and the event loop's depth it was previewed at.
    quint64 FPreviewedTime = 0;
    int FPreviewedLevel = 0;
    // The watch over the application (AppEvent); last, so that it goes
    // before what it reads.
    std::unique_ptr<QObject> FAppWatch;
};

// A form whose client area may be painted with the checker pattern in its
// colour (MustPaint) before anything else.
class TTavrPaintedForm : public TTavrForm {
    Q_OBJECT
public:
    explicit TTavrPaintedForm(QWidget* AOwner = nullptr);
    bool MustPaint = false;

protected:
    void paintEvent(QPaintEvent* Event) override;
};
