// The alignment, size and scale dialogs: their layouts, how their choices
// and texts are read, and the align, size and scale actions running them
// modally on a designed stage, answered with input injected while the modal
// loop idles. Translated texts, Chinese included, come from a catalogue put
// in force with LoadStringTranslation.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/surface_fixture.h"
#include "velstudio/console/VelDesignPosAlignForm.h"
#include "velstudio/console/VelDesignPosScaleForm.h"
#include "velstudio/console/VelDesignPosSizeForm.h"
#include "velstudio/console/design_actions.h"
#include "velstudio/console/design_center.h"
#include "velstudio/platform/rtl/resources.h"

using namespace vel::platform;
using namespace vel;

namespace {

/// A catalogue that puts the dialogs (and the copy caption) into Chinese.
const char* const ChineseCatalogue = R"PO(msgid ""
msgstr ""
"Content-Type: text/plain; charset=UTF-8\n"

msgctxt "TDialogPos.OKBtn.Caption"
msgid "&OK"
msgstr "确定(&O)"

msgctxt "TDialogPos.CancelBtn.Caption"
msgid "&Cancel"
msgstr "取消(&C)"

msgctxt "TDialogPosAlign.Caption"
msgid "Alignment"
msgstr "对齐"

msgctxt "TDialogPosAlign.RadioGroupHorizontal.Caption"
msgid "Horizontal"
msgstr "水平"

msgctxt "TDialogPosAlign.RadioGroupHorizontal.Items"
msgid ""
"&No Change\n"
"&Left Sides\n"
"&Center\n"
"&Right Sides\n"
"&Space Equally\n"
"Center in &Window"
msgstr ""
"不变(&N)\n"
"左对齐(&L)\n"
"居中(&C)\n"
"右对齐(&R)\n"
"等间距(&S)\n"
"窗口居中(&W)"

msgctxt "TDialogPosAlign.RadioGroupVertical.Caption"
msgid "Vertical"
msgstr "垂直"

msgctxt "TDialogPosSize.Caption"
msgid "Size"
msgstr "尺寸"

msgctxt "TDialogPosScale.Caption"
msgid "Scale"
msgstr "缩放"

msgctxt "TDialogPosScale.Label1.Caption"
msgid "&Scaling factor:"
msgstr "缩放比例(&S):"
)PO";

// Each test has a design center tied to the surface's manager. The align, size and scale actions
// all point at that center, so executing an action opens its dialog modally for the center's
// selection.
class PositionDialogs : public SurfaceFixture {
 protected:
  void SetUp() override {
    SurfaceFixture::SetUp();
    Center = new TVelDesignCenter(Form);
    Center->SetDesignManager(Manager);
    Align = new TVelDesignSelCtrlPositionAlign(Form);
    Size = new TVelDesignSelCtrlPositionSize(Form);
    Scale = new TVelDesignSelCtrlPositionScale(Form);
    for (TVelDesignAction* A : {static_cast<TVelDesignAction*>(Align), static_cast<TVelDesignAction*>(Size),
                                static_cast<TVelDesignAction*>(Scale)})
      A->SetConsoleCenter(Center);
    // Lets the window messages queued while building the fixture be handled before a test starts
    // driving input.
    ProcessMessages();
  }
  void TearDown() override {
    // A script left unfinished would otherwise keep running steps in the idle loop of the next
    // test. The translation is cleared for the same reason, so it does not reach the next test.
    SetIdleHandler(nullptr);
    ClearStringTranslation(HInstance());
    // The dialogs outlive the application; their windows go with the window
    // system below, so the dialogs go first (they are made again when needed).
    delete DialogPosAlign();
    // The same cleanup happens for each dialog. Every accessor call after this would make a fresh
    // instance.
    delete DialogPosSize();
    delete DialogPosScale();
    SurfaceFixture::TearDown();
  }

