/*
 * Checks Thread and the calls it passes to the GUI thread, which is the test's own thread here. A
 * worker's Synchronize queues a call and blocks until ServiceSynchronizedCalls or WaitFor runs it
 * on the GUI thread. Exceptions from the call are rethrown in the worker, and one escaping the
 * body becomes FatalError. Terminate only sets a flag the body polls. A wake hook is called for
 * each queued call, and Synchronize runs at once when already on the GUI thread.
 */
#include "platform/thread/Thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>

namespace platform {
namespace {

// A worker whose body is a function of the test.
class LambdaThread : public Thread {
 public:
  explicit LambdaThread(std::function<void(LambdaThread&)> body) : Thread(4194304), body_(std::move(body)) {}
  // Terminate and WaitFor make sure the worker has stopped before the test's captured locals,
  // which the body refers to, go out of scope.
  ~LambdaThread() override {
    Terminate();
    WaitFor();
  }
  using Thread::Synchronize;

 protected:
  void Execute() override { body_(*this); }

 private:
  std::function<void(LambdaThread&)> body_;
};

// Keeps running queued calls until the worker ends; a worker blocked in Synchronize could never
// finish without this.
void ServiceUntilFinished(const Thread& thread) {
  while (!thread.Finished()) ServiceSynchronizedCalls(10);
}

TEST(Thread, SynchronizeRunsOnTheGuiThreadAndBlocksTheWorkerUntilDone) {
  std::thread::id ranOn;
  int seenByWorker = 0;
  int value = 0;
  LambdaThread worker([&](LambdaThread& self) {
    for (int i = 1; i <= 3; ++i) {
      self.Synchronize([&] {
        ranOn = std::this_thread::get_id();
        value = i;
      });
      seenByWorker += value;  // the call has run when Synchronize returns
    }
  });
  EXPECT_FALSE(worker.Finished());
  worker.Start();
  ServiceUntilFinished(worker);
  worker.WaitFor();
  // The calls ran on the test's thread, not on the worker.
  EXPECT_EQ(ranOn, std::this_thread::get_id());
  EXPECT_EQ(seenByWorker, 1 + 2 + 3);
  EXPECT_TRUE(worker.FatalError().empty());
}

TEST(Thread, WaitForOnTheGuiThreadServicesPendingCalls) {
  bool ran = false;
  LambdaThread worker([&](LambdaThread& self) { self.Synchronize([&] { ran = true; }); });
  worker.Start();
  worker.WaitFor();  // would never return if it did not service the queue
  EXPECT_TRUE(ran);
}

TEST(Thread, ExceptionsOfTheSynchronizedMethodReachTheWorker) {
  std::string caught;
  LambdaThread worker([&](LambdaThread& self) {
    try {
      // The exception raised in the synchronized call comes back out of Synchronize in the worker;
      // the one that escapes the body is kept as FatalError's text.
      self.Synchronize([] { throw std::runtime_error("from the GUI thread"); });
    } catch (const std::runtime_error& error) {
      caught = error.what();
    }
    throw std::runtime_error("escaped");
  });
  worker.Start();
  worker.WaitFor();
  EXPECT_EQ(caught, "from the GUI thread");
  EXPECT_EQ(worker.FatalError(), "escaped");
}

TEST(Thread, TerminateIsAFlagTheWorkerChecks) {
  std::atomic<int> rounds{0};
  LambdaThread worker([&](LambdaThread& self) {
    while (!self.Terminated()) {
      ++rounds;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  });
  worker.Start();
  while (rounds.load() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  worker.Terminate();
  worker.WaitFor();
  EXPECT_TRUE(worker.Finished());
  EXPECT_TRUE(worker.Terminated());
}

TEST(Thread, TheWakeHookIsCalledForEveryQueuedCall) {
  std::atomic<int> wakes{0};
  // The hook is counted once per queued call and cleared afterwards, so later tests do not touch
  // this test's counter.
  SetSynchronizeWakeHook([&] { ++wakes; });
  LambdaThread worker([&](LambdaThread& self) {
    self.Synchronize([] {});
    self.Synchronize([] {});
  });
  worker.Start();
  ServiceUntilFinished(worker);
  worker.WaitFor();
  SetSynchronizeWakeHook(nullptr);
  EXPECT_EQ(wakes.load(), 2);
  EXPECT_FALSE(ServiceSynchronizedCalls(0));  // nothing left behind
}

TEST(Thread, SynchronizeOnTheGuiThreadRunsDirectly) {
  bool ran = false;
  LambdaThread notStarted([](LambdaThread&) {});
  // The worker was never started; called on the GUI thread, Synchronize runs the call immediately
  // without any servicing.
  notStarted.Synchronize([&] { ran = true; });
  EXPECT_TRUE(ran);
  EXPECT_TRUE(IsGuiThread());
}

}  // namespace
}  // namespace platform
