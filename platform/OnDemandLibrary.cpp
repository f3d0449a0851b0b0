#include "platform/OnDemandLibrary.h"

#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// The folders the dynamic linker searches for the program's own loads: its
// run path (with $ORIGIN expanded) among them.
std::vector<std::string> ProgramSearchPath()
{
    void* const program = dlopen(nullptr, RTLD_NOW);
    Dl_serinfo size;
    if (!program || dlinfo(program, RTLD_DI_SERINFOSIZE, &size) != 0)
        return {};
    const std::unique_ptr<Dl_serinfo, decltype(&std::free)> info(static_cast<Dl_serinfo*>(std::malloc(size.dls_size)), &std::free);
    if (!info)
        return {};
    *info = size;
    if (dlinfo(program, RTLD_DI_SERINFO, info.get()) != 0)
        return {};
    std::vector<std::string> folders;
    for (unsigned i = 0; i < info->dls_cnt; ++i)
        folders.emplace_back(info->dls_serpath[i].dls_name);
    return folders;
}

// The library as the program itself would load it; nullptr with the reason
// in error. dlopen searches the run path of the code that calls it: a
// sanitizer's runtime, which wraps dlopen, has none, so a bare name not found
// is looked for in the program's folders.
void* Load(const char* library, QString& error)
{
    if (void* const handle = dlopen(library, RTLD_NOW | RTLD_GLOBAL))
        return handle;
    error = QString::fromLocal8Bit(dlerror());
    if (std::strchr(library, '/'))
        return nullptr;
    for (const std::string& folder : ProgramSearchPath()) {
        const std::string path = folder + '/' + library;
        if (access(path.c_str(), F_OK) != 0)
            continue;
        if (void* const handle = dlopen(path.c_str(), RTLD_NOW | RTLD_GLOBAL))
            return handle;
        error = QString::fromLocal8Bit(dlerror());
        return nullptr;
    }
    return nullptr;
}

} // namespace

void* OnDemandSymbol(const char* Library, const char* Name, QString& Error)
{
    static std::mutex lock;
    static std::map<std::string, void*> handles;
    const std::lock_guard guard(lock);
    void*& handle = handles[Library];
    if (!handle) {
        QString reason;
        handle = Load(Library, reason);
        if (!handle) {
            Error = QStringLiteral("Cannot load the library %1: %2").arg(QString::fromLatin1(Library), reason);
            return nullptr;
        }
    }
    void* const symbol = dlsym(handle, Name);
    if (!symbol)
        Error = QStringLiteral("The library %1 has no %2").arg(QString::fromLatin1(Library), QString::fromLatin1(Name));
    return symbol;
}
