// The client dataset on real table files: opening, walking, Locate, errors,
// writing and reading back, and the tolerance of the packet reader.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "velstudio/platform/data/client_dataset.h"
#include "velstudio/platform/rtl/typinfo.h"

using namespace vel::platform;

namespace {

// The translation table's four fields and a few rows. Two rows share the key
// (ENUM, TAlign, alTop) in different letter case: the first must win.
const char* const Table =
    R"(<?xml version="1.0" encoding="utf-8" standalone="yes"?>
<DATAPACKET Version="2.0">
  <METADATA>
    <FIELDS>
      <FIELD attrname="TranTypeKind" fieldtype="string" WIDTH="10"/>
      <FIELD attrname="TypeName" fieldtype="string" WIDTH="12"/>
      <FIELD attrname="Indent" fieldtype="string" WIDTH="12"/>
      <FIELD attrname="CnLabel" fieldtype="string" WIDTH="15"/>
    </FIELDS>
    <PARAMS/>
  </METADATA>
  <ROWDATA>
    <ROW RowState="4" TranTypeKind="PROPNAME" TypeName="TCaption" Indent="Caption" CnLabel="标题"/>
    <ROW RowState="4" TranTypeKind="ENUM" TypeName="TAlign" Indent="alTop" CnLabel="顶端"/>
    <ROW RowState="4" TranTypeKind="EVENT" TypeName="TNotifyEvent" Indent="OnClick" CnLabel="单击"/>
    <ROW RowState="4" TranTypeKind="enum" TypeName="talign" Indent="ALTOP" CnLabel="second"/>
    <ROW RowState="4" TranTypeKind="ENUM" TypeName="TAlign" Indent="alClient" CnLabel="客户区"/>
    <ROW RowState="4" TranTypeKind="CLASSVALUE" TypeName="TFont" Indent="TFont" CnLabel="字体"/>
  </ROWDATA>
</DATAPACKET>
)";

// Fixture for the client dataset tests. Each test gets its own temporary directory. Path and Write
// place files in it, Packet builds small XML packets around given FIELD and ROW elements, and Rows
// and Current turn the dataset's contents into strings that can be compared whole.
class ClientDataSet : public testing::Test {
 protected:
  // mkdtemp replaces the trailing XXXXXX in place, so it needs the writable buffer of a
  // std::string. The resulting unique directory name is what Dir keeps.
  void SetUp() override {
    std::string Tmpl = (std::filesystem::temp_directory_path() / "veltable-XXXXXX").string();
    Dir = mkdtemp(Tmpl.data());
  }
  // Removes the directory and every file a test wrote into it, so no test sees another's files.
  void TearDown() override { std::filesystem::remove_all(Dir); }

  // Only builds the name under Dir; nothing is created or checked on disk.
  std::string Path(const std::string& Name) const { return (std::filesystem::path(Dir) / Name).string(); }
  // The temporary ofstream is destroyed at the end of this statement, which flushes and closes the
  // file before the name is returned. A following Open therefore reads the whole content. Binary
  // mode keeps bytes such as UTF-16 pairs, NUL and stray high bytes as given. An existing file of
  // that name is overwritten.
  std::string Write(const std::string& Name, const std::string& Data) const {
    std::ofstream(Path(Name), std::ios::binary) << Data;
    return Path(Name);
  }
  // Returns the file's bytes unchanged. A file that cannot be opened yields an empty string, which
  // will simply fail the caller's comparison.
  static std::string Read(const std::string& File) {
    std::ifstream In(File, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
  }

  /// Every row of D, each as its field texts joined by "|", walked with First/Next/Eof.
  static std::vector<std::string> Rows(TDataSet& D) {
    // On an empty dataset First already leaves Eof true, so the result is empty. After a full walk
    // the cursor stays on the last row with Eof set, and later checks rely on that.
    std::vector<std::string> Result;
    for (D.First(); !D.Eof(); D.Next()) Result.push_back(Current(D));
    return Result;
  }
  static std::string Current(TDataSet& D) {
    std::string Row;
    // Fields are taken in their defined order, and only the separator is skipped before the first.
    // A row with "b" and a null second field becomes "b|".
    for (int I = 0; I < D.FieldCount(); ++I) Row += (I ? "|" : "") + D.Fields()->Fields(I)->AsString();
    return Row;
  }

  /// A packet with Fields (whole FIELD elements) and Rows (whole ROW elements).
  static std::string Packet(const std::string& Fields, const std::string& Rows) {
    // Packet("", "") still yields a well-formed packet with an empty FIELDS element, which the
    // damaged-file test uses as its zero-fields case.
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<DATAPACKET Version=\"2.0\"><METADATA><FIELDS>" + Fields +
           "</FIELDS><PARAMS/></METADATA><ROWDATA>" + Rows + "</ROWDATA></DATAPACKET>\n";
  }

  // Temporary directory of the running test, set in SetUp and removed in TearDown.
  std::string Dir;
};

}  // namespace

