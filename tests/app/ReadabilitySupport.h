#pragma once
// How the texts of a window read, measured on its picture as a person sees
// it: each label, check box caption, button caption and drawn title of the
// window, at the contrast of its ink against what it stands on; and a test's
// body run in each theme.
#include "framework/forms/FormsState.h"
#include "framework/look/LookStartup.h"
#include "framework/look/LookState.h"
#include "framework/look/TavrNiceButton.h"
#include "framework/look/TavrTitle.h"
#include "look/LookTestSupport.h"
#include "support/EnvVar.h"
#include "support/StateGuard.h"
#include "support/TestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QStyle>
#include <QStyleOptionButton>
#include <gtest/gtest.h>
#include <initializer_list>

struct TTextInk {
    QString Name; // the control's name and its text
    QRect Box;    // where the text stands on the window's picture
    double Ratio; // its ink against the surface it stands on
};

// The box of a control's own text in the control, empty when it shows none.
inline QRect TextBoxOf(QWidget* w)
{
    if (auto* label = qobject_cast<QLabel*>(w))
        return label->text().trimmed().isEmpty() ? QRect() : label->contentsRect();
    if (auto* box = qobject_cast<QCheckBox*>(w)) {
        if (box->text().trimmed().isEmpty())
            return {};
        QStyleOptionButton option;
        option.initFrom(box);
        option.text = box->text();
        return box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box);
    }
    if (auto* nice = qobject_cast<TTavrNiceButton*>(w))
        return nice->CaptionVisible() ? nice->LastCaptionRect : QRect();
    if (auto* button = qobject_cast<QAbstractButton*>(w))
        return button->text().trimmed().isEmpty() ? QRect() : button->rect();
    if (auto* bar = qobject_cast<TTavrTitleBar*>(w))
        return bar->Caption().trimmed().isEmpty() ? QRect() : bar->CaptionRect();
    return {};
}

inline QString TextOf(QWidget* w)
{
    if (auto* label = qobject_cast<QLabel*>(w))
        return label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(w))
        return button->text();
    if (auto* bar = qobject_cast<TTavrTitleBar*>(w))
        return bar->Caption();
    return {};
}

// Every text the window shows now, measured on Picture (the window's grab).
inline QList<TTextInk> TextInks(QWidget* Window, const QImage& Picture)
{
    QList<TTextInk> inks;
    QList<QWidget*> controls = Window->findChildren<QWidget*>();
    controls.prepend(Window);
    for (QWidget* w : controls) {
        if (w != Window && !w->isVisibleTo(Window))
            continue;
        const QRect own = TextBoxOf(w);
        if (own.isEmpty())
            continue;
        const QRect box(w->mapTo(Window, own.topLeft()), own.size());
        inks.append({w->objectName() + QStringLiteral(" \"") + TextOf(w) + QLatin1Char('"'), box,
                     InkContrast(Picture, box)});
    }
    return inks;
}

// Saves the window's picture as Shot in the artifacts and expects each of
// its texts to read at 4.5:1 at least; answers how many texts it measured.
inline int ExpectWindowReads(QWidget* Window, const QString& Shot)
{
    QApplication::processEvents();
    const QImage picture = Window->grab().toImage();
    const QString file = ArtifactFile(Shot);
    EXPECT_TRUE(picture.save(file)) << file.toStdString();
    const QList<TTextInk> inks = TextInks(Window, picture);
    for (const TTextInk& ink : inks)
        EXPECT_GE(ink.Ratio, 4.5) << Shot.toStdString() << ": " << ink.Name.toStdString();
    return int(inks.size());
}

// Runs Body in each of Themes (by default Normal, Light and Dark), as after
// a start in each (Theme: its name), the forms and look layers set back to
// their start before and after each; AtEnd runs before each theme is let go,
// also after a failed assertion.
inline void ForEachTheme(const std::function<void(const QString& Theme)>& Body,
                         const std::function<void()>& AtEnd = {},
                         std::initializer_list<const char*> Themes = {"Normal", "Light", "Dark"})
{
    for (const char* theme : Themes) {
        SCOPED_TRACE(theme);
        TStateGuard layers{FormsState, LookState};
        TEnvVar mode("ZQE_THEME", QLatin1String(theme));
        InitLookUnit();
        AtScopeEnd done([&] {
            if (AtEnd)
                AtEnd();
            DoneLookUnit();
        });
        Body(QLatin1String(theme));
    }
}
