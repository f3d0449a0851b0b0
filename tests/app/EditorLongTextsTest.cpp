// Translations longer than the Romanian texts, as translators into longer
// languages type them (half as long again, two and a half and four times as
// long), in each theme: every text of the window reads whole, or where a
// tab or the caption row has no room for it, cut short with the whole text
// over it on hover; a heading runs on more lines; the caption row ends
// before the theme radios; a page wider than the window scrolls. The
// windows are saved as pictures at each length.
#include "EditorTranslationSupport.h"
#include "app/EditorTexts.h"
#include "app/MessageBox.h"
#include "framework/core/ScreenForms.h"
#include "framework/core/TavrMessage.h"
#include "framework/core/TexteCtrl32.h"
#include "framework/forms/TavrTitleButtons.h"
#include "framework/look/TavrTitle.h"
#include "framework/search/TavrSearchForm.h"
#include "framework/transedit/TavrTranslateCtrl.h"
#include "platform/Fonts.h"
#include "framework/translation/MessageModuleTranslation.h"
#include "framework/translation/TranslatedTexts.h"
#include "support/TestHttpServer.h"

#include <QHelpEvent>
#include <QToolTip>
#include <cmath>

namespace {

// A text Percent longer (50: half as long again), its words said again, as
// translations into longer languages come.
QString Longer(const QString& Text, int Percent)
{
    const qsizetype extra = (Text.size() * Percent + 99) / 100;
    // One shortcut a text: the words said again carry none.
    const QString words = QString(Text).remove(QLatin1Char('&'));
    QString more;
    while (more.size() < extra)
        more += (more.isEmpty() ? QString() : S(" ")) + words;
    return Text + QLatin1Char(' ') + more.left(extra);
}

// Every text of the window Percent longer, under the key the window reads
// it by.
TRows LongerTexts(ITavrTranslatableForm& Form, int Percent)
{
    TRows rows{{Form.FormWindow()->objectName(), 1, Longer(Form.Caption(), Percent)}};
    for (QObject* c : Form.Components()) {
        const QString name = c->objectName();
        if (IsDataText(c) || name.isEmpty())
            continue;
        const auto add = [&rows, &name, Percent](int Kind, const QString& Text, const QString& Key = QString()) {
            if (!NoRow(Text))
                rows.append({Key.isEmpty() ? name : Key, Kind, Longer(Text, Percent)});
        };
        if (auto* label = qobject_cast<QLabel*>(c)) {
            add(1, label->text());
        } else if (auto* button = qobject_cast<TTavrGlassButton*>(c)) {
            add(1, button->Caption());
            add(2, button->toolTip());
        } else if (auto* box = qobject_cast<QAbstractButton*>(c)) {
            add(1, box->text());
        } else if (auto* sheet = qobject_cast<TTavrTabSheet*>(c)) {
            add(1, sheet->Caption());
        } else if (auto* panel = qobject_cast<TPanel*>(c); panel && panel->ShowCaption()) {
            add(1, panel->Caption());
        } else if (auto* text = qobject_cast<TmlText*>(c)) {
            add(3, text->Text());
        } else if (auto* combo = qobject_cast<QComboBox*>(c)) {
            QStringList items;
            for (int i = 0; i < combo->count(); ++i)
                items << Longer(combo->itemText(i), Percent);
            rows.append({name + S(".PickList"), 3, items.join(QLatin1Char('\n'))});
        } else if (auto* grid = qobject_cast<TTavrDBGrid*>(c)) {
            for (int i = 0; i < grid->Columns().Count(); ++i)
                add(1, grid->Column(i)->Title()->Caption(), name + S(".Title.") + grid->Column(i)->FieldName());
        }
    }
    return rows;
}

// What a person would find cut or covered among the controls of Parent: a
// text wider than its control or a wrapped one taller, two controls over
// one another, a control past Parent's edge.
QStringList CutOrCovered(const QWidget* Parent)
{
    QStringList faults;
    QList<QWidget*> shown;
    for (QWidget* w : Parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (w->isVisibleTo(Parent))
            shown << w;
    for (QWidget* w : shown) {
        const QString name = w->objectName();
        const QRect box = w->geometry();
        if (!Parent->rect().contains(box))
            faults << name + S(" past the edge");
        int needed = 0;
        if (auto* label = qobject_cast<QLabel*>(w)) {
            if (label->wordWrap() && label->heightForWidth(box.width()) > box.height())
                faults << name + S(" cut below");
            if (!label->wordWrap())
                needed = label->fontMetrics().horizontalAdvance(label->text());
        } else if (auto* button = qobject_cast<TTavrGlassButton*>(w)) {
            QFont bold = button->font();
            bold.setBold(true);
            if (button->CaptionVisible())
                needed = QFontMetrics(bold).horizontalAdvance(QString(button->Caption()).remove(QLatin1Char('&')));
        } else if (auto* box = qobject_cast<QAbstractButton*>(w)) {
            // The check or radio mark before the text.
            needed = box->fontMetrics().horizontalAdvance(QString(box->text()).remove(QLatin1Char('&'))) + 18;
        } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
            for (int i = 0; i < combo->count(); ++i)
                needed = std::max(needed, combo->fontMetrics().horizontalAdvance(combo->itemText(i)) + 24);
        }
        if (needed > box.width())
            faults << name + S(" cut: needs %1, has %2").arg(needed).arg(box.width());
        for (QWidget* other : shown)
            if (other != w && name < other->objectName() && box.intersects(other->geometry()))
                faults << name + S(" over ") + other->objectName();
    }
    return faults;
}

// The tooltip Widget shows over Pos, as a person hovering there reads it.
QString ToolTipAt(QWidget* Widget, const QPoint& Pos)
{
    QToolTip::hideText();
    QHelpEvent help(QEvent::ToolTip, Pos, Widget->mapToGlobal(Pos));
    QApplication::sendEvent(Widget, &help);
    const QString text = QToolTip::isVisible() ? QToolTip::text() : QString();
    QToolTip::hideText();
    return text;
}

// A title form's caption as a person reads it at each length: drawn
// before the title buttons and before the info label's text ("[0]"), never
// under them; cut short, whole on hover.
void ExpectCaptionBeforeButtons(TTavrTitleForm* Form)
{
    TTavrTitleBar* bar = Form->TitleBar();
    const QWidget* buttons = Form->TitleButtons();
    const QRect room = bar->CaptionRect();
    if (buttons->isVisible()) {
        EXPECT_LT(room.right(), buttons->x()) << "the caption runs under the title buttons";
    }
    if (const QLabel* info = Form->LabelInfo(); info->isVisible() && !info->text().trimmed().isEmpty()) {
        const QRect box = info->geometry();
        const int textLeft = box.right() + 1 - info->fontMetrics().horizontalAdvance(info->text());
        EXPECT_LT(room.right(), textLeft) << "the caption runs under " << info->text().toStdString();
    }
    const QFont font =
        MakeFont(bar->FontName, -int(std::lround(bar->FontSize * bar->logicalDpiY() / 72.0)), bar->FontBold);
    if (QFontMetrics(font).horizontalAdvance(bar->Caption()) > room.width()) {
        EXPECT_EQ(ToolTipAt(bar, QPoint(room.left() + 10, room.center().y())), bar->Caption());
    }
}

} // namespace

