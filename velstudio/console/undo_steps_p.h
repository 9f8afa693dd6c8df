// The kinds of undo steps and the recorders that make them around a design
// command. Private to the library.
//
// A recorder is made right before a command runs: it notes the part of the
// state the command may change (bounds of the controls it moves, their
// positions among their siblings, the values of a component's properties, the
// stage's component set) and, when the command is over, records a step with
// what actually changed, or nothing when nothing did.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "velstudio/console/undo_stack.h"
#include "velstudio/designer/life_watch_p.h"
#include "velstudio/platform/rtl/typinfo.h"

namespace vel {
class TVelDesignCenter;
}

namespace vel::undo {

/// The design manager of a design center given as a component, or none.
TVelDesignManager* ManagerOf(platform::TComponent* Center);
/// The components of an object list.
std::vector<platform::TComponent*> ComponentsOf(const platform::TObjectList* List);

/// The undo stack of Manager while it records, or none.
TVelUndoStack* RecordingStack(TVelDesignManager* Manager);
/// The undo stack of Center's manager while it records, or none.
TVelUndoStack* RecordingStack(TVelDesignCenter* Center);

/// \brief Records the bounds (and font heights) of controls around a command
/// that moves, sizes, aligns, scales or flips them.
class TGeometryRecord {
 public:
  /// Notes the controls of Controls, with their child controls when Deep.
  /// A Burst step merges with the burst step before it on the same controls.
  TGeometryRecord(TVelDesignManager* Manager, const std::vector<platform::TControl*>& Controls, bool Deep,
                  bool Burst = false);
  ~TGeometryRecord();
  TGeometryRecord(const TGeometryRecord&) = delete;
  TGeometryRecord& operator=(const TGeometryRecord&) = delete;

  struct TItem {
    std::string Key;
    platform::TRect Bounds;
    int FontHeight;
  };

 private:
  TVelDesignManager* FManager;
  TLifeWatch FWatch;
  std::vector<TItem> FBefore;
  bool FBurst;
};

/// \brief Records the positions of components among their parent's controls
/// and in the stage's component list around a command that reorders them.
class TOrderRecord {
 public:
  TOrderRecord(TVelDesignManager* Manager, const std::vector<platform::TComponent*>& Components);
  ~TOrderRecord();
  TOrderRecord(const TOrderRecord&) = delete;
  TOrderRecord& operator=(const TOrderRecord&) = delete;

  struct TItem {
    std::string Key;
    std::string ParentKey;  // meaningful for a control with a parent only
    bool HasParent;
    int ChildPos;
    int CompIndex;
  };

 private:
  TVelDesignManager* FManager;
  TLifeWatch FWatch;
  std::vector<TItem> FBefore;
};

/// \brief Records the published property values of components around a
/// command that edits them (the inspector, a rename in the tree).
class TPropRecord {
 public:
  TPropRecord(TVelDesignManager* Manager, const std::vector<platform::TComponent*>& Components);
  ~TPropRecord();
  TPropRecord(const TPropRecord&) = delete;
  TPropRecord& operator=(const TPropRecord&) = delete;

  /// One property value, a component reference by key.
  struct TValue {
    platform::TPropValue Value;
    bool IsRef = false;
    bool RefSet = false;
    std::string Ref;
    bool operator==(const TValue&) const = default;
  };
  struct TLeaf {
    std::vector<platform::PPropInfo> Path;
    TValue Value;
  };
  struct TSnapshot {
    platform::TComponent* Component;
    std::string Key;
    std::vector<TLeaf> Leaves;
  };

 private:
  TVelDesignManager* FManager;
  TLifeWatch FWatch;
  std::vector<TSnapshot> FBefore;
};

/// \brief Records the components a command adds to the stage (an insertion
/// from the palette, a paste): the stage's components at the start, and those
/// that are new at the end.
class TCreationRecord {
 public:
  explicit TCreationRecord(TVelDesignManager* Manager);
  ~TCreationRecord();
  TCreationRecord(const TCreationRecord&) = delete;
  TCreationRecord& operator=(const TCreationRecord&) = delete;

 private:
  TVelDesignManager* FManager;
  TLifeWatch FWatch;
  std::vector<platform::TComponent*> FBefore;
};

/// \brief Records the components a command destroys: their images, places and
/// the references to them, taken before the command; recorded at the end for
/// those that are gone by then.
class TDeletionRecord {
 public:
  TDeletionRecord(TVelDesignManager* Manager, const std::vector<platform::TComponent*>& Components);
  ~TDeletionRecord();
  TDeletionRecord(const TDeletionRecord&) = delete;
  TDeletionRecord& operator=(const TDeletionRecord&) = delete;

 private:
  TVelDesignManager* FManager;
  TLifeWatch FWatch;
  std::unique_ptr<TVelUndoStep> FStep;
  std::vector<std::string> FKeys;
};

/// The private message, posted to the stage, that settles an open move.
platform::UINT UndoSettleMsg();
/// Opens the undo step of a move of Controls (a drag, a resize, a key move
/// when Burst) that ends now: their bounds are still the ones before; the
/// step settles once every sizer has written its control's bounds.
void OpenMoveStep(TVelDesignManager* Manager, const std::vector<platform::TControl*>& Controls, bool Burst);
/// Whether OpenMoveStep would open a step now: false while a move's step is
/// open (the followers of a drag), so they need not gather the controls.
bool MoveStepWanted(TVelDesignManager* Manager);

/// Records one palette insertion of Component, just made.
void RecordInsertion(TVelDesignManager* Manager, platform::TComponent* Component);

/// The undo stack's step that destroys and makes again a set of components;
/// shared with the form files, which use the same images.
std::unique_ptr<TVelUndoStep> MakeComponentsStep(TVelUndoContext& Context,
                                                 const std::vector<platform::TComponent*>& Components, bool Created);

}  // namespace vel::undo
