/*
 * Holds bitmap pixels as cairo ARGB32 image surfaces and lets a canvas draw on them through one
 * cairo context that is made on first use. PNG files and streams are decoded by cairo, checked,
 * then painted into a fresh ARGB surface. ReplaceSurface swaps surfaces and drops the old context,
 * so the canvas makes a new one on its next use. TPicture owns at most one graphic, stores a copy
 * of any graphic it is given, and forwards that graphic's change notifications to its own
 * OnChange.
 */
#include "velstudio/platform/gfx/bitmap.h"
#include "velstudio/platform/gfx/pixels_p.h"

#include <cairo.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string_view>

namespace vel::platform {

/// \brief The canvas of a bitmap: draws on the bitmap's own surface.
class TBitmapCanvas : public TCanvas {
  VEL_CLASS(TBitmapCanvas, TCanvas)
  explicit TBitmapCanvas(TBitmap* ABitmap) : FBitmap(ABitmap) {}

 protected:
  // The canvas uses the bitmap's own device context, so bitmap and canvas share one cairo context;
  // ReplaceSurface clears this handle so that the next drawing calls this again on the new
  // surface.
  void CreateHandle() override { SetHandle(FBitmap->CanvasDC()); }
  // Forwarding to the bitmap makes drawing on the canvas set the bitmap's FModified and fire its
  // OnChange.
  void Changed() override {
    inherited::Changed();
    FBitmap->Changed();
  }

 private:
  TBitmap* FBitmap;
};

VEL_IMPLEMENT_CLASS(TGraphic, "Graphics");
VEL_IMPLEMENT_CLASS(TBitmap, "Graphics");
VEL_IMPLEMENT_CLASS(TBitmapCanvas, "Graphics");
VEL_IMPLEMENT_CLASS(TPicture, "Graphics");

namespace {

// A new ARGB surface of the size, all opaque white.
cairo_surface_t* NewSurface(int Width, int Height) {
  cairo_surface_t* S = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, Width, Height);
  // When cairo rejects the size, the failed surface is destroyed before throwing, so nothing
  // leaks.
  if (cairo_surface_status(S) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(S);
    throw EInvalidGraphic("Cannot make a bitmap of " + IntToStr(Width) + " x " + IntToStr(Height) + " pixels");
  }
  cairo_t* Cr = cairo_create(S);
  cairo_set_source_rgb(Cr, 1, 1, 1);
  // SOURCE writes opaque white over every pixel instead of blending with what the new surface
  // holds.
  cairo_set_operator(Cr, CAIRO_OPERATOR_SOURCE);
  cairo_paint(Cr);
  cairo_destroy(Cr);
  return S;
}

// Copies Source's pixels over the top-left of Dest.
void PaintOnto(cairo_surface_t* Dest, cairo_surface_t* Source) {
  // Flushing first makes pending drawing on Source part of the pixels read below.
  cairo_surface_flush(Source);
  cairo_t* Cr = cairo_create(Dest);
  cairo_set_source_surface(Cr, Source, 0, 0);
  // SOURCE copies alpha as it is, and the rectangle covers only Source's size: resizing 100 x 50
  // to 40 x 80 copies the top-left 40 x 50 and leaves rows 50 to 79 white.
  cairo_set_operator(Cr, CAIRO_OPERATOR_SOURCE);
  cairo_rectangle(Cr, 0, 0, cairo_image_surface_get_width(Source), cairo_image_surface_get_height(Source));
  cairo_fill(Cr);
  cairo_destroy(Cr);
}

// Lets a decoded or temporary surface be destroyed on every path, including thrown exceptions.
struct TSurfaceDeleter {
  void operator()(cairo_surface_t* S) const { cairo_surface_destroy(S); }
};
using TSurfacePtr = std::unique_ptr<cairo_surface_t, TSurfaceDeleter>;

}  // namespace

// =============================================================== TGraphic

void TGraphic::SetTransparent(bool Value) {
  // Returning early means OnChange fires only on a real change.
  if (Value == FTransparent) return;
  FTransparent = Value;
  Changed();
}

void TGraphic::Changed() {
  FModified = true;
  if (OnChange) OnChange(this);
}

// ================================================================ TBitmap

TBitmap::TBitmap() : FSurface(NewSurface(0, 0)) {}

