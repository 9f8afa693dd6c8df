// The grid: cells in rows and columns, fixed rows and columns, a current
// cell, a vertical scroll bar and an in-place editor.
//
// Sections: options and types; TInplaceEdit (the in-place editor);
// TCustomGrid.
//
// Rows have one height (DefaultRowHeight) and every column is shown (there is
// no horizontal scrolling), so the position of any row is computed without
// walking the rows: a grid of many rows lays out and paints only the rows it
// shows.
#pragma once

#include "velstudio/export.h"

#include <string>

#include "velstudio/platform/controls/scrollbar.h"
#include "velstudio/platform/controls/stdctrls.h"

namespace vel::platform {

// ----------------------------------------------------------- options and types

/// Raised for a row, column or width index outside the grid.
VEL_DECLARE_EXCEPTION(EInvalidGridOperation, EListError);

/// Lines between fixed and between other cells; dragging column lines in the
/// fixed rows (goColSizing); editing in place (goEditing), with the editor
/// shown whenever the grid has the focus (goAlwaysShowEditor); scrolling while
/// the thumb is dragged instead of when it is dropped (goThumbTracking).
enum TGridOption {
  goFixedVertLine,
  goFixedHorzLine,
  goVertLine,
  goHorzLine,
  goColSizing,
  goEditing,
  goAlwaysShowEditor,
  goThumbTracking
};
VEL_ENUM(TGridOption, "Grids", goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goColSizing, goEditing,
         goAlwaysShowEditor, goThumbTracking);
using TGridOptions = TSet<TGridOption>;
VEL_SET(TGridOptions, "Grids");

enum TGridDrawStateItem { gdSelected, gdFocused, gdFixed };
using TGridDrawState = TSet<TGridDrawStateItem>;

/// How a cell is edited: typing only, typing plus a "..." button, or typing plus a drop-down list.
enum TEditStyle { esSimple, esEllipsis, esPickList };
VEL_ENUM(TEditStyle, "Grids", esSimple, esEllipsis, esPickList);

/// \brief A cell: X is the column, Y the row.
struct VEL_EXPORT TGridCoord {
  int X = 0;
  int Y = 0;
  friend bool operator==(const TGridCoord&, const TGridCoord&) = default;
};

using TSelectCellEvent = TEvent<TObject*, int, int, bool&>;
VEL_EVENT_TYPE(TSelectCellEvent, "Grids", "Sender: TObject; ACol, ARow: Integer; var CanSelect: Boolean");

class TCustomGrid;

// ------------------------------------------------------------------ TInplaceEdit

/// \brief The editor a grid shows in its current cell: the editing core of the
/// standard controls, with the combo box's drop-down list for pick lists and a
/// "..." button for ellipsis cells.
///
/// It belongs to its grid, which places it, fills it and is told of every
/// change. Navigation keys (Up, Down, Page Up, Page Down, Ctrl+Home, Ctrl+End),
/// Enter and Escape go on to the grid's KeyDown; Ctrl+Enter presses the "..."
/// button; Alt+Down or F4 opens a pick list; a double click goes on to the
/// grid as WM_LBUTTONDBLCLK after selecting the word under the mouse.
class VEL_EXPORT TInplaceEdit : public TCustomComboBox {
  VEL_CLASS(TInplaceEdit, TCustomComboBox)
  explicit TInplaceEdit(TComponent* AOwner);

  TCustomGrid* Grid() const { return FGrid; }
  TEditStyle EditStyle() const { return FEditStyle; }
  /// The button at the right (empty for esSimple), in client coordinates.
  TRect EditButtonRect() const;

 protected:
  friend class TCustomGrid;

  void Paint() override;
  TRect EditRect() const override;
  void Change() override;
  /// The drop-down list picked an entry (the combo box clicks itself then).
  void Click() override;
  void KeyDown(WORD& Key, TShiftState Shift) override;
  void EditKey(WORD& Key, TShiftState Shift) override;
  bool DialogKey(WORD& Key, TShiftState Shift) override;
  void WMLButtonDown(TMessage& Message) override;
  void WMLButtonUp(TMessage& Message) override;
  void WMLButtonDblClk(TMessage& Message) override;
  void WMMouseMove(TMessage& Message) override;
  void WMSetFocus(TMessage& Message) override;
  void WMKillFocus(TMessage& Message) override;
  void ListSelected(TObject* Sender);

