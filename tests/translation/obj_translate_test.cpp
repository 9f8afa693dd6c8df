// The identifier hooks of the value texts pass every text through unchanged.
#include "velstudio/translation/obj_translate.h"

#include <gtest/gtest.h>

#include <string>

#include "velstudio/platform/controls/controls.h"
#include "velstudio/translation/ObjTranslate.h"

using namespace vel::platform;
using namespace vel;

namespace {

using THook = void (*)(PTypeInfo, const std::string&, std::string&);

// Each of the eight hooks is run with every type, including none, and every text. Dest starts as
// "stale", so a hook that leaves it untouched fails the check.
TEST(ObjTranslate, EveryHookGivesBackWhatItGets) {
  const struct {
    const char* Name;
    THook Hook;
  } Hooks[] = {
      {"TranslateEnumValue", &TranslateEnumValue},     {"TranslateObjectName", &TranslateObjectName},
      {"TranslateClassName", &TranslateClassName},     {"TranslatePropertyName", &TranslatePropertyName},
      {"TranslateToEnumValue", &TranslateToEnumValue}, {"TranslateToObjectName", &TranslateToObjectName},
      {"TranslateToClassName", &TranslateToClassName}, {"TranslateToPropertyName", &TranslateToPropertyName},
  };
  const PTypeInfo Types[] = {nullptr, TypeInfo<TAlign>(), TypeInfo<TFont*>(), TypeInfo<TCursor>()};
  // The texts are an empty string, an identifier, a Chinese label, a dotted component name, and a
  // bracketed class with spaces around it.
  const std::string Texts[] = {"", "alClient", "客户区", "Form1.Button1", " [TFont] "};
  for (const auto& H : Hooks)
    for (PTypeInfo T : Types)
      for (const std::string& Src : Texts) {
        std::string Dest = "stale";
        H.Hook(T, Src, Dest);
        EXPECT_EQ(Dest, Src) << H.Name;
        // Src and Dest may be one string.
        std::string Same = Src;
        // Calling with one string as both Src and Dest must still leave the text unchanged.
        H.Hook(T, Same, Same);
        EXPECT_EQ(Same, Src) << H.Name;
      }
}

}  // namespace
