// TVelSizer and TVelSizerList.
#include "velstudio/designer/sizer.h"

#include "velstudio/console/attrib_editors.h"
#include "velstudio/console/design_center.h"
#include "velstudio/console/designintf_impls.h"
#include "velstudio/console/popup_menu.h"
#include "velstudio/console/undo_steps_p.h"
#include "velstudio/designer/life_watch_p.h"
#include "velstudio/designer/manager.h"
#include "velstudio/designer/snapping.h"
#include "velstudio/platform/controls/menus.h"
#include "velstudio/platform/designintf/designintf.h"
#include "velstudio/translation/trans_utils.h"

namespace vel {

using namespace vel::platform;

VEL_IMPLEMENT_CLASS(TVelSizer, "VelDesigner");
VEL_IMPLEMENT_CLASS(TVelSizerList, "VelDesigner");

void TVelSizer::VelPublish(TPublisher& P) {
  P.Property("Control", &TVelSizer::Control, &TVelSizer::SetControl);
  P.Property("SizerMode", &TVelSizer::SizerMode, &TVelSizer::SetSizerMode);
  P.Property("SizerList", &TVelSizer::SizerList, &TVelSizer::SetSizerList);
  P.Property("SimulateMouseDownWhenSetControl", &TVelSizer::SimulateMouseDownWhenSetControl,
             &TVelSizer::SetSimulateMouseDownWhenSetControl);
  P.Property("SingleSelColor", &TVelSizer::SingleSelColor, &TVelSizer::SetSingleSelColor).Default(clBtnText);
  P.Property("MultiSelColor", &TVelSizer::MultiSelColor, &TVelSizer::SetMultiSelColor).Default(clBtnShadow);
  P.Property("Enabled", &TVelSizer::Enabled, &TVelSizer::SetEnabled).Default(true);
  P.Property("OnClick", &TVelSizer::OnClick, &TVelSizer::OnClick);
  P.Property("OnMouseDown", &TVelSizer::OnMouseDown, &TVelSizer::OnMouseDown);
  P.Property("OnMouseUp", &TVelSizer::OnMouseUp, &TVelSizer::OnMouseUp);
}

namespace {

// Converts Rect from the client coordinates of From to those of To, corner
// by corner through the screen; unchanged between the same control, empty
// when only one of them exists.
TRect MapClientRect(const TRect& Rect, const TControl* From, const TControl* To) {
  if (From == To) return Rect;
  if (!From || !To) return TRect{0, 0, 0, 0};
  const TPoint TopLeft = To->ScreenToClient(From->ClientToScreen(Rect.TopLeft()));
  const TPoint BottomRight = To->ScreenToClient(From->ClientToScreen(Rect.BottomRight()));
  return TRect{TopLeft.X, TopLeft.Y, BottomRight.X, BottomRight.Y};
}

TRect Grown(TRect R, int By) {
  R.Left -= By;
  R.Top -= By;
  R.Right += By;
  R.Bottom += By;
  return R;
}

}  // namespace

// ============================================================ TVelSizer

TVelSizer::TVelSizer(TComponent* AOwner) : TCustomControl(AOwner) { InitSizer(); }

TVelSizer::TVelSizer(TComponent* AOwner, TControl* Control) : TCustomControl(AOwner) {
  InitSizer();
  TControlStyle Style = ControlStyle();
  Style.Exclude(csOpaque);
  SetControlStyle(Style);
  SetControl(Control);
  if (Control) SetParent(Control->Parent());
}

void TVelSizer::InitSizer() {
  FHitTestCodes = {HTTOPLEFT, HTTOP, HTTOPRIGHT, HTRIGHT, HTBOTTOMRIGHT, HTBOTTOM, HTBOTTOMLEFT, HTLEFT};
  IncludeComponentStyle(csTransient);
  FSingleSelColor = clBtnText;
  FMultiSelColor = clBtnShadow;
  SetShowHint(true);
  SetBoundsRect(TRect{0, 0, 0, 0});
}

TVelSizer::~TVelSizer() {
  // A sizer destroyed by its parent window leaves its list's entry empty. A
  // parent that stays (one that frees its child controls itself) leaves the
  // list to close up and show the right modes; one that goes takes the
  // others with it, and its manager clears the list.
  if (FSizerList && FListEntries > 0)
    if (const int I = FSizerList->IndexOf(this); I >= 0) {
      FSizerList->Put(I, nullptr);
      if (Parent() && !Parent()->ComponentState().Contains(csDestroying)) FSizerList->UpdateAllSizerMode();
    }
  if (FSizerList && FSizerList->FFocusPending == this) FSizerList->FFocusPending = nullptr;
  EndEmbedEdit();
  SetControl(nullptr);
}

void TVelSizer::SetControl(TControl* Value) {
  if (Value == FControl) return;
  if (dynamic_cast<TVelSizer*>(Value)) Value = nullptr;
  if (Value == FControl) return;
  if (FControl) FControl->RemoveFreeNotification(this);
  TControl* Old = FControl;
  FControl = Value;
  ControlChanged(Old);
  // The control is usually owned elsewhere: hear of its destruction directly.
  if (FControl) FControl->FreeNotification(this);
  BindToControl();
  if (FControl) SetHint(GetCompTransedName(FControl, FControl->Owner()));
}

void TVelSizer::SizerControlExit(TObject*) {
  if (FControl) FControl->RemoveFreeNotification(this);
  TControl* Old = FControl;
  FControl = nullptr;
  ControlChanged(Old);
}

void TVelSizer::ControlChanged(const TControl* Old) {
  if (FHolder) FHolder->ControlsChanged(Old, FControl);
}

void TVelSizer::SetSizerMode(TVelSizerMode Value) {
  if (Value == FMode) return;
  FMode = Value;
  if (FHolder) {
    if (Value == smMulti)
      FHolder->FNotMulti.erase(this);
    else
      FHolder->FNotMulti.insert(this);
  }
  UpdateBounds();
  // The handles change with the mode.
  Invalidate();
}

void TVelSizer::SetSingleSelColor(TColor Value) {
  if (Value == FSingleSelColor) return;
  FSingleSelColor = Value;
  if (FMode == smSingle) Repaint();
}

void TVelSizer::SetMultiSelColor(TColor Value) {
  if (Value == FMultiSelColor) return;
  FMultiSelColor = Value;
  if (FMode == smMulti) Repaint();
}

// ------------------------------------------------------------ geometry

TWinControl* TVelSizer::SizerParent() const {
  if (!FControl || !FControl->Parent()) return nullptr;
  TVelDesignManager* M = FSizerList ? FSizerList->DesignManager() : nullptr;
  if (!M || !M->DesignStage()) return FControl->Parent();
  return M->DesignStage();
}

void TVelSizer::BindToControl() {
  if (!FControl) {
    SetBoundsRect(TRect{0, 0, 0, 0});
    return;
  }
  FIsMoveSender = false;
  UpdateBounds();
  if (FControl->Parent()) {
    SetParent(SizerParent());
    TakeFocus();
  }
}

void TVelSizer::TakeFocus() {
  if (FSizerList && FSizerList->FUpdating > 0)
    FSizerList->FFocusPending = this;
  else
    SetFocus();
}

void TVelSizer::SetSizerList(TVelSizerList* Value) {
  if (Value == FSizerList) return;
  if (FSizerList && FSizerList->FFocusPending == this) FSizerList->FFocusPending = nullptr;
  FSizerList = Value;
}

void TVelSizer::UpdateBounds() {
  if (!FControl) {
    SetBoundsRect(TRect{0, 0, 0, 0});
    return;
  }
  const TRect R = FControl->Parent() ? FControl->BoundsRect() : FControl->ClientRect();
  SetBoundsRect(MapClientRect(Grown(R, 2), FControl->Parent(), SizerParent()));
}

void TVelSizer::FeedbackBounds() {
  if (!FControl || !FControl->Parent()) return;
  // The control's OnResize may unbind this sizer or end the control.
  TControl* C = FControl;
  TLifeWatch Watch{C};
  const int OldWidth = C->Width(), OldHeight = C->Height();
  C->SetBoundsRect(MapClientRect(Grown(BoundsRect(), -2), SizerParent(), C->Parent()));
  // A control that only moved looks as before: its window keeps its painting
  // and the window system composes it at the new place (a non-windowed one
  // was repainted by the move itself). A dragged selection of N controls
  // would otherwise paint all N again.
  if (Watch.Alive(C) && (C->Width() != OldWidth || C->Height() != OldHeight)) C->Invalidate();
}

void TVelSizer::UpdatePaintRects() {
  const int W = Width(), H = Height();
  const int MX = W / 2, MY = H / 2;
  FPaintRects = {TRect{0, 0, 5, 5},         TRect{MX - 3, 0, MX + 2, 5},
                 TRect{W - 5, 0, W, 5},     TRect{W - 5, MY - 3, W, MY + 2},
                 TRect{W - 5, H - 5, W, H}, TRect{MX - 3, H - 5, MX + 2, H},
                 TRect{0, H - 5, 5, H},     TRect{0, MY - 3, 5, MY + 2}};
}

void TVelSizer::CreateHandle() {
  if (!FControl) return;
  TCustomControl::CreateHandle();
  // The window is born at its size: no WM_SIZE computes the handles then.
  if (!FEmbedEditing) UpdatePaintRects();
  TakeFocus();
}

void TVelSizer::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  Params.ExStyle |= WS_EX_TRANSPARENT;
}

