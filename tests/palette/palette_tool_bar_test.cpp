// The component palette through real clicks: button placement, grouping, the
// buttons of a page with the deselector, arming a class and returning to the
// no-class state, the page tabs, the captions of the translation table, a
// palette read back from a stream, and its look.
#include "velstudio/palette/palette_tool_bar.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/label_table.h"
#include "support/palette_support.h"
#include "support/window_fixture.h"
#include "velstudio/console/design_center.h"
#include "velstudio/designer/manager.h"
#include "velstudio/palette/VelCompPallete.h"
#include "velstudio/palette/comp_tree_view.h"
#include "velstudio/platform/controls/extctrls.h"
#include "velstudio/platform/controls/stdctrls.h"
#include "velstudio/platform/rtl/resources.h"
#include "velstudio/platform/rtl/stream.h"
#include "velstudio/translation/trans_cache.h"
#include "velstudio/translation/trans_man.h"

using namespace vel::platform;
using namespace vel;

namespace {

/// A 24 by 24 glyph: a framed square of Face on a transparent ground.
std::unique_ptr<TBitmap> Glyph(TColor Face) {
  // The fuchsia fill is the ground that SetTransparent turns transparent. The framed square runs
  // from 3 to 21, so it is 18 pixels wide.
  auto B = std::make_unique<TBitmap>(24, 24);
  TCanvas* C = B->Canvas();
  C->Brush()->SetColor(clFuchsia);
  C->FillRect(Rect(0, 0, 24, 24));
  C->Brush()->SetColor(Face);
  C->Pen()->SetColor(clBlack);
  C->Rectangle(3, 3, 21, 21);
  B->SetTransparent(true);
  return B;
}

/// The deselector's glyph: an arrow pointer.
std::unique_ptr<TBitmap> ArrowGlyph() {
  auto B = std::make_unique<TBitmap>(24, 24);
  TCanvas* C = B->Canvas();
  C->Brush()->SetColor(clFuchsia);
  C->FillRect(Rect(0, 0, 24, 24));
  C->Brush()->SetColor(clBlack);
  // Each row Y fills x from 7 up to 8 + Y*2/3, so the head widens with depth. Row 0 is 1 pixel
  // wide and row 13 is 9 pixels wide (8 + 26/3 = 16).
  for (int Y = 0; Y < 14; ++Y) C->FillRect(Rect(7, 4 + Y, 8 + Y * 2 / 3, 5 + Y));
  // The 3-pixel stem hangs below the head, from y 16 to 21.
  C->FillRect(Rect(11, 16, 14, 21));
  B->SetTransparent(true);
  return B;
}

// Gives the class of each button in bar order. A button that is no TVelClassToolBtn, or that
// carries no class, reads as nullptr. This is how the expectations below mark the deselector's
// place.
std::vector<TClass> ClassesOn(TVelCompPalleteToolBar* Bar) {
  std::vector<TClass> R;
  for (int I = 0; I < Bar->ButtonCount(); ++I) {
    auto* B = dynamic_cast<TVelClassToolBtn*>(Bar->Buttons(I));
    R.push_back(B ? B->ClassRef() : nullptr);
  }
  return R;
}

std::vector<TControl*> ButtonsOf(TToolBar* Bar) {
  std::vector<TControl*> R;
  for (int I = 0; I < Bar->ButtonCount(); ++I) R.push_back(Bar->Buttons(I));
  return R;
}

// Image 0 is the deselector's arrow and images 1 to 5 are the colored glyphs. The classes spread
// over "Standard", "Data" and the empty page, so Standard holds TButton, TEdit and TLabel with
// images 1, 2 and 4.
class Palette : public WindowFixture {
 protected:
  void SetUp() override {
    Form = NewForm(640, 300);
    Form->SetName("Form1");
    Images = new TVelClassesImageList(Form);
    Images->SetName("Glyphs");
    Images->Add(ArrowGlyph().get(), nullptr);
    for (TColor C : {clRed, clLime, clBlue, clYellow, clAqua}) Images->Add(Glyph(C).get(), nullptr);
    Classes.SetImages(Images);
    Classes.AddClass(TButton::StaticClass(), "Standard", 1);
    Classes.AddClass(TEdit::StaticClass(), "Standard", 2);
    Classes.AddClass(TPanel::StaticClass(), "Data", 3);
    Classes.AddClass(TLabel::StaticClass(), "Standard", 4);
    Classes.AddClass(TCheckBox::StaticClass(), "", 5);
  }
  // Resets the global default class list and the translation database name, so that neither
  // reaches the next test.
  void TearDown() override {
    DefDesignClassList = nullptr;
    VelTransMan()->SetDbFileName(std::string());
    WindowFixture::TearDown();
  }
  /// A palette on the form, above everything, showing Page.
  TVelCompPalleteToolBar* MakeBar(const std::string& Page = "Standard") {
    // The bar is owned by the form but is not yet on it. Building waits for SetParent.
    auto* Bar = new TVelCompPalleteToolBar(Form);
    Bar->SetParent(Form);
    Bar->SetPallete(Page);
    Bar->SetClassList(&Classes);
    // Lets the bar lay out its buttons before a test reads their positions or clicks them.
    ProcessMessages();
    return Bar;
  }

