// The pick-list over 50 rows, every data-aware control bound to a memory
// table, the navigator, the keyboard and the field-bound date pad, in the
// normal, light and dark themes: artifacts/datacontrols_<theme>.png.
#include "ControlsTestSupport.h"
#include "framework/controls/TavrAccelPanel.h"
#include "framework/controls/TavrAlphaKeys.h"
#include "framework/controls/TavrDBActiveCombo.h"
#include "framework/controls/TavrDBActiveEdit.h"
#include "framework/controls/TavrDBActiveMemo.h"
#include "framework/controls/TavrDBAlphaKeys.h"
#include "framework/controls/TavrDBCheckBox.h"
#include "framework/controls/TavrDBDefNavigatorToolbar.h"
#include "framework/controls/TavrDBLookup.h"
#include "framework/controls/TavrDBRadioGroup.h"
#include "framework/controls/TavrListDialogFrm.h"
#include "framework/controls/TavrListDlg.h"
#include "framework/core/TavrMultiLangDlg.h"
#include "framework/data/TavrAccelObj.h"
#include "framework/forms/FormsState.h"
#include "framework/look/LookState.h"
#include "framework/look/TavrButtonPictures.h"
#include "framework/look/TavrDesign.h"
#include "framework/look/TavrGlassButton.h"
#include "framework/look/TavrTheme.h"
#include "framework/look/TavrImageSource.h"
#include "framework/look/TavrThemeApply.h"
#include "look/LookTestSupport.h"
#include "platform/dataset/MemTable.h"
#include "support/ProgramFormats.h"
#include "support/TestSupport.h"

#include <QPainter>
#include <QTimer>
#include <algorithm>

