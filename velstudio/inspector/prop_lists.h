// Property lists: which rows the object inspector shows and how they read.
//
// Sections: shared types (filters, the translation event); TObjInspecList
// (what every level has: target strings, nesting level, translation);
// TObjInspecPropList (the items of a selection and its owner components);
// TObjInspecPropListEx (the inspector's list: filters, row text, property
// editors, edit styles); TObjInspecSetExpandList (the element rows of an
// expanded set); TVelDesignerSelections.
//
// Rows are "Label=Value" strings with the row's item or set element as the
// string's object. Written into a value list editor's strings, each row also
// gets its editing style: a pick list, an ellipsis button, read-only.
//
// Three depths of rebuilding: UpdateList re-creates the items (a new
// selection, new owners), UpdateOutputList rewrites every row from the top
// list without touching the items, and the inspector's RefreshValues rewrites
// the values only. Items freed by a rebuild are taken out of the rows they
// stood behind at once, so a row never refers to a freed item.
//
// The listed objects are watched: a component that is destroyed leaves the
// list at once, the nested lists forget their objects (which may have been
// its parts), and the inspector is asked to rebuild its rows.
#pragma once

#include "velstudio/export.h"

#include <memory>
#include <string>
#include <vector>

#include "velstudio/inspector/prop_items.h"
#include "velstudio/platform/designintf/designintf.h"
#include "velstudio/platform/rtl/events.h"
#include "velstudio/platform/rtl/list.h"
#include "velstudio/platform/rtl/stringlist.h"
#include "velstudio/translation/trans_types.h"

namespace vel::platform {
class TItemProp;
}

namespace vel {

class TWynObjInspector;
class TObjInspecPropListEx;
namespace detail {
class TInspectedObjects;
class TInspecWatch;
}  // namespace detail

// -------------------------------------------------------------- shared types

/// Which rows the inspector shows: properties, events (properties of a method type).
enum TPropertyFilterStyle { pfProperty, pfEvent };
VEL_ENUM(TPropertyFilterStyle, "ObjInspect", pfProperty, pfEvent);
using TPropertyFilterStyles = platform::TSet<TPropertyFilterStyle>;
VEL_SET(TPropertyFilterStyles, "ObjInspect");

/// Translates Src, a text of the type PTI in the role TransRole, into Dest
/// (which holds Src when the handler is called).
using TRttiTranslateEvent =
    platform::TEvent<platform::TObject*, platform::PTypeInfo, const std::string&, TTransRole, std::string&>;
VEL_EVENT_TYPE(TRttiTranslateEvent, "ObjInspect",
               "Sender: TObject; PTI: PTypeInfo; const Src: string; TransRole: TTransRole; var Dest: string");

// -------------------------------------------------------------- TObjInspecList

/// \brief What every level of property rows has: the strings the rows go to,
/// the nesting level, the translation switch and events, and the top list.
class VEL_EXPORT TObjInspecList : public platform::TList {
  VEL_CLASS(TObjInspecList, platform::TList)
  TObjInspecList();
  ~TObjInspecList() override;

  /// Appends this level's rows to Strings; nothing at this level.
  virtual void AppendToStrings(platform::TStrings* Strings);
  /// The label shown for an identifier: Src, or what OnTranslateIdent makes of it while Translate is on.
  virtual std::string IdentToLabel(platform::PTypeInfo PTI, const std::string& Src, TTransRole Role);
  /// The identifier a shown label stands for, through OnTranslateToIdent.
  virtual std::string LabelToIdent(platform::PTypeInfo PTI, const std::string& Src, TTransRole Role);
  /// Rewrites the rows; nothing at this level.
  virtual void UpdateOutputList();
  /// Appends this level's rows to ValueListStrings; nothing at this level.
  virtual void AppendToValueListStrings();
  /// Takes over AutoUpdateOutput, the target strings, the level, the top
  /// list, Translate and both translation events.
  virtual void CopyDetailsFrom(const TObjInspecList* Source);
  /// CopyDetailsFrom, one level below Upper, with Upper's top list (or Upper itself).
  virtual void CopyDetailFromUpperLevel(const TObjInspecList* Upper);