TEST_F(ClientDataSet, FileNameOnlyRecordsAndOpenReadsTheRowsInOrder) {
  TClientDataSet D(nullptr);
  D.SetFileName(Path("missing.xml"));  // nothing is read yet, so nothing fails
  EXPECT_FALSE(D.Active());
  // A closed dataset reports Eof rather than raising, unlike RecordCount and First (see the
  // missing-field test).
  EXPECT_TRUE(D.Eof());
  D.SetFileName(Write("t.xml", Table));
  EXPECT_FALSE(D.Active());
  // Field definitions only appear when the packet is read by Open.
  EXPECT_EQ(D.FieldCount(), 0);

  D.Open();
  ASSERT_TRUE(D.Active());
  EXPECT_EQ(D.State(), dsBrowse);
  // All six rows count, including the case-variant duplicate of the ENUM/TAlign/alTop key.
  EXPECT_EQ(D.RecordCount(), 6);
  ASSERT_EQ(D.FieldDefs()->Count(), 4);
  EXPECT_EQ(D.FieldDefs()->Items(3)->Name(), "CnLabel");
  EXPECT_EQ(D.FieldDefs()->Items(3)->DataType(), ftString);
  EXPECT_EQ(D.FieldDefs()->Items(3)->Size(), 15);
  // FieldNo is 1-based in definition order: CnLabel is the fourth FIELD, so 4.
  EXPECT_EQ(D.FieldByName("cnlabel")->FieldNo(), 4) << "field names ignore ASCII case";
  EXPECT_EQ(D.RecNo(), 1);
  EXPECT_TRUE(D.Bof());
  EXPECT_FALSE(D.Eof());
  EXPECT_EQ(Rows(D), (std::vector<std::string>{"PROPNAME|TCaption|Caption|标题", "ENUM|TAlign|alTop|顶端",
                                               "EVENT|TNotifyEvent|OnClick|单击", "enum|talign|ALTOP|second",
                                               "ENUM|TAlign|alClient|客户区", "CLASSVALUE|TFont|TFont|字体"}));
  // Next at the last row sets Eof and stays there; Prior at the first sets Bof.
  EXPECT_TRUE(D.Eof());
  // After Rows walked past the end, the cursor is still on row 6 and its fields stay readable.
  EXPECT_EQ(D.RecNo(), 6);
  EXPECT_EQ(D.FieldByName("Indent")->AsString(), "TFont");
  // Last on the last row keeps Eof set; only a move backwards clears it.
  D.Last();
  EXPECT_TRUE(D.Eof());
  D.Prior();
  EXPECT_FALSE(D.Eof());
  EXPECT_EQ(D.RecNo(), 5);
  D.First();
  // Prior on row 1 does not move, it only raises Bof.
  D.Prior();
  EXPECT_TRUE(D.Bof());
  EXPECT_EQ(D.RecNo(), 1);
}

TEST_F(ClientDataSet, ASecondOpenWhileOpenReadsNothing) {
  TClientDataSet D(nullptr);
  D.SetFileName(Write("t.xml", Table));
  D.Open();
  D.Next();
  // The file is replaced under the open dataset so that any re-read would show up as a single "x"
  // row.
  Write("t.xml", Packet(R"(<FIELD attrname="Other" fieldtype="string" WIDTH="5"/>)", R"(<ROW Other="x"/>)"));
  D.SetFileName(Path("t.xml"));
  D.Open();
  // SetActive(true) on an active dataset is as inert as a second Open.
  D.SetActive(true);
  EXPECT_EQ(D.RecordCount(), 6) << "the rows already loaded stay";
  EXPECT_EQ(D.RecNo(), 2) << "and so does the cursor";
  // Close drops the field objects as well as the rows, so FindField finds nothing afterwards.
  D.Close();
  EXPECT_FALSE(D.Active());
  EXPECT_EQ(D.FieldCount(), 0);
  EXPECT_EQ(D.FindField("CnLabel"), nullptr);
  // Only after a Close does Open read the file again, and now it gets the new packet.
  D.Open();
  EXPECT_EQ(Rows(D), std::vector<std::string>{"x"});
}

TEST_F(ClientDataSet, LocateFindsTheFirstMatchingRowOnOneOrSeveralFields) {
  TClientDataSet D(nullptr);
  D.SetFileName(Write("t.xml", Table));
  D.Open();
  // Set of Locate options with case folding only, shared by several cases.
  const TLocateOptions NoCase{loCaseInsensitive};
  struct Case {
    const char* Keys;
    std::vector<std::string> Values;
    TLocateOptions Options;
    const char* Label;  // CnLabel of the row found, or none
  };
  // Worked example: for the keys ENUM/TAlign/alTop with NoCase, rows 2 and 4 both match, and row 2
  // wins because the search returns the first match in row order. Without NoCase,
  // enum/talign/ALTOP matches row 4 only. loPartialKey makes each value a prefix, so "TA" with
  // "ALT" reaches row 2.
  const Case Cases[] = {
      {"Indent", {"Caption"}, {}, "标题"},
      {"Indent", {"caption"}, {}, nullptr},
      {"Indent", {"caption"}, NoCase, "标题"},
      {"TranTypeKind;TypeName;Indent", {"ENUM", "TAlign", "alTop"}, {}, "顶端"},
      {"TranTypeKind;TypeName;Indent", {"enum", "talign", "ALTOP"}, {}, "second"},
      {"TranTypeKind;TypeName;Indent", {"Enum", "TALIGN", "altop"}, NoCase, "顶端"},  // the first of the two
      {"TranTypeKind;TypeName;Indent", {"ENUM", "TAlign", "alBottom"}, NoCase, nullptr},
      {"TranTypeKind;Indent", {"event", "onclick"}, NoCase, "单击"},
      {"TranTypeKind;TypeName;CnLabel", {"enum", "TALIGN", "客户区"}, NoCase, "客户区"},
      {" TranTypeKind ; cnlabel ", {"ENUM", "second"}, NoCase, "second"},  // blanks and case in the names
      {"CnLabel", {"客"}, {loPartialKey}, "客户区"},
      {"TypeName;Indent", {"TA", "ALT"}, {loPartialKey, loCaseInsensitive}, "顶端"},
      {"TypeName", {"TAlig"}, NoCase, nullptr},  // without loPartialKey the whole text must match
      {"Indent", {""}, NoCase, nullptr},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Keys + std::string(" = ") + C.Values[0]);
    // Starting from the last row, whose CnLabel is 字体, makes a miss visible: Locate must return
    // false and leave the cursor where it was.
    D.Last();  // a miss leaves the cursor here
    EXPECT_EQ(D.Locate(C.Keys, C.Values, C.Options), C.Label != nullptr);
    EXPECT_EQ(D.FieldByName("CnLabel")->AsString(), C.Label ? C.Label : "字体");
    if (C.Label) {
      // A hit lands on a real row, never on a Bof or Eof edge.
      EXPECT_FALSE(D.Eof() || D.Bof());
    }
  }
  // Case is folded for ASCII letters only.
  D.First();
  // Row 1 gets a value with a non-ASCII capital so the check below can see which letters are
  // folded.
  D.Edit();
  D.FieldByName("Indent")->SetAsString("Ärger");
  D.Post();
  // Ä and ä differ outside ASCII, so with case folding "äRGER" still misses "Ärger". "ÄRGER" hits
  // because only its ASCII letters differ.
  EXPECT_TRUE(D.Locate("Indent", {"äRGER"}, NoCase) == false);
  EXPECT_TRUE(D.Locate("Indent", {"ÄRGER"}, NoCase));
}