  TCustomGrid* FGrid = nullptr;
  TEditStyle FEditStyle = esSimple;
  bool FButtonPressed = false;  // the "..." button is held down
  bool FButtonOver = false;     // and the mouse is over it
};

// ------------------------------------------------------------------- TCustomGrid

/// \brief The base of grids: geometry, the current cell, painting through
/// DrawCell, keyboard and mouse navigation, column sizing, the vertical
/// scroll bar and the in-place editor.
///
/// Moving to another row first calls RowLeaving (while Row is still the old
/// row), then SelectCell; every step reads the grid's state afresh, so a
/// handler may change the rows (even their number) on the way.
class VEL_EXPORT TCustomGrid : public TCustomControl {
  VEL_CLASS(TCustomGrid, TCustomControl)
  explicit TCustomGrid(TComponent* AOwner);
  ~TCustomGrid() override;

  int ColCount() const { return FColCount; }
  int RowCount() const { return FRowCount; }
  int FixedCols() const { return FFixedCols; }
  /// EInvalidGridOperation unless 0 <= Value < ColCount.
  void SetFixedCols(int Value);
  int FixedRows() const { return FFixedRows; }
  /// EInvalidGridOperation unless 0 <= Value < RowCount.
  void SetFixedRows(int Value);

  /// The current cell. Setting them moves there as the keyboard would
  /// (RowLeaving, SelectCell); EInvalidGridOperation for a fixed cell or one
  /// outside the grid.
  int Col() const { return FCol; }
  void SetCol(int Value);
  int Row() const { return FRow; }
  void SetRow(int Value);
  /// The first non-fixed row shown.
  int TopRow() const { return FTopRow; }
  void SetTopRow(int Value);
  /// The non-fixed rows that fit wholly (at least 1).
  int VisibleRowCount() const;

  int DefaultColWidth() const { return FDefaultColWidth; }
  /// Gives every column this width.
  void SetDefaultColWidth(int Value);
  int DefaultRowHeight() const { return FDefaultRowHeight; }
  void SetDefaultRowHeight(int Value);
  /// EInvalidGridOperation for a column outside the grid; widths below 0 count as 0.
  int ColWidths(int Index) const;
  void SetColWidths(int Index, int Value);
  int GridLineWidth() const { return FGridLineWidth; }
  void SetGridLineWidth(int Value);
  TGridOptions Options() const { return FOptions; }
  void SetOptions(TGridOptions Value);
  TColor FixedColor() const { return FFixedColor; }
  void SetFixedColor(TColor Value);

  /// The cell's rectangle (grid lines excluded) in client coordinates; empty
  /// when the cell is not shown.
  TRect CellRect(int ACol, int ARow) const;
  /// The cell under a point in client coordinates; X and Y are -1 when no cell is there.
  TGridCoord MouseCoord(int X, int Y) const;
  void MouseToCell(int X, int Y, int& ACol, int& ARow) const;
  /// The client area the cells use (without the scroll bar).
  TRect CellArea() const;

  /// Whether the in-place editor is shown; setting true shows it when the current cell can be edited.
  bool EditorMode() const;
  void SetEditorMode(bool Value);
  /// The in-place editor (none until it is first shown).
  TInplaceEdit* InplaceEditor() const { return FEditor; }
  /// The vertical scroll bar (shown while the rows do not fit).
  TScrollBar* VertScrollBar() const { return FVertBar; }

  TSelectCellEvent OnSelectCell;
  TNotifyEvent OnTopLeftChanged;

 protected:
  friend class TInplaceEdit;

  void SetColCount(int Value);
  void SetRowCount(int Value);

  /// Paints one cell; the base fills it (fixed, selected or plain).
  virtual void DrawCell(int ACol, int ARow, const TRect& ARect, TGridDrawState AState);
  /// Whether the cell may become current; the base asks OnSelectCell.
  virtual bool SelectCell(int ACol, int ARow);
  /// Called before the current row changes, while Row is still the old row.
  virtual void RowLeaving() {}
  /// A click on a non-fixed cell; the base makes it current.
  virtual void CellClicked(int ACol, int ARow);
  /// The editor's text for a cell, and the editor's text written back (on every change).
  virtual std::string GetEditText(int ACol, int ARow);
  virtual void SetEditText(int ACol, int ARow, const std::string& Value);
  /// Whether the current cell shows an editor (the base: goEditing and a non-fixed, visible cell).
  virtual bool CanEditShow();
  /// Whether the editor's text may be changed (the base: true).
  virtual bool CanEditModify();
  virtual TEditStyle GetEditStyle(int ACol, int ARow);
  /// Fills Items with the pick list of a cell.
  virtual void GetPickList(int ACol, int ARow, TStrings* Items);
  /// The "..." button of the editor was clicked.
  virtual void EditButtonClick() {}
  /// An entry of the editor's drop-down list was chosen (its text is written already).
  virtual void EditListPicked() {}
  /// The focus left the grid and its editor.
  virtual void GridExit() {}
  virtual void TopLeftChanged();
  /// A column width changed (also after SetDefaultColWidth and a resize).
  virtual void ColWidthsChanged();

