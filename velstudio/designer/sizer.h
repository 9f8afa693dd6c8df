// Sizers: the grab-handle frames around selected controls, and their list.
//
// A sizer is a transparent child window two pixels larger than its control on
// every side. A drag moves the sizer only; at the end it writes its bounds
// back to the control. The dragged sizer (the move sender) posts each step to
// the other sizers of its list, which follow. A single selected control's
// sizer offers eight handles that the window system's move-and-size loop
// resizes from.
#pragma once

#include "velstudio/export.h"

#include <array>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "velstudio/designer/entry_index.h"
#include "velstudio/designer/messages.h"
#include "velstudio/platform/controls/controls.h"
#include "velstudio/platform/rtl/list.h"

namespace vel {

class TVelDesignManager;
class TVelSizerList;
class TVelSnapper;

/// How a sizer shows itself.
enum TVelSizerMode { smSingle, smMulti, smConceal, smNone };
VEL_ENUM(TVelSizerMode, "VelDesigner", smSingle, smMulti, smConceal, smNone);

/// \brief The grab-handle frame of one selected control.
class VEL_EXPORT TVelSizer : public platform::TCustomControl, public IVelDesign {
  VEL_CLASS(TVelSizer, platform::TCustomControl)
  VEL_PUBLISH(P);
  /// A sizer for a sizer list, bound to no control.
  explicit TVelSizer(platform::TComponent* AOwner);
  /// A sizer bound to Control at once, in Control's parent (for the ready-made stage).
  TVelSizer(platform::TComponent* AOwner, platform::TControl* Control);
  ~TVelSizer() override;

  // Published properties.
  platform::TControl* Control() const { return FControl; }
  void SetControl(platform::TControl* Value);
  TVelSizerMode SizerMode() const { return FMode; }
  void SetSizerMode(TVelSizerMode Value);
  TVelSizerList* SizerList() const { return FSizerList; }
  void SetSizerList(TVelSizerList* Value);
  bool SimulateMouseDownWhenSetControl() const { return FSimulateMouseDown; }
  void SetSimulateMouseDownWhenSetControl(bool Value) { FSimulateMouseDown = Value; }
  platform::TColor SingleSelColor() const { return FSingleSelColor; }
  void SetSingleSelColor(platform::TColor Value);
  platform::TColor MultiSelColor() const { return FMultiSelColor; }
  void SetMultiSelColor(platform::TColor Value);

  bool IsMoveSender() const { return FIsMoveSender; }
  bool Moving() const { return FMoving; }
  bool EmbedEditing() const { return FEmbedEditing; }
  platform::TPoint LastMousePos() const { return FLastMousePos; }
  /// The handle rectangle of index 1..8 (sizer client coordinates).
  const platform::TRect& PaintRect(int Index) const { return FPaintRects[Index - 1]; }

  // Geometry.
  virtual platform::TWinControl* SizerParent() const;
  virtual void UpdatePaintRects();
  virtual void UpdateBounds();
  virtual void FeedbackBounds();
  virtual void BindToControl();

  // Moving.
  void StartMove();
  void EndMove();
  void BeginMoveAsSender(platform::TPoint ScreenPos);
  void ManualMove(int DX, int DY, bool AsSender, bool AndEnd);
  void BroadcastMovedMsg(int DX, int DY);
  void BroadcastMoveStartMsg();
  void BroadcastMoveEndMsg();

  // In-place editing.
  void StartEmbedEdit();
  void EndEmbedEdit();

  void LaunchCompEditor(platform::TComponent* Component);
  void BringCtrlToFront();
  void SendCtrlToBack();
  /// Mirrors the children of the control, when it is windowed. A method of
  /// the sizer's own, not an override of TWinControl::FlipChildren: a
  /// parent's flip reaches the sizer as one of its windowed children, and
  /// must not flip the control's children a second time.
  void FlipChildren(bool AllLevels) const;
  void DelCurrControl();
  /// Forgets the control without unbinding or repainting.
  void SizerControlExit(platform::TObject* Sender);

  void Notification(platform::TComponent* AComponent, platform::TOperation Operation) override;
  void WndProc(platform::TMessage& Message) override;

 protected:
  void CreateHandle() override;
  void CreateParams(platform::TCreateParams& Params) override;
  void Paint() override;
  void MouseMove(platform::TShiftState Shift, int X, int Y) override;
  void KeyDown(platform::WORD& Key, platform::TShiftState Shift) override;
  void KeyUp(platform::WORD& Key, platform::TShiftState Shift) override;

  void WMNCHitTest(platform::TMessage& Message) override;
  void WMSize(platform::TMessage& Message) override;
  void WMLButtonDown(platform::TMessage& Message) override;
  void WMLButtonUp(platform::TMessage& Message) override;
  void WMLButtonDblClk(platform::TMessage& Message) override;
  void WMRButtonUp(platform::TMessage& Message) override;
  void WMMove(platform::TMessage& Message) override;
  void WMMoving(platform::TMessage& Message) override;
  void WMSizing(platform::TMessage& Message) override;

