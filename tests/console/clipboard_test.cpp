// The component clipboard on the headless window system: copying writes the
// images of the components (and their text form), pasting reads them back,
// places each control off the others and inserts it into the owner; damaged,
// unknown and foreign data is skipped without losing what is intact.
#include "velstudio/console/wyn_clipbrd_utils.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/byte_builder.h"
#include "support/window_fixture.h"
#include "velstudio/console/WynClipbrdUtils.h"
#include "velstudio/platform/controls/extctrls.h"
#include "velstudio/platform/controls/menus.h"
#include "velstudio/platform/controls/stdctrls.h"
#include "velstudio/platform/rtl/filer.h"
#include "velstudio/platform/rtl/stream.h"

using namespace vel::platform;
using namespace vel;

namespace {

// A control class the tests never register, so its images cannot be read.
class TUnlisted : public TCustomControl {
  VEL_CLASS(TUnlisted, TCustomControl)
  using TCustomControl::TCustomControl;
};
// The class is implemented here but, unlike the other test classes, never passed to RegisterClass.
VEL_IMPLEMENT_CLASS(TUnlisted, "Tests");

// A control that handles its own clicks through a published method, so the
// writer could name the handler.
class TSelfClicker : public TCustomControl {
  VEL_CLASS(TSelfClicker, TCustomControl)
  using TCustomControl::TCustomControl;
  // Clicked does nothing; it only has to be a published method the writer can name as the OnClick
  // handler.
  void Clicked(TObject*) {}
  VEL_PUBLISH(P) {
    P.Method<&TSelfClicker::Clicked>("Clicked");
    P.Property("OnClick", &TSelfClicker::OnClick, &TSelfClicker::OnClick);
  }
};
VEL_IMPLEMENT_CLASS(TSelfClicker, "Tests");
// The comma expression runs RegisterClass during static initialization; the bool only gives it a
// place to run.
const bool SelfClickerRegistered = (RegisterClass(TSelfClicker::StaticClass()), true);

// A control that streams one raw byte of its own, which has no text form.
class TRawByte : public TCustomControl {
  VEL_CLASS(TRawByte, TCustomControl)
  using TCustomControl::TCustomControl;
  // The base class's properties are defined first, then "Raw", which reads and writes the single
  // byte Byte directly.
  void DefineProperties(TFiler* Filer) override {
    TCustomControl::DefineProperties(Filer);
    Filer->DefineProperty(
        "Raw", [this](TReader& Reader) { Reader.Read(&Byte, 1); }, [this](TWriter& Writer) { Writer.Write(&Byte, 1); },
        true);
  }
  // The default 0x7F differs from the 0x42 the test sets, so a paste that lost the byte would
  // show.
  std::uint8_t Byte = 0x7F;
};
VEL_IMPLEMENT_CLASS(TRawByte, "Tests");
const bool RawByteRegistered = (RegisterClass(TRawByte::StaticClass()), true);

// Records how open the clipboard was whenever a component was inserted into its owner.
class TInsertWatcher : public TComponent {
  VEL_CLASS(TInsertWatcher, TComponent)
  using TComponent::TComponent;
  // The open count is recorded only for insertions, once per pasted component owned by Stage.
  void Notification(TComponent* AComponent, TOperation Operation) override {
    TComponent::Notification(AComponent, Operation);
    if (Operation == opInsert) OpenCounts.push_back(WynClipboard()->OpenCount());
  }
  std::vector<int> OpenCounts;
};
VEL_IMPLEMENT_CLASS(TInsertWatcher, "Tests");

struct TPlace {
  int Left, Top;
  // The defaulted == lets EXPECT_EQ compare places.
  bool operator==(const TPlace&) const = default;
};

class ComponentClipboard : public WindowFixture {
 protected:
  // The Button at (10, 20) is where every step calculation below starts.
  void SetUp() override {
    Form = NewForm(640, 480);
    Form->SetName("Form1");
    Stage = new TPanel(Form);
    Stage->SetName("Stage1");
    Stage->SetParent(Form);
    Stage->SetBounds(10, 10, 600, 440);
    Button = Make<TButton>("Button1", Stage, 10, 20, 80, 24);
    Button->SetCaption("Press");
  }

  // Stage owns every control made here, even one parented to an inner panel, so Stage's component
  // count sees them all.
  template <class T>
  T* Make(const std::string& Name, TWinControl* Parent, int L, int T_, int W, int H) {
    auto* C = new T(Stage);
    C->SetName(Name);
    C->SetParent(Parent);
    C->SetBounds(L, T_, W, H);
    return C;
  }

