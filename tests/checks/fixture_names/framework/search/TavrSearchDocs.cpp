#include <QObject>

// The file that knows a host's data modules by the names the host gives them.
bool HostModule(const QObject* module)
{
    return module->objectName() == QStringLiteral("EmulareDB") || module->objectName() == QLatin1String("VPosDB");
}
