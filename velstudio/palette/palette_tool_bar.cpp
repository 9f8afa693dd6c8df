/*
 * Implements the three palette layers. TVelToolBar places a control by giving it the coordinates
 * of an existing button before parenting it. TVelPalleteToolBar then turns each placed tool button
 * into a grouped check button. TVelCompPalleteToolBar rebuilds all its buttons from its class list
 * whenever a setting changes: it clears the bar, puts the deselector at the head, appends one
 * TVelClassToolBtn per matching entry and presses the deselector, all inside one
 * BeginUpdate/EndUpdate bracket. The armed class is later read back from whichever button is down.
 */
#include "velstudio/palette/palette_tool_bar.h"

namespace vel {

using namespace vel::platform;

VEL_IMPLEMENT_CLASS(TVelToolBar, "VelClassesMan");
VEL_IMPLEMENT_CLASS(TVelPalleteToolBar, "VelClassesMan");
VEL_IMPLEMENT_CLASS(TVelClassToolBtn, "VelClassesMan");
VEL_IMPLEMENT_CLASS(TVelCompPalleteToolBar, "VelClassesMan");

// Palette buttons and forms that hold a palette can be read back.
const bool PaletteClassesRegistered =
    (RegisterClasses({TVelClassToolBtn::StaticClass(), TVelCompPalleteToolBar::StaticClass()}), true);

// ================================================================ TVelToolBar

void TVelToolBar::InsButton(TControl* Control, int Index) {
  if (!Control) return;
  const int Count = ButtonCount();
  // The bar orders a newcomer by its row (from Top) and its Left.
  int Left = 0, Top = 0;
  // Index 0 or less, or an empty bar, keeps Left and Top at 0, so the control goes to the head of
  // the first row.
  if (Count > 0 && Index > 0) {
    if (Index < Count) {
      // The newcomer takes the coordinates of the button now at Index, so the bar orders it into
      // that place; with buttons at Left 0, 24 and 48, Index 1 gives Left 24.
      const TControl* At = Buttons(Index);
      Left = At->Left();
      Top = At->Top();
    } else {
      // At or past the end the control goes right of the last button on its row: a last button at
      // Left 48 with Width 24 gives Left 72.
      const TControl* Last = Buttons(Count - 1);
      Left = Last->Left() + Last->Width();
      Top = Last->Top();
    }
  }
  // Bounds are set before SetParent so that the bar already sees the wanted position when the
  // control arrives.
  Control->SetBounds(Left, Top, Control->Width(), Control->Height());
  Control->SetParent(this);
}

void TVelToolBar::AppendButton(TControl* Control) { InsButton(Control, ButtonCount()); }

void TVelToolBar::AddButtonToHead(TControl* Control) { InsButton(Control, 0); }

void TVelToolBar::RemoveButton(int Index) { delete Buttons(Index); }

void TVelToolBar::Clear() {
  // One update bracket covers all deletions, and EndUpdate also runs when a deletion throws; each
  // pass deletes button 0 because the rest shift down.
  BeginUpdate();
  try {
    while (ButtonCount() > 0) delete Buttons(0);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

// ========================================================= TVelPalleteToolBar

void TVelPalleteToolBar::InsButton(TControl* Control, int Index) {
  TVelToolBar::InsButton(Control, Index);
  // A button keeps its own style while Grouped is off; only a grouped bar converts it.
  if (auto* B = dynamic_cast<TToolButton*>(Control); B && FGrouped) {
    B->SetStyle(tbsCheck);
    B->SetGrouped(true);
  }
}

void TVelPalleteToolBar::SetGrouped(bool Value) {
  if (Value == FGrouped) return;
  FGrouped = Value;
  GroupedAllToolButtons();
}

void TVelPalleteToolBar::GroupedAllToolButtons() {
  for (int I = 0; I < ButtonCount(); ++I)
    if (auto* B = dynamic_cast<TToolButton*>(Buttons(I))) {
      // Every tool button becomes a check button whatever Grouped says; only the grouping follows
      // the bar's setting.
      B->SetStyle(tbsCheck);
      B->SetGrouped(FGrouped);
    }
}

// =========================================================== TVelClassToolBtn

TVelClassToolBtn::TVelClassToolBtn(TComponent* AOwner) : TToolButton(AOwner) { IncludeComponentStyle(csTransient); }

// ===================================================== TVelCompPalleteToolBar

void TVelCompPalleteToolBar::VelPublish(TPublisher& P) {
  // Empty page names are not written with the form.
  P.Property("Pallete", &TVelCompPalleteToolBar::Pallete, &TVelCompPalleteToolBar::SetPallete)
      .Stored(&TVelCompPalleteToolBar::IsPalleteStored);
  P.Property("PalleteAllStr", &TVelCompPalleteToolBar::PalleteAllStr, &TVelCompPalleteToolBar::SetPalleteAllStr)
      .Stored(&TVelCompPalleteToolBar::IsPalleteAllStrStored);
  P.Property("DeselectorImageIndex", &TVelCompPalleteToolBar::DeselectorImageIndex,
             &TVelCompPalleteToolBar::SetDeselectorImageIndex);
  // Default(true) matches the initial value of FShowDeselector, so only a hidden deselector is
  // written.
  P.Property("ShowDeselector", &TVelCompPalleteToolBar::ShowDeselector, &TVelCompPalleteToolBar::SetShowDeselector)
      .Default(true);
}

TVelCompPalleteToolBar::TVelCompPalleteToolBar(TComponent* AOwner) : TVelPalleteToolBar(AOwner) {
  SetWrapable(false);
  // The UpdateButtons run by SetClassList does nothing yet, because a bar that has just been made
  // has no parent.
  SetClassList(DefDesignClassList);
  SetHeight(34);
}

void TVelCompPalleteToolBar::SetPallete(const std::string& Value) {
  if (Value == FPallete) return;
  FPallete = Value;
  UpdateButtons();
}

void TVelCompPalleteToolBar::SetPalleteAllStr(const std::string& Value) {
  if (Value == FPalleteAllStr) return;
  FPalleteAllStr = Value;
  // The rebuild runs only when the new value equals Pallete, that is, when the all-pages view is
  // now the one shown.
  if (IsPalleteAll()) UpdateButtons();
}

void TVelCompPalleteToolBar::SetDeselectorImageIndex(int Value) {
  if (Value == FDeselectorImageIndex) return;
  FDeselectorImageIndex = Value;
  // Only the deselector's image changes, so it is updated in place without a rebuild.
  if (TToolButton* D = GetDeselector()) D->SetImageIndex(Value);
}

void TVelCompPalleteToolBar::SetShowDeselector(bool Value) {
  if (Value == FShowDeselector) return;
  FShowDeselector = Value;
  UpdateButtons();
}

void TVelCompPalleteToolBar::SetClassList(TVelDesignClassList* List) {
  // There is no equality check, so assigning the same list again works as a refresh; with no list,
  // the previous Images stay.
  FClassList = List;
  if (FClassList) SetImages(FClassList->Images());
  UpdateButtons();
}

void TVelCompPalleteToolBar::Refresh() {
  if (FClassList) SetImages(FClassList->Images());
  UpdateButtons();
}

void TVelCompPalleteToolBar::Loaded() {
  TVelPalleteToolBar::Loaded();
  UpdateButtons();
}

// The bar's owner owns each button; the bar frees them itself through Clear.
TVelClassToolBtn* TVelCompPalleteToolBar::NewButton() { return new TVelClassToolBtn(Owner()); }

void TVelCompPalleteToolBar::UpdateButtons() {
  // Loaded builds the buttons once the whole form is read.
  if (!Parent() || ComponentState().Contains(csLoading) || ComponentState().Contains(csDestroying)) return;
  // Clear runs its own BeginUpdate/EndUpdate pair nested inside this one.
  BeginUpdate();
  try {
    Clear();
    if (FShowDeselector) {
      TVelClassToolBtn* D = NewButton();
      D->SetImageIndex(FDeselectorImageIndex);
      // Index 0 puts the deselector at Left 0 as button 0, which is where GetDeselector looks for
      // it.
      AddButtonToHead(D);
    }
    if (FClassList) {
      const bool All = IsPalleteAll();
      for (int I = 0; I < FClassList->Count(); ++I) {
        const TVelDesignClassInformation* Info = FClassList->GetClassInfos(I);
        // The comparison is exact and case-sensitive, so the page names "Std" and "std" are
        // different pages.
        if (All || Info->Pallete() == FPallete) AddClassInfo(Info);
      }
    }
    // Pressing the deselector after the rebuild leaves the bar in its no-class state.
    if (TToolButton* D = GetDeselector()) D->SetDown(true);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TVelCompPalleteToolBar::AddClassInfo(const TVelDesignClassInformation* Info) {
  if (!Info) return;
  TVelClassToolBtn* B = NewButton();
  const TClass C = Info->GetClassTypeRef();
  B->SetClassRef(C);
  B->SetImageIndex(Info->ImageIndex());
  // One label serves as both caption and hint.
  const std::string Label = GetClassLabel(C);
  B->SetCaption(Label);
  B->SetHint(Label);
  AppendButton(B);
}

TToolButton* TVelCompPalleteToolBar::GetDeselector() const {
  // While ShowDeselector is off, button 0 is a class button and must not be taken for the
  // deselector.
  if (!FShowDeselector || ButtonCount() == 0) return nullptr;
  return dynamic_cast<TToolButton*>(Buttons(0));
}

TToolButton* TVelCompPalleteToolBar::GetSelectedButton() const {
  for (int I = 0; I < ButtonCount(); ++I)
    if (auto* B = dynamic_cast<TToolButton*>(Buttons(I)); B && B->Down()) return B;
  return nullptr;
}

TClass TVelCompPalleteToolBar::GetCurrClass() const {
  TToolButton* B = GetSelectedButton();
  // A pressed deselector stands for no class.
  if (!B || B == GetDeselector()) return nullptr;
  auto* C = dynamic_cast<TVelClassToolBtn*>(B);
  // A button that is down but is not a class button gives no class.
  return C ? C->ClassRef() : nullptr;
}

void TVelCompPalleteToolBar::DeselectComps() {
  if (FShowDeselector) {
    // In a grouped bar, pressing the deselector releases the class button.
    if (TToolButton* D = GetDeselector()) D->SetDown(true);
  } else if (TToolButton* B = GetSelectedButton()) {
    // Without a deselector, releasing the down button leaves no button down.
    B->SetDown(false);
  }
}

bool TVelCompPalleteToolBar::IsPalleteAll(bool) const { return FPallete == FPalleteAllStr; }

}  // namespace vel
