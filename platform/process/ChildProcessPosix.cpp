/*
 * POSIX side of ChildProcess. Start spawns the program by exact path, with input from /dev/null
 * and both output streams on one pipe whose read end the parent keeps non-blocking. WaitForExit
 * reaps the child with waitpid and caches its raw status; ExitStatus and Terminate read that cache
 * under the same mutex, so no signal goes to a reaped id.
 */
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <optional>
#include <system_error>

#include "platform/process/ChildProcess.h"

extern char** environ;

namespace platform {

struct ChildProcess::Native {
  pid_t pid = -1;
  int pipe = -1;                      // read end, non-blocking; -1 for a child without pipe
  std::optional<int> status;          // the raw wait status once the child has been reaped
  std::optional<int> terminatedWith;  // the code given to Terminate
};

int LastSystemError() { return errno; }

std::string SystemErrorMessage(int code) { return std::system_category().message(code); }

ChildProcess::ChildProcess(std::unique_ptr<Native> native) : native_(std::move(native)) {}

ChildProcess::~ChildProcess() {
  if (native_->pipe >= 0) ::close(native_->pipe);
}

std::unique_ptr<ChildProcess> ChildProcess::Start(const std::string& program,
                                                  const std::vector<std::string>& arguments) {
  int fds[2];
  // O_CLOEXEC keeps both ends out of other programs started meanwhile; dup2 onto 1 and 2 gives the
  // child copies without that flag.
  if (::pipe2(fds, O_CLOEXEC) != 0) {
    int error = errno;
    throw EProcessError("Failed to execute \"" + program + "\": " + SystemErrorMessage(error), error);
  }
  std::vector<std::string> argvText;
  argvText.push_back(program);
  argvText.insert(argvText.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& text : argvText) argv.push_back(text.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
  pid_t pid = -1;
  // posix_spawn, unlike posix_spawnp, does not search PATH, and it returns its error instead of
  // setting errno.
  int error = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(fds[1]);
  // The parent has already dropped its write end, so the pipe ends once the child's copies close;
  // on failure the read end is closed too.
  if (error != 0) {
    ::close(fds[0]);
    throw EProcessError("Failed to execute \"" + program + "\": " + SystemErrorMessage(error), error);
  }
  ::fcntl(fds[0], F_SETFL, ::fcntl(fds[0], F_GETFL) | O_NONBLOCK);
  // The read end was made non-blocking above, so ReadAvailable gets EAGAIN instead of waiting.
  auto native = std::make_unique<Native>();
  native->pid = pid;
  native->pipe = fds[0];
  return std::unique_ptr<ChildProcess>(new ChildProcess(std::move(native)));
}

std::unique_ptr<ChildProcess> ChildProcess::StartElevated(const std::string& program, const std::string&) {
  throw EProcessError("Failed to execute \"" + program + "\": elevated runs need Windows", ENOSYS);
}

size_t ChildProcess::ReadAvailable(char* buffer, size_t size) {
  if (native_->pipe < 0 || size == 0) return 0;
  for (;;) {
    ssize_t count = ::read(native_->pipe, buffer, size);
    if (count > 0) return static_cast<size_t>(count);
    if (count < 0 && errno == EINTR) continue;
    return 0;  // nothing there yet (EAGAIN) or the end of the pipe
  }
}

bool ChildProcess::Running() { return !WaitForExit(0); }

bool ChildProcess::WaitForExit(int timeoutMs) {
  // waitpid has no time limit of its own: poll in short steps.
  int waited = 0;
  // waited counts 1 ms sleeps, not real time: timeoutMs 0 checks once, 5 checks up to six times.
  // The mutex spans waitpid so Terminate cannot signal an id being reaped.
  for (;;) {
    {
      std::lock_guard lock(mutex_);
      // A reaped child is answered from the cache; another waitpid would fail, the id being gone.
      if (native_->status) return true;
      int status = 0;
      pid_t result = ::waitpid(native_->pid, &status, WNOHANG);
      if (result == native_->pid) {
        native_->status = status;
        return true;
      }
      if (result < 0 && errno != EINTR) {
        int error = errno;
        throw EProcessError("Cannot wait for the child process: " + SystemErrorMessage(error), error);
      }
    }
    if (timeoutMs >= 0 && waited >= timeoutMs) return false;
    ::usleep(1000);
    ++waited;
  }
}

int ChildProcess::ExitStatus() {
  std::lock_guard lock(mutex_);
  if (!native_->status) throw EProcessError("The child process has not ended", ECHILD);
  int status = *native_->status;
  // The Terminate code counts only when a signal ended the child; one that exited first keeps its
  // own code. Other signal deaths give 128 plus the signal, e.g. SIGTERM (15) gives 143.
  if (native_->terminatedWith && WIFSIGNALED(status)) return *native_->terminatedWith;
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  return 128 + WTERMSIG(status);
}

void ChildProcess::Terminate(int exitCode) {
  std::lock_guard lock(mutex_);
  // Skipped once reaped, since the id may name another process by then.
  if (native_->status || native_->pid <= 0) return;
  native_->terminatedWith = exitCode;
  ::kill(native_->pid, SIGKILL);
}

}  // namespace platform
