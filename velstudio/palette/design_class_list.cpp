/*
 * Keeps an owning list of design class entries, each holding a class's type info, palette page and
 * image index. Notify marks each entry with the list that holds it when added and clears the mark
 * when extracted, and AddClassInfo uses that mark to refuse an entry held already. Deleting an
 * entry from the list frees it. With AutoRegister on, classes are registered for streaming as they
 * are added, or all at once when it is switched on. The list's images are at most one image list,
 * kept in FImages.
 */
#include "velstudio/palette/design_class_list.h"

#include "velstudio/translation/trans_man.h"

namespace vel {

using namespace vel::platform;

VEL_IMPLEMENT_CLASS(TVelDesignClassInformation, "VelClassesMan");
VEL_IMPLEMENT_CLASS(TVelClassesImageList, "VelClassesMan");
VEL_IMPLEMENT_CLASS(TVelDesignClassList, "VelClassesMan");

// Forms that hold an image list of class glyphs can be read back.
const bool ClassesImageListRegistered = (RegisterClass(TVelClassesImageList::StaticClass()), true);

// Starts null; nothing here sets it.
TVelDesignClassList* DefDesignClassList = nullptr;

// A null class gives an empty label. Otherwise the translated name, or the class name when there
// is no translation.
std::string GetClassLabel(TClass AClass) {
  if (!AClass) return std::string();
  std::string Label = ClassToTransedName(AClass);
  return Label.empty() ? AClass->ClassName() : Label;
}

// ================================================================ the entry

TVelDesignClassInformation::TVelDesignClassInformation() = default;

TVelDesignClassInformation::~TVelDesignClassInformation() = default;

// ========================================================== the image list

TVelClassesImageList::TVelClassesImageList(TComponent* AOwner) : TImageList(AOwner) {
  // The class glyphs are 24 by 24.
  SetHeight(24);
  SetWidth(24);
}

// ========================================================== the class list

TVelDesignClassList::TVelDesignClassList() = default;

// ClearClasses empties the list, and Notify frees each entry as it is deleted.
TVelDesignClassList::~TVelDesignClassList() { ClearClasses(); }

TVelDesignClassInformation* TVelDesignClassList::EntryAt(int Index) const {
  return static_cast<TVelDesignClassInformation*>(Get(Index));
}

TClass TVelDesignClassList::GetClasses(int Index) const { return EntryAt(Index)->GetClassTypeRef(); }

// Only the type info changes; the entry's palette page and image index stay. The index is resolved
// before the class is checked.
void TVelDesignClassList::SetClasses(int Index, TClass AClass) {
  TVelDesignClassInformation* Entry = EntryAt(Index);
  if (!AClass) throw EArgumentException("A design class entry needs a class");
  Entry->SetPTI(AClass->ClassInfo());
}

TVelDesignClassInformation* TVelDesignClassList::GetClassInfos(int Index) const { return EntryAt(Index); }

void TVelDesignClassList::SetClassInfos(int Index, const TVelDesignClassInformation* Info) {
  TVelDesignClassInformation* Entry = EntryAt(Index);
  if (!Info) throw EArgumentException("No design class entry to copy");
  // Copies only the type info, not the source's palette page or image index.
  Entry->SetPTI(Info->PTI());
}

TVelClassesImageList* TVelDesignClassList::Images() const {
  // The first image list in FImages, or null when there is none.
  return FImages.Count() ? static_cast<TVelClassesImageList*>(FImages.Items(0)) : nullptr;
}

void TVelDesignClassList::SetImages(TVelClassesImageList* List) {
  // Holds at most one list: a new one replaces the old, and null leaves none.
  FImages.Clear();
  if (List) FImages.Add(List);
}

void TVelDesignClassList::SetAutoRegister(bool Value) {
  if (Value == FAutoRegister) return;
  FAutoRegister = Value;
  // Switching on registers every entry already in the list. Switching off unregisters nothing.
  if (FAutoRegister) RegisterAllClasses();
}

void TVelDesignClassList::RegisterEntry(const TVelDesignClassInformation* Info) const {
  if (TClass C = Info->GetClassTypeRef()) RegisterClass(C);
}

int TVelDesignClassList::AddClass(TClass AClass, const std::string& Pallete, int ImageIndex, bool Unique,
                                  bool Register) {
  if (!AClass) throw EArgumentException("A design class entry needs a class");
  // With Unique false a class can have several entries. ClassIndex and DelClass then reach only
  // the first.
  if (Unique && ClassExists(AClass)) return -1;
  // Registered before the entry exists: a refused registration adds nothing.
  if (FAutoRegister && Register) RegisterClass(AClass);
  auto* Info = new TVelDesignClassInformation();
  Info->SetPTI(AClass->ClassInfo());
  Info->SetImageIndex(ImageIndex);
  Info->SetPallete(Pallete);
  // TList::Add calls Notify with lnAdded, which marks the entry as held by this list.
  return TList::Add(Info);
}

int TVelDesignClassList::AddClassInfo(TVelDesignClassInformation* Info) {
  if (!Info) throw EArgumentException("No design class entry to add");
  // Owned twice, an entry would be freed twice.
  if (Info->FList) throw EArgumentException("The design class entry belongs to a list already");
  if (FAutoRegister) RegisterEntry(Info);
  return TList::Add(Info);
}

int TVelDesignClassList::ClassIndex(TClass AClass) const {
  if (!AClass) return -1;
  for (int I = 0; I < Count(); ++I)
    if (EntryAt(I)->GetClassTypeRef() == AClass) return I;
  return -1;
}

// Compares the entry itself, not its class.
int TVelDesignClassList::ClassInfoIndex(const TVelDesignClassInformation* Info) const {
  return Info ? IndexOf(Info) : -1;
}

void TVelDesignClassList::DelClassInfo(int Index) { Delete(Index); }

void TVelDesignClassList::DelClass(TClass AClass) {
  const int I = ClassIndex(AClass);
  // Removes only the first entry of the class and frees it.
  if (I >= 0) DelClassInfo(I);
}

void TVelDesignClassList::ClearClasses() { Clear(); }

void TVelDesignClassList::FillPalleteStrings(TStrings* Strings, bool SkipEmpty) const {
  if (!Strings) return;
  Strings->BeginUpdate();
  try {
    Strings->Clear();
    for (int I = 0; I < Count(); ++I) {
      const std::string& Page = EntryAt(I)->Pallete();
      if (SkipEmpty && Page.empty()) continue;
      // Each page is added once, in the order of its first entry. Empty pages are skipped only
      // with SkipEmpty.
      if (Strings->IndexOf(Page) < 0) Strings->Add(Page);
    }
  } catch (...) {
    Strings->EndUpdate();
    throw;
  }
  Strings->EndUpdate();
}

void TVelDesignClassList::RegisterAllClasses() {
  for (int I = 0; I < Count(); ++I) RegisterEntry(EntryAt(I));
}

void TVelDesignClassList::Notify(void* Ptr, TListNotification Action) {
  auto* Info = static_cast<TVelDesignClassInformation*>(Ptr);
  switch (Action) {
    case lnAdded:
      Info->FList = this;
      break;
    case lnExtracted:
      // An extracted entry is no longer owned, so it can be added to a list again.
      Info->FList = nullptr;
      break;
    case lnDeleted:
      // The list owns its entries, so a deleted entry's pointer is dangling once Delete returns.
      delete Info;
      break;
  }
  TList::Notify(Ptr, Action);
}

}  // namespace vel
