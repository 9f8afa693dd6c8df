// Saving and loading a designed stage: the stage and its designed components
// as one component image, in the standard binary form or its text form, so
// that the streaming tools of the platform's world (and velstream) read it.
#pragma once

#include "velstudio/export.h"

#include <string>

namespace vel {

class TVelDesignManager;

/// How a stage file is written.
enum TVelFormFileFormat { fffBinary, fffText };

/// The format a file name asks for: the text form for ".txt" and ".dfm"
/// (ASCII case ignored), else the binary form.
VEL_EXPORT TVelFormFileFormat FormFileFormatOf(const std::string& FileName);

/// Writes Manager's stage with its designed components (the components it
/// owns except the library's own design components) as one image, in the
/// format the file name asks for. Event handlers are not written. The file is
/// replaced only by a complete one (EFCreateError naming the file and the
/// reason otherwise); a manager without a stage writes nothing
/// (EInvalidOperation).
VEL_EXPORT void SaveStageToFile(TVelDesignManager* Manager, const std::string& FileName);

/// Replaces the designed components of Manager's stage with those of the
/// file (binary or text form, told by its content) and takes the stage's own
/// stored values (size, caption, colour; not its name, place, alignment or
/// visibility). The whole file is read and checked first: a file that
/// cannot be opened (EFOpenError), is damaged (EReadError, EParserError),
/// names an unknown class (EClassNotFound) or a component whose name the
/// stage's own components hold (EReadError) leaves the stage exactly as it
/// was. Designing goes on with the stage selected; the undo steps are dropped.
VEL_EXPORT void LoadStageFromFile(TVelDesignManager* Manager, const std::string& FileName);

}  // namespace vel