  // The list does not own its entries, so Copy frees nothing.
  static void Copy(std::initializer_list<TComponent*> Components) {
    TComponentList List(false);
    for (TComponent* C : Components) List.Add(C);
    WynClipboard()->SetComponents(&List, false);
  }

  // The paste owner and parent are both Stage, and the default steps are 4 and 4.
  TComponent* Paste(int TopStep = 4, int LeftStep = 4) {
    return WynClipboard()->GetComponents(Stage, Stage, TopStep, LeftStep);
  }

  static TPlace PlaceOf(const TComponent* C) {
    auto* Control = dynamic_cast<const TControl*>(C);
    // A non-control yields (-1, -1), a place that no pasted control takes in these tests.
    return Control ? TPlace{Control->Left(), Control->Top()} : TPlace{-1, -1};
  }

  /// Puts Bytes on the clipboard as a block of the components' format.
  static void PutBlock(const std::string& Bytes) {
    // The bytes go straight to the system clipboard under the components' format, without any
    // writer.
    Clipboard()->SetBuffer(CF_VELCOMPONENTS, Bytes.data(), Bytes.size());
  }

  TForm* Form = nullptr;
  TPanel* Stage = nullptr;
  TButton* Button = nullptr;
};

TEST_F(ComponentClipboard, TheFormatIsRegisteredUnderItsName) {
  EXPECT_NE(CF_VELCOMPONENTS, 0u);
  EXPECT_EQ(RegisterClipboardFormat("VEL Components"), CF_VELCOMPONENTS);
  EXPECT_EQ(GetClipboardFormatName(CF_VELCOMPONENTS), "VEL Components");
  // Both calls must return the same object.
  EXPECT_EQ(WynClipboard(), WynClipboard());
}

// The expected block is each component's own stream image, in list order, joined with nothing in
// front or between.
TEST_F(ComponentClipboard, CopyWritesTheImagesInListOrderAndTheirTextForm) {
  auto* Label = Make<TLabel>("Label1", Stage, 200, 20, 60, 16);
  Copy({Label, Button});
  ASSERT_TRUE(Clipboard()->HasFormat(CF_VELCOMPONENTS));
  // The block is the two images one after the other, nothing in front.
  std::string Expected;
  for (TComponent* C : {static_cast<TComponent*>(Label), static_cast<TComponent*>(Button)}) {
    TMemoryStream S;
    S.WriteComponent(C);
    Expected.append(reinterpret_cast<const char*>(S.Memory()), std::size_t(S.Size()));
  }
  std::string Block;
  ASSERT_TRUE(OwnClipboardData(CF_VELCOMPONENTS, Block));
  EXPECT_EQ(Block, Expected);
  const std::string Text = Clipboard()->AsText();
  const std::size_t LabelAt = Text.find("object Label1: TLabel");
  const std::size_t ButtonAt = Text.find("object Button1: TButton");
  ASSERT_NE(LabelAt, std::string::npos) << Text;
  ASSERT_NE(ButtonAt, std::string::npos) << Text;
  EXPECT_LT(LabelAt, ButtonAt);
  EXPECT_NE(Text.find("Caption = 'Press'"), std::string::npos) << Text;
}

TEST_F(ComponentClipboard, AnImageWithoutATextFormIsCopiedWithoutText) {
  auto* Raw = Make<TRawByte>("Raw1", Stage, 300, 20, 40, 40);
  Raw->Byte = 0x42;
  // The old text must disappear even though the new copy brings no text.
  Clipboard()->SetAsText("old text");
  Copy({Button, Raw});
  EXPECT_FALSE(Clipboard()->HasFormat(CF_TEXT));
  EXPECT_TRUE(Clipboard()->HasFormat(CF_VELCOMPONENTS));
  auto* Pasted = dynamic_cast<TRawByte*>(Paste());
  ASSERT_NE(Pasted, nullptr);
  EXPECT_EQ(Pasted->Byte, 0x42);
}

// Each paste starts at the original's (10, 20) and takes (4, 4) steps until it finds a free place.
// The first paste lands on (14, 24). The second finds that taken and goes to (18, 28). The third
// goes to (22, 32).
TEST_F(ComponentClipboard, EachPasteMovesOneStepFurtherAndIsNamedApart) {
  Copy({Button});
  std::vector<TComponent*> Pasted;
  for (int I = 0; I < 3; ++I) Pasted.push_back(Paste());
  EXPECT_EQ(PlaceOf(Pasted[0]), (TPlace{14, 24}));
  EXPECT_EQ(PlaceOf(Pasted[1]), (TPlace{18, 28}));
  EXPECT_EQ(PlaceOf(Pasted[2]), (TPlace{22, 32}));
  for (TComponent* C : Pasted) {
    EXPECT_EQ(C->Owner(), Stage);
    EXPECT_EQ(dynamic_cast<TControl*>(C)->Parent(), Stage);
    EXPECT_EQ(dynamic_cast<TButton*>(C)->Caption(), "Press");
    // A duplicated name would make FindComponent return the other component.
    EXPECT_EQ(Stage->FindComponent(C->Name()), C) << C->Name() << " is shared with another component";
  }
  EXPECT_EQ(Button->Name(), "Button1");
  EXPECT_EQ(PlaceOf(Button), (TPlace{10, 20}));
}

TEST_F(ComponentClipboard, TheStepsMoveTheirOwnAxisAndZeroStepsPasteInPlace) {
  struct TCase {
    int TopStep, LeftStep;
    TPlace First, Second;
  };
  // The first case, with TopStep 3 and LeftStep 7, starts from (10, 20) and lands on left 17, top
  // 23. The second paste finds that place taken and lands on (24, 26).
  const TCase Cases[] = {
      {3, 7, {17, 23}, {24, 26}},  // LeftStep moves the left, TopStep the top
      {0, 5, {15, 20}, {20, 20}},  // along one axis only
      {-2, -1, {9, 18}, {8, 16}},  // backwards
      {0, 0, {10, 20}, {10, 20}},  // no step: the search ends at once
  };
  Copy({Button});
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(testing::Message() << "TopStep " << Case.TopStep << ", LeftStep " << Case.LeftStep);
    TComponent* First = Paste(Case.TopStep, Case.LeftStep);
    TComponent* Second = Paste(Case.TopStep, Case.LeftStep);
    EXPECT_EQ(PlaceOf(First), Case.First);
    EXPECT_EQ(PlaceOf(Second), Case.Second);
    // Deleting both pastes makes the next case start from the original alone.
    delete First;
    delete Second;
  }
}

