// Forms and the application: hints, printing, modal loops, closing.
#include "velstudio/platform/controls/forms.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "support/window_fixture.h"
#include "velstudio/platform/backend/headless.h"
#include "velstudio/platform/controls/stdctrls.h"

using namespace vel::platform;

namespace {

// A bare custom control, 50 by 30 unless moved, registered with the class system under "Tests".
class TPlainControl : public TCustomControl {
  VEL_CLASS(TPlainControl, TCustomControl)
  explicit TPlainControl(TComponent* AOwner) : TCustomControl(AOwner) { SetBounds(0, 0, 50, 30); }
};

// Moves the clock only on the headless backend; on any other backend the call does nothing, which
// is why the hint test skips there.
void AdvanceClock(DWORD Ms) {
  if (auto* H = dynamic_cast<THeadlessBackend*>(&Backend())) H->AdvanceTime(Ms);
}

// Sets an environment variable for the life of the object.
struct ScopedEnv {
  // Keeps the old value if the variable was set; setenv's third argument 1 overwrites it.
  ScopedEnv(const char* AName, const std::string& Value) : Name(AName) {
    if (const char* Old = std::getenv(AName)) Saved = Old, Had = true;
    setenv(AName, Value.c_str(), 1);
  }
  // Puts back the saved value, or removes the variable if it was unset; a variable set to an empty
  // string counts as set, since getenv returned non-null.
  ~ScopedEnv() {
    if (Had)
      setenv(Name, Saved.c_str(), 1);
    else
      unsetenv(Name);
  }
  // Only the pointer is kept, so the name must outlive the object; each caller passes a string
  // literal.
  const char* Name;
  std::string Saved;
  bool Had = false;
};

}  // namespace

VEL_IMPLEMENT_CLASS(TPlainControl, "Tests");

class Forms : public WindowFixture {};

TEST_F(Forms, HintShowsAfterTheMouseRestsAndGoesOnAClick) {
  if (!dynamic_cast<THeadlessBackend*>(&Backend())) GTEST_SKIP() << "needs the headless clock";
  TForm* Form = NewForm(200, 100);
  auto* C = new TPlainControl(Form);
  C->SetParent(Form);
  C->SetBounds(10, 10, 50, 30);
  // The text before the bar is what the hint window shows, as the caption check below confirms.
  C->SetHint("Save the file|Writes the document to disk");
  C->SetShowHint(true);
  // Point 20, 20 of the form lies on the control at 10, 10 to 60, 40.
  InjectMouseMove(Form->Handle(), Point(20, 20));
  ProcessMessages();
  EXPECT_EQ(Application()->HintControl(), nullptr);  // not yet: the mouse has to rest
  // Ten milliseconds past HintPause, so the mouse has rested long enough.
  AdvanceClock(Application()->HintPause() + 10);
  ProcessMessages();
  ASSERT_EQ(Application()->HintControl(), C);
  THintWindow* W = Application()->HintWindow();
  ASSERT_NE(W, nullptr);
  EXPECT_EQ(W->Caption(), "Save the file");
  EXPECT_TRUE(IsWindowVisible(W->Handle()));
  // A click hides the hint and clears HintControl.
  Click(Form, 20, 20);
  EXPECT_EQ(Application()->HintControl(), nullptr);
  EXPECT_FALSE(IsWindowVisible(W->Handle()));

  // A control without ShowHint shows nothing.
  C->SetShowHint(false);
  // Moving away and back restarts the rest; even after 2000 ms nothing shows with ShowHint off.
  InjectMouseMove(Form->Handle(), Point(150, 80));
  InjectMouseMove(Form->Handle(), Point(25, 25));
  ProcessMessages();
  AdvanceClock(2000);
  ProcessMessages();
  EXPECT_EQ(Application()->HintControl(), nullptr);
}