// ------------------------------------------------------------ painting

void TVelSizer::PaintHandles(TColor Color, bool CornersOnly) {
  TCanvas* C = Canvas();
  C->Pen()->SetStyle(psSolid);
  C->Pen()->SetWidth(1);
  C->Pen()->SetColor(Color);
  C->Brush()->SetStyle(bsSolid);
  C->Brush()->SetColor(Color);
  // Outline and fill share the colour: filling the whole handle paints the
  // same pixels as a rectangle, at a fraction of the cost (a dragged
  // selection repaints every handle on every step).
  // The handles go as one fill: a selection of N controls paints 4N or 8N.
  std::array<TRect, 8> Rects;
  int Count = 0;
  for (int I = 0; I < 8; ++I)
    if (!CornersOnly || I % 2 == 0) Rects[std::size_t(Count++)] = FPaintRects[std::size_t(I)];
  C->FillRects(Rects.data(), Count);
}

void TVelSizer::Paint() {
  if (!FControl) return;
  TCustomControl::Paint();
  FPaintedMoving = FMoving;
  if (FMoving) {
    TCanvas* C = Canvas();
    C->Pen()->SetStyle(psSolid);
    C->Pen()->SetColor(clGray);
    C->Pen()->SetWidth(2);
    C->Brush()->SetStyle(bsClear);
    C->Rectangle(2, 2, Width() - 2, Height() - 2);
  } else if (FMode == smSingle) {
    PaintHandles(FSingleSelColor, false);
  } else {
    PaintHandles(FMultiSelColor, true);
  }
}

