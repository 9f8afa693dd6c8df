#include "velstudio/console/wyn_clipbrd_utils.h"

#include <cstring>
#include <limits>
#include <memory>
#include <string>

#include "velstudio/console/component_block_p.h"
#include "velstudio/platform/controls/controls.h"
#include "velstudio/platform/rtl/filer.h"
#include "velstudio/platform/rtl/objtext.h"
#include "velstudio/platform/rtl/stream.h"
#include "velstudio/utils/wyn_sys_utils.h"

namespace vel {

using namespace vel::platform;

VEL_IMPLEMENT_CLASS(TWynClipboard, "WynClipbrdUtils");

const UINT CF_VELCOMPONENTS = RegisterClipboardFormat("VEL Components");

namespace {

/// Appends the image of Component (and, with IncludeChildren, those of its
/// child controls) to Block, and its text form to Text. The text form is an
/// extra: when an image has none, TextOk turns false and the copy goes on.
void WriteEntry(TComponent* Component, bool IncludeChildren, TMemoryStream& Block, TMemoryStream& Text, bool& TextOk) {
  const std::int64_t Start = Block.Position();
  {
    TWriter Writer(&Block);
    Writer.SetIgnoreEvents(true);
    Writer.WriteDescendent(Component, nullptr);
  }
  if (TextOk) {
    Block.SetPosition(Start);
    try {
      ObjectBinaryToText(&Block, &Text);
    } catch (const Exception&) {
      TextOk = false;
    }
  }
  Block.SetPosition(Block.Size());
  if (!IncludeChildren) return;
  if (auto* Container = dynamic_cast<TWinControl*>(Component))
    for (int I = 0; I < Container->ControlCount(); ++I) WriteEntry(Container->Controls(I), true, Block, Text, TextOk);
}

/// The component a reference outside a pasted image names: "Name" among the
/// components of Owner, "Holder.Name" inside a holder that is Owner, one of
/// Owner's owners, a component of Owner or one of the application's forms.
TComponent* FindPastedReference(const std::string& Ref, TComponent* Owner) {
  const std::size_t Dot = Ref.find('.');
  if (Dot == std::string::npos) return Owner ? Owner->FindComponent(Ref) : nullptr;
  const std::string Head = Ref.substr(0, Dot);
  TComponent* Holder = nullptr;
  for (TComponent* O = Owner; O && !Holder; O = O->Owner())
    if (SameText(O->Name(), Head)) Holder = O;
  if (!Holder && Owner) Holder = Owner->FindComponent(Head);
  if (!Holder) Holder = CnNameToForm(Head);
  return Holder ? Holder->FindComponent(Ref.substr(Dot + 1)) : nullptr;
}

/// Moves Control, a new child of Parent, from its stored position by steps
/// of (LeftStep, TopStep) until no child of Parent sits exactly there. With
/// both steps 0 (or a step that would leave the coordinate range) it stays
/// where it was stored.
void PlaceControl(TControl* Control, const TWinControl* Parent, int TopStep, int LeftStep) {
  if (LeftStep == 0 && TopStep == 0) return;
  auto Taken = [Parent](std::int64_t Left, std::int64_t Top) {
    for (int I = 0; I < Parent->ControlCount(); ++I) {
      const TControl* C = Parent->Controls(I);
      if (C->Left() == Left && C->Top() == Top) return true;
    }
    return false;
  };
  constexpr std::int64_t Min = std::numeric_limits<int>::min(), Max = std::numeric_limits<int>::max();
  std::int64_t Left = Control->Left(), Top = Control->Top();
  while (Taken(Left, Top)) {
    Left += LeftStep;
    Top += TopStep;
    if (Left < Min || Left > Max || Top < Min || Top > Max) return;
  }
  Control->SetBounds(int(Left), int(Top), Control->Width(), Control->Height());
}

/// Ends an opening of the clipboard on every way out; an error while closing
/// is raised only when nothing else is on its way.
class TOpening {
 public:
  explicit TOpening(TClipboard* C) : FClipboard(C) { C->Open(); }
  ~TOpening() {
    if (!FClosed) try {
        FClipboard->Close();
      } catch (const Exception&) {
      }
  }
  TOpening(const TOpening&) = delete;
  TOpening& operator=(const TOpening&) = delete;
  void Close() {
    FClosed = true;
    FClipboard->Close();
  }