// At each length and in each theme, every page, the top and bottom rows,
// the tabs and the price grid's titles.
TEST_F(EditorTranslation, LongerTranslationsAreNeverCut)
{
    for (const int percent : {50, 150, 300}) {
        SCOPED_TRACE(percent);
        TRows rows;
        {
            auto form = Start("RO", false);
            rows = LongerTexts(*form, percent);
            form->SetShowMessageBox([](const QString&, TMsgDlgType, TMsgDlgButtons, TMsgDlgBtn) { return int(mrNo); });
        }
        WriteForm("EN", "FrmZevuRavodaConfig", rows);
        const QString yes = Longer(S("Yes, it is"), percent), no = Longer(S("No, it is not"), percent);
        WriteForm("EN", "MLCtrl32", {{S("mlDa"), 3, S("&") + yes}, {S("mlNu"), 3, S("&") + no}});
        CurrentLanguage = S("EN");
        TranslateMessageModule(MLCtrl32());
        InEachTheme([&](const QString& theme) {
            auto form = Start("EN", false);
            auto* pages = C<TTavrTabCtrl32>(*form, "Pagini");
            EXPECT_EQ(ControlText(C<QWidget>(*form, "LDBNAME")), Longer(S("Baza de date"), percent));
            EXPECT_EQ(ControlText(C<QWidget>(*form, "KUpdateStoc")), yes);
            QApplication::processEvents();
            for (const char* row : {"PSus", "pGroupTheme", "PJos"}) {
                const QStringList faults = CutOrCovered(C<QWidget>(*form, row));
                EXPECT_TRUE(faults.isEmpty()) << row << ": " << faults.join(S("; ")).toStdString();
            }
            // The caption row: the caption ends before the radios; cut
            // short, it reads whole on hover.
            auto* top = C<TTavrPaintedPanel>(*form, "PSus");
            const QWidget* group = C<QWidget>(*form, "pGroupTheme");
            const QRect room = top->contentsRect();
            EXPECT_LE(room.right(), group->x()) << "the caption runs under the radios";
            EXPECT_EQ(top->Caption(), Longer(S("Configurare interfata ZQE - ZevuRavoda"), percent));
            if (top->ShownCaption() != top->Caption()) {
                EXPECT_TRUE(top->ShownCaption().endsWith(QChar(0x2026)));
                EXPECT_EQ(ToolTipAt(top, QPoint(room.left() + 10, room.center().y())), top->Caption());
            }
            EXPECT_LE(QFontMetrics(top->font()).horizontalAdvance(top->ShownCaption()), room.width());
            // The tabs: side by side within the control, each caption whole
            // or cut short with the whole of it on hover; at half as long
            // again all whole.
            QFont bold = pages->font();
            bold.setBold(true);
            for (int i = 0; i < PageCount(pages); ++i) {
                SCOPED_TRACE(i);
                const QString caption = QString(pages->PageCaption(i)).remove(QLatin1Char('&'));
                const QRect tab = pages->TabRect(i);
                EXPECT_LE(tab.right(), pages->width());
                if (i > 0) {
                    EXPECT_GT(tab.left(), pages->TabRect(i - 1).right());
                }
                if (percent == 50) {
                    EXPECT_FALSE(pages->CaptionCut(i));
                }
                if (pages->CaptionCut(i)) {
                    EXPECT_EQ(ToolTipAt(pages, tab.center()), caption);
                    EXPECT_LE(QFontMetrics(bold).horizontalAdvance(QString(pages->ShownCaption(i)).remove(QLatin1Char('&'))),
                              tab.width());
                } else {
                    EXPECT_GE(tab.width(), QFontMetrics(bold).horizontalAdvance(caption));
                }
            }
            auto* grid = C<TTavrDBGrid>(*form, "GPreturi");
            for (int i = 0; i < grid->Columns().Count(); ++i) {
                QFont title = grid->TitleFont;
                title.setBold(true);
                EXPECT_GE(grid->Column(i)->Width(),
                          QFontMetrics(title).horizontalAdvance(grid->Column(i)->Title()->Caption()))
                    << i;
            }
            for (int i = 0; i < PageCount(pages); ++i) {
                SCOPED_TRACE(i + 1);
                SetActivePage(pages, i);
                QApplication::processEvents();
                const QWidget* page = C<QWidget>(*form, QStringLiteral("PPag%1").arg(i + 1).toUtf8().constData());
                const QStringList faults = CutOrCovered(page);
                EXPECT_TRUE(faults.isEmpty()) << faults.join(S("; ")).toStdString();
                const QString file = ArtifactFile(QStringLiteral("editor_long_texts_%1_%2_%3.png")
                                                      .arg(percent)
                                                      .arg(theme)
                                                      .arg(i + 1));
                EXPECT_TRUE(form->grab().save(file)) << file.toStdString();
            }
            form->SetShowMessageBox([](const QString&, TMsgDlgType, TMsgDlgButtons, TMsgDlgBtn) { return int(mrNo); });
        });
    }
}

