#pragma once
// Orvel.HostFiles: where the host object reads the bytes of files and of the program's own
// resources, behind two small interfaces so that the host is tested on Linux with files and
// resources held in memory. The product reads the disk and the program file's raw-data (RCDATA)
// resources.
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace orvel {

class TOrvelFileReader {
 public:
  virtual ~TOrvelFileReader() = default;
  // The whole content of the file; false when it cannot be read.
  virtual bool ReadFile(std::string_view path, std::string& bytes) = 0;
};

// The files on disk.
class TOrvelDiskFileReader : public TOrvelFileReader {
 public:
  bool ReadFile(std::string_view path, std::string& bytes) override;
};

// Files held in memory under their exact path.
class TOrvelMemoryFileReader : public TOrvelFileReader {
 public:
  void AddFile(std::string_view path, std::string_view bytes) { FFiles[std::string(path)] = bytes; }
  bool ReadFile(std::string_view path, std::string& bytes) override;

 private:
  std::map<std::string, std::string, std::less<>> FFiles;
};

// The program's own resources by name; names compare without regard to ASCII case, as resource
// names do on Windows.
class TOrvelResourceReader {
 public:
  virtual ~TOrvelResourceReader() = default;
  // The resource's bytes; false when there is no such resource.
  virtual bool ReadResource(std::string_view name, std::string& bytes) = 0;
};

// Resources held in memory.
class TOrvelMemoryResourceReader : public TOrvelResourceReader {
 public:
  void AddResource(std::string_view name, std::string_view bytes);
  bool ReadResource(std::string_view name, std::string& bytes) override;

 private:
  std::map<std::string, std::string, std::less<>> FResources;  // by lower-case name
};

// The raw-data (RCDATA) resources of the program file on Windows; elsewhere a program has none.
std::unique_ptr<TOrvelResourceReader> CreateProgramResourceReader();

}  // namespace orvel
