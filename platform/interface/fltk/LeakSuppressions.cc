// Fontconfig, which FLTK's Xft text drawing uses, keeps its font patterns
// and caches until the process ends and frees them only in FcFini(), which
// must not run while Xft may still hold them. Leak checks in sanitizer
// builds are told so here, and report the program's own leaks only.
#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
#endif
