/*
 * Name, lookup and list helpers over the component ownership tree. The name searches look at an
 * owner's direct components, then the owner, comparing with SameText. Unique names are a stem plus
 * the smallest free number, dotted names are resolved through the application's components, and
 * selection lists are counted or pruned by whether entries are controls.
 */
#include "velstudio/utils/wyn_sys_utils.h"

#include <cstdint>
#include <vector>

#include "velstudio/platform/controls/controls.h"
#include "velstudio/platform/rtl/stream.h"
#include "velstudio/platform/rtl/sysutils.h"

namespace vel {

using namespace vel::platform;

namespace {

// One leading "." and then one trailing "." go; inner dots stay.
std::string DotTrim(std::string S) {
  if (!S.empty() && S.front() == '.') S.erase(0, 1);
  if (!S.empty() && S.back() == '.') S.pop_back();
  return S;
}

// No owner finds nothing; otherwise the owner's FindComponent decides.
TComponent* FindIn(const TComponent* Owner, std::string_view Name) {
  return Owner ? Owner->FindComponent(std::string(Name)) : nullptr;
}

}  // namespace

// The first separator ends the main part: "Color (clRed)" gives "Color"; an empty text gives an
// empty text.
std::string ExtractMainStrFromDetail(std::string_view S) {
  for (std::size_t I = 0; I < S.size(); ++I)
    if (SeperatorCharset.Contains(S[I])) return std::string(S.substr(0, I));
  return std::string(S);
}

// Only the first "=" splits: "a=b=c" gives "b=c".
std::string GetStrPairValue(std::string_view S, bool) {
  const std::size_t Eq = S.find('=');
  return std::string(Eq == std::string_view::npos ? S : S.substr(Eq + 1));
}

// Walks up A's ancestors and returns the first one B inherits from; a missing A never enters the
// loop and gives none.
TClass GetCommonParentClass(TClass A, TClass B) {
  if (!B) return nullptr;
  for (TClass C = A; C; C = C->ClassParent())
    if (B->InheritsFrom(C)) return C;
  return nullptr;
}

TClass GetObjectsParentClass(const TObjectList* List) {
  if (!List || List->Count() == 0 || !List->Items(0)) return nullptr;
  TClass Result = List->Items(0)->ClassType();
  // Once Result becomes none it stays none, because a missing first class makes
  // GetCommonParentClass return none.
  for (int I = 1; I < List->Count(); ++I)
    if (const TObject* Obj = List->Items(I)) Result = GetCommonParentClass(Result, Obj->ClassType());
  return Result;
}

bool CompNameExists(std::string_view Name, const TComponent* Owner) {
  if (!Owner) return false;
  for (int I = 0; I < Owner->ComponentCount(); ++I)
    if (SameText(Owner->Components(I)->Name(), Name)) return true;
  return SameText(Owner->Name(), Name);
}

// Comp is skipped among the children unless IncludeSelf; the owner is tested last.
TComponent* CompNameExists(const TComponent* Comp, TComponent* Owner, bool IncludeSelf) {
  if (!Comp || !Owner) return nullptr;
  for (int I = 0; I < Owner->ComponentCount(); ++I) {
    TComponent* C = Owner->Components(I);
    if (SameText(C->Name(), Comp->Name()) && (C != Comp || IncludeSelf)) return C;
  }
  return SameText(Owner->Name(), Comp->Name()) ? Owner : nullptr;
}

std::string GetUniqueName(std::string_view Base, const TComponent* Owner) {
  // One pass over the names marks the numbers Base is taken with; the
  // smallest free one is at most one past the number of names.
  const std::size_t Names = Owner ? std::size_t(Owner->ComponentCount()) + 1 : 0;
  // Names counts the children and the owner, so at most Names numbers can be taken among 1 to
  // Names+1, and the scan below stops inside the vector. Without an owner the vector has two slots
  // and the result is Base followed by 1.
  std::vector<bool> Taken(Names + 2, false);
  auto Mark = [&](std::string_view Name) {
    // A name must be longer than Base so that at least one digit follows, and the prefix is
    // compared with SameText.
    if (Name.size() <= Base.size() || !SameText(Name.substr(0, Base.size()), Base)) return;
    const std::string_view Digits = Name.substr(Base.size());
    // Written as IntToStr writes numbers: no sign, no leading zero.
    if (Digits.size() > 10 || Digits.front() == '0') return;
    std::uint64_t N = 0;
    for (char C : Digits) {
      if (C < '0' || C > '9') return;
      N = N * 10 + std::uint64_t(C - '0');
    }
    // A number past the end of the vector cannot be the smallest free one, so it is ignored.
    if (N < Taken.size()) Taken[N] = true;
  };
  if (Owner) {
    for (int I = 0; I < Owner->ComponentCount(); ++I) Mark(Owner->Components(I)->Name());
    Mark(Owner->Name());
  }
  std::size_t N = 1;
  while (Taken[N]) ++N;
  return std::string(Base) + IntToStr(std::int64_t(N));
}

std::string GetCompUniqueID(TClass AClass, const TComponent* Owner) {
  if (!AClass) return {};
  std::string_view Stem = AClass->ClassNameView();
  // Only one leading "T" goes: "TTimer" gives the stem "Timer".
  if (!Stem.empty() && Stem.front() == 'T') Stem.remove_prefix(1);
  return GetUniqueName(Stem, Owner);
}

int ControlCountInCompList(const TComponentList* List) {
  if (!List) return 0;
  int Count = 0;
  for (int I = 0; I < List->Count(); ++I)
    if (dynamic_cast<const TControl*>(List->Items(I))) ++Count;
  return Count;
}

void RemoveComponentFromCompList(TComponentList* List) {
  if (!List) return;
  // Walks backwards so that each Delete shifts only entries already visited; null entries are
  // dropped too.
  for (int I = List->Count() - 1; I >= 0; --I)
    if (!dynamic_cast<const TControl*>(List->Items(I))) List->Delete(I);
}

std::string CompToNSName(const TComponent* Comp, const TComponent* CompOwner, const TComponent* Root) {
  if (!Comp) return {};
  std::string N = Comp->Name();
  // Only the test uses the trimmed text; a non-blank Name is kept with its spaces.
  if (Trim(N).empty()) N = "[NoName]";
  // The root test comes before the form test, so a component whose owner is Root gets its bare
  // Name even when Root is a form.
  if (CompOwner == Root) return DotTrim(std::move(N));
  if (const auto* Form = dynamic_cast<const TCustomForm*>(CompOwner)) return DotTrim(Form->Name() + "." + N);
  return {};
}

TComponent* NSNameToComp(std::string_view Path, const TComponent* Root) {
  const std::size_t Dot = Path.find('.');
  // A plain name is searched in Root, or in the application's components when there is no root.
  if (Dot == std::string_view::npos) return Root ? FindIn(Root, Path) : FindIn(Application(), Path);
  TComponent* Owner = NSNameToComp(Path.substr(0, Dot), nullptr);
  // For "Form1.Edit1", Form1 is found among the application's components and Edit1 is then
  // searched inside Form1.
  return NSNameToComp(Path.substr(Dot + 1), Owner);
}

std::string CompToNsCnName(const TComponent* Comp, const TComponent* CompOwner, const TComponent* Root) {
  if (!Comp) return {};
  // The display name is the Name, so this is CompToNSName's text with one more leading and
  // trailing dot trimmed.
  return DotTrim(CompToNSName(Comp, CompOwner, Root));
}

TComponent* NsCnNameToComp(std::string_view Path, const TComponent* Root) { return NSNameToComp(Path, Root); }

std::string NsNameToNsCnName(std::string_view Path, const TComponent* Root) {
  const TComponent* C = NSNameToComp(Path, Root);
  // Resolves the path to a component and names it again, taking its actual owner as CompOwner.
  return C ? DotTrim(CompToNsCnName(C, C->Owner(), Root)) : std::string();
}

std::string NsCnNameToNsName(std::string_view Path, const TComponent* Root) {
  const TComponent* C = NsCnNameToComp(Path, Root);
  return C ? DotTrim(CompToNSName(C, C->Owner(), Root)) : std::string();
}

TCustomForm* CnNameToForm(std::string_view Name) {
  const TComponent* App = Application();
  for (int I = 0; I < App->ComponentCount(); ++I)
    if (auto* Form = dynamic_cast<TCustomForm*>(App->Components(I)); Form && SameText(Form->Name(), Name)) return Form;
  return nullptr;
}

void CloneComponent(TComponent* Source, TComponent* Dest) {
  // The classes must be identical, not merely related. Copying a component onto itself is skipped.
  if (!Source || !Dest || Source == Dest || Source->ClassType() != Dest->ClassType()) return;
  TMemoryStream Stream;
  Stream.WriteComponent(Source);
  // Rewinds to the start so that reading sees what was just written; otherwise it would start at
  // the end of the stream.
  Stream.SetPosition(0);
  Stream.ReadComponent(Dest);
}

}  // namespace vel
