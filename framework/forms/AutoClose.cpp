#include "framework/forms/AutoClose.h"

#include "framework/core/ScreenForms.h"
#include "framework/core/TavrGlobals.h"
#include "framework/core/TavrIniFiles.h"
#include "framework/core/TavrServerWait.h"
#include "framework/core/TimerClock.h"
#include "framework/look/TavrTransparentPanel.h"
#include "framework/forms/FormsState.h"
#include "platform/Fonts.h"
#include "platform/FormatSettings.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QRandomGenerator>

namespace {
constexpr int kCells = 11;
// 0.00001 of a day.
constexpr qint64 kLastActionMargin = 864;
} // namespace

TAutoCloseFrm::TAutoCloseFrm(QWidget* AOwner) : TTavrTitleForm(AOwner)
{
    setObjectName(QStringLiteral("AutoCloseFrm"));
    SetVisibleTitleBar(false);
    SetBorderStyle(bsNone);
    SetColor(clBlack);
    Random = [] { return int(QRandomGenerator::global()->bounded(4000)); };
    QWidget* owner = parentWidget();
    if (owner) {
        move(owner->pos());
        wX = owner->width() / kCells;
        hX = owner->height() / kCells;
    }
    resize(kCells * wX, kCells * hX);

    // The reference moment is a little later than now, so that the input
    // that is already under way does not close the dialog at once.
    Old_ZQE_Last_Action = FormsState.Now().addMSecs(kLastActionMargin);
    if (FormsState.AutoCloseAfterMinutes == 1)
        FormsState.AutoCloseMinutes = 2;
    Automat = FormsState.AutoCloseMinutes > 0;
    QString suffix;
    if (Automat) {
        if (FormsState.AutoCloseMinutes < FormsState.AutoCloseAfterMinutes)
            FormsState.AutoCloseAfterMinutes = FormsState.AutoCloseMinutes;
        IntrevalApocaliptic =
            Old_ZQE_Last_Action.addSecs(60 * (FormsState.AutoCloseMinutes - FormsState.AutoCloseAfterMinutes));
        suffix = QStringLiteral(" Stop la ") + DateTimeToStr(IntrevalApocaliptic);
    }
    const QString line = QString(11, QLatin1Char(' ')) + (FormsState.AutoCloseText + suffix).repeated(5);
    for (int i = 0; i < int(L.size()); ++i) {
        auto* l = new QLabel(line, this);
        l->setObjectName(QStringLiteral("L%1").arg(i + 1));
        l->setFont(MakeFont(QStringLiteral("Segoe UI"), -13, true));
        QPalette pal = l->palette();
        pal.setColor(QPalette::WindowText, Qt::red);
        l->setPalette(pal);
        l->adjustSize();
        l->move(0, i * hX + hX / 2);
        L[size_t(i)] = l;
    }

    // The dimming panel captures what lies under the form, the owner's
    // picture, which is cut into tiles with a black line along their left
    // and top edges; the tiles cover the notices.
    CreateTransparentPanel(false);
    const QImage picture = BackGroundPanel()->Background();
    for (int i = 0; i < kCells; ++i) {
        for (int j = 0; j < kCells; ++j) {
            if (i == iC && j == jC)
                continue;
            QImage cell = picture.isNull() ? QImage() : picture.copy(i * wX, j * hX, wX, hX);
            if (!cell.isNull()) {
                QPainter p(&cell);
                p.setPen(Qt::black);
                p.drawLine(0, 0, 0, hX - 1);
                p.drawLine(0, 0, wX - 1, 0);
            }
            auto* tile = new QLabel(this);
            tile->setGeometry(i * wX, j * hX, wX, hX);
            tile->setPixmap(QPixmap::fromImage(cell));
            X[size_t(i)][size_t(j)] = tile;
        }
    }
}

TAutoCloseFrm::~TAutoCloseFrm() { StopTimer(); }

void TAutoCloseFrm::DoShow()
{
    TTavrTitleForm::DoShow();
    if (!FTimer)
        FTimer = TimerClock().Start(1, [this] { KeepAliveTimerTimer(); });
}

void TAutoCloseFrm::DoHide()
{
    StopTimer();
    TTavrTitleForm::DoHide();
}

void TAutoCloseFrm::StopTimer()
{
    if (FTimer)
        TimerClock().Stop(FTimer);
    FTimer = 0;
}

void TAutoCloseFrm::mouseDoubleClickEvent(QMouseEvent*) { SetModalResult(1); }

void TAutoCloseFrm::KeepAliveTimerTimer()
{
    if (Skip)
        return;
    const QDateTime now = FormsState.Now();
    if (FormsState.LastAction > Old_ZQE_Last_Action) {
        StopTimer();
        SetModalResult(1);
        return;
    }
    if (Automat && now > IntrevalApocaliptic) {
        FormsState.ShutdownMode = true;
        FormsState.ShutdownMoment = now;
        StopTimer();
        SetModalResult(1);
        return;
    }
    const QWidget* main = MainForm();
    if (main && main->isMinimized())
        return;
    Skip = true;
    // Never straight back the way the last tile came.
    int d = Random() % 4;
    while ((d + 2) % 4 == Directie)
        d = Random() % 4;
    Directie = d;
    if ((di != 0 && Start > wX) || (dj != 0 && Start > hX)) {
        X[size_t(iC)][size_t(jC)] = X[size_t(iC + di)][size_t(jC + dj)];
        X[size_t(iC + di)][size_t(jC + dj)] = nullptr;
        iC += di;
        jC += dj;
        di = dj = 0;
        switch (Directie) {
        case 0: di = iC == 0 ? 1 : -1; break;
        case 1: dj = jC == 0 ? 1 : -1; break;
        case 2: di = iC > 9 ? -1 : 1; break;
        default: dj = jC > 9 ? -1 : 1; break;
        }
        Start = 1;
    } else {
        ++Start;
        if (QWidget* tile = X[size_t(iC + di)][size_t(jC + dj)])
            tile->move(tile->x() - di, tile->y() - dj);
    }
    Skip = false;
}

void ShowAutoCloseIfIdle()
{
    if (FormsState.AutoCloseShowing || TestMode)
        return;
    // A window that waits for a server is not idle: the person waits too,
    // and the wait could not end before the dialog closed.
    if (ServerWaiting()) {
        FormsState.LastAction = FormsState.Now();
        return;
    }
    if (FlagFileExists(QStringLiteral("AutoShutDown.dat"), false))
        FormsState.AutoCloseAfterMinutes = 1;
    int& minutes = FormsState.AutoCloseMinutes;
    int& after = FormsState.AutoCloseAfterMinutes;
    if (minutes + after == 0)
        return;
    if (after < minutes)
        after = minutes + 1;
    // Whole days of idleness count too: counting only the hours, minutes
    // and seconds of the idle time would take a person away for a day and
    // two minutes as idle for two minutes, and leave the program open.
    const QDateTime now = FormsState.Now();
    if (!FormsState.LastAction.isValid())
        FormsState.LastAction = now;
    const qint64 idle = FormsState.LastAction.secsTo(now);
    const qint64 limit = after == 1 ? 10 : qint64(after) * 60;
    QWidget* main = MainForm();
    if (idle <= limit || !main || !main->isVisible())
        return;
    TAutoCloseFrm form(main);
    FormsState.AutoCloseShowing = true;
    struct TEnd {
        ~TEnd() { FormsState.AutoCloseShowing = false; }
    } end;
    form.ShowModal();
}
