// TVelWndProcProxy, TVelDesignWndProcProxy and TVelDesignWndProcProxyList.
#include "velstudio/designer/proxy.h"

#include "velstudio/designer/life_watch_p.h"
#include "velstudio/designer/manager.h"
#include "velstudio/designer/messages.h"
#include "velstudio/utils/wyn_sys_utils.h"

namespace vel {

using namespace vel::platform;

VEL_IMPLEMENT_CLASS(TVelWndProcProxy, "VelDesigner");
VEL_IMPLEMENT_CLASS(TVelDesignWndProcProxy, "VelDesigner");
VEL_IMPLEMENT_CLASS(TVelDesignWndProcProxyList, "VelDesigner");

// ============================================================ TVelWndProcProxy

TVelWndProcProxy::TVelWndProcProxy(TWinControl* Control) : FControl(std::make_unique<TComponentList>(false)) {
  // In the base constructor the virtual SetControl reaches only this class's version. Derived
  // proxies use the TDeferBind constructor and bind themselves.
  BindInitial(Control);
}

// Leaves the proxy unbound and unhooked until BindInitial runs.
TVelWndProcProxy::TVelWndProcProxy(TDeferBind) : FControl(std::make_unique<TComponentList>(false)) {}

TWinControl* TVelWndProcProxy::Control() const {
  return FControl->Count() > 0 ? static_cast<TWinControl*>(FControl->Items(0)) : nullptr;
}

// Binding goes through the virtual SetControl, so it runs once the most
// derived constructor has made the object whole.
void TVelWndProcProxy::BindInitial(TWinControl* Control) {
  FEnabled = true;
  SetControl(Control);
}

// Unhooks before the proxy's memory goes, so the window never calls into a freed instance.
TVelWndProcProxy::~TVelWndProcProxy() { TVelWndProcProxy::ReleaseNewWndProc(); }

// Passing the bound control again changes nothing, so the hook is not torn down. Otherwise the old
// hook is released while Control() still names the old control, because ReleaseNewWndProc reads it
// to decide whether to restore.
void TVelWndProcProxy::SetControl(TWinControl* Control) {
  if (Control == this->Control()) return;
  ReleaseNewWndProc();
  FControl->Clear();
  if (Control) FControl->Add(Control);
  FBound = Control;
  CreateNewWndProc();
}

// The instance routes every window message to the virtual ProxyWndMethod. The previous procedure
// is kept for passing messages on, and FHookedWnd records the window that was actually subclassed.
void TVelWndProcProxy::CreateNewWndProc() {
  TWinControl* C = Control();
  if (!C) return;
  const HWND Wnd = C->Handle();
  FNewWndProc = MakeObjectInstance([this](TMessage& Message) { ProxyWndMethod(Message); });
  FOldWndProc = reinterpret_cast<WNDPROC>(SetWindowLong(Wnd, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(FNewWndProc)));
  FHookedWnd = Wnd;
}

void TVelWndProcProxy::ReleaseNewWndProc() {
  if (!FNewWndProc) return;
  // A control being destroyed (or gone) has lost its window already: leave it alone.
  TWinControl* C = Control();
  // The old procedure is restored only while the window still exists and still runs this proxy's
  // procedure; a procedure installed later would otherwise be cut out. The instance is freed in
  // every case.
  if (C && !C->ComponentState().Contains(csDestroying) && IsWindow(FHookedWnd) &&
      reinterpret_cast<WNDPROC>(GetWindowLong(FHookedWnd, GWL_WNDPROC)) == FNewWndProc)
    SetWindowLong(FHookedWnd, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(FOldWndProc));
  FreeObjectInstance(FNewWndProc);
  FNewWndProc = nullptr;
  FOldWndProc = nullptr;
  FHookedWnd = nullptr;
}

// Unhooks and hooks again, so a control whose window was replaced is hooked on its current window.
void TVelWndProcProxy::Rebind() {
  ReleaseNewWndProc();
  CreateNewWndProc();
}

void TVelWndProcProxy::ProxyWndMethod(TMessage& Message) {
  if (!FHookedWnd || !Control()) return;
  Message.Result = CallWindowProc(FOldWndProc, FHookedWnd, Message.Msg, Message.WParam, Message.LParam);
}

// Uses only the window and procedure copied into the record, never the proxy, so it can run after
// the proxy is freed.
void TVelWndProcProxy::TPassOn::Call(TMessage& Message) const {
  // A freed procedure falls back to the default one inside CallWindowProc.
  if (IsWindow(Wnd)) Message.Result = CallWindowProc(Proc, Wnd, Message.Msg, Message.WParam, Message.LParam);
}

// ============================================================ TVelDesignWndProcProxy

TVelDesignWndProcProxy::TVelDesignWndProcProxy(TWinControl* Control) : TVelWndProcProxy(TDeferBind{}) {
  BindInitial(Control);
  // A windowed owner becomes the target of the selection messages that ProxyMouseDown sends.
  // Without one, no selection messages are sent.
  TakeTargetFromOwner(Control);
}

TVelDesignWndProcProxy::TVelDesignWndProcProxy(TDeferBind) : TVelWndProcProxy(TDeferBind{}) {}

void TVelDesignWndProcProxy::TakeTargetFromOwner(TWinControl* Control) {
  if (!Control) return;
  if (auto* Owner = dynamic_cast<TWinControl*>(Control->Owner())) FTargetControl = Owner;
}

// Ends an edit that is still running, which reports EndEmbedEdit to the manager, before the base
// destructor unhooks.
TVelDesignWndProcProxy::~TVelDesignWndProcProxy() { EndInLineEdit(); }

// A new control changes the proxy's key in its holding list, so that list's cached control index
// is invalidated.
void TVelDesignWndProcProxy::SetControl(TWinControl* Control) {
  TVelWndProcProxy::SetControl(Control);
  if (FHolder) FHolder->FControlIndex.Invalidate();
}

// Without a manager, only the csAcceptsControls style counts.
bool TVelDesignWndProcProxy::GetCanAcceptChild() const {
  return Control() && Control()->ControlStyle().Contains(csAcceptsControls) &&
         !(FDesignManager && FDesignManager->EmbedEditing());
}

// The point goes through screen coordinates so that each graphic child is tested in its own client
// coordinates. For example, (40,30) in C with C's client area at screen (100,200) gives (140,230);
// a child whose client area starts at (130,220) tests (10,10). The topmost graphic child wins.
TControl* TVelDesignWndProcProxy::GetSelectedGraphicCtrl(const TMessage& Message) const {
  TWinControl* C = Control();
  if (!C) return nullptr;
  const TPoint Screen = C->ClientToScreen(LParamToPoint(Message.LParam));
  for (int I = C->ControlCount() - 1; I >= 0; --I) {
    TControl* Child = C->Controls(I);
    if (!dynamic_cast<TGraphicControl*>(Child)) continue;
    if (PtInRect(Child->ClientRect(), Child->ScreenToClient(Screen))) return Child;
  }
  return nullptr;
}

// Turns off the proxy's interception and focuses the control so that typing reaches it.
void TVelDesignWndProcProxy::StartInLineEdit() {
  if (!Control()) return;
  SetEnbaled(false);
  FInLineEditing = true;
  Control()->SetFocus();
}

// Returns unless an edit is running, so the destructor and a repeated VELN_EndInlineEdit report
// EndEmbedEdit at most once per edit.
void TVelDesignWndProcProxy::EndInLineEdit() {
  if (!Control() || !FInLineEditing) return;
  SetEnbaled(true);
  FInLineEditing = false;
  if (FDesignManager) FDesignManager->EndEmbedEdit();
}

// While IsInterceptMsgs is false, only the watched messages reach the design handlers: focus loss
// and the end-edit message can end an edit, and moves and sizes still report to the parent. Every
// other message goes straight to the old procedure.
void TVelDesignWndProcProxy::ProxyWndMethod(TMessage& Message) {
  const UINT Msg = Message.Msg;
  const bool Watched = Msg == WM_KILLFOCUS || Msg == VELN_EndInlineEdit || Msg == WM_SETCURSOR || Msg == WM_SIZE ||
                       Msg == WM_MOVE || Msg == CM_FOCUSCHANGED;
  if (!IsInterceptMsgs() && !Watched) {
    TVelWndProcProxy::ProxyWndMethod(Message);
    return;
  }
  DesignDispatch(Message);
}

void TVelDesignWndProcProxy::DesignDispatch(TMessage& Message) {
  if (!Control()) return;
  const TPassOn PassOn = PassOnRecord();
  const UINT Msg = Message.Msg;
  switch (Msg) {
    // Hit-testing turns transparent, letting the click fall to the window beneath, in two cases:
    // while the manager rubber-bands over a control proxy, and while a palette insertion is
    // pending and this control cannot take the child. Otherwise Result stays zero.
    case WM_NCHITTEST:
      if (FDesignManager) {
        if (IsControlProxy() && FDesignManager->GetIsRubbering())
          Message.Result = HTTRANSPARENT;
        else if (FDesignManager->GetIsDynInsComp() && !GetCanAcceptChild())
          Message.Result = HTTRANSPARENT;
      }
      break;
    case WM_MOVE:
      ProxyMoved(Message);
      break;
    case WM_SIZE:
      ProxySized(Message);
      break;
    case WM_EXITSIZEMOVE:
      ProxyExitSizeMove(Message);
      break;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
      ProxyMouseDown(Message);
      break;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
      ProxyMouseUp(Message);
      break;
    case WM_LBUTTONDBLCLK:
      ProxyMouseDblClick(Message);
      break;
    case WM_MOUSEMOVE:
      ProxyMouseMove(Message);
      break;
    case WM_KILLFOCUS:
      ProxyKillFocus(Message);
      break;
    // Registered numbers are not constants, so they cannot be case labels and are compared here
    // instead.
    default:
      if (Msg == VELN_CtrlMoved) {
        ProxyVELNCtrlMoved(Message);
      } else if (Msg == VELN_StartInlineEdit) {
        StartInLineEdit();
        Message.Result = 1;
      } else if (Msg == VELN_EndInlineEdit) {
        EndInLineEdit();
        Message.Result = 1;
      }
      break;
  }
  // Any nonzero Result set by a handler consumes the message. Zero lets the control's own
  // procedure handle it.
  if (Message.Result != 0) return;
  // A handler's event may have freed this proxy: the control still gets the
  // message it did not consume.
  if (PassOn.ProxyGone())
    PassOn.Call(Message);
  else
    TVelWndProcProxy::ProxyWndMethod(Message);
}

// The unique name comes from the stage before the component exists. The component is created
// without an owner, so inserting it into the stage gives it one. For a click at (20,30) with zero
// size, Top is 30 and Left is 20, and the class's default size stays; only a 0x0 default becomes
// 50x50.
TComponent* TVelDesignWndProcProxy::DynCreateChildControl(TClass ComponentClass, TRect Rect) {
  if (!FDesignManager || !FDesignManager->DesignStage() || !ComponentClass) return nullptr;
  TWinControl* Stage = FDesignManager->DesignStage();
  const std::string Name = GetCompUniqueID(ComponentClass, Stage);
  TComponent* Component = ComponentClass->CreateComponent(nullptr);
  if (!Component) return nullptr;
  try {
    Component->SetName(Name);
    if (auto* C = dynamic_cast<TControl*>(Component)) {
      C->SetParent(Control());
      C->SetTop(Rect.Top);
      C->SetLeft(Rect.Left);
      if (Rect.Right - Rect.Left > 0) C->SetWidth(Rect.Right - Rect.Left);
      if (Rect.Bottom - Rect.Top > 0) C->SetHeight(Rect.Bottom - Rect.Top);
      if (C->Width() == 0 && C->Height() == 0) {
        C->SetWidth(50);
        C->SetHeight(50);
      }
      C->Show();
    }
  } catch (...) {
    // The component has no owner yet, so nothing else would free it.
    delete Component;
    throw;
  }
  // The insertion's reports run application events, which may destroy the
  // newcomer at once: then there is none to hand back.
  TLifeWatch Watch{Component};
  Stage->InsertComponent(Component);
  return Watch.Alive(Component) ? Component : nullptr;
}

void TVelDesignWndProcProxy::ProxyKillFocus(TMessage&) {}

void TVelDesignWndProcProxy::ProxyMouseDown(TMessage& Message) {
  TWinControl* C = Control();
  const TPoint Click = LParamToPoint(Message.LParam);
  // Palette insertion. Creating, reporting and selecting the component run
  // application events, which may stop designing (freeing this proxy),
  // destroy the manager or the component: each step checks what is left.
  if (FDesignManager && FDesignManager->GetIsDynInsComp() && GetCanAcceptChild() && Message.Msg == WM_LBUTTONDOWN) {
    // Set before any step, so the click counts as consumed even when a later step returns early.
    Message.Result = 301;
    TVelDesignManager* M = FDesignManager;
    TLifeWatch Watch{M};
    // Only the click point is given. Zero right and bottom leave the size to
    // DynCreateChildControl's defaults.
    TComponent* Component = DynCreateChildControl(M->GetDynInsCompClass(), TRect{Click.X, Click.Y, 0, 0});
    if (!Watch.Alive(M)) return;
    TLifeWatch ComponentWatch{Component};
    M->DynInsCompDone(Component);
    if (!Watch.Alive(M) || !ComponentWatch.Alive(Component)) return;
    if (auto* NewControl = dynamic_cast<TControl*>(Component))
      M->SelectControl(NewControl, TPoint{-1, -1}, csmSelect, false, true);
    return;
  }
  // Ctrl-click: up to the parent.
  if (Message.Result == 0 && (Message.WParam & MK_CONTROL)) {
    if (TWinControl* Parent = C->Parent()) {
      const TPoint P = Parent->ScreenToClient(C->ClientToScreen(Click));
      PostMessage(Parent->Handle(), Message.Msg, Message.WParam, PointToLParam(P));
    }
    Message.Result = 201;
  }
  // Selection: the position first, then the control, to the target.
  if (Message.Result == 0) {
    TWinControl* Target = FTargetControl;
    TMessage Copy = Message;
    Copy.Msg = VELM_ControlSelectedAtPos;
    Copy.Result = 0;
    if (Target) {
      Target->Broadcast(Copy);
      PostMessage(Target->Handle(), Copy.Msg, Copy.WParam, Copy.LParam);
    }
    if (TControl* Graphic = GetSelectedGraphicCtrl(Message)) {
      Copy.LParam = reinterpret_cast<LPARAM>(Graphic);
      Message.Result = 102;
    } else {
      Copy.LParam = reinterpret_cast<LPARAM>(static_cast<TControl*>(C));
      Message.Result = 101;
    }
    Copy.Msg = VELM_ControlSelected;
    Copy.WParam = Message.WParam;
    Copy.Result = 0;
    if (Target) {
      Target->Broadcast(Copy);
      PostMessage(Target->Handle(), Copy.Msg, Copy.WParam, Copy.LParam);
    }
  }
}

void TVelDesignWndProcProxy::ProxyMouseUp(TMessage&) {}

// Every mouse move is reported to the manager, with the shift state decoded from WParam.
void TVelDesignWndProcProxy::ProxyMouseMove(TMessage& Message) {
  if (FDesignManager)
    FDesignManager->EnvokeStageMouseMove(Control(), KeyDataToShiftState(Message.WParam), LParamToPoint(Message.LParam));
}

void TVelDesignWndProcProxy::ProxyMouseDblClick(TMessage&) {}

// Posts VELN_CtrlMoved to the parent's window, with the moved control in WParam and the original
// LParam. A proxied parent forwards it up through ProxyVELNCtrlMoved with the same WParam, so the
// report climbs the parent chain naming the control that first moved. Without a parent nothing is
// posted and Result stays zero, so the message passes on.
void TVelDesignWndProcProxy::PostMovedToParent(TMessage& Message, WPARAM Moved) {
  TWinControl* Parent = Control()->Parent();
  if (!Parent) return;
  PostMessage(Parent->Handle(), VELN_CtrlMoved, Moved, Message.LParam);
  Message.Result = 1;
}

void TVelDesignWndProcProxy::ProxyMoved(TMessage& Message) {
  PostMovedToParent(Message, reinterpret_cast<WPARAM>(static_cast<TControl*>(Control())));
}

void TVelDesignWndProcProxy::ProxySized(TMessage& Message) {
  PostMovedToParent(Message, reinterpret_cast<WPARAM>(static_cast<TControl*>(Control())));
}

void TVelDesignWndProcProxy::ProxyExitSizeMove(TMessage& Message) {
  PostMovedToParent(Message, reinterpret_cast<WPARAM>(static_cast<TControl*>(Control())));
}

void TVelDesignWndProcProxy::ProxyVELNCtrlMoved(TMessage& Message) { PostMovedToParent(Message, Message.WParam); }

// ============================================================ TVelDesignWndProcProxyList

class TVelDesignWndProcProxyList::TWatcher : public TComponent {
 public:
  explicit TWatcher(TVelDesignWndProcProxyList* List) : TComponent(nullptr), FList(List) {}
  void Watch(TComponent* Control) {
    if (Control) Control->FreeNotification(this);
  }

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override {
    TComponent::Notification(AComponent, Operation);
    if (Operation != opRemove) return;
    while (FList->GetControlIndex(AComponent) >= 0) FList->DelControl(AComponent);
  }

