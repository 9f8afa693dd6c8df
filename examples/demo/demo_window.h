// The demo's main window: the whole design console around a stage that
// carries an ordinary data-entry layout. A tool bar of design actions, the
// component palette with its page tabs, the component tree, the stage, the
// object inspector with its property and event pages, and a status line that
// follows the selection and the mouse; a switch shows the display labels of a
// Chinese translation table instead of the identifiers.
#pragma once

#include <cairo.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "velstudio/console/design_actions.h"
#include "velstudio/console/design_center.h"
#include "velstudio/console/popup_menu.h"
#include "velstudio/designer/VelDesigner.h"
#include "velstudio/inspector/obj_inspect.h"
#include "velstudio/palette/comp_tree_view.h"
#include "velstudio/palette/palette_tab.h"
#include "velstudio/palette/palette_tool_bar.h"
#include "velstudio/platform/controls/actnlist.h"
#include "velstudio/platform/controls/extctrls.h"
#include "velstudio/platform/controls/forms.h"
#include "velstudio/platform/controls/stdctrls.h"
#include "velstudio/platform/controls/tabctrl.h"
#include "velstudio/platform/controls/toolbar.h"

namespace demo {

/// \brief The files that give the demo its Chinese labels.
struct TDemoFiles {
  /// The translation table (a data packet veltable wrote); empty for none.
  std::string LabelTable;
  /// A Chinese catalogue of the library's string table (menu and dialog texts); empty for none.
  std::string Catalogue;
  /// The file Save writes and Open reads: the stage's designed controls in
  /// the component stream's text form.
  std::string DesignFile = "velstudio-design.txt";

  /// The files the build puts beside the demo program, where they exist.
  static TDemoFiles BesideProgram();
};

/// \brief One entry of the design tool bar: the class of the action (any
/// action class; a design action is joined to the design center), its
/// component name, shortcut and glyph, and whether a separator goes before it.
struct TDemoActionEntry {
  vel::platform::TClass ActionClass;
  const char* Name;
  vel::platform::TShortCut ShortCut;
  void (*Glyph)(cairo_t* Cr);
  bool GroupStart;
};

/// The design tool bar, in order: the one list of its actions.
const std::vector<TDemoActionEntry>& DemoActions();

/// The classes the palette offers, in palette order.
std::vector<vel::platform::TClass> DemoPaletteClasses();

/// \brief Builds the demo form and wires the console through one design center.
///
/// Every console component belongs to the form and is set up through its
/// properties, as a form read from a stream would be; the design manager and
/// the stage's controls belong to the stage (the manager hears of components
/// inserted into the stage only as one of the stage's own). The application
/// owns the form.
class TDemoWindow {
 public:
  /// Builds the form (not shown yet) with designing switched on.
  explicit TDemoWindow(const TDemoFiles& Files = TDemoFiles());
  /// Destroys the form and everything on it; the labels go back to the identifiers.
  ~TDemoWindow();
  TDemoWindow(const TDemoWindow&) = delete;
  TDemoWindow& operator=(const TDemoWindow&) = delete;

  vel::platform::TForm* Form() const { return FForm; }
  const TDemoFiles& Files() const { return FFiles; }
  vel::platform::TPanel* Stage() const { return FStage; }
  vel::TVelDesignManager* Manager() const { return FManager; }
  vel::TVelDesignCenter* Center() const { return FCenter; }
  vel::TVelObjInspector* Inspector() const { return FInspector; }
  vel::platform::TTabControl* InspectorTabs() const { return FInspectorTabs; }
  vel::TVelCompTreeView* Tree() const { return FTree; }
  vel::TVelCompPalleteTab* PaletteTabs() const { return FPaletteTabs; }
  vel::TVelCompPalleteToolBar* Palette() const { return FPalette; }
  vel::TVelDefDesignCompPopupMenu* PopupMenu() const { return FPopupMenu; }
  vel::platform::TToolBar* ToolBar() const { return FToolBar; }
  vel::platform::TActionList* Actions() const { return FActions; }
  vel::TVelDesignClassList* ClassList() const { return FClassList.get(); }
  /// A control on the stage by name, or none.
  vel::platform::TControl* StageControl(const std::string& Name) const;

