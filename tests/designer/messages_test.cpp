// The design messages, the point packing they use and the geometry helpers.
#include "velstudio/designer/messages.h"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

#include "support/window_fixture.h"
#include "velstudio/designer/VelDesigner.h"
#include "velstudio/platform/controls/extctrls.h"
#include "velstudio/platform/controls/stdctrls.h"

using namespace vel::platform;
using namespace vel;

namespace {

// Each case holds the address of a message-number variable, not its value, so every check reads
// the number as it is at that moment. The second test relies on this to see whether a repeated
// initialisation changed a number.
struct TMessageCase {
  const UINT* Number;
  const char* Registration;
};

// Table order is registration order.
const std::vector<TMessageCase>& MessageTable() {
  // The table is built on the first call and shared by both tests. Its order matters because the
  // first test requires the numbers to rise strictly from one entry to the next.
  static const std::vector<TMessageCase> Table = {
      {&VELM_SizerMoved, "VEL.SizerMovedMsg"},
      {&VELM_SizerMoveEnd, "VEL.SizerMoveEndMsg"},
      {&VELM_SizerMoveStart, "VEL.SizerMoveStartMsg"},
      {&VELM_ControlSelected, "VEL.Design.ControlSelected"},
      {&VELM_ControlSelectedAtPos, "VEL.Design.ControlSelectedAtPos"},
      {&VELN_SelCtrlChanged, "VEL.Design.SelectControlChanged"},
      {&VELN_CtrlMoved, "VEL.Design.ControlMoved"},
      {&VELN_SelCtrlMoved, "VEL.Design.SelectControlMoved"},
      {&VELN_StartInlineEdit, "VEL.Design.StartInlineEdit"},
      {&VELN_EndInlineEdit, "VEL.Design.EndInlineEdit"},
      {&VELN_DynCompCreated, "VEL.Design.DynamicComponentCreated"},
      {&VELN_DelSelCtrls, "VEL.Design.DelSelectControls"},
  };
  return Table;
}

// For each entry the test checks four things. The number is at least 0xC000, the lowest number
// RegisterWindowMessage hands out. It is above the previous entry's number, so no two entries
// share a number and registration followed table order. The clipboard-format name lookup reads
// back the same string. Registering the string again returns the same number.
TEST(DesignMessages, AreRegisteredAtLoadUnderTheirStringsInTableOrder) {
  // Starting at 0 means the first entry only has to pass the 0xC000 check to pass this one as
  // well.
  UINT Previous = 0;
  for (const TMessageCase& M : MessageTable()) {
    SCOPED_TRACE(M.Registration);
    EXPECT_GE(*M.Number, 0xC000u);
    EXPECT_GT(*M.Number, Previous);
    EXPECT_EQ(GetClipboardFormatName(*M.Number), M.Registration);
    // Another module registering the same string gets the same number.
    EXPECT_EQ(RegisterWindowMessage(M.Registration), *M.Number);
    Previous = *M.Number;
  }
}

// Two probe strings are registered, one before and one after the repeated InitDesignMessages, and
// neither is registered anywhere else. Fresh registrations come out with consecutive numbers, so
// any message registered in between would open a gap.
TEST(DesignMessages, ASecondInitialisationRegistersNothingAndKeepsTheNumbers) {
  std::vector<UINT> Before;
  for (const TMessageCase& M : MessageTable()) Before.push_back(*M.Number);
  const UINT ProbeBefore = RegisterWindowMessage("velstudio.test.ProbeBeforeInit");
  InitDesignMessages();
  const UINT ProbeAfter = RegisterWindowMessage("velstudio.test.ProbeAfterInit");
  // For example, if ProbeBefore is 0xC123, ProbeAfter must be 0xC124. One stray registration
  // during the second initialisation would push it to 0xC125.
  EXPECT_EQ(ProbeAfter, ProbeBefore + 1) << "the second initialisation registered something";
  // The table is read again after the second initialisation, so this compares each variable's
  // current value with the value saved before it.
  for (std::size_t I = 0; I < Before.size(); ++I) EXPECT_EQ(*MessageTable()[I].Number, Before[I]);
}

// ----------------------------------------------------------------- points

class DesignMessageDelivery : public WindowFixture {};

// The four points cover a negative X, a negative Y, both limits of a signed 16-bit coordinate, and
// zero. Unpacking must therefore sign-extend each half of LParam separately.
TEST_F(DesignMessageDelivery, APointPostedInLParamArrivesWithItsSigns) {
  TForm* Form = NewForm(100, 100);
  std::vector<TPoint> Received;
  // The hook consumes only VELN_CtrlMoved, answering 1. Every other message gets false and goes on
  // to the form's own handling.
  ScopedHook Hook(Form->Handle(), [&](TMessage& M) {
    if (M.Msg != VELN_CtrlMoved) return false;
    Received.push_back(LParamToPoint(M.LParam));
    M.Result = 1;
    return true;
  });
  const std::vector<TPoint> Sent = {{-5, 20}, {20, -5}, {-32768, 32767}, {0, 0}};
  for (const TPoint& P : Sent) PostMessage(Form->Handle(), VELN_CtrlMoved, 0, PointToLParam(P));
  // PostMessage only queues the message, so nothing reaches the hook until the queue is processed
  // here.
  ProcessMessages();
  EXPECT_EQ(Received, Sent);
  // The platform's GET_X_LPARAM and GET_Y_LPARAM macros read the packed value as well. This shows
  // PointToLParam puts X in the low word and Y in the high word, as those macros expect.
  EXPECT_EQ(GET_X_LPARAM(PointToLParam(Point(-5, 20))), -5);
  EXPECT_EQ(GET_Y_LPARAM(PointToLParam(Point(-5, 20))), 20);
}

// ----------------------------------------------------------------- PointInRect

TEST(PointInRect, CountsAllFourEdgesAsInsideUnlikePtInRect) {
  // R covers x from 10 to 110 and y from 20 to 70. Each case gives PointInRect's expected answer
  // and then PtInRect's, which leaves out the right and bottom edges.
  const TRect R = Rect(10, 20, 110, 70);
  struct TCase {
    TPoint P;
    bool Inside;
    bool PtInRectInside;
  };
  // The points at x = 111, y = 71, x = 9 and y = 19 each lie one pixel past an edge, and both
  // functions answer false for them.
  const TCase Cases[] = {
      {{110, 70}, true, false},  // right-bottom corner
      {{10, 20}, true, true},    // left-top corner
      {{110, 40}, true, false},  // right edge
      {{50, 70}, true, false},   // bottom edge
      {{50, 40}, true, true},    // inside
      {{111, 40}, false, false}, {{50, 71}, false, false}, {{9, 40}, false, false}, {{50, 19}, false, false},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(testing::Message() << "(" << C.P.X << ", " << C.P.Y << ")");
    EXPECT_EQ(PointInRect(C.P, R), C.Inside);
    EXPECT_EQ(PtInRect(R, C.P), C.PtInRectInside);
  }
}

// ----------------------------------------------------------- ControlCanInlineEdit

class DesignHelpers : public WindowFixture {
 protected:
  // Put creates a T owned by Parent, makes Parent its parent and then sets its bounds. Labels have
  // AutoSize turned off first so that the width and height given here stay.
  template <class T>
  static T* Put(TWinControl* Parent, int L, int T0, int W, int H) {
    auto* C = new T(Parent);
    if constexpr (std::is_base_of_v<TCustomLabel, T>) C->SetAutoSize(false);
    C->SetParent(Parent);
    C->SetBounds(L, T0, W, H);
    return C;
  }
};

// Each control is owned by the form, which frees it. The nullptr case shows the function answers
// false instead of dereferencing.
TEST_F(DesignHelpers, OnlyEditsAndTheirDescendantsCanBeEditedInPlace) {
  TForm* Form = NewForm(200, 200);
  EXPECT_TRUE(ControlCanInlineEdit(new TEdit(Form)));
  EXPECT_TRUE(ControlCanInlineEdit(new TMemo(Form)));
  EXPECT_FALSE(ControlCanInlineEdit(new TComboBox(Form)));  // a text control, but no edit
  EXPECT_FALSE(ControlCanInlineEdit(new TButton(Form)));
  EXPECT_FALSE(ControlCanInlineEdit(new TLabel(Form)));
  // The form itself is a windowed control but not an edit, so it cannot be edited in place either.
  EXPECT_FALSE(ControlCanInlineEdit(Form));
  EXPECT_FALSE(ControlCanInlineEdit(nullptr));
}

// -------------------------------------------------------------- ChildControlAtPos

/// A control that answers CM_HITTEST with "nowhere".
class TNoHitControl : public TCustomControl {
 public:
  using TCustomControl::TCustomControl;

