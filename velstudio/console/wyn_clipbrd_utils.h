// The component clipboard: designed components copied to the system
// clipboard and pasted back, in this program or in another one of ours.
//
// A copy is one block of the format "VEL Components": the components' images
// in the binary component-stream form, one after the other with nothing in
// between. The same copy is also offered as text, in the text form of the
// images, so that other programs (a text editor) can paste it.
#pragma once

#include "velstudio/export.h"

#include "velstudio/platform/controls/clipbrd.h"
#include "velstudio/platform/rtl/component.h"

namespace vel {

/// The clipboard format of copied components, "VEL Components", registered
/// when the library loads.
VEL_EXPORT extern const platform::UINT CF_VELCOMPONENTS;

/// \brief The system clipboard with copying and pasting of components.
class VEL_EXPORT TWynClipboard : public platform::TClipboard {
  VEL_CLASS(TWynClipboard, platform::TClipboard)
  TWynClipboard() = default;

  /// Replaces the clipboard contents with the images of Components, in list
  /// order, and their text form. With IncludeChildren each windowed control
  /// is followed by its child controls, depth first. An empty list leaves the
  /// clipboard as it was. EClipboardException when the clipboard cannot be
  /// written.
  void SetComponents(const platform::TComponentList* Components, bool IncludeChildren);

  /// Pastes the components of the clipboard's block: each is read as a new
  /// component, made a child of Parent (when it is a control and Parent a
  /// windowed control), moved by (LeftStep, TopStep) until it sits exactly on
  /// no other child of Parent, and inserted into Owner. A reference to a
  /// component outside the image is looked up by its dotted name against
  /// Owner, Owner's owners and the application's forms, and left empty when
  /// none of them holds it; event handlers are not carried. Entries that are
  /// damaged or of an unregistered class are skipped, and so is whatever
  /// follows the last entry. Returns the last component pasted, or none
  /// (also when the clipboard holds no block of the format). Without an
  /// Owner the caller frees the pasted components.
  platform::TComponent* GetComponents(platform::TComponent* Owner, platform::TComponent* Parent, int TopStep,
                                      int LeftStep);
};

/// The shared component clipboard, created on first use.
VEL_EXPORT TWynClipboard* WynClipboard();

}  // namespace vel