  const TRttiTranslateEvent& OnTranslateIdent() const { return FOnTranslateIdent; }
  void SetOnTranslateIdent(const TRttiTranslateEvent& Value) { FOnTranslateIdent = Value; }
  const TRttiTranslateEvent& OnTranslateToIdent() const { return FOnTranslateToIdent; }
  void SetOnTranslateToIdent(const TRttiTranslateEvent& Value) { FOnTranslateToIdent = Value; }
  platform::TStrings* ValueListStrings() const { return FValueListStrings; }
  /// Stores the target strings; with AutoUpdateOutput the rows are written.
  void SetValueListStrings(platform::TStrings* Strings);
  int Level() const { return FLevel; }
  void SetLevel(int Value) { FLevel = Value; }
  bool AutoUpdateOutput() const { return FAutoUpdateOutput; }
  /// Stores the switch; switched on, the rows are written.
  void SetAutoUpdateOutput(bool Value);
  /// The top list of a nested list; none for the top list itself.
  TObjInspecPropListEx* TopList() const { return FTopList; }
  void SetTopList(TObjInspecPropListEx* Value) { FTopList = Value; }
  bool Translate() const { return FTranslate; }
  /// Stores the switch and rewrites the rows when it changed.
  void SetTranslate(bool Value);

 protected:
  /// Frees the entries (items or set elements) and empties the list. Rows of
  /// ValueListStrings that stood for them are detached from them first.
  virtual void FreeEntries() {}
  /// Detaches the rows of ValueListStrings whose object is in Freed.
  void DetachRows(const std::vector<platform::TObject*>& Freed);

  TRttiTranslateEvent FOnTranslateIdent;
  TRttiTranslateEvent FOnTranslateToIdent;
  platform::TStrings* FValueListStrings = nullptr;
  int FLevel = 0;
  bool FAutoUpdateOutput = false;
  TObjInspecPropListEx* FTopList = nullptr;
  bool FTranslate = false;
};

// ---------------------------------------------------------- TObjInspecPropList

/// \brief The items for the properties of one or several objects, in the
/// name order of the first object's class, and the owner components against
/// which component references are shown, offered and resolved.
class VEL_EXPORT TObjInspecPropList : public TObjInspecList {
  VEL_CLASS(TObjInspecPropList, TObjInspecList)
  /// Lists AObject's properties (none: nothing); with ListPropEditors the
  /// property editors are obtained too.
  TObjInspecPropList(platform::TObject* AObject, bool ListPropEditors);
  ~TObjInspecPropList() override;

  /// Frees every item.
  void Clear() override;

  /// The inspected objects (the list owns none of them); the first is the based object.
  platform::TObjectList* BasedObjects() const;
  platform::TObject* GetBasedObject() const;
  /// Empties the objects, adds AObject (none: nothing) and re-creates the items.
  virtual void SetBasedObject(platform::TObject* AObject);
  /// A copy of List (none: empty) becomes the objects and the items are re-created;
  /// nothing when List is BasedObjects itself.
  void SetBasedObjects(const platform::TObjectList* List);
  /// The class of the first object.
  TClassInformation* ClassInformation() const { return FClassInformation.get(); }
  bool ListPropEditorsOn() const { return FListPropEditors; }

  /// Re-creates the items for the based object (without one the old items stay and produce no rows).
  virtual void UpdateList();
  /// Creates one item per property the objects share, in name order.
  virtual void ListAllProps();
  /// Hands each item the property editor that serves its property.
  virtual void ListAllPropEditors();

  TObjInspecPropertyItem* GetPropertyItems(int Index) const;
  void SetPropertyItems(int Index, TObjInspecPropertyItem* Item);
  int IndexOfPropInfo(platform::PPropInfo PropInfo) const;
  /// ASCII case ignored.
  int IndexOfPropName(const std::string& Name) const;
  TObjInspecPropertyItem* GetPropItemsByInfo(platform::PPropInfo PropInfo) const;
  TObjInspecPropertyItem* GetPropItemsByName(const std::string& Name) const;
  /// Replaces the item found (the old one is freed); nothing when none is found.
  void SetPropItemsByInfo(platform::PPropInfo PropInfo, TObjInspecPropertyItem* Item);
  void SetPropItemsByName(const std::string& Name, TObjInspecPropertyItem* Item);
  /// The procedure handed to GetComponentProperties: the item of the
  /// editor's property receives it; a property without an item is ignored.
  void GetPropEditor(const platform::TInterfaceRef<platform::IProperty>& Prop);
  /// The same for an editor object.
  void GetPropEditors(platform::TPropertyEditor* Editor);