// Delegating first gives FSurface a 0 x 0 surface, which SetSize then paints from.
TBitmap::TBitmap(int AWidth, int AHeight) : TBitmap() { SetSize(AWidth, AHeight); }

TBitmap::~TBitmap() {
  // The canvas goes first because its handle points at FDC; the context is destroyed before its
  // target surface.
  delete FCanvas;
  if (FDC.Cr) cairo_destroy(FDC.Cr);
  cairo_surface_destroy(FSurface);
}

// The context is cached with the size it was made for; ReplaceSurface resets FDC, so the next call
// builds one on the new surface.
HDC TBitmap::CanvasDC() {
  if (!FDC.Cr) {
    FDC.Cr = cairo_create(FSurface);
    FDC.Width = FWidth;
    FDC.Height = FHeight;
  }
  return &FDC;
}

TCanvas* TBitmap::Canvas() {
  if (!FCanvas) FCanvas = new TBitmapCanvas(this);
  return FCanvas;
}

void TBitmap::ReplaceSurface(cairo_surface_t* NewSurface) {
  // The canvas keeps its pen, brush and font and makes a new context on its next use.
  if (FCanvas) FCanvas->SetHandle(nullptr);
  // Order matters: the canvas forgets the handle, the context is destroyed before the surface it
  // targets, and the size then comes from the new surface.
  if (FDC.Cr) cairo_destroy(FDC.Cr);
  FDC = TDeviceContext{};
  cairo_surface_destroy(FSurface);
  FSurface = NewSurface;
  FWidth = cairo_image_surface_get_width(NewSurface);
  FHeight = cairo_image_surface_get_height(NewSurface);
}

void TBitmap::SetSize(int AWidth, int AHeight) {
  // Negative sizes become zero; an unchanged size neither rebuilds the surface nor fires Changed.
  if (AWidth < 0) AWidth = 0;
  if (AHeight < 0) AHeight = 0;
  if (AWidth == FWidth && AHeight == FHeight) return;
  cairo_surface_t* S = NewSurface(AWidth, AHeight);
  PaintOnto(S, FSurface);
  ReplaceSurface(S);
  Changed();
}

void TBitmap::Assign(TPersistent* Source) {
  if (Source == this) return;
  // The pixels are copied into a new surface, so the two bitmaps never share one; the transparency
  // fields are set directly so that only one Changed fires.
  if (auto* Other = dynamic_cast<TBitmap*>(Source)) {
    cairo_surface_t* S = NewSurface(Other->FWidth, Other->FHeight);
    PaintOnto(S, Other->FSurface);
    ReplaceSurface(S);
    FTransparent = Other->FTransparent;
    FTransparentColor = Other->FTransparentColor;
    FTransparentMode = Other->FTransparentMode;
    Changed();
    return;
  }
  // A null source empties the bitmap to 0 x 0.
  if (!Source) {
    ReplaceSurface(NewSurface(0, 0));
    Changed();
    return;
  }
  inherited::Assign(Source);
}

void TBitmap::LoadFromFile(const std::string& FileName) {
  // The decoder reports most malformed files as a lack of memory, so the
  // file's opening and signature are checked here first.
  {
    std::error_code Error;
    std::ifstream In(FileName, std::ios::binary);
    // The directory test is needed because opening a directory as a stream can succeed; the block
    // closes the stream before cairo opens the file.
    if (!In || std::filesystem::is_directory(FileName, Error))
      throw EFOpenError("Cannot open file \"" + FileName + "\"");
    static constexpr char Signature[8] = {'\x89', 'P', 'N', 'G', '\r', '\n', '\x1a', '\n'};
    char Head[8] = {};
    if (!In.read(Head, 8) || !std::equal(Head, Head + 8, Signature))
      throw EInvalidGraphic("\"" + FileName + "\" is not a PNG image");
  }
  // The decoder can still fail to find the file, for example when it is removed after the check,
  // and that failure is reported as an open error.
  TSurfacePtr Png(cairo_image_surface_create_from_png(FileName.c_str()));
  switch (cairo_surface_status(Png.get())) {
    case CAIRO_STATUS_SUCCESS:
      break;
    case CAIRO_STATUS_FILE_NOT_FOUND:
      throw EFOpenError("Cannot open file \"" + FileName + "\"");
    default:
      throw EInvalidGraphic("\"" + FileName + "\" is not a valid PNG image");
  }
  AdoptPng(Png.get());
}

