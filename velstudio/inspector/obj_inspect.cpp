/*
 * Implements the inspector control and its base grid, a value list editor whose column line can be
 * dragged anywhere along it by mouse messages. The inspector owns a property list that writes its
 * rows straight into the grid's strings and reads edits back from them. An edit arrives from
 * validation, Enter or an in-place change and goes to PropertyValueChanged, which turns the label
 * back into an identifier, writes it through the row's item or property editor, and then updates
 * the row values and the design center. FFilling counts nested rebuilds; while it is above zero,
 * row changes are not taken as edits. When an inspected component is destroyed, a rebuild is
 * posted as a window message and is skipped if the items were made anew in the meantime.
 */
#include "velstudio/inspector/obj_inspect.h"

#include <algorithm>

#include "velstudio/console/design_center.h"
#include "velstudio/console/undo_steps_p.h"
#include "velstudio/designer/life_watch_p.h"
#include "velstudio/inspector/prop_value_text.h"
#include "velstudio/platform/rtl/publish.h"
#include "velstudio/utils/wyn_sys_utils.h"

namespace vel {

using namespace vel::platform;

VEL_IMPLEMENT_CLASS(TWynValueListEditor, "ObjInspect");
VEL_IMPLEMENT_CLASS(TWynObjInspector, "ObjInspect");
VEL_IMPLEMENT_CLASS(TVelObjInspector, "ObjInspect");

namespace {

// Forms that hold an inspector can be read back.
const bool Registered = (RegisterClasses({TWynValueListEditor::StaticClass(), TWynObjInspector::StaticClass(),
                                          TVelObjInspector::StaticClass()}),
                         true);

// Posted to an inspector whose rows stand for a component that was destroyed.
UINT RebuildMessage() {
  // RegisterWindowMessage returns the same id for the same name within the session, and the static
  // local asks for it only once, on the first call.
  static const UINT Msg = RegisterWindowMessage("VEL.ObjInspector.Rebuild");
  return Msg;
}

// With a key column 100 pixels wide, X from 97 to 103 counts as on the line.
constexpr int ColLineZone = 3;  // pixels either side of the column line

}  // namespace

// ========================================================== TWynValueListEditor

TWynValueListEditor::TWynValueListEditor(TComponent* AOwner) : TValueListEditor(AOwner) {
  SetColor(clBtnFace);
  // The title row is removed, the value column takes the rest of the width, and the key column is
  // fixed.
  SetDisplayOptions((DisplayOptions() - TDisplayOptions{doColumnTitles}) +
                    TDisplayOptions{doAutoColResize, doKeyColFixed});
  // The first column after the fixed ones becomes current.
  SetCol(FixedCols() + 1);
  TStringList Titles;
  // One empty caption for each of the two columns.
  Titles.Add("");
  Titles.Add("");
  SetTitleCaptions(&Titles);
  SetDefaultColWidth(100);
  FColResizing = true;
}

bool TWynValueListEditor::PosAtColLine(int X) const {
  const int W = ColWidths(0);
  return X >= W - ColLineZone && X <= W + ColLineZone;
}

void TWynValueListEditor::StartResizeCol(TPoint P) {
  FResizing = true;
  FLastResizePos = P;
}

// The width changes by the step since the last position and not by the distance from the start of
// the drag. For example, with width 100, last X 150 and new X 160, the width becomes 110 and 160
// becomes the base for the next step. The width is not clamped here.
void TWynValueListEditor::ResizeColTo(TPoint P) {
  if (!FResizing) return;
  SetColWidths(0, ColWidths(0) + (P.X - FLastResizePos.X));
  FLastResizePos = P;
}

void TWynValueListEditor::EndResizeCol(TPoint P) {
  // The last step has to come before the flag is cleared, because ResizeColTo does nothing once
  // FResizing is false.
  ResizeColTo(P);
  FResizing = false;
}

void TWynValueListEditor::WMNCHitTest(TMessage& Message) {
  // The base hit-test result is kept; only the cursor is swapped.
  TValueListEditor::WMNCHitTest(Message);
  if (!FColResizing) return;
  const TPoint P = ScreenToClient(LParamToPoint(Message.LParam));
  if (PosAtColLine(P.X)) {
    // The cursor is saved only on entering the zone, so that repeated hit tests never save
    // crHSplit itself.
    if (Cursor() != crHSplit) {
      FSavedCursor = Cursor();
      SetCursor(crHSplit);
    }
  } else if (Cursor() == crHSplit) {
    // Only the split cursor is taken back: a cursor the application set meanwhile stays.
    SetCursor(FSavedCursor);
  }
}

void TWynValueListEditor::WMLButtonDown(TMessage& Message) {
  const TPoint P = LParamToPoint(Message.LParam);
  // The drag starts before the base handler runs, so the grid still handles the click as usual.
  if (FColResizing && PosAtColLine(P.X)) StartResizeCol(P);
  TValueListEditor::WMLButtonDown(Message);
}

void TWynValueListEditor::WMMouseMove(TMessage& Message) {
  // Steps are applied only while the left button is reported as held in WParam.
  if (FColResizing && FResizing && (Message.WParam & MK_LBUTTON)) ResizeColTo(LParamToPoint(Message.LParam));
  TValueListEditor::WMMouseMove(Message);
}

void TWynValueListEditor::WMLButtonUp(TMessage& Message) {
  if (FColResizing && FResizing) EndResizeCol(LParamToPoint(Message.LParam));
  TValueListEditor::WMLButtonUp(Message);
}

void TWynValueListEditor::WMCancelMode(TMessage& Message) {
  // When capture is lost, the drag ends without a last step.
  FResizing = false;
  TValueListEditor::WMCancelMode(Message);
}

// ============================================================= TWynObjInspector

void TWynObjInspector::VelPublish(TPublisher& P) {
  // Each property maps a published name to a getter and a setter. The event properties use the
  // same member for both.
  P.Property("OwnerComponent", &TWynObjInspector::GetOwnerComponent, &TWynObjInspector::SetOwnerComponent);
  P.Property("ActiveComponent", &TWynObjInspector::GetActiveComponent, &TWynObjInspector::SetActiveComponent);
  P.Property("PropertyFilterStyles", &TWynObjInspector::PropertyFilterStyles,
             &TWynObjInspector::SetPropertyFilterStyles);
  P.Property("AutoUpdateOutput", &TWynObjInspector::AutoUpdateOutput, &TWynObjInspector::SetAutoUpdateOutput)
      .Default(true);
  // The current row is never written to the form stream.
  P.Property("CurrItemIndex", &TWynObjInspector::GetCurrItemIndex, &TWynObjInspector::SetCurrItemIndex).Stored(false);
  P.Property("OutputPropNames", &TWynObjInspector::OutputPropNames, &TWynObjInspector::SetOutputPropNames);
  P.Property("ConcealedPropNames", &TWynObjInspector::ConcealedPropNames, &TWynObjInspector::SetConcealedPropNames);
  P.Property("OutputEventNames", &TWynObjInspector::OutputEventNames, &TWynObjInspector::SetOutputEventNames);
  P.Property("ConcealedEventNames", &TWynObjInspector::ConcealedEventNames, &TWynObjInspector::SetConcealedEventNames);
  P.Property("Translate", &TWynObjInspector::Translate, &TWynObjInspector::SetTranslate);
  P.Property("OnTranslateIdent", &TWynObjInspector::OnTranslateIdent, &TWynObjInspector::SetOnTranslateIdent);
  P.Property("OnTranslateToIdent", &TWynObjInspector::OnTranslateToIdent, &TWynObjInspector::SetOnTranslateToIdent);
  P.Property("OnChangeActiveComponent", &TWynObjInspector::OnChangeActiveComponent,
             &TWynObjInspector::OnChangeActiveComponent);
  P.Property("OnChangeOwnerComponent", &TWynObjInspector::OnChangeOwnerComponent,
             &TWynObjInspector::OnChangeOwnerComponent);
  P.Property("OnRefresh", &TWynObjInspector::OnRefresh, &TWynObjInspector::OnRefresh);
  P.Property("OnPropNameChanged", &TWynObjInspector::OnPropNameChanged, &TWynObjInspector::OnPropNameChanged);
}

TWynObjInspector::TWynObjInspector(TComponent* AOwner)
    : TWynValueListEditor(AOwner),
      FPropList(std::make_unique<TObjInspecPropListEx>(AOwner, !ComponentState().Contains(csDesigning))) {
  // The list writes its rows directly into the grid's strings.
  FPropList->SetValueListStrings(Strings());
  FPropList->SetInspector(this);
  FPropList->SetAutoUpdateOutput(true);
  // Both handlers are bound to the inspector's own methods. An application that replaces them
  // loses Enter validation and the editor dialog.
  OnEditButtonClick = TNotifyEvent::Bind<&TWynObjInspector::EditButtonClick>(this);
  OnKeyDown = TKeyEvent::Bind<&TWynObjInspector::SelfKeyDown>(this);
}

TWynObjInspector::~TWynObjInspector() {
  // The rows go first, so that freeing the items has no rows left to update.
  FPropList->SetInspector(nullptr);
  // FFilling is raised and never lowered, so clearing the rows here is never taken as an edit.
  ++FFilling;
  Strings()->Clear();
  FPropList.reset();
}

void TWynObjInspector::Loaded() { TWynValueListEditor::Loaded(); }

// ------------------------------------------------------ the inspected components

TComponent* TWynObjInspector::GetActiveComponent() const {
  // Returns null when the first inspected object is not a component.
  return dynamic_cast<TComponent*>(FPropList->GetBasedObject());
}

void TWynObjInspector::SetActiveComponent(TComponent* Value) {
  // In the design state a null value clears the rows even when nothing was shown, before the
  // comparison below returns.
  if (!Value && ComponentState().Contains(csDesigning)) Strings()->Clear();
  // The same object again fires no event and causes no refresh.
  if (Value == FPropList->GetBasedObject()) return;
  FPropList->SetBasedObject(Value);
  // The event may destroy the inspector.
  TLifeWatch Watch{this};
  if (OnChangeActiveComponent) OnChangeActiveComponent(this);
  if (Watch.Alive(this)) RelateComponentChanged();
}

TObjectList* TWynObjInspector::GetActiveComponents() const { return FPropList->BasedObjects(); }

void TWynObjInspector::SetActiveComponents(const TObjectList* List) {
  // Only the identical pointer is ignored. A different list with the same contents still fires the
  // event and refreshes.
  if (List == FPropList->BasedObjects()) return;
  FPropList->SetBasedObjects(List);
  // The event may destroy the inspector.
  TLifeWatch Watch{this};
  if (OnChangeActiveComponent) OnChangeActiveComponent(this);
  if (Watch.Alive(this)) RelateComponentChanged();
}

void TWynObjInspector::AddActiveComponent(TComponent* Component) {
  // The component goes straight into the list, so UpdateList has to remake the items from it
  // before the event and the refresh.
  FPropList->BasedObjects()->Add(Component);
  FPropList->UpdateList();
  // The event may destroy the inspector.
  TLifeWatch Watch{this};
  if (OnChangeActiveComponent) OnChangeActiveComponent(this);
  if (Watch.Alive(this)) RelateComponentChanged();
}

TClassInformation* TWynObjInspector::GetClassInformation() const { return FPropList->ClassInformation(); }

TComponent* TWynObjInspector::GetOwnerComponent() const { return FPropList->GetOwnerObject(); }

void TWynObjInspector::SetOwnerComponent(TComponent* Value) {
  if (Value == FPropList->GetOwnerObject()) return;
  FPropList->SetOwnerObject(Value);
  // The items offer candidates of the new owner only once they are made anew.
  FPropList->UpdateOwnerObject();
  if (OnChangeOwnerComponent) OnChangeOwnerComponent(this);
  RelateComponentChanged();
}

TComponentList* TWynObjInspector::GetOwnerComponents() const { return FPropList->OwnerObjects(); }

void TWynObjInspector::SetOwnerComponents(const TComponentList* List) {
  FPropList->SetOwnerObjects(List);
  RelateComponentChanged();
}

void TWynObjInspector::ClearOwnerComponents() {
  FPropList->ClearOwnerObjects();
  RelateComponentChanged();
}

// Subclasses can override this hook to react in another way than a full Refresh.
void TWynObjInspector::RelateComponentChanged() { Refresh(); }

void TWynObjInspector::SetPropList(TObjInspecPropListEx* List) {
  // A null list or the inspector's own list changes nothing.
  if (!List || List == FPropList.get()) return;
  // The entries move with their objects: List gives them up, so that one list frees them.
  FPropList->TakeItemsFrom(List);
  FPropList->SetInspector(this);
  RefreshOutput();
}

// --------------------------------------------------------------------- rows

void TWynObjInspector::StartFillList() {
  // BeginUpdate holds back redraws until EndFillList. The counter keeps the Clear from being read
  // as an edit. Calls must be paired.
  Strings()->BeginUpdate();
  ++FFilling;
  Strings()->Clear();
}

void TWynObjInspector::EndFillList() {
  Strings()->EndUpdate();
  --FFilling;
}

void TWynObjInspector::RefreshOutput() {
  StartFillList();
  try {
    FPropList->AppendOutputInspecStringList();
  } catch (...) {
    // The fill is ended before rethrowing, so the counter and the update lock return to their
    // earlier state.
    EndFillList();
    throw;
  }
  EndFillList();
  // Last: a handler may destroy the inspector.
  if (OnRefresh) OnRefresh(this);
}

void TWynObjInspector::Refresh() {
  const int OldRow = Row();
  TLifeWatch Watch{this};
  // This is a second level on top of the one RefreshOutput adds, so the grid row changes below are
  // not taken as edits either.
  ++FFilling;
  try {
    // The grid is moved to row 0 before the rows are cleared and rewritten.
    if (RowCount() > 0) SetRow(0);
    RefreshOutput();
    // If a handler destroyed the inspector, the counter is left alone because the object is gone.
    if (!Watch.Alive(this)) return;
    const int Last = Strings()->Count() - 1;
    // With no rows left the grid's one empty row stays current: the old row is gone.
    if (OldRow > Last && Last >= 0) SetRow(Last);
  } catch (...) {
    if (Watch.Alive(this)) --FFilling;
    throw;
  }
  --FFilling;
}

void TWynObjInspector::RefreshValues() {
  if (!GetActiveComponent()) return;
  TValueListStrings* S = Strings();
  ++FFilling;
  S->BeginUpdate();
  try {
    const PTypeInfo Bool = TypeInfo<bool>();
    for (int I = 0; I < S->Count(); ++I) {
      TObject* O = S->Objects(I);
      std::string V;
      if (auto* Item = dynamic_cast<TObjInspecPropertyItem*>(O)) {
        // ValueFromItem decides whether the item's own value string or its property editor
        // supplies the value. The identifier is then shown as its label.
        V = TObjInspecPropListEx::ValueFromItem(Item) ? Item->GetPropValueStr() : Item->PropEditor()->GetValue();
        V = FPropList->IdentToLabel(Item->GetPropTypeInfoRef(), V, trPropValue);
      } else if (auto* E = dynamic_cast<TSetItemConst*>(O)) {
        if (auto* Set = dynamic_cast<TObjInspecPropertyItem*>(E->BasedProperty())) {
          // A set-element row shows True when the set's value string contains the element and
          // False otherwise, translated like a bool.
          V = SetValueStrContains(Set->GetPropValueStr(), E->GetValueString()) ? "True" : "False";
          V = FPropList->IdentToLabel(Bool, V, trPropValue);
        }
      }
      // A row whose object is neither kind gets an empty value.
      const std::string Row = S->Names(I) + S->NameValueSeparator() + V;
      // A row is written only when its text differs, so unchanged rows are left alone.
      if (Row != S->Get(I)) S->Put(I, Row);
    }
  } catch (...) {
    S->EndUpdate();
    --FFilling;
    throw;
  }
  S->EndUpdate();
  --FFilling;
}

void TWynObjInspector::PropertyValueChanged(int Index) {
  // Nothing is taken while rows are being rebuilt, by the inspector or by its list, or for an
  // index outside the rows.
  if (Filling() || !FPropList || FPropList->Filling() || Index < 0 || Index >= Strings()->Count()) return;
  // The write and all it changes beside are one undo step.
  const undo::TPropRecord Record(undo::ManagerOf(FConsoleCenter), undo::ComponentsOf(GetActiveComponents()));
  TValueListStrings* S = Strings();
  TObject* O = S->Objects(Index);
  // A write may rebuild the rows and free the row's object: what is needed
  // afterwards is taken now.
  const bool ReadOnly = S->ItemProps(Index)->ReadOnly();
  std::string Name;
  bool Changed = false;
  if (auto* Item = dynamic_cast<TObjInspecPropertyItem*>(O)) {
    Name = Item->GetPropName();
    const PTypeInfo T = Item->GetPropTypeInfoRef();
    // The row's text is turned from its displayed label back into an identifier of the property's
    // type before it is compared.
    const std::string Text = FPropList->LabelToIdent(T, GetStrPairValue(S->Get(Index)), trPropValue);
    if (TObjInspecPropListEx::ValueFromItem(Item)) {
      // A write happens only when the text differs, so validating the same row twice changes
      // nothing and fires nothing.
      if (Item->GetPropValueStr() != Text) {
        Item->SetPropValueStr(Text);
        Changed = true;
      }
    } else {
      const TInterfaceRef<IProperty> Editor = Item->PropEditor();
      if (Editor->GetValue() != Text) {
        Editor->SetValue(Text);
        Changed = true;
      }
    }
  } else if (auto* E = dynamic_cast<TSetItemConst*>(O)) {
    Name = E->BasedProperty() ? E->BasedProperty()->GetPropName() : std::string();
    const std::string Text = FPropList->LabelToIdent(TypeInfo<bool>(), GetStrPairValue(S->Get(Index)), trPropValue);
    // The row's True or False is turned into a bool and added to or removed from the set.
    Changed = ChangeSetValueStr(E, SetElementValueToBool(Text));
  }
  if (!Changed) return;
  if (OnPropNameChanged) OnPropNameChanged(this, Name);
  FDirty = true;
  auto* Center = dynamic_cast<TVelDesignCenter*>(FConsoleCenter);
  if (Center) Center->SetDirty(true);
  // Read-only rows are not reread after the write.
  if (!ReadOnly) RefreshValues();
  // The center is told last, after the rows show the new values.
  if (Center) Center->InspectorPropChanged();
}

int TWynObjInspector::GetCurrItemIndex() const {
  // FOldPos is mutable so that this const getter can remember the row for ReturnToOldPos.
  FOldPos = Row();
  return Row();
}

void TWynObjInspector::SetCurrItemIndex(int Index) {
  // For example, with 5 rows, index 9 becomes 4 and -2 becomes 0. With no rows the bound is max(0,
  // -1) = 0.
  SetRow(std::clamp(Index, 0, std::max(0, RowCount() - 1)));
  FOldPos = Row();
}

TObjInspecPropertyItem* TWynObjInspector::GetCurrPropItem() const {
  const int R = Row();
  // The current row can lie past the strings, for example the grid's one empty row, so null is
  // returned for it.
  if (R < 0 || R >= Strings()->Count()) return nullptr;
  return dynamic_cast<TObjInspecPropertyItem*>(Strings()->Objects(R));
}

int TWynObjInspector::GetPropRow(PPropInfo PropInfo) const {
  // Properties are matched by pointer identity. Set-element rows are skipped because they are not
  // property items.
  for (int I = 0; I < Strings()->Count(); ++I)
    if (const auto* Item = dynamic_cast<const TObjInspecPropertyItem*>(Strings()->Objects(I));
        Item && Item->GetPropInfoRef() == PropInfo)
      return I;
  return -1;
}

// ------------------------------------------------------------------ settings

void TWynObjInspector::SetPropertyFilterStyles(TPropertyFilterStyles Value) {
  FPropList->SetPropertyFilterStyles(Value);
}

void TWynObjInspector::SetConcealedPropNames(TStringList* Value) { FPropList->SetConcealedPropNames(Value); }

void TWynObjInspector::SetOutputEventNames(TStringList* Value) { FPropList->SetOutputEventNames(Value); }

void TWynObjInspector::SetTranslate(bool Value) {
  FPropList->SetTranslate(Value);
  // Labels depend on translation, so every row is rewritten.
  RefreshOutput();
}

// ------------------------------------------------------------ the design center

void TWynObjInspector::SetConsoleCenter(TComponent* Center) {
  // Links are only ever added: the center shares the link and watches this inspector through it.
  if (Center && Center != FConsoleCenter) Center->FreeNotification(this);
  FConsoleCenter = Center;
  // A null center, or the design state, stops here. Otherwise a design center's selection becomes
  // the inspected components.
  if (!Center || ComponentState().Contains(csDesigning)) return;
  if (auto* C = dynamic_cast<TVelDesignCenter*>(Center)) SetActiveComponents(C->SelCompList());
}

void TWynObjInspector::Notification(TComponent* AComponent, TOperation Operation) {
  TWynValueListEditor::Notification(AComponent, Operation);
  // The pointer is dropped when the center is freed, so later calls see null.
  if (Operation == opRemove && AComponent == FConsoleCenter) FConsoleCenter = nullptr;
}

// ------------------------------------------------------------- input and edits

void TWynObjInspector::DoOnValidate() {
  // The current row is written before the base validation runs.
  if (Row() >= 0 && Row() < Strings()->Count() && FPropList) PropertyValueChanged(Row());
  TWynValueListEditor::DoOnValidate();
}

void TWynObjInspector::KeyDown(WORD& Key, TShiftState Shift) {
  TWynValueListEditor::KeyDown(Key, Shift);
  // Enter can also reach SelfKeyDown. A second validation writes nothing, because
  // PropertyValueChanged compares before writing.
  if (Key == VK_RETURN) DoOnValidate();
}

void TWynObjInspector::SelfKeyDown(TObject*, WORD& Key, TShiftState) {
  if (Key == VK_RETURN) DoOnValidate();
}

void TWynObjInspector::InplaceEditorOnKeyPress(TObject*, char& Key) {
  if (Key == '\r') DoOnValidate();
}

void TWynObjInspector::InplaceEditorOnChange(TObject*) {
  if (Row() >= 0 && Row() < Strings()->Count() && FPropList) PropertyValueChanged(Row());
}

void TWynObjInspector::EditButtonClick(TObject*) {
  TObjInspecPropertyItem* Item = GetCurrPropItem();
  if (!Item) return;
  const PTypeInfo T = Item->GetPropTypeInfoRef();
  // Event rows, which have a method type, open no dialog.
  if (T && T->Kind == tkMethod) return;
  const undo::TPropRecord Record(undo::ManagerOf(FConsoleCenter), undo::ComponentsOf(GetActiveComponents()));
  // The editor is held here: the dialog's modal loop may rebuild the rows and free the item.
  if (const TInterfaceRef<IProperty> Editor = Item->PropEditor()) Editor->Edit();
  // The dialog may have changed any value, so every row is reread.
  RefreshValues();
  if (auto* Center = dynamic_cast<TVelDesignCenter*>(FConsoleCenter)) Center->InspectorPropChanged();
}

void TWynObjInspector::WMLButtonDown(TMessage& Message) {
  TWynValueListEditor::WMLButtonDown(Message);
  const TPoint P = LParamToPoint(Message.LParam);
  const TGridCoord Cell = MouseCoord(P.X, P.Y);
  // MouseCoord gives -1 outside the cells, so clicks there leave the row as it is.
  if (Cell.X >= 0 && Cell.Y >= 0 && Cell.Y != Row()) SetRow(Cell.Y);
}

void TWynObjInspector::WMLButtonDblClk(TMessage& Message) {
  // Expanding or collapsing inserts or removes rows below, so the index is saved and restored
  // afterwards.
  const int OldRow = GetCurrItemIndex();
  if (TObjInspecPropertyItem* Item = GetCurrPropItem()) {
    if (Item->GetExpandable()) {
      Item->SetExpanded(!Item->GetExpanded());
      SetCurrItemIndex(OldRow);
    } else if (const TInterfaceRef<IProperty> Editor = Item->PropEditor();
               Editor && Editor->GetAttributes().Contains(paDialog)) {
      Editor->Edit();
      RefreshValues();
    }
  }
  TWynValueListEditor::WMLButtonDblClk(Message);
}

// ------------------------------------------------------------------ rebuilding

void TWynObjInspector::PostRebuild() {
  // At most one rebuild is pending at a time. None is posted without a window or while the
  // inspector is being destroyed.
  if (FRebuildPosted || !HandleAllocated() || ComponentState().Contains(csDestroying)) return;
  FRebuildPosted = true;
  // The generation is recorded so that WndProc can tell whether the items were made anew before
  // the message arrived.
  FRebuildGeneration = FPropList->ItemsGeneration();
  PostMessage(Handle(), RebuildMessage(), 0, 0);
}

void TWynObjInspector::WndProc(TMessage& Message) {
  if (Message.Msg == RebuildMessage()) {
    // The flag is cleared first, so a new rebuild can be posted while this one runs.
    FRebuildPosted = false;
    // Nothing to do when the items were made anew meanwhile (a new selection).
    if (FPropList->ItemsGeneration() == FRebuildGeneration && !ComponentState().Contains(csDestroying)) {
      FPropList->UpdateList();
      Refresh();
    }
    // The rebuild message is consumed here and never reaches the base window procedure.
    return;
  }
  TWynValueListEditor::WndProc(Message);
}

}  // namespace vel
