// Controls written and read as component images: a panel and the button it
// holds, read back under a form given to the reader as the parent.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "support/window_fixture.h"
#include "velstudio/platform/controls/actnlist.h"
#include "velstudio/platform/controls/extctrls.h"
#include "velstudio/platform/controls/forms.h"
#include "velstudio/platform/controls/menus.h"
#include "velstudio/platform/controls/stdctrls.h"
#include "velstudio/platform/rtl/filer.h"
#include "velstudio/platform/rtl/objtext.h"
#include "velstudio/platform/rtl/stream.h"

using namespace vel::platform;

namespace {

// Copies everything from the start of Memory() up to Size(), whatever the stream's current
// position is, so two images can be compared byte for byte as vectors.
std::vector<std::uint8_t> Bytes(TCustomMemoryStream& S) { return {S.Memory(), S.Memory() + S.Size()}; }

class ControlStreaming : public WindowFixture {};

// The panel is written while parented to a spare form and read back with Form as the reader's
// parent. Writing the read panel again must give the first image, and the text form must show the
// button nested inside the panel.
TEST_F(ControlStreaming, PanelWithAButtonReadsUnderTheReadersParentAndWritesBackTheSame) {
  TForm* Form = NewForm(400, 300);
  std::vector<std::uint8_t> Image;
  {
    // Written from under another form, so that both images see the panel parented the same way.
    TPanel Panel(nullptr);
    Panel.SetParent(NewForm(400, 300));
    Panel.SetName("Panel1");
    Panel.SetBounds(10, 20, 200, 100);
    Panel.SetCaption("Box");
    // The button is owned by the panel, so the panel's destructor at the end of this block frees
    // it. It is also parented to the panel, which is what nests it inside the panel's image.
    auto* Button = new TButton(&Panel);
    Button->SetName("Button1");
    Button->SetParent(&Panel);
    Button->SetBounds(5, 6, 80, 25);
    Button->SetCaption("OK");
    TMemoryStream S;
    // The image is copied out before S and Panel go out of scope at the closing brace.
    S.WriteComponent(&Panel);
    Image = Bytes(S);
  }

  TMemoryStream In;
  In.WriteBuffer(Image.data(), std::int64_t(Image.size()));
  // Without rewinding, the reader would start at the end of the bytes just written and find
  // nothing.
  In.SetPosition(0);
  TComponent* Read = nullptr;
  {
    // The reader lives only in this inner block, so it is gone before any of the checks below run.
    TReader Reader(&In);
    // The reader hands this parent to the root it reads; the check below expects Panel->Parent()
    // to be Form.
    Reader.SetParent(Form);
    Read = Reader.ReadRootComponent(nullptr);
  }
  // The root was read with a null owner, so only this unique_ptr frees it, and with it the button
  // it owns.
  std::unique_ptr<TComponent> Owned(Read);
  auto* Panel = dynamic_cast<TPanel*>(Read);
  ASSERT_NE(Panel, nullptr);
  EXPECT_EQ(Panel->Parent(), Form);
  EXPECT_EQ(Panel->Left(), 10);
  EXPECT_EQ(Panel->Width(), 200);
  EXPECT_EQ(Panel->Caption(), "Box");
  ASSERT_EQ(Panel->ComponentCount(), 1);
  // The button is reached through Components, which is ownership; its Parent is checked
  // separately, so both links are shown to be restored.
  auto* Button = dynamic_cast<TButton*>(Panel->Components(0));
  ASSERT_NE(Button, nullptr);
  EXPECT_EQ(Button->Name(), "Button1");
  EXPECT_EQ(Button->Parent(), Panel);
  EXPECT_EQ(Button->Top(), 6);
  EXPECT_EQ(Button->Caption(), "OK");
  // Reading is over, so the child no longer carries csLoading in its state.
  EXPECT_FALSE(Button->ComponentState().Contains(csLoading));

  TMemoryStream Again;
  Again.WriteComponent(Panel);
  // Writing the panel that was read back gives exactly the bytes of the first image, so the round
  // trip loses nothing.
  EXPECT_EQ(Bytes(Again), Image);

  // The text form names both controls, the button inside the panel.
  In.SetPosition(0);
  TStringStream Text;
  // ObjectBinaryToText reads from In's current position, which is why In was rewound just above.
  ObjectBinaryToText(&In, &Text);
  const std::string T = Text.DataString();
  // rfind with a start of 0 returns 0 only when the text begins with this header.
  EXPECT_EQ(T.rfind("object Panel1: TPanel\n", 0), 0u) << T;
  // The two-space indent places Button1 inside Panel1. The caption at four spaces is therefore one
  // of the button's properties.
  EXPECT_NE(T.find("\n  object Button1: TButton\n"), std::string::npos) << T;
  EXPECT_NE(T.find("    Caption = 'OK'\n"), std::string::npos) << T;
}

// The image is patched so that a property name of the button matches no property. Reading must
// throw an EReadError that names both the button and the property, and must add no control to the
// form.
TEST_F(ControlStreaming, AnUnknownPropertyOfAChildControlLeavesNoControlUnderTheParent) {
  TForm* Form = NewForm(200, 100);
  std::vector<std::uint8_t> Image;
  {
    TPanel Panel(nullptr);
    Panel.SetName("Panel1");
    auto* Button = new TButton(&Panel);
    Button->SetName("Button1");
    Button->SetParent(&Panel);
    TMemoryStream S;
    S.WriteComponent(&Panel);
    Image = Bytes(S);
  }
  // Rename the button's first property so it names none.
  const std::string Needle = "Left";
  const std::string Marker = "Button1";
  // The search for "Left" starts at the button's name, so a property that comes earlier in the
  // image is never the one patched.
  auto ButtonAt = std::search(Image.begin(), Image.end(), Marker.begin(), Marker.end());
  // Only the first byte is overwritten, so the name keeps its length and the rest of the image
  // still parses: "Left" becomes "Xeft".
  auto At = std::search(ButtonAt, Image.end(), Needle.begin(), Needle.end());
  ASSERT_NE(At, Image.end());
  *At = 'X';

  TMemoryStream In;
  In.WriteBuffer(Image.data(), std::int64_t(Image.size()));
  In.SetPosition(0);
  // Before holds the form's control count, so the last check shows the failed read left no control
  // behind.
  const int Before = Form->ControlCount();
  TReader Reader(&In);
  Reader.SetParent(Form);
  try {
    Reader.ReadRootComponent(nullptr);
    // Reached only if ReadRootComponent returned normally; this records the missing error without
    // ending the test.
    ADD_FAILURE() << "no error";
  } catch (const EReadError& E) {
    EXPECT_EQ(std::string(E.what()), "Error reading Button1.Xeft: Property Xeft does not exist");
  }
  EXPECT_EQ(Form->ControlCount(), Before);
}

// C is written with "[0]" after its class and comes last in the text. The expected order C, A, B
// shows that the stored index puts it first among its siblings.
TEST_F(ControlStreaming, AStoredChildPositionSetsTheControlsPlaceAmongItsSiblings) {
  TForm* Form = NewForm(200, 100);
  TStringStream Text(
      "object Panel1: TPanel\n"
      "  object A: TButton\n"
      "  end\n"
      "  object B: TButton\n"
      "  end\n"
      "  object C: TButton [0]\n"
      "  end\n"
      "end\n");
  TMemoryStream Image;
  ObjectTextToBinary(&Text, &Image);
  // ObjectTextToBinary leaves Image at the end of what it wrote, so it is rewound before reading.
  Image.SetPosition(0);
  TReader Reader(&Image);
  Reader.SetParent(Form);
  std::unique_ptr<TComponent> Owned(Reader.ReadRootComponent(nullptr));
  auto* Panel = dynamic_cast<TPanel*>(Owned.get());
  ASSERT_NE(Panel, nullptr);
  // ControlCount counts the controls parented to the panel. This is separate from ComponentCount,
  // which counts what the panel owns.
  ASSERT_EQ(Panel->ControlCount(), 3);
  EXPECT_EQ(Panel->Controls(0)->Name(), "C");
  EXPECT_EQ(Panel->Controls(1)->Name(), "A");
  EXPECT_EQ(Panel->Controls(2)->Name(), "B");
}

// A button and a popup menu item read from a stream take their action by name
// and show its caption.
TEST_F(ControlStreaming, AButtonAndAMenuItemReadTheirActionFromAStream) {
  // The action Save is declared before the menu item and the button that name it. Both must end up
  // holding that same action and showing its caption.
  TForm* Form = NewForm(200, 100);
  TStringStream Text(
      "object Panel1: TPanel\n"
      "  object Actions: TActionList\n"
      "    object Save: TAction\n"
      "      Caption = 'Save all'\n"
      "    end\n"
      "  end\n"
      "  object Menu: TPopupMenu\n"
      "    object SaveItem: TMenuItem\n"
      "      Action = Save\n"
      "    end\n"
      "  end\n"
      "  object SaveButton: TButton\n"
      "    Action = Save\n"
      "  end\n"
      "end\n");
  TMemoryStream Image;
  ObjectTextToBinary(&Text, &Image);
  Image.SetPosition(0);
  TReader Reader(&Image);
  Reader.SetParent(Form);
  std::unique_ptr<TComponent> Owned(Reader.ReadRootComponent(nullptr));
  auto* Button = dynamic_cast<TButton*>(Owned->FindComponent("SaveButton"));
  // The menu item sits inside the popup menu in the text, yet the test expects FindComponent on
  // the root to find it by name.
  auto* Item = dynamic_cast<TMenuItem*>(Owned->FindComponent("SaveItem"));
  ASSERT_NE(Button, nullptr);
  ASSERT_NE(Item, nullptr);
  EXPECT_EQ(Button->Action(), Owned->FindComponent("Save"));
  EXPECT_EQ(Button->Caption(), "Save all");
  EXPECT_EQ(Item->Action(), Owned->FindComponent("Save"));
  EXPECT_EQ(Item->Caption(), "Save all");
}

}  // namespace

