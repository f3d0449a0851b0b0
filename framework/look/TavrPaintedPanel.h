#pragma once
// The framework's general container panel: modern rounded corners with an
// inset that keeps aligned children off them and masks that clip child
// widgets lying over a corner, a caption in which "#" breaks the line, an
// OnPaint event, and the run-time design state (selection grips, the hidden
// mark, rubber-band selection of its children while the designer runs).
#include "framework/core/TavrDesignMarks.h"
#include "framework/look/Panel.h"

#include <QPointer>
#include <functional>
#include <memory>
#include <vector>

class TTavrResizePanels;

struct TTavrChildCornerRgn {
    QPointer<QWidget> Ctl;
    QRect Bounds;
    int Rad = 0;
};

class TTavrPaintedPanel : public TPanel {
    Q_OBJECT
    Q_PROPERTY(bool RoundCorners READ RoundCorners WRITE SetRoundCorners)
    Q_PROPERTY(bool Selectat READ Selectat WRITE SetSelectat)
    Q_PROPERTY(bool Invisible READ Invisible WRITE SetInvisible)
public:
    explicit TTavrPaintedPanel(QWidget* AOwner = nullptr);
    ~TTavrPaintedPanel() override;

    bool RoundCorners() const { return FRoundCorners; }
    void SetRoundCorners(bool Value);
    bool Selectat() const { return fSelectat; }
    void SetSelectat(bool Value);
    bool Invisible() const { return FInvisible; }
    void SetInvisible(bool Value);

    // The rounding radius in force now, and the inset it asks for.
    int CornerRadius() const;
    int CornerInset() const;
    // Brings the children's corner masks in line with the radius.
    void UpdateChildCornerRgns();
    // The children that carry a mask this panel set.
    const std::vector<TTavrChildCornerRgn>& ChildCornerRgns() const { return FCornerRgns; }
    // How many masks were set so far (a mask left alone is not counted).
    int MasksSet = 0;

    QRect AdjustClientRect(QRect Rect) const override;
    // The stored form was read.
    void Loaded();

    std::function<void(QObject*)> OnPaint;
    std::function<void(QObject*, Qt::MouseButton, Qt::KeyboardModifiers, int, int)> OnMouseDown;
    bool VisibleInForm = false, HiddenByUser = false;
    bool CustomAdded = false;
    QObject* Original = nullptr;
    QString Prefix = QStringLiteral("ZQE_Panel");
    TTavrResizePanels* ResizeCursor() const { return FResizeCursor.get(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    void CornerRelayout();
    void PaintMultiCaption(QPainter& Canvas);
    void ReplaceGrips();

    bool FRoundCorners = false;
    bool fSelectat = false, FInvisible = false;
    TSelectArray FSelPanels;
    TMarkPanel PInvisible;
    mutable int FCornerInset = 0;
    std::vector<TTavrChildCornerRgn> FCornerRgns;
    bool FDblClick = false;
    bool FInSelect = false;
    bool FRelayoutPosted = false;
    std::unique_ptr<TTavrResizePanels> FResizeCursor;
};
