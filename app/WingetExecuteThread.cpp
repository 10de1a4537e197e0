/*
 * Runs one child program on a worker thread and hands its output to line and done callbacks. A
 * piped run reads the child's pipe in chunks. An elevated run starts cmd.exe as administrator,
 * sends all output to a log file in a new private temporary folder and polls that file. Both paths
 * pass bytes to TakeBytes, which keeps the whole output in buffer_ and splits complete lines out
 * of pending_; every delivery tests Terminated before queuing and again inside the synchronised
 * call. Cancel and SetProcess share processMutex_, so the child is ended only while the worker
 * publishes it.
 */
#include "app/WingetExecuteThread.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <thread>

#include "platform/core/Files.h"
#include "platform/log/DebugLog.h"
#include "platform/process/ChildProcess.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdlib>
#endif

namespace korvane {

namespace {

// Each read from the pipe or log file takes at most this many bytes, so larger output arrives over
// several reads.
constexpr size_t kChunkSize = 4096;
// The pipe is polled every 10 ms while empty, and WaitAll serves synchronised calls at the same
// interval; an elevated child is waited for 50 ms between log reads.
constexpr int kPipePollMs = 10;
constexpr int kElevatedPollMs = 50;
// An ended child can have left at most one pipe buffer behind; more means that a grandchild
// still writes into the inherited pipe, which is not waited for.
constexpr size_t kDrainLimit = 1 << 20;

// Only one carriage return is removed: "a\r" becomes "a", "a\r\r" becomes "a\r".
void RemoveOneTrailingCarriageReturn(std::string& line) {
  if (!line.empty() && line.back() == '\r') line.pop_back();
}

#ifdef _WIN32
constexpr char kPathDelimiter = '\\';
uint64_t CurrentProcessId() { return GetCurrentProcessId(); }
uint64_t CurrentThreadId() { return GetCurrentThreadId(); }
#else
constexpr char kPathDelimiter = '/';
uint64_t CurrentProcessId() { return static_cast<uint64_t>(::getpid()); }
uint64_t CurrentThreadId() { return static_cast<uint64_t>(::syscall(SYS_gettid)); }
#endif

std::FILE* OpenForSharedReading(const std::string& path) {
#ifdef _WIN32
  // The C runtime opens with read and write sharing, so cmd.exe may go on writing.
  return _wfopen(platform::PathFromUtf8(path).c_str(), L"rb");
#else
  return std::fopen(path.c_str(), "rb");
#endif
}

bool SeekTo(std::FILE* file, uint64_t position) {
#ifdef _WIN32
  return _fseeki64(file, static_cast<int64_t>(position), SEEK_SET) == 0;
#else
  return ::fseeko(file, static_cast<off_t>(position), SEEK_SET) == 0;
#endif
}

// Leaves the file positioned at its end, so a caller must seek again before reading; the answer is
// -1 when the seek or the position query fails.
int64_t FileLength(std::FILE* file) {
#ifdef _WIN32
  if (_fseeki64(file, 0, SEEK_END) != 0) return -1;
  return _ftelli64(file);
#else
  if (::fseeko(file, 0, SEEK_END) != 0) return -1;
  return ::ftello(file);
#endif
}

}  // namespace

// Every byte up to the space counts as blank, so "" and " \t\r" trim to empty, but DEL or any
// non-ASCII byte does not.
bool TrimsToEmpty(std::string_view text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) > ' ') return false;
  }
  return true;
}

// Trace: executable P, args {"-File", "h.ps1"} and log L give /C ""P" "-File" "h.ps1" > "L" 2>&1".
// The executable and log path are checked before any argument, and a refused part throws before
// anything is returned.
std::string BuildElevatedParameters(const std::string& executable, const std::vector<std::string>& args,
                                    const std::string& logPath) {
  auto check = [](const std::string& part) {
    for (char c : part) {
      if (c == '"' || c == '%' || c == '!' || static_cast<unsigned char>(c) < ' ' || c == '\x7f') {
        throw std::invalid_argument("Refusing elevated run: \"" + part + "\" cannot be passed safely through cmd.exe");
      }
    }
  };
  check(executable);
  check(logPath);
  // cmd.exe drops the first and the last double quote of the line after /C.
  std::string parameters = "/C \"\"" + executable + "\"";
  for (const std::string& arg : args) {
    check(arg);
    parameters += " \"" + arg + "\"";
  }
  // The closing quote ends the outer pair opened after /C; 2>&1 after the redirection sends the
  // error stream into the same log.
  parameters += " > \"" + logPath + "\" 2>&1\"";
  return parameters;
}

