// Property details and items: the objects behind the object inspector's rows.
//
// Sections: TPropertyDetail (one published property of one or several
// objects, as text and as an object); TPropertyDetailEx (plus the value names
// of its type); TObjInspecPropertyItem (a row: expansion, pick-list values,
// owner components, property editor, nested list); TSetItemConst and
// ChangeSetValueStr (the element rows of an expanded set).
//
// A detail reads and writes through the value text functions, so each object
// is reached through its own published property of the detail's name. With
// several objects the detail shares the object list of its property list and
// sees every change of it; its first entry is the based object.
#pragma once

#include "velstudio/export.h"

#include <memory>
#include <string>
#include <string_view>

#include "velstudio/inspector/wyn_rtti.h"
#include "velstudio/platform/designintf/propedit.h"
#include "velstudio/platform/rtl/component.h"
#include "velstudio/platform/rtl/list.h"
#include "velstudio/platform/rtl/stringlist.h"

namespace vel {

class TObjInspecList;
class TObjInspecPropListEx;

// ------------------------------------------------------------- TPropertyDetail

/// \brief One published property of one object or of several selected objects,
/// read and written as value text and as an object.
class VEL_EXPORT TPropertyDetail : public platform::TObject {
  VEL_CLASS(TPropertyDetail, platform::TObject)
  /// The property of AObject named PropName (any kind); none when it publishes none.
  TPropertyDetail(platform::TObject* AObject, std::string_view PropName);
  TPropertyDetail(platform::TObject* AObject, platform::PPropInfo PropInfo);
  /// The property PropInfo of the objects of AObjects, a list the detail refers to and does not own.
  TPropertyDetail(platform::TObjectList* AObjects, platform::PPropInfo PropInfo);
  ~TPropertyDetail() override;

  /// The object whose property this is: with an object list its first entry
  /// (none while the list is empty).
  platform::TObject* GetBasedObject() const;
  /// The objects the detail stands for; none for a single object.
  platform::TObjectList* GetBasedObjects() const { return FBasedObjects; }
  platform::PPropInfo GetPropInfoRef() const { return FPropInfoRef; }
  /// The property's name; empty without a property.
  std::string GetPropName() const;
  /// The property's type; none without a property.
  platform::PTypeInfo GetPropTypeInfoRef() const;
  /// The class of the based object, or the nearest common class of the listed objects.
  TClassInformation* GetClassInformation();

  /// The object of a class-typed property: with a list the object all entries
  /// share (none when they differ or the list is empty).
  platform::TObject* GetPropValueObject() const;
  /// The value text; with a list the text all entries share (empty when they differ).
  virtual std::string GetPropValueStr() const;
  /// Writes Value unless it equals the current text (case-sensitively), then
  /// Refresh. One object takes an empty text; several objects are not written
  /// an empty text. Conversion errors pass on, and nothing is refreshed then.
  virtual void SetPropValueStr(const std::string& Value);
  /// Writes an object to a class-typed property (to every listed object when
  /// there are two or more, where none is not written); no refresh follows.
  void SetPropValueObject(platform::TObject* Value);

  /// Makes AObject the based object; a list the detail refers to is emptied
  /// and receives AObject alone.
  void SetBasedObject(platform::TObject* AObject);
  void SetBasedObjects(platform::TObjectList* AObjects);
  /// Stores the property and refreshes when it changed.
  void SetPropInfoRef(platform::PPropInfo PropInfo);
  /// The based object's property of that name (none when absent).
  void SetPropName(std::string_view Name);

  /// Describes the class of the current objects in ClassInformation.
  virtual void RefreshClassInformation();
  /// Brings what is derived from the property up to date; nothing at this level.
  virtual void Refresh() {}

 private:
  platform::PPropInfo FPropInfoRef = nullptr;
  platform::TObject* FBasedObject = nullptr;
  platform::TObjectList* FBasedObjects = nullptr;
  std::unique_ptr<TClassInformation> FClassInformation;
};

// ----------------------------------------------------------- TPropertyDetailEx

/// \brief A property detail that also knows the value names of its type: an
/// enumeration, TColor, TCursor, Boolean, or the element type of a set.
class VEL_EXPORT TPropertyDetailEx : public TPropertyDetail {
  VEL_CLASS(TPropertyDetailEx, TPropertyDetail)
  TPropertyDetailEx(platform::TObject* AObject, std::string_view PropName);
  TPropertyDetailEx(platform::TObject* AObject, platform::PPropInfo PropInfo);
  ~TPropertyDetailEx() override;

  /// The value names; for a type of another kind whatever was described last.
  TEnumInformation* GetEnumInformation() const { return FEnumInformation.get(); }
  void Refresh() override;

