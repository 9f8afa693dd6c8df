// The scale dialog of the scale command: a scaling factor in percent, and
// whether to scale the whole stage or the selected controls.
#pragma once

#include "velstudio/export.h"

#include "velstudio/designer/manager.h"
#include "velstudio/platform/controls/extctrls.h"
#include "velstudio/platform/controls/forms.h"
#include "velstudio/platform/controls/stdctrls.h"

namespace vel {

/// \brief Asks for a scaling factor. The factor starts at 100 at every
/// showing. The two scope buttons are hidden, so the style is ssAll unless a
/// program shows or checks them.
class VEL_EXPORT TDialogPosScale : public platform::TForm {
  VEL_CLASS(TDialogPosScale, platform::TForm)
  VEL_PUBLISH(P);
  explicit TDialogPosScale(platform::TComponent* AOwner);

  /// Shows the dialog modally; true when it was left with OK.
  bool Execute();
  /// The number in EditScaleFactor; 100 when it is not a number. No range
  /// check: zero and negative factors are passed on.
  int GetScaleFactor() const;
  /// ssAll while RBtnAll is checked, else ssSelected.
  TVelDesignScaleStyle GetScaleStyle() const;
  /// The form's OnShow: puts 100 into EditScaleFactor.
  void FormShow(platform::TObject* Sender);

  platform::TBevel* Bevel1() const { return FBevel1; }
  platform::TLabel* Label1() const { return FLabel1; }
  platform::TEdit* EditScaleFactor() const { return FEditScaleFactor; }
  platform::TLabel* Label2() const { return FLabel2; }
  platform::TButton* OKBtn() const { return FOKBtn; }
  platform::TButton* CancelBtn() const { return FCancelBtn; }
  platform::TRadioButton* RBtnAll() const { return FRBtnAll; }
  platform::TRadioButton* RBtnSelected() const { return FRBtnSelected; }

 private:
  /// Takes the texts from the string table, so that a translation in force shows.
  void LoadTexts();

  platform::TBevel* FBevel1;
  platform::TLabel* FLabel1;
  platform::TEdit* FEditScaleFactor;
  platform::TLabel* FLabel2;
  platform::TButton* FOKBtn;
  platform::TButton* FCancelBtn;
  platform::TRadioButton* FRBtnAll;
  platform::TRadioButton* FRBtnSelected;
};

/// The library's scale dialog, made on first use and kept until the library
/// unloads.
VEL_EXPORT TDialogPosScale* DialogPosScale();

}  // namespace vel
