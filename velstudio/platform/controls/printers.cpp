/*
 * Draws a bitmap onto one PDF page with cairo and either writes that page to the file named by
 * VELSTUDIO_PRINT_FILE or passes it to lp. PrintImage chooses the route: a non-empty variable
 * wins. Otherwise lp must be found on the PATH, the PDF goes to a temporary file made by mkstemp,
 * lp is spawned on it and waited for, and the file is removed whether or not lp succeeds. Every
 * failure is raised as EPrinter.
 */
#include "velstudio/platform/controls/printers.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <cairo-pdf.h>
#include <cairo.h>

extern char** environ;

namespace vel::platform {

namespace {

// The page is as large in points as the bitmap is in pixels. Status is checked after creation and
// again after cairo_surface_finish, because the PDF is only written out at finish, so a write
// error can show up only then.
void WritePdf(const std::string& FileName, TBitmap* Image) {
  cairo_surface_t* Pdf = cairo_pdf_surface_create(FileName.c_str(), Image->Width(), Image->Height());
  if (cairo_surface_status(Pdf) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(Pdf);
    throw EPrinter("Cannot write the print file \"" + FileName + "\"");
  }
  cairo_t* Cr = cairo_create(Pdf);
  cairo_set_source_surface(Cr, Image->Surface(), 0, 0);
  cairo_paint(Cr);
  cairo_show_page(Cr);
  cairo_destroy(Cr);
  cairo_surface_finish(Pdf);
  const bool Ok = cairo_surface_status(Pdf) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(Pdf);
  if (!Ok) throw EPrinter("Cannot write the print file \"" + FileName + "\"");
}

// Whether an executable of that name is on the PATH.
bool CommandExists(const char* Name) {
  const char* Path = std::getenv("PATH");
  if (!Path) return false;
  std::string P(Path);
  size_t Start = 0;
  // Using "<=" lets an empty last entry (after a trailing ':') be visited. Empty entries are
  // skipped rather than taken as the current folder; "/usr/bin:" yields "/usr/bin", then "".
  while (Start <= P.size()) {
    const size_t End = P.find(':', Start);
    const std::string Dir = P.substr(Start, End == std::string::npos ? std::string::npos : End - Start);
    if (!Dir.empty() && access((Dir + "/" + Name).c_str(), X_OK) == 0) return true;
    if (End == std::string::npos) break;
    Start = End + 1;
  }
  return false;
}

}  // namespace

void PrintImage(TBitmap* Image) {
  if (const char* Target = std::getenv("VELSTUDIO_PRINT_FILE"); Target && *Target) {
    WritePdf(Target, Image);
    return;
  }
  if (!CommandExists("lp"))
    throw EPrinter("There is no printer: set VELSTUDIO_PRINT_FILE or install a print system (lp)");
  // The page goes to lp through a private temporary file in the system's
  // temporary folder (TMPDIR when set).
  std::error_code Error;
  std::filesystem::path Dir = std::filesystem::temp_directory_path(Error);
  if (Error) throw EPrinter("There is no temporary folder for the print file");
  std::string Temp = (Dir / "velstudio-print-XXXXXX").string();
  // mkstemp rewrites the XXXXXX in place, so Temp then holds the real file name. The descriptor is
  // closed at once because WritePdf reopens the file by that name.
  const int Fd = mkstemp(Temp.data());
  if (Fd < 0) throw EPrinter("Cannot create a temporary print file in \"" + Dir.string() + "\"");
  close(Fd);
  try {
    WritePdf(Temp, Image);
    // The file name goes to lp as one argument, never through a shell.
    char Lp[] = "lp";
    char* Argv[] = {Lp, Temp.data(), nullptr};
    pid_t Pid;
    if (posix_spawnp(&Pid, "lp", nullptr, nullptr, Argv, environ) != 0) throw EPrinter("Cannot start lp");
    int Status = 0;
    waitpid(Pid, &Status, 0);
    if (!WIFEXITED(Status) || WEXITSTATUS(Status) != 0) throw EPrinter("lp could not print the form");
  } catch (...) {
    std::remove(Temp.c_str());
    throw;
  }
  std::remove(Temp.c_str());
}

}  // namespace vel::platform
