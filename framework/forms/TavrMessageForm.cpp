/*
 * Styles a message dialog by message type and lets the user restyle it in place. The constructor
 * fills tables indexed by type, InitMsgColors selects a type and overlays its values from the ini
 * file, and a double click on a panel opens a picker, changes the tables and writes that type
 * back. Tip is the shared index, so InitMsgColors has to run before the methods that read or save
 * a style. Mouse clicks also copy the message text and can press the default button.
 */
#include "framework/forms/TavrMessageForm.h"
#include "framework/core/uCustomStrings.h"
#include "framework/core/TexteCtrl32.h"

#include "framework/core/TavrButtonList.h"
#include "framework/core/TavrColors.h"
#include "framework/core/TavrFonts.h"
#include "framework/forms/FormsState.h"
#include "framework/forms/TavrFormsReport.h"
#include "platform/ControlColors.h"
#include "platform/Exceptions.h"
#include "platform/FileSystem.h"
#include "platform/Fonts.h"
#include "platform/MemIniFile.h"
#include "platform/Trace.h"

#include <QClipboard>
#include <QFileInfo>
#include <QFontDialog>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace {
const QString kSection = QStringLiteral("ZQE_DESIGN");

QString DesignIni()
{
    // A file that doesn't exist yet resolves to the program's folder, so a first save has a
    // definite path to write to.
    const QString found = ExeFile(QStringLiteral("Design.ini"));
    return QFileInfo::exists(found) ? found : ExeFolder() + QStringLiteral("/Design.ini");
}

QString Key(const char* prefix, int tip, int line = 0)
{
    QString k = QLatin1String(prefix) + QString::number(tip);
    if (line > 0)
        k += QLatin1Char('_') + QString::number(line);
    return k;
}

TColor PickColor(TColor initial)
{
    return FormsState.PickColor ? FormsState.PickColor(initial) : PickColorDialog(initial);
}

bool PickFont(QFont& font)
{
    if (FormsState.PickFont)
        return FormsState.PickFont(font);
    bool ok = false;
    // On cancel ok is false and the caller's font is left untouched.
    const QFont chosen = QFontDialog::getFont(&ok, font);
    if (ok)
        font = chosen;
    return ok;
}
} // namespace

TTavrMessageForm::TTavrMessageForm(QWidget* AOwner) : TTavrTitleForm(AOwner)
{
    // Built in code: no registries, so the first show registers nothing.
    Botoane.reset();
    DlgColor = {8638183, 8559852, 9228679, 14142105, 0};
    for (int t = 0; t < 5; ++t) {
        // Each type has three text rows: caption, message and bottom panel, in that order. Style 1
        // means bold, so only the message row starts bold.
        DlgFName[t] = {QStringLiteral("Segoe UI"), QStringLiteral("Segoe UI"), QStringLiteral("Segoe UI")};
        DlgFSize[t] = {11, 8, 7};
        DlgFColor[t] = {clWhite, clBlack, clBlack};
        DlgFStyle[t] = {0, 1, 0};
    }
}

void TTavrMessageForm::InitMsgColors(TMsgDlgType aTip)
{
    // Set before the file check, so the defaults of the right type apply even without a file.
    Tip = aTip;
    const QString path = DesignIni();
    if (!QFileInfo::exists(path))
        return;
    try {
        TMemIniFile ini(path);
        const int t = int(Tip);
        // The current value is passed as the default, so a missing key changes nothing.
        DlgColor[t] = ini.ReadInteger(kSection, Key("MSG_COLOR_", t), DlgColor[t]);
        for (int i = 1; i <= 3; ++i) {
            // Keys count lines from 1, the tables from 0.
            const int l = i - 1;
            DlgFName[t][l] = NormalizeFontName(ini.ReadString(kSection, Key("MSG_FNAME_", t, i), DlgFName[t][l]));
            DlgFColor[t][l] = ini.ReadInteger(kSection, Key("MSG_FCOLOR_", t, i), DlgFColor[t][l]);
            DlgFSize[t][l] = ini.ReadInteger(kSection, Key("MSG_FSIZE_", t, i), DlgFSize[t][l]);
            DlgFStyle[t][l] = ini.ReadInteger(kSection, Key("MSG_FSTYLE_", t, i), DlgFStyle[t][l]);
        }
    } catch (const Exception&) {
        // An unreadable file leaves the current colours and fonts.
        TraceIgnoredError(path);
    }
}

