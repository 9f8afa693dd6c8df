// One drag step of a whole selection on a real X server (run under Xvfb by
// scripts/bench): from the pointer motion injected with XTest to the frame
// handed to the server, with every sizer and control moved. The figure is
// wall-clock time, since the X server works in a process of its own.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>

#include "design_surface.h"
#include "examples/demo/x_input.h"
#include "velstudio/platform/backend/x11.h"

using namespace bench;

namespace {

bool ConnectX11() {
  // The server refuses connections for a moment after its last client left.
  for (int Try = 0; Try < 100; ++Try) {
    if (UseX11Backend()) return true;
    usleep(50 * 1000);
  }
  return false;
}

bool ButtonDown() { return (GetKeyState(VK_LBUTTON) & 0x8000) != 0; }

// Handles messages until the window system has seen the pointer at P (and the
// button as Down), then lets the paint pass run; false after two seconds.
bool Settle(TPoint P, bool Down) {
  const auto Start = std::chrono::steady_clock::now();
  for (;;) {
    Application()->ProcessMessages();
    TPoint At;
    GetCursorPos(At);
    if (At == P && ButtonDown() == Down) break;
    if (std::chrono::steady_clock::now() - Start > std::chrono::seconds(2)) return false;
    Backend().WaitEvents(1);
  }
  Application()->ProcessMessages();
  return true;
}

void BM_DragStepX11(benchmark::State& State) {
  const int N = int(State.range(0));
  State.counters["N"] = N;
  if (!std::getenv("DISPLAY") || (!IsX11Backend() && !ConnectX11())) {
    State.SkipWithError("no X display (scripts/bench runs this under Xvfb)");
    return;
  }
  demo::TXInput Input;
  if (!Input.Ok()) {
    State.SkipWithError("XTest is missing");
    return;
  }
  {
    TSurface S(N, false);
    if (!X11WaitExposed(S.Form->Handle(), 5000)) {
      State.SkipWithError("the form did not come up on the X server");
      return;
    }
    S.SelectAll();
    const TPoint Grip = S.Form->ClientToScreen(S.Grip());
    Input.MoveTo(Grip);
    Input.Button(demo::TXButton::Left, true);
    Input.Sync();
    if (!Settle(Grip, true)) State.SkipWithError("the press did not arrive");
    int Dx = 1;
    for (auto _ : State) {
      const TPoint To = Point(Grip.X + Dx, Grip.Y);
      const auto Start = std::chrono::steady_clock::now();
      Input.MoveTo(To);
      if (!Settle(To, true)) {
        State.SkipWithError("a step did not arrive");
        break;
      }
      State.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count());
      Dx = Dx == 1 ? 2 : 1;
    }
    const TPoint End = Point(Grip.X + (Dx == 1 ? 2 : 1), Grip.Y);
    Input.MoveTo(End);
    Input.Button(demo::TXButton::Left, false);
    Input.Sync();
    Settle(End, false);
    const int Moved = int(std::count_if(S.Controls.begin(), S.Controls.end(),
                                        [](TControl* C) { return (C->Left() - Margin) % CellW != 0; }));
    if (Moved != N) State.SkipWithError("not every control followed the drag");
  }
}

BENCHMARK(BM_DragStepX11)->Arg(1000)->Arg(5000)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
