#include "engine/base/StringId.h"

#include <deque>
#include <iterator>
#include <stdexcept>
#include <unordered_map>

#include "engine/base/StrUtils.h"

namespace orvel {
namespace {

constexpr const char* kPredefinedNames[] = {
#define ORVEL_STRING_ID(identifier, text) text,
#include "engine/base/StringIdNames.inc"
#undef ORVEL_STRING_ID
};
static_assert(std::size(kPredefinedNames) == kPredefinedNameCount);

class TNameTable {
 public:
  TNameTable() {
    // Room for the predefined names and the first pages' own ones: the table is built once per
    // process, and growing it step by step rehashes every name again each time.
    ids_.reserve(kPredefinedNameCount + 512);
    for (const char* name : kPredefinedNames) Append(name);
    // Both follow the predefined names directly; other modules rely on these two ids.
    if (Intern("") != EmptyNameId || Intern("*") != StarNameId) {
      throw std::logic_error("the predefined name table holds a duplicate name");
    }
  }

  int32_t Intern(std::string_view name) {
    // Most names arrive in lower case already; look them up without a folded copy.
    if (auto found = ids_.find(name); found != ids_.end()) return found->second;
    std::string folded = AsciiLowerCase(name);
    if (folded != name) {
      if (auto found = ids_.find(folded); found != ids_.end()) return found->second;
    }
    return Append(std::move(folded));
  }

  const std::string& Name(int32_t id) const {
    static const std::string kNone;
    if (id < 0 || static_cast<size_t>(id) >= names_.size()) return kNone;
    return names_[static_cast<size_t>(id)];
  }

  int32_t Count() const { return static_cast<int32_t>(names_.size()); }

 private:
  int32_t Append(std::string name) {
    const auto id = static_cast<int32_t>(names_.size());
    // A deque keeps its elements in place as it grows, so the map's keys can view them.
    names_.push_back(std::move(name));
    ids_.emplace(names_.back(), id);
    return id;
  }

  std::deque<std::string> names_;                      // IdNames: the name of each id, in id order
  std::unordered_map<std::string_view, int32_t> ids_;  // NameIds: views into names_
};

TNameTable& Table() {
  // Built on first use, which is before any other engine code can ask for an id.
  static TNameTable table;
  return table;
}

}  // namespace

int32_t InternName(std::string_view name) { return Table().Intern(name); }

const std::string& NameOfId(int32_t id) { return Table().Name(id); }

int32_t NameCount() { return Table().Count(); }

}  // namespace orvel