 private:
  TClipboard* FClipboard;
  bool FClosed = false;
};

}  // namespace

void TWynClipboard::SetComponents(const TComponentList* Components, bool IncludeChildren) {
  if (!Components || Components->Count() == 0) return;
  TMemoryStream Block, Text;
  bool TextOk = true;
  for (int I = 0; I < Components->Count(); ++I) WriteEntry(Components->Items(I), IncludeChildren, Block, Text, TextOk);
  TOpening Opening(this);
  SetBuffer(CF_VELCOMPONENTS, Block.Memory(), std::size_t(Block.Size()));
  if (TextOk) {
    const char Nul = 0;
    Text.WriteBuffer(&Nul, 1);
    SetBuffer(CF_TEXT, Text.Memory(), std::size_t(Text.Size()));
  }
  Opening.Close();
}

TComponent* TWynClipboard::GetComponents(TComponent* Owner, TComponent* Parent, int TopStep, int LeftStep) {
  // Open for the whole paste, the insert notifications included, so that
  // nobody changes the clipboard meanwhile.
  TOpening Opening(this);
  std::string Block;
  {
    HANDLE Mem = GetAsHandle(CF_VELCOMPONENTS);
    const void* Data = Mem ? GlobalLock(Mem) : nullptr;
    if (!Data) return nullptr;
    Block.assign(static_cast<const char*>(Data), GlobalSize(Mem));
    GlobalUnlock(Mem);
  }
  auto* WinParent = dynamic_cast<TWinControl*>(Parent);
  // The last component pasted; it leaves the list by itself should it be destroyed meanwhile.
  TComponentList Last(false);
  // An insertion runs the owner's notifications, whose handlers may destroy
  // the owner or the parent: the paste ends there.
  TComponentList Users(false);
  if (Owner) Users.Add(Owner);
  if (Parent) Users.Add(Parent);
  const int UserCount = Users.Count();
  vel::detail::ReadComponentBlock(
      Block, Parent, [Owner](const std::string& Ref) { return FindPastedReference(Ref, Owner); },
      [&](TComponent* Component) {
        if (auto* Control = dynamic_cast<TControl*>(Component); Control && WinParent) {
          PlaceControl(Control, WinParent, TopStep, LeftStep);
          // On top of what it was pasted among: its stored tab order (the
          // order of the windowed children) would put it beneath later siblings.
          if (Control->Parent() == WinParent) Control->BringToFront();
        }
        if (Owner) {
          TComponentList Current(false);  // the insertion's handlers may destroy it too
          Current.Add(Component);
          Owner->InsertComponent(Component);
          if (Users.Count() < UserCount) {
            if (Current.Count() > 0) {
              Last.Clear();
              Last.Add(Component);
            }
            return false;
          }
          if (Current.Count() == 0) return true;
          // Nobody named it on insertion (no design manager watches Owner): the
          // owner must not hold two components of one name.
          if (!Component->Name().empty() && CompNameExists(Component, Owner, false))
            Component->SetName(GetCompUniqueID(Component->ClassType(), Owner));
        }
        Last.Clear();
        Last.Add(Component);
        return Users.Count() == UserCount;
      });
  Opening.Close();
  return Last.Count() > 0 ? Last.Items(0) : nullptr;
}

TWynClipboard* WynClipboard() {
  static const std::unique_ptr<TWynClipboard> Instance = std::make_unique<TWynClipboard>();
  return Instance.get();
}

}  // namespace vel
