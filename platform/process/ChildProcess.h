#pragma once
// Child processes whose standard output and standard error share one pipe that the parent reads
// without blocking. The program is always named by its exact path: no search through the current
// folder or PATH, so a planted program of the same name is never started in its place.
#include <cstddef>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

namespace platform {

// A failure to start, wait for or query a child; Code is the system's error code (GetLastError
// on Windows, errno elsewhere).
class EProcessError : public std::runtime_error {
 public:
  EProcessError(const std::string& message, int code) : std::runtime_error(message), code_(code) {}
  int Code() const { return code_; }

 private:
  int code_;
};

// The system's last error code of the calling thread, and its text.
int LastSystemError();
std::string SystemErrorMessage(int code);

class ChildProcess {
 public:
  // Starts the program with the arguments (each one argument of the child; on Windows they are
  // quoted into a command line by BuildWindowsCommandLine). Standard input is empty, standard
  // output and standard error go to one pipe, no console window is made. Throws EProcessError
  // whose message names the program and the system's reason.
  static std::unique_ptr<ChildProcess> Start(const std::string& program, const std::vector<std::string>& arguments);

  // Windows: starts the program through the shell with administrator rights (verb "runas"),
  // hidden, with the parameters passed as one text. There is no pipe. Throws EProcessError with
  // the system's error code (1223 when the user declines). Other systems always throw.
  static std::unique_ptr<ChildProcess> StartElevated(const std::string& program, const std::string& parameters);

  // Closes the handles; a child that still runs keeps running.
  ~ChildProcess();

  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // Copies up to size bytes that are already in the pipe and answers how many; 0 when none is
  // there at the moment, at the end of the pipe, and for a child without pipe. Never blocks.
  size_t ReadAvailable(char* buffer, size_t size);

  bool Running();

  // Waits up to timeoutMs (negative: no limit) for the end of the child; answers whether it has
  // ended. Throws EProcessError when the wait itself fails.
  bool WaitForExit(int timeoutMs);

  // The exit status of a child that has ended. A child ended by Terminate reports the code given
  // there on every system. Throws EProcessError when the status cannot be read.
  int ExitStatus();

  // Ends the child at once. Safe to call from another thread while the owner reads or waits;
  // a child that has already been waited for is left alone (its id may be reused by then).
  void Terminate(int exitCode);

 private:
  struct Native;
  explicit ChildProcess(std::unique_ptr<Native> native);

  std::unique_ptr<Native> native_;
  std::mutex mutex_;  // guards the child's id against Terminate racing the final wait
};

}  // namespace platform
