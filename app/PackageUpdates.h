#pragma once
// The update list: the packages of the project that can be installed or updated, as the update
// window shows them and the install run hands them to the helper script.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace korvane {

// The program's own package: it updates itself through its own check, never through the list.
inline constexpr const char* kSelfPackageId = "Korvane.PackageUpdater";

// Package ids compared as winget does: ASCII letters without case, every other byte as it is.
bool SameTextIgnoringAsciiCase(std::string_view a, std::string_view b);

// One row of the update list; every field is fixed at creation.
class TPackageUpdate {
 public:
  TPackageUpdate(std::string id, std::string name, std::string installed, std::string update, std::string description,
                 bool isInstalled, bool isDependency);

  const std::string& Id() const { return id_; }
  const std::string& Name() const { return name_; }
  const std::string& Installed() const { return installed_; }  // "-" for a package to install
  const std::string& Update() const { return update_; }        // the version that will be installed
  const std::string& Description() const { return description_; }
  bool IsInstalled() const { return isInstalled_; }    // an update of an installed package
  bool IsDependency() const { return isDependency_; }  // comes first in the id lists

 private:
  std::string id_;
  std::string name_;
  std::string installed_;
  std::string update_;
  std::string description_;
  bool isInstalled_;
  bool isDependency_;
};

// The update list, in insertion order. An owning list frees its entries with itself; the lists
// that Installed and NotInstalled make only point at the entries of the list they came from.
class TPackageUpdates {
 public:
  TPackageUpdates(std::string excludedId, bool ownsObjects);
  ~TPackageUpdates();

  TPackageUpdates(const TPackageUpdates&) = delete;
  TPackageUpdates& operator=(const TPackageUpdates&) = delete;

  // Both ignore null and an entry whose Id is the excluded id (exact case). The first hands the
  // entry over to an owning list (std::logic_error for a list that does not own); the second
  // adds a pointer, which an owning list frees with itself.
  void Add(std::unique_ptr<TPackageUpdate> entry);
  void Add(TPackageUpdate* entry);

  size_t Count() const { return items_.size(); }
  const std::string& ExcludedId() const { return excludedId_; }
  bool OwnsObjects() const { return ownsObjects_; }
  TPackageUpdate* operator[](size_t index) const { return items_.at(index); }

  // New non-owning lists of the entries whose IsInstalled is True, respectively False, in order
  // (entries with an empty id are left out).
  std::unique_ptr<TPackageUpdates> Installed() const;
  std::unique_ptr<TPackageUpdates> NotInstalled() const;

  // "Id=Update" of every entry, dependencies first, each group sorted ignoring ASCII case and
  // without repeats, joined with ", ".
  std::string IdList() const;

  // The entries in order, for range-for.
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

 private:
  std::unique_ptr<TPackageUpdates> Select(bool installed) const;

  std::string excludedId_;
  std::vector<TPackageUpdate*> items_;
  bool ownsObjects_;
};

}  // namespace korvane