// ------------------------------------------------------------ hit testing and window messages

LRESULT TVelSizer::HandleHitTest(TPoint P) const {
  LRESULT Code = 0;
  for (int I = 0; I < 8; ++I)
    if (PtInRect(FPaintRects[I], P)) Code = FHitTestCodes[I];
  return Code;
}

void TVelSizer::WMNCHitTest(TMessage& Message) {
  Message.Result = 0;
  if (!FControl) return;
  TVelDesignManager* M = FSizerList ? FSizerList->DesignManager() : nullptr;
  if (M && M->GetIsDynInsComp()) Message.Result = HTTRANSPARENT;
  if (Message.Result == 0 && FEmbedEditing) {
    Message.Result = HTTRANSPARENT;
    return;
  }
  if (Message.Result == 0 && FMode == smSingle)
    Message.Result = HandleHitTest(ScreenToClient(LParamToPoint(Message.LParam)));
  if (Message.Result == 0) TCustomControl::WMNCHitTest(Message);
}

void TVelSizer::WMSize(TMessage&) {
  if (FControl && !FEmbedEditing) UpdatePaintRects();
}

void TVelSizer::WMMove(TMessage&) {}

void TVelSizer::WMMoving(TMessage&) {}

void TVelSizer::WMSizing(TMessage& Message) {
  TCustomControl::WMSizing(Message);
  if (TVelSnapper* S = Snapper()) {
    auto* R = reinterpret_cast<TRect*>(Message.LParam);
    *R = S->SnapSize(this, *R, Message.WParam, GetKeyState(VK_MENU) < 0);
  }
}

TVelSnapper* TVelSizer::Snapper() const {
  TVelDesignManager* M = FSizerList ? FSizerList->DesignManager() : nullptr;
  TVelSnapper* S = M ? M->Snapper() : nullptr;
  return S && (S->Active() || S->Dragging()) ? S : nullptr;
}

TWinControl* TVelSizer::EmbedEditTarget() const {
  if (!FControl) return nullptr;
  if (auto* W = dynamic_cast<TWinControl*>(FControl)) return W;
  return FControl->Parent();
}

void TVelSizer::WndProc(TMessage& Message) {
  const UINT Msg = Message.Msg;
  // While a non-windowed control is edited in place, its mouse input goes to
  // its parent. Nothing else is passed on: a posted paint or erase would
  // carry a device context released by the time it arrives, and the sizer's
  // own window messages (creation, focus, moves, its registered messages)
  // are its own.
  if (FEmbedEditing && FControl && !dynamic_cast<TWinControl*>(FControl) && FControl->Parent() &&
      Msg >= WM_MOUSEFIRST && Msg <= WM_MOUSELAST) {
    PostMessage(FControl->Parent()->Handle(), Msg, Message.WParam, Message.LParam);
    return;
  }
  // Ending a move reports it, and the report runs application events that
  // may free this sizer: then the message goes no further.
  if (Msg == WM_EXITSIZEMOVE ||
      (Msg == VELM_SizerMoveEnd && (!HandleAllocated() || Message.WParam != reinterpret_cast<WPARAM>(Handle())))) {
    if (!FinishMove(Msg == VELM_SizerMoveEnd ? reinterpret_cast<HWND>(Message.WParam) : nullptr)) return;
    TCustomControl::WndProc(Message);
    return;
  }
  if (Msg == WM_ENTERSIZEMOVE) {
    StartMove();
  } else if (Msg == VELM_SizerMoved) {
    if (HandleAllocated() && Message.WParam == reinterpret_cast<WPARAM>(Handle())) {
      // Its own step comes back to the sender. A move that has ended meanwhile
      // (a key move ends at once) leaves it no sender: only a drag that still
      // holds the mouse is one.
      FIsMoveSender = MouseCapture();
    } else {
      FIsMoveSender = false;
      const TPoint Step = LParamToPoint(Message.LParam);
      SetBounds(Left() + Step.X, Top() + Step.Y, Width(), Height());
    }
  } else if (Msg == VELM_SizerMoveStart) {
    if (!HandleAllocated() || Message.WParam != reinterpret_cast<WPARAM>(Handle())) StartMove();
  }
  TCustomControl::WndProc(Message);
}

