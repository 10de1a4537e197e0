#pragma once
// Holds one reference to a COM object. The interface may be only declared where the holder is
// declared: AddRef and Release are reached only where a holder is copied or destroyed, which the
// Windows sources do with the full interface in sight. So headers that hold Direct2D objects need
// not include the Windows headers (whose CreateFont and DrawText macros would rename the canvas's
// operations in every file that includes them).
#include <cstddef>
#include <utility>

namespace orvel {

template <class T>
class TOrvelComPtr {
 public:
  TOrvelComPtr() = default;
  TOrvelComPtr(std::nullptr_t) {}  // NOLINT: as a null pointer
  TOrvelComPtr(const TOrvelComPtr& other) : FPointer(other.FPointer) {
    if (FPointer != nullptr) FPointer->AddRef();
  }
  TOrvelComPtr(TOrvelComPtr&& other) noexcept : FPointer(std::exchange(other.FPointer, nullptr)) {}
  TOrvelComPtr& operator=(TOrvelComPtr other) noexcept {
    std::swap(FPointer, other.FPointer);
    return *this;
  }
  ~TOrvelComPtr() { Reset(); }

  // Takes a reference of its own to an object that the caller keeps.
  static TOrvelComPtr Share(T* pointer) {
    TOrvelComPtr result;
    result.FPointer = pointer;
    if (pointer != nullptr) pointer->AddRef();
    return result;
  }

  void Reset() {
    if (FPointer != nullptr) std::exchange(FPointer, nullptr)->Release();
  }
  T* Get() const { return FPointer; }
  T* operator->() const { return FPointer; }
  explicit operator bool() const { return FPointer != nullptr; }
  // For the creating call's out parameter: drops what is held first.
  T** Out() {
    Reset();
    return &FPointer;
  }
  void** OutVoid() { return reinterpret_cast<void**>(Out()); }

 private:
  T* FPointer = nullptr;
};

}  // namespace orvel