// The library and the application that links it share one record of each type
// the library declares: a property's type read through the library is the very
// record the application's TypeInfo<T>() gives.
TEST(SharedTypeInfo, TheLibrarysPropertyTypesAreTheApplicationsRecords) {
  // For each property name, the PropType pointer reached through GetPropInfo must be the same
  // pointer that TypeInfo<T>() returns here. Equal contents alone do not pass.
  std::unique_ptr<TPanel> Panel(new TPanel(nullptr));
  struct TCase {
    const char* Prop;
    PTypeInfo Expected;
  };
  // The five cases include an event type (TNotifyEvent) and an object pointer type (TFont*).
  for (const TCase& C : {TCase{"Align", TypeInfo<TAlign>()}, TCase{"Anchors", TypeInfo<TAnchors>()},
                         TCase{"OnClick", TypeInfo<TNotifyEvent>()}, TCase{"Font", TypeInfo<TFont*>()},
                         TCase{"Color", TypeInfo<TColor>()}}) {
    PPropInfo Info = GetPropInfo(Panel.get(), C.Prop);
    // When a property is missing, the ASSERT ends the test, and the streamed name tells which one.
    ASSERT_NE(Info, nullptr) << C.Prop;
    EXPECT_EQ(Info->PropType, C.Expected) << C.Prop;
  }
}