// GW_CHILD gives the top of the stage's window order. The pasted control must also be last among
// the stage's Controls.
TEST_F(ComponentClipboard, APastedControlLiesAboveTheOthers) {
  auto* Edit = Make<TEdit>("Edit1", Stage, 300, 20, 80, 24);
  Copy({Edit});
  auto* Pasted = dynamic_cast<TEdit*>(Paste());
  ASSERT_NE(Pasted, nullptr);
  ASSERT_TRUE(Pasted->HandleAllocated());
  EXPECT_EQ(GetWindow(Stage->Handle(), GW_CHILD), Pasted->Handle());
  EXPECT_EQ(Stage->Controls(Stage->ControlCount() - 1), Pasted);
}

TEST_F(ComponentClipboard, AnOccupiedStepIsPassed) {
  // Button2 takes the first step, (14, 24), so the paste moves on to (18, 28).
  Make<TButton>("Button2", Stage, 14, 24, 30, 30);
  Copy({Button});
  EXPECT_EQ(PlaceOf(Paste()), (TPlace{18, 28}));
}

// Inner is owned by Stage rather than Panel, so Panel's image leaves it out, and the paste adds
// exactly one component.
TEST_F(ComponentClipboard, APanelIsCopiedWithoutTheChildrenItsStageOwns) {
  auto* Panel = Make<TPanel>("Panel1", Stage, 100, 100, 200, 150);
  Make<TButton>("Inner1", Panel, 5, 5, 50, 20);
  Copy({Panel});
  EXPECT_EQ(Clipboard()->AsText().find("Inner1"), std::string::npos);
  const int Before = Stage->ComponentCount();
  auto* Pasted = dynamic_cast<TPanel*>(Paste());
  ASSERT_NE(Pasted, nullptr);
  EXPECT_EQ(Pasted->ControlCount(), 0);
  EXPECT_EQ(Stage->ComponentCount(), Before + 1);
  EXPECT_EQ(Panel->ControlCount(), 1);
}

