// The tool bar and its tool buttons.
//
// A tool bar keeps the controls on it (tool buttons and any other control
// whose Parent is the bar) in an order of their own, lays them out in that
// order from left to right (in rows when Wrapable) and paints the flat look
// of the other controls: clBtnFace, 1-pixel clBtnShadow frames, clHighlight
// for buttons that are down.
#pragma once

#include "velstudio/export.h"

#include <memory>
#include <vector>

#include "velstudio/platform/controls/controls.h"
#include "velstudio/platform/gfx/imglist.h"

namespace vel::platform {

class TToolBar;

enum TToolButtonStyle { tbsButton, tbsCheck, tbsSeparator, tbsDivider };
VEL_ENUM(TToolButtonStyle, "ComCtrls", tbsButton, tbsCheck, tbsSeparator, tbsDivider);

// ------------------------------------------------------------------ TToolButton

/// \brief A button of a tool bar: a push button (tbsButton), a button that
/// stays down (tbsCheck), or a gap (tbsSeparator, tbsDivider with a line).
///
/// Neighbouring check buttons that are Grouped form a group in which one
/// button at most is down: pressing one releases the others. A click on the
/// button that is down releases it only with AllowAllUp; setting Down to false
/// in code always releases it.
class VEL_EXPORT TToolButton : public TGraphicControl {
  VEL_CLASS(TToolButton, TGraphicControl)
  explicit TToolButton(TComponent* AOwner);

  TToolButtonStyle Style() const { return FStyle; }
  void SetStyle(TToolButtonStyle Value);
  bool Grouped() const { return FGrouped; }
  void SetGrouped(bool Value);
  bool Down() const { return FDown; }
  /// Pressing a grouped check button releases the others of its group.
  void SetDown(bool Value);
  bool AllowAllUp() const { return FAllowAllUp; }
  void SetAllowAllUp(bool Value) { FAllowAllUp = Value; }
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int Value);
  /// The bar the button lies on (none when its parent is no tool bar).
  TToolBar* ToolBar() const;
  /// The position on the bar, -1 off a bar.
  int Index() const;

  /// A check button changes Down as its group allows; then the linked action
  /// runs, or OnClick.
  void Click() override;

  VEL_PUBLISH(P);

 protected:
  friend class TToolBar;
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void CMMouseEnter(TMessage& Message) override;
  void CMMouseLeave(TMessage& Message) override;
  void CMTextChanged(TMessage& Message) override;
  void CMVisibleChanged(TMessage& Message) override;
  void CMEnabledChanged(TMessage& Message) override;
  /// Also takes Checked (as Down) and ImageIndex from the action.
  void ActionChange(TObject* Sender, bool CheckDefaults) override;
  std::unique_ptr<TControlActionLink> CreateActionLink() override;
  /// Tells the bar that the button needs another size.
  void SizeChanged();

  TToolButtonStyle FStyle = tbsButton;
  bool FGrouped = false;
  bool FDown = false;
  bool FAllowAllUp = false;
  int FImageIndex = -1;
  bool FPressed = false;  // the left button went down here and is over the button
  bool FHot = false;      // the mouse is over the button
};

/// \brief The action link of a tool button: Checked follows as Down, and the image index.
class VEL_EXPORT TToolButtonActionLink : public TControlActionLink {
  VEL_CLASS(TToolButtonActionLink, TControlActionLink)
  explicit TToolButtonActionLink(TToolButton* AClient) : TControlActionLink(AClient), FButton(AClient) {}

  bool IsCheckedLinked() const override;
  bool IsImageIndexLinked() const override;

 protected:
  void SetChecked(bool Value) override;
  void SetImageIndex(int Value) override;

  TToolButton* FButton;
};

// --------------------------------------------------------------------- TToolBar

/// \brief A bar of buttons and other controls, laid out in the bar's order.
///
/// A control joins the bar when its Parent becomes the bar; it takes its place
/// before the first control that lies at or right of its Left in its row (its
/// row is found from its Top), else at the end. While a stream is read, the
/// controls join at the end: the stream holds them in bar order. A control
/// that leaves the bar or is freed leaves the order. Invisible controls keep
/// their place and take no room.
class VEL_EXPORT TToolBar : public TCustomControl {
  VEL_CLASS(TToolBar, TCustomControl)
  explicit TToolBar(TComponent* AOwner);
  ~TToolBar() override;

  /// The number of controls on the bar.
  int ButtonCount() const { return int(FButtons.size()); }
  /// The control at Index in bar order (a TToolButton, or another control on
  /// the bar); EListError outside 0..ButtonCount-1.
  TControl* Buttons(int Index) const;
  int IndexOfButton(const TControl* Control) const;
  /// The number of rows the controls take.
  int RowCount() const { return FRowCount; }

  TCustomImageList* Images() const { return FImages; }
  void SetImages(TCustomImageList* Value);
  /// Whether a control that does not fit in the row starts a new one.
  bool Wrapable() const { return FWrapable; }
  void SetWrapable(bool Value);
  /// The smallest size of a button; a button grows to fit its image and caption.
  int ButtonWidth() const { return FButtonWidth; }
  void SetButtonWidth(int Value);
  int ButtonHeight() const { return FButtonHeight; }
  void SetButtonHeight(int Value);
  /// Whether buttons show their captions under their images (a button without
  /// an image shows its caption anyway).
  bool ShowCaptions() const { return FShowCaptions; }
  void SetShowCaptions(bool Value);

  /// Between BeginUpdate and the matching EndUpdate the bar lays nothing out.
  void BeginUpdate() { ++FUpdateCount; }
  void EndUpdate();
  /// Places the controls in bar order.
  void LayoutButtons();

  void Notification(TComponent* AComponent, TOperation Operation) override;
  /// The controls in bar order (those the root owns), so they are read back in it.
  void GetChildren(const TGetChildProc& Proc, TComponent* Root) override;

  VEL_PUBLISH(P);

 protected:
  friend class TToolButton;
  void CMControlChange(TMessage& Message) override;
  void Paint() override;
  void Loaded() override;
  /// Aligns the aligned children, then lays the controls out again (the bar's size may have changed).
  void AlignControls(TControl* AControl, TRect& Rect) override;
  /// A control joined the bar (CM_CONTROLCHANGE): it takes its place by its Left.
  virtual void InsertButton(TControl* Control);
  virtual void RemoveButton(TControl* Control);
  /// The size a tool button takes on this bar.
  TSize ButtonSize(TToolButton* Button);
  /// Releases the other down buttons of Button's group.
  void ReleaseGroup(TToolButton* Button);

 private:
  int RowOf(const TControl* Control) const;

  std::vector<TControl*> FButtons;
  TCustomImageList* FImages = nullptr;
  std::unique_ptr<TChangeLink> FImageLink = std::make_unique<TChangeLink>();
  void ImagesChanged(TObject* Sender);
  bool FWrapable = true;
  int FButtonWidth = 23;
  int FButtonHeight = 22;
  bool FShowCaptions = false;
  int FUpdateCount = 0;
  int FRowCount = 0;
  int FRowHeight = 22;
  bool FLayingOut = false;
};

}  // namespace vel::platform
