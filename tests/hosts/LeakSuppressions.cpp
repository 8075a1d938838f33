// What the leak checker of a sanitizer build leaves out: memory that the system's font
// configuration library keeps for the life of the process once Qt has loaded it for the
// windows of a library that a test host loads. Without a sanitizer nothing calls this.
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
