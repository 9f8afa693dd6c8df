// The translation manager: identifiers (property names, enumeration values,
// set elements, class names, event names) to display labels and back, through
// a translation table file and the shared translation cache.
//
// The table is a client-dataset file with the text fields "TranTypeKind" (the
// keyword of a TTransTypeKind), "TypeName", "Indent" (the identifier) and
// "CnLabel" (the label). A row is found by keyword, type name and identifier
// (or label), ASCII case ignored; rows of the kind "EVENT" are found without
// their type name. The first matching row in table order wins. The manager
// only reads the table.
//
// Whatever the table does not know comes back unchanged. So does everything
// while no table can be opened. Table errors (a missing field, say) are
// swallowed on the way to a label and passed on on the way back to an
// identifier, where a wrong identifier would otherwise be written.
#pragma once

#include "velstudio/export.h"

#include <memory>
#include <string>
#include <string_view>

#include "velstudio/platform/rtl/component.h"
#include "velstudio/platform/rtl/events.h"
#include "velstudio/platform/rtl/typinfo.h"
#include "velstudio/translation/trans_cache.h"
#include "velstudio/translation/trans_types.h"
#include "velstudio/utils/char_set.h"

namespace vel::platform {
class TClientDataSet;
}

namespace vel {

/// Translates one identifier of an expression: APTI is the type it belongs to.
using TIdentsWalkThroughProc = platform::TEvent<platform::PTypeInfo, const std::string&, std::string&>;

/// \brief Translates identifiers to display labels and back through a
/// translation table, keeping the rows it finds in the shared cache.
///
/// Base lookups take a kind, a type name and the text. The lookups by type
/// information decide the kind from the type: an event is looked up as
/// ("EVENT", text); a set value element by element under ("ENUM", element
/// type); an object value's identifiers under ("CLASSVALUE", declared class);
/// a component reference is converted as a dotted name against the given root
/// and never looked up; anything else under (kind, type name). Property names
/// (ttkPropName) are never split into elements.
///
/// The table is opened on the first lookup and stays open; while it cannot be
/// opened, each lookup tries again. A new file name closes the table (and
/// empties the shared cache when a table was open, since its rows would go on
/// answering) and opens the new file.
class VEL_EXPORT TVelTransMan : public platform::TObject {
  VEL_CLASS(TVelTransMan, platform::TObject)
  /// Opens FileName when it is not blank; a file that cannot be opened is
  /// tried again by the lookups.
  explicit TVelTransMan(const std::string& FileName = std::string());
  /// Frees the table; the shared cache stays.
  ~TVelTransMan() override;

  const std::string& GetDbFileName() const;
  /// A name that differs from the current one (ASCII case ignored) closes the
  /// table, empties the shared cache when the table was open and, when the
  /// name is not blank, opens the new file. An equal name changes nothing.
  void SetDbFileName(const std::string& Value);
  /// True when the table is open or could be opened now; false for a blank
  /// file name or a file that cannot be read (the error is swallowed).
  bool OpenDb();
  /// The table, for reading its state.
  const platform::TClientDataSet* Table() const { return FTable.get(); }

  /// Identifier to label: the label of the row (Kind, TypeName, Ident); Ident
  /// when there is no such row, no table or a table error. TypeKind and Comp
  /// take no part.
  std::string IdentToLabel(TTransTypeKind Kind, platform::TTypeKind TypeKind, std::string_view TypeName,
                           std::string_view Ident, const platform::TComponent* Comp = nullptr);
  std::string IdentToLabel(TTransTypeKind Kind, std::string_view TypeName, std::string_view Ident,
                           const platform::TComponent* Comp = nullptr);
  /// Identifier to label by type information (see the class comment); Comp is
  /// the root of component references. PassTypeKind changes no result.
  std::string IdentToLabel(TTransTypeKind Kind, platform::PTypeInfo PTI, std::string_view Src, bool PassTypeKind,
                           const platform::TComponent* Comp = nullptr);
  /// What the inspector's translation event delivers: a property's name or
  /// value text and the type of the property.
  std::string IdentToLabel(TTransRole Role, platform::PTypeInfo PTI, std::string_view Src,
                           const platform::TComponent* Comp = nullptr);

  /// Label to identifier: the identifier of the row (Kind, TypeName, CnLabel);
  /// CnLabel when there is no such row or no table. A table error is raised
  /// (EDatabaseError).
  std::string LabelToIdent(TTransTypeKind Kind, platform::TTypeKind TypeKind, std::string_view TypeName,
                           std::string_view CnLabel, const platform::TComponent* Comp = nullptr);
  std::string LabelToIdent(TTransTypeKind Kind, std::string_view TypeName, std::string_view CnLabel,
                           const platform::TComponent* Comp = nullptr);
  std::string LabelToIdent(TTransTypeKind Kind, platform::PTypeInfo PTI, std::string_view Src, bool PassTypeKind,
                           const platform::TComponent* Comp = nullptr);
  std::string LabelToIdent(TTransRole Role, platform::PTypeInfo PTI, std::string_view Src,
                           const platform::TComponent* Comp = nullptr);

  /// Translates every identifier of a set expression (ttkSet, PTI the set
  /// type) or an object's class text (ttkClass, PTI the declared class); the
  /// separators stay. Other kinds return Src.
  std::string TransComplexExpression(TTransTypeKind Kind, platform::PTypeInfo PTI, std::string_view Src, bool ToLabel);
  /// The translators of one element: a set element (APTI its enumeration) or
  /// a class name (APTI the declared class).
  void ExSetIdentToLabel(platform::PTypeInfo APTI, const std::string& Src, std::string& Dest);
  void ExSetLabelToIdent(platform::PTypeInfo APTI, const std::string& Src, std::string& Dest);
  void ExClassIdentToLabel(platform::PTypeInfo APTI, const std::string& Src, std::string& Dest);
  void ExClassLabelToIdent(platform::PTypeInfo APTI, const std::string& Src, std::string& Dest);

  /// The label of a class: the row ("CLASSVALUE", class name, class name);
  /// the class name without one, empty for no class.
  std::string ClassToTransedName(platform::TClass AClass);

  /// Filter texts for applications that filter the table themselves:
  /// (TranTypeKind='…') and (TypeName='…') and (Indent='…'), each value
  /// quoted with its quotes doubled.
  static std::string GenerateIdentToLabelFilterStr(TTransTypeKind Kind, std::string_view TypeName,
                                                   std::string_view Ident);
  /// As above with CnLabel in place of Indent.
  static std::string GenerateLabelToIdentFilterStr(TTransTypeKind Kind, std::string_view TypeName,
                                                   std::string_view CnLabel);

 private:
  /// Makes the row of (Kind, TypeName, Text in TextField) current; false when there is none.
  bool LocateRow(TTransTypeKind Kind, std::string_view TypeName, const std::string& TextField, std::string_view Text);
  std::string Translate(bool ToLabel, TTransTypeKind Kind, platform::PTypeInfo PTI, std::string_view Src,
                        bool PassTypeKind, const platform::TComponent* Comp);

  std::unique_ptr<platform::TClientDataSet> FTable;
  TVelTransCache* FCache;
};

/// The shared manager of the process, created on the first call with no file
/// name. It is destroyed at exit, before the shared cache.
VEL_EXPORT TVelTransMan* VelTransMan();
/// The label of AClass from the shared manager.
VEL_EXPORT std::string ClassToTransedName(platform::TClass AClass);

/// The language setting of the application, tlChinese at start. No operation
/// of the library depends on it.
VEL_EXPORT extern TTranslateLan TranslateLan;

}  // namespace vel