// ------------------------------------------------------------ mouse

void TVelSizer::WMLButtonDown(TMessage& Message) {
  if (!FControl) {
    TCustomControl::WMLButtonDown(Message);
    return;
  }
  const TPoint Screen = ClientToScreen(LParamToPoint(Message.LParam));
  // Click-through: to another control under the click, or to a child of the
  // selected container.
  TWinControl* P = FControl->Parent() ? FControl->Parent() : this;
  TControl* Target = nullptr;
  TControl* F = ChildControlAtPos(P, P->ScreenToClient(Screen));
  if (F && F != FControl) {
    Target = F;
  } else if (F == FControl) {
    if (auto* W = dynamic_cast<TWinControl*>(FControl)) Target = ChildControlAtPos(W, W->ScreenToClient(Screen));
  }
  if (Target) {
    if (auto* W = dynamic_cast<TWinControl*>(Target)) {
      Message.Result = 1;
      SendMessage(W->Handle(), Message.Msg, Message.WParam, PointToLParam(W->ScreenToClient(Screen)));
      return;
    }
    if (TWinControl* TP = Target->Parent()) {
      Message.Result = 1;
      PostMessage(TP->Handle(), Message.Msg, Message.WParam, PointToLParam(TP->ScreenToClient(Screen)));
      return;
    }
  }
  // Shift or Ctrl: the control's proxy toggles it or passes the click up.
  if (Message.WParam & (MK_SHIFT | MK_CONTROL)) {
    if (auto* W = dynamic_cast<TWinControl*>(FControl))
      PostMessage(W->Handle(), WM_LBUTTONDOWN, Message.WParam, PointToLParam(W->ScreenToClient(Screen)));
    else if (TWinControl* CP = FControl->Parent())
      PostMessage(CP->Handle(), WM_LBUTTONDOWN, Message.WParam, PointToLParam(CP->ScreenToClient(Screen)));
    return;
  }
  FLastMousePos = Screen;
  BeginMoveAsSender(FLastMousePos);
}

void TVelSizer::BeginMoveAsSender(TPoint ScreenPos) {
  // A control edited in place takes the mouse itself: no move begins.
  if (FEmbedEditing) return;
  FIsMoveSender = true;
  FLastMousePos = ScreenPos;
  SetMouseCapture(true);
  if (FSizerList) FSizerList->DelAllUnSibling(this);
}

void TVelSizer::MouseMove(TShiftState Shift, int X, int Y) {
  TCustomControl::MouseMove(Shift, X, Y);
  if (Shift.Contains(ssLeft)) {
    if (!FIsMoveSender) return;
    const TPoint P = ClientToScreen(TPoint{X, Y});
    if (P == FLastMousePos) return;
    const bool WasMoving = FMoving;
    FMoving = true;
    TPoint Step{P.X - FLastMousePos.X, P.Y - FLastMousePos.Y};
    FLastMousePos = P;
    if (TVelSnapper* S = Snapper()) Step = S->SnapMoveStep(this, Step, Shift.Contains(ssAlt));
    if (Step.X != 0 || Step.Y != 0) {
      SetBounds(Left() + Step.X, Top() + Step.Y, Width(), Height());
      Repaint();
      if (FControl && FIsMoveSender) BroadcastMovedMsg(Step.X, Step.Y);
    } else if (!WasMoving) {
      Repaint();
    }
  }
  if (FSizerList && FSizerList->DesignManager())
    FSizerList->DesignManager()->EnvokeStageMouseMove(this, Shift, TPoint{X, Y});
}

void TVelSizer::WMLButtonUp(TMessage& Message) {
  // OnMouseUp and OnClick may free the sizer.
  TLifeWatch Watch{this};
  TCustomControl::WMLButtonUp(Message);
  if (Watch.Alive(this)) EndMove();
}