TEST_F(ClientDataSet, LocateKeepsUpWithRowsAppendedAndEdited) {
  TClientDataSet D(nullptr);
  D.SetFileName(Write("t.xml", Table));
  D.Open();
  const TLocateOptions NoCase{loCaseInsensitive};
  const char* const Keys = "TranTypeKind;TypeName;Indent";
  ASSERT_TRUE(D.Locate(Keys, {"ENUM", "TAlign", "alTop"}, NoCase));  // builds the index
  ASSERT_FALSE(D.Locate(Keys, {"ENUM", "TAlign", "alBottom"}, NoCase));

  // The new row stays pending until the next Append, Post or Locate posts it.
  D.Append();
  D.FieldByName("TranTypeKind")->SetAsString("ENUM");
  D.FieldByName("TypeName")->SetAsString("TAlign");
  D.FieldByName("Indent")->SetAsString("alBottom");
  D.FieldByName("CnLabel")->SetAsString("底端");
  // This Append posts the pending alBottom row before it opens the second new row.
  D.Append();  // posts the first new row
  D.FieldByName("TranTypeKind")->SetAsString("ENUM");
  D.FieldByName("TypeName")->SetAsString("TAlign");
  D.FieldByName("Indent")->SetAsString("ALTOP");
  D.FieldByName("CnLabel")->SetAsString("third");
  // Locate posts the pending ALTOP row before it searches, which is why the count below is 6 + 2 =
  // 8.
  EXPECT_TRUE(D.Locate(Keys, {"enum", "talign", "albottom"}, NoCase));  // posts the second
  EXPECT_EQ(D.FieldByName("CnLabel")->AsString(), "底端");
  EXPECT_EQ(D.RecordCount(), 8);
  EXPECT_TRUE(D.Locate(Keys, {"ENUM", "TAlign", "alTop"}, NoCase));
  EXPECT_EQ(D.FieldByName("CnLabel")->AsString(), "顶端") << "an appended duplicate does not displace the first";

  // Many more rows, each key twice: the index grows and still answers with the first.
  for (int Copy = 0; Copy < 2; ++Copy)
    for (int I = 0; I < 50; ++I) {
      // The two passes store each key v0..v49 twice: pass 0 fills rows 9..58, pass 1 fills rows
      // 59..108.
      D.Append();
      D.FieldByName("TranTypeKind")->SetAsString("SET");
      D.FieldByName("TypeName")->SetAsString("TSet");
      D.FieldByName("Indent")->SetAsString("v" + std::to_string(I));
      D.FieldByName("CnLabel")->SetAsString(std::to_string(Copy));
      D.Post();
    }
  for (int I = 0; I < 50; ++I) {
    ASSERT_TRUE(D.Locate(Keys, {"set", "tset", "V" + std::to_string(I)}, NoCase)) << I;
    // The first copy of vI is at row 9 + I, for example v0 at 9 and v49 at 58, and it carries
    // CnLabel "0".
    EXPECT_EQ(D.RecNo(), 9 + I);
    EXPECT_EQ(D.FieldByName("CnLabel")->AsString(), "0");
  }
  EXPECT_TRUE(D.Locate(Keys, {"ENUM", "TAlign", "alTop"}, NoCase));
  EXPECT_EQ(D.RecNo(), 2);
  // Keys only run from v0 to v49, so v50 must miss even though the index has grown.
  EXPECT_FALSE(D.Locate(Keys, {"SET", "TSet", "v50"}, NoCase));

  // Editing the first row's key: the old key now finds the next row that has it.
  D.Edit();
  D.FieldByName("Indent")->SetAsString("alLeft");
  D.Post();
  EXPECT_TRUE(D.Locate(Keys, {"ENUM", "TAlign", "alTop"}, NoCase));
  // With row 2 renamed, the case-folded key ENUM/TAlign/alTop next matches row 4, whose label is
  // "second".
  EXPECT_EQ(D.FieldByName("CnLabel")->AsString(), "second");
  EXPECT_TRUE(D.Locate(Keys, {"ENUM", "TAlign", "ALLEFT"}, NoCase));
  EXPECT_EQ(D.RecNo(), 2);
  // The stored text is "alLeft", so a case-sensitive search for "ALLEFT" must miss. This shows
  // that exact and folded searches do not share one lookup.
  EXPECT_FALSE(D.Locate(Keys, {"ENUM", "TAlign", "ALLEFT"}, {})) << "the exact index is another one";
}

