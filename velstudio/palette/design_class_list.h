// The design class list: the catalogue of component classes the run-time
// designer offers for insertion, each with its palette page and the index of
// its glyph; the image list the glyphs live in; the shared default list; and
// the label a class is shown under.
#pragma once

#include "velstudio/export.h"

#include <string>

#include "velstudio/inspector/wyn_rtti.h"
#include "velstudio/platform/gfx/imglist.h"
#include "velstudio/platform/rtl/component.h"
#include "velstudio/platform/rtl/list.h"
#include "velstudio/platform/rtl/stringlist.h"

namespace vel {

class TVelDesignClassList;

/// \brief One entry of a design class list: a class, its palette page and its glyph.
///
/// The class is the entry's type information (SetPTI with the class's
/// ClassInfo); GetClassTypeRef gives it back.
class VEL_EXPORT TVelDesignClassInformation : public TClassInformation {
  VEL_CLASS(TVelDesignClassInformation, TClassInformation)
  TVelDesignClassInformation();
  ~TVelDesignClassInformation() override;

  /// The index of the class's glyph in the list's image list; -1 for none.
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int Value) { FImageIndex = Value; }
  /// The name of the palette page that shows the class.
  const std::string& Pallete() const { return FPallete; }
  void SetPallete(const std::string& Value) { FPallete = Value; }

  /// The list that owns the entry, or none.
  TVelDesignClassList* List() const { return FList; }

 private:
  friend class TVelDesignClassList;
  int FImageIndex = -1;
  std::string FPallete;
  TVelDesignClassList* FList = nullptr;
};

/// \brief An image list for class glyphs, 24 by 24 pixels after construction.
class VEL_EXPORT TVelClassesImageList : public platform::TImageList {
  VEL_CLASS(TVelClassesImageList, platform::TImageList)
  explicit TVelClassesImageList(platform::TComponent* AOwner);
};

/// \brief The classes offered for insertion, in the order they were added.
///
/// The list owns its entries: deleting, clearing and destroying it free them,
/// and an entry belongs to one list at a time. It can register each class with
/// the platform's class registry as it is added, so that streamed components
/// of these classes can be read back; registration is never undone. The
/// palette and the component tree hold plain references to a list and read it
/// when they are refreshed.
class VEL_EXPORT TVelDesignClassList : public platform::TList {
  VEL_CLASS(TVelDesignClassList, platform::TList)
  TVelDesignClassList();
  /// Frees every entry.
  ~TVelDesignClassList() override;

  /// The class of the entry at Index; EListError outside 0..Count-1.
  platform::TClass GetClasses(int Index) const;
  /// Makes the entry at Index describe AClass (its page and image index stay).
  /// EListError outside 0..Count-1, EArgumentException for no class.
  void SetClasses(int Index, platform::TClass AClass);
  /// The entry at Index; EListError outside 0..Count-1.
  TVelDesignClassInformation* GetClassInfos(int Index) const;
  /// Copies Info's type information into the entry at Index; Info itself is
  /// not stored. EListError outside 0..Count-1, EArgumentException for none.
  void SetClassInfos(int Index, const TVelDesignClassInformation* Info);

  /// The image list the entries' image indexes refer to (not owned), or none;
  /// none again once that image list is destroyed.
  TVelClassesImageList* Images() const;
  /// Stores the reference; the users of the list read it when they refresh.
  void SetImages(TVelClassesImageList* List);
  bool AutoRegister() const { return FAutoRegister; }
  /// Turning it on registers every class of the list.
  void SetAutoRegister(bool Value);

  /// Appends an entry for AClass and returns its position. With Unique, a
  /// class that has an entry already adds nothing and gives -1. The class is
  /// registered first when both AutoRegister and Register are true; when that
  /// fails (another class of the same name is registered) nothing is added.
  /// EArgumentException for no class.
  int AddClass(platform::TClass AClass, const std::string& Pallete = std::string(), int ImageIndex = -1,
               bool Unique = true, bool Register = true);
  /// Appends Info, which the list then owns, and returns its position; a
  /// class that has an entry already is not looked for. Registers its class
  /// when AutoRegister is true. EArgumentException for none or for an entry
  /// that already belongs to a list.
  int AddClassInfo(TVelDesignClassInformation* Info);
  /// The position of the first entry whose class is exactly AClass; -1 when none.
  int ClassIndex(platform::TClass AClass) const;
  bool ClassExists(platform::TClass AClass) const { return ClassIndex(AClass) != -1; }
  /// The position of that entry object; -1 when it is not in the list.
  int ClassInfoIndex(const TVelDesignClassInformation* Info) const;
  /// Frees the entry at Index and removes it; EListError outside 0..Count-1.
  void DelClassInfo(int Index);
  /// Deletes the first entry of AClass, if there is one.
  void DelClass(platform::TClass AClass);
  /// Frees every entry and empties the list.
  void ClearClasses();
  /// Clears Strings, then adds each entry's page name that Strings does not
  /// hold yet (Strings' own IndexOf decides), in the order of the entries;
  /// with SkipEmpty, empty page names are left out.
  void FillPalleteStrings(platform::TStrings* Strings, bool SkipEmpty) const;
  /// Registers the class of every entry, in list order.
  void RegisterAllClasses();

 protected:
  /// Takes ownership of added entries and frees deleted ones.
  void Notify(void* Ptr, platform::TListNotification Action) override;

 private:
  // Untyped entries cannot be told apart from entries: the typed members add them.
  using platform::TList::Add;
  using platform::TList::Assign;
  using platform::TList::Insert;
  using platform::TList::Put;

  TVelDesignClassInformation* EntryAt(int Index) const;
  void RegisterEntry(const TVelDesignClassInformation* Info) const;

  platform::TComponentList FImages{false};  // the image list, or nothing; drops it when it is destroyed
  bool FAutoRegister = true;
};

/// The list every palette tool bar takes as its class list when it is
/// created; none until the application assigns one (the application owns it).
VEL_EXPORT extern TVelDesignClassList* DefDesignClassList;

/// The text shown for a class: its label from the shared translation manager
/// (the class name when the table has none), or the class name when that
/// label is empty. Empty for no class.
VEL_EXPORT std::string GetClassLabel(platform::TClass AClass);

}  // namespace vel
