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

class ConsoleFixture : public WindowFixture {
 protected:
  void SetUp() override {
    Form = NewForm(400, 300);
    Form->SetName("Form1");
    Center = new vel::TVelDesignCenter(Form);
    Inspector = new vel::TWynObjInspector(Form);
    Tree = new TLoggedTreeView(Form);
    Pallete = new vel::TVelCompPalleteToolBar(Form);
    Inspector->OnChangeActiveComponent = [this](vel::platform::TObject*) { Log.push_back("inspector.active"); };
    Inspector->OnRefresh = [this](vel::platform::TObject*) { Log.push_back("inspector.refresh"); };
    Inspector->OnRefreshValues = [this](vel::platform::TObject*) { Log.push_back("inspector.values"); };
    Tree->OnLog = [this](const char* Entry) { Log.push_back(Entry); };
  }

  /// The entries of a component list, in order.
  static std::vector<vel::platform::TComponent*> Items(const vel::platform::TComponentList* List) {
    std::vector<vel::platform::TComponent*> R;
    if (List)
      for (int I = 0; I < List->Count(); ++I) R.push_back(List->Items(I));
    return R;
  }
  static void Fill(vel::platform::TComponentList* List, std::initializer_list<vel::platform::TComponent*> Components) {
    List->Clear();
    for (vel::platform::TComponent* C : Components) List->Add(C);
  }
  template <class T = vel::platform::TComponent>
  T* Named(vel::platform::TComponent* Owner, const std::string& Name, vel::platform::TWinControl* Parent = nullptr) {
    auto* C = new T(Owner);
    C->SetName(Name);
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
