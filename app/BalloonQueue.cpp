/*
 * Keeps exactly one balloon current. Show queues an entry and starts it when the queue is idle.
 * ShowNext moves the oldest entry to current, arms the timer with its time-out and hands it to the
 * tray. Finish, reached by a timer tick or a click, ends the current balloon and starts the next.
 * The destroying_ and finishing_ flags stop calls made from a handler or an action from starting a
 * second balloon or touching a queue that is being torn down.
 */
#include "app/BalloonQueue.h"

#include <algorithm>
#include <stdexcept>

namespace korvane {

TBalloonQueueEntry::TBalloonQueueEntry(std::string title, std::string text, int32_t flags,
                                       std::function<void()> onClick, int32_t timeout)
    : Title(std::move(title)), Text(std::move(text)), Flags(flags), OnClick(std::move(onClick)), Timeout(timeout) {}

TBalloonQueue::TBalloonQueue(std::unique_ptr<TBalloonTray> tray, std::unique_ptr<TBalloonTimer> timer)
    : tray_(std::move(tray)), timer_(std::move(timer)) {
  if (!tray_) throw std::invalid_argument(kBalloonTrayMissing);
  if (!timer_) throw std::invalid_argument("ATimer must not be nil");
  timer_->SetEnabled(false);
  timer_->SetInterval(kDefaultBalloonTimeout);
  timer_->SetOnTimer([this] { Finish(false); });
}

TBalloonQueue::~TBalloonQueue() {
  // This is set first so that nothing run during teardown shows or finishes a balloon. The timer
  // is stopped and unhooked before the entries are freed.
  destroying_ = true;
  timer_->SetEnabled(false);
  timer_->SetOnTimer(nullptr);
  timer_.reset();
  queue_.clear();
  current_.reset();
}

void TBalloonQueue::Show(std::string title, std::string text, int32_t flags, std::function<void()> onClick,
                         int32_t timeoutMs) {
  if (destroying_) return;
  queue_.push_back(std::make_unique<TBalloonQueueEntry>(std::move(title), std::move(text), flags, std::move(onClick),
                                                        timeoutMs == 0 ? kDefaultBalloonTimeout : timeoutMs));
  // While an action runs, finishing_ keeps the new entry in the queue, and Finish shows it once
  // the action returns.
  if (!current_ && !finishing_) ShowNext();
}

void TBalloonQueue::HandleClick() { Finish(true); }

void TBalloonQueue::Clear() { queue_.clear(); }

void TBalloonQueue::ShowNext() {
  if (destroying_ || finishing_ || current_ || queue_.empty()) return;
  current_ = std::move(queue_.front());
  queue_.pop_front();
  timer_->SetEnabled(false);
  // A negative time-out would wrap to an interval of weeks; the shortest one ends it instead.
  timer_->SetInterval(static_cast<uint32_t>(std::max<int32_t>(current_->Timeout, 1)));
  timer_->SetEnabled(true);
  tray_->ShowBalloon(current_->Title, current_->Text, current_->Flags, current_->Timeout);
}

void TBalloonQueue::Finish(bool clicked) {
  if (destroying_ || !current_) return;
  finishing_ = true;
  timer_->SetEnabled(false);
  std::function<void()> action;
  // Only a click takes the action; a time-out ends the balloon without running it. The action is
  // moved out and current_ is cleared first, so Current() is null while it runs and the entry is
  // gone even if it throws.
  if (clicked) action = std::move(current_->OnClick);
  current_.reset();
  if (action && !destroying_) {
    try {
      action();
    } catch (...) {
      // The error goes on to the caller, but the balloons behind this one must not wait for a
      // later post to be shown.
      finishing_ = false;
      if (!destroying_) ShowNext();
      throw;
    }
  }
  finishing_ = false;
  if (!destroying_) ShowNext();
}

}  // namespace korvane
