// A randomized design session. From a seed, a few dozen controls of every
// kind (nested containers among them) are designed on a stage joined to a
// design center, an inspector, a tree view, a palette and a design menu, and
// a random sequence of steps runs on them: real input (clicks, Shift- and
// Ctrl-clicks, drags, handle drags, rubber bands, keys, right and double
// clicks), palette insertions, arrangement commands, deletions, copy, cut and
// paste through the design center's component clipboard, designing on and
// off, stage changes, reparenting, components made in code, undo and redo
// (with round trips that must leave the stage as it was), and the
// destruction of any element (a control, a container, the manager, the
// center, the inspector, the tree, the palette, the menu, the stage, the
// form), also from inside the application events the surface runs. After
// every step the surface's invariants are checked. A failing seed prints
// itself with its trace and replays alone.
//
//   VEL_SESSION_STEPS       steps per seed (default 250)
//   VEL_SESSION_SEEDS       number of seeds (default 4)
//   VEL_SESSION_FIRST_SEED  the first seed (default 1)
//   VEL_SESSION_SEED        run this one seed only (replay)
//   VEL_SESSION_TRACE       print every step of every seed
//
// Sections: test classes; the session (world, events and traps, input,
// steps, invariants); the test.
#include <gtest/gtest.h>

#include <unistd.h>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <unordered_set>
#include <vector>

#include "support/console_probes.h"
#include "velstudio/console/design_center.h"
#include "velstudio/console/popup_menu.h"
#include "velstudio/console/undo_stack.h"
#include "velstudio/console/wyn_clipbrd_utils.h"
#include "velstudio/designer/VelDesigner.h"
#include "velstudio/inspector/obj_inspect.h"
#include "velstudio/palette/comp_tree_view.h"
#include "velstudio/palette/palette_tool_bar.h"
#include "velstudio/platform/backend/headless.h"
#include "velstudio/platform/controls/extctrls.h"
#include "velstudio/platform/controls/forms.h"
#include "velstudio/platform/controls/grids.h"
#include "velstudio/platform/controls/menus.h"
#include "velstudio/platform/controls/scrollbar.h"
#include "velstudio/platform/controls/stdctrls.h"
#include "velstudio/platform/controls/toolbar.h"
#include "velstudio/platform/controls/treeview.h"
#include "velstudio/platform/controls/valedit.h"
#include "velstudio/platform/designintf/designintf.h"
#include "velstudio/platform/win/backend.h"

using namespace vel;
using namespace vel::platform;

namespace {

// ============================================================ test classes

/// A button with a component editor: a double click on its sizer runs it.
class TSessionButton : public TButton {
  VEL_CLASS(TSessionButton, TButton)
  using TButton::TButton;
};

/// A component without a place on the screen.
class TSessionComponent : public TComponent {
  // The default kind in MakeComponent and one of the palette classes. Pastes, palette insertions
  // and undo therefore also meet a component with no bounds and no parent.
  VEL_CLASS(TSessionComponent, TComponent)
  using TComponent::TComponent;
};

/// A control that starts 0 by 0.
class TSessionZero : public TCustomControl {
  // Place is skipped when MakeComponent gets no parent, and reparenting keeps a control's width
  // and height. Such a control can therefore sit on a container at 0 by 0.
  VEL_CLASS(TSessionZero, TCustomControl)
  using TCustomControl::TCustomControl;
};

/// The editor of TSessionButton: widens the button and runs the session's hook.
class TSessionEditor : public TComponentEditor {
  VEL_CLASS(TSessionEditor, TComponentEditor)
  using TComponentEditor::TComponentEditor;
  // Widening the control by 4 gives each run of the editor a visible effect on the control and its
  // sizer. Hook then fires evEditor, so a trap armed there runs its disruption from inside the
  // editor.
  void Edit() override {
    if (auto* C = dynamic_cast<TControl*>(Component())) C->SetWidth(C->Width() + 4);
    if (Hook) Hook();
  }
  // The hook is static because the session has no handle on the editor object. Run sets the hook
  // before the first step and clears it only after the last step succeeds.
  static inline std::function<void()> Hook;
};

// These pair with the VEL_CLASS declarations above. StaticClass of these classes feeds the editor
// registration, the class registration for paste, and the palette.
VEL_IMPLEMENT_CLASS(TSessionButton, "Tests");
VEL_IMPLEMENT_CLASS(TSessionComponent, "Tests");
VEL_IMPLEMENT_CLASS(TSessionZero, "Tests");
VEL_IMPLEMENT_CLASS(TSessionEditor, "Tests");

/// A reference that reads none once its component is destroyed.
template <class T>
class TRef {
 public:
  // Get reads the first item of a list that does not own its items. It becomes null once that list
  // drops a destroyed component.
  T* Get() const { return FList.Count() > 0 ? static_cast<T*>(FList.Items(0)) : nullptr; }
  void Set(T* Value) {
    // Clearing first keeps at most one item in the list, so Get always refers to the last value
    // set.
    FList.Clear();
    if (Value) FList.Add(Value);
  }

 private:
  // false: the list does not own its items, so a TRef never frees its target.
  TComponentList FList{false};
};

int EnvInt(const char* Name, int Default) {
  const char* V = std::getenv(Name);
  // An unset or empty variable gives Default. atoi turns text that is not a number into 0.
  return V && *V ? std::atoi(V) : Default;
}

// The seed and step under way, for a crash report (written from a signal handler).
volatile std::uint64_t GSeed = 0;
// -1 means no step is under way. WriteCrashSeed then writes nothing, and each seed's end sets it
// back.
volatile int GStep = -1;

// The message is written directly to descriptor 2. The replay hint asks for GStep + 1 steps, so a
// crash at step 17 replays with VEL_SESSION_STEPS=18 and stops right after the step that crashed.
[[maybe_unused]] void WriteCrashSeed() {
  if (GStep < 0) return;
  char Buf[200];
  const int N =
      std::snprintf(Buf, sizeof Buf,
                    "\n*** design session crashed: seed %llu, step %d; replay with VEL_SESSION_SEED=%llu "
                    "VEL_SESSION_STEPS=%d\n",
                    static_cast<unsigned long long>(GSeed), GStep, static_cast<unsigned long long>(GSeed), GStep + 1);
  // The result of write is bound only so that the call's unused result draws no warning.
  if (N > 0) [[maybe_unused]]
    auto R = write(2, Buf, std::size_t(N));
}

// After the seed is written, the default action is restored and the same signal is raised again.
// The process then ends as it would have without the handler.
[[maybe_unused]] void OnCrashSignal(int Signal) {
  WriteCrashSeed();
  std::signal(Signal, SIG_DFL);
  std::raise(Signal);
}

}  // namespace

#if defined(__SANITIZE_ADDRESS__)
// Declared by hand for the address sanitizer's runtime and used only in builds with that
// sanitizer.
extern "C" void __sanitizer_set_death_callback(void (*Callback)());
#endif

namespace {

// ============================================================ the session

/// The application events the session listens to; a trap set on one runs a
/// disruption from inside it.
enum TEventId {
  // The ids index EventNames. The order matters: every id from evControlClick on belongs to the
  // application's own controls, and those ids get only disruptions marked for control events.
  evStageMouseMove,
  evDynIns,
  evManagerCompsChange,
  evManagerMoved,
  evAfterDynIns,
  evCenterCompsChange,
  evCenterMoved,
  evInspectorActive,
  evInspectorRefresh,
  evInspectorValues,
  evTreeSelect,
  evTreeRefresh,
  evMenuPopup,
  evEditor,
  evControlClick,
  evControlResize,
  evControlEnter,
  evControlExit,
  evEventCount
};

// The names follow the order of TEventId. They appear in the trace, in the Sprung keys and in the
// final list of events in which no trap sprang.
const char* const EventNames[] = {"OnStageMouseMove",       "OnDynInsComponent",
                                  "manager OnCompsChange",  "manager OnControlsMoved",
                                  "AfterDynInsComponent",   "center OnCompsChange",
                                  "center OnControlsMoved", "inspector OnChangeActiveComponent",
                                  "inspector OnRefresh",    "inspector OnRefreshValues",
                                  "tree OnSelectionChange", "tree OnRefresh",
                                  "menu OnPopup",           "component editor Edit",
                                  "control OnClick",        "control OnResize",
                                  "control OnEnter",        "control OnExit"};
// This checks that the two counts match, but not that the order matches.
static_assert(sizeof(EventNames) / sizeof(EventNames[0]) == evEventCount);

/// The first event id raised by the application's own controls: their
/// handlers never destroy the control that raises them.
constexpr int FirstControlEvent = evControlClick;

// The session owns no element directly. It reaches every element through a TRef, so anything
// destroyed by a step or a trap simply reads as null. Each step picks an action by weight, and
// Check runs after every step.
class TSession {
 public:
  // The generator is seeded from the seed alone. A seed therefore replays the same sequence as
  // long as the steps consume the same draws.
  explicit TSession(std::uint64_t Seed) : FSeed(Seed), FRng(Seed) {}

  /// Runs up to Steps steps; false (with Failure and the trace filled) at the
  /// first broken invariant.
  bool Run(int Steps);

  std::string Failure;
  std::vector<std::string> Trace;
  int StepsRun = 0;
  int TrapsSprung = 0;
  // Counts of the steps run, the traps that sprang and the forms built. The test sums them over
  // all seeds for its summary line.
  int WorldsBuilt = 0;
  /// The traps sprung, by event and disruption, over every seed.
  static inline std::map<std::string, int> Sprung;

 private:
  // A disruption is a named action that can run as an ordinary step or from inside an armed event.
  // Run returns a suffix that is appended to the name in the trace.
  struct TDisruption {
    const char* Name;
    int Weight;                // how often it is chosen, as a step or in a trap
    bool SafeInControlEvents;  // destroys nothing the event's control may still use
    std::function<std::string()> Run;
  };

  // ------------------------------------------------------------ randomness
  int Int(int Lo, int Hi) { return std::uniform_int_distribution<int>(Lo, Hi)(FRng); }
  // Values are drawn from [0, 1), so P = 0 is never true and P = 1 is always true.
  bool Chance(double P) { return std::uniform_real_distribution<double>(0, 1)(FRng) < P; }
  template <class T>
  T* Pick(const std::vector<T*>& V) {
    // An empty vector gives null, which every caller checks; otherwise each element is equally
    // likely.
    return V.empty() ? nullptr : V[std::size_t(Int(0, int(V.size()) - 1))];
  }

