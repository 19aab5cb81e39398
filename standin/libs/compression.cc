// In place of libzp: one zlib stream for each item.
#include <zlib.h>

#include "platform/codecs.h"

namespace {

using zr4::DcCallback;

constexpr int kPieceSize = 32 << 10;

bool greeted = false;

bool WriteAll(DcCallback write, Bytef* data, int length, void* context) {
  for (int taken = 0; length > 0; data += taken, length -= taken) {
    taken = write(data, length, context);
    if (taken <= 0) return false;
  }
  return true;
}

/// Feeds `step`, which is deflate or inflate, until it has seen the end of its stream.
bool Pump(z_stream& stream, int (*step)(z_streamp, int), DcCallback read, DcCallback write,
          void* context) {
  Bytef input[kPieceSize];
  Bytef output[kPieceSize];
  for (bool input_over = false;;) {
    if (stream.avail_in == 0 && !input_over) {
      const int count = read(input, kPieceSize, context);
      if (count < 0) return false;
      input_over = count == 0;
      stream.next_in = input;
      stream.avail_in = count;
    }
    stream.next_out = output;
    stream.avail_out = kPieceSize;
    const int state = step(&stream, input_over ? Z_FINISH : Z_NO_FLUSH);
    const int produced = kPieceSize - stream.avail_out;
    if (!WriteAll(write, output, produced, context)) return false;
    if (state == Z_STREAM_END) return true;
    if (state != Z_OK && (state != Z_BUF_ERROR || produced == 0)) return false;
  }
}

}  // namespace

std::int32_t DcInit(const zr4::CodecParams* /*params*/) {
  greeted = !greeted;
  return greeted ? zr4::kCompressionHandshake.first : zr4::kCompressionHandshake.second;
}

int DcCompress2(DcCallback read, DcCallback write, void* context) {
  z_stream stream = {};
  const bool done =
      deflateInit(&stream, Z_BEST_SPEED) == Z_OK && Pump(stream, deflate, read, write, context);
  deflateEnd(&stream);
  return done ? 0 : -1;
}

int DcDecompress2(DcCallback read, DcCallback write, void* context) {
  z_stream stream = {};
  const bool done = inflateInit(&stream) == Z_OK && Pump(stream, inflate, read, write, context);
  inflateEnd(&stream);
  return done ? 1 : 0;
}

void DcExit() { greeted = false; }
