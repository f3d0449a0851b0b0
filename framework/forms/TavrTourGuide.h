#pragma once
// The guided tour: short balloons that announce new features, each pointing
// at a control, shown one at a time and each only once per user (recorded
// in "Tavrion/TavrTur.ini" of the user's configuration folder). A balloon
// never takes the keyboard: keys go on to the form, all but Escape, which
// closes it as its OK does. While it is up, an invisible shield over its
// form answers clicks with a beep and a flash of the balloon's border.
// ZQE_TUR=1 shows every step again and records nothing. No balloon is shown
// outside an interactive program, nor while dialogs answer quietly. In
// collect mode a right click on a balloon opens the translation of the
// framework catalogue its texts come from, and the balloon shows them again
// as translated.
#include <QDialog>
#include <functional>

#include <QImage>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <array>
#include <vector>

class QScreen;

struct TTavrTourStep {
    QString Id;
    QPointer<QWidget> Target;
    QString Title;
    // "#" breaks the line, "#* " at a line start is a bullet.
    QString Text;
    // The framework catalogue's items Title and Text were read from, when
    // they were: the balloon reads them again after a translation.
    QString TitleItem{};
    QString TextItem{};
};

enum TTourBtn { tbNormal, tbHot, tbDown };

// True when at least one step was shown.
bool RunTour(const std::vector<TTavrTourStep>& Steps);
bool TourSeen(const QString& Id);
void MarkTourSeen(const QString& Id);
// Empty when the user has no configuration folder.
QString TourFileName();
bool TourTestMode();
QString ExpandBullets(const QString& Text);
// Darkens Image around the rounded rectangle R (centre moved down by
// OffsetY) over Blur pixels, by at most OpacityPct percent.
void DrawSoftShadow(QImage& Image, const QRect& R, int Radius, int Blur, int OffsetY, int OpacityPct);

// Lies over the balloon's form as a child that draws nothing, passes no
// click on and reports each press.
class TTavrTourShield : public QWidget {
    Q_OBJECT
public:
    explicit TTavrTourShield(QWidget* Owner);
    std::function<void()> OnShieldClick;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
};

class TTavrTourForm : public QDialog {
    Q_OBJECT
public:
    explicit TTavrTourForm(QWidget* AOwner = nullptr);
    ~TTavrTourForm() override;

    void Compose(QWidget* Target, const QString& ATitle, const QString& AText, int Nr, int Total);
    // The balloon drawn again over what now lies under it, placed again by
    // its target: after the form under it repainted, moved or was resized.
    void Refresh();
    // Composes Step, kept for a translation of its texts.
    void ComposeStep(const TTavrTourStep& Step, int Nr, int Total);
    const TTavrTourStep& Step() const { return FStep; }
    // In collect mode: the catalogue's texts translated, the step composed again.
    void TranslateTexts();

    // The balloon as drawn, its flash look, the button faces and place.
    QImage FBase, FFlash;
    std::array<QImage, 3> FBtn;
    QRect FBtnRect;
    TTourBtn FBtnState = tbNormal;
    QString StepLabel;
    bool FFlashOn = false;
    int FFlashLeft = 0;
    // The shield's click: a beep and six flashes of the border.
    void ShieldClicked();
    void FlashTick();

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    void showEvent(QShowEvent* Event) override;
    void hideEvent(QHideEvent* Event) override;
    void paintEvent(QPaintEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void leaveEvent(QEvent* Event) override;

private:
    void SetBtnState(TTourBtn Value);
    void MakeShield();

    // The screen under the balloon as it was before the balloon covered it,
    // with the form's part of it drawn afresh at each composing.
    QImage Backdrop(QScreen* Screen, const QRect& Old);

    QPointer<QWidget> FOwnerForm;
    TTavrTourStep FStep;
    QPointer<TTavrTourShield> FShield;
    int FFlashTimer = 0;
    // What Compose was given, for Refresh.
    QPointer<QWidget> FTarget;
    QString FTitle, FText;
    int FNr = 0, FTotal = 0;
    QImage FScreen;
    QImage FFormPart;
    bool FRefreshQueued = false;
};
