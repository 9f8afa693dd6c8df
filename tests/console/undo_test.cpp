// Undo and redo of the design commands: for each kind of command, doing it,
// undoing it and redoing it leaves the stage exactly as it was at each point
// (bounds, order, parents, names, property values, references, handlers);
// gestures are one step; a change made outside the stack stops it short.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "support/console_probes.h"
#include "support/inspector_fixture.h"
#include "support/surface_fixture.h"
#include "velstudio/console/design_actions.h"
#include "velstudio/console/design_center.h"
#include "velstudio/console/form_file.h"
#include "velstudio/console/undo_stack.h"
#include "velstudio/designer/VelDesigner.h"
#include "velstudio/palette/comp_tree_view.h"
#include "velstudio/palette/design_class_list.h"
#include "velstudio/palette/palette_tool_bar.h"
#include "velstudio/platform/controls/actnlist.h"
#include "velstudio/platform/rtl/filer.h"
#include "velstudio/platform/rtl/objtext.h"
#include "velstudio/platform/rtl/stream.h"

using namespace vel;
using namespace vel::platform;

namespace {

/// A tree whose renaming a test can start.
class TRenamingTree : public TVelCompTreeView {
 public:
  using TVelCompTreeView::Edit;
  using TVelCompTreeView::TVelCompTreeView;
};

/// Holds the click handlers that deleted buttons must get back.
class THandlers : public TComponent {
  VEL_CLASS(THandlers, TComponent)
  using TComponent::TComponent;
  void ButtonClick(TObject*) { ++Clicks; }
  int Clicks = 0;
};

}  // namespace

VEL_IMPLEMENT_CLASS(THandlers, "UndoTest");

namespace {

/// Everything a design command may change on the stage, as text: per
/// component in the stage's order its class, parent, place among the
/// parent's controls and its whole stored image (bounds, values,
/// references), and the click handlers.
std::string StageState(TWinControl* Stage, bool OwnerOrder = true) {
  std::string Out = "stage " + IntToStr(Stage->Left()) + "," + IntToStr(Stage->Top()) + "," + IntToStr(Stage->Width()) +
                    "," + IntToStr(Stage->Height()) + "\n";
  int Index = 0;  // among the designed components
  for (int I = 0; I < Stage->ComponentCount(); ++I) {
    TComponent* C = Stage->Components(I);
    if (IsVelDesignCtrl(C)) continue;
    Out += (OwnerOrder ? IntToStr(Index++) + " " : std::string("\x01")) + C->Name() + ": " + C->ClassName();
    if (auto* Ctl = dynamic_cast<TControl*>(C); Ctl && Ctl->Parent()) {
      int Pos = 0;
      for (int J = 0; J < Ctl->Parent()->ControlCount() && Ctl->Parent()->Controls(J) != Ctl; ++J)
        if (!IsVelDesignCtrl(Ctl->Parent()->Controls(J))) ++Pos;
      Out += " in " + Ctl->Parent()->Name() + " at " + IntToStr(Pos);
    }
    if (auto* B = dynamic_cast<TButton*>(C); B && B->OnClick) Out += " with a click handler";
    Out += "\n";
    TMemoryStream Image, Text;
    {
      TWriter Writer(&Image);
      Writer.SetIgnoreEvents(true);
      Writer.WriteDescendent(C, nullptr);
    }
    Image.SetPosition(0);
    ObjectBinaryToText(&Image, &Text);
    // TabOrder counts the sizers, windowed siblings that come and go with
    // the selection; the place among the designed controls is above.
    std::string Lines(reinterpret_cast<const char*>(Text.Memory()), std::size_t(Text.Size()));
    for (std::size_t At = 0; At < Lines.size();) {
      const std::size_t End = Lines.find('\n', At);
      const std::string Line = Lines.substr(At, End - At);
      if (Line.find("TabOrder = ") == std::string::npos) Out += Line + "\n";
      At = End == std::string::npos ? Lines.size() : End + 1;
    }
  }
  if (OwnerOrder) return Out;
  // The components in name order: a file keeps each parent's order, not the owner's.
  std::vector<std::string> Blocks;
  std::size_t At = 0;
  for (std::size_t Next; (Next = Out.find('\x01', At + 1)) != std::string::npos; At = Next)
    Blocks.push_back(Out.substr(At, Next - At));
  Blocks.push_back(Out.substr(At));
  std::sort(Blocks.begin() + 1, Blocks.end());
  std::string Sorted;
  for (const std::string& B : Blocks) Sorted += B;
  return Sorted;
}

class Undo : public InspectorFixture {
 protected:
  void SetUp() override {
    InspectorFixture::SetUp();
    Panel1 = Make<TPanel>("Panel1", Stage, 16, 100, 200, 150);
    Inner = Make<TButton>("Inner", Panel1, 10, 10, 60, 24);
    Label1 = Make<TLabel>("Label1", Panel1, 100, 20, 60, 16);
    Edit1 = Make<TEdit>("Edit1", Stage, 16, 300, 100, 24);
    // Labels keep the bounds they are given, so a state compares as stored.
    Label1->SetAutoSize(false);
    Label1->SetFocusControl(Edit1);
    Handlers = new THandlers(Form);
    Button2->OnClick = TNotifyEvent::Bind<&THandlers::ButtonClick>(Handlers);
    Manager = new TVelDesignManager(Stage);
    Manager->SetIsDesigning(true);
    Tree = new TRenamingTree(Form);
    Tree->SetParent(Form);
    Tree->SetBounds(400, 300, 300, 240);
    Inspector->SetBounds(400, 8, 310, 280);
    Center = new TVelDesignCenter(Form);
    Center->SetDesignManager(Manager);
    Center->SetObjInspector(Inspector);
    Center->SetCompTreeView(Tree);
    Tree->SetRootControl(Stage);
    ProcessMessages();
    Stack = Manager->UndoStack();
  }