void TTavrMessageForm::SaveMsgColors()
{
    const QString path = DesignIni();
    try {
        TMemIniFile ini(path);
        // Only the current type's keys are written; the other types' entries aren't touched here.
        const int t = int(Tip);
        ini.WriteInteger(kSection, Key("MSG_COLOR_", t), DlgColor[t]);
        for (int i = 1; i <= 3; ++i) {
            const int l = i - 1;
            ini.WriteString(kSection, Key("MSG_FNAME_", t, i), DlgFName[t][l]);
            ini.WriteInteger(kSection, Key("MSG_FCOLOR_", t, i), DlgFColor[t][l]);
            ini.WriteInteger(kSection, Key("MSG_FSIZE_", t, i), DlgFSize[t][l]);
            ini.WriteInteger(kSection, Key("MSG_FSTYLE_", t, i), DlgFStyle[t][l]);
        }
        // The writes above stay in memory until this call puts them on disk.
        ini.UpdateFile();
    } catch (const Exception& e) {
        // The choice stays in force for this run.
        ReportFileOnce(path, FormatText(MLCtrl32()->Text(QStringLiteral("mlNuPotSalvaCulorileMesajelorInFisierulSS")),
                                        {path, e.Message()}));
    }
}

void TTavrMessageForm::ApplyLineFont(QWidget* Panel, int Line)
{
    const int t = int(Tip), l = Line - 1;
    QFont f(DlgFName[t][l]);
    // Qt rejects point sizes of zero or below, so a bad stored size is raised to 1.
    f.setPointSize(std::max(DlgFSize[t][l], 1));
    f.setBold(DlgFStyle[t][l] == 1);
    Panel->setFont(f);
    SetControlFontColor(Panel, DlgFColor[t][l]);
}

void TTavrMessageForm::DblClick(QObject* Sender)
{
    const int t = int(Tip);
    if (Sender && Sender == TopPanel) {
        DlgColor[t] = PickColor(DlgColor[t]);
        for (QWidget* p : {MsgPanel.data(), TopPanel.data(), CaptPanel.data(), BtnPanel.data()})
            if (p)
                SetControlColor(p, DlgColor[t]);
        // The bottom panel's shade is derived from the chosen colour and isn't stored.
        if (BottPanel)
            SetControlColor(BottPanel, DarkenColor(DlgColor[t], 15));
        SaveMsgColors();
        return;
    }
    int line = 0;
    if (Sender && Sender == CaptPanel)
        line = 1;
    else if (Sender && Sender == MsgPanel)
        line = 2;
    else if (Sender && Sender == BottPanel)
        line = 3;
    if (line == 0)
        return;
    // The cast holds because Sender has just matched one of the three panels.
    auto* panel = static_cast<QWidget*>(Sender);
    // Makes the picker open with the stored font of this line.
    ApplyLineFont(panel, line);
    QFont font = panel->font();
    if (!PickFont(font))
        return;
    panel->setFont(font);
    const int l = line - 1;
    DlgFName[t][l] = font.family();
    DlgFSize[t][l] = font.pointSize();
    DlgFStyle[t][l] = font.bold() ? 1 : 0;
    SaveMsgColors();
    update();
}

void TTavrMessageForm::DoMouse(QObject* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers, int, int)
{
    QList<QPushButton*> buttons = findChildren<QPushButton*>();
    if (Button == Qt::RightButton) {
        QGuiApplication::clipboard()->setText(CurrentMess);
        if (FormsState.FormJustClosed)
            for (QPushButton* b : buttons)
                if (b->isDefault())
                    b->click();
        return;
    }
    if (!qobject_cast<QLabel*>(Sender))
        return;
    QGuiApplication::clipboard()->setText(CurrentMess);
    // The first two label clicks only copy the text; from the third on, the dialog is also
    // answered.
    if (++Clickuri < 3)
        return;
    QPushButton* last = nullptr;
    for (QPushButton* b : buttons)
        if (b->isDefault())
            last = b;
    // With at most one button the result is set directly, without needing a default button.
    if (buttons.size() < 2)
        SetModalResult(mrIgnore);
    else if (last)
        last->click();
}

bool TTavrMessageForm::event(QEvent* Event)
{
    if (Event->type() == RightClickEventType) {
        // Posted, so the key press is handled after this event returns; Qt's queue takes ownership
        // and deletes it, hence the heap allocation.
        QCoreApplication::postEvent(this, new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier));
        return true;
    }
    return TTavrTitleForm::event(Event);
}
