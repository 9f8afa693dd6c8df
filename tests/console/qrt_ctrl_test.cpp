// The library's resource strings: each reads the string table by its name at
// every call, so a translation in force replaces it.
#include "velstudio/console/QrtCtrl.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "velstudio/console/VelDsnConst.h"
#include "velstudio/platform/rtl/resources.h"

using namespace vel::platform;
using namespace vel;

namespace {

class ResourceStrings : public ::testing::Test {
 protected:
  // Clears the translation loaded for this module's instance after each test, even one that
  // failed, so a later test reads the library's own text.
  void TearDown() override { ClearStringTranslation(HInstance()); }
};

TEST_F(ResourceStrings, EachStringHasItsOwnText) {
  // Pairs each string's name with its untranslated text, in the order QrtCtrlStrings lists them;
  // the loop compares by index, so a moved entry fails at that place and every one after it.
  const std::pair<std::string, std::string> Table[] = {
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
      {"sMenuUndo", "&Undo"},
      {"sMenuRedo", "&Redo"},
  };
  const std::vector<TQrtCtrlString>& Strings = QrtCtrlStrings();
  // ASSERT stops the test on a size mismatch, so the indexed loop below never reads past the end
  // of Table.
  ASSERT_EQ(Strings.size(), std::size(Table));
  for (std::size_t I = 0; I < Strings.size(); ++I) {
    EXPECT_EQ(Strings[I].Name, Table[I].first);
    // Load reads the string table anew at each call; the streamed name says which entry failed.
    EXPECT_EQ(Strings[I].Load(), Table[I].second) << Table[I].first;
  }
  // The free function and the one in VelDsnConst must give the same text as the table entry.
  EXPECT_EQ(sMenuCopy(), "&Copy");
  EXPECT_EQ(VelDsnConst::sMenuCopy(), "&Copy");
  EXPECT_EQ(VelDsnConst::SImageListEditorCaption(), "Image List Editor");
}

TEST_F(ResourceStrings, ATranslationInForceReplacesTheTextAtTheNextRead) {
  EXPECT_EQ(sMenuCopy(), "&Copy");
  // A gettext-style catalog: msgctxt carries the string's name, msgid the library's text and
  // msgstr the replacement.
  const std::filesystem::path File = std::filesystem::temp_directory_path() / "velstudio_qrtctrl_de.po";
  {
    // The inner scope closes the stream, so the file is written out in full before it is loaded.
    std::ofstream Out(File);
    Out << "msgctxt \"sMenuCopy\"\nmsgid \"&Copy\"\nmsgstr \"&Kopieren\"\n\n"
        << "msgctxt \"sMenuPositionScale\"\nmsgid \"Scal&e...\"\nmsgstr \"Skali&eren...\"\n";
  }
  LoadStringTranslation(HInstance(), File.string());
  // The checks below run after the file is gone, so the loaded translation is held in memory.
  std::filesystem::remove(File);
  EXPECT_EQ(sMenuCopy(), "&Kopieren");
  EXPECT_EQ(sMenuPositionScale(), "Skali&eren...");
  EXPECT_EQ(sMenuCut(), "&Cut");  // not translated: the library's own text
  // Clearing takes effect at the next read, with nothing reloaded.
  ClearStringTranslation(HInstance());
  EXPECT_EQ(sMenuCopy(), "&Copy");
}

}  // namespace
