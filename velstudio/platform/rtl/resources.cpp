/*
 * Serves resources from a table of entries fixed at construction, and strings from the module's
 * own string table or a translation catalogue. Find looks up raw bytes by type and name, and
 * TResourceStream copies them into a read-only memory stream. Own parses every string-table entry
 * into one catalogue on first use and caches it in FOwn. LoadString checks FTranslation, when one
 * is loaded, before that cached table. The free functions forward to a module handle, and each
 * treats a null handle in its own way.
 */
#include "velstudio/platform/rtl/resources.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "velstudio/platform/rtl/po_catalog_p.h"

namespace vel::platform {

VEL_IMPLEMENT_CLASS(TResourceStream, "Classes");

// Defines the header's forward-declared nested catalogue type by taking over a parsed TPoCatalog
// through a move.
class TResourceModule::TCatalog : public detail::TPoCatalog {
 public:
  explicit TCatalog(detail::TPoCatalog&& C) : detail::TPoCatalog(std::move(C)) {}
};

namespace {

// Only feeds the not-found message; rtData and any unlisted value both read as "data".
const char* TypeName(TResourceType Type) {
  switch (Type) {
    case rtBitmap:
      return "bitmap";
    case rtStringTable:
      return "string table";
    default:
      return "data";
  }
}

// The directory test comes first so that a directory gives its own message. Ec swallows filesystem
// errors, so a missing file falls through to the ifstream check, which reports strerror(errno).
// bad() catches a failure part-way through the read.
std::string ReadWholeFile(const std::string& FileName) {
  std::error_code Ec;
  if (std::filesystem::is_directory(FileName, Ec))
    throw EFOpenError("Cannot open file \"" + FileName + "\". It is a directory");
  std::ifstream In(FileName, std::ios::binary);
  if (!In) throw EFOpenError("Cannot open file \"" + FileName + "\". " + std::string(std::strerror(errno)));
  std::string Text((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
  if (In.bad()) throw EFOpenError("Cannot read file \"" + FileName + "\"");
  return Text;
}

}  // namespace

// ============================================================ TResourceModule

TResourceModule::TResourceModule(const TEntry* Entries, std::size_t Count) : FEntries(Entries), FCount(Count) {}

TResourceModule::~TResourceModule() = default;

// Linear scan, so with duplicate names of one type the earliest entry wins. A miss returns a
// default view whose data() is null, which callers test.
std::string_view TResourceModule::Find(std::string_view Name, TResourceType Type) const {
  for (std::size_t I = 0; I < FCount; ++I) {
    const TEntry& E = FEntries[I];
    if (E.Type == Type && SameText(E.Name, Name))
      return std::string_view(reinterpret_cast<const char*>(E.Data), E.Size);
  }
  return {};
}

std::vector<std::string> TResourceModule::Names(TResourceType Type) const {
  std::vector<std::string> Out;
  for (std::size_t I = 0; I < FCount; ++I)
    if (FEntries[I].Type == Type) Out.emplace_back(FEntries[I].Name);
  return Out;
}

// FOwn is mutable so this const method can parse once and cache. Each entry gets a newline
// appended so that adjacent tables split on a line boundary.
const TResourceModule::TCatalog& TResourceModule::Own() const {
  if (!FOwn) {
    // Every string table compiled into the module is one catalogue of names.
    std::string Text;
    for (std::size_t I = 0; I < FCount; ++I)
      if (FEntries[I].Type == rtStringTable)
        Text.append(reinterpret_cast<const char*>(FEntries[I].Data), FEntries[I].Size).append("\n");
    FOwn = std::make_unique<TCatalog>(detail::TPoCatalog::Parse(Text, "the library's string table"));
  }
  return *FOwn;
}

// Lookup order: the translation by name, then the translation by the own table's source text, then
// the own text. A name that only the translation knows still resolves, and EResNotFound is raised
// only when no step matches.
std::string TResourceModule::LoadString(std::string_view Name) const {
  const std::string* Source = Own().SourceOf(Name);
  if (FTranslation) {
    if (const std::string* T = FTranslation->TranslationOf(Name)) return *T;
    if (Source)
      if (const std::string* T = FTranslation->TranslationOfSource(*Source)) return *T;
  }
  if (!Source) throw EResNotFound("Resource string " + std::string(Name) + " not found");
  return *Source;
}

void TResourceModule::LoadTranslation(const std::string& FileName) {
  LoadTranslationText(ReadWholeFile(FileName), FileName);
}

// The catalogue is parsed completely before being assigned, so a parse exception leaves the
// translation in force unchanged.
void TResourceModule::LoadTranslationText(std::string_view Text, const std::string& Origin) {
  FTranslation = std::make_unique<TCatalog>(detail::TPoCatalog::Parse(Text, Origin));
}

void TResourceModule::ClearTranslation() { FTranslation.reset(); }

// A null handle raises EResNotFound, LoadStringTranslation raises EInvalidOperation on one, and
// ClearStringTranslation ignores one.
std::string LoadResString(HINSTANCE Instance, std::string_view Name) {
  if (!Instance) throw EResNotFound("Resource string " + std::string(Name) + " not found: no module");
  return Instance->LoadString(Name);
}

void LoadStringTranslation(HINSTANCE Instance, const std::string& FileName) {
  if (!Instance) throw EInvalidOperation("No resource module to translate");
  Instance->LoadTranslation(FileName);
}

void ClearStringTranslation(HINSTANCE Instance) {
  if (Instance) Instance->ClearTranslation();
}

// ============================================================ TResourceStream

TResourceStream::TResourceStream(HINSTANCE Instance, std::string_view Name, TResourceType Type) {
  const std::string_view Data = Instance ? Instance->Find(Name, Type) : std::string_view();
  // Tests data() rather than empty(), so a found entry of size zero with a non-null pointer still
  // counts as found.
  if (!Data.data())
    throw EResNotFound(std::string("Resource ") + std::string(Name) + " (" + TypeName(Type) + ") not found");
  // The stream holds its own copy of the bytes, and its position starts at 0.
  FData.assign(Data.begin(), Data.end());
}

std::int64_t TResourceStream::Write(const void*, std::int64_t) { throw EStreamError("A resource cannot be written"); }

}  // namespace vel::platform
