// The value list editor: a two-column grid of "Name=Value" rows whose
// values are edited in place, each row with its own editing style.
//
// Sections: TItemProp; TValueListStrings; TValueListEditor.
#pragma once

#include "velstudio/export.h"

#include <memory>
#include <string>
#include <vector>

#include "velstudio/platform/controls/grids.h"
#include "velstudio/platform/rtl/stringlist.h"

namespace vel::platform {

class TValueListStrings;
class TValueListEditor;

// ------------------------------------------------------------------- TItemProp

/// \brief How one row of a value list editor is edited: its editing style,
/// its pick list and whether its value is read-only.
///
/// EditStyle is exactly what was set: filling PickList does not make a row a
/// pick list by itself.
class VEL_EXPORT TItemProp : public TPersistent {
  VEL_CLASS(TItemProp, TPersistent)
  TItemProp();
  ~TItemProp() override;

  TEditStyle EditStyle() const { return FEditStyle; }
  void SetEditStyle(TEditStyle Value);
  TStrings* PickList() const { return FPickList; }
  void SetPickList(TStrings* Value) { FPickList->Assign(Value); }
  bool HasPickList() const { return FPickList->Count() > 0; }
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value);

  void Assign(TPersistent* Source) override;

 private:
  friend class TValueListStrings;
  void Changed();
  void PickListChanged(TObject* Sender);

  TValueListStrings* FStrings = nullptr;  // the rows it belongs to, told of every change
  TEditStyle FEditStyle = esSimple;
  TStringList* FPickList;
  bool FReadOnly = false;
};

// ----------------------------------------------------------- TValueListStrings

/// \brief The rows of a value list editor: "Name=Value" strings, each with
/// its object and its item properties.
///
/// A row keeps its object and item properties when its string is replaced
/// (Put) and takes them along when rows are moved or exchanged; a new row
/// starts with the default item properties; deleting a row or clearing the
/// list frees them. OnChange fires after every change (once, at the last
/// EndUpdate, between BeginUpdate and EndUpdate), after the editor has taken
/// the change.
class VEL_EXPORT TValueListStrings : public TStrings {
  VEL_CLASS(TValueListStrings, TStrings)
  TValueListStrings();
  explicit TValueListStrings(TValueListEditor* AEditor);
  ~TValueListStrings() override;

  int Count() const override { return int(FRows.size()); }
  std::string Get(int Index) const override;
  TObject* GetObject(int Index) const override;
  void Put(int Index, const std::string& S) override;
  void PutObject(int Index, TObject* Obj) override;
  void Insert(int Index, const std::string& S) override;
  int AddObject(const std::string& S, TObject* Obj) override;
  void Delete(int Index) override;
  void Clear() override;
  void Exchange(int Index1, int Index2) override;
  void Move(int CurIndex, int NewIndex) override;

  /// The item properties of row Index, made on first use; EStringListError
  /// for an index outside the rows.
  TItemProp* ItemProps(int Index);
  /// The item properties of the first row named Key, or none when there is no such row.
  TItemProp* ItemPropsByKey(const std::string& Key);
  /// The key of row Index: the text before the first "=", or the whole row when it has none.
  std::string Keys(int Index) const;

  /// Copies rows and objects; from another TValueListStrings the item properties too.
  void Assign(TPersistent* Source) override;

  TNotifyEvent OnChange;
  TNotifyEvent OnChanging;

 protected:
  void SetUpdateState(bool Updating) override;
  void Changed();
  void Changing();
  void CheckIndex(int Index) const;

 private:
  friend class TItemProp;
  friend class TValueListEditor;
  struct TRow {
    std::string S;
    TObject* Obj = nullptr;
    std::unique_ptr<TItemProp> Prop;
  };
  void InsertRow(int Index, const std::string& S, TObject* Obj);
  void ItemPropChanged(TItemProp* Prop);
  /// The item properties of a row when it has been given some, else none.
  TItemProp* ExistingProp(int Index) const;

  std::vector<TRow> FRows;
  TValueListEditor* FEditor = nullptr;
};

// ------------------------------------------------------------- TValueListEditor

enum TDisplayOption { doColumnTitles, doAutoColResize, doKeyColFixed };
VEL_ENUM(TDisplayOption, "ValEdit", doColumnTitles, doAutoColResize, doKeyColFixed);
using TDisplayOptions = TSet<TDisplayOption>;
VEL_SET(TDisplayOptions, "ValEdit");

