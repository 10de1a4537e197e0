/*
 * Windows side of ChildProcess. Start makes one pipe and a NUL input handle, starts the program by
 * exact path, then keeps the pipe's read end and the process handle; StartElevated goes through
 * ShellExecuteExW and keeps only the process handle. HandleCloser closes whatever a failed start
 * leaves open, and the destructor closes what a successful start kept.
 */
#include <windows.h>
// after windows.h, which it needs
#include <shellapi.h>

#include <algorithm>
#include <vector>

#include "platform/core/Encoding.h"
#include "platform/process/ChildProcess.h"
#include "platform/process/CommandLine.h"

namespace platform {

struct ChildProcess::Native {
  HANDLE process = nullptr;
  HANDLE pipe = nullptr;  // read end; null for a child without pipe
};

namespace {

// Owns one handle and closes it on scope exit unless Release has handed it on; Receive lends its
// address to calls that fill it, and null or INVALID_HANDLE_VALUE mean nothing to close.
class HandleCloser {
 public:
  explicit HandleCloser(HANDLE handle = nullptr) : handle_(handle) {}
  ~HandleCloser() {
    if (handle_ && handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
  }
  HANDLE* Receive() { return &handle_; }
  HANDLE Get() const { return handle_; }
  HANDLE Release() {
    HANDLE handle = handle_;
    handle_ = nullptr;
    return handle;
  }

 private:
  HANDLE handle_;
};

[[noreturn]] void ThrowStartError(const std::string& program, DWORD error) {
  throw EProcessError("Failed to execute \"" + program + "\": " + SystemErrorMessage(static_cast<int>(error)),
                      static_cast<int>(error));
}

}  // namespace

int LastSystemError() { return static_cast<int>(GetLastError()); }

// FormatMessageW allocates the buffer that LocalFree returns; the trailing line break of the
// system text is trimmed, and with no text the code alone is given as "System error" and the
// number.
std::string SystemErrorMessage(int code) {
  wchar_t* buffer = nullptr;
  DWORD length =
      FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                     nullptr, static_cast<DWORD>(code), 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::wstring text = length > 0 && buffer ? std::wstring(buffer, length) : std::wstring();
  if (buffer) LocalFree(buffer);
  while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' ')) text.pop_back();
  if (text.empty()) return "System error " + std::to_string(code);
  return WideToUtf8(text);
}

ChildProcess::ChildProcess(std::unique_ptr<Native> native) : native_(std::move(native)) {}

ChildProcess::~ChildProcess() {
  if (native_->pipe) CloseHandle(native_->pipe);
  if (native_->process) CloseHandle(native_->process);
}

std::unique_ptr<ChildProcess> ChildProcess::Start(const std::string& program,
                                                  const std::vector<std::string>& arguments) {
  // Both pipe ends and the NUL handle are created inheritable; the read end is then taken back so
  // the child holds only the write end.
  SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HandleCloser readEnd, writeEnd;
  if (!CreatePipe(readEnd.Receive(), writeEnd.Receive(), &inheritable, 0)) ThrowStartError(program, GetLastError());
  SetHandleInformation(readEnd.Get(), HANDLE_FLAG_INHERIT, 0);
  HandleCloser input(
      CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable, OPEN_EXISTING, 0, nullptr));
  if (input.Get() == INVALID_HANDLE_VALUE) ThrowStartError(program, GetLastError());

  // Only the child's own two handles are inherited, so that a child started at the same time by
  // another worker never holds this pipe open (its end would come only when both children end).
  HANDLE inherited[2] = {input.Get(), writeEnd.Get()};
  SIZE_T attributeSize = 0;
  // The first call only reports the needed size and fails by design; if sizing or filling fails,
  // the start goes on without the list and the child inherits every inheritable handle.
  InitializeProcThreadAttributeList(nullptr, 1, 0, &attributeSize);
  std::vector<char> attributeBuffer(attributeSize);
  auto* attributes = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(attributeBuffer.data());
  bool haveAttributes = attributeSize > 0 && InitializeProcThreadAttributeList(attributes, 1, 0, &attributeSize) &&
                        UpdateProcThreadAttribute(attributes, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, inherited,
                                                  sizeof(inherited), nullptr, nullptr);

  STARTUPINFOEXW startup{};
  startup.StartupInfo.cb = sizeof(startup);
  startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
  startup.StartupInfo.hStdInput = input.Get();
  startup.StartupInfo.hStdOutput = writeEnd.Get();
  startup.StartupInfo.hStdError = writeEnd.Get();
  startup.lpAttributeList = haveAttributes ? attributes : nullptr;

  // Naming the application starts exactly that file, with no search; the command line still
  // carries the program as its first argument.
  std::wstring application = Utf8ToWide(program);
  std::wstring commandLine = Utf8ToWide(BuildWindowsCommandLine(program, arguments));
  PROCESS_INFORMATION info{};
  DWORD flags = CREATE_NO_WINDOW | CREATE_UNICODE_ENVIRONMENT | (haveAttributes ? EXTENDED_STARTUPINFO_PRESENT : 0);
  // CreateProcessW may write into the command line, so it gets the writable buffer of a local
  // string; TRUE lets the child inherit the listed handles.
  BOOL created = CreateProcessW(application.c_str(), commandLine.data(), nullptr, nullptr, TRUE, flags, nullptr,
                                nullptr, &startup.StartupInfo, &info);
  // The error is read before DeleteProcThreadAttributeList, which may change it.
  DWORD error = GetLastError();
  if (haveAttributes) DeleteProcThreadAttributeList(attributes);
  if (!created) ThrowStartError(program, error);
  CloseHandle(info.hThread);

  auto native = std::make_unique<Native>();
  native->process = info.hProcess;
  // writeEnd closes on return, leaving the child as the only writer, so the pipe ends when the
  // child's copies close.
  native->pipe = readEnd.Release();
  return std::unique_ptr<ChildProcess>(new ChildProcess(std::move(native)));
}

