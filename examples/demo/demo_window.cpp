/*
 * Builds the demo's design console on one form and keeps its status line and labels up to date.
 * The constructor fills the image lists and the class list, then runs the Build steps in order.
 * BuildConsole makes the design center, which later steps join to the palette, tree, inspector,
 * popup menu and design manager. The center's change and move events, the idle handler and mouse
 * moves all end in UpdateSelectionStatus or UpdateMouseStatus. SetChinese swaps the process's
 * translation table and string catalogue, renames the palette pages and rewrites the demo's own
 * texts, and FChinese then picks every Text() pair.
 */
#include "examples/demo/demo_window.h"

#include <filesystem>
#include <optional>

#include "examples/demo/demo_icons.h"
#include "velstudio/designer/sizer.h"
#include "velstudio/platform/controls/menus.h"
#include "velstudio/platform/controls/shortcuts.h"
#include "velstudio/platform/gfx/bitmap.h"
#include "velstudio/platform/rtl/resources.h"
#include "velstudio/platform/rtl/sysutils.h"
#include "velstudio/translation/trans_man.h"

namespace demo {

using namespace vel::platform;
using vel::TVelDesignAction;

namespace {

// Pixel sizes: the tree and inspector keep fixed widths, and the stage's host takes what is left
// of the form.
constexpr int FormWidth = 1220;
constexpr int FormHeight = 780;
constexpr int TreeWidth = 190;
constexpr int InspectorWidth = 300;
constexpr int StatusHeight = 26;
constexpr int MouseStatusWidth = 250;
constexpr int StageMargin = 12;

// The palette's pages, as the class list names them in each language.
struct TPage {
  const char* English;
  const char* Chinese;
};
// SetChinese matches a class's page against either name, so pages can move between the languages
// in both directions.
constexpr TPage StandardPage{"Standard", "标准"};
constexpr TPage ContainersPage{"Containers", "容器"};

// The classes the palette offers, with their page and icon.
struct TPaletteEntry {
  TClass Class;
  const TPage* Page;
  TGlyph Glyph;
};

// Built on the first call and kept for the process; the order here is the palette order and the
// order of the class images after the deselector's.
const std::vector<TPaletteEntry>& PaletteEntries() {
  static const std::vector<TPaletteEntry> Entries = {
      {TLabel::StaticClass(), &StandardPage, glyphs::Label},
      {TEdit::StaticClass(), &StandardPage, glyphs::Edit},
      {TMemo::StaticClass(), &StandardPage, glyphs::Memo},
      {TButton::StaticClass(), &StandardPage, glyphs::Button},
      {TCheckBox::StaticClass(), &StandardPage, glyphs::CheckBox},
      {TRadioButton::StaticClass(), &StandardPage, glyphs::RadioButton},
      {TListBox::StaticClass(), &StandardPage, glyphs::ListBox},
      {TComboBox::StaticClass(), &StandardPage, glyphs::ComboBox},
      {TGroupBox::StaticClass(), &ContainersPage, glyphs::GroupBox},
      {TPanel::StaticClass(), &ContainersPage, glyphs::Panel},
  };
  return Entries;
}

// Reads the /proc/self/exe link, so it works only where that file system exists; any failure gives
// an empty string, which BesideProgram reads as no folder.
std::string ProgramFolder() {
  std::error_code Ec;
  const std::filesystem::path Exe = std::filesystem::read_symlink("/proc/self/exe", Ec);
  return Ec ? std::string() : Exe.parent_path().string();
}

}  // namespace

// ------------------------------------------------------------------ TDemoFiles

TDemoFiles TDemoFiles::BesideProgram() {
  // A file that is missing or not a regular file leaves its field empty, which HasLabelTable and
  // SetChinese treat as none; DesignFile keeps its default.
  TDemoFiles Files;
  const std::string Folder = ProgramFolder();
  if (Folder.empty()) return Files;
  const auto Beside = [&](const char* Name) {
    const std::filesystem::path P = std::filesystem::path(Folder) / Name;
    std::error_code Ec;
    return std::filesystem::is_regular_file(P, Ec) ? P.string() : std::string();
  };
  Files.LabelTable = Beside("velstudio-demo-labels.xml");
  Files.Catalogue = Beside("velstudio-demo-zh.po");
  return Files;
}

// Same order as the palette entries; the deselector is not a class and is not included.
std::vector<TClass> DemoPaletteClasses() {
  std::vector<TClass> Classes;
  for (const TPaletteEntry& E : PaletteEntries()) Classes.push_back(E.Class);
  return Classes;
}

// ------------------------------------------------------------------ the tool bar's list

const std::vector<TDemoActionEntry>& DemoActions() {
  // A default shortcut stands for none: UpdateActionTexts adds nothing to the hint for it.
  constexpr TShortCut None{};
  // GroupStart puts a separator before the entry. Save and Open are plain actions, and
  // BuildToolBar gives them handlers by name; the others are design actions joined to the center.
  static const std::vector<TDemoActionEntry> Entries = {
      {TAction::StaticClass(), "ActSave", ShortCut('S', {ssCtrl}), glyphs::Save, true},
      {TAction::StaticClass(), "ActOpen", ShortCut('O', {ssCtrl}), glyphs::Open, false},
      {vel::TVelDesignEditUndo::StaticClass(), "ActUndo", ShortCut('Z', {ssCtrl}), glyphs::Undo, true},
      {vel::TVelDesignEditRedo::StaticClass(), "ActRedo", ShortCut('Z', {ssCtrl, ssShift}), glyphs::Redo, false},
      {vel::TVelDesignEditCopy::StaticClass(), "ActCopy", ShortCut('C', {ssCtrl}), glyphs::Copy, true},
      {vel::TVelDesignEditCut::StaticClass(), "ActCut", ShortCut('X', {ssCtrl}), glyphs::Cut, false},
      {vel::TVelDesignEditPaste::StaticClass(), "ActPaste", ShortCut('V', {ssCtrl}), glyphs::Paste, false},
      {vel::TVelDesignEditDelSel::StaticClass(), "ActDelete", None, glyphs::Delete, true},
      {vel::TVelDesignEditSelAll::StaticClass(), "ActSelectAll", ShortCut('A', {ssCtrl}), glyphs::SelectAll, false},
      {vel::TVelDesignSelCtrlBringToFront::StaticClass(), "ActBringToFront", None, glyphs::BringToFront, true},
      {vel::TVelDesignSelCtrlSendToBack::StaticClass(), "ActSendToBack", None, glyphs::SendToBack, false},
      {vel::TVelDesignSelCtrlPositionAlign::StaticClass(), "ActAlign", None, glyphs::Align, true},
      {vel::TVelDesignSelCtrlPositionSize::StaticClass(), "ActSize", None, glyphs::Size, false},
      {vel::TVelDesignSelCtrlPositionScale::StaticClass(), "ActScale", None, glyphs::Scale, false},
      {vel::TVelDesignSelCtrlFlipSelChildren::StaticClass(), "ActFlipSelected", None, glyphs::FlipSelected, true},
      {vel::TVelDesignSelCtrlFlipAllChildren::StaticClass(), "ActFlipAll", None, glyphs::FlipAll, false},
  };
  return Entries;
}

// ------------------------------------------------------------------ TDemoWindow

TDemoWindow::TDemoWindow(const TDemoFiles& Files)
    : FFiles(Files), FClassList(std::make_unique<vel::TVelDesignClassList>()) {
  // The palette takes the application's class list when it is made.
  vel::DefDesignClassList = FClassList.get();

  FForm = Application()->CreateForm<TForm>();
  FForm->SetName("DemoForm");
  FForm->SetCaption("velstudio demo");
  FForm->SetBounds(40, 40, FormWidth, FormHeight);

  FActionImages = new TImageList(FForm);
  FActionImages->SetName("ActionImages");
  FClassImages = new vel::TVelClassesImageList(FForm);
  FClassImages->SetName("ClassImages");
  // Filled before BuildPalette, so the class list already holds every class when the palette takes
  // it.
  FillClassList();

  // BuildConsole comes first because the later steps join their pieces to FCenter; BuildStage
  // comes last because it needs the inspector and makes FManager, which the lines below use.
  BuildConsole();
  BuildToolBar();
  BuildPalette();
  BuildStatusLine();
  BuildTree();
  BuildInspector();
  BuildStage();

  // A grid of 8 pixels, shown; moves and resizes snap to it and to the
  // edges and centre lines of the neighbouring controls (Alt suspends both).
  FManager->SetGridSizeX(8);
  FManager->SetGridSizeY(8);
  FManager->SetDisplayGrid(true);
  FManager->SetSnapToGrid(true);
  FManager->SetAlignmentGuides(true);
  FManager->SetIsDesigning(true);
  // Deleting reports no selection change: the status line catches up when the program is idle.
  Application()->OnIdle = [this](TObject*) { UpdateSelectionStatus(); };
  // Sets every text through the same path a later switch takes, so the English texts are not
  // written twice.
  SetChinese(false);
}

TDemoWindow::~TDemoWindow() {
  // The handlers point back here: none may run while the form goes.
  Application()->OnIdle = nullptr;
  FCenter->OnCompsChange = nullptr;
  FCenter->OnControlsMoved = nullptr;
  FCenter->SetOnStageMouseMove(nullptr);
  // Deleting the form destroys the components it owns, among them the stage, and the stage takes
  // the manager and the stage's controls with it.
  delete FForm;
  // The labels are the process's: back to the identifiers.
  vel::VelTransMan()->SetDbFileName(std::string());
  ClearStringTranslation(HInstance());
  // Cleared only if it still points at this window's list, which the unique_ptr frees after this
  // body.
  if (vel::DefDesignClassList == FClassList.get()) vel::DefDesignClassList = nullptr;
}

void TDemoWindow::FillClassList() {
  // Added first so its index is 0, the index BuildPalette gives the deselector.
  AddGlyph(FClassImages, glyphs::Pointer);  // the deselector's
  FClassList->SetImages(FClassImages);
  // Each class goes under its English page name; SetChinese renames the pages later.
  for (const TPaletteEntry& E : PaletteEntries())
    FClassList->AddClass(E.Class, E.Page->English, AddGlyph(FClassImages, E.Glyph));
}

void TDemoWindow::BuildConsole() {
  // The non-visual pieces (the manager belongs to the stage, made with it):
  // the center joins the others once they exist.
  FCenter = new vel::TVelDesignCenter(FForm);
  FCenter->SetName("DesignCenter");
  // A pasted control lands below its original rather than over it.
  FCenter->SetClipPasteLeftOffset(0);
  FCenter->SetClipPasteTopOffset(28);
  // Selection and move changes refresh the status line at once; the destructor unhooks both
  // handlers.
  FCenter->OnCompsChange = [this](TObject*) { UpdateSelectionStatus(); };
  FCenter->OnControlsMoved = [this](TObject*) { UpdateSelectionStatus(); };
  FPopupMenu = new vel::TVelDefDesignCompPopupMenu(FForm);
  FPopupMenu->SetName("DesignPopupMenu");
  FActions = new TActionList(FForm);
  FActions->SetName("DesignActions");
  // The actions and the tool bar share FActionImages, so an action's image index is valid on its
  // button.
  FActions->SetImages(FActionImages);
}

void TDemoWindow::BuildToolBar() {
  FToolBar = new TToolBar(FForm);
  FToolBar->SetName("DesignToolBar");
  FToolBar->SetAlign(alTop);
  FToolBar->SetHeight(30);
  FToolBar->SetImages(FActionImages);
  FToolBar->SetShowHint(true);
  FToolBar->SetParent(FForm);

  // Each control takes its place on the bar by its Left: they are set in bar order.
  int Left = 0;
  // Left advances by the width given. For example, the design button at 0 with width 23 puts the
  // first separator at 23 and the Save button at 31.
  auto Place = [&](TControl* C, int Width) {
    C->SetLeft(Left);
    Left += Width;
    C->SetParent(FToolBar);
  };
  auto Separator = [&](const std::string& Name) {
    auto* S = new TToolButton(FForm);
    S->SetName(Name);
    S->SetStyle(tbsSeparator);
    Place(S, 8);
  };

  // A check-style button whose Down state ToggleDesigning reads; it starts down because designing
  // starts on.
  FDesignButton = new TToolButton(FForm);
  FDesignButton->SetName("DesignButton");
  FDesignButton->SetStyle(tbsCheck);
  FDesignButton->SetDown(true);
  FDesignButton->SetImageIndex(AddGlyph(FActionImages, glyphs::Design));
  FDesignButton->SetShowHint(true);
  FDesignButton->OnClick = [this](TObject*) { ToggleDesigning(); };
  Place(FDesignButton, 23);

  int Index = 0;
  for (const TDemoActionEntry& E : DemoActions()) {
    // Separator names carry the entry's index, which keeps them unique, e.g. Separator0 before
    // Save.
    if (E.GroupStart) Separator("Separator" + IntToStr(Index));
    // The component is made owned by the form; anything that is not an action is deleted before
    // the throw.
    TComponent* Made = E.ActionClass->CreateComponent(FForm);
    auto* A = dynamic_cast<TCustomAction*>(Made);
    if (!A) {
      delete Made;
      throw EArgumentException(std::string("The tool bar entry ") + E.Name + " is not an action");
    }
    A->SetName(E.Name);
    A->SetActionList(FActions);
    // Only design actions are joined to the center; Save and Open stay plain actions.
    if (auto* D = dynamic_cast<TVelDesignAction*>(A)) D->SetConsoleCenter(FCenter);
    A->SetShortCut(E.ShortCut);
    A->SetImageIndex(AddGlyph(FActionImages, E.Glyph));
    FActionList.push_back(A);
    // Save and Open are found by name so their pointers can be kept; UpdateOwnTexts sets their
    // captions, since they have no resource caption.
    if (std::string(E.Name) == "ActSave") {
      FSaveAction = A;
      A->OnExecute = [this](TObject*) { SaveDesign(); };
    } else if (std::string(E.Name) == "ActOpen") {
      FOpenAction = A;
      A->OnExecute = [this](TObject*) { OpenDesign(); };
    }
    auto* B = new TToolButton(FForm);
    // E.Name + 3 skips the leading "Act", so ActCopy gives ButtonCopy; every name in DemoActions
    // starts that way.
    B->SetName(std::string("Button") + (E.Name + 3));
    B->SetAction(A);
    B->SetShowHint(true);
    Place(B, 23);
    FActionButtons.push_back(B);
    ++Index;
  }

  Separator("SeparatorLabels");
  FChineseSwitch = new TCheckBox(FForm);
  FChineseSwitch->SetName("ChineseSwitch");
  FChineseSwitch->SetCaption("中文 (Chinese labels)");
  FChineseSwitch->SetBounds(Left, 0, 170, 22);
  // Disabled without a label table; SetChinese would turn a true value back to false anyway.
  FChineseSwitch->SetEnabled(HasLabelTable());
  // Checked already holds the new state here; SetChinese writes Checked back only when it differs
  // from the value it settled on.
  FChineseSwitch->OnClick = [this](TObject*) { SetChinese(FChineseSwitch->Checked()); };
  Place(FChineseSwitch, 170);
}

void TDemoWindow::BuildPalette() {
  FPaletteTabs = new vel::TVelCompPalleteTab(FForm);
  FPaletteTabs->SetName("PaletteTabs");
  FPaletteTabs->SetAlign(alTop);
  FPaletteTabs->SetHeight(24);
  FPaletteTabs->SetParent(FForm);
  FPalette = new vel::TVelCompPalleteToolBar(FForm);
  FPalette->SetName("Palette");
  FPalette->SetAlign(alTop);
  FPalette->SetHeight(50);
  FPalette->SetShowCaptions(true);
  // Image 0 is the pointer glyph that FillClassList added first.
  FPalette->SetDeselectorImageIndex(0);
  FPalette->SetParent(FForm);
  // Starts on the Standard page by its English name, matching the English state the constructor
  // ends in.
  FPalette->SetPallete(StandardPage.English);
  FPaletteTabs->SetAutoFillTabs(true);
  FPaletteTabs->SetPalleteToolBar(FPalette);
  FCenter->SetCompPalleteToolBar(FPalette);
}

void TDemoWindow::BuildStatusLine() {
  FStatus = new TPanel(FForm);
  FStatus->SetName("Status");
  FStatus->SetCaption("");
  FStatus->SetBevelOuter(bvLowered);
  FStatus->SetHeight(StatusHeight);
  FStatus->SetAlign(alBottom);
  FStatus->SetParent(FForm);
  // Two parts side by side: the selection's text never runs into the mouse's.
  FMousePane = new TPanel(FForm);
  FMousePane->SetName("MousePane");
  FMousePane->SetCaption("");
  FMousePane->SetBevelOuter(bvNone);
  FMousePane->SetWidth(MouseStatusWidth);
  FMousePane->SetAlign(alRight);
  FMousePane->SetParent(FStatus);
  FMouseLabel = new TLabel(FForm);
  FMouseLabel->SetName("MouseLabel");
  FMouseLabel->SetAutoSize(false);
  // Inset 4 pixels on each side of the pane, hence 8 less than its width.
  FMouseLabel->SetBounds(4, 4, MouseStatusWidth - 8, 16);
  FMouseLabel->SetAnchors({akLeft, akTop, akRight});
  FMouseLabel->SetParent(FMousePane);
  FSelectionLabel = new TLabel(FForm);
  FSelectionLabel->SetName("SelectionLabel");
  FSelectionLabel->SetAutoSize(false);
  FSelectionLabel->SetShowAccelChar(false);
  FSelectionLabel->SetParent(FStatus);
  // The width is the status line's client width less the mouse pane and 16 pixels of margin; the
  // right anchor keeps it in step as the form resizes.
  FSelectionLabel->SetBounds(8, 4, FStatus->ClientWidth() - MouseStatusWidth - 16, 16);
  FSelectionLabel->SetAnchors({akLeft, akTop, akRight});
}

void TDemoWindow::BuildTree() {
  FTree = new vel::TVelCompTreeView(FForm);
  FTree->SetName("ComponentTree");
  FTree->SetWidth(TreeWidth);
  FTree->SetAlign(alLeft);
  FTree->SetClassList(FClassList.get());
  FTree->SetParent(FForm);
  FCenter->SetCompTreeView(FTree);
}

void TDemoWindow::BuildInspector() {
  FInspectorPane = new TPanel(FForm);
  FInspectorPane->SetName("InspectorPane");
  FInspectorPane->SetCaption("");
  FInspectorPane->SetBevelOuter(bvNone);
  FInspectorPane->SetWidth(InspectorWidth);
  FInspectorPane->SetAlign(alRight);
  FInspectorPane->SetParent(FForm);
  FInspectorTabs = new TTabControl(FForm);
  FInspectorTabs->SetName("InspectorTabs");
  FInspectorTabs->SetHeight(24);
  FInspectorTabs->SetAlign(alTop);
  FInspectorTabs->Tabs()->Add("Properties");
  FInspectorTabs->Tabs()->Add("Events");
  FInspectorTabs->SetParent(FInspectorPane);
  // Tab 1 shows events; tab 0 or any other index shows properties.
  FInspectorTabs->OnChange = [this](TObject*) {
    FInspector->SetPropertyFilterStyles(FInspectorTabs->TabIndex() == 1 ? vel::TPropertyFilterStyles{vel::pfEvent}
                                                                        : vel::TPropertyFilterStyles{vel::pfProperty});
  };
  FInspector = new vel::TVelObjInspector(FForm);
  FInspector->SetName("Inspector");
  FInspector->SetAlign(alClient);
  FInspector->SetParent(FInspectorPane);
  // The rows show labels through the shared translation manager while the
  // Chinese labels are on; component references resolve against the stage.
  FInspector->SetOnTranslateIdent(
      [this](TObject*, PTypeInfo PTI, const std::string& Src, vel::TTransRole Role, std::string& Dest) {
        // Both directions go through the same translation manager, so a label edited in a row maps
        // back to the identifier the property stores.
        Dest = vel::VelTransMan()->IdentToLabel(Role, PTI, Src, FInspector->GetOwnerComponent());
      });
  FInspector->SetOnTranslateToIdent(
      [this](TObject*, PTypeInfo PTI, const std::string& Src, vel::TTransRole Role, std::string& Dest) {
        Dest = vel::VelTransMan()->LabelToIdent(Role, PTI, Src, FInspector->GetOwnerComponent());
      });
  FCenter->SetObjInspector(FInspector);
}

void TDemoWindow::BuildStage() {
  // The stage sits inside a plain host that takes the rest of the window; its
  // anchors keep its margins as the window's size changes.
  FHost = new TPanel(FForm);
  FHost->SetName("Host");
  FHost->SetCaption("");
  FHost->SetBevelOuter(bvNone);
  FHost->SetAlign(alClient);
  FHost->SetParent(FForm);
  FStage = new TPanel(FForm);
  FStage->SetName("Stage");
  FStage->SetCaption("");
  FStage->SetParent(FHost);
  // For example, a host client area of 700 by 500 gives a stage at (12, 12) sized 676 by 476.
  FStage->SetBounds(StageMargin, StageMargin, FHost->ClientWidth() - 2 * StageMargin,
                    FHost->ClientHeight() - 2 * StageMargin);
  FStage->SetAnchors({akLeft, akTop, akRight, akBottom});
  BuildStageControls();

  // The manager hears of the components inserted into the stage through the
  // stage's own notifications: the stage owns it.
  FManager = new vel::TVelDesignManager(FStage);
  FManager->SetName("DesignManager");
  // FInspector comes from BuildInspector, which must run before this step.
  FInspector->SetOwnerComponent(FStage);
  FManager->SetDesignStage(FStage);
  FCenter->SetDesignManager(FManager);
  FCenter->SetDesignPopupMenu(FPopupMenu);
  // Sender is the component under the mouse; ShowMouse turns a sizer into the control it frames.
  FCenter->SetOnStageMouseMove([this](TObject* Sender, TShiftState, int X, int Y) { ShowMouse(Sender, X, Y); });
}

template <class T>
T* TDemoWindow::Add(const std::string& Name, TWinControl* Parent, int X, int Y, int W, int H,
                    const std::string& Caption) {
  // Owned by the stage whatever the parent is, so FindComponent on the stage also finds the
  // controls inside the group box and the panel.
  auto* C = new T(FStage);
  C->SetName(Name);
  C->SetParent(Parent);
  C->SetBounds(X, Y, W, H);
  C->SetCaption(Caption);
  return C;
}

void TDemoWindow::BuildStageControls() {
  // A sign-up form as an application might carry it, a little untidy: the
  // check boxes do not line up yet.
  Add<TLabel>("LabelName", FStage, 16, 18, 70, 16, "Name:");
  Add<TEdit>("EditName", FStage, 96, 14, 180, 24)->SetText("Ada Lovelace");
  Add<TLabel>("LabelMail", FStage, 16, 50, 70, 16, "E-mail:");
  Add<TEdit>("EditMail", FStage, 96, 46, 180, 24)->SetText("ada@example.org");
  Add<TCheckBox>("CheckNews", FStage, 22, 90, 200, 20, "Send me the newsletter");
  Add<TCheckBox>("CheckTerms", FStage, 16, 116, 200, 20, "I accept the terms")->SetChecked(true);
  Add<TCheckBox>("CheckRemember", FStage, 30, 142, 200, 20, "Remember me");

  auto* Delivery = Add<TGroupBox>("GroupDelivery", FStage, 300, 10, 170, 112, "Delivery");
  Add<TRadioButton>("RadioPost", Delivery, 12, 24, 140, 20, "Post")->SetChecked(true);
  Add<TRadioButton>("RadioCourier", Delivery, 12, 50, 140, 20, "Courier");
  Add<TRadioButton>("RadioPickup", Delivery, 12, 76, 140, 20, "Pick-up");

  auto* Notes = Add<TPanel>("PanelNotes", FStage, 300, 134, 170, 92, "");
  Add<TLabel>("LabelNotes", Notes, 10, 10, 150, 16, "Notes for the courier");
  Add<TButton>("ButtonClear", Notes, 10, 54, 80, 26, "Clear");

  auto* Countries = Add<TListBox>("ListCountry", FStage, 490, 10, 110, 150);
  for (const char* Country : {"Austria", "Belgium", "Denmark", "France", "Germany", "Italy", "Norway", "Spain"})
    Countries->Items()->Add(Country);
  // Index 3 selects France, the fourth item.
  Countries->SetItemIndex(3);

  Add<TButton>("ButtonOK", FStage, 16, 296, 80, 26, "OK");
  Add<TButton>("ButtonCancel", FStage, 104, 296, 80, 26, "Cancel");
}

// Searches the components the stage owns, including nested ones made by Add; a found component
// that is not a control gives null.
TControl* TDemoWindow::StageControl(const std::string& Name) const {
  return dynamic_cast<TControl*>(FStage->FindComponent(Name));
}

// Matches the exact class only. Save and Open are both TAction, so asking for TAction always
// returns Save, which comes first.
TCustomAction* TDemoWindow::Action(TClass ActionClass) const {
  for (TCustomAction* A : FActionList)
    if (A->ClassType() == ActionClass) return A;
  return nullptr;
}

// Matches through the button's action class, so, as with Action, asking for TAction returns Save's
// button.
TToolButton* TDemoWindow::ActionButton(TClass ActionClass) const {
  for (TToolButton* B : FActionButtons)
    if (B->Action() && B->Action()->ClassType() == ActionClass) return B;
  return nullptr;
}

void TDemoWindow::ToggleDesigning() {
  // Read after the click has already changed Down.
  const bool Designing = FDesignButton->Down();
  // A center that is off disables the design actions and its manager.
  FCenter->SetEnabled(Designing);
  FManager->SetIsDesigning(Designing);
  FPalette->SetEnabled(Designing);
  UpdateSelectionStatus();
}

void TDemoWindow::SetChinese(bool Value) {
  // Without a table the identifiers stay, and no empty path is loaded as a table.
  if (Value && !HasLabelTable()) Value = false;
  FChinese = Value;
  // The table and the catalogue are the process's: the palette, the tree and
  // the inspector read the one, the design menu, actions and dialogs the other.
  vel::VelTransMan()->SetDbFileName(Value ? FFiles.LabelTable : std::string());
  vel::TranslateLan = Value ? vel::tlChinese : vel::tlEnglish;
  // The string table is cleared every time and reloaded only for Chinese with a catalogue; a
  // failed load is shown, and the library's default strings remain.
  ClearStringTranslation(HInstance());
  if (Value && !FFiles.Catalogue.empty()) {
    try {
      LoadStringTranslation(HInstance(), FFiles.Catalogue);
    } catch (const Exception& E) {
      Application()->ShowException(E);
    }
  }
  for (TCustomAction* A : FActionList)
    if (auto* D = dynamic_cast<TVelDesignAction*>(A)) D->LoadResCaption();
  UpdateActionTexts();
  FInspector->SetTranslate(Value);

  // The palette's pages in the language shown, the same page kept.
  const int Page = FPaletteTabs->TabIndex();
  for (int I = 0; I < FClassList->Count(); ++I) {
    vel::TVelDesignClassInformation* Info = FClassList->GetClassInfos(I);
    // A page's name in either language is recognised, so switching twice returns to the same page.
    for (const TPage* P : {&StandardPage, &ContainersPage})
      if (Info->Pallete() == P->English || Info->Pallete() == P->Chinese)
        Info->SetPallete(Value ? P->Chinese : P->English);
  }
  FPaletteTabs->Refresh();
  if (Page >= 0 && Page < FPaletteTabs->Tabs()->Count()) FPaletteTabs->SetTabIndex(Page);
  FPaletteTabs->UpdateToolBarPallete();

  if (FChineseSwitch->Checked() != Value) FChineseSwitch->SetChecked(Value);
  UpdateOwnTexts();
  UpdateSelectionStatus();
}

void TDemoWindow::UpdateActionTexts() {
  for (TCustomAction* A : FActionList) {
    // For example, a caption of "保存(&S)" has "(&" at byte 6 and ")" at byte 9, so those four bytes
    // go and "保存" is left.
    std::string Hint = A->Caption();
    // An accelerator written after the text in brackets, "(&C)", goes whole.
    if (const auto At = Hint.find("(&"); At != std::string::npos && At + 3 < Hint.size() && Hint[At + 3] == ')')
      Hint.erase(At, 4);
    Hint = StripHotkey(Hint);
    // A trailing "..." goes too, so "Align..." becomes "Align"; a text of only "..." is kept.
    if (Hint.size() > 3 && Hint.compare(Hint.size() - 3, 3, "...") == 0) Hint.resize(Hint.size() - 3);
    // Any other shortcut adds its text in brackets at the end of the hint.
    if (A->ShortCut() != TShortCut{}) Hint += " (" + ShortCutToText(A->ShortCut()) + ")";
    A->SetHint(Hint);
  }
}

void TDemoWindow::UpdateOwnTexts() {
  // Only the own texts are set here; the class and action texts come from the table and catalogue
  // that SetChinese loads.
  FDesignButton->SetHint(Text("Designing on and off", "设计开关"));
  FSaveAction->SetCaption(Text("&Save", "保存(&S)"));
  FOpenAction->SetCaption(Text("&Open", "打开(&O)"));
  UpdateActionTexts();
  FInspectorTabs->Tabs()->Put(0, Text("Properties", "属性"));
  FInspectorTabs->Tabs()->Put(1, Text("Events", "事件"));
  // Rebuilt so that the "Mouse:" prefix follows the language.
  UpdateMouseStatus();
}

void TDemoWindow::SaveDesign() {
  try {
    // Save and Open use the same file through the center; a throw skips the title change, so the
    // title changes only on success.
    FCenter->SaveToFile(FFiles.DesignFile);
    // The title names the file the design was last saved to or opened from.
    FForm->SetCaption("velstudio demo - " + FFiles.DesignFile);
  } catch (const Exception& E) {
    Application()->ShowException(E);
  }
}

void TDemoWindow::OpenDesign() {
  try {
    FCenter->LoadFromFile(FFiles.DesignFile);
    FForm->SetCaption("velstudio demo - " + FFiles.DesignFile);
    UpdateSelectionStatus();
  } catch (const Exception& E) {
    Application()->ShowException(E);
  }
}

void TDemoWindow::ShowMouse(TObject* Sender, int X, int Y) {
  auto* Over = dynamic_cast<TComponent*>(Sender);
  // A sizer reports for the control it frames.
  if (auto* S = dynamic_cast<vel::TVelSizer*>(Sender); S && S->Control()) Over = S->Control();
  // The name is stored rather than the pointer, so a control deleted later only fails the name
  // lookup in UpdateMouseStatus.
  FMouse = TMouseSpot{X, Y, Over ? Over->Name() : std::string()};
  UpdateMouseStatus();
}

void TDemoWindow::UpdateMouseStatus() {
  std::string Status = Text("Mouse: ", "鼠标：");
  // Before any mouse move there is no spot, and a dash is shown.
  if (!FMouse) {
    Status += "-";
  } else {
    Status += IntToStr(FMouse->X) + ", " + IntToStr(FMouse->Y);
    // A control deleted since is no longer named.
    if (!FMouse->Over.empty() && (FMouse->Over == FStage->Name() || FStage->FindComponent(FMouse->Over)))
      Status += Text(" over ", "，在 ") + FMouse->Over;
  }
  Status = Fitted(FMouseLabel, Status);
  // The caption is written only when its text changes.
  if (Status != FMouseLabel->Caption()) FMouseLabel->SetCaption(Status);
}

std::string TDemoWindow::SelectionText() const {
  std::string Names;
  const vel::TVelSizerList* Sizers = FManager->Sizers();
  // Each sizer frames one selected control; the names are joined with ", " in sizer order, e.g.
  // "EditName, EditMail".
  for (int I = 0; I < Sizers->Count(); ++I)
    if (const vel::TVelSizer* S = Sizers->GetSizers(I); S && S->Control())
      Names += (Names.empty() ? "" : ", ") + S->Control()->Name();
  if (!Names.empty()) return Names;
  // The stage: framed by the stage sizer, or left as the whole selection by a deletion.
  const TComponentList* Common = FCenter->SelCompList();
  if ((FManager->StageSizer() && FManager->StageSizer()->Control() == FStage) ||
      (Common->Count() == 1 && Common->Items(0) == FStage))
    Names = FStage->Name();
  // Empty when nothing is selected; UpdateSelectionStatus shows "nothing" for that.
  return Names;
}

std::string TDemoWindow::Fitted(TLabel* Label, const std::string& Text) {
  // Measures with the label's font on the canvas of a 1 by 1 bitmap, so nothing has to be painted.
  TBitmap Measure(1, 1);
  TCanvas* C = Measure.Canvas();
  C->Font()->Assign(Label->Font());
  const int Room = Label->Width();
  if (C->TextWidth(Text) <= Room) return Text;
  // Whole UTF-8 characters go from the end until the text and an ellipsis fit.
  const std::string Ellipsis = "…";
  std::string Cut = Text;
  // Each outer pass drops one whole character and measures again; if nothing fits, only the
  // ellipsis is returned.
  while (!Cut.empty() && C->TextWidth(Cut + Ellipsis) > Room) {
    while (!Cut.empty()) {
      // Continuation bytes have 10 as their top bits and are dropped up to the byte that starts
      // the character, so a three-byte character goes in one pass.
      const auto Byte = static_cast<unsigned char>(Cut.back());
      Cut.pop_back();
      if ((Byte & 0xC0) != 0x80) break;  // a lead byte or an ASCII character ends the character
    }
  }
  return Cut + Ellipsis;
}

void TDemoWindow::UpdateSelectionStatus() {
  std::string Status;
  // Off while the design button is up; ToggleDesigning calls this after switching.
  if (!FManager->IsDesigning()) {
    Status = Text("Not designing: the controls work as in the application", "未在设计：控件如在应用中一样工作");
  } else {
    const std::string Names = SelectionText();
    Status = Text("Selected: ", "选中：") + (Names.empty() ? std::string(Text("nothing", "无")) : Names);
    const vel::TVelSizerList* Sizers = FManager->Sizers();
    // Bounds are added only for a single selected control; EditName as built gives "  (96, 14, 180
    // x 24)".
    if (Sizers->Count() == 1)
      if (const TControl* C = Sizers->GetSizers(0)->Control()) {
        const TRect B = C->BoundsRect();
        Status += "  (" + IntToStr(B.Left) + ", " + IntToStr(B.Top) + ", " + IntToStr(B.Width()) + " x " +
                  IntToStr(B.Height()) + ")";
      }
  }
  Status = Fitted(FSelectionLabel, Status);
  if (Status != FSelectionLabel->Caption()) FSelectionLabel->SetCaption(Status);
  // The mouse text is refreshed too, since a deletion may have removed the control it names.
  UpdateMouseStatus();
}

}  // namespace demo
