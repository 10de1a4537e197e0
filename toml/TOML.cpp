/*
 * Gives the application a small front to the TOML code: the value constructors each return a newly
 * allocated value owned by the caller, and the file entry points forward to the parser's ParseFile
 * and the serializer's SaveToFile.
 */
#include "toml/TOML.h"

#include "toml/TOMLParser.h"
#include "toml/TOMLSerializer.h"

namespace tomllib {

std::unique_ptr<TTOMLString> TOMLString(std::string text) { return std::make_unique<TTOMLString>(std::move(text)); }
std::unique_ptr<TTOMLInteger> TOMLInteger(int64_t value) { return std::make_unique<TTOMLInteger>(value); }
std::unique_ptr<TTOMLBoolean> TOMLBoolean(bool value) { return std::make_unique<TTOMLBoolean>(value); }
std::unique_ptr<TTOMLTable> TOMLTable() { return std::make_unique<TTOMLTable>(); }

// Whatever ParseFile throws reaches the caller unchanged.
std::unique_ptr<TTOMLTable> ParseTOMLFile(std::string_view fileName) { return ParseFile(fileName); }
bool SaveTOMLFile(const TTOMLValue& value, std::string_view fileName) { return SaveToFile(value, fileName); }

}  // namespace tomllib
