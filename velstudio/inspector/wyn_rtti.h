// Type-information helpers of the object inspector.
//
// TRTTIInformation describes one type; TClassInformation a class (its
// ancestors and its published properties in name order); TEnumInformation an
// enumeration or one of the three types the inspector treats like one
// (TColor, TCursor and Boolean, whose values it can name). The free functions
// list enumeration values, ancestors and property names and test what the
// multi-object inspection needs. Nothing here keeps global state; the type
// information itself belongs to the platform and is never freed.
#pragma once

#include "velstudio/export.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "velstudio/platform/rtl/list.h"
#include "velstudio/platform/rtl/stringlist.h"
#include "velstudio/platform/rtl/typinfo.h"

namespace vel {

/// \brief Describes one type: its type information and type data.
class VEL_EXPORT TRTTIInformation : public platform::TObject {
  VEL_CLASS(TRTTIInformation, platform::TObject)
  TRTTIInformation() = default;

  platform::PTypeInfo PTI() const { return FPTI; }
  /// Stores PTI and recomputes everything from it (also when it is unchanged).
  void SetPTI(platform::PTypeInfo PTI);
  /// Recomputes what is derived from the type; none leaves no type data.
  virtual void Update();

  /// The type data; none while there is no type.
  const platform::TTypeData* GetPTD() const { return FPTD; }
  /// The kind of the type; tkUnknown without a type.
  platform::TTypeKind GetTypeKind() const;
  /// The name of the type; empty without a type.
  std::string GetTypeName() const;
  /// The identifier of the type's kind ("tkInteger"); empty without a type.
  std::string GetTypeKindName() const;

 private:
  platform::PTypeInfo FPTI = nullptr;
  const platform::TTypeData* FPTD = nullptr;
};

/// \brief Describes a class: its ancestors and its published properties sorted by name.
class VEL_EXPORT TClassInformation : public TRTTIInformation {
  VEL_CLASS(TClassInformation, TRTTIInformation)
  TClassInformation();
  ~TClassInformation() override;

  /// For a class type: the ancestors and the sorted property list. Without a
  /// type the last description stays; a type that is no class describes nothing.
  void Update() override;

  /// The names of the ancestors, nearest first, ending with TObject.
  const platform::TStringList* ParentClassNames() const { return FParentClassNames.get(); }
  /// The number of published properties, inherited ones included.
  int PropCount() const { return int(FPropList.size()); }
  /// The published properties sorted by name (case ignored): the inspector's row order.
  const std::vector<platform::PPropInfo>& PropList() const { return FPropList; }

  /// The described class; none without one.
  platform::TClass GetClassTypeRef() const;
  std::string GetClassNameStr() const;
  platform::TClass GetParentClass() const;
  /// The unit that declares the class.
  std::string GetDefineUnit() const;
  std::size_t GetClassSize() const;
  /// The name of the I-th property in name order; EListError outside 0..PropCount()-1.
  std::string GetPropNameStr(int I) const;
  /// The type name of the I-th property in name order; EListError outside 0..PropCount()-1.
  std::string GetPropTypeStr(int I) const;

 private:
  platform::PPropInfo PropAt(int I) const;
  std::unique_ptr<platform::TStringList> FParentClassNames;
  std::vector<platform::PPropInfo> FPropList;
};

/// \brief Describes an enumeration, or TColor, TCursor or Boolean: the names of its values.
class VEL_EXPORT TEnumInformation : public TRTTIInformation {
  VEL_CLASS(TEnumInformation, TRTTIInformation)
  TEnumInformation();
  ~TEnumInformation() override;

  /// Collects the value names; without a type the list is empty.
  void Update() override;

  /// The value names, in the order of ListEnumValuesEx.
  const platform::TStringList* EnumNames() const { return FEnumNames.get(); }
  std::int64_t GetMinValue() const;
  std::int64_t GetMaxValue() const;
  /// The enumeration a subrange is cut from; the type itself for a plain enumeration.
  platform::PTypeInfo GetBasedTypeInfo() const;
  /// Appends S to EnumNames.
  void AddToEnumNames(const std::string& S);

  /// Clears Strings and fills it with the value names of PTI: every named
  /// colour for TColor, every named cursor for TCursor, "False" and "True"
  /// for Boolean, the identifiers from MinValue to MaxValue otherwise (type
  /// names compared without regard to ASCII case).
  static void ListEnumValuesEx(platform::PTypeInfo PTI, platform::TStrings* Strings);
  /// True for an enumeration and for the types named TColor, TCursor or Boolean.
  static bool IsEnumExType(platform::PTypeInfo PTI);

 private:
  std::unique_ptr<platform::TStringList> FEnumNames;
};

/// Writes Value to Obj's published string property PropName. False, and
/// nothing written, when Obj publishes no property of that name; a property of
/// another kind is the platform's error.
VEL_EXPORT bool SetObjStrProp(platform::TObject* Obj, std::string_view PropName, const std::string& Value);
/// True when PTI is a class type whose class is TComponent or descends from it.
VEL_EXPORT bool IsComponentPTI(platform::PTypeInfo PTI);
/// Clears Strings, then adds the identifier of every value of the enumeration
/// PTI from its MinValue to its MaxValue. Types of other kinds add nothing.
VEL_EXPORT void ListEnumValues(platform::PTypeInfo PTI, platform::TStrings* Strings);
/// Clears Strings, then adds the names of the ancestors of PTD's class, nearest
/// first, up to and including TObject.
VEL_EXPORT void GetParentClassNames(const platform::TTypeData* PTD, platform::TStrings* Strings);
/// Clears Strings, then adds the names of the class's published properties, sorted by name.
VEL_EXPORT void GetClassPropertyNames(platform::PTypeInfo PTI, platform::TStrings* Strings);
/// True when every object of Objects (empty entries skipped) publishes a
/// property of PropInfo's name and type kind; true for an empty list.
VEL_EXPORT bool PropInfoInComps(platform::PPropInfo PropInfo, const platform::TObjectList* Objects);

}  // namespace vel
