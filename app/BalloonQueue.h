#pragma once
// The one queue of the program's balloon notifications. A tray icon shows one balloon at a time
// and a new one replaces the old at once, so every part of the program posts here instead: the
// balloons are shown one after another in posting order, each for its own time-out, and a click
// on the current one runs its action.
//
// The queue knows the tray icon and its timer only through the two small interfaces below, so its
// rules run (and are tested) without a window; BalloonQueueTray.h binds them to the GUI layer.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>

namespace korvane {

// The message of the error raised for a missing tray icon.
inline constexpr const char* kBalloonTrayMissing = "ATray must not be nil";
// The time-out of a balloon posted with 0.
inline constexpr int32_t kDefaultBalloonTimeout = 5000;

// What the queue needs of a tray icon.
class TBalloonTray {
 public:
  virtual ~TBalloonTray() = default;
  // Copies the four values into the icon's balloon fields and shows the balloon. Flags are the
  // balloon icon: 0 none, 1 information, 2 warning, 3 error.
  virtual void ShowBalloon(const std::string& title, const std::string& text, int32_t flags, int32_t timeoutMs) = 0;
};

// What the queue needs of a timer whose ticks arrive through the message loop.
class TBalloonTimer {
 public:
  virtual ~TBalloonTimer() = default;
  virtual void SetInterval(uint32_t milliseconds) = 0;
  virtual void SetEnabled(bool enabled) = 0;
  // The handler of every tick; an empty function removes it.
  virtual void SetOnTimer(std::function<void()> onTimer) = 0;
};

// One queued balloon.
class TBalloonQueueEntry {
 public:
  TBalloonQueueEntry(std::string title, std::string text, int32_t flags, std::function<void()> onClick,
                     int32_t timeout);

  std::string Title;
  std::string Text;
  int32_t Flags;                  // the balloon icon: 0 none, 1 information, 2 warning, 3 error
  std::function<void()> OnClick;  // run when the user clicks the balloon; may be empty
  int32_t Timeout;                // milliseconds the balloon stays current
};

class TBalloonQueue {
 public:
  // Raises std::invalid_argument with kBalloonTrayMissing when the tray is missing (and the same
  // kind of error for a missing timer). The timer starts disabled at 5000 ms.
  TBalloonQueue(std::unique_ptr<TBalloonTray> tray, std::unique_ptr<TBalloonTimer> timer);
  // Shows nothing more and runs no action; frees the queued balloons and the current one.
  ~TBalloonQueue();

  TBalloonQueue(const TBalloonQueue&) = delete;
  TBalloonQueue& operator=(const TBalloonQueue&) = delete;

  // Queues a balloon (time-out 0 means kDefaultBalloonTimeout) and shows it when nothing is
  // current.
  void Show(std::string title, std::string text, int32_t flags, std::function<void()> onClick, int32_t timeoutMs);
  // The current balloon was clicked: it ends and its action runs, then the next one is shown. An
  // action that raises passes its error on, after the next balloon was shown.
  void HandleClick();
  // Frees every queued balloon (not the current one).
  void Clear();

  // The balloon on screen, or null.
  const TBalloonQueueEntry* Current() const { return current_.get(); }
  // Balloons waiting behind the current one.
  size_t QueuedCount() const { return queue_.size(); }

 private:
  void ShowNext();
  // Ends the current balloon, by its time-out (clicked false) or by a click.
  void Finish(bool clicked);

  std::unique_ptr<TBalloonTray> tray_;
  std::deque<std::unique_ptr<TBalloonQueueEntry>> queue_;  // oldest first
  std::unique_ptr<TBalloonQueueEntry> current_;
  std::unique_ptr<TBalloonTimer> timer_;  // ends the current balloon
  bool destroying_ = false;               // set at the start of the destructor
  bool finishing_ = false;                // a balloon is being ended and its action runs
};

}  // namespace korvane
