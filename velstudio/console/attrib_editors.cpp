#include "velstudio/console/attrib_editors.h"

#include <vector>

#include "velstudio/platform/rtl/class_registry.h"
#include "velstudio/platform/rtl/sysutils.h"

namespace vel {

using namespace vel::platform;

VEL_IMPLEMENT_CLASS(TVelCompAttribEditor, "VelAttribEditors");

TVelCompAttribEditor::TVelCompAttribEditor(TComponent* AComponent, IDesigner* ADesigner)
    : TComponentEditor(AComponent, ADesigner) {}

namespace {

// The registrations, kept for the life of the library.
TClassRegistry<TComponentEditorClass>& AttribEditors() {
  static TClassRegistry<TComponentEditorClass> Registry;
  return Registry;
}

}  // namespace

void RegisterVelComponentAttribEditor(TComponentClass ComponentClass, TComponentEditorClass EditorClass) {
  if (!ComponentClass || !ComponentClass->InheritsFrom(TComponent::StaticClass()))
    throw EArgumentException("An attribute editor needs a component class");
  if (!EditorClass) throw EArgumentException("An attribute editor needs an editor class");
  AttribEditors().Add(ComponentClass, EditorClass);
}

TInterfaceRef<IVelAttribEditor> GetVelComponentAttribEditor(TComponent* Component, IDesigner* Designer) {
  if (!Component) return nullptr;
  // The most derived registered class wins; the latest registration wins a tie.
  const TComponentEditorClass* Found = AttribEditors().Find(Component->ClassType());
  if (!Found) return nullptr;
  const TComponentEditorClass EditorClass = *Found;
  // Held as a component editor first, so that a wrong kind is freed when the cast fails.
  TInterfaceRef<IComponentEditor> Editor(static_cast<IComponentEditor*>(EditorClass->Create(Component, Designer)));
  auto* AttribEditor = dynamic_cast<TVelCompAttribEditor*>(Editor.Get());
  if (!AttribEditor) throw EInvalidCast(EditorClass->ClassName() + " is not an attribute editor");
  return TInterfaceRef<IVelAttribEditor>(static_cast<IVelAttribEditor*>(AttribEditor));
}

}  // namespace vel
