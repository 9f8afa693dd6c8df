// Reading and writing the XML data-packet form of a table (see
// client_dataset.h for the form). Private to the platform: the XML parser
// stays out of every public header.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "velstudio/platform/data/fields.h"

namespace vel::platform::detail {

/// One column of a packet: a FIELD element.
struct TPacketField {
  std::string Name;
  TFieldType DataType = ftString;
  int Size = 0;
  /// The FIELD attributes besides attrname and WIDTH, as read (fieldtype first).
  TPacketAttributes Attributes;
};

/// A whole table as a packet holds it.
struct TDataPacket {
  std::vector<TPacketField> Fields;
  /// The PARAMS element's attributes, without the change log.
  TPacketAttributes Params;
  /// Row after row, one text per field.
  std::vector<std::string> Cells;
  int RecordCount = 0;
};

/// Reads an XML data packet from Data (which it may overwrite). Anything else,
/// or a packet that cannot make a table, raises EDatabaseError naming Source.
TDataPacket ReadDataPacket(std::string Data, const std::string& Source);

/// The XML data packet of Fields and Cells (RecordCount rows), UTF-8. Each
/// string field's WIDTH is raised to its longest value; an empty value is
/// written as no attribute. A field name that is not an XML name, or a value
/// that is not UTF-8 text XML can hold, raises EDatabaseError naming Target.
std::string WriteDataPacket(const std::vector<TPacketField>& Fields, const TPacketAttributes& Params,
                            const std::vector<std::string>& Cells, int RecordCount, const std::string& Target);

/// The field type a packet's fieldtype and SUBTYPE stand for (ftUnknown for a type this reader does not know).
TFieldType FieldTypeOfPacketType(std::string_view FieldType, std::string_view SubType);

/// Whether S is well-formed UTF-8 without the control characters XML 1.0
/// cannot hold (all below 0x20 except tab, line feed and carriage return).
bool IsXmlText(std::string_view S);

}  // namespace vel::platform::detail
