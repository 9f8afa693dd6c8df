#include "velstudio/console/form_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

#include "velstudio/console/design_center.h"
#include "velstudio/console/undo_stack.h"
#include "velstudio/designer/life_watch_p.h"
#include "velstudio/designer/manager.h"
#include "velstudio/platform/rtl/file_replace.h"
#include "velstudio/platform/rtl/filer.h"
#include "velstudio/platform/rtl/objtext.h"
#include "velstudio/platform/rtl/stream.h"
#include "velstudio/platform/rtl/typinfo.h"

namespace vel {

using namespace vel::platform;

namespace {

[[noreturn]] void FailWrite(const std::string& Name, int Error) {
  throw EFCreateError("Cannot create file \"" + Name + "\". " + std::strerror(Error));
}

// Replaces the file whole (a failure leaves an existing file as it was); a
// device or pipe is refused, since a design file is always a regular file.
void ReplaceFile(const std::string& Name, const std::string& Data) {
  if (const int Error = ReplaceFileContents(Name, Data, false); Error != 0) FailWrite(Name, Error);
}

std::string StreamText(TMemoryStream& S) {
  return std::string(reinterpret_cast<const char*>(S.Memory()), std::size_t(S.Size()));
}

// The children the stage streams, the library's own left out.
std::vector<TComponent*> DesignedChildren(TWinControl* Stage) {
  std::vector<TComponent*> Children;
  Stage->GetChildren([&Children](TComponent* C) { Children.push_back(C); }, Stage);
  std::erase_if(Children, [](TComponent* C) { return IsVelDesignCtrl(C); });
  return Children;
}

// The stage's own values that a file carries over: not its identity, place
// or visibility, which belong to the host.
bool IsStageValue(PPropInfo P) {
  for (const char* Skip :
       {"Name", "Left", "Top", "Align", "Anchors", "Visible", "Enabled", "TabOrder", "TabStop", "Tag", "Parent"})
    if (SameText(P->Name, Skip)) return false;
  return P->GetProc && P->SetProc && P->PropType->Kind != tkClass && P->PropType->Kind != tkMethod;
}

}  // namespace

TVelFormFileFormat FormFileFormatOf(const std::string& FileName) {
  const std::string Ext = LowerCase(std::filesystem::path(FileName).extension().string());
  return Ext == ".txt" || Ext == ".dfm" ? fffText : fffBinary;
}

void SaveStageToFile(TVelDesignManager* Manager, const std::string& FileName) {
  TWinControl* Stage = Manager ? Manager->DesignStage() : nullptr;
  if (!Stage) throw EInvalidOperation("There is no design stage to save");
  TMemoryStream Image;
  {
    // The stage's image as the writer makes a root's, with only the designed children.
    TWriter Writer(&Image);
    Writer.SetIgnoreEvents(true);
    Writer.SetRoot(Stage);
    Writer.SetLookupRoot(Stage);
    Writer.WriteSignature();
    Writer.WriteStr(Stage->ClassName());
    Writer.WriteStr(Stage->Name());
    Writer.WriteProperties(Stage);
    Writer.WriteListEnd();
    for (TComponent* C : DesignedChildren(Stage)) Writer.WriteComponent(C);
    Writer.WriteListEnd();
  }
  std::string Data = StreamText(Image);
  if (FormFileFormatOf(FileName) == fffText) {
    Image.SetPosition(0);
    TMemoryStream Text;
    ObjectBinaryToText(&Image, &Text);
    Data = StreamText(Text);
  }
  ReplaceFile(FileName, Data);
}

void LoadStageFromFile(TVelDesignManager* Manager, const std::string& FileName) {
  TWinControl* Stage = Manager ? Manager->DesignStage() : nullptr;
  if (!Stage) throw EInvalidOperation("There is no design stage to load into");
  std::string Data;
  {
    std::ifstream In(FileName, std::ios::binary);
    std::error_code Ec;
    if (!In || std::filesystem::is_directory(FileName, Ec))
      throw EFOpenError("Cannot open file \"" + FileName + "\". " + std::strerror(errno ? errno : ENOENT));
    std::ostringstream Buffer;
    Buffer << In.rdbuf();
    if (In.bad()) throw EFOpenError("Cannot read file \"" + FileName + "\"");
    Data = Buffer.str();
  }
  auto Named = [&FileName](const Exception& E) { return FileName + ": " + E.Message(); };
  TMemoryStream Binary;
  if (Data.compare(0, sizeof FilerSignature, FilerSignature, sizeof FilerSignature) == 0) {
    Binary.WriteBuffer(Data.data(), std::int64_t(Data.size()));
  } else {
    TMemoryStream Text;
    Text.WriteBuffer(Data.data(), std::int64_t(Data.size()));
    Text.SetPosition(0);
    try {
      ObjectTextToBinary(&Text, &Binary);
    } catch (const EParserError& E) {
      throw EParserError(Named(E));
    } catch (const EFilerError& E) {
      throw EReadError(Named(E));
    }
  }
  // The whole file is read into a scratch stage of the stage's class first:
  // nothing of the real stage is touched until it has been read whole.
  Binary.SetPosition(0);
  std::unique_ptr<TComponent> Scratch(Stage->ClassType()->CreateComponent(nullptr));
  try {
    TReader Reader(&Binary, 4096);
    Reader.SetIgnoreEvents(true);
    Reader.ReadRootComponent(Scratch.get());
  } catch (const EClassNotFound& E) {
    throw EClassNotFound(Named(E));
  } catch (const Exception& E) {
    throw EReadError(Named(E));
  }
  // The newcomers' names must not be held by what stays on the stage (the
  // library's own components, which are not replaced).
  std::vector<TComponent*> Old;
  for (int I = 0; I < Stage->ComponentCount(); ++I)
    if (!IsVelDesignCtrl(Stage->Components(I))) Old.push_back(Stage->Components(I));
  for (int I = 0; I < Scratch->ComponentCount(); ++I) {
    TComponent* Held = Stage->FindComponent(Scratch->Components(I)->Name());
    if (Held && IsVelDesignCtrl(Held))
      throw EReadError(FileName + ": A component named " + Held->Name() + " already exists");
  }
  // From here on nothing can fail on the file's account.
  TLifeWatch Watch{Manager};
  if (TVelUndoStack* Stack = Manager->UndoStack()) Stack->SuspendRecording();
  Manager->DeselectAll();
  {
    TComponentList Doomed(false);
    for (TComponent* C : Old) Doomed.Add(C);
    while (Doomed.Count() > 0) {
      TComponent* C = Doomed.Items(Doomed.Count() - 1);
      Doomed.Delete(Doomed.Count() - 1);
      delete C;
    }
  }
  // The read components move over: owners first, then the top controls'
  // parent, in the scratch stage's order.
  auto* ScratchControl = dynamic_cast<TWinControl*>(Scratch.get());
  std::vector<TComponent*> Moving;
  for (int I = 0; I < Scratch->ComponentCount(); ++I) Moving.push_back(Scratch->Components(I));
  std::vector<std::pair<TControl*, int>> Top;  // the scratch stage's controls, in order
  if (ScratchControl)
    for (int I = 0; I < ScratchControl->ControlCount(); ++I) Top.emplace_back(ScratchControl->Controls(I), I);
  // On the stage first, so that each has its window when the manager takes it in.
  for (auto& [C, Pos] : Top) C->SetParent(Stage);
  for (TComponent* C : Moving) {
    Scratch->RemoveComponent(C);
    Stage->InsertComponent(C);
  }
  for (PPropInfo P : GetPropList(Scratch.get()))
    if (IsStageValue(P) && GetPropInfo(Stage->ClassInfo(), P->Name) == P) P->SetProc(Stage, P->GetProc(Scratch.get()));
  Scratch.reset();
  if (!Watch.Alive(Manager)) return;
  if (TVelUndoStack* Stack = Manager->UndoStack()) {
    Stack->ResumeRecording();
    Stack->Clear();
  }
  Manager->HookWaitingControls();
  TComponentList Selection(false);
  Selection.Add(Stage);
  if (TVelDesignCenter* Center = Manager->ConsoleCenter()) {
    Center->SetSelCompList(&Selection);
    Center->Refresh();
  } else {
    Manager->SetSelectedComps(&Selection);
  }
}

}  // namespace vel
