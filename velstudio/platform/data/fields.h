// Fields of a dataset: the field types, field definitions (TFieldDef,
// TFieldDefs), fields (TField, TFields) and the dataset error EDatabaseError.
//
// A dataset's FieldDefs describe its columns while it is closed; opening it
// creates one TField per definition, in the same order, and closing it
// destroys them. A field reads and writes the text of its column in the
// dataset's current row. Every field keeps its value as text: a string field
// holds its text, a field of another type holds the text its data packet
// stores for it.
#pragma once

#include "velstudio/export.h"

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "velstudio/platform/rtl/component.h"
#include "velstudio/platform/rtl/sysutils.h"

namespace vel::platform {

/// Errors of datasets and fields: a closed dataset, a missing field, a table
/// file that cannot be read or written. The message names the dataset (when
/// it has a name), the field or the file.
VEL_DECLARE_EXCEPTION(EDatabaseError, Exception);

/// Raises EDatabaseError with Msg, prefixed by "Name: " when Component has a name.
[[noreturn]] VEL_EXPORT void DatabaseError(const std::string& Msg, const TComponent* Component = nullptr);

class TDataSet;
class TFieldDefs;

/// The kinds of data a field can hold. Every kind is read and written as text.
enum TFieldType {
  ftUnknown,
  ftString,
  ftFixedChar,
  ftWideString,
  ftGuid,
  ftShortint,
  ftByte,
  ftSmallint,
  ftWord,
  ftInteger,
  ftLongWord,
  ftAutoInc,
  ftLargeint,
  ftBoolean,
  ftFloat,
  ftCurrency,
  ftBCD,
  ftFMTBcd,
  ftDate,
  ftTime,
  ftDateTime,
  ftTimeStamp,
  ftBytes,
  ftBlob,
  ftMemo,
  ftWideMemo,
  ftGraphic
};

/// Attributes of a FIELD element of a data packet (name, value), in file order.
using TPacketAttributes = std::vector<std::pair<std::string, std::string>>;

/// \brief The description of one column: name, data type and size.
///
/// Size is the packet's WIDTH: for string fields the most bytes of UTF-8 a
/// value is declared to take (values may be longer; writing a table widens
/// it), for other types whatever the packet declares (0 when it declares none).
class VEL_EXPORT TFieldDef : public TObject {
  VEL_CLASS(TFieldDef, TObject)
  /// Definitions are made by TFieldDefs::Add.
  TFieldDef(TFieldDefs* AOwner, std::string AName, TFieldType ADataType, int ASize);

  const std::string& Name() const { return FName; }
  TFieldType DataType() const { return FDataType; }
  /// Changes the type; the packet's own type attributes (fieldtype, SUBTYPE) are dropped with the old type.
  void SetDataType(TFieldType Value);
  int Size() const { return FSize; }
  /// A negative size raises EDatabaseError.
  void SetSize(int Value);
  /// 1-based position among the definitions.
  int FieldNo() const;
  TFieldDefs* Collection() const { return FOwner; }

  /// The FIELD element's attributes other than attrname and WIDTH (fieldtype,
  /// SUBTYPE and whatever else it carries) when the definition was read from
  /// a data packet, so that writing the table writes them back unchanged;
  /// empty for a definition made in code, whose fieldtype follows DataType.
  const TPacketAttributes& PacketAttributes() const { return FPacketAttributes; }
  void SetPacketAttributes(TPacketAttributes Value);

 private:
  friend class TFieldDefs;
  void CheckInactive() const;

  TFieldDefs* FOwner;
  std::string FName;
  TFieldType FDataType;
  int FSize;
  TPacketAttributes FPacketAttributes;
};

/// \brief The column descriptions of a dataset, in column order; owns them.
///
/// They can change only while the dataset is closed (EDatabaseError otherwise).
/// Names are unique, compared without regard to ASCII case.
class VEL_EXPORT TFieldDefs : public TObject {
  VEL_CLASS(TFieldDefs, TObject)
  explicit TFieldDefs(TDataSet* ADataSet);
  ~TFieldDefs() override;

  TDataSet* DataSet() const { return FDataSet; }
  int Count() const { return int(FItems.size()); }
  /// The definition at Index (EListError outside 0..Count-1).
  TFieldDef* Items(int Index) const;
  TFieldDef* operator[](int Index) const { return Items(Index); }
  /// Adds a definition at the end. An empty name, a name already defined or a
  /// negative size raises EDatabaseError.
  TFieldDef* Add(const std::string& Name, TFieldType DataType, int Size = 0);
  /// The definition of that name (ASCII case ignored), or none.
  TFieldDef* Find(std::string_view Name) const;
  /// Position of the definition of that name, or -1.
  int IndexOf(std::string_view Name) const;
  void Clear();
  /// Makes these definitions a copy of Source's.
  void Assign(const TFieldDefs& Source);

 private:
  friend class TFieldDef;
  void CheckInactive() const;

  TDataSet* FDataSet;
  std::vector<std::unique_ptr<TFieldDef>> FItems;
  // Position of each name, in ASCII lower case: a lookup (and so each Add)
  // costs O(1), and a table of many fields is defined in linear time.
  std::unordered_map<std::string, int> FIndex;
};

/// \brief One column of an open dataset: its value in the current row, as text.
class VEL_EXPORT TField : public TComponent {
  VEL_CLASS(TField, TComponent)
  /// Fields are made by their dataset when it opens (see TDataSet::Open).
  TField(TDataSet* ADataSet, const TFieldDef& Def, int AIndex);

  TDataSet* DataSet() const { return FDataSet; }
  const std::string& FieldName() const { return FFieldName; }
  TFieldType DataType() const { return FDataType; }
  /// The definition's size when the dataset opened.
  int Size() const { return FSize; }
  /// 0-based position among the dataset's fields.
  int Index() const { return FIndex; }
  /// 1-based position among the dataset's fields.
  int FieldNo() const { return FIndex + 1; }

  /// The text of this field in the current row (in the edit buffer while the
  /// dataset edits or inserts a row); empty when there is no current row.
  std::string AsString() const;
  /// Sets the text in the edit buffer; EDatabaseError unless the dataset is
  /// editing or inserting a row. A string value longer than Size is kept whole.
  void SetAsString(const std::string& Value);
  /// An empty value: the packet stores none for it.
  bool IsNull() const;
  void Clear() { SetAsString(std::string()); }

 private:
  TDataSet* FDataSet;
  std::string FFieldName;
  TFieldType FDataType;
  int FSize;
  int FIndex;
};

/// \brief The fields of an open dataset, in column order; owns them.
class VEL_EXPORT TFields : public TObject {
  VEL_CLASS(TFields, TObject)
  explicit TFields(TDataSet* ADataSet);
  ~TFields() override;

  TDataSet* DataSet() const { return FDataSet; }
  int Count() const { return int(FItems.size()); }
  /// The field at Index (EListError outside 0..Count-1).
  TField* Fields(int Index) const;
  TField* operator[](int Index) const { return Fields(Index); }
  /// The field of that name (ASCII case ignored), or none.
  TField* FindField(std::string_view FieldName) const;
  /// As FindField, but a missing field raises EDatabaseError naming it.
  TField* FieldByName(std::string_view FieldName) const;
  /// Position of the field of that name, or -1.
  int IndexOf(std::string_view FieldName) const;

 private:
  friend class TDataSet;
  void Add(std::unique_ptr<TField> Field) { FItems.push_back(std::move(Field)); }
  void Clear();

  TDataSet* FDataSet;
  std::vector<std::unique_ptr<TField>> FItems;
};

}  // namespace vel::platform
