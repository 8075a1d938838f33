// What the sanitizers of a sanitizer build leave out; without a sanitizer nothing calls these.
// The leak checker: memory that the system's font configuration library keeps for the life of
// the process once Qt has loaded it for the windows of a library that a test host loads.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

// The sanitizer runtime's record of the thread-local blocks of loaded libraries does not follow
// this C library's layout: at exit the leak checker may take a stale entry for a block and stop
// with a fault of its own, depending only on where the host's and the libraries' data happen to
// lie. The hosts leave those blocks to the checker's ordinary scan of each thread.
extern "C" const char* __asan_default_options()
{
    return "intercept_tls_get_addr=0";
}

// Debian's Qt and GLib are not built with the thread sanitizer: their own threads (Qt's thread
// pool, which the windows' event processing starts) hand work to each other through locks and
// atomics that the sanitizer cannot see, so that the memory they pass reads as raced on. The
// thread sanitizer's build leaves the calls from those libraries alone; every access of this
// project's code is still checked.
extern "C" const char* __tsan_default_suppressions()
{
    return "called_from_lib:libQt6Core.so.6\n"
           "called_from_lib:libQt6Gui.so.6\n"
           "called_from_lib:libQt6Widgets.so.6\n"
           "called_from_lib:libglib-2.0.so.0\n";
}
