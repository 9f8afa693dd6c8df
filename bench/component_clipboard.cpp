// Copy and paste of a large selection through the design center: 1000
// selected controls of mixed classes on a designed stage, with the manager,
// the tree view and the inspector attached. Pasting includes everything a
// paste causes: naming, proxies, the selection relays and the sizers.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "velstudio/console/design_center.h"
#include "velstudio/console/wyn_clipbrd_utils.h"
#include "velstudio/designer/manager.h"
#include "velstudio/inspector/obj_inspect.h"
#include "velstudio/palette/comp_tree_view.h"
#include "velstudio/platform/backend/headless.h"
#include "velstudio/platform/controls/extctrls.h"
#include "velstudio/platform/controls/forms.h"
#include "velstudio/platform/controls/stdctrls.h"
#include "velstudio/platform/win/backend.h"

using namespace vel::platform;
using namespace vel;

namespace {

constexpr int CellW = 20, CellH = 14;

/// A designed stage holding N controls on a grid, all selected in the center.
class TSelection {
 public:
  explicit TSelection(int N) {
    UseHeadlessBackend();
    const int Cols = int(std::ceil(std::sqrt(double(N))));
    Form = new TForm(Application());
    Form->SetName("Form1");
    Form->SetBounds(0, 0, Cols * CellW + 40, (N / Cols + 1) * CellH + 40);
    Form->Show();
    Stage = new TPanel(Form);
    Stage->SetName("Stage");
    Stage->SetParent(Form);
    Stage->SetBounds(5, 5, Cols * CellW + 20, (N / Cols + 1) * CellH + 20);
    for (int I = 0; I < N; ++I) {
      TControl* C = nullptr;
      switch (I % 3) {
        case 0:
          C = new TButton(Stage);
          break;
        case 1:
          C = new TEdit(Stage);
          break;
        default:
          C = new TLabel(Stage);
          break;
      }
      C->SetParent(Stage);
      C->SetBounds((I % Cols) * CellW, (I / Cols) * CellH, CellW - 2, CellH - 2);
    }
    Manager = new TVelDesignManager(Form);
    Manager->SetDesignStage(Stage);
    Center = new TVelDesignCenter(Form);
    Center->SetDesignManager(Manager);
    Center->SetCompTreeView(new TVelCompTreeView(Form));
    Center->SetObjInspector(new TWynObjInspector(Form));
    Manager->SetIsDesigning(true);
    Application()->ProcessMessages();
    for (int I = 0; I < Stage->ComponentCount(); ++I)
      if (dynamic_cast<TControl*>(Stage->Components(I))) Selected.push_back(Stage->Components(I));
    SelectAll();
  }
  ~TSelection() {
    DoneApplication();
    ResetWindowSystem();
  }
  void SelectAll() {
    Center->SelCompList()->Clear();
    for (TComponent* C : Selected) Center->SelCompList()->Add(C);
    Center->ConsoleCompListChanged();
  }
  /// Destroys what was pasted after the original controls.
  void DropPasted() {
    while (Stage->ComponentCount() > 0 && Stage->ComponentCount() > int(Selected.size()) + Extra)
      delete Stage->Components(Stage->ComponentCount() - 1);
  }

  TForm* Form;
  TPanel* Stage;
  TVelDesignManager* Manager;
  TVelDesignCenter* Center;
  std::vector<TComponent*> Selected;
  int Extra = 0;
};

void BM_CopySelection(benchmark::State& State) {
  TSelection S(int(State.range(0)));
  for (auto _ : State) S.Center->CopySelComps();
  State.SetItemsProcessed(State.iterations() * State.range(0));
}
BENCHMARK(BM_CopySelection)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_PasteSelection(benchmark::State& State) {
  TSelection S(int(State.range(0)));
  S.Center->CopySelComps();
  S.Extra = S.Stage->ComponentCount() - int(S.Selected.size());
  for (auto _ : State) {
    benchmark::DoNotOptimize(S.Center->PasteComps());
    State.PauseTiming();
    S.DropPasted();
    S.SelectAll();
    State.ResumeTiming();
  }
  State.SetItemsProcessed(State.iterations() * State.range(0));
}
BENCHMARK(BM_PasteSelection)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
