// A program on POSIX systems has no resources of its own.
#include "engine/view/HostFiles.h"

namespace orvel {

std::unique_ptr<TOrvelResourceReader> CreateProgramResourceReader() {
  return std::make_unique<TOrvelMemoryResourceReader>();
}

}  // namespace orvel
