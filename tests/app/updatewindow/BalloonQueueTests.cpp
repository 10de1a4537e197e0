/*
 * These tests drive TBalloonQueue through a fake tray and a manual timer, which both record into
 * one shared TBalloonLog. The queue shows one balloon at a time in posting order and sets the
 * timer to that balloon's time-out. Tick plays the timer's expiry, which moves the queue to the
 * next balloon. HandleClick ends the current balloon, runs its action and then shows the next one.
 * The tests cover ordering, clicks, nested posts, errors raised by actions, Clear, destruction and
 * a missing tray.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "app/BalloonQueue.h"

namespace korvane {
namespace {

// What the fakes saw, shared with the test (the queue owns the fakes).
struct TBalloonLog {
  std::vector<std::string> shown;  // "title|text|flags|timeout" per balloon shown
  uint32_t interval = 0;
  bool enabled = false;
  // Kept so Tick can fire it. After the queue is destroyed it is empty.
  std::function<void()> onTimer;
};

class TRecordingTray : public TBalloonTray {
 public:
  // Only a reference is held because the queue owns the fake, so the log must outlive the queue.
  explicit TRecordingTray(TBalloonLog& log) : log_(log) {}
  void ShowBalloon(const std::string& title, const std::string& text, int32_t flags, int32_t timeoutMs) override {
    log_.shown.push_back(title + "|" + text + "|" + std::to_string(flags) + "|" + std::to_string(timeoutMs));
  }

 private:
  TBalloonLog& log_;
};

class TManualTimer : public TBalloonTimer {
 public:
  explicit TManualTimer(TBalloonLog& log) : log_(log) {}
  void SetInterval(uint32_t milliseconds) override { log_.interval = milliseconds; }
  void SetEnabled(bool enabled) override { log_.enabled = enabled; }
  void SetOnTimer(std::function<void()> onTimer) override { log_.onTimer = std::move(onTimer); }

 private:
  TBalloonLog& log_;
};

class BalloonQueue : public ::testing::Test {
 protected:
  BalloonQueue()
      : queue_(std::make_unique<TBalloonQueue>(std::make_unique<TRecordingTray>(log_),
                                               std::make_unique<TManualTimer>(log_))) {}

  // The timer's time-out as the message loop would deliver it.
  void Tick() {
    // An ASSERT inside a void helper only leaves Tick. The calling test still goes on.
    ASSERT_TRUE(log_.enabled) << "the timer must run while a balloon is current";
    log_.onTimer();
  }

  // Declared before queue_, so it is constructed first and destroyed last, which keeps the fakes'
  // references valid even while the queue is being destroyed.
  TBalloonLog log_;
  std::unique_ptr<TBalloonQueue> queue_;
};

// B asks for a time-out of 0, and the tray receives 5000 in its place. After C times out, nothing
// is left to show.
TEST_F(BalloonQueue, ShowsOneBalloonAtATimeInPostingOrderEachForItsTimeout) {
  queue_->Show("A", "first", 1, nullptr, 10000);
  queue_->Show("B", "second", 2, nullptr, 0);
  queue_->Show("C", "third", 3, nullptr, 8000);
  EXPECT_EQ(log_.shown, std::vector<std::string>{"A|first|1|10000"});
  EXPECT_EQ(log_.interval, 10000u);
  EXPECT_EQ(queue_->QueuedCount(), 2u);

  Tick();
  EXPECT_EQ(log_.shown.back(), "B|second|2|5000") << "a time-out of 0 means 5000 ms";
  EXPECT_EQ(log_.interval, 5000u);
  Tick();
  EXPECT_EQ(log_.shown.back(), "C|third|3|8000");
  EXPECT_EQ(log_.interval, 8000u);
  Tick();
  EXPECT_EQ(log_.shown.size(), 3u);
  EXPECT_EQ(queue_->Current(), nullptr);
  EXPECT_FALSE(log_.enabled) << "an idle queue stops its timer";
}

TEST_F(BalloonQueue, AClickRunsTheActionOnceAfterTheBalloonEndedAndShowsTheNextAtOnce) {
  int clicks = 0;
  // A non-null sentinel that is never dereferenced. It lets the test tell "the action saw nullptr"
  // apart from "the action never ran".
  const TBalloonQueueEntry* currentDuringAction = reinterpret_cast<const TBalloonQueueEntry*>(1);
  queue_->Show(
      "A", "with action", 1,
      [&] {
        ++clicks;
        currentDuringAction = queue_->Current();
      },
      10000);
  queue_->Show("B", "without action", 1, nullptr, 10000);
  queue_->Show("C", "last", 1, nullptr, 10000);

  queue_->HandleClick();
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(currentDuringAction, nullptr) << "the entry is freed before its action runs";
  EXPECT_EQ(log_.shown.back(), "B|without action|1|10000");

  queue_->HandleClick();  // no action: the balloon just ends
  EXPECT_EQ(log_.shown.back(), "C|last|1|10000");
  Tick();
  // C has already timed out, so there is nothing for the click to act on.
  queue_->HandleClick();  // nothing current: nothing happens
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(log_.shown.size(), 3u);
}

TEST_F(BalloonQueue, ATimedOutBalloonNeverRunsItsAction) {
  int clicks = 0;
  queue_->Show(
      "A", "x", 1, [&] { ++clicks; }, 10000);
  Tick();
  queue_->HandleClick();
  EXPECT_EQ(clicks, 0);
}

// Only A has been shown while the action runs. The nested balloon appears once HandleClick
// continues after the action.
TEST_F(BalloonQueue, ABalloonPostedFromAClickActionIsShownAfterTheActionReturns) {
  size_t shownWhenPosted = 0;
  queue_->Show(
      "A", "x", 1,
      [&] {
        queue_->Show("Nested", "posted by the action", 1, nullptr, 10000);
        shownWhenPosted = log_.shown.size();
      },
      10000);
  queue_->HandleClick();
  EXPECT_EQ(shownWhenPosted, 1u) << "nothing is shown while the action runs";
  EXPECT_EQ(log_.shown.back(), "Nested|posted by the action|1|10000");
  EXPECT_TRUE(log_.enabled);
}

TEST_F(BalloonQueue, AClickActionThatRaisesPassesTheErrorOnAndTheNextBalloonIsStillShown) {
  queue_->Show(
      "A", "x", 1, [] { throw std::runtime_error("action failed"); }, 10000);
  queue_->Show("B", "waiting", 1, nullptr, 10000);
  EXPECT_THROW(queue_->HandleClick(), std::runtime_error);
  ASSERT_NE(queue_->Current(), nullptr);
  EXPECT_EQ(queue_->Current()->Title, "B");
  EXPECT_EQ(log_.shown.back(), "B|waiting|1|10000");
  // C waits behind the current balloon B, so nothing new is shown.
  queue_->Show("C", "later", 1, nullptr, 10000);
  EXPECT_EQ(log_.shown.size(), 2u) << "the queue works on as usual";
}

TEST_F(BalloonQueue, ClearDropsTheWaitingBalloonsButNotTheCurrentOne) {
  queue_->Show("A", "x", 1, nullptr, 10000);
  queue_->Show("B", "x", 1, nullptr, 10000);
  queue_->Clear();
  ASSERT_NE(queue_->Current(), nullptr);
  EXPECT_EQ(queue_->Current()->Title, "A");
  Tick();
  EXPECT_EQ(log_.shown.size(), 1u);
}

TEST_F(BalloonQueue, DestructionShowsNothingMoreAndRunsNoAction) {
  int clicks = 0;
  queue_->Show(
      "A", "x", 1, [&] { ++clicks; }, 10000);
  queue_->Show(
      "B", "x", 1, [&] { ++clicks; }, 10000);
  // Destroying the queue shows neither waiting balloon and disables the timer.
  queue_.reset();
  EXPECT_EQ(log_.shown.size(), 1u);
  EXPECT_EQ(clicks, 0);
  EXPECT_FALSE(log_.enabled);
  EXPECT_FALSE(log_.onTimer) << "the tick handler is removed";
}

// A null tray makes the constructor throw std::invalid_argument.
TEST(BalloonQueueCreation, RefusesAMissingTrayIcon) {
  TBalloonLog log;
  try {
    TBalloonQueue queue(nullptr, std::make_unique<TManualTimer>(log));
    FAIL() << "a queue without a tray icon was made";
  } catch (const std::invalid_argument& error) {
    EXPECT_STREQ(error.what(), "ATray must not be nil");
  }
}

}  // namespace
}  // namespace korvane
