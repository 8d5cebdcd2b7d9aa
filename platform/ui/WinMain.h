#pragma once
// The program's entry point as the framework runs it: the framework's start,
// then InitInstance and ExitInstance (or the message loop) of the one application object.

namespace platform {

// Runs the application object; returns the process exit code.
int runProgram(int argc, char** argv);

} // namespace platform
