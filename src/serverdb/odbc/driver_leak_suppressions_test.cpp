// The psqlODBC driver keeps a few hundred bytes of a statement that failed inside a
// transaction (the DXQ texts that PostgreSQL cannot parse); the leak is the driver's,
// not this binary's, and the sanitizer build of the tests must not fail on it.

extern "C" const char* __lsan_default_suppressions();

extern "C" const char* __lsan_default_suppressions() { return "leak:psqlodbcw.so\n"; }
