/*
 * Runs Thread subclasses on native threads and lets workers run calls on the GUI thread.
 * Synchronize queues a PendingCall and blocks until the GUI thread, inside
 * ServiceSynchronizedCalls, has run it and set done; gQueueMutex guards the queue, the hook and
 * each done flag. WaitFor serves that queue while the GUI thread waits for a worker.
 */
#include "platform/thread/Thread.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <stdexcept>
#include <thread>

#ifdef _WIN32
#include <process.h>
#include <windows.h>
#else
#include <pthread.h>

#include <cstring>
#endif

namespace platform {

namespace {

// Set during static initialization, so the GUI thread is the one that runs this file's
// initializers, normally the one that enters main.
const std::thread::id gGuiThread = std::this_thread::get_id();

// One queued call; lives on the stack of the worker that waits for it.
struct PendingCall {
  const std::function<void()>* method;
  std::exception_ptr error;
  bool done = false;
};

std::mutex gQueueMutex;
std::condition_variable gCallQueued;
std::condition_variable gCallDone;
std::deque<PendingCall*> gQueue;
SynchronizeWakeHook gWakeHook;

}  // namespace

bool IsGuiThread() { return std::this_thread::get_id() == gGuiThread; }

bool ServiceSynchronizedCalls(int timeoutMs) {
  // Program state belongs to the GUI thread: no other thread may run the queued calls.
  if (!IsGuiThread()) return false;
  std::deque<PendingCall*> calls;
  {
    std::unique_lock lock(gQueueMutex);
    if (gQueue.empty() && timeoutMs > 0) {
      gCallQueued.wait_for(lock, std::chrono::milliseconds(timeoutMs), [] { return !gQueue.empty(); });
    }
    // Taking the whole queue lets the calls run without the lock, so other workers can queue
    // meanwhile; those wait for the next round.
    calls.swap(gQueue);
  }
  for (PendingCall* call : calls) {
    try {
      (*call->method)();
    } catch (...) {
      call->error = std::current_exception();
    }
    {
      std::lock_guard lock(gQueueMutex);
      // done changes under the lock the waiter's predicate reads it under; notify_all wakes every
      // waiting worker and each checks its own flag.
      call->done = true;
    }
    gCallDone.notify_all();
  }
  return !calls.empty();
}

void SetSynchronizeWakeHook(SynchronizeWakeHook hook) {
  std::lock_guard lock(gQueueMutex);
  gWakeHook = std::move(hook);
}

void Thread::Synchronize(const std::function<void()>& method) {
  // On the GUI thread the call runs at once, since a queued call would wait for this very thread.
  if (IsGuiThread()) {
    method();
    return;
  }
  PendingCall call{&method, nullptr};
  SynchronizeWakeHook wake;
  {
    std::lock_guard lock(gQueueMutex);
    gQueue.push_back(&call);
    wake = gWakeHook;
  }
  gCallQueued.notify_all();
  // The hook was copied under the lock and runs outside it, so it never holds the queue locked.
  if (wake) wake();
  {
    std::unique_lock lock(gQueueMutex);
    gCallDone.wait(lock, [&call] { return call.done; });
  }
  // An exception from the call reaches the worker that asked for it.
  if (call.error) std::rethrow_exception(call.error);
}

#ifdef _WIN32

struct Thread::Native {
  HANDLE handle = nullptr;
};

struct ThreadEntryPoint {
  static unsigned __stdcall Call(void* thread) {
    Thread::Run(static_cast<Thread*>(thread));
    return 0;
  }
};

#else

struct Thread::Native {
  pthread_t handle{};
};

struct ThreadEntryPoint {
  static void* Call(void* thread) {
    Thread::Run(static_cast<Thread*>(thread));
    return nullptr;
  }
};

#endif

Thread::Thread(size_t stackSize) : stackSize_(stackSize) {}

Thread::~Thread() {
  if (started_ && !joined_) {
    Terminate();
    WaitFor();
  }
}

void Thread::Run(Thread* thread) {
  try {
    thread->Execute();
  } catch (...) {
    // Nothing escapes the entry point; the error is stored for FatalError before finished_ is set.
    thread->fatal_ = std::current_exception();
  }
  thread->finished_.store(true);
}

void Thread::Start() {
  if (started_) return;
  native_ = std::make_unique<Native>();
#ifdef _WIN32
  // STACK_SIZE_PARAM_IS_A_RESERVATION makes stackSize_ the reserved size; 0 keeps the default on
  // both systems.
  uintptr_t handle = _beginthreadex(nullptr, static_cast<unsigned>(stackSize_), &ThreadEntryPoint::Call, this,
                                    STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
  if (handle == 0) {
    throw std::runtime_error("Cannot create thread");
  }
  native_->handle = reinterpret_cast<HANDLE>(handle);
#else
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  if (stackSize_ > 0) pthread_attr_setstacksize(&attributes, stackSize_);
  int error = pthread_create(&native_->handle, &attributes, &ThreadEntryPoint::Call, this);
  pthread_attr_destroy(&attributes);
  if (error != 0) {
    throw std::runtime_error(std::string("Cannot create thread: ") + std::strerror(error));
  }
#endif
  // Set only after success, so the destructor and WaitFor never wait for a thread that was not
  // created.
  started_ = true;
}

void Thread::WaitFor() {
  if (!started_ || joined_) return;
  // A worker blocked in Synchronize could never finish while the GUI thread sits in a join, so the
  // queue is served in 10 ms steps until the worker is done.
  if (IsGuiThread()) {
    while (!Finished()) ServiceSynchronizedCalls(10);
  }
#ifdef _WIN32
  WaitForSingleObject(native_->handle, INFINITE);
  CloseHandle(native_->handle);
#else
  pthread_join(native_->handle, nullptr);
#endif
  joined_ = true;
}

std::string Thread::FatalError() const {
  if (!Finished() || !fatal_) return {};
  try {
    std::rethrow_exception(fatal_);
  } catch (const std::exception& error) {
    return error.what();
  } catch (...) {
    return "unknown error";
  }
}

}  // namespace platform