  // Replaces the center's selection and then tells the center it changed. Without that call the
  // actions would not see the new selection; an empty one leaves them disabled.
  void Select(std::initializer_list<TComponent*> Components) {
    Center->SelCompList()->Clear();
    for (TComponent* C : Components) Center->SelCompList()->Add(C);
    Center->ConsoleCompListChanged();
  }
  /// Runs one step each time the modal loop idles; when the steps are done,
  /// nothing more can arrive (a dialog still open then ends as cancelled).
  static void Script(std::vector<std::function<void()>> Steps) {
    // The steps and the cursor live in shared_ptrs, so every copy of the handler kept by
    // SetIdleHandler advances the same index and keeps the steps alive. Each idle runs exactly one
    // step. Returning false afterwards tells the loop nothing is left.
    auto Shared = std::make_shared<std::vector<std::function<void()>>>(std::move(Steps));
    auto Next = std::make_shared<size_t>(0);
    SetIdleHandler([Shared, Next] {
      if (*Next >= Shared->size()) return false;
      (*Shared)[(*Next)++]();
      return true;
    });
  }
  // Returns the first screen form that is modal, or null. Tests use it to check whether a dialog
  // is still open.
  static TCustomForm* Modal() {
    for (int I = 0; I < Screen()->FormCount(); ++I)
      if (Screen()->Forms(I)->Modal()) return Screen()->Forms(I);
    return nullptr;
  }
  // A key press is sent as key-down carrying the character, then key-up without one.
  static void Key(UINT Vk, char32_t Ch = 0) {
    InjectKey(Vk, true, Ch);
    InjectKey(Vk, false);
  }
  static void Type(const std::string& Text) {
    for (char C : Text) {
      // A space uses VK_SPACE. A letter or digit uses its upper-case ASCII code, which is its
      // virtual-key code, so "a" is sent as 'A' with character 'a'. Any other character, such as
      // '-', goes with the fixed code 0xBA and its own character value.
      const UINT Vk = C == ' ' ? VK_SPACE : std::isalnum(static_cast<unsigned char>(C)) ? UINT(std::toupper(C)) : 0xBA;
      Key(Vk, char32_t(static_cast<unsigned char>(C)));
    }
  }
  /// A left click in the middle of a control of the modal form.
  static void ClickOn(TControl* C) {
    // The middle of the control is mapped from its client area to the screen and then into its
    // form's client area, since the mouse input is injected into the form's window.
    TCustomForm* F = C->GetParentForm();
    const TPoint P = F->ScreenToClient(C->ClientToScreen(Point(C->Width() / 2, C->Height() / 2)));
    InjectMouseMove(F->Handle(), P);
    InjectMouseButton(F->Handle(), TInputButton::Left, true, P);
    InjectMouseButton(F->Handle(), TInputButton::Left, false, P);
  }
  /// Replaces the text of an edit of the modal form with Text, typed.
  static std::vector<std::function<void()>> TypeInto(TEdit* Edit, const std::string& Text) {
    // Four separate idle steps do the work: a click to focus, select all, delete, then typing.
    // Because of this order the typed text replaces the old text instead of being inserted into
    // it.
    return {[Edit] { ClickOn(Edit); }, [Edit] { Edit->SelectAll(); }, [] { Key(VK_DELETE); }, [Text] { Type(Text); }};
  }
  static void SaveModal(const std::string& Name) {
    // Modal() must find an open dialog here. GetFormImage's bitmap is owned by the unique_ptr and
    // freed after saving.
    std::unique_ptr<TBitmap> Image(Modal()->GetFormImage());
    SavePng(Image.get(), Name);
  }
  static std::string Written(const std::string& Name, const std::string& Text) {
    // Writes Text to a file of that name in the temporary directory and returns its path for
    // LoadStringTranslation.
    const std::filesystem::path File = std::filesystem::temp_directory_path() / Name;
    std::ofstream(File) << Text;
    return File.string();
  }

  TVelDesignCenter* Center = nullptr;
  TVelDesignSelCtrlPositionAlign* Align = nullptr;
  TVelDesignSelCtrlPositionSize* Size = nullptr;
  TVelDesignSelCtrlPositionScale* Scale = nullptr;
};

// ------------------------------------------------------------ layouts

struct TPlace {
  // One expected control: its bounds in the dialog's client area and its caption.
  TControl* Control;
  TRect Bounds;  // Left, Top, Right, Bottom in the client area
  const char* Caption;
};