void TVelSizer::WMLButtonDblClk(TMessage& Message) {
  if (!FControl) {
    TCustomControl::WMLButtonDblClk(Message);
    return;
  }
  LaunchCompEditor(FControl);
}

void TVelSizer::WMRButtonUp(TMessage& Message) {
  TPopupMenu* Menu = PopupMenu();
  if (!Menu) {
    TCustomControl::WMRButtonUp(Message);
    return;
  }
  const TPoint Screen = ClientToScreen(LParamToPoint(Message.LParam));
  if (auto* Design = dynamic_cast<TVelDesignCompPopupMenu*>(Menu))
    Design->PopupBaseOnComp(FControl, Screen.X, Screen.Y);
  else
    Menu->Popup(Screen.X, Screen.Y);
}

// ------------------------------------------------------------ moving

void TVelSizer::BroadcastMovedMsg(int DX, int DY) {
  if (!FSizerList || (DX == 0 && DY == 0)) return;
  FSizerList->DelAllUnSibling(this);
  FSizerList->BroadcastMessageToAllSizers(VELM_SizerMoved, reinterpret_cast<WPARAM>(Handle()),
                                          PointToLParam(TPoint{DX, DY}));
}

void TVelSizer::BroadcastMoveStartMsg() {
  if (FSizerList) FSizerList->BroadcastMessageToAllSizers(VELM_SizerMoveStart, reinterpret_cast<WPARAM>(Handle()), 0);
}

void TVelSizer::BroadcastMoveEndMsg() {
  if (FSizerList) FSizerList->BroadcastMessageToAllSizers(VELM_SizerMoveEnd, reinterpret_cast<WPARAM>(Handle()), 0);
}

void TVelSizer::StartMove() {
  if (!FControl || FEmbedEditing) return;
  FMoving = true;
  if (FIsMoveSender) BroadcastMoveStartMsg();
  UpdateBounds();
}

void TVelSizer::EndMove() { FinishMove(nullptr); }

bool TVelSizer::FinishMove(HWND EndingSender) {
  if (FEmbedEditing) return true;
  // The move reports, the control's new bounds and the focus run application
  // events, which may free this sizer or its control.
  TLifeWatch Watch{this};
  if (TVelDesignManager* M = FSizerList ? FSizerList->DesignManager() : nullptr) M->Snapper()->EndDrag(this);
  const bool Sender = FIsMoveSender;
  if (Sender) {
    BroadcastMoveEndMsg();
    if (!Watch.Alive(this)) return false;
  }
  RecordMove();
  FeedbackBounds();  // the control's OnResize runs here
  if (!Watch.Alive(this)) return false;
  // The followers of a drag end one after the other, in the list's order,
  // and the last of them ends with the focus: only that one takes it,
  // instead of each in turn. (A later follower is usually the list's last.)
  TVelSizerList* List = FSizerList;
  bool Quiet = false;
  if (!Sender && EndingSender && List)
    for (int I = List->Count() - 1; I >= 0; --I) {
      TVelSizer* S = List->GetSizers(I);
      if (S == this) break;
      if (S && S->HandleAllocated() && S->Handle() != EndingSender) {
        Quiet = true;
        break;
      }
    }
  if (Quiet) List->BeginUpdate();
  BindToControl();  // focus events here (its bounds follow the control's)
  if (!Watch.Alive(this)) return false;
  if (Quiet && List == FSizerList) List->EndUpdate(false);
  const bool Report = FSizerList && FMoving;
  FMoving = false;
  // Only a sizer last painted as moving (the dragged one) looks different
  // now; the others show their handles already, wherever they moved.
  if (FPaintedMoving) Invalidate();
  if (Report) FSizerList->NotifyMoved();
  return Watch.Alive(this);
}

void TVelSizer::RecordMove() {
  // The move is one undo step for all the sizers' controls; a key move
  // (the sender never moved with the mouse) merges with the key moves before.
  // (The stage's sizer belongs to no list: its manager owns it.)
  TVelDesignManager* M = FSizerList ? FSizerList->DesignManager() : dynamic_cast<TVelDesignManager*>(Owner());
  if (!M || !FControl || !undo::MoveStepWanted(M)) return;
  std::vector<TControl*> Controls;
  if (FSizerList)
    for (int I = 0; I < FSizerList->Count(); ++I)
      if (TVelSizer* S = FSizerList->GetSizers(I); S && S->Control()) Controls.push_back(S->Control());
  if (!FSizerList || FSizerList->GetControlIndex(FControl) < 0) Controls.push_back(FControl);
  undo::OpenMoveStep(M, Controls, FIsMoveSender && !FMoving);
}