// The editor's messages, their catalogue texts two and a half and four
// times as long, in the framework's message dialog: every line reads whole
// (the text wraps and the dialog grows), the dialog on the screen.
TEST_F(EditorTranslation, TheEditorsMessagesReadWholeAtAnyLength)
{
    for (const int percent : {150, 300}) {
        SCOPED_TRACE(percent);
        const char* const items[] = {"mlCompleteazaIntaiBazaDeDateSiFirmaPagina1ConexiuneZQE",
                                     "mlAiModificatSetarileLeSalvezi"};
        // The catalogue in its own texts again, as at a start.
        AppState.Texts.reset();
        TRows rows;
        for (const char* item : items)
            rows.append({S(item), 3, Longer(MlZevuRavoda()->Text(S(item)), percent)});
        WriteForm("EN", "MlZevuRavoda", rows);
        CurrentLanguage = S("EN");
        TranslateMessageModule(MlZevuRavoda());
        auto form = Start("EN", false, true, "Gol.ini");
        form->SetShowMessageBox(::ShowMessageBox);
        QStringList shown;
        int step = 0;
        const auto check = [&](QWidget* modal) {
            auto* message = qobject_cast<TMessageForm*>(modal);
            ASSERT_NE(message, nullptr) << modal->metaObject()->className();
            QApplication::processEvents();
            shown << message->CurrentMess;
            const QLabel* label = message->MsgLAbel;
            EXPECT_GE(label->height(), label->heightForWidth(label->width())) << "the text is cut below";
            EXPECT_TRUE(ScreenWorkArea(message).contains(message->frameGeometry())) << "off the screen";
            const QString file = ArtifactFile(QStringLiteral("editor_long_message_%1_%2.png").arg(percent).arg(++step));
            EXPECT_TRUE(message->grab().save(file)) << file.toStdString();
            (message->BtnRenunt->isVisible() ? message->BtnRenunt : message->BtnOk)->click();
        };
        TModalScript script({check, check});
        form->BTestBDClick();
        SetControlText(C<QWidget>(*form, "ENumeFirma"), S("alta"));
        EXPECT_FALSE(form->close());
        ASSERT_EQ(shown.size(), 2);
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ(shown[i], NormalizeDlgText(std::get<2>(rows[i]))) << i;
        form->SetShowMessageBox([](const QString&, TMsgDlgType, TMsgDlgButtons, TMsgDlgBtn) { return int(mrNo); });
    }
}

