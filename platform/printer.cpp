#include "platform/printer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <string>
#include <utility>

#include "platform/machine.h"

extern char** environ;

namespace platform {
namespace {

using Steady = std::chrono::steady_clock;

std::string& TargetOverride() {
  static std::string target;
  return target;
}

unsigned& Timeout() {
  static unsigned ms = 30000;
  return ms;
}

// A command that stops reading must not take the program down with it: the write then fails
// with EPIPE instead of raising SIGPIPE. The command itself gets the default action back.
void IgnoreBrokenPipes() {
  static const bool done = [] {
    struct sigaction action {};
    action.sa_handler = SIG_IGN;
    sigemptyset(&action.sa_mask);
    sigaction(SIGPIPE, &action, nullptr);
    return true;
  }();
  (void)done;
}

// Starts /bin/sh -c command with its standard input from readEnd; the process id, or -1.
int StartCommand(const std::string& command, int readEnd) {
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  if (posix_spawn_file_actions_init(&actions) != 0) return -1;
  if (posix_spawnattr_init(&attributes) != 0) {
    posix_spawn_file_actions_destroy(&actions);
    return -1;
  }
  posix_spawn_file_actions_adddup2(&actions, readEnd, 0);
  // Catalog files and the window's descriptors stay with the program.
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  sigset_t defaults, mask;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  sigemptyset(&mask);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setsigmask(&attributes, &mask);
  // Its own process group, so that a command given up on goes together with its children.
  posix_spawnattr_setpgroup(&attributes, 0);
  posix_spawnattr_setflags(&attributes,
                           POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETPGROUP);

  std::string sh = "sh", dashC = "-c", text = command;
  char* argv[] = {sh.data(), dashC.data(), text.data(), nullptr};
  pid_t pid = -1;
  const int rc = posix_spawn(&pid, "/bin/sh", &actions, &attributes, argv, environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  return rc == 0 ? static_cast<int>(pid) : -1;
}

// Waits for the command to end, at most until the deadline; a command still running then is
// killed with everything it started. True when it exited with status 0.
bool WaitForCommand(pid_t pid, Steady::time_point deadline) {
  int status = 0;
  for (;;) {
    const pid_t r = waitpid(pid, &status, WNOHANG);
    if (r == pid) break;
    if (r < 0 && errno == EINTR) continue;
    // Someone else reaped it (SIGCHLD ignored): the job went out whole, which is all we know.
    if (r < 0) return true;
    if (Steady::now() >= deadline) {
      kill(-pid, SIGKILL);
      while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
      return false;
    }
    poll(nullptr, 0, 5);
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

void SetPrinterTarget(std::string target) { TargetOverride() = std::move(target); }
std::string PrinterTarget() {
  return TargetOverride().empty() ? MachineOptions().printer : TargetOverride();
}

void SetPrinterTimeout(unsigned milliseconds) { Timeout() = milliseconds; }
unsigned PrinterTimeout() { return Timeout(); }

PrinterJob::~PrinterJob() { Close(); }

uint16_t PrinterJob::Open() { return Open(PrinterTarget()); }

uint16_t PrinterJob::Open(std::string_view target) {
  Close();
  open_ = true;
  error_ = 0;
  stalled_ = false;
  if (!target.empty() && target.front() == '|') {
    IgnoreBrokenPipes();
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) return Fail();
    pid_ = StartCommand(std::string(target.substr(1)), ends[0]);
    close(ends[0]);
    fd_ = ends[1];
    if (pid_ < 0) return Fail();
    // Writes never block: a command that takes no input runs into the time-out instead.
    fcntl(fd_, F_SETFL, fcntl(fd_, F_GETFL) | O_NONBLOCK);
    return 0;
  }
  // A printer file is an ordinary file or a character device (a printer port); a FIFO, a
  // directory or a socket is refused without waiting on it.
  const std::string path(target);
  struct stat st {};
  const bool exists = ::stat(path.c_str(), &st) == 0;
  if (exists && !S_ISREG(st.st_mode) && !S_ISCHR(st.st_mode)) return error_ = kAccessDenied;
  fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NONBLOCK, 0666);
  if (fd_ < 0) return errno == ENXIO ? error_ = kAccessDenied : Fail();
  if (::fstat(fd_, &st) != 0 || (!S_ISREG(st.st_mode) && !S_ISCHR(st.st_mode))) {
    ::close(fd_);
    fd_ = -1;
    return error_ = kAccessDenied;
  }
  // An ordinary file is written blocking; a port keeps O_NONBLOCK so a stalled printer runs
  // into the time-out.
  if (S_ISREG(st.st_mode)) fcntl(fd_, F_SETFL, fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
  return 0;
}

uint16_t PrinterJob::Fail() {
  if (error_ == 0) error_ = kDeviceWriteFault;
  return error_;
}

uint16_t PrinterJob::Write(std::string_view bytes) {
  if (!open_) return 103;  // file not open
  if (error_ != 0 || fd_ < 0) return Fail();
  return WriteAll(bytes);
}

uint16_t PrinterJob::WriteAll(std::string_view bytes) {
  const auto limit = std::chrono::milliseconds(Timeout());
  auto lastProgress = Steady::now();
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
      lastProgress = Steady::now();
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      const auto waited = Steady::now() - lastProgress;
      if (waited >= limit) {
        stalled_ = true;
        return Fail();
      }
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(limit - waited);
      pollfd p{fd_, POLLOUT, 0};
      poll(&p, 1, static_cast<int>(std::min<long long>(left.count() + 1, 100)));
      continue;
    }
    return Fail();  // EPIPE: the command stopped reading; ENOSPC, EIO ...
  }
  return 0;
}

uint16_t PrinterJob::Close() {
  if (!open_) return 0;
  open_ = false;
  if (fd_ >= 0 && ::close(fd_) != 0 && pid_ < 0) Fail();
  fd_ = -1;
  if (pid_ >= 0) {
    // A command that hung on its input has had its time already.
    const auto deadline =
        stalled_ ? Steady::now() : Steady::now() + std::chrono::milliseconds(Timeout());
    if (!WaitForCommand(static_cast<pid_t>(pid_), deadline)) Fail();
    pid_ = -1;
  }
  return error_;
}

}  // namespace platform
