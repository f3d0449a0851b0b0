#pragma once
#include <QFile>
#include <QString>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

// A folder the program may read but not write while this lives: its write
// permission is taken away and, for a process running as root, the
// capability that overrides permissions is lowered for the time.
class TReadOnlyFolder {
public:
    explicit TReadOnlyFolder(const QString& path) : FPath(path)
    {
        QFile::setPermissions(FPath, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup |
                                         QFile::ReadOther | QFile::ExeOther);
        SetOverride(false);
    }
    ~TReadOnlyFolder()
    {
        SetOverride(true);
        QFile::setPermissions(FPath, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                         QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    }

private:
    static void SetOverride(bool on)
    {
        if (::geteuid() != 0)
            return;
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        __user_cap_data_struct data[2]{};
        if (::syscall(SYS_capget, &header, data) != 0)
            return;
        const unsigned bit = 1u << CAP_DAC_OVERRIDE;
        if (on)
            data[0].effective |= bit & data[0].permitted;
        else
            data[0].effective &= ~bit;
        ::syscall(SYS_capset, &header, data);
    }
    QString FPath;
};