  TForm* Form = nullptr;
  TVelClassesImageList* Images = nullptr;
  // A fixture member owned by no component, so it outlives any form that a test deletes.
  TVelDesignClassList Classes;
};

// ------------------------------------------------------------ the tool bars

TEST_F(Palette, InsButtonPlacesAtTheHeadInPlaceOrAtTheEnd) {
  // A plain TVelToolBar places buttons by index and frees them on removal, but does not group
  // them.
  auto* Bar = new TVelToolBar(Form);
  Bar->SetParent(Form);
  auto New = [&](const char* Caption) {
    auto* B = new TToolButton(Form);
    B->SetCaption(Caption);
    return B;
  };
  TToolButton* A = New("A");
  Bar->InsButton(A, 5);  // an empty bar: at the head whatever the index
  TToolButton* B = New("B");
  Bar->AppendButton(B);
  TToolButton* C = New("C");
  Bar->AddButtonToHead(C);
  TToolButton* D = New("D");
  Bar->InsButton(D, 1);  // in the place of A
  TToolButton* E = New("E");
  // An index past the end appends and a negative one inserts at the head. E goes after B, then F
  // goes before C, giving F C D A B E.
  Bar->InsButton(E, 99);
  TToolButton* F = New("F");
  Bar->InsButton(F, -3);
  EXPECT_EQ(ButtonsOf(Bar), (std::vector<TControl*>{F, C, D, A, B, E}));
  for (TControl* X : ButtonsOf(Bar)) EXPECT_EQ(static_cast<TToolButton*>(X)->Style(), tbsButton) << "not grouped";

  // A non-owning list used as a probe: a destroyed component drops out of it, so its count shows
  // what was freed.
  TComponentList Alive(false);
  for (TControl* X : ButtonsOf(Bar)) Alive.Add(X);
  Bar->RemoveButton(2);
  EXPECT_EQ(Alive.IndexOf(D), -1) << "freed";
  EXPECT_EQ(ButtonsOf(Bar), (std::vector<TControl*>{F, C, A, B, E}));
  // After the removal the bar holds 5 buttons, indexed 0 to 4. Index 5 therefore raises EListError
  // instead of being clamped like InsButton's index.
  EXPECT_THROW(Bar->RemoveButton(5), EListError);
  // Clear frees every remaining button, which empties Alive as well.
  Bar->Clear();
  EXPECT_EQ(Bar->ButtonCount(), 0);
  EXPECT_EQ(Alive.Count(), 0);
}

TEST_F(Palette, APalleteToolBarGroupsItsButtonsAsCheckButtons) {
  // A TVelPalleteToolBar starts grouped. Each tool button added at either end becomes a grouped
  // check button, while a TEdit is simply placed.
  auto* Bar = new TVelPalleteToolBar(Form);
  Bar->SetParent(Form);
  EXPECT_TRUE(Bar->Grouped());
  auto* A = new TToolButton(Form);
  auto* B = new TToolButton(Form);
  auto* Other = new TEdit(Form);  // any control may sit on a tool bar
  Bar->AppendButton(A);
  Bar->AppendButton(Other);
  Bar->AddButtonToHead(B);
  for (TToolButton* X : {A, B}) {
    EXPECT_EQ(X->Style(), tbsCheck);
    EXPECT_TRUE(X->Grouped());
  }
  A->SetDown(true);
  B->SetDown(true);
  EXPECT_FALSE(A->Down()) << "one group: pressing one releases the other";
  // Ungrouping clears Grouped but leaves the buttons as tbsCheck. Grouping again converts the
  // newcomer C as well.
  Bar->SetGrouped(false);
  EXPECT_FALSE(A->Grouped());
  EXPECT_EQ(A->Style(), tbsCheck);
  auto* C = new TToolButton(Form);
  Bar->AppendButton(C);
  EXPECT_EQ(C->Style(), tbsButton) << "an ungrouped bar leaves a newcomer as it is";
  Bar->SetGrouped(true);
  EXPECT_TRUE(C->Grouped());
  EXPECT_EQ(C->Style(), tbsCheck);
}

TEST_F(Palette, ClassButtonsAreTransientAndRegistered) {
  TVelClassToolBtn B(nullptr);
  EXPECT_TRUE(B.ComponentStyle().Contains(csTransient));
  EXPECT_EQ(B.ClassRef(), nullptr);
  // GetClass finds these classes by name. Reading a form back from a stream, as later tests do,
  // needs them registered.
  for (const char* Name : {"TVelClassToolBtn", "TVelCompPalleteToolBar", "TVelCompPalleteTab"})
    EXPECT_NE(GetClass(Name), nullptr) << Name;
}

// ----------------------------------------------------------------- the palette

TEST_F(Palette, AFreshPaletteHasItsDefaults) {
  // A new palette takes DefDesignClassList as its list and that list's images as its own. The
  // other properties shown are its defaults.
  DefDesignClassList = &Classes;
  auto* Bar = new TVelCompPalleteToolBar(Form);
  EXPECT_EQ(Bar->ClassList(), &Classes) << "the default list";
  EXPECT_EQ(Bar->Images(), Images);
  EXPECT_FALSE(Bar->Wrapable());
  EXPECT_EQ(Bar->Height(), 34);
  EXPECT_TRUE(Bar->ShowDeselector());
  EXPECT_EQ(Bar->DeselectorImageIndex(), 0);
  EXPECT_EQ(Bar->Pallete(), "");
  EXPECT_EQ(Bar->PalleteAllStr(), "");
  EXPECT_TRUE(Bar->IsPalleteAll());
  DefDesignClassList = nullptr;
  // Once the default is cleared, a new palette starts with no list.
  EXPECT_EQ((new TVelCompPalleteToolBar(Form))->ClassList(), nullptr);
}

TEST_F(Palette, WithoutAParentNothingIsBuiltUntilItIsPlacedAndLoaded) {
  auto* Bar = new TVelCompPalleteToolBar(Form);
  Bar->SetName("Pallete1");
  Bar->SetClassList(&Classes);
  Bar->SetPallete("Data");
  Bar->SetShowDeselector(false);
  Bar->SetShowDeselector(true);
  Bar->Refresh();
  // Without a parent, neither the setters nor Refresh build a button, and DeselectComps finds none
  // to press.
  EXPECT_EQ(Bar->ButtonCount(), 0);
  EXPECT_EQ(Bar->GetCurrClass(), nullptr);
  EXPECT_EQ(Bar->GetDeselector(), nullptr);
  Bar->DeselectComps();  // nothing to press
  Bar->SetParent(Form);
  EXPECT_EQ(Bar->ButtonCount(), 0) << "placing alone builds nothing";
  Bar->Refresh();
  // Once placed, Refresh builds the deselector plus the one class of the "Data" page.
  EXPECT_EQ(ClassesOn(Bar), (std::vector<TClass>{nullptr, TPanel::StaticClass()}));

  // A form read back loads the palette, which builds its buttons from the
  // default list: none was written with the form.
  TMemoryStream Stream;
  Stream.WriteComponent(Form);
  delete Form;
  Form = nullptr;
  // The class list is not written with the form. The default must be set before reading, so that
  // the loaded palette has a list to build from.
  DefDesignClassList = &Classes;
  Stream.SetPosition(0);
  auto* Copy = new TForm(Application());
  Stream.ReadComponent(Copy);
  auto* Read = dynamic_cast<TVelCompPalleteToolBar*>(Copy->FindComponent("Pallete1"));
  ASSERT_NE(Read, nullptr);
  EXPECT_EQ(Read->Pallete(), "Data");
  EXPECT_EQ(ClassesOn(Read), (std::vector<TClass>{nullptr, TPanel::StaticClass()}));
  EXPECT_EQ(Read->Images(), Copy->FindComponent("Glyphs")) << "the images property read back";
  // The buttons are the form's, and none of them was written with it.
  for (TControl* B : ButtonsOf(Read)) EXPECT_EQ(B->Owner(), Copy);
  // The 2 is the palette and the "Glyphs" image list. Every other component of the copy is a
  // button built after loading, so none was duplicated by the read.
  EXPECT_EQ(Copy->ComponentCount(), 2 + Read->ButtonCount());
}

TEST_F(Palette, ThePageShowsTheDeselectorPressedAndOneButtonPerClass) {
  TVelCompPalleteToolBar* Bar = MakeBar("Standard");
  // The Standard page has 4 buttons: the deselector plus TButton, TEdit and TLabel, in the order
  // they were added to the list.
  ASSERT_EQ(Bar->ButtonCount(), 4);
  EXPECT_EQ(ClassesOn(Bar),
            (std::vector<TClass>{nullptr, TButton::StaticClass(), TEdit::StaticClass(), TLabel::StaticClass()}));
  TToolButton* D = Bar->GetDeselector();
  ASSERT_EQ(D, Bar->Buttons(0));
  EXPECT_TRUE(D->Down());
  EXPECT_EQ(D->ImageIndex(), 0);
  EXPECT_EQ(Bar->GetSelectedButton(), D);
  EXPECT_EQ(Bar->GetCurrClass(), nullptr);
  // The deselector shows its DeselectorImageIndex of 0. Each class button shows the index given in
  // AddClass, so TLabel shows 4.
  const int Images[] = {0, 1, 2, 4};
  for (int I = 0; I < 4; ++I) {
    auto* B = static_cast<TToolButton*>(Bar->Buttons(I));
    EXPECT_EQ(B->Style(), tbsCheck);
    EXPECT_TRUE(B->Grouped());
    EXPECT_EQ(B->ImageIndex(), Images[I]);
    EXPECT_EQ(B->Owner(), Form);
    // Without a translation table, the deselector's caption is empty and a class button's caption
    // is its class name. The hint repeats the caption.
    EXPECT_EQ(B->Caption(), I ? ClassesOn(Bar)[size_t(I)]->ClassName() : std::string())
        << "the class name without a table";
    EXPECT_EQ(B->Hint(), B->Caption());
  }
  EXPECT_EQ(Bar->ComponentCount(), 0) << "the bar owns no button";
  // They lie side by side in bar order.
  for (int I = 1; I < 4; ++I) EXPECT_GT(Bar->Buttons(I)->Left(), Bar->Buttons(I - 1)->Left());
}

TEST_F(Palette, AClickArmsAClassAndDeselectingReturnsToNoClass) {
  TVelCompPalleteToolBar* Bar = MakeBar("Standard");
  // The class buttons are one group, so arming TEdit releases the deselector and arming TLabel
  // then releases TEdit.
  ClickPaletteButton(Bar, TEdit::StaticClass());
  EXPECT_EQ(Bar->GetCurrClass(), TEdit::StaticClass());
  EXPECT_FALSE(Bar->GetDeselector()->Down());
  ClickPaletteButton(Bar, TLabel::StaticClass());
  EXPECT_EQ(Bar->GetCurrClass(), TLabel::StaticClass());
  EXPECT_FALSE(PaletteButtonOf(Bar, TEdit::StaticClass())->Down());
  ClickPaletteButton(Bar, TLabel::StaticClass());
  EXPECT_EQ(Bar->GetCurrClass(), TLabel::StaticClass()) << "a second click keeps it";
  Bar->DeselectComps();
  EXPECT_EQ(Bar->GetCurrClass(), nullptr);
  EXPECT_TRUE(Bar->GetDeselector()->Down());
  EXPECT_FALSE(PaletteButtonOf(Bar, TLabel::StaticClass())->Down());
  ClickPaletteButton(Bar, TButton::StaticClass());
  // A real click on the deselector disarms the class, just as DeselectComps does.
  ClickControl(Bar->GetDeselector());
  EXPECT_EQ(Bar->GetCurrClass(), nullptr) << "the user's click on the deselector";
}

TEST_F(Palette, WithoutTheDeselectorNothingIsPressedAndDeselectingReleases) {
  TVelCompPalleteToolBar* Bar = MakeBar("Standard");
  // With the deselector hidden, only the three class buttons remain and none of them starts
  // pressed.
  Bar->SetShowDeselector(false);
  EXPECT_EQ(ClassesOn(Bar), (std::vector<TClass>{TButton::StaticClass(), TEdit::StaticClass(), TLabel::StaticClass()}));
  EXPECT_EQ(Bar->GetDeselector(), nullptr);
  EXPECT_EQ(Bar->GetSelectedButton(), nullptr);
  EXPECT_EQ(Bar->GetCurrClass(), nullptr);
  Bar->DeselectComps();  // nothing pressed: nothing happens
  ClickPaletteButton(Bar, TButton::StaticClass());
  EXPECT_EQ(Bar->GetCurrClass(), TButton::StaticClass());
  // DeselectComps releases the pressed class button itself, leaving no button selected and no
  // class armed.
  Bar->DeselectComps();
  EXPECT_EQ(Bar->GetSelectedButton(), nullptr);
  EXPECT_EQ(Bar->GetCurrClass(), nullptr);
}

TEST_F(Palette, ThePageDecidesWhichClassesGetButtons) {
  TVelCompPalleteToolBar* Bar = MakeBar("");
  const TClass Button = TButton::StaticClass(), Edit = TEdit::StaticClass(), Panel = TPanel::StaticClass(),
               Label = TLabel::StaticClass(), Check = TCheckBox::StaticClass();
  // IsPalleteAll holds exactly when PalleteAllStr equals the page, and then every class gets a
  // button. With "All" and "", the strings differ, so only classes whose page is the empty string
  // show, which here is TCheckBox alone.
  const struct {
    const char* AllStr;
    const char* Page;
    std::vector<TClass> Expected;
  } Cases[] = {
      {"", "", {nullptr, Button, Edit, Panel, Label, Check}},  // both empty: every page
      {"", "Standard", {nullptr, Button, Edit, Label}},
      {"", "Data", {nullptr, Panel}},
      {"", "standard", {nullptr}},  // pages compare exactly
      {"", "Nowhere", {nullptr}},
      {"All", "All", {nullptr, Button, Edit, Panel, Label, Check}},
      {"All", "", {nullptr, Check}},  // the empty page alone
  };
  for (const auto& C : Cases) {
    Bar->SetPalleteAllStr(C.AllStr);
    Bar->SetPallete(C.Page);
    EXPECT_EQ(ClassesOn(Bar), C.Expected) << "'" << C.AllStr << "' '" << C.Page << "'";
    EXPECT_EQ(Bar->IsPalleteAll(), std::string(C.AllStr) == C.Page);
  }
}

TEST_F(Palette, OnlyAChangeRebuildsTheButtons) {
  TVelCompPalleteToolBar* Bar = MakeBar("Standard");
  ClickPaletteButton(Bar, TEdit::StaticClass());
  TComponentList Alive(false);
  for (TControl* B : ButtonsOf(Bar)) Alive.Add(B);
  // Setting a value equal to the current one does not rebuild. A PalleteAllStr unlike the shown
  // page does not rebuild either, so all 4 buttons survive and TEdit stays armed.
  Bar->SetPallete("Standard");
  Bar->SetPalleteAllStr("All");  // not the shown page: no rebuild
  Bar->SetShowDeselector(true);
  EXPECT_EQ(Alive.Count(), 4) << "nothing was rebuilt";
  EXPECT_EQ(Bar->GetCurrClass(), TEdit::StaticClass());
  // PalleteAllStr now equals the shown page, so the bar rebuilds with every class. That gives 6
  // buttons: the deselector plus 5 classes, with the old buttons freed.
  Bar->SetPalleteAllStr("Standard");  // now it is: every class
  EXPECT_EQ(Alive.Count(), 0);
  EXPECT_EQ(Bar->ButtonCount(), 6);
  EXPECT_EQ(Bar->GetCurrClass(), nullptr) << "a rebuild keeps nothing of the old buttons";
  // SetClassList rebuilds also for the same list.
  for (TControl* B : ButtonsOf(Bar)) Alive.Add(B);
  Bar->SetClassList(&Classes);
  EXPECT_EQ(Alive.Count(), 0);
}

TEST_F(Palette, TheDeselectorImageIndexIsStoredAndUsed) {
  TVelCompPalleteToolBar* Bar = MakeBar("Standard");
  Bar->SetShowDeselector(false);
  // With the deselector hidden, the first button is TButton's, which keeps its own image 1.
  TControl* First = Bar->Buttons(0);
  Bar->SetDeselectorImageIndex(5);
  EXPECT_EQ(Bar->DeselectorImageIndex(), 5);
  EXPECT_EQ(Bar->Buttons(0), First);
  EXPECT_EQ(static_cast<TToolButton*>(First)->ImageIndex(), 1) << "a class button is no deselector";
  // The index stored while the deselector was hidden is applied once it is shown.
  Bar->SetShowDeselector(true);
  EXPECT_EQ(Bar->GetDeselector()->ImageIndex(), 5);
  TToolButton* D = Bar->GetDeselector();
  // Changing the index while the deselector is shown repaints the existing button's image instead
  // of building a new one.
  Bar->SetDeselectorImageIndex(2);
  EXPECT_EQ(Bar->GetDeselector(), D) << "no rebuild";
  EXPECT_EQ(D->ImageIndex(), 2);
}

TEST_F(Palette, WithoutAClassListOnlyTheDeselectorShows) {
  TVelCompPalleteToolBar* Bar = MakeBar("Standard");
  // A null list leaves only the deselector and keeps the images. Hiding the deselector then leaves
  // no button at all.
  Bar->SetClassList(nullptr);
  EXPECT_EQ(ClassesOn(Bar), (std::vector<TClass>{nullptr}));
  EXPECT_EQ(Bar->Images(), Images) << "the images stay";
  Bar->SetShowDeselector(false);
  EXPECT_EQ(Bar->ButtonCount(), 0);
  EXPECT_EQ(Bar->GetCurrClass(), nullptr);
  auto* Tab = new TVelCompPalleteTab(Form);
  Tab->Tabs()->SetCommaText("Mine,Yours");
  Tab->SetPalleteToolBar(Bar);
  // With no class list on the bar, UpdateTabs leaves the tabs it already has untouched.
  Tab->UpdateTabs();
  EXPECT_EQ(Tab->Tabs()->CommaText(), "Mine,Yours") << "no class list: the tabs stay";
  // A null class info adds no button.
  Bar->AddClassInfo(nullptr);
  EXPECT_EQ(Bar->ButtonCount(), 0);
}

TEST_F(Palette, RefreshTakesTheListsImagesAgain) {
  TVelCompPalleteToolBar* Bar = MakeBar("Standard");
  // The palette copies the list's image list only when it builds. Changing the list's images shows
  // up after Refresh, together with the TMemo added without an image index (4 buttons plus 1 makes
  // 5).
  auto* Other = new TVelClassesImageList(Form);
  Classes.SetImages(Other);
  EXPECT_EQ(Bar->Images(), Images) << "the list does not tell the palette";
  Classes.AddClass(TMemo::StaticClass(), "Standard");
  Bar->Refresh();
  EXPECT_EQ(Bar->Images(), Other);
  EXPECT_EQ(Bar->ButtonCount(), 5);
  // Destroying the image list clears the reference in both the palette and the class list.
  delete Other;
  EXPECT_EQ(Bar->Images(), nullptr) << "a destroyed image list is let go";
  EXPECT_EQ(Classes.Images(), nullptr);
}

// --------------------------------------------------------------------- the tabs

TEST_F(Palette, TabsListThePagesAndTheUsersChoiceSwitchesThePage) {
  TVelCompPalleteToolBar* Bar = MakeBar("");
  auto* Tab = new TVelCompPalleteTab(Form);
  Tab->SetParent(Form);
  Tab->SetBounds(0, 40, 400, 60);
  EXPECT_FALSE(Tab->AutoFillTabs());
  int Changes = 0;
  Tab->OnChange = [&](TObject*) { ++Changes; };
  Tab->SetPalleteToolBar(Bar);
  EXPECT_EQ(Tab->Tabs()->Count(), 0) << "AutoFillTabs is off";
  Tab->UpdateTabs();
  // There is one tab per non-empty page, in the order the pages first appear in the list.
  // TCheckBox's empty page gets no tab.
  EXPECT_EQ(Tab->Tabs()->CommaText(), "Standard,Data");
  EXPECT_EQ(Tab->TabIndex(), 0);
  EXPECT_EQ(Bar->Pallete(), "") << "refilling does not change the page";
  EXPECT_EQ(Changes, 0);

  // TabRect is in the tab control's coordinates. Adding its Left and Top turns the rectangle's
  // centre into a form point for Click.
  const TRect R = Tab->TabRect(1);
  Click(Form, Tab->Left() + (R.Left + R.Right) / 2, Tab->Top() + (R.Top + R.Bottom) / 2);
  EXPECT_EQ(Changes, 1) << "the application's OnChange first";
  EXPECT_EQ(Bar->Pallete(), "Data");
  EXPECT_EQ(ClassesOn(Bar), (std::vector<TClass>{nullptr, TPanel::StaticClass()}));
  Tab->SetTabIndex(0);  // in code: no Change, the page stays
  EXPECT_EQ(Bar->Pallete(), "Data");
  Tab->UpdateToolBarPallete();
  EXPECT_EQ(Bar->Pallete(), "Standard");
  // With TabIndex -1 no tab is selected, so the bar keeps its page.
  Tab->SetTabIndex(-1);
  Tab->UpdateToolBarPallete();  // no tab selected: nothing
  EXPECT_EQ(Bar->Pallete(), "Standard");

  // Refresh refills whatever AutoFillTabs says, and refreshes the bar.
  Classes.AddClass(TMemo::StaticClass(), "Dialogs");
  Tab->Refresh();
  EXPECT_EQ(Tab->Tabs()->CommaText(), "Standard,Data,Dialogs");
  EXPECT_EQ(Tab->TabIndex(), 0);
  EXPECT_EQ(Bar->Pallete(), "Standard");
  EXPECT_EQ(Bar->ButtonCount(), 4);
  Tab->SetTabIndex(2);
  Tab->UpdateToolBarPallete();
  EXPECT_EQ(ClassesOn(Bar), (std::vector<TClass>{nullptr, TMemo::StaticClass()}));
  // Deleting the bar clears the tab's reference. The two calls after it run with no bar attached.
  delete Bar;
  EXPECT_EQ(Tab->PalleteToolBar(), nullptr) << "a destroyed tool bar is let go";
  Tab->Refresh();
  Tab->UpdateToolBarPallete();
}

TEST_F(Palette, AutoFillTabsFillsWhenItOrTheToolBarChanges) {
  TVelCompPalleteToolBar* Bar = MakeBar("");
  auto* Tab = new TVelCompPalleteTab(Form);
  // With no bar, turning AutoFillTabs on fills nothing. Attaching the bar fills the tabs, and so
  // does turning the flag on again after they were cleared.
  Tab->SetAutoFillTabs(true);
  EXPECT_EQ(Tab->Tabs()->Count(), 0) << "no tool bar yet";
  Tab->SetPalleteToolBar(Bar);
  EXPECT_EQ(Tab->Tabs()->CommaText(), "Standard,Data");
  Tab->SetAutoFillTabs(false);
  Tab->Tabs()->Clear();
  Tab->SetAutoFillTabs(true);
  EXPECT_EQ(Tab->Tabs()->CommaText(), "Standard,Data");
}

TEST_F(Palette, LoadedTabsGiveTheToolBarTheirPage) {
  TVelCompPalleteToolBar* Bar = MakeBar("");
  Bar->SetName("Pallete1");
  auto* Tab = new TVelCompPalleteTab(Form);
  Tab->SetName("Tabs1");
  Tab->SetParent(Form);
  Tab->SetPalleteToolBar(Bar);
  Tab->SetAutoFillTabs(true);
  // The tab's index and its bar reference are written with the form. On load, the tab hands its
  // page "Data" to the bar.
  Tab->SetTabIndex(1);
  TMemoryStream Stream;
  Stream.WriteComponent(Form);
  delete Form;
  Form = nullptr;
  // As above, the class list is not streamed, so the default must be set before reading.
  DefDesignClassList = &Classes;
  Stream.SetPosition(0);
  auto* Copy = new TForm(Application());
  Stream.ReadComponent(Copy);
  auto* ReadTab = dynamic_cast<TVelCompPalleteTab*>(Copy->FindComponent("Tabs1"));
  auto* ReadBar = dynamic_cast<TVelCompPalleteToolBar*>(Copy->FindComponent("Pallete1"));
  ASSERT_TRUE(ReadTab && ReadBar);
  EXPECT_EQ(ReadTab->PalleteToolBar(), ReadBar);
  EXPECT_TRUE(ReadTab->AutoFillTabs());
  EXPECT_EQ(ReadTab->TabIndex(), 1);
  EXPECT_EQ(ReadBar->Pallete(), "Data");
  EXPECT_EQ(ClassesOn(ReadBar), (std::vector<TClass>{nullptr, TPanel::StaticClass()}));
}

// -------------------------------------------------------------- labels and look

class PaletteLabels : public Palette {
 protected:
  void SetUp() override {
    Palette::SetUp();
    // Clears the translation cache so that labels looked up in one test's table do not show up in
    // the next.
    VelTransCache()->Clear();
  }
  LabelTable Tables;
};

TEST_F(PaletteLabels, CaptionsAndHintsAreTheTablesClassLabels) {
  // Rows are tab-separated. The TLabel row has an empty label, so its caption falls back to the
  // class name "TLabel".
  VelTransMan()->SetDbFileName(
      Tables.Make("CLASSVALUE\tTButton\tTButton\t按钮\n"
                  "CLASSVALUE\tTEdit\tTEdit\t编辑框\n"
                  "CLASSVALUE\tTLabel\tTLabel\t\n"));
  TVelCompPalleteToolBar* Bar = MakeBar("Standard");
  const char* Expected[] = {"", "按钮", "编辑框", "TLabel"};
  for (int I = 0; I < 4; ++I) {
    auto* B = static_cast<TToolButton*>(Bar->Buttons(I));
    EXPECT_EQ(B->Caption(), Expected[I]);
    EXPECT_EQ(B->Hint(), Expected[I]);
  }
}

TEST_F(PaletteLabels, ThePaletteWithTabsAsItIsSeen) {
  VelTransMan()->SetDbFileName(
      Tables.Make("CLASSVALUE\tTButton\tTButton\t按钮\n"
                  "CLASSVALUE\tTEdit\tTEdit\t编辑框\n"));
  // The library's own components with their icons on a page of their own.
  for (TClass C : {TVelDesignCenter::StaticClass(), TVelCompTreeView::StaticClass(), TVelDesignManager::StaticClass(),
                   TVelCompPalleteToolBar::StaticClass()}) {
    TBitmap Icon;
    Icon.LoadFromResourceName(HInstance(), C->ClassName());
    Classes.AddClass(C, "VEL-Quartz", Images->Add(&Icon, nullptr));
  }
  TVelCompPalleteToolBar* Bar = MakeBar("Standard");
  Bar->SetShowCaptions(true);
  Bar->SetShowHint(true);
  auto* Tab = new TVelCompPalleteTab(Form);
  Tab->SetParent(Form);
  Tab->SetBounds(0, 0, 640, 26);
  Tab->SetPalleteToolBar(Bar);
  Tab->SetAutoFillTabs(true);
  // Without alNone the alignment would override SetBounds, and the buttons would not sit below the
  // tabs.
  Bar->SetAlign(alNone);
  Bar->SetBounds(0, 26, 640, 60);  // the buttons below the tabs
  ProcessMessages();
  ClickPaletteButton(Bar, TEdit::StaticClass());
  std::unique_ptr<TBitmap> Shot(Form->GetFormImage());
  SavePng(Shot.get(), "palette_standard.png");
  // The pressed class button is drawn in the highlight, the others are not.
  TControl* Edit = PaletteButtonOf(Bar, TEdit::StaticClass());
  // Converts the point (2, 2) inside the TEdit button to form coordinates, by way of the screen,
  // to read the pixel from the form image.
  const TPoint In = Form->ScreenToClient(Edit->ClientToScreen(Point(2, 2)));
  EXPECT_NE(ColorToRGB(PixelOf(Shot.get(), In.X, In.Y)), ColorToRGB(clBtnFace));
  TControl* Button = PaletteButtonOf(Bar, TButton::StaticClass());
  const TPoint Out = Form->ScreenToClient(Button->ClientToScreen(Point(2, 2)));
  EXPECT_EQ(ColorToRGB(PixelOf(Shot.get(), Out.X, Out.Y)), ColorToRGB(clBtnFace));

  // Tab 2 is "VEL-Quartz", after "Standard" and "Data". The assert makes sure the tab has width
  // before clicking its centre.
  const TRect R = Tab->TabRect(2);
  ASSERT_LT(R.Left, R.Right);
  Click(Form, Tab->Left() + (R.Left + R.Right) / 2, Tab->Top() + (R.Top + R.Bottom) / 2);
  EXPECT_EQ(Bar->Pallete(), "VEL-Quartz");
  // Five buttons: the deselector plus the four library classes.
  EXPECT_EQ(Bar->ButtonCount(), 5);
  Shot.reset(Form->GetFormImage());
  SavePng(Shot.get(), "palette_vel_quartz.png");
}

}  // namespace