  template <class T>
  T* Make(const std::string& Name, TWinControl* Parent, int X, int Y, int W, int H) {
    auto* C = new T(Stage);
    C->SetName(Name);
    C->SetParent(Parent);
    C->SetBounds(X, Y, W, H);
    return C;
  }

  void Select(std::initializer_list<TComponent*> Components) {
    TComponentList List(false);
    for (TComponent* C : Components) List.Add(C);
    Center->SetSelCompList(&List);
    Center->ConsoleCompListChanged();
    ProcessMessages();
  }

  void ClickAt(TPoint P) { Click(Form, P.X, P.Y); }
  /// A point of C in the form's client coordinates.
  TPoint At(const TControl* C, int X, int Y) const { return Form->ScreenToClient(C->ClientToScreen(Point(X, Y))); }

  /// Presses at From, moves to To in four steps and releases.
  void Drag(TPoint From, TPoint To) {
    const HWND Top = Form->Handle();
    DragThroughIdle(Top, From, To, 4, [Top, From] {
      InjectMouseMove(Top, From);
      InjectMouseButton(Top, TInputButton::Left, true, From);
      ProcessMessages();
    });
  }

  /// Runs Command and checks that undo and redo go exactly between the
  /// states before and after it, twice, and that it was one step.
  void ExpectRoundTrip(const std::function<void()>& Command, const std::string& What) {
    SCOPED_TRACE(What);
    ProcessMessages();
    const int Steps = Stack->UndoCount();
    const std::string Before = StageState(Stage);
    Command();
    ProcessMessages();
    const std::string After = StageState(Stage);
    ASSERT_NE(Before, After) << "the command changed nothing";
    EXPECT_EQ(Stack->UndoCount(), Steps + 1);
    for (int Round = 0; Round < 2; ++Round) {
      ASSERT_TRUE(Stack->Undo());
      ProcessMessages();
      EXPECT_EQ(StageState(Stage), Before);
      ASSERT_TRUE(Stack->Redo());
      ProcessMessages();
      EXPECT_EQ(StageState(Stage), After);
    }
    EXPECT_EQ(Stack->UndoCount(), Steps + 1);
    EXPECT_FALSE(Stack->CanRedo());
  }

