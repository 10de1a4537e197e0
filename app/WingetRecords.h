#pragma once
// The records that the helper script's JSON answers are read into. Property names are the JSON
// member names.
#include <cstdint>
#include <string>

#include "platform/json/JsonRecord.h"

namespace korvane {

// The answer of the source modes.
class TWingetSource : public platform::JsonRecord {
 public:
  std::string Name;
  std::string Argument;
  std::string SourceType;
  std::string TrustLevel;
  bool Explicit = false;
  int32_t Priority = 0;

  void DefineProperties(platform::JsonProperties& p) override;
};

// One element of the installer and update answers.
class TWingetInstaller : public platform::JsonRecord {
 public:
  std::string Id;
  std::string Name;
  std::string Version;  // the version that winget offers
  std::string Source;
  std::string InstalledVersion;  // any JSON scalar, as its text; empty when absent or null
  bool IsUpdateAvailable = false;
  bool IsRoot = false;  // False: the package is a dependency of another

  void DefineProperties(platform::JsonProperties& p) override;
};

class TWingetInstallers : public platform::JsonList<TWingetInstaller> {};

class TWingetExtendedErrorCode : public platform::JsonRecord {
 public:
  std::string Message;
  std::string InnerException;
  std::string TargetSite;
  std::string StackTrace;
  std::string HelpLink;
  std::string Source;
  int32_t HResult = 0;

  void DefineProperties(platform::JsonProperties& p) override;
};

// One line of the install run.
class TWingetInstallResult : public platform::JsonRecord {
 public:
  std::string Id;
  std::string Name;
  std::string Source;
  std::string CorrelationData;
  int32_t InstallerErrorCode = 0;
  TWingetExtendedErrorCode ExtendedErrorCode;
  bool RebootRequired = false;
  std::string Status;

  void DefineProperties(platform::JsonProperties& p) override;
};

// The answer of the self-update check.
class TSelfUpdate : public platform::JsonRecord {
 public:
  std::string InstalledVersion;
  std::string Id;
  bool IsUpdateAvailable = false;
  std::string Version;

  void DefineProperties(platform::JsonProperties& p) override;
};

}  // namespace korvane
