#pragma once
// Helpers of the look tests: environment variables set for one test and the
// theme mode switched for one test, both put back afterwards.
#include "framework/look/TavrDesign.h"
#include "framework/look/TavrTheme.h"

#include <QByteArray>
#include <QDir>
#include <QHash>
#include <QImage>
#include <QRect>
#include <QString>
#include <algorithm>
#include <optional>

// Where a screenshot for a person goes: artifacts/ below the test's working
// folder (the build folder's tests/).
inline QString ArtifactPath(const QString& name)
{
    QDir().mkpath(QStringLiteral("artifacts"));
    return QDir(QStringLiteral("artifacts")).absoluteFilePath(name);
}

// How well text or a mark drawn in a box of a screenshot reads: the contrast
// of its most distinct pixel against the box's most common colour.
inline double InkContrast(const QImage& image, const QRect& box)
{
    const QRect r = box.intersected(image.rect());
    QHash<QRgb, int> counts;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            ++counts[image.pixel(x, y) & 0xFFFFFF];
    if (counts.isEmpty())
        return 0;
    QRgb back = counts.constBegin().key();
    for (auto it = counts.constBegin(); it != counts.constEnd(); ++it)
        if (it.value() > counts.value(back))
            back = it.key();
    const auto rgb = [](QRgb c) { return RGB(qRed(c), qGreen(c), qBlue(c)); };
    double best = 1;
    for (auto it = counts.constBegin(); it != counts.constEnd(); ++it)
        best = std::max(best, ContrastRatio(rgb(it.key()), rgb(back)));
    return best;
}

class TEnvVar {
public:
    // value empty: the variable is removed for the test's length.
    TEnvVar(const char* name, const std::optional<QString>& value) : FName(name)
    {
        if (qEnvironmentVariableIsSet(name))
            FOld = qgetenv(name);
        if (value)
            qputenv(name, value->toUtf8());
        else
            qunsetenv(name);
    }
    ~TEnvVar()
    {
        if (FOld)
            qputenv(FName, *FOld);
        else
            qunsetenv(FName);
    }

private:
    const char* FName;
    std::optional<QByteArray> FOld;
};

// Runs the test in a theme mode, as if the program had started in it.
class TThemeModeScope {
public:
    explicit TThemeModeScope(TTavrThemeMode mode) : FEnv("ZQE_THEME", ThemeModeName(mode)) { InitThemeUnit(); }
    ~TThemeModeScope()
    {
        qunsetenv("ZQE_THEME");
        DoneThemeUnit();
        InitThemeUnitNormal();
    }

private:
    static void InitThemeUnitNormal()
    {
        TEnvVar normal("ZQE_THEME", QStringLiteral("Normal"));
        InitThemeUnit();
    }
    TEnvVar FEnv;
};

// The module designs take the running theme's values, as after a restart
// in that theme.
inline void ThemeDesignObjs()
{
    for (const std::unique_ptr<TDesignObj>& d : DesignObjs) {
        d->SetDark();
        d->ThemeValues();
    }
}
