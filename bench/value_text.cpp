// The object inspector's values for a large selection: the common value text
// of every published property of 100 selected buttons, as the inspector
// reads them to fill its rows.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "velstudio/inspector/ObjInspect.h"
#include "velstudio/platform/backend/headless.h"
#include "velstudio/platform/controls/forms.h"
#include "velstudio/platform/controls/menus.h"
#include "velstudio/platform/controls/stdctrls.h"

using namespace vel::platform;
using namespace vel;

namespace {

void BM_ValueTextOf100Buttons(benchmark::State& State) {
  UseHeadlessBackend();
  auto* Form = new TForm(Application());
  Form->SetBounds(0, 0, 800, 600);
  auto* Menu = new TPopupMenu(Form);
  Menu->SetName("PopupMenu1");
  TObjectList Selection(false);
  for (int I = 0; I < 100; ++I) {
    auto* B = new TButton(Form);
    B->SetParent(Form);
    B->SetName("Button" + std::to_string(I + 1));
    B->SetBounds(10 + (I % 10) * 70, 10 + (I / 10) * 30, 65, 25);
    B->SetPopupMenu(Menu);
    Selection.Add(B);
  }
  const std::vector<PPropInfo> Props = GetPropList(TButton::StaticClass()->ClassInfo());
  std::size_t Length = 0;
  for (auto _ : State) {
    for (PPropInfo P : Props) Length += GetPropertyValueStr(&Selection, P).size();
  }
  benchmark::DoNotOptimize(Length);
  State.counters["properties"] = double(Props.size());
  DoneApplication();
}
BENCHMARK(BM_ValueTextOf100Buttons)->Unit(benchmark::kMillisecond);

}  // namespace