void TVelSizer::ManualMove(int DX, int DY, bool AsSender, bool AndEnd) {
  if (AsSender)
    FIsMoveSender = true;
  else
    StartMove();
  SetBounds(Left() + DX, Top() + DY, Width(), Height());
  Repaint();
  if (AsSender) BroadcastMovedMsg(DX, DY);
  if (AndEnd) EndMove();
}

// ------------------------------------------------------------ keys

void TVelSizer::KeyDown(WORD& Key, TShiftState Shift) {
  if (Shift.Contains(ssCtrl)) {
    TPoint Step{0, 0};
    switch (Key) {
      case VK_LEFT:
        Step = {-1, 0};
        break;
      case VK_RIGHT:
        Step = {1, 0};
        break;
      case VK_UP:
        Step = {0, -1};
        break;
      case VK_DOWN:
        Step = {0, 1};
        break;
      default:
        break;
    }
    if (Step.X != 0 || Step.Y != 0) {
      if (TVelSnapper* S = Snapper()) Step = S->KeyStep(this, Step, Shift.Contains(ssAlt));
      TLifeWatch Watch{this};
      ManualMove(Step.X, Step.Y, true, true);
      if (!Watch.Alive(this)) {
        // Handled: nothing may pass the key on to a freed sizer.
        Key = 0;
        return;
      }
    }
  }
  TCustomControl::KeyDown(Key, Shift);
}

void TVelSizer::KeyUp(WORD& Key, TShiftState Shift) {
  if (Key == VK_DELETE && Shift.Empty()) {
    TVelDesignManager* M = FSizerList ? FSizerList->DesignManager() : nullptr;
    if (M && M->DesignStage()) PostMessage(M->DesignStage()->Handle(), VELN_DelSelCtrls, 0, 0);
    return;
  }
  TCustomControl::KeyUp(Key, Shift);
}

// ------------------------------------------------------------ in-place editing

void TVelSizer::StartEmbedEdit() {
  TWinControl* Target = EmbedEditTarget();
  // A target without a window (taken off its parent) has no proxy to accept.
  if (!Target || !Target->HandleAllocated()) return;
  // The proxy focuses the control, whose focus events may end this sizer.
  TLifeWatch Watch{this};
  if (SendMessage(Target->Handle(), VELN_StartInlineEdit, 0, 0) == 0 || !Watch.Alive(this)) return;
  FEmbedEditing = true;
  if (MouseCapture()) SetMouseCapture(false);
  UpdateBounds();
}

void TVelSizer::EndEmbedEdit() {
  TWinControl* Target = EmbedEditTarget();
  if (!Target || !FEmbedEditing) return;
  TLifeWatch Watch{this};
  if (Target->HandleAllocated() && !Target->ComponentState().Contains(csDestroying))
    SendMessage(Target->Handle(), VELN_EndInlineEdit, 0, 0);
  if (!Watch.Alive(this)) return;
  FEmbedEditing = false;
  UpdateBounds();
}

// ------------------------------------------------------------ commands

void TVelSizer::LaunchCompEditor(TComponent* Component) {
  TVelDesignManager* M = FSizerList ? FSizerList->DesignManager() : nullptr;
  TInterfaceRef<IDesigner> Designer(new TVelFormDesigner(M));
  // An editor may destroy the control, and with it this sizer.
  TComponentList Alive(false);
  Alive.Add(this);
  bool Launched = false;
  if (TInterfaceRef<IVelAttribEditor> Editor = GetVelComponentAttribEditor(Component, Designer.Get());
      Editor && Editor->GetDefaultEvoke()) {
    Editor->Edit();
    if (Alive.Count() == 0) return;
    Launched = !FEmbedEditing;
  }
  if (!Launched && !FEmbedEditing) {
    if (TInterfaceRef<IComponentEditor> Editor = GetComponentEditor(Component, Designer.Get())) {
      Editor->Edit();
      if (Alive.Count() == 0) return;
      Launched = true;
    }
  }
  BindToControl();
  if (Launched && M) {
    TLifeWatch ManagerWatch{M};
    M->SizersModified();
    if (ManagerWatch.Alive(M) && M->ConsoleCenter()) M->ConsoleCenter()->Refresh();
  }
}

void TVelSizer::BringCtrlToFront() {
  if (!FControl) return;
  FControl->BringToFront();
  BringToFront();
}

void TVelSizer::SendCtrlToBack() {
  if (FControl) FControl->SendToBack();
}

void TVelSizer::FlipChildren(bool AllLevels) const {
  if (auto* W = dynamic_cast<TWinControl*>(FControl)) W->FlipChildren(AllLevels);
}

void TVelSizer::DelCurrControl() {
  if (FSizerList) {
    if (TVelDesignManager* M = FSizerList->DesignManager()) M->DelSelectedControls();
  } else {
    delete FControl;
  }
}

