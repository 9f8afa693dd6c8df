/*
 * Drives the demo window with injected X input, waits after each gesture until the window system
 * shows that input arrived, and saves PNG screenshots of what a person would see. DemoSession
 * lists the steps in the order they must be played, since each one relies on what the previous
 * ones left on the stage; each step carries its expected selection text. RecordSession plays them
 * through a TSessionDriver, saves a numbered screenshot after each one and writes steps.txt. It
 * stops at the first step whose input did not settle, whose picture was not saved, that recorded a
 * failure, or whose selection differs. A modal dialog blocks the step that opens it, so WhileModal
 * queues steps that a timer hook on the main form's window plays while the dialog's loop runs, and
 * ModalDone removes that hook.
 */
#include "examples/demo/session.h"

#include <cmath>
#include <filesystem>
#include <fstream>

#include "velstudio/console/pos_align_form.h"
#include "velstudio/console/qrt_ctrl.h"
#include "velstudio/platform/backend/x11.h"
#include "velstudio/platform/controls/clipbrd.h"
#include "velstudio/platform/gfx/bitmap.h"
#include "velstudio/platform/gfx/canvas.h"
#include "velstudio/platform/win/backend.h"

namespace demo {

using namespace vel::platform;

namespace {

// The timer id the modal hook answers to; a WM_TIMER with any other id goes on to the previous
// window procedure.
constexpr UINT_PTR ModalTimerId = 0x5E55;

// The high bit of the state, as with Win32's GetKeyState, is set while the key is held down.
bool KeyIsDown(UINT Vk) { return (GetKeyState(int(Vk)) & 0x8000) != 0; }

/// Draws an arrow pointer with its tip at P, as a person would see it.
void DrawPointer(cairo_t* Cr, TPoint P) {
  // Corners of the arrow outline in pixels relative to its tip, which is the first corner, so P is
  // the point the arrow points at.
  static const double Shape[][2] = {{0, 0}, {0, 17}, {4, 13}, {7, 20}, {10, 19}, {7, 12}, {12, 12}};
  cairo_new_path(Cr);
  // The half-pixel offset puts the 1-px outline on pixel centres, so cairo strokes it sharp
  // instead of smearing it over two pixels.
  for (const auto& Corner : Shape) cairo_line_to(Cr, P.X + Corner[0] + 0.5, P.Y + Corner[1] + 0.5);
  cairo_close_path(Cr);
  cairo_set_source_rgb(Cr, 1, 1, 1);
  // The preserved path is used again by the black stroke below.
  cairo_fill_preserve(Cr);
  cairo_set_source_rgb(Cr, 0, 0, 0);
  cairo_set_line_width(Cr, 1);
  cairo_stroke(Cr);
}

/// The form whose window W is, or none.
const TCustomForm* FormOf(HWND W) {
  // Forms without an allocated handle are skipped before Handle() is asked for.
  for (int I = 0; I < Screen()->FormCount(); ++I)
    if (TCustomForm* F = Screen()->Forms(I); F->HandleAllocated() && F->Handle() == W) return F;
  return nullptr;
}

/// Draws the frame a window manager would put around a dialog whose client
/// area lies at P: a border and a title bar with its caption (Xvfb has no
/// window manager, so the X server shows the client area alone).
void DrawFrame(cairo_t* Cr, TPoint P, const TCustomForm* Dialog) {
  constexpr int TitleHeight = 22;
  const int W = Dialog->ClientWidth(), H = Dialog->ClientHeight();
  // The title bar is drawn with the toolkit's canvas into an off-screen bitmap, then painted by
  // cairo TitleHeight pixels above the client area.
  TBitmap Title(W, TitleHeight);
  TCanvas* C = Title.Canvas();
  C->Brush()->SetColor(TColor(0x8A5A2E));  // a dark blue, as BGR
  C->FillRect(Rect(0, 0, W, TitleHeight));
  C->Brush()->SetStyle(bsClear);
  C->Font()->SetColor(clWhite);
  C->Font()->SetStyle({fsBold});
  // Centres the caption vertically: for a text height of 14, y = (22 - 14) / 2 = 4.
  C->TextOut(8, (TitleHeight - C->TextHeight(Dialog->Caption())) / 2, Dialog->Caption());
  // The canvas's drawing must be flushed into the surface before cairo reads it as a source.
  cairo_surface_flush(Title.Surface());
  cairo_set_source_surface(Cr, Title.Surface(), P.X, P.Y - TitleHeight);
  cairo_paint(Cr);
  cairo_set_source_rgb(Cr, 0.18, 0.35, 0.54);
  cairo_set_line_width(Cr, 1);
  // One rectangle encloses both the title bar and the client area, half a pixel outside them, so
  // the 1-px line falls just outside both.
  cairo_rectangle(Cr, P.X - 0.5, P.Y - TitleHeight - 0.5, W + 1, H + TitleHeight + 1);
  cairo_stroke(Cr);
}

/// The modal dialog shown now, or none.
TCustomForm* ModalForm() {
  // Returns the first form in Screen's order whose Modal() is true.
  for (int I = 0; I < Screen()->FormCount(); ++I)
    if (Screen()->Forms(I)->Modal()) return Screen()->Forms(I);
  return nullptr;
}

}  // namespace

// ------------------------------------------------------------------ TSessionDriver

/// The steps played while a modal loop waits, and the hook on the form's
/// window procedure that runs them at each tick of a timer.
struct TSessionDriver::TModal {
  // The main form's window: its procedure is replaced and it receives the timer.
  HWND Wnd = nullptr;
  // The hook made by MakeObjectInstance; ModalDone frees it.
  WNDPROC Proc = nullptr;
  // The procedure the hook replaced: it gets every message the hook does not play, and ModalDone
  // puts it back.
  WNDPROC Previous = nullptr;
  // A step returns true when done; false makes the same step run again at the next tick, so a step
  // can also act as a wait.
  std::vector<std::function<bool()>> Steps;
  // Index of the step to run next; once it reaches Steps.size(), all steps have been played.
  std::size_t Next = 0;
  // Set while a step runs, so a tick dispatched from inside the step's own message processing
  // returns without starting another step.
  bool Busy = false;
  // Tick count when the steps were queued, for the 20-second limit.
  DWORD Start = 0;
};

// Snapping is turned off before anything else. The form is shown, and FReady set from a wait of at
// most 5000 ms for its window to be exposed, only on the X11 backend with working input.
TSessionDriver::TSessionDriver(TDemoWindow& Window) : FWindow(Window) {
  // The steps check exact positions and sizes after drags and key moves:
  // snapping to the grid and to neighbours, on for a person, has its own tests.
  FWindow.Manager()->SetSnapToGrid(false);
  FWindow.Manager()->SetAlignmentGuides(false);
  // Without X11 or input injection the form is not shown and FReady keeps the value it started
  // with.
  if (!IsX11Backend() || !FInput.Ok()) return;
  FWindow.Form()->Show();
  FReady = X11WaitExposed(FWindow.Form()->Handle(), 5000);
  // Handles what showing the form posted before the first step starts.
  Application()->ProcessMessages();
}

TSessionDriver::~TSessionDriver() {
  // A hook still installed is taken off the window, and its instance freed, before the driver
  // goes.
  if (FModal) ModalDone();
}

// Injected X input works in screen coordinates, so client points are converted here.
TPoint TSessionDriver::ScreenOf(const TControl* Control, TPoint Client) { return Control->ClientToScreen(Client); }

TPoint TSessionDriver::CentreOf(const TControl* Control) {
  return Control->ClientToScreen(Point(Control->Width() / 2, Control->Height() / 2));
}

// Centre of a rectangle in whatever coordinates it has; halves are integer, e.g. Left 10 and Right
// 21 give 15.
TPoint TSessionDriver::CentreOf(const TRect& Screen) {
  return Point((Screen.Left + Screen.Right) / 2, (Screen.Top + Screen.Bottom) / 2);
}

// Settle is called first, so it runs even after an earlier failure; once any gesture has failed to
// settle, FSettled stays false.
void TSessionDriver::Gesture() {
  FInput.Sync();
  FSettled = Settle() && FSettled;
}

// Shift, when asked for, is held around both the press and the release. FPointer records where
// Settle must find the cursor.
void TSessionDriver::Click(TPoint Screen, bool WithShift) {
  FInput.MoveTo(Screen);
  if (WithShift) FInput.Key(TXKey::Shift, true);
  FInput.Button(TXButton::Left, true);
  FInput.Button(TXButton::Left, false);
  if (WithShift) FInput.Key(TXKey::Shift, false);
  FPointer = Screen;
  Gesture();
}

void TSessionDriver::RightClick(TPoint Screen) {
  FInput.MoveTo(Screen);
  FInput.Button(TXButton::Right, true);
  FInput.Button(TXButton::Right, false);
  FPointer = Screen;
  Gesture();
}

void TSessionDriver::MoveTo(TPoint Screen) {
  FInput.MoveTo(Screen);
  FPointer = Screen;
  Gesture();
}

void TSessionDriver::Drag(TPoint From, TPoint To, int Steps) {
  FInput.MoveTo(From);
  FInput.Button(TXButton::Left, true);
  for (int I = 1; I <= Steps; ++I)
    FInput.MoveTo(Point(From.X + (To.X - From.X) * I / Steps, From.Y + (To.Y - From.Y) * I / Steps));
  FInput.Button(TXButton::Left, false);
  FPointer = To;
  Gesture();
}

// The modifier goes down before the key and up after it, so it is held for this one stroke only.
void TSessionDriver::Stroke(TXKey Key, std::optional<TXKey> Modifier) {
  if (Modifier) FInput.Key(*Modifier, true);
  FInput.Key(Key, true);
  FInput.Key(Key, false);
  if (Modifier) FInput.Key(*Modifier, false);
  Gesture();
}

void TSessionDriver::Type(const std::string& Text) {
  FInput.Type(Text);
  Gesture();
}

// Keeps handling messages for at least Milliseconds, blocking at most 10 ms per wait for events.
// The unsigned difference stays right when the tick count wraps, and the last ProcessMessages
// handles whatever the final wait brought.
void TSessionDriver::Pause(int Milliseconds) {
  const DWORD Start = GetTickCount();
  while (int(GetTickCount() - Start) < Milliseconds) {
    Application()->ProcessMessages();
    Backend().WaitEvents(10);
  }
  Application()->ProcessMessages();
}

// Done is checked after each round of messages and before the timeout, so a condition that turns
// true at the last moment still counts. On timeout, What is recorded through Fail and the result
// is false.
bool TSessionDriver::WaitFor(const std::function<bool()>& Done, const std::string& What, int TimeoutMs) {
  const DWORD Start = GetTickCount();
  for (;;) {
    Application()->ProcessMessages();
    if (Done()) return true;
    if (int(GetTickCount() - Start) > TimeoutMs) {
      Fail(What);
      return false;
    }
    Backend().WaitEvents(10);
  }
}

bool TSessionDriver::Settle(int TimeoutMs) {
  // The window system has seen the last event when its pointer, buttons and
  // keys are where the injection left them.
  auto Arrived = [this] {
    TPoint P;
    GetCursorPos(P);
    // A negative FPointer.X skips the pointer check. Of the keys, only both mouse buttons, Shift,
    // Control, Delete and Return are checked.
    return (FPointer.X < 0 || P == FPointer) && !KeyIsDown(VK_LBUTTON) && !KeyIsDown(VK_RBUTTON) &&
           !KeyIsDown(VK_SHIFT) && !KeyIsDown(VK_CONTROL) && !KeyIsDown(VK_DELETE) && !KeyIsDown(VK_RETURN);
  };
  const DWORD Start = GetTickCount();
  for (;;) {
    Application()->ProcessMessages();
    if (Arrived()) break;
    // A timeout returns false without the pause and the idle work below.
    if (int(GetTickCount() - Start) > TimeoutMs) return false;
    Backend().WaitEvents(10);
  }
  // What the last input posted (a deletion, a repaint) runs too, and the
  // idle work that follows it in a running program.
  Pause(30);
  Application()->Idle();
  Application()->ProcessMessages();
  return true;
}

// The hook must be in place before the dialog opens, because the call that opens it blocks in the
// dialog's modal loop. That loop still dispatches the timer messages to the main form's window,
// where the hook plays the steps. Hooks left over from before are removed first through ModalDone.
void TSessionDriver::WhileModal(std::vector<std::function<bool()>> Steps) {
  if (FModal) ModalDone();
  FModal = std::make_unique<TModal>();
  TModal* M = FModal.get();
  M->Wnd = FWindow.Form()->Handle();
  M->Steps = std::move(Steps);
  M->Start = GetTickCount();
  // The lambda becomes a window procedure; M stays valid until ModalDone resets FModal.
  M->Proc = MakeObjectInstance([this, M](TMessage& Message) {
    if (Message.Msg != WM_TIMER || Message.WParam != ModalTimerId) {
      Message.Result = CallWindowProc(M->Previous, M->Wnd, Message.Msg, Message.WParam, Message.LParam);
      return;
    }
    Message.Result = 0;
    // A step that handles messages itself is not asked again meanwhile.
    if (M->Busy || M->Next >= M->Steps.size()) return;
    M->Busy = true;
    // After 20000 ms from WhileModal the rest is abandoned. The failure is recorded, the dialog is
    // cancelled so that its modal loop returns, and Next jumps to the end so that later ticks do
    // nothing.
    if (int(GetTickCount() - M->Start) > 20000) {
      Fail("the steps inside the dialog took too long (at step " + std::to_string(M->Next) + ")");
      if (TCustomForm* Dialog = ModalForm()) Dialog->SetModalResult(mrCancel);
      M->Next = M->Steps.size();
    } else if (M->Steps[M->Next]()) {
      ++M->Next;
    }
    M->Busy = false;
  });
  // Installs the hook and keeps the procedure it replaces, for forwarding and for ModalDone.
  M->Previous = reinterpret_cast<WNDPROC>(SetWindowLong(M->Wnd, GWL_WNDPROC, LONG_PTR(M->Proc)));
  SetTimer(M->Wnd, ModalTimerId, 40);
}

// Returns true when no hook is installed. Finished is read before the hook data is freed. The
// timer and procedure are restored only if the window still exists, and the instance is freed in
// either case.
bool TSessionDriver::ModalDone() {
  if (!FModal) return true;
  TModal* M = FModal.get();
  const bool Finished = M->Next >= M->Steps.size();
  if (IsWindow(M->Wnd)) {
    KillTimer(M->Wnd, ModalTimerId);
    SetWindowLong(M->Wnd, GWL_WNDPROC, LONG_PTR(M->Previous));
  }
  FreeObjectInstance(M->Proc);
  FModal.reset();
  if (!Finished) Fail("the dialog closed before its steps were played");
  return Finished;
}

void TSessionDriver::Fail(const std::string& Reason) {
  // Only the first reason is kept; later ones are dropped.
  if (FFailure.empty()) FFailure = Reason;
}

// RecordSession installs the handler; without one, Shot does nothing.
void TSessionDriver::Shot(const std::string& Id, const std::string& Description) {
  if (FShotHandler) FShotHandler(Id, Description);
}

// Starts from the main form's image and paints each visible window above it at its offset from the
// form's client origin; windows of forms get a drawn frame first. Windows whose capture fails are
// skipped. Returns null when the main capture fails, and the caller destroys the surface.
cairo_surface_t* TSessionDriver::Capture() const {
  Application()->ProcessMessages();
  const HWND Main = FWindow.Form()->Handle();
  cairo_surface_t* Image = X11CaptureWindow(Main);
  if (!Image) return nullptr;
  TPoint Origin{0, 0};
  ClientToScreen(Main, Origin);
  // The windows above the form (menus, drop-down lists, dialogs), bottom to top.
  cairo_t* Cr = cairo_create(Image);
  // GW_HWNDPREV walks up the z-order from just above the main form, so higher windows are painted
  // over lower ones.
  for (HWND W = GetWindow(Main, GW_HWNDPREV); W; W = GetWindow(W, GW_HWNDPREV)) {
    if (!IsWindowVisible(W)) continue;
    cairo_surface_t* Shown = X11CaptureWindow(W);
    if (!Shown) continue;
    TPoint P{0, 0};
    ClientToScreen(W, P);
    // Offset from the form's client origin: a dialog at screen (400, 300) over a form at (100, 50)
    // is painted at (300, 250).
    P = Point(P.X - Origin.X, P.Y - Origin.Y);
    if (const TCustomForm* Dialog = FormOf(W)) DrawFrame(Cr, P, Dialog);
    cairo_set_source_surface(Cr, Shown, P.X, P.Y);
    cairo_paint(Cr);
    cairo_surface_destroy(Shown);
  }
  cairo_destroy(Cr);
  return Image;
}

// The pointer is drawn at the cursor's position, converted from screen to the form's client
// coordinates, which the image uses. Returns false if either the capture or the PNG write fails.
bool TSessionDriver::SaveScreenshot(const std::string& Path) const {
  cairo_surface_t* Image = Capture();
  if (!Image) return false;
  TPoint P;
  GetCursorPos(P);
  P = FWindow.Form()->ScreenToClient(P);
  cairo_t* Cr = cairo_create(Image);
  DrawPointer(Cr, P);
  cairo_destroy(Cr);
  const bool Ok = cairo_surface_write_to_png(Image, Path.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(Image);
  return Ok;
}

// ------------------------------------------------------------------ the steps

namespace {

// Records a failure when the stage has no such control; callers skip their action on null.
TControl* Named(TSessionDriver& D, const char* Name) {
  TControl* C = D.Window().StageControl(Name);
  if (!C) D.Fail(std::string("no control named ") + Name + " on the stage");
  return C;
}

/// The palette button that inserts AClass, or none.
vel::TVelClassToolBtn* PaletteButton(TSessionDriver& D, TClass AClass) {
  // Returns the first button whose class matches; buttons of other types are skipped.
  vel::TVelCompPalleteToolBar* Bar = D.Window().Palette();
  for (int I = 0; I < Bar->ButtonCount(); ++I)
    if (auto* B = dynamic_cast<vel::TVelClassToolBtn*>(Bar->Buttons(I)); B && B->ClassRef() == AClass) return B;
  D.Fail(std::string("no palette button for ") + AClass->ClassName());
  return nullptr;
}

/// Clicks the tree node of Comp.
void ClickNode(TSessionDriver& D, const TComponent* Comp) {
  vel::TVelCompTreeView* Tree = D.Window().Tree();
  TTreeNode* N = Tree->FindComponentNode(Comp);
  if (!N) return D.Fail("no tree node for " + Comp->Name());
  // Makes the node visible, then handles messages so that DisplayRect reflects the new scroll
  // position before the click.
  N->MakeVisible();
  Application()->ProcessMessages();
  const TRect R = N->DisplayRect(true);
  D.Click(D.ScreenOf(Tree, D.CentreOf(R)));
}

/// The inspector row whose label is Label (an expanded row's "+" or "-" left aside); -1 for none.
int RowOf(TSessionDriver& D, const std::string& Label) {
  TValueListStrings* Rows = D.Window().Inspector()->Strings();
  for (int I = 0; I < Rows->Count(); ++I) {
    std::string K = Trim(Rows->Keys(I));
    // Strips one leading "+" or "-" and trims again, so "+ Font" matches "Font".
    if (!K.empty() && (K[0] == '+' || K[0] == '-')) K = Trim(K.substr(1));
    if (K == Label) return I;
  }
  return -1;
}

/// Clicks the value of the inspector row Label, scrolled into view, and waits for its editor.
bool ClickValue(TSessionDriver& D, const std::string& Label) {
  vel::TVelObjInspector* Inspector = D.Window().Inspector();
  const int Row = RowOf(D, Label);
  if (Row < 0) {
    D.Fail("no inspector row " + Label);
    return false;
  }
  // A row outside the visible rows becomes the third visible row, clamped at 0: row 30 puts row 28
  // on top, row 1 puts row 0.
  if (Row < Inspector->TopRow() || Row >= Inspector->TopRow() + Inspector->VisibleRowCount())
    Inspector->SetTopRow(std::max(0, Row - 2));
  Application()->ProcessMessages();
  // Column 1 holds the value; the click lands in the centre of that cell.
  D.Click(D.ScreenOf(Inspector, D.CentreOf(Inspector->CellRect(1, Row))));
  // Succeeds only when the inspector is on that row and its editor is open.
  return D.WaitFor([&] { return Inspector->Row() == Row && Inspector->EditorMode(); },
                   "the editor of the row " + Label + " did not open");
}

/// Opens the pick list of row Label, takes a picture of it and clicks Entry.
void PickFromList(TSessionDriver& D, const std::string& Label, const std::string& Entry, const std::string& ShotId,
                  const std::string& ShotText) {
  if (!ClickValue(D, Label)) return;
  TInplaceEdit* E = D.Window().Inspector()->InplaceEditor();
  if (E->EditStyle() != esPickList) return D.Fail("the row " + Label + " has no pick list");
  D.Click(D.ScreenOf(E, D.CentreOf(E->EditButtonRect())));
  if (!D.WaitFor([&] { return E->DroppedDown(); }, "the pick list of " + Label + " did not drop down")) return;
  TCustomControl* List = E->ListWindow();
  // Waits for the list window to be exposed before it is measured and photographed.
  X11WaitExposed(List->Handle(), 5000);
  const int Index = E->Items()->IndexOf(Entry);
  if (Index < 0) return D.Fail("the pick list of " + Label + " has no " + Entry);
  // Splits the list's height, less 2 px, evenly among the items: a list 82 px high with 5 items
  // gives 16 px rows, and index 2 is aimed at y = 1 + 32 + 8 = 41, 30 px from the left edge.
  const int RowHeight = (List->Height() - 2) / E->Items()->Count();
  const TPoint At = D.ScreenOf(List, Point(30, 1 + Index * RowHeight + RowHeight / 2));
  // The pointer moves first and rests for 150 ms before the picture, then clicks at the same spot.
  D.MoveTo(At);
  D.Pause(150);
  D.Shot(ShotId, ShotText);
  D.Click(At);
  D.WaitFor([&] { return !E->DroppedDown(); }, "the pick list of " + Label + " did not close");
}

/// Types Text into the value of row Label and confirms it with Enter.
void TypeValue(TSessionDriver& D, const std::string& Label, const std::string& Text) {
  if (!ClickValue(D, Label)) return;
  // Ctrl+A selects the current text, so the typed text replaces it.
  D.Stroke(TXKey::A, TXKey::Control);
  D.Type(Text);
  D.Stroke(TXKey::Return);
}

/// Clicks a shown item of the design menu.
void ClickItem(TSessionDriver& D, const TMenuItem* Item) {
  vel::TVelDefDesignCompPopupMenu* Menu = D.Window().PopupMenu();
  // Fails when the item is null or has no item window.
  if (!Item || !Menu->ItemWindow(Item)) return D.Fail("a menu item is not shown");
  D.Click(D.CentreOf(Menu->ItemScreenRect(Item)));
}

/// The item of the open design menu with that caption (among the top items, or under Parent).
TMenuItem* MenuItem(TSessionDriver& D, const std::string& Caption, TMenuItem* Parent = nullptr) {
  TMenuItem* Items = Parent ? Parent : D.Window().PopupMenu()->Items();
  TMenuItem* Item = Items ? Items->Find(Caption) : nullptr;
  if (!Item) D.Fail("the design menu has no item " + Caption);
  return Item;
}

/// Opens the design menu on Control with a right click, then the sub-menu Caption.
TMenuItem* OpenMenu(TSessionDriver& D, const TControl* Control, const std::string& Caption) {
  vel::TVelDefDesignCompPopupMenu* Menu = D.Window().PopupMenu();
  // Right-clicks, waits for the menu, clicks the top item, then waits until the first sub-item has
  // a window and pauses 150 ms. Returns the top item, or null after recording a failure.
  D.RightClick(D.CentreOf(Control));
  if (!D.WaitFor([&] { return Menu->IsShown(); }, "the design menu did not open")) return nullptr;
  TMenuItem* Top = MenuItem(D, Caption);
  if (!Top) return nullptr;
  ClickItem(D, Top);
  if (!D.WaitFor([&] { return Top->Count() > 0 && Menu->ItemWindow(Top->Items(0)) != nullptr; },
                 "the sub-menu " + Caption + " did not open"))
    return nullptr;
  D.Pause(150);
  return Top;
}

/// Plays the alignment dialog: Choose picks the horizontal choice, a picture is
/// taken, then Close ends it (the OK or the Cancel button).
void AlignThroughDialog(TSessionDriver& D, const std::function<void()>& Open, int Horizontal, bool Ok,
                        const std::string& ShotId, const std::string& ShotText) {
  // The steps wait until the dialog is modal, showing and exposed, and click the horizontal
  // choice. They then wait until the radio group reports that choice, take the picture and click
  // OK or Cancel, which ends the modal loop that Open is blocked in.
  vel::TDialogPosAlign* Dialog = vel::DialogPosAlign();
  D.WhileModal({
      [Dialog] { return Dialog->Modal() && Dialog->Showing() && X11WaitExposed(Dialog->Handle(), 5000); },
      [&D, Dialog, Horizontal] {
        D.Click(D.CentreOf(Dialog->RadioGroupHorizontal()->Buttons(Horizontal)));
        return true;
      },
      [Dialog, Horizontal] { return Dialog->RadioGroupHorizontal()->ItemIndex() == Horizontal; },
      [&D, ShotId, ShotText] {
        D.Pause(100);
        D.Shot(ShotId, ShotText);
        return true;
      },
      [&D, Dialog, Ok] {
        D.Click(D.CentreOf(Ok ? Dialog->OKBtn() : Dialog->CancelBtn()));
        return true;
      },
  });
  // Returns only after the dialog's modal loop ends.
  Open();
  D.WaitFor([Dialog] { return !Dialog->Visible() && ModalForm() == nullptr; }, "the alignment dialog did not close");
  // Removes the hook and records a failure if the dialog closed with steps left.
  D.ModalDone();
}

}  // namespace

// Each entry gives the id, the description written to steps.txt, the actions, and the text
// SelectionText must return afterwards. The order matters: Cancel is deleted before the insert,
// and the pasted copy is named CheckBox1 only because the first one was renamed.
std::vector<TSessionStep> DemoSession() {
  return {
      {"start",
       "The console as it starts: design actions on the tool bar, the palette with its page tabs, the component "
       "tree, the stage (selected: handles around it) and the object inspector.",
       [](TSessionDriver&) {}, "Stage"},
      {"select",
       "A click on the OK button selects it: eight black grab handles; the tree, the inspector and the "
       "status line follow.",
       [](TSessionDriver& D) {
         if (TControl* C = Named(D, "ButtonOK")) D.Click(D.CentreOf(C));
       },
       "ButtonOK"},
      {"shift-select", "Shift+click on Cancel adds it to the selection: both buttons show grey corner handles.",
       [](TSessionDriver& D) {
         if (TControl* C = Named(D, "ButtonCancel")) D.Click(D.CentreOf(C), true);
       },
       "ButtonOK, ButtonCancel"},
      {"drag", "Dragging OK moves both selected buttons 150 px right and 40 px up.",
       [](TSessionDriver& D) {
         TControl* C = Named(D, "ButtonOK");
         if (!C) return;
         const TPoint From = D.CentreOf(C);
         // Both buttons move because the drag starts on one of two selected controls.
         D.Drag(From, Point(From.X + 150, From.Y - 40));
       },
       "ButtonOK, ButtonCancel"},
      {"resize",
       "A click selects the country list; dragging its bottom-right handle makes it 10 px narrower and 70 px "
       "taller.",
       [](TSessionDriver& D) {
         TControl* List = Named(D, "ListCountry");
         if (!List) return;
         D.Click(D.CentreOf(List));
         D.Pause(100);
         // The bottom-right handle lies over the list's corner, 2 px outside it.
         const TPoint Handle = D.ScreenOf(List, Point(List->Width() - 1, List->Height() - 1));
         D.Drag(Handle, Point(Handle.X - 10, Handle.Y + 70));
       },
       "ListCountry"},
      {"rubber-band", "A rubber band dragged from an empty spot of the stage selects the three check boxes it touches.",
       [](TSessionDriver& D) {
         TPanel* Stage = D.Window().Stage();
         D.Drag(D.ScreenOf(Stage, Point(8, 84)), D.ScreenOf(Stage, Point(64, 168)));
       },
       "CheckNews, CheckTerms, CheckRemember"},
      {"align", "The alignment dialog's Left sides and OK line the three check boxes up on the leftmost one.",
       [](TSessionDriver& D) {
         TToolButton* Align = D.Window().ActionButton(vel::TVelDesignSelCtrlPositionAlign::StaticClass());
         // Picks index 1 of the horizontal radio group and confirms with OK.
         AlignThroughDialog(
             D, [&] { D.Click(D.CentreOf(Align)); }, 1, true, "align-dialog",
             "The Align tool button opens the alignment dialog; Left sides is chosen with the mouse.");
       },
       "CheckNews, CheckTerms, CheckRemember"},
      {"delete", "A click on Cancel and the Delete key remove it; the status line shows the stage as the selection.",
       [](TSessionDriver& D) {
         TControl* C = Named(D, "ButtonCancel");
         if (!C) return;
         D.Click(D.CentreOf(C));
         // The Delete key follows 100 ms after the click that selects Cancel.
         D.Pause(100);
         D.Stroke(TXKey::Delete);
       },
       "Stage"},
      {"insert",
       "The check box button of the palette, then a click on an empty spot of the stage, insert CheckBox1 there: "
       "selected on the stage, in the tree and in the inspector.",
       [](TSessionDriver& D) {
         vel::TVelClassToolBtn* B = PaletteButton(D, TCheckBox::StaticClass());
         if (!B) return;
         D.Click(D.CentreOf(B));
         // The picture is taken only after the palette reports the check box class as current.
         if (!D.WaitFor([&] { return D.Window().Palette()->GetCurrClass() == TCheckBox::StaticClass(); },
                        "the palette did not arm the check box"))
           return;
         D.Shot("palette-armed", "The palette's check box button is down: a click on the stage inserts one.");
         TPanel* Stage = D.Window().Stage();
         const int Before = Stage->ComponentCount();
         D.Click(D.ScreenOf(Stage, Point(16, 190)));
         // Insertion is seen as a grown component count together with the palette's current class
         // back at null.
         D.WaitFor([&] { return Stage->ComponentCount() > Before && D.Window().Palette()->GetCurrClass() == nullptr; },
                   "no check box was inserted");
       },
       "CheckBox1"},
      {"caption", "Its caption typed into the inspector's Caption row and confirmed with Enter.",
       [](TSessionDriver& D) { TypeValue(D, "Caption", "Express"); }, "CheckBox1"},
      {"enum", "taLeftJustify picked from the Alignment row's list: the box moves to the right of its caption.",
       [](TSessionDriver& D) {
         PickFromList(D, "Alignment", "taLeftJustify", "enum-list",
                      "The Alignment row's pick list, open, the pointer on taLeftJustify.");
       },
       "CheckBox1"},
      {"rename", "In the tree, F2 on its node, a new name and Enter rename it CheckExpress.",
       [](TSessionDriver& D) {
         TControl* C = Named(D, "CheckBox1");
         if (!C) return;
         ClickNode(D, C);
         vel::TVelCompTreeView* Tree = D.Window().Tree();
         if (!D.WaitFor([&] { return Tree->Focused(); }, "the tree did not take the keyboard")) return;
         D.Stroke(TXKey::F2);
         if (!D.WaitFor([&] { return Tree->IsEditing(); }, "F2 did not start editing the node")) return;
         D.Stroke(TXKey::A, TXKey::Control);
         D.Type("CheckExpress");
         D.Stroke(TXKey::Return);
         // Done only when editing has ended and the control carries the new name.
         D.WaitFor([&] { return !Tree->IsEditing() && C->Name() == "CheckExpress"; }, "the rename did not happen");
       },
       "CheckExpress"},
      {"copy-paste",
       "Ctrl+C and Ctrl+V copy it and paste a second one 28 px below it, named CheckBox1 as its class gives.",
       [](TSessionDriver& D) {
         TPanel* Stage = D.Window().Stage();
         const int Before = Stage->ComponentCount();
         D.Stroke(TXKey::C, TXKey::Control);
         // The clipboard must hold the text form of CheckExpress before Ctrl+V is pressed.
         if (!D.WaitFor(
                 [] { return Clipboard()->AsText().find("object CheckExpress: TCheckBox") != std::string::npos; },
                 "Ctrl+C copied nothing"))
           return;
         D.Stroke(TXKey::V, TXKey::Control);
         // Exactly one new component must appear on the stage.
         D.WaitFor([&] { return Stage->ComponentCount() == Before + 1; }, "Ctrl+V pasted nothing");
       },
       "CheckBox1"},
      {"popup", "A right click on the pasted check box opens the design menu; its Edit sub-menu is open.",
       [](TSessionDriver& D) {
         if (TControl* C = Named(D, "CheckBox1")) OpenMenu(D, C, vel::sMenuEdit());
       },
       "CheckBox1"},
      {"select-all", "Select All from the menu selects every control; the status line's list ends in an ellipsis.",
       [](TSessionDriver& D) {
         // Uses the Edit sub-menu that the previous step left open.
         TMenuItem* Edit = MenuItem(D, vel::sMenuEdit());
         if (!Edit) return;
         ClickItem(D, MenuItem(D, vel::sMenuSelAll(), Edit));
         D.WaitFor([&] { return !D.Window().PopupMenu()->IsShown(); }, "the design menu did not close");
       },
       // The control selected before stays first.
       "CheckBox1, LabelName, EditName, LabelMail, EditMail, CheckNews, CheckTerms, CheckRemember, GroupDelivery, "
       "RadioPost, RadioCourier, RadioPickup, PanelNotes, LabelNotes, ButtonClear, ListCountry, ButtonOK, "
       "CheckExpress"},
      {"chinese",
       "The Chinese labels switched on, then a click on an empty spot and one on CheckExpress select it alone: the "
       "palette, its tabs, the inspector's rows and values and the status line show the table's labels.",
       [](TSessionDriver& D) {
         D.Click(D.ScreenOf(D.Window().ChineseSwitch(), Point(8, 11)));
         if (!D.WaitFor([&] { return D.Window().Chinese(); }, "the switch did not turn the Chinese labels on")) return;
         D.Pause(600);
         // A click on a control of a larger selection keeps the selection (to drag it): the stage first.
         TPanel* Stage = D.Window().Stage();
         // Clicks 40 px in from the stage's bottom-right corner, on an empty spot, so the larger
         // selection is dropped.
         D.Click(D.ScreenOf(Stage, Point(Stage->Width() - 40, Stage->Height() - 40)));
         D.Pause(600);
         if (TControl* C = Named(D, "CheckExpress")) D.Click(D.CentreOf(C));
       },
       "CheckExpress"},
      {"chinese-menu", "The design menu in Chinese, its Position sub-menu open.",
       [](TSessionDriver& D) {
         if (TControl* C = Named(D, "CheckExpress")) OpenMenu(D, C, vel::sMenuPosition());
       },
       "CheckExpress"},
      {"chinese-dialog", "Align... from the Chinese menu: the dialog in Chinese, cancelled; nothing moved.",
       [](TSessionDriver& D) {
         // Uses the Position sub-menu that the previous step left open.
         TMenuItem* Position = MenuItem(D, vel::sMenuPosition());
         if (!Position) return;
         TMenuItem* Align = MenuItem(D, vel::sMenuPositionAlign(), Position);
         // Picks index 2 and cancels, so the selection and positions stay as they were.
         AlignThroughDialog(
             D, [&] { ClickItem(D, Align); }, 2, false, "chinese-dialog-open",
             "The alignment dialog in Chinese, Center chosen, before Cancel.");
       },
       "CheckExpress"},
  };
}

bool RecordSession(TSessionDriver& Driver, const std::string& OutDir, std::string& Error) {
  if (!Driver.Ready()) {
    Error = "the demo window did not come up on the X server (or XTest is missing)";
    return false;
  }
  std::error_code Ec;
  // Errors from creating the directory are ignored here; the check on opening steps.txt reports a
  // directory that cannot be used.
  std::filesystem::create_directories(OutDir, Ec);
  std::ofstream Steps(std::filesystem::path(OutDir) / "steps.txt");
  if (!Steps) {
    Error = "cannot write into " + OutDir;
    return false;
  }
  int Index = 0;
  std::string ShotError;
  // File names are numbered in saving order, two digits and zero-padded: the first is
  // 00-start.png. Shots taken inside a step take a number before the step's own shot, so
  // palette-armed comes just before insert. The number is used up even when saving fails.
  auto Save = [&](const std::string& Id, const std::string& Description) {
    char Number[16];
    std::snprintf(Number, sizeof Number, "%02d", Index++);
    const std::string File = std::string(Number) + "-" + Id + ".png";
    if (!Driver.SaveScreenshot((std::filesystem::path(OutDir) / File).string())) {
      // Only the first saving error is kept.
      if (ShotError.empty()) ShotError = "cannot save " + File;
      return;
    }
    Steps << File << ": " << Description << "\n";
    // Flushing after each line keeps steps.txt complete up to the last picture, even if the
    // session stops early.
    Steps.flush();
  };
  // Shot calls made inside the steps come to Save.
  Driver.SetShotHandler(Save);
  for (const TSessionStep& Step : DemoSession()) {
    Step.Play(Driver);
    // The step fails if the last settle times out or the driver reports that some gesture's input
    // did not arrive.
    if (!Driver.Settle() || !Driver.AllArrived()) {
      Error = "step " + Step.Id + ": the input did not arrive";
      return false;
    }
    // The step's picture is saved before the remaining checks, so a failing step still leaves its
    // picture.
    Save(Step.Id, Step.Description);
    if (!ShotError.empty()) {
      Error = "step " + Step.Id + ": " + ShotError;
      return false;
    }
    if (!Driver.Failure().empty()) {
      Error = "step " + Step.Id + ": " + Driver.Failure();
      return false;
    }
    const std::string Selected = Driver.Window().SelectionText();
    // The expected selection must match exactly, order included.
    if (Selected != Step.Selection) {
      Error = "step " + Step.Id + ": selected \"" + Selected + "\", expected \"" + Step.Selection + "\"";
      return false;
    }
    // A pause between steps, so that no two clicks count as a double click.
    Driver.Pause(600);
  }
  // Save refers to this function's locals, so the handler is removed before they go.
  Driver.SetShotHandler(nullptr);
  return true;
}

}  // namespace demo
