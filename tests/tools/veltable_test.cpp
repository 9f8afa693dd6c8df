// Runs the veltable tool as a user would, on real files.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "velstudio/platform/data/client_dataset.h"

using namespace vel::platform;

namespace {

class VelTable : public testing::Test {
 protected:
  void SetUp() override {
    std::string Tmpl = (std::filesystem::temp_directory_path() / "veltable-tool-XXXXXX").string();
    Dir = mkdtemp(Tmpl.data());
  }
  void TearDown() override { std::filesystem::remove_all(Dir); }

  std::string Path(const std::string& Name) const { return (std::filesystem::path(Dir) / Name).string(); }
  std::string Write(const std::string& Name, const std::string& Data) const {
    std::ofstream(Path(Name), std::ios::binary) << Data;
    return Path(Name);
  }
  static std::string ReadFile(const std::string& Name) {
    std::ifstream In(Name, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
  }
  static std::string Q(const std::string& S) { return "'" + S + "'"; }

  // Runs veltable with Args; fills Out and Err and returns the exit status.
  int Run(const std::string& Args) {
    const std::string Cmd = Q(VELTABLE_PATH) + " " + Args + " >" + Q(Path("out")) + " 2>" + Q(Path("err"));
    const int Status = std::system(Cmd.c_str());
    Out = ReadFile(Path("out"));
    Err = ReadFile(Path("err"));
    return WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
  }

  std::string Dir, Out, Err;
};

// As a spreadsheet saves it: a byte-order mark, CRLF line ends, quoted values
// with a tab, a line break and quotes, a blank line, a short row, trailing tabs.
const char* const SpreadsheetTsv =
    "\xEF\xBB\xBFTranTypeKind\tTypeName\tIndent\tCnLabel\t\r\n"
    "PROPNAME\tTCaption\tCaption\t标题\r\n"
    "ENUM\tTAlign\talTop\t\"顶\"\"端\"\"\tand\nmore\"\r\n"
    "\r\n"
    "EVENT\t\tOnClick\r\n"
    "enum\ttalign\tALTOP\tsecond\t\t\r\n";

const char* const PrintedTsv =
    "TranTypeKind\tTypeName\tIndent\tCnLabel\n"
    "PROPNAME\tTCaption\tCaption\t标题\n"
    "ENUM\tTAlign\talTop\t\"顶\"\"端\"\"\tand\nmore\"\n"
    "EVENT\t\tOnClick\t\n"
    "enum\ttalign\tALTOP\tsecond\n";

}  // namespace

TEST_F(VelTable, FromTsvWritesAPacketThatTotsvAndTheDatasetRead) {
  const std::string Tsv = Write("in.tsv", SpreadsheetTsv);
  ASSERT_EQ(Run("fromtsv " + Q(Tsv) + " " + Q(Path("t.xml"))), 0) << Err;
  EXPECT_EQ(Out, "");
  EXPECT_EQ(Err, "");

  TClientDataSet D(nullptr);
  D.SetFileName(Path("t.xml"));
  D.Open();
  ASSERT_EQ(D.FieldCount(), 4);
  EXPECT_EQ(D.RecordCount(), 4);
  EXPECT_EQ(D.FieldByName("CnLabel")->Size(), int(std::string("顶\"端\"\tand\nmore").size()));
  ASSERT_TRUE(D.Locate("Indent", {"alTop"}));
  EXPECT_EQ(D.FieldByName("CnLabel")->AsString(), "顶\"端\"\tand\nmore");
  ASSERT_TRUE(D.Locate("Indent", {"OnClick"}));
  EXPECT_EQ(D.FieldByName("TypeName")->AsString(), "");

  EXPECT_EQ(Run("totsv " + Q(Path("t.xml"))), 0) << Err;
  EXPECT_EQ(Out, PrintedTsv);
  EXPECT_EQ(Err, "");
  // What totsv prints converts back to the same table.
  Write("again.tsv", Out);
  ASSERT_EQ(Run("fromtsv " + Q(Path("again.tsv")) + " " + Q(Path("again.xml"))), 0) << Err;
  EXPECT_EQ(ReadFile(Path("again.xml")), ReadFile(Path("t.xml")));
}

TEST_F(VelTable, FindPrintsTheFirstMatchingRowIgnoringCase) {
  Write("in.tsv", SpreadsheetTsv);
  ASSERT_EQ(Run("fromtsv " + Q(Path("in.tsv")) + " " + Q(Path("t.xml"))), 0) << Err;
  const std::string Header = "TranTypeKind\tTypeName\tIndent\tCnLabel\n";
  EXPECT_EQ(Run("find " + Q(Path("t.xml")) + " 'TranTypeKind;TypeName;Indent' Enum TALIGN altop"), 0) << Err;
  EXPECT_EQ(Out, Header + "ENUM\tTAlign\talTop\t\"顶\"\"端\"\"\tand\nmore\"\n");
  EXPECT_EQ(Run("find " + Q(Path("t.xml")) + " cnlabel SECOND"), 0) << Err;
  EXPECT_EQ(Out, Header + "enum\ttalign\tALTOP\tsecond\n");
  EXPECT_EQ(Run("find " + Q(Path("t.xml")) + " '标题' x"), 1);
  EXPECT_NE(Err.find("Field '标题' not found"), std::string::npos) << Err;

  EXPECT_EQ(Run("find " + Q(Path("t.xml")) + " 'TranTypeKind;Indent' EVENT OnDblClick"), 3);
  EXPECT_EQ(Out, "");
  EXPECT_NE(Err.find("no row has TranTypeKind=EVENT, Indent=OnDblClick"), std::string::npos) << Err;
}

TEST_F(VelTable, BadInputGivesAMessageAndExitStatusOne) {
  struct Case {
    const char* Name;
    std::string Tsv;
    const char* Message;
  };
  const Case Cases[] = {
      {"unclosed", "A\tB\nx\t\"open\n", "unclosed.tsv:2: a quoted value is not closed"},
      {"after-quote", "A\tB\nx\t\"q\"tail\n", "after-quote.tsv:2: text after the closing quote"},
      {"too-many", "A\tB\n1\t2\n1\t2\t3\n", "too-many.tsv:3: 3 values, but the header names 2 fields"},
      {"gap", "A\t\tC\n", "gap.tsv:1: column 2 has no field name"},
      {"duplicate", "Name\tname\n", "duplicate.tsv:1: Duplicate field name 'name'"},
      {"not-xml-name", "Type Name\n", "the field name 'Type Name' cannot name an attribute"},
      {"latin1", "A\ncaf\xE9\n", "latin1.tsv:2: a value is not UTF-8 text"},
      {"control", "A\nbell\x07\n", "control.tsv:2: a value is not UTF-8 text, or holds a control character"},
      {"empty", "", "empty.tsv: no header line"},
      {"blank", "\r\n\n", "blank.tsv: no header line"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    const std::string In = Write(std::string(C.Name) + ".tsv", C.Tsv);
    EXPECT_EQ(Run("fromtsv " + Q(In) + " " + Q(Path("never.xml"))), 1);
    EXPECT_EQ(Out, "");
    EXPECT_NE(Err.find(C.Message), std::string::npos) << Err;
  }
  EXPECT_FALSE(std::filesystem::exists(Path("never.xml"))) << "no table from bad text";

  Write("binary.cds", std::string("\x96\x19\xE0\xBD\x01\0\0\0", 8));
  Write("damaged.xml", "<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"A\"/></FIELDS></METADATA><ROWDATA><ROW A=");
  const std::pair<std::string, const char*> Reads[] = {
      {"totsv " + Q(Path("binary.cds")), "the binary data-packet form is not read"},
      {"totsv " + Q(Path("damaged.xml")), "it is not an XML data packet"},
      {"totsv " + Q(Path("missing.xml")), "Cannot open file"},
      {"find " + Q(Path("missing.xml")) + " A x", "Cannot open file"},
      {"fromtsv " + Q(Path("missing.tsv")) + " " + Q(Path("never.xml")), "Cannot open file"},
  };
  for (const auto& [Args, Message] : Reads) {
    SCOPED_TRACE(Args);
    EXPECT_EQ(Run(Args), 1);
    EXPECT_EQ(Out, "");
    EXPECT_NE(Err.find(Message), std::string::npos) << Err;
  }
}

TEST_F(VelTable, UsageErrorsExitWithTwo) {
  for (const std::string Args : {"", "frobnicate x", "totsv", "totsv a b", "fromtsv only.tsv", "find t.xml Indent",
                                 "find t.xml 'A;B' one", "find t.xml A one two"}) {
    SCOPED_TRACE(Args);
    EXPECT_EQ(Run(Args), 2);
    EXPECT_EQ(Out, "");
    EXPECT_NE(Err.find("usage: veltable fromtsv IN.tsv OUT.xml"), std::string::npos) << Err;
  }
}
