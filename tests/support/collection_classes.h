// Test classes for collections: a component with a published collection of
// parts, each part with a property of every kind (a nested collection, a
// sub-object, a component reference and an event included).
#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "velstudio/platform/rtl/collection.h"
#include "velstudio/platform/rtl/component.h"
#include "velstudio/platform/rtl/publish.h"
#include "velstudio/platform/rtl/typinfo.h"

namespace coll {

using namespace vel::platform;

// The shapes a part can take, registered by name under the "CoUnit" unit so the published Shape
// property has type information.
enum TCoShape { shNone, shCircle, shSquare };
VEL_ENUM(TCoShape, "CoUnit", shNone, shCircle, shSquare);
enum TCoMark { cmTop, cmLeft, cmRight };
VEL_ENUM(TCoMark, "CoUnit", cmTop, cmLeft, cmRight);
using TCoMarks = TSet<TCoMark>;
// Registers the set of TCoMark values that a part's Marks property holds.
VEL_SET(TCoMarks, "CoUnit");
using TCoShapeEvent = TEvent<TObject*, TCoShape>;
// Event type whose handlers take a sender and a shape; TCoHost::HostShape has this shape and can
// be bound to it.
VEL_EVENT_TYPE(TCoShapeEvent, "CoUnit", "Sender: TObject; Shape: TCoShape");

// Items and components of these classes alive right now, so a test sees leaks and leftovers.
inline int LiveItems = 0;
// Raised and lowered by TCoWidget's constructor and destructor, so TCoHost and TCoFrame instances
// count too.
inline int LiveComps = 0;

// Declared ahead because TCoPart keeps a TCoWidget pointer as its Target before the widget class
// is defined.
class TCoWidget;

// A plain persistent sub-object with text and a size; each TCoPart owns one and publishes it with
// a getter only.
class TCoNote : public TPersistent {
  VEL_CLASS(TCoNote, TPersistent)
  const std::string& Text() const { return FText; }
  void SetText(const std::string& Value) { FText = Value; }
  int Size() const { return FSize; }
  void SetSize(int Value) { FSize = Value; }
  // Copies both fields only from another TCoNote; any other source is passed to the base Assign.
  void Assign(TPersistent* Source) override {
    if (auto* N = dynamic_cast<TCoNote*>(Source)) {
      FText = N->FText;
      FSize = N->FSize;
    } else {
      TPersistent::Assign(Source);
    }
  }
  VEL_PUBLISH(P) {
    P.Property("Text", &TCoNote::Text, &TCoNote::SetText);
    P.Property("Size", &TCoNote::Size, &TCoNote::SetSize).Default(0);
  }

 private:
  std::string FText;
  int FSize = 0;
};

// A leaf item of the nested collections; its count is kept in LiveItems for as long as it lives.
class TCoLeaf : public TCollectionItem {
  VEL_CLASS(TCoLeaf, TCollectionItem)
  explicit TCoLeaf(TCollection* ACollection) : TCollectionItem(ACollection) { ++LiveItems; }
  ~TCoLeaf() override { --LiveItems; }
  int Weight() const { return FWeight; }
  void SetWeight(int Value) {
    FWeight = Value;
    // Reports only this item to its collection, not the whole collection.
    Changed(false);
  }
  void Assign(TPersistent* Source) override {
    if (auto* L = dynamic_cast<TCoLeaf*>(Source)) {
      // The check runs before anything is stored, so a throwing Assign leaves this leaf's weight
      // unchanged; a valid copy goes through SetWeight and so also reports the change.
      if (L->FWeight < 0) throw EConvertError("negative weights do not copy");
      SetWeight(L->FWeight);
    } else {
      TCollectionItem::Assign(Source);
    }
  }
  VEL_PUBLISH(P) { P.Property("Weight", &TCoLeaf::Weight, &TCoLeaf::SetWeight).Default(0); }

 private:
  int FWeight = 0;
};

// A collection item with one property of each kind; it owns its note and a nested collection of
// leaves whose owner is this part.
class TCoPart : public TCollectionItem {
  VEL_CLASS(TCoPart, TCollectionItem)
  explicit TCoPart(TCollection* ACollection)
      : TCollectionItem(ACollection), FLeaves(std::make_unique<TOwnedCollection>(this, TCoLeaf::StaticClass())) {
    ++LiveItems;
  }
  ~TCoPart() override { --LiveItems; }