TEST_F(Forms, PrintWritesAPdfOrFailsClearly) {
  TForm* Form = NewForm(120, 80);
  const auto Dir = std::filesystem::current_path() / "test-output";
  std::filesystem::create_directories(Dir);
  const auto Pdf = Dir / "form_print.pdf";
  // Removed first so a file from an earlier run cannot pass the check.
  std::filesystem::remove(Pdf);
  {
    // The variable is set only for this block and restored before the file is read.
    ScopedEnv Env("VELSTUDIO_PRINT_FILE", Pdf.string());
    Form->Print();
  }
  std::ifstream In(Pdf, std::ios::binary);
  std::string Head(5, '\0');
  In.read(Head.data(), 5);
  // The first five bytes of any PDF file.
  EXPECT_EQ(Head, "%PDF-");

  {
    // A target in a directory that does not exist makes Print throw EPrinter.
    ScopedEnv Env("VELSTUDIO_PRINT_FILE", (Dir / "no-such-dir" / "x.pdf").string());
    EXPECT_THROW(Form->Print(), EPrinter);
  }
  {
    // An empty print file and a PATH with no programs leave nowhere to print; the error has to
    // name the variable.
    ScopedEnv NoFile("VELSTUDIO_PRINT_FILE", "");
    ScopedEnv NoPath("PATH", "/nonexistent");
    try {
      Form->Print();
      FAIL() << "printing without a target must fail";
    } catch (const EPrinter& E) {
      EXPECT_NE(E.Message().find("VELSTUDIO_PRINT_FILE"), std::string::npos);
    }
  }
}

// Without a print file the page goes to lp through a temporary file in TMPDIR,
// which is gone afterwards. A stand-in lp on the PATH keeps a copy of what it got.
TEST_F(Forms, PrintHandsATemporaryPdfInTmpdirToLp) {
  TForm* Form = NewForm(60, 40);
  const auto Dir = std::filesystem::current_path() / "test-output" / "print-lp";
  std::filesystem::remove_all(Dir);
  std::filesystem::create_directories(Dir / "bin");
  std::filesystem::create_directories(Dir / "tmp");
  const auto Lp = Dir / "bin" / "lp";
  {
    // The script writes its first argument to one file and copies that file to another; the block
    // closes the stream before the file is made runnable.
    std::ofstream Script(Lp);
    Script << "#!/bin/sh\necho \"$1\" > \"" << (Dir / "argument").string() << "\"\ncp \"$1\" \""
           << (Dir / "printed.pdf").string() << "\"\n";
  }
  // owner_all grants read, write and execute, so the script can be run.
  std::filesystem::permissions(Lp, std::filesystem::perms::owner_all);
  {
    ScopedEnv NoFile("VELSTUDIO_PRINT_FILE", "");
    // The script's directory comes first so its lp is found; /usr/bin and /bin keep sh, echo and
    // cp reachable.
    ScopedEnv Path("PATH", (Dir / "bin").string() + ":/usr/bin:/bin");
    ScopedEnv Tmp("TMPDIR", (Dir / "tmp").string());
    Form->Print();
  }
  std::string Argument;
  std::getline(std::ifstream(Dir / "argument"), Argument);
  // The file handed to lp was made in TMPDIR.
  EXPECT_EQ(std::filesystem::path(Argument).parent_path(), Dir / "tmp");
  EXPECT_TRUE(std::filesystem::is_empty(Dir / "tmp")) << "the temporary file is removed";
  std::ifstream In(Dir / "printed.pdf", std::ios::binary);
  std::string Head(5, '\0');
  In.read(Head.data(), 5);
  EXPECT_EQ(Head, "%PDF-");
}

TEST_F(Forms, ModalLoopEndsWithTheResultSetInsideIt) {
  TForm* Dialog = new TForm(Application());
  Dialog->SetBounds(0, 0, 100, 60);
  int Idles = 0;
  // The handler runs when the modal loop is idle; on the first call the dialog is up and setting
  // ModalResult ends the loop.
  SetIdleHandler([&] {
    // The dialog is up: answer it the way a button would.
    if (++Idles == 1) {
      EXPECT_TRUE(Dialog->Showing());
      Dialog->SetModalResult(mrOk);
    }
    return true;
  });
  EXPECT_EQ(Dialog->ShowModal(), mrOk);
  EXPECT_FALSE(Dialog->Showing());
  // With nothing able to arrive, the loop cannot hang: it ends as cancelled.
  SetIdleHandler(nullptr);
  // Without an idle handler nothing can set a result, and ShowModal returns mrCancel instead of
  // waiting.
  EXPECT_EQ(Dialog->ShowModal(), mrCancel);
}

