/*
 * Shows the pages of the chart export form in a framework window. The constructor builds the title
 * strip, whose buttons forward to a hidden TTeeExportForm created there. DoShow prepares that form
 * and moves its page control into the client panel. The pages stay there through closing and
 * showing again. The destructor moves them back before it deletes the form.
 */
#include "framework/forms/ChartExport.h"

#include "framework/forms/ChartExportForm.h"
#include "framework/forms/TavrStripButtons.h"
#include "framework/forms/TavrFormColors.h"
#include "framework/look/Panel.h"
#include "framework/look/TavrButtonKinds.h"
#include "framework/look/TavrGlassButton.h"

#include <QLayout>
#include <QListWidget>
#include <QTabBar>
#include <QTabWidget>

namespace {
// Tabs drawn as buttons of a fixed width.
void ButtonTabs(QTabWidget* Pages)
{
    Pages->setDocumentMode(true);
    // The colours come from palette roles, so the tabs follow the palette in force instead of
    // fixed colours.
    Pages->tabBar()->setStyleSheet(QStringLiteral("QTabBar::tab { width: 150px; padding: 4px; margin: 2px;"
                                                  " border: 1px solid palette(mid); border-radius: 3px; }"
                                                  "QTabBar::tab:selected { background: palette(highlight);"
                                                  " color: palette(highlighted-text); }"));
}
} // namespace

TFrmChartExport::TFrmChartExport(QWidget* AOwner) : TTavrDBEditForm(AOwner)
{
    setObjectName(QStringLiteral("FrmChartExport"));
    SetCaption(QStringLiteral("Export"));
    SetColor(FormClassColor(metaObject()));
    resize(720, 480);
    PTitlu = MakeStripPanel(this, "PTitlu", alTop, 44);
    BClose = StripCloseButton(this, PTitlu, mkExit_Orange, QStringLiteral("Iesire#<Esc>"));
    BClose->SetColor(8421631);
    BPreview = StripButton(PTitlu, "BPreview", mkView_DarkBlue, QStringLiteral("Vizualizare"), QString());
    BSend = StripButton(PTitlu, "BSend", mkMail_Red, QStringLiteral("eMail"), QString());
    BCopy = StripButton(PTitlu, "BCopy", mkEdit_Blue, QStringLiteral("Copiere"), QString());
    BSave = StripButton(PTitlu, "BSave", mkSave_Blue, QStringLiteral("Export"), QString());
    PAll = MakeStripPanel(this, "PAll", alClient);

    // Owned by the application: it outlives nothing but this host.
    FExp = new TTeeExportForm;
    // SaveClick and SendClick throw when they fail. Nothing is caught here, so the exception
    // reaches whatever called OnClick.
    BCopy->OnClick = [this](QObject*) { FExp->CopyClick(); };
    BSave->OnClick = [this](QObject*) { FExp->SaveClick(); };
    BSend->OnClick = [this](QObject*) { FExp->SendClick(); };
    BPreview->OnClick = [this](QObject*) { FExp->PreviewClick(); };
    BClose->OnClick = [this](QObject*) { close(); };
}

TFrmChartExport::~TFrmChartExport()
{
    // Once shown, the pages are children of PAll. Handing them back first lets the form destroy
    // them together with its other controls.
    FExp->PageControl1->setParent(FExp);
    FExp->layout()->addWidget(FExp->PageControl1);
    delete FExp;
}

void TFrmChartExport::DoShow()
{
    // Comes first: it takes the width and height from the chart and draws the preview the pages
    // are about to show.
    FExp->PrepareShow();
    FExp->PageControl1->setParent(PAll);
    SetControlAlign(FExp->PageControl1, alClient);
    // Changing a widget's parent hides it, so it has to be shown explicitly.
    FExp->PageControl1->show();
    for (QTabWidget* pages : {FExp->PageControl1, FExp->PageOptions, FExp->PageDataOptions})
        ButtonTabs(pages);
    FExp->LBFormat->setFrameShape(QFrame::NoFrame);
    FExp->LBFormat->setStyleSheet(QStringLiteral("QListWidget { background: transparent; }"));
    for (TPanel* panel : {FExp->Panel4, FExp->PanelPreview, FExp->Panel5, FExp->Panel3}) {
        panel->SetParentColor(true);
        panel->SetBevelOuter(bvNone);
    }
    TTavrDBEditForm::DoShow();
    // Comes last, so that it judges the field colours as the steps above left them.
    MakeFieldsReadable(this);
}

void TFrmChartExport::closeEvent(QCloseEvent* Event)
{
    // Drops the preview picture while the window is closed; PrepareShow draws it again at the next
    // show.
    FExp->CloseHandling();
    TTavrDBEditForm::closeEvent(Event);
}
