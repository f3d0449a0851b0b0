#include "platform/OnDemandLibrary.h"

#include <dlfcn.h>
#include <map>
#include <mutex>
#include <string>

void* OnDemandSymbol(const char* Library, const char* Name, QString& Error)
{
    static std::mutex lock;
    static std::map<std::string, void*> handles;
    const std::lock_guard guard(lock);
    void*& handle = handles[Library];
    if (!handle) {
        // Called from the program itself, dlopen searches the program's run path.
        handle = dlopen(Library, RTLD_NOW | RTLD_GLOBAL);
        if (!handle) {
            Error = QStringLiteral("Cannot load the library %1: %2")
                        .arg(QString::fromLatin1(Library), QString::fromLocal8Bit(dlerror()));
            return nullptr;
        }
    }
    void* const symbol = dlsym(handle, Name);
    if (!symbol)
        Error = QStringLiteral("The library %1 has no %2").arg(QString::fromLatin1(Library), QString::fromLatin1(Name));
    return symbol;
}
