// Runs the velstream tool as a user would, on real files.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "velstudio/platform/rtl/objtext.h"
#include "velstudio/platform/rtl/stream.h"

using namespace vel::platform;

namespace {

// Two top-level objects with a nested child, a set property and a caption of non-ASCII bytes; they
// round-trip through both commands and serve as the known-good image for the damage tests.
const char* const TwoObjects =
    "object Form1: TForm\n"
    "  Caption = 'Hello'\n"
    "  Font.Style = [fsBold]\n"
    "  object Button1: TButton\n"
    "    Left = 8\n"
    "  end\n"
    "end\n"
    "object Label1: TLabel\n"
    "  Caption = '\xE4\xB8\xAD\xE6\x96\x87'\n"
    "end\n";

// Each test gets its own temporary directory. Out and Err hold the standard output and error of
// the latest Run.
class VelStream : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp fills in the XXXXXX of its writable buffer in place and creates the directory, so
    // Tmpl must be a modifiable string.
    std::string Tmpl = (std::filesystem::temp_directory_path() / "velstream-tool-XXXXXX").string();
    Dir = mkdtemp(Tmpl.data());
  }
  // remove_all also takes the fifo, subdirectory and captured output files that tests leave in
  // Dir.
  void TearDown() override { std::filesystem::remove_all(Dir); }

  // Run captures output into "out" and "err" in this same directory, so test files must use other
  // names.
  std::string Path(const char* Name) const { return (std::filesystem::path(Dir) / Name).string(); }

  static void WriteFile(const std::string& Name, const std::string& Data) {
    // The temporary stream is flushed and closed at the end of this statement, so the file is
    // complete before the tool reads it; binary mode keeps the bytes unchanged.
    std::ofstream(Name, std::ios::binary) << Data;
  }
  static std::string ReadFile(const std::string& Name) {
    // A file that cannot be opened reads as an empty string, which is how a missing output is
    // compared.
    std::ifstream In(Name, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
  }

  // Runs velstream with Args; fills Out and Err and returns the exit status
  // (-1 when a signal ended it). Args starting with "--bounded " run under a
  // time limit (exit status 124 when it is reached), so a hang fails the test.
  int Run(std::string Args) {
    std::string Prefix;
    // rfind with position 0 tests only for the prefix; "--bounded " is 10 characters, hence
    // substr(10).
    if (Args.rfind("--bounded ", 0) == 0) {
      Prefix = "timeout 120 ";
      Args = Args.substr(10);
    }
    // Args goes to the shell unquoted, so callers wrap paths in single quotes themselves and can
    // pass words such as '$4' literally.
    const std::string Cmd =
        Prefix + "'" + VELSTREAM_PATH + "' " + Args + " >'" + Path("out") + "' 2>'" + Path("err") + "'";
    // std::system returns a wait status, decoded below; under timeout a hang shows as exit status
    // 124.
    const int Status = std::system(Cmd.c_str());
    Out = ReadFile(Path("out"));
    Err = ReadFile(Path("err"));
    return WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
  }

  // Each ObjectTextToBinary call converts one object, so the loop concatenates one image per
  // top-level object; the result is the library's reference for what the tool must produce.
  static std::string Binary(const std::string& Text) {
    TStringStream In(Text);
    TStringStream Result;
    while (In.Position() < In.Size()) ObjectTextToBinary(&In, &Result);
    return Result.DataString();
  }

  std::string Dir, Out, Err;
};

}  // namespace

TEST_F(VelStream, ToBinaryThenToTextShowsEveryImage) {
  WriteFile(Path("in.txt"), TwoObjects);
  ASSERT_EQ(Run("tobinary '" + Path("in.txt") + "' '" + Path("out.bin") + "'"), 0) << Err;
  EXPECT_EQ(Err, "");
  const std::string Bin = ReadFile(Path("out.bin"));
  EXPECT_EQ(Bin, Binary(TwoObjects));
  // Every binary image begins with the four-byte signature "TPF0".
  EXPECT_EQ(Bin.substr(0, 4), "TPF0");

  EXPECT_EQ(Run("totext '" + Path("out.bin") + "'"), 0) << Err;
  EXPECT_EQ(Out, TwoObjects);
  EXPECT_EQ(Err, "");
}

