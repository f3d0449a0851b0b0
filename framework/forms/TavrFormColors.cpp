/*
 * Works out the colour of a form class from two sources: the user's choice, kept in memory or in
 * the ini file, and the colour declared in the class chain. FormClassColor asks ReadFormClassColor
 * first and falls back on StoredFormColor. WriteFormClassColor stores a choice, and a choice that
 * could not be written waits in UnsavedClassColors, which reading consults before the file.
 * SetEditClassColor passes a colour on to search forms that are already open and stores nothing.
 */
#include "framework/forms/TavrFormColors.h"
#include "framework/core/uCustomStrings.h"
#include "framework/core/TexteCtrl32.h"

#include "framework/core/TavrColors.h"
#include "framework/forms/FormsState.h"
#include "framework/forms/TavrClassNames.h"
#include "framework/forms/TavrDBSearchBaseForm.h"
#include "framework/forms/TavrForms.h"
#include "framework/forms/TavrFormsReport.h"
#include "framework/look/TavrTheme.h"
#include "platform/Exceptions.h"
#include "platform/FileSystem.h"
#include "platform/MemIniFile.h"
#include "platform/Trace.h"

#include <QApplication>
#include <QFileInfo>
#include <QMetaObject>

namespace {
const QString kSection = QStringLiteral("ZQE_FORMS_COLOR");
const QString kDesignIni = QStringLiteral("DESIGN.INI");
// Means that no class in the chain declared a colour. It has to differ from kNoFormColor, which a
// class with an unreadable declaration yields.
constexpr TColor kMarker = TColor(0xFF00000F);

// The framework's own colour names (the others are the platform's).
bool IsOwnColorName(const QString& name)
{
    static const QStringList own = {QStringLiteral("clMenuTracking"),
                                    QStringLiteral("clTitleBarEnd"),
                                    QStringLiteral("cl1"),
                                    QStringLiteral("cl2"),
                                    QStringLiteral("clPaper"),
                                    QStringLiteral("cl3"),
                                    QStringLiteral("clGrid"),
                                    QStringLiteral("clEdit"),
                                    QStringLiteral("clOther"),
                                    QStringLiteral("clActiveTitleBar"),
                                    QStringLiteral("clInactiveTitleBar")};
    return own.contains(name, Qt::CaseInsensitive);
}

bool IsFormClass(const QMetaObject* meta) { return meta && meta->inherits(&TTavrForm::staticMetaObject); }

// The colour a class declares itself; false when it declares none.
bool ReadStoredColor(const QMetaObject* meta, TColor& color, bool& plain)
{
    // Accepts hexadecimal after "$" or plain decimal, so "$10" and "16" give the same colour. Only
    // the low 32 bits are kept, which lets negative decimals through. Text that is not a number is
    // tried as a colour name.
    const QString text = OwnClassInfo(meta, "Color").trimmed();
    if (text.isEmpty())
        return false;
    bool ok = false;
    const qint64 number =
        text.startsWith(QLatin1Char('$')) ? text.mid(1).toLongLong(&ok, 16) : text.toLongLong(&ok, 10);
    if (ok) {
        color = TColor(quint32(number));
        return true;
    }
    if (IdentToColorEx(text, color)) {
        // Clears plain so that StoredFormColor does not cache a colour given by one of these
        // names.
        if (IsOwnColorName(text))
            plain = false;
        return true;
    }
    // Unreadable text still counts as a declaration: the search stops here and the ancestors'
    // colours are not used.
    color = kNoFormColor;
    return true;
}

QString DesignIniPath() { return ExeFile(kDesignIni); }

// A missing file, a missing key and a file that cannot be read all give empty text, which callers
// treat as no choice made.
QString StoredUserText(const QString& className)
{
    const QString path = DesignIniPath();
    if (!QFileInfo::exists(path))
        return QString();
    try {
        TMemIniFile ini(path);
        return ini.ReadString(kSection, className, QString()).trimmed();
    } catch (const Exception&) {
        TraceIgnoredError(path);
        return QString();
    }
}
} // namespace