// The pick list's search form, its title (the list's own catalogue item)
// and its column titles two and a half and four times as long: the form
// takes the list's translated title, drawn before its title buttons and
// whole on hover; saved as a picture at each length.
TEST_F(EditorTranslation, ThePickListTakesItsLongerTitleBeforeItsButtons)
{
    TestHttpServer server;
    ASSERT_TRUE(server.IsListening()) << server.ErrorString().toStdString();
    Folder.Write(S("Token.ini"), "[Configurari]\r\nToken_ZevuRavoda=tok-1\r\n");
    for (const int percent : {150, 300}) {
        SCOPED_TRACE(percent);
        AppState.Texts.reset();
        const QString title = Longer(MlZevuRavoda()->Text(S("mlStatusulComenziiInZevuRavoda")), percent);
        WriteForm("EN", "MlZevuRavoda", {{S("mlStatusulComenziiInZevuRavoda"), 3, title}});
        WriteForm("EN", "DBZevuRavodaConfig",
                  {{S("VLista.Title.DENUMIRE"), 1, Longer(S("Denumire"), percent)},
                   {S("VLista.Title.ID"), 1, Longer(S("Cod"), percent)},
                   {S("VLista.Title.DETALII"), 1, Longer(S("Detalii"), percent)}});
        CurrentLanguage = S("EN");
        TranslateMessageModule(MlZevuRavoda());
        auto form = Start("EN", false, true, "Token.ini", &server);
        QString caption;
        TModalScript script({[&](QWidget* modal) {
            auto* search = qobject_cast<TTavrSForm*>(modal);
            ASSERT_NE(search, nullptr) << modal->metaObject()->className();
            QApplication::processEvents();
            caption = search->Caption();
            ExpectCaptionBeforeButtons(search);
            const QString file = ArtifactFile(QStringLiteral("editor_long_pick_list_%1.png").arg(percent));
            EXPECT_TRUE(search->grab().save(file)) << file.toStdString();
            search->BCloseClick();
        }});
        server.Enqueue({200, {}, R"({"status":"SUCCESS","statuses":[{"id":1051,"name":"Nou"}]})"});
        ClickControl(C<QWidget>(*form, "BAlegeNOUA"));
        ASSERT_EQ(script.Ran, 1);
        EXPECT_EQ(caption, title);
    }
}

