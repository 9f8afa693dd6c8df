// The resources compiled into the library: lookup by name, the string table
// and its translations read from gettext catalogues.
#include "velstudio/platform/rtl/resources.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "velstudio/platform/rtl/objtext.h"

using namespace vel::platform;

namespace {

// Creates a fresh directory under the system temp path from a mkdtemp template, and deletes it
// with everything in it on destruction.
class TempDir {
 public:
  TempDir() {
    std::string Tmpl = (std::filesystem::temp_directory_path() / "velres-XXXXXX").string();
    Path = mkdtemp(Tmpl.data());
  }
  ~TempDir() { std::filesystem::remove_all(Path); }
  // Writes Text byte for byte to Name inside the directory and returns the full path, which the
  // tests pass to LoadStringTranslation.
  std::string Write(const char* Name, const std::string& Text) const {
    const std::string File = (std::filesystem::path(Path) / Name).string();
    std::ofstream(File, std::ios::binary) << Text;
    return File;
  }
  std::string Path;
};

// Every test leaves the library's own strings in force.
class Resources : public ::testing::Test {
 protected:
  // A translation loaded on HInstance() outlasts the test, so it is cleared after each one.
  void TearDown() override { ClearStringTranslation(HInstance()); }
  TempDir Dir;
};

// Covers each matching rule. The header with an empty msgid declares UTF-8, and a context finds
// sMenuCopy. A message without a context is found by its source text. A fuzzy entry and an empty
// msgstr both keep the original, and adjacent strings join into one.
const char* const German = R"(# German captions
msgid ""
msgstr ""
"Content-Type: text/plain; charset=UTF-8\n"

msgctxt "sMenuCopy"
msgid "&Copy"
msgstr "&Kopieren"

# Found by its source text: this message carries no context.
msgid "&Cut"
msgstr "&Ausschneiden"

#, fuzzy
msgctxt "sMenuPaste"
msgid "&Paste"
msgstr "&Einfügen"

msgctxt "sMenuEdit"
msgid "&Edit"
msgstr ""

msgctxt "sMenuSelAll"
msgid "Select &All"
msgstr ""
"Alles "
"&markieren"
)";

}  // namespace

// Every listed bitmap must be registered under rtBitmap and hold PNG data, checked by the three
// letters after the first byte of the file signature.
TEST_F(Resources, TheLibraryHoldsItsGlyphsIconsAndStringTable) {
  const std::vector<std::string> Bitmaps = HInstance()->Names(rtBitmap);
  for (const char* Name :
       {"GlyphDefEmpty", "GlyphDefComp", "GlyphDefControl", "GlyphDefForm", "TVelDesignCenter", "TVelCompTreeView",
        "TVelDesignManager", "TVelDesignCompPopupMenu", "TVelDesignCompPopupMenuEx", "TVelDefDesignCompPopupMenu",
        "TVelObjInspector", "TVelClassesImageList", "TVelCompPalleteToolBar", "TVelCompPalleteTab"}) {
    SCOPED_TRACE(Name);
    EXPECT_NE(std::find(Bitmaps.begin(), Bitmaps.end(), Name), Bitmaps.end());
    const std::string_view Data = HInstance()->Find(Name, rtBitmap);
    ASSERT_GT(Data.size(), 8u);
    EXPECT_EQ(Data.substr(1, 3), "PNG");
  }
  // Names are found whatever their letter case, and only under their type.
  EXPECT_EQ(HInstance()->Find("glyphdefform", rtBitmap), HInstance()->Find("GlyphDefForm", rtBitmap));
  // A miss returns an empty view whose data() is null, not an exception.
  EXPECT_EQ(HInstance()->Find("GlyphDefForm", rtData).data(), nullptr);
  EXPECT_EQ(HInstance()->Find("NoSuchGlyph", rtBitmap).data(), nullptr);
}

// TResourceStream exposes the same bytes as Find and refuses writes. It raises EResNotFound naming
// the resource when the resource is missing, and also when the module is null.
TEST_F(Resources, ResourceStreamReadsTheBytesAndAMissingResourceIsAClearError) {
  TResourceStream S(HInstance(), "GlyphDefComp", rtBitmap);
  EXPECT_EQ(S.Size(), std::int64_t(HInstance()->Find("GlyphDefComp", rtBitmap).size()));
  char Head[4] = {};
  S.ReadBuffer(Head, 4);
  EXPECT_EQ(std::string(Head + 1, 3), "PNG");
  EXPECT_THROW(S.WriteBuffer("x", 1), EStreamError);
  try {
    TResourceStream Missing(HInstance(), "GlyphDefMissing", rtBitmap);
    FAIL() << "a missing resource was found";
  } catch (const EResNotFound& E) {
    EXPECT_NE(E.Message().find("GlyphDefMissing"), std::string::npos) << E.Message();
  }
  EXPECT_THROW(TResourceStream(nullptr, "GlyphDefComp", rtBitmap), EResNotFound);
}

