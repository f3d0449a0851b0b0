// What a translator sees of lexicon generation and the multilanguage update,
// in each theme: the question "Refaci lexiconul?" and the two progress
// windows in the middle of their work, side by side in one picture.
#include "TranslationTestSupport.h"
#include "framework/core/TavrProgres.h"
#include "framework/look/LookStartup.h"
#include "framework/look/LookState.h"
#include "framework/look/TavrTheme.h"
#include "framework/translation/MultilangUpdate.h"

#include <QLabel>
#include <QPainter>

namespace {

// Runs a test in a theme mode, as if the program had started in it.
class TTheme {
public:
    explicit TTheme(TTavrThemeMode mode)
    {
        qputenv("ZQE_THEME", ThemeModeName(mode).toUtf8());
        InitThemeUnit();
    }
    ~TTheme()
    {
        qputenv("ZQE_THEME", "Normal");
        DoneThemeUnit();
        InitThemeUnit();
        qunsetenv("ZQE_THEME");
    }
};

// The progress window as it looks after Steps steps.
class TProgressShot {
public:
    explicit TProgressShot(int Steps)
    {
        FTimer.setInterval(0);
        QObject::connect(&FTimer, &QTimer::timeout, [this, Steps] {
            TTavrProgres* w = ProgressWindow();
            if (w && Shot.isNull() && w->ProgressCounter >= Steps) {
                Caption = w->TitleCaption->text();
                Text = w->Mesaj->text();
                Shot = w->grab().toImage();
            }
        });
        FTimer.start();
    }
    QImage Shot;
    QString Caption, Text;

private:
    QTimer FTimer;
};

class TranslationScreenshotTest : public MultilangTest {
protected:
    TStateGuard Look{LookState};
};

TEST_F(TranslationScreenshotTest, QuestionAndProgressWindowsInEachTheme)
{
    for (const TTavrThemeMode mode : {TTavrThemeMode::Normal, TTavrThemeMode::Light, TTavrThemeMode::Dark}) {
        SCOPED_TRACE(ThemeModeName(mode).toStdString());
        TTheme theme(mode);
        InitLookUnit();

        // The question, answered No.
        QImage question;
        {
            TDialogAnswers answers({QStringLiteral("BtnNu")});
            GenerateLexicon();
            ASSERT_EQ(answers.Shots.size(), 1);
            question = answers.Shots[0];
        }
        // Both runs, caught at their second file.
        TProgressShot generation(2);
        {
            TDialogAnswers answers({QStringLiteral("BtnDa")});
            GenerateLexicon();
        }
        ASSERT_FALSE(generation.Shot.isNull());
        EXPECT_TRUE(generation.Caption.contains(S("Generare lexicon"))) << generation.Caption.toStdString();
        EXPECT_EQ(generation.Text, S("FrmNetradus.FDS(2/5)"));
        TProgressShot update(2);
        EXPECT_TRUE(UpdateMultilanguage());
        ASSERT_FALSE(update.Shot.isNull());
        EXPECT_TRUE(update.Caption.contains(S("Multilanguage update..."))) << update.Caption.toStdString();

        const QList<QImage> shots = {question, generation.Shot, update.Shot};
        int width = 0;
        int height = 10;
        for (const QImage& s : shots) {
            width = qMax(width, s.width() + 20);
            height += s.height() + 10;
        }
        QImage sheet(width, height, QImage::Format_ARGB32);
        sheet.fill(mode == TTavrThemeMode::Dark ? QColor(40, 40, 40) : QColor(220, 220, 220));
        QPainter p(&sheet);
        int y = 10;
        for (const QImage& s : shots) {
            p.drawImage(10, y, s);
            y += s.height() + 10;
        }
        p.end();
        ASSERT_TRUE(
            sheet.save(ArtifactFile(QStringLiteral("translation_") + ThemeModeName(mode) + QStringLiteral(".png"))));
        DoneLookUnit();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

} // namespace