  TPanel* Panel1 = nullptr;
  TButton* Inner = nullptr;
  TLabel* Label1 = nullptr;
  TEdit* Edit1 = nullptr;
  THandlers* Handlers = nullptr;
  TVelDesignManager* Manager = nullptr;
  TRenamingTree* Tree = nullptr;
  TVelDesignCenter* Center = nullptr;
  TVelUndoStack* Stack = nullptr;
};

TEST_F(Undo, ADragOfSeveralControlsIsOneStep) {
  ClickAt(At(Button1, 5, 5));
  ClickWith(Form, At(Button2, 5, 5).X, At(Button2, 5, 5).Y, {ssShift});
  ProcessMessages();
  ASSERT_EQ(Manager->Sizers()->Count(), 2);
  ExpectRoundTrip([&] { Drag(At(Button1, 20, 10), At(Button1, 60, 50)); }, "drag");
  EXPECT_EQ(Button1->Left(), 56);
  // The selection afterwards is what the step concerns.
  ASSERT_TRUE(Center->Undo());
  EXPECT_EQ(Manager->Sizers()->Count(), 2);
  EXPECT_EQ(Button1->Left(), 16);
}

TEST_F(Undo, AResizeFromAGrabHandleIsOneStep) {
  ClickAt(At(Button1, 5, 5));
  TVelSizer* S = nullptr;
  for (int I = 0; I < Manager->Sizers()->Count(); ++I)
    if (TVelSizer* Each = Manager->Sizers()->GetSizers(I); Each && Each->Control() == Button1) S = Each;
  ASSERT_NE(S, nullptr);
  const TRect Start = Button1->BoundsRect();
  // The bottom-right handle, dragged 12 right and 8 down.
  const TRect H = S->PaintRect(5);
  const TPoint From = At(S, (H.Left + H.Right) / 2, (H.Top + H.Bottom) / 2);
  ExpectRoundTrip([&] { Drag(From, Point(From.X + 12, From.Y + 8)); }, "handle");
  EXPECT_EQ(Button1->BoundsRect(), (TRect{Start.Left, Start.Top, Start.Right + 12, Start.Bottom + 8}));
}

TEST_F(Undo, ABurstOfKeyMovesIsOneStep) {
  ClickAt(At(Button1, 5, 5));
  const TRect Start = Button1->BoundsRect();
  ExpectRoundTrip(
      [&] {
        for (int I = 0; I < 3; ++I) Key(VK_RIGHT, {ssCtrl});
        Key(VK_DOWN, {ssCtrl});
      },
      "keys");
  EXPECT_EQ(Button1->Left(), Start.Left + 3);
  EXPECT_EQ(Button1->Top(), Start.Top + 1);
  // A drag after the burst is a step of its own.
  Drag(At(Button1, 20, 10), At(Button1, 30, 10));
  EXPECT_EQ(Stack->UndoCount(), 2);
}

TEST_F(Undo, EachArrangementCommandIsOneExactStep) {
  const std::pair<const char*, std::function<void()>> Commands[] = {
      {"align left", [&] { Manager->SetSelCtrlDesignAligment(asLeftOrTop, asNoChange); }},
      {"space equally", [&] { Manager->SetSelCtrlDesignAligment(asSpaceEqual, asCenters); }},
      {"size to largest", [&] { Manager->SetSelCtrlDesignSize(ssToLargest, ssToLargest, 0, 0); }},
      {"custom size", [&] { Manager->SetSelCtrlDesignSize(ssCustom, ssCustom, 33, 44); }},
      {"scale selected", [&] { Manager->ScaleControls(150, ssSelected); }},
      {"scale all", [&] { Manager->ScaleControls(75, ssAll); }},
      {"flip selected", [&] { Manager->FlipChildren(fcSelected); }},
      {"flip all", [&] { Manager->FlipChildren(fcAll); }},
      {"bring to front", [&] { Manager->BringSelCtrlsToFront(); }},
      {"send to back", [&] { Manager->SendSelCtrlsToBack(); }},
  };
  Panel1->SetBounds(150, 100, 200, 150);
  Edit1->SetBounds(300, 300, 90, 24);
  for (const auto& [Name, Command] : Commands) {
    Select({Button1, Panel1, Edit1});
    ExpectRoundTrip(Command, Name);
  }
  // Every step undone in turn brings the first state back.
  while (Center->Undo()) {
  }
  EXPECT_EQ(Stack->UndoCount(), 0);
  EXPECT_EQ(Stack->RedoCount(), int(std::size(Commands)));
}

TEST_F(Undo, DeletionComesBackWithNamesPlacesChildrenReferencesAndHandlers) {
  auto* Other = Make<TLabel>("Other", Stage, 200, 300, 50, 16);
  Other->SetAutoSize(false);
  Other->SetFocusControl(Edit1);
  Button1->BringToFront();
  ExpectRoundTrip(
      [&] {
        Select({Panel1, Edit1, Button2});
        Center->DelSelCtrls();
      },
      "delete");
  ASSERT_TRUE(Center->Undo());
  // The same names, the references from the survivors and between the
  // components that came back, and the handler.
  auto* Edit = dynamic_cast<TEdit*>(Stage->FindComponent("Edit1"));
  auto* Label = dynamic_cast<TLabel*>(Stage->FindComponent("Label1"));
  auto* Button = dynamic_cast<TButton*>(Stage->FindComponent("Button2"));
  ASSERT_TRUE(Edit && Label && Button);
  EXPECT_EQ(Other->FocusControl(), Edit);
  EXPECT_EQ(Label->FocusControl(), Edit);
  EXPECT_EQ(Label->Parent(), Stage->FindComponent("Panel1"));
  Button->Click();
  EXPECT_EQ(Handlers->Clicks, 1);
  // The selection is what came back, as the inspector and the tree show.
  EXPECT_GE(Center->SelCompList()->IndexOf(Edit), 0);
}

TEST_F(Undo, DeletionWithoutACenterThroughTheManager) {
  Center->SetDesignManager(nullptr);
  Manager->SelectControl(Edit1, Point(-1, -1), csmSelect, false, false);
  ExpectRoundTrip([&] { Manager->DelSelectedControls(); }, "delete through the manager");
}

TEST_F(Undo, PasteOfSeveralControlsIsOneStep) {
  Select({Button1, Edit1});
  Center->CopySelComps();
  Select({Stage});
  ExpectRoundTrip([&] { EXPECT_NE(Center->PasteComps(), nullptr); }, "paste");
  EXPECT_TRUE(Stage->FindComponent("Button3") && Stage->FindComponent("Edit2"));
}

TEST_F(Undo, PaletteInsertionIsOneStep) {
  TVelDesignClassList Classes;
  auto* Bar = new TVelCompPalleteToolBar(Form);
  Bar->SetParent(Form);
  Bar->SetBounds(0, 540, 300, 30);
  Bar->SetClassList(&Classes);
  Center->SetCompPalleteToolBar(Bar);
  ExpectRoundTrip(
      [&] {
        ASSERT_TRUE(ArmPalette(Bar, TButton::StaticClass()));
        ClickAt(At(Stage, 250, 200));
      },
      "insertion");
  EXPECT_NE(Stage->FindComponent("Button3"), nullptr);
}

TEST_F(Undo, AValueTypedIntoTheInspectorIsOneStep) {
  Select({Button1, Button2});
  ExpectRoundTrip([&] { TypeValue("Caption", U"Hello"); }, "inspector");
  EXPECT_EQ(Button2->Caption(), "Hello");
  Select({Button1});
  ExpectRoundTrip([&] { TypeValue("Width", U"123"); }, "width");
  EXPECT_EQ(Button1->Width(), 123);
  ASSERT_TRUE(Center->Undo());
  // The inspector shows the value taken back.
  EXPECT_EQ(Inspector->Strings()->Values(Inspector->Strings()->Keys(RowOf("Width"))), "90");
}

TEST_F(Undo, RenamesAndReordersInTheTree) {
  ExpectRoundTrip(
      [&] {
        TTreeNode* Node = nullptr;
        for (int I = 0; I < Tree->Items()->Count() && !Node; ++I)
          if (Tree->Items()->Item(I)->Data() == Edit1) Node = Tree->Items()->Item(I);
        ASSERT_NE(Node, nullptr);
        Tree->Edit(Node, "NameField");
      },
      "rename");
  EXPECT_EQ(Edit1->Name(), "NameField");
  ASSERT_TRUE(Center->Undo());
  EXPECT_EQ(Edit1->Name(), "Edit1");
  // The reference follows the component, not the name.
  EXPECT_EQ(Label1->FocusControl(), Edit1);
  Select({Button1});
  ExpectRoundTrip([&] { Tree->MoveSelCompIndexesDown(2); }, "reorder");
}

TEST_F(Undo, AChangeByTheHostStopsTheStackShort) {
  Select({Button1});
  Manager->SetSelCtrlDesignSize(ssCustom, ssNoChange, 50, 0);
  Select({Button2});
  Manager->SetSelCtrlDesignSize(ssCustom, ssNoChange, 60, 0);
  ASSERT_EQ(Stack->UndoCount(), 2);
  // The host moves Button1 itself: the step on Button2 still undoes, the one
  // on Button1 would act on the wrong state and goes, with nothing changed.
  Button1->SetLeft(200);
  const std::string Moved = StageState(Stage);
  EXPECT_TRUE(Center->Undo());
  EXPECT_EQ(Button2->Width(), 90);
  const std::string Now = StageState(Stage);
  EXPECT_FALSE(Center->Undo());
  EXPECT_EQ(StageState(Stage), Now);
  EXPECT_EQ(Button1->Width(), 50);
  EXPECT_FALSE(Stack->CanUndo());
  // Redo stops short the same way.
  EXPECT_TRUE(Stack->CanRedo());
  Button2->SetWidth(10);
  EXPECT_FALSE(Center->Redo());
  EXPECT_EQ(Button2->Width(), 10);
  EXPECT_FALSE(Stack->CanRedo());
  // A deletion whose names the host took meanwhile does not come back.
  Select({Edit1});
  Center->DelSelCtrls();
  Make<TButton>("Edit1", Stage, 0, 0, 10, 10);
  EXPECT_FALSE(Center->Undo());
  EXPECT_NE(Moved, StageState(Stage));
}

TEST_F(Undo, TheMemoryBoundDropsTheOldestSteps) {
  Select({Button1});
  for (int I = 0; I < 10; ++I) Manager->SetSelCtrlDesignSize(ssCustom, ssNoChange, 40 + I, 0);
  ASSERT_EQ(Stack->UndoCount(), 10);
  const std::size_t PerStep = Stack->MemoryUsed() / 10;
  EXPECT_GT(PerStep, 0u);
  Stack->SetMemoryLimit(PerStep * 3 + PerStep / 2);
  EXPECT_EQ(Stack->UndoCount(), 3);
  while (Center->Undo()) {
  }
  EXPECT_EQ(Button1->Width(), 46);
  // The newest step stays whatever the bound.
  Stack->SetMemoryLimit(1);
  Manager->SetSelCtrlDesignSize(ssCustom, ssNoChange, 70, 0);
  EXPECT_EQ(Stack->UndoCount(), 1);
}

TEST_F(Undo, TheActionsFollowTheStackAndTakeTheirShortcuts) {
  auto* List = new TActionList(Form);
  auto* UndoAction = new TVelDesignEditUndo(Form);
  auto* RedoAction = new TVelDesignEditRedo(Form);
  UndoAction->SetActionList(List);
  RedoAction->SetActionList(List);
  UndoAction->SetConsoleCenter(Center);
  RedoAction->SetConsoleCenter(Center);
  EXPECT_EQ(UndoAction->Caption(), "&Undo");
  EXPECT_EQ(RedoAction->Caption(), "&Redo");
  UndoAction->Update();
  RedoAction->Update();
  EXPECT_FALSE(UndoAction->Enabled());
  EXPECT_FALSE(RedoAction->Enabled());
  Select({Button1});
  Manager->SetSelCtrlDesignSize(ssCustom, ssNoChange, 50, 0);
  UndoAction->Update();
  EXPECT_TRUE(UndoAction->Enabled());
  // Real keys on the form: Ctrl+Z, then Ctrl+Shift+Z and Ctrl+Y alternate.
  Form->SetFocus();
  ProcessMessages();
  Key('Z', {ssCtrl});
  EXPECT_EQ(Button1->Width(), 90);
  RedoAction->Update();
  EXPECT_TRUE(RedoAction->Enabled());
  Key('Z', {ssCtrl, ssShift});
  EXPECT_EQ(Button1->Width(), 50);
  Key('Z', {ssCtrl});
  Key('Y', {ssCtrl});
  EXPECT_EQ(Button1->Width(), 50);
  EXPECT_TRUE(Center->Dirty());
}

// ------------------------------------------------------------ saving and loading

class FormFile : public Undo {
 protected:
  void SetUp() override {
    Undo::SetUp();
    Dir = std::filesystem::temp_directory_path() / ("velstudio_formfile_" + std::to_string(::getpid()));
    std::filesystem::create_directories(Dir);
  }
  void TearDown() override {
    std::filesystem::remove_all(Dir);
    Undo::TearDown();
  }
  std::string PathOf(const std::string& Name) const { return (Dir / Name).string(); }
  static std::string Read(const std::string& File) {
    std::ifstream In(File, std::ios::binary);
    std::ostringstream S;
    S << In.rdbuf();
    return S.str();
  }
  static void Write(const std::string& File, const std::string& Data) {
    std::ofstream Out(File, std::ios::binary);
    Out << Data;
  }
  /// Changes the design in several ways, each undoable (the components
  /// found by name: a load replaces them).
  void ChangeDesign() {
    Select({Stage->FindComponent("Button1")});
    Manager->SetSelCtrlDesignSize(ssCustom, ssCustom, 31, 17);
    Select({Stage->FindComponent("Panel1")});
    Center->DelSelCtrls();
    if (TComponent* Extra = Stage->FindComponent("Extra")) delete Extra;
    Make<TButton>("Extra", Stage, 200, 200, 40, 20);
    ProcessMessages();
  }

