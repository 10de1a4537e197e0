// The native build reads the single-byte code pages from the built-in tables and the East Asian
// ones through iconv; tests are its only user.
#include <errno.h>
#include <iconv.h>

#include "engine/html/CodePages.h"

namespace orvel {

namespace {

// iconv's names for the multi-byte Windows code pages a page may declare.
const char* IconvName(std::uint16_t codePage) {
  switch (codePage) {
    case 932:
      return "CP932";
    case 936:
      return "GBK";
    case 949:
      return "UHC";
    case 950:
      return "BIG5";
    case 20932:
      return "EUC-JP";
    default:
      return nullptr;
  }
}

// Owns one iconv descriptor.
class IconvHandle {
 public:
  explicit IconvHandle(const char* from) : handle_(iconv_open("UTF-8", from)) {}
  ~IconvHandle() {
    if (valid()) iconv_close(handle_);
  }
  IconvHandle(const IconvHandle&) = delete;
  IconvHandle& operator=(const IconvHandle&) = delete;
  bool valid() const { return handle_ != reinterpret_cast<iconv_t>(-1); }
  iconv_t get() const { return handle_; }

 private:
  iconv_t handle_;
};

}  // namespace

bool ConvertCodePageToUtf8(std::string_view bytes, std::uint16_t codePage, std::string& text) {
  if (const TSingleByteCodePage* table = FindSingleByteCodePage(codePage)) {
    text = SingleByteToUtf8(bytes, *table);
    return true;
  }
  const char* name = IconvName(codePage);
  if (name == nullptr) return false;
  IconvHandle converter(name);
  if (!converter.valid()) return false;

  std::string result;
  char buffer[4096];
  char* in = const_cast<char*>(bytes.data());
  size_t inLeft = bytes.size();
  // Every pass either consumes input, fills the buffer or replaces one byte, so the loop ends.
  while (inLeft > 0) {
    char* out = buffer;
    size_t outLeft = sizeof buffer;
    const size_t done = iconv(converter.get(), &in, &inLeft, &out, &outLeft);
    result.append(buffer, static_cast<size_t>(out - buffer));
    if (done != static_cast<size_t>(-1) || errno == E2BIG) continue;
    // A byte that starts no valid sequence, or a sequence cut by the end: one replacement
    // character for the byte, and the conversion starts afresh after it.
    result += "\xEF\xBF\xBD";
    ++in;
    --inLeft;
    iconv(converter.get(), nullptr, nullptr, nullptr, nullptr);
  }
  text = std::move(result);
  return true;
}

std::uint16_t SystemAnsiCodePage() { return 1252; }

}  // namespace orvel
