/*
 * Holds the update rows and the lists that carry them: an owning list is filled through Add,
 * Installed and NotInstalled filter it into non-owning lists that point at the same rows, and
 * IdList turns a list into its text of ids and versions. Ids are compared and sorted by folding
 * only A to Z, so the result does not depend on the locale.
 */
#include "app/PackageUpdates.h"

#include <algorithm>
#include <stdexcept>

namespace korvane {

namespace {

char FoldAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// A fixed comparison, the same on every machine and locale: bytes with ASCII letters folded.
bool LessIgnoringAsciiCase(std::string_view a, std::string_view b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    // Casting to unsigned char makes bytes from 0x80 up sort after every ASCII character, whether
    // char is signed or not.
    return static_cast<unsigned char>(FoldAscii(x)) < static_cast<unsigned char>(FoldAscii(y));
  });
}

// Sorted, and a text equal to one already taken (ignoring case) is dropped; the first one stays.
std::vector<std::string> SortedDistinct(std::vector<std::string> texts) {
  // stable_sort keeps case-equal texts in insertion order, so unique, which keeps the first of
  // each run, keeps the one added first: b=1, A=2, a=2 sort to A=2, a=2, b=1 and then become A=2,
  // b=1.
  std::stable_sort(texts.begin(), texts.end(), LessIgnoringAsciiCase);
  texts.erase(std::unique(texts.begin(), texts.end(), SameTextIgnoringAsciiCase), texts.end());
  return texts;
}

}  // namespace

bool SameTextIgnoringAsciiCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && !LessIgnoringAsciiCase(a, b) && !LessIgnoringAsciiCase(b, a);
}

TPackageUpdate::TPackageUpdate(std::string id, std::string name, std::string installed, std::string update,
                               std::string description, bool isInstalled, bool isDependency)
    : id_(std::move(id)),
      name_(std::move(name)),
      installed_(std::move(installed)),
      update_(std::move(update)),
      description_(std::move(description)),
      isInstalled_(isInstalled),
      isDependency_(isDependency) {}

TPackageUpdates::TPackageUpdates(std::string excludedId, bool ownsObjects)
    : excludedId_(std::move(excludedId)), ownsObjects_(ownsObjects) {}

TPackageUpdates::~TPackageUpdates() {
  // The non-owning lists from Select hold these same pointers, so they must not be used once the
  // list they came from is gone.
  if (ownsObjects_) {
    for (TPackageUpdate* entry : items_) delete entry;
  }
}

void TPackageUpdates::Add(std::unique_ptr<TPackageUpdate> entry) {
  // A null or excluded entry, and one refused by the throw below, is freed when the unique_ptr
  // goes out of scope.
  if (!entry || entry->Id() == excludedId_) return;
  if (!ownsObjects_) throw std::logic_error("An entry handed over to a list that does not own its entries");
  items_.push_back(entry.release());
}

void TPackageUpdates::Add(TPackageUpdate* entry) {
  // An excluded pointer is not stored, so not even an owning list frees it; it stays with the
  // caller.
  if (!entry || entry->Id() == excludedId_) return;
  items_.push_back(entry);
}

std::unique_ptr<TPackageUpdates> TPackageUpdates::Select(bool installed) const {
  auto selection = std::make_unique<TPackageUpdates>(std::string(), false);
  for (TPackageUpdate* entry : items_) {
    if (entry->IsInstalled() == installed) selection->Add(entry);
  }
  return selection;
}

std::unique_ptr<TPackageUpdates> TPackageUpdates::Installed() const { return Select(true); }
std::unique_ptr<TPackageUpdates> TPackageUpdates::NotInstalled() const { return Select(false); }

std::string TPackageUpdates::IdList() const {
  std::vector<std::string> dependencies, others;
  for (const TPackageUpdate* entry : items_) {
    (entry->IsDependency() ? dependencies : others).push_back(entry->Id() + "=" + entry->Update());
  }
  std::string text;
  // Each group is sorted and cleared of repeats on its own, so an Id=Update text found among both
  // dependencies and others appears twice.
  for (const std::vector<std::string>* group : {&dependencies, &others}) {
    for (const std::string& item : SortedDistinct(*group)) {
      if (!text.empty()) text += ", ";
      text += item;
    }
  }
  return text;
}

}  // namespace korvane
