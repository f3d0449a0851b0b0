#pragma once
// Two small look-and-feel controls: a scroll box that keeps the arrow keys
// for scrolling, and the narrow panel with a white rounded paper strip down
// its middle.
#include "platform/Colors.h"

#include <QScrollArea>
#include <QWidget>

// Scrolls with the arrow keys while it has the focus (the picture viewer's
// scrolling area); rounded corners with a flat frame while not aligned.
class TTavrScrollBox : public QScrollArea {
    Q_OBJECT
public:
    explicit TTavrScrollBox(QWidget* AOwner = nullptr);
};

// A panel (32 x 300 when made) that paints a 26-pixel white paper strip with
// rounded corners centred on its colour.
class TTavrPaperPanel : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int Color READ Color WRITE SetColor)
public:
    explicit TTavrPaperPanel(QWidget* AOwner = nullptr);

    TColor Color() const { return FColor; }
    void SetColor(TColor value);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TColor FColor = clBtnFace;
};
