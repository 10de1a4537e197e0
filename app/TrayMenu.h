#pragma once
// What the tray window decides without a window: which menu entries the project-data state
// enables, and which balloon tells the user about the project data at start and after a retry.
#include <cstdint>
#include <optional>
#include <string>

namespace korvane {

class TProjectState;

// The tray window's texts, named after their resource-string keys (tray.<key in lower case>).
namespace tray {
inline constexpr char SProjectDataTitle[] = "Projektdaten nicht erreichbar";
inline constexpr char SProjectDataCached[] =
    "Der Projektserver ist nicht erreichbar. Es werden zwischengespeicherte Projektdaten verwendet.";
inline constexpr char SProjectDataNoCache[] =
    "Der Projektserver ist nicht erreichbar und es gibt noch keinen Cache. Projektfunktionen bleiben deaktiviert.";
inline constexpr char SProjectDataRefreshed[] = "Projektdaten wurden erfolgreich aktualisiert.";
inline constexpr char SProjectDataLoadFailed[] = "Projektdaten konnten nicht geladen werden: %s";
inline constexpr char SUninstallQuestion[] = "Sind Sie sicher, dass Sie diese Anwendung deinstallieren wollen?";
inline constexpr char SSourceMissingQuestion[] =
    "Die Korvane Quelle wurde nicht konfiguriert. Soll diese wieder hinzugefügt werden? Dafür werden "
    "Administratorrechte benötigt.";
inline constexpr char SSourceAddFailed[] =
    "Korvane Quelle konnte nicht installiert werden. Bitte wenden Sie sich per Ticket an die Korvane IT.";
inline constexpr char SSelfUpdateTitle[] = "KorvanePackageUpdater Aktualisierung";
inline constexpr char SSelfUpdateText[] =
    "KorvanePackageUpdater kann aktualisiert werden. Hier klicken um das Update auf \"%s\" auszuführen";
}  // namespace tray

// Balloon icons of the tray window's balloons.
inline constexpr int32_t kBalloonInformation = 1;
inline constexpr int32_t kBalloonWarning = 2;

// The menu entries and the retry timer that depend on the project data.
struct TTrayMenuState {
  bool Updates = false;        // "Updates anzeigen"
  bool Project = false;        // "Projekt wechseln"
  bool RetryProjects = false;  // "Projektdaten erneut laden"
  bool RetryTimer = false;     // the retry every 300000 ms
  bool operator==(const TTrayMenuState&) const = default;
};

// At creation: the project entries with project data, the retry entry and its timer after a
// failed download.
TTrayMenuState TrayMenuStateFor(const TProjectState& state);

// A balloon to queue (without a click action).
struct TBalloonRequest {
  std::string Title;
  std::string Text;
  int32_t Flags = 0;
  int32_t Timeout = 0;  // milliseconds
  bool operator==(const TBalloonRequest&) const = default;
};

// At creation: after a failed download, the balloon that says whether the cache stands in.
std::optional<TBalloonRequest> StartupProjectBalloon(const TProjectState& state);

// After a retry that the user asked for (the timer's retries stay silent): success, or the
// cache in use, or the download's error.
TBalloonRequest RetryProjectsBalloon(bool succeeded, const TProjectState& state);

}  // namespace korvane