using TOnValidateEvent = TEvent<TObject*, int, int, const std::string&, const std::string&>;
VEL_EVENT_TYPE(TOnValidateEvent, "ValEdit", "Sender: TObject; ACol, ARow: Integer; const KeyName, KeyValue: string");

/// \brief A grid of two columns, keys and values, over a TValueListStrings.
///
/// With a title row (doColumnTitles) grid row i + 1 shows string i, without
/// one grid row i shows string i; an empty list shows one empty row. The key
/// column is never edited: clicking a key selects its row. The value cell of
/// the current row holds the in-place editor: what is typed (or picked from a
/// pick list) goes into Strings at once; Escape puts back the value the row
/// had when the editor was filled or last confirmed. A read-only row gets no
/// editor, unless it has an ellipsis button: then its editor takes no typing
/// but its button works.
///
/// DoOnValidate runs for the current row when Enter confirms it, when a pick
/// list entry is chosen, and, when its value was changed, when the row is
/// left or the focus leaves the grid. doAutoColResize makes the value column
/// fill the width; doKeyColFixed keeps the key column's width when the grid
/// is resized (otherwise both columns keep their proportions).
class VEL_EXPORT TValueListEditor : public TCustomGrid {
  VEL_CLASS(TValueListEditor, TCustomGrid)
  explicit TValueListEditor(TComponent* AOwner);
  ~TValueListEditor() override;

  TValueListStrings* Strings() const { return FStrings; }
  void SetStrings(TStrings* Value) { FStrings->Assign(Value); }
  /// The texts of the title row, key first.
  TStrings* TitleCaptions() const { return FTitleCaptions; }
  void SetTitleCaptions(TStrings* Value) { FTitleCaptions->Assign(Value); }
  TDisplayOptions DisplayOptions() const { return FDisplayOptions; }
  void SetDisplayOptions(TDisplayOptions Value);

  /// The item properties of string Index (see TValueListStrings::ItemProps).
  TItemProp* ItemProps(int Index) { return FStrings->ItemProps(Index); }
  TItemProp* GetItemProp(int Index) { return FStrings->ItemProps(Index); }
  /// The key shown in grid row ARow (the key title in a title row); "" for a row without a string.
  std::string Keys(int ARow) const;
  /// The value of the first row named Key ("" when there is none).
  std::string Values(const std::string& Key) const { return FStrings->Values(Key); }
  void SetValues(const std::string& Key, const std::string& Value) { FStrings->SetValues(Key, Value); }

  TNotifyEvent OnEditButtonClick;
  TOnValidateEvent OnValidate;

  VEL_PUBLISH(P);

 protected:
  friend class TValueListStrings;

  /// The validation step of the current row; the base fires OnValidate when the row has a string.
  virtual void DoOnValidate();
  /// The base does the grid's keys, then Enter validates the current row (the key stays 13).
  void KeyDown(WORD& Key, TShiftState Shift) override;

  void DrawCell(int ACol, int ARow, const TRect& ARect, TGridDrawState AState) override;
  bool SelectCell(int ACol, int ARow) override;
  void CellClicked(int ACol, int ARow) override;
  void RowLeaving() override;
  void GridExit() override;
  std::string GetEditText(int ACol, int ARow) override;
  void SetEditText(int ACol, int ARow, const std::string& Value) override;
  bool CanEditShow() override;
  bool CanEditModify() override;
  TEditStyle GetEditStyle(int ACol, int ARow) override;
  void GetPickList(int ACol, int ARow, TStrings* Items) override;
  void EditButtonClick() override;
  void EditListPicked() override;
  void ColWidthsChanged() override;

  /// The string shown in grid row ARow, or -1.
  int StringIndex(int ARow) const;
  /// The item properties of grid row ARow when it has some of its own, else none.
  TItemProp* PropOfRow(int ARow) const;
  void StringsChanged();
  void ItemPropChanged();
  void TitlesChanged(TObject* Sender);
  /// The row count for the strings (and the title row).
  void SyncRowCount();
  /// Validates a changed value before the row or the grid is left.
  void ValidateIfModified();

  TValueListStrings* FStrings;
  TStringList* FTitleCaptions;
  TDisplayOptions FDisplayOptions{doColumnTitles, doAutoColResize, doKeyColFixed};
  int FWritingEditText = 0;      // the editor's text is being written into Strings
  unsigned FStringsChanges = 0;  // counts the changes of Strings the grid was told of
  bool FAdjustingCols = false;
  int FLastAreaWidth = 0;  // the width the columns were last fitted to
};

}  // namespace vel::platform
