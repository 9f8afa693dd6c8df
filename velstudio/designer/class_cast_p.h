// A cheap downcast for the loops over thousands of selected components.
#pragma once

#include <type_traits>

#include "velstudio/platform/rtl/component.h"

namespace vel {

/// The component as a T, told by its class record: none for none, for a
/// component of another class and for one being destroyed. A dynamic_cast
/// walks the whole class tree, virtual bases included, which costs more than
/// the work done with most controls of a selection. T derives from
/// TComponent without a virtual base.
template <class T>
T* ClassCast(platform::TComponent* C) {
  static_assert(std::is_base_of_v<platform::TComponent, T>);
  if (!C || !C->InheritsFrom(T::StaticClass()) || C->ComponentState().Contains(platform::csDestroying)) return nullptr;
  return static_cast<T*>(C);
}

}  // namespace vel
