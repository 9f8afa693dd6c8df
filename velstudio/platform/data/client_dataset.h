// TClientDataSet: a dataset held in memory and stored in a file in the XML
// data-packet form.
//
// The packet is one DATAPACKET element: METADATA with FIELDS (one FIELD per
// column: attrname, fieldtype, WIDTH) and PARAMS, then ROWDATA with one ROW
// element per row, one attribute per field that has a value:
//
//   <?xml version="1.0" encoding="utf-8" standalone="yes"?>
//   <DATAPACKET Version="2.0">
//     <METADATA>
//       <FIELDS>
//         <FIELD attrname="Kind" fieldtype="string" WIDTH="8"/>
//         <FIELD attrname="Label" fieldtype="string" WIDTH="6"/>
//       </FIELDS>
//       <PARAMS/>
//     </METADATA>
//     <ROWDATA>
//       <ROW Kind="ENUM" Label="标签"/>
//     </ROWDATA>
//   </DATAPACKET>
//
// Reading is tolerant of what other writers do: element and attribute names
// in any letter case, any XML declaration (UTF-8, UTF-16 with a byte-order
// mark, or a declared Latin-1), missing optional attributes, rows that omit
// fields (their values are empty), attributes the table does not know, and a
// change log (RowState): a deleted row is left out and a changed row replaces
// its original. The binary packet form is not read.
#pragma once

#include "velstudio/export.h"

#include <memory>
#include <string>
#include <vector>

#include "velstudio/platform/data/dataset.h"
#include "velstudio/platform/rtl/stream.h"

namespace vel::platform {

namespace detail {
struct TDataPacket;
}

/// \brief A dataset in memory, read from and written to XML data packets.
///
/// Setting FileName only records the name: Open reads the file (and a second
/// Open while the dataset is open reads nothing). A file that cannot be read,
/// or is not an XML data packet, raises EDatabaseError naming the file; the
/// dataset then stays as it was. Close discards the rows; the file is written
/// only by SaveToFile.
///
/// Locate on exact keys answers from an index per set of key fields (and case
/// option), built on the first search and kept up to date as rows are
/// appended, so a search costs a hash lookup rather than a pass over the rows.
class VEL_EXPORT TClientDataSet : public TDataSet {
  VEL_CLASS(TClientDataSet, TDataSet)
  /// Publishes FileName and FilterOptions.
  VEL_PUBLISH(P);
  explicit TClientDataSet(TComponent* AOwner);
  ~TClientDataSet() override;

  const std::string& FileName() const { return FFileName; }
  /// Records the file that Open reads; reads nothing, also while open.
  void SetFileName(const std::string& Value) { FFileName = Value; }

  /// Makes an empty open table from FieldDefs (EDatabaseError when there are none).
  void CreateDataSet();
  /// Reads the packet in AFileName and opens the dataset on it; FileName does not change.
  void LoadFromFile(const std::string& AFileName);
  /// Reads a packet from Stream's position to its end and opens the dataset on it.
  void LoadFromStream(TStream* Stream);
  /// Writes the open table as an XML data packet to AFileName (FileName when
  /// empty), replacing the file only once the whole packet is written. Each
  /// string field's WIDTH is at least its longest value's length in bytes.
  /// Field names that are not XML names cannot be written: EDatabaseError.
  void SaveToFile(const std::string& AFileName = std::string());
  /// Writes the open table as an XML data packet at Stream's position.
  void SaveToStream(TStream* Stream);

 protected:
  void InternalOpen() override;
  void InternalClose() override;
  int InternalRecordCount() const override { return FRecordCount; }
  const std::string& InternalCellText(int Row, int Field) const override;
  void InternalPost(int Row, const std::vector<std::string>& Values) override;
  int LocateRecord(const std::vector<int>& Fields, const std::vector<std::string>& Values,
                   TLocateOptions Options) const override;

 private:
  class TKeyIndex;
  /// Closes, then opens on APacket.
  VEL_NO_EXPORT void OpenPacket(std::unique_ptr<detail::TDataPacket> APacket);
  /// The open table as an XML data packet; Target names the destination in errors.
  std::string PacketText(const std::string& Target);

  std::string FFileName;
  std::unique_ptr<detail::TDataPacket> FPending;  // the packet the next InternalOpen takes
  std::vector<std::string> FCells;                // row after row, one text per field
  int FRecordCount = 0;
  TPacketAttributes FParams;  // the PARAMS element's attributes
  mutable std::vector<std::unique_ptr<TKeyIndex>> FIndexes;
};

}  // namespace vel::platform