  int Number() const { return FNumber; }
  void SetNumber(int Value) { FNumber = Value; }
  const std::string& Title() const { return FTitle; }
  void SetTitle(const std::string& Value) {
    FTitle = Value;
    // Only the title setter notifies; inside TCoParts this logs "update <index>", while the other
    // setters change fields silently.
    Changed(false);
  }
  TCoShape Shape() const { return FShape; }
  void SetShape(TCoShape Value) { FShape = Value; }
  TCoMarks Marks() const { return FMarks; }
  void SetMarks(TCoMarks Value) { FMarks = Value; }
  TColor Color() const { return FColor; }
  void SetColor(TColor Value) { FColor = Value; }
  TCoNote* Note() const { return FNote.get(); }
  TCoWidget* Target() const { return FTarget; }
  void SetTarget(TCoWidget* Value) { FTarget = Value; }
  TOwnedCollection* Leaves() const { return FLeaves.get(); }
  // Copies Value's items into the existing collection, so Leaves() keeps returning the same
  // object.
  void SetLeaves(TOwnedCollection* Value) { FLeaves->Assign(Value); }
  TNotifyEvent OnPick;

  // Deep-copies the note and the leaves through their own Assign, but shares the target pointer
  // and the handler. Leaves are copied after the plain fields, so if a leaf throws on a negative
  // weight, the number, title, shape, marks, color, note and target are already overwritten.
  void Assign(TPersistent* Source) override {
    auto* S = dynamic_cast<TCoPart*>(Source);
    if (!S) return TCollectionItem::Assign(Source);
    FNumber = S->FNumber;
    FTitle = S->FTitle;
    FShape = S->FShape;
    FMarks = S->FMarks;
    FColor = S->FColor;
    FNote->Assign(S->FNote.get());
    FTarget = S->FTarget;
    FLeaves->Assign(S->FLeaves.get());
    // The OnPick handler is copied as it is, so both parts fire the same handler.
    OnPick = S->OnPick;
  }

  VEL_PUBLISH(P) {
    P.Property("Number", &TCoPart::Number, &TCoPart::SetNumber).Default(0);
    P.Property("Title", &TCoPart::Title, &TCoPart::SetTitle);
    P.Property("Shape", &TCoPart::Shape, &TCoPart::SetShape).Default(shNone);
    P.Property("Marks", &TCoPart::Marks, &TCoPart::SetMarks).Default(TCoMarks{});
    P.Property("Color", &TCoPart::Color, &TCoPart::SetColor).Default(clBtnFace);
    P.Property("Note", &TCoPart::Note);
    P.Property("Target", &TCoPart::Target, &TCoPart::SetTarget);
    P.Property("Leaves", &TCoPart::Leaves, &TCoPart::SetLeaves);
    P.Property("OnPick", &TCoPart::OnPick, &TCoPart::OnPick);
  }

 protected:
  // An empty title falls back to the base name; a title of "Wheel" is shown as "Wheel".
  std::string GetDisplayName() const override { return FTitle.empty() ? TCollectionItem::GetDisplayName() : FTitle; }

 private:
  int FNumber = 0;
  std::string FTitle;
  TCoShape FShape = shNone;
  TCoMarks FMarks;
  TColor FColor = clBtnFace;
  std::unique_ptr<TCoNote> FNote = std::make_unique<TCoNote>();
  TCoWidget* FTarget = nullptr;
  std::unique_ptr<TOwnedCollection> FLeaves;
};

/// The parts of a widget; records what it is told.
class TCoParts : public TOwnedCollection {
  VEL_CLASS(TCoParts, TOwnedCollection)
  explicit TCoParts(TPersistent* AOwner) : TOwnedCollection(AOwner, TCoPart::StaticClass()) {}
  // Casts without a check, relying on the constructor having made TCoPart the item class.
  TCoPart* Part(int Index) const { return static_cast<TCoPart*>(Items(Index)); }
  TCoPart* AddPart() { return static_cast<TCoPart*>(Add()); }

  std::vector<std::string> Log;

 protected:
  // A null item means the whole collection changed and is logged as "update all"; otherwise the
  // item's current index is logged.
  void Update(TCollectionItem* Item) override {
    Log.push_back(Item ? "update " + std::to_string(Item->Index()) : "update all");
  }
  void Notify(TCollectionItem* Item, TCollectionNotification Action) override {
    // Indexed by the notification value, so the order must match added, extracting, deleting; the
    // item's ID is logged, so deleting the item with ID 3 gives "deleting 3".
    static const char* const Names[] = {"added", "extracting", "deleting"};
    Log.push_back(std::string(Names[Action]) + " " + std::to_string(Item->ID()));
  }
};

/// A component with collections, a reference, events and child widgets it
/// presents in its own order.
class TCoWidget : public TComponent {
  VEL_CLASS(TCoWidget, TComponent)
  explicit TCoWidget(TComponent* AOwner) : TComponent(AOwner) { ++LiveComps; }
  // Leaves its parent's child list, then nulls each child's back pointer so that children
  // outliving this widget do not point at it.
  ~TCoWidget() override {
    SetParentComponent(nullptr);
    for (TCoWidget* Kid : FKids) Kid->FParentWidget = nullptr;
    --LiveComps;
  }

