// TDataSet: a table of rows with named text fields, a cursor over the rows,
// searching with Locate, and row editing. Where the rows come from and where
// they are kept is the business of a descendant (TClientDataSet).
//
// Sections: states and options; TDataSet (opening, fields, cursor, Locate,
// editing, the descendant's part).
#pragma once

#include "velstudio/export.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "velstudio/platform/data/fields.h"
#include "velstudio/platform/rtl/set.h"
#include "velstudio/platform/rtl/typinfo.h"

namespace vel::platform {

// ---------------------------------------------------------- states and options

/// What a dataset is doing: closed, browsing, editing the current row, or
/// inserting a new one.
enum TDataSetState { dsInactive, dsBrowse, dsEdit, dsInsert };

/// How Locate compares: loCaseInsensitive ignores the case of the ASCII
/// letters; loPartialKey lets each value match the beginning of the field.
enum TLocateOption { loCaseInsensitive, loPartialKey };
using TLocateOptions = TSet<TLocateOption>;

/// The options of a dataset's filter. The datasets here have no filter
/// expression: the options are kept for the code that sets them and change
/// no result.
enum TFilterOption { foCaseInsensitive, foNoPartialCompare };
VEL_ENUM(TFilterOption, "DB", foCaseInsensitive, foNoPartialCompare);
using TFilterOptions = TSet<TFilterOption>;
VEL_SET(TFilterOptions, "DB");

// ------------------------------------------------------------------ TDataSet

/// \brief A table of rows with a current row.
///
/// Open makes the fields from FieldDefs and puts the cursor on the first row;
/// Close destroys the fields. The cursor walks with First, Next, Prior and
/// Last: Eof turns true when Next finds no further row (the cursor stays on
/// the last row) and at once in an empty table, Bof likewise at the start.
/// Everything that needs rows raises EDatabaseError on a closed dataset.
///
/// Append or Edit start an edit buffer that the fields write to; Post stores
/// it (an appended row goes to the end), Cancel drops it. Moving the cursor,
/// Locate and saving post a pending edit first.
class VEL_EXPORT TDataSet : public TComponent {
  VEL_CLASS(TDataSet, TComponent)
  explicit TDataSet(TComponent* AOwner);
  ~TDataSet() override;

  // Opening.
  bool Active() const { return FState != dsInactive; }
  /// Open or Close.
  void SetActive(bool Value);
  /// Opens the dataset; nothing happens when it is open already. When the
  /// descendant cannot provide the rows, it raises EDatabaseError and the
  /// dataset stays closed.
  void Open();
  /// Drops a pending edit, destroys the fields and closes; nothing happens when closed.
  void Close();
  TDataSetState State() const { return FState; }

  // Fields.
  TFieldDefs* FieldDefs() const { return FFieldDefs.get(); }
  TFields* Fields() const { return FFields.get(); }
  int FieldCount() const { return FFields->Count(); }
  /// The field of that name (ASCII case ignored), or none; none while closed.
  TField* FindField(std::string_view FieldName) const { return FFields->FindField(FieldName); }
  /// As FindField, but a missing field raises EDatabaseError naming it.
  TField* FieldByName(std::string_view FieldName) const;

  // The cursor.
  void First();
  void Last();
  void Next();
  void Prior();
  /// True when closed, in an empty table, and after Next (or Last) found no further row.
  bool Eof() const { return FEof; }
  /// True when closed, in an empty table, and after Prior (or First) found no earlier row.
  bool Bof() const { return FBof; }
  /// The number of rows (a row being inserted is not counted yet).
  int RecordCount() const;
  /// The 1-based position of the current row; 0 in an empty table; while a
  /// row is being appended, the position it will take.
  int RecNo() const;
  bool IsEmpty() const { return RecordCount() == 0; }

  // Searching.
  /// Finds the first row, in table order, whose key fields hold the values
  /// and makes it current; returns whether there was one (the cursor stays
  /// where it was when there was none). KeyFields names the fields separated
  /// by ";" (blanks around a name are ignored); KeyValues holds one text per
  /// key field. A missing field or a count of values that differs from the
  /// count of fields raises EDatabaseError.
  bool Locate(std::string_view KeyFields, const std::vector<std::string>& KeyValues, TLocateOptions Options = {});
  TFilterOptions FilterOptions() const { return FFilterOptions; }
  void SetFilterOptions(TFilterOptions Value) { FFilterOptions = Value; }

  // Editing.
  /// Starts a new row, to be stored at the end by Post.
  void Append();
  /// Starts editing the current row (in an empty table: appending one).
  void Edit();
  /// Stores the edit buffer; nothing happens while browsing.
  void Post();
  /// Drops the edit buffer; nothing happens while browsing.
  void Cancel();
  /// Posts a pending edit.
  void CheckBrowseMode();

  /// The text of field Index in the current row (or in the edit buffer); the
  /// reference holds until the dataset next changes.
  const std::string& FieldText(int Index) const;
  /// Sets the text of field Index in the edit buffer (EDatabaseError while browsing).
  void SetFieldText(int Index, std::string Value);

 protected:
  // The descendant's part: where the rows are. Row and field indexes are 0-based.

  /// Makes the rows available and leaves FieldDefs describing them, or raises
  /// EDatabaseError leaving everything as it was.
  virtual void InternalOpen() = 0;
  /// Lets go of the rows.
  virtual void InternalClose() = 0;
  virtual int InternalRecordCount() const = 0;
  virtual const std::string& InternalCellText(int Row, int Field) const = 0;
  /// Stores Values (one per field) as row Row, or as a new last row when Row is -1.
  virtual void InternalPost(int Row, const std::vector<std::string>& Values) = 0;
  /// The first row whose Fields hold Values under Options, or -1. The base
  /// compares row by row; a descendant may answer from an index.
  virtual int LocateRecord(const std::vector<int>& Fields, const std::vector<std::string>& Values,
                           TLocateOptions Options) const;

  void CheckActive() const;
  void CheckInactive() const;

 private:
  void SetCursor(int Row, bool AtBof, bool AtEof);

  std::unique_ptr<TFieldDefs> FFieldDefs;
  std::unique_ptr<TFields> FFields;
  TDataSetState FState = dsInactive;
  TFilterOptions FFilterOptions;
  int FRow = -1;  // the current row, -1 in an empty table
  bool FBof = true;
  bool FEof = true;
  std::vector<std::string> FBuffer;  // the row being edited or appended
};

}  // namespace vel::platform
