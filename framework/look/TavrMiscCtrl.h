#pragma once
// Two small look-and-feel controls: a scroll box that keeps the arrow keys
// for scrolling, and the narrow panel with a white rounded paper strip down
// its middle that drags its form.
#include "framework/look/TavrMovePanels.h"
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

// A move panel (32 x 300 when made; dragging it moves its form) that paints
// a 26-pixel white paper strip with rounded corners centred on its colour.
class TTavrPaperPanel : public TTavrMovePanel {
    Q_OBJECT
public:
    explicit TTavrPaperPanel(QWidget* AOwner = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
