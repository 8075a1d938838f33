// What the leak checker of a sanitizer build leaves out: memory that the system's font
// configuration library keeps for the life of the process once Qt has loaded it for the
// windows of a library that a test host loads. Without a sanitizer nothing calls this.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}