TEST_F(ClientDataSet, AMissingFieldRaisesNamingIt) {
  TClientDataSet D(nullptr);
  D.SetName("Table");
  D.SetFileName(Write("t.xml", Table));
  // On a closed dataset, searching, counting and moving all raise instead of answering.
  EXPECT_THROW(D.Locate("Indent", {"Caption"}, {}), EDatabaseError) << "closed";
  EXPECT_THROW(D.RecordCount(), EDatabaseError);
  EXPECT_THROW(D.First(), EDatabaseError);
  D.Open();
  // FindField reports an unknown name with nullptr; FieldByName raises with the name, as in the
  // first case below.
  EXPECT_EQ(D.FindField("Label"), nullptr);
  struct Case {
    std::function<void()> Call;
    const char* Message;
  };
  // Each message begins with the dataset's Name ("Table") set above. A key list that is blanks and
  // a separator counts as no key field at all.
  const Case Cases[] = {
      {[&] { D.FieldByName("Label"); }, "Table: Field 'Label' not found"},
      {[&] {
         D.Locate("TranTypeKind;Label", {"ENUM", "x"}, {loCaseInsensitive});
       },
       "Table: Field 'Label' not found"},
      {[&] { D.Locate("TranTypeKind;Indent", {"ENUM"}, {}); }, "Table: Locate: 2 key fields but 1 values"},
      {[&] { D.Locate(" ; ", {}, {}); }, "Table: Locate needs at least one key field"},
      {[&] { D.FieldByName("Indent")->SetAsString("x"); }, "Table: Dataset not in edit or insert mode"},
      {[&] { D.FieldDefs()->Add("Extra", ftString, 4); },
       "Table: Cannot change the field definitions of an open dataset"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Message);
    // Each case starts from the OnClick row so that the check after it can prove a failing call
    // left the cursor there.
    D.Locate("Indent", {"OnClick"}, {});
    try {
      C.Call();
      ADD_FAILURE() << "no error";
    } catch (const EDatabaseError& E) {
      // The whole message is compared, so the prefix, quotes and wording all matter.
      EXPECT_EQ(E.Message(), C.Message);
    }
    EXPECT_EQ(D.FieldByName("Indent")->AsString(), "OnClick") << "the cursor did not move";
  }
}

TEST_F(ClientDataSet, AMissingFileRaisesNamingItAndLeavesTheDatasetClosed) {
  TClientDataSet D(nullptr);
  // Without a file name there is nothing to open.
  EXPECT_THROW(D.Open(), EDatabaseError) << "no file name";
  D.SetFileName(Path("none.xml"));
  try {
    D.Open();
    FAIL() << "no error";
  } catch (const EDatabaseError& E) {
    // The message names the file and carries the system's text for a missing file.
    EXPECT_NE(E.Message().find(Path("none.xml")), std::string::npos) << E.Message();
    EXPECT_NE(E.Message().find("No such file"), std::string::npos) << E.Message();
  }
  EXPECT_FALSE(D.Active());
  // A directory exists but cannot be read as a packet, so Open still raises.
  D.SetFileName(Dir);
  EXPECT_THROW(D.Open(), EDatabaseError) << "a directory";
  // A failed Open leaves the dataset closed in every case above.
  EXPECT_FALSE(D.Active());
}

TEST_F(ClientDataSet, ABinaryOrDamagedFileRaisesAndNothingIsLoaded) {
  // One text field of width 4 and a one-row packet with it. The truncated case cuts this packet at
  // half its length.
  const std::string Field = R"(<FIELD attrname="A" fieldtype="string" WIDTH="4"/>)";
  const std::string Whole = Packet(Field, R"(<ROW A="x"/>)");
  const char Header[] = {'\x96', '\x19', '\xE0', '\xBD', '\x01', '\0', '\0', '\0', '\x18', '\0', '\x04'};
  // The header bytes followed by 200 zero bytes form the binary case; only the fact that this is
  // not XML matters here.
  std::string Binary(Header, sizeof Header);
  Binary.append(200, '\0');
  struct Case {
    const char* Name;
    std::string Data;
    const char* Message;
  };
  // One message for three cases. The check at 540 compares pointers, which holds exactly for the
  // cases built from this same constant.
  const char* const NotPacket = "not an XML data packet";
  // The duplicate-field case differs only in letter case ("A" and "a"), so field names clash
  // regardless of case. In the bad UTF-8 case, row 2 holds a lead byte followed by a byte that
  // cannot continue it.
  const Case Cases[] = {
      {"binary", Binary, NotPacket},
      {"empty", "", NotPacket},
      {"truncated", Whole.substr(0, Whole.size() / 2), NotPacket},
      {"other XML", "<?xml version=\"1.0\"?><html><body/></html>", "its root element is <html>, not <DATAPACKET>"},
      {"no fields", "<DATAPACKET><ROWDATA/></DATAPACKET>", "the data packet has no METADATA/FIELDS element"},
      {"zero fields", Packet("", ""), "the data packet defines no field"},
      {"no attrname", Packet(R"(<FIELD fieldtype="string"/>)", ""), "FIELD 1 has no attrname"},
      {"duplicate field", Packet(Field + R"(<FIELD attrname="a" fieldtype="i4"/>)", ""),
       "the field name 'a' appears twice"},
      {"bad UTF-8", Packet(Field, "<ROW A=\"ok\"/><ROW A=\"\xC3\x28\"/>"), "row 2, field 'A': the value is not UTF-8"},
      {"nested table", Packet(R"(<FIELD attrname="Lines" fieldtype="nested"/>)", ""),
       "field 'Lines' holds a nested table"},
  };
  // An open dataset holding the one good row, used to show that a failed LoadFromFile leaves an
  // open dataset unchanged.
  TClientDataSet Open(nullptr);
  Open.LoadFromFile(Write("good.xml", Whole));
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    const std::string File = Write(std::string(C.Name) + ".xml", C.Data);
    TClientDataSet D(nullptr);
    // A field definition made before Open must survive the failed read, as the checks at 546-547
    // show.
    D.FieldDefs()->Add("Kept", ftString, 3);
    D.SetFileName(File);
    try {
      D.Open();
      ADD_FAILURE() << "no error";
    } catch (const EDatabaseError& E) {
      // The path is quoted in the message.
      EXPECT_NE(E.Message().find("\"" + File + "\""), std::string::npos) << E.Message();
      EXPECT_NE(E.Message().find(C.Message), std::string::npos) << E.Message();
      if (C.Message == NotPacket) {
        // Messages for non-packets also say which packet form is read and which is not.
        EXPECT_NE(E.Message().find("read in the XML data-packet form"), std::string::npos) << E.Message();
        EXPECT_NE(E.Message().find("the binary data-packet form is not read"), std::string::npos) << E.Message();
      }
    }
    EXPECT_FALSE(D.Active());
    ASSERT_EQ(D.FieldDefs()->Count(), 1);
    EXPECT_EQ(D.FieldDefs()->Items(0)->Name(), "Kept");
    // An open dataset stays open on what it had.
    EXPECT_THROW(Open.LoadFromFile(File), EDatabaseError);
    // The failed load did not close it, and its row is still the one from good.xml.
    ASSERT_TRUE(Open.Active());
    EXPECT_EQ(Rows(Open), std::vector<std::string>{"x"});
  }
}

