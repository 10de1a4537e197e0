#pragma once
// The main program: the start-up sequence, the message loop and the shutdown sequence.

namespace korvane {

// Exit codes of the process.
constexpr int kExitNormal = 0;
constexpr int kExitStartupError = 217;  // an error escaped start-up before the message loop

int RunProgram();

}  // namespace korvane
