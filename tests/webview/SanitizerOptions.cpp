// Qt WebEngine runs its browser engine inside this test program, and the
// sanitizers' runtime reads these at start. The engine's sized deletes do
// not match the sizes it allocated, and it keeps memory, its own and what it
// asks of the font and device libraries, for the process's life: neither is
// this project's code, so its check of sized deletes is off here and those
// libraries' leaks are not reported. Set by ASAN_OPTIONS, a value wins.
extern "C" const char* __asan_default_options() { return "new_delete_type_mismatch=0"; }

extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libQt6WebEngineCore.so\n"
           "leak:libfontconfig.so\n"
           "leak:libudev.so\n";
}
