/*
 * Implements field definitions and the live fields built from them. TFieldDefs owns its TFieldDef
 * items plus a map from lowercase name to index for case-ignoring lookup, and it refuses changes
 * while its dataset is active. Each TFieldDef passes its setters through that same check. A TField
 * copies its definition's name, type and size, keeps its column index, and reads and writes text
 * through the dataset's FieldText and SetFieldText. DatabaseError always throws, adding the
 * component's name in front of the message when the component has one.
 */
#include "velstudio/platform/data/fields.h"

#include <algorithm>

#include "velstudio/platform/data/dataset.h"

namespace vel::platform {

VEL_IMPLEMENT_CLASS(TFieldDef, "DB");
VEL_IMPLEMENT_CLASS(TFieldDefs, "DB");
VEL_IMPLEMENT_CLASS(TField, "DB");
VEL_IMPLEMENT_CLASS(TFields, "DB");

void DatabaseError(const std::string& Msg, const TComponent* Component) {
  // A null or unnamed component gives the bare message; otherwise the result reads like "Table1:
  // message".
  if (Component != nullptr && !Component->Name().empty()) throw EDatabaseError(Component->Name() + ": " + Msg);
  throw EDatabaseError(Msg);
}

// ------------------------------------------------------------------ TFieldDef

TFieldDef::TFieldDef(TFieldDefs* AOwner, std::string AName, TFieldType ADataType, int ASize)
    : FOwner(AOwner), FName(std::move(AName)), FDataType(ADataType), FSize(ASize) {}

void TFieldDef::CheckInactive() const {
  if (FOwner != nullptr) FOwner->CheckInactive();
}

void TFieldDef::SetDataType(TFieldType Value) {
  if (Value == FDataType) return;
  CheckInactive();
  FDataType = Value;
  // A new type removes the fieldtype and SUBTYPE packet attributes, matched ignoring case; all
  // other attributes stay.
  std::erase_if(FPacketAttributes,
                [](const auto& A) { return SameText(A.first, "fieldtype") || SameText(A.first, "SUBTYPE"); });
}

void TFieldDef::SetSize(int Value) {
  if (Value == FSize) return;
  CheckInactive();
  // The check comes after the early return and CheckInactive, so setting the current size never
  // raises.
  if (Value < 0) DatabaseError("Invalid size " + IntToStr(Value) + " of field '" + FName + "'");
  FSize = Value;
}

void TFieldDef::SetPacketAttributes(TPacketAttributes Value) {
  CheckInactive();
  FPacketAttributes = std::move(Value);
}

// A 1-based position found by scanning the owner's items; 0 for a definition without an owner or
// not among its owner's items.
int TFieldDef::FieldNo() const {
  if (FOwner == nullptr) return 0;
  for (int I = 0; I < FOwner->Count(); ++I)
    if (FOwner->Items(I) == this) return I + 1;
  return 0;
}

// ----------------------------------------------------------------- TFieldDefs

TFieldDefs::TFieldDefs(TDataSet* ADataSet) : FDataSet(ADataSet) {}

TFieldDefs::~TFieldDefs() = default;

void TFieldDefs::CheckInactive() const {
  if (FDataSet != nullptr && FDataSet->Active())
    DatabaseError("Cannot change the field definitions of an open dataset", FDataSet);
}

TFieldDef* TFieldDefs::Items(int Index) const {
  if (Index < 0 || Index >= Count()) throw EListError("List index out of bounds (" + IntToStr(Index) + ")");
  return FItems[Index].get();
}

TFieldDef* TFieldDefs::Add(const std::string& Name, TFieldType DataType, int Size) {
  CheckInactive();
  if (Name.empty()) DatabaseError("A field needs a name", FDataSet);
  if (IndexOf(Name) >= 0) DatabaseError("Duplicate field name '" + Name + "'", FDataSet);
  if (Size < 0) DatabaseError("Invalid size " + IntToStr(Size) + " of field '" + Name + "'", FDataSet);
  FItems.push_back(std::make_unique<TFieldDef>(this, Name, DataType, Size));
  // Maps the lowercase name to the new item's index; the IndexOf check above keeps each key
  // unique.
  FIndex.emplace(LowerCase(Name), Count() - 1);
  return FItems.back().get();
}

int TFieldDefs::IndexOf(std::string_view Name) const {
  const auto It = FIndex.find(LowerCase(std::string(Name)));
  return It == FIndex.end() ? -1 : It->second;
}

TFieldDef* TFieldDefs::Find(std::string_view Name) const {
  const int I = IndexOf(Name);
  return I < 0 ? nullptr : FItems[I].get();
}

void TFieldDefs::Clear() {
  CheckInactive();
  FItems.clear();
  FIndex.clear();
}

void TFieldDefs::Assign(const TFieldDefs& Source) {
  if (&Source == this) return;
  CheckInactive();
  // Copies are built in a local vector, so a throw while copying leaves this list as it was; each
  // copy has this list as its owner.
  std::vector<std::unique_ptr<TFieldDef>> Items;
  for (const auto& D : Source.FItems) {
    Items.push_back(std::make_unique<TFieldDef>(this, D->Name(), D->DataType(), D->Size()));
    Items.back()->FPacketAttributes = D->PacketAttributes();
  }
  FItems = std::move(Items);
  // Source's map fits the copies because they keep Source's order.
  FIndex = Source.FIndex;
}

// --------------------------------------------------------------------- TField

TField::TField(TDataSet* ADataSet, const TFieldDef& Def, int AIndex)
    : TComponent(nullptr),
      FDataSet(ADataSet),
      FFieldName(Def.Name()),
      FDataType(Def.DataType()),
      FSize(Def.Size()),
      FIndex(AIndex) {}

// Each read goes through the dataset, so the text follows the current row or the edit buffer.
std::string TField::AsString() const { return FDataSet->FieldText(FIndex); }

// An empty text counts as null; there is no separate null marker.
bool TField::IsNull() const { return FDataSet->FieldText(FIndex).empty(); }

void TField::SetAsString(const std::string& Value) { FDataSet->SetFieldText(FIndex, Value); }

// -------------------------------------------------------------------- TFields

TFields::TFields(TDataSet* ADataSet) : FDataSet(ADataSet) {}

TFields::~TFields() { Clear(); }

void TFields::Clear() {
  // Last first, as an owner destroys what it owns.
  while (!FItems.empty()) FItems.pop_back();
}

TField* TFields::Fields(int Index) const {
  if (Index < 0 || Index >= Count()) throw EListError("List index out of bounds (" + IntToStr(Index) + ")");
  return FItems[Index].get();
}

// Unlike TFieldDefs, this is a linear scan with SameText, and it returns the first field in order.
int TFields::IndexOf(std::string_view FieldName) const {
  for (int I = 0; I < Count(); ++I)
    if (SameText(FItems[I]->FieldName(), FieldName)) return I;
  return -1;
}

TField* TFields::FindField(std::string_view FieldName) const {
  const int I = IndexOf(FieldName);
  return I < 0 ? nullptr : FItems[I].get();
}

TField* TFields::FieldByName(std::string_view FieldName) const {
  if (TField* F = FindField(FieldName)) return F;
  // DatabaseError throws on both of its paths, so control never reaches the end of this function.
  DatabaseError("Field '" + std::string(FieldName) + "' not found", FDataSet);
}

}  // namespace vel::platform
