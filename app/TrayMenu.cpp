/*
 * Maps the project state to the tray menu's enabled entries and to balloon requests, touching no
 * window.
 */
#include "app/TrayMenu.h"

#include "app/Project.h"
#include "platform/log/Format.h"

namespace korvane {

namespace {
constexpr int32_t kProjectBalloonTimeout = 10000;
constexpr int32_t kRefreshedBalloonTimeout = 8000;
}  // namespace

TTrayMenuState TrayMenuStateFor(const TProjectState& state) {
  const bool failed = !state.ProjectLoadError.empty();
  // Project data enables Updates and Project; a load error enables RetryProjects and RetryTimer.
  return {state.ProjectDataAvailable, state.ProjectDataAvailable, failed, failed};
}

std::optional<TBalloonRequest> StartupProjectBalloon(const TProjectState& state) {
  if (state.ProjectLoadError.empty()) return std::nullopt;
  // At start, a cache in use gives an information balloon; with no cache, the balloon is a
  // warning.
  if (state.ProjectDataCached)
    return TBalloonRequest{tray::SProjectDataTitle, tray::SProjectDataCached, kBalloonInformation,
                           kProjectBalloonTimeout};
  return TBalloonRequest{tray::SProjectDataTitle, tray::SProjectDataNoCache, kBalloonWarning, kProjectBalloonTimeout};
}

TBalloonRequest RetryProjectsBalloon(bool succeeded, const TProjectState& state) {
  if (succeeded)
    return {tray::SProjectDataTitle, tray::SProjectDataRefreshed, kBalloonInformation, kRefreshedBalloonTimeout};
  // After a failed retry, the cache balloon is a warning; without a cache, the error text fills
  // the %s.
  if (state.ProjectDataCached)
    return {tray::SProjectDataTitle, tray::SProjectDataCached, kBalloonWarning, kProjectBalloonTimeout};
  return {tray::SProjectDataTitle, platform::FormatText(tray::SProjectDataLoadFailed, state.ProjectLoadError),
          kBalloonWarning, kProjectBalloonTimeout};
}

}  // namespace korvane