std::string CreatePrivateFolder(const std::string& prefix) {
#ifdef _WIN32
  // The user's own temporary folder is closed to other users; a name nobody can guess, made
  // with a call that fails when it exists, leaves no room for a planted folder or link.
  std::random_device random;
  std::error_code ec;
  std::filesystem::path base = std::filesystem::temp_directory_path(ec);
  if (ec) throw std::runtime_error("No temporary folder: " + ec.message());
  // Each attempt names the folder with the prefix plus 32 hex digits from four random_device
  // draws. An existing name leads to a new attempt; any other failure ends the attempts and
  // throws, and so do 16 collisions.
  for (int attempt = 0; attempt < 16; ++attempt) {
    std::string name = prefix;
    for (int i = 0; i < 4; ++i) {
      char hex[9];
      std::snprintf(hex, sizeof hex, "%08x", static_cast<unsigned>(random()));
      name += hex;
    }
    std::filesystem::path folder = base / platform::PathFromUtf8(name);
    if (CreateDirectoryW(folder.c_str(), nullptr)) return platform::PathToUtf8(folder);
    if (GetLastError() != ERROR_ALREADY_EXISTS) break;
  }
  throw std::runtime_error("Cannot create a private folder in \"" + platform::PathToUtf8(base) + "\"");
#else
  std::error_code ec;
  std::filesystem::path base = std::filesystem::temp_directory_path(ec);
  if (ec) throw std::runtime_error("No temporary folder: " + ec.message());
  // mkdtemp replaces the six X characters in place and creates the folder with mode 0700, so
  // pattern then holds the created path.
  std::string pattern = (base / (prefix + "XXXXXX")).native();
  if (!::mkdtemp(pattern.data())) {
    throw std::runtime_error("Cannot create a private folder in \"" + base.native() + "\"");
  }
  return pattern;
#endif
}

TWingetExecuteThread::TWingetExecuteThread(std::string executable, std::vector<std::string> args, bool elevated,
                                           TWingetDoneEvent onDone, TWingetLineEvent onLine,
                                           std::string commandInterpreter, std::string refusal)
    : platform::Thread(kWorkerStackSize),
      executable_(std::move(executable)),
      args_(std::move(args)),
      elevated_(elevated),
      onDone_(std::move(onDone)),
      onLine_(std::move(onLine)),
      commandInterpreter_(std::move(commandInterpreter)),
      refusal_(std::move(refusal)) {}

// The stop is requested before waiting for the thread, so the worker can leave its loops at the
// next Terminated test.
TWingetExecuteThread::~TWingetExecuteThread() {
  Terminate();
  WaitFor();
}

// Terminate comes first. A child published afterwards is caught by the Terminated test in
// SetProcess; a child published before is ended here under the lock.
void TWingetExecuteThread::Cancel() {
  Terminate();
  std::lock_guard lock(processMutex_);
  if (process_) process_->Terminate(kCancelledExitCode);
}

void TWingetExecuteThread::SetProcess(platform::ChildProcess* process) {
  std::lock_guard lock(processMutex_);
  process_ = process;
  // A Cancel that came before the child was published found nothing to end.
  if (process_ && Terminated()) process_->Terminate(kCancelledExitCode);
}

// A fresh run starts with exit code -1 and no output; a worker stopped before it starts returns
// without any callback.
void TWingetExecuteThread::Execute() {
  exitCode_ = -1;
  output_.clear();
  if (Terminated()) return;
  try {
    if (elevated_) {
      ExecuteElevated();
    } else {
      ExecutePiped();
    }
  } catch (const std::exception& error) {
    // A callback failed on the GUI thread; the run ends without further deliveries.
    platform::DebugLog("Winget worker ended by an error: %s", error.what());
  }
}

