// The demo's scripted session: real X input on the demo window, step by step,
// with the window's image as the X server shows it after each step.
#pragma once

#include <cairo.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "examples/demo/demo_window.h"
#include "examples/demo/x_input.h"

namespace demo {

/// \brief Plays gestures on the shown demo window and waits until the window
/// system has handled them.
///
/// A gesture that cannot be played (a control or a row that is not there, a
/// result that does not come) is recorded as the driver's failure; the first
/// one is kept.
class TSessionDriver {
 public:
  /// Takes a picture in the middle of a step: an id and what it shows.
  using TShotHandler = std::function<void(const std::string& Id, const std::string& Description)>;

  /// Shows the window and waits until the X server has put it on the screen.
  explicit TSessionDriver(TDemoWindow& Window);
  ~TSessionDriver();
  TSessionDriver(const TSessionDriver&) = delete;
  TSessionDriver& operator=(const TSessionDriver&) = delete;

  /// True when the window is on the X server and XTest can drive it.
  bool Ready() const { return FReady; }
  TDemoWindow& Window() const { return FWindow; }

  /// A point in a control's client coordinates, on the screen.
  static vel::platform::TPoint ScreenOf(const vel::platform::TControl* Control, vel::platform::TPoint Client);
  /// The centre of a control, on the screen.
  static vel::platform::TPoint CentreOf(const vel::platform::TControl* Control);
  /// The centre of a screen rectangle.
  static vel::platform::TPoint CentreOf(const vel::platform::TRect& Screen);

  void Click(vel::platform::TPoint Screen, bool WithShift = false);
  void RightClick(vel::platform::TPoint Screen);
  /// Moves the pointer there without pressing anything.
  void MoveTo(vel::platform::TPoint Screen);
  /// Presses at From, moves to To in Steps equal steps and releases there.
  void Drag(vel::platform::TPoint From, vel::platform::TPoint To, int Steps = 6);
  /// Presses and releases Key, with Modifier held around it when one is given.
  void Stroke(TXKey Key, std::optional<TXKey> Modifier = std::nullopt);
  /// Types printable ASCII text.
  void Type(const std::string& Text);
  /// Handles messages for a while (a person would look at the screen meanwhile).
  void Pause(int Milliseconds);
  /// Handles messages until Done holds; records What as the failure when it
  /// does not within the timeout.
  bool WaitFor(const std::function<bool()>& Done, const std::string& What, int TimeoutMs = 5000);

  /// Handles messages until the window system has seen all the input
  /// injected so far; false when it does not within the timeout.
  bool Settle(int TimeoutMs = 5000);
  /// True while every gesture so far has arrived.
  bool AllArrived() const { return FSettled; }

  /// Plays Steps while the modal loop the next gesture starts (a dialog's)
  /// waits: a timer asks the step due at each tick, and a step answers false
  /// to be asked again. ModalDone ends it.
  void WhileModal(std::vector<std::function<bool()>> Steps);
  /// Ends WhileModal; false (with the failure recorded) when steps were left.
  bool ModalDone();

  /// Records a failure (the first one is kept).
  void Fail(const std::string& Reason);
  const std::string& Failure() const { return FFailure; }

  /// Where pictures taken in the middle of a step go; none by default.
  void SetShotHandler(TShotHandler Handler) { FShotHandler = std::move(Handler); }
  /// Takes a picture in the middle of a step (nothing without a handler).
  void Shot(const std::string& Id, const std::string& Description);

  /// The window as the X server shows it, with the menus, lists and dialogs
  /// shown above it drawn in where they lie (the caller destroys the image).
  cairo_surface_t* Capture() const;
  /// Writes the shown image as PNG with the mouse pointer drawn in at its position.
  bool SaveScreenshot(const std::string& Path) const;

 private:
  void Gesture();

  TDemoWindow& FWindow;
  TXInput FInput;
  bool FReady = false;
  vel::platform::TPoint FPointer{-1, -1};
  bool FSettled = true;
  std::string FFailure;
  TShotHandler FShotHandler;
  struct TModal;
  std::unique_ptr<TModal> FModal;
};

/// \brief One step of the session.
struct TSessionStep {
  std::string Id;           ///< short name; the screenshot is NN-Id.png
  std::string Description;  ///< one line saying what the screenshot shows
  std::function<void(TSessionDriver&)> Play;
  std::string Selection;  ///< the selection afterwards, as TDemoWindow::SelectionText gives it
};

/// The session: select a control, Shift-select a second, drag both, resize
/// one from a handle, rubber-band several, align them through the alignment
/// dialog, delete one; insert a check box from the palette, type its caption
/// and pick an alignment in the inspector, rename it in the tree, copy and
/// paste it, select everything from the design menu; then switch to the
/// Chinese labels and open the menu and the alignment dialog in Chinese. The
/// first step plays nothing and shows the demo as it starts.
std::vector<TSessionStep> DemoSession();

/// Plays the session and writes NN-Id.png for each step (and for each picture
/// a step takes in its middle) and steps.txt (one "file: description" line
/// per picture) into OutDir; on a failure, returns false with the reason in
/// Error.
bool RecordSession(TSessionDriver& Driver, const std::string& OutDir, std::string& Error);

}  // namespace demo
