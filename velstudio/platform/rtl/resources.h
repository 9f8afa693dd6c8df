// Resources compiled into the library: bitmaps and the string table, found by
// name, and translations of the string table loaded from files.
//
// The build embeds every file under the repository's resources/ folder: PNG
// pictures as bitmaps named after their files, and the string table from a
// gettext catalogue whose entries name their strings in msgctxt:
//
//   msgctxt "sMenuCopy"
//   msgid "&Copy"
//   msgstr ""
//
// A host hands LoadStringTranslation a catalogue (.po) written by a
// translator from that template; from then on every LoadResString reads the
// translated text, falling back to the library's own text for a string the
// catalogue leaves untranslated.
#pragma once

#include "velstudio/export.h"

#include <memory>
#include <string>
#include <string_view>

#include "velstudio/platform/rtl/stream.h"
#include "velstudio/platform/rtl/sysutils.h"

namespace vel::platform {

/// A resource that the module does not hold.
VEL_DECLARE_EXCEPTION(EResNotFound, Exception);

enum TResourceType {
  rtBitmap,       // a PNG picture
  rtStringTable,  // a gettext catalogue of named strings
  rtData          // any other bytes
};

/// \brief A set of resources compiled into a binary, and the translation of
/// its string table that is in force.
class VEL_EXPORT TResourceModule {
 public:
  struct TEntry {
    std::string_view Name;
    TResourceType Type;
    const unsigned char* Data;
    std::size_t Size;
  };

  TResourceModule(const TEntry* Entries, std::size_t Count);
  ~TResourceModule();
  TResourceModule(const TResourceModule&) = delete;
  TResourceModule& operator=(const TResourceModule&) = delete;

  /// The bytes of the resource of that type and name (ASCII case ignored);
  /// an empty view (with a null data pointer) when there is none.
  std::string_view Find(std::string_view Name, TResourceType Type) const;
  /// The names of the resources of a type, in the order they were compiled in.
  std::vector<std::string> Names(TResourceType Type) const;

  /// The string of that name: its translation when a catalogue is loaded and
  /// translates it, else the module's own text. EResNotFound when neither
  /// knows the name.
  std::string LoadString(std::string_view Name) const;
  /// Reads a translated catalogue and puts it in force, replacing the one in
  /// force before. A file that cannot be opened raises EFOpenError, a
  /// malformed one EParserError naming the file and line; the catalogue in
  /// force stays then.
  void LoadTranslation(const std::string& FileName);
  /// As LoadTranslation, from the catalogue's text; Origin names it in errors.
  void LoadTranslationText(std::string_view Text, const std::string& Origin);
  /// Back to the module's own strings.
  void ClearTranslation();
  bool HasTranslation() const { return FTranslation != nullptr; }

 private:
  class TCatalog;
  const TCatalog& Own() const;

  const TEntry* FEntries;
  std::size_t FCount;
  mutable std::unique_ptr<TCatalog> FOwn;  // the module's string table, parsed on first use
  std::unique_ptr<TCatalog> FTranslation;
};

/// The handle of a resource module.
using HINSTANCE = TResourceModule*;

/// The library's own resources (defined by the source the build generates from resources/).
VEL_EXPORT HINSTANCE HInstance();

/// The string resource Name of the module (see TResourceModule::LoadString).
/// Read it at every use: a translation may have come into force since.
VEL_EXPORT std::string LoadResString(HINSTANCE Instance, std::string_view Name);
/// Puts a translated catalogue of the module's string table in force (see
/// TResourceModule::LoadTranslation).
VEL_EXPORT void LoadStringTranslation(HINSTANCE Instance, const std::string& FileName);
/// Back to the module's own strings.
VEL_EXPORT void ClearStringTranslation(HINSTANCE Instance);

/// \brief A read-only stream over a resource's bytes.
class VEL_EXPORT TResourceStream : public TCustomMemoryStream {
  VEL_CLASS(TResourceStream, TCustomMemoryStream)
  /// EResNotFound when the module holds no resource of that type and name.
  TResourceStream(HINSTANCE Instance, std::string_view Name, TResourceType Type);

  /// A resource cannot be written: EStreamError.
  std::int64_t Write(const void* Buffer, std::int64_t Count) override;
};

}  // namespace vel::platform
