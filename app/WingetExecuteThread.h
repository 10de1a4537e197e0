#pragma once
// One child process per worker thread: the worker starts the helper script (or winget.exe),
// reads everything it writes and hands each complete line and the final result to the GUI thread.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/thread/Thread.h"

namespace platform {
class ChildProcess;
}

namespace korvane {

using TWingetDoneEvent = std::function<void(int32_t exitCode, const std::string& output)>;
using TWingetLineEvent = std::function<void(const std::string& line)>;

// Stack of every worker: the reads and line splitting need little, but the callbacks run on the
// GUI thread anyway, so this only has to hold the worker's own loop.
inline constexpr size_t kWorkerStackSize = 4194304;

// The system's error code a cancelled child is ended with (ERROR_CANCELLED).
inline constexpr int kCancelledExitCode = 1223;

// Whether the text is empty once blanks and control characters are trimmed from both ends: such
// lines are never delivered, and such answers hold nothing to read.
bool TrimsToEmpty(std::string_view text);

// The cmd.exe parameters of an elevated run: /C ""program" "arg" ... > "log" 2>&1". cmd.exe knows
// no escape for a double quote and expands %VAR% (and, with delayed expansion, !VAR!) even inside
// quotes, so a part holding '"', '%', '!' or a control character cannot be passed safely: such a
// part is refused with an std::invalid_argument naming it.
std::string BuildElevatedParameters(const std::string& executable, const std::vector<std::string>& args,
                                    const std::string& logPath);

// Makes a new folder with an unpredictable name in the user's own temporary folder, readable
// and writable by this user (and administrators) only, so that no other user can plant a file
// or link where an elevated run writes its output. Throws std::runtime_error.
std::string CreatePrivateFolder(const std::string& prefix);

class TWingetExecuteThread : public platform::Thread {
 public:
  // The worker is created suspended. For an elevated run, commandInterpreter is the full path of
  // cmd.exe, and a non-empty refusal makes the run end at once with exit code -1 and that text.
  TWingetExecuteThread(std::string executable, std::vector<std::string> args, bool elevated, TWingetDoneEvent onDone,
                       TWingetLineEvent onLine, std::string commandInterpreter = {}, std::string refusal = {});
  ~TWingetExecuteThread() override;

  // From the GUI thread: no callback comes any more, and a running child is ended with exit code
  // 1223. The child is reached under a lock that the worker also holds while it lets the child
  // go, so a handle that the worker has closed (and the system may have reused) is never used.
  void Cancel();

  const std::string& Executable() const { return executable_; }
  const std::vector<std::string>& Args() const { return args_; }
  bool Elevated() const { return elevated_; }
  // Valid once the worker has finished (or inside its done callback).
  int32_t ExitCode() const { return exitCode_; }
  const std::string& Output() const { return output_; }

 protected:
  void Execute() override;

 private:
  void ExecutePiped();
  void ExecuteElevated();
  void ReadLogFile();
  void TakeBytes(const char* bytes, size_t count);
  void DeliverPending();
  void DeliverLine();
  void DeliverDone();
  void FailWithSystemError(int code);
  void SetProcess(platform::ChildProcess* process);

  std::mutex processMutex_;
  platform::ChildProcess* process_ = nullptr;  // the running child; owned by Execute, null when none

  std::string executable_;
  std::vector<std::string> args_;
  bool elevated_;
  int32_t exitCode_ = -1;
  std::string output_;
  TWingetDoneEvent onDone_;
  TWingetLineEvent onLine_;
  std::string line_;  // the line being handed to the line callback

  std::string commandInterpreter_;
  std::string refusal_;
  std::string pending_;  // bytes after the last line feed
  std::string buffer_;   // every byte of the output
  std::string logFolder_;
  std::string logPath_;
  uint64_t logPosition_ = 0;
};

// A driver's workers; the list owns them.
class TWingetExecuteThreads {
 public:
  TWingetExecuteThreads() = default;
  ~TWingetExecuteThreads() { Clear(); }

  TWingetExecuteThreads(const TWingetExecuteThreads&) = delete;
  TWingetExecuteThreads& operator=(const TWingetExecuteThreads&) = delete;

  // Ignores null; frees the finished workers first, then appends. Answers the worker.
  TWingetExecuteThread* Add(std::unique_ptr<TWingetExecuteThread> worker);
  // A finished worker is freed and its slot takes the last one.
  void RemoveFinished();
  void CancelAll();
  // Services the GUI thread's synchronised calls every 10 ms until every worker has finished,
  // then waits for the end of each thread.
  void WaitAll();
  void Clear();

  const std::vector<std::unique_ptr<TWingetExecuteThread>>& Items() const { return items_; }

 private:
  std::vector<std::unique_ptr<TWingetExecuteThread>> items_;
};

}  // namespace korvane
