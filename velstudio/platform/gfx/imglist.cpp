/*
 * Keeps a list of same-sized images as premultiplied ARGB bitmaps and reports every change to
 * registered change links and to OnChange. Images come in through Add, AddMasked, AddImages or
 * ReadData. Their pixels are copied and made transparent by a mask or key colour, then scaled to
 * the list's width and height. Notifications go first to each TChangeLink registered with
 * RegisterChanges, then to OnChange. Between BeginUpdate and EndUpdate they are held back and
 * fired once. Streaming stores the images as a binary property in a little-endian layout, which
 * ReadData checks in full before it replaces the list.
 */
#include "velstudio/platform/gfx/imglist.h"

#include <cairo.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "velstudio/platform/gfx/colors.h"
#include "velstudio/platform/gfx/pixels_p.h"
#include "velstudio/platform/rtl/filer.h"
#include "velstudio/platform/rtl/publish.h"
#include "velstudio/platform/rtl/stream.h"

namespace vel::platform {

VEL_IMPLEMENT_CLASS(TChangeLink, "ImgList");
VEL_IMPLEMENT_CLASS(TCustomImageList, "ImgList");
VEL_IMPLEMENT_CLASS(TImageList, "Controls");

void TImageList::VelPublish(TPublisher& P) {
  // Both sizes are published with a default of 16, so a 16 x 16 list writes neither.
  P.Property("Height", &TImageList::Height, &TImageList::SetHeight).Default(16);
  P.Property("Width", &TImageList::Width, &TImageList::SetWidth).Default(16);
  P.Property("OnChange", &TImageList::OnChange, &TImageList::OnChange);
}

namespace {

// The comma expression runs RegisterClass during static initialisation; the bool exists only to
// make that happen.
const bool ImageListRegistered = (RegisterClass(TImageList::StaticClass()), true);

// The one bound shared by SetSize and ReadData: each side of an image must be 1..4096 pixels.
constexpr int MaxImageSize = 4096;
// Four bytes with no terminator, compared with memcmp over exactly four bytes.
constexpr char StreamMagic[4] = {'V', 'I', 'L', '1'};

struct TSurfaceDeleter {
  // Lets a unique_ptr own a Cairo surface and destroy it when it goes out of scope.
  void operator()(cairo_surface_t* S) const { cairo_surface_destroy(S); }
};
using TSurfacePtr = std::unique_ptr<cairo_surface_t, TSurfaceDeleter>;

// A transparent ARGB surface holding a copy of Source's pixels.
TSurfacePtr CopyOf(cairo_surface_t* Source) {
  // Flushing first makes drawing still pending on Source part of the copy.
  cairo_surface_flush(Source);
  const int W = cairo_image_surface_get_width(Source), H = cairo_image_surface_get_height(Source);
  TSurfacePtr S(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, W, H));
  cairo_t* Cr = cairo_create(S.get());
  cairo_set_source_surface(Cr, Source, 0, 0);
  // SOURCE replaces destination pixels rather than blending, so alpha and colour are copied
  // exactly as they are.
  cairo_set_operator(Cr, CAIRO_OPERATOR_SOURCE);
  cairo_paint(Cr);
  cairo_destroy(Cr);
  cairo_surface_flush(S.get());
  return S;
}

// Clears the pixels of Image where Mask (stretched to Image's size) is light.
void MaskOut(cairo_surface_t* Image, cairo_surface_t* Mask) {
  cairo_surface_flush(Mask);
  const int W = cairo_image_surface_get_width(Image), H = cairo_image_surface_get_height(Image);
  const int MW = cairo_image_surface_get_width(Mask), MH = cairo_image_surface_get_height(Mask);
  // An empty mask leaves the image untouched; without this the index scaling below would read rows
  // of a zero-sized surface.
  if (MW <= 0 || MH <= 0) return;
  for (int Y = 0; Y < H; ++Y) {
    std::uint32_t* P = Row(Image, Y);
    // Nearest-pixel stretch by integer scaling. Example: a 16-row image with a 32-row mask reads
    // mask row 10 for image row 5.
    const std::uint32_t* M = Row(Mask, Y * MH / H);
    for (int X = 0; X < W; ++X) {
      const std::int32_t C = PixelRGB(M[X * MW / W]);
      // Luma weights 299/587/114 per thousand. White gives 255 and clears; grey 128 clears, grey
      // 127 keeps.
      const int Luma = (299 * (C & 0xFF) + 587 * ((C >> 8) & 0xFF) + 114 * ((C >> 16) & 0xFF)) / 1000;
      // Zero is fully transparent in premultiplied ARGB.
      if (Luma >= 128) P[X] = 0;
    }
  }
  // Tells Cairo the pixels were changed directly, so later drawing from this surface sees them.
  cairo_surface_mark_dirty(Image);
}

}  // namespace