void TVelSizer::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent && AComponent == FControl) {
    SetControl(nullptr);
    // Frees this sizer when it belongs to a list.
    if (FSizerList) FSizerList->DelUnassignedSizers();
  }
}

// ============================================================ TVelSizerList

namespace {

// Frees a sizer whose entry the list has emptied already (unless it is being
// destroyed anyway); detached first, so its destructor need not search the
// list. A sizer that is being destroyed (its owner goes, and this list may go
// before it) is detached too: its destructor must not reach the list.
void FreeSizer(TVelSizer* S) {
  if (!S) return;
  S->SetSizerList(nullptr);
  if (!S->ComponentState().Contains(csDestroying)) delete S;
}

}  // namespace

TVelSizerList::~TVelSizerList() { ClearSizer(); }

void TVelSizerList::PackTight() {
  Pack();
  SetCapacity(Count());
}

int TVelSizerList::AddControl(TControl* Control, TComponent* Owner, bool Unique) {
  if (Unique && GetControlIndex(Control) >= 0) return -1;
  auto* S = new TVelSizer(Owner);
  S->SetSizerList(this);
  // Binding focuses the sizer, and the events of the focus change may clear
  // this list (designing stopped, the stage changed) or end the manager that
  // owns the list and the sizer: a sizer bound for a selection that is gone
  // is not listed.
  TVelDesignManager* M = FDesignManager;
  TLifeWatch Watch{S, M};
  const std::uint64_t Clears = FClears;
  S->SetControl(Control);
  if ((M && !Watch.Alive(M)) || !Watch.Alive(S)) return -1;
  // Meanwhile the control may have got a sizer of the same selection.
  if (FClears != Clears || (Unique && GetControlIndex(Control) >= 0)) {
    FreeSizer(S);
    return -1;
  }
  return AddSizer(S);
}

int TVelSizerList::AddSizer(TVelSizer* Sizer) {
  if (!Sizer) return -1;
  Sizer->SetSizerList(this);
  Add(Sizer);
  UpdateAllSizerMode();
  // Usually the sizer is the last entry, and there only once.
  if (Sizer->FListEntries == 1 && Count() > 0 && GetSizers(Count() - 1) == Sizer) return Count() - 1;
  return IndexOf(Sizer);
}

void TVelSizerList::UpdateAllSizerMode() {
  PackTight();
  const int N = Count();
  // In a long list only the sizers not in multi mode yet can change; with
  // one such sizer at most (an append), it alone needs the visit.
  if (N > 2 && !FShared && FNotMulti.size() <= 1) {
    if (!FNotMulti.empty()) (*FNotMulti.begin())->SetSizerMode(smMulti);
    return;
  }
  for (int I = 0; I < N; ++I) {
    TVelSizer* S = GetSizers(I);
    if (N == 1)
      S->SetSizerMode(S->Control() ? smSingle : smNone);
    else
      S->SetSizerMode(smMulti);
  }
}

void TVelSizerList::DelSizer(int Index) {
  TVelSizer* S = GetSizers(Index);
  // The entry goes first, so nothing reaches a sizer that is being freed
  // through the list; taken out (not emptied and packed), it keeps the
  // control index in step.
  Delete(Index);
  FreeSizer(S);
  PackTight();
  UpdateAllSizerMode();
}

void TVelSizerList::DelControl(const TComponent* Control) {
  if (const int Index = GetControlIndex(Control); Index >= 0) DelSizer(Index);
}

void TVelSizerList::ClearSizer() {
  ++FClears;
  // Every sizer goes, so no mode needs updating on the way.
  for (int I = Count() - 1; I >= 0; --I) {
    if (I >= Count()) continue;
    TVelSizer* S = GetSizers(I);
    Put(I, nullptr);
    FreeSizer(S);
  }
  Clear();
}

void TVelSizerList::DelAllUnSibling(const TVelSizer* Sizer) {
  if (!Sizer || !Sizer->Control()) return;
  const TWinControl* Parent = Sizer->Control()->Parent();
  bool Changed = false;
  for (int I = 0; I < Count(); ++I) {
    TVelSizer* S = GetSizers(I);
    if (S && S->Control() && S->Control()->Parent() == Parent) continue;
    Put(I, nullptr);
    FreeSizer(S);
    Changed = true;
  }
  if (Changed) UpdateAllSizerMode();
}

void TVelSizerList::DelUnassignedSizers() {
  for (int I = 0; I < Count(); ++I) {
    TVelSizer* S = GetSizers(I);
    if (S && S->Control()) continue;
    Put(I, nullptr);
    FreeSizer(S);
  }
  UpdateAllSizerMode();
}

