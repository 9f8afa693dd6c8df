// Connecting an object inspector's translation events to a translation
// manager, as an application does, and writing translation tables for tests
// with the veltable tool.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "velstudio/inspector/obj_inspect.h"
#include "velstudio/translation/trans_man.h"

/// Rows translated through Man: labels and values on the way in, what the
/// user types or picks on the way back; component references resolved
/// against the inspector's owner component.
inline void TranslateThroughManager(vel::TWynObjInspector* Inspector, vel::TVelTransMan* Man) {
  using namespace vel::platform;
  Inspector->SetOnTranslateIdent(
      [Inspector, Man](TObject*, PTypeInfo PTI, const std::string& Src, vel::TTransRole Role, std::string& Dest) {
        Dest = Man->IdentToLabel(Role, PTI, Src, Inspector->GetOwnerComponent());
      });
  Inspector->SetOnTranslateToIdent(
      [Inspector, Man](TObject*, PTypeInfo PTI, const std::string& Src, vel::TTransRole Role, std::string& Dest) {
        Dest = Man->LabelToIdent(Role, PTI, Src, Inspector->GetOwnerComponent());
      });
}

/// \brief A folder of translation tables for one test program, removed at the end.
class TransTables {
 public:
  TransTables() {
    std::string Tmpl = (std::filesystem::temp_directory_path() / "velstudio-inspector-XXXXXX").string();
    FDir = mkdtemp(Tmpl.data());
  }
  ~TransTables() { std::filesystem::remove_all(FDir); }
  TransTables(const TransTables&) = delete;
  TransTables& operator=(const TransTables&) = delete;

  /// Runs `Tool fromtsv Tsv <folder>/Name` and returns the table's path; empty
  /// (with a test failure) when the tool fails.
  std::string FromTsv(const std::string& Tool, const std::string& Tsv, const std::string& Name) const {
    const auto Q = [](const std::string& S) { return "'" + S + "'"; };
    const std::string Path = (std::filesystem::path(FDir) / Name).string();
    const std::string Cmd = Q(Tool) + " fromtsv " + Q(Tsv) + " " + Q(Path);
    const int Status = std::system(Cmd.c_str());
    if (!WIFEXITED(Status) || WEXITSTATUS(Status) != 0) {
      ADD_FAILURE() << Cmd << " failed";
      return std::string();
    }
    return Path;
  }
  std::string Path(const std::string& Name) const { return (std::filesystem::path(FDir) / Name).string(); }

 private:
  std::string FDir;
};