// These frame properties are shared by all three dialogs. Owner is null because the dialogs belong
// to no component, which is why TearDown deletes them itself.
void ExpectFrame(TForm* F, const char* Caption, int ClientWidth, int ClientHeight) {
  EXPECT_EQ(F->Caption(), Caption);
  EXPECT_EQ(F->ClientWidth(), ClientWidth);
  EXPECT_EQ(F->ClientHeight(), ClientHeight);
  EXPECT_EQ(F->BorderStyle(), bsDialog);
  EXPECT_EQ(F->Position(), poScreenCenter);
  EXPECT_EQ(F->Color(), clBtnFace);
  EXPECT_EQ(F->Font()->Name(), "Arial");
  EXPECT_EQ(F->Font()->Height(), -11);
  EXPECT_EQ(F->Owner(), nullptr);
}

void ExpectPlaces(const std::vector<TPlace>& Places) {
  for (const TPlace& P : Places) {
    SCOPED_TRACE(P.Control->Name());
    EXPECT_EQ(P.Control->BoundsRect(), P.Bounds);
    EXPECT_EQ(P.Control->Caption(), P.Caption);
  }
}

// OK is the default button and Cancel the cancel button, so Return and Escape answer them. Both
// are anchored right and bottom.
void ExpectButtons(TButton* Ok, TButton* Cancel) {
  EXPECT_TRUE(Ok->Default());
  EXPECT_EQ(Ok->ModalResult(), mrOk);
  EXPECT_TRUE(Cancel->Cancel());
  EXPECT_EQ(Cancel->ModalResult(), mrCancel);
  for (TButton* B : {Ok, Cancel}) EXPECT_EQ(B->Anchors(), (TAnchors{akRight, akBottom}));
}

// CommaText quotes any item containing a space. So "&Center" appears bare while "&No Change" is
// quoted.
std::string ItemsOf(const TRadioGroup* G) { return G->Items()->CommaText(); }

TEST_F(PositionDialogs, TheAlignmentDialogsLayout) {
  TDialogPosAlign* D = DialogPosAlign();
  // Calling the accessor again returns the same instance instead of making a second dialog.
  EXPECT_EQ(DialogPosAlign(), D) << "one instance";
  ExpectFrame(D, "Alignment", 300, 172);
  ExpectPlaces({{D->OKBtn(), TRect{140, 142, 214, 166}, "&OK"},
                {D->CancelBtn(), TRect{219, 142, 293, 166}, "&Cancel"},
                {D->RadioGroupHorizontal(), TRect{12, 6, 148, 134}, "Horizontal"},
                {D->RadioGroupVertical(), TRect{157, 6, 293, 134}, "Vertical"}});
  ExpectButtons(D->OKBtn(), D->CancelBtn());
  EXPECT_EQ(ItemsOf(D->RadioGroupHorizontal()),
            "\"&No Change\",\"&Left Sides\",&Center,\"&Right Sides\",\"&Space Equally\",\"Center in &Window\"");
  EXPECT_EQ(ItemsOf(D->RadioGroupVertical()),
            "\"&No Change\",\"&Top Sides\",C&enter,\"&Bottom Sides\",\"&Space Equally\",\"Center in &Window\"");
  EXPECT_EQ(D->RadioGroupHorizontal()->ItemIndex(), 0);
  EXPECT_EQ(D->RadioGroupVertical()->ItemIndex(), 0);
}

TEST_F(PositionDialogs, TheSizeDialogsLayout) {
  TDialogPosSize* D = DialogPosSize();
  ExpectFrame(D, "Size", 404, 158);
  ExpectPlaces({{D->OKBtn(), TRect{244, 125, 318, 149}, "&OK"},
                {D->CancelBtn(), TRect{323, 125, 397, 149}, "&Cancel"},
                {D->RadioGroupWidth(), TRect{10, 6, 198, 113}, "Width:"},
                {D->EditWidth(), TRect{131, 86, 186, 108}, ""},
                {D->RadioGroupHeight(), TRect{211, 6, 399, 113}, "Height:"},
                {D->EditHeight(), TRect{333, 86, 387, 108}, ""}});
  ExpectButtons(D->OKBtn(), D->CancelBtn());
  EXPECT_EQ(ItemsOf(D->RadioGroupWidth()), "\"&No Change\",\"&Shrink to Smallest\",\"&Grow to Largest\",&Width:");
  EXPECT_EQ(ItemsOf(D->RadioGroupHeight()), "\"&No Change\",\"Shrin&k to Smallest\",\"Grow to &Largest\",&Height:");
  EXPECT_EQ(D->RadioGroupWidth()->ItemIndex(), 0);
  EXPECT_EQ(D->RadioGroupHeight()->ItemIndex(), 0);
  // Each edit lies over the last item of its group.
  auto IndexOf = [D](const TControl* C) {
    // Returns the control's position in the form's child list, or -1 if it is not there.
    for (int I = 0; I < D->ControlCount(); ++I)
      if (D->Controls(I) == C) return I;
    return -1;
  };
  // Each edit comes later in the child list than its radio group, so it is drawn over the group's
  // last item, "&Width:" or "&Height:".
  EXPECT_GT(IndexOf(D->EditWidth()), IndexOf(D->RadioGroupWidth()));
  EXPECT_GT(IndexOf(D->EditHeight()), IndexOf(D->RadioGroupHeight()));
}

