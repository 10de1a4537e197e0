#pragma once
// Writes a tree of TOML values as TOML text that the parser reads back as the same tree. Lines
// end with CR LF and are never indented; plain pairs come before the sections of a table.
#include <string>
#include <string_view>
#include <vector>

#include "toml/TOMLTypes.h"

namespace tomllib {

class TTOMLSerializer {
 public:
  // The TOML text of the value (a table is written as a whole document).
  std::string Serialize(const TTOMLValue& value);

 private:
  void WriteValue(const TTOMLValue& value);
  void WriteString(std::string_view text, bool isKey);
  void WriteKey(std::string_view key);
  void WriteFloat(double value);
  void WriteDateTime(const TTOMLDateTime& value);
  void WriteArray(const TTOMLArray& array);
  void WriteInlineTable(const TTOMLTable& table);
  void WriteTableBlock(const TTOMLTable& table);
  void WritePath(std::string_view key);

  std::string Builder;
  std::vector<std::string_view> KeyPath;  // keys of the tables around the one being written, outermost first
};

std::string SerializeTOML(const TTOMLValue& value);
// Writes the serialized text to the file through a temporary file in the same folder that is
// renamed over the target, so an interruption leaves the old file or the new one, never a mix.
// Always true; failures raise platform::EFileError.
bool SaveToFile(const TTOMLValue& value, std::string_view fileName);

}  // namespace tomllib