// Covers a nested collection, an item with an explicit index ([3]) and an empty collection (<>),
// which must print back exactly.
TEST_F(VelStream, ToTextPrintsCollectionsWithTheirItems) {
  const char* const WithCollections =
      "object Grid1: TGrid\n"
      "  Columns = <\n"
      "    item\n"
      "      Width = 40\n"
      "      Title.Caption = 'Name'\n"
      "      Cells = <\n"
      "        item\n"
      "          Span = 2\n"
      "        end>\n"
      "    end\n"
      "    item [3]\n"
      "    end>\n"
      "  Rows = <>\n"
      "end\n";
  WriteFile(Path("grid.bin"), Binary(WithCollections));
  EXPECT_EQ(Run("totext '" + Path("grid.bin") + "'"), 0) << Err;
  EXPECT_EQ(Out, WithCollections);
  EXPECT_EQ(Err, "");
}

TEST_F(VelStream, ToTextSkipsClipboardPaddingAndStartsAtAnOffset) {
  const std::string First = Binary("object Form1: TForm\nend\n");
  // Layout: 4 junk bytes, the first image, the second image, then 16 zero bytes of padding that
  // totext must skip.
  WriteFile(Path("block.bin"), "junk" + First + Binary("object L: TLabel\nend\n") + std::string(16, '\0'));
  EXPECT_EQ(Run("totext '" + Path("block.bin") + "' 4"), 0) << Err;
  EXPECT_EQ(Out, "object Form1: TForm\nend\nobject L: TLabel\nend\n");
  // The offset may be written as $4; the single quotes stop the shell from expanding it.
  EXPECT_EQ(Run("totext '" + Path("block.bin") + "' '$4'"), 0) << Err;
  EXPECT_EQ(Out, "object Form1: TForm\nend\nobject L: TLabel\nend\n");
  EXPECT_EQ(Run("totext '" + Path("block.bin") + "'"), 1) << "offset 0 starts at the junk";
  EXPECT_NE(Err.find("Invalid stream format"), std::string::npos) << Err;
  // The offset 4 + First.size() points at the second image, so only it is printed.
  EXPECT_EQ(Run("totext '" + Path("block.bin") + "' " + std::to_string(4 + First.size())), 0) << Err;
  EXPECT_EQ(Out, "object L: TLabel\nend\n");
}

TEST_F(VelStream, BadInputGivesAMessageAndExitStatusOne) {
  std::string Damaged = Binary("object Form1: TForm\n  Left = 1\nend\n");
  // Byte 21 is the value-type byte of Left: "TPF0" (4) + Str("TForm") (6) + Str("Form1") (6) +
  // Str("Left") (5) = 21, matching the expected "at offset 21".
  Damaged[4 + 6 + 6 + 5] = 21;
  WriteFile(Path("damaged.bin"), Damaged);
  // Cutting at 12 bytes stops inside the object name, which occupies bytes 10 to 15.
  WriteFile(Path("truncated.bin"), Damaged.substr(0, 12));
  WriteFile(Path("bad.txt"), "object Form1: TForm\n  Left 1\nend\n");
  WriteFile(Path("bad2.txt"), "object Form1: TForm\nend\nobject Form2: TForm\n  Left = (\nend\n");
  WriteFile(Path("empty.txt"), "");
  WriteFile(Path("blank.txt"), "\n\n");
  struct Case {
    std::string Args;
    const char* Message;
  };
  const Case Cases[] = {
      {"totext '" + Path("damaged.bin") + "'", "EReadError: Unknown value type 21 at offset 21"},
      {"totext '" + Path("truncated.bin") + "'", "EReadError: Unexpected end of stream at offset 12"},
      {"totext '" + Path("missing.bin") + "'", "Cannot open file"},
      {"totext '" + Path("damaged.bin") + "' 1000", "lies beyond the end of the file"},
      {"tobinary '" + Path("bad.txt") + "' '" + Path("never.bin") + "'",
       "EParserError: '=' expected but number 1 found on line 2"},
      {"tobinary '" + Path("bad2.txt") + "' '" + Path("never.bin") + "'",
       "EParserError: ')' expected but end of text found on line 6"},
      {"tobinary '" + Path("empty.txt") + "' '" + Path("never.bin") + "'", "no object in the text"},
      {"tobinary '" + Path("blank.txt") + "' '" + Path("never.bin") + "'",
       "EParserError: 'object' expected but end of text found on line 3"},
      {"tobinary '" + Path("missing.txt") + "' '" + Path("never.bin") + "'", "Cannot open file"},
  };
  // Each bad input must give exit status 1, nothing on standard output, and its message on
  // standard error.
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Args);
    EXPECT_EQ(Run(C.Args), 1);
    EXPECT_EQ(Out, "");
    EXPECT_NE(Err.find(C.Message), std::string::npos) << Err;
  }
  // All tobinary failures target never.bin, so this checks that none of them created it.
  EXPECT_FALSE(std::filesystem::exists(Path("never.bin"))) << "no output file from bad text";
}

