#pragma once
// The framework's read-only tree. It draws every node itself - connecting
// lines with the expand mark, the node's image (0 parent, 1 leaf, 2 the
// selected node), a rounded selection box and the text - so that it follows
// the theme; F4 opens the find dialog over it and F5 repeats the search, a
// right click picks its background colour, and the keys typed into it are
// recorded as one line when the focus leaves it.
#include "framework/core/ControlRoles.h"
#include "platform/Colors.h"

#include <QTreeWidget>
#include <functional>

class TTavrGlassButton;

enum TExpandButtonStyle { ebsNormal, ebsBitmap, ebsBtnFace };

class TTavrTreeView : public QTreeWidget, public ITavrTreeView {
    Q_OBJECT
    Q_PROPERTY(int LeftMargin READ LeftMargin WRITE SetLeftMargin)
    Q_PROPERTY(int ExpandButtonSize READ ExpandButtonSize WRITE SetExpandButtonSize)
    Q_PROPERTY(bool HasButton READ HasButton WRITE SetHasButton)
    Q_PROPERTY(int ExpandButtonStyle READ ExpandButtonStyle WRITE SetExpandButtonStyle)
    Q_PROPERTY(bool ShowButtons READ ShowButtons WRITE SetShowButtons)
    Q_PROPERTY(QString Hint READ Hint WRITE SetHint)
    Q_PROPERTY(int Color READ Color WRITE SetColor)
    Q_PROPERTY(bool ParentColor READ ParentColor)

public:
    explicit TTavrTreeView(QWidget* Owner);

    int LeftMargin() const { return FLeftMargin; }
    void SetLeftMargin(int Value);
    int ExpandButtonSize() const { return FExpandButtonSize; }
    void SetExpandButtonSize(int Value);
    int ExpandButtonStyle() const { return FExpandButtonStyle; }
    void SetExpandButtonStyle(int Value);
    // An in-place glass button over the selected node, captioned with its text.
    bool HasButton() const { return FHasButton; }
    void SetHasButton(bool Value);
    TTavrGlassButton* ImplaceButton() const { return FImplaceButton; }
    bool ShowButtons() const { return FShowButtons; }
    void SetShowButtons(bool Value);
    QString Hint() const { return toolTip(); }
    void SetHint(const QString& Value) { setToolTip(Value); }
    int Indent() const { return indentation(); }
    // The background of the nodes and of the empty part below them.
    TColor Color() const;
    void SetColor(TColor Value);
    bool ParentColor() const { return false; }
    // Horizontal scroll offset subtracted from every node.
    int Ox() const;

    // The image a node shows: 2 selected, 0 with children, 1 a leaf.
    int NodeImageIndex(const QTreeWidgetItem* Node) const;
    // The line of the keys typed since the last one (none when no key was typed).
    void FlushWizKeys();
    const QString& KeysBuffer() const { return FKeysBuffer; }

    TColor OldColor = clNone;
    std::function<void(QTreeWidgetItem* Node, int& ImageIndex)> OnGetExpandBtnImageIndex;
    std::function<void(QPainter& Canvas, const QRect& R, QTreeWidgetItem* Node)> OnCustomDrawExpandButton;
    std::function<void(QTreeWidgetItem* Node, const QRect& TextRect)> AfterNodeDrawn;
    std::function<void(QTreeWidgetItem* Node)> BeforeDrawText;
    // Whether the in-place button over Node is enabled (it is unless told).
    std::function<void(QTreeWidgetItem* Node, bool& BtnEnabled)> OnGetImplaceButtonState;
    std::function<void(QObject* Sender)> OnImplaceBtnClick;

protected:
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void drawBranches(QPainter*, const QRect&, const QModelIndex&) const override {}
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void DrawLines(QPainter& Canvas, const QRect& R, const QTreeWidgetItem* Node, QRect& ButtonRect) const;
    void DrawExpandButton(QPainter& Canvas, const QRect& R, QTreeWidgetItem* Node) const;
    void DrawImage(QPainter& Canvas, const QRect& R, int ImageIndex) const;
    void PlaceImplaceButton(QTreeWidgetItem* Node, const QRect& R, int TextWidth) const;
    void HideImplaceButton();

    int FLeftMargin = 0;
    int FExpandButtonSize = 1;
    int FExpandButtonStyle = ebsNormal;
    bool FShowButtons = false;
    bool FHasButton = false;
    TTavrGlassButton* FImplaceButton = nullptr;
    QString FKeysBuffer;
};