// The example of publishing in rtl/publish.h, as written there.
namespace publish_example {
// Seven properties are published through VEL_PUBLISH, mostly as getter/setter member pointers.
// OnClick passes the field pointer as both getter and setter.
class TMyButton : public TControl {
  VEL_CLASS(TMyButton, TControl)
  explicit TMyButton(TComponent* AOwner) : TControl(AOwner), FFont(new TFont) {}
  const std::string& Caption() const { return FCaption; }
  void SetCaption(const std::string& Value) { FCaption = Value; }
  TColor Color() const { return FColor; }
  void SetColor(TColor Value) { FColor = Value; }
  // Color is stored only when it differs from clBtnFace, which is also its Default. The test
  // checks both sides of this.
  bool IsColorStored() const { return FColor != clBtnFace; }
  TFont* Font() const { return FFont.get(); }
  // SetFont copies the given font into the owned one with Assign, so FFont keeps pointing at the
  // same object.
  void SetFont(TFont* Value) { FFont->Assign(Value); }
  TPopupMenu* PopupMenu() const { return nullptr; }
  // PopupMenu's getter returns nullptr and its setter ignores its argument, so the property is
  // published without any storage behind it.
  void SetPopupMenu(TPopupMenu*) {}
  TNotifyEvent OnClick;