// ================================================================ TChangeLink

TChangeLink::~TChangeLink() {
  // Detaches from the list so it does not keep a pointer to a destroyed link.
  if (FSender) FSender->UnRegisterChanges(this);
}

void TChangeLink::Change() {
  // FSender is null once the list is destroyed or the link unregistered, so handlers may receive
  // null.
  if (OnChange) OnChange(FSender);
}

// =========================================================== TCustomImageList

TCustomImageList::TCustomImageList(TComponent* AOwner) : TComponent(AOwner) {}

TCustomImageList::~TCustomImageList() {
  // Clearing OnChange and each link's sender stops link destructors and handlers from calling back
  // into a list that is being destroyed.
  OnChange = nullptr;
  for (TChangeLink* L : FLinks) L->FSender = nullptr;
}

void TCustomImageList::SetSize(int AWidth, int AHeight) {
  // Checked before anything changes, so a bad size leaves the list as it was.
  if (AWidth < 1 || AHeight < 1 || AWidth > MaxImageSize || AHeight > MaxImageSize)
    throw EInvalidOperation("Invalid image size " + IntToStr(AWidth) + " x " + IntToStr(AHeight));
  // The same size keeps the images; any other size drops them all, since each is stored at the old
  // size.
  if (AWidth == FWidth && AHeight == FHeight) return;
  FWidth = AWidth;
  FHeight = AHeight;
  FImages.clear();
  Change();
}

void TCustomImageList::CheckIndex(int Index) const {
  // Out of range is negative or at least Count(). The message carries the bad index.
  if (Index < 0 || Index >= Count()) throw EListError(Format("List index out of bounds (%d)", {std::int64_t(Index)}));
}

namespace {

// Scales an ARGB surface to a new bitmap of the list's size; a bitmap of the
// same size is copied pixel for pixel.
std::unique_ptr<TBitmap> ScaledImage(cairo_surface_t* Source, int Width, int Height) {
  auto Image = std::make_unique<TBitmap>(Width, Height);
  cairo_surface_t* Dest = Image->Surface();
  const int SW = cairo_image_surface_get_width(Source), SH = cairo_image_surface_get_height(Source);
  cairo_t* Cr = cairo_create(Dest);
  cairo_set_operator(Cr, CAIRO_OPERATOR_SOURCE);
  // Example: a 32 x 32 source into a 16 x 16 list scales by 0.5 on each axis.
  cairo_scale(Cr, double(Width) / SW, double(Height) / SH);
  cairo_set_source_surface(Cr, Source, 0, 0);
  cairo_pattern_t* Pattern = cairo_get_source(Cr);
  // PAD repeats edge pixels, so filtering at the border does not blend in transparent pixels from
  // outside the source.
  cairo_pattern_set_extend(Pattern, CAIRO_EXTEND_PAD);
  // Same size uses nearest sampling, which gives an exact copy. Otherwise GOOD filtering smooths
  // the scaled result.
  cairo_pattern_set_filter(Pattern, SW == Width && SH == Height ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_GOOD);
  cairo_paint(Cr);
  cairo_destroy(Cr);
  cairo_surface_flush(Dest);
  return Image;
}

void CheckImage(const TBitmap* Image) {
  // Null and empty bitmaps are both rejected before any pixels are read.
  if (!Image || Image->Empty()) throw EInvalidOperation("Invalid image: the bitmap is missing or empty");
}

}  // namespace

