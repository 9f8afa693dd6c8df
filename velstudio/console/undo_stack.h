// The undo stack of a design session: each design command recorded as one
// step that holds only what the command changed, undone and redone in order.
//
// Steps name components by their Name on the design stage (the stage itself
// by an empty key), never by address: a deletion undone brings back new
// objects under the same names, and the steps around it find them. Before a
// step is applied it checks that the stage holds exactly the state it expects
// (bounds, order, values, which components exist); a change made outside the
// stack that breaks this makes the stack stop short: that step and the ones
// beyond it are dropped instead of being applied to the wrong state.
#pragma once

#include "velstudio/export.h"

#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "velstudio/platform/controls/controls.h"
#include "velstudio/platform/rtl/component.h"

namespace vel {

class TVelDesignManager;

/// \brief Finds the components of a stage by the keys steps store.
class VEL_EXPORT TVelUndoContext {
 public:
  explicit TVelUndoContext(platform::TWinControl* Stage) : FStage(Stage) {}
  platform::TWinControl* Stage() const { return FStage; }
  /// The stage for an empty key, else the stage's component of that name
  /// (ASCII case ignored), or none. Lookups are O(1) after the first.
  platform::TComponent* Find(const std::string& Key);
  /// Forgets the lookup table (after components were made or destroyed).
  void Invalidate() { FBuilt = false; }
  /// The key of Component: empty for the stage, its Name for a component the
  /// stage owns; false for anything else (and for a nameless component).
  bool KeyOf(const platform::TComponent* Component, std::string& Key) const;

 private:
  platform::TWinControl* FStage;
  std::unordered_map<std::string, platform::TComponent*> FIndex;
  bool FBuilt = false;
};

/// \brief One recorded design command.
class VEL_EXPORT TVelUndoStep {
 public:
  virtual ~TVelUndoStep() = default;
  /// The memory the step holds, in bytes (an estimate that counts its data).
  virtual std::size_t MemorySize() const = 0;
  /// True when the stage is in the state the step leaves (Undoing) or the
  /// state it starts from (not Undoing), so that applying it is exact.
  virtual bool Matches(TVelUndoContext& Context, bool Undoing) const = 0;
  /// Takes the stage back (Undoing) or forward again; Concerned receives the
  /// components the step is about, to be selected afterwards.
  virtual void Apply(TVelUndoContext& Context, bool Undoing, std::vector<platform::TComponent*>& Concerned) = 0;
  /// Takes Next, recorded right after this step, into this one when both
  /// form one gesture (a burst of key moves); false when they do not.
  virtual bool Absorb(const TVelUndoStep& Next) {
    (void)Next;
    return false;
  }
  /// A step recorded while its command still runs (a drag whose followers
  /// end through posted messages) reads the command's outcome here; false
  /// when the command changed nothing after all.
  virtual bool Settle(TVelUndoContext& Context) {
    (void)Context;
    return true;
  }
};

/// \brief The steps of a design session, held by the design manager (and
/// reached through the design center).
///
/// Unlimited in depth; the oldest steps go once the steps together hold more
/// than MemoryLimit bytes. Applying a step selects what it concerns, marks
/// the design dirty and lets the center's elements follow.
class VEL_EXPORT TVelUndoStack {
 public:
  explicit TVelUndoStack(TVelDesignManager* Manager) : FManager(Manager) {}
  TVelUndoStack(const TVelUndoStack&) = delete;
  TVelUndoStack& operator=(const TVelUndoStack&) = delete;

  bool CanUndo() const {
    Settle();
    return !FUndo.empty();
  }
  bool CanRedo() const {
    Settle();
    return !FRedo.empty();
  }
  int UndoCount() const {
    Settle();
    return int(FUndo.size());
  }
  int RedoCount() const {
    Settle();
    return int(FRedo.size());
  }
  /// Takes back the last step; false when there is none or the stage no
  /// longer holds the state it left (then it and every older step are
  /// dropped).
  bool Undo();
  /// Repeats the last step taken back; false when there is none or the stage
  /// is not in the state it expects (then every step to redo is dropped).
  bool Redo();
  void Clear();

  /// Records a step that has just been done; the steps to redo are dropped.
  /// Ignored while a step is being applied or recording is suspended.
  void Push(std::unique_ptr<TVelUndoStep> Step);
  /// Records a step whose command goes on after this call; it settles (see
  /// TVelUndoStep::Settle) at the next use of the stack, or at Settle.
  void PushUnsettled(std::unique_ptr<TVelUndoStep> Step);
  /// Settles the step recorded last, when it has not settled yet.
  void Settle() const;
  /// True while steps are recorded (not while one is applied, nor while
  /// suspended).
  bool Recording() const { return !FApplying && FSuspended == 0 && FManager != nullptr; }
  /// Suspends recording until the matching ResumeRecording (nests).
  void SuspendRecording() { ++FSuspended; }
  void ResumeRecording() {
    if (FSuspended > 0) --FSuspended;
  }
  /// Ends a burst of key moves: the next one starts a step of its own.
  void CloseBurst() { FOpenBurst = false; }
  /// True while the step recorded last has not settled.
  bool Unsettled() const { return FUnsettled; }

  std::size_t MemoryUsed() const { return FMemory; }
  std::size_t MemoryLimit() const { return FMemoryLimit; }
  /// 0 means no bound.
  void SetMemoryLimit(std::size_t Value);

  /// Fired after every change of the steps (recorded, undone, redone, dropped).
  platform::TNotifyEvent OnChange;

  TVelDesignManager* Manager() const { return FManager; }
  /// The manager's stage, or none.
  platform::TWinControl* Stage() const;

 private:
  bool Step(bool Undoing);
  void Add(std::unique_ptr<TVelUndoStep> Step, bool Settled);
  /// The step recorded last is complete: the one before may take it in.
  void Landed() const;
  void Trim() const;
  void Changed();
  void SelectConcerned(const std::vector<platform::TComponent*>& Concerned);

  TVelDesignManager* FManager;
  // Mutable: reading the stack settles the step recorded last.
  mutable std::vector<std::unique_ptr<TVelUndoStep>> FUndo;
  std::vector<std::unique_ptr<TVelUndoStep>> FRedo;
  mutable std::size_t FMemory = 0;
  std::size_t FMemoryLimit = std::size_t(256) << 20;
  bool FApplying = false;
  int FSuspended = 0;
  mutable bool FOpenBurst = false;
  mutable bool FUnsettled = false;
};

}  // namespace vel