TEST_F(VelStream, UsageErrorsExitWithTwo) {
  WriteFile(Path("x.bin"), Binary("object A: TA\nend\n"));
  std::string File = "'";
  File += Path("x.bin");
  File += '\'';
  // Usage errors: no arguments, an unknown command, a missing file, too many arguments, tobinary
  // without an output, and offsets that are negative or have trailing letters.
  for (const std::string& Args :
       {std::string(), std::string("frobnicate x"), std::string("totext"), std::string("totext a b c"),
        std::string("tobinary only.txt"), "totext " + File + " -4", "totext " + File + " 12abc"}) {
    SCOPED_TRACE(Args);
    EXPECT_EQ(Run(Args), 2);
    EXPECT_NE(Err.find("usage: velstream totext FILE [OFFSET]"), std::string::npos) << Err;
  }
}

// ------------------------------------------------------------ hostile input

namespace {

// A string with a one-byte length in front; char(S.size()) keeps only the low byte, so names must
// be under 256 bytes.
std::string Str(const std::string& S) { return std::string(1, char(S.size())) + S; }
// The signature followed by the root object's class and name; the next bytes are its first
// property name or the zero that ends its property list.
std::string Header() { return "TPF0" + Str("TForm") + Str("Form1"); }
// Little-endian: 0x7FFFFFFF becomes the bytes FF FF FF 7F.
std::string U32(std::uint32_t V) {
  std::string R(4, '\0');
  for (int I = 0; I < 4; ++I) R[std::size_t(I)] = char((V >> (8 * I)) & 0xFF);
  return R;
}

}  // namespace

