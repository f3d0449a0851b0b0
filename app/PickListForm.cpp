/*
 * Shows a dataset as a three-column list in a modal window and lets the operator take one row. The
 * constructor builds the grid and binds it to the caller's dataset; Execute places the window and
 * runs it until it closes. Enter and a double click both lead to Choose, where OnChoose can refuse
 * the row. The result carries no value of its own: the chosen row is the one the dataset stands
 * on.
 */
#include "app/PickListForm.h"

#include "framework/grid/TavrDBGrid.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/DataSource.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QVBoxLayout>

namespace {

struct TColumnDef {
    const char* Field;
    const char* Title;
    int Width;
    TAlignment Alignment;
};
const TColumnDef Columns[] = {
    {"DENUMIRE", "Denumire", 300, taLeftJustify},
    {"ID", "Cod", 110, taRightJustify},
    {"DETALII", "Detalii", 180, taLeftJustify},
};

} // namespace

TPickListForm::TPickListForm(QWidget* owner, TDataSet* View, const QString& Caption)
    : QDialog(owner)
    , FView(View)
    , FSource(new TDataSource(this))
    , FGrid(new TTavrDBGrid(this))
{
    setObjectName(QStringLiteral("PickListForm"));
    setWindowTitle(Caption);
    resize(640, 420);
    FGrid->setObjectName(QStringLiteral("GLista"));
    FGrid->SetOptions(dgTitles | dgIndicator | dgColumnResize | dgColLines | dgRowLines | dgRowSelect |
                      dgAlwaysShowSelection);
    FGrid->SetReadOnly(true);
    FGrid->AllowedOps = {};
    FGrid->AutoAppendOnMove = false;
    FGrid->SetHasRefreshButton(false);
    for (const TColumnDef& def : Columns) {
        TColumn* column = FGrid->Columns().Add();
        column->SetFieldName(QLatin1String(def.Field));
        column->Title()->SetCaption(QLatin1String(def.Title));
        column->SetWidth(def.Width);
        column->SetAlignment(def.Alignment);
    }
    FSource->SetDataSet(FView);
    FGrid->SetDataSource(FSource);
    FGrid->InitForLoaded();
    // A negative row means the double click hit no data row, so it must not choose the current
    // one.
    FGrid->OnDataDblClick = [this](QObject*, int, int row) {
        if (row >= 0)
            Choose();
    };
    FGrid->installEventFilter(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(FGrid);
}

TPickListForm::~TPickListForm()
{
    // The grid and the source are QObject children, deleted only after this body has run. Both are
    // unhooked first, so neither still refers to a dataset that belongs to the caller and may
    // outlive the window.
    FGrid->SetDataSource(nullptr);
    FSource->SetDataSet(nullptr);
}

bool TPickListForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == FGrid && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            Choose();
            return true;
        }
        if (key == Qt::Key_Escape) {
            reject();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TPickListForm::Choose()
{
    // On a closed or empty view Enter does nothing: OnChoose is not called and the window stays
    // open.
    if (!FView->Active() || FView->IsEmpty())
        return;
    bool canChoose = true;
    if (OnChoose)
        OnChoose(FView, canChoose);
    if (canChoose)
        accept();
}

bool TPickListForm::Execute(QWidget* Control)
{
    QRect area = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableGeometry() : QRect();
    QPoint at;
    if (Control && Control->isVisible()) {
        if (QScreen* screen = Control->screen())
            area = screen->availableGeometry();
        // Below the control, or above it when the screen ends first.
        const QPoint below = Control->mapToGlobal(QPoint(0, Control->height()));
        at = below;
        // For example, with a window 420 high and a screen ending at 1039, a control whose lower
        // edge is at 700 would need 1120, so the window goes above it.
        if (below.y() + height() > area.bottom())
            at.setY(Control->mapToGlobal(QPoint(0, 0)).y() - height());
    } else {
        at = area.center() - QPoint(width() / 2, height() / 2);
    }
    if (area.isValid()) {
        // The inner qMax keeps the upper limit from falling below the lower one when the window is
        // larger than the screen; its left and top edges then stay visible.
        at.setX(qBound(area.left(), at.x(), qMax(area.left(), area.right() - width())));
        at.setY(qBound(area.top(), at.y(), qMax(area.top(), area.bottom() - height())));
    }
    move(at);
    FGrid->setFocus();
    return exec() == QDialog::Accepted;
}
