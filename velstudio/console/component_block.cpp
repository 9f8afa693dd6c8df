/*
 * Reads a block of concatenated component images by copying it once into a memory stream and
 * reading a root component at each signature offset that a plain byte search finds. Every
 * component read is passed to the callback.
 */
#include "velstudio/console/component_block_p.h"

#include <exception>

#include "velstudio/platform/rtl/filer.h"
#include "velstudio/platform/rtl/stream.h"

namespace vel::detail {

using namespace vel::platform;

namespace {

/// The offset of the next image's signature at or after From, or -1.
std::int64_t NextSignature(std::string_view Block, std::int64_t From) {
  // A start offset past the block's end finds nothing and gives -1, which ends the caller's loop.
  const std::size_t At = Block.find(std::string_view(FilerSignature, sizeof FilerSignature), std::size_t(From));
  return At == std::string_view::npos ? -1 : std::int64_t(At);
}

}  // namespace

void ReadComponentBlock(std::string_view Block, TComponent* Parent,
                        const std::function<TComponent*(const std::string&)>& Resolve,
                        const std::function<bool(TComponent*)>& Accept) {
  TMemoryStream Stream;
  if (!Block.empty()) Stream.WriteBuffer(Block.data(), std::int64_t(Block.size()));
  for (std::int64_t At = NextSignature(Block, 0); At >= 0;) {
    Stream.SetPosition(At);
    TComponent* Component = nullptr;
    try {
      TReader Reader(&Stream, 4096);
      Reader.SetParent(Parent);
      Reader.SetIgnoreEvents(true);
      if (Resolve) Reader.OnUnresolvedReference = Resolve;
      Component = Reader.ReadRootComponent(nullptr);
      Reader.FlushBuffer();
    } catch (const std::exception&) {
      At = NextSignature(Block, At + 1);
      continue;
    }
    // The next search starts where the reader left the stream, so signature bytes inside an image
    // just read are not taken as a new image.
    At = NextSignature(Block, Stream.Position());
    try {
      if (!Accept(Component)) return;
    } catch (const std::exception&) {
      delete Component;
    }
  }
}

}  // namespace vel::detail