  /// The first of OwnerObjects when it has one, else OwnerObject.
  platform::TComponent* GetOwnerObject() const;
  platform::TComponent* OwnerObject() const { return FOwnerObject; }
  /// Makes Component the owner and the only owner component; the items are not refreshed.
  void SetOwnerObject(platform::TComponent* Component);
  /// OwnerObjects becomes Component alone.
  void AddObjectToOwnerObjects(platform::TComponent* Component, bool AsFirst);
  platform::TComponentList* OwnerObjects() const { return FOwnerObjects.get(); }
  /// A copy of List becomes the owner components; the items are re-created.
  void SetOwnerObjects(const platform::TComponentList* List);
  void ClearOwnerObjects();
  /// Gives every item the owner and re-creates the items.
  virtual void UpdateOwnerObject();

  /// Counts the rebuilds of the items: it changes whenever items are freed.
  unsigned ItemsGeneration() const { return FItemsGeneration; }
  /// Takes over Source's objects, owner components and items (this list's
  /// own items are freed); Source is left without items, so that one list frees them.
  void TakeItemsFrom(TObjInspecPropList* Source);

 protected:
  void FreeEntries() override;
  /// Forgets every listed object (its owner is going away) and those of the nested lists.
  void DropObjects();
  /// A listed component or the owner was destroyed.
  virtual void ObjectGone(platform::TComponent* Component);

  /// ListNow false leaves the listing to a derived constructor.
  TObjInspecPropList(platform::TObject* AObject, bool ListPropEditors, bool ListNow);

  std::unique_ptr<TClassInformation> FClassInformation;
  platform::TComponent* FOwnerObject = nullptr;
  std::unique_ptr<detail::TInspectedObjects> FBasedObjects;
  bool FListPropEditors;
  std::unique_ptr<platform::TComponentList> FOwnerObjects;
  std::unique_ptr<detail::TInspecWatch> FOwnerWatch;
  unsigned FItemsGeneration = 0;

 private:
  friend class TObjInspecPropertyItem;
};

// -------------------------------------------------------- TObjInspecPropListEx

/// \brief The inspector's property list: which properties and events are
/// shown, the row texts, the property editors' values and attributes, and
/// the translation of component names.
class VEL_EXPORT TObjInspecPropListEx : public TObjInspecPropList {
  VEL_CLASS(TObjInspecPropListEx, TObjInspecPropList)
  /// The owner object is AObject's owner (when AObject is a component).
  TObjInspecPropListEx(platform::TObject* AObject, bool ListPropEditors);
  ~TObjInspecPropListEx() override;

  /// As the inherited step; a list without an owner object then takes AObject's owner.
  void SetBasedObject(platform::TObject* AObject) override;

  /// Whether an item gets a row: the name filters, the multi-selection limit
  /// of its editor and the filter styles.
  virtual bool CheckIfOutputThisProp(TObjInspecPropertyItem* Item);
  /// One row per shown item, each followed by the rows of its expansion.
  void AppendToStrings(platform::TStrings* Strings) override;
  /// The base step; an untranslated component reference then becomes its dotted name.
  std::string IdentToLabel(platform::PTypeInfo PTI, const std::string& Src, TTransRole Role) override;
  std::string LabelToIdent(platform::PTypeInfo PTI, const std::string& Src, TTransRole Role) override;
  /// The top list's rows are rewritten (through the inspector when there is one).
  void UpdateOutputList() override;
  void AppendToValueListStrings() override;
  /// The base step plus the filter styles, the name lists and the inspector.
  void CopyDetailsFrom(const TObjInspecList* Source) override;

  void StartFillList();
  void EndFillList();
  /// Appends the rows to ValueListStrings (between StartFillList and EndFillList).
  void AppendOutputInspecStringList();
  /// Rewrites the rows: through the inspector's RefreshOutput, or by clearing
  /// and refilling ValueListStrings without one.
  void CreateOutputInspecStringList();

  /// The row label prefix of item Index.
  std::string GetIndentStrs(int Index) const;
  /// The untranslated label of item Index: prefix and property name.
  std::string GetPropNameDisplayLabels(int Index) const;
  /// The item a display label names (its prefix and blanks removed).
  TObjInspecPropertyItem* GetPropertyItemsByLabel(const std::string& Label) const;
  void SetPropertyItemsByLabel(const std::string& Label, TObjInspecPropertyItem* Item);
  /// Appends S to EditorValues (the procedure handed to IProperty.GetValues).
  void GetPropEditorEnumValues(const std::string& S);

