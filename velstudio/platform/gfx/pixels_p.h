// Private helpers of the graphics sources for the pixels of Cairo image
// surfaces (ARGB32, premultiplied).
#pragma once

#include <cairo.h>

#include <cstdint>

namespace vel::platform {

/// Row Y of an image surface's pixels.
inline std::uint32_t* Row(cairo_surface_t* S, int Y) {
  return reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(S) + Y * cairo_image_surface_get_stride(S));
}

/// The colour of an ARGB pixel as an RGB value (0x00BBGGRR), undoing the premultiplication.
inline std::int32_t PixelRGB(std::uint32_t Px) {
  const unsigned A = Px >> 24;
  unsigned R = (Px >> 16) & 0xFF, G = (Px >> 8) & 0xFF, B = Px & 0xFF;
  if (A != 0 && A != 255) {
    R = (R * 255 + A / 2) / A;
    G = (G * 255 + A / 2) / A;
    B = (B * 255 + A / 2) / A;
  }
  return std::int32_t(R | (G << 8) | (B << 16));
}

/// Makes the pixels of Image whose colour is Key (0x00BBGGRR) transparent.
inline void KeyOut(cairo_surface_t* Image, std::int32_t Key) {
  cairo_surface_flush(Image);
  const int W = cairo_image_surface_get_width(Image), H = cairo_image_surface_get_height(Image);
  for (int Y = 0; Y < H; ++Y) {
    std::uint32_t* P = Row(Image, Y);
    for (int X = 0; X < W; ++X)
      if ((P[X] >> 24) != 0 && PixelRGB(P[X]) == Key) P[X] = 0;
  }
  cairo_surface_mark_dirty(Image);
}

}  // namespace vel::platform