// The unregistered entry is skipped, while Button and Label are pasted, which adds 2. Label is
// last and lands at (200 + 4, 20 + 4).
TEST_F(ComponentClipboard, AnUnregisteredClassIsSkippedAndTheOthersArePasted) {
  auto* Unlisted = Make<TUnlisted>("Unlisted1", Stage, 300, 20, 40, 40);
  auto* Label = Make<TLabel>("Label1", Stage, 200, 20, 60, 16);
  Copy({Button, Unlisted, Label});
  const int Before = Stage->ComponentCount();
  TComponent* Last = Paste();
  EXPECT_EQ(Stage->ComponentCount(), Before + 2);
  ASSERT_NE(Last, nullptr);
  EXPECT_EQ(Last->ClassType(), TLabel::StaticClass());
  EXPECT_EQ(PlaceOf(Last), (TPlace{204, 24}));
  // Each class is counted once for its original; the pasted Button adds the second Button.
  int Buttons = 0, Unlisteds = 0;
  for (int I = 0; I < Stage->ComponentCount(); ++I) {
    Unlisteds += Stage->Components(I)->ClassType() == TUnlisted::StaticClass();
    Buttons += Stage->Components(I)->ClassType() == TButton::StaticClass();
  }
  EXPECT_EQ(Buttons, 2);
  EXPECT_EQ(Unlisteds, 1);
}

TEST_F(ComponentClipboard, AnEmptyListKeepsTheClipboardAsItWas) {
  Clipboard()->SetAsText("kept");
  Copy({});
  // A null list leaves the clipboard untouched, like an empty one.
  WynClipboard()->SetComponents(nullptr, false);
  EXPECT_EQ(Clipboard()->AsText(), "kept");
  EXPECT_FALSE(Clipboard()->HasFormat(CF_VELCOMPONENTS));
  Copy({Button});
  // An empty list after a real copy keeps the earlier block.
  Copy({});
  EXPECT_TRUE(Clipboard()->HasFormat(CF_VELCOMPONENTS));
}

TEST_F(ComponentClipboard, TextAloneOrNoClipboardDataPastesNothing) {
  const int Before = Stage->ComponentCount();
  EXPECT_EQ(Paste(), nullptr);
  // Text in the object format is still not the components' format.
  Clipboard()->SetAsText("object Button9: TButton\nend\n");
  EXPECT_EQ(Paste(), nullptr);
  EXPECT_EQ(Stage->ComponentCount(), Before);
  // The clipboard must be closed again on each of these paths.
  EXPECT_EQ(WynClipboard()->OpenCount(), 0);
}

// The owner is Holder, which is not a control, and the parent is Stage. The menu keeps its name
// because Holder has no PopupMenu1. The button is placed one step off, at (14, 24). Deleting
// Holder frees both pasted components, leaving Stage's single Button.
TEST_F(ComponentClipboard, ANonVisualComponentIsOwnedButNotPlaced) {
  auto* Menu = new TPopupMenu(Stage);
  Menu->SetName("PopupMenu1");
  Copy({Menu, Button});
  auto* Holder = new TComponent(nullptr);
  TComponent* Last = WynClipboard()->GetComponents(Holder, Stage, 4, 4);
  ASSERT_EQ(Holder->ComponentCount(), 2);
  EXPECT_EQ(Holder->Components(0)->ClassType(), TPopupMenu::StaticClass());
  EXPECT_EQ(Holder->Components(0)->Name(), "PopupMenu1");
  EXPECT_EQ(Last, Holder->Components(1));
  EXPECT_EQ(PlaceOf(Last), (TPlace{14, 24}));
  delete Holder;
  EXPECT_EQ(Stage->ControlCount(), 1);
}

// Without an owner there is nothing to clash with, so the name stays Button1, and the test frees
// the paste itself.
TEST_F(ComponentClipboard, WithoutAnOwnerThePastedComponentsAreTheCallers) {
  Copy({Button});
  auto* Pasted = dynamic_cast<TButton*>(WynClipboard()->GetComponents(nullptr, Stage, 4, 4));
  ASSERT_NE(Pasted, nullptr);
  EXPECT_EQ(Pasted->Owner(), nullptr);
  EXPECT_EQ(Pasted->Parent(), Stage);
  EXPECT_EQ(Pasted->Name(), "Button1");
  delete Pasted;
}

TEST_F(ComponentClipboard, TheClipboardStaysOpenWhileThePastedComponentsAreInserted) {
  auto* Watcher = new TInsertWatcher(Stage);
  Copy({Button, Button});
  Paste();
  // One entry is recorded for each of the two copies of Button, both while the clipboard was open.
  EXPECT_EQ(Watcher->OpenCounts, (std::vector<int>{1, 1}));
  EXPECT_EQ(WynClipboard()->OpenCount(), 0);
}