int TCustomImageList::Add(TBitmap* Image, TBitmap* Mask) {
  CheckImage(Image);
  TSurfacePtr Pixels = CopyOf(Image->Surface());
  // A non-empty mask takes precedence; the bitmap's own transparent colour is used only without
  // one.
  if (Mask && !Mask->Empty())
    MaskOut(Pixels.get(), Mask->Surface());
  else if (Image->Transparent())
    KeyOut(Pixels.get(), ColorToRGB(Image->TransparentColor()));
  // Stored at the list's size whatever the bitmap's size, then notified once.
  FImages.push_back(ScaledImage(Pixels.get(), FWidth, FHeight));
  Change();
  return Count() - 1;
}

int TCustomImageList::AddMasked(TBitmap* Image, TColor MaskColor) {
  CheckImage(Image);
  TSurfacePtr Pixels = CopyOf(Image->Surface());
  const std::int32_t Key =
      MaskColor == clDefault ? PixelRGB(Row(Pixels.get(), Image->Height() - 1)[0]) : ColorToRGB(MaskColor);
  KeyOut(Pixels.get(), Key);
  FImages.push_back(ScaledImage(Pixels.get(), FWidth, FHeight));
  Change();
  return Count() - 1;
}

void TCustomImageList::AddImages(const TCustomImageList* Value) {
  // A null or empty source changes nothing and fires no Change.
  if (!Value || Value->Count() == 0) return;
  // Copied first: Value may be this list.
  std::vector<std::unique_ptr<TBitmap>> Copies;
  // Rescaled to this list's size in case the source list's images differ from it.
  for (const auto& I : Value->FImages) Copies.push_back(ScaledImage(I->Surface(), FWidth, FHeight));
  for (auto& C : Copies) FImages.push_back(std::move(C));
  Change();
}

void TCustomImageList::Delete(int Index) {
  // Throws before touching the vector, so an out-of-range index removes nothing.
  CheckIndex(Index);
  FImages.erase(FImages.begin() + Index);
  Change();
}

void TCustomImageList::Clear() {
  // Clearing an already empty list is silent.
  if (FImages.empty()) return;
  FImages.clear();
  Change();
}

