/*
 * Implements name lookup for undo steps and the stack that records, settles, merges, trims and
 * applies them. Steps enter through Add, finish through Settle, and may merge into the step before
 * them in Landed. Trim bounds them by memory, and Step applies them after checking each one
 * against the stage. FMemory follows the MemorySize of every step held in either list, and each
 * change to a list adjusts it. Settle runs first in every reader, in Add and in Step, so only the
 * step recorded last can ever be unsettled.
 */
#include "velstudio/console/undo_stack.h"

#include "velstudio/console/design_center.h"
#include "velstudio/designer/life_watch_p.h"
#include "velstudio/designer/manager.h"
#include "velstudio/platform/rtl/sysutils.h"

namespace vel {

using namespace vel::platform;

// ------------------------------------------------------------------ context

TComponent* TVelUndoContext::Find(const std::string& Key) {
  // With no stage, every key fails, the empty one included.
  if (!FStage) return nullptr;
  if (Key.empty()) return FStage;
  // The index is built on the first non-empty key and kept until Invalidate, so components made,
  // renamed or destroyed in the meantime are not seen until then. try_emplace keeps the first of
  // two names that differ only in case.
  if (!FBuilt) {
    FIndex.clear();
    FIndex.reserve(std::size_t(FStage->ComponentCount()));
    for (int I = 0; I < FStage->ComponentCount(); ++I) {
      TComponent* C = FStage->Components(I);
      if (!C->Name().empty()) FIndex.try_emplace(LowerCase(C->Name()), C);
    }
    FBuilt = true;
  }
  const auto It = FIndex.find(LowerCase(Key));
  return It == FIndex.end() ? nullptr : It->second;
}

bool TVelUndoContext::KeyOf(const TComponent* Component, std::string& Key) const {
  if (!Component || !FStage) return false;
  if (Component == FStage) {
    Key.clear();
    return true;
  }
  // Only components the stage owns directly can be found again by Find, so anything owned
  // elsewhere, or without a name, gets no key.
  if (Component->Owner() != FStage || Component->Name().empty()) return false;
  Key = Component->Name();
  return true;
}

// ------------------------------------------------------------------ stack

TWinControl* TVelUndoStack::Stage() const { return FManager ? FManager->DesignStage() : nullptr; }

void TVelUndoStack::Push(std::unique_ptr<TVelUndoStep> Step) { Add(std::move(Step), true); }

void TVelUndoStack::PushUnsettled(std::unique_ptr<TVelUndoStep> Step) { Add(std::move(Step), false); }

// Settling the previous step first keeps the rule that only the last step is unsettled. Any new
// step makes the redo steps meaningless, so they are dropped and their memory is subtracted.
void TVelUndoStack::Add(std::unique_ptr<TVelUndoStep> Step, bool Settled) {
  if (!Step || !Recording()) return;
  Settle();
  for (const auto& S : FRedo) FMemory -= S->MemorySize();
  FRedo.clear();
  FMemory += Step->MemorySize();
  FUndo.push_back(std::move(Step));
  // An unsettled step is not offered to Landed: its outcome is unknown until Settle.
  FUnsettled = !Settled;
  if (Settled) Landed();
  Trim();
  Changed();
}

// This method is const because readers call it. It asks the last step for its outcome on the
// current stage. Example: a drag that ended where it began makes a geometry step return false, so
// the step is popped and FMemory loses its old size.
void TVelUndoStack::Settle() const {
  if (!FUnsettled) return;
  FUnsettled = false;
  if (FUndo.empty()) return;
  TVelUndoContext Context(Stage());
  const std::size_t Old = FUndo.back()->MemorySize();
  bool Keep = false;
  // An exception counts the same as a false return: the step is dropped rather than kept half
  // known.
  try {
    Keep = Context.Stage() && FUndo.back()->Settle(Context);
  } catch (const std::exception&) {
  }
  // The size is counted again because settling may change how much the step holds.
  FMemory -= Old;
  if (!Keep) {
    FUndo.pop_back();
    return;
  }
  FMemory += FUndo.back()->MemorySize();
  Landed();
}

void TVelUndoStack::Landed() const {
  // A burst (key moves on the same controls) goes on in the step before.
  if (FOpenBurst && FUndo.size() >= 2) {
    // Example: a second key move of the same controls that starts where the first ended is taken
    // into the first step. The second step is popped, and FMemory trades the earlier step's old
    // size for its new one.
    TVelUndoStep& Before = *FUndo[FUndo.size() - 2];
    const std::size_t Old = Before.MemorySize();
    if (Before.Absorb(*FUndo.back())) {
      FMemory -= FUndo.back()->MemorySize();
      FUndo.pop_back();
      FMemory = FMemory - Old + Before.MemorySize();
    }
  }
  // Each landed step opens a burst. Step and CloseBurst end it, so a step recorded after an undo
  // never merges into one from before the undo.
  FOpenBurst = true;
}

void TVelUndoStack::Clear() {
  if (FUndo.empty() && FRedo.empty()) return;
  FUndo.clear();
  FRedo.clear();
  FMemory = 0;
  FOpenBurst = false;
  FUnsettled = false;
  Changed();
}

void TVelUndoStack::SetMemoryLimit(std::size_t Value) {
  FMemoryLimit = Value;
  Trim();
}

// Example with a limit of 100 and steps of 60, 50 and 30 (140 in total): the 60 goes and 80
// remains. A single step of 500 still stays. A limit of 0 drops nothing.
void TVelUndoStack::Trim() const {
  if (FMemoryLimit == 0) return;
  // The oldest steps go first; the newest step to undo always stays.
  std::size_t Drop = 0;
  while (FMemory > FMemoryLimit && Drop + 1 < FUndo.size()) FMemory -= FUndo[Drop++]->MemorySize();
  if (Drop > 0) FUndo.erase(FUndo.begin(), FUndo.begin() + std::ptrdiff_t(Drop));
}

bool TVelUndoStack::Undo() { return Step(true); }

bool TVelUndoStack::Redo() { return Step(false); }

bool TVelUndoStack::Step(bool Undoing) {
  auto& From = Undoing ? FUndo : FRedo;
  auto& To = Undoing ? FRedo : FUndo;
  Settle();
  // FApplying refuses re-entry from events fired while a step is being applied.
  if (FApplying || From.empty()) return false;
  FOpenBurst = false;
  TWinControl* Stage = this->Stage();
  TVelUndoContext Context(Stage);
  if (!Stage || !From.back()->Matches(Context, Undoing)) {
    // The stage was changed outside the stack: this step, and every one
    // that would follow it in this direction, would act on the wrong state.
    for (const auto& S : From) FMemory -= S->MemorySize();
    From.clear();
    Changed();
    return false;
  }
  // The step leaves its list before it is applied, so if Apply throws, the step is in neither
  // list.
  std::unique_ptr<TVelUndoStep> S = std::move(From.back());
  From.pop_back();
  std::vector<TComponent*> Concerned;
  TVelDesignManager* Manager = FManager;
  // Deselecting or applying can destroy the manager, which holds this stack. The watch reports
  // that, and then nothing of the stack is touched again and true is returned.
  TLifeWatch Watch{Manager};
  FApplying = true;
  try {
    // The selection is made anew afterwards; dropped first, its sizers go at
    // once instead of one by one with the controls a step destroys.
    Manager->DeselectAll();
    if (!Watch.Alive(Manager)) return true;
    S->Apply(Context, Undoing, Concerned);
  } catch (...) {
    // Half applied: no step can be trusted any more.
    if (Watch.Alive(Manager)) {
      FApplying = false;
      FMemory -= S->MemorySize();
      Clear();
    }
    throw;
  }
  if (!Watch.Alive(Manager)) return true;
  FApplying = false;
  // The step only now joins the opposite list, ready to be taken the other way.
  To.push_back(std::move(S));
  SelectConcerned(Concerned);
  if (!Watch.Alive(Manager)) return true;
  Manager->SetDirty(true);
  Changed();
  return true;
}

// Duplicates are dropped and first-seen order is kept. If nothing is concerned, the stage is
// selected. A design center, when there is one, takes the selection so its elements follow;
// otherwise the manager sets the selection and refreshes its sizers.
void TVelUndoStack::SelectConcerned(const std::vector<TComponent*>& Concerned) {
  TComponentList List(false);
  for (TComponent* C : Concerned)
    if (List.IndexOf(C) < 0) List.Add(C);
  if (List.Count() == 0 && Stage()) List.Add(Stage());
  if (TVelDesignCenter* Center = FManager->ConsoleCenter()) {
    Center->SetSelCompList(&List);
    Center->Refresh();
  } else {
    FManager->SetSelectedComps(&List);
    FManager->RefreshSizers();
  }
}

void TVelUndoStack::Changed() {
  if (OnChange) OnChange(FManager);
}

}  // namespace vel
