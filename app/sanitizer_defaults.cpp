// Built into every program of a sanitised build. Leaks inside system
// libraries the game loads but does not own (the desktop bus SDL talks to
// under X11, the GL driver) are theirs; our own code gets no entries here.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n"
           "leak:libX11.so\n"
           "leak:libGLX_mesa.so\n"
           "leak:swrast_dri.so\n";
}
