// Fontconfig, which Pango finds fonts through, keeps caches it never frees. Leak checking of a
// program that links the drawing layer would otherwise fail on memory that is not the
// program's; the sanitizer runtime reads these suppressions when it starts.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}
