// Translation tables for tests that show translated labels: tab-separated
// rows (TranTypeKind, TypeName, Indent, CnLabel) written into a table file by
// the veltable tool, in a temporary folder of their own. The program that
// includes this defines VELTABLE_PATH.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

class LabelTable {
 public:
  LabelTable() {
    std::string Tmpl = (std::filesystem::temp_directory_path() / "velstudio-labels-XXXXXX").string();
    FDir = mkdtemp(Tmpl.data());
  }
  ~LabelTable() { std::filesystem::remove_all(FDir); }
  LabelTable(const LabelTable&) = delete;
  LabelTable& operator=(const LabelTable&) = delete;

  /// Writes the rows (without the header line) into a table and returns its
  /// path; empty, with a test failure, when veltable fails.
  std::string Make(const std::string& Rows, const std::string& Name = "labels.xml") const {
    const std::string Tsv = Path(Name + ".tsv"), Err = Path(Name + ".err"), Table = Path(Name);
    std::ofstream(Tsv, std::ios::binary) << "TranTypeKind\tTypeName\tIndent\tCnLabel\n" << Rows;
    const auto Q = [](const std::string& S) { return "'" + S + "'"; };
    const std::string Cmd = Q(VELTABLE_PATH) + " fromtsv " + Q(Tsv) + " " + Q(Table) + " 2>" + Q(Err);
    const int Status = std::system(Cmd.c_str());
    if (!WIFEXITED(Status) || WEXITSTATUS(Status) != 0) {
      ADD_FAILURE() << "veltable fromtsv failed for " << Tsv;
      return std::string();
    }
    return Table;
  }

 private:
  std::string Path(const std::string& Name) const { return (std::filesystem::path(FDir) / Name).string(); }
  std::string FDir;
};