  VEL_PUBLISH(P) {
    P.Property("Caption", &TMyButton::Caption, &TMyButton::SetCaption);
    // Default and Stored are chained on the object that Property returns, both applied to Color.
    P.Property("Color", &TMyButton::Color, &TMyButton::SetColor).Default(clBtnFace).Stored(&TMyButton::IsColorStored);
    P.Property("Font", &TMyButton::Font, &TMyButton::SetFont);
    // Visible and Enabled are published through accessors that TMyButton inherits from TControl,
    // not ones it declares.
    P.Property("Visible", &TMyButton::Visible, &TMyButton::SetVisible).Default(true);
    P.Property("Enabled", &TMyButton::Enabled, &TMyButton::SetEnabled);
    P.Property("PopupMenu", &TMyButton::PopupMenu, &TMyButton::SetPopupMenu);
    P.Property("OnClick", &TMyButton::OnClick, &TMyButton::OnClick);
  }

 private:
  std::string FCaption;
  TColor FColor = clBtnFace;
  std::unique_ptr<TFont> FFont;
};
VEL_IMPLEMENT_CLASS(TMyButton, "PublishExample");

TEST(PublishExample, TheExampleOfThePublishingHeaderPublishesItsPropertiesInOrder) {
  std::unique_ptr<TMyButton> B(new TMyButton(nullptr));
  std::vector<std::string> Names;
  // GetPropList yields every published property, including inherited ones, in the order the test
  // inspects.
  for (PPropInfo P : GetPropList(B.get())) Names.push_back(P->Name);
  // TControl's own published properties come first, then the class's in declaration order.
  const std::vector<std::string> Own{"Caption", "Color", "Font", "Visible", "Enabled", "PopupMenu", "OnClick"};
  ASSERT_GE(Names.size(), Own.size());
  std::vector<std::string> Tail;
  // Names is filtered down to the seven names in Own, keeping their order. Any inherited names
  // before or among them drop out, so the comparison checks only the declaration order of these
  // seven.
  for (const std::string& N : Names)
    if (std::find(Own.begin(), Own.end(), N) != Own.end()) Tail.push_back(N);
  EXPECT_EQ(Tail, Own);
  // SetStrProp goes through the published setter, so FCaption changes.
  SetStrProp(B.get(), "Caption", "OK");
  EXPECT_EQ(B->Caption(), "OK");
  // A new button has FColor equal to clBtnFace, so IsColorStored is false. After SetColor(clRed)
  // it is true.
  EXPECT_FALSE(IsStoredProp(B.get(), GetPropInfo(B.get(), "Color")));
  B->SetColor(clRed);
  EXPECT_TRUE(IsStoredProp(B.get(), GetPropInfo(B.get(), "Color")));
}
}  // namespace publish_example
