// The platform's panel: aligned children laid out along its edges inside
// its border and bevels, its colour (own or its parent's), and its paint.
#include "MdTestSupport.h"

#include "framework/look/Panel.h"
#include "platform/ControlColors.h"

#include <QWidget>
#include <gtest/gtest.h>

TEST(Panel, AlignedChildrenShareTheClientRectangle)
{
    TPanel panel;
    panel.SetBevelOuter(bvNone);
    panel.resize(200, 100);
    QWidget top(&panel), bottom(&panel), left(&panel), right(&panel), client(&panel), free(&panel);
    top.resize(10, 20);
    bottom.resize(10, 15);
    left.resize(30, 10);
    right.resize(25, 10);
    free.setGeometry(5, 6, 7, 8);
    SetControlAlign(&top, alTop);
    SetControlAlign(&bottom, alBottom);
    SetControlAlign(&left, alLeft);
    SetControlAlign(&right, alRight);
    SetControlAlign(&client, alClient);
    EXPECT_EQ(top.geometry(), QRect(0, 0, 200, 20));
    EXPECT_EQ(bottom.geometry(), QRect(0, 85, 200, 15));
    EXPECT_EQ(left.geometry(), QRect(0, 20, 30, 65));
    EXPECT_EQ(right.geometry(), QRect(175, 20, 25, 65));
    EXPECT_EQ(client.geometry(), QRect(30, 20, 145, 65));
    EXPECT_EQ(free.geometry(), QRect(5, 6, 7, 8)); // alNone stays where it is

    // A bevel and a border shrink the shared rectangle; a resized or hidden
    // aligned child lays the (shown) panel out again.
    panel.show();
    panel.SetBevelOuter(bvRaised);
    panel.SetBorderWidth(2);
    EXPECT_EQ(top.geometry(), QRect(3, 3, 194, 20));
    top.resize(194, 30);
    EXPECT_EQ(client.geometry(), QRect(33, 33, 139, 49));
    top.hide();
    EXPECT_EQ(left.geometry().top(), 3);
    EXPECT_EQ(ControlAlign(&free), alNone);
}

TEST(Panel, ColourOwnOrTheParentsAndThePaint)
{
    TPanel parent;
    parent.SetColor(RGB(10, 20, 30));
    TPanel panel(&parent);
    panel.resize(60, 30);
    panel.SetColor(RGB(200, 100, 0));
    EXPECT_EQ(ControlColor(&panel), RGB(200, 100, 0));
    panel.SetParentColor(true);
    EXPECT_EQ(panel.Color(), RGB(10, 20, 30));
    panel.SetColor(RGB(1, 2, 3)); // an own colour ends ParentColor
    EXPECT_FALSE(panel.ParentColor());

    panel.SetBevelOuter(bvLowered);
    const QImage img = panel.grab().toImage();
    EXPECT_EQ(At(img, 30, 15), RGB(1, 2, 3));
    EXPECT_EQ(At(img, 30, 0), ColorToRGB(clBtnShadow));    // a lowered bevel is dark at the top
    EXPECT_EQ(At(img, 30, 29), ColorToRGB(clBtnHighlight)); // and light at the bottom
}
