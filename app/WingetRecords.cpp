/*
 * Binds each record's fields to the JSON member names that the platform reader fills;
 * WingetOperation reads the source, self-update and install-result records one object at a time
 * and the installers as a list. InstalledVersion is read with ScalarText, so values that are not
 * text still arrive as text.
 */
#include "app/WingetRecords.h"

namespace korvane {

void TWingetSource::DefineProperties(platform::JsonProperties& p) {
  p.Text("Name", Name);
  p.Text("Argument", Argument);
  p.Text("SourceType", SourceType);
  p.Text("TrustLevel", TrustLevel);
  p.Boolean("Explicit", Explicit);
  p.Integer("Priority", Priority);
}

void TWingetInstaller::DefineProperties(platform::JsonProperties& p) {
  p.Text("Id", Id);
  p.Text("Name", Name);
  p.Text("Version", Version);
  p.Text("Source", Source);
  p.ScalarText("InstalledVersion", InstalledVersion);
  p.Boolean("IsUpdateAvailable", IsUpdateAvailable);
  p.Boolean("IsRoot", IsRoot);
}

void TWingetExtendedErrorCode::DefineProperties(platform::JsonProperties& p) {
  p.Text("Message", Message);
  p.Text("InnerException", InnerException);
  p.Text("TargetSite", TargetSite);
  p.Text("StackTrace", StackTrace);
  p.Text("HelpLink", HelpLink);
  p.Text("Source", Source);
  p.Integer("HResult", HResult);
}

void TWingetInstallResult::DefineProperties(platform::JsonProperties& p) {
  p.Text("Id", Id);
  p.Text("Name", Name);
  p.Text("Source", Source);
  p.Text("CorrelationData", CorrelationData);
  p.Integer("InstallerErrorCode", InstallerErrorCode);
  // The nested object is read into its own record. An HResult of 0 there is what InstallResult
  // takes as "no extended error".
  p.Record("ExtendedErrorCode", ExtendedErrorCode);
  p.Boolean("RebootRequired", RebootRequired);
  p.Text("Status", Status);
}

void TSelfUpdate::DefineProperties(platform::JsonProperties& p) {
  p.Text("InstalledVersion", InstalledVersion);
  p.Text("Id", Id);
  p.Boolean("IsUpdateAvailable", IsUpdateAvailable);
  p.Text("Version", Version);
}

}  // namespace korvane
