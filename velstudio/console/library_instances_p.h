// Components that exist once in the library (the position dialogs, the
// shared actions of the default design popup menu): made on first use and
// destroyed when the library unloads. One that the application destroys
// meanwhile drops out and is made again at its next use.
#pragma once

#include "velstudio/platform/controls/forms.h"
#include "velstudio/platform/rtl/component.h"
#include "velstudio/platform/win/windows.h"

namespace vel::detail {

class TLibraryInstances {
 public:
  TLibraryInstances() {
    // The single instances the components reach while they are destroyed
    // exist before this holder, so they are destroyed after it.
    platform::Screen();
    platform::Mouse();
    platform::GetCapture();
  }
  ~TLibraryInstances() {
    while (FList.Count() > 0) {
      platform::TComponent* C = FList.Extract(FList.Items(FList.Count() - 1));
      if (C && !C->ComponentState().Contains(platform::csDestroying)) delete C;
    }
  }
  TLibraryInstances(const TLibraryInstances&) = delete;
  TLibraryInstances& operator=(const TLibraryInstances&) = delete;

  /// The instance of exactly that class, or none.
  platform::TComponent* Find(platform::TClass Class) const {
    for (int I = 0; I < FList.Count(); ++I)
      if (platform::TComponent* C = FList.Items(I); C && C->ClassType() == Class) return C;
    return nullptr;
  }
  template <class T>
  T* Get() {
    if (auto* Found = static_cast<T*>(Find(T::StaticClass()))) return Found;
    auto* Made = new T(nullptr);
    FList.Add(Made);
    return Made;
  }

 private:
  platform::TComponentList FList{false};
};

}  // namespace vel::detail