// Each named string has its built-in English text. Lookup ignores letter case, and an unknown name
// raises EResNotFound carrying the name.
TEST_F(Resources, StringTableGivesEveryNamedString) {
  const std::vector<std::pair<const char*, const char*>> Table{
      {"sMenuEdit", "&Edit"},
      {"sMenuCopy", "&Copy"},
      {"sMenuCut", "&Cut"},
      {"sMenuPaste", "&Paste"},
      {"sMenuSelAll", "Select &All"},
      {"sMenuDelSel", "&Delete"},
      {"sMenuControl", "&Control"},
      {"sMenuBringToFront", "&Bring to Front"},
      {"sMenuSendToBack", "&Send to Back"},
      {"sMenuFlipChildren", "&Flip Children"},
      {"sMenuFlipChildrenAll", "&All"},
      {"sMenuFlipChildrenSelected", "&Selected"},
      {"sMenuPosition", "&Position"},
      {"sMenuPositionAlign", "&Align..."},
      {"sMenuPositionSize", "&Size..."},
      {"sMenuPositionScale", "Scal&e..."},
      {"sMenuCompAttrib", "Attri&b..."},
      {"sMenuCompEvent", "&Event..."},
      {"sInvalidPropertyValue", "Invalid Property Value;"},
      {"SImageListEditor", "Image List Editor..."},
      {"SImageListGraphicUnsupported", "Graphic Unsupported"},
      {"SImageListDivide", "Divide"},
      {"SAddImagesTitle", "Add"},
      {"SImageListEditorCaption", "Image List Editor"},
  };
  for (const auto& [Name, Text] : Table) EXPECT_EQ(LoadResString(HInstance(), Name), Text) << Name;
  EXPECT_EQ(LoadResString(HInstance(), "SMENUCOPY"), "&Copy");
  try {
    LoadResString(HInstance(), "sNoSuchString");
    FAIL() << "an unknown string was found";
  } catch (const EResNotFound& E) {
    EXPECT_NE(E.Message().find("sNoSuchString"), std::string::npos) << E.Message();
  }
}

// The results follow the rules of the German catalogue. Loading a second catalogue drops every
// entry of the first, so sMenuCopy returns to English, and clearing removes the translation.
TEST_F(Resources, ATranslatedCatalogueReplacesTheStringsUntilItIsCleared) {
  LoadStringTranslation(HInstance(), Dir.Write("de.po", German));
  EXPECT_TRUE(HInstance()->HasTranslation());
  EXPECT_EQ(LoadResString(HInstance(), "sMenuCopy"), "&Kopieren");           // by context
  EXPECT_EQ(LoadResString(HInstance(), "sMenuCut"), "&Ausschneiden");        // by source text
  EXPECT_EQ(LoadResString(HInstance(), "sMenuSelAll"), "Alles &markieren");  // continued lines
  EXPECT_EQ(LoadResString(HInstance(), "sMenuPaste"), "&Paste");             // fuzzy: not used
  EXPECT_EQ(LoadResString(HInstance(), "sMenuEdit"), "&Edit");               // untranslated
  EXPECT_EQ(LoadResString(HInstance(), "sMenuDelSel"), "&Delete");           // not in the catalogue
  // Another catalogue replaces the first one whole.
  LoadStringTranslation(HInstance(),
                        Dir.Write("fr.po", "msgctxt \"sMenuPaste\"\nmsgid \"&Paste\"\nmsgstr \"C&oller\"\n"));
  EXPECT_EQ(LoadResString(HInstance(), "sMenuPaste"), "C&oller");
  EXPECT_EQ(LoadResString(HInstance(), "sMenuCopy"), "&Copy");
  ClearStringTranslation(HInstance());
  EXPECT_FALSE(HInstance()->HasTranslation());
  EXPECT_EQ(LoadResString(HInstance(), "sMenuPaste"), "&Paste");
}