void TBitmap::AdoptPng(cairo_surface_t* Png) {
  // Whatever the image's pixel format, the bitmap holds ARGB.
  cairo_surface_t* S = NewSurface(cairo_image_surface_get_width(Png), cairo_image_surface_get_height(Png));
  PaintOnto(S, Png);
  ReplaceSurface(S);
  Changed();
}

void TBitmap::LoadFromStream(TStream* Stream) {
  std::string Bytes;
  // Reads everything from the current position to the end; an empty or short stream fails the
  // signature test below.
  const std::int64_t Left = Stream->Size() - Stream->Position();
  if (Left > 0) {
    Bytes.resize(std::size_t(Left));
    Stream->ReadBuffer(Bytes.data(), Left);
  }
  static constexpr char Signature[8] = {'\x89', 'P', 'N', 'G', '\r', '\n', '\x1a', '\n'};
  if (Bytes.size() < 8 || !std::equal(Signature, Signature + 8, Bytes.begin()))
    throw EInvalidGraphic("The stream does not hold a PNG image");
  struct TReader {
    std::string_view Rest;
    static cairo_status_t Read(void* Closure, unsigned char* Data, unsigned int Length) {
      auto* R = static_cast<TReader*>(Closure);
      // cairo asks for exact byte counts, so truncated data becomes a read error and then
      // EInvalidGraphic.
      if (R->Rest.size() < Length) return CAIRO_STATUS_READ_ERROR;
      std::copy_n(R->Rest.data(), Length, Data);
      R->Rest.remove_prefix(Length);
      return CAIRO_STATUS_SUCCESS;
    }
  } Reader{Bytes};
  TSurfacePtr Png(cairo_image_surface_create_from_png_stream(&TReader::Read, &Reader));
  if (cairo_surface_status(Png.get()) != CAIRO_STATUS_SUCCESS)
    throw EInvalidGraphic("The stream does not hold a valid PNG image");
  AdoptPng(Png.get());
}

void TBitmap::LoadFromResourceName(HINSTANCE Instance, const std::string& Name) {
  TResourceStream Stream(Instance, Name, rtBitmap);
  try {
    LoadFromStream(&Stream);
  } catch (const EInvalidGraphic&) {
    throw EInvalidGraphic("The bitmap resource " + Name + " is not a valid PNG image");
  }
}

void TBitmap::SaveToFile(const std::string& FileName) {
  if (Empty()) throw EInvalidGraphic("Cannot save an empty bitmap to \"" + FileName + "\"");
  // Flushing writes pending canvas drawing into the surface before it is encoded.
  cairo_surface_flush(FSurface);
  if (cairo_surface_write_to_png(FSurface, FileName.c_str()) != CAIRO_STATUS_SUCCESS)
    throw EFCreateError("Cannot create file \"" + FileName + "\"");
}

TColor TBitmap::TransparentColor() const {
  // In auto mode the colour is that of the first pixel of the last row, i.e. the bottom-left
  // pixel; an empty bitmap has no pixel, so it gives clDefault.
  if (FTransparentMode == tmFixed) return FTransparentColor;
  if (Empty()) return clDefault;
  cairo_surface_flush(FSurface);
  return TColor(PixelRGB(Row(FSurface, FHeight - 1)[0]));
}

void TBitmap::SetTransparentColor(TColor Value) {
  // clDefault selects auto mode and any other colour selects fixed mode, so a single call sets
  // both fields.
  const TTransparentMode Mode = Value == clDefault ? tmAuto : tmFixed;
  if (Value == FTransparentColor && Mode == FTransparentMode) return;
  FTransparentColor = Value;
  FTransparentMode = Mode;
  Changed();
}

void TBitmap::SetTransparentMode(TTransparentMode Value) {
  if (Value == FTransparentMode) return;
  FTransparentMode = Value;
  // Resetting the colour keeps auto mode paired with clDefault; switching to fixed keeps the
  // stored colour.
  if (Value == tmAuto) FTransparentColor = clDefault;
  Changed();
}