namespace {

// A new QImage has undefined pixels, so it is cleared first; whatever the widget does not paint
// stays transparent.
QImage Shot(QWidget* w)
{
    QImage image(w->size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    w->render(&image);
    return image;
}

// Each theme takes separate shots of the bound controls, the entry panel, two list dialogs and two
// keyboards, and pastes them onto one sheet. The modal windows are photographed from zero-delay
// timers, because the call that opens them does not return until they close.
TEST(DataControlsGallery, Screenshots)
{
    TStateGuard state{LookState, ControlsState, CoreState, FormsState};
    TProgramFormats formats;
    TempExeFolder exe;
    ImageSource = std::make_unique<TTavrImageSource>();
    CreateDesignObjs();
    for (const TTavrThemeMode mode : {TTavrThemeMode::Normal, TTavrThemeMode::Light, TTavrThemeMode::Dark}) {
        TThemeModeScope theme(mode);
        const bool dark = mode == TTavrThemeMode::Dark;
        // The table and its source are declared before the form, so they outlive the controls
        // bound to them.
        TMemTable table;
        table.FieldDefs().Add(QStringLiteral("DEN"), ftString, 40);
        table.FieldDefs().Add(QStringLiteral("DATA"), ftDate);
        table.FieldDefs().Add(QStringLiteral("SUMA"), ftFMTBcd);
        table.FieldDefs().Add(QStringLiteral("OBS"), ftString, 200);
        table.FieldDefs().Add(QStringLiteral("TIP"), ftString, 5);
        table.FieldDefs().Add(QStringLiteral("ACTIV"), ftString, 1);
        table.Open();
        // The values follow the order of the field definitions. TIP is 2 and ACTIV is D, which
        // decide what the combo, the radio group and the check box show below.
        table.AppendRecord({QStringLiteral("Furnizor Carpati SRL"), QDate(2024, 5, 12), 1250,
                            QStringLiteral("Livrare pana la 20 mai\nPlata la 30 de zile"), QStringLiteral("2"),
                            QStringLiteral("D")});
        TDataSource source;
        source.SetDataSet(&table);

        QWidget form;
        form.setObjectName(QStringLiteral("FrmGalerieDate"));
        form.resize(560, 300);
        SetControlColor(&form, dark ? RGB(43, 45, 48) : RGB(236, 236, 236));
        SetControlFontColor(&form, dark ? RGB(230, 230, 230) : clBlack);
        auto* edit = new TTavrDBActiveEdit(&form);
        edit->setGeometry(10, 20, 250, 22);
        edit->SetDataSource(&source);
        edit->SetDataField(QStringLiteral("DEN"));
        auto* date = new TTavrDBActiveEdit(&form);
        date->setGeometry(10, 50, 120, 22);
        date->SetDataSource(&source);
        date->SetDataField(QStringLiteral("DATA"));
        auto* sum = new TTavrDBActiveEdit(&form);
        sum->setGeometry(140, 50, 120, 22);
        sum->SetDataSource(&source);
        sum->SetDataField(QStringLiteral("SUMA"));
        auto* memo = new TTavrDBActiveMemo(&form);
        memo->setGeometry(10, 80, 250, 60);
        memo->SetDataSource(&source);
        memo->SetDataField(QStringLiteral("OBS"));
        auto* combo = new TTavrDBActiveCombo(&form);
        combo->setGeometry(10, 150, 250, 24);
        combo->SetStyle(csDropDownList);
        // Each item pairs a stored code with its text around the double equals sign. The record
        // holds 2, so the matching entry is Aviz.
        combo->addItems({QStringLiteral("1==Factura"), QStringLiteral("2==Aviz"), QStringLiteral("3==Comanda")});
        combo->SetTranslateValue(true);
        combo->SetDataSource(&source);
        combo->SetDataField(QStringLiteral("TIP"));
        auto* radio = new TTavrDBActiveRadioGroup(&form);
        radio->setGeometry(10, 184, 250, 70);
        radio->SetCaption(QStringLiteral("Tip document"));
        radio->SetItems({QStringLiteral("Factura"), QStringLiteral("Aviz"), QStringLiteral("Comanda")});
        // Values pair with the items by position, so the two lists must keep the same length and
        // order. The stored 2 stands for the second item, Aviz, the same choice as in the combo.
        radio->SetValues({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
        radio->SetDataSource(&source);
        radio->SetDataField(QStringLiteral("TIP"));
        auto* check = new TTavrDBActiveCheckBox(&form);
        check->setGeometry(10, 262, 200, 20);
        check->setText(QStringLiteral("&Activ"));
        // The record holds D, so the box is shown checked.
        check->SetValueChecked(QStringLiteral("D"));
        check->SetValueUnchecked(QStringLiteral("N"));
        check->SetDataSource(&source);
        check->SetDataField(QStringLiteral("ACTIV"));
        auto* nav = new TTavrDBDefNavigatorToolbar(&form);
        nav->move(290, 20);
        TMemTable partners;
        partners.FieldDefs().Add(QStringLiteral("COD"), ftLargeint);
        partners.FieldDefs().Add(QStringLiteral("NUME"), ftString, 40);
        partners.Open();
        partners.AppendRecord({qint64(2), QStringLiteral("Furnizor Carpati SRL")});
        TDataSource partnerSource;
        partnerSource.SetDataSet(&partners);
        auto* lookup = new TTavrDBLookup(&form);
        lookup->setGeometry(290, 110, 250, 60);
        lookup->SetCaption(QStringLiteral("&Partener"));
        lookup->SetLookupSource(&partnerSource);
        lookup->SetLookupField(QStringLiteral("COD"));
        lookup->SetLookupDisplay(QStringLiteral("NUME"));
        // Matches the COD of the one partner record. It is set after the source and both field
        // names, so the lookup already knows where to find the key and which name to display.
        lookup->SetKeyValue(2);
        ThemeApplyTo(&form, false);
        form.show();
        QApplication::processEvents();
        const QImage controls = Shot(&form);
        // The lookup stands on a button face of its own, not flat on the form.
        const QImage face = Shot(lookup);
        // Samples one pixel near the top right corner of the lookup, 12 in from the right edge and
        // 8 down, and compares it with the form's colour. The mask drops the alpha byte, leaving
        // red, green and blue.
        EXPECT_NE(face.pixel(face.width() - 12, 8) & 0xFFFFFF, ToQColor(ControlColor(&form)).rgb() & 0xFFFFFF);

        // The guided-entry panel on the name, with a default value applied.
        QImage step;
        {
            // The record lives on the stack, which is enough because Execute returns before the
            // block ends.
            TRecordObj rec;
            rec.Ctrl = edit;
            rec.CtrlType = recEdit;
            rec.sLabel = QStringLiteral("Denumire partener");
            rec.IsValueModify = true;
            // Queued before Execute, which blocks in its own event loop; the timer fires inside
            // that loop, when the panel is the active modal window.
            QTimer::singleShot(0, [&step] {
                auto* panel = qobject_cast<TTavrAccelPanelFrm*>(QApplication::activeModalWidget());
                // The ticks are made by hand, five in a row, so the picture does not depend on
                // waiting for the panel's timer.
                panel->MsgTimerTick();
                panel->MsgTimerTick();
                panel->MsgTimerTick();
                panel->MsgTimerTick();
                panel->MsgTimerTick();
                step = Shot(panel);
                // Ends the modal loop. Without it Execute would wait for a user and the test would
                // hang.
                panel->SetModalResult(mrOk);
            });
            TTavrAccelPanelFrm::Execute(&rec);
        }

        QImage list;
        TTavrListDlg dlg;
        // The number is padded to two digits, giving Partener 01 SRL to Partener 50 SRL. Ten
        // names, 10 to 19, therefore begin with the text typed into the grid below.
        for (int i = 1; i <= 50; ++i)
            dlg.Add(QStringLiteral("Partener %1 SRL").arg(i, 2, 10, QLatin1Char('0')), nullptr);
        dlg.SetVisibleItems(10);
        dlg.SetSelectedIndex(3);
        dlg.OnBeforeShowDlg = [&list](TTavrListDlg* d) {
            // The hook runs before the dialog is shown, so the work is put off until its event
            // loop is running. Passing the dialog as context drops the call if the dialog is
            // destroyed first.
            QTimer::singleShot(0, d, [d, &list] {
                Input::Type(d->DlgForm()->Grid, QStringLiteral("partener 1"));
                QApplication::processEvents();
                list = Shot(d->DlgForm());
                // Closes the dialog so that Execute returns; the picture has been taken by then.
                d->DlgForm()->SetModalResult(mrCancel);
            });
        };
        dlg.Execute(nullptr, 260);

        // The same list for a PostgreSQL tester: the Mark buttons left of the title.
        QImage testerList;
        // These switches are global. They are turned off again right after this dialog, because
        // the next theme's first list must be the ordinary one and the guard acts only when the
        // test ends.
        IsPostgreSQL = true;
        FormsState.PGTesterMode = true;
        dlg.SetVisibleItems(4);
        // Replaces the first hook, which would type into the grid and overwrite the first picture.
        // The 50 entries stay in the dialog, now with four visible at a time.
        dlg.OnBeforeShowDlg = [&testerList](TTavrListDlg* d) {
            QTimer::singleShot(0, d, [d, &testerList] {
                QApplication::processEvents();
                testerList = Shot(d->DlgForm());
                d->DlgForm()->SetModalResult(mrCancel);
            });
        };
        dlg.SetCaption(QStringLiteral("Actiuni"));
        dlg.Execute(nullptr, 330);
        IsPostgreSQL = false;
        FormsState.PGTesterMode = false;

        TFrmAlphaKeys keys;
        keys.resize(690, 300);
        keys.show();
        QApplication::processEvents();
        const QImage alpha = Shot(&keys);
        keys.hide();

        // The date pad is bound to a field of this table, so the record is in edit mode while the
        // pad is up. The Cancel afterwards leaves the record as it was.
        table.Edit();
        TFrmDBAlphaKeys datePad;
        // The kind of pad, the style and the field are all set before the pad is shown.
        datePad.Tag = TFrmAlphaKeys::padDate;
        datePad.DBStyle = true;
        datePad.DataSource = &source;
        datePad.DataField = QStringLiteral("DATA");
        datePad.resize(400, 350);
        datePad.show();
        QApplication::processEvents();
        const QImage dates = Shot(&datePad);
        datePad.hide();
        table.Cancel();

        // Controls and lists above, the two keyboards below.
        const int lower = std::max(controls.height(), list.height()) + 20;
        // The lower row is as tall as the taller keyboard. At the requested heights of 300 and 350
        // that is 350, plus a margin of 10.
        const int bottom = lower + std::max(alpha.height(), dates.height()) + 10;
        const int right = controls.width() + list.width() + 30;
        // The tester's list stands right of the keyboards.
        const int testerLeft = alpha.width() + dates.width() + 30;
        // Each side takes the larger need of the two rows, so neither the entry panel at the top
        // right nor the tester's list at the bottom right is cut off.
        QImage sheet(std::max(right + step.width() + 10, testerLeft + testerList.width() + 10),
                     std::max({bottom, step.height() + 20, lower + testerList.height() + 10}), QImage::Format_ARGB32);
        sheet.fill(dark ? QColor(30, 31, 34) : QColor(250, 250, 250));
        QPainter p(&sheet);
        p.drawImage(10, 10, controls);
        p.drawImage(controls.width() + 20, 10, list);
        p.drawImage(right, 10, step);
        p.drawImage(testerLeft, lower, testerList);
        p.drawImage(10, lower, alpha);
        p.drawImage(alpha.width() + 20, lower, dates);
        // Ends the drawing before the image is saved.
        p.end();
        const QString file =
            ArtifactFile(QStringLiteral("datacontrols_") + ThemeModeName(mode) + QStringLiteral(".png"));
        ASSERT_TRUE(sheet.save(file));
    }
}

// The keys that show a picture instead of a caption: in every theme the
// picture stands out from the key's background by at least 3 : 1 where it
// differs most.
TEST(DataControlsGallery, KeyPicturesReadWellInEveryTheme)
{
    TStateGuard state{LookState, ControlsState, CoreState, FormsState};
    TempExeFolder exe;
    ImageSource = std::make_unique<TTavrImageSource>();
    CreateDesignObjs();
    for (const TTavrThemeMode mode : {TTavrThemeMode::Normal, TTavrThemeMode::Light, TTavrThemeMode::Dark}) {
        TThemeModeScope theme(mode);
        TFrmAlphaKeys keys;
        keys.resize(690, 300);
        keys.show();
        QApplication::processEvents();
        for (const char* name : {"bup", "bdown", "bleft", "bright", "benter"}) {
            TTavrGlassButton* key = keys.Key(QString::fromLatin1(name));
            ASSERT_NE(key, nullptr) << name;
            // A format without transparency, so that pixels of the same visible colour count as
            // one in the table below.
            const QImage image = key->grab().toImage().convertToFormat(QImage::Format_RGB32);
            QHash<QRgb, int> counts;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    ++counts[image.pixel(x, y)];
            // The background is taken to be the colour that covers the most pixels of the key.
            // This needs no knowledge of the theme, but it relies on a face with one dominant
            // colour.
            const QRgb back = std::max_element(counts.keyValueBegin(), counts.keyValueEnd(), [](auto a, auto b) {
                                  return a.second < b.second;
                              })->first;
            const TGraphicPtr picture = KindPicture(key->Kind());
            ASSERT_TRUE(picture && !picture->Empty()) << name;
            // One third of the picture's width is used, so the picture is treated as three equal
            // parts side by side. The position is read after the grab, which has painted the key,
            // and the box is clipped to the image so that no pixel outside it is read.
            const QRect box = QRect(key->LastGlyphPos, QSize(picture->Width() / 3, picture->Height())) & image.rect();
            ASSERT_FALSE(box.isEmpty()) << name;
            // 1 is the contrast of a colour with itself, the lowest there is. The scan keeps the
            // highest ratio found in the box, so one pixel that stands out enough is sufficient.
            double best = 1;
            for (int y = box.top(); y <= box.bottom(); ++y)
                for (int x = box.left(); x <= box.right(); ++x)
                    best =
                        std::max(best, ContrastRatio(FromQColor(QColor(image.pixel(x, y))), FromQColor(QColor(back))));
            EXPECT_GE(best, 3.0) << name << " in " << ThemeModeName(mode).toStdString();
        }
    }
}

} // namespace