  /// The tool button that switches designing on and off (down while designing).
  vel::platform::TToolButton* DesignButton() const { return FDesignButton; }
  /// The action of that class on the tool bar, or none.
  vel::platform::TCustomAction* Action(vel::platform::TClass ActionClass) const;
  /// The tool button of that action class, or none.
  vel::platform::TToolButton* ActionButton(vel::platform::TClass ActionClass) const;
  /// The switch between identifiers and Chinese labels.
  vel::platform::TCheckBox* ChineseSwitch() const { return FChineseSwitch; }
  /// Whether the Chinese labels are shown.
  bool Chinese() const { return FChinese; }
  /// Whether the translation table was found (the switch is enabled only then).
  bool HasLabelTable() const { return !FFiles.LabelTable.empty(); }

  /// The status line's two parts.
  vel::platform::TLabel* SelectionLabel() const { return FSelectionLabel; }
  vel::platform::TLabel* MouseLabel() const { return FMouseLabel; }
  std::string SelectionStatus() const { return FSelectionLabel->Caption(); }
  std::string MouseStatus() const { return FMouseLabel->Caption(); }

  /// The names of the selected controls, in selection order ("Stage" when the stage is selected).
  std::string SelectionText() const;

 private:
  void BuildToolBar();
  void BuildPalette();
  void BuildTree();
  void BuildInspector();
  void BuildStatusLine();
  void BuildStage();
  void BuildStageControls();
  void BuildConsole();
  void FillClassList();
  template <class T>
  T* Add(const std::string& Name, vel::platform::TWinControl* Parent, int X, int Y, int W, int H,
         const std::string& Caption = "");

  void ToggleDesigning();
  /// Writes the stage's design to FFiles.DesignFile, or reads it back; a
  /// failure is shown to the user and leaves the stage as it was.
  void SaveDesign();
  void OpenDesign();
  /// Shows the Chinese labels (true) or the identifiers.
  void SetChinese(bool Value);
  /// The action hints: the caption without its accelerator, and the shortcut.
  void UpdateActionTexts();
  /// The demo's own texts in the language shown.
  void UpdateOwnTexts();
  void UpdateSelectionStatus();
  void ShowMouse(vel::platform::TObject* Sender, int X, int Y);
  void UpdateMouseStatus();
  /// Text shortened with an ellipsis to fit Label's width.
  static std::string Fitted(vel::platform::TLabel* Label, const std::string& Text);
  /// The English or the Chinese text, as the switch says.
  const char* Text(const char* English, const char* Chinese) const { return FChinese ? Chinese : English; }

  /// The last mouse position reported on the stage, and the control under it.
  struct TMouseSpot {
    int X, Y;
    std::string Over;
  };

  TDemoFiles FFiles;
  bool FChinese = false;
  std::optional<TMouseSpot> FMouse;
  std::unique_ptr<vel::TVelDesignClassList> FClassList;

  vel::platform::TForm* FForm = nullptr;
  vel::platform::TImageList* FActionImages = nullptr;
  vel::TVelClassesImageList* FClassImages = nullptr;
  vel::platform::TActionList* FActions = nullptr;
  vel::platform::TToolBar* FToolBar = nullptr;
  vel::platform::TToolButton* FDesignButton = nullptr;
  vel::platform::TCheckBox* FChineseSwitch = nullptr;
  std::vector<vel::platform::TCustomAction*> FActionList;
  vel::platform::TCustomAction* FSaveAction = nullptr;
  vel::platform::TCustomAction* FOpenAction = nullptr;
  std::vector<vel::platform::TToolButton*> FActionButtons;
  vel::TVelCompPalleteTab* FPaletteTabs = nullptr;
  vel::TVelCompPalleteToolBar* FPalette = nullptr;
  vel::TVelCompTreeView* FTree = nullptr;
  vel::platform::TPanel* FInspectorPane = nullptr;
  vel::platform::TTabControl* FInspectorTabs = nullptr;
  vel::TVelObjInspector* FInspector = nullptr;
  vel::platform::TPanel* FStatus = nullptr;
  vel::platform::TPanel* FMousePane = nullptr;
  vel::platform::TLabel* FSelectionLabel = nullptr;
  vel::platform::TLabel* FMouseLabel = nullptr;
  vel::platform::TPanel* FHost = nullptr;
  vel::platform::TPanel* FStage = nullptr;
  vel::TVelDesignManager* FManager = nullptr;
  vel::TVelDesignCenter* FCenter = nullptr;
  vel::TVelDefDesignCompPopupMenu* FPopupMenu = nullptr;
};

}  // namespace demo