void TVelSizerList::DelControls(const std::vector<TComponent*>& Controls) {
  if (Controls.empty() || Count() == 0) return;
  const std::unordered_set<const TComponent*> Gone(Controls.begin(), Controls.end());
  bool Changed = false;
  // From the last entry, as the sizers' owner keeps them in the order they
  // came and finds a leaving component from its end. Freeing a sizer may run
  // application events that change this list: each step rereads its length.
  for (int I = Count() - 1; I >= 0; --I) {
    if (I >= Count()) continue;
    TVelSizer* S = GetSizers(I);
    if (!S || !S->Control() || !Gone.contains(S->Control())) continue;
    Put(I, nullptr);
    FreeSizer(S);
    Changed = true;
  }
  if (Changed) UpdateAllSizerMode();
}

void TVelSizerList::RemoveAllSizerAndCtrls() {
  // The sizers go first, in one pass: a sizer left bound would hear of every
  // deletion. The controls are collected before; the list drops any
  // destroyed on the way.
  std::vector<TControl*> Controls;
  TLifeWatch Watch;
  Watch.Reserve(std::size_t(Count()));
  for (int I = 0; I < Count(); ++I)
    if (TVelSizer* S = GetSizers(I); S && S->Control()) {
      Controls.push_back(S->Control());
      Watch.Add(S->Control());
    }
  ClearSizer();
  // From the last: the controls' owner finds a leaving component from its end.
  for (auto It = Controls.rbegin(); It != Controls.rend(); ++It)
    if (Watch.Alive(*It)) delete *It;
}

int TVelSizerList::GetControlIndex(const TComponent* Control) const {
  // The index holds the sizers bound to a control; the first unbound sizer
  // (asked for as none) is found by a walk.
  if (!FShared && Control) {
    return FControlIndex.Find(Control, Count(), [this](int I) -> std::optional<const TComponent*> {
      if (TVelSizer* S = GetSizers(I); S && S->Control()) return S->Control();
      return std::nullopt;
    });
  }
  for (int I = 0; I < Count(); ++I)
    if (TVelSizer* S = GetSizers(I); S && S->Control() == Control) return I;
  return -1;
}

void TVelSizerList::ControlsChanged(const TControl* Old, const TControl* New) {
  ++FGeneration;
  // A sizer without a control has no entry in the index.
  auto Key = [](const TControl* C) { return C ? std::optional<const TComponent*>(C) : std::nullopt; };
  FControlIndex.Rekeyed(Key(Old), Key(New));
}

void TVelSizerList::Notify(void* Ptr, TListNotification Action) {
  auto* S = static_cast<TVelSizer*>(Ptr);
  ++FGeneration;
  if (Action == lnAdded) {
    if (S->FHolder && S->FHolder != this) {
      S->FHolder->FShared = true;
      FShared = true;
    }
    ++S->FListEntries;
    S->FHolder = this;
    if (S->SizerMode() != smMulti) FNotMulti.insert(S);
    if (Get(Count() - 1) == Ptr && S->Control())
      FControlIndex.Appended(S->Control(), Count());
    else
      FControlIndex.Invalidate();
  } else {
    if (S == FFocusPending && S->FListEntries <= 1) FFocusPending = nullptr;
    if (S->FListEntries > 0) --S->FListEntries;
    if (S->FListEntries == 0 || FShared) {
      if (S->FHolder == this) S->FHolder = nullptr;
      FNotMulti.erase(S);
    }
    if (S->Control())
      FControlIndex.Removed(S->Control(), Count());
    else
      FControlIndex.Invalidate();
  }
  TList::Notify(Ptr, Action);
}

void TVelSizerList::BroadcastMessageToAllSizers(UINT Msg, WPARAM WParam, LPARAM LParam) {
  for (int I = 0; I < Count(); ++I)
    if (TVelSizer* S = GetSizers(I); S && S->HandleAllocated()) PostMessage(S->Handle(), Msg, WParam, LParam);
  if (Msg == VELM_SizerMoveEnd) NotifyMoved();
}

void TVelSizerList::NotifyMoved() {
  if (FDesignManager) FDesignManager->SizersMoved();
}

void TVelSizerList::NotifySizerModified() {
  if (FDesignManager) FDesignManager->SizersModified();
}

void TVelSizerList::RepaintAllSizers() { RepaintSizers(); }

void TVelSizerList::RepaintSizers() {
  for (int I = 0; I < Count(); ++I)
    if (TVelSizer* S = GetSizers(I)) S->Repaint();
}

void TVelSizerList::EndUpdate(bool Focus) {
  if (FUpdating == 0 || --FUpdating > 0) return;
  TVelSizer* S = FFocusPending;
  FFocusPending = nullptr;
  if (Focus && S && S->Control() && S->Control()->Parent()) S->SetFocus();
}

void TVelSizerList::SetAllEnabled(bool Value) {
  for (int I = 0; I < Count(); ++I)
    if (TVelSizer* S = GetSizers(I)) S->SetEnabled(Value);
}

}  // namespace vel
