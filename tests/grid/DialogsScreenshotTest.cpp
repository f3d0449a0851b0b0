// The framework's small dialogs as a person sees them, in each theme: the
// message balloon with its arrow, a toast, the text input box, the progress
// window and the colour picker, side by side in one picture.
#include "framework/controls/ControlsStartup.h"
#include "framework/controls/ControlsState.h"
#include "framework/core/TavrGlobals.h"
#include "framework/core/TavrInputBox.h"
#include "framework/core/TavrMessage.h"
#include "framework/core/TavrProgres.h"
#include "framework/core/TavrTimeMessage.h"
#include "framework/forms/FormsState.h"
#include "framework/forms/TavrCoreWindows.h"
#include "framework/grid/SelColor.h"
#include "framework/look/LookStartup.h"
#include "framework/look/LookState.h"
#include "framework/look/MdColors.h"
#include "framework/look/TavrImageSource.h"
#include "framework/look/TavrTheme.h"
#include "support/StateGuard.h"
#include "support/TestSupport.h"
#include "support/ModalAnswerers.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Runs a test in a theme mode, as if the program had started in it.
class TDialogTheme {
public:
    explicit TDialogTheme(TTavrThemeMode mode)
    {
        qputenv("ZQE_THEME", ThemeModeName(mode).toUtf8());
        InitThemeUnit();
    }
    ~TDialogTheme()
    {
        qputenv("ZQE_THEME", "Normal");
        DoneThemeUnit();
        InitThemeUnit();
        qunsetenv("ZQE_THEME");
    }
};

// Grabs the first modal window and closes it with the named button.
QImage GrabModal(const std::function<void()>& open, const char* closeButton)
{
    QImage shot;
    QElapsedTimer clock;
    clock.start();
    QTimer timer;
    timer.setInterval(5);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        QWidget* w = QApplication::activeModalWidget();
        if (!w)
            return;
        if (shot.isNull()) {
            shot = w->grab().toImage();
            if (auto* b = w->findChild<QPushButton*>(QLatin1String(closeButton)))
                QTimer::singleShot(0, b, &QPushButton::click);
        } else if (clock.elapsed() > ModalHangBoundMs) {
            static_cast<QDialog*>(w)->done(-1);
        }
    });
    timer.start();
    open();
    return shot;
}

} // namespace

TEST(DialogsScreenshot, BalloonToastInputBoxProgressAndColourPicker)
{
    for (const TTavrThemeMode mode : {TTavrThemeMode::Normal, TTavrThemeMode::Light, TTavrThemeMode::Dark}) {
        SCOPED_TRACE(ThemeModeName(mode).toStdString());
        TStateGuard state{CoreState, LookState, ControlsState, FormsState};
        TDialogTheme theme(mode);
        TempExeFolder exe;
        ImageSource = std::make_unique<TTavrImageSource>();
        // As a program starts the look layer (the toast's look, the kind
        // buttons and the theme colours of the core's dialogs), the forms'
        // title bars and the input controls.
        InitLookUnit();
        InstallCoreWindowHooks();
        InitControlsUnit();
        InteractiveMode = true;
        const QColor paper = ToQColor(ThemeColor(0x00E8E8E8, false));

        // The balloon below a field it speaks of, its arrow pointing up at it.
        const QRect target(60, 40, 160, 24);
        TMessageForm balloon;
        balloon.CurrentMess = QStringLiteral("Completati codul fiscal al partenerului.");
        balloon.Tip = mtWarning;
        balloon.BtnOk->show();
        balloon.BtnOk->setDefault(true);
        balloon.SetTarget(target);
        balloon.show();
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
        ASSERT_NE(balloon.Arrow(), nullptr);
        QImage balloonShot(balloon.x() + balloon.width() + 20, balloon.y() + balloon.height() + 20,
                           QImage::Format_ARGB32);
        balloonShot.fill(paper);
        {
            QPainter p(&balloonShot);
            p.fillRect(target, Qt::white);
            p.setPen(Qt::darkGray);
            p.drawRect(target.adjusted(0, 0, -1, -1));
            p.drawText(target.adjusted(6, 0, 0, 0), Qt::AlignVCenter, QStringLiteral("Cod fiscal"));
            p.drawImage(balloon.pos(), balloon.grab().toImage());
            p.drawImage(balloon.Arrow()->pos(), balloon.Arrow()->Picture());
        }
        balloon.hide();

        // A toast over a field, on the paper it fades in over.
        ShowTimeMessage(1, nullptr, QPoint(100, 100), 240, 44, ToastFaceNewTask);
        TTavrTimeMessageForm* toast = CurrentTimeMessage();
        ASSERT_NE(toast, nullptr);
        QImage toastShot(toast->size() + QSize(40, 20), QImage::Format_ARGB32);
        toastShot.fill(paper);
        {
            QPainter p(&toastShot);
            p.drawImage(20, 10, toast->FBack);
        }
        const QRgb box = toast->FBack.pixel(toast->width() - 20, toast->height() / 2);
        EXPECT_EQ(qGray(box) < 128, mode == TTavrThemeMode::Dark);
        delete toast;

        // The text input box.
        QString value = QStringLiteral("Depozit central");
        const QImage inputShot = GrabModal(
            [&] { AskText(QStringLiteral("Denumire"), QStringLiteral("Denumirea gestiunii:"), value, false, false); },
            "BtnRenunt");
        ASSERT_FALSE(inputShot.isNull());

        // The progress window at the fourth step of ten.
        InitProgress(nullptr, nullptr, nullptr, QStringLiteral("Lexicon"), true);
        StartProgress(QStringLiteral("Traduc formularele"), 0, 10, QStringLiteral(" "));
        for (int i = 0; i < 4; ++i)
            StepProgress(QStringLiteral("Formularul ESelColor"));
        ASSERT_NE(ProgressWindow(), nullptr);
        const QImage progressShot = ProgressWindow()->grab().toImage();
        DoneProgress();

        // The colour picker opened on a colour of its palette.
        QImage pickerShot;
        {
            TESelColor picker;
            picker.Culoare = BuiltInColors()[5 * 20 + 8];
            picker.Titlu = QStringLiteral("Fundal");
            picker.show();
            pickerShot = picker.grab().toImage();
            picker.hide();
        }

        const QList<QImage> shots = {balloonShot, toastShot, inputShot, progressShot, pickerShot};
        int width = 0;
        int height = 10;
        for (const QImage& s : shots) {
            width = qMax(width, s.width() + 20);
            height += s.height() + 10;
        }
        QImage sheet(width, height, QImage::Format_ARGB32);
        sheet.fill(ToQColor(MdDarken(FromQColor(paper), 10)));
        QPainter p(&sheet);
        int y = 10;
        for (const QImage& s : shots) {
            p.drawImage(10, y, s);
            y += s.height() + 10;
        }
        p.end();
        ASSERT_TRUE(
            sheet.save(ArtifactFile(QStringLiteral("dialogs_") + ThemeModeName(mode) + QStringLiteral(".png"))));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