TEST_F(ComponentClipboard, ReferencesOutsideTheCopyAreFoundByDottedName) {
  // A menu on the form and an edit on the stage: written as "Form1.PopupMenu1" and "Stage1.Edit1".
  auto* Menu = new TPopupMenu(Form);
  Menu->SetName("PopupMenu1");
  auto* Edit = Make<TEdit>("Edit1", Stage, 300, 20, 80, 24);
  auto* Label = Make<TLabel>("Label1", Stage, 200, 20, 60, 16);
  Label->SetFocusControl(Edit);
  Button->SetPopupMenu(Menu);
  Copy({Button, Label});
  const std::string Text = Clipboard()->AsText();
  EXPECT_NE(Text.find("PopupMenu = Form1.PopupMenu1"), std::string::npos) << Text;
  EXPECT_NE(Text.find("FocusControl = Stage1.Edit1"), std::string::npos) << Text;

  auto* PastedLabel = dynamic_cast<TLabel*>(Paste());
  ASSERT_NE(PastedLabel, nullptr);
  EXPECT_EQ(PastedLabel->FocusControl(), Edit);
  // Pasted components are appended in order, so the button pasted before the label is second to
  // last.
  auto* PastedButton = dynamic_cast<TButton*>(Stage->Components(Stage->ComponentCount() - 2));
  ASSERT_NE(PastedButton, nullptr);
  EXPECT_NE(PastedButton, Button);
  EXPECT_EQ(PastedButton->PopupMenu(), Menu);

  // Gone by the time of the paste: the properties stay empty and the controls are still pasted.
  delete Menu;
  delete Edit;
  const int Before = Stage->ComponentCount();
  auto* Orphan = dynamic_cast<TLabel*>(Paste());
  ASSERT_NE(Orphan, nullptr);
  EXPECT_EQ(Orphan->FocusControl(), nullptr);
  ASSERT_EQ(Stage->ComponentCount(), Before + 2);
  // The button pasted in this second round sits at index Before, first of the two new components.
  EXPECT_EQ(dynamic_cast<TButton*>(Stage->Components(Before))->PopupMenu(), nullptr);
}

TEST_F(ComponentClipboard, AReferenceToAComponentOfAnotherClassStaysEmpty) {
  // "Form1.Ghost" names a popup menu where the label wants a windowed control.
  veltest::ByteBuilder B;
  B.Signature().Str("TLabel").Str("Label7");
  B.Str("FocusControl").Tag(vaIdent).Str("Form1.Ghost");
  B.Tag(vaNull).Tag(vaNull);
  auto* Menu = new TPopupMenu(Form);
  Menu->SetName("Ghost");
  // The clipboard gets only this hand-built block.
  PutBlock(std::string(B.Data.begin(), B.Data.end()));
  auto* Label = dynamic_cast<TLabel*>(Paste());
  ASSERT_NE(Label, nullptr);
  EXPECT_EQ(Label->FocusControl(), nullptr);
}

TEST_F(ComponentClipboard, EventHandlersAreNotCarried) {
  auto* Clicker = Make<TSelfClicker>("Clicker1", Stage, 300, 20, 40, 40);
  Clicker->OnClick = TNotifyEvent::Bind<&TSelfClicker::Clicked>(Clicker);
  {
    // The writer would name the handler on its own.
    TStringStream Image;
    Image.WriteComponent(Clicker);
    // This confirms that a plain stream image of Clicker does name its handler, so its absence
    // below comes from the copy.
    EXPECT_NE(Image.DataString().find("Clicked"), std::string::npos);
  }
  Copy({Clicker});
  EXPECT_EQ(Clipboard()->AsText().find("OnClick"), std::string::npos) << Clipboard()->AsText();
  auto* Pasted = dynamic_cast<TSelfClicker*>(Paste());
  ASSERT_NE(Pasted, nullptr);
  // The handler is left unset after the paste.
  EXPECT_FALSE(Pasted->OnClick);

  // A block from elsewhere that names a handler: the handler is skipped, the control pasted.
  veltest::ByteBuilder B;
  // This second block comes from the builder rather than from a copy, and it names an OnClick
  // handler.
  B.Signature().Str("TButton").Str("Button7");
  B.Str("OnClick").Tag(vaIdent).Str("Form1Click");
  B.Str("Caption").Tag(vaString).Str("Seven");
  B.Tag(vaNull).Tag(vaNull);
  PutBlock(std::string(B.Data.begin(), B.Data.end()));
  auto* Seven = dynamic_cast<TButton*>(Paste());
  ASSERT_NE(Seven, nullptr);
  // The Caption after the skipped handler is still read.
  EXPECT_EQ(Seven->Caption(), "Seven");
  EXPECT_FALSE(Seven->OnClick);
}

