// The canvas expects COM to be initialised on its thread, as the program does at start-up.
#include <objbase.h>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  const bool initialised = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
  const int result = RUN_ALL_TESTS();
  if (initialised) CoUninitialize();
  return result;
}
