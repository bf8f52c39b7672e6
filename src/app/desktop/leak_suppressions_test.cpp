// LeakSanitizer's suppressions for the window tests: fontconfig keeps its caches for the
// life of the process on purpose (reached through Pango), which leak checks see as leaks.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n";
}
