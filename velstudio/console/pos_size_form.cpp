/*
 * Implements the size dialog: two radio groups give the width and height styles, and two edits
 * give the values. Texts are reloaded on each Execute without disturbing a choice already made.
 * Unusable input is read back as -1 or ssNoChange, and DialogPosSize hands out one library-wide
 * instance.
 */
#include "velstudio/console/pos_size_form.h"

#include "velstudio/console/library_instances_p.h"
#include "velstudio/console/pos_dialogs_p.h"

namespace vel {

using namespace vel::platform;
namespace Dialogs = vel::detail;

VEL_IMPLEMENT_CLASS(TDialogPosSize, "VelDesignPosSizeForm");

namespace {

TVelDesignSizeStyle SizeStyleOf(const TRadioGroup* Group) {
  const int Index = Group->ItemIndex();
  // Any index outside ssNoChange..ssCustom, including -1 for no selection, maps to ssNoChange.
  return Index >= ssNoChange && Index <= ssCustom ? TVelDesignSizeStyle(Index) : ssNoChange;
}

// A blank text has no value; otherwise the text as it stands must be a
// number (blanks before it are taken, anything after it is not).
int SizeOf(const TEdit* Edit) {
  const std::string Text = Edit->Text();
  // The blank test trims the text, but the number parse below gets the untrimmed text. So "   "
  // gives -1, " 50" gives 50, and "50px" gives -1.
  if (Trim(Text).empty()) return -1;
  int Value;
  return TryStrToInt(Text, Value) ? Value : -1;
}

}  // namespace

TDialogPosSize::TDialogPosSize(TComponent* AOwner) : TForm(AOwner) {
  Dialogs::InitPosDialog(this, "DialogPosSize", 404, 158);
  FOKBtn = Dialogs::NewDialogButton(this, true, 244, 125);
  FCancelBtn = Dialogs::NewDialogButton(this, false, 323, 125);
  FRadioGroupWidth = Dialogs::NewDialogControl<TRadioGroup>(this, "RadioGroupWidth", 10, 6, 188, 107);
  FEditWidth = Dialogs::NewDialogControl<TEdit>(this, "EditWidth", 131, 86, 55, 22);
  FRadioGroupHeight = Dialogs::NewDialogControl<TRadioGroup>(this, "RadioGroupHeight", 211, 6, 188, 107);
  FEditHeight = Dialogs::NewDialogControl<TEdit>(this, "EditHeight", 333, 86, 54, 22);
  LoadTexts();
  // These defaults are set only here. Later showings keep whatever the user last chose.
  FRadioGroupWidth->SetItemIndex(0);
  FRadioGroupHeight->SetItemIndex(0);
}

void TDialogPosSize::LoadTexts() {
  SetCaption(Dialogs::DialogText("TDialogPosSize.Caption"));
  Dialogs::LoadDialogButtonTexts(FOKBtn, FCancelBtn);
  FRadioGroupWidth->SetCaption(Dialogs::DialogText("TDialogPosSize.RadioGroupWidth.Caption"));
  Dialogs::SetDialogItems(FRadioGroupWidth->Items(), Dialogs::DialogText("TDialogPosSize.RadioGroupWidth.Items"));
  FRadioGroupHeight->SetCaption(Dialogs::DialogText("TDialogPosSize.RadioGroupHeight.Caption"));
  Dialogs::SetDialogItems(FRadioGroupHeight->Items(), Dialogs::DialogText("TDialogPosSize.RadioGroupHeight.Items"));
}

bool TDialogPosSize::Execute() {
  LoadTexts();
  return ShowModal() == mrOk;
}

TVelDesignSizeStyle TDialogPosSize::GetWidthSizeStyle() const { return SizeStyleOf(FRadioGroupWidth); }

TVelDesignSizeStyle TDialogPosSize::GetHeightSizeStyle() const { return SizeStyleOf(FRadioGroupHeight); }

int TDialogPosSize::GetWidthSize() const { return SizeOf(FEditWidth); }

int TDialogPosSize::GetHeightSize() const { return SizeOf(FEditHeight); }

TDialogPosSize* DialogPosSize() {
  // A function-local static, made on the first call.
  static vel::detail::TLibraryInstances Instance;
  return Instance.Get<TDialogPosSize>();
}

}  // namespace vel
