/*
 * Two file pickers' lists: a combo box of the mounted volumes that are ready, and a list showing a
 * directory's ancestors, itself and its subdirectories. Each item carries its kind as data, and
 * directory items also their full path, which a double click opens.
 */
#include "framework/look/FileListCtrls.h"

#include "platform/GuardedConnect.h"

#include <QDir>
#include <QStorageInfo>

namespace {
int DriveKind(const QStorageInfo& v)
{
    const QString fs = QString::fromLatin1(v.fileSystemType()).toLower();
    if (fs == QLatin1String("tmpfs") || fs == QLatin1String("ramfs"))
        return 4;
    // The prefix also takes "nfs4", and contains() takes "fuse.sshfs".
    if (fs.startsWith(QLatin1String("nfs")) || fs == QLatin1String("cifs") || fs == QLatin1String("smbfs") ||
        fs.contains(QLatin1String("sshfs")))
        return 2;
    if (fs == QLatin1String("iso9660") || fs == QLatin1String("udf"))
        return 3;
    return 1;
}
} // namespace

TDriveComboBox::TDriveComboBox(QWidget* AOwner) : QComboBox(AOwner) { Rebuild(); }

void TDriveComboBox::Rebuild()
{
    clear();
    for (const QStorageInfo& v : QStorageInfo::mountedVolumes()) {
        if (!v.isValid() || !v.isReady())
            continue;
        const QString name = v.name().isEmpty() ? QString() : QStringLiteral(" [") + v.name() + QLatin1Char(']');
        addItem(v.rootPath() + name, DriveKind(v));
    }
}

TDirectoryListBox::TDirectoryListBox(QWidget* AOwner) : QListWidget(AOwner)
{
    SetDirectory(QDir::currentPath());
    ConnectGuarded(this, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        // toString() gives a separate string, so the path outlives the item, which clear() deletes
        // inside SetDirectory.
        SetDirectory(item->data(Qt::UserRole + 1).toString());
    });
}

void TDirectoryListBox::SetDirectory(const QString& Value)
{
    const QDir dir(Value);
    FDirectory = dir.absolutePath();
    clear();
    QStringList chain;
    for (QDir d = dir;; ) {
        chain.prepend(d.absolutePath());
        // Climbing ends at the root, or earlier when cdUp() fails.
        if (d.isRoot() || !d.cdUp())
            break;
    }
    for (int i = 0; i < chain.size(); ++i) {
        // The first entry keeps its full path, as dirName() of the root is empty.
        const QString name = i == 0 ? chain[i] : QDir(chain[i]).dirName();
        auto* item = new QListWidgetItem(name, this);
        // For /usr/lib, "/" and "usr" get 1, "lib" gets 2 and its subdirectories below get 0.
        item->setData(Qt::UserRole, i + 1 == chain.size() ? 2 : 1);
        item->setData(Qt::UserRole + 1, chain[i]);
    }
    for (const QString& sub : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase)) {
        auto* item = new QListWidgetItem(sub, this);
        item->setData(Qt::UserRole, 0);
        item->setData(Qt::UserRole + 1, dir.absoluteFilePath(sub));
    }
}