std::unique_ptr<ChildProcess> ChildProcess::StartElevated(const std::string& program, const std::string& parameters) {
  std::wstring file = Utf8ToWide(program);
  std::wstring wideParameters = Utf8ToWide(parameters);
  SHELLEXECUTEINFOW info{};
  info.cbSize = sizeof(info);
  // SEE_MASK_NOCLOSEPROCESS asks the shell for the process handle, which WaitForExit and
  // ExitStatus need.
  info.fMask = SEE_MASK_NOCLOSEPROCESS;
  info.hwnd = nullptr;
  info.lpVerb = L"runas";
  info.lpFile = file.c_str();
  info.lpParameters = wideParameters.c_str();
  info.lpDirectory = nullptr;
  info.nShow = SW_HIDE;
  if (!ShellExecuteExW(&info)) ThrowStartError(program, GetLastError());
  if (!info.hProcess) ThrowStartError(program, ERROR_INVALID_HANDLE);
  auto native = std::make_unique<Native>();
  native->process = info.hProcess;
  return std::unique_ptr<ChildProcess>(new ChildProcess(std::move(native)));
}

size_t ChildProcess::ReadAvailable(char* buffer, size_t size) {
  if (!native_->pipe || size == 0) return 0;
  DWORD available = 0;
  // Reading no more than PeekNamedPipe reports keeps ReadFile from blocking; a failed peek, as on
  // a drained pipe whose writer is gone, counts as no data.
  if (!PeekNamedPipe(native_->pipe, nullptr, 0, nullptr, &available, nullptr) || available == 0) return 0;
  DWORD wanted = static_cast<DWORD>(std::min<size_t>(size, available));
  DWORD count = 0;
  if (!ReadFile(native_->pipe, buffer, wanted, &count, nullptr)) return 0;
  return count;
}

bool ChildProcess::Running() { return !WaitForExit(0); }

bool ChildProcess::WaitForExit(int timeoutMs) {
  DWORD result = WaitForSingleObject(native_->process, timeoutMs < 0 ? INFINITE : static_cast<DWORD>(timeoutMs));
  if (result == WAIT_OBJECT_0) return true;
  if (result == WAIT_TIMEOUT) return false;
  DWORD error = GetLastError();
  throw EProcessError("Cannot wait for the child process: " + SystemErrorMessage(static_cast<int>(error)),
                      static_cast<int>(error));
}

int ChildProcess::ExitStatus() {
  DWORD code = 0;
  if (!GetExitCodeProcess(native_->process, &code)) {
    DWORD error = GetLastError();
    throw EProcessError("Cannot read the exit code: " + SystemErrorMessage(static_cast<int>(error)),
                        static_cast<int>(error));
  }
  // A child that still runs reports STILL_ACTIVE (259) here, since GetExitCodeProcess does not
  // wait.
  return static_cast<int>(code);
}

void ChildProcess::Terminate(int exitCode) {
  // The handle stays open as long as this object lives, so it can never name another process.
  std::lock_guard lock(mutex_);
  // The result is not checked; on a child that has already ended the call leaves its exit code as
  // it was.
  TerminateProcess(native_->process, static_cast<UINT>(exitCode));
}

}  // namespace platform
