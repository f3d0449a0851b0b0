/*
 * Builds the button strips of small forms and corrects text colours on them. StripButton makes and
 * sizes a button, then PlaceOnStrip sets it beside those already aligned to the same side;
 * StripCloseButton is the same path with fixed settings. The order of the calls is therefore the
 * order of the buttons, counted from their side inwards.
 */
#include "framework/forms/TavrStripButtons.h"

#include "framework/forms/TavrForms.h"
#include "framework/look/TavrGlassButton.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QTextEdit>
#include <algorithm>

TPanel* MakeStripPanel(QWidget* Parent, const char* Name, TAlign Align, int Height)
{
    auto* strip = new TPanel(Parent);
    strip->setObjectName(QString::fromLatin1(Name));
    if (Height > 0)
        strip->setFixedHeight(Height);
    strip->SetBevelOuter(bvNone);
    strip->SetParentColor(true);
    strip->SetAlign(Align);
    return strip;
}

TTavrGlassButton* StripButton(QWidget* Strip, const char* Name, int Kind, const QString& Caption, const QString& Hint,
                              TAlign Align, int Width)
{
    auto* b = new TTavrGlassButton(Strip, Kind);
    b->setObjectName(QString::fromLatin1(Name));
    b->SetCaption(Caption);
    b->SetCaptionVisible(!Caption.isEmpty());
    b->SetHint(Hint);
    // A caption 30 pixels wide gives max(90, 74) = 90, one of 60 gives 104.
    if (Width <= 0)
        Width = Caption.isEmpty() ? 44 : std::max(90, b->fontMetrics().horizontalAdvance(Caption) + 44);
    b->setFixedWidth(Width);
    // The width must be settled by now: a place on the right is worked out from it.
    PlaceOnStrip(Strip, b, Align);
    return b;
}

void PlaceOnStrip(QWidget* Strip, QWidget* W, TAlign Align)
{
    if (W->parentWidget() != Strip) {
        // setParent hides a widget, so its state is read before and put back after.
        const bool hidden = W->isHidden();
        W->setParent(Strip);
        W->setVisible(!hidden);
    }
    // Aligned children stand in the order of their places: each new one
    // starts beyond those of its side.
    int edge = Align == alLeft ? 0 : Strip->width();
    for (QObject* c : Strip->children())
        if (auto* w = qobject_cast<QWidget*>(c); w && w != W && ControlAlign(w) == Align)
            edge = Align == alLeft ? std::max(edge, w->x() + w->width()) : std::min(edge, w->x());
    // On a strip 500 wide, a first right button of 80 goes to x = 419 and a next one of 44 to 374.
    // From the left, one at x = 1 with width 44 puts the next at 46.
    W->move(Align == alLeft ? edge + 1 : edge - W->width() - 1, 0);
    SetControlAlign(W, Align);
}

TTavrGlassButton* StripCloseButton(TTavrForm* Form, QWidget* Strip, int Kind, const QString& Hint)
{
    TTavrGlassButton* b = StripButton(Strip, "BClose", Kind, QStringLiteral("Esc"), Hint, alRight, 80);
    b->SetModalResult(2);
    Form->CancelButton = b;
    return b;
}

void MakeFieldsReadable(QWidget* Root)
{
    for (QWidget* w : Root->findChildren<QWidget*>()) {
        if (!qobject_cast<QComboBox*>(w) && !qobject_cast<QAbstractSpinBox*>(w) && !qobject_cast<QTextEdit*>(w))
            continue;
        // A text box shows its viewport, which the theme paints.
        auto* text = qobject_cast<QTextEdit*>(w);
        QWidget* shown = text ? text->viewport() : w;
        QPalette p = shown->palette();
        // The old text colour is not looked at: each background alone decides, so lightness 40
        // gives white text and 255 gives black.
        for (auto [back, ink] :
             {std::pair{QPalette::Base, QPalette::Text}, std::pair{QPalette::Button, QPalette::ButtonText}})
            p.setColor(ink, p.color(back).lightness() < 128 ? Qt::white : Qt::black);
        shown->setPalette(p);
        if (text) {
            QPalette own = w->palette();
            own.setColor(QPalette::Text, p.color(QPalette::Text));
            w->setPalette(own);
        }
    }
}
