// A form with a design center and the elements it joins, each reporting its
// refreshes into one log, for the design console's tests.
#pragma once

#include <initializer_list>
#include <string>
#include <type_traits>
#include <vector>

#include "support/palette_support.h"
#include "support/window_fixture.h"
#include "velstudio/console/design_center.h"
#include "velstudio/inspector/obj_inspect.h"
#include "velstudio/palette/comp_tree_view.h"
#include "velstudio/palette/palette_tool_bar.h"

/// The real inspector, noting its refreshes in a log.
class TLoggedInspector : public vel::TWynObjInspector {
 public:
  // ALog is not owned and must outlive the inspector; the fixture passes its own Log.
  TLoggedInspector(vel::platform::TComponent* AOwner, std::vector<std::string>* ALog)
      : vel::TWynObjInspector(AOwner), FLog(ALog) {}
  void Refresh() override {
    // Pushed before the base call, so this entry comes ahead of any entries that the base work
    // causes.
    FLog->push_back("inspector.refresh");
    vel::TWynObjInspector::Refresh();
  }
  void RefreshValues() override {
    FLog->push_back("inspector.values");
    vel::TWynObjInspector::RefreshValues();
  }

 private:
  std::vector<std::string>* FLog;
};

class ConsoleFixture : public WindowFixture {
 protected:
  // The center is created before the inspector, tree and palette, all with Form as owner, and each
  // element's handler writes into the shared Log, so one list shows the order of refreshes across
  // elements.
  void SetUp() override {
    Form = NewForm(400, 300);
    Form->SetName("Form1");
    Center = new vel::TVelDesignCenter(Form);
    Inspector = new TLoggedInspector(Form, &Log);
    Tree = new TLoggedTreeView(Form);
    Pallete = new vel::TVelCompPalleteToolBar(Form);
    Inspector->OnChangeActiveComponent = [this](vel::platform::TObject*) { Log.push_back("inspector.active"); };
    Tree->OnLog = [this](const char* Entry) { Log.push_back(Entry); };
  }

  /// The entries of a component list, in order.
  static std::vector<vel::platform::TComponent*> Items(const vel::platform::TComponentList* List) {
    std::vector<vel::platform::TComponent*> R;
    if (List)
      for (int I = 0; I < List->Count(); ++I) R.push_back(List->Items(I));
    return R;
  }
  /// The components among the entries of an object list, in order.
  static std::vector<vel::platform::TComponent*> Items(const vel::platform::TObjectList* List) {
    std::vector<vel::platform::TComponent*> R;
    // An entry that is not a component is kept as a null pointer rather than dropped, so positions
    // match the source list.
    if (List)
      for (int I = 0; I < List->Count(); ++I) R.push_back(dynamic_cast<vel::platform::TComponent*>(List->Items(I)));
    return R;
  }
  static void Fill(vel::platform::TComponentList* List, std::initializer_list<vel::platform::TComponent*> Components) {
    // Clears first, so the list holds exactly the given components in the given order.
    List->Clear();
    for (vel::platform::TComponent* C : Components) List->Add(C);
  }
  template <class T = vel::platform::TComponent>
  T* Named(vel::platform::TComponent* Owner, const std::string& Name, vel::platform::TWinControl* Parent = nullptr) {
    auto* C = new T(Owner);
    C->SetName(Name);
    // Only controls get a parent, and a null Parent leaves them unparented; if constexpr lets
    // non-control types compile without SetParent.
    if constexpr (std::is_base_of_v<vel::platform::TControl, T>) C->SetParent(Parent);
    return C;
  }

  vel::platform::TForm* Form = nullptr;
  vel::TVelDesignCenter* Center = nullptr;
  vel::TWynObjInspector* Inspector = nullptr;
  TLoggedTreeView* Tree = nullptr;
  vel::TVelCompPalleteToolBar* Pallete = nullptr;
  std::vector<std::string> Log;
};
