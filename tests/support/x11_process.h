// Running other programs from the X11 tests while this one keeps handling its
// messages: the other program may ask us for the clipboard meanwhile.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "velstudio/platform/win/backend.h"
#include "velstudio/platform/win/windows.h"

namespace x11test {

/// Handles messages until Done holds or the time is up.
inline bool PumpUntil(const std::function<bool()>& Done, int TimeoutMs = 3000) {
  using namespace vel::platform;
  const DWORD Start = GetTickCount();
  for (;;) {
    ProcessMessages();
    if (Done()) return true;
    if (int(GetTickCount() - Start) > TimeoutMs) return false;
    Backend().WaitEvents(20);
  }
}

/// Runs a program, handling our messages meanwhile, and returns its standard
/// output ("<timeout>" is appended when it had to be killed).
inline std::string RunPumping(std::vector<std::string> Args, int TimeoutMs = 5000) {
  using namespace vel::platform;
  int Pipe[2];
  if (pipe(Pipe) != 0) return "<pipe failed>";
  pid_t Pid = fork();
  if (Pid == 0) {
    dup2(Pipe[1], 1);
    close(Pipe[0]);
    close(Pipe[1]);
    std::vector<char*> Argv;
    for (auto& A : Args) Argv.push_back(A.data());
    Argv.push_back(nullptr);
    execvp(Argv[0], Argv.data());
    _exit(127);
  }
  close(Pipe[1]);
  fcntl(Pipe[0], F_SETFL, O_NONBLOCK);
  std::string Out;
  bool Eof = false, Exited = false;
  DWORD Start = GetTickCount();
  while (!(Eof && Exited)) {
    ProcessMessages();
    pollfd P{Pipe[0], POLLIN, 0};
    if (!Eof) poll(&P, 1, 10);
    char Buf[4096];
    for (ssize_t N; !Eof && (N = read(Pipe[0], Buf, sizeof Buf)) != 0;) {
      if (N < 0) break;
      Out.append(Buf, std::size_t(N));
    }
    if (!Eof && (P.revents & POLLHUP)) {
      ssize_t N;
      while ((N = read(Pipe[0], Buf, sizeof Buf)) > 0) Out.append(Buf, std::size_t(N));
      Eof = N == 0;
    }
    if (!Exited && waitpid(Pid, nullptr, WNOHANG) == Pid) Exited = true;
    if (int(GetTickCount() - Start) > TimeoutMs) {
      if (!Exited) kill(Pid, SIGKILL), waitpid(Pid, nullptr, 0);
      Out += "<timeout>";
      break;
    }
    if (Exited && !Eof) Backend().WaitEvents(5);
  }
  close(Pipe[0]);
  return Out;
}

inline int Shell(const std::string& Command) { return std::system(Command.c_str()); }

}  // namespace x11test