TColor StoredFormColor(const QMetaObject* FormClass)
{
    if (!IsFormClass(FormClass))
        return kNoFormColor;
    const QString name = QString::fromLatin1(FormClass->className());
    if (auto it = FormsState.ClassColorCache.constFind(name); it != FormsState.ClassColorCache.constEnd())
        return *it;
    TColor color = kMarker;
    bool plain = true;
    // Goes from the class to its ancestors, so the nearest declaration wins, and ends at the first
    // class that is not a form class.
    for (const QMetaObject* m = FormClass; IsFormClass(m); m = m->superClass())
        if (ReadStoredColor(m, color, plain))
            break;
    // A declared 9474192 is answered with the same colour as no declaration at all.
    if (color == kMarker || color == 9474192)
        color = 8421504;
    if (plain)
        FormsState.ClassColorCache.insert(name, color);
    return color;
}

TColor ReadFormClassColor(const QMetaObject* FormClass)
{
    if (!FormClass)
        return kNoFormColor;
    const QString name = QString::fromLatin1(FormClass->className());
    // A choice that could not be written is newer than what the file holds, so it comes first.
    if (auto it = FormsState.UnsavedClassColors.constFind(name); it != FormsState.UnsavedClassColors.constEnd())
        return *it;
    const QString text = StoredUserText(name);
    if (text.isEmpty())
        return kNoFormColor;
    // "D" is resolved at each reading, so the user's entry follows the class if its declared
    // colour changes.
    if (text == QLatin1String("D"))
        return StoredFormColor(FormClass);
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    return ok ? TColor(value) : kNoFormColor;
}

TColor FormClassColor(const QMetaObject* FormClass)
{
    const TColor user = ReadFormClassColor(FormClass);
    return user != kNoFormColor ? user : StoredFormColor(FormClass);
}

void WriteFormClassColor(const QMetaObject* FormClass, TColor Color)
{
    if (!FormClass || Color == kNoFormColor)
        return;
    const QString name = QString::fromLatin1(FormClass->className());
    const TColor stored = StoredFormColor(FormClass);
    // Compared as RGB, so a named colour and the plain number it stands for count as the same and
    // are stored as "D".
    const QString text = stored != kNoFormColor && ColorToRGB(Color) == ColorToRGB(stored) ? QStringLiteral("D")
                                                                                           : QString::number(Color);
    if (text != StoredUserText(name)) {
        const QString path =
            QFileInfo::exists(DesignIniPath()) ? DesignIniPath() : ExeFolder() + QLatin1Char('/') + kDesignIni;
        try {
            TMemIniFile ini(path);
            ini.WriteString(kSection, name, text);
            ini.UpdateFile();
            // Reached only when the file was updated; if writing throws, the handler below keeps
            // the colour instead.
            FormsState.UnsavedClassColors.remove(name);
        } catch (const Exception& e) {
            // Kept for this run; the user hears of the file once.
            FormsState.UnsavedClassColors.insert(name, Color);
            ReportFileOnce(path, FormatText(MLCtrl32()->Text(QStringLiteral("mlNuPotScrieCuloareaFormeiInFisierulSS")),
                                            {path, e.Message()}));
        }
    } else {
        // The file already holds this choice, so an older unsaved one must go, or
        // ReadFormClassColor would keep returning it.
        FormsState.UnsavedClassColors.remove(name);
    }
    // Runs whether the colour was written, kept in memory or already stored.
    ThemeRegisterFormColor(Color);
}

void SetEditClassColor(const QMetaObject* EditClass, TColor Color)
{
    if (!EditClass)
        return;
    const QString name = QString::fromLatin1(EditClass->className());
    for (QWidget* w : QApplication::allWidgets()) {
        auto* form = qobject_cast<TTavrDBSearchBaseForm*>(w);
        // Info() is checked before View() is used below, and a form being destroyed is skipped
        // before either is asked.
        if (!form || form->Destroying() || !form->Info())
            continue;
        if (form->View()->ViewEditClass().compare(name, Qt::CaseInsensitive) == 0)
            form->SetEditFormColor(Color);
    }
}