  std::filesystem::path Dir;
};

TEST_F(FormFile, SavedDesignsComeBackInBothFormsAndDesigningGoesOn) {
  // Handlers are the application's code, not part of a file.
  Button2->OnClick = nullptr;
  for (const char* Name : {"design.bin", "design.txt", "design.DFM"}) {
    SCOPED_TRACE(Name);
    const std::string File = PathOf(Name);
    const std::string Saved = StageState(Stage, false);
    Center->SaveToFile(File);
    const std::string Data = Read(File);
    if (FormFileFormatOf(Name) == fffText) {
      EXPECT_EQ(Data.rfind("object Stage: TPanel", 0), 0u) << Data;
      EXPECT_NE(Data.find("  object Inner: TButton"), std::string::npos) << "children nest in their parents";
    } else {
      ASSERT_EQ(Data.rfind("TPF0", 0), 0u);
      // The standard form: the platform's own converter reads it.
      TMemoryStream In, Text;
      In.WriteBuffer(Data.data(), std::int64_t(Data.size()));
      In.SetPosition(0);
      ObjectBinaryToText(&In, &Text);
      EXPECT_GT(Text.Size(), 0);
    }
    // The library's own components are not part of the design.
    EXPECT_EQ(Data.find("TVelDesignManager"), std::string::npos);
    EXPECT_EQ(Data.find("TVelSizer"), std::string::npos);
    ChangeDesign();
    ASSERT_NE(StageState(Stage, false), Saved);
    ASSERT_TRUE(Stack->CanUndo());
    Center->LoadFromFile(File);
    ProcessMessages();
    EXPECT_EQ(StageState(Stage, false), Saved);
    EXPECT_FALSE(Stack->CanUndo());
    // The references between the loaded components hold.
    auto* Label = dynamic_cast<TLabel*>(Stage->FindComponent("Label1"));
    ASSERT_NE(Label, nullptr);
    EXPECT_EQ(Label->FocusControl(), Stage->FindComponent("Edit1"));
    // Designing goes on with the loaded controls: a click selects one, a
    // command on it is undone.
    auto* Loaded = dynamic_cast<TButton*>(Stage->FindComponent("Button1"));
    ASSERT_NE(Loaded, nullptr);
    ClickAt(At(Loaded, 5, 5));
    EXPECT_EQ(Manager->Sizers()->Count(), 1);
    EXPECT_EQ(Center->SelCompList()->IndexOf(Loaded), 0);
    Manager->SetSelCtrlDesignSize(ssCustom, ssNoChange, 77, 0);
    EXPECT_TRUE(Center->Undo());
    EXPECT_EQ(StageState(Stage, false), Saved);
  }
}

TEST_F(FormFile, ADamagedFileLeavesTheStageAsItWasAndNamesTheFault) {
  const std::string Good = PathOf("good.bin");
  Center->SaveToFile(Good);
  const std::string Image = Read(Good);
  Center->SaveToFile(PathOf("good.txt"));
  const std::string Text = Read(PathOf("good.txt"));
  std::string Flipped = Image;
  Flipped[Image.find("Button1") + 2] = '\x01';
  std::string Unknown = Text;
  Unknown.replace(Unknown.find("TEdit"), 5, "TNoSuchClass");
  struct TCase {
    const char* Name;
    std::string Data;
    const char* Error;
  };
  const TCase Cases[] = {
      {"empty", "", "EParserError"},
      {"signature only", "TPF0", "EReadError"},
      {"cut short", Image.substr(0, Image.size() / 2), "EReadError"},
      {"without its end", Image.substr(0, Image.size() - 1), "EReadError"},
      {"a name damaged", Flipped, "EReadError"},
      {"text cut short", Text.substr(0, Text.size() / 2), "EParserError"},
      {"not a design", "hello world", "EParserError"},
      {"an unknown class", Unknown, "EClassNotFound"},
  };
  ChangeDesign();
  Select({Button1});
  const std::string Before = StageState(Stage, false);
  const int Steps = Stack->UndoCount();
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    const std::string File = PathOf("bad.dat");
    Write(File, C.Data);
    try {
      Center->LoadFromFile(File);
      ADD_FAILURE() << "loaded";
    } catch (const Exception& E) {
      EXPECT_STREQ(E.ClassName(), C.Error) << E.Message();
      EXPECT_NE(E.Message().find(File), std::string::npos) << E.Message();
    }
    ProcessMessages();
    EXPECT_EQ(StageState(Stage, false), Before);
    EXPECT_EQ(Stack->UndoCount(), Steps);
    EXPECT_EQ(Center->SelCompList()->IndexOf(Button1), 0);
  }
  EXPECT_THROW(Center->LoadFromFile(PathOf("missing.bin")), EFOpenError);
  EXPECT_THROW(Center->LoadFromFile(Dir.string()), EFOpenError);
  EXPECT_EQ(StageState(Stage, false), Before);
}

TEST_F(FormFile, AFailedSaveLeavesTheOldFileWhole) {
  const std::string File = PathOf("kept.bin");
  Center->SaveToFile(File);
  const std::string Old = Read(File);
  EXPECT_THROW(Center->SaveToFile(Dir.string()), EFCreateError);
  EXPECT_THROW(Center->SaveToFile(PathOf("no/such/dir.bin")), EFCreateError);
  EXPECT_EQ(Read(File), Old);
  TVelDesignManager Idle(nullptr);
  EXPECT_THROW(SaveStageToFile(&Idle, File), EInvalidOperation);
  EXPECT_THROW(LoadStageFromFile(&Idle, File), EInvalidOperation);
}

}  // namespace