  /// The manager's snapper while it snaps or a drag session of it runs, else none.
  TVelSnapper* Snapper() const;
  /// The handle codes of the handles under P (sizer client coordinates), the
  /// last matching handle winning; 0 when none.
  platform::LRESULT HandleHitTest(platform::TPoint P) const;
  /// Paints the handles of the given indexes filled and outlined in Color.
  void PaintHandles(platform::TColor Color, bool CornersOnly);
  /// The window that in-place editing talks to: the control when windowed,
  /// else its parent; none without one.
  platform::TWinControl* EmbedEditTarget() const;

  std::array<platform::TRect, 8> FPaintRects{};
  std::array<platform::LRESULT, 8> FHitTestCodes{};
  bool FIsMoveSender = false;
  platform::TPoint FLastMousePos{};
  bool FMoving = false;
  bool FEmbedEditing = false;
  bool FPaintedMoving = false;  // the last painting showed the moving frame

 private:
  /// EndMove's work; false when the sizer did not survive it. EndingSender:
  /// the dragged sizer whose end this follower hears, or none.
  bool FinishMove(platform::HWND EndingSender);
  friend class TVelSizerList;
  platform::TControl* FControl = nullptr;
  TVelSizerMode FMode = smSingle;
  int FListEntries = 0;              // entries of sizer lists that hold this sizer
  TVelSizerList* FHolder = nullptr;  // the list that holds it
  /// Tells the list that holds this sizer that its control changed from Old.
  void ControlChanged(const platform::TControl* Old);
  /// Focuses the sizer, or leaves that to the end of its list's batch.
  void TakeFocus();
  /// Opens the undo step of the move that ends.
  void RecordMove();
  TVelSizerList* FSizerList = nullptr;
  bool FSimulateMouseDown = false;
  platform::TColor FSingleSelColor;
  platform::TColor FMultiSelColor;
  void InitSizer();
};

/// \brief The manager's sizers, one per selected control; frees a sizer when it
/// deletes its entry.
class VEL_EXPORT TVelSizerList : public platform::TList {
  VEL_CLASS(TVelSizerList, platform::TList)
  TVelSizerList() = default;
  ~TVelSizerList() override;

  TVelDesignManager* DesignManager() const { return FDesignManager; }
  void SetDesignManager(TVelDesignManager* Value) { FDesignManager = Value; }

  int AddControl(platform::TControl* Control, platform::TComponent* Owner, bool Unique);
  int AddSizer(TVelSizer* Sizer);
  void DelSizer(int Index);
  void DelControl(const platform::TComponent* Control);
  void ClearSizer();
  void DelAllUnSibling(const TVelSizer* Sizer);
  void DelUnassignedSizers();
  /// Frees the sizers of the given components in one pass, O(N + K), and
  /// updates the modes once: the deletion of many controls unbinds their
  /// sizers first, so that no sizer hears of each deletion.
  void DelControls(const std::vector<platform::TComponent*>& Controls);
  void RemoveAllSizerAndCtrls();
  int GetControlIndex(const platform::TComponent* Control) const;
  TVelSizer* GetSizers(int Index) const { return static_cast<TVelSizer*>(Get(Index)); }
  void SetSizers(int Index, TVelSizer* Sizer) { Put(Index, Sizer); }

  virtual void UpdateAllSizerMode();
  void BroadcastMessageToAllSizers(platform::UINT Msg, platform::WPARAM WParam, platform::LPARAM LParam);
  void NotifyMoved();
  void NotifySizerModified();
  void RepaintAllSizers();
  void RepaintSizers();
  void SetAllEnabled(bool Value);

  /// Begins a batch of selections (select all, a rubber band): a sizer bound
  /// meanwhile does not take the focus at once; the batch's end gives it to
  /// the last sizer that asked, where binding them one by one would have
  /// left it. Batches nest; only the outermost end focuses.
  void BeginUpdate() { ++FUpdating; }
  /// Ends a batch; Focus false (a batch left by an error) focuses nothing.
  void EndUpdate(bool Focus = true);

  /// Changes whenever an entry is added or removed or a listed sizer is bound
  /// to another control: an unchanged value means the same sizers for the
  /// same controls (in possibly another order).
  std::uint64_t Generation() const { return FShared ? ++FGeneration : FGeneration; }

 protected:
  void Notify(void* Ptr, platform::TListNotification Action) override;

 private:
  friend class TVelSizer;
  TVelDesignManager* FDesignManager = nullptr;
  mutable std::uint64_t FGeneration = 0;
  std::uint64_t FClears = 0;  // how often the list was cleared
  // Set once a sizer of this list also sits in another one: the list is no
  // longer told of every change of its sizers and trusts none of its shortcuts.
  bool FShared = false;
  // The first entry of each control (sizers without one under none), so that
  // a lookup need not walk the list.
  mutable TFirstEntryIndex<const platform::TComponent*> FControlIndex;
  // The listed sizers whose mode is not smMulti, so that a mode update of a
  // long list need not visit every sizer.
  std::unordered_set<TVelSizer*> FNotMulti;
  int FUpdating = 0;                   // open batches
  TVelSizer* FFocusPending = nullptr;  // the sizer to focus when the batch ends
  /// Removes empty entries and shrinks the capacity to the count.
  void PackTight();
  void ControlsChanged(const platform::TControl* Old, const platform::TControl* New);
};

}  // namespace vel
