// What the three position dialogs share: the frame (a dialog border, centred
// on the screen, Arial of height -11 on the colour of button faces), their
// controls placed by client coordinates, and their texts read from the
// library's string table.
#pragma once

#include <string>

#include "velstudio/platform/controls/extctrls.h"
#include "velstudio/platform/controls/forms.h"
#include "velstudio/platform/controls/stdctrls.h"
#include "velstudio/platform/gfx/colors.h"
#include "velstudio/platform/rtl/resources.h"
#include "velstudio/platform/rtl/stringlist.h"

namespace vel::detail {

inline void InitPosDialog(platform::TForm* Form, const char* Name, int ClientWidth, int ClientHeight) {
  Form->SetName(Name);
  Form->SetBorderStyle(platform::bsDialog);
  Form->SetPosition(platform::poScreenCenter);
  Form->SetColor(platform::clBtnFace);
  Form->Font()->SetName("Arial");
  Form->Font()->SetHeight(-11);
  Form->SetClientWidth(ClientWidth);
  Form->SetClientHeight(ClientHeight);
}

/// A control of the dialog named Name at the client position given.
template <class T>
T* NewDialogControl(platform::TForm* Form, const char* Name, int Left, int Top, int Width, int Height) {
  auto* C = new T(Form);
  C->SetName(Name);
  C->SetCaption("");  // the name is no text of the dialog's
  C->SetParent(Form);
  C->SetBounds(Left, Top, Width, Height);
  return C;
}

/// OK (the default button, mrOk) or Cancel (the cancel button, mrCancel),
/// anchored to the right and bottom.
inline platform::TButton* NewDialogButton(platform::TForm* Form, bool Ok, int Left, int Top) {
  auto* B = NewDialogControl<platform::TButton>(Form, Ok ? "OKBtn" : "CancelBtn", Left, Top, 74, 24);
  if (Ok)
    B->SetDefault(true);
  else
    B->SetCancel(true);
  B->SetModalResult(Ok ? platform::mrOk : platform::mrCancel);
  B->SetAnchors({platform::akRight, platform::akBottom});
  return B;
}

/// A text of the dialogs' layouts in the string table, read at every use.
inline std::string DialogText(std::string_view Name) { return platform::LoadResString(platform::HInstance(), Name); }

/// Puts one item per line of Text into Items, touching nothing when they are
/// already there (so that the chosen item stays chosen).
inline void SetDialogItems(platform::TStrings* Items, const std::string& Text) {
  platform::TStringList New;
  New.SetText(Text);
  if (New.Count() == Items->Count()) {
    for (int I = 0; I < New.Count(); ++I)
      if (Items->Get(I) != New.Get(I)) Items->Put(I, New.Get(I));
    return;
  }
  Items->Assign(&New);
}

/// The captions of OK and Cancel.
inline void LoadDialogButtonTexts(platform::TButton* Ok, platform::TButton* Cancel) {
  Ok->SetCaption(DialogText("TDialogPos.OKBtn.Caption"));
  Cancel->SetCaption(DialogText("TDialogPos.CancelBtn.Caption"));
}

}  // namespace vel::detail
