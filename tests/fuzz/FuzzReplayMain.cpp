// The main of a fuzz target built without libFuzzer (the native build): the driver's options
// (FuzzDriver.cpp) are all it runs.
#include <cstdio>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);

int main(int argc, char** argv) {
  // Ends the process when it finds --replay or --write-seeds.
  LLVMFuzzerInitialize(&argc, &argv);
  std::fprintf(stderr, "usage: %s --replay | --write-seeds DIR (tools/fuzz fuzzes with the fuzz preset)\n", argv[0]);
  return 2;
}
