// Runs the veltable tool as a user would, on real files.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "velstudio/platform/data/client_dataset.h"

using namespace vel::platform;

namespace {

// Each test gets its own temporary directory. Run launches the tool through the shell, so Out and
// Err always hold what the most recent run printed.
class VelTable : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp rewrites the trailing XXXXXX in the buffer it is given and creates the directory, so
    // the template must be a writable copy.
    std::string Tmpl = (std::filesystem::temp_directory_path() / "veltable-tool-XXXXXX").string();
    Dir = mkdtemp(Tmpl.data());
  }
  // Also removes the out and err files that Run leaves in the directory.
  void TearDown() override { std::filesystem::remove_all(Dir); }

  std::string Path(const std::string& Name) const { return (std::filesystem::path(Dir) / Name).string(); }
  std::string Write(const std::string& Name, const std::string& Data) const {
    // The temporary stream is flushed and closed at the end of this statement, so the file is
    // complete before the tool reads it.
    std::ofstream(Path(Name), std::ios::binary) << Data;
    return Path(Name);
  }
  static std::string ReadFile(const std::string& Name) {
    std::ifstream In(Name, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
  }
  // Single quotes make the shell pass a path containing spaces as one argument.
  static std::string Q(const std::string& S) { return "'" + S + "'"; }

  // Runs veltable with Args; fills Out and Err and returns the exit status
  // (-1 when a signal ended it). Args starting with "--bounded " run under a
  // time limit (exit status 124 when it is reached), so a hang fails the test.
  int Run(std::string Args) {
    std::string Prefix;
    // rfind at position 0 is a prefix test; substr(10) drops the ten characters of "--bounded ".
    if (Args.rfind("--bounded ", 0) == 0) {
      Prefix = "timeout 120 ";
      Args = Args.substr(10);
    }
    // For example: timeout 120 'veltable' totsv '/tmp/x/in.xml' >'/tmp/x/out' 2>'/tmp/x/err'.
    const std::string Cmd = Prefix + Q(VELTABLE_PATH) + " " + Args + " >" + Q(Path("out")) + " 2>" + Q(Path("err"));
    const int Status = std::system(Cmd.c_str());
    Out = ReadFile(Path("out"));
    Err = ReadFile(Path("err"));
    // std::system returns a wait status, so the exit code is decoded from it rather than used as
    // is.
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

// What totsv prints for SpreadsheetTsv. The byte-order mark and CRs are gone, the empty last
// header cell and the blank line are dropped, the short row gets a trailing empty value, the extra
// empties after "second" are dropped, and a value holding a tab, line break or quote is quoted
// with doubled quotes.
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
  // Four fields, not five, because the empty trailing header cell names no field; four records
  // because the blank line is no row.
  ASSERT_EQ(D.FieldCount(), 4);
  EXPECT_EQ(D.RecordCount(), 4);
  // The width is the byte length of the longest value in UTF-8: 3+1+3+1+1+3+1+4 = 17, against 6
  // for "标题" and "second".
  EXPECT_EQ(D.FieldByName("CnLabel")->Size(), int(std::string("顶\"端\"\tand\nmore").size()));
  ASSERT_TRUE(D.Locate("Indent", {"alTop"}));
  EXPECT_EQ(D.FieldByName("CnLabel")->AsString(), "顶\"端\"\tand\nmore");
  ASSERT_TRUE(D.Locate("Indent", {"OnClick"}));
  // The short row's missing value reads back as an empty string.
  EXPECT_EQ(D.FieldByName("TypeName")->AsString(), "");

  EXPECT_EQ(Run("totsv " + Q(Path("t.xml"))), 0) << Err;
  EXPECT_EQ(Out, PrintedTsv);
  EXPECT_EQ(Err, "");
  // What totsv prints converts back to the same table.
  Write("again.tsv", Out);
  ASSERT_EQ(Run("fromtsv " + Q(Path("again.tsv")) + " " + Q(Path("again.xml"))), 0) << Err;
  // The round trip must reproduce the table byte for byte.
  EXPECT_EQ(ReadFile(Path("again.xml")), ReadFile(Path("t.xml")));
}

// find takes a semicolon-separated field list followed by one value per field. Field names and
// values are both compared without case, and the header plus the first matching row are printed.
TEST_F(VelTable, FindPrintsTheFirstMatchingRowIgnoringCase) {
  Write("in.tsv", SpreadsheetTsv);
  ASSERT_EQ(Run("fromtsv " + Q(Path("in.tsv")) + " " + Q(Path("t.xml"))), 0) << Err;
  const std::string Header = "TranTypeKind\tTypeName\tIndent\tCnLabel\n";
  EXPECT_EQ(Run("find " + Q(Path("t.xml")) + " 'TranTypeKind;TypeName;Indent' Enum TALIGN altop"), 0) << Err;
  EXPECT_EQ(Out, Header + "ENUM\tTAlign\talTop\t\"顶\"\"端\"\"\tand\nmore\"\n");
  EXPECT_EQ(Run("find " + Q(Path("t.xml")) + " cnlabel SECOND"), 0) << Err;
  EXPECT_EQ(Out, Header + "enum\ttalign\tALTOP\tsecond\n");
  // '标题' is a value, not a field name, so the lookup fails with exit status 1.
  EXPECT_EQ(Run("find " + Q(Path("t.xml")) + " '标题' x"), 1);
  EXPECT_NE(Err.find("Field '标题' not found"), std::string::npos) << Err;

  // A search that matches nothing exits with 3 and prints no header.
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
  // None of the failed conversions may create the output file.
  EXPECT_FALSE(std::filesystem::exists(Path("never.xml"))) << "no table from bad text";

  // The length is given because the bytes contain NULs.
  Write("binary.cds", std::string("\x96\x19\xE0\xBD\x01\0\0\0", 8));
  // The packet stops in the middle of an attribute.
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
  // t.xml does not exist, yet the status must be 2 rather than 1, so arguments are checked before
  // any file is opened. For find, the number of values must equal the number of fields.
  for (const std::string Args : {"", "frobnicate x", "totsv", "totsv a b", "fromtsv only.tsv", "find t.xml Indent",
                                 "find t.xml 'A;B' one", "find t.xml A one two"}) {
    SCOPED_TRACE(Args);
    EXPECT_EQ(Run(Args), 2);
    EXPECT_EQ(Out, "");
    EXPECT_NE(Err.find("usage: veltable fromtsv IN.tsv OUT.xml"), std::string::npos) << Err;
  }
}

// ------------------------------------------------------------ hostile input

namespace {

// A minimal XML data packet around the given FIELD and ROW markup.
std::string Packet(const std::string& Fields, const std::string& Rows) {
  return "<?xml version=\"1.0\"?><DATAPACKET Version=\"2.0\"><METADATA><FIELDS>" + Fields +
         "</FIELDS></METADATA><ROWDATA>" + Rows + "</ROWDATA></DATAPACKET>";
}
std::string Field(const std::string& Name) {
  return "<FIELD attrname=\"" + Name + "\" fieldtype=\"string\" WIDTH=\"8\"/>";
}

}  // namespace

TEST_F(VelTable, HostileTablesGiveAClearErrorOrTheirRowsQuickly) {
  // Many fields and many columns: read and written in linear time.
  std::string Fields, Header;
  // Under --bounded, anything slower than linear in 50000 fields would hit the time limit.
  for (int I = 0; I < 50000; ++I) {
    Fields += Field("F" + std::to_string(I));
    Header += (I ? "\t" : "") + std::string("F") + std::to_string(I);
  }
  Write("fields.xml", Packet(Fields, "<ROW F7=\"seven\"/>"));
  ASSERT_EQ(Run("--bounded totsv " + Q(Path("fields.xml"))), 0) << Err;
  EXPECT_EQ(Out.substr(0, 9), "F0\tF1\tF2\t");
  // F0 to F6 are empty, so F7's value follows seven tabs.
  EXPECT_NE(Out.find("\t\t\tseven\t"), std::string::npos);
  // A header of 50000 columns followed by a row of only two values.
  Write("columns.tsv", Header + "\n" + "a\tb\n");
  ASSERT_EQ(Run("--bounded fromtsv " + Q(Path("columns.tsv")) + " " + Q(Path("columns.xml"))), 0) << Err;

  // A few bytes of empty rows under many fields would ask for more memory
  // than exists: refused before any row is made.
  std::string Wide, Empty;
  // 4096 × 4100 = 16793600, just over the 16777216 (4096 × 4096) cells allowed.
  for (int I = 0; I < 4096; ++I) Wide += Field("W" + std::to_string(I));
  for (int I = 0; I < 4100; ++I) Empty += "<ROW/>";
  Write("wide.xml", Packet(Wide, Empty));
  EXPECT_EQ(Run("--bounded totsv " + Q(Path("wide.xml"))), 1);
  EXPECT_NE(Err.find("the table is too large to read: 4096 fields and 4100 rows make more than 16777216 cells"),
            std::string::npos)
      << Err;
  EXPECT_EQ(Out, "");

  struct Case {
    const char* Name;
    std::string Xml;
    const char* Message;
  };
  const Case Cases[] = {
      {"deep",
       "<DATAPACKET>" +
           [] {
             std::string S;
             // 100000 nested elements must not exhaust the stack; the reader reports the missing
             // METADATA instead.
             for (int I = 0; I < 100000; ++I) S += "<a>";
             for (int I = 0; I < 100000; ++I) S += "</a>";
             return S;
           }() +
           "</DATAPACKET>",
       "the data packet has no METADATA/FIELDS element"},
      {"duplicate", Packet(Field("A") + Field("a"), ""), "the field name 'a' appears twice"},
      {"utf16-odd", std::string("\xFF\xFE<\0D", 5), "it is not an XML data packet"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    Write(std::string(C.Name) + ".xml", C.Xml);
    EXPECT_EQ(Run("--bounded totsv " + Q(Path(std::string(C.Name) + ".xml"))), 1);
    EXPECT_NE(Err.find(C.Message), std::string::npos) << Err;
  }
}

TEST_F(VelTable, EveryTruncationAndDamageEndsInAnExitStatus) {
  std::string Rows;
  for (int I = 0; I < 20; ++I) Rows += "<ROW A=\"a" + std::to_string(I) + "\" B=\"b\"/>";
  const std::string Good = Packet(Field("A") + Field("B"), Rows);
  // Tries every seventh prefix length, starting from the empty file.
  for (std::size_t N = 0; N < Good.size(); N += 7) {
    Write("cut.xml", Good.substr(0, N));
    const int Status = Run("--bounded totsv " + Q(Path("cut.xml")));
    // A prefix may still read as a packet (0); anything other than 0 or 1 means a crash or a hang.
    ASSERT_TRUE(Status == 0 || Status == 1) << "prefix of " << N << " bytes: " << Status;
    if (Status == 1) {
      EXPECT_EQ(Out, "") << N;
      EXPECT_NE(Err.find("Cannot read"), std::string::npos) << Err;
    }
  }
  std::uint32_t Seed = 777;
  // A linear congruential generator with a fixed seed makes the damage reproducible; unsigned
  // arithmetic wraps modulo 2^32.
  const auto Next = [&] { return Seed = Seed * 1103515245u + 12345u; };
  for (int Round = 0; Round < 60; ++Round) {
    std::string Bad = Good;
    // Overwrites three random positions with bits 8 to 15 of the next value.
    for (int K = 0; K < 3; ++K) Bad[Next() % Bad.size()] = char(Next() >> 8);
    Write("bad.xml", Bad);
    const int Status = Run("--bounded totsv " + Q(Path("bad.xml")));
    ASSERT_TRUE(Status == 0 || Status == 1) << "round " << Round << ": " << Status;
  }
}

TEST_F(VelTable, NothingIsLostWhenConversionOrWritingFails) {
  // A conversion that fails must leave the existing output file as it was.
  Write("t.xml", "precious");
  Write("bad.tsv", "A\tB\nx\t\"open\n");
  EXPECT_EQ(Run("fromtsv " + Q(Path("bad.tsv")) + " " + Q(Path("t.xml"))), 1);
  EXPECT_EQ(ReadFile(Path("t.xml")), "precious");
  Write("ok.tsv", "A\tB\nx\ty\n");
  // The directory "nowhere" does not exist, and the operating system's message is passed on.
  EXPECT_EQ(Run("fromtsv " + Q(Path("ok.tsv")) + " " + Q(Path("nowhere/t.xml"))), 1);
  EXPECT_NE(Err.find("No such file or directory"), std::string::npos) << Err;
  // A pipe (as a device) is written to, never replaced by a file.
  const std::string Fifo = Path("pipe");
  ASSERT_EQ(::mkfifo(Fifo.c_str(), 0600), 0);
  // cat reads the FIFO in the background, since opening it for writing waits for a reader. timeout
  // bounds cat if the tool never opens the FIFO.
  const std::string Cmd = "timeout 20 cat " + Q(Fifo) + " > " + Q(Path("received")) + " & " + Q(VELTABLE_PATH) +
                          " fromtsv " + Q(Path("ok.tsv")) + " " + Q(Fifo) + "; wait";
  ASSERT_EQ(std::system(Cmd.c_str()), 0);
  // Still a FIFO, so the tool wrote through it instead of replacing it with a new file.
  EXPECT_TRUE(std::filesystem::is_fifo(Fifo));
  EXPECT_NE(ReadFile(Path("received")).find("<ROW A=\"x\" B=\"y\" />"), std::string::npos);
  // No entry in the directory may have ".tmp" in its name after the runs.
  for (const auto& E : std::filesystem::directory_iterator(Dir))
    EXPECT_EQ(E.path().filename().string().find(".tmp"), std::string::npos) << "left behind: " << E.path();
  // Special files as input: a clear message each.
  for (const char* Input : {"/dev/null", "/dev/zero"}) {
    // /dev/null gives no bytes and /dev/zero endless NULs; the time limit makes sure reading
    // stops.
    EXPECT_EQ(Run(std::string("--bounded totsv ") + Input), 1) << Input;
    EXPECT_NE(Err.find("it is not an XML data packet"), std::string::npos) << Err;
  }
  // A directory as input fails with the operating system's message.
  EXPECT_EQ(Run("totsv " + Q(Dir)), 1);
  EXPECT_NE(Err.find("Is a directory"), std::string::npos) << Err;
}