TEST_F(VelStream, HostileImagesGiveAClearErrorQuickly) {
  // After the root's ending zero, 200000 child headers follow, each with an empty property list
  // and never closed, giving nesting 200000 deep.
  std::string DeepObjects = Header() + '\0';
  for (int I = 0; I < 200000; ++I) DeepObjects += Str("TPanel") + Str("P") + '\0';
  std::string DeepText;
  // 100000 nested object lines with no end, for the text side.
  for (int I = 0; I < 100000; ++I) DeepText += "object A: TPanel\n";
  struct Case {
    const char* Name;
    std::string Data;
    const char* Command;
    const char* Message;
  };
  // In lstring.bin the claimed length is 0x7FFFFFFF but only "abc" follows: 16 + 8
  // (Str("Caption")) + 1 + 4 + 3 = 32, the offset in the message. In binary.bin, 16 + 5 + 1 + 4 +
  // 3 = 29.
  const Case Cases[] = {
      {"lists.bin", Header() + Str("X") + std::string(300000, '\x01'), "totext", "Lists nested too deeply"},
      {"objects.bin", DeepObjects, "totext", "Images nested too deeply"},
      {"lstring.bin", Header() + Str("Caption") + '\x0c' + U32(0x7FFFFFFF) + "abc", "totext",
       "Unexpected end of stream at offset 32 while reading a string"},
      {"binary.bin", Header() + Str("Data") + '\x0a' + U32(0xFFFFFFFF) + "abc", "totext",
       "Unexpected end of stream at offset 29 while reading binary data"},
      {"wstring.bin", Header() + Str("Caption") + '\x12' + U32(0x7FFFFFFF) + "ab", "totext",
       "Unexpected end of stream"},
      {"objects.txt", DeepText, "tobinary", "Nested too deeply on line"},
      {"parens.txt", "object A: TForm\n  X = " + std::string(300000, '(') + "\nend\n", "tobinary",
       "Nested too deeply on line 2"},
      {"open.txt", "object A: TForm\n  Caption = 'abc\n", "tobinary", "Unterminated string on line 2"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    WriteFile(Path(C.Name), C.Data);
    const std::string Args = std::string(C.Command) + " '" + Path(C.Name) + "'" +
                             (std::string(C.Command) == "tobinary" ? " '" + Path("never.bin") + "'" : "");
    // The bound turns a hang or runaway recursion into status 124, which fails the equality with
    // 1.
    EXPECT_EQ(Run("--bounded " + Args), 1);
    EXPECT_EQ(Out, "");
    EXPECT_NE(Err.find(C.Message), std::string::npos) << Err;
  }
  EXPECT_FALSE(std::filesystem::exists(Path("never.bin")));
}

TEST_F(VelStream, EveryTruncationAndDamageEndsInAnExitStatus) {
  const std::string Good = Binary(TwoObjects);
  // Every prefix: a clean exit, never a crash or a hang; the text of a prefix
  // that breaks an image is never printed in part.
  for (std::size_t N = 1; N < Good.size(); ++N) {
    WriteFile(Path("cut.bin"), Good.substr(0, N));
    const int Status = Run("--bounded totext '" + Path("cut.bin") + "'");
    ASSERT_TRUE(Status == 0 || Status == 1) << "prefix of " << N << " bytes: " << Status;
    if (Status == 1) {
      EXPECT_EQ(Out, "") << N;
    }
  }
  // Seeded damage: a few bytes changed at random places.
  std::uint32_t Seed = 12345;
  // A fixed-seed linear congruential sequence that wraps modulo 2^32, so the damage is the same on
  // every run.
  const auto Next = [&] { return Seed = Seed * 1103515245u + 12345u; };
  for (int Round = 0; Round < 60; ++Round) {
    std::string Bad = Good;
    // Offsets start at 4 so the "TPF0" signature stays intact and the damage reaches the parser;
    // each round changes three bytes.
    for (int K = 0; K < 3; ++K) Bad[4 + Next() % (Bad.size() - 4)] = char(Next() >> 8);
    WriteFile(Path("bad.bin"), Bad);
    const int Status = Run("--bounded totext '" + Path("bad.bin") + "'");
    ASSERT_TRUE(Status == 0 || Status == 1) << "round " << Round << ": " << Status;
  }
}

TEST_F(VelStream, AHugeImageConvertsWhole) {
  const std::string Big(8 * 1024 * 1024, 'x');
  // The declared length matches the 8 MiB body exactly; the two zero bytes end the root's property
  // list and then the root itself.
  WriteFile(Path("big.bin"), Header() + Str("Caption") + '\x0c' + U32(std::uint32_t(Big.size())) + Big + '\0' + '\0');
  ASSERT_EQ(Run("--bounded totext '" + Path("big.bin") + "'"), 0) << Err;
  // "object Form1: TForm\n" is exactly 20 characters.
  EXPECT_EQ(Out.substr(0, 20), "object Form1: TForm\n");
  EXPECT_GT(Out.size(), Big.size());
}

TEST_F(VelStream, NothingIsLostWhenConversionOrWritingFails) {
  // A damaged second image: nothing of the first is printed.
  std::string Two = Binary(TwoObjects);
  // A valid image followed by TwoObjects missing its last 3 bytes; the first image must not be
  // printed, so output is held until every image has converted.
  WriteFile(Path("second.bin"), Binary("object A: TForm\nend\n") + Two.substr(0, Two.size() - 3));
  EXPECT_EQ(Run("totext '" + Path("second.bin") + "'"), 1);
  EXPECT_EQ(Out, "");
  EXPECT_NE(Err.find("image at offset"), std::string::npos) << Err;

  // Bad text leaves an existing output file as it was.
  WriteFile(Path("keep.bin"), "precious");
  WriteFile(Path("bad.txt"), "object A: TForm\n  Left 1\nend\n");
  EXPECT_EQ(Run("tobinary '" + Path("bad.txt") + "' '" + Path("keep.bin") + "'"), 1);
  EXPECT_EQ(ReadFile(Path("keep.bin")), "precious");
  // A write that fails names the file and leaves nothing behind.
  WriteFile(Path("ok.txt"), "object A: TForm\nend\n");
  // The directory "nowhere" does not exist, so the write fails and the error must name the path
  // together with the system error text.
  EXPECT_EQ(Run("tobinary '" + Path("ok.txt") + "' '" + Path("nowhere/x.bin") + "'"), 1);
  EXPECT_NE(Err.find("cannot write " + Path("nowhere/x.bin") + ": No such file or directory"), std::string::npos)
      << Err;
  // A pipe (as a device) is written to, never replaced by a file.
  const std::string Fifo = Path("pipe");
  ASSERT_EQ(::mkfifo(Fifo.c_str(), 0600), 0);
  // cat reads the fifo in the background while the tool writes to it; wait keeps the command
  // running until cat has saved everything into "received".
  const std::string Cmd = "timeout 20 cat '" + Fifo + "' > '" + Path("received") + "' & '" + VELSTREAM_PATH +
                          "' tobinary '" + Path("ok.txt") + "' '" + Fifo + "'; wait";
  ASSERT_EQ(std::system(Cmd.c_str()), 0);
  // The fifo must still be a fifo afterwards, not replaced by a regular file.
  EXPECT_TRUE(std::filesystem::is_fifo(Fifo));
  EXPECT_EQ(ReadFile(Path("received")), Binary("object A: TForm\nend\n"));
  std::filesystem::create_directory(Path("dir"));
  EXPECT_EQ(Run("tobinary '" + Path("ok.txt") + "' '" + Path("dir") + "'"), 1);
  EXPECT_NE(Err.find("Is a directory"), std::string::npos) << Err;
  // A good conversion replaces the old file whole, keeping its permissions.
  std::filesystem::permissions(Path("keep.bin"),
                               std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  EXPECT_EQ(Run("tobinary '" + Path("ok.txt") + "' '" + Path("keep.bin") + "'"), 0) << Err;
  EXPECT_EQ(ReadFile(Path("keep.bin")), Binary("object A: TForm\nend\n"));
  EXPECT_EQ(std::filesystem::status(Path("keep.bin")).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  // Any temporary file the tool used must be gone; no name in Dir may contain ".tmp".
  for (const auto& E : std::filesystem::directory_iterator(Dir))
    EXPECT_EQ(E.path().filename().string().find(".tmp"), std::string::npos) << "left behind: " << E.path();

  // Special files as input: a clear message each.
  const std::pair<const char*, const char*> Inputs[] = {{"/dev/null", "no image at offset 0"},
                                                        {"/dev/zero", "no image at offset 0"}};
  for (const auto& [Input, Message] : Inputs) {
    // /dev/zero never ends, so the run is bounded; both devices must be reported as having no
    // image at offset 0.
    EXPECT_EQ(Run(std::string("--bounded totext ") + Input), 1) << Input;
    EXPECT_NE(Err.find(Message), std::string::npos) << Err;
  }
  EXPECT_EQ(Run("totext '" + Path("dir") + "'"), 1);
  EXPECT_NE(Err.find("Is a directory"), std::string::npos) << Err;
}
