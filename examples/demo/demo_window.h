// The demo's main window: a form with a row of design commands, a panel stage
// carrying an ordinary data-entry layout, and a status line that follows the
// selection and the mouse on the stage.
#pragma once

#include <functional>
#include <string>

#include "velstudio/console/design_center.h"
#include "velstudio/designer/VelDesigner.h"
#include "velstudio/platform/controls/extctrls.h"
#include "velstudio/platform/controls/forms.h"
#include "velstudio/platform/controls/stdctrls.h"

namespace demo {

/// \brief Builds the demo form and wires its commands to a design manager.
///
/// The form belongs to the application; everything on the stage, and the
/// manager, belong to the stage, as a host application would arrange it.
class TDemoWindow {
 public:
  /// Builds the form (not shown yet) with designing switched on.
  TDemoWindow();
  /// Destroys the form and everything on it.
  ~TDemoWindow();
  TDemoWindow(const TDemoWindow&) = delete;
  TDemoWindow& operator=(const TDemoWindow&) = delete;

  vel::platform::TForm* Form() const { return FForm; }
  vel::platform::TPanel* Stage() const { return FStage; }
  vel::TVelDesignManager* Manager() const { return FManager; }
  /// A control on the stage by name, or none.
  vel::platform::TControl* StageControl(const std::string& Name) const;

  // The command row.
  vel::platform::TButton* DesignButton() const { return FDesignButton; }
  vel::platform::TButton* AlignLeftButton() const { return FAlignLeftButton; }
  vel::platform::TButton* AlignTopButton() const { return FAlignTopButton; }
  vel::platform::TButton* SameSizeButton() const { return FSameSizeButton; }
  vel::platform::TButton* FrontButton() const { return FFrontButton; }
  vel::platform::TButton* BackButton() const { return FBackButton; }
  vel::platform::TButton* DeleteButton() const { return FDeleteButton; }
  vel::platform::TButton* SelectAllButton() const { return FSelectAllButton; }

  /// The status line's two parts.
  std::string SelectionStatus() const { return FSelectionLabel->Caption(); }
  std::string MouseStatus() const { return FMouseLabel->Caption(); }

  /// The names of the selected controls, in selection order ("Stage" when the stage is selected).
  std::string SelectionText() const;

 private:
  vel::platform::TButton* AddCommand(const std::string& Name, const std::string& Caption, int Width,
                                     const vel::platform::TNotifyEvent& OnClick);
  void BuildStage();
  template <class T>
  T* Add(const std::string& Name, vel::platform::TWinControl* Parent, int X, int Y, int W, int H,
         const std::string& Caption = "");
  /// Runs a command on the selection, then gives the keyboard back to it.
  void Command(const std::function<void()>& Action);
  void ToggleDesigning();
  void UpdateSelectionStatus();

  vel::platform::TForm* FForm = nullptr;
  vel::platform::TPanel* FCommands = nullptr;
  vel::platform::TPanel* FHost = nullptr;
  vel::platform::TPanel* FStage = nullptr;
  vel::platform::TPanel* FStatus = nullptr;
  vel::platform::TLabel* FSelectionLabel = nullptr;
  vel::platform::TLabel* FMouseLabel = nullptr;
  vel::TVelDesignManager* FManager = nullptr;
  vel::TVelDesignCenter* FCenter = nullptr;
  vel::platform::TButton* FDesignButton = nullptr;
  vel::platform::TButton* FAlignLeftButton = nullptr;
  vel::platform::TButton* FAlignTopButton = nullptr;
  vel::platform::TButton* FSameSizeButton = nullptr;
  vel::platform::TButton* FFrontButton = nullptr;
  vel::platform::TButton* FBackButton = nullptr;
  vel::platform::TButton* FDeleteButton = nullptr;
  vel::platform::TButton* FSelectAllButton = nullptr;
  int FNextCommandLeft = 8;
};

}  // namespace demo