TEST_F(ClientDataSet, ChineseLabelsRoundTripThroughSaveToFileAndOpen) {
  TClientDataSet D(nullptr);
  // Every declared size is 4, smaller than most values, so the widths written out show they follow
  // the data.
  for (const char* Name : {"TranTypeKind", "TypeName", "Indent", "CnLabel"}) D.FieldDefs()->Add(Name, ftString, 4);
  D.CreateDataSet();
  const std::vector<std::vector<std::string>> Data = {
      {"PROPNAME", "TCaption", "Caption", "标题"},
      {"ENUM", "TFontStyle", "fsBold", "粗体字样式"},
      {"SET", "", "", ""},  // empty texts: null in the packet
      {"ENUM", "T<&>\"'", " two  spaces ", "line\nbreak\tand tab\r"},
      {"CLASSVALUE", "TFont", "TFont", "𠀀 beyond the basic plane"},
  };
  for (const auto& Row : Data) {
    D.Append();
    for (int I = 0; I < 4; ++I) D.Fields()->Fields(I)->SetAsString(Row[I]);
    D.Post();
  }
  const std::string File = Path("zh.xml");
  D.SaveToFile(File);

  const std::string Text = Read(File);
  // rfind with position 0 only matches at the start, so this asserts the file begins with the
  // declaration.
  EXPECT_EQ(Text.rfind("<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\"?>", 0), 0u) << Text;
  EXPECT_NE(Text.find("CnLabel=\"粗体字样式\""), std::string::npos) << "UTF-8 as it is, not escaped";
  // WIDTH: the longest value in bytes of UTF-8, at least the declared size.
  EXPECT_NE(Text.find(R"(attrname="CnLabel" fieldtype="string" WIDTH="27")"), std::string::npos) << Text;
  EXPECT_NE(Text.find(R"(attrname="TranTypeKind" fieldtype="string" WIDTH="10")"), std::string::npos) << Text;
  // The SET row has only one non-empty field, so its element carries only that attribute.
  EXPECT_NE(Text.find("<ROW TranTypeKind=\"SET\" />"), std::string::npos) << "empty values are left out";

  TClientDataSet Back(nullptr);
  Back.SetFileName(File);
  Back.Open();
  // The width read back is the one computed when saving, not the 4 declared in code.
  EXPECT_EQ(Back.FieldDefs()->Items(3)->Size(), 27);
  ASSERT_EQ(Back.RecordCount(), int(Data.size()));
  int R = 0;
  for (Back.First(); !Back.Eof(); Back.Next(), ++R)
    for (int I = 0; I < 4; ++I) EXPECT_EQ(Back.Fields()->Fields(I)->AsString(), Data[R][I]) << R << "," << I;
  // Case folding touches the ASCII keys; the CJK value must match byte for byte.
  EXPECT_TRUE(Back.Locate("TranTypeKind;TypeName;CnLabel", {"enum", "tfontstyle", "粗体字样式"}, {loCaseInsensitive}));
  EXPECT_EQ(Back.FieldByName("Indent")->AsString(), "fsBold");
  // An empty text saved as an absent attribute comes back as null, not as an empty value.
  Back.Locate("TranTypeKind", {"SET"});
  EXPECT_TRUE(Back.FieldByName("CnLabel")->IsNull());
}

TEST_F(ClientDataSet, ARowMissingAFieldReadsAsEmptyText) {
  TClientDataSet D(nullptr);
  D.LoadFromFile(Write("t.xml", Packet(R"(<FIELD attrname="Indent" fieldtype="string" WIDTH="8"/>
                                          <FIELD attrname="CnLabel" fieldtype="string" WIDTH="8"/>)",
                                       R"(<ROW Indent="a" CnLabel="A"/><ROW Indent="b"/><ROW CnLabel="C"/><ROW/>)")));
  // Absent attributes read as empty text: row 2 lacks CnLabel, row 3 lacks Indent, row 4 has
  // neither.
  EXPECT_EQ(Rows(D), (std::vector<std::string>{"a|A", "b|", "|C", "|"}));
  ASSERT_TRUE(D.Locate("Indent", {"b"}));
  // The absent attribute is null, even though its text is empty.
  EXPECT_TRUE(D.FieldByName("CnLabel")->IsNull());
  // Empty values match null fields. Only row 4 has both fields missing, so RecNo is 4.
  EXPECT_TRUE(D.Locate("Indent;CnLabel", {"", ""}));
  EXPECT_EQ(D.RecNo(), 4);
}

