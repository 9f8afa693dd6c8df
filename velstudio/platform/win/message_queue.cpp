// Registered messages, posting, the queue and its retrieval order, the
// message loops and the timers.
#include <algorithm>
#include <limits>
#include <map>

#include "velstudio/platform/rtl/sysutils.h"
#include "velstudio/platform/win/window_system_p.h"

namespace vel::platform {

using namespace detail;

// --------------------------------------------------------- registered numbers

namespace {

// Two views of the same registrations. Names[i] is the number RegisteredMessageFirst + i in its
// first spelling, and ByKey maps the upper-cased name back to that number. Entries are only ever
// added.
struct TAtomTable {
  std::map<std::string, UINT> ByKey;  // key: the name in upper case
  std::vector<std::string> Names;     // index: number - RegisteredMessageFirst
};

// A function-local static, built on first use.
TAtomTable& Atoms() {
  static TAtomTable Table;
  return Table;
}

}  // namespace

// Names are compared without case, so registering "Foo" after "FOO" returns the same number. An
// empty name gets 0. New names take numbers in order: the first gets RegisteredMessageFirst, the
// next RegisteredMessageFirst + 1.
UINT RegisterWindowMessage(std::string_view Name) {
  if (Name.empty()) return 0;
  auto& T = Atoms();
  std::string Key = UpperCase(Name);
  if (auto It = T.ByKey.find(Key); It != T.ByKey.end()) return It->second;
  // This throws only once the next number would pass RegisteredMessageLast, so
  // RegisteredMessageLast itself is still handed out.
  if (RegisteredMessageFirst + T.Names.size() > RegisteredMessageLast)
    throw EOutOfResources("RegisterWindowMessage: no message numbers left");
  UINT Number = UINT(RegisteredMessageFirst + T.Names.size());
  T.ByKey.emplace(std::move(Key), Number);
  T.Names.emplace_back(Name);
  return Number;
}

// Clipboard formats share the message table, so a format and a message with the same name get the
// same number.
UINT RegisterClipboardFormat(std::string_view Name) { return RegisterWindowMessage(Name); }

std::string GetClipboardFormatName(UINT Format) {
  auto& T = Atoms();
  // Numbers below the registered range, or not yet handed out, give an empty name.
  if (Format < RegisteredMessageFirst || Format - RegisteredMessageFirst >= T.Names.size()) return {};
  return T.Names[Format - RegisteredMessageFirst];
}

// -------------------------------------------------------------------- posting

bool PostMessage(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
  // Nothing is queued for a handle that is not a live window. The time and cursor position are
  // stamped at posting, not at retrieval.
  if (!IsWindow(Wnd)) return false;
  auto& S = WS();
  S.Posted.push_back(MSG{Wnd, Msg, WParam, LParam, GetTickCount(), S.CursorPos});
  return true;
}

// Quit is a flag, not a queued message, so a second call only replaces the code. It is reported
// after the posted, routed and raw queues are empty.
void PostQuitMessage(int ExitCode) {
  WS().QuitPosted = true;
  WS().QuitCode = ExitCode;
}

void PostInputEvent(const TInputEvent& Event) {
  TInputEvent E = Event;
  // A time of 0 means "now".
  if (E.Time == 0) E.Time = GetTickCount();
  WS().RawInput.push_back(E);
}

void InjectMouseMove(HWND Top, TPoint Pos, DWORD Time) {
  TInputEvent E;
  E.Kind = TInputKind::MouseMove;
  E.Window = Top;
  E.Pos = Pos;
  E.Time = Time;
  PostInputEvent(E);
}

void InjectMouseButton(HWND Top, TInputButton Button, bool Down, TPoint Pos, DWORD Time) {
  TInputEvent E;
  E.Kind = Down ? TInputKind::ButtonDown : TInputKind::ButtonUp;
  E.Window = Top;
  E.Pos = Pos;
  E.Button = Button;
  E.Time = Time;
  PostInputEvent(E);
}

void InjectMouseWheel(HWND Top, TPoint Pos, int Delta, DWORD Time) {
  TInputEvent E;
  E.Kind = TInputKind::Wheel;
  E.Window = Top;
  E.Pos = Pos;
  E.WheelDelta = Delta;
  E.Time = Time;
  PostInputEvent(E);
}

// Key events carry no window, and a character only on key down.
void InjectKey(UINT Key, bool Down, char32_t Char) {
  TInputEvent E;
  E.Kind = Down ? TInputKind::KeyDown : TInputKind::KeyUp;
  E.Key = Key;
  E.Char = Down ? Char : 0;
  PostInputEvent(E);
}

namespace detail {

// Raw input is left alone: it is not routed to a window yet.
void PurgeMessages(HWND Wnd) {
  auto& S = WS();
  std::erase_if(S.Posted, [Wnd](const MSG& M) { return M.hwnd == Wnd; });
  std::erase_if(S.Ready, [Wnd](const MSG& M) { return M.hwnd == Wnd; });
}

// PollSkips and the idle handler survive a reset.
void ResetQueue() {
  auto& S = WS();
  S.Posted.clear();
  S.Ready.clear();
  S.RawInput.clear();
  S.QuitPosted = false;
  S.QuitCode = 0;
  S.Timers.clear();
}

// ------------------------------------------------------------------------ timers

void KillTimersOf(HWND Wnd) {
  std::erase_if(WS().Timers, [Wnd](const TTimer& T) { return T.Wnd == Wnd; });
}

// The signed difference keeps working across tick wraparound. For example, Due = 5 and Now =
// 0xFFFFFFF0 give 21 ms. An overdue timer gives 0, and no timers give the DWORD maximum, which
// WaitMessage treats as no timeout.
DWORD NextTimerDelay() {
  DWORD Now = GetTickCount();
  DWORD Best = std::numeric_limits<DWORD>::max();
  for (const TTimer& T : WS().Timers) {
    auto Left = std::int32_t(T.Due - Now);
    Best = std::min(Best, Left <= 0 ? DWORD(0) : DWORD(Left));
  }
  return Best;
}

// Picks the earliest-due overdue timer. It is rescheduled from Now rather than from its old due
// time, so missed periods are not delivered in a burst. An Elapse of 0 counts as 1 ms.
bool TakeDueTimer(MSG& Msg) {
  DWORD Now = GetTickCount();
  TTimer* Due = nullptr;
  for (TTimer& T : WS().Timers)
    if (std::int32_t(T.Due - Now) <= 0 && (!Due || std::int32_t(T.Due - Due->Due) < 0)) Due = &T;
  if (!Due) return false;
  Due->Due = Now + std::max<UINT>(Due->Elapse, 1);
  Msg = MSG{Due->Wnd, WM_TIMER, Due->Id, 0, Now, WS().CursorPos};
  return true;
}

}  // namespace detail

// Returns 0 for a dead window. A timer with the same window and Id is restarted with the new
// period instead of being added twice.
UINT_PTR SetTimer(HWND Wnd, UINT_PTR Id, UINT Elapse) {
  if (!IsWindow(Wnd)) return 0;
  auto& Timers = WS().Timers;
  DWORD Due = GetTickCount() + std::max<UINT>(Elapse, 1);
  for (TTimer& T : Timers)
    if (T.Wnd == Wnd && T.Id == Id) {
      T.Elapse = Elapse;
      T.Due = Due;
      return Id;
    }
  Timers.push_back(TTimer{Wnd, Id, Elapse, Due});
  return Id;
}

// True only when a timer was removed.
bool KillTimer(HWND Wnd, UINT_PTR Id) {
  return std::erase_if(WS().Timers, [&](const TTimer& T) { return T.Wnd == Wnd && T.Id == Id; }) > 0;
}

DWORD GetTickCount() { return Backend().TickCount(); }

UINT GetDoubleClickTime() { return 500; }

// ------------------------------------------------------------------- retrieval

bool PeekMessage(MSG& Msg, UINT RemoveMsg) {
  auto& S = WS();
  // Retrieval order is posted messages, routed input, raw input, quit, one paint pass, then
  // timers. Without PM_REMOVE, messages and timers stay queued, but raw input is still taken and
  // routed.
  bool Remove = RemoveMsg & PM_REMOVE;
  // Native events wait behind the posted messages anyway: they are read when
  // the queues are empty (a read is a system call, and a drag step of N
  // sizers posts N messages), and at least every 64th call, so that the
  // connection is served while posted messages keep coming.
  if ((S.Posted.empty() && S.Ready.empty()) || ++S.PollSkips >= 64) {
    S.PollSkips = 0;
    Backend().PollEvents();
  }
  bool Painted = false;
  for (;;) {
    if (!S.Posted.empty()) {
      Msg = S.Posted.front();
      if (Remove) S.Posted.pop_front();
      return true;
    }
    if (!S.Ready.empty()) {
      Msg = S.Ready.front();
      if (Remove) S.Ready.pop_front();
      return true;
    }
    if (!S.RawInput.empty()) {
      TInputEvent E = S.RawInput.front();
      S.RawInput.pop_front();
      RouteRawInput(E);
      // Routing may have queued messages, so the order is checked again from the top.
      continue;
    }
    if (S.QuitPosted) {
      // WM_QUIT has no window; wParam carries the exit code.
      Msg = MSG{nullptr, WM_QUIT, WPARAM(S.QuitCode), 0, GetTickCount(), S.CursorPos};
      if (Remove) S.QuitPosted = false;
      return true;
    }
    // Painting happens here, once per call, so a window that invalidates
    // itself while painting cannot keep the caller in this loop.
    if (!Painted && AnyTopLevelNeedsPaint()) {
      Painted = true;
      PaintAllTopLevels();
      continue;
    }
    if (Remove && TakeDueTimer(Msg)) return true;
    // Peeking reports the first overdue timer in list order and leaves its due time as it is.
    if (!Remove && NextTimerDelay() == 0) {
      // Report the timer without consuming it.
      for (const TTimer& T : S.Timers)
        if (std::int32_t(T.Due - GetTickCount()) <= 0) {
          Msg = MSG{T.Wnd, WM_TIMER, T.Id, 0, GetTickCount(), S.CursorPos};
          return true;
        }
    }
    return false;
  }
}

bool WaitMessage() {
  auto& S = WS();
  // Anything already pending returns at once, without asking the backend.
  if (!S.Posted.empty() || !S.Ready.empty() || !S.RawInput.empty() || S.QuitPosted || AnyTopLevelNeedsPaint())
    return true;
  DWORD Delay = NextTimerDelay();
  if (Delay == 0) return true;
  // Waits are capped at 2^30 ms; -1 waits with no limit.
  int Timeout = Delay == std::numeric_limits<DWORD>::max() ? -1 : int(std::min<DWORD>(Delay, 1 << 30));
  if (Backend().WaitEvents(Timeout)) return true;
  if (S.IdleHandler) {
    // The handler is copied so it stays alive if it replaces itself through SetIdleHandler.
    std::function<bool()> Handler = S.IdleHandler;
    return Handler();
  }
  return false;
}

bool GetMessage(MSG& Msg) {
  for (;;) {
    // False on WM_QUIT, with Msg holding it.
    if (PeekMessage(Msg, PM_REMOVE)) return Msg.message != WM_QUIT;
    if (!WaitMessage()) {
      // False when the wait ended idle and the idle handler returned false or was not set; Msg is
      // then cleared.
      Msg = MSG{};
      return false;
    }
  }
}

LRESULT DispatchMessage(const MSG& Msg) {
  // Window-less messages such as WM_QUIT go nowhere and give 0. Others are sent synchronously.
  if (!Msg.hwnd) return 0;
  return SendMessage(Msg.hwnd, Msg.message, Msg.wParam, Msg.lParam);
}

void ProcessMessages() {
  MSG Msg;
  while (PeekMessage(Msg, PM_REMOVE)) {
    if (Msg.message == WM_QUIT) {
      // Leave it for the outer loop.
      PostQuitMessage(int(Msg.wParam));
      return;
    }
    DispatchMessage(Msg);
  }
}

// An empty function disables the handler. Its result becomes WaitMessage's result, so returning
// true keeps GetMessage looping.
void SetIdleHandler(std::function<bool()> Handler) { WS().IdleHandler = std::move(Handler); }

}  // namespace vel::platform
