// Reading the X clipboard from an owner that answers badly: a block that is
// huge, cut short, of the wrong type or sent piecewise, and an owner that
// never answers, answers late or exits in the middle of the request. The
// owner is a helper program of ours (hostile_clipboard_owner). Every read
// gives the data or nothing within a bounded time, never a hang or a crash,
// and afterwards the clipboard is ours again as soon as we write it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

#include "support/x11_connect.h"
#include "support/x11_process.h"
#include "velstudio/console/wyn_clipbrd_utils.h"
#include "velstudio/platform/controls/clipbrd.h"
#include "velstudio/platform/controls/stdctrls.h"
#include "velstudio/platform/rtl/filer.h"
#include "velstudio/platform/rtl/stream.h"
#include "velstudio/platform/win/backend.h"

using namespace vel::platform;
using x11test::RunPumping;

namespace {

/// The hostile owner, running with its block in a file of its own; killed
/// when it is still there at the end.
class TOwnerProcess {
 public:
  TOwnerProcess(const std::string& Mode, const std::string& Block) {
    char Name[] = "/tmp/vel_hostile_blockXXXXXX";
    const int Fd = mkstemp(Name);
    if (Fd < 0) return;
    FFile = Name;
    for (std::size_t Done = 0; Done < Block.size();) {
      const ssize_t N = write(Fd, Block.data() + Done, Block.size() - Done);
      if (N <= 0) break;
      Done += std::size_t(N);
    }
    close(Fd);
    int Pipe[2];
    if (pipe(Pipe) != 0) return;
    FPid = fork();
    if (FPid == 0) {
      dup2(Pipe[1], 1);
      close(Pipe[0]);
      close(Pipe[1]);
      execl(VEL_HOSTILE_OWNER, VEL_HOSTILE_OWNER, Mode.c_str(), FFile.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    close(Pipe[1]);
    // Ready once it owns the clipboard (it prints a line).
    pollfd P{Pipe[0], POLLIN, 0};
    char C = 0;
    FReady = poll(&P, 1, 5000) == 1 && read(Pipe[0], &C, 1) == 1 && C == 'r';
    close(Pipe[0]);
  }
  ~TOwnerProcess() {
    if (FPid > 0 && waitpid(FPid, nullptr, WNOHANG) == 0) {
      kill(FPid, SIGKILL);
      waitpid(FPid, nullptr, 0);
    }
    if (!FFile.empty()) unlink(FFile.c_str());
  }
  TOwnerProcess(const TOwnerProcess&) = delete;
  TOwnerProcess& operator=(const TOwnerProcess&) = delete;
  bool Ready() const { return FReady; }

 private:
  pid_t FPid = -1;
  std::string FFile;
  bool FReady = false;
};

/// The image of a button named Button1, as a copy writes it.
std::string ButtonImage() {
  TButton Button(nullptr);
  Button.SetName("Button1");
  Button.SetCaption("from the hostile owner");
  TMemoryStream Out;
  {
    TWriter Writer(&Out);
    Writer.SetIgnoreEvents(true);
    Writer.WriteDescendent(&Button, nullptr);
  }
  return std::string(reinterpret_cast<const char*>(Out.Memory()), std::size_t(Out.Size()));
}

class ClipboardHostileX11 : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetWindowSystem();
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
    ASSERT_TRUE(ConnectX11()) << "DISPLAY is set but does not open";
    RegisterClass(TButton::StaticClass());
  }
  void TearDown() override { ResetWindowSystem(); }

  /// Pastes the clipboard's block into a fresh owner; the name of what was
  /// pasted ("" for nothing) and the time it took.
  std::string Paste(DWORD& Took) {
    TComponent Owner(nullptr);
    const DWORD Start = GetTickCount();
    TComponent* Pasted = vel::WynClipboard()->GetComponents(&Owner, nullptr, 0, 0);
    Took = GetTickCount() - Start;
    return Pasted ? Pasted->Name() + ":" + Pasted->ClassName() : "";
  }

  /// Our clipboard after the hostile owner: written, it is ours, and another
  /// program reads what we wrote.
  void ExpectOursAgain() {
    Clipboard()->SetAsText("ours again");
    EXPECT_EQ(Clipboard()->AsText(), "ours again");
    EXPECT_EQ(RunPumping({"xclip", "-o", "-selection", "clipboard"}), "ours again");
  }
};

}  // namespace

TEST_F(ClipboardHostileX11, BadBlocksPasteWhatIsIntactOrNothingWithinABoundedTime) {
  const std::string Image = ButtonImage();
  struct TCase {
    const char* Mode;
    std::string Block;
    const char* Pasted;  // what the paste gives
    const char* What;
  };
  const TCase Cases[] = {
      {"serve", Image, "Button1:TButton", "a sound block"},
      {"serve", Image.substr(0, Image.size() / 2), "", "a block cut short"},
      {"serve", std::string(6 << 20, 'x') + Image, "Button1:TButton", "a huge block, its image at the end"},
      {"incr", std::string(200000, '\0') + Image, "", "a block sent piecewise"},
      {"wrongtype", Image, "", "a block of 32-bit items"},
      {"noproperty", Image, "", "an answer without the data"},
      {"silent", Image, "", "an owner that never answers"},
      {"vanish", Image, "", "an owner that exits on the request"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.What);
    TOwnerProcess Owner(C.Mode, C.Block);
    ASSERT_TRUE(Owner.Ready());
    DWORD Took = 0;
    EXPECT_EQ(Paste(Took), C.Pasted);
    EXPECT_LT(Took, 4000u);
    ExpectOursAgain();
  }
}

TEST_F(ClipboardHostileX11, ALateAnswerIsNotTakenForTheNextRequest) {
  TOwnerProcess Owner("slow", ButtonImage());
  ASSERT_TRUE(Owner.Ready());
  DWORD Took = 0;
  // The block comes after the wait is over: nothing is pasted.
  EXPECT_EQ(Paste(Took), "");
  EXPECT_LT(Took, 3000u);
  // The next request, for text, gets the text, not the late block.
  EXPECT_EQ(Clipboard()->AsText(), "hostile text");
  EXPECT_TRUE(Clipboard()->HasFormat(CF_TEXT));
  ExpectOursAgain();
}

TEST_F(ClipboardHostileX11, TextOfTheWrongItemSizeReadsAsNone) {
  TOwnerProcess Owner("wrongtype", ButtonImage());
  ASSERT_TRUE(Owner.Ready());
  EXPECT_TRUE(Clipboard()->HasFormat(CF_TEXT));
  EXPECT_EQ(Clipboard()->AsText(), "");
  ExpectOursAgain();
}