  /// Makes a cell current (RowLeaving, SelectCell, scrolling it into view); false when it did not move there.
  bool MoveCurrent(int ACol, int ARow);
  /// Scrolls so that the row is shown.
  void ScrollRowIntoView(int ARow);
  void InvalidateRow(int ARow);
  void InvalidateCell(int ACol, int ARow);
  /// Shows the editor in the current cell (filled afresh), or hides it when the cell cannot be edited.
  void ShowEditor();
  void HideEditor();
  /// Re-reads the editor after a change of the cells: its text only when the
  /// cell's text differs from it (what is being typed stays otherwise).
  void UpdateEditor();
  /// The editor's text was changed since it was filled or last confirmed.
  bool EditModified() const { return FEditModified; }
  /// Marks the editor's text as confirmed: Escape restores to it from now on.
  void EditConfirmed();
  /// Puts the editor's text back as it was when filled or last confirmed; true when anything changed.
  bool RestoreEdit();
  void UpdateScrollBar();
  int RowPitch() const { return FDefaultRowHeight + FGridLineWidth; }
  /// Left edge of a column (all columns are shown).
  int ColLeft(int ACol) const;
  /// The column whose right-hand line lies within 3 pixels of X in a fixed row, or -1.
  int SizingColAt(TPoint P) const;

  void Paint() override;
  void KeyDown(WORD& Key, TShiftState Shift) override;
  void KeyPress(char& Key) override;
  bool DialogKey(WORD& Key, TShiftState Shift) override;
  void CreateWnd() override;
  void WMLButtonDown(TMessage& Message) override;
  void WMLButtonUp(TMessage& Message) override;
  void WMMouseMove(TMessage& Message) override;
  void WMSetCursor(TMessage& Message) override;
  void WMSize(TMessage& Message) override;
  void WMSetFocus(TMessage& Message) override;
  void WMKillFocus(TMessage& Message) override;
  void WMCancelMode(TMessage& Message) override;
  void CMFontChanged(TMessage& Message) override;
  /// The mouse wheel scrolls three rows a notch.
  void WMMouseWheel(TMessage& Message) override;

  // Told by the editor.
  void EditorChanged();
  void EditorKeyDown(WORD& Key, TShiftState Shift);
  void EditorFocusLost(HWND NewFocus);
  /// The focus left the grid and its editor: GridExit, then the editor closes.
  void LeaveGrid();
  void ScrollBarScroll(TObject* Sender, TScrollCode Code, int& Pos);
  /// Lays out the scroll bar and the editor after a change of size or rows.
  void LayoutChildren();

  int FColCount = 5;
  int FRowCount = 5;
  int FFixedCols = 1;
  int FFixedRows = 1;
  int FCol = 1;
  int FRow = 1;
  int FTopRow = 1;
  int FDefaultColWidth = 64;
  int FDefaultRowHeight = 24;
  int FGridLineWidth = 1;
  std::vector<int> FColWidths;
  TGridOptions FOptions{goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine};
  TColor FFixedColor = clBtnFace;
  TScrollBar* FVertBar = nullptr;
  TInplaceEdit* FEditor = nullptr;
  bool FEditorWanted = false;  // editing is on: the editor shows whenever the current cell allows it
  int FEditCol = -1;           // the cell the editor was filled for
  int FEditRow = -1;
  std::string FEditOriginal;         // the editor's text when filled or last confirmed
  bool FEditModified = false;        // typed or picked since then
  int FSettingEditor = 0;            // the grid itself is changing the editor's text or focus
  DWORD FLastClickTime = 0;          // the grid's last left-button press, for double clicks that end on the editor
  TPoint FLastClickPos{-100, -100};  // in screen coordinates
  int FSizingCol = -1;               // the column whose line is being dragged
  int FSizingOffset = 0;             // from the line to the mouse when the drag began
  bool FDestroying = false;
};

}  // namespace vel::platform
