#pragma once
// The caption label of every framework form. With IsFormated its caption is
// inline markup (TavrTextModel.h): the model is built at the first paint and
// again on every caption or font change, and blinking runs alternate with
// the background colour every BlinkingInterval ms while BlinkingEnabled.
// It is also the associated label of the edits, memos, combos and list
// boxes, whose focus it follows (their colour goes to its font meanwhile).
#include "framework/controls/TavrTextModel.h"
#include "platform/Colors.h"

#include <QLabel>
#include <QPointer>
#include <functional>
#include <memory>
#include <vector>

class QTimer;

class TTavrActiveLabel : public QLabel {
    Q_OBJECT
    Q_PROPERTY(bool IsFormated READ IsFormated WRITE SetIsFormated)
    Q_PROPERTY(int ShadowColor READ ShadowColor WRITE SetShadowColor)
    Q_PROPERTY(int ShadowSize READ ShadowSize WRITE SetShadowSize)
    Q_PROPERTY(int BlinkingColor READ BlinkingColor)
    Q_PROPERTY(int BlinkingInterval READ BlinkingInterval WRITE SetBlinkingInterval)
    Q_PROPERTY(bool BlinkingEnabled READ BlinkingEnabled WRITE SetBlinkingEnabled)
    Q_PROPERTY(int AccelColor READ AccelColor WRITE SetAccelColor)
    Q_PROPERTY(bool Transparent READ Transparent WRITE SetTransparent)

public:
    explicit TTavrActiveLabel(QWidget* Owner);
    ~TTavrActiveLabel() override;

    QString Caption() const { return text(); }
    void SetCaption(const QString& Value);

    bool IsFormated() const { return FIsFormated; }
    void SetIsFormated(bool Value);
    TColor ShadowColor() const { return FShadowColor; }
    void SetShadowColor(TColor Value);
    int ShadowSize() const { return FShadowSize; }
    void SetShadowSize(int Value);
    TColor BlinkingColor() const { return FBlinkingColor; }
    int BlinkingInterval() const;
    void SetBlinkingInterval(int Value);
    bool BlinkingEnabled() const;
    void SetBlinkingEnabled(bool Value);
    TColor AccelColor() const { return FAccelColor; }
    void SetAccelColor(TColor Value);
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool Value);
    bool IsBold() const { return FIsBold; }
    void SetIsBold(bool Value);

    // The control the accelerator and a click focus.
    QWidget* FocusControl() const { return FFocusControl; }
    void SetFocusControl(QWidget* Control);

    // Height of the last formatted drawing.
    int calculatedHeight() const { return FCalculatedHeight; }
    // The model of the last drawing (nullptr before the first).
    const TTavr_MultiLine* TextModel() const { return FText.get(); }
    qsizetype ShortcutLine() const { return FShortcutLine; }
    qsizetype ShortcutColumn() const { return FShortcutColumn; }
    // Blinking runs are in their hidden phase.
    bool BlinkHidden() const { return FBlinkHidden; }
    // One tick of the blink timer.
    void BlinkTick();
    // Normalises the font size as a loaded form does.
    void Loaded();

    std::function<void()> OnClick;

    // Designer fields.
    bool VisibleInForm = false, HiddenByUser = false, CustomAdded = false;
    QObject* Original = nullptr;
    QString Prefix = QStringLiteral("ZQE_Label");

    // The colour behind the text: the label's, or its parent's while transparent.
    TColor BackColor() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;

private:
    void BuildText();
    void DrawFormated(QPainter& Canvas);
    void Click();

    bool FIsFormated = false;
    bool FTransparent = false;
    bool FIsBold = false;
    bool TextIsDraw = false;
    TColor FShadowColor = clBtnShadow;
    int FShadowSize = 1;
    TColor FAccelColor = clRed;
    TColor FBlinkingColor = clBtnFace;
    std::unique_ptr<TTavr_MultiLine> FText;
    qsizetype FShortcutLine = -1, FShortcutColumn = -1;
    QTimer* FBlinkingTimer;
    bool FBlinkingState = true; // the next tick hides the blinking runs
    bool FBlinkHidden = false;
    int FCalculatedHeight = 0;
    QPointer<QWidget> FFocusControl;
};
