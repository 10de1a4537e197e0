#pragma once
// The main program: the start-up sequence, the message loop and the shutdown sequence.

namespace korvane {

// Exit code of a normal end, of a second instance and of the end without winget.exe. An error
// that escapes start-up, and settings that cannot be saved at shutdown, end the program with 217
// (platform::gui::kExitCodeUncaughtError).
constexpr int kExitNormal = 0;

int RunProgram();

}  // namespace korvane
