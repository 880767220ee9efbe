// Built into every program of a sanitised build. Leaks inside system
// libraries the game loads but does not own (the desktop bus SDL talks to
// under X11, the GL driver) are theirs; our own code gets no entries here.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n"
           "leak:libX11.so\n"
           "leak:libGLX_mesa.so\n"
           "leak:swrast_dri.so\n";
}

// The leak check at exit walks each thread's dynamic TLS, and this release of
// the sanitizer runtime can read a GL driver thread's TLS table while that
// thread is exiting and crash in its own tracer ("Tracer caught signal 11")
// after every test has passed. Only libraries loaded at run time (the GL
// driver, SDL's back ends) have dynamic TLS, and their leaks are not ours.
extern "C" const char* __asan_default_options() { return "intercept_tls_get_addr=0"; }