TEST_F(ClientDataSet, WidthIsReadInEitherLetterCase) {
  TClientDataSet D(nullptr);
  // Attribute names are matched in any letter case, ATTRNAME and FIELDTYPE included.
  D.LoadFromFile(Write("t.xml", Packet(R"(<FIELD attrname="Upper" fieldtype="string" WIDTH="20"/>
                                          <FIELD attrname="Lower" fieldtype="string" width="30"/>
                                          <FIELD ATTRNAME="Shout" FIELDTYPE="STRING" Width="40"/>
                                          <FIELD attrname="None" fieldtype="string"/>
                                          <FIELD attrname="Bad" fieldtype="string" WIDTH="wide"/>)",
                                       R"(<ROW Upper="u" Lower="l" Shout="s" None="n" Bad="b"/>)")));
  // A missing WIDTH and a WIDTH that is not a number both give size 0, and the field still loads.
  const int Sizes[] = {20, 30, 40, 0, 0};
  for (int I = 0; I < 5; ++I) {
    EXPECT_EQ(D.FieldDefs()->Items(I)->Size(), Sizes[I]) << I;
    EXPECT_EQ(D.FieldDefs()->Items(I)->DataType(), ftString) << I;
  }
  EXPECT_EQ(Rows(D), std::vector<std::string>{"u|l|s|n|b"});
}

TEST_F(ClientDataSet, ReadsWhatOtherWritersProduce) {
  // Lower-case element names, a standalone declaration, attributes in another
  // order and case, attributes the table does not know, a change log.
  const std::string Text = R"(<?xml version="1.0" standalone="yes"?>
<datapacket version="2.0"><metadata><fields>
  <field attrname="Kind" fieldtype="string" WIDTH="6" required="true"/>
  <field attrname="Label" fieldtype="string" WIDTH="6"/>
</fields><params CHANGE_LOG="1 0 4 2 0 4 3 1 8" LCID="2052"/></metadata>
<rowdata>
  <row Label="L1" kind="K1" Extra="ignored"/>
  <row RowState="4" Kind="K2" Label="L2"/>
  <row RowState="2" Kind="gone" Label="deleted"/>
  <row RowState="1" Kind="K3" Label="old"/>
  <row RowState="8" Label="new"/>
  <row RowState="8" Kind="K4" Label="L4"/>
  <comment-like-element/>
</rowdata></datapacket>)";
  TClientDataSet D(nullptr);
  // The text has lower-case elements, attributes in another case and order, an unknown Extra
  // attribute, RowState markers and an element that is not a row.
  D.LoadFromFile(Write("t.xml", Text));
  // The RowState 2 row is dropped. The RowState 1 row and the RowState 8 row after it give one
  // row: Kind from the first, Label "new" from the second. The stray element adds no row.
  EXPECT_EQ(Rows(D), (std::vector<std::string>{"K1|L1", "K2|L2", "K3|new", "K4|L4"}));

  // Written back in the usual form: the change log is merged and gone, the
  // rest of PARAMS and the fields' own attributes stay.
  D.SaveToFile(Path("out.xml"));
  const std::string Out = Read(Path("out.xml"));
  // Attributes the dataset does not use itself, such as required, are kept on their FIELD.
  EXPECT_NE(Out.find(R"(<FIELD attrname="Kind" fieldtype="string" WIDTH="6" required="true" />)"), std::string::npos)
      << Out;
  // Only CHANGE_LOG leaves PARAMS; LCID stays.
  EXPECT_NE(Out.find(R"(<PARAMS LCID="2052" />)"), std::string::npos) << Out;
  // After the merge, no row is marked with a state any more.
  EXPECT_EQ(Out.find("RowState"), std::string::npos) << Out;
  EXPECT_NE(Out.find(R"(<ROW Kind="K3" Label="new" />)"), std::string::npos) << Out;
  TClientDataSet Back(nullptr);
  Back.LoadFromFile(Path("out.xml"));
  // What was written reads back to the same rows.
  EXPECT_EQ(Rows(Back), Rows(D));
}

TEST_F(ClientDataSet, ReadsUtf16AndLatin1Packets) {
  // The BOM and the encoding declaration mark the text as UTF-16. The bytes are the host's own
  // layout of char16_t.
  const std::u16string Utf16 =
      u"\uFEFF<?xml version=\"1.0\" encoding=\"utf-16\"?><DATAPACKET><METADATA><FIELDS>"
      u"<FIELD attrname=\"CnLabel\" fieldtype=\"string\" WIDTH=\"4\"/></FIELDS></METADATA>"
      u"<ROWDATA><ROW CnLabel=\"标题\"/></ROWDATA></DATAPACKET>";
  TClientDataSet D(nullptr);
  // size() counts 16-bit units, so twice that is the byte count.
  D.LoadFromFile(Write("utf16.xml", std::string(reinterpret_cast<const char*>(Utf16.data()), Utf16.size() * 2)));
  EXPECT_EQ(Rows(D), std::vector<std::string>{"标题"});
  // The Latin-1 byte for é must come back as UTF-8 "café".
  D.LoadFromFile(Write("latin1.xml",
                       "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><DATAPACKET><METADATA><FIELDS>"
                       "<FIELD attrname=\"Label\" fieldtype=\"string\" WIDTH=\"4\"/></FIELDS></METADATA>"
                       "<ROWDATA><ROW Label=\"caf\xE9\"/></ROWDATA></DATAPACKET>"));
  EXPECT_EQ(Rows(D), std::vector<std::string>{"café"});
}

