// Real input on the X server through the XTest extension: the pointer moves
// and the buttons and keys go down and up as if a person used them. Xlib
// stays inside x_input.cpp.
#pragma once

#include <string>

#include "velstudio/platform/rtl/types.h"

namespace demo {

/// The keys a scripted session presses.
enum class TXKey { Shift, Control, Delete, Left, Right, Up, Down, F2, Return, Escape, A, C, V, X, Y, Z };

/// The mouse buttons a scripted session presses.
enum class TXButton { Left = 1, Right = 3 };

/// \brief A second connection to the display that injects input with XTest.
class TXInput {
 public:
  /// Connects to the display DISPLAY names; Ok() tells whether XTest is there.
  TXInput();
  ~TXInput();
  TXInput(const TXInput&) = delete;
  TXInput& operator=(const TXInput&) = delete;

  bool Ok() const { return FDisplay != nullptr; }
  /// Moves the pointer to a point of the screen.
  void MoveTo(vel::platform::TPoint Screen);
  /// Presses or releases a mouse button.
  void Button(TXButton Button, bool Down);
  void Key(TXKey Key, bool Down);
  /// Types printable ASCII text key by key, with Shift held where a character
  /// needs it; characters the keyboard map lacks are left out.
  void Type(const std::string& Text);
  /// Waits until the server has handled everything injected so far.
  void Sync();

 private:
  void* FDisplay = nullptr;
};

}  // namespace demo
