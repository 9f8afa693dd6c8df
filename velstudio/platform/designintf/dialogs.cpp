/*
 * Builds the modal editor dialogs in code and runs them. TEditorDialog places OK and Cancel and
 * sends a click of OK through the virtual Validate. Each derived form overrides Validate to parse
 * its controls into the value it holds: FColor, the owned FFont or the owned FLines. A refused
 * input resets the modal result, so the form stays open. The Execute functions create a dialog
 * with no owner, load the caller's value, show it modally and copy the validated value back only
 * on mrOk, so on Cancel the caller's value is left as it was.
 */
#include "velstudio/platform/designintf/dialogs.h"

#include <memory>

#include "velstudio/platform/gfx/colors.h"

namespace vel::platform {

VEL_IMPLEMENT_CLASS(TEditorDialog, "DesignDialogs");
VEL_IMPLEMENT_CLASS(TColorDialogForm, "DesignDialogs");
VEL_IMPLEMENT_CLASS(TFontDialogForm, "DesignDialogs");
VEL_IMPLEMENT_CLASS(TStringsDialogForm, "DesignDialogs");

// ================================================================== TEditorDialog

TEditorDialog::TEditorDialog(TComponent* AOwner, const std::string& ACaption, int AWidth, int AHeight) : TForm(AOwner) {
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  SetCaption(ACaption);
  SetColor(clBtnFace);
  SetBounds(0, 0, AWidth, AHeight);
  FOkButton = new TButton(this);
  FOkButton->SetParent(this);
  FOkButton->SetCaption("OK");
  FOkButton->SetDefault(true);
  FOkButton->SetModalResult(mrOk);
  // Buttons are placed from the dialog size: on a 300x160 form OK sits at x=130, y=126 and Cancel
  // at x=212, which leaves 7 pixels between the two 75-pixel buttons.
  FOkButton->SetBounds(AWidth - 170, AHeight - 34, 75, 25);
  // Only OK gets a handler, so Cancel closes the form without ever calling Validate.
  FOkButton->OnClick = TNotifyEvent::Bind<&TEditorDialog::OkClick>(this);
  FCancelButton = new TButton(this);
  FCancelButton->SetParent(this);
  FCancelButton->SetCaption("Cancel");
  FCancelButton->SetCancel(true);
  FCancelButton->SetModalResult(mrCancel);
  FCancelButton->SetBounds(AWidth - 88, AHeight - 34, 75, 25);
}

void TEditorDialog::OkClick(TObject*) {
  // The button has answered mrOk already; input that makes no value keeps the dialog open.
  if (!Validate()) SetModalResult(mrNone);
}

void TEditorDialog::DoShow() {
  TForm::DoShow();
  // Focus goes to the control a derived constructor stored in FFirstControl; when none was stored,
  // the form's own choice of focus stands.
  if (FFirstControl) SetActiveControl(FFirstControl);
}

// The label sits at x=12, 3 pixels below Top so it lines up with the edit's text, and the edit
// starts at x=90 with the given width; both are created with the dialog as owner and parent, and
// only the edit is returned.
TEdit* TEditorDialog::AddEdit(const std::string& Label, int Top, int Width) {
  auto* L = new TLabel(this);
  L->SetParent(this);
  L->SetCaption(Label);
  L->SetBounds(12, Top + 3, 70, 16);
  auto* E = new TEdit(this);
  E->SetParent(this);
  E->SetBounds(90, Top, Width, 21);
  return E;
}

// =============================================================== TColorDialogForm

TColorDialogForm::TColorDialogForm(TComponent* AOwner) : TEditorDialog(AOwner, "Color", 300, 160) {
  FColorEdit = AddEdit("Color", 12, 190);
  FFirstControl = FColorEdit;
  static constexpr TColor Standard[] = {clBlack,  clMaroon, clGreen, clOlive,  clNavy, clPurple,  clTeal, clGray,
                                        clSilver, clRed,    clLime,  clYellow, clBlue, clFuchsia, clAqua, clWhite};
  int I = 0;
  for (TColor C : Standard) {
    auto* S = new TPanel(this);
    S->SetParent(this);
    S->SetCaption("");
    S->SetColor(C);
    // Two rows of eight: index 9 (clRed) falls in column 1, row 1, at x=12+34=46, y=44+28=72.
    S->SetBounds(12 + (I % 8) * 34, 44 + (I / 8) * 28, 30, 24);
    S->OnClick = TNotifyEvent::Bind<&TColorDialogForm::SwatchClick>(this);
    FSwatches.push_back(S);
    ++I;
  }
  // Starts the edit at clBlack, so OK without any change yields clBlack.
  SetSelectedColor(clBlack);
}

TPanel* TColorDialogForm::Swatch(TColor Color) const {
  // Linear search on each panel's colour; returns the first match, or nullptr for a colour outside
  // the sixteen.
  for (TPanel* S : FSwatches)
    if (S->Color() == Color) return S;
  return nullptr;
}

void TColorDialogForm::SwatchClick(TObject* Sender) {
  // A click only writes the colour's text into the edit; FColor changes when Validate parses that
  // text on OK, so the edit is the single source of the result.
  if (auto* S = dynamic_cast<TPanel*>(Sender)) FColorEdit->SetText(ColorToString(S->Color()));
}

void TColorDialogForm::SetSelectedColor(TColor Value) {
  FColor = Value;
  FColorEdit->SetText(ColorToString(Value));
}

bool TColorDialogForm::Validate() {
  try {
    // Blanks around the text are trimmed; on a conversion error FColor keeps its previous value
    // and the false result keeps the dialog open.
    FColor = StringToColor(Trim(FColorEdit->Text()));
    return true;
  } catch (const EConvertError&) {
    return false;
  }
}

// ================================================================ TFontDialogForm

TFontDialogForm::TFontDialogForm(TComponent* AOwner) : TEditorDialog(AOwner, "Font", 320, 220), FFont(new TFont()) {
  FNameEdit = AddEdit("Name", 12, 210);
  FSizeEdit = AddEdit("Size", 40, 60);
  FColorEdit = AddEdit("Color", 68, 210);
  FFirstControl = FNameEdit;
  static const char* const Names[] = {"Bold", "Italic", "Underline", "Strikeout"};
  for (int I = 0; I < 4; ++I) {
    auto* B = new TCheckBox(this);
    B->SetParent(this);
    B->SetCaption(Names[I]);
    B->SetBounds(12 + (I % 2) * 150, 100 + (I / 2) * 24, 140, 20);
    FStyleBoxes[I] = B;
  }
  // Passing FFont itself skips the Assign and just fills the controls from the new default font.
  SetEditedFont(FFont);
}

TFontDialogForm::~TFontDialogForm() { delete FFont; }

void TFontDialogForm::SetEditedFont(TFont* Value) {
  // Value is copied into the dialog's own font, so editing never touches the caller's font; every
  // control is then filled from that copy.
  if (Value != FFont) FFont->Assign(Value);
  FNameEdit->SetText(FFont->Name());
  FSizeEdit->SetText(IntToStr(FFont->Size()));
  FColorEdit->SetText(ColorToString(FFont->Color()));
  for (int I = 0; I < 4; ++I) FStyleBoxes[I]->SetChecked(FFont->Style().Contains(TFontStyle(I)));
}

bool TFontDialogForm::Validate() {
  const std::string Name = Trim(FNameEdit->Text());
  int Size = 0;
  // The name must not be blank and the size must parse as a whole number above zero, so "0" or
  // "12pt" are refused.
  if (Name.empty() || !TryStrToInt(Trim(FSizeEdit->Text()), Size) || Size <= 0) return false;
  TColor Color;
  try {
    Color = StringToColor(Trim(FColorEdit->Text()));
  } catch (const EConvertError&) {
    return false;
  }
  TFontStyles Style;
  for (int I = 0; I < 4; ++I)
    if (FStyleBoxes[I]->Checked()) Style.Include(TFontStyle(I));
  // FFont changes only after every field has parsed, so a refused input leaves it exactly as it
  // was.
  FFont->SetName(Name);
  FFont->SetSize(Size);
  FFont->SetColor(Color);
  FFont->SetStyle(Style);
  return true;
}

// ============================================================= TStringsDialogForm

TStringsDialogForm::TStringsDialogForm(TComponent* AOwner)
    : TEditorDialog(AOwner, "String List Editor", 360, 260), FLines(new TStringList()) {
  FMemo = new TMemo(this);
  FMemo->SetParent(this);
  FMemo->SetBounds(12, 12, 336, 196);
  FFirstControl = FMemo;
}

TStringsDialogForm::~TStringsDialogForm() { delete FLines; }

void TStringsDialogForm::SetLines(TStrings* Value) {
  // The memo is filled from the owned copy rather than from Value, so SetLines(Lines()) just
  // reloads the memo.
  if (Value != FLines) FLines->Assign(Value);
  FMemo->Lines()->Assign(FLines);
}

bool TStringsDialogForm::Validate() {
  // Nothing can be refused here; the memo's lines replace the owned list.
  FLines->Assign(FMemo->Lines());
  return true;
}

// ======================================================================== Execute

bool ExecuteColorDialog(TColor& Color) {
  // With no owner, the unique_ptr alone frees the form on each return path.
  std::unique_ptr<TColorDialogForm> Dialog(new TColorDialogForm(nullptr));
  Dialog->SetSelectedColor(Color);
  if (Dialog->ShowModal() != mrOk) return false;
  // OK only closes after a successful Validate, so SelectedColor holds the colour parsed from the
  // edit.
  Color = Dialog->SelectedColor();
  return true;
}

bool ExecuteFontDialog(TFont* Font) {
  std::unique_ptr<TFontDialogForm> Dialog(new TFontDialogForm(nullptr));
  // A null Font still shows the dialog on its default font, but the result is then not copied
  // anywhere.
  if (Font) Dialog->SetEditedFont(Font);
  if (Dialog->ShowModal() != mrOk) return false;
  if (Font) Font->Assign(Dialog->EditedFont());
  return true;
}

bool ExecuteStringsDialog(TStrings* Lines, const std::string& Caption) {
  std::unique_ptr<TStringsDialogForm> Dialog(new TStringsDialogForm(nullptr));
  // An empty caption keeps the form's "String List Editor" title.
  if (!Caption.empty()) Dialog->SetCaption(Caption);
  if (Lines) Dialog->SetLines(Lines);
  if (Dialog->ShowModal() != mrOk) return false;
  if (Lines) Lines->Assign(Dialog->Lines());
  return true;
}

}  // namespace vel::platform
