// The value list editor with 10,000 rows and the tree view with 5,000 nodes
// on the headless window system: building them (rows or nodes made, laid
// out and painted once), one scroll step and one repaint. Each figure ends
// with the window painted, so it is what a user waits for. Goals: building
// within 20 ms, a scroll step or a repaint within 2 ms.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "velstudio/platform/backend/headless.h"
#include "velstudio/platform/controls/forms.h"
#include "velstudio/platform/controls/treeview.h"
#include "velstudio/platform/controls/valedit.h"
#include "velstudio/platform/win/backend.h"

using namespace vel::platform;

namespace {

constexpr int GridRows = 10000;
constexpr int TreeParents = 50, TreeChildren = 99;  // 5,000 nodes

/// A shown form of the size of an inspector or a component tree.
TForm* NewForm() {
  UseHeadlessBackend();
  auto* F = new TForm(Application());
  F->SetBounds(0, 0, 320, 640);
  F->Show();
  Application()->ProcessMessages();
  return F;
}

void Paint(TWinControl* C) { UpdateWindow(C->Handle()); }

// ------------------------------------------------------------------- the grid

struct TGridScene {
  TForm* Form = NewForm();
  TValueListEditor* Grid;
  std::vector<std::string> Rows;

  TGridScene() {
    Grid = new TValueListEditor(Form);
    Grid->SetParent(Form);
    Grid->SetBounds(0, 0, 300, 600);
    Grid->SetDisplayOptions({doAutoColResize, doKeyColFixed});
    for (int I = 0; I < GridRows; ++I) Rows.push_back("Property" + std::to_string(I) + "=Value " + std::to_string(I));
  }
  ~TGridScene() {
    DoneApplication();
    ResetWindowSystem();
  }
  /// Rewrites every row as the inspector does: cleared and written again, each row with its properties.
  void Fill() {
    TValueListStrings* S = Grid->Strings();
    S->BeginUpdate();
    S->Clear();
    for (int I = 0; I < GridRows; ++I) {
      S->Add(Rows[size_t(I)]);
      if (I % 3 == 0) Grid->ItemProps(I)->SetEditStyle(esPickList);
    }
    S->EndUpdate();
  }
};

void BM_GridBuild(benchmark::State& State) {
  TGridScene Scene;
  for (auto _ : State) {
    Scene.Fill();
    Paint(Scene.Grid);
  }
  State.counters["rows"] = Scene.Grid->RowCount();
}
BENCHMARK(BM_GridBuild)->Unit(benchmark::kMillisecond);

void BM_GridScrollStep(benchmark::State& State) {
  TGridScene Scene;
  Scene.Fill();
  Paint(Scene.Grid);
  int Top = 0;
  for (auto _ : State) {
    Top = Top + 1 < GridRows - 100 ? Top + 1 : 0;
    Scene.Grid->SetTopRow(Top);
    Paint(Scene.Grid);
  }
}
BENCHMARK(BM_GridScrollStep)->Unit(benchmark::kMicrosecond);

void BM_GridRepaint(benchmark::State& State) {
  TGridScene Scene;
  Scene.Fill();
  Scene.Grid->SetTopRow(GridRows / 2);
  Paint(Scene.Grid);
  for (auto _ : State) {
    Scene.Grid->Invalidate();
    Paint(Scene.Grid);
  }
}
BENCHMARK(BM_GridRepaint)->Unit(benchmark::kMicrosecond);

// ------------------------------------------------------------------- the tree

struct TTreeScene {
  TForm* Form = NewForm();
  TTreeView* Tree;

  TTreeScene() {
    Tree = new TTreeView(Form);
    Tree->SetParent(Form);
    Tree->SetBounds(0, 0, 300, 600);
    Tree->SetMultiSelect(true);
  }
  ~TTreeScene() {
    DoneApplication();
    ResetWindowSystem();
  }
  /// Rebuilds all nodes as the component tree does: cleared, added, the parents expanded.
  void Fill() {
    TTreeNodes* Items = Tree->Items();
    Items->BeginUpdate();
    Items->Clear();
    for (int P = 0; P < TreeParents; ++P) {
      TTreeNode* Parent = Items->AddChildObject(nullptr, "Panel" + std::to_string(P), nullptr);
      for (int C = 0; C < TreeChildren; ++C)
        Items->AddChildObject(Parent, "Control" + std::to_string(P * TreeChildren + C), nullptr);
      Parent->SetExpanded(true);
    }
    Items->EndUpdate();
  }
};

void BM_TreeBuild(benchmark::State& State) {
  TTreeScene Scene;
  for (auto _ : State) {
    Scene.Fill();
    Paint(Scene.Tree);
  }
  State.counters["nodes"] = Scene.Tree->Items()->Count();
}
BENCHMARK(BM_TreeBuild)->Unit(benchmark::kMillisecond);

void BM_TreeScrollStep(benchmark::State& State) {
  TTreeScene Scene;
  Scene.Fill();
  Paint(Scene.Tree);
  const int Last = Scene.Tree->VisibleNodeCount() - 100;
  int Top = 0;
  for (auto _ : State) {
    Top = Top + 1 < Last ? Top + 1 : 0;
    Scene.Tree->SetTopItem(Scene.Tree->VisibleNode(Top));
    Paint(Scene.Tree);
  }
}
BENCHMARK(BM_TreeScrollStep)->Unit(benchmark::kMicrosecond);

void BM_TreeRepaint(benchmark::State& State) {
  TTreeScene Scene;
  Scene.Fill();
  Scene.Tree->SetTopItem(Scene.Tree->VisibleNode(2500));
  Paint(Scene.Tree);
  for (auto _ : State) {
    Scene.Tree->Invalidate();
    Paint(Scene.Tree);
  }
}
BENCHMARK(BM_TreeRepaint)->Unit(benchmark::kMicrosecond);

}  // namespace