 protected:
  // Answering 0 refuses every hit test, wherever the point lies.
  void CMHitTest(TMessage& Message) override { Message.Result = 0; }
};

// The panel covers 10..110 on both axes. The label covers x 50..150 and y 50..70, brought in
// front.
TEST_F(DesignHelpers, ChildAtPosSearchesWindowedChildrenFirst) {
  TForm* Form = NewForm(300, 300);
  auto* Panel = Put<TPanel>(Form, 10, 10, 100, 100);
  auto* Label = Put<TLabel>(Form, 50, 50, 100, 20);  // above the panel in z-order, but not windowed
  Label->BringToFront();
  // (60, 55) lies under both controls, and the windowed panel still wins over the label in front
  // of it.
  EXPECT_EQ(ChildControlAtPos(Form, Point(60, 55)), Panel);
  // (120, 55) is right of the panel's 110 edge and within the label, so only the label remains.
  EXPECT_EQ(ChildControlAtPos(Form, Point(120, 55)), Label);  // beside the panel
  EXPECT_EQ(ChildControlAtPos(Form, Point(200, 200)), nullptr);
  EXPECT_EQ(ChildControlAtPos(nullptr, Point(60, 55)), nullptr);
}

// Lower covers x 10..90 and Upper covers x 50..130, both with y from 10 to 40. Upper is created
// later, so it starts on top.
TEST_F(DesignHelpers, ChildAtPosTakesTheTopmostChildAndLeavesOutTheRightAndBottomEdges) {
  TForm* Form = NewForm(300, 300);
  auto* Lower = Put<TButton>(Form, 10, 10, 80, 30);
  auto* Upper = Put<TButton>(Form, 50, 10, 80, 30);
  // (60, 20) lies in both buttons; the later-created Upper answers first.
  EXPECT_EQ(ChildControlAtPos(Form, Point(60, 20)), Upper);
  EXPECT_EQ(ChildControlAtPos(Form, Point(20, 20)), Lower);
  EXPECT_EQ(ChildControlAtPos(Form, Point(10, 10)), Lower);
  // (129, 39) is the last pixel inside Upper. The next two points lie exactly on its right edge (x
  // = 130) and its bottom edge (y = 40) and count as outside, unlike PointInRect's rule.
  EXPECT_EQ(ChildControlAtPos(Form, Point(129, 39)), Upper);
  EXPECT_EQ(ChildControlAtPos(Form, Point(130, 20)), nullptr);
  EXPECT_EQ(ChildControlAtPos(Form, Point(60, 40)), nullptr);
  // After BringToFront the overlap at (60, 20) goes to Lower: the z-order decides, not the order
  // of creation.
  Lower->BringToFront();
  EXPECT_EQ(ChildControlAtPos(Form, Point(60, 20)), Lower);
}

TEST_F(DesignHelpers, ChildAtPosFindsADisabledControl) {
  TForm* Form = NewForm(300, 300);
  auto* Button = Put<TButton>(Form, 10, 10, 80, 30);
  auto* Label = Put<TLabel>(Form, 10, 100, 80, 30);
  Button->SetEnabled(false);
  Label->SetEnabled(false);
  // Being disabled does not hide a control from the search, for a windowed button and for a
  // non-windowed label alike.
  EXPECT_EQ(ChildControlAtPos(Form, Point(20, 20)), Button);
  EXPECT_EQ(ChildControlAtPos(Form, Point(20, 110)), Label);
}

// The cases show that a running control is found only while visible. A designed control is found
// even when hidden, unless it is also hidden at design time. csNoDesignVisible alone does not hide
// a control that is visible.
TEST_F(DesignHelpers, ChildAtPosTreatsHiddenAndDesignedControlsByTheirDesignVisibility) {
  TForm* Form = NewForm(300, 300);
  struct TCase {
    const char* Name;
    bool Designing;
    bool Visible;
    bool NoDesignVisible;
    bool Found;
  };
  const TCase Cases[] = {
      {"running, visible", false, true, false, true},
      {"running, hidden", false, false, false, false},
      {"designed, hidden", true, false, false, true},
      {"designed, hidden, not shown at design time", true, false, true, false},
      {"designed, visible, not shown at design time", true, true, true, true},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    // Each case builds a fresh button at the same spot and deletes it afterwards. This keeps any
    // case from seeing the previous case's control.
    auto* Button = Put<TButton>(Form, 10, 10, 80, 30);
    Button->SetDesigning(C.Designing);
    Button->SetVisible(C.Visible);
    // Adding csNoDesignVisible to the set keeps every style the button already had.
    if (C.NoDesignVisible) Button->SetControlStyle(Button->ControlStyle() + csNoDesignVisible);
    EXPECT_EQ(ChildControlAtPos(Form, Point(20, 20)), C.Found ? Button : nullptr);
    delete Button;
  }
}

// Above lies exactly over Below and is created later, so it is on top.
TEST_F(DesignHelpers, ChildAtPosSkipsAControlThatRefusesTheHitTestUnlessItIsDesigned) {
  TForm* Form = NewForm(300, 300);
  auto* Below = Put<TButton>(Form, 10, 10, 80, 30);
  auto* Above = Put<TNoHitControl>(Form, 10, 10, 80, 30);
  // While running, Above refuses the hit test, and the search falls through to Below.
  EXPECT_EQ(ChildControlAtPos(Form, Point(20, 20)), Below);
  Above->SetDesigning(true);
  // Once Above is designed, its refusal is ignored and it is found, as the topmost control.
  EXPECT_EQ(ChildControlAtPos(Form, Point(20, 20)), Above);
}

// The panel lies at (100, 100) on the form, and Inner lies at (10, 10) in the panel.
TEST_F(DesignHelpers, ChildAtPosLooksOnlyAtDirectChildrenInTheParentsClientCoordinates) {
  TForm* Form = NewForm(300, 300);
  auto* Panel = Put<TPanel>(Form, 100, 100, 150, 150);
  auto* Inner = Put<TButton>(Panel, 10, 10, 50, 20);
  // The form point (115, 115) lies over Inner too, but only the form's direct children are
  // searched, so the answer is the panel.
  EXPECT_EQ(ChildControlAtPos(Form, Point(115, 115)), Panel);
  EXPECT_EQ(ChildControlAtPos(Panel, Point(15, 15)), Inner);
  // In the panel's coordinates, (115, 115) is beyond Inner's 60 by 30 corner, so nothing is found
  // there.
  EXPECT_EQ(ChildControlAtPos(Panel, Point(115, 115)), nullptr);
}

}  // namespace
