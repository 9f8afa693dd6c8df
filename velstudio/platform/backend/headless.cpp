/*
 * Installs backends: UseHeadlessBackend reuses a current headless backend or installs a new one,
 * and CreateDefaultBackend picks X11 or headless from the environment.
 */
#include "velstudio/platform/backend/headless.h"

#include <cstdlib>
#include <string_view>

#include "velstudio/platform/backend/x11.h"

namespace vel::platform {

THeadlessBackend& UseHeadlessBackend() {
  if (THeadlessBackend* Current = HeadlessBackend()) return *Current;
  auto Made = std::make_unique<THeadlessBackend>();
  THeadlessBackend& Ref = *Made;
  SetBackend(std::move(Made));
  return Ref;
}

THeadlessBackend* HeadlessBackend() { return dynamic_cast<THeadlessBackend*>(CurrentBackend()); }

std::unique_ptr<TBackend> CreateDefaultBackend() {
  const char* Choice = std::getenv("VELSTUDIO_BACKEND");
  std::string_view Wanted = Choice ? Choice : "";
  // With VELSTUDIO_BACKEND unset and DISPLAY set, X11 is tried; "headless" never tries X11; if X11
  // fails to open, headless is used.
  if (Wanted != "headless" && (Wanted == "x11" || std::getenv("DISPLAY")))
    if (auto X = CreateX11Backend()) return X;
  return std::make_unique<THeadlessBackend>();
}

}  // namespace vel::platform