void TCustomImageList::GetBitmap(int Index, TBitmap* Image) const {
  // Checked before the null test, so an out-of-range index throws even when Image is null.
  CheckIndex(Index);
  if (!Image) return;
  Image->SetSize(FWidth, FHeight);
  // Transparency is switched off; the image's alpha is copied as is by the SOURCE paint below.
  Image->SetTransparent(false);
  cairo_surface_t* Dest = Image->Surface();
  cairo_surface_flush(Dest);
  cairo_t* Cr = cairo_create(Dest);
  cairo_set_operator(Cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_surface(Cr, FImages[size_t(Index)]->Surface(), 0, 0);
  cairo_paint(Cr);
  cairo_destroy(Cr);
  cairo_surface_mark_dirty(Dest);
}

void TCustomImageList::Draw(TCanvas* Canvas, int X, int Y, int Index, bool Enabled) const {
  // Unlike Delete and GetBitmap, a bad index or null canvas draws nothing instead of throwing.
  if (!Canvas || Index < 0 || Index >= Count()) return;
  TBitmap* Image = FImages[size_t(Index)].get();
  if (Enabled) {
    Canvas->Draw(X, Y, Image);
    return;
  }
  // Disabled: grey, at half the opacity.
  TBitmap Grey(FWidth, FHeight);
  cairo_surface_t* S = Grey.Surface();
  cairo_surface_t* Src = Image->Surface();
  cairo_surface_flush(Src);
  cairo_surface_flush(S);
  for (int Row_ = 0; Row_ < FHeight; ++Row_) {
    const std::uint32_t* From = Row(Src, Row_);
    std::uint32_t* To = Row(S, Row_);
    for (int Col = 0; Col < FWidth; ++Col) {
      const std::uint32_t Px = From[Col];
      // Alpha is halved for the half opacity.
      const unsigned A = (Px >> 24) / 2;
      // Luma of the premultiplied channels, halved. Because each channel is at most alpha, L/2
      // stays at most A/2, which keeps the result valid premultiplied ARGB.
      const unsigned L = ((Px >> 16 & 0xFF) * 299 + (Px >> 8 & 0xFF) * 587 + (Px & 0xFF) * 114) / 1000 / 2;
      To[Col] = (A << 24) | (L << 16) | (L << 8) | L;
    }
  }
  cairo_surface_mark_dirty(S);
  Canvas->Draw(X, Y, &Grey);
}

void TCustomImageList::EndUpdate() {
  // Only the matching last EndUpdate can notify, and only if something changed meanwhile. Example:
  // two BeginUpdate calls and three Adds give one Change, after the second EndUpdate.
  if (FUpdateCount > 0 && --FUpdateCount == 0 && FChanged) Change();
}

void TCustomImageList::RegisterChanges(TChangeLink* Link) {
  // Registering a link again with the same list is ignored, so FLinks never holds it twice.
  if (!Link || Link->FSender == this) return;
  // A link belongs to one list at a time; it leaves its old list first.
  if (Link->FSender) Link->FSender->UnRegisterChanges(Link);
  Link->FSender = this;
  FLinks.push_back(Link);
}

void TCustomImageList::UnRegisterChanges(TChangeLink* Link) {
  // A link registered with another list, or with none, is left alone.
  if (!Link || Link->FSender != this) return;
  Link->FSender = nullptr;
  std::erase(FLinks, Link);
}

void TCustomImageList::Change() {
  // During an update the change is only remembered; EndUpdate fires it.
  if (FUpdateCount > 0) {
    FChanged = true;
    return;
  }
  FChanged = false;
  // A link may unregister itself (or another) while it is told.
  const std::vector<TChangeLink*> Links = FLinks;
  for (TChangeLink* L : Links)
    if (std::find(FLinks.begin(), FLinks.end(), L) != FLinks.end()) L->Change();
  // Links are told before OnChange.
  if (OnChange) OnChange(this);
}

void TCustomImageList::Assign(TPersistent* Source) {
  if (!Source) {
    // Assigning null empties the list.
    Clear();
    return;
  }
  auto* List = dynamic_cast<TCustomImageList*>(Source);
  if (!List) {
    TComponent::Assign(Source);
    return;
  }
  // Assigning a list to itself would clear its images before copying them, so it returns early.
  if (List == this) return;
  BeginUpdate();
  // Set directly, without SetSize's range check or notification. The copies below are then at the
  // same size and are copied pixel for pixel.
  FWidth = List->FWidth;
  FHeight = List->FHeight;
  FImages.clear();
  AddImages(List);
  // Forces one notification from EndUpdate even when AddImages returned early for an empty source.
  FChanged = true;
  EndUpdate();
}

// ------------------------------------------------------------------ streaming

void TCustomImageList::DefineProperties(TFiler* Filer) {
  TComponent::DefineProperties(Filer);
  Filer->DefineBinaryProperty(
      "Bitmap", [this](TStream& S) { ReadData(S); }, [this](TStream& S) { WriteData(S); }, Count() > 0);
}

namespace {

void WriteU32(TStream& S, std::uint32_t V) {
  // Least significant byte first. Example: 16 is written as 10 00 00 00 in hex.
  const std::uint8_t B[4] = {std::uint8_t(V), std::uint8_t(V >> 8), std::uint8_t(V >> 16), std::uint8_t(V >> 24)};
  S.WriteBuffer(B, 4);
}

std::uint32_t ReadU32(TStream& S) {
  std::uint8_t B[4];
  S.ReadBuffer(B, 4);
  return std::uint32_t(B[0]) | std::uint32_t(B[1]) << 8 | std::uint32_t(B[2]) << 16 | std::uint32_t(B[3]) << 24;
}

}  // namespace

// The images as "VIL1", width, height and count (32-bit little-endian), then
// every pixel of every image, row by row, as R, G, B, A bytes (not premultiplied).
void TCustomImageList::WriteData(TStream& Stream) const {
  Stream.WriteBuffer(StreamMagic, 4);
  WriteU32(Stream, std::uint32_t(FWidth));
  WriteU32(Stream, std::uint32_t(FHeight));
  WriteU32(Stream, std::uint32_t(Count()));
  // One row buffer reused for every row of every image.
  std::vector<std::uint8_t> Line(size_t(FWidth) * 4);
  for (const auto& Image : FImages) {
    cairo_surface_t* S = Image->Surface();
    cairo_surface_flush(S);
    for (int Y = 0; Y < FHeight; ++Y) {
      const std::uint32_t* P = Row(S, Y);
      for (int X = 0; X < FWidth; ++X) {
        const std::int32_t C = PixelRGB(P[X]);
        Line[size_t(X) * 4 + 0] = std::uint8_t(C & 0xFF);
        Line[size_t(X) * 4 + 1] = std::uint8_t((C >> 8) & 0xFF);
        Line[size_t(X) * 4 + 2] = std::uint8_t((C >> 16) & 0xFF);
        // Alpha comes from the raw pixel's top byte; colour comes from PixelRGB, with red in the
        // low byte.
        Line[size_t(X) * 4 + 3] = std::uint8_t(P[X] >> 24);
      }
      Stream.WriteBuffer(Line.data(), std::int64_t(Line.size()));
    }
  }
}

void TCustomImageList::ReadData(TStream& Stream) {
  char Magic[4] = {};
  const std::int64_t Available = Stream.Size() - Stream.Position();
  // Anything shorter cannot even hold the magic and the three counts.
  if (Available < 16) throw EReadError("Invalid image list data: too short");
  Stream.ReadBuffer(Magic, 4);
  if (std::memcmp(Magic, StreamMagic, 4) != 0) throw EReadError("Invalid image list data: unknown format");
  const std::uint32_t W = ReadU32(Stream), H = ReadU32(Stream), N = ReadU32(Stream);
  if (W < 1 || H < 1 || W > std::uint32_t(MaxImageSize) || H > std::uint32_t(MaxImageSize))
    throw EReadError("Invalid image list data: image size " + std::to_string(W) + " x " + std::to_string(H));
  // At most 4096 * 4096 * 4 bytes. Times a 32-bit count, this fits in int64, so the check below
  // cannot overflow.
  const std::int64_t PerImage = std::int64_t(W) * H * 4;
  // The data must match exactly: missing and extra bytes are both rejected. Example: three 16 x 16
  // images need 3 * 1024 = 3072 bytes after the 16-byte header.
  if (std::int64_t(N) * PerImage != Available - 16)
    throw EReadError("Invalid image list data: " + std::to_string(N) + " images do not match the data size");
  // Everything is read before the list changes, so a failure leaves it as it was.
  std::vector<std::unique_ptr<TBitmap>> Images;
  std::vector<std::uint8_t> Line(size_t(W) * 4);
  for (std::uint32_t I = 0; I < N; ++I) {
    auto Image = std::make_unique<TBitmap>(int(W), int(H));
    cairo_surface_t* S = Image->Surface();
    cairo_surface_flush(S);
    for (int Y = 0; Y < int(H); ++Y) {
      Stream.ReadBuffer(Line.data(), std::int64_t(Line.size()));
      std::uint32_t* P = Row(S, Y);
      for (int X = 0; X < int(W); ++X) {
        const unsigned A = Line[size_t(X) * 4 + 3];
        // Premultiplies with rounding. Example: red 200 at alpha 128 gives (25600 + 127) / 255 =
        // 100.
        auto Pre = [A](unsigned C) { return (C * A + 127) / 255; };
        // Packed as Cairo's ARGB32 word: alpha, red, green, blue from high byte to low.
        P[X] = (A << 24) | (Pre(Line[size_t(X) * 4 + 0]) << 16) | (Pre(Line[size_t(X) * 4 + 1]) << 8) |
               Pre(Line[size_t(X) * 4 + 2]);
      }
    }
    cairo_surface_mark_dirty(S);
    Images.push_back(std::move(Image));
  }
  FWidth = int(W);
  FHeight = int(H);
  FImages = std::move(Images);
  // The size and images are replaced only after every image is read, then one Change is fired.
  Change();
}

}  // namespace vel::platform