// Three buttons written as one block, with the offsets where each entry ends.
class DamagedBlock : public ComponentClipboard {
 protected:
  // The three buttons are freed after being written, so their names are free for the pastes, and
  // Ends holds each entry's end offset in Block.
  void SetUp() override {
    ComponentClipboard::SetUp();
    for (int I = 1; I <= 3; ++I) {
      auto* B = Make<TButton>("Entry" + std::to_string(I), Stage, 40 * I, 300, 30, 20);
      B->SetCaption("Caption of entry " + std::to_string(I));
      TMemoryStream S;
      S.WriteComponent(B);
      Block.append(reinterpret_cast<const char*>(S.Memory()), std::size_t(S.Size()));
      Ends.push_back(Block.size());
      delete B;
    }
  }

  /// Pastes Bytes into a fresh holder and returns the pasted entries' names
  /// and captions, "name:caption".
  std::vector<std::string> PasteBytes(const std::string& Bytes) {
    PutBlock(Bytes);
    auto* Holder = new TComponent(nullptr);
    Holder->SetName("Holder");
    auto* Parent = new TPanel(nullptr);
    Parent->SetParent(Form);
    WynClipboard()->GetComponents(Holder, Parent, 4, 4);
    std::vector<std::string> R;
    for (int I = 0; I < Holder->ComponentCount(); ++I)
      if (auto* B = dynamic_cast<TButton*>(Holder->Components(I))) R.push_back(B->Name() + ":" + B->Caption());
    delete Holder;
    EXPECT_EQ(Parent->ControlCount(), 0);
    delete Parent;
    return R;
  }

  std::string Block;
  std::vector<std::size_t> Ends;
};

// Intact counts the entries that end at or before the cut. For example, a cut at exactly Ends[0]
// keeps one entry whole.
TEST_F(DamagedBlock, TruncatedAtEveryOffsetTheIntactEntriesArePasted) {
  ASSERT_EQ(PasteBytes(Block), (std::vector<std::string>{"Entry1:Caption of entry 1", "Entry2:Caption of entry 2",
                                                         "Entry3:Caption of entry 3"}));
  for (std::size_t Size = 0; Size < Block.size(); ++Size) {
    SCOPED_TRACE(testing::Message() << "cut after " << Size << " of " << Block.size() << " bytes");
    const std::vector<std::string> Pasted = PasteBytes(Block.substr(0, Size));
    std::size_t Intact = 0;
    while (Intact < Ends.size() && Ends[Intact] <= Size) ++Intact;
    // The intact entries come first and whole; the cut one may be completed
    // by the clipboard's zero padding, never more than that one.
    ASSERT_GE(Pasted.size(), Intact);
    EXPECT_LE(Pasted.size(), Intact + 1);
    for (std::size_t I = 0; I < Intact; ++I)
      EXPECT_EQ(Pasted[I], "Entry" + std::to_string(I + 1) + ":Caption of entry " + std::to_string(I + 1));
  }
}

TEST_F(DamagedBlock, TheEntriesAfterADamagedOneArePasted) {
  struct TCase {
    const char* What;
    std::size_t At;
    char Byte;
  };
  // Every offset lies inside the first entry. find returns the first "Caption", and adding 7 skips
  // that name.
  const TCase Cases[] = {
      {"signature", 1, 'X'},
      {"class name length", 4, char(0xF9)},
      {"a property's tag", Block.find("Caption") + 7, char(0x7F)},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.What);
    std::string Damaged = Block;
    Damaged[Case.At] = Case.Byte;
    // Only Entry1 is lost; the two entries after it are pasted whole.
    EXPECT_EQ(PasteBytes(Damaged),
              (std::vector<std::string>{"Entry2:Caption of entry 2", "Entry3:Caption of entry 3"}));
  }
  // Garbage in front, between and after the entries.
  const std::string Noise = std::string("\x01\x02TPF", 5) + "noise";
  // Noise placed before, between and after the entries must cost none of the three.
  EXPECT_EQ(PasteBytes(Noise + Block.substr(0, Ends[0]) + Noise + Block.substr(Ends[0]) + Noise).size(), 3u);
}

}  // namespace