TEST_F(Forms, AModalDialogIgnoresClicksOnItsOwnerAndGivesTheFocusBack) {
  TForm* Owner = NewForm(300, 200);
  auto* OwnerButton = new TButton(Owner);
  OwnerButton->SetParent(Owner);
  OwnerButton->SetBounds(10, 10, 80, 25);
  int OwnerClicks = 0, OwnerMouseDowns = 0;
  OwnerButton->OnClick = [&](TObject*) { ++OwnerClicks; };
  Owner->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) { ++OwnerMouseDowns; };
  // The focus is recorded here so its return after the dialog can be checked.
  OwnerButton->SetFocus();
  ProcessMessages();
  ASSERT_TRUE(OwnerButton->Focused());

  // The dialog names no active control: the focus goes to its first control.
  auto* Dialog = new TForm(Application());
  Dialog->SetBounds(400, 300, 200, 100);
  auto* Edit = new TEdit(Dialog);
  Edit->SetParent(Dialog);
  Edit->SetBounds(10, 10, 100, 22);
  auto* Ok = new TButton(Dialog);
  Ok->SetParent(Dialog);
  Ok->SetBounds(10, 60, 80, 25);
  Ok->SetModalResult(mrOk);
  // Default makes Enter press Ok; Cancel makes Escape press Cancel.
  Ok->SetDefault(true);
  auto* Cancel = new TButton(Dialog);
  Cancel->SetParent(Dialog);
  Cancel->SetBounds(100, 60, 80, 25);
  Cancel->SetModalResult(mrCancel);
  Cancel->SetCancel(true);

  struct TCase {
    const char* Name;
    UINT Key;
    TModalResult Expected;
  };
  for (const TCase& C : {TCase{"Enter", VK_RETURN, mrOk}, TCase{"Escape", VK_ESCAPE, mrCancel}}) {
    SCOPED_TRACE(C.Name);
    int Step = 0;
    bool FocusInDialog = false, OwnerDisabled = false;
    // Step 0 checks the focus and the owner's state and clicks the owner's button and its empty
    // area; step 1 sends the key; later calls return false.
    SetIdleHandler([&] {
      switch (Step++) {
        case 0:
          FocusInDialog = Edit->Focused();
          OwnerDisabled = !IsWindowEnabled(Owner->Handle());
          // Clicks on the owner's button and on the owner itself reach nobody.
          InjectMouseMove(Owner->Handle(), Point(30, 20));
          InjectMouseButton(Owner->Handle(), TInputButton::Left, true, Point(30, 20));
          InjectMouseButton(Owner->Handle(), TInputButton::Left, false, Point(30, 20));
          InjectMouseButton(Owner->Handle(), TInputButton::Left, true, Point(200, 150));
          InjectMouseButton(Owner->Handle(), TInputButton::Left, false, Point(200, 150));
          return true;
        case 1:
          // The character goes with the key: a carriage return for Enter, the escape character for
          // Escape.
          InjectKey(C.Key, true, char32_t(C.Key == VK_RETURN ? '\r' : '\x1b'));
          InjectKey(C.Key, false);
          return true;
        default:
          return false;
      }
    });
    EXPECT_EQ(Dialog->ShowModal(), C.Expected);
    SetIdleHandler(nullptr);
    EXPECT_TRUE(FocusInDialog);
    EXPECT_TRUE(OwnerDisabled);
    EXPECT_EQ(OwnerClicks, 0);
    EXPECT_EQ(OwnerMouseDowns, 0);
    // After ShowModal returns the owner is enabled again.
    EXPECT_TRUE(IsWindowEnabled(Owner->Handle()));
    EXPECT_TRUE(OwnerButton->Focused()) << "the focus is back where it was";
    EXPECT_FALSE(Dialog->Showing());
  }
  // The owner takes clicks again.
  Click(Owner, 30, 20);
  EXPECT_EQ(OwnerClicks, 1);
}

TEST_F(Forms, CloseWithCaFreeReleasesTheFormLater) {
  TForm* Form = NewForm(100, 60);
  bool Destroyed = false;
  Form->OnDestroy = [&](TObject*) { Destroyed = true; };
  Form->OnClose = [](TObject*, TCloseAction& Action) { Action = caFree; };
  Form->Close();
  // With caFree, Close does not destroy the form before it returns; the form goes when messages
  // are next processed.
  EXPECT_FALSE(Destroyed);  // still alive while the caller runs
  ProcessMessages();
  EXPECT_TRUE(Destroyed);
  // The freed form has also left the screen's list of forms.
  EXPECT_EQ(Screen()->FormCount(), 0);
}