// A byte-order mark and CRLF line ends are accepted, and the escapes for quote, backslash, tab and
// newline become those characters.
TEST_F(Resources, ChineseTranslationsAndEscapesAreRead) {
  LoadStringTranslation(HInstance(), Dir.Write("zh.po",
                                               "\xEF\xBB\xBF"  // a byte-order mark is allowed
                                               "msgctxt \"sMenuCopy\"\r\n"
                                               "msgid \"&Copy\"\r\n"
                                               "msgstr \"复制(&C)\"\r\n"
                                               "\r\n"
                                               "msgctxt \"sMenuCut\"\n"
                                               "msgid \"&Cut\"\n"
                                               "msgstr \"a\\\"b\\\\c\\td\\ne\"\n"));
  EXPECT_EQ(LoadResString(HInstance(), "sMenuCopy"), "复制(&C)");
  EXPECT_EQ(LoadResString(HInstance(), "sMenuCut"), "a\"b\\c\td\ne");
}

// Each malformed catalogue raises EParserError naming the file and, in most cases, the line.
// Contexts that differ only in letter case count as duplicates. The German translation loaded
// first must stay in force after every failure, including a missing file or a directory path,
// which raise EFOpenError.
TEST_F(Resources, AnUnreadableCatalogueIsAClearErrorAndTheTranslationInForceStays) {
  LoadStringTranslation(HInstance(), Dir.Write("de.po", German));
  struct TCase {
    const char* Text;
    const char* Message;  // a part of the error's message
  };
  const std::vector<TCase> Cases{
      {"msgid \"a\"\nmsgstr \"b\"\nmsgtxt \"c\"\n", ":3: unknown keyword \"msgtxt\""},
      {"msgid \"a\nmsgstr \"b\"\n", ":1: the string has no closing quote"},
      {"msgid \"a\"\n", ":1: the message has no msgstr"},
      {"msgstr \"b\"\n", ":1: msgstr without a msgid"},
      {"msgid \"a\"\nmsgstr \"\\q\"\n", ":2: unknown escape \\q"},
      {"msgid \"a\"\nmsgstr \"b\" x\n", ":2: text after the closing quote"},
      {"\"a\"\n", ":1: a string without a keyword"},
      {"msgid \"a\"\nmsgid \"b\"\nmsgstr \"c\"\n", ":2: msgid follows a msgid that has no msgstr"},
      {"msgctxt \"X\"\nmsgid \"a\"\nmsgstr \"1\"\n\nmsgctxt \"x\"\nmsgid \"b\"\nmsgstr \"2\"\n",
       ":5: a second message with the context \"x\""},
      {"msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=ISO-8859-1\\n\"\n", "written in ISO-8859-1; only UTF-8"},
      {"msgid \"a\"\nmsgstr \"\xE9t\xE9\"\n", ":2: the string is not valid UTF-8"},
      {"msgid \"a\"\nmsgstr[0] \"b\"\n", ":2: msgstr[n] without msgid_plural"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Text);
    const std::string File = Dir.Write("bad.po", C.Text);
    try {
      LoadStringTranslation(HInstance(), File);
      ADD_FAILURE() << "a malformed catalogue was read";
    } catch (const EParserError& E) {
      EXPECT_NE(E.Message().find(File), std::string::npos) << E.Message();
      EXPECT_NE(E.Message().find(C.Message), std::string::npos) << E.Message();
    }
    EXPECT_EQ(LoadResString(HInstance(), "sMenuCopy"), "&Kopieren");
  }
  EXPECT_THROW(LoadStringTranslation(HInstance(), Dir.Path + "/missing.po"), EFOpenError);
  EXPECT_THROW(LoadStringTranslation(HInstance(), Dir.Path), EFOpenError);
  EXPECT_EQ(LoadResString(HInstance(), "sMenuCopy"), "&Kopieren");
}

// When a message has msgid_plural, its msgstr[0] form is the one used.
TEST_F(Resources, PluralMessagesTranslateWithTheirFirstForm) {
  LoadStringTranslation(HInstance(), Dir.Write("pl.po",
                                               "msgctxt \"sMenuCopy\"\nmsgid \"&Copy\"\nmsgid_plural \"Copies\"\n"
                                               "msgstr[0] \"one\"\nmsgstr[1] \"many\"\n"));
  EXPECT_EQ(LoadResString(HInstance(), "sMenuCopy"), "one");
}
