#pragma once
// The original platform's drive combo box and directory list, on Qt. Each
// item carries its picture kind in Qt::UserRole, as the original's items
// carry their pictures: a drive's kind (0 removable, 1 fixed, 2 network,
// 3 CD-ROM, 4 RAM disk) or a folder's (0 closed, 1 opened, 2 current).
#include <QComboBox>
#include <QListWidget>
#include <QString>

class TDriveComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit TDriveComboBox(QWidget* AOwner = nullptr);
    // Lists the mounted volumes again.
    void Rebuild();
};

class TDirectoryListBox : public QListWidget {
    Q_OBJECT
public:
    explicit TDirectoryListBox(QWidget* AOwner = nullptr);

    QString Directory() const { return FDirectory; }
    // Shows the folders from the root down to Value (opened, the last one
    // current) and the folders inside it (closed).
    void SetDirectory(const QString& Value);

private:
    QString FDirectory;
};