// Trace: with pending_ "ab" and new bytes "c\nde\r\nf", the lines "abc" and "de" are delivered and
// pending_ keeps "f". A cancel stops the splitting, but buffer_ still takes every byte.
void TWingetExecuteThread::TakeBytes(const char* bytes, size_t count) {
  buffer_.append(bytes, count);
  pending_.append(bytes, count);
  size_t end;
  while (!Terminated() && (end = pending_.find('\n')) != std::string::npos) {
    line_ = pending_.substr(0, end);
    pending_.erase(0, end + 1);
    RemoveOneTrailingCarriageReturn(line_);
    DeliverLine();
  }
}

// The last line may lack a line feed: "tail\r" is delivered as "tail", and a blank tail is
// dropped.
void TWingetExecuteThread::DeliverPending() {
  if (Terminated() || TrimsToEmpty(pending_)) return;
  line_ = pending_;
  RemoveOneTrailingCarriageReturn(line_);
  DeliverLine();
}

// The Terminated test is repeated inside the call, because a Cancel can arrive after the call was
// queued and before it runs.
void TWingetExecuteThread::DeliverLine() {
  if (Terminated() || !onLine_ || TrimsToEmpty(line_)) return;
  Synchronize([this] {
    if (!Terminated()) onLine_(line_);
  });
}

void TWingetExecuteThread::DeliverDone() {
  if (Terminated() || !onDone_) return;
  Synchronize([this] {
    if (!Terminated()) onDone_(exitCode_, output_);
  });
}

void TWingetExecuteThread::FailWithSystemError(int code) {
  exitCode_ = code;
  output_ = platform::SystemErrorMessage(code);
}

namespace {
// Publishes the child to Cancel for as long as it lives, and takes it back before it goes.
class ProcessSlot {
 public:
  ProcessSlot(std::function<void(platform::ChildProcess*)> set, platform::ChildProcess* process)
      : set_(std::move(set)) {
    set_(process);
  }
  ~ProcessSlot() { set_(nullptr); }

 private:
  std::function<void(platform::ChildProcess*)> set_;
};
}  // namespace

// A failed start delivers the error text with exit code -1 and no line callbacks.
void TWingetExecuteThread::ExecutePiped() {
  std::unique_ptr<platform::ChildProcess> child;
  try {
    child = platform::ChildProcess::Start(executable_, args_);
  } catch (const platform::EProcessError& error) {
    output_ = error.what();
    exitCode_ = -1;
    DeliverDone();
    return;
  }
  {
    // The inner block ends the slot, which takes the child back under the lock, before
    // child.reset() frees it.
    ProcessSlot slot([this](platform::ChildProcess* p) { SetProcess(p); }, child.get());
    pending_.clear();
    char chunk[kChunkSize];
    try {
      // A read with data loops straight back. An empty read drains and stops once the child has
      // ended; otherwise it sleeps before the next poll.
      while (!Terminated()) {
        size_t count = child->ReadAvailable(chunk, sizeof chunk);
        if (count > 0) {
          TakeBytes(chunk, count);
          continue;
        }
        if (!child->Running()) {
          // Bytes written between the last empty read and the child's end are still in the pipe.
          size_t drained = 0;
          while (!Terminated() && drained < kDrainLimit && (count = child->ReadAvailable(chunk, sizeof chunk)) > 0) {
            TakeBytes(chunk, count);
            drained += count;
          }
          break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(kPipePollMs));
      }
      DeliverPending();
      child->WaitForExit(-1);
      exitCode_ = child->ExitStatus();
      output_ = buffer_;
    } catch (const platform::EProcessError& error) {
      // A process error from reading or waiting replaces the exit code and the output with the
      // system's error.
      FailWithSystemError(error.Code());
    }
  }
  child.reset();
  DeliverDone();
}

// The file is reopened on every poll and read from logPosition_ up to the length measured now. If
// the file shrank, say to 100 bytes after 300 were read, reading starts again at byte 0.
void TWingetExecuteThread::ReadLogFile() {
  if (!platform::FileExists(logPath_)) return;
  std::FILE* file = OpenForSharedReading(logPath_);
  if (!file) return;  // the next poll tries again
  int64_t length = FileLength(file);
  if (length >= 0 && static_cast<uint64_t>(length) < logPosition_) logPosition_ = 0;
  if (length >= 0 && static_cast<uint64_t>(length) > logPosition_ && SeekTo(file, logPosition_)) {
    char chunk[kChunkSize];
    // Bytes written after the length was measured wait for the next poll; a short read ends this
    // one.
    while (logPosition_ < static_cast<uint64_t>(length)) {
      size_t count = std::fread(chunk, 1, sizeof chunk, file);
      if (count == 0) break;
      logPosition_ += count;
      TakeBytes(chunk, count);
    }
  }
  std::fclose(file);
}

