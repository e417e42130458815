/*
 * Hands the arguments to RunFerrio and returns its result as exit code.
 */
#include "tool/startup/tool_run.h"

int main(int argc, char** argv) { return RunFerrio(argc, argv); }
