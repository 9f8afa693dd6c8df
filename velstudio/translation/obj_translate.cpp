/*
 * Defines the identifier hooks declared in the header. Each one copies Src into Dest and ignores
 * the type information, so a text passes through unchanged in both directions and the order of
 * calls never matters.
 */
#include "velstudio/translation/obj_translate.h"

namespace vel {

using platform::PTypeInfo;

void TranslateEnumValue(PTypeInfo, const std::string& Src, std::string& Dest) { Dest = Src; }
void TranslateObjectName(PTypeInfo, const std::string& Src, std::string& Dest) { Dest = Src; }
void TranslateClassName(PTypeInfo, const std::string& Src, std::string& Dest) { Dest = Src; }
void TranslatePropertyName(PTypeInfo, const std::string& Src, std::string& Dest) { Dest = Src; }

void TranslateToEnumValue(PTypeInfo, const std::string& Src, std::string& Dest) { Dest = Src; }
void TranslateToObjectName(PTypeInfo, const std::string& Src, std::string& Dest) { Dest = Src; }
void TranslateToClassName(PTypeInfo, const std::string& Src, std::string& Dest) { Dest = Src; }
void TranslateToPropertyName(PTypeInfo, const std::string& Src, std::string& Dest) { Dest = Src; }

}  // namespace vel