void TWingetExecuteThread::ExecuteElevated() {
  // A refusal ends the run before any folder or child exists, with the exit code of -1 set by
  // Execute.
  if (!refusal_.empty()) {
    output_ = refusal_;
    DeliverDone();
    return;
  }
  std::string parameters;
  try {
    logFolder_ = CreatePrivateFolder("Korvane-winget-");
    logPath_ = logFolder_ + kPathDelimiter +
               platform::FormatText("Korvane-winget-%d-%d.txt", CurrentProcessId(), CurrentThreadId());
    parameters = BuildElevatedParameters(executable_, args_, logPath_);
  } catch (const std::exception& error) {
    output_ = error.what();
    // The folder is removed only if it was created; it is still empty, because no log has been
    // written yet.
    if (!logFolder_.empty()) {
      std::error_code ec;
      std::filesystem::remove(platform::PathFromUtf8(logFolder_), ec);
    }
    DeliverDone();
    return;
  }

  std::unique_ptr<platform::ChildProcess> child;
  try {
    child = platform::ChildProcess::StartElevated(commandInterpreter_, parameters);
  } catch (const platform::EProcessError& error) {
    FailWithSystemError(error.Code());
    std::error_code ec;
    std::filesystem::remove(platform::PathFromUtf8(logFolder_), ec);
    DeliverDone();
    return;
  }

  {
    ProcessSlot slot([this](platform::ChildProcess* p) { SetProcess(p); }, child.get());
    pending_.clear();
    logPosition_ = 0;
    bool failed = false;
    try {
      // Each round reads the log, then waits up to 50 ms for the exit; after the exit, one more
      // read picks up the last writes. A cancelled run skips that read and keeps exit code -1.
      while (!Terminated()) {
        ReadLogFile();
        if (Terminated()) break;
        if (child->WaitForExit(kElevatedPollMs)) break;
      }
      if (!Terminated()) {
        ReadLogFile();
        exitCode_ = child->ExitStatus();
      }
    } catch (const platform::EProcessError& error) {
      FailWithSystemError(error.Code());
      failed = true;
    }
    if (!failed && !Terminated()) {
      DeliverPending();
      output_ = buffer_;
    }
  }
  // Clean-up. When the elevated program outlives a cancelled cmd.exe and keeps the log open,
  // the deletion fails and the folder stays behind.
  child.reset();
  std::error_code ec;
  // The log goes first, because removing a folder succeeds only once it is empty; both errors are
  // ignored.
  std::filesystem::remove(platform::PathFromUtf8(logPath_), ec);
  std::filesystem::remove(platform::PathFromUtf8(logFolder_), ec);
  DeliverDone();
}

// Finished workers are freed before the append, so pointers to them from earlier runs become
// invalid here.
TWingetExecuteThread* TWingetExecuteThreads::Add(std::unique_ptr<TWingetExecuteThread> worker) {
  if (!worker) return nullptr;
  RemoveFinished();
  items_.push_back(std::move(worker));
  return items_.back().get();
}

// Trace: [A finished, B, C finished] moves C into slot 0, checks it again at the same index, then
// moves B in, and ends as [B]; order is not kept.
void TWingetExecuteThreads::RemoveFinished() {
  size_t i = 0;
  while (i < items_.size()) {
    if (items_[i]->Finished()) {
      items_[i] = std::move(items_.back());
      items_.pop_back();
    } else {
      ++i;
    }
  }
}

void TWingetExecuteThreads::CancelAll() {
  for (auto& worker : items_) worker->Cancel();
}

// Finished is polled, with synchronised calls served between polls at the pipe interval, before
// any WaitFor; an empty list ends at once.
void TWingetExecuteThreads::WaitAll() {
  for (;;) {
    bool allFinished = true;
    for (auto& worker : items_) allFinished = allFinished && worker->Finished();
    if (allFinished) break;
    platform::ServiceSynchronizedCalls(kPipePollMs);
  }
  for (auto& worker : items_) worker->WaitFor();
}

void TWingetExecuteThreads::Clear() { items_.clear(); }

}  // namespace korvane