 private:
  std::unique_ptr<TEnumInformation> FEnumInformation;
};

// ------------------------------------------------------ TObjInspecPropertyItem

/// \brief The object behind an inspector row of a property: expansion, the
/// values offered in the row's pick list, owner components for component
/// references, the property editor serving the property and the nested list
/// shown when the row is expanded.
///
/// Component references read and are written as dotted names relative to the
/// owner of the based object. An item belongs to a property list (which
/// rewrites the rows after a change) or stands alone with owner components
/// of its own.
class VEL_EXPORT TObjInspecPropertyItem : public TPropertyDetailEx {
  VEL_CLASS(TObjInspecPropertyItem, TPropertyDetailEx)
  TObjInspecPropertyItem(platform::TObject* AObject, std::string_view PropName);
  TObjInspecPropertyItem(platform::TObject* AObject, platform::PPropInfo PropInfo);
  ~TObjInspecPropertyItem() override;

  /// A class-typed property referring to an object, or a set.
  bool GetExpandable() const;
  bool GetExpanded() const { return FExpanded && GetExpandable(); }
  /// An enumeration-like type, or a component class with an owner object to offer candidates from.
  bool GetHasValueList() const;
  /// The list's owner component when the item belongs to a list, else its own.
  platform::TComponent* GetOwnerObject() const;
  /// The list's owner components when the item belongs to a list, else its own.
  platform::TComponentList* GetOwnerObjects() const;

  /// Component references as dotted names, events by the name of their
  /// handler (see HandlerName), the rest as the value text.
  std::string GetPropValueStr() const override;
  /// The name of the event's handler when it is a published method of the
  /// object or of one of its owners (a form's method); empty for any other
  /// handler, none, or objects whose handlers differ.
  std::string HandlerName() const;
  /// Writes the value text; a component reference by dotted name (a name
  /// that finds nothing clears a single object's reference).
  void SetPropValueStr(const std::string& Value) override;
  void Refresh() override { RefreshEx(true); }
  /// Refills the value names, the pick-list values and, for an expanded row,
  /// the nested list; with UpdateOutput the list the item belongs to rewrites
  /// the rows (when its AutoUpdateOutput is on).
  void RefreshEx(bool UpdateOutput);

  bool Expanded() const { return FExpanded; }
  void SetExpanded(bool Value);
  /// The nested list of the last expansion (kept while collapsed); none before the first.
  TObjInspecList* SubList() const { return FSubList.get(); }
  /// The identifiers offered in the row's pick list.
  platform::TStringList* ValueList() const { return FValueList.get(); }
  void SetValueList(platform::TStrings* List);

  TObjInspecPropListEx* ObjInspecPropList() const { return FObjInspecPropList; }
  /// Joins the item to a list (none: alone) and refreshes.
  void SetObjInspecPropList(TObjInspecPropListEx* List);
  /// The item's own owner component (used while it belongs to no list).
  platform::TComponent* OwnerObject() const { return FOwnerObject; }
  void SetOwnerObject(platform::TComponent* Component);
  /// Ignored while the item belongs to a list; else copies List and takes its first entry as owner.
  void SetOwnerObjects(const platform::TComponentList* List);

  /// The property editor the list obtained for this property, or none.
  const platform::TInterfaceRef<platform::IProperty>& PropEditor() const { return FPropEditor; }
  void SetPropEditor(const platform::TInterfaceRef<platform::IProperty>& Editor) { FPropEditor = Editor; }

 private:
  friend class TObjInspecPropList;
  friend class TObjInspecPropListEx;
  void Init();
  /// Forgets the objects of the nested lists (their owners are going away).
  void DropNestedObjects();

  std::unique_ptr<TObjInspecList> FSubList;
  bool FExpanded = false;
  std::unique_ptr<platform::TStringList> FValueList;
  platform::TComponent* FOwnerObject = nullptr;
  std::unique_ptr<platform::TComponentList> FOwnerObjects;
  TObjInspecPropListEx* FObjInspecPropList = nullptr;
  platform::TInterfaceRef<platform::IProperty> FPropEditor;
};

// --------------------------------------------------------------- TSetItemConst

/// \brief One element of a set property, shown as a row of its own with the
/// value True or False.
class VEL_EXPORT TSetItemConst : public platform::TObject {
  VEL_CLASS(TSetItemConst, platform::TObject)
  TSetItemConst(TPropertyDetailEx* ABasedProperty, int AEnumIndex)
      : FBasedProperty(ABasedProperty), FEnumIndex(AEnumIndex) {}

  TPropertyDetailEx* BasedProperty() const { return FBasedProperty; }
  void SetBasedProperty(TPropertyDetailEx* Value) { FBasedProperty = Value; }
  /// The element's position among the value names of the set's element type.
  int EnumIndex() const { return FEnumIndex; }
  void SetEnumIndex(int Value) { FEnumIndex = Value; }
  /// The set property's value names; none without a set property.
  TEnumInformation* GetEnumInformation() const;
  /// The element's identifier; empty when the index names no element.
  std::string GetValueString() const;

 private:
  TPropertyDetailEx* FBasedProperty;
  int FEnumIndex;
};

/// Adds the element to its set property's value (Include) or removes it, and
/// writes the set: false, and nothing written, when the set already holds it
/// (Include) or does not hold it (not Include).
VEL_EXPORT bool ChangeSetValueStr(TSetItemConst* Item, bool Include);

}  // namespace vel