// The translation tools' own windows (the one-text dialog, the form texts
// editor, the grid editor), every text of theirs two and a half and four
// times as long: each caption is drawn before its title buttons and the
// "[0]" beside them, and reads whole on hover; the list label over the
// memos and the grid's column titles read whole; saved as pictures at
// each length.
TEST_F(EditorTranslation, TheTranslationToolsTakeLongerTextsBeforeTheirButtons)
{
    const struct {
        const char* File;
        std::function<void(TFrmZevuRavodaConfig&)> Open;
    } tools[] = {
        {"FrmTavrTrad", [](TFrmZevuRavodaConfig& form) { RightClick(FindControlAs<QWidget>(&form, S("LDBNAME"))); }},
        {"TavrTradTextFrm", [](TFrmZevuRavodaConfig& form) { TranslateControl(&form); }},
        {"FrmTradGrid",
         [](TFrmZevuRavodaConfig& form) {
             SetActivePage(FindControlAs<QWidget>(&form, S("Pagini")), 2);
             RightClick(FindControlAs<TTavrDBGrid>(&form, S("GPreturi"))->viewport(), QPoint(60, 10));
         }},
    };
    for (const int percent : {150, 300})
        for (const auto& tool : tools) {
            SCOPED_TRACE(std::to_string(percent) + " " + tool.File);
            QFile::remove(FormFile("EN", tool.File));
            auto form = Start("EN", true);
            TRows rows;
            QString caption;
            const auto close = [](QWidget* modal) { qobject_cast<QDialog*>(modal)->reject(); };
            {
                TModalScript script({[&](QWidget* modal) {
                    auto* window = dynamic_cast<ITavrTranslatableForm*>(modal);
                    ASSERT_NE(window, nullptr) << modal->metaObject()->className();
                    rows = LongerTexts(*window, percent);
                    close(modal);
                }});
                tool.Open(*form);
                ASSERT_EQ(script.Ran, 1);
            }
            WriteForm("EN", tool.File, rows);
            TModalScript script({[&](QWidget* modal) {
                auto* window = qobject_cast<TTavrTitleForm*>(modal);
                ASSERT_NE(window, nullptr) << modal->metaObject()->className();
                QApplication::processEvents();
                caption = window->Caption();
                ExpectCaptionBeforeButtons(window);
                if (auto* memos = FindControlAs<TPanel>(window, S("PName")); memos && FindControlAs<QLabel>(memos, S("LPick"))) {
                    EXPECT_EQ(ControlText(FindControlAs<QWidget>(memos, S("LPick"))),
                              Longer(S("Lista de alegere valori din coloana curenta"), percent));
                    const QStringList faults = CutOrCovered(memos);
                    EXPECT_TRUE(faults.isEmpty()) << faults.join(S("; ")).toStdString();
                }
                if (auto* grid = FindControlAs<TTavrDBGrid>(window, S("Grid"))) {
                    QFont bold = grid->TitleFont;
                    bold.setBold(true);
                    for (int i = 0; i < grid->Columns().Count(); ++i) {
                        const TTavrDBColumn* column = grid->Column(i);
                        if (column->Visible() && !column->IsSelector) {
                            EXPECT_GE(column->Width(), QFontMetrics(bold).horizontalAdvance(column->Title()->Caption()))
                                << column->Title()->Caption().toStdString();
                        }
                    }
                }
                const QString file =
                    ArtifactFile(QStringLiteral("editor_long_tool_%1_%2.png").arg(percent).arg(S(tool.File)));
                EXPECT_TRUE(window->grab().save(file)) << file.toStdString();
                close(modal);
            }});
            tool.Open(*form);
            ASSERT_EQ(script.Ran, 1);
            EXPECT_EQ(caption, std::get<2>(rows.first()));
            form->SetShowMessageBox([](const QString&, TMsgDlgType, TMsgDlgButtons, TMsgDlgBtn) { return int(mrNo); });
        }
}