 private:
  TVelDesignWndProcProxyList* FList;
};

TVelDesignWndProcProxyList::TVelDesignWndProcProxyList() : FWatcher(std::make_unique<TWatcher>(this)) {}

TVelDesignWndProcProxyList::~TVelDesignWndProcProxyList() {
  // The proxies left in the list outlive it: none may report to it later.
  for (int I = 0; I < Count(); ++I)
    if (TVelDesignWndProcProxy* P = GetProxies(I); P && P->FHolder == this) P->FHolder = nullptr;
}

// Keeps each proxy's FHolder and entry count in step with list membership. An append at the end
// updates FControlIndex cheaply, and any other insert invalidates it. A proxy that moves into a
// second list marks both lists shared, and shared lists search linearly.
void TVelDesignWndProcProxyList::Notify(void* Ptr, TListNotification Action) {
  auto* P = static_cast<TVelDesignWndProcProxy*>(Ptr);
  if (Action == lnAdded) {
    if (FWatcher)
      if (TWinControl* Control = P->Control()) FWatcher->Watch(Control);
    if (P->FHolder && P->FHolder != this) {
      P->FHolder->FShared = true;
      FShared = true;
    }
    ++P->FListEntries;
    P->FHolder = this;
    if (Get(Count() - 1) == Ptr)
      FControlIndex.Appended(P->BoundComponent(), Count());
    else
      FControlIndex.Invalidate();
  } else {
    if (P->FListEntries > 0) --P->FListEntries;
    // In a shared list the holder is cleared on any removal, because the entry count spans lists.
    if ((P->FListEntries == 0 || FShared) && P->FHolder == this) P->FHolder = nullptr;
    FControlIndex.Removed(P->BoundComponent(), Count());
  }
  TList::Notify(Ptr, Action);
}

// With Unique, a control that is already proxied gives -1 and no proxy is created. A new proxy
// belongs to the list: DelProxy and ClearProxies delete it.
int TVelDesignWndProcProxyList::AddControl(TWinControl* Control, bool Unique) {
  if (Unique && GetControlIndex(Control) >= 0) return -1;
  return Add(new TVelDesignWndProcProxy(Control));
}

int TVelDesignWndProcProxyList::AddProxy(TVelDesignWndProcProxy* Proxy, bool Unique) {
  if (Unique && Proxy && GetControlIndex(Proxy->BoundComponent()) >= 0) return -1;
  return Add(Proxy);
}

// The cached index is trusted only while no proxy is shared. For example, proxies for A, B, A give
// index 0 for A, because the linear search returns the first match.
int TVelDesignWndProcProxyList::GetControlIndex(const TComponent* Control) const {
  if (!FShared) {
    return FControlIndex.Find(Control, Count(), [this](int I) -> std::optional<const TComponent*> {
      if (TVelDesignWndProcProxy* P = GetProxies(I)) return P->BoundComponent();
      return std::nullopt;
    });
  }
  for (int I = 0; I < Count(); ++I)
    if (TVelDesignWndProcProxy* P = GetProxies(I); P && P->BoundComponent() == Control) return I;
  return -1;
}

// The entry is removed before the proxy is deleted, so Notify still sees a whole proxy.
void TVelDesignWndProcProxyList::DelProxy(int Index) {
  TVelDesignWndProcProxy* P = GetProxies(Index);
  Delete(Index);
  delete P;
}

void TVelDesignWndProcProxyList::DelControl(const TComponent* Control) {
  if (const int Index = GetControlIndex(Control); Index >= 0) DelProxy(Index);
}

void TVelDesignWndProcProxyList::DelUnassignedProxies() {
  int I = 0;
  while (I < Count()) {
    TVelDesignWndProcProxy* P = GetProxies(I);
    if (!P || !P->Control())
      DelProxy(I);
    else
      ++I;
  }
}

// Each slot is emptied before its proxy is deleted, so the list never holds a freed proxy while a
// destructor runs.
void TVelDesignWndProcProxyList::ClearProxies() {
  for (int I = Count() - 1; I >= 0; --I) {
    TVelDesignWndProcProxy* P = GetProxies(I);
    Put(I, nullptr);
    delete P;
  }
  Clear();
}

void TVelDesignWndProcProxyList::SetAllEnabled(bool Value) {
  for (int I = Count() - 1; I >= 0; --I)
    if (TVelDesignWndProcProxy* P = GetProxies(I)) P->SetEnbaled(Value);
}

}  // namespace vel
