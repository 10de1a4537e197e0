#pragma once
// Worker threads and the GUI thread's queue of synchronised calls.
//
// Program state is touched on the GUI thread only. A worker that has something for the GUI thread
// calls Synchronize: the method is queued, the worker blocks, and the GUI thread runs the method
// the next time it services the queue (from its message loop, after the wake hook told it that a
// call is waiting, or from an explicit ServiceSynchronizedCalls while it waits for workers).
#include <atomic>
#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <string>

namespace platform {

// The GUI thread is the thread that started the program (the one that ran static initialisation).
bool IsGuiThread();

// Runs every queued synchronised call on the calling (GUI) thread. When none is queued yet, waits
// up to timeoutMs for the first one; 0 only runs what is already queued. Answers whether any ran.
// Called on any other thread it does nothing and answers false.
bool ServiceSynchronizedCalls(int timeoutMs);

// Called on the worker thread each time a call is queued, so that a message loop that sleeps in
// its own wait can be woken (for example by posting a message to its window) and then call
// ServiceSynchronizedCalls(0). The hook must be quick and must not wait for the GUI thread.
// An empty function removes the hook.
using SynchronizeWakeHook = std::function<void()>;
void SetSynchronizeWakeHook(SynchronizeWakeHook hook);

// A thread that is created suspended, runs Execute once Start is called, and is waited for and
// freed by its owner (it never frees itself).
class Thread {
 public:
  // stackSize 0 takes the system's default.
  explicit Thread(size_t stackSize = 0);
  // A thread that still runs is told to terminate and waited for (see WaitFor). A derived class
  // whose Execute uses its own members must do the same in its own destructor, before they go.
  virtual ~Thread();

  Thread(const Thread&) = delete;
  Thread& operator=(const Thread&) = delete;

  // Starts the thread; a second call does nothing. Throws std::runtime_error when the system
  // cannot create the thread.
  void Start();

  // Sets the flag that Execute and the deliveries check; the thread itself decides when to stop.
  void Terminate() { terminated_.store(true); }
  bool Terminated() const { return terminated_.load(); }

  // True once Execute has returned (or thrown).
  bool Finished() const { return finished_.load(); }

  // Waits for the end of the thread. On the GUI thread the queue of synchronised calls is
  // serviced meanwhile, so a worker blocked in Synchronize cannot dead-lock the wait.
  void WaitFor();

  // The message of an exception that escaped Execute, empty when none did.
  std::string FatalError() const;

 protected:
  virtual void Execute() = 0;

  // Runs the method on the GUI thread and returns once it has run; an exception thrown by the
  // method is thrown again here. Called on the GUI thread itself, it simply runs the method.
  void Synchronize(const std::function<void()>& method);

 private:
  struct Native;
  friend struct ThreadEntryPoint;
  static void Run(Thread* thread);

  size_t stackSize_;
  std::unique_ptr<Native> native_;
  bool started_ = false;
  bool joined_ = false;
  std::atomic<bool> terminated_{false};
  std::atomic<bool> finished_{false};
  std::exception_ptr fatal_;
};

}  // namespace platform
