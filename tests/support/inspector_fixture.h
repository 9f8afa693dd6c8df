// A form with a design stage of real controls and an object inspector beside
// it, on the headless window system, with helpers that reach the inspector's
// rows through real input: clicks on labels and values, typing, Enter, pick
// lists, double clicks.
#pragma once

#include <string>
#include <vector>

#include "support/widget_fixture.h"
#include "velstudio/inspector/ObjInspect.h"
#include "velstudio/platform/controls/extctrls.h"
#include "velstudio/platform/controls/stdctrls.h"

class InspectorFixture : public WidgetFixture {
 protected:
  void SetUp() override {
    using namespace vel::platform;
    WidgetFixture::SetUp();
    Form = NewForm(720, 560);
    Form->SetName("Form1");
    Stage = new TPanel(Form);
    Stage->SetName("Stage");
    Stage->SetParent(Form);
    Stage->SetBounds(8, 8, 380, 540);
    Button1 = MakeButton("Button1", 16, 16);
    Button2 = MakeButton("Button2", 16, 56);
    Inspector = new vel::TWynObjInspector(Form);
    Inspector->SetName("Inspector");
    Inspector->SetParent(Form);
    Inspector->SetBounds(400, 8, 310, 540);
    Inspector->SetOwnerComponent(Stage);
    Application()->OnException = [this](TObject*, const Exception& E) {
      Errors.push_back(std::string(E.ClassName()) + ": " + E.Message());
    };
    ProcessMessages();
  }

  vel::platform::TButton* MakeButton(const std::string& Name, int X, int Y) {
    auto* B = new vel::platform::TButton(Stage);
    B->SetName(Name);
    B->SetParent(Stage);
    B->SetBounds(X, Y, 90, 28);
    return B;
  }
  /// Inspects the given components.
  void Inspect(std::initializer_list<vel::platform::TComponent*> Components) {
    vel::platform::TComponentList List(false);
    for (vel::platform::TComponent* C : Components) List.Add(C);
    Inspector->SetActiveComponents(&List);
    ProcessMessages();
  }

  vel::platform::TValueListStrings* Rows() const { return Inspector->Strings(); }
  /// The row whose label (without its prefix) is Label; -1 when none.
  int RowOf(const std::string& Label) const {
    for (int I = 0; I < Rows()->Count(); ++I)
      if (vel::platform::Trim(Rows()->Keys(I)).substr(LabelStart(Rows()->Keys(I))) == Label) return I;
    return -1;
  }
  static std::size_t LabelStart(const std::string& Key) {
    const std::string T = vel::platform::Trim(Key);
    return (!T.empty() && (T[0] == '+' || T[0] == '-')) ? 2 : 0;
  }
  /// The labels of the rows in order, without their prefixes.
  std::vector<std::string> Labels() const {
    std::vector<std::string> L;
    for (int I = 0; I < Rows()->Count(); ++I) {
      const std::string T = vel::platform::Trim(Rows()->Keys(I));
      L.push_back(T.substr(LabelStart(T)));
    }
    return L;
  }
  std::string ValueOf(const std::string& Label) const {
    const int R = RowOf(Label);
    return R < 0 ? "<no row>" : Rows()->ValueFromIndex(R);
  }
  vel::platform::TItemProp* PropOf(const std::string& Label) const {
    const int R = RowOf(Label);
    return R < 0 ? nullptr : Rows()->ItemProps(R);
  }

  /// A point of a cell in form coordinates (the row scrolled into view first).
  vel::platform::TPoint CellPoint(int Col, int Row) {
    Inspector->SetTopRow(std::min(Inspector->TopRow(), Row));
    if (Inspector->CellRect(Col, Row).Bottom <= Inspector->CellRect(Col, Row).Top)
      Inspector->SetTopRow(Row - Inspector->VisibleRowCount() + 1);
    ProcessMessages();
    return Center(Inspector, Inspector->CellRect(Col, Row));
  }
  void ClickCell(int Col, int Row) {
    const vel::platform::TPoint P = CellPoint(Col, Row);
    Click(Form, P.X, P.Y);
    Later();
  }
  /// Clicks the row's label, types Text over its value and presses Enter.
  void TypeValue(const std::string& Label, const std::u32string& Text) {
    const int R = RowOf(Label);
    ASSERT_GE(R, 0) << Label;
    ClickCell(0, R);
    ASSERT_TRUE(Inspector->EditorMode()) << Label;
    Inspector->InplaceEditor()->SelectAll();
    Type(Text);
    Key(vel::platform::VK_RETURN, {}, U'\r');
  }
  /// Opens the pick list of the row and clicks the entry Entry.
  void PickValue(const std::string& Label, const std::string& Entry) {
    using namespace vel::platform;
    const int R = RowOf(Label);
    ASSERT_GE(R, 0) << Label;
    ClickCell(1, R);
    TInplaceEdit* E = Inspector->InplaceEditor();
    ASSERT_TRUE(E && E->Visible());
    ASSERT_EQ(E->EditStyle(), esPickList) << Label;
    const TPoint B = Center(E, E->EditButtonRect());
    Click(Form, B.X, B.Y);
    ASSERT_TRUE(E->DroppedDown());
    const int Index = E->Items()->IndexOf(Entry);
    ASSERT_GE(Index, 0) << Entry;
    // The list opens on the current entry (none for a value it does not
    // hold); Up and Down move from there to any entry.
    const int Current = E->Items()->IndexOf(E->Text());
    for (int I = Current; I < Index; ++I) Key(VK_DOWN);
    for (int I = Current; I > Index; --I) Key(VK_UP);
    Key(VK_RETURN, {}, U'\r');
    Later();
  }
  void DoubleClickLabel(const std::string& Label) {
    const int R = RowOf(Label);
    ASSERT_GE(R, 0) << Label;
    const vel::platform::TPoint P = CellPoint(0, R);
    DoubleClick(Form, P.X, P.Y);
    Later();
  }

  vel::platform::TForm* Form = nullptr;
  vel::platform::TPanel* Stage = nullptr;
  vel::platform::TButton* Button1 = nullptr;
  vel::platform::TButton* Button2 = nullptr;
  vel::TWynObjInspector* Inspector = nullptr;
  std::vector<std::string> Errors;
};