TEST_F(PositionDialogs, TheScaleDialogsLayout) {
  TDialogPosScale* D = DialogPosScale();
  ExpectFrame(D, "Scale", 241, 95);
  ExpectPlaces({{D->Bevel1(), TRect{8, 8, 233, 52}, ""},
                {D->EditScaleFactor(), TRect{138, 19, 206, 41}, ""},
                {D->OKBtn(), TRect{81, 62, 155, 86}, "&OK"},
                {D->CancelBtn(), TRect{160, 62, 234, 86}, "&Cancel"},
                {D->RBtnAll(), TRect{22, 51, 113, 65}, "全部(&A)"},
                {D->RBtnSelected(), TRect{125, 51, 215, 65}, "选中者(&S)"}});
  ExpectButtons(D->OKBtn(), D->CancelBtn());
  EXPECT_EQ(D->Bevel1()->Shape(), bsFrame);
  EXPECT_EQ(D->Bevel1()->Anchors(), (TAnchors{akLeft, akTop, akRight, akBottom}));
  EXPECT_EQ(D->Label1()->Caption(), "&Scaling factor:");
  EXPECT_EQ(D->Label1()->BoundsRect().TopLeft(), Point(26, 22));
  EXPECT_EQ(D->Label1()->FocusControl(), D->EditScaleFactor());
  EXPECT_EQ(D->Label2()->Caption(), "%");
  EXPECT_EQ(D->Label2()->BoundsRect().TopLeft(), Point(214, 22));
  EXPECT_TRUE(D->RBtnAll()->Checked());
  EXPECT_FALSE(D->RBtnAll()->Visible());
  EXPECT_FALSE(D->RBtnSelected()->Visible());
  // FormShow is the form's OnShow and a published method.
  EXPECT_NE(D->MethodAddress("FormShow"), nullptr);
  // Showing the dialog runs FormShow, which resets the factor. The "7" set here reads back as
  // "100".
  D->EditScaleFactor()->SetText("7");
  D->Show();
  EXPECT_EQ(D->EditScaleFactor()->Text(), "100");
  D->Hide();
}

// ------------------------------------------------------------ reading the choices

