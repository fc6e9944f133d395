// Built into the test programs of a ThreadSanitizer build only: run by hand, a test program reads
// the options ctest gives it, above all the suppressions for the uninstrumented Qt and system
// libraries, without which every run reports Qt's own hand-overs between its threads.
// TSAN_OPTIONS still sets any of them for one run.
extern "C" __attribute__((visibility("default"), used)) char const* __tsan_default_options()
{
    return ZYL4_TSAN_OPTIONS;
}
