/*
 * Implements the scale dialog: a bevel-framed percentage field plus two hidden scope buttons. The
 * OnShow handler resets the field to 100 every time the dialog is shown. Execute reloads the texts
 * and reports OK. GetScaleFactor and GetScaleStyle read the controls, and DialogPosScale hands out
 * one library-wide instance.
 */
#include "velstudio/console/pos_scale_form.h"

#include "velstudio/console/library_instances_p.h"
#include "velstudio/console/pos_dialogs_p.h"

namespace vel {

using namespace vel::platform;
namespace Dialogs = vel::detail;

VEL_IMPLEMENT_CLASS(TDialogPosScale, "VelDesignPosScaleForm");

// This makes FormShow known to the class system under the name "FormShow".
void TDialogPosScale::VelPublish(TPublisher& P) { P.Method<&TDialogPosScale::FormShow>("FormShow"); }

TDialogPosScale::TDialogPosScale(TComponent* AOwner) : TForm(AOwner) {
  Dialogs::InitPosDialog(this, "DialogPosScale", 241, 95);
  FBevel1 = Dialogs::NewDialogControl<TBevel>(this, "Bevel1", 8, 8, 225, 44);
  FBevel1->SetShape(bsFrame);
  FBevel1->SetAnchors({akLeft, akTop, akRight, akBottom});
  FLabel1 = Dialogs::NewDialogControl<TLabel>(this, "Label1", 26, 22, 70, 14);
  FEditScaleFactor = Dialogs::NewDialogControl<TEdit>(this, "EditScaleFactor", 138, 19, 68, 22);
  // Linking the label to the edit sends the label's accelerator to the edit box.
  FLabel1->SetFocusControl(FEditScaleFactor);
  FLabel2 = Dialogs::NewDialogControl<TLabel>(this, "Label2", 214, 22, 10, 14);
  FOKBtn = Dialogs::NewDialogButton(this, true, 81, 62);
  FCancelBtn = Dialogs::NewDialogButton(this, false, 160, 62);
  FRBtnAll = Dialogs::NewDialogControl<TRadioButton>(this, "RBtnAll", 22, 51, 91, 14);
  FRBtnAll->SetVisible(false);
  FRBtnSelected = Dialogs::NewDialogControl<TRadioButton>(this, "RBtnSelected", 125, 51, 90, 14);
  FRBtnSelected->SetVisible(false);
  // With both scope buttons hidden and RBtnAll checked, GetScaleStyle returns ssAll.
  FRBtnAll->SetChecked(true);
  LoadTexts();
  // Binding FormShow here means every showing, not only the first, starts the factor at 100.
  OnShow = TNotifyEvent::Bind<&TDialogPosScale::FormShow>(this);
}

void TDialogPosScale::LoadTexts() {
  SetCaption(Dialogs::DialogText("TDialogPosScale.Caption"));
  FLabel1->SetCaption(Dialogs::DialogText("TDialogPosScale.Label1.Caption"));
  FLabel2->SetCaption(Dialogs::DialogText("TDialogPosScale.Label2.Caption"));
  Dialogs::LoadDialogButtonTexts(FOKBtn, FCancelBtn);
  FRBtnAll->SetCaption(Dialogs::DialogText("TDialogPosScale.RBtnAll.Caption"));
  FRBtnSelected->SetCaption(Dialogs::DialogText("TDialogPosScale.RBtnSelected.Caption"));
}

void TDialogPosScale::FormShow(TObject*) { FEditScaleFactor->SetText(IntToStr(100)); }

bool TDialogPosScale::Execute() {
  LoadTexts();
  return ShowModal() == mrOk;
}

int TDialogPosScale::GetScaleFactor() const {
  int Value;
  // Example: "150" gives 150, while "abc" or an empty field gives 100.
  return TryStrToInt(FEditScaleFactor->Text(), Value) ? Value : 100;
}

TVelDesignScaleStyle TDialogPosScale::GetScaleStyle() const { return FRBtnAll->Checked() ? ssAll : ssSelected; }

TDialogPosScale* DialogPosScale() {
  // A function-local static, made on the first call.
  static vel::detail::TLibraryInstances Instance;
  return Instance.Get<TDialogPosScale>();
}

}  // namespace vel
