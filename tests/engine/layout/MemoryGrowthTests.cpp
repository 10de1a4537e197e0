// The memory a page takes grows linearly with the page: shapes of engine/testing/generators/WorkShapes.h at
// two sizes, the second twice the first, built and laid out at 800 px. What is counted is the
// largest number of bytes the process held on the heap at once while the page was built and laid
// out (this test program counts every allocation); counts, never times.
#include <gtest/gtest.h>
#include <malloc.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string_view>

#include "engine/dom/Document.h"
#include "engine/layout/LayoutClasses.h"
#include "engine/testing/doubles/TestContainer.h"
#include "engine/testing/generators/WorkShapes.h"

namespace {

// The bytes held now, and the most held since the last Reset.
struct THeapCount {
  int64_t Held = 0;
  int64_t Peak = 0;
  void Add(void* memory) {
    if (memory == nullptr) return;
    Held += static_cast<int64_t>(malloc_usable_size(memory));
    Peak = std::max(Peak, Held);
  }
  void Remove(void* memory) {
    if (memory != nullptr) Held -= static_cast<int64_t>(malloc_usable_size(memory));
  }
};
THeapCount HeapCount;  // the program works on one thread

void* Allocate(size_t size) {
  void* memory = std::malloc(size == 0 ? 1 : size);
  if (memory == nullptr) throw std::bad_alloc();
  HeapCount.Add(memory);
  return memory;
}

void* AllocateAligned(size_t size, std::align_val_t alignment) {
  const auto align = static_cast<size_t>(alignment);
  void* memory = std::aligned_alloc(align, (std::max<size_t>(size, 1) + align - 1) / align * align);
  if (memory == nullptr) throw std::bad_alloc();
  HeapCount.Add(memory);
  return memory;
}

void Release(void* memory) {
  HeapCount.Remove(memory);
  std::free(memory);
}

}  // namespace

void* operator new(size_t size) { return Allocate(size); }
void* operator new[](size_t size) { return Allocate(size); }
void* operator new(size_t size, std::align_val_t alignment) { return AllocateAligned(size, alignment); }
void* operator new[](size_t size, std::align_val_t alignment) { return AllocateAligned(size, alignment); }
void operator delete(void* memory) noexcept { Release(memory); }
void operator delete[](void* memory) noexcept { Release(memory); }
void operator delete(void* memory, size_t) noexcept { Release(memory); }
void operator delete[](void* memory, size_t) noexcept { Release(memory); }
void operator delete(void* memory, std::align_val_t) noexcept { Release(memory); }
void operator delete[](void* memory, std::align_val_t) noexcept { Release(memory); }
void operator delete(void* memory, size_t, std::align_val_t) noexcept { Release(memory); }
void operator delete[](void* memory, size_t, std::align_val_t) noexcept { Release(memory); }
// The library's temporary buffers come from the forms that answer null instead of throwing: they are
// counted and freed here too.
void* operator new(size_t size, const std::nothrow_t&) noexcept {
  try {
    return Allocate(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void* operator new[](size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void* operator new(size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  try {
    return AllocateAligned(size, alignment);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void* operator new[](size_t size, std::align_val_t alignment, const std::nothrow_t& tag) noexcept {
  return operator new(size, alignment, tag);
}
void operator delete(void* memory, const std::nothrow_t&) noexcept { Release(memory); }
void operator delete[](void* memory, const std::nothrow_t&) noexcept { Release(memory); }
void operator delete(void* memory, std::align_val_t, const std::nothrow_t&) noexcept { Release(memory); }
void operator delete[](void* memory, std::align_val_t, const std::nothrow_t&) noexcept { Release(memory); }

namespace orvel {
namespace {

const TOrvelWorkShape& Shape(std::string_view name) {
  for (const TOrvelWorkShape& shape : WorkShapes()) {
    if (shape.Name == name) return shape;
  }
  ADD_FAILURE() << "no shape " << name;
  return WorkShapes().front();
}

// The most heap the page of the shape took at once, built and laid out, beyond what was held before.
int64_t PeakBytesOf(const TOrvelWorkShape& shape, int size) {
  RegisterLayoutClasses();
  const std::string page = shape.Make(size);
  TOrvelTestContainer host;
  host.SetViewport(800, 600);
  const int64_t before = HeapCount.Held;
  HeapCount.Peak = before;
  {
    const auto document = TOrvelDocument::CreateFromHtml(page, &host, "", "");
    document->Layout(800);
  }
  return HeapCount.Peak - before;
}

// The stress pages of the memory a page takes per element: a paragraph with generated content
// before and after it, and rules that all match every element of their class (every element used
// to gather every rule's block until its values were computed: n rules on n elements took n² of
// memory).
TEST(MemoryGrowth, PagesTakeMemoryInProportionToTheirSize) {
  const struct {
    std::string_view Shape;
    int Size;
  } cases[] = {{"generated-paragraphs", 4000}, {"class-rules", 3000}};
  for (const auto& c : cases) {
    const int64_t small = PeakBytesOf(Shape(c.Shape), c.Size);
    const int64_t large = PeakBytesOf(Shape(c.Shape), c.Size * 2);
    std::printf("%.*s: %lld bytes at size %d (%lld per unit), %lld bytes at size %d\n",
                static_cast<int>(c.Shape.size()), c.Shape.data(), static_cast<long long>(small), c.Size,
                static_cast<long long>(small / c.Size), static_cast<long long>(large), c.Size * 2);
    EXPECT_GT(small, 0) << c.Shape;
    // The thread's arena takes its memory in groups of a megabyte or two: a little more than twice.
    EXPECT_LE(static_cast<double>(large), 2.4 * static_cast<double>(small))
        << c.Shape << ": " << small << " bytes at size " << c.Size << ", " << large << " at size " << c.Size * 2;
  }
}

}  // namespace
}  // namespace orvel
