// Entry point of KorvanePackageUpdater.exe.
#include <windows.h>

#include "app/Program.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) { return korvane::RunProgram(); }
