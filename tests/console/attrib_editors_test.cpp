// The attribute-editor registry: which editor a component gets, how it is
// made, and what bad registrations do.
#include "velstudio/console/attrib_editors.h"

#include <gtest/gtest.h>

#include <string>

#include "support/test_designer.h"
#include "velstudio/console/VelAttribEditors.h"
#include "velstudio/platform/rtl/sysutils.h"

using namespace vel::platform;
using namespace vel;

namespace {

// Each test works on its own classes: the registry lives as long as the process.
#define TEST_COMPONENT(Name, Parent) \
  class Name : public Parent {       \
    VEL_CLASS(Name, Parent)          \
    using Parent::Parent;            \
  };                                 \
  VEL_IMPLEMENT_CLASS(Name, "Tests")

// The BaseFirst/DerivedFirst and BaseLater/DerivedLater classes form two-level families, so lookup
// is checked on a class that has both its own registration and one for its ancestor.
TEST_COMPONENT(TBaseFirst, TComponent);
TEST_COMPONENT(TDerivedFirst, TBaseFirst);
TEST_COMPONENT(TBaseLater, TComponent);
TEST_COMPONENT(TDerivedLater, TBaseLater);
TEST_COMPONENT(TTwice, TComponent);
TEST_COMPONENT(TWrongKind, TComponent);
TEST_COMPONENT(TMade, TComponent);
TEST_COMPONENT(TUnregistered, TComponent);

/// An attribute editor that names itself in its one verb.
template <int Id>
class TNamedEditor : public TVelCompAttribEditor {
  // Each Id gives a separate class with its own verb, so a test can tell which editor a lookup
  // produced.
  VEL_CLASS(TNamedEditor, TVelCompAttribEditor)
  using TVelCompAttribEditor::TVelCompAttribEditor;
  int GetVerbCount() override { return 1; }
  std::string GetVerb(int) override { return "Editor" + std::to_string(Id); }
};
// Every instantiation's class record has the same name, so the verb text is the only thing that
// tells them apart.
template <int Id>
constinit const TClassRec TNamedEditor<Id>::ClassRecord = MakeClassRec<TNamedEditor<Id>>("TNamedEditor", "Tests");

// Looks up with no designer and returns the editor's first verb, or "none" when no editor comes
// back.
std::string VerbOf(TComponent* C) {
  TInterfaceRef<IVelAttribEditor> Editor = GetVelComponentAttribEditor(C, nullptr);
  return Editor ? Editor->GetVerb(0) : std::string("none");
}

TEST(AttribEditors, TheMostDerivedRegisteredClassWinsWhateverTheOrderOfRegistration) {
  // Base class registered first in one family, last in the other.
  RegisterVelComponentAttribEditor(TBaseFirst::StaticClass(), ComponentEditorClass<TNamedEditor<1>>());
  RegisterVelComponentAttribEditor(TDerivedFirst::StaticClass(), ComponentEditorClass<TNamedEditor<2>>());
  // TDerivedLater is registered before its base, and it must still get Editor3 after TBaseLater
  // registers Editor4.
  RegisterVelComponentAttribEditor(TDerivedLater::StaticClass(), ComponentEditorClass<TNamedEditor<3>>());
  RegisterVelComponentAttribEditor(TBaseLater::StaticClass(), ComponentEditorClass<TNamedEditor<4>>());
  TBaseFirst BaseFirst(nullptr);
  TDerivedFirst DerivedFirst(nullptr);
  TBaseLater BaseLater(nullptr);
  TDerivedLater DerivedLater(nullptr);
  const std::pair<TComponent*, const char*> Cases[] = {
      {&BaseFirst, "Editor1"},
      {&DerivedFirst, "Editor2"},
      {&BaseLater, "Editor4"},
      {&DerivedLater, "Editor3"},
  };
  // The class name is streamed into the message so a failing case shows which component it was.
  for (const auto& [Component, Verb] : Cases) EXPECT_EQ(VerbOf(Component), Verb) << Component->ClassName();
}

TEST(AttribEditors, TheLaterRegistrationForOneClassWins) {
  TTwice C(nullptr);
  RegisterVelComponentAttribEditor(TTwice::StaticClass(), ComponentEditorClass<TNamedEditor<5>>());
  EXPECT_EQ(VerbOf(&C), "Editor5");
  // Registering the same class again replaces the first editor.
  RegisterVelComponentAttribEditor(TTwice::StaticClass(), ComponentEditorClass<TNamedEditor<6>>());
  EXPECT_EQ(VerbOf(&C), "Editor6");
}

TEST(AttribEditors, NoEditorWithoutAFittingRegistrationOrWithoutAComponent) {
  TUnregistered C(nullptr);
  EXPECT_FALSE(GetVelComponentAttribEditor(&C, nullptr));
  // A null component gives back an empty reference instead of throwing.
  EXPECT_FALSE(GetVelComponentAttribEditor(nullptr, nullptr));
}

TEST(AttribEditors, TheEditorIsMadeForTheComponentAndTheDesignerWithItsDefaults) {
  RegisterVelComponentAttribEditor(TMade::StaticClass(), ComponentEditorClass<TVelCompAttribEditor>());
  TMade C(nullptr);
  TInterfaceRef<IDesigner> Designer(new fixture::TTestDesigner(&C));
  TInterfaceRef<IVelAttribEditor> Editor = GetVelComponentAttribEditor(&C, Designer.Get());
  ASSERT_TRUE(Editor);
  EXPECT_EQ(Editor->GetComponent(), &C);
  // The editor holds the very designer reference that was passed to the lookup.
  EXPECT_EQ(Editor->GetDesigner(), Designer);
  EXPECT_TRUE(Editor->GetDefaultEvoke());
  EXPECT_EQ(Editor->GetVerbCount(), 0);
  // The hooks are for descendants; the base's run without effect.
  Editor->LaunchPropertyDialog();
  Editor->StartEmbedEdit();
  Editor->EndEmbedEdit();
  // Each lookup makes a new editor.
  EXPECT_NE(GetVelComponentAttribEditor(&C, nullptr).Get(), Editor.Get());
}

TEST(AttribEditors, AnEditorClassOfAnotherKindFailsAtLookup) {
  // The registration is accepted even though TComponentEditor is not an attribute editor; the kind
  // is checked only when an editor is made.
  RegisterVelComponentAttribEditor(TWrongKind::StaticClass(), ComponentEditorClass<TComponentEditor>());
  TWrongKind C(nullptr);
  EXPECT_THROW(GetVelComponentAttribEditor(&C, nullptr), EInvalidCast);
}

TEST(AttribEditors, RegistrationNeedsAComponentClassAndAnEditorClass) {
  TUnregistered C(nullptr);
  EXPECT_THROW(RegisterVelComponentAttribEditor(nullptr, ComponentEditorClass<TVelCompAttribEditor>()),
               EArgumentException);
  // TPersistent is not a component class, so it is refused like a null class.
  EXPECT_THROW(
      RegisterVelComponentAttribEditor(TPersistent::StaticClass(), ComponentEditorClass<TVelCompAttribEditor>()),
      EArgumentException);
  // A null editor class is refused as well.
  EXPECT_THROW(RegisterVelComponentAttribEditor(TUnregistered::StaticClass(), nullptr), EArgumentException);
  // Nothing was registered by the failed calls.
  EXPECT_FALSE(GetVelComponentAttribEditor(&C, nullptr));
}

}  // namespace
