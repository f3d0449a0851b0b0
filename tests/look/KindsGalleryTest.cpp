// Every button kind's picture with its name, as the buttons draw it, on a
// background of each theme: artifacts/kinds_<theme>.png, for a person to
// look at.
#include "LookTestSupport.h"

#include "framework/look/TavrArtwork.h"
#include "framework/look/TavrButtonKinds.h"
#include "framework/look/TavrButtonPictures.h"
#include "framework/look/TavrImageSource.h"
#include "support/StateGuard.h"

#include <QPainter>
#include <gtest/gtest.h>
#include <iostream>

namespace {
constexpr int Columns = 8, TileW = 236, TileH = 36, PicW = 84, PicH = 28;

QImage KindsSheet(TColor back)
{
    // Rounds up so that a last, partly filled row gets its space: 810 kinds in 8 columns need 102
    // rows.
    const int rows = (ButtonKindCount + Columns - 1) / Columns;
    QImage sheet(Columns * TileW, rows * TileH, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(ToQColor(back));
    QPainter p(&sheet);
    // Matters for the pictures that are shrunk, since drawImage stretches them into the target
    // box.
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    QFont font = p.font();
    font.setPixelSize(11);
    p.setFont(font);
    // Chooses the label colours and whether white pictures need a plate. The gallery's dark
    // background has a grey value of 44, the other two 240 and 250.
    const bool dark = qGray(ToQColor(back).rgb()) < 110;
    for (int k = 0; k < ButtonKindCount; ++k) {
        // Fills row by row: kind 19 lands in column 3 of row 2, at x 708 and y 72.
        const QRect tile((k % Columns) * TileW, (k / Columns) * TileH, TileW, TileH);
        const bool own = KindArtwork(k) && !KindArtwork(k)->Empty();
        const TGraphicPtr g = PictureForBack(k, KindPicture(k), back);
        if (own && g) {
            // Scaled down to fit when larger than the tile's picture box.
            const QSize size = g->Size().scaled(QSize(PicW, PicH), Qt::KeepAspectRatio);
            // scaled() would also enlarge small pictures, so one that fits keeps its own size. A
            // 168 by 28 picture is drawn at 84 by 14, while a 16 by 16 one stays as it is.
            const QSize drawn = g->Width() <= PicW && g->Height() <= PicH ? g->Size() : size;
            const QImage img = g->Image(1.0);
            // White pictures are made for dark plates: shown on one here.
            if (!dark && ButtonKindRows[k].Tint == 0xFCFCFC)
                p.fillRect(QRect(tile.x() + 2, tile.y() + 2, PicW + 4, TileH - 4), QColor(60, 63, 68));
            p.drawImage(QRect(tile.x() + 4, tile.y() + (TileH - drawn.height()) / 2, drawn.width(), drawn.height()), img);
        }
        p.setPen(own ? (dark ? QColor(230, 230, 230) : QColor(30, 30, 30)) : QColor(150, 150, 150));
        // The label is the number and the name without its first two characters. A star marks a
        // kind that has artwork which is not a theme icon; a kind without artwork gets no star and
        // a paler label.
        const QString label = QString::number(k) + QLatin1Char(' ') + ButtonKindName(k).mid(2) +
                              (KindArtworkIsThemeIcon(k) || !own ? QString() : QStringLiteral(" *"));
        p.drawText(tile.adjusted(PicW + 10, 0, -2, 0), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, label);
    }
    return sheet;
}
} // namespace

TEST(KindsGallery, EveryKindsPictureInTheThreeThemes)
{
    TStateGuard state{LookState};
    ImageSource = std::make_unique<TTavrImageSource>();
    const std::pair<TTavrThemeMode, TColor> themes[] = {
        {TTavrThemeMode::Normal, RGB(240, 240, 240)},
        {TTavrThemeMode::Light, RGB(250, 250, 252)},
        {TTavrThemeMode::Dark, RGB(43, 45, 48)},
    };
    for (const auto& [mode, back] : themes) {
        TThemeModeScope scope(mode);
        // Comes after the mode switch and before the drawing, so that no sheet reuses picture
        // copies from the mode before.
        ReleaseKindPictureCopies();
        const QImage sheet = KindsSheet(back);
        const QString file = ArtifactPath(QStringLiteral("kinds_") + ThemeModeName(mode) + QStringLiteral(".png"));
        ASSERT_TRUE(sheet.save(file));
        std::cout << "kinds gallery: " << file.toStdString() << std::endl;
    }
    ReleaseKindPictureCopies();

    int icons = 0;
    for (int k = 0; k < ButtonKindCount; ++k)
        icons += KindArtworkIsThemeIcon(k);
    std::cout << "pictures from the icon theme: " << icons << " of 810" << std::endl;
    // Whole-number form of "at least nine tenths": 729 icons pass, 728 do not.
    EXPECT_GE(icons * 10, 810 * 9);
}