TEST_F(ClientDataSet, FieldsOfOtherTypesAreTextAndWrittenBackAsTheyWere) {
  const std::string Fields = R"(<FIELD attrname="Id" fieldtype="i4" SUBTYPE="Autoinc"/>
    <FIELD attrname="Price" fieldtype="r8" SUBTYPE="Money" DECIMALS="2"/>
    <FIELD attrname="Day" fieldtype="date"/>
    <FIELD attrname="Notes" fieldtype="bin.hex" SUBTYPE="Text" WIDTH="1"/>
    <FIELD attrname="Odd" fieldtype="x.custom" WIDTH="7"/>
    <FIELD attrname="Wide" fieldtype="string.uni" WIDTH="2"/>)";
  TClientDataSet D(nullptr);
  D.LoadFromFile(Write(
      "t.xml", Packet(Fields, R"(<ROW Id="7" Price="1.25" Day="20240131" Notes="SGVsbG8=" Odd="?" Wide="标题x"/>)")));
  // Other packet types map to their own field types: i4 with Autoinc to ftAutoInc, r8 with Money
  // to ftCurrency, bin.hex with Text to ftMemo. An unknown type gives ftUnknown, and string.uni
  // gives ftWideString.
  const TFieldType Types[] = {ftAutoInc, ftCurrency, ftDate, ftMemo, ftUnknown, ftWideString};
  for (int I = 0; I < 6; ++I) EXPECT_EQ(D.Fields()->Fields(I)->DataType(), Types[I]) << I;
  // Whatever the type, values are kept as the text they had in the packet.
  EXPECT_EQ(Rows(D), std::vector<std::string>{"7|1.25|20240131|SGVsbG8=|?|标题x"});

  D.SaveToFile(Path("out.xml"));
  const std::string Out = Read(Path("out.xml"));
  // The FIELD attributes come back as read, except that Notes has WIDTH written before SUBTYPE and
  // Wide's WIDTH goes from 2 to 6 after its 标题x value.
  for (const char* Element : {R"(<FIELD attrname="Id" fieldtype="i4" SUBTYPE="Autoinc" />)",
                              R"(<FIELD attrname="Price" fieldtype="r8" SUBTYPE="Money" DECIMALS="2" />)",
                              R"(<FIELD attrname="Notes" fieldtype="bin.hex" WIDTH="1" SUBTYPE="Text" />)",
                              R"(<FIELD attrname="Odd" fieldtype="x.custom" WIDTH="7" />)",
                              R"(<FIELD attrname="Wide" fieldtype="string.uni" WIDTH="6" />)"})
    EXPECT_NE(Out.find(Element), std::string::npos) << Element << "\n" << Out;

  // A field made in code takes the packet's name of its type.
  TClientDataSet Made(nullptr);
  Made.FieldDefs()->Add("Count", ftInteger);
  // A GUID field is written as string with SUBTYPE Guid and its size as WIDTH, and reads back as
  // ftGuid.
  Made.FieldDefs()->Add("Guid", ftGuid, 38);
  Made.CreateDataSet();
  Made.SaveToFile(Path("made.xml"));
  const std::string MadeText = Read(Path("made.xml"));
  EXPECT_NE(MadeText.find(R"(<FIELD attrname="Count" fieldtype="i4" />)"), std::string::npos) << MadeText;
  EXPECT_NE(MadeText.find(R"(<FIELD attrname="Guid" fieldtype="string" WIDTH="38" SUBTYPE="Guid" />)"),
            std::string::npos)
      << MadeText;
  // Loading into the already open D replaces its fields and rows with the empty made.xml table.
  D.LoadFromFile(Path("made.xml"));
  EXPECT_EQ(D.FieldByName("Guid")->DataType(), ftGuid);
  EXPECT_EQ(D.RecordCount(), 0);
  // With no rows, Bof and Eof are both set and RecNo is 0.
  EXPECT_TRUE(D.Eof() && D.Bof());
  EXPECT_EQ(D.RecNo(), 0);
}