  // ------------------------------------------------------------ world
  void BuildWorld();
  TPanel* MakePanel(TComponent* Owner, TWinControl* Parent, int X, int Y, int W, int H);
  /// A component of the kind (a control placed on Parent when one is given).
  TComponent* MakeComponent(int Kind, TComponent* Owner, TWinControl* Parent);
  void Populate(TWinControl* Stage, int Count);
  void Place(TControl* C, TWinControl* Parent);
  void MakeManager(TWinControl* Stage);
  void MakeCenter();
  void MakeInspector();
  void MakeTree();
  void MakePalette();
  void MakeMenu();
  void Wire();
  void WatchControl(TControl* C);
  // One counter serves every prefix, so the names are unique across the session, for example
  // Panel1, Panel2, C3. Each session starts the counter again at 1.
  std::string NewName(const char* Prefix) { return Prefix + std::to_string(++FNames); }

  /// Everything that lives: the ownership tree from the application and the
  /// parent tree of each form.
  std::unordered_set<const TComponent*> CollectAlive() const;
  /// The controls of the form's parent tree (sizers, bands and forms left
  /// out); with Parts false, without the inner parts of composite controls
  /// (a tree view's scroll bars, a grid's editor), which only their control
  /// creates and destroys.
  std::vector<TControl*> Controls(bool Parts = false) const;
  std::vector<TWinControl*> Containers() const;
  // The manager's stage when it has one, otherwise StageA; null when StageA is gone as well.
  TWinControl* Stage() const;

  // ------------------------------------------------------------ events and traps
  void Fire(TEventId Event);
  void BuildDisruptions();
  std::string Disrupt(int Index);
  /// A disruption chosen by weight.
  int PickDisruption();

  // ------------------------------------------------------------ input
  HWND Top() const;
  TPoint FormPoint(const TControl* C, TPoint P) const;
  TPoint RandomPoint();
  void Move(TPoint P);
  void Button(TInputButton B, bool Down, TPoint P);
  void Key(UINT Vk, bool Down, char32_t Char = 0);
  /// Runs the events one by one, each when the message loop in charge (the
  /// step's own, or a nested one the input starts) has nothing else to do.
  void Feed(std::vector<std::function<void()>> Events);
  // The press comes at From, then Steps evenly spaced moves follow, the last of them at To, and
  // then the release at To.
  void Drag(TPoint From, TPoint To, int Steps, TInputButton B = TInputButton::Left);
  // Releases every mouse button and modifier key still held down, so each step starts and is
  // checked with nothing pressed.
  void ReleaseAll();

  // ------------------------------------------------------------ steps
  std::string Step();
  std::string ClickStep();
  std::string DragStep();
  std::string HandleDragStep();
  std::string BandStep();
  std::string KeyStep();
  std::string RightClickStep();
  std::string DoubleClickStep();
  std::string WanderStep();
  std::string PaletteStep();
  std::string UndoStep();

  // ------------------------------------------------------------ invariants
  bool Check();
  /// A short account of the state, for the trace.
  std::string State() const;
  bool Fail(const std::string& What) {
    Failure = What;
    return false;
  }

