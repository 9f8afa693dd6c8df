/*
 * Implements the translation manager, which turns identifiers into display labels and back by
 * searching a table file opened as a client dataset. Each base lookup opens the table on demand,
 * asks the shared cache first, then locates the row without regard to case and adds that row's own
 * texts to the cache. The overloads that take type information choose a route by type kind:
 * methods go to event rows, sets and non-component classes are split into identifier runs that are
 * translated one by one, and components use their names. Changing the file clears the cache, and
 * both the manager and the cache are process-wide singletons.
 */
#include "velstudio/translation/trans_man.h"

#include <vector>

#include "velstudio/inspector/wyn_rtti.h"
#include "velstudio/platform/data/client_dataset.h"
#include "velstudio/utils/wyn_sys_utils.h"

namespace vel {

using namespace vel::platform;

VEL_IMPLEMENT_CLASS(TVelTransMan, "VelTransUtils");

TTranslateLan TranslateLan = tlChinese;

namespace {

const std::string FieldKind = "TranTypeKind";
const std::string FieldIdent = "Indent";
const std::string FieldLabel = "CnLabel";
// The key lists end with a semicolon so the text field can be appended, giving for example
// "TranTypeKind;TypeName;CnLabel".
const std::string KeysEvent = "TranTypeKind;";
const std::string KeysTyped = "TranTypeKind;TypeName;";

std::string_view KeywordOf(TTransTypeKind Kind) {
  const auto I = static_cast<std::size_t>(Kind);
  return I < TransTypeKindStrs.size() ? TransTypeKindStrs[I] : std::string_view();
}

// Event rows are found without their type name, so they are cached without one.
std::string_view RowTypeName(TTransTypeKind Kind, std::string_view TypeName) {
  return Kind == ttkEvent ? std::string_view() : TypeName;
}

// Builds a dataset filter and quotes each value with QuotedStr; for TypeName "TAlign" and Ident
// "alTop" it yields (TranTypeKind=<keyword>) and (TypeName='TAlign') and (Indent='alTop'), with
// the keyword quoted the same way.
std::string FilterStr(TTransTypeKind Kind, std::string_view TypeName, const char* TextField, std::string_view Text) {
  return "(" + FieldKind + "=" + QuotedStr(KeywordOf(Kind)) + ") and (TypeName=" + QuotedStr(TypeName) + ") and (" +
         TextField + "=" + QuotedStr(Text) + ")";
}

// Hands every run of characters between separators (also at the start and at
// the end of the text) to Proc and puts its result in place of the run; the
// separators stay as they are.
std::string WalkThroughIdents(std::string_view Src, PTypeInfo PTI, const TIdentsWalkThroughProc& Proc) {
  std::string Result;
  Result.reserve(Src.size());
  std::size_t I = 0;
  while (I < Src.size()) {
    if (SeperatorCharset.Contains(Src[I])) {
      Result += Src[I++];
      continue;
    }
    std::size_t End = I;
    while (End < Src.size() && !SeperatorCharset.Contains(Src[End])) ++End;
    const std::string Ident(Src.substr(I, End - I));
    // Dest starts as the run, so a Proc that leaves it alone keeps the run unchanged; empty runs
    // never reach Proc.
    std::string Dest = Ident;
    Proc(PTI, Ident, Dest);
    Result += Dest;
    I = End;
  }
  return Result;
}

}  // namespace

// ---------------------------------------------------------------- the table

TVelTransMan::TVelTransMan(const std::string& FileName)
    // The shared cache is made before the manager is whole, so a manager kept
    // in a static is destroyed before the cache.
    : FTable(std::make_unique<TClientDataSet>(nullptr)), FCache(VelTransCache()) {
  // Case-insensitive filtering matches the cache, which also ignores ASCII case.
  FTable->SetFilterOptions(TFilterOptions{foCaseInsensitive});
  // A blank name leaves the table closed until SetDbFileName is called.
  if (!Trim(FileName).empty()) SetDbFileName(FileName);
}

TVelTransMan::~TVelTransMan() = default;

const std::string& TVelTransMan::GetDbFileName() const { return FTable->FileName(); }

void TVelTransMan::SetDbFileName(const std::string& Value) {
  // Setting the same file name again, in any letter case, keeps both the table and the cache.
  if (SameText(Value, FTable->FileName())) return;
  // The cache answers before the table does: rows of the file being left would
  // go on answering for the new one.
  if (FTable->Active()) FCache->Clear();
  FTable->Close();
  FTable->SetFileName(Value);
  if (!Trim(Value).empty()) OpenDb();
}

// Every lookup calls this, so the table opens lazily; a failed open is swallowed and tried again
// on the next lookup.
bool TVelTransMan::OpenDb() {
  if (FTable->Active()) return true;
  if (Trim(FTable->FileName()).empty()) return false;
  try {
    FTable->Open();
  } catch (const Exception&) {
    return false;
  }
  return true;
}

bool TVelTransMan::LocateRow(TTransTypeKind Kind, std::string_view TypeName, const std::string& TextField,
                             std::string_view Text) {
  const TLocateOptions NoCase{loCaseInsensitive};
  // Event rows are matched on the keyword and the text only, without a type name.
  if (Kind == ttkEvent)
    return FTable->Locate(KeysEvent + TextField, {std::string(KeywordOf(Kind)), std::string(Text)}, NoCase);
  return FTable->Locate(KeysTyped + TextField, {std::string(KeywordOf(Kind)), std::string(TypeName), std::string(Text)},
                        NoCase);
}

// ------------------------------------------------------------- base lookups

std::string TVelTransMan::IdentToLabel(TTransTypeKind Kind, TTypeKind, std::string_view TypeName,
                                       std::string_view Ident, const TComponent*) {
  // Without a table the cache is not asked either, and the identifier comes back as given.
  if (!OpenDb()) return std::string(Ident);
  TypeName = RowTypeName(Kind, TypeName);
  // A cache hit raises the entry's frequency, which keeps it from being pruned.
  if (const TVelTransCacheItem* Hit = FCache->LocateIdent(Kind, TypeName, Ident, true)) return Hit->CnLabel;
  try {
    // A missing row is not cached, so the same miss searches the table again the next time.
    if (!LocateRow(Kind, TypeName, FieldIdent, Ident)) return std::string(Ident);
    std::string Label = FTable->FieldByName(FieldLabel)->AsString();
    // The row's own texts, so that the cache answers as the table would in
    // either direction whatever the letter case asked for.
    FCache->AddItem(std::string(KeywordOf(Kind)), std::string(TypeName), FTable->FieldByName(FieldIdent)->AsString(),
                    Label);
    return Label;
  } catch (const Exception&) {
    // A table that cannot be searched shows identifiers as they are.
    return std::string(Ident);
  }
}

std::string TVelTransMan::IdentToLabel(TTransTypeKind Kind, std::string_view TypeName, std::string_view Ident,
                                       const TComponent* Comp) {
  return IdentToLabel(Kind, tkUnknown, TypeName, Ident, Comp);
}

std::string TVelTransMan::LabelToIdent(TTransTypeKind Kind, TTypeKind, std::string_view TypeName,
                                       std::string_view CnLabel, const TComponent*) {
  if (!OpenDb()) return std::string(CnLabel);
  TypeName = RowTypeName(Kind, TypeName);
  if (const TVelTransCacheItem* Hit = FCache->LocateLabel(Kind, TypeName, CnLabel, true)) return Hit->Ident;
  // Errors of the table go to the caller: a label that cannot be turned back
  // must not be written as if it were the identifier.
  if (!LocateRow(Kind, TypeName, FieldLabel, CnLabel)) return std::string(CnLabel);
  std::string Ident = FTable->FieldByName(FieldIdent)->AsString();
  FCache->AddItem(std::string(KeywordOf(Kind)), std::string(TypeName), Ident,
                  FTable->FieldByName(FieldLabel)->AsString());
  return Ident;
}

std::string TVelTransMan::LabelToIdent(TTransTypeKind Kind, std::string_view TypeName, std::string_view CnLabel,
                                       const TComponent* Comp) {
  return LabelToIdent(Kind, tkUnknown, TypeName, CnLabel, Comp);
}

// ------------------------------------------------ lookups by type information

std::string TVelTransMan::Translate(bool ToLabel, TTransTypeKind Kind, PTypeInfo PTI, std::string_view Src,
                                    bool PassTypeKind, const TComponent* Comp) {
  // Without type information the text passes through untouched.
  if (!PTI) return std::string(Src);
  const TTypeKind TypeKind = PassTypeKind ? PTI->Kind : tkUnknown;
  const auto Base = [&](TTransTypeKind K, std::string_view TypeName) {
    return ToLabel ? IdentToLabel(K, TypeKind, TypeName, Src, Comp) : LabelToIdent(K, TypeKind, TypeName, Src, Comp);
  };
  // Methods go to event rows whatever Kind was asked for.
  if (PTI->Kind == tkMethod) return Base(ttkEvent, std::string_view());
  // A set value is split into element runs unless the property name itself is wanted.
  if (PTI->Kind == tkSet && Kind != ttkPropName) return TransComplexExpression(ttkSet, PTI, Src, ToLabel);
  const bool IsComponent = IsComponentPTI(PTI);
  // The value of a class that is not a component is split into runs, and each run is translated as
  // a class value.
  if (PTI->Kind == tkClass && !IsComponent && Kind != ttkClassValue && Kind != ttkPropName)
    return TransComplexExpression(ttkClass, PTI, Src, ToLabel);
  // A component is shown under its Name, so its reference needs no table.
  if (IsComponent && Kind != ttkPropName) return ToLabel ? NsNameToNsCnName(Src, Comp) : NsCnNameToNsName(Src, Comp);
  // Anything else is a single row keyed by the type's name; for example, ttkEnum on the
  // enumeration type TAlign with Src "alTop" looks up (keyword, "TAlign", "alTop").
  return Base(Kind, PTI->Name);
}

std::string TVelTransMan::IdentToLabel(TTransTypeKind Kind, PTypeInfo PTI, std::string_view Src, bool PassTypeKind,
                                       const TComponent* Comp) {
  return Translate(true, Kind, PTI, Src, PassTypeKind, Comp);
}

std::string TVelTransMan::IdentToLabel(TTransRole Role, PTypeInfo PTI, std::string_view Src, const TComponent* Comp) {
  // trPropName maps to ttkPropName and every other role maps to ttkEnum, without passing the type
  // kind.
  return Translate(true, Role == trPropName ? ttkPropName : ttkEnum, PTI, Src, false, Comp);
}

std::string TVelTransMan::LabelToIdent(TTransTypeKind Kind, PTypeInfo PTI, std::string_view Src, bool PassTypeKind,
                                       const TComponent* Comp) {
  return Translate(false, Kind, PTI, Src, PassTypeKind, Comp);
}

std::string TVelTransMan::LabelToIdent(TTransRole Role, PTypeInfo PTI, std::string_view Src, const TComponent* Comp) {
  return Translate(false, Role == trPropName ? ttkPropName : ttkEnum, PTI, Src, false, Comp);
}

// ---------------------------------------------------------------- expressions

std::string TVelTransMan::TransComplexExpression(TTransTypeKind Kind, PTypeInfo PTI, std::string_view Src,
                                                 bool ToLabel) {
  switch (Kind) {
    case ttkSet:
      // The runs of a set are looked up under its element type, so each run goes back through
      // Translate as an enumeration value.
      return WalkThroughIdents(Src, PTI && PTI->Kind == tkSet ? GetTypeData(PTI)->CompType : nullptr,
                               ToLabel ? TIdentsWalkThroughProc::Bind<&TVelTransMan::ExSetIdentToLabel>(this)
                                       : TIdentsWalkThroughProc::Bind<&TVelTransMan::ExSetLabelToIdent>(this));
    case ttkClass:
      // Each run comes back into Translate as ttkClassValue with this same class. That skips the
      // split at the tkClass test and ends in a single row lookup, so the walk does not recurse.
      return WalkThroughIdents(Src, PTI,
                               ToLabel ? TIdentsWalkThroughProc::Bind<&TVelTransMan::ExClassIdentToLabel>(this)
                                       : TIdentsWalkThroughProc::Bind<&TVelTransMan::ExClassLabelToIdent>(this));
    default:
      // Other kinds return the text unchanged.
      return std::string(Src);
  }
}

void TVelTransMan::ExSetIdentToLabel(PTypeInfo APTI, const std::string& Src, std::string& Dest) {
  Dest = IdentToLabel(ttkEnum, APTI, Src, false, nullptr);
}

void TVelTransMan::ExSetLabelToIdent(PTypeInfo APTI, const std::string& Src, std::string& Dest) {
  Dest = LabelToIdent(ttkEnum, APTI, Src, false, nullptr);
}

void TVelTransMan::ExClassIdentToLabel(PTypeInfo APTI, const std::string& Src, std::string& Dest) {
  Dest = IdentToLabel(ttkClassValue, APTI, Src, false, nullptr);
}

void TVelTransMan::ExClassLabelToIdent(PTypeInfo APTI, const std::string& Src, std::string& Dest) {
  Dest = LabelToIdent(ttkClassValue, APTI, Src, false, nullptr);
}

// --------------------------------------------------------------------- others

std::string TVelTransMan::ClassToTransedName(TClass AClass) {
  // A null class gives an empty text.
  if (!AClass) return std::string();
  const std::string_view Name = AClass->ClassNameView();
  // The class name serves as both the type name and the identifier; class "TButton" looks up
  // (keyword, "TButton", "TButton").
  return IdentToLabel(ttkClassValue, Name, Name, nullptr);
}

std::string TVelTransMan::GenerateIdentToLabelFilterStr(TTransTypeKind Kind, std::string_view TypeName,
                                                        std::string_view Ident) {
  // The literal is the same field name as FieldIdent.
  return FilterStr(Kind, TypeName, "Indent", Ident);
}

std::string TVelTransMan::GenerateLabelToIdentFilterStr(TTransTypeKind Kind, std::string_view TypeName,
                                                        std::string_view CnLabel) {
  return FilterStr(Kind, TypeName, "CnLabel", CnLabel);
}

TVelTransMan* VelTransMan() {
  // Built on the first call with the constructor's default arguments and destroyed at program
  // exit.
  static TVelTransMan Man;
  return &Man;
}

// Forwards to the shared manager, which is created on first use.
std::string ClassToTransedName(TClass AClass) { return VelTransMan()->ClassToTransedName(AClass); }

}  // namespace vel
