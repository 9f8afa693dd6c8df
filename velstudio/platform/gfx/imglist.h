// Image lists: numbered images of one size, drawn by tree views, tool bars
// and menus; a component whose images are stored with its form.
#pragma once

#include "velstudio/export.h"

#include <memory>
#include <vector>

#include "velstudio/platform/gfx/bitmap.h"
#include "velstudio/platform/rtl/component.h"

namespace vel::platform {

class TCustomImageList;
class TFiler;
class TStream;

/// \brief Tells one client that an image list changed (images added, removed
/// or resized). A client keeps a link registered with the list it uses.
class VEL_EXPORT TChangeLink : public TObject {
  VEL_CLASS(TChangeLink, TObject)
  TChangeLink() = default;
  /// Unregisters the link from its list.
  ~TChangeLink() override;

  /// The list the link is registered with, or none.
  TCustomImageList* Sender() const { return FSender; }
  /// Fires OnChange.
  virtual void Change();

  TNotifyEvent OnChange;

 private:
  friend class TCustomImageList;
  TCustomImageList* FSender = nullptr;
};

/// \brief A list of images of Width by Height pixels, each with its own transparency.
///
/// Add stores exactly one image per call: a bitmap of another size is scaled
/// to the list's size. Changing Width or Height empties the list. The images
/// are written with the component as binary data ("Bitmap").
class VEL_EXPORT TCustomImageList : public TComponent {
  VEL_CLASS(TCustomImageList, TComponent)
  explicit TCustomImageList(TComponent* AOwner);
  ~TCustomImageList() override;

  int Width() const { return FWidth; }
  void SetWidth(int Value) { SetSize(Value, FHeight); }
  int Height() const { return FHeight; }
  void SetHeight(int Value) { SetSize(FWidth, Value); }
  /// A new size empties the list. EInvalidOperation outside 1..4096.
  void SetSize(int AWidth, int AHeight);
  int Count() const { return int(FImages.size()); }

  /// Appends Image as one image and returns its index. Mask, when given,
  /// makes its light pixels (at least half brightness) transparent; without
  /// one a bitmap with Transparent set loses the pixels of its transparent
  /// colour, and any other keeps its own alpha. EInvalidOperation for a
  /// missing or empty bitmap.
  int Add(TBitmap* Image, TBitmap* Mask);
  /// Appends Image with the pixels of MaskColor transparent (clDefault: the
  /// colour of the bottom-left pixel).
  int AddMasked(TBitmap* Image, TColor MaskColor);
  /// Appends a copy of every image of Value (which must have the same size; others are scaled).
  void AddImages(const TCustomImageList* Value);
  /// Removes image Index; EListError when there is no such image.
  void Delete(int Index);
  void Clear();
  /// Makes Image a Width by Height copy of image Index, transparency included.
  /// EListError when there is no such image.
  void GetBitmap(int Index, TBitmap* Image) const;
  /// Draws image Index with its top-left corner at (X, Y); a disabled image is
  /// drawn grey and faint. An index outside the list draws nothing, so -1
  /// stands for no image.
  void Draw(TCanvas* Canvas, int X, int Y, int Index, bool Enabled = true) const;

  /// Change notifications wait until the last EndUpdate.
  void BeginUpdate() { ++FUpdateCount; }
  void EndUpdate();
  void RegisterChanges(TChangeLink* Link);
  void UnRegisterChanges(TChangeLink* Link);
  TNotifyEvent OnChange;

  /// Copies another image list's size and images; none empties this one.
  void Assign(TPersistent* Source) override;
  /// Streams the images as binary data named "Bitmap".
  void DefineProperties(TFiler* Filer) override;

 protected:
  /// Tells OnChange and every registered link.
  virtual void Change();
  void ReadData(TStream& Stream);
  void WriteData(TStream& Stream) const;
  void CheckIndex(int Index) const;

  int FWidth = 16;
  int FHeight = 16;
  std::vector<std::unique_ptr<TBitmap>> FImages;
  std::vector<TChangeLink*> FLinks;
  int FUpdateCount = 0;
  bool FChanged = false;  // a change waits for EndUpdate
};

/// \brief The image list.
class VEL_EXPORT TImageList : public TCustomImageList {
  VEL_CLASS(TImageList, TCustomImageList)
  explicit TImageList(TComponent* AOwner) : TCustomImageList(AOwner) {}
  VEL_PUBLISH(P);
};

}  // namespace vel::platform
