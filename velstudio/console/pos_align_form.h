// The alignment dialog of the align command: a horizontal and a vertical
// choice, each one of the alignment styles.
#pragma once

#include "velstudio/export.h"

#include "velstudio/designer/manager.h"
#include "velstudio/platform/controls/extctrls.h"
#include "velstudio/platform/controls/forms.h"
#include "velstudio/platform/controls/stdctrls.h"

namespace vel {

/// \brief Asks how to align the selected controls. The item index of each
/// radio group is the ordinal of its TVelDesignAlignmentStyle; the choices
/// stay from one use to the next.
class VEL_EXPORT TDialogPosAlign : public platform::TForm {
  VEL_CLASS(TDialogPosAlign, platform::TForm)
  explicit TDialogPosAlign(platform::TComponent* AOwner);

  /// Shows the dialog modally; true when it was left with OK.
  bool Execute();
  /// The horizontal choice; asNoChange when none is chosen.
  TVelDesignAlignmentStyle GetHorizontalAlignment() const;
  /// The vertical choice; asNoChange when none is chosen.
  TVelDesignAlignmentStyle GetVerticalAlignment() const;

  platform::TButton* OKBtn() const { return FOKBtn; }
  platform::TButton* CancelBtn() const { return FCancelBtn; }
  platform::TRadioGroup* RadioGroupHorizontal() const { return FRadioGroupHorizontal; }
  platform::TRadioGroup* RadioGroupVertical() const { return FRadioGroupVertical; }

 private:
  /// Takes the texts from the string table, so that a translation in force shows.
  void LoadTexts();

  platform::TButton* FOKBtn;
  platform::TButton* FCancelBtn;
  platform::TRadioGroup* FRadioGroupHorizontal;
  platform::TRadioGroup* FRadioGroupVertical;
};

/// The library's alignment dialog, made on first use and kept until the
/// library unloads.
VEL_EXPORT TDialogPosAlign* DialogPosAlign();

}  // namespace vel
