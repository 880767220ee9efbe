// Built into every program of a sanitised build. Leaks inside system
// libraries the game loads but does not own (the desktop bus SDL talks to
// under X11, the GL driver) are theirs; our own code gets no entries here.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n"
           "leak:libX11.so\n"
           "leak:libGLX_mesa.so\n"
           "leak:swrast_dri.so\n";
}

// The leak checker follows the dynamic TLS blocks of loaded libraries by
// watching __tls_get_addr; with this glibc it can record a block from a
// nonsense address (the GL driver's JIT asks for TLS in ways it misreads),
// and its scan at exit then crashes instead of reporting. Blocks it does not
// follow are only the loaded libraries' own, whose leaks are theirs above.
extern "C" const char* __asan_default_options() { return "intercept_tls_get_addr=0"; }
