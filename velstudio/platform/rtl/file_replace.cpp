/*
 * Replaces a file's contents without touching the old file until the very last step. The new bytes
 * go to a temporary file beside the target; it gets the old file's mode, is flushed to disk and is
 * then renamed over the target. A special file is written in place only when the caller allows it.
 * Every failure comes back as an errno value, not an exception.
 */
#include "velstudio/platform/rtl/file_replace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>

namespace vel::platform {

namespace {

/// Writes all of Data to Fd; 0 or the error.
int WriteAll(int Fd, const std::string& Data) {
  // write may accept fewer bytes than asked, so Done advances by N and the loop retries. EINTR
  // retries without advancing.
  for (std::size_t Done = 0; Done < Data.size();) {
    const ssize_t N = ::write(Fd, Data.data() + Done, Data.size() - Done);
    if (N < 0 && errno != EINTR) return errno;
    if (N > 0) Done += std::size_t(N);
  }
  return 0;
}

}  // namespace

int ReplaceFileContents(const std::string& Name, const std::string& Data, bool WriteThroughSpecial) {
  std::error_code Ec;
  std::filesystem::path Target(Name);
  // The link is resolved so that the temporary file and the rename act on the link's target;
  // renaming over the link itself would replace the link with a regular file.
  if (std::filesystem::is_symlink(Target, Ec)) {
    const std::filesystem::path Resolved = std::filesystem::weakly_canonical(Target, Ec);
    if (!Ec) Target = Resolved;
  }
  struct stat Old {};
  const bool Exists = ::stat(Target.c_str(), &Old) == 0;
  if (Exists && S_ISDIR(Old.st_mode)) return EISDIR;
  if (Exists && !S_ISREG(Old.st_mode)) {
    if (!WriteThroughSpecial) return EINVAL;
    const int Fd = ::open(Target.c_str(), O_WRONLY | O_CLOEXEC);
    if (Fd < 0) return errno;
    int Error = WriteAll(Fd, Data);
    if (::close(Fd) != 0 && Error == 0) Error = errno;
    return Error;
  }
  if (Exists && ::access(Target.c_str(), W_OK) != 0) return errno;
  std::string Temp;
  int Fd = -1;
  // O_EXCL makes each attempt a fresh file. A name that already exists (EEXIST) moves on to the
  // next suffix, for at most 100 tries.
  for (int Attempt = 0; Fd < 0 && Attempt < 100; ++Attempt) {
    Temp = Target.string() + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(Attempt);
    Fd = ::open(Temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (Fd < 0 && errno != EEXIST) return errno;
  }
  if (Fd < 0) return EEXIST;
  int Error = WriteAll(Fd, Data);
  if (Error == 0 && Exists && ::fchmod(Fd, Old.st_mode & 07777) != 0) Error = errno;
  if (Error == 0 && ::fsync(Fd) != 0) Error = errno;
  if (::close(Fd) != 0 && Error == 0) Error = errno;
  if (Error == 0 && std::rename(Temp.c_str(), Target.c_str()) != 0) Error = errno;
  // On any failure the temporary file is removed, so only a successful rename makes the new bytes
  // visible.
  if (Error != 0) ::unlink(Temp.c_str());
  return Error;
}

}  // namespace vel::platform
