// Every input control in its states on one form, in the normal, light and
// dark themes: artifacts/controls_<theme>.png for a person to look at.
#include "ControlsTestSupport.h"
#include "framework/controls/TavrActiveCombo.h"
#include "framework/controls/TavrActiveEdit.h"
#include "framework/controls/TavrActiveLabel.h"
#include "framework/controls/TavrActiveMemo.h"
#include "framework/controls/ControlsStartup.h"
#include "framework/controls/SmartComp.h"
#include "framework/controls/TavrCheckBox.h"
#include "framework/controls/TavrDBButtons.h"
#include "framework/controls/TavrFmtLabel.h"
#include "framework/controls/TavrListBox.h"
#include "framework/controls/TavrMenuTabCtrl.h"
#include "framework/controls/TavrRadioGroup.h"
#include "framework/controls/TavrTabCtrl.h"
#include "framework/controls/TavrTreeView.h"
#include "framework/controls/TouchMenu.h"
#include "framework/core/TavrHolder.h"
#include "framework/data/DataState.h"
#include "framework/forms/FormsState.h"
#include "framework/look/TavrNetscapeToolbar.h"
#include "framework/look/TavrSpeedButton.h"
#include "framework/look/TavrButtonKinds.h"
#include "platform/dataset/MemTable.h"
#include "framework/look/LookState.h"
#include "framework/look/TavrDesign.h"
#include "framework/look/TavrImageSource.h"
#include "framework/look/TavrThemeApply.h"
#include "look/LookTestSupport.h"
#include "support/ProgramFormats.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QFrame>
#include <QMenu>
#include <QImage>

