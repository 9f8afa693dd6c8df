// A designed panel stage on a shown form, with real input through the window
// system: every message reaches the hooked window procedures.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "support/window_fixture.h"
#include "velstudio/designer/VelDesigner.h"
#include "velstudio/platform/controls/extctrls.h"
#include "velstudio/platform/controls/menus.h"
#include "velstudio/platform/controls/stdctrls.h"

/// Hooks a window above whatever procedure it has now and records each
/// message with the Result it came back with.
class ResultRecorder {
 public:
  struct TEntry {
    vel::platform::UINT Msg;
    vel::platform::LRESULT Result;
    vel::platform::WPARAM WParam;
    vel::platform::LPARAM LParam;
  };
  explicit ResultRecorder(vel::platform::HWND Wnd)
      : FHook(Wnd, nullptr, [this](vel::platform::TMessage& M) {
          Entries.push_back({M.Msg, M.Result, M.WParam, M.LParam});
        }) {}
  ResultRecorder(const ResultRecorder&) = delete;
  ResultRecorder& operator=(const ResultRecorder&) = delete;

  /// The entries of one message number, in arrival order.
  std::vector<TEntry> Of(vel::platform::UINT Msg) const {
    std::vector<TEntry> R;
    for (const TEntry& E : Entries)
      if (E.Msg == Msg) R.push_back(E);
    return R;
  }
  std::vector<TEntry> Entries;

 private:
  ScopedHook FHook;
};

/// The stage (a panel on a form) holds, all owned by the stage:
///   Button1 (10, 10, 80, 24) and Button2 (120, 10, 80, 24) on the stage,
///   Panel1 (10, 60, 200, 150) with Inner (10, 10, 60, 24) and Label1 (100, 20, 60, 16) on it,
///   Edit1 (250, 10, 100, 24) on the stage.
/// A drag on the top-level window Top: Press presses at From, then the mouse
/// moves towards To in Steps equal steps, WhileHeld runs and the button goes
/// up at To. The steps after the press are fed through the idle handler too,
/// so they also reach a move-and-size loop that the press starts.
inline void DragThroughIdle(vel::platform::HWND Top, vel::platform::TPoint From, vel::platform::TPoint To, int Steps,
                            const std::function<void()>& Press, const std::function<void()>& WhileHeld = nullptr) {
  std::deque<std::function<void()>> Pending;
  for (int I = 1; I <= Steps; ++I) {
    const vel::platform::TPoint P =
        vel::platform::Point(From.X + (To.X - From.X) * I / Steps, From.Y + (To.Y - From.Y) * I / Steps);
    Pending.push_back([Top, P] { vel::platform::InjectMouseMove(Top, P); });
  }
  if (WhileHeld) Pending.push_back(WhileHeld);
  Pending.push_back([Top, To] { vel::platform::InjectMouseButton(Top, vel::platform::TInputButton::Left, false, To); });
  auto RunNext = [&Pending] {
    if (Pending.empty()) return false;
    auto Action = std::move(Pending.front());
    Pending.pop_front();
    Action();
    return true;
  };
  vel::platform::SetIdleHandler(RunNext);
  Press();
  while (RunNext()) vel::platform::Application()->ProcessMessages();
  vel::platform::SetIdleHandler(nullptr);
}

class SurfaceFixture : public WindowFixture {
 protected:
  vel::platform::TForm* Form = nullptr;
  vel::platform::TPanel* Stage = nullptr;
  vel::platform::TButton* Button1 = nullptr;
  vel::platform::TButton* Button2 = nullptr;
  vel::platform::TPanel* Panel1 = nullptr;
  vel::platform::TButton* Inner = nullptr;
  vel::platform::TLabel* Label1 = nullptr;
  vel::platform::TEdit* Edit1 = nullptr;
  vel::TVelDesignManager* Manager = nullptr;

