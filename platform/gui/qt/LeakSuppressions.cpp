// What LeakSanitizer is not to report of a program on this backend, in a build with the
// sanitizers: memory that the libraries under Qt keep until the process ends, none of it
// ours. LeakSanitizer asks every program for these (a weak hook of its runtime), so the
// programs and tests need no setting in their environment.
#if defined(__SANITIZE_ADDRESS__)

extern "C" const char* __lsan_default_suppressions();

extern "C" const char* __lsan_default_suppressions() {
    // libdbus's read buffer of the session bus connection that Qt's D-Bus thread holds for
    // the accessibility bridge on X11 and Wayland (1032 bytes, once); offscreen has none.
    return "leak:libdbus-1.so\n";
}

#endif
