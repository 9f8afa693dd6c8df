// The size dialog of the size command: a width and a height choice, each one
// of the size styles, and a value for each.
#pragma once

#include "velstudio/export.h"

#include "velstudio/designer/manager.h"
#include "velstudio/platform/controls/extctrls.h"
#include "velstudio/platform/controls/forms.h"
#include "velstudio/platform/controls/stdctrls.h"

namespace vel {

/// \brief Asks how to size the selected controls. The item index of each
/// radio group is the ordinal of its TVelDesignSizeStyle; choices and texts
/// stay from one use to the next.
class VEL_EXPORT TDialogPosSize : public platform::TForm {
  VEL_CLASS(TDialogPosSize, platform::TForm)
  explicit TDialogPosSize(platform::TComponent* AOwner);

  /// Shows the dialog modally; true when it was left with OK.
  bool Execute();
  /// The width choice; ssNoChange when none is chosen.
  TVelDesignSizeStyle GetWidthSizeStyle() const;
  /// The height choice; ssNoChange when none is chosen.
  TVelDesignSizeStyle GetHeightSizeStyle() const;
  /// The number in EditWidth: -1 when it is blank or not a number (leading
  /// blanks are allowed, nothing may follow the digits). No range check.
  int GetWidthSize() const;
  /// The number in EditHeight, read as GetWidthSize reads EditWidth.
  int GetHeightSize() const;

  platform::TButton* OKBtn() const { return FOKBtn; }
  platform::TButton* CancelBtn() const { return FCancelBtn; }
  platform::TRadioGroup* RadioGroupWidth() const { return FRadioGroupWidth; }
  platform::TEdit* EditWidth() const { return FEditWidth; }
  platform::TRadioGroup* RadioGroupHeight() const { return FRadioGroupHeight; }
  platform::TEdit* EditHeight() const { return FEditHeight; }

 private:
  /// Takes the texts from the string table, so that a translation in force shows.
  void LoadTexts();

  platform::TButton* FOKBtn;
  platform::TButton* FCancelBtn;
  platform::TRadioGroup* FRadioGroupWidth;
  platform::TEdit* FEditWidth;
  platform::TRadioGroup* FRadioGroupHeight;
  platform::TEdit* FEditHeight;
};

/// The library's size dialog, made on first use and kept until the library
/// unloads.
VEL_EXPORT TDialogPosSize* DialogPosSize();

}  // namespace vel