  std::uint64_t FSeed;
  // A fixed engine type keeps the sequence of draws the same on every platform for a given seed.
  std::mt19937_64 FRng;
  // The palette's classes; declared first so that it outlives the form.
  TVelDesignClassList FClasses;
  // Every element is held through a TRef, so a destroyed form, stage, manager, center, inspector,
  // tree, palette or menu reads as null, and the code tests it before each use.
  TRef<TForm> FForm;
  TRef<TPanel> FStageA, FStageB;
  TRef<TVelDesignManager> FManager;
  TRef<TVelDesignCenter> FCenter;
  TRef<TWynObjInspector> FInspector;
  TRef<TVelCompTreeView> FTree;
  TRef<TVelCompPalleteToolBar> FPalette;
  TRef<TVelDesignCompPopupMenu> FMenu;
  int FNames = 0;
  std::vector<TDisruption> FDisruptions;
  // The armed event, or -1 when no trap is armed; FTrapDisruption is the disruption it will run.
  int FTrapEvent = -1;
  int FTrapDisruption = -1;
  int FTrapSet = 0;  // the step that set the trap
  // Set while Check runs, so the messages Check sends spring no trap.
  bool FChecking = false;
  // Set while a trap runs, while a world is built and during an undo round trip. Fire does nothing
  // while it is set.
  bool FInTrap = false;
  // Set while MakeManager runs and while a replacement StageA is populated. MakeManager returns at
  // once while it is set, so no event can make a second manager in the middle.
  bool FMakingManager = false;
};

// ------------------------------------------------------------ world

TPanel* TSession::MakePanel(TComponent* Owner, TWinControl* Parent, int X, int Y, int W, int H) {
  // The owner and the parent are given separately: the owner frees the panel, and the parent
  // places it.
  auto* P = new TPanel(Owner);
  P->SetName(NewName("Panel"));
  P->SetParent(Parent);
  P->SetBounds(X, Y, W, H);
  return P;
}

TComponent* TSession::MakeComponent(int Kind, TComponent* Owner, TWinControl* Parent) {
  TComponent* C = nullptr;
  // Kinds 0 to 18 are controls, and every other value, 19 included, is TSessionComponent.
  // KindCount is 20, so a draw from Int(0, KindCount - 1) reaches the default case one time in
  // twenty.
  switch (Kind) {
    case 0:
      C = new TButton(Owner);
      break;
    case 1:
      C = new TEdit(Owner);
      break;
    case 2:
      C = new TLabel(Owner);
      break;
    case 3:
      C = new TPanel(Owner);
      break;
    case 4:
      C = new TGroupBox(Owner);
      break;
    case 5:
      C = new TCheckBox(Owner);
      break;
    case 6:
      C = new TRadioButton(Owner);
      break;
    case 7:
      C = new TListBox(Owner);
      break;
    case 8:
      C = new TComboBox(Owner);
      break;
    case 9:
      C = new TMemo(Owner);
      break;
    case 10:
      C = new TScrollBar(Owner);
      break;
    case 11:
      C = new TTreeView(Owner);
      break;
    case 12:
      C = new TValueListEditor(Owner);
      break;
    case 13:
      C = new TBevel(Owner);
      break;
    case 14:
      C = new TShape(Owner);
      break;
    case 15:
      C = new TImage(Owner);
      break;
    case 16:
      C = new TRadioGroup(Owner);
      break;
    case 17:
      C = new TSessionButton(Owner);
      break;
    case 18:
      C = new TSessionZero(Owner);
      break;
    default:
      C = new TSessionComponent(Owner);
      break;
  }
  C->SetName(NewName("C"));
  // Only controls get the event handlers and a place. A plain component ignores Parent.
  if (auto* Control = dynamic_cast<TControl*>(C)) {
    WatchControl(Control);
    if (Parent) Place(Control, Parent);
  }
  return C;
}
constexpr int KindCount = 20;

void TSession::Place(TControl* C, TWinControl* Parent) {
  C->SetParent(Parent);
  // The client size is floored at 20, so a tiny or empty parent still gives valid ranges. For a
  // client area of 90 by 60, W is drawn from 12..30, H from 10..15, and the left edge from 0..90 -
  // W.
  const int PW = std::max(Parent->ClientWidth(), 20), PH = std::max(Parent->ClientHeight(), 20);
  const int W = Int(12, std::max(12, PW / 3)), H = Int(10, std::max(10, PH / 4));
  C->SetBounds(Int(0, std::max(0, PW - W)), Int(0, std::max(0, PH - H)), W, H);
}

void TSession::Populate(TWinControl* Stage, int Count) {
  // Parents starts with the stage, and every container that accepts controls joins the list, so
  // later controls can land inside earlier ones. The stage owns each one, whatever its parent.
  std::vector<TWinControl*> Parents{Stage};
  for (int I = 0; I < Count; ++I) {
    // Containers first, so the later controls can nest in them.
    const int Kind = I < Count / 5 ? (Chance(0.5) ? 3 : 4) : Int(0, KindCount - 1);
    TComponent* C = MakeComponent(Kind, Stage, Pick(Parents));
    if (auto* W = dynamic_cast<TWinControl*>(C); W && W->ControlStyle().Contains(csAcceptsControls))
      Parents.push_back(W);
  }
}

void TSession::WatchControl(TControl* C) {
  // Every control raises evControlClick and evControlResize, and windowed ones also raise the
  // focus events. These are the control events where only disruptions marked for control events
  // may spring.
  C->OnClick = [this](TObject*) { Fire(evControlClick); };
  C->OnResize = [this](TObject*) { Fire(evControlResize); };
  if (auto* W = dynamic_cast<TWinControl*>(C)) {
    W->OnEnter = [this](TObject*) { Fire(evControlEnter); };
    W->OnExit = [this](TObject*) { Fire(evControlExit); };
  }
}

void TSession::BuildWorld() {
  ++WorldsBuilt;
  // The events of a world under construction spring no trap.
  FInTrap = true;
  // TDone's destructor clears FInTrap when BuildWorld returns, even if it leaves with an
  // exception.
  struct TDone {
    bool& Flag;
    ~TDone() { Flag = false; }
  } Done{FInTrap};
  // The application owns the form. The world's elements are placed on a canvas of 800 by 600,
  // which is also the range RandomPoint's fallback covers.
  auto* F = new TForm(Application());
  F->SetBounds(0, 0, 800, 600);
  F->Show();
  FForm.Set(F);
  F->SetName("Form");
  FStageA.Set(MakePanel(F, F, 10, 10, 560, 440));
  FStageB.Set(MakePanel(F, F, 580, 10, 200, 190));
  FStageA.Get()->SetName("StageA");
  FStageB.Get()->SetName("StageB");
  // StageA gets 24 to 36 components and StageB gets 3 to 8, so StageB is a small second stage for
  // stage changes.
  Populate(FStageA.Get(), Int(24, 36));
  Populate(FStageB.Get(), Int(3, 8));
  // Controls that lie on the stage but belong to the form are never designed.
  for (int I = 0; I < 2; ++I) MakeComponent(I == 0 ? 0 : 3, F, FStageA.Get());
  // The center comes after the four elements, so its Wire joins them all. The manager comes last,
  // so it is handed to the center only once the center exists.
  MakeInspector();
  MakeTree();
  MakePalette();
  MakeMenu();
  MakeCenter();
  MakeManager(FStageA.Get());
  // Messages the construction left in the queue are handled before the first Check.
  Application()->ProcessMessages();
}

void TSession::MakeManager(TWinControl* Stage) {
  TForm* F = FForm.Get();
  // One manager at a time: an event of the one being made makes no other.
  if (!F || FMakingManager) return;
  // TDone clears the flag when MakeManager returns, even if SetDesignStage or SetIsDesigning
  // throws.
  FMakingManager = true;
  struct TDone {
    bool& Flag;
    ~TDone() { Flag = false; }
  } Done{FMakingManager};
  // Usually owned by the stage, which tells it of insertions and removals.
  TComponent* Owner = Stage && Chance(0.75) ? static_cast<TComponent*>(Stage) : F;
  // A stage owner is chosen 75% of the time, and the form otherwise. This draw is made only when a
  // stage is given.
  auto* M = new TVelDesignManager(Owner);
  M->SetName(NewName("Manager"));
  M->SetDesignStage(Stage);
  M->OnStageMouseMove = [this](TObject*, TShiftState, int, int) { Fire(evStageMouseMove); };
  M->OnDynInsComponent = [this](TObject*, TComponent*) { Fire(evDynIns); };
  M->OnCompsChange = [this](TObject*) { Fire(evManagerCompsChange); };
  M->OnControlsMoved = [this](TObject*) { Fire(evManagerMoved); };
  // Snapping and guides in every combination over the seeds, without drawing
  // on the random sequence.
  M->SetAlignmentGuides(FSeed % 2 == 1);
  // Seed 1 gives guides with snapping, seed 2 neither, seed 3 guides alone and seed 4 snapping
  // alone. The four default seeds therefore cover every combination.
  M->SetSnapToGrid(FSeed / 2 % 2 == 0);
  FManager.Set(M);
  // Each call runs events, and a trap in one may end the manager.
  if (TVelDesignCenter* C = FCenter.Get()) C->SetDesignManager(M);
  // The manager is read back from FManager because the center's SetDesignManager runs events, and
  // a trap in one may already have destroyed it.
  if ((M = FManager.Get())) M->SetIsDesigning(true);
}

void TSession::MakeCenter() {
  if (!FForm.Get()) return;
  // The center is a component without a place on the form, so it gets only handlers and a name
  // before Wire joins it.
  auto* C = new TVelDesignCenter(FForm.Get());
  C->SetName(NewName("Center"));
  C->AfterDynInsComponent = [this](TObject*, TComponent*) { Fire(evAfterDynIns); };
  C->OnCompsChange = [this](TObject*) { Fire(evCenterCompsChange); };
  C->OnControlsMoved = [this](TObject*) { Fire(evCenterMoved); };
  FCenter.Set(C);
  Wire();
}

void TSession::MakeInspector() {
  if (!FForm.Get()) return;
  // A TProbeInspector is used in place of a plain inspector; its three handlers fire the inspector
  // events.
  auto* I = new TProbeInspector(FForm.Get());
  I->SetName(NewName("Inspector"));
  I->SetParent(FForm.Get());
  I->SetBounds(580, 210, 200, 140);
  I->OnChangeActiveComponent = [this](TObject*) { Fire(evInspectorActive); };
  I->OnRefresh = [this](TObject*) { Fire(evInspectorRefresh); };
  I->OnRefreshValues = [this] { Fire(evInspectorValues); };
  FInspector.Set(I);
  Wire();
}

void TSession::MakeTree() {
  if (!FForm.Get()) return;
  auto* T = new TProbeTree(FForm.Get());
  T->SetName(NewName("Tree"));
  T->SetParent(FForm.Get());
  T->SetBounds(580, 360, 200, 120);
  T->OnSelectionChange = [this] { Fire(evTreeSelect); };
  T->OnRefresh = [this] { Fire(evTreeRefresh); };
  FTree.Set(T);
  Wire();
}

void TSession::MakePalette() {
  if (!FForm.Get()) return;
  auto* P = new TVelCompPalleteToolBar(FForm.Get());
  P->SetName(NewName("Palette"));
  P->SetParent(FForm.Get());
  P->SetBounds(580, 490, 200, 30);
  // FClasses is a session member, declared before FForm. It is therefore destroyed after the form
  // and outlives every palette that refers to it.
  P->SetClassList(&FClasses);
  FPalette.Set(P);
  Wire();
}

void TSession::MakeMenu() {
  if (!FForm.Get()) return;
  // The form owns the menu, and each item is created with the menu as its owner.
  auto* M = new TVelDesignCompPopupMenu(FForm.Get());
  M->SetName(NewName("Menu"));
  M->OnPopup = [this](TObject*) { Fire(evMenuPopup); };
  // Items that run commands on the selection.
  const std::pair<const char*, std::function<void()>> Items[] = {
      {"Delete",
       [this] {
         if (TVelDesignCenter* C = FCenter.Get()) C->DelSelCtrls();
       }},
      {"Front",
       [this] {
         if (TVelDesignManager* G = FManager.Get()) G->BringSelCtrlsToFront();
       }},
      {"Align",
       [this] {
         if (TVelDesignManager* G = FManager.Get()) G->SetSelCtrlDesignAligment(asLeftOrTop, asCenters);
       }},
      {"Stop",
       [this] {
         if (TVelDesignManager* G = FManager.Get()) G->SetIsDesigning(false);
       }},
  };
  // Each item runs its command through the TRefs when clicked, so a center or manager that is gone
  // by then is skipped.
  for (const auto& [Caption, Run] : Items) {
    auto* Item = new TMenuItem(M);
    Item->SetCaption(Caption);
    // Run is copied into the handler because the Items array ends with this function, while the
    // handler lives as long as the item.
    Item->OnClick = [Run](TObject*) { Run(); };
    M->Items()->Add(Item);
  }
  FMenu.Set(M);
  Wire();
}

// Joins whatever elements exist.
void TSession::Wire() {
  // Each call runs events, and a trap in one may end any element.
  if (FCenter.Get() && FPalette.Get()) FCenter.Get()->SetCompPalleteToolBar(FPalette.Get());
  // The center is looked up again for every join, because each of these calls can destroy any
  // element through a trap.
  if (FCenter.Get() && FInspector.Get()) FCenter.Get()->SetObjInspector(FInspector.Get());
  if (FCenter.Get() && FTree.Get()) FCenter.Get()->SetCompTreeView(FTree.Get());
  if (FCenter.Get() && FMenu.Get()) FCenter.Get()->SetDesignPopupMenu(FMenu.Get());
  if (FCenter.Get() && FManager.Get()) FCenter.Get()->SetDesignManager(FManager.Get());
}

// The walk goes from the application through both the owned components and the child controls.
// Unowned parts are reached through their parents, and a control reachable both ways is inserted
// once.
std::unordered_set<const TComponent*> TSession::CollectAlive() const {
  std::unordered_set<const TComponent*> Alive;
  std::vector<const TComponent*> Pending;
  if (TApplication* A = Application()) Pending.push_back(A);
  while (!Pending.empty()) {
    const TComponent* C = Pending.back();
    Pending.pop_back();
    // A component already seen is not expanded again, so the walk ends even though most controls
    // are reached twice.
    if (!Alive.insert(C).second) continue;
    for (int I = 0; I < C->ComponentCount(); ++I) Pending.push_back(C->Components(I));
    if (auto* W = dynamic_cast<const TWinControl*>(C))
      for (int I = 0; I < W->ControlCount(); ++I) Pending.push_back(W->Controls(I));
  }
  return Alive;
}

std::vector<TControl*> TSession::Controls(bool Parts) const {
  std::vector<TControl*> R;
  TForm* F = FForm.Get();
  if (!F) return R;
  std::vector<TWinControl*> Pending{F};
  while (!Pending.empty()) {
    TWinControl* W = Pending.back();
    Pending.pop_back();
    for (int I = 0; I < W->ControlCount(); ++I) {
      TControl* C = W->Controls(I);
      // Design-surface pieces are skipped together with anything under them, because they are
      // never pushed onto the walk.
      if (dynamic_cast<TVelSizer*>(C) || dynamic_cast<TVelRubberBand*>(C) || dynamic_cast<TVelGuideLine*>(C)) continue;
      const bool Part =
          !C->Owner() || dynamic_cast<TCustomTreeView*>(C->Owner()) || dynamic_cast<TCustomGrid*>(C->Owner());
      if (Part && !Parts) continue;
      R.push_back(C);
      if (auto* CW = dynamic_cast<TWinControl*>(C)) Pending.push_back(CW);
    }
  }
  return R;
}

std::vector<TWinControl*> TSession::Containers() const {
  std::vector<TWinControl*> R;
  // The form comes first, so a reparent or a new control can always go directly onto it.
  if (TForm* F = FForm.Get()) R.push_back(F);
  for (TControl* C : Controls())
    if (auto* W = dynamic_cast<TWinControl*>(C); W && W->ControlStyle().Contains(csAcceptsControls)) R.push_back(W);
  return R;
}

TWinControl* TSession::Stage() const {
  TVelDesignManager* M = FManager.Get();
  return M && M->DesignStage() ? M->DesignStage() : FStageA.Get();
}

// ------------------------------------------------------------ events and traps

void TSession::Fire(TEventId Event) {
  // A trap springs only in its own armed event, and never while Check runs, while another trap
  // runs or while the world is built.
  if (FChecking || FInTrap || FTrapEvent != Event) return;
  // Nothing is built or destroyed while the form goes.
  if (TForm* F = FForm.Get(); !F || F->ComponentState().Contains(csDestroying)) return;
  // Events of the application's own controls destroy nothing around the control.
  if (Event >= FirstControlEvent && !FDisruptions[std::size_t(FTrapDisruption)].SafeInControlEvents) return;
  // The trap is disarmed before its disruption runs, so events raised inside the disruption cannot
  // spring it again.
  FTrapEvent = -1;
  ++TrapsSprung;
  FInTrap = true;
  const std::string What = Disrupt(FTrapDisruption);
  FInTrap = false;
  // Which disruption ran inside which event (the destroyed element named).
  const std::string Name = FDisruptions[std::size_t(FTrapDisruption)].Name;
  // For "element destroyed", What looks like "element destroyed: manager". The search for a space
  // starts at index 19, just after ": ", and finds none, so the key keeps the element's name.
  ++Sprung[std::string(EventNames[Event]) + " / " +
           (Name == "element destroyed" ? What.substr(0, What.find(' ', Name.size() + 2)) : Name)];
  // The extra indentation nests the trap's line under the step in which it sprang.
  Trace.push_back(std::string("    trap in ") + EventNames[Event] + ": " + What);
}

int TSession::PickDisruption() {
  // The weights of the disruptions add up to 57. The 10 of "arrangement" therefore makes it the
  // most frequent choice, chosen about once in six.
  int Total = 0;
  for (const TDisruption& D : FDisruptions) Total += D.Weight;
  // R falls in 0..Total - 1. Each weight is subtracted in turn until R is below the current one: R
  // = 4 passes "designing off" (weight 2) and picks "designing on".
  int R = Int(0, Total - 1);
  for (std::size_t I = 0; I < FDisruptions.size(); ++I) {
    if (R < FDisruptions[I].Weight) return int(I);
    R -= FDisruptions[I].Weight;
  }
  // Every weight is positive, so the loop returns before this point.
  return 0;
}

std::string TSession::Disrupt(int Index) {
  const TDisruption& D = FDisruptions[std::size_t(Index)];
  return std::string(D.Name) + D.Run();
}

void TSession::BuildDisruptions() {
  // M reads FManager again on every call. The disruptions call it repeatedly because their own
  // calls may destroy the manager.
  auto M = [this] { return FManager.Get(); };
  FDisruptions = {
      {"designing off", 2, true,
       [=, this] {
         if (M()) M()->SetIsDesigning(false);
         return std::string();
       }},
      {"designing on", 5, true,
       [=, this] {
         try {
           if (M()) M()->SetIsDesigning(true);
         } catch (const EInvalidOperation& E) {
           // A stage without a parent window cannot be designed.
           return " refused: " + E.Message();
         }
         return std::string();
       }},
      {"enabled toggled", 2, true,
       [=, this] {
         // Half the time, and only when a center exists, the center's enabled state is toggled;
         // otherwise the manager's.
         if (TVelDesignCenter* C = FCenter.Get(); C && Chance(0.5))
           C->SetEnabled(!C->Enabled());
         else if (M())
           M()->SetEnabled(!M()->Enabled());
         return std::string();
       }},
      {"in-place editing", 4, true,
       [=, this] {
         if (!M()) return std::string();
         // Editing that is under way is always ended. Editing that is not under way is ended 30%
         // of the time anyway, so EndEmbedEdit is also called with no editing to end.
         if (M()->EmbedEditing() || Chance(0.3)) {
           M()->EndEmbedEdit();
           return std::string(" ended");
         }
         M()->StartEmbedEdit();
         return std::string(" started");
       }},
      {"stage changed", 2, true,
       [=, this] {
         if (!M()) return std::string();
         std::vector<TWinControl*> Candidates = Containers();
         // Half the time the target is StageA. Of the rest, one case in ten (5% overall) is no
         // stage, and the others pick any container, the form included.
         TWinControl* To = Chance(0.5) ? FStageA.Get() : Chance(0.1) ? nullptr : Pick(Candidates);
         try {
           M()->SetDesignStage(To);
         } catch (const EInvalidOperation& E) {
           return " to " + To->Name() + " refused: " + E.Message();
         }
         return std::string(" to ") + (To ? To->Name() : "none");
       }},
      {"arrangement", 10, true,
       [=, this] {
         TVelDesignManager* G = M();
         if (!G) return std::string();
         // Each call draws again, so the two axes of an alignment get independent styles.
         const auto Style = [&] { return TVelDesignAlignmentStyle(Int(0, 5)); };
         switch (Int(0, 8)) {
           case 0:
             G->BringSelCtrlsToFront();
             return std::string(": front");
           case 1:
             G->SendSelCtrlsToBack();
             return std::string(": back");
           case 2:
             G->FlipChildren(Chance(0.5) ? fcSelected : fcAll);
             return std::string(": flip");
           case 3:
             G->SetSelCtrlDesignAligment(Style(), Style());
             return std::string(": align");
           case 4:
             // Each axis gets its own style and a value from -1 to 120 or from -1 to 80.
             G->SetSelCtrlDesignSize(TVelDesignSizeStyle(Int(0, 3)), TVelDesignSizeStyle(Int(0, 3)), Int(-1, 120),
                                     Int(-1, 80));
             return std::string(": size");
           case 5: {
             // The whole stage only while it stays of a sensible size.
             const bool All = Chance(0.3) && G->DesignStage() && G->DesignStage()->Width() < 1500;
             const int Factors[] = {50, 80, 100, 125, 150};
             G->ScaleControls(Factors[Int(0, 4)], All ? ssAll : ssSelected);
             return std::string(": scale");
           }
           case 6:
             if (TVelDesignCenter* C = FCenter.Get(); C && Chance(0.5))
               C->SelectAllControls();
             else
               G->SelectAllControls();
             return std::string(": select all");
           case 7: {
             TComponentList L(false);
             // Each listed control joins with a chance of 15%, and the stage with 30%. The
             // selection is set through the center, with its change notice, or directly on the
             // manager.
             for (TControl* C : Controls())
               if (Chance(0.15)) L.Add(C);
             if (Chance(0.3) && G->DesignStage()) L.Add(G->DesignStage());
             if (TVelDesignCenter* C = FCenter.Get(); C && Chance(0.5)) {
               C->SetSelCompList(&L);
               C->ConsoleCompListChanged();
             } else {
               G->SetSelectedComps(&L);
             }
             return std::string(": selection set");
           }
           default:
             if (Chance(0.5))
               G->DeselectAll();
             else
               G->DeselectComponent();
             return std::string(": deselect");
         }
       }},
      {"selection deleted", 3, false,
       [=, this] {
         // Disruptions marked false, like this one, are never armed on a control's own events,
         // because they may destroy that control.
         if (TVelDesignCenter* C = FCenter.Get(); C && Chance(0.5))
           C->DelSelCtrls();
         else if (M())
           M()->DelSelectedControls();
         return std::string();
       }},
      {"reparented", 4, false,
       [=, this] {
         std::vector<TControl*> Cs = Controls();
         TControl* C = Pick(Cs);
         if (!C) return std::string();
         std::vector<TWinControl*> To;
         // Rejected targets are C itself, any container inside C, and any container with C, or a
         // control inside C, in one of its owner chains. The checks walk every ancestor A of W and
         // every owner of A.
         for (TWinControl* W : Containers()) {
           auto* CW = dynamic_cast<TWinControl*>(C);
           // Never where C (or a control inside C) would own one of its own
           // ancestors: the two would destroy each other.
           bool Owns = false;
           for (const TControl* A = W; A && !Owns; A = A->Parent())
             for (const TComponent* O = A; O && !Owns; O = O->Owner()) {
               auto* OC = dynamic_cast<const TControl*>(O);
               Owns = O == C || (CW && OC && CW->ContainsControl(OC));
             }
           if (W != C && !Owns && !(CW && CW->ContainsControl(W))) To.push_back(W);
         }
         // In 10% of cases the target is no parent at all, which takes C off the screen.
         TWinControl* P = Chance(0.1) ? nullptr : Pick(To);
         // The design stage keeps a parent (out of its parent it loses its
         // window, and designing is not carried over to a new one).
         auto* CW = dynamic_cast<TWinControl*>(C);
         TWinControl* S = M() && M()->IsDesigning() ? M()->DesignStage() : nullptr;
         // If C holds the designed stage, one more pick is tried. If that is also null, the move
         // is skipped.
         if (!P && CW && S && CW->ContainsControl(S)) P = Pick(To);
         if (!P && CW && S && CW->ContainsControl(S)) return std::string(" (the stage stays)");
         C->SetParent(P);
         // A reparented control keeps its size and gets a random position within the new parent's
         // client area.
         if (P)
           C->SetBounds(Int(0, std::max(0, P->ClientWidth() - 20)), Int(0, std::max(0, P->ClientHeight() - 10)),
                        C->Width(), C->Height());
         return " " + C->Name() + " to " + (P ? P->Name() : std::string("none"));
       }},
      {"made in code", 4, true,
       [=, this] {
         TWinControl* S = Stage();
         if (!S) return std::string();
         const int Kind = Int(0, KindCount - 1);
         std::vector<TWinControl*> Parents = Containers();
         // In 30% of cases the component is made without an owner and is then inserted into the
         // stage, so the stage learns of it by insertion. Otherwise the stage owns it from the
         // start.
         if (Chance(0.3)) {
           // A complete component inserted afterwards.
           TComponent* Made = MakeComponent(Kind, nullptr, Chance(0.8) ? Pick(Parents) : nullptr);
           TRef<TComponent> Watch;  // the insertion's events may destroy it
           Watch.Set(Made);
           S->InsertComponent(Made);
           return " and inserted: " + (Watch.Get() ? Made->Name() : std::string("(destroyed)"));
         }
         TComponent* C = MakeComponent(Kind, S, Chance(0.7) ? Pick(Parents) : nullptr);
         return " " + C->Name();
       }},
      {"copied", 3, true,
       [=, this] {
         TVelDesignCenter* C = FCenter.Get();
         if (!C) return std::string(" (no center)");
         C->CopySelComps();
         // The count is read after the copy. That the number is reported is the only use of the
         // selection here.
         return " " + std::to_string(C->SelCompList()->Count()) + " components";
       }},
      {"cut", 2, false,
       [=, this] {
         TVelDesignCenter* C = FCenter.Get();
         if (!C) return std::string(" (no center)");
         // The count is taken before the cut, because cutting removes the components.
         const int Count = C->SelCompList()->Count();
         C->CutSelComps();
         return " " + std::to_string(Count) + " components";
       }},
      {"pasted", 4, true,
       [=, this] {
         TVelDesignCenter* C = FCenter.Get();
         if (!C) return std::string(" (no center)");
         // The paste's insertions run events, and a trap in one may end the center.
         TRef<TComponent> Last;
         Last.Set(C->PasteComps());
         return std::string(": ") + (Last.Get() ? Last.Get()->Name() : "nothing");
       }},
      {"control destroyed", 3, false,
       [=, this] {
         // An event never destroys the design stage (nor what holds it): the
         // stage's own notifications run the events, as a control's methods
         // run its handlers, and an object is not freed under its own method.
         TWinControl* S = FInTrap && M() ? M()->DesignStage() : nullptr;
         std::vector<TControl*> Cs;
         for (TControl* C : Controls()) {
           auto* W = dynamic_cast<TWinControl*>(C);
           if (C != FStageA.Get() && C != FStageB.Get() && C != FInspector.Get() && C != FTree.Get() &&
               C != FPalette.Get() && !(S && W && W->ContainsControl(S)))
             Cs.push_back(C);
         }
         TControl* C = Pick(Cs);
         if (!C) return std::string();
         // The name is copied before delete, because the control is gone after it.
         const std::string Name = C->Name();
         delete C;
         return " " + Name;
       }},
      {"element destroyed", 2, false,
       [=, this]() -> std::string {
         switch (Int(0, 6)) {
           case 0:
             delete M();
             return ": manager";
           case 1:
             delete FCenter.Get();
             return ": center";
           case 2:
             delete FInspector.Get();
             return ": inspector";
           case 3:
             // Not from inside the tree's own handling of a message (a click
             // in the tree relayed through the center): no object is freed
             // under its own method.
             if (FTree.Get() && static_cast<TProbeTree*>(FTree.Get())->Handling > 0) return ": (the tree is at work)";
             delete FTree.Get();
             return ": tree";
           case 4:
             delete FPalette.Get();
             return ": palette";
           case 5:
             delete FMenu.Get();
             return ": menu";
           default: {
             TWinControl* S = M() ? M()->DesignStage() : nullptr;
             // The stage is never deleted from a trap, and a form that is the stage is never
             // deleted here.
             if (!S || S == FForm.Get() || FInTrap) return ": (the stage stays)";
             delete S;
             return ": stage";
           }
         }
       }},
      {"form released", 1, false,
       [=, this] {
         // The form is released rather than deleted here. Run finds FForm empty once the form is
         // gone and builds a new world.
         if (TForm* F = FForm.Get()) F->Release();
         return std::string();
       }},
      {"element made", 6, true,
       [=, this]() -> std::string {
         // The first missing element is remade, in this order: manager, center, inspector, tree,
         // palette, menu. When all exist, nothing is made.
         if (!FForm.Get()) return "";
         if (!M() && FMakingManager) return ": (a manager is being made)";
         if (!M()) {
           std::vector<TWinControl*> Candidates{FStageA.Get(), FStageB.Get()};
           TWinControl* S = Pick(Candidates);
           // Pick can return a null element, because either stage may be gone. The fallback is
           // StageA and then a new panel in StageA's original place.
           if (!S) S = FStageA.Get() ? FStageA.Get() : MakePanel(FForm.Get(), FForm.Get(), 10, 10, 560, 440);
           if (!FStageA.Get()) {
             FStageA.Set(static_cast<TPanel*>(S));
             // The replacement stage is populated under FMakingManager, so a trap raised by its
             // new controls cannot make a manager before the one made next.
             FMakingManager = true;
             Populate(S, Int(6, 12));
             FMakingManager = false;
           }
           try {
             MakeManager(S);
           } catch (const EInvalidOperation& E) {
             return ": manager, refused: " + E.Message();
           }
           return ": manager";
         }
         // The comma operator makes the element first and then returns the label for the trace.
         if (!FCenter.Get()) return MakeCenter(), ": center";
         if (!FInspector.Get()) return MakeInspector(), ": inspector";
         if (!FTree.Get()) return MakeTree(), ": tree";
         if (!FPalette.Get()) return MakePalette(), ": palette";
         if (!FMenu.Get()) return MakeMenu(), ": menu";
         return ": (all there)";
       }},
  };
}

// ------------------------------------------------------------ input

HWND TSession::Top() const { return FForm.Get() ? FForm.Get()->Handle() : nullptr; }

TPoint TSession::FormPoint(const TControl* C, TPoint P) const {
  TForm* F = FForm.Get();
  // The point goes from the control's client coordinates to screen coordinates and then to the
  // form's. Without a form it comes back unchanged.
  return F ? F->ScreenToClient(C->ClientToScreen(P)) : P;
}

TPoint TSession::RandomPoint() {
  // Values 0 to 6 (70%) pick a point in a random control, using its full size. Values 7 and 8
  // (20%) pick a point in the stage's client area. The remaining 10%, and any case whose target is
  // missing, pick anywhere on 800 by 600.
  const int Where = Int(0, 9);
  std::vector<TControl*> Cs = Controls();
  if (Where < 7 && !Cs.empty()) {
    TControl* C = Pick(Cs);
    return FormPoint(C, Point(Int(0, std::max(0, C->Width() - 1)), Int(0, std::max(0, C->Height() - 1))));
  }
  if (Where < 9)
    if (TWinControl* S = Stage())
      return FormPoint(S, Point(Int(0, std::max(0, S->ClientWidth() - 1)), Int(0, std::max(0, S->ClientHeight() - 1))));
  return Point(Int(0, 799), Int(0, 599));
}

void TSession::Move(TPoint P) {
  // Without a form the move is dropped, while a button change is still sent.
  if (HWND T = Top()) InjectMouseMove(T, P);
}

void TSession::Button(TInputButton B, bool Down, TPoint P) {
  // Sent also without a form: the button state must follow.
  InjectMouseButton(Top(), B, Down, P);
}

// Char is passed only when a key goes down; typed letters give it with the key-down event.
void TSession::Key(UINT Vk, bool Down, char32_t Char) { InjectKey(Vk, Down, Char); }

void TSession::Feed(std::vector<std::function<void()>> Events) {
  // Pending is captured by reference. The idle handler is therefore cleared before Feed returns,
  // so the handler never outlives it.
  std::deque<std::function<void()>> Pending(Events.begin(), Events.end());
  auto RunNext = [&Pending] {
    if (Pending.empty()) return false;
    auto Next = std::move(Pending.front());
    Pending.pop_front();
    Next();
    return true;
  };
  // A nested loop started by the input, such as a drag or an open menu, takes its next event from
  // the idle handler. The outer loop below runs one event and then processes messages, until the
  // queue is empty.
  SetIdleHandler(RunNext);
  while (RunNext()) Application()->ProcessMessages();
  SetIdleHandler(nullptr);
  // A last pass handles whatever the final event posted.
  Application()->ProcessMessages();
}

void TSession::Drag(TPoint From, TPoint To, int Steps, TInputButton B) {
  std::vector<std::function<void()>> Events;
  Events.push_back([=, this] { Move(From); });
  Events.push_back([=, this] { Button(B, true, From); });
  for (int I = 1; I <= Steps; ++I) {
    // Integer division places the moves. From (10, 10) to (40, 20) in 3 steps gives (20, 13), (30,
    // 16) and (40, 20); the last move always lands exactly on To.
    const TPoint P = Point(From.X + (To.X - From.X) * I / Steps, From.Y + (To.Y - From.Y) * I / Steps);
    Events.push_back([=, this] { Move(P); });
  }
  Events.push_back([=, this] { Button(B, false, To); });
  Feed(std::move(Events));
}

void TSession::ReleaseAll() {
  TPoint P;
  // The releases happen where the cursor is, converted to form coordinates when a form exists.
  GetCursorPos(P);
  if (TForm* F = FForm.Get()) P = F->ScreenToClient(P);
  for (auto [Vk, B] : {std::pair{VK_LBUTTON, TInputButton::Left}, std::pair{VK_RBUTTON, TInputButton::Right},
                       std::pair{VK_MBUTTON, TInputButton::Middle}})
    if (GetKeyState(int(Vk)) < 0) Button(B, false, P);
  for (UINT Vk : {VK_SHIFT, VK_CONTROL, VK_MENU})
    if (GetKeyState(int(Vk)) < 0) Key(Vk, false);
  // The releases are processed here, so Check sees their effect.
  Application()->ProcessMessages();
}

// ------------------------------------------------------------ steps

std::string TSession::ClickStep() {
  const TPoint P = RandomPoint();
  // Shift is used 20% of the time, Ctrl 8% and no modifier 72%. The modifier is pressed before the
  // feed and released after it.
  const UINT Modifier = Chance(0.2) ? VK_SHIFT : Chance(0.1) ? VK_CONTROL : 0;
  if (Modifier) Key(Modifier, true);
  Feed({[=, this] { Move(P); }, [=, this] { Button(TInputButton::Left, true, P); },
        [=, this] { Button(TInputButton::Left, false, P); }});
  if (Modifier) Key(Modifier, false);
  return std::string(Modifier == VK_SHIFT ? "shift-click"
                     : Modifier           ? "ctrl-click"
                                          : "click") +
         " at " + std::to_string(P.X) + "," + std::to_string(P.Y);
}

std::string TSession::DragStep() {
  const TPoint From = RandomPoint();
  // The target lies within 60 pixels of the start on each axis, and it may fall off the form.
  const TPoint To = Point(From.X + Int(-60, 60), From.Y + Int(-60, 60));
  Drag(From, To, Int(1, 6));
  return "drag " + std::to_string(From.X) + "," + std::to_string(From.Y) + " to " + std::to_string(To.X) + "," +
         std::to_string(To.Y);
}

std::string TSession::HandleDragStep() {
  TVelDesignManager* M = FManager.Get();
  TVelSizer* S = nullptr;
  // Only a lone sizer is used, because only then does it show its handles. Otherwise the stage's
  // sizer is used when it is bound and has a window. A plain drag stands in when neither exists.
  if (M && M->Sizers()->Count() == 1) S = M->Sizers()->GetSizers(0);
  if (!S && M && M->StageSizer() && M->StageSizer()->Control() && M->StageSizer()->HandleAllocated())
    S = M->StageSizer();
  if (!S || !S->HandleAllocated()) return DragStep();
  const int Index = Int(1, 8);
  // Handles 1 to 8 are drawn, and the drag starts from the centre of the chosen handle's
  // rectangle, in form coordinates.
  const TRect H = S->PaintRect(Index);
  const TPoint From = FormPoint(S, Point((H.Left + H.Right) / 2, (H.Top + H.Bottom) / 2));
  const TPoint To = Point(From.X + Int(-40, 40), From.Y + Int(-40, 40));
  // The description is built before the drag, while S is sure to be alive.
  const std::string What = "handle " + std::to_string(Index) + " of " + (S->Control() ? S->Control()->Name() : "?");
  Drag(From, To, Int(1, 5));  // may free the sizer
  return What + " dragged";
}

std::string TSession::BandStep() {
  TWinControl* S = Stage();
  if (!S) return DragStep();
  // The band starts inside the stage's client area 60% of the time, and otherwise wherever
  // RandomPoint lands.
  const TPoint From =
      Chance(0.6)
          ? FormPoint(S, Point(Int(0, std::max(0, S->ClientWidth() - 1)), Int(0, std::max(0, S->ClientHeight() - 1))))
          : RandomPoint();
  const TPoint To = Point(From.X + Int(-200, 200), From.Y + Int(-150, 150));
  const bool Ctrl = Chance(0.4);
  if (Ctrl) Key(VK_CONTROL, true);
  Drag(From, To, Int(2, 6));
  if (Ctrl) Key(VK_CONTROL, false);
  return std::string(Ctrl ? "ctrl-" : "") + "band " + std::to_string(From.X) + "," + std::to_string(From.Y) + " to " +
         std::to_string(To.X) + "," + std::to_string(To.Y);
}

std::string TSession::KeyStep() {
  static const UINT Arrows[] = {VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN};
  std::vector<std::function<void()>> Events;
  std::string What;
  // Cases 0 and 1 send Ctrl+arrow, so they come twice as often. Case 2 sends a plain arrow. Case 3
  // sends Delete, with or without Shift. Case 4 sends Tab, Escape or Return. Cases 5 and 6 type a
  // letter.
  switch (Int(0, 6)) {
    case 0:
    case 1: {
      const UINT A = Arrows[Int(0, 3)];
      const int Times = Int(1, 3);
      What = "ctrl+arrow x" + std::to_string(Times);
      // Ctrl goes down once around all the presses, inside the feed, so nested loops see the same
      // order.
      Events.push_back([this] { Key(VK_CONTROL, true); });
      for (int I = 0; I < Times; ++I) {
        Events.push_back([=, this] { Key(A, true); });
        Events.push_back([=, this] { Key(A, false); });
      }
      Events.push_back([this] { Key(VK_CONTROL, false); });
      break;
    }
    case 2: {
      const UINT A = Arrows[Int(0, 3)];
      What = "arrow";
      Events.push_back([=, this] { Key(A, true); });
      Events.push_back([=, this] { Key(A, false); });
      break;
    }
    case 3: {
      const bool Shift = Chance(0.3);
      What = Shift ? "shift+delete" : "delete";
      if (Shift) Events.push_back([this] { Key(VK_SHIFT, true); });
      Events.push_back([this] { Key(VK_DELETE, true); });
      Events.push_back([this] { Key(VK_DELETE, false); });
      if (Shift) Events.push_back([this] { Key(VK_SHIFT, false); });
      break;
    }
    case 4: {
      const UINT Ks[] = {VK_TAB, VK_ESCAPE, VK_RETURN};
      const UINT K = Ks[Int(0, 2)];
      // The trace records the key's numeric code.
      What = "key " + std::to_string(K);
      Events.push_back([=, this] { Key(K, true); });
      Events.push_back([=, this] { Key(K, false); });
      break;
    }
    default: {
      // One letter is typed 1 to 4 times. Its key code is the uppercase letter, and the lowercase
      // character goes with the key-down event.
      const char32_t Ch = char32_t('a' + Int(0, 25));
      What = "typed";
      for (int I = Int(1, 4); I > 0; --I) {
        Events.push_back([=, this] { Key('A' + UINT(Ch - 'a'), true, Ch); });
        Events.push_back([=, this] { Key('A' + UINT(Ch - 'a'), false); });
      }
      break;
    }
  }
  Feed(std::move(Events));
  return What;
}

std::string TSession::RightClickStep() {
  const TPoint P = RandomPoint();
  Feed({[=, this] { Move(P); }, [=, this] { Button(TInputButton::Right, true, P); },
        [=, this] { Button(TInputButton::Right, false, P); }});
  std::string What = "right click at " + std::to_string(P.X) + "," + std::to_string(P.Y);
  TVelDesignCompPopupMenu* Menu = FMenu.Get();
  // When the menu opened, one of its items is clicked 60% of the time.
  if (Menu && Menu->IsShown() && Menu->Items()->Count() > 0 && Chance(0.6)) {
    TMenuItem* Item = Menu->Items()->Items(Int(0, Menu->Items()->Count() - 1));
    const HWND W = Menu->ItemWindow(Item);
    const TRect R = Menu->ItemScreenRect(Item);
    TRect WR;
    if (W && !IsRectEmpty(R) && GetWindowRect(W, WR)) {
      // The item's centre is converted to the item window's coordinates: an item at (100, 200,
      // 180, 220) in a window at (90, 190) is clicked at (50, 20).
      const TPoint In = Point((R.Left + R.Right) / 2 - WR.Left, (R.Top + R.Bottom) / 2 - WR.Top);
      What += ", menu item " + Item->Caption();
      Feed({[=] { InjectMouseMove(W, In); }, [=] { InjectMouseButton(W, TInputButton::Left, true, In); },
            [=] { InjectMouseButton(W, TInputButton::Left, false, In); }});
    }
  }
  // The menu is read again because the item's command may have destroyed it. A menu still open is
  // closed half the time.
  if ((Menu = FMenu.Get()) && Menu->IsShown() && Chance(0.5)) {
    Menu->CloseMenu();
    What += ", menu closed";
  }
  return What;
}

std::string TSession::DoubleClickStep() {
  TPoint P = RandomPoint();
  std::string On;
  // Often on a control with a component editor, selected by a click first:
  // the double click then reaches its sizer, which runs the editor.
  if (Chance(0.5)) {
    std::vector<TControl*> Editable;
    for (TControl* C : Controls())
      if (dynamic_cast<TSessionButton*>(C)) Editable.push_back(C);
    // The first click selects the control, so the double click that follows lands on its sizer.
    if (TControl* C = Pick(Editable)) {
      P = FormPoint(C, Point(C->Width() / 2, C->Height() / 2));
      On = " (" + C->Name() + ")";
      Feed({[=, this] { Move(P); }, [=, this] { Button(TInputButton::Left, true, P); },
            [=, this] { Button(TInputButton::Left, false, P); }});
    }
  }
  // Two clicks at one time and place make a double click.
  Feed({[=, this] { Move(P); }, [=, this] { Button(TInputButton::Left, true, P); },
        [=, this] { Button(TInputButton::Left, false, P); }, [=, this] { Button(TInputButton::Left, true, P); },
        [=, this] { Button(TInputButton::Left, false, P); }});
  return "double click at " + std::to_string(P.X) + "," + std::to_string(P.Y) + On;
}

std::string TSession::WanderStep() {
  std::vector<std::function<void()>> Events;
  // One to five moves, each to a fresh random point.
  for (int I = Int(1, 5); I > 0; --I) {
    const TPoint P = RandomPoint();
    Events.push_back([=, this] { Move(P); });
  }
  Feed(std::move(Events));
  return "mouse moved";
}

std::string TSession::PaletteStep() {
  TVelCompPalleteToolBar* P = FPalette.Get();
  if (!P) return ClickStep();
  const TClass Classes[] = {TButton::StaticClass(),
                            TPanel::StaticClass(),
                            TLabel::StaticClass(),
                            TEdit::StaticClass(),
                            TGroupBox::StaticClass(),
                            TSessionButton::StaticClass(),
                            TSessionComponent::StaticClass(),
                            TSessionZero::StaticClass(),
                            TListBox::StaticClass()};
  // Nine classes, so the draw covers indices 0 to 8.
  TClass C = Classes[Int(0, 8)];
  ArmPalette(P, C);
  // Arming runs events, and a trap may destroy the palette; in that case no click follows.
  if (!FPalette.Get()) return "palette armed (and gone)";
  // The click that follows places the armed class where it lands.
  return std::string("palette ") + C->ClassName() + ", " + ClickStep();
}

// Undo and redo at a random point, a few steps at a time. Now and then, with
// the traps held off, a step is taken back and repeated: the stage must be
// exactly as before (names, classes, parents, places, bounds).
std::string TSession::UndoStep() {
  TVelDesignManager* M = FManager.Get();
  TVelUndoStack* Stack = M ? M->UndoStack() : nullptr;
  if (!Stack) return "undo: no manager";
  // One line per component the stage owns, leaving out design-surface pieces, for example
  // "C7:TButton 10,20,60,44 in Panel3". The text is compared before and after a round trip.
  auto Text = [](TWinControl* Stage) {
    std::string R;
    for (int I = 0; Stage && I < Stage->ComponentCount(); ++I) {
      TComponent* C = Stage->Components(I);
      if (IsVelDesignCtrl(C)) continue;
      R += C->Name() + ":" + C->ClassName();
      if (auto* Ctl = dynamic_cast<TControl*>(C)) {
        const TRect B = Ctl->BoundsRect();
        R += " " + std::to_string(B.Left) + "," + std::to_string(B.Top) + "," + std::to_string(B.Right) + "," +
             std::to_string(B.Bottom) + (Ctl->Parent() ? " in " + Ctl->Parent()->Name() : std::string());
      }
      R += "\n";
    }
    return R;
  };
  std::string What = "undo/redo " + std::to_string(Stack->UndoCount()) + "/" + std::to_string(Stack->RedoCount());
  // (Not on a tool bar, which places its controls itself.)
  auto OnToolBar = [](TWinControl* Stage) {
    for (int I = 0; Stage && I < Stage->ComponentCount(); ++I)
      if (auto* C = dynamic_cast<TControl*>(Stage->Components(I)); C && dynamic_cast<TToolBar*>(C->Parent()))
        return true;
    return dynamic_cast<TToolBar*>(Stage) != nullptr;
  };
  // A round trip is tried 40% of the time, only when there is something to undo and the stage is
  // not on a tool bar.
  if (Chance(0.4) && Stack->CanUndo() && M->DesignStage() && !OnToolBar(M->DesignStage())) {
    // With FInTrap set, no trap runs between the undo and the redo, so any difference comes from
    // the undo stack alone. TDone clears the flag even if an exception is thrown.
    FInTrap = true;
    struct TDone {
      bool& Flag;
      ~TDone() { Flag = false; }
    } Done{FInTrap};
    TWinControl* Stage = M->DesignStage();
    const std::string Before = Text(Stage);
    if (Stack->Undo()) {
      // Either exception leaves the step, and Run turns it into a failure.
      if (!Stack->Redo()) throw EInvalidOperation("a step undone could not be redone");
      if (Text(Stage) != Before)
        throw EInvalidOperation("undo and redo changed the stage:\n" + Before + "--\n" + Text(Stage));
      What += " round trip";
    }
  }
  // One direction is drawn for the whole run: undo 60% of the time, otherwise redo.
  const bool Back = Chance(0.6);
  // The manager is checked before every try because an undo may destroy it. Each try records U, R,
  // or - when there was nothing to do.
  for (int I = Int(1, 3); I > 0 && FManager.Get(); --I) {
    TVelUndoStack* S = FManager.Get()->UndoStack();
    What += (Back ? S->Undo() : S->Redo()) ? (Back ? " U" : " R") : " -";
  }
  return What;
}

std::string TSession::Step() {
  // Weighted: input first, then commands and disruptions.
  struct TStepKind {
    int Weight;
    std::function<std::string()> Run;
  };
  // The weights add up to 105. Disruptions take 40 of them, about 38%, and the single
  // form-destroying weight acts only half the time.
  const TStepKind Kinds[] = {
      {14, [this] { return ClickStep(); }},
      {9, [this] { return DragStep(); }},
      {5, [this] { return HandleDragStep(); }},
      {5, [this] { return BandStep(); }},
      {8, [this] { return KeyStep(); }},
      {4, [this] { return RightClickStep(); }},
      {4, [this] { return DoubleClickStep(); }},
      {4, [this] { return WanderStep(); }},
      {5, [this] { return PaletteStep(); }},
      {6, [this] { return UndoStep(); }},
      {40, [this] { return Disrupt(PickDisruption()); }},
      {1,
       [this]() -> std::string {
         if (Chance(0.5)) return "nothing";
         if (TForm* F = FForm.Get()) {
           // Deleting the form ends every element it owns. The next step finds FForm empty and
           // builds a new world.
           delete F;
           return "form destroyed";
         }
         return "nothing";
       }},
  };
  int Total = 0;
  for (const TStepKind& K : Kinds) Total += K.Weight;
  int R = Int(0, Total - 1);
  for (const TStepKind& K : Kinds) {
    // Kinds are chosen by subtracting weights in turn from R, as in PickDisruption.
    if (R < K.Weight) return K.Run();
    R -= K.Weight;
  }
  return "nothing";
}

bool TSession::Run(int Steps) {
  // The seed is published first so that a crash anywhere below can report it.
  GSeed = FSeed;
  BuildDisruptions();
  TSessionEditor::Hook = [this] { Fire(evEditor); };
  Application()->SetShowHint(false);  // no hint windows on their timers
  BuildWorld();
  if (!Check()) return false;
  THeadlessBackend* Clock = HeadlessBackend();
  for (int S = 0; S < Steps; ++S) {
    GStep = S;
    StepsRun = S + 1;
    // After a form is lost, pending messages are handled and then a new world is built.
    if (!FForm.Get()) {
      Application()->ProcessMessages();
      BuildWorld();
      Trace.push_back("  (a new form)");
    }
    // A trap waits in an event for the steps to come; one that did not
    // spring for a while gives way to another.
    if ((FTrapEvent < 0 && Chance(0.3)) || (FTrapEvent >= 0 && S - FTrapSet > 10)) {
      // A trap is armed 30% of the time when none is waiting. A trap unsprung for more than 10
      // steps is replaced.
      FTrapSet = S;
      FTrapEvent = Int(0, evEventCount - 1);
      // The draw repeats until the disruption is one allowed in control events, whenever the armed
      // event is a control's own.
      do FTrapDisruption = PickDisruption();
      while (FTrapEvent >= FirstControlEvent && !FDisruptions[std::size_t(FTrapDisruption)].SafeInControlEvents);
      Trace.push_back(std::string("  trap set in ") + EventNames[FTrapEvent] + ": " +
                      FDisruptions[std::size_t(FTrapDisruption)].Name);
    }
    // The headless clock moves on between 600 and 2000 between steps. Clicks of consecutive steps
    // therefore never share a time and cannot combine into a double click.
    Clock->AdvanceTime(DWORD(Int(600, 2000)));
    std::string What;
    try {
      What = Step();
    } catch (const Exception& E) {
      Trace.push_back(std::to_string(S) + ": (raised)");
      return Fail(std::string("the step raised ") + E.ClassName() + ": " + E.Message());
    }
    // Releasing everything before the check lets the checks about drags that have ended rely on
    // every button being up.
    ReleaseAll();
    Trace.push_back(std::to_string(S) + ": " + What + State());
    if (!Check()) return false;
  }
  GStep = -1;
  // The hook is cleared only on success; a failing run returns earlier with it still set.
  TSessionEditor::Hook = nullptr;
  return true;
}

// ------------------------------------------------------------ invariants

std::string TSession::State() const {
  TVelDesignManager* M = FManager.Get();
  // The summary names the design state, the stage, the counts of sizers and proxies, and whether
  // the manager is disabled or editing.
  if (!M) return "  [no manager]";
  std::string R = "  [";
  R += M->IsDesigning() ? "designing " : "idle ";
  R += M->DesignStage() ? M->DesignStage()->Name() : "(no stage)";
  R += ", " + std::to_string(M->Sizers()->Count()) + " sizers";
  if (M->StageSizer() && M->StageSizer()->Control()) R += " + stage";
  R += ", " + std::to_string(M->DesignProxies()->Count()) + " proxies";
  if (!M->Enabled()) R += ", disabled";
  if (M->EmbedEditing()) R += ", editing";
  return R + "]";
}

bool TSession::Check() {
  // Traps are held off during the checks because the WM_MOVE probes and message processing below
  // run events.
  FChecking = true;
  struct TDone {
    bool& Flag;
    ~TDone() { Flag = false; }
  } Done{FChecking};
  Application()->ProcessMessages();
  const std::unordered_set<const TComponent*> Alive = CollectAlive();
  // A null reference counts as live, so an element that was never set or was cleared passes.
  auto Live = [&](const TComponent* C) { return !C || Alive.contains(C); };
  auto NameOf = [](const TComponent* C) { return C ? C->ClassName() + std::string(" ") + C->Name() : "none"; };

  TVelDesignManager* M = FManager.Get();
  // Designing counts only with a stage; a manager set to design without one counts as idle.
  const bool Designing = M && M->IsDesigning() && M->DesignStage();
  // A negative key state means the button is down, so this is true only when all three buttons are
  // up.
  const bool NoButton = GetKeyState(VK_LBUTTON) >= 0 && GetKeyState(VK_RBUTTON) >= 0 && GetKeyState(VK_MBUTTON) >= 0;
  std::unordered_set<const TVelSizer*> Listed;
  if (M) {
    if (!Live(M->DesignStage()) || !Live(M->ConsoleCenter()) || !Live(M->ObjInspector()) || !Live(M->DesignPopupMenu()))
      return Fail("the manager refers to a destroyed element");
    TVelSizerList* L = M->Sizers();
    std::unordered_set<const TControl*> Controls;
    for (int I = 0; I < L->Count(); ++I) {
      TVelSizer* S = L->GetSizers(I);
      if (!S) return Fail("the sizer list holds an empty entry");
      if (!Alive.contains(S)) return Fail("the sizer list holds a destroyed sizer");
      if (!S->Control() || !Alive.contains(S->Control())) return Fail("a listed sizer has no live control");
      if (!Controls.insert(S->Control()).second) return Fail("two sizers for " + NameOf(S->Control()));
      if (S->SizerList() != L || S->Owner() != M) return Fail("a listed sizer belongs elsewhere");
      if (S->Control()->Parent() && S->Parent() != M->DesignStage())
        return Fail("the sizer of " + NameOf(S->Control()) + " does not lie on the stage");
      // A lone sizer must show the single mode, and two or more must show the multi mode.
      if (S->SizerMode() != (L->Count() == 1 ? smSingle : smMulti))
        return Fail("the sizer of " + NameOf(S->Control()) + " shows the wrong mode");
      // Once every button is up and nothing holds the mouse, no sizer may still be dragging.
      if (NoButton && GetCapture() == nullptr && (S->IsMoveSender() || S->Moving()))
        return Fail("the sizer of " + NameOf(S->Control()) + " still moves after the drag ended");
      Listed.insert(S);
    }
    // While not designing there may be no sizers and no proxies at all.
    if (!Designing && (L->Count() > 0 || M->DesignProxies()->Count() > 0))
      return Fail("sizers or proxies are left while not designing");
    if (TVelStageSizer* SS = M->StageSizer()) {
      if (SS->Control() && SS->Control() != M->DesignStage())
        return Fail("the stage sizer is bound to another control");
      if (!Designing && SS->Control()) return Fail("the stage sizer is bound while not designing");
    }
    if (!Designing && M->StageProxy()->Control()) return Fail("the stage is hooked while not designing");
    if (Designing && M->StageProxy()->Control() != M->DesignStage()) return Fail("the stage proxy is not on the stage");
    // In-place editing needs designing and at least one sizer.
    if (M->EmbedEditing() && (!Designing || L->Count() == 0)) return Fail("in-place editing without its sizer");
    if (NoButton && GetCapture() == nullptr && M->StageProxy()->RubberBand())
      return Fail("a rubber band is left after the drag ended");
    if (NoButton && GetCapture() == nullptr && M->Snapper()->GuideLineCount() > 0)
      return Fail("guide lines are left after the drag ended");
    for (int I = 0; I < M->Snapper()->GuideLineCount(); ++I)
      if (!Alive.contains(M->Snapper()->GuideLines(I)) || M->Snapper()->GuideLines(I)->Parent() != M->DesignStage())
        return Fail("a guide line is destroyed or lies off the stage");
    TVelDesignWndProcProxyList* P = M->DesignProxies();
    std::unordered_set<const TComponent*> Proxied;
    for (int I = 0; I < P->Count(); ++I) {
      TVelDesignWndProcProxy* X = P->GetProxies(I);
      if (!X || !X->Control()) return Fail("the proxy list holds an empty proxy");
      if (!Alive.contains(X->Control())) return Fail("a proxy holds a destroyed control");
      // A proxy may hook only what the stage owns, and a control may have at most one proxy.
      if (!M->ComponentBelongToStage(X->Control()))
        return Fail("a proxy hooks " + NameOf(X->Control()) + ", which the stage does not own");
      if (!Proxied.insert(X->Control()).second) return Fail("two proxies for " + NameOf(X->Control()));
    }
  }
  if (TVelDesignCenter* C = FCenter.Get()) {
    if (!Live(C->DesignManager()) || !Live(C->ObjInspector()) || !Live(C->CompTreeView()) ||
        !Live(C->CompPalleteToolBar()) || !Live(C->DesignPopupMenu()))
      return Fail("the center refers to a destroyed element");
  }
  // Selection lists hold only live components.
  std::vector<std::pair<const char*, const TComponentList*>> Lists;
  if (M) Lists.emplace_back("manager", M->SelectedComps());
  if (TVelDesignCenter* C = FCenter.Get()) Lists.emplace_back("center", C->SelCompList());
  if (TVelCompTreeView* T = FTree.Get()) Lists.emplace_back("tree", T->SelectedComps());
  // Every component in the manager's, center's and tree's selections must still be alive.
  for (const auto& [Who, List] : Lists)
    for (int I = 0; I < List->Count(); ++I)
      if (!Alive.contains(List->Items(I)))
        return Fail(std::string("the ") + Who + " selection holds a destroyed component");
  if (TWynObjInspector* I = FInspector.Get())
    if (const TObjectList* Inspected = I->GetActiveComponents())
      for (int K = 0; K < Inspected->Count(); ++K)
        if (!Alive.contains(static_cast<TComponent*>(Inspected->Items(K))))
          return Fail("the inspector shows a destroyed component");
  // Every sizer and band on screen belongs to the manager.
  for (const TComponent* C : Alive) {
    // Every sizer on screen must be the stage's sizer or one in the manager's list.
    if (auto* S = dynamic_cast<const TVelSizer*>(C); S && S->Parent()) {
      if (!M || (S != M->StageSizer() && !Listed.contains(S)))
        return Fail("a sizer of " + NameOf(S->Control()) + " lies on screen outside the manager's list");
    }
    if (auto* B = dynamic_cast<const TVelRubberBand*>(C); B && B->Parent() && NoButton && GetCapture() == nullptr)
      return Fail("a rubber band lies on screen after the drag ended");
  }
  // When the mouse is held with every button up, the holder may not be a sizer, a band or the
  // stage.
  if (NoButton && GetCapture() != nullptr) {
    // An open drop-down or menu holds the mouse until it closes; a piece of
    // the design surface never does once the buttons are up.
    for (const TComponent* C : Alive) {
      auto* W = dynamic_cast<TWinControl*>(const_cast<TComponent*>(C));
      if (!W || !W->HandleAllocated() || W->Handle() != GetCapture()) continue;
      if (dynamic_cast<TVelSizer*>(W) || dynamic_cast<TVelRubberBand*>(W) || (M && W == M->DesignStage()))
        return Fail(NameOf(W) + " still holds the mouse after every button went up");
    }
  }
  // Every hooked window belongs to a designed control: a design proxy
  // consumes WM_MOVE, a control's own procedure does not.
  for (TControl* C : Controls(true)) {
    auto* W = dynamic_cast<TWinControl*>(C);
    // Windows without a handle or a parent are skipped, and so is the stage, which has its own
    // proxy.
    if (!W || !W->HandleAllocated() || !W->Parent() || W == (M ? M->DesignStage() : nullptr)) continue;
    // A nonzero answer to WM_MOVE marks the window as hooked.
    const bool Hooked = SendMessage(W->Handle(), WM_MOVE, 0, MAKELPARAM(W->Left(), W->Top())) != 0;
    // Designed means the manager is designing and the stage owns the window.
    const bool Designed = Designing && W->Owner() == M->DesignStage();
    if (Hooked && !Designed) return Fail(NameOf(W) + " is hooked but not designed");
    // The manager hears of a stage's insertions only when the stage owns it;
    // a manager owned elsewhere hooks what the stage held when designing began.
    if (Designed && !Hooked && M->Owner() == M->DesignStage()) return Fail(NameOf(W) + " is designed but not hooked");
  }
  Application()->ProcessMessages();  // the probes' move reports
  return true;
}

// ============================================================ the test

TEST(DesignSession, RandomInputAndDestructionKeepTheSurfaceSound) {
  // TSessionButton gets TSessionEditor as its component editor, so a double click on its sizer
  // runs Edit.
  RegisterComponentEditor(TSessionButton::StaticClass(), ComponentEditorClass<TSessionEditor>());
  // Every kind of the session can be pasted.
  RegisterClasses({TButton::StaticClass(),          TEdit::StaticClass(),
                   TLabel::StaticClass(),           TPanel::StaticClass(),
                   TGroupBox::StaticClass(),        TCheckBox::StaticClass(),
                   TRadioButton::StaticClass(),     TListBox::StaticClass(),
                   TComboBox::StaticClass(),        TMemo::StaticClass(),
                   TScrollBar::StaticClass(),       TTreeView::StaticClass(),
                   TValueListEditor::StaticClass(), TBevel::StaticClass(),
                   TShape::StaticClass(),           TImage::StaticClass(),
                   TRadioGroup::StaticClass(),      TSessionButton::StaticClass(),
                   TSessionZero::StaticClass(),     TSessionComponent::StaticClass()});
#if defined(__SANITIZE_ADDRESS__)
  // The sanitizer reports a fault itself, then tells the seed.
  __sanitizer_set_death_callback(WriteCrashSeed);
#else
  // Without the sanitizer, segmentation faults and aborts go to OnCrashSignal, which writes the
  // seed and then ends the process with the same signal.
  std::signal(SIGSEGV, OnCrashSignal);
  std::signal(SIGABRT, OnCrashSignal);
#endif
  const int Steps = EnvInt("VEL_SESSION_STEPS", 250);
  std::vector<std::uint64_t> Seeds;
  // A single seed given for replay overrides the range. Otherwise the range starts at
  // VEL_SESSION_FIRST_SEED and runs VEL_SESSION_SEEDS seeds, by default 1 to 4.
  if (const char* One = std::getenv("VEL_SESSION_SEED"); One && *One) {
    Seeds.push_back(std::strtoull(One, nullptr, 10));
  } else {
    const int Count = EnvInt("VEL_SESSION_SEEDS", 4);
    const int First = EnvInt("VEL_SESSION_FIRST_SEED", 1);
    for (int I = 0; I < Count; ++I) Seeds.push_back(std::uint64_t(First + I));
  }
  long TotalSteps = 0, TotalTraps = 0, TotalWorlds = 0, Refused = 0;
  for (std::uint64_t Seed : Seeds) {
    // Each seed starts from a fresh application, a reset window system and the headless backend,
    // so no seed depends on the one before.
    DoneApplication();
    ResetWindowSystem();
    UseHeadlessBackend();
    std::vector<std::string> Errors;
    Application()->OnException = [&](TObject* Sender, const Exception& E) {
      // Letters typed into the inspector's value editor are refused when the
      // editor commits them: a message to the user, as for any bad value.
      auto* From = dynamic_cast<TControl*>(Sender);
      while (From && !dynamic_cast<TWynObjInspector*>(From)) From = From->Parent();
      // A conversion error raised under the inspector is counted as a refused value, not as an
      // error.
      if (From && dynamic_cast<const EConvertError*>(&E)) {
        ++Refused;
        return;
      }
      Errors.push_back("at step " + std::to_string(GStep) + ", " + E.ClassName() + ": " + E.Message());
    };
    TSession Session(Seed);
    bool Ok = Session.Run(Steps);
    // An error reported to the application fails a seed even when every invariant held.
    if (Ok && !Errors.empty()) {
      Ok = false;
      Session.Failure = "an error reached the application: " + Errors.front();
    }
    TotalSteps += Session.StepsRun;
    TotalTraps += Session.TrapsSprung;
    TotalWorlds += Session.WorldsBuilt;
    if (!Ok) {
      std::string Trace;
      // Only the last 60 trace lines go into the failure message, and a full trace needs
      // VEL_SESSION_TRACE.
      const std::size_t From = Session.Trace.size() > 60 ? Session.Trace.size() - 60 : 0;
      for (std::size_t I = From; I < Session.Trace.size(); ++I) Trace += "  " + Session.Trace[I] + "\n";
      ADD_FAILURE() << "design session, seed " << Seed << ", step " << Session.StepsRun - 1 << ": " << Session.Failure
                    << "\nreplay: VEL_SESSION_SEED=" << Seed << " VEL_SESSION_STEPS=" << Session.StepsRun
                    << "\nlast steps:\n"
                    << Trace;
    }
    if (std::getenv("VEL_SESSION_TRACE"))
      for (const std::string& Line : Session.Trace)
        std::printf("%llu %s\n", static_cast<unsigned long long>(Seed), Line.c_str());
    std::fflush(stdout);
    GStep = -1;
    Application()->OnException = nullptr;
    // The seed's application and windows are torn down before the next seed or the summary.
    DoneApplication();
    ResetWindowSystem();
  }
  std::printf("design session: %zu seeds, %ld steps, %ld traps sprung, %ld forms, %ld typed values refused\n",
              Seeds.size(), TotalSteps, TotalTraps, TotalWorlds, Refused);
  // Which events had a disruption run inside them (with VEL_SESSION_TRACE, each pair).
  std::map<std::string, int> ByEvent;
  for (const auto& [Pair, Count] : TSession::Sprung) {
    // Each key is cut at " / ", so the counts are totalled by event alone.
    ByEvent[Pair.substr(0, Pair.find(" / "))] += Count;
    if (std::getenv("VEL_SESSION_TRACE")) std::printf("  trap %s: %d\n", Pair.c_str(), Count);
  }
  std::string Quiet;
  // Quiet lists every event in which no trap sprang over all seeds.
  for (const char* Name : EventNames)
    if (!ByEvent.contains(Name)) Quiet += std::string(" '") + Name + "'";
  std::printf("design session: traps sprung in %zu of %d events%s%s\n", ByEvent.size(), int(evEventCount),
              Quiet.empty() ? "" : "; none in", Quiet.c_str());
}

}  // namespace
