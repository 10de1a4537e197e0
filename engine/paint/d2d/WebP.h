#pragma once
// Orvel.WebP: the optional WebP decoder library, bound at run time. The program ships it beside
// itself as libwebp64.dll or libwebp.dll; without it WebP pictures do not show. Three of its
// functions are used: the size query, the decode to BGRA into a block that the library owns, and
// the free of that block. The decoding contract is platform-neutral (and tested with stand-ins);
// the binding is Windows only, made once per process on first use, on the GUI thread.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/paint/Canvas.h"

namespace orvel {

// The library's functions as it exports them.
struct TOrvelWebPFunctions {
  int (*GetInfo)(const uint8_t* data, size_t size, int* width, int* height) = nullptr;
  uint8_t* (*DecodeBGRA)(const uint8_t* data, size_t size, int* width, int* height) = nullptr;
  void (*Free)(void* block) = nullptr;

  bool IsComplete() const { return GetInfo != nullptr && DecodeBGRA != nullptr && Free != nullptr; }
};

// Decodes WebP data with the library's functions. The outputs start at 0 and null. False when the
// functions are not all there, when the size query rejects the data or when the decode gives no
// block. Otherwise pixels is the library's block of width x height BGRA pixels (rows of 4 x width
// bytes), premultiplied in place: alpha 0 makes the colour 0, alpha 255 leaves it, any other alpha
// a turns each colour channel c into (c x a + 127) div 255. The block goes back through Free.
bool DecodeWebPWith(const TOrvelWebPFunctions& library, const uint8_t* data, size_t size, int32_t& width,
                    int32_t& height, uint8_t*& pixels);

#ifdef _WIN32
// Loads "libwebp64.dll", else "libwebp.dll", by its full path in the folder (which ends in a path
// delimiter): never from the current folder or the search path, and the library's own imports come
// from its folder and the system folder only. When one loads, its three functions are looked up;
// the answer is the loaded module when all three are found, else null (the module is freed again).
// The caller owns the module (FreeLibrary).
void* BindWebPLibrary(const std::string& folder, TOrvelWebPFunctions& functions);

// Binds the library of the program file's folder, the first time only: the library is never looked
// for again, found or not, and stays loaded for the life of the process.
void LoadWebPLibrary();
// Whether the program's WebP library is loaded with all three functions (LoadWebPLibrary first).
bool IsWebPAvailable();
// DecodeWebPWith on the program's library; false when it is not available.
bool DecodeWebP(const uint8_t* data, size_t size, int32_t& width, int32_t& height, uint8_t*& pixels);
// Gives a block made by DecodeWebP back to the library; nothing for null or without the library.
void FreeWebPPixels(uint8_t* pixels);
// The canvas's WebP decoder over DecodeWebP and FreeWebPPixels.
TOrvelWebPDecoder WebPDecoder();
#endif

}  // namespace orvel