  int Value() const { return FValue; }
  void SetValue(int V) {
    // Throws before storing, so a refused value leaves the old one in place.
    if (V < 0) throw EInvalidOperation("negative values are refused");
    FValue = V;
  }
  TCoParts* Parts() const { return FParts.get(); }
  void SetParts(TCoParts* Value) { FParts->Assign(Value); }
  TOwnedCollection* Spare() const { return FSpare.get(); }
  TCoWidget* Peer() const { return FPeer; }
  void SetPeer(TCoWidget* Value) { FPeer = Value; }
  TNotifyEvent OnPing;
  TCoShapeEvent OnShape;

  VEL_PUBLISH(P) {
    P.Property("Value", &TCoWidget::Value, &TCoWidget::SetValue).Default(0);
    P.Property("Parts", &TCoWidget::Parts, &TCoWidget::SetParts);
    P.Property("Spare", &TCoWidget::Spare);
    P.Property("Peer", &TCoWidget::Peer, &TCoWidget::SetPeer);
    P.Property("OnPing", &TCoWidget::OnPing, &TCoWidget::OnPing);
    P.Property("OnShape", &TCoWidget::OnShape, &TCoWidget::OnShape);
  }

  const std::vector<TCoWidget*>& Kids() const { return FKids; }
  TCoWidget* ParentWidget() const { return FParentWidget; }
  bool HasParent() const override { return true; }
  TComponent* GetParentComponent() const override { return FParentWidget; }
  // A value that is not a TCoWidget becomes a null parent. Re-setting the same parent moves the
  // child to the end: kids [A,B] with A re-set become [B,A].
  void SetParentComponent(TComponent* Value) override {
    if (FParentWidget) {
      auto& K = FParentWidget->FKids;
      K.erase(std::remove(K.begin(), K.end(), this), K.end());
    }
    FParentWidget = dynamic_cast<TCoWidget*>(Value);
    if (FParentWidget) FParentWidget->FKids.push_back(this);
  }
  // Reports children in FKids order and only those owned by Root.
  void GetChildren(const TGetChildProc& Proc, TComponent* Root) override {
    for (TCoWidget* Kid : FKids)
      if (Kid->Owner() == Root) Proc(Kid);
  }
  // An unknown child is ignored. The order is clamped after removal: with kids [A,B,C],
  // SetChildOrder(A, 9) erases A to give [B,C], clamps 9 to 2 and yields [B,C,A], while -1 puts
  // the child first.
  void SetChildOrder(TComponent* Child, int Order) override {
    auto It = std::find(FKids.begin(), FKids.end(), Child);
    if (It == FKids.end()) return;
    FKids.erase(It);
    Order = std::clamp(Order, 0, int(FKids.size()));
    FKids.insert(FKids.begin() + Order, static_cast<TCoWidget*>(Child));
  }
  // On removal, the peer and every part target pointing at the removed component are nulled, so no
  // dangling reference is kept.
  void Notification(TComponent* AComponent, TOperation Operation) override {
    TComponent::Notification(AComponent, Operation);
    if (Operation != opRemove) return;
    if (AComponent == FPeer) FPeer = nullptr;
    for (int I = 0; I < FParts->Count(); ++I)
      if (FParts->Part(I)->Target() == AComponent) FParts->Part(I)->SetTarget(nullptr);
  }
  void Loaded() override {
    TComponent::Loaded();
    // Counts calls, so a test can check how many times loading finished for this widget.
    ++LoadedCalls;
  }
  int LoadedCalls = 0;

 private:
  int FValue = 0;
  std::unique_ptr<TCoParts> FParts = std::make_unique<TCoParts>(this);
  std::unique_ptr<TOwnedCollection> FSpare = std::make_unique<TOwnedCollection>(this, TCoLeaf::StaticClass());
  TCoWidget* FPeer = nullptr;
  TCoWidget* FParentWidget = nullptr;
  std::vector<TCoWidget*> FKids;
};

/// A root whose published methods events are bound to.
class TCoHost : public TCoWidget {
  // Publishes HostPing and HostShape by name, so events can be bound to this root's methods.
  VEL_CLASS(TCoHost, TCoWidget)
  explicit TCoHost(TComponent* AOwner) : TCoWidget(AOwner) {}
  void HostPing(TObject*) { ++Pings; }
  void HostShape(TObject*, TCoShape Shape) { LastShape = Shape; }
  VEL_PUBLISH(P) {
    P.Method<&TCoHost::HostPing>("HostPing");
    P.Method<&TCoHost::HostShape>("HostShape");
  }
  int Pings = 0;
  TCoShape LastShape = shNone;
};

/// A nested root (read inline) with a handler of its own.
class TCoFrame : public TCoWidget {
  // Publishes FramePing, a handler that counts its own pings apart from the host's.
  VEL_CLASS(TCoFrame, TCoWidget)
  explicit TCoFrame(TComponent* AOwner) : TCoWidget(AOwner) {}
  void FramePing(TObject*) { ++Pings; }
  VEL_PUBLISH(P) { P.Method<&TCoFrame::FramePing>("FramePing"); }
  int Pings = 0;
};

}  // namespace coll
