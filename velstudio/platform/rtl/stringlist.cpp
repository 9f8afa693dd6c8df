/*
 * Implements a list of strings where each row also carries an object pointer. TStrings builds
 * name=value lookup, line and delimited text conversion, moving rows and update nesting entirely
 * on the virtual storage calls (Count, Get, Put, PutObject, Insert, Delete, Clear), so any derived
 * storage inherits them. TStringList stores rows in a vector of string/object items. It adds
 * sorted insertion by binary search, duplicate rules and optional ownership of the objects. It
 * raises OnChanging and OnChange around each edit. Edits made between BeginUpdate and EndUpdate
 * fire no events, and the EndUpdate that closes the outermost pair reports one OnChange.
 */
#include "velstudio/platform/rtl/stringlist.h"

#include <algorithm>

namespace vel::platform {

VEL_IMPLEMENT_CLASS(TStrings, "Classes");
VEL_IMPLEMENT_CLASS(TStringList, "Classes");

// ------------------------------------------------------------------ TStrings

void TStrings::Error(const char* Msg, int Data) { throw EStringListError(Format(Msg, {std::int64_t(Data)})); }

// The base list stores no objects, so every row reports null; Put and Exchange still call this and
// pass that null along.
TObject* TStrings::GetObject(int) const { return nullptr; }

// Replaces by delete-then-insert at the same index, so the row keeps its position and its object
// survives the round trip.
void TStrings::Put(int Index, const std::string& S) {
  TObject* Obj = GetObject(Index);
  Delete(Index);
  InsertObject(Index, S, Obj);
}

// Dropping the object is deliberate for storage without objects; derived lists override this to
// keep it.
void TStrings::PutObject(int, TObject*) {}

int TStrings::Add(const std::string& S) {
  const int I = Count();
  Insert(I, S);
  return I;
}

// Uses the index Add returns rather than Count, so the object lands on the row even when a derived
// Add places it elsewhere, as in a sorted list.
int TStrings::AddObject(const std::string& S, TObject* Obj) {
  const int I = Add(S);
  PutObject(I, Obj);
  return I;
}

// The update bracket makes listeners see a single change for the whole batch; the catch keeps the
// update count balanced when an add throws.
void TStrings::AddStrings(const TStrings& Strings) {
  BeginUpdate();
  try {
    for (int I = 0; I < Strings.Count(); ++I) AddObject(Strings.Get(I), Strings.GetObject(I));
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TStrings::InsertObject(int Index, const std::string& S, TObject* Obj) {
  Insert(Index, S);
  PutObject(Index, Obj);
}

void TStrings::Exchange(int Index1, int Index2) {
  BeginUpdate();
  const std::string S = Get(Index1);
  TObject* O = GetObject(Index1);
  Put(Index1, Get(Index2));
  PutObject(Index1, GetObject(Index2));
  Put(Index2, S);
  PutObject(Index2, O);
  EndUpdate();
}

// NewIndex is applied after the row is removed, so it counts positions in the shortened list.
void TStrings::Move(int CurIndex, int NewIndex) {
  if (CurIndex == NewIndex) return;
  BeginUpdate();
  const std::string S = Get(CurIndex);
  TObject* O = GetObject(CurIndex);
  Delete(CurIndex);
  InsertObject(NewIndex, S, O);
  EndUpdate();
}

// The base comparison folds only ASCII letters, so "Key" and "KEY" compare equal.
int TStrings::CompareStrings(const std::string& S1, const std::string& S2) const { return CompareText(S1, S2); }

int TStrings::IndexOf(const std::string& S) const {
  for (int I = 0; I < Count(); ++I)
    if (CompareStrings(Get(I), S) == 0) return I;
  return -1;
}

// Only the text before the first separator is the name, and rows without a separator never match;
// with '=' the row "a=b=c" is found by name "a".
int TStrings::IndexOfName(const std::string& Name) const {
  for (int I = 0; I < Count(); ++I) {
    const std::string Row = Get(I);
    const size_t P = Row.find(FNameValueSeparator);
    if (P != std::string::npos && CompareStrings(Row.substr(0, P), Name) == 0) return I;
  }
  return -1;
}

// Matches by pointer identity; passing null finds the first row that has no object.
int TStrings::IndexOfObject(const TObject* Obj) const {
  for (int I = 0; I < Count(); ++I)
    if (GetObject(I) == Obj) return I;
  return -1;
}

// Compares exact bytes in order regardless of CompareStrings, and ignores the objects.
bool TStrings::Equals(const TStrings& Strings) const {
  if (Count() != Strings.Count()) return false;
  for (int I = 0; I < Count(); ++I)
    if (Get(I) != Strings.Get(I)) return false;
  return true;
}

std::string TStrings::Names(int Index) const {
  const std::string Row = Get(Index);
  const size_t P = Row.find(FNameValueSeparator);
  return P == std::string::npos ? std::string() : Row.substr(0, P);
}

// Everything after the first separator is the value, so "k=a=b" yields "a=b"; a row without a
// separator yields "".
std::string TStrings::ValueFromIndex(int Index) const {
  const std::string Row = Get(Index);
  const size_t P = Row.find(FNameValueSeparator);
  return P == std::string::npos ? std::string() : Row.substr(P + 1);
}

// An empty value deletes the row. A negative index appends a new empty row first, whose name is
// "", so the value v gives the row "=v".
void TStrings::SetValueFromIndex(int Index, const std::string& Value) {
  if (Value.empty()) {
    if (Index >= 0) Delete(Index);
    return;
  }
  if (Index < 0) Index = Add("");
  Put(Index, Names(Index) + FNameValueSeparator + Value);
}

std::string TStrings::Values(const std::string& Name) const {
  const int I = IndexOfName(Name);
  return I < 0 ? std::string() : ValueFromIndex(I);
}

// A replaced row is rewritten with Name exactly as passed, so the stored name takes the caller's
// letter case.
void TStrings::SetValues(const std::string& Name, const std::string& Value) {
  const int I = IndexOfName(Name);
  if (Value.empty()) {
    if (I >= 0) Delete(I);
  } else if (I < 0) {
    Add(Name + FNameValueSeparator + Value);
  } else {
    Put(I, Name + FNameValueSeparator + Value);
  }
}

// Every row, the last included, is followed by the line break: {"a","b"} gives "a\nb\n", and an
// empty list gives "".
std::string TStrings::Text() const {
  std::string R;
  for (int I = 0; I < Count(); ++I) R += Get(I) + FLineBreak;
  return R;
}

// Each CR, LF or CR LF ends one row, and a final break adds no empty row: "a\r\n\nb\n" gives "a",
// "", "b". LF followed by CR counts as two breaks.
void TStrings::SetText(const std::string& Value) {
  BeginUpdate();
  try {
    Clear();
    size_t I = 0;
    while (I < Value.size()) {
      size_t J = I;
      while (J < Value.size() && Value[J] != '\r' && Value[J] != '\n') ++J;
      Add(Value.substr(I, J - I));
      if (J < Value.size() && Value[J] == '\r') ++J;
      if (J < Value.size() && Value[J] == '\n') ++J;
      I = J;
    }
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

// Assign copies this list's delimiter and quote settings, so the result uses them rather than
// forcing a comma.
std::string TStrings::CommaText() const {
  TStringList L;
  L.Assign(const_cast<TStrings*>(this));
  return L.DelimitedText();
}

// Forces comma, double quote and non-strict parsing for the call, then restores the caller's
// settings on both the normal and the throwing path.
void TStrings::SetCommaText(const std::string& Value) {
  const char D = FDelimiter, Q = FQuoteChar;
  const bool Strict = FStrictDelimiter;
  FDelimiter = ',';
  FQuoteChar = '"';
  FStrictDelimiter = false;
  try {
    SetDelimitedText(Value);
  } catch (...) {
    FDelimiter = D, FQuoteChar = Q, FStrictDelimiter = Strict;
    throw;
  }
  FDelimiter = D, FQuoteChar = Q, FStrictDelimiter = Strict;
}

std::string TStrings::DelimitedText() const {
  const int N = Count();
  // A single empty row becomes two quote characters, which keeps it apart from an empty list,
  // which gives "".
  if (N == 1 && Get(0).empty()) return std::string(2, FQuoteChar);
  std::string R;
  for (int I = 0; I < N; ++I) {
    const std::string S = Get(I);
    bool NeedsQuotes = false;
    // With the defaults, a row is quoted when it holds a quote, a comma or any byte up to space:
    // {"a b","c"} gives "\"a b\",c".
    for (char C : S)
      if (C == FQuoteChar || C == FDelimiter || (!FStrictDelimiter && static_cast<unsigned char>(C) <= ' '))
        NeedsQuotes = true;
    if (I > 0) R += FDelimiter;
    R += NeedsQuotes ? QuotedStr(S, FQuoteChar) : S;
  }
  return R;
}

// When not strict, blanks separate items just like the delimiter, so "a b,c" gives "a", "b", "c".
// Inside quotes a doubled quote stands for one quote, so "\"x\"\"y\"" gives x"y. Text right after
// a closing quote starts a new item.
void TStrings::SetDelimitedText(const std::string& Value) {
  // NUL is kept out of the blanks, so it stays inside unquoted items.
  auto IsSpace = [&](char C) { return !FStrictDelimiter && C != '\0' && static_cast<unsigned char>(C) <= ' '; };
  BeginUpdate();
  try {
    Clear();
    size_t P = 0;
    const size_t N = Value.size();
    while (P < N && IsSpace(Value[P])) ++P;
    while (P < N) {
      std::string S;
      if (Value[P] == FQuoteChar) {
        ++P;
        while (P < N) {
          if (Value[P] == FQuoteChar) {
            if (P + 1 < N && Value[P + 1] == FQuoteChar) {
              S += FQuoteChar;
              P += 2;
              continue;
            }
            ++P;
            break;
          }
          S += Value[P++];
        }
      } else {
        const size_t Start = P;
        while (P < N && Value[P] != FDelimiter && !IsSpace(Value[P])) ++P;
        S = Value.substr(Start, P - Start);
      }
      Add(S);
      while (P < N && IsSpace(Value[P])) ++P;
      if (P < N && Value[P] == FDelimiter) {
        ++P;
        if (P == N) Add("");  // a trailing delimiter ends with an empty row
        while (P < N && IsSpace(Value[P])) ++P;
      }
    }
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TStrings::BeginUpdate() {
  // The increment happens before SetUpdateState runs, so the count is already 1 during that call.
  if (FUpdateCount++ == 0) SetUpdateState(true);
}

void TStrings::EndUpdate() {
  // An EndUpdate without a matching BeginUpdate leaves the count at 0 and does nothing.
  if (FUpdateCount > 0 && --FUpdateCount == 0) SetUpdateState(false);
}

void TStrings::SetUpdateState(bool) {}

// A list assigned to itself returns at once, because Clear would otherwise empty the source. The
// four text settings are copied but LineBreak is not, and other sources go to TPersistent.
void TStrings::Assign(TPersistent* Source) {
  if (auto* Src = dynamic_cast<TStrings*>(Source)) {
    if (Src == this) return;
    BeginUpdate();
    try {
      Clear();
      FNameValueSeparator = Src->FNameValueSeparator;
      FDelimiter = Src->FDelimiter;
      FQuoteChar = Src->FQuoteChar;
      FStrictDelimiter = Src->FStrictDelimiter;
      AddStrings(*Src);
    } catch (...) {
      EndUpdate();
      throw;
    }
    EndUpdate();
    return;
  }
  TPersistent::Assign(Source);
}

std::vector<std::string> TStrings::ToVector() const {
  std::vector<std::string> R;
  R.reserve(size_t(Count()));
  for (int I = 0; I < Count(); ++I) R.push_back(Get(I));
  return R;
}

// --------------------------------------------------------------- TStringList

TStringList::~TStringList() {
  // The handlers are cleared first, so no callback runs while the list is being destroyed.
  OnChange = nullptr;
  OnChanging = nullptr;
  if (FOwnsObjects)
    for (auto& It : FList) delete It.Obj;
}

void TStringList::CheckIndex(int Index) const {
  // Valid indexes run from 0 to Count-1; anything else throws EStringListError with the index in
  // the message.
  if (Index < 0 || Index >= Count()) Error("List index out of bounds (%d)", Index);
}

void TStringList::Changed() {
  // Suppressed while an update is open; EndUpdate reaches here with the count back at 0.
  if (UpdateCount() == 0 && OnChange) OnChange(this);
}

void TStringList::Changing() {
  if (UpdateCount() == 0 && OnChanging) OnChanging(this);
}

void TStringList::SetUpdateState(bool Updating) {
  if (Updating)
    Changing();
  else
    Changed();
}

int TStringList::CompareStrings(const std::string& S1, const std::string& S2) const {
  return FCaseSensitive ? CompareStr(S1, S2) : CompareText(S1, S2);
}

std::string TStringList::Get(int Index) const {
  CheckIndex(Index);
  return FList[size_t(Index)].S;
}

TObject* TStringList::GetObject(int Index) const {
  CheckIndex(Index);
  return FList[size_t(Index)].Obj;
}

// Sorted lists refuse, because a new string could break the order that Find depends on.
void TStringList::Put(int Index, const std::string& S) {
  if (FSorted) throw EStringListError("Operation not allowed on sorted list");
  CheckIndex(Index);
  Changing();
  FList[size_t(Index)].S = S;
  Changed();
}

void TStringList::PutObject(int Index, TObject* Obj) {
  CheckIndex(Index);
  Changing();
  FList[size_t(Index)].Obj = Obj;
  Changed();
}

// Does no bounds check of its own; Insert and AddObject supply a valid index.
void TStringList::InsertItem(int Index, const std::string& S, TObject* Obj) {
  Changing();
  FList.insert(FList.begin() + Index, TItem{S, Obj});
  Changed();
}

void TStringList::Insert(int Index, const std::string& S) {
  if (FSorted) throw EStringListError("Operation not allowed on sorted list");
  // Unlike CheckIndex, this accepts Count, which appends.
  if (Index < 0 || Index > Count()) Error("List index out of bounds (%d)", Index);
  InsertItem(Index, S, nullptr);
}

int TStringList::Add(const std::string& S) { return AddObject(S, nullptr); }

// Sorted placement uses Find's lower bound. dupIgnore returns the existing index without storing
// Obj, and dupAccept inserts before the first equal entry. Adding "b" to {"a","b","c"} with
// dupAccept inserts at index 1.
int TStringList::AddObject(const std::string& S, TObject* Obj) {
  int Index;
  if (!FSorted) {
    Index = Count();
  } else if (Find(S, Index)) {
    switch (FDuplicates) {
      case dupIgnore:
        return Index;
      case dupError:
        throw EStringListError("String list does not allow duplicates");
      case dupAccept:
        break;
    }
  }
  InsertItem(Index, S, Obj);
  return Index;
}

void TStringList::Delete(int Index) {
  CheckIndex(Index);
  Changing();
  // The object is deleted only after its row is erased, so the list never refers to a freed
  // object.
  TObject* Obj = FList[size_t(Index)].Obj;
  FList.erase(FList.begin() + Index);
  if (FOwnsObjects) delete Obj;
  Changed();
}

void TStringList::Clear() {
  // Clearing an empty list fires no events.
  if (FList.empty()) return;
  Changing();
  std::vector<TItem> Old;
  // Swapping first leaves the list already empty while owned objects are deleted.
  Old.swap(FList);
  if (FOwnsObjects)
    for (auto& It : Old) delete It.Obj;
  Changed();
}

void TStringList::Exchange(int Index1, int Index2) {
  CheckIndex(Index1);
  CheckIndex(Index2);
  Changing();
  // Whole items are swapped, so objects move with their strings; there is no sorted check, so this
  // also reorders sorted lists.
  std::swap(FList[size_t(Index1)], FList[size_t(Index2)]);
  Changed();
}

// Both indexes must be existing rows. {a,b,c} with Move(0,2) gives {b,c,a}.
void TStringList::Move(int CurIndex, int NewIndex) {
  if (CurIndex == NewIndex) return;
  if (FSorted) throw EStringListError("Operation not allowed on sorted list");
  CheckIndex(CurIndex);
  CheckIndex(NewIndex);
  Changing();
  TItem It = std::move(FList[size_t(CurIndex)]);
  FList.erase(FList.begin() + CurIndex);
  FList.insert(FList.begin() + NewIndex, std::move(It));
  Changed();
}

int TStringList::IndexOf(const std::string& S) const {
  if (!FSorted) return TStrings::IndexOf(S);
  int I;
  return Find(S, I) ? I : -1;
}

// Assumes the rows are ordered by CompareStrings. For {"a","b","b","d"} and "b": M=1 matches and H
// becomes 0, then M=0 sets L=1, so Index=1. For "c": L climbs to 3 and H drops to 2, so Index=3
// and the result is false.
bool TStringList::Find(const std::string& S, int& Index) const {
  // Lower bound, so the first of equal entries is found.
  int L = 0, H = Count() - 1;
  bool Found = false;
  while (L <= H) {
    const int M = (L + H) / 2;
    const int C = CompareStrings(FList[size_t(M)].S, S);
    if (C < 0) {
      L = M + 1;
    } else {
      H = M - 1;
      if (C == 0) Found = true;
    }
  }
  Index = L;
  return Found;
}

void TStringList::Sort() {
  CustomSort([](TStringList* List, int A, int B) {
    return List->CompareStrings(List->FList[size_t(A)].S, List->FList[size_t(B)].S);
  });
}

// Lists with fewer than two rows return without events. During the sort only the index permutation
// moves, so the comparer reads the unchanged FList. The stable sort keeps equal rows in their
// original order.
void TStringList::CustomSort(const TStringListSortCompare& Compare) {
  if (Count() < 2) return;
  Changing();
  // Sort a permutation so the comparer can read the list by index.
  std::vector<int> Order(FList.size());
  for (size_t I = 0; I < Order.size(); ++I) Order[I] = int(I);
  std::stable_sort(Order.begin(), Order.end(), [&](int A, int B) { return Compare(this, A, B) < 0; });
  std::vector<TItem> Sorted;
  Sorted.reserve(FList.size());
  for (int I : Order) Sorted.push_back(std::move(FList[size_t(I)]));
  FList.swap(Sorted);
  Changed();
}

void TStringList::SetSorted(bool Value) {
  if (FSorted == Value) return;
  // The list is sorted before the flag is set. Turning sorting off keeps the current order.
  if (Value) Sort();
  FSorted = Value;
}

void TStringList::SetCaseSensitive(bool Value) {
  if (FCaseSensitive == Value) return;
  // The order depends on the comparison, so a sorted list is sorted again.
  FCaseSensitive = Value;
  if (FSorted) Sort();
}

}  // namespace vel::platform