TEST_F(ClientDataSet, SavingRefusesWhatAPacketCannotHoldAndKeepsTheOldFile) {
  const std::string File = Write("t.xml", Table);
  // An unusual mode, so the check at 755 can show that a replacing save keeps it.
  chmod(File.c_str(), 0640);
  struct Case {
    const char* FieldName;
    std::string Value;
    const char* Message;
  };
  // The first three cases are field names that cannot be XML attribute names: one with a blank,
  // one starting with a digit, and the reserved RowState. The last three are values that cannot be
  // written: a control character, an embedded NUL and invalid UTF-8.
  const Case Cases[] = {
      {"Type Name", "x", "the field name 'Type Name' cannot name an attribute"},
      {"1st", "x", "the field name '1st' cannot name an attribute"},
      {"RowState", "x", "the field name 'RowState' cannot name an attribute"},
      {"Label", std::string("bell\x07", 5), "row 1, field 'Label': the value is not UTF-8 text that XML can hold"},
      {"Label", std::string("nul\0byte", 8), "row 1, field 'Label'"},
      {"Label", "\xFF\xFE", "row 1, field 'Label'"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Message);
    TClientDataSet D(nullptr);
    // Size 10 is enough for every value, so only the name or the content can make the save fail.
    D.FieldDefs()->Add(C.FieldName, ftString, 10);
    D.CreateDataSet();
    D.Append();
    // The appended row is still pending when SaveToFile is called.
    D.Fields()->Fields(0)->SetAsString(C.Value);
    try {
      D.SaveToFile(File);
      ADD_FAILURE() << "no error";
    } catch (const EDatabaseError& E) {
      EXPECT_NE(E.Message().find("Cannot write \"" + File + "\""), std::string::npos) << E.Message();
      EXPECT_NE(E.Message().find(C.Message), std::string::npos) << E.Message();
    }
    // A refused save leaves the old file byte for byte.
    EXPECT_EQ(Read(File), Table);
  }
  // A good table replaces the file and keeps its permissions; nothing else is left behind.
  TClientDataSet D(nullptr);
  // Loads the six-row table from the file and leaves a seventh row pending when SaveToFile is
  // called.
  D.LoadFromFile(File);
  D.Append();
  D.FieldByName("Indent")->SetAsString("new");
  D.SaveToFile(File);
  struct stat St {};
  ASSERT_EQ(stat(File.c_str(), &St), 0);
  // The replaced file still has mode 0640.
  EXPECT_EQ(St.st_mode & 0777, 0640u);
  // Only t.xml is in the directory, so no temporary or backup file was left beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Dir), std::filesystem::directory_iterator()), 1);
  D.Close();
  D.SetFileName(File);
  D.Open();
  // Reopening shows 7 rows: the pending appended row was saved with the other six.
  EXPECT_EQ(D.RecordCount(), 7);
  // A file that may not be written is not replaced.
  if (geteuid() != 0) {
    chmod(File.c_str(), 0440);
    // Without an argument, SaveToFile writes to FileName. The refused write leaves the rows
    // loaded.
    EXPECT_THROW(D.SaveToFile(), EDatabaseError);
    EXPECT_EQ(D.RecordCount(), 7);
  }
  D.SetFileName("");
  EXPECT_THROW(D.SaveToFile(), EDatabaseError) << "no file name";
  // The target's directory does not exist, so the save raises.
  EXPECT_THROW(D.SaveToFile(Path("no/such/dir.xml")), EDatabaseError);
}

TEST_F(ClientDataSet, EditingAndClosing) {
  const std::string File = Write("t.xml", Table);
  TClientDataSet D(nullptr);
  D.SetFileName(File);
  // With a file name set but no field definitions, CreateDataSet raises.
  EXPECT_THROW(D.CreateDataSet(), EDatabaseError) << "no field definitions";
  D.Open();
  D.Locate("Indent", {"alTop"});
  D.Edit();
  EXPECT_EQ(D.State(), dsEdit);
  D.FieldByName("CnLabel")->SetAsString("changed");
  EXPECT_EQ(D.FieldByName("CnLabel")->AsString(), "changed");
  // Cancel restores the row as it was before Edit.
  D.Cancel();
  EXPECT_EQ(D.FieldByName("CnLabel")->AsString(), "顶端");
  D.Edit();
  D.FieldByName("CnLabel")->SetAsString("changed");
  // Moving the cursor while in edit mode posts the change first.
  D.Next();  // posts
  EXPECT_EQ(D.State(), dsBrowse);
  D.Prior();
  EXPECT_EQ(D.FieldByName("CnLabel")->AsString(), "changed");
  D.Append();
  // Append places the new row after the last one: RecNo 7 while only 6 rows are counted.
  EXPECT_EQ(D.RecNo(), 7);
  EXPECT_EQ(D.RecordCount(), 6);
  D.Cancel();
  EXPECT_EQ(D.RecordCount(), 6);
  // Cancel drops the new row and returns to row 2, where the cursor was.
  EXPECT_EQ(D.RecNo(), 2);
  // Close discards the changes and leaves the file alone.
  D.Edit();
  D.FieldByName("CnLabel")->SetAsString("pending");
  // The pending edit is discarded; Close writes nothing.
  D.Close();
  EXPECT_EQ(Read(File), Table);
  D.Open();
  D.Locate("Indent", {"alTop"});
  EXPECT_EQ(D.FieldByName("CnLabel")->AsString(), "顶端");

  // Edit in an empty table starts a new row.
  TClientDataSet E(nullptr);
  E.FieldDefs()->Add("A", ftString, 2);
  // Field names clash regardless of letter case, and an empty name is refused too.
  EXPECT_THROW(E.FieldDefs()->Add("a", ftString, 2), EDatabaseError) << "a duplicate name";
  EXPECT_THROW(E.FieldDefs()->Add("", ftString, 2), EDatabaseError);
  E.CreateDataSet();
  // An empty table has no row to edit, so Edit starts an insert.
  E.Edit();
  EXPECT_EQ(E.State(), dsInsert);
  E.Fields()->Fields(0)->SetAsString("x");
  E.Post();
  EXPECT_EQ(Rows(E), std::vector<std::string>{"x"});
}

TEST_F(ClientDataSet, FileNameAndFilterOptionsArePublished) {
  TClientDataSet D(nullptr);
  // The property is set by name through the published-property information, just like any other
  // published property.
  SetStrProp(&D, "FileName", Path("none.xml"));
  EXPECT_EQ(D.FileName(), Path("none.xml"));
  EXPECT_FALSE(D.Active()) << "setting the name reads nothing";
  D.SetFilterOptions({foCaseInsensitive});
  // With brackets requested, the set is written as its member names inside [ ].
  EXPECT_EQ(GetSetProp(&D, GetPropInfo(&D, "FilterOptions"), true), "[foCaseInsensitive]");
}