TEST_F(PositionDialogs, ReadingTheChoices) {
  // Radio indexes map in order onto the styles, and -1 (no item) counts as no change.
  TDialogPosAlign* A = DialogPosAlign();
  const std::pair<int, TVelDesignAlignmentStyle> AlignCases[] = {
      {0, asNoChange},   {1, asLeftOrTop},      {2, asCenters},   {3, asRightOrBottom},
      {4, asSpaceEqual}, {5, asCenterInWindow}, {-1, asNoChange},
  };
  for (const auto& [Index, Style] : AlignCases) {
    A->RadioGroupHorizontal()->SetItemIndex(Index);
    A->RadioGroupVertical()->SetItemIndex(Index);
    EXPECT_EQ(A->GetHorizontalAlignment(), Style) << Index;
    EXPECT_EQ(A->GetVerticalAlignment(), Style) << Index;
  }

  TDialogPosSize* S = DialogPosSize();
  const std::pair<int, TVelDesignSizeStyle> StyleCases[] = {
      {0, ssNoChange}, {1, ssToSmallest}, {2, ssToLargest}, {3, ssCustom}, {-1, ssNoChange}};
  for (const auto& [Index, Style] : StyleCases) {
    S->RadioGroupWidth()->SetItemIndex(Index);
    S->RadioGroupHeight()->SetItemIndex(Index);
    EXPECT_EQ(S->GetWidthSizeStyle(), Style) << Index;
    EXPECT_EQ(S->GetHeightSizeStyle(), Style) << Index;
  }
  // The size text is read as an integer. Leading blanks are allowed, but anything after the
  // digits, an empty text or a value too large for int gives -1, meaning no value. Zero and
  // negatives are kept as typed.
  const std::pair<const char*, int> SizeCases[] = {
      {"", -1},   {"   ", -1}, {"12", 12}, {"12 ", -1},         {" 12", 12},
      {"-5", -5}, {"abc", -1}, {"1x", -1}, {"99999999999", -1}, {"0", 0},
  };
  for (const auto& [Text, Value] : SizeCases) {
    S->EditWidth()->SetText(Text);
    S->EditHeight()->SetText(Text);
    EXPECT_EQ(S->GetWidthSize(), Value) << '"' << Text << '"';
    EXPECT_EQ(S->GetHeightSize(), Value) << '"' << Text << '"';
  }

  TDialogPosScale* C = DialogPosScale();
  // The scale text follows the same rules, except that a text that does not parse gives 100
  // instead of -1, while "0" and "-20" are kept.
  const std::pair<const char*, int> FactorCases[] = {
      {"100", 100}, {"150", 150}, {" 50", 50}, {"50 ", 100}, {"abc", 100}, {"", 100}, {"0", 0}, {"-20", -20},
  };
  for (const auto& [Text, Value] : FactorCases) {
    C->EditScaleFactor()->SetText(Text);
    EXPECT_EQ(C->GetScaleFactor(), Value) << '"' << Text << '"';
  }
  // RBtnAll starts checked. Checking either radio button unchecks the other, so the scope follows
  // the last one checked.
  EXPECT_EQ(C->GetScaleStyle(), ssAll);
  C->RBtnSelected()->SetChecked(true);
  EXPECT_EQ(C->GetScaleStyle(), ssSelected);
  C->RBtnAll()->SetChecked(true);
  EXPECT_EQ(C->GetScaleStyle(), ssAll);
}

// ------------------------------------------------------------ the dialogs driving the arrangement

TEST_F(PositionDialogs, TheAlignDialogChosenWithTheMouseAlignsAndIsRememberedNextTime) {
  // Left sides and bottom sides are chosen. Button2, at left 120 with bottom 70, moves to left 10
  // and keeps its bottom at 70, ending as {10, 40, 90, 70}.
  Button2->SetBounds(120, 40, 80, 30);
  Select({Button1, Button2});
  Center->SetDirty(false);
  TDialogPosAlign* D = DialogPosAlign();
  // The steps click the radio buttons, save a picture of the dialog, then press OK. Each step runs
  // on its own idle turn of the modal loop.
  Script({[D] { ClickOn(D->RadioGroupHorizontal()->Buttons(1)); },  // left sides
          [D] { ClickOn(D->RadioGroupVertical()->Buttons(3)); },    // bottom sides
          [] { SaveModal("dialog_pos_align.png"); }, [D] { ClickOn(D->OKBtn()); }});
  Align->Execute();
  EXPECT_EQ(Modal(), nullptr);
  EXPECT_EQ(Button1->BoundsRect(), (TRect{10, 46, 90, 70}));
  EXPECT_EQ(Button2->BoundsRect(), (TRect{10, 40, 90, 70}));
  EXPECT_TRUE(Center->Dirty());

  // The next opening shows the last choice; Escape cancels: nothing moves,
  // and the base step still marks the design dirty.
  int Horizontal = -1, Vertical = -1;
  // The second run shows that the dialog keeps its last radio indexes, 1 and 3. Escape cancels, so
  // Button2 stays at left 150. The design is still marked dirty after the cancelled run.
  Button2->SetLeft(150);
  Center->SetDirty(false);
  Script({[&] {
            Horizontal = D->RadioGroupHorizontal()->ItemIndex();
            Vertical = D->RadioGroupVertical()->ItemIndex();
          },
          [] { Key(VK_ESCAPE); }});
  Align->Execute();
  EXPECT_EQ(Horizontal, 1);
  EXPECT_EQ(Vertical, 3);
  EXPECT_EQ(Button2->Left(), 150);
  EXPECT_TRUE(Center->Dirty());
}

