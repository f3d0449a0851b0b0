// The data edit form's stored configurations (its state file, its two design
// files and its grids' layouts): the user ticks them in the designer's
// choice dialog, then they are stored in the database or deleted.
#include "framework/core/TavrHolder.h"
#include "framework/core/TavrIniFiles.h"
#include "framework/core/TexteCtrl32.h"
#include "framework/data/TavrDBUtils.h"
#include "framework/forms/FormsState.h"
#include "framework/forms/TavrDBEditForm.h"
#include "framework/forms/TavrFormColors.h"
#include "framework/forms/TavrFormsReport.h"
#include "framework/look/TavrTitle.h"
#include "platform/Trace.h"

#include <QFile>
#include <QFileInfo>

QStringList TTavrDBEditForm::ChooseConfig()
{
    const QStringList files = getDesignFileList();
    QList<TChooseLine> lines;
    for (int i = 0; i < files.size(); ++i) {
        // Only the bare file name is kept, and it is looked up again under the configuration
        // folder; files not found there are not offered.
        const QString name = QFileInfo(files[i]).fileName();
        if (name.isEmpty() || !QFileInfo::exists(ConfigFolderPrefix + name))
            continue;
        // The label follows the position in getDesignFileList: state file, company design, general
        // design, then grids from index 3 on. Changing that order would mislabel the files.
        const char* label = i == 0 ? "Info General" : i == 1 ? "Design firma" : i == 2 ? "Design general" : "Grila";
        lines.append({QLatin1String(label) + QStringLiteral(" ( ") + name + QStringLiteral(" )"), true});
    }
    if (!FormsState.ChooseLines)
        return {};
    const std::optional<QStringList> checked =
        FormsState.ChooseLines(QStringLiteral("Configurari macheta"), lines, nullptr);
    QStringList chosen;
    // A dialog that returns no value counts as nothing ticked.
    for (const QString& line : checked.value_or(QStringList())) {
        // The name is cut back out of the shown line: in "Grila ( x.dat )" the opening mark is at
        // 6 and the closing one at 13, so five characters from 8 give "x.dat". A label containing
        // "( " would break this.
        const qsizetype open = line.indexOf(QStringLiteral("( "));
        const qsizetype close = line.lastIndexOf(QStringLiteral(" )"));
        if (open >= 0 && close > open)
            chosen.append(line.mid(open + 2, close - open - 2));
    }
    return chosen;
}

void TTavrDBEditForm::ExportConfig(const QStringList& aList)
{
    // The state is written first, so a ticked state file is stored with its current content; this
    // happens even for an empty list.
    WriteState();
    for (const QString& name : aList)
        StoreConfigFile(name, cpUserConfig, 0);
}

void TTavrDBEditForm::ResetColors()
{
    const QStringList chosen = ChooseConfig();
    // Ticking nothing leaves the palette, the colours and the files untouched.
    if (chosen.isEmpty())
        return;
    ResetFormsPalette();
    // The reset palette is written out as nine keys, "1.1" to "3.3".
    for (int x = 1; x <= 3; ++x)
        for (int y = 1; y <= 3; ++y)
            WriteIniString(QStringLiteral("ZQE_FORMS_PALETTE"), QStringLiteral("%1.%2").arg(x).arg(y),
                           QString::number(FormsPaletteCell(x, y)), QStringLiteral("DESIGN.INI"));
    // A file already gone is no error; one that cannot be deleted is reported and the remaining
    // ones are still tried.
    for (const QString& name : chosen)
        if (QFile::exists(ConfigFolderPrefix + name) && !QFile::remove(ConfigFolderPrefix + name))
            ReportFileOnce(ConfigFolderPrefix + name,
                           QStringLiteral("Fisierul %1 nu poate fi sters.").arg(ConfigFolderPrefix + name));
    // The built colour comes back as the class's; the remembered colour and
    // width move off so that the close writes both.
    const TColor built = OldFrmColor();
    SetColor(built);
    WriteFormClassColor(metaObject(), built);
    SetOldFrmColor(built - 1);
    resize(width() + 1, height());
    MesajReload();
}

void TTavrDBEditForm::SwitchHideMode()
{
    // Does nothing when no designer is hooked in.
    if (FormsState.ShowDesigner)
        FormsState.ShowDesigner(*this);
}

void TTavrDBEditForm::MesajReload()
{
    ShowFormsMessage(MLCtrl32()->Text(QStringLiteral("mlReincarcaMachetaPentruAVedeaModificarile")),
                     MLCtrl32()->Text(QStringLiteral("mlInterfaceDesign")), false);
}
