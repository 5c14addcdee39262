// How the sanitizers behave in every program of the checked build, built into each program so
// that a test run through ctest, a test program started by hand and a fuzz target all check the
// same way, and no environment is needed. Options in ASAN_OPTIONS, UBSAN_OPTIONS or LSAN_OPTIONS
// still take precedence.

extern "C" {

// Leaks are reported at exit; a use of stack memory after its function returned and a global
// read before its initialiser ran are caught too. (strict_string_checks stays off: it makes
// strndup on a counted, unterminated buffer a finding, which the X keyboard library does under
// the accessibility test's X server.)
const char* __asan_default_options()
{
    return "detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1:"
           "strict_init_order=1";
}

// A finding stops the program with the stack that led to it (the code is also built so that
// nothing recovers), so the test or fuzz run that met it fails.
const char* __ubsan_default_options() { return "print_stacktrace=1:halt_on_error=1"; }

}  // extern "C"