void TBitmap::Draw(TCanvas* ACanvas, const TRect& Rect) {
  cairo_t* Cr = ACanvas->Handle()->Cr;
  cairo_surface_flush(FSurface);

  // A copy when the pixels must change (transparency) or the bitmap draws onto itself.
  TSurfacePtr Copy;
  // A copy is made when drawing onto its own surface, and for transparency so the key colour is
  // removed without touching FSurface.
  if (FTransparent || cairo_get_target(Cr) == FSurface) {
    Copy.reset(NewSurface(FWidth, FHeight));
    PaintOnto(Copy.get(), FSurface);
    if (FTransparent) {
      KeyOut(Copy.get(), ColorToRGB(TransparentColor()));
    }
  }

  cairo_rectangle(Cr, Rect.Left, Rect.Top, Rect.Width(), Rect.Height());
  cairo_clip(Cr);
  cairo_translate(Cr, Rect.Left, Rect.Top);
  // The scale maps the bitmap onto Rect: 16 x 16 into 32 x 16 scales x by 2 and y by 1; nearest
  // filtering keeps the pixel edges hard.
  cairo_scale(Cr, double(Rect.Width()) / FWidth, double(Rect.Height()) / FHeight);
  cairo_set_source_surface(Cr, Copy ? Copy.get() : FSurface, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(Cr), CAIRO_FILTER_NEAREST);
  cairo_set_operator(Cr, CAIRO_OPERATOR_OVER);
  cairo_paint(Cr);
}

// =============================================================== TPicture

TPicture::~TPicture() { delete FGraphic; }

void TPicture::Changed() {
  if (OnChange) OnChange(this);
}

void TPicture::GraphicChanged(TObject*) { Changed(); }

// Takes ownership and deletes the old graphic; Changed fires even when Value is null.
void TPicture::Adopt(TGraphic* Value) {
  delete FGraphic;
  FGraphic = Value;
  if (FGraphic) FGraphic->OnChange = TNotifyEvent::Bind<&TPicture::GraphicChanged>(this);
  Changed();
}

void TPicture::SetGraphic(TGraphic* Value) {
  if (Value == FGraphic) return;
  if (!Value) {
    Adopt(nullptr);
    return;
  }
  // The copy is a new object of Value's own class; the unique_ptr frees it if Assign throws, and
  // the caller keeps Value.
  std::unique_ptr<TObject> Made(Value->ClassType()->Create());
  auto* Copy = dynamic_cast<TGraphic*>(Made.get());
  if (!Copy) throw EInvalidGraphic("Cannot copy a " + Value->ClassName());
  Copy->Assign(Value);
  Made.release();
  Adopt(Copy);
}

TBitmap* TPicture::Bitmap() {
  // Any other graphic, or none, is replaced by an empty bitmap.
  if (!dynamic_cast<TBitmap*>(FGraphic)) Adopt(new TBitmap);
  return static_cast<TBitmap*>(FGraphic);
}

void TPicture::Assign(TPersistent* Source) {
  if (!Source) {
    SetGraphic(nullptr);
  } else if (auto* Picture = dynamic_cast<TPicture*>(Source)) {
    // A null graphic in the source picture clears this one through SetGraphic.
    if (Picture != this) SetGraphic(Picture->FGraphic);
  } else if (auto* Graphic = dynamic_cast<TGraphic*>(Source)) {
    SetGraphic(Graphic);
  } else {
    inherited::Assign(Source);
  }
}

void TPicture::AssignTo(TPersistent* Dest) const {
  if (auto* Graphic = dynamic_cast<TGraphic*>(Dest)) {
    // FGraphic may be null; TBitmap::Assign then empties the destination.
    Graphic->Assign(FGraphic);
    return;
  }
  inherited::AssignTo(Dest);
}

void TPicture::LoadFromFile(const std::string& FileName) {
  // Loading into a temporary leaves the current graphic untouched when loading throws.
  auto Loaded = std::make_unique<TBitmap>();
  Loaded->LoadFromFile(FileName);
  Adopt(Loaded.release());
}

void TPicture::SaveToFile(const std::string& FileName) {
  if (!FGraphic) throw EInvalidGraphic("Cannot save an empty picture to \"" + FileName + "\"");
  FGraphic->SaveToFile(FileName);
}

}  // namespace vel::platform