TEST_F(PositionDialogs, TheSizeDialogTakesTheTypedNumberAsItStands) {
  TDialogPosSize* D = DialogPosSize();
  // The dialog is driven by typing. The typed text stays in the edit exactly as entered and is
  // applied through GetWidthSize. So "12 " gives -1, and the width stays at 80.
  const struct {
    const char* Typed;
    int Width;  // Button1's width afterwards (80 before)
  } Cases[] = {
      {"12", 12},
      {"12 ", 80},  // something after the digits: no value, no change
      {" 12", 12},  // blanks before them are taken
      {"", 80},     // blank: no value
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(std::string("\"") + C.Typed + "\"");
    Button1->SetWidth(80);
    Select({Button1});
    // Item 3 is the custom width, whose value is read from EditWidth.
    std::vector<std::function<void()>> Steps = {[D] { ClickOn(D->RadioGroupWidth()->Buttons(3)); }};
    for (auto& Step : TypeInto(D->EditWidth(), C.Typed)) Steps.push_back(Step);
    // Return reaches OK as the default button, so the dialog closes as OK without a click.
    Steps.push_back([] { Key(VK_RETURN); });  // the default button answers
    Script(Steps);
    Size->Execute();
    EXPECT_EQ(D->GetWidthSizeStyle(), ssCustom);
    EXPECT_EQ(D->EditWidth()->Text(), C.Typed);
    EXPECT_EQ(Button1->Width(), C.Width);
    EXPECT_EQ(Button1->Height(), 24) << "the height had no change chosen";
  }

  // Grow to the largest, on both axes.
  Button1->SetBounds(10, 10, 80, 24);
  // When growing to the largest, each axis takes the biggest value among the selection. Edit1's
  // 100 by 30 wins over Button1's 80 by 24, so Button1 becomes {10, 10, 110, 40} and both keep
  // their places.
  Edit1->SetBounds(250, 10, 100, 30);
  Select({Button1, Edit1});
  Script({[D] { ClickOn(D->RadioGroupWidth()->Buttons(2)); }, [D] { ClickOn(D->RadioGroupHeight()->Buttons(2)); },
          [] { SaveModal("dialog_pos_size.png"); }, [D] { ClickOn(D->OKBtn()); }});
  Size->Execute();
  EXPECT_EQ(Button1->BoundsRect(), (TRect{10, 10, 110, 40}));
  EXPECT_EQ(Edit1->BoundsRect(), (TRect{250, 10, 350, 40}));
}

TEST_F(PositionDialogs, TheScaleDialogStartsAt100EachTimeAndScalesTheStage) {
  TDialogPosScale* D = DialogPosScale();
  Select({Button1});
  std::string Shown;
  // The first step captures the edit's text as the dialog opens, before anything is typed. This
  // proves FormShow reset it.
  std::vector<std::function<void()>> Steps = {[&] { Shown = D->EditScaleFactor()->Text(); }};
  for (auto& Step : TypeInto(D->EditScaleFactor(), "150")) Steps.push_back(Step);
  Steps.push_back([] { SaveModal("dialog_pos_scale.png"); });
  Steps.push_back([D] { ClickOn(D->OKBtn()); });
  Script(Steps);
  Scale->Execute();
  EXPECT_EQ(Shown, "100");
  // The whole stage: the stage keeps its place, its controls grow by half.
  EXPECT_EQ(Stage->BoundsRect(), (TRect{20, 20, 770, 620}));
  // Scaling by 150 multiplies every coordinate of the stage's controls by 1.5. {15, 15, 135, 51}
  // is 1.5 times {10, 10, 90, 34}.
  EXPECT_EQ(Button1->BoundsRect(), (TRect{15, 15, 135, 51}));
  EXPECT_EQ(Inner->BoundsRect(), (TRect{15, 15, 105, 51}));

  // Opened again: 100, whatever was typed last time; a text that is no
  // number scales by 100, and a factor of zero scales nothing.
  for (const char* Typed : {"abc", "0", "-50"}) {
    // Whatever is typed, the dialog opens showing "100". A text that does not parse scales by 100,
    // and zero or -50 changes nothing, so Button1 keeps the bounds from the 150 run.
    SCOPED_TRACE(Typed);
    Shown.clear();
    std::vector<std::function<void()>> Again = {[&] { Shown = D->EditScaleFactor()->Text(); }};
    for (auto& Step : TypeInto(D->EditScaleFactor(), Typed)) Again.push_back(Step);
    Again.push_back([] { Key(VK_RETURN); });
    Script(Again);
    Scale->Execute();
    EXPECT_EQ(Shown, "100");
    EXPECT_EQ(Button1->BoundsRect(), (TRect{15, 15, 135, 51}));
  }
}