  /// Whether the rows are being written.
  bool Filling() const { return FFilling > 0; }
  TPropertyFilterStyles PropertyFilterStyles() const { return FPropertyFilterStyles; }
  /// Stores the styles; with AutoUpdateOutput the rows are rewritten.
  void SetPropertyFilterStyles(TPropertyFilterStyles Value);
  TWynObjInspector* Inspector() const { return FInspector; }
  void SetInspector(TWynObjInspector* Value) { FInspector = Value; }
  platform::TStringList* EditorValues() const { return FEditorValues.get(); }
  /// The name filters: an output list shows only its names; while it is
  /// empty, a concealed list hides its names. Setting one copies the list and
  /// rewrites the rows.
  platform::TStringList* OutputPropNames() const { return FOutputPropNames.get(); }
  void SetOutputPropNames(const platform::TStrings* Value);
  platform::TStringList* ConcealedPropNames() const { return FConcealedPropNames.get(); }
  void SetConcealedPropNames(const platform::TStrings* Value);
  platform::TStringList* OutputEventNames() const { return FOutputEventNames.get(); }
  void SetOutputEventNames(const platform::TStrings* Value);
  platform::TStringList* ConcealedEventNames() const { return FConcealedEventNames.get(); }
  void SetConcealedEventNames(const platform::TStrings* Value);

  /// Whether a row takes its value text from the item rather than from its
  /// editor: no editor, a component reference with candidates, or a
  /// class-typed property served by one of the platform's standard editors.
  static bool ValueFromItem(const TObjInspecPropertyItem* Item);

 protected:
  void ObjectGone(platform::TComponent* Component) override;

 private:
  /// Sets a row's editing style from its item and its editor.
  void ConfigureRow(platform::TItemProp* Prop, TObjInspecPropertyItem* Item);

  int FFilling = 0;
  TPropertyFilterStyles FPropertyFilterStyles{pfProperty};
  std::unique_ptr<platform::TStringList> FEditorValues;
  TWynObjInspector* FInspector = nullptr;
  std::unique_ptr<platform::TStringList> FConcealedPropNames;
  std::unique_ptr<platform::TStringList> FOutputEventNames;
  std::unique_ptr<platform::TStringList> FOutputPropNames;
  std::unique_ptr<platform::TStringList> FConcealedEventNames;
};

// ----------------------------------------------------- TObjInspecSetExpandList

/// \brief The element rows of an expanded set property: one row per element
/// of the set's element type, True when the set holds it.
class VEL_EXPORT TObjInspecSetExpandList : public TObjInspecList {
  VEL_CLASS(TObjInspecSetExpandList, TObjInspecList)
  explicit TObjInspecSetExpandList(TObjInspecPropertyItem* Item);
  ~TObjInspecSetExpandList() override;

  /// Frees the elements.
  void Clear() override;
  /// One row per element; needs a value list editor's strings (for the rows' pick lists).
  void AppendToStrings(platform::TStrings* Strings) override;
  void AppendToValueListStrings() override;

  TObjInspecPropertyItem* BasedProperty() const { return FBasedProperty; }
  /// Stores the set property and lists its elements when it changed.
  void SetBasedProperty(TObjInspecPropertyItem* Item);
  virtual void UpdateList();
  /// One element per value name of the set's element type, in order.
  void ListAllItemConsts();
  TSetItemConst* GetSetItemConsts(int Index) const;
  /// The row label prefix of the elements.
  std::string GetIndentStr() const;

  /// Takes over Upper's AutoUpdateOutput, target strings, top list and
  /// events (not Translate), one level below Upper.
  virtual void CopyDetailsFromUpperLevel(const TObjInspecList* Upper);

 protected:
  void FreeEntries() override;

 private:
  TObjInspecPropertyItem* FBasedProperty = nullptr;
};

// ------------------------------------------------------ TVelDesignerSelections

/// \brief The selection handed to the design-time library when property editors are requested.
class VEL_EXPORT TVelDesignerSelections : public platform::TDesignerSelections {
  VEL_CLASS(TVelDesignerSelections, platform::TDesignerSelections)
  TVelDesignerSelections() = default;
};

}  // namespace vel