namespace {

// The whole form is built anew for each theme, themed, shown, given its focus and rendered into an
// image the size of the form. The saved picture is meant for the eye, but the same image is then
// measured: the captions of the first two tabs of both tab controls must reach a contrast of 4.5.
TEST(ControlsGallery, Screenshots)
{
    // Declared first, so it is destroyed last, after the formats object and every form built in
    // the loop are gone.
    TStateGuard state{LookState, ControlsState, CoreState, DataState, FormsState};
    InitControlsUnit();
    TProgramFormats formats;
    // The image source and the design objects are made once, before the loop, and serve all three
    // themes.
    ImageSource = std::make_unique<TTavrImageSource>();
    CreateDesignObjs();
    for (const TTavrThemeMode mode : {TTavrThemeMode::Normal, TTavrThemeMode::Light, TTavrThemeMode::Dark}) {
        // Stands before the form in the loop body, so the form and its controls are destroyed
        // while this theme is still in force.
        TThemeModeScope theme(mode);
        const bool dark = mode == TTavrThemeMode::Dark;
        // The form is the Qt parent of the controls made below, so each pass deletes them with it
        // and nothing here is deleted by hand.
        QWidget form;
        form.setObjectName(QStringLiteral("FrmGalerie"));
        form.resize(900, 560);
        // Normal and Light share the pale face with black text; Dark alone gets the dark face with
        // pale text.
        SetControlColor(&form, dark ? RGB(43, 45, 48) : RGB(236, 236, 236));
        SetControlFontColor(&form, dark ? RGB(230, 230, 230) : clBlack);

        auto* caption = new TTavrActiveLabel(&form);
        caption->setGeometry(10, 10, 280, 40);
        caption->SetIsFormated(true);
        // The two halves of the text are parted by a carriage return, as in the notice below,
        // while the memo further down uses a newline.
        caption->SetCaption(QStringLiteral("$1Total$0 de plata: @9^12 125,50\r%Umbra% si &accelerator"));
        auto* notice = new TTavrFmtLabel(&form);
        notice->setGeometry(300, 10, 280, 40);
        notice->SetTransparent(true);
        notice->setText(QStringLiteral("$2Atentie$0: @9rosu@0 si %umbra%\r&12mare"));

        auto* lblCod = new TTavrActiveLabel(&form);
        lblCod->SetCaption(QStringLiteral("&Cod"));
        lblCod->setGeometry(10, 60, 60, 20);
        auto* edit = new TTavrActiveEdit(&form);
        edit->setGeometry(70, 58, 140, 22);
        edit->setText(QStringLiteral("ART-0001"));
        // Without this link the focus given to the edit before the picture is taken would have no
        // label to colour.
        edit->SetAssocLabel(lblCod);
        auto* date = new TTavrActiveEdit(&form);
        date->setGeometry(220, 58, 100, 22);
        date->SetEditMask(QStringLiteral("99/99/9999"));
        date->setText(QStringLiteral("12.03.2024"));
        auto* disabledEdit = new TTavrActiveEdit(&form);
        disabledEdit->setGeometry(330, 58, 120, 22);
        disabledEdit->setText(QStringLiteral("Inactiv"));
        disabledEdit->setEnabled(false);

        auto* memo = new TTavrActiveMemo(&form);
        memo->setGeometry(10, 90, 200, 70);
        memo->SetCaption(QStringLiteral("Observatii\nrandul doi"));

        auto* combo = new TTavrActiveCombo(&form);
        combo->SetStyle(csDropDownList);
        combo->addItems({QStringLiteral("Bucati"), QStringLiteral("Kilograme")});
        combo->setGeometry(220, 90, 140, 24);
        auto* editable = new TTavrActiveCombo(&form);
        editable->addItems({QStringLiteral("Liber")});
        editable->setGeometry(220, 120, 140, 24);
        auto* disabledCombo = new TTavrActiveCombo(&form);
        disabledCombo->addItems({QStringLiteral("Oprit")});
        disabledCombo->setEnabled(false);
        disabledCombo->setGeometry(220, 150, 140, 24);

        // One row per check box. The disabled box is checked as well, so the picture shows a mark
        // in the disabled look.
        const struct {
            const char* Caption;
            int State;
            bool Enabled;
        } boxes[] = {{"&Nebifat", cbUnchecked, true},
                     {"&Bifat", cbChecked, true},
                     {"&Nedefinit", cbGrayed, true},
                     {"Dezactivat", cbChecked, false}};
        // Top of the next box. Steps of 22 put the boxes at 60, 82, 104 and 126, four pixels apart
        // at a height of 18.
        int y = 60;
        for (const auto& b : boxes) {
            auto* box = new TTavrCustomCheckBox(&form);
            box->setGeometry(470, y, 130, 18);
            box->setText(QString::fromUtf8(b.Caption));
            // Set before the state, so the box already admits the third state when cbGrayed is
            // asked for.
            box->AllowGrayed = true;
            box->SetState(b.State);
            box->setEnabled(b.Enabled);
            y += 22;
        }

        auto* group = new TTavrRadioGroup(&form);
        group->setGeometry(620, 60, 260, 60);
        group->SetColumns(2);
        group->SetItems({QStringLiteral("&Intrari"), QStringLiteral("Iesiri"), QStringLiteral("Interne"),
                         QStringLiteral("Trezorerie")});
        group->SetItemIndex(1);
        // The first group ends at 120, so this one starts five pixels below it. It has an item
        // chosen before it is disabled, to show a chosen item in the disabled look.
        auto* disabledGroup = new TTavrRadioGroup(&form);
        disabledGroup->setGeometry(620, 125, 260, 20);
        disabledGroup->SetColumns(2);
        disabledGroup->SetItems({QStringLiteral("Da"), QStringLiteral("Nu")});
        disabledGroup->SetItemIndex(0);
        disabledGroup->setEnabled(false);

        auto* list = new TTavrActiveListBox(&form);
        list->setGeometry(10, 180, 200, 110);
        list->addItems(
            {QStringLiteral("Cod"), QStringLiteral("Denumire"), QStringLiteral("Pret"), QStringLiteral("Cantitate")});
        // Rows count from zero: this is Denumire.
        list->setCurrentRow(1);

        auto* tree = new TTavrTreeView(&form);
        tree->setGeometry(220, 180, 230, 110);
        tree->SetLeftMargin(tree->Indent());
        // An item given a tree or another item as its parent attaches itself there and belongs to
        // it, so the pointers of the items not needed again are dropped.
        auto* root = new QTreeWidgetItem(tree, {QStringLiteral("Documente")});
        new QTreeWidgetItem(root, {QStringLiteral("Facturi")});
        auto* selected = new QTreeWidgetItem(root, {QStringLiteral("Avize")});
        new QTreeWidgetItem(tree, {QStringLiteral("Rapoarte")});
        // The selected item is a child of this one and would not be seen in a collapsed branch.
        root->setExpanded(true);
        selected->setSelected(true);
        tree->SetHasButton(true);

        // The tab control stands on a panel with a colour of its own, so it is seen against a
        // different background from the strip below, which stands on the form itself.
        auto* panel = new QFrame(&form);
        panel->setGeometry(470, 180, 420, 180);
        SetControlColor(panel, dark ? RGB(55, 57, 60) : RGB(220, 224, 230));
        auto* tabs = new TTavrTabCtrl32(panel);
        tabs->setGeometry(5, 5, 410, 170);
        SetControlFontColor(tabs, dark ? RGB(230, 230, 230) : clBlack);
        for (const QString& c :
             {QStringLiteral("&1 Conexiune ZQE"), QStringLiteral("&2 Preturi"), QStringLiteral("&3 Oprit")}) {
            auto* sheet = new TTavrTabSheet;
            sheet->SetCaption(c);
            tabs->AddPage(sheet);
        }
        // Pages count from zero, so this is the third sheet, Oprit. The cast holds because the
        // pages added above are all TTavrTabSheet objects.
        static_cast<TTavrTabSheet*>(tabs->Page(2))->SetTabEnabled(false);
        tabs->SelectTab(1);

        auto* strip = new TTavrMenuTabCtrl32(&form);
        strip->setGeometry(10, 380, 880, 70);
        for (const QString& c : {QStringLiteral("Date"), QStringLiteral("Liste"), QStringLiteral("Documente")}) {
            auto* sheet = new TTavrTabSheet;
            sheet->SetCaption(c);
            strip->AddPage(sheet);
        }
        strip->SetTipTab(2);
        strip->SetTabHSize(40);

        // The calculator strip as an edit form carries it, with an expression
        // in error beside the last good result.
        auto* calc = new TFrmSmartComp(&form);
        // The calculator is a child of the gallery form and would otherwise appear with it. Only
        // its panel is wanted, so that is moved onto the gallery form and placed by itself.
        calc->hide();
        calc->CompPanel->setParent(&form);
        calc->CompPanel->setGeometry(10, 470, 880, 29);
        calc->SComp->setText(QStringLiteral("125,5*4"));
        // The order matters: the first text is a complete expression, 125,5 times 4 giving 502,
        // and this one leaves a parenthesis open, so the error comes after a good result.
        calc->SComp->setText(QStringLiteral("125,5*(4"));
        calc->BMinus->SetDown(true);

        // Save follows the dataset's editing, Add the opposite.
        auto* table = new TMemTable(&form);
        table->FieldDefs().Add(QStringLiteral("COD"), ftInteger);
        table->CreateDataSet();
        table->AppendRecord({1});
        auto* source = new TDataSource(&form);
        int left = 10;
        // Four buttons in a row: glass and nice for Save at 10 and 120, then glass and nice for
        // Add at 230 and 340.
        for (bool inverted : {false, true}) {
            for (int family = 0; family < 2; ++family) {
                // The two classes need a common type for the conditional, hence the cast of the
                // first branch; the second converts to it.
                QPushButton* b = family == 0 ? static_cast<QPushButton*>(new TTavrDBGlassButton(&form))
                                             : new TTavrDBNiceButton(&form);
                // The properties are set by name because the pointer is a plain QPushButton. The
                // compiler does not check such a name: one the class does not declare would
                // quietly become a dynamic property and leave the button as it was.
                b->setProperty("Kind", inverted ? int(mkAdd) : int(mkSave_Green));
                b->setProperty("InvertDSState", inverted);
                b->setProperty("DataSource", QVariant::fromValue(source));
                b->setGeometry(left, 510, 100, 32);
                left += 110;
            }
        }
        // Attached after the buttons know the source, so they learn of the dataset through it. The
        // table is browsing, which leaves the Save buttons disabled and the Add buttons enabled in
        // the picture.
        source->SetDataSet(table);

        // Done once the form is complete, so that the controls above are all there to be themed.
        ThemeApplyTo(&form, false);
        form.show();
        QApplication::processEvents();
        edit->setFocus(); // the label in its focus colour
        // Lets whatever the focus change has queued run before the form is rendered.
        QApplication::processEvents();
        QImage image(form.size(), QImage::Format_ARGB32);
        form.render(&image);
        const QString file = ArtifactFile(QStringLiteral("controls_") + ThemeModeName(mode) + QStringLiteral(".png"));
        ASSERT_TRUE(image.save(file));
        // Every enabled caption reads on its tab, the inactive ones too.
        for (TTavrTabCtrl32* control : {static_cast<TTavrTabCtrl32*>(strip), tabs})
            for (int i = 0; i < 2; ++i) {
                // TabRect is in the control's own coordinates and the image in the form's. The tab
                // control, at 5,5 on a panel at 470,180, is shifted by 475,185. Indexes 0 and 1
                // are measured, which leaves out the disabled third page.
                const QRect tab = control->TabRect(i).translated(control->mapTo(&form, QPoint(0, 0)));
                // The rectangle is trimmed by 6 pixels at the left, top and right and by 3 at the
                // bottom, to keep the tab's edges out of the measurement.
                EXPECT_GE(InkContrast(image, tab.adjusted(6, 6, -6, -3)), 4.5)
                    << control->PageCaption(i).toStdString() << " in " << ThemeModeName(mode).toStdString();
            }
    }
}

// One menu with a submenu is built once, and each theme makes a fresh touch form from it.
TEST(ControlsGallery, TouchMenuScreenshots)
{
    TStateGuard state{LookState, ControlsState, CoreState, DataState, FormsState};
    TProgramFormats formats;
    TempExeFolder exe;
    ConfigFolderPrefix = exe.Path() + QLatin1Char('/');
    ImageSource = std::make_unique<TTavrImageSource>();
    CreateDesignObjs();
    QMenu menu;
    menu.addAction(QStringLiteral("&Nou"));
    menu.addAction(QStringLiteral("Modifica"));
    // The submenu belongs to the menu. The underscore is needed because export is a C++ keyword.
    QMenu* export_ = menu.addMenu(QStringLiteral("Export"));
    export_->addAction(QStringLiteral("PDF"));
    export_->addAction(QStringLiteral("Excel"));
    for (const TTavrThemeMode mode : {TTavrThemeMode::Normal, TTavrThemeMode::Light, TTavrThemeMode::Dark}) {
        TThemeModeScope theme(mode);
        TFrmTouchMenu form;
        form.MakeButtons(&menu, QString());
        form.show();
        QApplication::processEvents();
        // The size is read after the form has been shown and its events handled, so it is the size
        // the form has with its buttons in place.
        QImage image(form.size(), QImage::Format_ARGB32);
        form.render(&image);
        form.close();
        const QString file = ArtifactFile(QStringLiteral("touch_menu_") + ThemeModeName(mode) + QStringLiteral(".png"));
        ASSERT_TRUE(image.save(file));
    }
}

} // namespace
