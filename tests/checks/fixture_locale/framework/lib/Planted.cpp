/*
 * Turns one number into text by several routes, through the system, default and widget locales and
 * the fixed C locale, and joins the results.
 */
#include <QLocale>
#include <QWidget>
#include <sstream>

QString Write(double v, QWidget* w) {
    std::ostringstream out;
    QString a = QLocale::system().toString(v);
    QString b = QLocale().toString(v);
    // The L makes arg() use the default QLocale; a plain %1 would ignore it.
    QString c = QStringLiteral("%L1").arg(v);
    QString d = w->locale().toString(v);
    QString e = QLocale::c().toString(v) + QString::number(v, 'g', QLocale::FloatingPointShortest);
    return a + b + c + d + e + QString::fromStdString(out.str());
}
