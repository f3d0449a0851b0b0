#pragma once
// The minimise, maximise and close buttons at the right end of a frameless
// form's drawn title bar: small glyphs in the bar's caption colour on a
// plate that lights up under the mouse. Which of the three show follows the
// form's border icons; the form acts on the click.
#include <QWidget>
#include <functional>

class TTavrTitleButtons : public QWidget {
    Q_OBJECT
public:
    enum TButton { tbMinimize, tbMaximize, tbClose, tbNone };

    explicit TTavrTitleButtons(QWidget* Bar);

    void SetButtons(bool Minimize, bool Maximize, bool Close);
    bool HasButton(TButton Button) const;
    // Drawn as "restore" while the form is maximised.
    void SetMaximized(bool Value);
    QColor GlyphColor() const { return FGlyph; }
    void SetGlyphColor(QColor Value);
    // Width for the buttons shown, at the bar's height.
    int ButtonsWidth() const;
    TButton ButtonAt(const QPoint& Pos) const;

    std::function<void(TButton)> OnButton;

protected:
    void paintEvent(QPaintEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void leaveEvent(QEvent* Event) override;

private:
    QList<TButton> Shown() const;
    int ButtonWidth() const;

    bool FShow[3] = {true, true, true};
    bool FMaximized = false;
    QColor FGlyph = Qt::white;
    TButton FHot = tbNone;
    TButton FDown = tbNone;
};