TEST_F(PositionDialogs, WithoutASelectionOrWhenCancelledNoDialogCommandRuns) {
  // With nothing selected the action is disabled: Execute returns false without opening anything.
  // The first idle step therefore finds no modal form.
  Select({});
  bool Opened = false;
  Script({[&] { Opened = Modal() != nullptr; }, [] { Key(VK_ESCAPE); }});
  EXPECT_FALSE(Align->Execute());
  EXPECT_FALSE(Opened) << "a disabled action shows no dialog";
  // Closing the dialog some other way counts as Cancel.
  Select({Button1});
  // A custom width of 33 is set beforehand. It would apply if the dialog were accepted; Close()
  // instead ends it as cancelled, so the width stays at 80.
  Button1->SetWidth(80);
  TDialogPosSize* D = DialogPosSize();
  D->RadioGroupWidth()->SetItemIndex(3);
  D->EditWidth()->SetText("33");
  Script({[] { Modal()->Close(); }});
  Size->Execute();
  EXPECT_EQ(Button1->Width(), 80);
}

TEST_F(PositionDialogs, ADialogThatWasDestroyedIsMadeAgain) {
  // After the instance is deleted, the accessor makes a new one with the default Tag 0 and keeps
  // returning that new one.
  TDialogPosScale* First = DialogPosScale();
  First->SetTag(5);
  delete First;
  TDialogPosScale* Second = DialogPosScale();
  ASSERT_NE(Second, nullptr);
  EXPECT_EQ(Second->Tag(), 0);
  EXPECT_EQ(DialogPosScale(), Second);
}

TEST_F(PositionDialogs, ATranslationInForceShowsInTheDialogsAndKeepsTheChoices) {
  TDialogPosAlign* D = DialogPosAlign();
  // Index 2 is chosen before the translation is loaded. The test then checks that the dialog,
  // opened again under the translation, keeps it.
  D->RadioGroupHorizontal()->SetItemIndex(2);
  // The catalogue is written to a temporary file, since LoadStringTranslation takes a path.
  LoadStringTranslation(HInstance(), Written("velstudio_dialogs_zh.po", ChineseCatalogue));
  std::string Caption, Item, Ok, Vertical;
  int Index = -1;
  Select({Button1, Button2});
  // The texts are read while the dialog is open, because the translation shows when the dialog is
  // shown.
  Script({[&] {
            Caption = D->Caption();
            Item = D->RadioGroupHorizontal()->Buttons(1)->Caption();
            Ok = D->OKBtn()->Caption();
            Vertical = D->RadioGroupVertical()->Buttons(1)->Caption();
            Index = D->RadioGroupHorizontal()->ItemIndex();
          },
          [] { SaveModal("dialog_pos_align_zh.png"); }, [] { Key(VK_ESCAPE); }});
  Align->Execute();
  EXPECT_EQ(Caption, "对齐");
  EXPECT_EQ(Item, "左对齐(&L)");
  EXPECT_EQ(Ok, "确定(&O)");
  // The catalogue translates only the horizontal group's items. The vertical group keeps the
  // library's own "&Top Sides".
  EXPECT_EQ(Vertical, "&Top Sides") << "an untranslated text stays the library's own";
  EXPECT_EQ(Index, 2);

  // The scale dialog with its two scope buttons shown, as a program may.
  TDialogPosScale* S = DialogPosScale();
  // The scope buttons are hidden by default; here they are shown so the saved picture includes
  // them.
  S->RBtnAll()->Show();
  S->RBtnSelected()->Show();
  Script({[] { SaveModal("dialog_pos_scale_zh.png"); }, [] { Key(VK_ESCAPE); }});
  Scale->Execute();
  EXPECT_EQ(S->Label1()->Caption(), "缩放比例(&S):");

  // Back to the library's own texts at the next showing.
  ClearStringTranslation(HInstance());
  // After the translation is cleared, the next showing brings back the library's own texts.
  Script({[] { Key(VK_ESCAPE); }});
  Align->Execute();
  EXPECT_EQ(D->Caption(), "Alignment");
  EXPECT_EQ(D->RadioGroupHorizontal()->Buttons(1)->Caption(), "&Left Sides");
}

}  // namespace
