/*
 * Implements the align dialog: a fixed-size dialog with OK, Cancel and two radio groups whose item
 * indices map to alignment styles. Texts are reloaded from the string table on each Execute, and
 * one library-wide instance is handed out by DialogPosAlign.
 */
#include "velstudio/console/pos_align_form.h"

#include "velstudio/console/library_instances_p.h"
#include "velstudio/console/pos_dialogs_p.h"

namespace vel {

using namespace vel::platform;
namespace Dialogs = vel::detail;

VEL_IMPLEMENT_CLASS(TDialogPosAlign, "VelDesignPosAlignForm");

namespace {

TVelDesignAlignmentStyle AlignmentOf(const TRadioGroup* Group) {
  const int Index = Group->ItemIndex();
  // Any index outside asNoChange..asCenterInWindow maps to asNoChange. This includes -1, which
  // means no item is selected.
  return Index >= asNoChange && Index <= asCenterInWindow ? TVelDesignAlignmentStyle(Index) : asNoChange;
}

}  // namespace

TDialogPosAlign::TDialogPosAlign(TComponent* AOwner) : TForm(AOwner) {
  Dialogs::InitPosDialog(this, "DialogPosAlign", 300, 172);
  FOKBtn = Dialogs::NewDialogButton(this, true, 140, 142);
  FCancelBtn = Dialogs::NewDialogButton(this, false, 219, 142);
  FRadioGroupHorizontal = Dialogs::NewDialogControl<TRadioGroup>(this, "RadioGroupHorizontal", 12, 6, 136, 128);
  FRadioGroupVertical = Dialogs::NewDialogControl<TRadioGroup>(this, "RadioGroupVertical", 157, 6, 136, 128);
  // The texts, and with them the radio items, are loaded before index 0 is selected, so that index
  // 0 refers to an existing item.
  LoadTexts();
  FRadioGroupHorizontal->SetItemIndex(0);
  FRadioGroupVertical->SetItemIndex(0);
}

void TDialogPosAlign::LoadTexts() {
  SetCaption(Dialogs::DialogText("TDialogPosAlign.Caption"));
  Dialogs::LoadDialogButtonTexts(FOKBtn, FCancelBtn);
  FRadioGroupHorizontal->SetCaption(Dialogs::DialogText("TDialogPosAlign.RadioGroupHorizontal.Caption"));
  Dialogs::SetDialogItems(FRadioGroupHorizontal->Items(),
                          Dialogs::DialogText("TDialogPosAlign.RadioGroupHorizontal.Items"));
  FRadioGroupVertical->SetCaption(Dialogs::DialogText("TDialogPosAlign.RadioGroupVertical.Caption"));
  Dialogs::SetDialogItems(FRadioGroupVertical->Items(),
                          Dialogs::DialogText("TDialogPosAlign.RadioGroupVertical.Items"));
}

bool TDialogPosAlign::Execute() {
  // SetDialogItems leaves unchanged items alone, so reloading the texts keeps the previous choice.
  LoadTexts();
  return ShowModal() == mrOk;
}

TVelDesignAlignmentStyle TDialogPosAlign::GetHorizontalAlignment() const { return AlignmentOf(FRadioGroupHorizontal); }

TVelDesignAlignmentStyle TDialogPosAlign::GetVerticalAlignment() const { return AlignmentOf(FRadioGroupVertical); }

TDialogPosAlign* DialogPosAlign() {
  // A function-local static, made on the first call.
  static vel::detail::TLibraryInstances Instance;
  return Instance.Get<TDialogPosAlign>();
}

}  // namespace vel