  void SetUp() override {
    Form = NewForm(640, 480);
    Stage = new vel::platform::TPanel(Form);
    Stage->SetName("Stage");
    Stage->SetParent(Form);
    Stage->SetBounds(20, 20, 500, 400);
    Button1 = Make<vel::platform::TButton>("Button1", Stage, 10, 10, 80, 24);
    Button2 = Make<vel::platform::TButton>("Button2", Stage, 120, 10, 80, 24);
    Panel1 = Make<vel::platform::TPanel>("Panel1", Stage, 10, 60, 200, 150);
    Inner = Make<vel::platform::TButton>("Inner", Panel1, 10, 10, 60, 24);
    Label1 = Make<vel::platform::TLabel>("Label1", Panel1, 100, 20, 60, 16);
    Edit1 = Make<vel::platform::TEdit>("Edit1", Stage, 250, 10, 100, 24);
    Manager = new vel::TVelDesignManager(Stage);
    Manager->SetIsDesigning(true);
    ProcessMessages();
  }

  /// A control owned by the stage, on Parent.
  template <class T>
  T* Make(const std::string& Name, vel::platform::TWinControl* Parent, int X, int Y, int W, int H) {
    auto* C = new T(Stage);
    C->SetName(Name);
    C->SetParent(Parent);
    C->SetBounds(X, Y, W, H);
    return C;
  }

  /// A point given in C's client coordinates, in the form's.
  vel::platform::TPoint At(const vel::platform::TControl* C, int X, int Y) const {
    return Form->ScreenToClient(C->ClientToScreen(vel::platform::Point(X, Y)));
  }

  void PressAt(vel::platform::TPoint P) { Press(Form, P.X, P.Y); }
  void ReleaseAt(vel::platform::TPoint P) { Release(Form, P.X, P.Y); }
  void ClickAt(vel::platform::TPoint P) { Click(Form, P.X, P.Y); }
  void MoveTo(vel::platform::TPoint P) {
    vel::platform::InjectMouseMove(Form->Handle(), P);
    ProcessMessages();
  }
  /// Presses at From, moves towards To in Steps equal steps, runs WhileHeld
  /// and releases at To (see DragThroughIdle).
  void Drag(vel::platform::TPoint From, vel::platform::TPoint To, int Steps = 4,
            const std::function<void()>& WhileHeld = nullptr) {
    DragThroughIdle(
        Form->Handle(), From, To, Steps, [&] { PressAt(From); }, WhileHeld);
  }
  static void KeyDown(vel::platform::UINT Vk) { vel::platform::InjectKey(Vk, true); }
  static void KeyUp(vel::platform::UINT Vk) { vel::platform::InjectKey(Vk, false); }
  /// Presses and releases Vk, with the modifier held when one is given.
  static void Stroke(vel::platform::UINT Vk, vel::platform::UINT Modifier = 0) {
    if (Modifier) KeyDown(Modifier);
    KeyDown(Vk);
    KeyUp(Vk);
    if (Modifier) KeyUp(Modifier);
    ProcessMessages();
  }

  /// The controls of the manager's sizers, in sizer-list order.
  std::vector<vel::platform::TControl*> Selected() const {
    std::vector<vel::platform::TControl*> R;
    vel::TVelSizerList* L = Manager->Sizers();
    for (int I = 0; I < L->Count(); ++I)
      if (vel::TVelSizer* S = L->GetSizers(I)) R.push_back(S->Control());
    return R;
  }
  /// A one-item popup menu, made the manager's design menu; Popups counts
  /// how often it is shown.
  vel::platform::TPopupMenu* NewDesignMenu(int& Popups) {
    auto* Menu = new vel::platform::TPopupMenu(Form);
    auto* Item = new vel::platform::TMenuItem(Menu);
    Item->SetCaption("Item");
    Menu->Items()->Add(Item);
    Menu->OnPopup = [&Popups](vel::platform::TObject*) { ++Popups; };
    Manager->SetDesignPopupMenu(Menu);
    return Menu;
  }
  void RightClickAt(vel::platform::TPoint P) { Click(Form, P.X, P.Y, vel::platform::TInputButton::Right); }

  vel::TVelSizer* SizerOf(const vel::platform::TControl* C) const {
    const int I = Manager->Sizers()->GetControlIndex(C);
    return I >= 0 ? Manager->Sizers()->GetSizers(I) : nullptr;
  }
  bool StageSelected() const { return Manager->StageSizer()->Control() == Stage; }
};
