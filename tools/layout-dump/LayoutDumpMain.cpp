// layout-dump: see LayoutDumpTool.h.
#include <iostream>
#include <string>
#include <vector>

#include "tools/layout-dump/LayoutDumpTool.h"

// Hands over the arguments after the program's name, with messages going to standard error.
int main(int argc, char** argv) {
  return orvel::RunLayoutDump(std::vector<std::string>(argv + 1, argv + argc), std::cerr);
}