// The one-text dialog, its caption one and a half, two and a half and four
// times as long, while its info label changes as it runs: a longer "[n]"
// text keeps the caption before it; the label emptied or hidden gives the
// caption its room back up to the title buttons.
TEST_F(EditorTranslation, TheCaptionFollowsTheInfoLabelWhileTheWindowRuns)
{
    {
        for (const int percent : {50, 150, 300}) {
            SCOPED_TRACE(percent);
            auto form = Start("EN", true);
            TModalScript script({[&](QWidget* modal) {
                auto* window = qobject_cast<TTavrTitleForm*>(modal);
                ASSERT_NE(window, nullptr) << modal->metaObject()->className();
                QLabel* info = window->LabelInfo();
                window->SetCaption(Longer(window->Caption(), percent));
                QApplication::processEvents();
                ExpectCaptionBeforeButtons(window);
                const int shortRoom = window->TitleBar()->CaptionRect().right();
                info->setText(S("[1234567] "));
                QApplication::processEvents();
                ExpectCaptionBeforeButtons(window);
                EXPECT_LT(window->TitleBar()->CaptionRect().right(), shortRoom);
                const QString file =
                    ArtifactFile(QStringLiteral("editor_caption_info_%1.png").arg(percent));
                EXPECT_TRUE(window->grab().save(file)) << file.toStdString();
                for (const bool hide : {false, true}) {
                    SCOPED_TRACE(hide ? "hidden" : "emptied");
                    if (hide)
                        window->SetVisibleLabelInfo(false);
                    else
                        info->setText(QString());
                    QApplication::processEvents();
                    const int right = window->TitleBar()->CaptionRect().right();
                    EXPECT_GT(right, shortRoom);
                    EXPECT_LT(right, window->TitleButtons()->x());
                    info->setText(S("[0] "));
                    window->SetVisibleLabelInfo(true);
                    QApplication::processEvents();
                    ExpectCaptionBeforeButtons(window);
                }
                qobject_cast<QDialog*>(modal)->reject();
            }});
            RightClick(C<QWidget>(*form, "LDBNAME"));
            ASSERT_EQ(script.Ran, 1);
        }
    }
}
